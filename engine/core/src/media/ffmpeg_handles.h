#pragma once
// Owning handles for FFmpeg objects. The deleters are defined out of line, so a header that holds
// a handle names FFmpeg's types without including FFmpeg.

#include <memory>

struct AVCodecContext;
struct AVCodecParserContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace mv::engine::media {

struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const;
};
struct ParserDeleter {
    void operator()(AVCodecParserContext* parser) const;
};
// Closes the input, and its pb with it unless the caller gave its own (AVFMT_FLAG_CUSTOM_IO), which
// an IoContextPtr then owns.
struct FormatContextDeleter {
    void operator()(AVFormatContext* format) const;
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const;
};
// Frees the context and the buffer it reads through.
struct IoContextDeleter {
    void operator()(AVIOContext* io) const;
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const;
};
struct ResamplerDeleter {
    void operator()(SwrContext* resampler) const;
};
struct ScalerDeleter {
    void operator()(SwsContext* scaler) const;
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using ParserPtr = std::unique_ptr<AVCodecParserContext, ParserDeleter>;
using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerDeleter>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerDeleter>;

} // namespace mv::engine::media
