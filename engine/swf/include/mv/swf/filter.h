// Bitmap filters, as a FILTERLIST of PlaceObject3 or a button record stores them and as scripts make
// them. Distances and blur sizes are in pixels, angles in radians, strengths as multipliers (1 = 100%).
#pragma once

#include "mv/swf/geometry.h"
#include "mv/swf/styles.h"

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

namespace mv::swf {

struct BlurFilter {
    double blur_x = 4;
    double blur_y = 4;
    int passes = 1; // quality: how often the box blur runs
    friend bool operator==(const BlurFilter&, const BlurFilter&) = default;
};

// What drop shadows, glows and bevels share: a blurred copy of the object's alpha, moved, coloured and
// combined with the object.
struct ShadowStyle {
    double blur_x = 4;
    double blur_y = 4;
    double angle = 0.785398163397448; // direction of the offset (bevels: away from the light)
    double distance = 4;
    double strength = 1;
    int passes = 1;
    bool inner = false;
    bool knockout = false;
    bool composite_source = true; // false: the object itself is not drawn (hideObject)
    bool on_top = false;          // bevels: drawn over the object and outside it ("full")
    friend bool operator==(const ShadowStyle&, const ShadowStyle&) = default;
};

struct DropShadowFilter {
    Rgba color{0, 0, 0, 255};
    ShadowStyle style;
    friend bool operator==(const DropShadowFilter&, const DropShadowFilter&) = default;
};

// A drop shadow without offset.
struct GlowFilter {
    Rgba color{255, 0, 0, 255};
    ShadowStyle style;
    friend bool operator==(const GlowFilter&, const GlowFilter&) = default;
};

struct BevelFilter {
    Rgba highlight{255, 255, 255, 255};
    Rgba shadow{0, 0, 0, 255};
    ShadowStyle style;
    friend bool operator==(const BevelFilter&, const BevelFilter&) = default;
};

// Gradient glows colour the glow's strength through the gradient (0 = none, 255 = full); gradient
// bevels run from the highlight (0) through the object's own edge (128) to the shadow (255).
struct GradientGlowFilter {
    std::vector<GradientStop> stops;
    ShadowStyle style;
    friend bool operator==(const GradientGlowFilter&, const GradientGlowFilter&) = default;
};

struct GradientBevelFilter {
    std::vector<GradientStop> stops;
    ShadowStyle style;
    friend bool operator==(const GradientBevelFilter&, const GradientBevelFilter&) = default;
};

// Rows for red, green, blue and alpha, each four factors on straight colour plus an offset (0..255).
struct ColorMatrixFilter {
    std::array<float, 20> matrix{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    friend bool operator==(const ColorMatrixFilter&, const ColorMatrixFilter&) = default;
};

struct ConvolutionFilter {
    int columns = 0;
    int rows = 0;
    std::vector<float> matrix; // rows * columns factors, row by row
    float divisor = 1;
    float bias = 0;
    Rgba default_color{0, 0, 0, 0}; // what lies outside the image when not clamping
    bool clamp = true;              // outside pixels repeat the edge
    bool preserve_alpha = true;
    friend bool operator==(const ConvolutionFilter&, const ConvolutionFilter&) = default;
};

using Filter = std::variant<BlurFilter, DropShadowFilter, GlowFilter, BevelFilter, GradientGlowFilter,
                            GradientBevelFilter, ColorMatrixFilter, ConvolutionFilter>;

} // namespace mv::swf
