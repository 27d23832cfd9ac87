#include "mv/content/movie_content.h"

#include "mv/swf/reader.h"
#include "mv/swf/shape_builder.h"
#include "mv/swf/tag_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mv::content {
namespace {

using swf::TagCode;

swf::MovieWriter stage() {
    return swf::MovieWriter(8, {0, 550 * 20, 0, 400 * 20}, 18.0);
}

// A red square placed on every frame.
void add_square(swf::MovieWriter& movie) {
    swf::ShapeBuilder square(1);
    square.rect({0, 200, 0, 200}, square.add_solid_fill({255, 0, 0, 255}));
    movie.define_shape(square.build());
    swf::PlaceObject place;
    place.depth = 1;
    place.character = 1;
    movie.place_object(place);
}

const TagUse* find_use(const MovieContent& content, TagCode code) {
    auto it = std::find_if(content.tags.begin(), content.tags.end(),
                           [&](const TagUse& use) { return use.code == static_cast<int>(code); });
    return it == content.tags.end() ? nullptr : &*it;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(MovieContent, CountsPlayedAndSkippedTagsInTimelinesAndSprites) {
    swf::MovieWriter movie = stage();
    add_square(movie);
    const std::uint8_t font[] = {2, 0, 0, 0};
    movie.raw_tag(static_cast<std::uint16_t>(TagCode::define_font4), font);
    swf::SpriteWriter sprite;
    sprite.do_action(std::vector<std::uint8_t>{0});
    const std::uint8_t start_sound[] = {4, 0, 0};
    sprite.raw_tag(static_cast<std::uint16_t>(TagCode::start_sound), start_sound);
    sprite.show_frame();
    movie.define_sprite(3, sprite);
    movie.do_action(std::vector<std::uint8_t>{0});
    movie.show_frame();
    movie.show_frame();

    const MovieContent content = survey(swf::read_movie(movie.finish()));
    EXPECT_EQ(content.frames_read, 2u);
    EXPECT_FALSE(content.actionscript3);
    EXPECT_FALSE(content.truncated);

    const TagUse* shape = find_use(content, TagCode::define_shape3);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->handling, Handling::played);
    EXPECT_EQ(shape->count, 1u);
    const TagUse* action = find_use(content, TagCode::do_action);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->count, 2u); // one in the sprite, one on the main timeline
    EXPECT_EQ(action->name, "DoAction");
    EXPECT_EQ(action->handling, Handling::played);
    const TagUse* sound = find_use(content, TagCode::start_sound);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->count, 1u);
    EXPECT_EQ(sound->handling, Handling::played);
    ASSERT_NE(find_use(content, TagCode::place_object2), nullptr);
    ASSERT_NE(find_use(content, TagCode::define_sprite), nullptr);

    const std::string warnings = joined(playback_warnings(content));
    EXPECT_NE(warnings.find("not played yet: text (1 DefineFont4)"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("StartSound"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("shapes"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("DoAction"), std::string::npos) << warnings;
}

TEST(MovieContent, RecognisesActionScript3ByItsFlagOrItsBytecode) {
    struct Case {
        const char* what;
        TagCode code;
        std::vector<std::uint8_t> body;
        bool actionscript3;
    } cases[] = {
        {"FileAttributes with the flag", TagCode::file_attributes, {0x08, 0, 0, 0}, true},
        {"FileAttributes without it", TagCode::file_attributes, {0x01, 0, 0, 0}, false},
        {"DoABC", TagCode::do_abc, {0, 0, 0, 0, 0}, true},
        {"tag 72", static_cast<TagCode>(72), {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        swf::MovieWriter movie = stage();
        movie.raw_tag(static_cast<std::uint16_t>(c.code), c.body);
        movie.show_frame();
        const MovieContent content = survey(swf::read_movie(movie.finish()));
        EXPECT_EQ(content.actionscript3, c.actionscript3) << c.what;
        const std::string warnings = joined(playback_warnings(content));
        EXPECT_EQ(warnings.find("ActionScript 3 movie") != std::string::npos, c.actionscript3) << c.what;
    }
}

TEST(MovieContent, ACutFileSaysHowManyFramesCouldBeRead) {
    swf::MovieWriter movie = stage();
    add_square(movie);
    for (int i = 0; i < 10; ++i)
        movie.show_frame();
    std::vector<std::uint8_t> file = movie.finish();
    file.resize(file.size() - 4); // the last ShowFrames and End are gone
    // The header's length still claims the whole file; the reader keeps what it could read.
    const MovieContent content = survey(swf::read_movie(file));
    ASSERT_TRUE(content.truncated);
    const std::string warnings = joined(playback_warnings(content));
    EXPECT_NE(
        warnings.find("the file is cut short: " + std::to_string(content.frames_read) + " of 10 frames"),
        std::string::npos)
        << warnings;
    EXPECT_LT(content.frames_read, 10u);
}

TEST(MovieContent, HeaderSummaryAndTagNames) {
    swf::MovieWriter movie = stage();
    add_square(movie);
    movie.show_frame();
    const MovieContent content = survey(swf::read_movie(movie.finish(swf::Compression::zlib)));
    EXPECT_EQ(header_summary(content), "SWF 8 (zlib), 550 x 400 px, 18 fps, 1 frame");

    EXPECT_EQ(describe_tag(static_cast<int>(TagCode::metadata)).handling, Handling::no_effect);
    EXPECT_EQ(describe_tag(static_cast<int>(TagCode::define_sound)).family, "sound");
    const TagUse unknown = describe_tag(200);
    EXPECT_TRUE(unknown.name.empty());
    EXPECT_EQ(unknown.handling, Handling::skipped);
}

} // namespace
} // namespace mv::content
