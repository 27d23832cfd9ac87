// DefineButton and DefineButton2 bodies: state records, condition actions and key presses, and
// bodies cut short.
#include "mv/swf/bit_writer.h"
#include "mv/swf/button.h"
#include "mv/swf/reader.h"
#include "mv/swf/tag_writer.h"

#include <gtest/gtest.h>

namespace mv::swf {
namespace {

void record(BitWriter& out, std::uint8_t states, CharacterId id, std::uint16_t depth, const Matrix& m,
            bool with_color) {
    out.u8(states);
    out.u16(id);
    out.u16(depth);
    write_matrix(out, m);
    out.align();
    if (with_color) {
        write_color_transform(out, ColorTransform{}, true);
        out.align();
    }
}

std::vector<std::uint8_t> button2_body() {
    BitWriter out;
    out.u16(9);
    out.u8(1);  // track as menu
    out.u16(0); // action offset, patched below
    record(out, button_up | button_over, 3, 1, Matrix{1, 0, 0, 1, 200, 0}, true);
    record(out, button_hit, 4, 2, Matrix{}, true);
    out.u8(0);
    std::vector<std::uint8_t> body = out.data();
    std::size_t offset = body.size() - 3;
    body[3] = std::uint8_t(offset);
    body[4] = std::uint8_t(offset >> 8);
    // Release, then a key press of 'a' (97) on the last entry.
    const std::uint8_t release[] = {7, 0, 0x08, 0x00, 0x07, 0x00, 0x00};
    const std::uint8_t key_a[] = {0, 0, 0x00, 97 << 1, 0x06, 0x00};
    body.insert(body.end(), std::begin(release), std::end(release));
    body.insert(body.end(), std::begin(key_a), std::end(key_a));
    return body;
}

TEST(SwfButton, ReadsRecordsAndConditionActions) {
    ButtonDefinition b = read_button(button2_body(), 2);
    EXPECT_EQ(b.id, 9);
    EXPECT_TRUE(b.track_as_menu);
    ASSERT_EQ(b.records.size(), 2u);
    EXPECT_EQ(b.records[0].states, button_up | button_over);
    EXPECT_EQ(b.records[0].character, 3);
    EXPECT_EQ(b.records[0].matrix.tx, 200);
    EXPECT_EQ(b.records[1].states, button_hit);
    ASSERT_EQ(b.actions.size(), 2u);
    EXPECT_EQ(b.actions[0].transitions, over_down_to_over_up);
    EXPECT_EQ(b.actions[0].actions, (std::vector<std::uint8_t>{0x07, 0x00, 0x00}));
    EXPECT_EQ(b.actions[1].key_code, 97);
    EXPECT_EQ(b.actions[1].actions, (std::vector<std::uint8_t>{0x06, 0x00}));
}

// The first version has no colour transforms and one action block, run on release.
TEST(SwfButton, ReadsTheFirstVersion) {
    BitWriter out;
    out.u16(5);
    record(out, button_up | button_hit, 2, 1, Matrix{}, false);
    out.u8(0);
    out.u8(0x06);
    out.u8(0x00);
    ButtonDefinition b = read_button(out.data(), 1);
    ASSERT_EQ(b.records.size(), 1u);
    EXPECT_EQ(b.records[0].character, 2);
    ASSERT_EQ(b.actions.size(), 1u);
    EXPECT_EQ(b.actions[0].transitions, over_down_to_over_up);
    EXPECT_EQ(b.actions[0].actions, (std::vector<std::uint8_t>{0x06, 0x00}));
}

// The writer gives back the bytes it was read from, and what it writes of filters, blend modes and
// colour transforms reads back the same; fields it cannot hold are refused.
TEST(SwfButton, WritesDefineButton2AsItIsRead) {
    EXPECT_EQ(write_button2(read_button(button2_body(), 2)), button2_body());

    ButtonDefinition b;
    b.id = 4;
    ColorTransform tint;
    tint.r_mult = 128;
    b.records.push_back({button_up,
                         1,
                         1,
                         Matrix{2, 0, 0, 2, 40, 60},
                         tint,
                         BlendMode::multiply,
                         {DropShadowFilter{}, BlurFilter{}}});
    b.records.push_back({button_hit, 2, 3, Matrix{}, ColorTransform{}, BlendMode::normal, {}});
    ButtonDefinition back = read_button(write_button2(b), 2);
    ASSERT_EQ(back.records.size(), 2u);
    EXPECT_EQ(back.records[0].matrix, b.records[0].matrix);
    EXPECT_EQ(back.records[0].color_transform, tint);
    EXPECT_EQ(back.records[0].blend_mode, BlendMode::multiply);
    EXPECT_EQ(back.records[0].filters.size(), 2u);
    EXPECT_EQ(back.records[1].depth, 3);
    EXPECT_TRUE(back.actions.empty());

    ButtonDefinition no_state = b;
    no_state.records[1].states = 0;
    EXPECT_THROW(write_button2(no_state), std::invalid_argument);
    ButtonDefinition big_key = b;
    big_key.actions.push_back({0, 200, {0}});
    EXPECT_THROW(write_button2(big_key), std::invalid_argument);
}

// Whatever was read before the cut stays; a body without its id is an error.
TEST(SwfButton, BodiesCutShortKeepWhatWasRead) {
    std::vector<std::uint8_t> body = button2_body();
    for (std::size_t size = 2; size < body.size(); ++size) {
        ButtonDefinition b = read_button(std::span(body).first(size), 2);
        EXPECT_LE(b.records.size(), 2u) << size;
    }
    EXPECT_EQ(read_button(std::span(body).first(16), 2).records.size(), 1u);
    EXPECT_THROW(read_button(std::span(body).first(1), 2), SwfError);
}

} // namespace
} // namespace mv::swf
