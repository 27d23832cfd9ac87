#include "player/text_field_object.h"

#include "avm1/utf16.h"
#include "avm1/vm.h"
#include "display/edit_text_factory.h"
#include "display/field_scroll.h"
#include "display/html_text.h"
#include "player/clip_object.h"
#include "player/display_properties.h"
#include "player/movie_scripts.h"

#include <cmath>

namespace mv::engine {

using avm1::Value;

namespace {

constexpr double twips = swf::twips_per_pixel;

} // namespace

TextFieldObject::TextFieldObject(avm1::Object* prototype, MovieScripts& scripts,
                                 const std::shared_ptr<EditText>& field)
    : avm1::Object(prototype), m_scripts(scripts), m_field(field) {}

EditText* TextFieldObject::field() const {
    std::shared_ptr<EditText> field = m_field.lock();
    return field && field->parent() ? field.get() : nullptr; // the parent's list keeps it alive
}

avm1::Object* TextFieldObject::parent_object() const {
    EditText* f = field();
    return f && f->parent() ? &m_scripts.object_of(*f->parent()) : nullptr;
}

std::u16string TextFieldObject::current_text() {
    EditText* f = field();
    if (!f) return {};
    avm1::Object* parent = parent_object();
    if (!f->variable.empty() && parent) {
        avm1::Vm& vm = m_scripts.vm();
        Value value = vm.get_variable(*parent, f->variable);
        if (!value.is_undefined()) {
            std::string shown = vm.to_string(value);
            if (avm1::utf16::from_utf8(shown) != f->text())
                set_field_text(*f, shown, f->html, m_scripts.movie().header.version);
        }
    }
    return f->text();
}

void TextFieldObject::set_text(std::string_view utf8, bool as_html) {
    EditText* f = field();
    if (!f) return;
    set_field_text(*f, utf8, as_html && f->html, m_scripts.movie().header.version);
    write_variable();
    fit_to_text();
}

void TextFieldObject::write_variable() {
    EditText* f = field();
    avm1::Object* parent = parent_object();
    if (!f || !parent || f->variable.empty()) return;
    std::string value = f->html ? write_html(f->runs()) : avm1::utf16::to_utf8(f->text());
    m_scripts.vm().set_variable(*parent, f->variable, Value(value));
}

FieldLayout TextFieldObject::layout() {
    EditText* f = field();
    return f ? lay_out_field(*f, m_scripts.fonts()) : FieldLayout{};
}

TextExtent TextFieldObject::text_extent() {
    EditText* f = field();
    return f ? measure_field(*f, m_scripts.fonts()) : TextExtent{};
}

void TextFieldObject::fit_to_text() {
    EditText* f = field();
    if (!f || f->auto_size == EditText::AutoSize::none) return;
    constexpr double gutter = 2 * 2 * twips;
    TextExtent extent = text_extent();
    auto width = std::int32_t(std::lround(extent.width * twips + gutter));
    auto height = std::int32_t(std::lround(extent.height * twips + gutter));
    // A wrapping field keeps its width: only its height follows the text.
    if (f->word_wrap) width = f->bounds.x_max - f->bounds.x_min;
    std::int32_t grown = width - (f->bounds.x_max - f->bounds.x_min);
    if (f->auto_size == EditText::AutoSize::right) f->matrix.tx -= grown;
    if (f->auto_size == EditText::AutoSize::center) f->matrix.tx -= grown / 2.0;
    f->bounds.x_max = f->bounds.x_min + width;
    f->bounds.y_max = f->bounds.y_min + height;
}

void TextFieldObject::scroll_to(std::optional<double> scroll, std::optional<double> hscroll) {
    EditText* f = field();
    if (!f) return;
    FieldLayout lines = layout();
    FieldScroll limits(*f, lines);
    std::int32_t line = limits.clamp_scroll(scroll.value_or(f->scroll));
    std::int32_t across = limits.clamp_hscroll(hscroll.value_or(f->hscroll));
    if (line == f->scroll && across == f->hscroll) return;
    f->scroll = line;
    f->hscroll = across;
    scrolled();
}

void TextFieldObject::wheel(double lines) {
    EditText* f = field();
    if (!f || !f->mouse_wheel_enabled || !std::isfinite(lines)) return;
    scroll_to(f->scroll - std::trunc(lines), std::nullopt);
}

void TextFieldObject::show_caret() {
    EditText* f = field();
    if (!f) return;
    FieldLayout lines = layout();
    FieldScroll limits(*f, lines);
    CaretPlace caret = caret_place(*f, m_scripts.fonts(), f->selection().caret);
    std::int32_t line = limits.scroll_showing(caret.line, f->scroll);
    // Across, the caret stays inside the box less its gutters.
    double view = double(f->bounds.x_max - f->bounds.x_min) / twips - 2 * FieldLayout::gutter;
    double x = caret.x - FieldLayout::gutter, across = f->hscroll;
    if (x < across) across = x;
    if (x > across + view) across = x - view;
    scroll_to(line, std::ceil(across));
}

void TextFieldObject::scrolled() {
    Value args[] = {Value(static_cast<avm1::Object*>(this))};
    avm1::Vm& vm = m_scripts.vm();
    vm.call_method(*this, "onScroller", args);
    // The handlers may add or remove listeners: those of the moment hear it.
    std::vector<Value> listeners = m_listeners;
    for (const Value& listener : listeners)
        if (avm1::Object* target = listener.object_or_null()) vm.call_method(*target, "onScroller", args);
}

std::string TextFieldObject::html_text() {
    EditText* f = field();
    if (!f) return {};
    std::u16string text = current_text();
    return f->html || f->text_from_html ? write_html(f->runs()) : avm1::utf16::to_utf8(text);
}

void TextFieldObject::remove() {
    EditText* f = field();
    if (!f || f->depth < script_depth_base) return;
    // Focus leaves while the field still has its place; its handlers may move it.
    m_scripts.focus().object_removed(*f);
    if (f = field(); f && f->parent() && f->depth >= script_depth_base) f->parent()->remove_child(f->depth);
}

void TextFieldObject::clone_display(std::string_view name, int depth) {
    EditText* f = field();
    if (!f || !f->parent() || f->character == 0) return;
    MovieClip& parent = *f->parent();
    std::shared_ptr<DisplayObject> copy = parent.create_child(f->character, f->source_movie);
    if (copy->kind() != DisplayKind::edit_text) return;
    copy->take_placement(*f);
    copy->filters.clear(); // a script's filters stay with the field, as its other members do
    m_scripts.object_of(parent).add_clip(std::move(copy), name, ClipObject::script_depth_of(depth));
}

std::string TextFieldObject::slash_path() const {
    EditText* f = field();
    auto* parent = dynamic_cast<ClipObject*>(parent_object());
    if (!f || !parent) return {};
    std::string path = parent->slash_path();
    return (path == "/" ? "" : path) + "/" + f->name;
}

std::optional<std::string> TextFieldObject::display_path() const {
    EditText* f = field();
    auto* parent = dynamic_cast<ClipObject*>(parent_object());
    if (!f || !parent) return std::string();
    return parent->target_path() + "." + f->name;
}

void TextFieldObject::trace(avm1::Tracer& tracer) {
    avm1::Object::trace(tracer);
    for (const auto& [name, value] : m_slots)
        tracer.mark(value);
    for (const Value& listener : m_listeners)
        tracer.mark(listener);
}

std::optional<Value> TextFieldObject::get_computed(avm1::Vm& vm, std::string_view name, int swf_version) {
    EditText* f = field();
    if (!f || name.empty() || name[0] != '_') return std::nullopt;
    auto is = [&](std::string_view property) { return avm1::same_name(name, property, swf_version); };
    // A field stands where its box's corner is: the matrix's offset plus the box's origin.
    if (is("_x")) return Value((f->matrix.tx + f->bounds.x_min) / twips);
    if (is("_y")) return Value((f->matrix.ty + f->bounds.y_min) / twips);
    if (auto shown = get_display_property(*f, name, swf_version)) return shown;
    if (is("_width")) return Value((f->bounds.x_max - f->bounds.x_min) * x_scale_of(*f) / twips);
    if (is("_height")) return Value((f->bounds.y_max - f->bounds.y_min) * y_scale_of(*f) / twips);
    if (is("_target")) return Value(slash_path());
    if (is("_parent")) {
        avm1::Object* parent = parent_object();
        return parent ? Value(parent) : Value();
    }
    if (is("_root")) return Value(&m_scripts.root_object());
    if (is("_url")) return Value("");
    if (auto setting = m_scripts.settings().get(name, swf_version)) return setting;
    if (is("_xmouse") || is("_ymouse")) return Value(0);
    (void)vm;
    return std::nullopt;
}

bool TextFieldObject::set_computed(avm1::Vm& vm, std::string_view name, const Value& value, int swf_version) {
    EditText* f = field();
    if (!f || name.empty() || name[0] != '_') return false;
    auto is = [&](std::string_view property) { return avm1::same_name(name, property, swf_version); };
    if (is("_x") || is("_y")) {
        // Moves the box's corner there (see _x above).
        double pixels = display_property_number(vm, value, swf_version);
        if (std::isnan(pixels)) return true;
        set_display_property(vm, *f, name, Value(pixels), swf_version);
        if (is("_x"))
            f->matrix.tx -= f->bounds.x_min;
        else
            f->matrix.ty -= f->bounds.y_min;
        return true;
    }
    if (set_display_property(vm, *f, name, value, swf_version)) {
        if (!f->visible) m_scripts.focus().visibility_changed();
        return true;
    }
    if (m_scripts.settings().set(vm, name, value, swf_version)) return true;
    // A field's box changes size; its scale stays.
    if (is("_width") || is("_height")) {
        double pixels = vm.to_number(value, swf_version);
        if (!std::isfinite(pixels) || pixels < 0) return true;
        bool width = is("_width");
        double scale = width ? x_scale_of(*f) : y_scale_of(*f);
        if (scale == 0) return true;
        auto size = std::int32_t(std::trunc(pixels * twips / scale));
        if (width)
            f->bounds.x_max = f->bounds.x_min + size;
        else
            f->bounds.y_max = f->bounds.y_min + size;
        return true;
    }
    return is("_target") || is("_parent") || is("_root") || is("_url");
}

} // namespace mv::engine
