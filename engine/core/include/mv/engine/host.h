#pragma once
// What the engine asks of its container, as a set of small backends: the core never reads a clock,
// opens a URL or touches a window itself. A face implements the backends it serves over COM or NPAPI;
// tests and tools take the headless forms.
//
//   mv::engine::HeadlessHost headless;
//   mv::engine::MoviePlayer player(headless.host());
//   player.advance();
//   headless.invalidation.rects();  headless.log.traces();  headless.clock.advance(40);
//   headless.audio.samples();  // what the movie's sounds mixed to

#include "mv/engine/host/audio_output.h"
#include "mv/engine/host/frame_clock.h"
#include "mv/engine/host/invalidation.h"
#include "mv/engine/host/log.h"
#include "mv/engine/host/navigator.h"
#include "mv/engine/host/script_bridge.h"

namespace mv::engine {

// The backends one player uses; they outlive it.
struct Host {
    FrameClock& clock;
    Invalidation& invalidation;
    Navigator& navigator;
    ScriptBridge& script_bridge;
    Log& log;
    AudioOutput& audio = silent_audio_output();
};

// Every backend in its headless form, for tests and command-line tools.
struct HeadlessHost {
    ManualClock clock;
    RecordingInvalidation invalidation;
    RecordingNavigator navigator;
    RecordingScriptBridge script_bridge;
    RecordingLog log;
    RecordingAudioOutput audio;

    Host host() { return {clock, invalidation, navigator, script_bridge, log, audio}; }
};

} // namespace mv::engine
