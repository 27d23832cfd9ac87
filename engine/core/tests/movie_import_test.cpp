// Characters a movie imports from another (ImportAssets): the first frame waits for the other movie,
// imported sprites play their own timelines with their own movie's characters and scripts, and a
// library that cannot be had leaves the ids empty with a line on the log.
#include "mv/engine/movie_player.h"
#include "mv/swf/avm1_assembler.h"
#include "mv/swf/shape_builder.h"
#include "mv/swf/tag_writer.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

constexpr swf::CharacterId imported = 5;

// A library exporting "shared": a sprite (id 1 there, as in the importer) that says hello and shows a
// red square (id 2 there) at the stage's top left.
std::vector<std::uint8_t> library_bytes() {
    swf::MovieWriter lib(6, {0, 100 * 20, 0, 100 * 20}, 24);
    swf::ShapeBuilder square(2);
    square.rect({0, 20 * 20, 0, 20 * 20}, square.add_solid_fill(rgb(255, 0, 0)));
    lib.define_shape(square.build());
    swf::SpriteWriter inside;
    inside.place_object(place(1, 2));
    inside.do_action(swf::assemble_avm1(R"as(push "hello from the library"; trace)as"));
    inside.show_frame();
    lib.define_sprite(1, inside);
    const std::vector<std::uint8_t> exports = {1, 0, 1, 0, 's', 'h', 'a', 'r', 'e', 'd', 0};
    lib.raw_tag(std::uint16_t(swf::TagCode::export_assets), exports);
    lib.show_frame();
    return lib.finish(swf::Compression::zlib);
}

// The importer: its own sprite 1 is a blue square, and id 5 is the library's "shared".
swf::Movie importer(std::string url = "lib.swf") {
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.define(rect_shape(1, 50, 50, 20, 20, solid(rgb(0, 0, 255))));
    b.movie.imports.push_back({std::move(url), {{imported, "shared"}}});
    b.tag(place(1, 1))
        .tag(named(2, imported, "shared"))
        .tag(actions(R"as(push "main sees a "; push "shared"; getVariable; typeOf; add2; trace)as"));
    return b.build();
}

struct Importing : ::testing::Test {
    HeadlessHost host;
    MoviePlayer player{host.host()};

    void answer(std::size_t load, const std::vector<std::uint8_t>& bytes) {
        host.navigator.loads().at(load).reply->complete(bytes);
    }
    uint32_t pixel(int x, int y) {
        Canvas canvas(100, 100);
        player.render(canvas.target());
        return canvas.at(x, y);
    }
};

TEST_F(Importing, TheFirstFrameWaitsForTheLibraryThenItsSpritePlaysWithItsOwnCharacters) {
    player.load(importer());
    ASSERT_EQ(host.navigator.loads().size(), 1u);
    EXPECT_EQ(host.navigator.loads()[0].request.url, "lib.swf");
    player.advance(); // not answered yet: nothing has run
    EXPECT_TRUE(host.log.traces().empty());

    answer(0, library_bytes());
    player.advance();
    // The imported sprite's own script ran (by its movie's rules, placed before the main timeline's
    // action, so first), and the main timeline sees it.
    EXPECT_EQ(host.log.traces(), (Lines{"hello from the library", "main sees a movieclip"}));
    EXPECT_TRUE(near(pixel(10, 10), 0xFFFF0000)) << hex(pixel(10, 10)); // the library's square
    EXPECT_TRUE(near(pixel(60, 60), 0xFF0000FF)) << hex(pixel(60, 60)); // the importer's own id 1
    EXPECT_TRUE(host.log.warnings().empty());
}

TEST_F(Importing, ALibraryThatFailsOrIsNoMovieLeavesTheIdsEmptyAndTheMoviePlays) {
    struct Case {
        const char* what;
        std::optional<std::vector<std::uint8_t>> bytes; // none: the load fails
        const char* warning;
    };
    const Case cases[] = {
        {"failed", std::nullopt, "cannot import characters from lib.swf: the load failed"},
        {"not a movie", std::vector<std::uint8_t>{'n', 'o'}, "cannot import characters from lib.swf: "},
    };
    for (const Case& c : cases) {
        HeadlessHost h;
        MoviePlayer p(h.host());
        p.load(importer());
        auto reply = h.navigator.loads().at(0).reply;
        if (c.bytes)
            reply->complete(*c.bytes);
        else
            reply->fail(404);
        p.advance();
        EXPECT_EQ(h.log.traces(), (Lines{"main sees a undefined"})) << c.what;
        ASSERT_EQ(h.log.warnings().size(), 1u) << c.what;
        EXPECT_EQ(h.log.warnings()[0].rfind(c.warning, 0), 0u) << c.what << ": " << h.log.warnings()[0];
    }
}

TEST_F(Importing, ANameTheLibraryDoesNotExportIsLoggedAndTheOthersArrive) {
    swf::Movie movie = importer();
    movie.imports[0].ids.push_back({6, "missing"});
    player.load(std::move(movie));
    answer(0, library_bytes());
    player.advance();
    EXPECT_EQ(host.log.traces().size(), 2u);
    EXPECT_EQ(host.log.warnings(), (Lines{"lib.swf exports no \"missing\""}));
}

} // namespace
} // namespace mv::engine
