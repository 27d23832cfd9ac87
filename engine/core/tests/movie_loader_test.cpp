// Movies loaded into clips and levels (loadMovie, loadMovieNum, MovieClipLoader): the content changes
// between frames once the host answered, a MovieClipLoader hears the load's events in order, and
// failed loads, bytes that are no movie and unloads on the way behave.
#include "jpeg_test_files.h"
#include "mv/engine/movie_player.h"
#include "mv/swf/avm1_assembler.h"
#include "mv/swf/image_encoders.h"
#include "mv/swf/tag_writer.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

// A SWF 6 movie whose first frame traces "child says hi, <flag>" (the variable `flag` of its own
// timeline) and sets `ran` on its _root.
std::vector<std::uint8_t> child_bytes() {
    swf::MovieWriter child(6, {0, 100 * 20, 0, 100 * 20}, 24);
    child.do_action(swf::assemble_avm1(R"as(
        push "child says hi, "; push "flag"; getVariable; add2; trace
        push "_root"; getVariable; push "ran", true; setMember)as"));
    child.show_frame();
    return child.finish();
}

// Scripts shared by the movies below: a MovieClipLoader `l` that traces its events, and an empty
// clip `mc` with a variable `old` set.
constexpr std::string_view loader_script = R"as(
    push "l", 0, "MovieClipLoader"; newObject; setVariable
    push "l"; getVariable; push "onLoadStart"
    defineFunction (m) { push "start "; push "m"; getVariable; push "old"; getMember; add2; trace }
    setMember
    push "l"; getVariable; push "onLoadProgress"
    defineFunction (m, a, b) { push "progress "; push "a"; getVariable; add2; push "/"; add2; push "b"; getVariable; add2; trace }
    setMember
    push "l"; getVariable; push "onLoadComplete"
    defineFunction (m, s) { push "complete "; push "m"; getVariable; add2; trace }
    setMember
    push "l"; getVariable; push "onLoadInit"
    defineFunction (m) { push "init "; push "m"; getVariable; push "_url"; getMember; add2; trace }
    setMember
    push "l"; getVariable; push "onLoadError"
    defineFunction (m, e) { push "error "; push "m"; getVariable; add2; push " "; add2; push "e"; getVariable; add2; trace }
    setMember
    push 1, "mc", 2; push "this"; getVariable; push "createEmptyMovieClip"; callMethod; pop
    push "mc"; getVariable; push "old", "yes"; setMember
)as";

swf::Movie main_movie(std::string_view script) {
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.tag(actions(std::string(loader_script) + std::string(script)));
    b.next_frame().next_frame();
    return b.build();
}

struct Loading : ::testing::Test {
    HeadlessHost host;
    MoviePlayer player{host.host()};

    const RecordingNavigator::Load& load(std::size_t index) { return host.navigator.loads().at(index); }
    std::optional<std::string> variable(std::string_view path) { return player.get_variable(path); }
};

TEST_F(Loading, LoadClipReplacesTheClipsContentBetweenFramesAndTellsTheLoaderInOrder) {
    player.load(main_movie(R"as(
        push "mc"; getVariable; push "child.swf?flag=on", 2; push "l"; getVariable; push "loadClip"; callMethod; trace
        push "kept"; push "mc"; getVariable; setVariable)as"));
    ASSERT_EQ(host.navigator.loads().size(), 1u);
    EXPECT_EQ(load(0).request.url, "child.swf?flag=on");
    std::vector<std::uint8_t> bytes = child_bytes();
    load(0).reply->complete(bytes);
    host.log.clear();
    player.advance();
    std::string size = std::to_string(bytes.size());
    // The clip lost its variables before onLoadStart; the query became variables of the new content,
    // whose first frame ran before onLoadInit.
    EXPECT_EQ(host.log.traces(),
              (Lines{"start undefined", "progress " + size + "/" + size, "complete _level0.mc",
                     "child says hi, on", "init child.swf?flag=on"}));
    // The child's _root is the main timeline's; a reference held from before names the new content.
    EXPECT_EQ(variable("ran"), "true");
    EXPECT_EQ(variable("kept._url"), "child.swf?flag=on");
    EXPECT_EQ(variable("mc.flag"), "on");
}

TEST_F(Loading, ALoadArrivingInPiecesTellsTheLoaderHowFarItGotBetweenFrames) {
    host.script_bridge.set_available(true); // for the callback that answers getProgress
    player.load(main_movie(R"as(
        push "mc"; getVariable; push "child.swf", 2; push "l"; getVariable; push "loadClip"; callMethod; pop
        defineFunction () {
            push "p"; push "mc"; getVariable; push 1, "l"; getVariable; push "getProgress"; callMethod; setVariable
            push "p"; getVariable; push "bytesLoaded"; getMember; push "/"; add2
            push "p"; getVariable; push "bytesTotal"; getMember; add2; return
        }
        push null, "progress", 3, "flash.external.ExternalInterface"; getVariable; push "addCallback"; callMethod; pop
        stop)as"));
    std::vector<std::uint8_t> bytes = child_bytes();
    const std::size_t half = bytes.size() / 2;
    std::string size = std::to_string(bytes.size()), first = std::to_string(half);
    host.log.clear();
    player.advance();
    EXPECT_EQ(host.log.traces(), Lines{}) << "nothing arrived yet";

    // The first piece, before the size is known; then the size, with no new bytes, tells nothing.
    load(0).reply->append(std::span(bytes).first(half));
    player.advance();
    EXPECT_EQ(host.log.traces(), (Lines{"start yes", "progress " + first + "/0"}));
    host.log.clear();
    load(0).reply->append({}, bytes.size());
    player.advance();
    EXPECT_EQ(host.log.traces(), Lines{});
    // getProgress tells the same while the load is on its way.
    EXPECT_EQ(
        player.call_function("<invoke name=\"progress\" returntype=\"xml\"><arguments></arguments></invoke>"),
        "<string>" + first + "/" + size + "</string>");

    // The rest: the last progress, then the load completes as a whole one does.
    load(0).reply->append(std::span(bytes).subspan(half));
    load(0).reply->finish();
    player.advance();
    EXPECT_EQ(host.log.traces(), (Lines{"progress " + size + "/" + size, "complete _level0.mc",
                                        "child says hi, ", "init child.swf"}));
}

TEST_F(Loading, AFailedLoadTellsOnLoadErrorAndBytesThatAreNoMovieEmptyTheClip) {
    player.load(main_movie(R"as(
        push "mc"; getVariable; push "gone.swf", 2; push "l"; getVariable; push "loadClip"; callMethod; pop
        push 2, "other", 2; push "this"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push "other"; getVariable; push "text.txt", 2; push "l"; getVariable; push "loadClip"; callMethod; pop)as"));
    ASSERT_EQ(host.navigator.loads().size(), 2u);
    load(0).reply->fail(404);
    load(1).reply->complete({'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'v', 'i', 'e'});
    host.log.clear();
    player.advance();
    EXPECT_EQ(host.log.traces(), (Lines{"error _level0.mc URLNotFound", "start undefined", "progress 0/0",
                                        "complete _level0.other", "init "}));
    EXPECT_EQ(variable("mc.old"), "yes"); // the failed load left the clip as it was
}

// A 12 by 8 pixel picture: red on its left half, blue on its right.
constexpr std::uint32_t picture_width = 12, picture_height = 8;
std::vector<std::uint32_t> picture() {
    std::vector<std::uint32_t> pixels(picture_width * picture_height);
    for (std::uint32_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % picture_width < picture_width / 2 ? 0xFFFF0000u : 0xFF0000FFu;
    return pixels;
}

// A JPEG, PNG or GIF file loaded into a clip shows the image unscaled at the clip's origin, is as
// large as the image, and the loader hears the same events as for a movie.
TEST_F(Loading, AnImageFileLoadedIntoAClipBecomesItsContentAtItsOrigin) {
    const swf::Rgba palette[] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    std::vector<std::uint8_t> indices(picture_width * picture_height);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = i % picture_width < picture_width / 2 ? 0 : 1;
    struct Case {
        const char* format;
        std::vector<std::uint8_t> file;
        int tolerance;
    } cases[] = {
        {"png", swf::encode_png(picture(), picture_width, picture_height), 0},
        {"gif", swf::encode_gif(indices, picture_width, picture_height, palette), 0},
        {"jpg", swf::encode_jpeg(picture(), picture_width, picture_height, 100), 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        HeadlessHost host;
        MoviePlayer player{host.host()};
        player.load(main_movie(R"as(
            push "mc"; getVariable; push "_x", 30; setMember
            push "mc"; getVariable; push "_y", 20; setMember
            push "mc"; getVariable; push "picture", 2; push "l"; getVariable; push "loadClip"; callMethod; pop)as"));
        host.navigator.loads().at(0).reply->complete(c.file);
        host.log.clear();
        player.advance();
        std::string size = std::to_string(c.file.size());
        EXPECT_EQ(host.log.traces(), (Lines{"start undefined", "progress " + size + "/" + size,
                                            "complete _level0.mc", "init picture"}));
        EXPECT_EQ(player.get_variable("mc._width"), "12");
        EXPECT_EQ(player.get_variable("mc._height"), "8");
        Canvas canvas(100, 100);
        player.render(canvas.target());
        EXPECT_TRUE(near(canvas.at(31, 24), 0xFFFF0000u, c.tolerance)) << hex(canvas.at(31, 24));
        EXPECT_TRUE(near(canvas.at(40, 24), 0xFF0000FFu, c.tolerance)) << hex(canvas.at(40, 24));
        EXPECT_EQ(canvas.at(29, 24), 0xFFFFFFFFu) << "left of the clip";
        EXPECT_EQ(canvas.at(42, 24), 0xFFFFFFFFu) << "right of the image";
        EXPECT_EQ(canvas.at(35, 28), 0xFFFFFFFFu) << "below the image";
    }
}

// A file that starts like an image but does not decode (cut short, or claiming a size past the
// limits) leaves the clip as it was and tells the loader why.
TEST_F(Loading, ADamagedImageTellsOnLoadErrorAndLeavesTheClip) {
    std::vector<std::uint8_t> cut = swf::encode_png(picture(), picture_width, picture_height);
    cut.resize(cut.size() / 2);
    std::vector<std::uint8_t> huge =
        codec::test_files::with_declared_size(codec::test_files::grey_jpeg(16, 16), 60000, 60000);
    for (const std::vector<std::uint8_t>& file : {cut, huge}) {
        HeadlessHost host;
        MoviePlayer player{host.host()};
        player.load(main_movie(R"as(
            push "mc"; getVariable; push "picture", 2; push "l"; getVariable; push "loadClip"; callMethod; pop)as"));
        host.navigator.loads().at(0).reply->complete(file);
        host.log.clear();
        player.advance();
        player.advance();
        EXPECT_EQ(host.log.traces(), (Lines{"error _level0.mc LoadNeverCompleted"}));
        EXPECT_EQ(player.get_variable("mc.old"), "yes");
    }
}

TEST_F(Loading, AnUnloadAskedForWhileLoadingDropsTheLoad) {
    player.load(main_movie(R"as(
        push "mc"; getVariable; push "child.swf", 2; push "l"; getVariable; push "loadClip"; callMethod; pop
        push "mc"; getVariable; push 1; push "l"; getVariable; push "unloadClip"; callMethod; trace)as"));
    load(0).reply->complete(child_bytes());
    host.log.clear();
    player.advance();
    player.advance();
    EXPECT_TRUE(host.log.traces().empty()) << host.log.traces().front();
    EXPECT_EQ(variable("mc.old"), std::nullopt); // unloaded: the clip is empty
    EXPECT_EQ(variable("ran"), std::nullopt);
}

TEST_F(Loading, LoadMovieNumFillsALevelAndUnloadMovieNumEmptiesItAtTheNextFrame) {
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.tag(actions(R"as(getUrl "child.swf", "_level3")as"));
    b.next_frame().tag(actions(R"as(
        push "_level3"; getVariable; trace
        getUrl "", "_level3"
        push "_level3"; getVariable; trace)as"));
    b.next_frame().tag(actions(R"as(push "_level3"; getVariable; trace; stop)as"));
    player.load(b.build());
    load(0).reply->complete(child_bytes());
    player.advance();
    player.advance();
    EXPECT_EQ(host.log.traces(), (Lines{"child says hi, ", "_level3", "_level3", "undefined"}));
    EXPECT_EQ(variable("ran"), std::nullopt); // the level has a _root of its own
}

TEST_F(Loading, LoadMovieKeepsTheClipsNameAndPlaceAndItsScriptsRunByTheLoadedMoviesVersion) {
    // SWF 6 compares names without regard to case; the main movie (SWF 8) does not.
    swf::MovieWriter child(6, {0, 100 * 20, 0, 100 * 20}, 24);
    child.do_action(swf::assemble_avm1(R"as(
        push "Name", 1; setVariable; push "name"; getVariable; trace
        push "this"; getVariable; push "_x"; getMember; trace)as"));
    child.show_frame();
    player.load(main_movie(R"as(
        push "mc"; getVariable; push "_x", 7; setMember
        push "child.swf", 1; push "mc"; getVariable; push "loadMovie"; callMethod; pop)as"));
    load(0).reply->complete(child.finish());
    host.log.clear();
    player.advance();
    EXPECT_EQ(host.log.traces(), (Lines{"1", "7"}));
    EXPECT_EQ(variable("mc._name"), "mc");
}

TEST_F(Loading, AMovieLoadedIntoLevelZeroReplacesTheMainTimelineAndKeepsTheGlobals) {
    swf::MovieWriter next(6, {0, 300 * 20, 0, 200 * 20}, 24);
    next.do_action(swf::assemble_avm1(R"as(
        push "Stage"; getVariable; push "width"; getMember; trace
        push "_global"; getVariable; push "kept"; getMember; trace
        push "_root"; getVariable; push "mine"; getMember; trace
        push "this"; getVariable; trace
        push "_global"; getVariable; push "held"; getMember; push "this"; getVariable; equals2; trace)as"));
    next.show_frame();
    player.load(main_movie(R"as(
        push "_global"; getVariable; push "kept", "yes"; setMember
        push "_global"; getVariable; push "held"; push "this"; getVariable; setMember
        push "mine", 1; setVariable
        getUrl "next.swf", "_level0")as"));
    load(0).reply->complete(next.finish());
    host.log.clear();
    player.advance();
    // A reference to the main timeline held from before names the new one.
    EXPECT_EQ(host.log.traces(), (Lines{"300", "yes", "undefined", "_level0", "true"}));
    EXPECT_EQ(player.root()->frame_count(), 1u);
}

TEST_F(Loading, FunctionsOfASwf5MovieLoadedByALaterOneActOnTheirOwnTimeline) {
    swf::MovieWriter old(5, {0, 100 * 20, 0, 100 * 20}, 24);
    old.do_action(swf::assemble_avm1(R"as(
        push "where", "inside"; setVariable
        push "f"
        defineFunction () { push "where"; getVariable; trace; push "this"; getVariable; push "getDepth"; getMember; typeOf; trace }
        setVariable)as"));
    old.show_frame();
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.tag(actions(R"as(
        push "where", "main"; setVariable
        push 1, "mc", 2; push "this"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push "old.swf", 1; push "mc"; getVariable; push "loadMovie"; callMethod; pop)as"));
    b.next_frame();
    b.next_frame().tag(actions(R"as(push 0; push "mc"; getVariable; push "f"; callMethod; pop; stop)as"));
    player.load(b.build());
    load(0).reply->complete(old.finish());
    player.advance();
    player.advance();
    // Called from the SWF 8 main timeline, the function still sees its own clip; SWF 5 scripts do
    // not see getDepth.
    EXPECT_EQ(host.log.traces(), (Lines{"inside", "undefined"}));
}

TEST_F(Loading, ALoadedMovieThatImportsWaitsForItsLibraryWhoseInitActionsRunOnTheNewContent) {
    swf::MovieWriter library(8, {0, 100 * 20, 0, 100 * 20}, 24);
    library.define_sprite(1, swf::SpriteWriter{});
    const std::vector<std::uint8_t> exports = {1, 0, 1, 0, 's', 'h', 'a', 'r', 'e', 'd', 0};
    library.raw_tag(std::uint16_t(swf::TagCode::export_assets), exports);
    library.do_init_action(
        1, swf::assemble_avm1(R"as(push "library init "; push "this"; getVariable; add2; trace)as"));
    library.show_frame();
    swf::MovieWriter child(8, {0, 100 * 20, 0, 100 * 20}, 24);
    const std::vector<std::uint8_t> imports = {'l', 'i', 'b', '.', 's', 'w', 'f', 0,   1, 0,
                                               5,   0,   's', 'h', 'a', 'r', 'e', 'd', 0};
    child.raw_tag(std::uint16_t(swf::TagCode::import_assets), imports);
    swf::PlaceObject shared = named(1, 5, "s");
    child.place_object(shared);
    child.do_action(swf::assemble_avm1(R"as(push "s"; getVariable; typeOf; trace)as"));
    child.show_frame();
    player.load(
        main_movie(R"as(push "child.swf", 1; push "mc"; getVariable; push "loadMovie"; callMethod; pop)as"));
    load(0).reply->complete(child.finish());
    host.log.clear();
    player.advance(); // the child asks for its library: nothing shows yet
    EXPECT_TRUE(host.log.traces().empty());
    ASSERT_EQ(host.navigator.loads().size(), 2u);
    EXPECT_EQ(load(1).request.url, "lib.swf");
    load(1).reply->complete(library.finish());
    player.advance();
    EXPECT_EQ(host.log.traces(), (Lines{"movieclip", "library init _level0.mc"}));
}

} // namespace
} // namespace mv::engine
