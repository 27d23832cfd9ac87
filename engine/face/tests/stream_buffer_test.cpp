// The bytes of an arriving stream: order, the announced total as a percentage, the size limit.
#include "mv/face/stream_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace mv::face {
namespace {

TEST(StreamBuffer, KeepsChunksInOrderAndHandsThemOver) {
    StreamBuffer buffer;
    std::vector<uint8_t> a{1, 2, 3}, b{4, 5};
    EXPECT_TRUE(buffer.append(a));
    EXPECT_TRUE(buffer.append(b));
    EXPECT_TRUE(buffer.append({}));
    EXPECT_EQ(buffer.take(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(buffer.size(), 0u);
}

TEST(StreamBuffer, PercentFollowsTheAnnouncedTotalAndReaches100OnlyWhenComplete) {
    StreamBuffer buffer;
    EXPECT_EQ(buffer.percent(), std::nullopt);
    buffer.set_expected_size(200);
    std::vector<uint8_t> half(100);
    buffer.append(half);
    EXPECT_EQ(buffer.percent(), 50);
    buffer.append(half);
    buffer.append(half); // more than announced
    EXPECT_EQ(buffer.percent(), 99);
    buffer.mark_complete();
    EXPECT_EQ(buffer.percent(), 100);
}

TEST(StreamBuffer, RefusesBytesPastItsLimit) {
    StreamBuffer buffer(4);
    std::vector<uint8_t> three(3), two(2), one(1);
    EXPECT_TRUE(buffer.append(three));
    EXPECT_FALSE(buffer.append(two));
    EXPECT_EQ(buffer.size(), 3u);
    EXPECT_TRUE(buffer.append(one));
    EXPECT_EQ(buffer.size(), 4u);
}

TEST(StreamBuffer, BytesHandedOnCountTowardsTheLimitAndThePercentageWithoutBeingKept) {
    StreamBuffer buffer(300);
    buffer.set_expected_size(200);
    EXPECT_TRUE(buffer.pass(100));
    EXPECT_EQ(buffer.percent(), 50);
    EXPECT_EQ(buffer.size(), 0u);
    std::vector<uint8_t> hundred(100);
    EXPECT_TRUE(buffer.append(hundred));
    EXPECT_FALSE(buffer.pass(101));
    EXPECT_FALSE(buffer.append(std::vector<uint8_t>(101)));
    EXPECT_TRUE(buffer.pass(100));
    EXPECT_EQ(buffer.take().size(), 100u);
    EXPECT_TRUE(buffer.pass(300)) << "taking the bytes starts the count again";
}

} // namespace
} // namespace mv::face
