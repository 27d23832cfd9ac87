// The wrapper movie and its skins as files (header, stage, frames, the named instances the drivers and
// skins rely on), and the component run by the engine with the headless host: the test answers the
// movie's loads, and a probe movie served in place of the skin drives the component from ActionScript
// as a user's script would.
#include "skin_movie.h"
#include "wrapper_movie.h"

#include "mv/engine/host.h"
#include "mv/engine/movie_player.h"
#include "mv/swf/avm1_assembler.h"
#include "mv/swf/reader.h"
#include "mv/swf/tag_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

using namespace mv;

// A file that cannot be opened reads as no bytes rather than an error, so callers have to notice:
// the clip is checked for being empty, and a movie the build did not write fails the comparison.
std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The placements of a timeline's first frame.
std::vector<swf::PlaceObject> first_frame_places(const swf::Timeline& timeline) {
    std::vector<swf::PlaceObject> places;
    for (const swf::ControlTag& tag : timeline.frames.at(0).tags)
        if (const auto* p = std::get_if<swf::PlaceObject>(&tag)) places.push_back(*p);
    return places;
}

// Placements without a name drop out, so an exact comparison with the result still allows unnamed
// background shapes.
std::set<std::string> names_of(const std::vector<swf::PlaceObject>& places) {
    std::set<std::string> names;
    for (const swf::PlaceObject& p : places)
        if (p.name) names.insert(*p.name);
    return names;
}

// The movies are built afresh and compared byte for byte with the files in MV_FLV_WRAPPER_DIR, so
// the tool has to have run first, and building must give the same bytes each time.
TEST(FlvWrapperMovies, HeadersAsTheResourcesArePublished) {
    struct Case {
        std::string file;
        std::vector<std::uint8_t> bytes;
        int width, height, frames;
    };
    std::vector<Case> cases = {{"flvplayback.swf", flvwrapper::build_wrapper_movie(), 550, 400, 2}};
    for (const char* name : {"ArcticOverAll", "ClearOverAll", "MojaveOverAll", "SteelOverAll"}) {
        const auto& looks = flvwrapper::skin_looks();
        // Looks carry resource names, so ClearOverAll is upper-cased to CLEAROVERALL to find its
        // entry.
        const auto look = std::find_if(looks.begin(), looks.end(), [&](const flvwrapper::SkinLook& l) {
            std::string upper = name;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return l.name == upper;
        });
        ASSERT_NE(look, looks.end()) << name;
        cases.push_back({std::string(name) + ".swf", flvwrapper::build_skin_movie(*look), 720, 400, 1});
    }
    // A set drops equal entries, so its size matches the five cases only when no two movies have
    // the same bytes.
    std::set<std::vector<std::uint8_t>> distinct;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const swf::Movie movie = swf::read_movie(c.bytes, {.strict = true});
        EXPECT_EQ(movie.header.compression, swf::Compression::zlib);
        EXPECT_EQ(movie.header.version, 8);
        EXPECT_DOUBLE_EQ(movie.header.frames_per_second(), 12.0);
        EXPECT_EQ(movie.header.frame_size, (swf::Rect{0, c.width * 20, 0, c.height * 20}));
        EXPECT_EQ(movie.header.frame_count, c.frames);
        EXPECT_TRUE(movie.warnings.empty());
        // The build wrote this very movie under the name the drivers ask for.
        EXPECT_EQ(read_file(std::string(MV_FLV_WRAPPER_DIR) + "/" + c.file), c.bytes);
        distinct.insert(c.bytes);
    }
    EXPECT_EQ(distinct.size(), cases.size()) << "each skin its own look";
}

TEST(FlvWrapperMovies, TheWrapperHoldsTheComponentOverTheWholeStage) {
    const swf::Movie movie = swf::read_movie(flvwrapper::build_wrapper_movie(), {.strict = true});
    const std::vector<swf::PlaceObject> places = first_frame_places(movie.timeline);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].depth, 1);
    EXPECT_EQ(places[0].name, "flv");
    EXPECT_EQ(places[0].matrix, swf::Matrix{}) << "at (0, 0), its 550 x 400 filling the stage";
    ASSERT_TRUE(movie.exports.contains("FLVPlayback"));
    // The exported symbol and the instance on the stage have to be the same character, so that
    // attaching FLVPlayback by name gives the component placed here.
    EXPECT_EQ(movie.exports.at("FLVPlayback"), *places[0].character);
}

TEST(FlvWrapperMovies, EverySkinHasTheControls) {
    for (const flvwrapper::SkinLook& look : flvwrapper::skin_looks()) {
        SCOPED_TRACE(look.name);
        const swf::Movie movie = swf::read_movie(flvwrapper::build_skin_movie(look), {.strict = true});
        const std::vector<swf::PlaceObject> places = first_frame_places(movie.timeline);
        // This has to hold before places[0] is used: a set with one name in it means there is at
        // least one placement.
        ASSERT_EQ(names_of(places), std::set<std::string>{"controls"});
        const auto* controls = movie.find<swf::Sprite>(*places[0].character);
        ASSERT_NE(controls, nullptr);
        // These are the names the skin's script looks up in controls. In ActionScript a missing
        // one would give undefined, with no error to point at the cause.
        EXPECT_EQ(names_of(first_frame_places(controls->timeline)),
                  (std::set<std::string>{"playBtn", "pauseBtn", "stopBtn", "seekBar", "muteBtn", "volBar"}));
    }
}

// Served as the component's skin: it listens to the component (an object for "complete", a function
// for every change of state), notes what it hears in `heard`, and sets the volume and the video.
const char* const ProbeScript = R"as(
    push "heard", ""; setVariable
    push "fp", "_parent"; getVariable; setVariable
    push "listener", 0; initObject; setVariable
    push "listener"; getVariable; push "complete"
    defineFunction (e) { push "heard"; push "heard"; getVariable; push "complete,"; add2; setVariable }
    setMember
    push "listener"; getVariable; push "complete", 2, "fp"; getVariable; push "addEventListener"; callMethod; pop
    defineFunction (e) {
        push "heard"; push "heard"; getVariable; push "e"; getVariable; push "target"; getMember; push "state"; getMember; add2; push ","; add2; setVariable
    }
    push "stateChange", 2, "fp"; getVariable; push "addEventListener"; callMethod; pop
    push "fp"; getVariable; push "volume", 30; setMember
    push "fp"; getVariable; push "contentPath", "clip.flv"; setMember
)as";

// One frame is enough: the probe's script runs once and adds its listeners before it sets
// contentPath, so it hears the loading state too.
std::vector<std::uint8_t> probe_movie() {
    swf::MovieWriter movie(8, {0, 100 * 20, 0, 100 * 20}, 12.0);
    movie.do_action(swf::assemble_avm1(ProbeScript));
    movie.show_frame();
    return movie.finish();
}

// Runs the wrapper in the engine with a host the test controls: a load waits until `answer`
// replies to it, and `run` moves the clock and the movie together.
class FlvPlaybackComponent : public testing::Test {
  protected:
    void SetUp() override {
        host.script_bridge.set_available(true); // a container to register the callbacks with
        ASSERT_TRUE(player.load_bytes(flvwrapper::build_wrapper_movie()));
        player.advance();
    }
    // Answers the oldest unanswered load for `url` with `bytes` (a failure when empty); false when
    // the movie has not asked for it.
    bool answer(const std::string& url, const std::vector<std::uint8_t>& bytes) {
        // The pending() check passes over loads already answered, so two requests for one URL get
        // their replies in turn. Returning straight after a reply means the list is not walked
        // further once the movie may have reacted.
        for (const auto& load : host.navigator.loads()) {
            if (load.request.url != url || !load.reply->pending()) continue;
            if (bytes.empty())
                load.reply->fail();
            else
                load.reply->complete(bytes);
            return true;
        }
        return false;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the frame is played, by one frame at 12 a second, about 83.3
            // ms.
            host.clock.advance(1000.0 / 12);
            player.advance();
        }
    }
    // The (none) text keeps an unset variable apart from one that holds an empty value.
    std::string variable(const char* path) { return player.get_variable(path).value_or("(none)"); }

    // The host is declared first because the player is made from it: members are built in this
    // order and destroyed in reverse, so the host outlives the player.
    engine::HeadlessHost host;
    engine::MoviePlayer player{host.host()};
};

TEST_F(FlvPlaybackComponent, ScriptsDriveItAndHearItsEvents) {
    EXPECT_EQ(variable("flv.state"), "disconnected");
    EXPECT_EQ(variable("flv.skin"), "ClearOverAll.swf") << "the default skin, asked for at once";
    for (const auto& [name, value] : {std::pair{"autoPlay", "true"},
                                      {"autoRewind", "true"},
                                      {"autoSize", "false"},
                                      {"bufferTime", "0.1"},
                                      {"contentPath", ""},
                                      {"isLive", "false"},
                                      {"maintainAspectRatio", "false"},
                                      {"skinAutoHide", "true"},
                                      {"totalTime", "0"},
                                      {"volume", "100"}})
        EXPECT_EQ(variable((std::string("flv.") + name).c_str()), value) << name;
    // The probe takes the place of the skin the component asked for. Its script needs a frame to
    // run, which is why the checks follow run(1).
    ASSERT_TRUE(answer("ClearOverAll.swf", probe_movie()));
    run(1);
    EXPECT_EQ(variable("flv.volume"), "30");
    EXPECT_EQ(variable("flv.contentPath"), "clip.flv");
    EXPECT_EQ(variable("flv.state"), "loading");
    const std::vector<std::uint8_t> clip = read_file(std::string(MV_TEST_VIDEOS) + "/clip_flv1.flv");
    ASSERT_FALSE(clip.empty());
    ASSERT_TRUE(answer("clip.flv", clip));
    run(1);
    EXPECT_EQ(variable("flv.state"), "playing");
    // The call goes in as ExternalInterface's XML, the way a page's script reaches the movie.
    // stopflv leaves the state at paused, not stopped, and the new state is read without running a
    // frame in between.
    player.call_function(
        R"(<invoke name="stopflv" returntype="xml"><arguments><string>x</string></arguments></invoke>)");
    EXPECT_EQ(variable("flv.state"), "paused");
    player.call_function(
        R"(<invoke name="playflv" returntype="xml"><arguments><string>x</string></arguments></invoke>)");
    EXPECT_EQ(variable("flv.state"), "playing");
    // 18 frames are 1.5 seconds of clock time.
    run(18); // past the clip's end
    // The order is part of the check: the probe hears the change to stopped before it hears
    // complete.
    EXPECT_EQ(variable("flv.skin_mc.heard"), "loading,playing,paused,playing,stopped,complete,");
    EXPECT_EQ(variable("flv.playheadTime"), "0") << "rewound";
}

TEST_F(FlvPlaybackComponent, AFailedLoadIsAConnectionError) {
    // The skin's own load is left unanswered here, so the error must show without waiting for a
    // skin.
    player.set_variable("flv.contentPath", "missing.flv");
    ASSERT_TRUE(answer("missing.flv", {}));
    run(1);
    EXPECT_EQ(variable("flv.state"), "connectionError");
    EXPECT_EQ(variable("flv.lastStatus"), "NetStream.Play.StreamNotFound");
    player.set_variable("flv.skin", "");
    EXPECT_EQ(variable("flv.skin_mc"), "(none)") << "no skin";
}

} // namespace
