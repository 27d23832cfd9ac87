/*
 * Turns a SkinLook into a one-frame SWF movie whose controls are driven by an assembled
 * ActionScript program. Shapes come first, sprites wrap them, and one sprite named controls
 * gathers the buttons and bars; the script is made from text templates by replacing placeholders.
 * Drawing and script meet at the instance names and pixel sizes, so these have to change together.
 * At run time a button or a released handle acts on the component, and a per-frame handler copies
 * the component's state back to the controls.
 */
#include "skin_movie.h"

#include "mv/swf/avm1_assembler.h"
#include "mv/swf/shape_builder.h"
#include "mv/swf/tag_writer.h"

#include <string>

namespace mv::flvwrapper {
namespace {

enum Character : swf::CharacterId {
    bar_id = 1,
    play_icon_id,
    pause_icon_id,
    stop_icon_id,
    seek_track_id,
    knob_id,
    mute_icon_id,
    volume_track_id,
    play_button_id,
    pause_button_id,
    stop_button_id,
    handle_id,
    seek_bar_id,
    mute_button_id,
    volume_bar_id,
    controls_id,
};

// SWF measures in twips, 20 to a pixel: px(550) is 11000.
constexpr swf::Twips px(double pixels) {
    return static_cast<swf::Twips>(pixels * 20);
}

swf::Matrix at(double x, double y) {
    swf::Matrix m;
    m.tx = px(x);
    m.ty = px(y);
    return m;
}

swf::Rgba with_alpha(swf::Rgba color, std::uint8_t alpha) {
    color.a = alpha;
    return color;
}

// A button's face: a faint square to press, the icon drawn on it by `draw`.
template <class Draw> swf::Shape button_shape(swf::CharacterId id, const SkinLook& look, Draw draw) {
    // The faint square makes the whole 26 by 26 area take the mouse, since Flash tests a press
    // against what is drawn; without it a click between the two pause bars would miss.
    swf::ShapeBuilder b(id);
    b.rect({0, px(button_size), 0, px(button_size)}, b.add_solid_fill(with_alpha(look.icon, 40)));
    const std::uint32_t icon = b.add_solid_fill(look.icon);
    draw(b, icon);
    return b.build();
}

void define_shapes(swf::MovieWriter& movie, const SkinLook& look) {
    {
        swf::ShapeBuilder b(bar_id);
        const swf::Rect box{0, px(550), 0, px(bar_height)};
        // A linear gradient runs left to right, so its box is turned by pi / 2 to run from bar_top
        // at ratio 0 down to bar_bottom at ratio 255.
        b.rect(box, b.add_fill(swf::linear_gradient({{0, look.bar_top}, {255, look.bar_bottom}},
                                                    swf::gradient_box(box, 3.14159265 / 2))));
        movie.define_shape(b.build());
    }
    // The outline runs clockwise on screen, which keeps the inside on its right, the side fill1
    // paints, and returns to its start to close the triangle.
    movie.define_shape(button_shape(play_icon_id, look, [](swf::ShapeBuilder& b, std::uint32_t icon) {
        b.fill1(icon)
            .move_to(px(8), px(6))
            .line_to(px(20), px(13))
            .line_to(px(8), px(20))
            .line_to(px(8), px(6));
    }));
    movie.define_shape(button_shape(pause_icon_id, look, [](swf::ShapeBuilder& b, std::uint32_t icon) {
        b.rect({px(7), px(11), px(6), px(20)}, icon);
        b.rect({px(15), px(19), px(6), px(20)}, icon);
    }));
    movie.define_shape(button_shape(stop_icon_id, look, [](swf::ShapeBuilder& b, std::uint32_t icon) {
        b.rect({px(7), px(19), px(7), px(19)}, icon);
    }));
    movie.define_shape(button_shape(mute_icon_id, look, [](swf::ShapeBuilder& b, std::uint32_t icon) {
        b.fill1(icon)
            .move_to(px(5), px(10))
            .line_to(px(10), px(10))
            .line_to(px(16), px(5))
            .line_to(px(16), px(21))
            .line_to(px(10), px(16))
            .line_to(px(5), px(16))
            .line_to(px(5), px(10));
        b.rect({px(19), px(21), px(9), px(17)}, icon);
    }));
    for (const auto& [id, width] :
         {std::pair{seek_track_id, seek_width}, std::pair{volume_track_id, volume_width}}) {
        swf::ShapeBuilder b(id);
        // The track is drawn around y = 0, so a handle placed at (0, 0) in the same sprite sits on
        // its middle line, and the handle's _x is directly its distance along the track.
        b.rect({0, px(width), px(-3), px(3)}, b.add_solid_fill(look.track));
        movie.define_shape(b.build());
    }
    // The knob is centred on its origin, so _x gives the place of its middle.
    swf::ShapeBuilder knob(knob_id);
    const std::uint32_t fill = knob.add_solid_fill(look.knob);
    const std::uint32_t line = knob.add_line(20, look.icon);
    if (look.round_knobs)
        knob.circle(0, 0, px(7), fill, line);
    else
        knob.rect({px(-4), px(4), px(-8), px(8)}, fill, line);
    movie.define_shape(knob.build());
}

void define_sprite(swf::MovieWriter& movie, swf::CharacterId id,
                   std::initializer_list<swf::PlaceObject> places) {
    swf::SpriteWriter sprite;
    for (const swf::PlaceObject& place : places)
        sprite.place_object(place);
    sprite.show_frame();
    movie.define_sprite(id, sprite);
}

// Higher depths are drawn over lower ones. An instance the script looks up needs a name;
// backgrounds and icons go without.
swf::PlaceObject place(std::uint16_t depth, swf::CharacterId id, double x = 0, double y = 0,
                       std::optional<std::string> name = std::nullopt) {
    swf::PlaceObject placed;
    placed.depth = depth;
    placed.character = id;
    placed.matrix = at(x, y);
    placed.name = std::move(name);
    return placed;
}

// The skin's behaviour: `fp` is the component the skin is loaded into, `c` the control bar.
const char* const SkinScript = R"as(
    push "fp", "_parent"; getVariable; setVariable
    push "c", "controls"; getVariable; setVariable
    push "seeking", false; setVariable
    push "sliding", false; setVariable
    push "unmuted", 100; setVariable

    push "c"; getVariable; push "playBtn"; getMember; push "onRelease"
    defineFunction () { push 0, "fp"; getVariable; push "play"; callMethod; pop }
    setMember
    push "c"; getVariable; push "pauseBtn"; getMember; push "onRelease"
    defineFunction () { push 0, "fp"; getVariable; push "pause"; callMethod; pop }
    setMember
    push "c"; getVariable; push "stopBtn"; getMember; push "onRelease"
    defineFunction () { push 0, "fp"; getVariable; push "stop"; callMethod; pop }
    setMember
    push "c"; getVariable; push "muteBtn"; getMember; push "onRelease"
    defineFunction () {
        push "fp"; getVariable; push "volume"; getMember; push 0; greater; not; if muted4
        push "unmuted", "fp"; getVariable; push "volume"; getMember; setVariable
        push "fp"; getVariable; push "volume", 0; setMember
        jump done4
    muted4:
        push "fp"; getVariable; push "volume", "unmuted"; getVariable; setMember
    done4:
    }
    setMember

    SEEK_HANDLE
    VOLUME_HANDLE

    // Seconds as m:ss.
    defineFunction2 fmt(s:1) registers=3 suppressThis suppressArguments suppressSuper {
        push r:1; toNumber; storeRegister 1; push r:1; equals2; if number9
        push 0; storeRegister 1; pop
    number9:
        push r:1, 1, "Math"; getVariable; push "floor"; callMethod; storeRegister 1; pop
        push r:1, 60; modulo; storeRegister 2; pop
        push r:1, 60; divide; push 1, "Math"; getVariable; push "floor"; callMethod
        push ":"; add2
        push r:2, 10; less2; not; if two9
        push "0"; add2
    two9:
        push r:2; add2; return
    }

    push 20, 88, 11, TIME_X, 20, "timeText", 6, "c"; getVariable; push "createTextField"; callMethod; pop
    push "c"; getVariable; push "timeText"; getMember; push "textColor", TEXT_COLOR; setMember
    push "c"; getVariable; push "timeText"; getMember; push "selectable", false; setMember
    push 20, 200, 12, 12, 5, "bufText", 6, "this"; getVariable; push "createTextField"; callMethod; pop
    push "bufText"; getVariable; push "textColor", TEXT_COLOR; setMember
    push "bufText"; getVariable; push "selectable", false; setMember
    push "bufText"; getVariable; push "text", "Buffering..."; setMember

    push "onEnterFrame"
    defineFunction () {
        push "p", "fp"; getVariable; push "playing"; getMember; defineLocal
        push "c"; getVariable; push "playBtn"; getMember; push "_visible", "p"; getVariable; not; setMember
        push "c"; getVariable; push "pauseBtn"; getMember; push "_visible", "p"; getVariable; setMember
        push "bufText"; getVariable; push "_visible"
        push "fp"; getVariable; push "state"; getMember; push "buffering"; equals2
        push "fp"; getVariable; push "state"; getMember; push "loading"; equals2; or
        setMember

        push "seeking"; getVariable; if seekDone10
        push "fp"; getVariable; push "totalTime"; getMember; push 0; greater; not; if seekDone10
        push "c"; getVariable; push "seekBar"; getMember; push "handle"; getMember; push "_x"
        push "fp"; getVariable; push "playheadTime"; getMember; push SEEK_WIDTH; multiply
        push "fp"; getVariable; push "totalTime"; getMember; divide
        setMember
    seekDone10:
        push "sliding"; getVariable; if volumeDone10
        push "c"; getVariable; push "volBar"; getMember; push "handle"; getMember; push "_x"
        push "fp"; getVariable; push "volume"; getMember; push VOLUME_WIDTH; multiply; push 100; divide
        push 0, 2, "Math"; getVariable; push "max"; callMethod
        push VOLUME_WIDTH, 2, "Math"; getVariable; push "min"; callMethod
        setMember
    volumeDone10:
        push "c"; getVariable; push "timeText"; getMember; push "text"
        push "fp"; getVariable; push "playheadTime"; getMember; push 1, "fmt"; callFunction
        push " / "; add2
        push "fp"; getVariable; push "totalTime"; getMember; push 1, "fmt"; callFunction; add2
        setMember

        push "fp"; getVariable; push "skinAutoHide"; getMember; not; if shown10
        push "fp"; getVariable; push "_xmouse"; getMember; push 0; less2; if hidden10
        push "fp"; getVariable; push "_xmouse"; getMember; push 550; greater; if hidden10
        push "fp"; getVariable; push "_ymouse"; getMember; push 0; less2; if hidden10
        push "fp"; getVariable; push "_ymouse"; getMember; push 400; greater; if hidden10
    shown10:
        push "c"; getVariable; push "_visible", true; setMember
        jump done10
    hidden10:
        push "c"; getVariable; push "_visible", false; setMember
    done10:
    }
    setVariable
)as";

// The search goes on after the inserted value, so a value containing the name is not replaced
// again. Matches inside longer words count too, which makes the callers' order of replacements
// matter.
std::string replaced(std::string text, const std::string& name, const std::string& value) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
    return text;
}

// A handle dragged along its bar (BAR, WIDTH pixels long): FLAG is true while it is held, and RELEASE
// runs when it is let go.
const char* const HandleScript = R"as(
    push "c"; getVariable; push "BAR"; getMember; push "handle"; getMember; push "onPress"
    defineFunction () {
        push "FLAG", true; setVariable
        push 0, WIDTH, 0, 0, false, 5, "this"; getVariable; push "startDrag"; callMethod; pop
    }
    setMember
    defineFunction () {
        push 0, "this"; getVariable; push "stopDrag"; callMethod; pop
        push "FLAG", false; setVariable
        RELEASE
    }
    storeRegister 1
    push "c"; getVariable; push "BAR"; getMember; push "handle"; getMember; push "onRelease", r:1; setMember
    push "c"; getVariable; push "BAR"; getMember; push "handle"; getMember; push "onReleaseOutside", r:1; setMember
    pop
)as";

// Fills in the drag code for one bar. The drag limits are left 0, top 0, right `width`, bottom 0,
// so the handle moves sideways only. One function serves both onRelease and onReleaseOutside;
// without the second, letting go away from the knob would leave the flag set and the handle no
// longer updated.
std::string handle_script(const std::string& bar, const std::string& flag, int width,
                          const std::string& release) {
    std::string script = HandleScript;
    script = replaced(script, "BAR", bar);
    script = replaced(script, "FLAG", flag);
    script = replaced(script, "WIDTH", std::to_string(width));
    // RELEASE goes last because the text put in holds SEEK_WIDTH or VOLUME_WIDTH. Put in earlier,
    // its SEEK_WIDTH would become SEEK_250 in the WIDTH step, and skin_script could not fill it
    // in.
    return replaced(script, "RELEASE", release);
}

std::string skin_script(const SkinLook& look) {
    // The mute button keeps the volume in `unmuted` before setting 0, and a press at volume 0 puts
    // it back. The starting 100 serves a press before anything was kept.
    std::string script = SkinScript;
    // The seek handle: the video follows when it is let go.
    script = replaced(
        script, "SEEK_HANDLE",
        handle_script(
            "seekBar", "seeking", seek_width,
            R"(push "fp"; getVariable; push "totalTime"; getMember; push "this"; getVariable; push "_x"; getMember; multiply; push SEEK_WIDTH; divide
        push 1, "fp"; getVariable; push "seek"; callMethod; pop)"));
    // On release the volume becomes _x * 100 / 80, rounded: a handle let go at 33 gives 41.25, so
    // 41. The frame handler goes the other way and clamps to 0 to 80, which keeps the knob on its
    // track when the volume is out of range.
    script = replaced(script, "VOLUME_HANDLE",
                      handle_script("volBar", "sliding", volume_width,
                                    R"(push "fp"; getVariable; push "volume"
        push "this"; getVariable; push "_x"; getMember; push 100; multiply; push VOLUME_WIDTH; divide
        push 1, "Math"; getVariable; push "round"; callMethod
        setMember)"));
    // The widths come after the handles, whose release code brings in more of both names. With
    // 250, a handle let go at 125 in a 100 second video seeks to 50 seconds; the frame handler
    // reverses this as 50 * 250 / 100, and skips the division unless totalTime is above 0.
    script = replaced(script, "SEEK_WIDTH", std::to_string(seek_width));
    script = replaced(script, "VOLUME_WIDTH", std::to_string(volume_width));
    script = replaced(script, "TIME_X", std::to_string(time_x));
    // textColor takes one number, 0xRRGGBB, without the look's alpha: {20, 40, 80} becomes 1310720
    // + 10240 + 80 = 1321040.
    script = replaced(script, "TEXT_COLOR",
                      std::to_string((look.text.r << 16) | (look.text.g << 8) | look.text.b));
    return script;
}

} // namespace

const std::vector<SkinLook>& skin_looks() {
    static const std::vector<SkinLook> looks = {
        {"ARCTICOVERALL",
         {250, 252, 255, 230},
         {200, 215, 230, 230},
         {30, 60, 110},
         {150, 170, 195},
         {255, 255, 255},
         {20, 40, 80},
         true},
        {"CLEAROVERALL",
         {40, 40, 40, 110},
         {0, 0, 0, 170},
         {255, 255, 255},
         {160, 160, 160, 160},
         {255, 255, 255},
         {255, 255, 255},
         true},
        {"MOJAVEOVERALL",
         {222, 190, 140, 235},
         {160, 110, 60, 235},
         {70, 40, 15},
         {120, 80, 40},
         {250, 230, 190},
         {60, 30, 10},
         true},
        {"STEELOVERALL",
         {200, 205, 210},
         {90, 95, 100},
         {30, 32, 36},
         {60, 64, 70},
         {225, 228, 232},
         {240, 240, 240},
         false},
    };
    return looks;
}

// A sprite has to be defined after what it places: shapes, then buttons and handle, then the two
// bars, then controls. Both bars place the same handle sprite, but each placement is its own
// instance with its own _x.
std::vector<std::uint8_t> build_skin_movie(const SkinLook& look) {
    swf::MovieWriter movie(8, {0, px(skin_width), 0, px(skin_height)}, 12.0);
    define_shapes(movie, look);
    define_sprite(movie, play_button_id, {place(1, play_icon_id)});
    define_sprite(movie, pause_button_id, {place(1, pause_icon_id)});
    define_sprite(movie, stop_button_id, {place(1, stop_icon_id)});
    define_sprite(movie, handle_id, {place(1, knob_id)});
    define_sprite(movie, seek_bar_id, {place(1, seek_track_id), place(2, handle_id, 0, 0, "handle")});
    define_sprite(movie, mute_button_id, {place(1, mute_icon_id)});
    define_sprite(movie, volume_bar_id, {place(1, volume_track_id), place(2, handle_id, 0, 0, "handle")});
    // (40 - 26) / 2 leaves 7 pixels above and below a button. The bars sit at 20 instead, their
    // tracks being drawn around y = 0.
    const double button_y = (bar_height - button_size) / 2.0;
    define_sprite(movie, controls_id,
                  {place(1, bar_id), place(2, play_button_id, play_x, button_y, "playBtn"),
                   place(3, pause_button_id, play_x, button_y, "pauseBtn"),
                   place(4, stop_button_id, stop_x, button_y, "stopBtn"),
                   place(5, seek_bar_id, seek_x, bar_height / 2.0, "seekBar"),
                   place(6, mute_button_id, mute_x, button_y, "muteBtn"),
                   place(7, volume_bar_id, volume_x, bar_height / 2.0, "volBar")});
    // bar_top here is the layout constant 360, not the look's colour; with a bar_height of 40 the
    // bar ends at 400, the stage's lower edge.
    movie.place_object(place(1, controls_id, 0, bar_top, "controls"));
    // The script runs when the frame plays, with `controls` there to be looked up. The movie has a
    // single frame, so the setup runs once and onEnterFrame does the repeated work.
    movie.do_action(swf::assemble_avm1(skin_script(look)));
    movie.show_frame();
    return movie.finish(swf::Compression::zlib);
}

} // namespace mv::flvwrapper
