/*
 * Decodes sound tag bodies by taking their fields in file order through a FieldReader made for
 * each call. The tags that start sounds read their own id or class name first and then share
 * read_info() for the playing options. A failed step gives up the whole record, except for the
 * stream head's latency field. Sample data is not copied: the spans returned point into the
 * caller's body, which must outlive them.
 */
#include "media/sound_tags.h"

namespace mv::engine::media {
namespace {

// Little-endian fields off a tag body; reading past its end fails the whole read.
class FieldReader {
  public:
    explicit FieldReader(std::span<const std::uint8_t> data) : m_data(data) {}

    bool u8(std::uint8_t& value) {
        if (m_pos + 1 > m_data.size()) return fail();
        value = m_data[m_pos++];
        return true;
    }
    bool u16(std::uint16_t& value) {
        // Both bytes are checked before either is read, so a failure leaves the position alone.
        // The bytes 34 12 (hex) give 0x1234.
        if (m_pos + 2 > m_data.size()) return fail();
        value = static_cast<std::uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    // Low half first. When only the high half is missing, the position has already moved by two,
    // so the caller must give up the record.
    bool u32(std::uint32_t& value) {
        std::uint16_t low = 0, high = 0;
        if (!u16(low) || !u16(high)) return false;
        value = low | (static_cast<std::uint32_t>(high) << 16);
        return true;
    }
    // Appends to `value`, which should therefore start empty. The closing zero is required and
    // skipped; without it the read fails, though `value` keeps the bytes taken.
    bool string(std::string& value) {
        while (m_pos < m_data.size() && m_data[m_pos] != 0)
            value.push_back(static_cast<char>(m_data[m_pos++]));
        if (m_pos >= m_data.size()) return fail();
        ++m_pos;
        return true;
    }
    std::span<const std::uint8_t> rest() const { return m_data.subspan(m_pos); }
    std::size_t position() const { return m_pos; }
    bool ok() const { return m_ok; }

  private:
    bool fail() {
        m_ok = false;
        return false;
    }
    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// The flags say which fields follow, in a fixed order: in point, out point, loops, envelope. Flags
// of 0x05 mean a 4-byte in point and then a 2-byte loop count. A field left out keeps its default,
// and nothing marks its place in the body.
bool read_info(FieldReader& in, SoundInfo& info) {
    std::uint8_t flags = 0;
    if (!in.u8(flags)) return false;
    info.sync_stop = flags & 0x20;
    info.sync_no_multiple = flags & 0x10;
    std::uint32_t value = 0;
    if (flags & 0x01) {
        if (!in.u32(value)) return false;
        info.in_point_44k = value;
    }
    if (flags & 0x02) {
        if (!in.u32(value)) return false;
        info.out_point_44k = value;
    }
    // A count of 0 is kept as read; SoundMixer::start() turns counts below 1 into one play.
    if ((flags & 0x04) && !in.u16(info.loops)) return false;
    if (flags & 0x08) {
        std::uint8_t count = 0;
        if (!in.u8(count)) return false;
        // Each point takes 8 bytes. The points stay in file order, the order
        // SoundMixer::envelope_at() walks them in.
        for (int i = 0; i < count; ++i) {
            EnvelopePoint point;
            if (!in.u32(point.position_44k) || !in.u16(point.left) || !in.u16(point.right)) return false;
            info.envelope.push_back(point);
        }
    }
    return true;
}

bool is_mp3(SoundCodec codec) {
    return codec == SoundCodec::mp3 || codec == SoundCodec::mp3_8k;
}

} // namespace

std::optional<SoundDefinition> read_define_sound(std::span<const std::uint8_t> body) {
    FieldReader in(body);
    SoundDefinition definition;
    std::uint8_t flags = 0;
    if (!in.u16(definition.id) || !in.u8(flags) || !in.u32(definition.sample_count)) return std::nullopt;
    definition.format = sound_format_of_byte(flags);
    // The seek samples are read only to move past them, so that `data` begins at the MP3 frames.
    if (is_mp3(definition.format.codec)) {
        std::uint16_t seek_samples = 0;
        if (!in.u16(seek_samples)) return std::nullopt;
    }
    definition.data = in.rest();
    return definition;
}

std::optional<SoundInfo> read_sound_info(std::span<const std::uint8_t> body, std::size_t* used) {
    FieldReader in(body);
    SoundInfo info;
    if (!read_info(in, info)) return std::nullopt;
    // Written only on success; after a failed read the caller's value is unchanged.
    if (used) *used = in.position();
    return info;
}

std::optional<StartSound> read_start_sound(std::span<const std::uint8_t> body) {
    FieldReader in(body);
    StartSound start;
    if (!in.u16(start.id) || !read_info(in, start.info)) return std::nullopt;
    return start;
}

std::optional<StartSound> read_start_sound2(std::span<const std::uint8_t> body) {
    FieldReader in(body);
    StartSound start;
    // The sound is named by class here, so `id` stays 0.
    if (!in.string(start.class_name) || !read_info(in, start.info)) return std::nullopt;
    return start;
}

std::optional<SoundStreamHead> read_sound_stream_head(std::span<const std::uint8_t> body) {
    FieldReader in(body);
    std::uint8_t playback = 0, stream = 0;
    SoundStreamHead head;
    if (!in.u8(playback) || !in.u8(stream) || !in.u16(head.samples_per_block)) return std::nullopt;
    // The playback byte has no codec; the stream byte has the codec in its top bits.
    head.playback = sound_format_of_byte(playback & 0x0f);
    head.stream = sound_format_of_byte(stream);
    if (is_mp3(head.stream.codec)) {
        std::uint16_t latency = 0;
        in.u16(latency); // optional in practice: some writers leave it out
    }
    return head;
}

std::optional<ButtonSounds> read_define_button_sound(std::span<const std::uint8_t> body) {
    FieldReader in(body);
    ButtonSounds sounds;
    if (!in.u16(sounds.button_id)) return std::nullopt;
    for (std::size_t i = 0; i < sounds.sound_ids.size(); ++i) {
        if (!in.u16(sounds.sound_ids[i])) return std::nullopt;
        // An id of 0 has no SOUNDINFO after it, and reading one would take the next id for flags.
        // For the ids 5, 0, 0, 0 the body holds 5, its SOUNDINFO, and then three zero ids.
        if (sounds.sound_ids[i] != 0 && !read_info(in, sounds.infos[i])) return std::nullopt;
    }
    return sounds;
}

std::span<const std::uint8_t> sound_stream_block_data(const SoundStreamHead& head,
                                                      std::span<const std::uint8_t> body) {
    // Other codecs have no such header, so their body is returned whole. An MP3 body shorter than
    // the header gives an empty span.
    if (!is_mp3(head.stream.codec)) return body;
    // SampleCount (UI16) and SeekSamples (SI16) come first.
    return body.size() < 4 ? std::span<const std::uint8_t>{} : body.subspan(4);
}

} // namespace mv::engine::media
