/*
 * Silences FFmpeg's process-wide log once, however many callers or threads ask for it.
 */
#include "media/ffmpeg_quiet.h"

extern "C" {
#include <libavutil/log.h>
}

#include <mutex>

namespace mv::engine::media {

void quiet_ffmpeg() {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace mv::engine::media
