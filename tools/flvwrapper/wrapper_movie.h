// The FLV wrapper movie ("flvplayback.swf"): a stage-filling instance "flv" of our FLVPlayback component
// (a movie clip holding a Video, its behaviour in ActionScript 2 written with the AVM1 assembler) and a
// first frame that offers the host the callbacks "stopflv" and "playflv".
//
// The component, as scripts see it:
//   flv.contentPath = url   opens the video and, with autoPlay, starts it
//   flv.skin = "Name.swf"   loads that skin movie into the component (over the video)
//   flv.volume = 0..100     the sound's volume
//   flv.play(), flv.pause(), flv.stop(), flv.seek(seconds)
//   flv.state               "disconnected", "loading", "playing", "buffering", "paused", "stopped",
//                           "connectionError"
//   flv.playing, flv.paused, flv.playheadTime, flv.totalTime, flv.bytesLoaded, flv.bytesTotal
//   flv.autoPlay, autoRewind, autoSize, bufferTime, isLive, maintainAspectRatio, skinAutoHide
//   flv.addEventListener(type, listener), removeEventListener(type, listener): "stateChange",
//   "playing", "paused", "stopped", "complete", "rewind", "ready", "metadataReceived", "error"; a
//   listener is a function or an object whose member of the event's type is called with the event.
#pragma once

#include <cstdint>
#include <vector>

namespace mv::flvwrapper {

inline constexpr std::uint8_t movie_version = 8;
inline constexpr int wrapper_width = 550, wrapper_height = 400; // pixels
inline constexpr double frames_per_second = 12;

// The wrapper as a compressed (CWS) SWF file.
std::vector<std::uint8_t> build_wrapper_movie();

} // namespace mv::flvwrapper
