#pragma once
// What FFmpeg finds wrong with the media a movie brings is the movie's business, not the console's:
// each user of FFmpeg's libraries calls this before its first use of them.

namespace mv::engine::media {

void quiet_ffmpeg();

} // namespace mv::engine::media
