#include "background.h"

#include "bar_scene.h"

namespace mv::demoart {

Surface draw_background() {
    Surface surface = make_surface(background_width, background_height);
    Context cr(cairo_create(surface.get()));
    const BarLayout layout{.width = background_width, .height = background_height};
    Random random(0x6d69727661ull); // fixed: the picture must not change between builds

    draw_brick_wall(cr.get(), layout, random);
    draw_bottle_shelf(cr.get(), layout, random);
    draw_bar_counter(cr.get(), layout, random);
    draw_lighting(cr.get(), layout);
    draw_vignette(cr.get(), layout);
    check_status(cr.get());
    cairo_surface_flush(surface.get());
    return surface;
}

} // namespace mv::demoart
