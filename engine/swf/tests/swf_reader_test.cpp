// Containers, the frame header, control tags and timelines, written with the SWF writer and read back.
#include "swf_test_support.h"

#include "bit_reader.h"
#include "mv/swf/avm1_assembler.h"
#include "mv/swf/shape_builder.h"

#include <gtest/gtest.h>

namespace mv::swf {
namespace {

using test::new_movie;
using test::read_back;

TEST(SwfBitReader, ReadsBitFieldsFixedPointAndEncodedIntegers) {
    // 101 | 1110 (=-2 signed) | 1 pad... then aligned bytes.
    const std::uint8_t data[] = {0b10111101, 0xFF, 0x80, 0x01, 0xE5, 0x8E, 0x26, 'h', 'i', 0, 0x00, 0x80};
    BitReader in(data);
    EXPECT_EQ(in.ub(3), 5u);
    EXPECT_EQ(in.sb(4), -2);
    EXPECT_EQ(in.u8(), 0xFF) << "byte reads align first";
    EXPECT_EQ(in.encoded_u32(), 0x80u) << "0x80 0x01";
    EXPECT_EQ(in.encoded_u32(), 624485u) << "0xE5 0x8E 0x26";
    EXPECT_EQ(in.string(), "hi");
    EXPECT_DOUBLE_EQ(in.fixed8(), -128.0);
    EXPECT_THROW(in.u8(), SwfError);
    EXPECT_THROW(BitReader(std::span<const std::uint8_t>(data, 9)).skip(10), SwfError);
}

class SwfContainerTest : public ::testing::TestWithParam<Compression> {};

TEST_P(SwfContainerTest, HeaderAndFramesSurviveEveryContainer) {
    MovieWriter writer(9, {-200, 11000, 40, 8000}, 12.5);
    writer.set_background_color({10, 20, 30});
    writer.define_shape(ShapeBuilder(1).rect({0, 100, 0, 100}, 0).build());
    writer.show_frame();
    writer.show_frame();
    std::vector<std::uint8_t> file = writer.finish(GetParam());

    Movie movie = read_movie(file, test::strict());
    EXPECT_EQ(movie.header.compression, GetParam());
    EXPECT_EQ(movie.header.version, 9);
    EXPECT_EQ(movie.header.frame_size, (Rect{-200, 11000, 40, 8000}));
    EXPECT_EQ(movie.header.frame_rate, 0x0C80);
    EXPECT_EQ(movie.header.frame_count, 2);
    EXPECT_EQ(movie.timeline.frames.size(), 2u);
    EXPECT_EQ(movie.background, (Rgba{10, 20, 30, 255}));
    EXPECT_NE(movie.find<Shape>(1), nullptr);
    EXPECT_FALSE(movie.truncated);
    EXPECT_TRUE(movie.warnings.empty());

    Header header = read_header(file);
    EXPECT_EQ(header.frame_size, movie.header.frame_size);
    EXPECT_EQ(header.file_length, movie.header.file_length);
}

INSTANTIATE_TEST_SUITE_P(All, SwfContainerTest,
                         ::testing::Values(Compression::none, Compression::zlib, Compression::lzma));

TEST(SwfReader, ControlTagsRoundTrip) {
    MovieWriter writer = new_movie();
    PlaceObject full;
    full.depth = 7;
    full.character = 3;
    full.matrix = Matrix{1.5, 0.25, -0.5, 2, -100, 200};
    full.color_transform = ColorTransform{128, 256, 300, 64, -20, 0, 255, -255};
    full.ratio = 40000;
    full.name = "clip";
    full.clip_depth = 12;
    writer.place_object(full);

    PlaceObject v3;
    v3.version = 3;
    v3.depth = 8;
    v3.move = true;
    v3.class_name = "Thing";
    v3.blend_mode = BlendMode::multiply;
    v3.cache_as_bitmap = true;
    v3.visible = false;
    v3.background_color = Rgba{1, 2, 3, 4};
    v3.filters = {BlurFilter{2.5, 4, 3}};
    v3.clip_actions = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    writer.place_object(v3);

    PlaceObject v1;
    v1.version = 1;
    v1.depth = 2;
    v1.character = 5;
    v1.matrix = Matrix{};
    v1.color_transform = ColorTransform{256, 256, 256, 256, 10, 20, 30, 0};
    writer.place_object(v1);
    writer.show_frame();

    writer.remove_object(test::remove(2, 1, 5));
    writer.remove_object(test::remove(7));
    writer.frame_label("middle", true);
    std::vector<std::uint8_t> script = assemble_avm1("stop");
    writer.do_action(script);
    writer.show_frame();

    Movie movie = read_back(writer);
    ASSERT_EQ(movie.timeline.frames.size(), 2u);
    const Frame& first = movie.timeline.frames[0];
    ASSERT_EQ(first.tags.size(), 3u);

    auto& a = std::get<PlaceObject>(first.tags[0]);
    EXPECT_EQ(a.version, 2);
    EXPECT_EQ(a.depth, 7);
    EXPECT_FALSE(a.move);
    EXPECT_EQ(a.character, 3);
    EXPECT_EQ(a.matrix, full.matrix);
    EXPECT_EQ(a.color_transform, full.color_transform);
    EXPECT_EQ(a.ratio, 40000);
    EXPECT_EQ(a.name, "clip");
    EXPECT_EQ(a.clip_depth, 12);

    auto& b = std::get<PlaceObject>(first.tags[1]);
    EXPECT_EQ(b.version, 3);
    EXPECT_TRUE(b.move);
    EXPECT_FALSE(b.character);
    EXPECT_EQ(b.class_name, "Thing");
    EXPECT_EQ(b.blend_mode, BlendMode::multiply);
    EXPECT_EQ(b.cache_as_bitmap, true);
    EXPECT_EQ(b.visible, false);
    EXPECT_EQ(b.background_color, (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(b.filters, v3.filters);
    EXPECT_EQ(b.clip_actions, v3.clip_actions);

    auto& c = std::get<PlaceObject>(first.tags[2]);
    EXPECT_EQ(c.version, 1);
    EXPECT_EQ(c.character, 5);
    EXPECT_EQ(c.color_transform, v1.color_transform);

    const Frame& second = movie.timeline.frames[1];
    ASSERT_EQ(second.tags.size(), 4u);
    EXPECT_EQ(std::get<RemoveObject>(second.tags[0]).character, 5);
    EXPECT_EQ(std::get<RemoveObject>(second.tags[1]).depth, 7);
    EXPECT_FALSE(std::get<RemoveObject>(second.tags[1]).character);
    EXPECT_EQ(std::get<FrameLabel>(second.tags[2]).name, "middle");
    EXPECT_TRUE(std::get<FrameLabel>(second.tags[2]).named_anchor);
    auto& action = std::get<RawTag>(second.tags[3]);
    EXPECT_EQ(action.tag(), TagCode::do_action);
    EXPECT_EQ(action.data, script);
    EXPECT_EQ(movie.timeline.frame_of_label("middle"), 1u);
    EXPECT_FALSE(movie.timeline.frame_of_label("nowhere"));
}

TEST(SwfReader, SpritesKeepTheirOwnFramesAndLabels) {
    MovieWriter writer = new_movie();
    SpriteWriter sprite;
    sprite.place_object(test::place(1, 1));
    sprite.show_frame();
    sprite.frame_label("spin");
    sprite.remove_object(test::remove(1));
    sprite.show_frame();
    sprite.show_frame();
    writer.define_sprite(20, sprite);
    writer.place_object(test::place(1, 20));
    writer.show_frame();

    Movie movie = read_back(writer);
    const Sprite* read = movie.find<Sprite>(20);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->timeline.declared_frame_count, 3);
    ASSERT_EQ(read->timeline.frames.size(), 3u);
    EXPECT_EQ(read->timeline.frames[1].tags.size(), 2u);
    EXPECT_TRUE(read->timeline.frames[2].tags.empty());
    EXPECT_EQ(read->timeline.frame_of_label("spin"), 1u);
    EXPECT_EQ(read->timeline.byte_length, sprite.body().size() + 2) << "its tags, End included";
    EXPECT_EQ(movie.timeline.byte_length, 0u);
    EXPECT_FALSE(movie.timeline.frame_of_label("spin")) << "sprite labels stay in the sprite";
    EXPECT_EQ(movie.find<Shape>(20), nullptr) << "find checks the kind";
}

TEST(SwfReader, UnknownDefinitionsAreKeptOpaqueByIdAndOtherTagsInPlace) {
    MovieWriter writer = new_movie();
    const std::vector<std::uint8_t> font = {0x2A, 0x00, 0x01, 0x02, 0x03};
    writer.raw_tag(static_cast<std::uint16_t>(TagCode::define_font2), font);
    const std::vector<std::uint8_t> export_body = {0x01, 0x00, 0x2A, 0x00, 'f', 0};
    writer.raw_tag(static_cast<std::uint16_t>(TagCode::export_assets), export_body);
    writer.do_init_action(42, assemble_avm1("play"));
    writer.show_frame();

    Movie movie = read_back(writer);
    const auto* def = movie.find<OpaqueDefinition>(42);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->tag(), TagCode::define_font2);
    EXPECT_EQ(def->data, font);
    ASSERT_EQ(movie.timeline.frames.at(0).tags.size(), 2u);
    EXPECT_EQ(std::get<RawTag>(movie.timeline.frames[0].tags[0]).data, export_body);
    const auto& init = std::get<RawTag>(movie.timeline.frames[0].tags[1]);
    EXPECT_EQ(init.tag(), TagCode::do_init_action);
    EXPECT_EQ(init.data, (std::vector<std::uint8_t>{42, 0, 0x06, 0x00}));
    EXPECT_EQ(movie.exports, (std::map<std::string, CharacterId>{{"f", 42}}));
}

TEST(SwfReader, ExportListsCutShortKeepThePairsBeforeTheCut) {
    MovieWriter writer = new_movie();
    const std::vector<std::uint8_t> exports = {0x03, 0x00, 0x01, 0x00, 'a',  0,  0x02,
                                               0x00, 'b',  0,    0x03, 0x00, 'c'};
    writer.raw_tag(static_cast<std::uint16_t>(TagCode::export_assets), exports);
    writer.show_frame();
    Movie movie = read_movie(writer.finish(Compression::none));
    EXPECT_EQ(movie.exports, (std::map<std::string, CharacterId>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(movie.warnings.size(), 1u);
}

TEST(SwfReader, ANameExportedAgainNamesTheLaterCharacter) {
    MovieWriter writer = new_movie();
    const std::vector<std::uint8_t> first = {0x02, 0x00, 0x01, 0x00, 'a', 0, 0x02, 0x00, 'b', 0};
    const std::vector<std::uint8_t> second = {0x01, 0x00, 0x03, 0x00, 'a', 0};
    writer.raw_tag(static_cast<std::uint16_t>(TagCode::export_assets), first);
    writer.raw_tag(static_cast<std::uint16_t>(TagCode::export_assets), second);
    writer.show_frame();
    Movie movie = read_movie(writer.finish(Compression::none));
    EXPECT_EQ(movie.exports, (std::map<std::string, CharacterId>{{"a", 3}, {"b", 2}}));
}

TEST(SwfReader, ImportListsOfBothFormsAreKeptAndCutOnesKeepThePairsBeforeTheCut) {
    MovieWriter writer = new_movie();
    const std::vector<std::uint8_t> first = {'l', '.', 's', 'w', 'f', 0, 0x01, 0x00, 0x07, 0x00, 'a', 0};
    const std::vector<std::uint8_t> second = {'m', 0, 1, 0, 0x02, 0x00, 0x08, 0x00, 'b', 0, 0x09, 0x00, 'c'};
    writer.raw_tag(static_cast<std::uint16_t>(TagCode::import_assets), first);
    writer.raw_tag(static_cast<std::uint16_t>(TagCode::import_assets2), second);
    writer.raw_tag(static_cast<std::uint16_t>(TagCode::import_assets), std::vector<std::uint8_t>{'x'});
    writer.show_frame();
    Movie movie = read_movie(writer.finish(Compression::none));
    ASSERT_EQ(movie.imports.size(), 2u);
    EXPECT_EQ(movie.imports[0].url, "l.swf");
    EXPECT_EQ(movie.imports[0].ids, (std::vector<std::pair<CharacterId, std::string>>{{7, "a"}}));
    EXPECT_EQ(movie.imports[1].url, "m");
    EXPECT_EQ(movie.imports[1].ids, (std::vector<std::pair<CharacterId, std::string>>{{8, "b"}}));
    EXPECT_EQ(movie.warnings.size(), 2u);
}

TEST(SwfReader, LenientReadingSkipsBadTagsWithAWarning) {
    MovieWriter writer = new_movie();
    writer.define_shape(ShapeBuilder(1).rect({0, 10, 0, 10}, 0).build());
    writer.define_shape(ShapeBuilder(1, 1).rect({0, 99, 0, 99}, 0).build()); // same id
    writer.raw_tag(static_cast<std::uint16_t>(TagCode::define_shape),
                   std::vector<std::uint8_t>{5, 0}); // cut short
    SpriteWriter sprite;
    sprite.raw_tag(static_cast<std::uint16_t>(TagCode::define_bits_jpeg2), std::vector<std::uint8_t>{9, 0});
    sprite.show_frame();
    writer.define_sprite(2, sprite);
    writer.show_frame();
    std::vector<std::uint8_t> file = writer.finish();

    Movie movie = read_movie(file);
    ASSERT_NE(movie.find<Shape>(1), nullptr);
    EXPECT_EQ(movie.find<Shape>(1)->version, 3) << "the first definition of an id wins";
    EXPECT_EQ(movie.find<Shape>(5), nullptr);
    EXPECT_EQ(movie.find<Bitmap>(9), nullptr) << "definitions inside sprites are ignored";
    EXPECT_NE(movie.find<Sprite>(2), nullptr);
    EXPECT_EQ(movie.warnings.size(), 3u);
    EXPECT_FALSE(movie.truncated);
    EXPECT_THROW(read_movie(file, test::strict()), SwfError);
}

} // namespace
} // namespace mv::swf
