// The FLV reader: tags of well-formed files, however the bytes arrive; damaged and cut files end in
// the failed state with a reason; the keyframe index from reading and from metadata; seeking.
#include "media/flv_reader.h"
#include "video_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mv::engine::media {
namespace {

using test::FlvBuilder;
using Bytes = std::vector<std::uint8_t>;

const Bytes script_body = {0x02, 0x00, 0x0a, 'o', 'n', 'M', 'e', 't', 'a', 'D', 'a', 't', 'a', 0x05};
const Bytes keyframe_body = {0x13, 1, 2, 3};
const Bytes interframe_body = {0x23, 4, 5};
const Bytes audio_body = {0x2e, 9};

Bytes three_tags() {
    return FlvBuilder()
        .tag(18, 0, script_body)
        .tag(9, 0, keyframe_body)
        .tag(8, 20, audio_body)
        .tag(9, 0x01000040, interframe_body) // the extended byte carries bits 24..31
        .bytes();
}

std::vector<FlvTag> read_all(FlvReader& reader) {
    std::vector<FlvTag> tags;
    while (auto tag = reader.next())
        tags.push_back(std::move(*tag));
    return tags;
}

TEST(FlvReader, ReadsEveryTagWhetherTheBytesComeAtOnceOrOneByOneAndToleratesZeroTagSizes) {
    const Bytes file = three_tags();
    FlvReader whole;
    whole.append(file);
    whole.finish();
    std::vector<FlvTag> tags = read_all(whole);
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0].type, FlvTagType::script);
    EXPECT_EQ(tags[1].type, FlvTagType::video);
    EXPECT_EQ(tags[1].data, keyframe_body);
    EXPECT_EQ(tags[1].position, 13u + 11 + script_body.size() + 4);
    EXPECT_EQ(tags[2].type, FlvTagType::audio);
    EXPECT_EQ(tags[2].timestamp_ms, 20u);
    EXPECT_EQ(tags[3].timestamp_ms, 0x01000040u);
    EXPECT_TRUE(whole.at_end());
    EXPECT_TRUE(whole.has_audio());
    EXPECT_TRUE(whole.has_video());

    FlvReader trickle;
    std::vector<FlvTag> trickled;
    for (std::uint8_t byte : file) {
        trickle.append({&byte, 1});
        for (FlvTag& tag : read_all(trickle))
            trickled.push_back(std::move(tag));
        ASSERT_FALSE(trickle.failed()) << trickle.error();
    }
    trickle.finish();
    ASSERT_EQ(trickled.size(), tags.size());
    for (std::size_t i = 0; i < tags.size(); ++i)
        EXPECT_EQ(trickled[i].data, tags[i].data) << i;
    EXPECT_TRUE(trickle.at_end());

    // Some writers leave the size after a tag 0.
    Bytes zeroed = file;
    const std::size_t after_first = 13 + 11 + script_body.size();
    std::fill(zeroed.begin() + std::ptrdiff_t(after_first), zeroed.begin() + std::ptrdiff_t(after_first + 4),
              0);
    FlvReader lenient;
    lenient.append(zeroed);
    lenient.finish();
    EXPECT_EQ(read_all(lenient).size(), tags.size());
    EXPECT_TRUE(lenient.at_end()) << lenient.error();
}

TEST(FlvReader, DamagedOrCutFilesFailWithAReasonAndKeepTheTagsBeforeTheDamage) {
    const Bytes good = three_tags();
    auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    const std::size_t first_tag = 13;
    const std::size_t second_tag = first_tag + 11 + script_body.size() + 4;
    struct Case {
        const char* what;
        Bytes bytes;
        std::size_t tags_before;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, 0, "ends inside its header"},
        {"not an FLV", with(0, 'G'), 0, "not an FLV"},
        {"header size below 9", with(8, 3), 0, "header's size"},
        {"header size beyond reason", with(6, 0x10), 0, "header's size"},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 7), 0, "ends inside its header"},
        {"cut inside a tag's header", Bytes(good.begin(), good.begin() + second_tag + 5), 1,
         "inside the header"},
        {"cut inside a tag's body", Bytes(good.begin(), good.begin() + second_tag + 12), 1,
         "ends inside the tag"},
        {"size larger than the file", with(second_tag + 1, 0x7f), 1, "ends inside the tag"},
        {"back-pointer that does not match", with(second_tag - 1, 0x55), 0, "damaged"},
        {"tag of no type the format has", with(second_tag, 0x07), 1, "damaged"},
    };
    for (const Case& c : cases) {
        FlvReader reader;
        reader.append(c.bytes);
        reader.finish();
        const std::vector<FlvTag> tags = read_all(reader);
        EXPECT_TRUE(reader.failed()) << c.what;
        EXPECT_FALSE(reader.at_end()) << c.what;
        EXPECT_EQ(tags.size(), c.tags_before) << c.what;
        EXPECT_NE(reader.error().find(c.reason), std::string::npos) << c.what << ": " << reader.error();
        EXPECT_FALSE(reader.next()) << c.what;
    }
}

TEST(FlvReader, IndexesKeyframesAsItReadsUnlessTheMetadataListsThem) {
    const Bytes file = FlvBuilder()
                           .tag(9, 0, keyframe_body)
                           .tag(9, 100, interframe_body)
                           .tag(9, 200, {0x17, 0x00, 0, 0, 0}) // an H.264 configuration: no picture
                           .tag(9, 200, {0x17, 0x01, 0, 0, 0, 7})
                           .tag(9, 300, interframe_body)
                           .bytes();
    FlvReader reader;
    reader.append(file);
    reader.finish();
    const std::vector<FlvTag> tags = read_all(reader);
    ASSERT_EQ(reader.keyframes().size(), 2u);
    EXPECT_EQ(reader.keyframes()[1].position, tags[3].position);
    EXPECT_EQ(reader.keyframe_at_or_before(250)->time_ms, 200);
    EXPECT_EQ(reader.keyframe_at_or_before(199)->time_ms, 0);
    EXPECT_EQ(reader.keyframe_at_or_before(-5)->time_ms, 0); // before the first: the first

    // Seeking goes on at the keyframe's tag.
    ASSERT_TRUE(reader.seek(reader.keyframe_at_or_before(250)->position));
    std::optional<FlvTag> again = reader.next();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->position, tags[3].position);
    EXPECT_FALSE(reader.seek(3)) << "inside the header";
    EXPECT_FALSE(reader.seek(file.size())) << "past the end";

    // The metadata's list replaces the index; unusable entries are left out.
    const double times[] = {0.0, 0.3, -1.0, 0.1};
    const double positions[] = {13, double(tags[4].position), 40, double(tags[1].position)};
    reader.set_keyframes(times, positions);
    ASSERT_EQ(reader.keyframes().size(), 3u);
    EXPECT_EQ(reader.keyframe_at_or_before(150)->position, tags[1].position);
    EXPECT_EQ(reader.keyframe_at_or_before(1000)->time_ms, 300);
}

TEST(FlvReader, SplitsScriptDataIntoItsNameAndValue) {
    const std::optional<FlvScriptData> script = split_flv_script_tag(script_body);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->name, "onMetaData");
    ASSERT_EQ(script->value.size(), 1u);
    EXPECT_FALSE(split_flv_script_tag(Bytes{0x02, 0x00, 0x09, 'o', 'n'})) << "name runs past the tag";
    EXPECT_FALSE(split_flv_script_tag(Bytes{0x03, 0x00, 0x00})) << "no string first";
}

} // namespace
} // namespace mv::engine::media
