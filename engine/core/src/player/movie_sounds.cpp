/*
 * Turns sound tags and script requests into instances of one shared mixer, and draws the mixed
 * audio out by the host's clock. Event sounds are decoded whole, cached and passed to start(),
 * while a timeline's stream grows block by block in a buffer its mixer instance already plays.
 * Both carry a matrix callback, so later volume and pan changes reach sounds that are running. A
 * stream head has to come before its blocks, and frame_entered() sets the frame rate their timing
 * uses. play_to_now() advances the mix, and stream_frame() turns the played count back into a
 * timeline frame.
 */
#include "player/movie_sounds.h"

#include "media/sound_decoder.h"
#include "mv/swf/button.h"
#include "mv/swf/tag_codes.h"

#include <algorithm>
#include <cmath>

namespace mv::engine {
namespace {

constexpr double frames_per_ms = AudioOutput::sample_rate / 1000.0;

// What a mix does to the channels: the transform, then the pan, then the volume.
media::ChannelMatrix matrix_of(const MovieClip::SoundMix& mix) {
    // Volume has no upper bound here, so 200 doubles the level. Pan only lowers the opposite side:
    // with volume 50 and pan 40, left is 0.5 * 0.6 = 0.3 and right stays 0.5.
    const double volume = mix.volume / 100.0;
    const double pan = std::clamp(mix.pan, -100.0, 100.0);
    const double left = volume * (pan > 0 ? (100 - pan) / 100 : 1.0);
    const double right = volume * (pan < 0 ? (100 + pan) / 100 : 1.0);
    return {left * mix.ll / 100, left * mix.lr / 100, right * mix.rl / 100, right * mix.rr / 100};
}

// `outer` applied after `inner`.
media::ChannelMatrix combine(const media::ChannelMatrix& outer, const media::ChannelMatrix& inner) {
    // A matrix product: ll and lr are the shares of the left and right input in the left output,
    // so swapping the arguments changes the result once channels cross.
    return {outer.ll * inner.ll + outer.lr * inner.rl, outer.ll * inner.lr + outer.lr * inner.rr,
            outer.rl * inner.ll + outer.rr * inner.rl, outer.rl * inner.lr + outer.rr * inner.rr};
}

bool finite_matrix(const media::ChannelMatrix& m) {
    return std::isfinite(m.ll) && std::isfinite(m.lr) && std::isfinite(m.rl) && std::isfinite(m.rr);
}

} // namespace

// The clock reading taken here is the zero from which play_to_now() counts the audio that is due.
MovieSounds::MovieSounds(Host host) : m_host(host), m_start_ms(host.clock.now_ms()) {}

// Failures are cached as null too, so a missing or undecodable sound is tried once. Repeated calls
// return the same Pcm object, which start() depends on to recognise a sound that already plays.
// The movie is part of the key because two movies may use the same id for different sounds.
std::shared_ptr<const media::Pcm> MovieSounds::library_sound(const swf::Movie& movie, swf::CharacterId id) {
    const auto key = std::make_pair(&movie, id);
    if (auto it = m_library.find(key); it != m_library.end()) return it->second;
    std::shared_ptr<const media::Pcm> pcm;
    const auto* definition = movie.find<swf::OpaqueDefinition>(id);
    if (definition && definition->tag() == swf::TagCode::define_sound) {
        if (auto sound = media::read_define_sound(definition->data)) {
            auto decoded = std::make_shared<media::Pcm>(media::decode_sound(sound->format, sound->data));
            if (!decoded->empty()) pcm = std::move(decoded);
        }
    }
    m_library.emplace(key, pcm);
    return pcm;
}

std::shared_ptr<const media::Pcm> MovieSounds::exported_sound(const swf::Movie& movie,
                                                              const std::string& name) {
    auto it = movie.exports.find(name);
    return it == movie.exports.end() ? nullptr : library_sound(movie, it->second);
}

// The clip is held weakly because a sound may outlast it; once it is gone the chain stays empty
// and the movie-wide mix alone applies. The callback also holds a bare `this`, so it must not be
// called after this object is destroyed.
std::function<media::ChannelMatrix()> MovieSounds::matrix_for(MovieClip* clip) {
    std::weak_ptr<MovieClip> weak;
    if (clip) weak = std::static_pointer_cast<MovieClip>(clip->shared_from_this());
    return [this, weak]() {
        media::ChannelMatrix m = matrix_of(m_global_mix);
        std::vector<const MovieClip*> chain;
        if (auto clip = weak.lock())
            for (const MovieClip* c = clip.get(); c; c = dynamic_cast<const MovieClip*>(c->parent()))
                chain.push_back(c);
        for (const MovieClip* c : chain)
            m = combine(m, matrix_of(c->sound_mix));
        // A single infinite or NaN entry would spoil every sample it touches, so such a mix
        // becomes silence.
        return finite_matrix(m) ? m : media::ChannelMatrix{0, 0, 0, 0};
    };
}

// A sound is identified by the address of its Pcm. With sync_stop nothing starts, and what plays
// under that key stops, whichever clip began it; with sync_no_multiple a sound that still plays is
// not started again. The empty result covers these cases and a null `pcm`.
std::optional<MovieSounds::InstanceId> MovieSounds::start(std::shared_ptr<const media::Pcm> pcm,
                                                          const media::SoundInfo& info, MovieClip* clip) {
    if (!pcm) return std::nullopt;
    const void* key = pcm.get();
    if (info.sync_stop) {
        m_mixer.stop_key(key);
        return std::nullopt;
    }
    if (info.sync_no_multiple && m_mixer.playing_key(key)) return std::nullopt;
    media::SoundMixer::Start start;
    start.in_frame = info.in_point_44k.value_or(0);
    start.out_frame = info.out_point_44k;
    // A loop count of 0 still plays the sound once.
    start.loops = std::max<int>(info.loops, 1);
    start.envelope = info.envelope;
    start.matrix = matrix_for(clip);
    start.key = key;
    start.pcm = std::move(pcm);
    return m_mixer.start(std::move(start));
}

// Streams keep their head and lose only their instance, so the next block of a timeline that still
// runs starts its stream afresh.
void MovieSounds::stop_all() {
    ++m_times_silenced;
    m_mixer.stop_all();
    for (auto& [clip, stream] : m_streams)
        stream.instance.reset();
}

void MovieSounds::frame_entered(MovieClip& clip, const swf::Movie& movie, std::size_t frame) {
    // Set before the tags run, because stream_block() divides by it; the fallback of 12 keeps a
    // rate of zero out of that division.
    m_frame_rate = movie.header.frames_per_second() > 0 ? movie.header.frames_per_second() : 12;
    const auto& frames = clip.timeline().frames;
    if (frame >= frames.size()) return;
    for (const swf::ControlTag& tag : frames[frame].tags)
        if (const auto* raw = std::get_if<swf::RawTag>(&tag)) run_tag(clip, movie, frame, *raw);
}

void MovieSounds::run_tag(MovieClip& clip, const swf::Movie& movie, std::size_t frame,
                          const swf::RawTag& tag) {
    switch (tag.tag()) {
    case swf::TagCode::start_sound:
        if (auto start = media::read_start_sound(tag.data)) start_tag(clip, movie, *start);
        break;
    case swf::TagCode::start_sound2:
        if (auto start = media::read_start_sound2(tag.data)) start_tag(clip, movie, *start);
        break;
    case swf::TagCode::sound_stream_head:
    case swf::TagCode::sound_stream_head2:
        if (auto head = media::read_sound_stream_head(tag.data)) {
            // The old instance has to stop before its entry is replaced, since the entry holds the
            // id needed to stop it. The new stream has no instance until its first block arrives.
            if (auto old = m_streams.find(&clip); old != m_streams.end() && old->second.instance)
                m_mixer.stop(*old->second.instance);
            Stream stream;
            stream.head = *head;
            stream.decoder = std::make_unique<media::SoundDecoder>(head->stream);
            m_streams.insert_or_assign(&clip, std::move(stream));
        }
        break;
    case swf::TagCode::sound_stream_block:
        stream_block(clip, frame, tag.data);
        break;
    default:
        break;
    }
}

// Either lookup may give null, which start() ignores.
void MovieSounds::start_tag(MovieClip& clip, const swf::Movie& movie, const media::StartSound& start) {
    std::shared_ptr<const media::Pcm> pcm =
        start.class_name.empty() ? library_sound(movie, start.id) : exported_sound(movie, start.class_name);
    // A StartSound of a timeline sound belongs to the whole movie: it goes on when the clip is gone.
    this->start(std::move(pcm), start.info, &clip);
}

void MovieSounds::stream_block(MovieClip& clip, std::size_t frame, std::span<const std::uint8_t> body) {
    auto it = m_streams.find(&clip);
    if (it == m_streams.end()) return;
    Stream& stream = it->second;
    // A block after a jump (the timeline looped, or went back or ahead) starts the stream over from
    // there.
    const bool restart = !stream.instance || !m_mixer.playing(*stream.instance) || !stream.last_frame ||
                         frame <= *stream.last_frame;
    if (restart) {
        if (stream.instance) m_mixer.stop(*stream.instance);
        stream.decoder = std::make_unique<media::SoundDecoder>(stream.head.stream);
        // A new buffer, not a cleared one, since the mixer was handed the old one. The new
        // instance's played count starts at 0, which first_frame ties to this timeline frame.
        stream.pcm = std::make_shared<media::Pcm>();
        stream.first_frame = frame;
        // With 44100 audio frames and 12 timeline frames a second, a tick is 3675 audio frames.
        stream.frames_per_tick =
            static_cast<std::size_t>(std::lround(AudioOutput::sample_rate / m_frame_rate));
        media::SoundMixer::Start start;
        start.pcm = stream.pcm;
        start.stream = true;
        start.matrix = matrix_for(&clip);
        start.key = &clip;
        stream.instance = m_mixer.start(std::move(start));
    }
    stream.last_frame = frame;
    // The decoded block lands in the buffer the instance is already reading. One decoder serves
    // all blocks up to the next restart, so codec state carries from block to block.
    stream.decoder->decode(media::sound_stream_block_data(stream.head, body), *stream.pcm);
}

void MovieSounds::button_transition(const swf::Movie& movie, swf::CharacterId button_id,
                                    std::uint16_t transition, MovieClip* parent) {
    // The main timeline is scanned once per movie, even when it holds no such tags, as the empty
    // map then stays. If a button has several tags, the last one wins.
    auto [found, fresh] = m_button_sounds.try_emplace(&movie);
    if (fresh)
        for (const swf::Frame& frame : movie.timeline.frames)
            for (const swf::ControlTag& tag : frame.tags)
                if (const auto* raw = std::get_if<swf::RawTag>(&tag);
                    raw && raw->tag() == swf::TagCode::define_button_sound)
                    if (auto sounds = media::read_define_button_sound(raw->data))
                        found->second.insert_or_assign(sounds->button_id, std::move(*sounds));
    auto button = found->second.find(button_id);
    if (button == found->second.end()) return;
    // The order of the tag's four sounds.
    constexpr std::uint16_t transitions[] = {swf::over_up_to_idle, swf::idle_to_over_up,
                                             swf::over_up_to_over_down, swf::over_down_to_over_up};
    // `transition` is tested as a bit mask, and `i` picks the matching sound and its info, so the
    // array must keep the tag's order. A sound id of 0 means no sound.
    for (std::size_t i = 0; i < std::size(transitions); ++i)
        if ((transition & transitions[i]) && button->second.sound_ids[i] != 0)
            start(library_sound(movie, button->second.sound_ids[i]), button->second.infos[i], parent);
}

// Sounds begun through start() play on. The entry goes along with the instance because the map is
// keyed by address, and a later clip could be allocated at the same one.
void MovieSounds::clip_removed(MovieClip& clip) {
    auto it = m_streams.find(&clip);
    if (it == m_streams.end()) return;
    if (it->second.instance) m_mixer.stop(*it->second.instance);
    m_streams.erase(it);
}

void MovieSounds::play_to_now() {
    const double elapsed = m_host.clock.now_ms() - m_start_ms;
    // Written as a negation so that a NaN is turned away along with zero and negative times.
    if (!(elapsed > 0)) return;
    // The total due since the start, not the time since the last call, so rounding does not add up
    // over many calls.
    const auto target = static_cast<std::size_t>(std::floor(elapsed * frames_per_ms));
    if (target <= m_written) return;
    // A host that stalled for long does not get minutes of sound at once: the mix skips ahead.
    constexpr std::size_t most = AudioOutput::sample_rate * 2;
    std::size_t frames = target - m_written;
    if (frames > most) {
        // After a stall of 5 s at 44100 frames a second, 220500 frames are due: 132300 are counted
        // as written without being mixed, and 88200 are mixed. Adding `frames` below then lands
        // exactly on the target.
        m_written = target - most;
        frames = most;
    }
    std::vector<std::int16_t> out;
    m_mixer.mix(frames, out);
    m_written += frames;
    m_host.audio.write(out);
    m_mixer.take_ended();
}

// Frames skipped after a stall count as played, so this keeps up with the host clock.
double MovieSounds::played_ms() const {
    return m_written / frames_per_ms;
}

std::optional<std::size_t> MovieSounds::stream_frame(const MovieClip& clip) const {
    auto it = m_streams.find(&clip);
    // Without a tick length the division below would be by zero.
    if (it == m_streams.end() || !it->second.instance || !(it->second.frames_per_tick > 0))
        return std::nullopt;
    const auto played = m_mixer.played(*it->second.instance);
    if (!played) return std::nullopt;
    // A stream whose timeline stopped feeding it long ago (stopped, or past its last block) leads no
    // timeline.
    constexpr std::size_t most_ticks_ahead = 8;
    // Samples are interleaved, two to a stereo frame.
    const std::size_t data = it->second.pcm ? it->second.pcm->size() / 2 : 0;
    const double ticks = static_cast<double>(*played) / it->second.frames_per_tick;
    // The played count may run past the decoded data, but only by eight ticks: with 3675 frames a
    // tick and ten ticks buffered (36750), there is no answer once it exceeds 66150.
    if (static_cast<double>(*played) >
        static_cast<double>(data) + most_ticks_ahead * it->second.frames_per_tick)
        return std::nullopt;
    // A frame's time is whole frames of audio: a tick's share of a frame lost to rounding is no lag.
    return it->second.first_frame + static_cast<std::size_t>(ticks + 2 / it->second.frames_per_tick);
}

} // namespace mv::engine
