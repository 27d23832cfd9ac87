/*
 * Turns the bytes of a fetched FLV file into tags and plays them against a playhead. Replies reach
 * arrived(), which appends tags and moves the stream from loading to buffering to playing. Each
 * frame, advance() computes the playhead and play_until() handles the tags that are due, while
 * feed_audio() runs ahead through the same list with an index of its own. The playhead is
 * m_base_ms plus the time since m_resumed_at, or the sound's clock when there is one. Script
 * handlers run inside report() and run_script_data() and can change any of this, so the state is
 * tested again after them.
 */
#include "player/net_stream_object.h"

#include "avm1/amf0_reader.h"
#include "avm1/load_list.h"
#include "avm1/vm.h"
#include "media/video_packet.h"

#include <algorithm>
#include <cmath>

namespace mv::engine {
namespace {

using avm1::Value;

double now_of(avm1::Vm& vm) {
    return vm.host().clock.now_ms();
}

// How far ahead of the playhead audio is decoded, so that it is there when the mixer reaches it.
constexpr double audio_lead_ms = 500;

// More keyframes than this in a file's metadata are not believed.
constexpr double max_index_entries = 1 << 20;

std::vector<double> numbers_of(avm1::Vm& vm, const Value& array) {
    std::vector<double> numbers;
    if (!array.is_object()) return numbers;
    const double length = vm.to_number(vm.get_member(array, "length"));
    // Written as a negation so that a NaN length is turned away along with zero and negative ones.
    if (!(length > 0)) return numbers;
    // The cap is applied while the length is still a double, so a huge or infinite length never
    // reaches the integer cast. At most 1048576 entries are read.
    const auto count = static_cast<std::size_t>(std::min(length, max_index_entries));
    numbers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        numbers.push_back(vm.to_number(vm.get_member(array, std::to_string(i))));
    return numbers;
}

// A video tag that pictures can be decoded from on their own (not an AVC configuration).
bool is_keyframe(const media::FlvTag& tag) {
    // The high four bits of the first byte give the frame type and the low four the codec. 0x12
    // passes on this byte alone; 0x17 is AVC, so its second byte must also be 1, which marks a
    // picture rather than a configuration.
    if (tag.type != media::FlvTagType::video || tag.data.empty() || (tag.data[0] >> 4) != 1) return false;
    return (tag.data[0] & 0x0f) != 7 || (tag.data.size() >= 2 && tag.data[1] == 1);
}

} // namespace

// Calls the movie's onStatus before returning. The handler may close, seek or replay this stream,
// so a caller must not assume that the state it set beforehand still holds.
void NetStreamObject::report(avm1::Vm& vm, const char* code, const char* level) {
    avm1::Object* info = vm.new_object();
    info->define("code", Value(code), 0);
    info->define("level", Value(level), 0);
    Value argument(info);
    vm.call_method(holder_or_self(), "onStatus", std::span<const Value>(&argument, 1));
}

// Clears everything that belongs to the current file. The buffer time, the sound target and route,
// and the feed object stay, so they carry over to the next play().
void NetStreamObject::close() {
    m_state = State::idle;
    m_paused = false;
    m_reader = media::FlvReader();
    m_tags.clear();
    m_next = 0;
    m_decoder.reset();
    m_base_ms = 0;
    m_bytes_total = 0;
    m_all_arrived = false;
    m_buffering = false;
    m_progressive = false;
    m_audio.reset();
    m_next_audio = 0;
}

void NetStreamObject::play(avm1::Vm& vm, const std::string& url) {
    close();
    m_state = State::loading;
    UrlRequest request;
    request.url = url;
    auto arrived = [](avm1::Vm& vm, avm1::Object& owner, const LoadReply& reply) {
        static_cast<NetStreamObject&>(owner).arrived(vm, reply);
    };
    // The same function fills both callback slots, so both lead to arrived(), which tells
    // progress, completion and failure apart by the reply's state.
    vm.loads().start(vm, *this, request, arrived, avm1::LoadList::Replace::yes, arrived);
}

void NetStreamObject::arrived(avm1::Vm& vm, const LoadReply& reply) {
    // A reply that comes after close() or after playback has stopped is ignored.
    if (m_state != State::loading && m_state != State::playing) return;
    // Only a failure that brought no bytes counts as not found. If some bytes came first, they are
    // parsed and played as far as they go.
    if (m_state == State::loading && reply.state() == LoadReply::State::failed && reply.bytes().empty()) {
        m_state = State::idle;
        report(vm, "NetStream.Play.StreamNotFound", "error");
        return;
    }
    take_arrived(reply);
    if (m_state == State::loading) {
        if (m_tags.empty() && !all_arrived()) return; // the header and a first tag are still to come
        if (m_tags.empty()) {
            m_state = State::stopped;
            report(vm, "NetStream.Play.FileStructureInvalid", "error");
            return;
        }
        start_playing(vm);
    } else if (!m_buffering) {
        // The new tags may lie within the audio lead of the current playhead, so they are decoded
        // now instead of waiting for the next frame.
        feed_audio(playhead_ms(now_of(vm)) + audio_lead_ms);
    }
    // start_playing() always begins by buffering, so the reply that starts playback can also be
    // the one that fills the buffer. The state is tested again because its handlers may have
    // closed the stream.
    if (m_state == State::playing && m_buffering) end_buffering(vm);
}

void NetStreamObject::take_arrived(const LoadReply& reply) {
    const std::span<const std::uint8_t> bytes(reply.bytes());
    // The reply holds the whole body so far, not just the new part. With 1000 bytes already taken
    // and 1500 in the reply, the 500 from offset 1000 are appended.
    if (bytes.size() > m_reader.bytes_received()) m_reader.append(bytes.subspan(m_reader.bytes_received()));
    m_bytes_total = static_cast<double>(reply.bytes_total().value_or(0));
    // A failed load ends the file just as a finished one does: no more bytes will come in either
    // case.
    if (!reply.pending()) {
        m_reader.finish();
        m_all_arrived = true;
    }
    while (auto tag = m_reader.next())
        m_tags.push_back(std::move(*tag));
}

void NetStreamObject::start_playing(avm1::Vm& vm) {
    m_state = State::playing;
    m_progressive = !all_arrived();
    // Set before Play.Start is reported, so that a handler reading the time finds the playhead
    // held at 0.
    m_buffering = true;
    m_base_ms = 0;
    m_resumed_at = now_of(vm);
    report(vm, "NetStream.Play.Start");
    // The file's leading script data (its metadata) comes before the buffer is reported full.
    while (m_next < m_tags.size() && m_tags[m_next].type == media::FlvTagType::script &&
           m_tags[m_next].timestamp_ms == 0 && m_state == State::playing)
        run_script_data(vm, m_tags[m_next++]);
}

void NetStreamObject::end_buffering(avm1::Vm& vm) {
    // Measured from the held playhead to the last tag. With the default 0.1 seconds and a playhead
    // of 0, a last tag at 90 ms keeps waiting and one at 120 ms lets playback go on. Once all has
    // arrived, the amount no longer matters.
    const double buffered_ms = m_tags.empty() ? 0 : m_tags.back().timestamp_ms - m_base_ms;
    if (!all_arrived() && buffered_ms < m_buffer_time_s * 1000.0) return;
    m_buffering = false;
    // The clock restarts here; otherwise the time spent buffering would count as played.
    m_resumed_at = now_of(vm);
    // The sound starts with the first buffer that holds some of it; the file's flags are not believed.
    if (!m_audio)
        restart_audio(m_next);
    else if (!m_paused)
        m_audio->pause(false);
    report(vm, "NetStream.Buffer.Full");
    // Handles the tags due at the held playhead. Passing false leaves the end of the file for
    // advance() to find.
    if (m_state == State::playing && !m_buffering) play_until(vm, m_base_ms, false);
}

double NetStreamObject::playhead_ms(double now_ms) const {
    if (m_state != State::playing || m_paused || m_buffering) return m_base_ms;
    // The sound's clock leads as soon as it has a value. The maximum keeps the playhead from
    // falling behind its base: with a base of 2000 and 1950 heard, it is 2000.
    if (m_audio)
        if (std::optional<double> heard = m_audio->clock_ms()) return std::max(m_base_ms, *heard);
    // With a base of 2000 ms, resumed at host time 10000 and read at 10040, the playhead is 2040.
    // A host clock that steps back adds nothing.
    return m_base_ms + std::max(0.0, now_ms - m_resumed_at);
}

void NetStreamObject::restart_audio(std::size_t index) {
    const bool has_audio =
        m_sounds && std::any_of(m_tags.begin(), m_tags.end(), [](const media::FlvTag& tag) {
            return tag.type == media::FlvTagType::audio;
        });
    // Without a sound target or any audio tag so far, m_audio stays null and the host clock paces
    // the pictures. end_buffering() tries again after a later wait.
    if (!has_audio) return;
    if (!m_audio) m_audio = std::make_unique<NetStreamAudio>(*m_sounds, m_sound_route);
    m_audio->restart(m_base_ms);
    // Restarted sound must stay held while the playhead is held, or its clock would run ahead of
    // the pictures.
    if (m_paused || m_buffering) m_audio->pause(true);
    m_next_audio = index;
    feed_audio(m_base_ms + audio_lead_ms);
}

void NetStreamObject::feed_audio(double until_ms) {
    if (!m_audio) return;
    // The index also moves past video and script tags, so each tag is looked at once between
    // restarts. The loop stops at the first tag later than `until_ms`.
    while (m_next_audio < m_tags.size() && m_tags[m_next_audio].timestamp_ms <= until_ms) {
        const media::FlvTag& tag = m_tags[m_next_audio++];
        if (tag.type == media::FlvTagType::audio) m_audio->feed(tag);
    }
}

void NetStreamObject::advance(avm1::Vm& vm) {
    if (m_state != State::playing || m_paused || m_buffering) return;
    play_until(vm, playhead_ms(now_of(vm)), true);
}

void NetStreamObject::play_until(avm1::Vm& vm, double until_ms, bool may_end) {
    // A handler may close, seek or restart the stream: each tag is taken afresh.
    while (m_state == State::playing && m_next < m_tags.size() && m_tags[m_next].timestamp_ms <= until_ms) {
        // The index moves on before the tag is handled. If a handler seeks, its new m_next is then
        // kept and not stepped over.
        const std::size_t index = m_next++;
        switch (m_tags[index].type) {
        case media::FlvTagType::video:
            show_video(m_tags[index]);
            break;
        case media::FlvTagType::script:
            run_script_data(vm, m_tags[index]);
            break;
        case media::FlvTagType::audio:
            break; // decoded ahead, by feed_audio
        }
    }
    if (m_state == State::playing) feed_audio(until_ms + audio_lead_ms);
    // The end comes once the playhead has moved on past the last tag.
    if (m_state != State::playing || m_next < m_tags.size() || !may_end) return;
    if (!all_arrived()) {
        // Playback caught up with the bytes: it waits until the buffer has filled again.
        if (!m_tags.empty() && until_ms < m_tags.back().timestamp_ms) return;
        // The playhead is set to the last tag's time and held there, so that the clock running
        // past the data skips nothing that arrives later.
        m_base_ms = m_tags.empty() ? 0 : m_tags.back().timestamp_ms;
        m_buffering = true;
        if (m_audio) m_audio->pause(true);
        report(vm, "NetStream.Buffer.Empty");
        return;
    }
    // The playhead must be strictly past the last tag: with that tag at 4000 ms, 4000 plays on and
    // 4016 ends.
    if (!m_tags.empty() && until_ms <= m_tags.back().timestamp_ms) return;
    m_base_ms = m_tags.empty() ? 0 : m_tags.back().timestamp_ms;
    // The state changes before anything is reported, so a handler can call play() or seek() again.
    // The tests below then suppress the remaining end reports for the finished run.
    m_state = State::stopped;
    if (m_reader.failed()) {
        report(vm, "NetStream.Play.FileStructureInvalid", "error");
        return;
    }
    // A file that played while it arrived empties what it buffered before it stops.
    if (m_progressive) report(vm, "NetStream.Buffer.Flush");
    if (m_state == State::stopped) report(vm, "NetStream.Play.Stop");
    if (m_state == State::stopped) report(vm, "NetStream.Buffer.Empty");
}

void NetStreamObject::show_video(const media::FlvTag& tag) {
    const std::optional<media::VideoPacket> packet = media::split_flv_video_tag(tag.data);
    if (!packet) return;
    switch (packet->kind) {
    case media::VideoPacket::Kind::avc_configuration:
        // Each configuration replaces the decoder, and the AVC pictures after it are decoded with
        // the new one.
        m_decoder = media::VideoDecoder::open(packet->codec, packet->data);
        return;
    case media::VideoPacket::Kind::avc_end:
        return;
    case media::VideoPacket::Kind::picture:
        break;
    }
    // Other codecs need no configuration, so their decoder is opened at the first picture, and
    // again when the codec changes partway through the file.
    if (!m_decoder || m_decoder->codec() != packet->codec) {
        if (packet->codec == media::VideoCodec::avc) return; // no configuration yet
        m_decoder = media::VideoDecoder::open(packet->codec);
        if (!m_decoder) return;
    }
    // Converted when drawn: a picture the clock skips is never converted, one shown at its own size
    // is converted straight into the target.
    if (auto picture = m_decoder->decode(packet->data, packet->crop_right, packet->crop_bottom,
                                         media::VideoDecoder::Conversion::when_drawn))
        m_feed->show(std::move(picture));
}

void NetStreamObject::run_script_data(avm1::Vm& vm, const media::FlvTag& tag) {
    const std::optional<media::FlvScriptData> script = media::split_flv_script_tag(tag.data);
    if (!script || script->name.empty()) return;
    avm1::Amf0Reader reader(vm, script->value);
    std::optional<Value> value = reader.read_value();
    if (!value) return;
    if (script->name == "onMetaData" && value->is_object()) {
        const Value keyframes = vm.get_member(*value, "keyframes");
        if (keyframes.is_object()) {
            const std::vector<double> times = numbers_of(vm, vm.get_member(keyframes, "times"));
            const std::vector<double> positions = numbers_of(vm, vm.get_member(keyframes, "filepositions"));
            // The keyframe index goes to the reader before the movie hears onMetaData, so a seek
            // made inside that handler can already use it.
            m_reader.set_keyframes(times, positions);
        }
    }
    vm.call_method(holder_or_self(), script->name, std::span<const Value>(&*value, 1));
}

// Needs at least one tag, because it reads the last one; seek() checks this first.
std::size_t NetStreamObject::seek_target(double time_ms) const {
    // Only what has arrived can be sought: a time past it goes to the last keyframe that has.
    if (!all_arrived() && time_ms > m_tags.back().timestamp_ms) {
        for (std::size_t i = m_tags.size(); i-- > 0;)
            if (is_keyframe(m_tags[i])) return i;
        return m_next;
    }
    // The index is trusted only if a tag begins at exactly the position it gives. The binary
    // search relies on the tags being kept in file order.
    if (std::optional<media::FlvKeyframe> keyframe = m_reader.keyframe_at_or_before(time_ms)) {
        auto at =
            std::lower_bound(m_tags.begin(), m_tags.end(), keyframe->position,
                             [](const media::FlvTag& tag, std::uint64_t p) { return tag.position < p; });
        if (at != m_tags.end() && at->position == keyframe->position) return std::size_t(at - m_tags.begin());
    }
    // Without a usable index: the first tag at or after the time.
    auto at = std::find_if(m_tags.begin(), m_tags.end(),
                           [time_ms](const media::FlvTag& tag) { return tag.timestamp_ms >= time_ms; });
    return at == m_tags.end() ? m_tags.size() : std::size_t(at - m_tags.begin());
}

void NetStreamObject::seek(avm1::Vm& vm, double seconds) {
    if ((m_state != State::playing && m_state != State::stopped) || m_tags.empty()) return;
    // Negative, NaN and infinite times all go to the start; 2.5 becomes 2500 ms.
    const double target_ms = std::isfinite(seconds) ? std::max(0.0, seconds * 1000.0) : 0.0;
    m_next = seek_target(target_ms);
    if (m_decoder) m_decoder->reset();
    // The playhead takes the time of the tag found, not the time asked for: seeking to 2500 with a
    // keyframe at 2000 gives 2000. Past the end, it takes the last tag's time.
    m_base_ms = m_next < m_tags.size() ? m_tags[m_next].timestamp_ms : m_tags.back().timestamp_ms;
    m_resumed_at = now_of(vm);
    m_state = State::playing;
    // Cleared before the sound restarts, because restart_audio() keeps the sound held while this
    // is set.
    m_buffering = false;
    restart_audio(m_next);
    report(vm, "NetStream.Seek.Notify");
    // The keyframe shows at once, paused or not.
    if (m_state == State::playing) play_until(vm, m_base_ms, false);
}

void NetStreamObject::pause(avm1::Vm& vm, std::optional<bool> paused) {
    // A stream paused while it loads shows its first picture and waits there.
    if (m_state != State::playing && m_state != State::loading) return;
    const bool pausing = paused.value_or(!m_paused);
    if (pausing == m_paused) return;
    const double now = now_of(vm);
    // Read before m_paused changes, since playhead_ms() returns the old base while paused. Pausing
    // thus stores the time reached, and resuming goes on from it without counting the pause.
    m_base_ms = playhead_ms(now);
    m_resumed_at = now;
    m_paused = pausing;
    // Resuming during a wait for data leaves the sound held; end_buffering() releases it.
    if (m_audio) m_audio->pause(pausing || m_buffering);
    report(vm, pausing ? "NetStream.Pause.Notify" : "NetStream.Unpause.Notify");
}

double NetStreamObject::time_s(double now_ms) const {
    if (m_state == State::idle || m_state == State::loading) return 0;
    double playhead = playhead_ms(now_ms);
    // The clock can run past the last tag before the end is noticed, so a playhead of 4016 with a
    // last tag at 4000 reads as 4 seconds.
    if (!m_tags.empty()) playhead = std::min(playhead, double(m_tags.back().timestamp_ms));
    return playhead / 1000.0;
}

double NetStreamObject::buffer_length_s(double now_ms) const {
    if (m_state != State::playing || m_tags.empty()) return 0;
    // With the last tag at 4000 ms and the playhead at 3250, this gives 0.75.
    return std::max(0.0, m_tags.back().timestamp_ms - playhead_ms(now_ms)) / 1000.0;
}

void NetStreamObject::set_buffer_time(double seconds) {
    // Zero, negative and non-finite values become 0, with which any tag at or after the playhead
    // ends the wait.
    m_buffer_time_s = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

} // namespace mv::engine
