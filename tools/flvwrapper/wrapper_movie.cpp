#include "wrapper_movie.h"

#include "mv/swf/avm1_assembler.h"
#include "mv/swf/bit_writer.h"
#include "mv/swf/tag_codes.h"
#include "mv/swf/tag_writer.h"

#include <string>

namespace mv::flvwrapper {
namespace {

enum Character : swf::CharacterId { video_id = 1, component_id };

// The component's class, run once before the first frame places its instance. Every method keeps
// `this` in r:1. Labels name places in the whole script, so each function's carry a number of their own.
const char* const ComponentClass = R"as(
    push "_global"; getVariable; push "FLVPlayback"
    defineFunction2 () registers=2 preloadThis suppressArguments suppressSuper {
        push r:1, "autoPlay", true; setMember
        push r:1, "autoRewind", true; setMember
        push r:1, "autoSize", false; setMember
        push r:1, "bufferTime", 0.1; setMember
        push r:1, "_contentPath", ""; setMember
        push r:1, "isLive", false; setMember
        push r:1, "maintainAspectRatio", false; setMember
        push r:1, "_skin", ""; setMember
        push r:1, "skinAutoHide", true; setMember
        push r:1, "totalTime", 0; setMember
        push r:1, "_volume", 100; setMember
        push r:1, "_paused", false; setMember
        push r:1, "state", "disconnected"; setMember
        push r:1, "_listeners", 0; initObject; setMember
        push r:1, "skin", "ClearOverAll.swf"; setMember
    }
    setMember
    push "_global"; getVariable; push "FLVPlayback"; getMember; storeRegister 2; pop
    push r:2, "prototype", 0, "Object"; newObject; storeRegister 1; setMember
    push r:1, "__proto__", "MovieClip"; getVariable; push "prototype"; getMember; setMember

    // _open(url): opens the stream on first use, then plays `url` (paused when so asked).
    push r:1, "_open"
    defineFunction2 (url:2) registers=4 preloadThis suppressArguments suppressSuper {
        push r:1, "_ns"; getMember; push undefined; equals2; not; if have2
        push 0, "NetConnection"; newObject; storeRegister 3; pop
        push null, 1, r:3, "connect"; callMethod; pop
        push r:1, "_nc", r:3; setMember
        push r:3, 1, "NetStream"; newObject; storeRegister 3; pop
        push r:3, "owner", r:1; setMember
        push r:3, "onStatus"
        defineFunction2 (info:2) registers=3 preloadThis suppressArguments suppressSuper {
            push r:2, 1, r:1, "owner"; getMember; push "_status"; callMethod; pop
        }
        setMember
        push r:3, "onMetaData"
        defineFunction2 (info:2) registers=3 preloadThis suppressArguments suppressSuper {
            push r:2, 1, r:1, "owner"; getMember; push "_metaData"; callMethod; pop
        }
        setMember
        push r:1, "_ns", r:3; setMember
        push r:3, 1, r:1, "video"; getMember; push "attachVideo"; callMethod; pop
        push r:3, 1, r:1, "attachAudio"; callMethod; pop
    have2:
        push r:1, "_ns"; getMember; storeRegister 3; pop
        push r:1, "bufferTime"; getMember; push 1, r:3, "setBufferTime"; callMethod; pop
        push r:1, "totalTime", 0; setMember
        push "loading", 1, r:1, "_setState"; callMethod; pop
        push r:2, 1, r:3, "play"; callMethod; pop
        push r:1, "_paused"; getMember; not; if playing2
        push true, 1, r:3, "pause"; callMethod; pop
    playing2:
        push 0, r:1, "_applyVolume"; callMethod; pop
    }
    setMember

    // _status(info): the stream's news, turned into the component's state and events.
    push r:1, "_status"
    defineFunction2 (info:2) registers=4 preloadThis suppressArguments suppressSuper {
        push r:2, "code"; getMember; storeRegister 3; pop
        push r:1, "lastStatus", r:3; setMember
        push r:2, "level"; getMember; push "error"; equals2; not; if notError3
        push "connectionError", 1, r:1, "_setState"; callMethod; pop
        push "error", 1, r:1, "_event"; callMethod; pop
        jump done3
    notError3:
        push r:3, "NetStream.Play.Start"; equals2; not; if notStart3
        push "ready", 1, r:1, "_event"; callMethod; pop
        push r:1, "_paused"; getMember; if startPaused3
        push "playing", 1, r:1, "_setState"; callMethod; pop
        jump done3
    startPaused3:
        push "paused", 1, r:1, "_setState"; callMethod; pop
        jump done3
    notStart3:
        push r:3, "NetStream.Buffer.Empty"; equals2; not; if notEmpty3
        push r:1, "state"; getMember; push "playing"; equals2; not; if done3
        push "buffering", 1, r:1, "_setState"; callMethod; pop
        jump done3
    notEmpty3:
        push r:3, "NetStream.Buffer.Full"; equals2; not; if notFull3
        push r:1, "state"; getMember; push "buffering"; equals2; not; if done3
        push "playing", 1, r:1, "_setState"; callMethod; pop
        jump done3
    notFull3:
        push r:3, "NetStream.Play.Stop"; equals2; not; if done3
        push r:1, "_paused", true; setMember
        push "stopped", 1, r:1, "_setState"; callMethod; pop
        push "complete", 1, r:1, "_event"; callMethod; pop
        push r:1, "autoRewind"; getMember; not; if done3
        push r:1, "_ns"; getMember; storeRegister 3; pop
        push 0, 1, r:3, "seek"; callMethod; pop
        push true, 1, r:3, "pause"; callMethod; pop
        push "rewind", 1, r:1, "_event"; callMethod; pop
    done3:
    }
    setMember

    push r:1, "_metaData"
    defineFunction2 (info:2) registers=4 preloadThis suppressArguments suppressSuper {
        push r:2, "duration"; getMember; storeRegister 3; push 0; greater; not; if noDuration4
        push r:1, "totalTime", r:3; setMember
    noDuration4:
        push "metadataReceived", 1, r:1, "_event"; callMethod; pop
    }
    setMember

    // _setState(name): a change of state is told to the listeners, and as an event of its own name
    // for the states a user acts on.
    push r:1, "_setState"
    defineFunction2 (name:2) registers=3 preloadThis suppressArguments suppressSuper {
        push r:1, "state"; getMember; push r:2; equals2; if same5
        push r:1, "state", r:2; setMember
        push "stateChange", 1, r:1, "_event"; callMethod; pop
        push r:2, "playing"; equals2; push r:2, "paused"; equals2; or; push r:2, "stopped"; equals2; or; not; if same5
        push r:2, 1, r:1, "_event"; callMethod; pop
    same5:
    }
    setMember

    push r:1, "play"
    defineFunction2 () registers=3 preloadThis suppressArguments suppressSuper {
        push r:1, "_paused", false; setMember
        push r:1, "_ns"; getMember; storeRegister 2; push undefined; equals2; not; if have6
        push r:1, "_contentPath"; getMember; push ""; equals2; if end6
        push r:1, "_contentPath"; getMember; push 1, r:1, "_open"; callMethod; pop
        jump end6
    have6:
        push r:1, "state"; getMember; push "connectionError"; equals2; if end6
        push r:1, "state"; getMember; push "stopped"; equals2; not; if resume6
        push 0, 1, r:2, "seek"; callMethod; pop
    resume6:
        push false, 1, r:2, "pause"; callMethod; pop
        push r:1, "state"; getMember; push "loading"; equals2; if end6
        push "playing", 1, r:1, "_setState"; callMethod; pop
    end6:
    }
    setMember

    push r:1, "pause"
    defineFunction2 () registers=3 preloadThis suppressArguments suppressSuper {
        push r:1, "_paused", true; setMember
        push r:1, "_ns"; getMember; storeRegister 2; push undefined; equals2; if end7
        push true, 1, r:2, "pause"; callMethod; pop
        push r:1, "state"; getMember; push "playing"; equals2; push r:1, "state"; getMember; push "buffering"; equals2; or; not; if end7
        push "paused", 1, r:1, "_setState"; callMethod; pop
    end7:
    }
    setMember

    push r:1, "stop"
    defineFunction2 () registers=3 preloadThis suppressArguments suppressSuper {
        push r:1, "_paused", true; setMember
        push r:1, "_ns"; getMember; storeRegister 2; push undefined; equals2; if end8
        push r:1, "state"; getMember; push "connectionError"; equals2; if end8
        push true, 1, r:2, "pause"; callMethod; pop
        push 0, 1, r:2, "seek"; callMethod; pop
        push "stopped", 1, r:1, "_setState"; callMethod; pop
    end8:
    }
    setMember

    push r:1, "seek"
    defineFunction2 (seconds:2) registers=4 preloadThis suppressArguments suppressSuper {
        push r:1, "_ns"; getMember; storeRegister 3; push undefined; equals2; if end9
        push r:2; toNumber; push 1, r:3, "seek"; callMethod; pop
        push r:1, "state"; getMember; push "stopped"; equals2; not; if end9
        push "paused", 1, r:1, "_setState"; callMethod; pop
    end9:
    }
    setMember

    push r:1, "_applyVolume"
    defineFunction2 () registers=3 preloadThis suppressArguments suppressSuper {
        push r:1, "_sound"; getMember; push undefined; equals2; not; if have10
        push r:1, "_sound", r:1, 1, "Sound"; newObject; setMember
    have10:
        push r:1, "_volume"; getMember; push 1, r:1, "_sound"; getMember; push "setVolume"; callMethod; pop
    }
    setMember

    // Events.
    push r:1, "addEventListener"
    defineFunction2 (type:2, listener:3) registers=5 preloadThis suppressArguments suppressSuper {
        push r:1, "_listeners"; getMember; push r:2; getMember; storeRegister 4; push undefined; equals2; not; if have11
        push r:1, "_listeners"; getMember; push r:2, 0, "Array"; newObject; storeRegister 4; setMember
    have11:
        push r:3, 1, r:4, "push"; callMethod; pop
    }
    setMember

    push r:1, "removeEventListener"
    defineFunction2 (type:2, listener:3) registers=6 preloadThis suppressArguments suppressSuper {
        push r:1, "_listeners"; getMember; push r:2; getMember; storeRegister 4; push undefined; equals2; if done12
        push 0; storeRegister 5; pop
    loop12:
        push r:5, r:4, "length"; getMember; less2; not; if done12
        push r:4, r:5; getMember; push r:3; strictEquals; not; if next12
        push 1, r:5, 2, r:4, "splice"; callMethod; pop
        jump done12
    next12:
        push r:5; increment; storeRegister 5; pop
        jump loop12
    done12:
    }
    setMember

    push r:1, "dispatchEvent"
    defineFunction2 (event:2) registers=6 preloadThis suppressArguments suppressSuper {
        push r:2, "target", r:1; setMember
        push r:1, "_listeners"; getMember; push r:2, "type"; getMember; getMember; storeRegister 3; push undefined; equals2; if done13
        push 0; storeRegister 4; pop
    loop13:
        push r:4, r:3, "length"; getMember; less2; not; if done13
        push r:3, r:4; getMember; storeRegister 5; typeOf; push "function"; equals2; not; if member13
        push r:2, 1, r:5, undefined; callMethod; pop
        jump next13
    member13:
        push r:2, 1, r:5, r:2, "type"; getMember; callMethod; pop
    next13:
        push r:4; increment; storeRegister 4; pop
        jump loop13
    done13:
    }
    setMember

    push r:1, "_event"
    defineFunction2 (type:2) registers=3 preloadThis suppressArguments suppressSuper {
        push "type", r:2, 1; initObject; push 1, r:1, "dispatchEvent"; callMethod; pop
    }
    setMember

    // _streamNumber(name): the stream's member of that name, 0 before there is a stream.
    push r:1, "_streamNumber"
    defineFunction2 (name:2) registers=4 preloadThis suppressArguments suppressSuper {
        push r:1, "_ns"; getMember; storeRegister 3; push undefined; equals2; not; if haveStream
        push 0; return
    haveStream:
        push r:3, r:2; getMember; return
    }
    setMember

    // Properties that act when set.
    defineFunction2 (url:2) registers=3 preloadThis suppressArguments suppressSuper {
        push r:1, "_contentPath", r:2; setMember
        push r:2; push ""; equals2; if end15
        push r:1, "_paused", r:1, "autoPlay"; getMember; not; setMember
        push r:2, 1, r:1, "_open"; callMethod; pop
    end15:
    }
    defineFunction2 () registers=2 preloadThis suppressArguments suppressSuper { push r:1, "_contentPath"; getMember; return }
    push "contentPath", 3, r:1, "addProperty"; callMethod; pop

    defineFunction2 (name:2) registers=4 preloadThis suppressArguments suppressSuper {
        push r:1, "_skin", r:2; setMember
        push r:2, ""; equals2; not; if load17
        push 0, r:1, "skin_mc"; getMember; push "removeMovieClip"; callMethod; pop
        jump end17
    load17:
        push 10, "skin_mc", 2, r:1, "createEmptyMovieClip"; callMethod; storeRegister 3; pop
        push r:2, 1, r:3, "loadMovie"; callMethod; pop
    end17:
    }
    defineFunction2 () registers=2 preloadThis suppressArguments suppressSuper { push r:1, "_skin"; getMember; return }
    push "skin", 3, r:1, "addProperty"; callMethod; pop

    defineFunction2 (volume:2) registers=3 preloadThis suppressArguments suppressSuper {
        push r:1, "_volume", r:2; toNumber; setMember
        push 0, r:1, "_applyVolume"; callMethod; pop
    }
    defineFunction2 () registers=2 preloadThis suppressArguments suppressSuper { push r:1, "_volume"; getMember; return }
    push "volume", 3, r:1, "addProperty"; callMethod; pop

    defineFunction2 (seconds:2) registers=3 preloadThis suppressArguments suppressSuper {
        push r:2, 1, r:1, "seek"; callMethod; pop
    }
    defineFunction2 () registers=2 preloadThis suppressArguments suppressSuper { push "time", 1, r:1, "_streamNumber"; callMethod; return }
    push "playheadTime", 3, r:1, "addProperty"; callMethod; pop

    push null
    defineFunction2 () registers=2 preloadThis suppressArguments suppressSuper {
        push r:1, "state"; getMember; push "playing"; equals2; push r:1, "state"; getMember; push "buffering"; equals2; or; return
    }
    push "playing", 3, r:1, "addProperty"; callMethod; pop

    push null
    defineFunction2 () registers=2 preloadThis suppressArguments suppressSuper { push r:1, "state"; getMember; push "paused"; equals2; return }
    push "paused", 3, r:1, "addProperty"; callMethod; pop

    push null
    defineFunction2 () registers=2 preloadThis suppressArguments suppressSuper { push r:1, "state"; getMember; push "stopped"; equals2; return }
    push "stopped", 3, r:1, "addProperty"; callMethod; pop

    push null
    defineFunction2 () registers=2 preloadThis suppressArguments suppressSuper { push "bytesLoaded", 1, r:1, "_streamNumber"; callMethod; return }
    push "bytesLoaded", 3, r:1, "addProperty"; callMethod; pop

    push null
    defineFunction2 () registers=2 preloadThis suppressArguments suppressSuper { push "bytesTotal", 1, r:1, "_streamNumber"; callMethod; return }
    push "bytesTotal", 3, r:1, "addProperty"; callMethod; pop

    push r:2, "FLVPlayback", 2, "Object"; getVariable; push "registerClass"; callMethod; pop
)as";

// The first frame: the host's pause and play requests reach the component.
const char* const HostCallbacks = R"as(
    defineFunction (ignored) { push 0, "flv"; getVariable; push "pause"; callMethod; pop; push ""; return }
    push null, "stopflv", 3, "flash"; getVariable; push "external"; getMember; push "ExternalInterface"; getMember; push "addCallback"; callMethod; pop
    defineFunction (ignored) { push 0, "flv"; getVariable; push "play"; callMethod; pop; push ""; return }
    push null, "playflv", 3, "flash"; getVariable; push "external"; getMember; push "ExternalInterface"; getMember; push "addCallback"; callMethod; pop
)as";

void define_video_stream(swf::MovieWriter& movie, swf::CharacterId id, int width, int height) {
    swf::BitWriter body;
    body.u16(id);
    body.u16(0); // frames: the video is fed by a stream
    body.u16(static_cast<std::uint16_t>(width));
    body.u16(static_cast<std::uint16_t>(height));
    body.u8(0x01); // smoothing
    body.u8(0);    // no embedded codec
    movie.raw_tag(static_cast<std::uint16_t>(swf::TagCode::define_video_stream), body.data());
}

void export_asset(swf::MovieWriter& movie, swf::CharacterId id, const std::string& name) {
    swf::BitWriter body;
    body.u16(1);
    body.u16(id);
    for (char c : name)
        body.u8(static_cast<std::uint8_t>(c));
    body.u8(0);
    movie.raw_tag(static_cast<std::uint16_t>(swf::TagCode::export_assets), body.data());
}

swf::PlaceObject named_instance(std::uint16_t depth, swf::CharacterId id, const char* name) {
    swf::PlaceObject place;
    place.depth = depth;
    place.character = id;
    place.matrix = swf::Matrix{};
    place.name = name;
    return place;
}

} // namespace

std::vector<std::uint8_t> build_wrapper_movie() {
    swf::MovieWriter movie(movie_version, {0, wrapper_width * 20, 0, wrapper_height * 20}, frames_per_second);
    movie.set_background_color({0, 0, 0});
    define_video_stream(movie, video_id, wrapper_width, wrapper_height);

    swf::SpriteWriter component;
    component.place_object(named_instance(1, video_id, "video"));
    component.show_frame();
    movie.define_sprite(component_id, component);
    export_asset(movie, component_id, "FLVPlayback");
    movie.do_init_action(component_id, swf::assemble_avm1(ComponentClass));

    // Frame 1: the instance, then the callbacks; frame 2 holds.
    movie.place_object(named_instance(1, component_id, "flv"));
    movie.do_action(swf::assemble_avm1(HostCallbacks));
    movie.show_frame();
    movie.do_action(swf::assemble_avm1("stop"));
    movie.show_frame();
    return movie.finish(swf::Compression::zlib);
}

} // namespace mv::flvwrapper
