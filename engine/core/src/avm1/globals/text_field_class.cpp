#include "avm1/globals/text_field_class.h"

#include "avm1/conversions.h"
#include "avm1/function.h"
#include "avm1/globals/filter_members.h"
#include "avm1/globals/text_format_class.h"
#include "avm1/letter_case.h"
#include "avm1/utf16.h"
#include "avm1/vm.h"
#include "display/field_scroll.h"
#include "display/text_metrics.h"
#include "player/text_field_object.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace mv::engine::avm1 {

namespace {

using Getter = std::function<Value(NativeCall&, TextFieldObject&, EditText&)>;
using Setter = std::function<void(NativeCall&, TextFieldObject&, EditText&, const Value&)>;

// The field `this` names, with its object; null for anything else (the prototype itself, say).
TextFieldObject* this_field(NativeCall& call) {
    auto* self = dynamic_cast<TextFieldObject*>(call.this_object());
    return self && self->field() ? self : nullptr;
}

// A field's scroll limits with the layout they were measured on.
class ScrollLimits {
  public:
    ScrollLimits(const EditText& field, FieldLayout layout)
        : m_layout(std::make_unique<FieldLayout>(std::move(layout))), m_scroll(field, *m_layout) {}
    const FieldScroll* operator->() const { return &m_scroll; }

  private:
    std::unique_ptr<FieldLayout> m_layout;
    FieldScroll m_scroll;
};

ScrollLimits scroll_limits(TextFieldObject& self, const EditText& field) {
    return ScrollLimits(field, self.layout());
}

struct Member {
    std::string_view name;
    Getter get;
    Setter set; // empty: read-only
    std::uint32_t flags = 0;
};

Setter flag_setter(bool EditText::*member) {
    return [member](NativeCall& call, TextFieldObject&, EditText& field, const Value& v) {
        field.*member = call.vm.to_boolean(v, call.swf_version);
    };
}

Getter flag_getter(bool EditText::*member) {
    return [member](NativeCall&, TextFieldObject&, EditText& field) { return Value(field.*member); };
}

Setter color_setter(std::uint32_t EditText::*member) {
    return [member](NativeCall& call, TextFieldObject&, EditText& field, const Value& v) {
        field.*member = to_uint32(call.vm.to_number(v, call.swf_version)) & 0xFFFFFF;
    };
}

Getter color_getter(std::uint32_t EditText::*member) {
    return [member](NativeCall&, TextFieldObject&, EditText& field) { return Value(double(field.*member)); };
}

// A kept member; `unset` is what a field reads before a script gives it one.
Getter slot_getter(std::string name, Value unset = Value()) {
    return [name, unset](NativeCall&, TextFieldObject& self, EditText&) {
        const Value& kept = self.slot(name);
        return kept.is_undefined() ? unset : kept;
    };
}

Setter slot_setter(std::string name) {
    return [name](NativeCall&, TextFieldObject& self, EditText&, const Value& v) { self.slot(name) = v; };
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The members in the order for..in lists them.
std::vector<Member> members() {
    std::vector<Member> list;
    list.push_back({"styleSheet", slot_getter("styleSheet"), slot_setter("styleSheet")});
    list.push_back({"mouseWheelEnabled", flag_getter(&EditText::mouse_wheel_enabled),
                    flag_setter(&EditText::mouse_wheel_enabled)});
    list.push_back(
        {"condenseWhite", flag_getter(&EditText::condense_white), flag_setter(&EditText::condense_white)});
    list.push_back({"restrict",
                    [](NativeCall&, TextFieldObject&, EditText& f) {
                        return f.restrict_text ? Value(*f.restrict_text) : Value::null();
                    },
                    [](NativeCall& call, TextFieldObject&, EditText& f, const Value& v) {
                        if (v.is_nullish())
                            f.restrict_text.reset();
                        else
                            f.restrict_text = call.vm.to_string(v, call.swf_version);
                    }});
    list.push_back({"textHeight",
                    [](NativeCall&, TextFieldObject& self, EditText&) {
                        return Value(std::round(self.text_extent().height)); // the nearest whole pixel
                    },
                    {}});
    list.push_back({"textWidth",
                    [](NativeCall&, TextFieldObject& self, EditText&) {
                        return Value(std::trunc(self.text_extent().width));
                    },
                    {}});
    list.push_back({"bottomScroll",
                    [](NativeCall&, TextFieldObject& self, EditText& f) {
                        ScrollLimits limits = scroll_limits(self, f);
                        return Value(double(limits->bottom_scroll(limits->clamp_scroll(f.scroll))));
                    },
                    {}});
    list.push_back({"length",
                    [](NativeCall&, TextFieldObject& self, EditText&) {
                        return Value(double(self.current_text().size()));
                    },
                    {}});
    list.push_back({"selectable", flag_getter(&EditText::selectable), flag_setter(&EditText::selectable)});
    list.push_back({"multiline", flag_getter(&EditText::multiline), flag_setter(&EditText::multiline)});
    list.push_back({"password", flag_getter(&EditText::password), flag_setter(&EditText::password)});
    list.push_back({"wordWrap", flag_getter(&EditText::word_wrap), flag_setter(&EditText::word_wrap)});
    list.push_back({"background", flag_getter(&EditText::background), flag_setter(&EditText::background)});
    list.push_back({"border", flag_getter(&EditText::border), flag_setter(&EditText::border)});
    list.push_back({"html", flag_getter(&EditText::html), flag_setter(&EditText::html)});
    list.push_back({"embedFonts", flag_getter(&EditText::embed_fonts), flag_setter(&EditText::embed_fonts)});
    list.push_back({"maxChars",
                    [](NativeCall&, TextFieldObject&, EditText& f) {
                        return f.max_chars ? Value(double(*f.max_chars)) : Value::null();
                    },
                    [](NativeCall& call, TextFieldObject&, EditText& f, const Value& v) {
                        double n = to_integer(call.vm.to_number(v, call.swf_version));
                        if (n > 0 && n <= 65535)
                            f.max_chars = std::uint16_t(n);
                        else
                            f.max_chars.reset();
                    }});
    list.push_back({"maxhscroll",
                    [](NativeCall&, TextFieldObject& self, EditText& f) {
                        return Value(double(scroll_limits(self, f)->max_hscroll()));
                    },
                    {}});
    list.push_back({"hscroll",
                    [](NativeCall&, TextFieldObject& self, EditText& f) {
                        return Value(double(scroll_limits(self, f)->clamp_hscroll(f.hscroll)));
                    },
                    [](NativeCall& call, TextFieldObject& self, EditText&, const Value& v) {
                        double n = call.vm.to_number(v, call.swf_version);
                        if (std::isfinite(n)) self.scroll_to(std::nullopt, n);
                    }});
    list.push_back({"variable",
                    [](NativeCall&, TextFieldObject&, EditText& f) {
                        return f.variable.empty() ? Value::null() : Value(f.variable);
                    },
                    [](NativeCall& call, TextFieldObject&, EditText& f, const Value& v) {
                        f.variable = v.is_nullish() ? std::string() : call.vm.to_string(v, call.swf_version);
                    }});
    list.push_back({"htmlText",
                    [](NativeCall&, TextFieldObject& self, EditText&) { return Value(self.html_text()); },
                    [](NativeCall& call, TextFieldObject& self, EditText&, const Value& v) {
                        self.set_text(call.vm.to_string(v, call.swf_version), true);
                    }});
    list.push_back({"type",
                    [](NativeCall&, TextFieldObject&, EditText& f) {
                        return Value(f.type == EditText::Type::input ? "input" : "dynamic");
                    },
                    [](NativeCall& call, TextFieldObject&, EditText& f, const Value& v) {
                        std::string type = lower(call.vm.to_string(v, call.swf_version));
                        if (type == "input") f.type = EditText::Type::input;
                        if (type == "dynamic") f.type = EditText::Type::dynamic;
                    }});
    list.push_back({"text",
                    [](NativeCall&, TextFieldObject& self, EditText&) {
                        return Value(utf16::to_utf8(self.current_text()));
                    },
                    [](NativeCall& call, TextFieldObject& self, EditText&, const Value& v) {
                        self.set_text(call.vm.to_string(v, call.swf_version), false);
                    }});
    list.push_back({"autoSize",
                    [](NativeCall&, TextFieldObject&, EditText& f) {
                        static constexpr std::string_view names[] = {"none", "left", "center", "right"};
                        return Value(names[int(f.auto_size)]);
                    },
                    [](NativeCall& call, TextFieldObject& self, EditText& f, const Value& v) {
                        if (v.is_boolean()) {
                            f.auto_size =
                                v.as_boolean() ? EditText::AutoSize::left : EditText::AutoSize::none;
                        } else {
                            std::string name = lower(call.vm.to_string(v, call.swf_version));
                            f.auto_size = name == "left"     ? EditText::AutoSize::left
                                          : name == "center" ? EditText::AutoSize::center
                                          : name == "right"  ? EditText::AutoSize::right
                                                             : EditText::AutoSize::none;
                        }
                        self.fit_to_text();
                    }});
    list.push_back({"tabIndex", slot_getter("tabIndex"), slot_setter("tabIndex")});
    list.push_back({"textColor",
                    [](NativeCall&, TextFieldObject&, EditText& f) {
                        return Value(double(f.new_text_format().color.value_or(0)));
                    },
                    [](NativeCall& call, TextFieldObject&, EditText& f, const Value& v) {
                        TextFormat color;
                        color.color = to_uint32(call.vm.to_number(v, call.swf_version)) & 0xFFFFFF;
                        f.set_format(0, f.length(), color);
                        f.set_new_text_format(color);
                    }});
    list.push_back({"backgroundColor", color_getter(&EditText::background_color),
                    color_setter(&EditText::background_color)});
    list.push_back(
        {"borderColor", color_getter(&EditText::border_color), color_setter(&EditText::border_color)});
    list.push_back({"maxscroll",
                    [](NativeCall&, TextFieldObject& self, EditText& f) {
                        return Value(double(scroll_limits(self, f)->max_scroll()));
                    },
                    {}});
    list.push_back({"scroll",
                    [](NativeCall&, TextFieldObject& self, EditText& f) {
                        return Value(double(scroll_limits(self, f)->clamp_scroll(f.scroll)));
                    },
                    [](NativeCall& call, TextFieldObject& self, EditText&, const Value& v) {
                        double n = call.vm.to_number(v, call.swf_version);
                        if (std::isfinite(n)) self.scroll_to(n, std::nullopt);
                    }});
    list.push_back(
        {"filters",
         [](NativeCall& call, TextFieldObject&, EditText& f) { return filters_array(call, f.filters); },
         [](NativeCall& call, TextFieldObject&, EditText& f, const Value& v) {
             f.filters = filters_from(call, v);
         },
         version8});
    list.push_back({"sharpness", slot_getter("sharpness", Value(0)), slot_setter("sharpness"), version8});
    list.push_back({"thickness", slot_getter("thickness", Value(0)), slot_setter("thickness"), version8});
    list.push_back({"antiAliasType", slot_getter("antiAliasType", Value("normal")),
                    slot_setter("antiAliasType"), version8});
    list.push_back(
        {"gridFitType", slot_getter("gridFitType", Value("pixel")), slot_setter("gridFitType"), version8});
    return list;
}

void method(Vm& vm, Object& prototype, std::string_view name, NativeCallable body) {
    prototype.define(name, Value(vm.new_function(name, std::move(body))), dont_enum);
}

// A code unit position argument: negative and NaN read as 0.
std::size_t position(NativeCall& call, std::size_t index) {
    double n = to_integer(call.vm.to_number(call.arg(index), call.swf_version));
    return n <= 0 ? 0 : n >= 1e9 ? std::size_t(1e9) : std::size_t(n);
}

// getTextFormat's and setTextFormat's range: none given is all the text, one is that code unit.
std::pair<std::size_t, std::size_t> range(NativeCall& call, std::size_t given, EditText& field) {
    if (given == 0) return {0, field.length()};
    std::size_t begin = position(call, 0);
    if (given == 1) return {begin, begin + 1};
    return {begin, position(call, 1)};
}

} // namespace

Object* install_text_field_class(Vm& vm) {
    Object* prototype = vm.new_object();
    NativeFunction* constructor = vm.new_function("TextField", [](NativeCall&) { return Value(); });
    constructor->define("prototype", Value(prototype), dont_enum | dont_delete);
    prototype->define("constructor", Value(constructor), dont_enum | dont_delete);
    vm.global().define("TextField", Value(constructor), dont_enum);

    std::vector<Member> list = members();
    // for..in lists the newest member first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Getter get = it->get;
        Setter set = it->set;
        Object* getter = vm.new_function(it->name, [get](NativeCall& call) {
            TextFieldObject* self = this_field(call);
            return self ? get(call, *self, *self->field()) : Value();
        });
        Object* setter = vm.new_function(it->name, [set](NativeCall& call) {
            TextFieldObject* self = this_field(call);
            if (self && set) set(call, *self, *self->field(), call.arg(0));
            return Value();
        });
        prototype->define_accessor(it->name, getter, setter, it->flags);
    }

    method(vm, *prototype, "getTextFormat", [](NativeCall& call) {
        TextFieldObject* self = this_field(call);
        if (!self) return Value();
        EditText& field = *self->field();
        self->current_text();
        auto [begin, end] = range(call, std::min<std::size_t>(call.args.size(), 2), field);
        return Value(new_text_format_object(call.vm, field.format_of(begin, end)));
    });
    method(vm, *prototype, "setTextFormat", [](NativeCall& call) {
        TextFieldObject* self = this_field(call);
        if (!self || call.args.empty()) return Value();
        EditText& field = *self->field();
        self->current_text();
        std::size_t given = std::min<std::size_t>(call.args.size() - 1, 2);
        auto [begin, end] = range(call, given, field);
        field.set_format(begin, end, text_format_of(call.vm, call.args[given], call.swf_version));
        self->fit_to_text();
        return Value();
    });
    method(vm, *prototype, "getNewTextFormat", [](NativeCall& call) {
        TextFieldObject* self = this_field(call);
        return self ? Value(new_text_format_object(call.vm, self->field()->new_text_format())) : Value();
    });
    method(vm, *prototype, "setNewTextFormat", [](NativeCall& call) {
        if (TextFieldObject* self = this_field(call))
            self->field()->set_new_text_format(text_format_of(call.vm, call.arg(0), call.swf_version));
        return Value();
    });
    method(vm, *prototype, "replaceText", [](NativeCall& call) {
        TextFieldObject* self = this_field(call);
        if (!self || call.args.size() < 3) return Value();
        EditText& field = *self->field();
        self->current_text();
        field.replace_text(position(call, 0), position(call, 1),
                           utf16::from_utf8(call.vm.to_string(call.arg(2), call.swf_version)));
        self->fit_to_text();
        return Value();
    });
    method(vm, *prototype, "replaceSel", [](NativeCall& call) {
        // The text takes the selection's place; the caret follows it.
        TextFieldObject* self = this_field(call);
        if (!self || call.args.empty()) return Value();
        EditText& field = *self->field();
        self->current_text();
        EditText::Selection selection = field.selection();
        std::u16string text = utf16::from_utf8(call.vm.to_string(call.arg(0), call.swf_version));
        std::size_t kept = field.length() - (selection.end() - selection.begin());
        field.replace_text(selection.begin(), selection.end(), text);
        std::size_t caret = selection.begin() + (field.length() - kept); // after what went in
        field.select(caret, caret);
        self->fit_to_text();
        return Value();
    });
    // Who else hears onChanged.
    method(vm, *prototype, "addListener", [](NativeCall& call) {
        TextFieldObject* self = this_field(call);
        if (!self || !call.arg(0).object_or_null()) return Value(false);
        auto& listeners = self->listeners();
        if (std::find(listeners.begin(), listeners.end(), call.arg(0)) == listeners.end())
            listeners.push_back(call.arg(0));
        return Value(true);
    });
    method(vm, *prototype, "removeListener", [](NativeCall& call) {
        TextFieldObject* self = this_field(call);
        if (!self) return Value(false);
        auto& listeners = self->listeners();
        auto it = std::find(listeners.begin(), listeners.end(), call.arg(0));
        if (it == listeners.end()) return Value(false);
        listeners.erase(it);
        return Value(true);
    });
    method(vm, *prototype, "removeTextField", [](NativeCall& call) {
        if (TextFieldObject* self = this_field(call)) self->remove();
        return Value();
    });
    method(vm, *prototype, "getDepth", [](NativeCall& call) {
        TextFieldObject* self = this_field(call);
        return self ? Value(double(self->field()->depth - script_depth_base)) : Value();
    });
    return prototype;
}

} // namespace mv::engine::avm1
