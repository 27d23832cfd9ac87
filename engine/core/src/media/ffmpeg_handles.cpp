/*
 * Each deleter hands its object to the FFmpeg function that frees that type. Functions that take a
 * pointer's address null only the deleter's own parameter, which is enough because unique_ptr has
 * already let go of it.
 */
#include "media/ffmpeg_handles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace mv::engine::media {

void CodecContextDeleter::operator()(AVCodecContext* context) const {
    avcodec_free_context(&context);
}
void ParserDeleter::operator()(AVCodecParserContext* parser) const {
    av_parser_close(parser);
}
void FormatContextDeleter::operator()(AVFormatContext* format) const {
    avformat_close_input(&format);
}
void FrameDeleter::operator()(AVFrame* frame) const {
    av_frame_free(&frame);
}
void IoContextDeleter::operator()(AVIOContext* io) const {
    if (!io) return;
    // avio_context_free() leaves the buffer alone, so it goes first, through io->buffer because
    // FFmpeg may have replaced the one first given.
    av_freep(&io->buffer);
    avio_context_free(&io);
}
void PacketDeleter::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}
void ResamplerDeleter::operator()(SwrContext* resampler) const {
    swr_free(&resampler);
}
void ScalerDeleter::operator()(SwsContext* scaler) const {
    sws_freeContext(scaler);
}

} // namespace mv::engine::media
