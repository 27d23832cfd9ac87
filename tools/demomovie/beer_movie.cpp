#include "beer_movie.h"

#include "drawing.h"

#include "mv/swf/tag_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mv::demomovie {

using swf::Matrix;
using swf::PlaceObject;

namespace {

constexpr double tau = 2 * std::numbers::pi;
constexpr int fill_frames = 48;    // the glass fills over the first frames, then stays full
constexpr int bubble_frames = 24;  // one loop of the bubbles' own timeline
constexpr int foam_frames = 12;    // one wobble of the foam
constexpr int fade_frames = 6;     // the glass fades in
constexpr double full_level = 150; // stage y of the beer's surface once full

Matrix translate(double x, double y) {
    return {1, 0, 0, 1, double(px(x)), double(px(y))};
}
Matrix scale_at(double sx, double sy, double x, double y) {
    return {sx, 0, 0, sy, double(px(x)), double(px(y))};
}

PlaceObject place(std::uint16_t depth, swf::CharacterId character, const Matrix& matrix) {
    PlaceObject p;
    p.depth = depth;
    p.character = character;
    p.matrix = matrix;
    return p;
}

PlaceObject move(std::uint16_t depth, const Matrix& matrix) {
    PlaceObject p;
    p.depth = depth;
    p.move = true;
    p.matrix = matrix;
    return p;
}

// The beer's surface at main-timeline frame `frame` (0-based): eased from the base up to full.
double level_at(int frame) {
    const double t = std::min(1.0, double(frame) / fill_frames);
    const double eased = 1 - (1 - t) * (1 - t) * (1 - t);
    return glass.base_y - (glass.base_y - full_level) * eased;
}

// Bubbles rise from the base through the whole glass; the mask hides those above the beer.
swf::SpriteWriter bubbles_sprite() {
    struct Bubble {
        double x, phase, size, wiggle;
    };
    constexpr Bubble bubbles[] = {{-30, 0.00, 0.8, 2.0}, {-12, 0.45, 1.1, 1.5}, {5, 0.20, 0.7, 2.5},
                                  {22, 0.70, 1.0, 1.8},  {36, 0.35, 0.6, 1.2},  {-38, 0.85, 0.9, 2.2},
                                  {14, 0.95, 1.3, 1.0},  {-2, 0.60, 0.9, 2.0},  {-22, 0.15, 1.2, 1.6},
                                  {28, 0.52, 0.8, 2.4},  {-45, 0.30, 0.7, 1.4}, {44, 0.78, 0.9, 1.1}};
    constexpr double rise = glass.base_y - glass.rim_y;
    swf::SpriteWriter sprite;
    for (int frame = 0; frame < bubble_frames; ++frame) {
        for (std::size_t i = 0; i < std::size(bubbles); ++i) {
            const Bubble& b = bubbles[i];
            const double t = std::fmod(b.phase + double(frame) / bubble_frames, 1.0);
            // Bubbles grow a little as they rise, and sway from side to side.
            const double s = b.size * (0.7 + 0.6 * t);
            const Matrix m = scale_at(s, s, b.x + b.wiggle * std::sin(tau * (t * 2 + b.phase)), -rise * t);
            const auto depth = static_cast<std::uint16_t>(i + 1);
            sprite.place_object(frame == 0 ? place(depth, bubble_id, m) : move(depth, m));
        }
        sprite.show_frame();
    }
    return sprite;
}

// The foam breathes: it swells and settles and sways a pixel or two, on its own loop.
swf::SpriteWriter foam_sprite() {
    swf::SpriteWriter sprite;
    for (int frame = 0; frame < foam_frames; ++frame) {
        const double phase = tau * frame / foam_frames;
        const Matrix m =
            scale_at(1 + 0.02 * std::sin(phase), 1 + 0.18 * std::sin(phase + 1), 1.5 * std::sin(phase), 0);
        sprite.place_object(frame == 0 ? place(1, foam_id, m) : move(1, m));
        sprite.show_frame();
    }
    return sprite;
}

// The foam follows the surface and narrows with the glass towards the base.
Matrix foam_matrix(double level) {
    const double width = glass.half_width_at(level) / glass.rim_half_width;
    const double height = 0.4 + 0.6 * (glass.base_y - level) / (glass.base_y - full_level);
    return scale_at(width, height, glass.center_x, level);
}

} // namespace

std::vector<std::uint8_t> build_beer_movie() {
    swf::MovieWriter movie(movie_version, {0, px(stage_width), 0, px(stage_height)}, frames_per_second);
    // Hosts showing the movie transparently ignore this; opaque ones show white.
    movie.set_background_color({255, 255, 255, 255});
    movie.define_shape(shadow_shape(shadow_id));
    movie.define_shape(fill_mask_shape(fill_mask_id));
    movie.define_shape(beer_shape(beer_id));
    movie.define_shape(bubble_shape(bubble_id));
    movie.define_sprite(bubbles_sprite_id, bubbles_sprite());
    movie.define_shape(foam_shape(foam_id));
    movie.define_sprite(foam_sprite_id, foam_sprite());
    movie.define_shape(glass_shape(glass_id));

    for (int frame = 0; frame < frame_count; ++frame) {
        const double level = level_at(frame);
        const Matrix mask = translate(0, level);
        // The glass fades in over the first frames (alpha colour transform).
        swf::ColorTransform fade;
        fade.a_mult =
            static_cast<std::int16_t>(256 * std::min(frame + 1, fade_frames + 1) / (fade_frames + 1));
        if (frame == 0) {
            movie.place_object(place(shadow_depth, shadow_id, translate(glass.center_x, glass.base_y + 16)));
            PlaceObject clip = place(fill_mask_depth, fill_mask_id, mask);
            clip.clip_depth = bubbles_depth;
            movie.place_object(clip);
            movie.place_object(place(beer_depth, beer_id, Matrix{}));
            movie.place_object(
                place(bubbles_depth, bubbles_sprite_id, translate(glass.center_x, glass.base_y)));
            movie.place_object(place(foam_depth, foam_sprite_id, foam_matrix(level)));
            PlaceObject walls = place(glass_depth, glass_id, Matrix{});
            walls.color_transform = fade;
            movie.place_object(walls);
        } else if (frame <= fill_frames) {
            movie.place_object(move(fill_mask_depth, mask));
            movie.place_object(move(foam_depth, foam_matrix(level)));
            if (frame <= fade_frames) {
                PlaceObject walls;
                walls.depth = glass_depth;
                walls.move = true;
                walls.color_transform = fade;
                movie.place_object(walls);
            }
        }
        movie.show_frame();
    }
    return movie.finish(swf::Compression::zlib);
}

} // namespace mv::demomovie
