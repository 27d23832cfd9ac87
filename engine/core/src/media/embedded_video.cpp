/*
 * Gathers the packets of one embedded video stream when built, then decodes on request. The
 * constructor looks up the stream's definition, maps frame numbers to tag bodies from the main
 * timeline and each sprite's, and opens a decoder for the codec. frame_at() feeds that decoder the
 * packets between the last decoded frame and the wanted one. The map points into the movie's own
 * tags, so nothing is copied.
 */
#include "media/embedded_video.h"

#include "mv/swf/tag_codes.h"

namespace mv::engine::media {
namespace {

constexpr std::size_t frame_header_size = 4; // stream id, frame number

void collect_frames(const swf::Timeline& timeline, swf::CharacterId stream,
                    std::map<std::uint16_t, const std::vector<std::uint8_t>*>& frames) {
    for (const swf::Frame& frame : timeline.frames)
        for (const swf::ControlTag& tag : frame.tags) {
            const auto* raw = std::get_if<swf::RawTag>(&tag);
            // A body must be longer than its four header bytes, so packet_of() always has at least
            // one byte to return.
            if (!raw || raw->tag() != swf::TagCode::video_frame || raw->data.size() <= frame_header_size)
                continue;
            const auto id = static_cast<swf::CharacterId>(raw->data[0] | (raw->data[1] << 8));
            if (id != stream) continue;
            const auto number = static_cast<std::uint16_t>(raw->data[2] | (raw->data[3] << 8));
            // emplace keeps the first entry for a number, so the main timeline, searched first,
            // wins over sprites.
            frames.emplace(number, &raw->data);
        }
}

} // namespace

EmbeddedVideo::EmbeddedVideo(const swf::Movie& movie, swf::CharacterId stream) {
    const auto* definition = movie.find<swf::OpaqueDefinition>(stream);
    if (!definition || definition->tag() != swf::TagCode::define_video_stream) return;
    m_definition = read_video_stream_definition(definition->data);
    if (!m_definition || !m_definition->codec) return;
    collect_frames(movie.timeline, stream, m_frames);
    for (const auto& [id, character] : movie.dictionary)
        if (const auto* sprite = std::get_if<swf::Sprite>(&character))
            collect_frames(sprite->timeline, stream, m_frames);
    m_decoder = VideoDecoder::open(*m_definition->codec);
}

std::span<const std::uint8_t> EmbeddedVideo::packet_of(const std::vector<std::uint8_t>& tag) const {
    return std::span<const std::uint8_t>(tag).subspan(frame_header_size);
}

std::shared_ptr<const VideoFrame> EmbeddedVideo::frame_at(std::uint16_t frame) {
    if (!m_decoder || m_frames.empty()) return nullptr;
    auto last = m_frames.upper_bound(frame);
    if (last == m_frames.begin()) return nullptr;
    // With frames 0, 3 and 5 stored, a request for 4 gives last = 5 and target = 3.
    const std::uint16_t target = std::prev(last)->first;
    if (m_decoded && *m_decoded == target) return m_picture;
    auto from = m_frames.begin();
    if (m_decoded && *m_decoded < target) {
        from = m_frames.upper_bound(*m_decoded);
    } else {
        // Later pictures may build on earlier ones, so going back means replaying from the first
        // packet.
        m_decoder->reset();
        m_picture.reset();
    }
    for (auto it = from; it != last; ++it)
        if (auto picture = m_decoder->decode(packet_of(*it->second))) m_picture = std::move(picture);
    m_decoded = target;
    return m_picture;
}

} // namespace mv::engine::media
