// Filter lists of PlaceObject3: every kind of filter survives writing and reading with its fields, and a
// list cut short or naming an unknown filter is an error, never a guess.
#include "swf_test_support.h"

#include "mv/swf/filter.h"

#include <algorithm>

namespace mv::swf {
namespace {

using test::new_movie;
using test::read_back;

std::vector<Filter> one_of_each() {
    ShadowStyle style;
    style.blur_x = 6.5;
    style.blur_y = 2.25;
    style.angle = 1.5;
    style.distance = -3;
    style.strength = 2.5;
    style.passes = 3;
    style.inner = true;
    style.knockout = true;
    style.composite_source = false;
    ShadowStyle topped = style;
    topped.on_top = true;
    ShadowStyle glow = style;
    glow.distance = 0; // glows store no offset
    glow.angle = ShadowStyle{}.angle;
    ConvolutionFilter convolution;
    convolution.columns = 3;
    convolution.rows = 2;
    convolution.matrix = {1, -2, 3.5, 0, 0.25, -1};
    convolution.divisor = 4;
    convolution.bias = -8;
    convolution.default_color = Rgba{1, 2, 3, 4};
    convolution.clamp = false;
    convolution.preserve_alpha = false;
    ColorMatrixFilter matrix;
    for (std::size_t i = 0; i < matrix.matrix.size(); ++i)
        matrix.matrix[i] = float(i) * 0.5f - 3;
    std::vector<GradientStop> stops = {{0, {255, 0, 0, 0}}, {100, {0, 255, 0, 128}}, {255, {0, 0, 255, 255}}};
    return {BlurFilter{10.5, 0.5, 15},
            DropShadowFilter{{10, 20, 30, 40}, style},
            GlowFilter{{50, 60, 70, 80}, glow},
            BevelFilter{{255, 254, 253, 252}, {1, 2, 3, 250}, topped},
            GradientGlowFilter{stops, topped},
            GradientBevelFilter{stops, style},
            matrix,
            convolution};
}

TEST(SwfFilters, EveryKindRoundTripsThroughPlaceObject3) {
    MovieWriter writer = new_movie();
    PlaceObject place = test::place(1, 1);
    place.version = 3;
    place.filters = one_of_each();
    writer.place_object(place);
    writer.show_frame();
    Movie movie = read_back(writer);
    const auto& read = test::only_tag<PlaceObject>(movie.timeline.frames.at(0));
    ASSERT_EQ(read.filters.size(), place.filters.size());
    for (std::size_t i = 0; i < read.filters.size(); ++i)
        EXPECT_EQ(read.filters[i], place.filters[i]) << "filter " << i;
}

TEST(SwfFilters, BrokenListsAreErrors) {
    MovieWriter writer = new_movie();
    PlaceObject place = test::place(1, 1);
    place.version = 3;
    place.filters = {ColorMatrixFilter{}};
    writer.place_object(place);
    writer.show_frame();
    std::vector<std::uint8_t> good = writer.finish(Compression::none);
    // The filter's id byte follows the count byte, right after the placement's fixed fields.
    const std::uint8_t list_start[] = {1, 6}; // one filter, a colour matrix
    auto at = std::find_end(good.begin(), good.end(), std::begin(list_start), std::end(list_start));
    auto id_at = std::size_t(at - good.begin());
    ASSERT_LT(id_at, good.size());
    std::vector<std::uint8_t> unknown = good;
    unknown[id_at + 1] = 9;
    EXPECT_THROW(read_movie(unknown, test::strict()), SwfError);
    std::vector<std::uint8_t> more = good;
    more[id_at] = 2; // a second filter that is not there
    EXPECT_THROW(read_movie(more, test::strict()), SwfError);
}

} // namespace
} // namespace mv::swf
