// TextSnapshot: the characters of a clip's static text (MovieClip.getTextSnapshot makes one), for
// searching and selecting. Positions count characters from 0; a range is [start, end), cut to the
// text. getCount, getText, findText, getSelected, setSelected and getSelectedText work on the
// characters (getText and getSelectedText put line endings between lines when asked). The glyphs'
// places on the stage are not kept, so hitTestTextNearPos finds nothing (-1) and getTextRunInfo lists
// no runs; the selection is not drawn, so its colour changes nothing. A snapshot a script makes with
// `new TextSnapshot()` holds no text. The methods are listed by for..in and seen by SWF 6 scripts and
// later, as in the reference player.
#include "avm1/globals/text_snapshot_class.h"

#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/letter_case.h"
#include "avm1/utf16.h"
#include "avm1/vm.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mv::engine::avm1 {
namespace {

class TextSnapshotObject final : public Object {
  public:
    TextSnapshotObject(Object* prototype, std::u16string text, std::vector<std::size_t> line_starts)
        : Object(prototype), text(std::move(text)), line_starts(std::move(line_starts)),
          selected(this->text.size(), false) {}
    std::u16string text;
    std::vector<std::size_t> line_starts;
    std::vector<bool> selected; // one flag a character

    bool starts_line(std::size_t index) const {
        return std::binary_search(line_starts.begin(), line_starts.end(), index);
    }
};

// The characters of [start, end) that `keep` keeps, with a line ending ("\n") before each that
// starts a line when `line_endings` (none before the first).
template <typename Keep>
std::string characters(const TextSnapshotObject& snapshot, std::size_t start, std::size_t end,
                       bool line_endings, Keep keep) {
    std::u16string out;
    for (std::size_t i = start; i < end; ++i) {
        if (!keep(i)) continue;
        if (line_endings && !out.empty() && snapshot.starts_line(i)) out.push_back(u'\n');
        out.push_back(snapshot.text[i]);
    }
    return utf16::to_utf8(out);
}

TextSnapshotObject* snapshot_of(NativeCall& call) {
    return dynamic_cast<TextSnapshotObject*>(call.this_object());
}

// Argument `index` as a position in [0, size]; `otherwise` when it is missing.
std::size_t position(NativeCall& call, std::size_t index, std::size_t size, std::size_t otherwise) {
    if (index >= call.args.size()) return otherwise;
    double value = call.vm.to_number(call.arg(index), call.swf_version);
    if (std::isnan(value) || value <= 0) return 0;
    return value >= static_cast<double>(size) ? size : static_cast<std::size_t>(value);
}

struct Range {
    std::size_t start, end;
};

Range range(NativeCall& call, const TextSnapshotObject& snapshot) {
    std::size_t size = snapshot.text.size();
    std::size_t start = position(call, 0, size, 0);
    return {start, std::max(start, position(call, 1, size, size))};
}

// getText(start, end, includeLineEndings)
Value get_text(NativeCall& call) {
    TextSnapshotObject* snapshot = snapshot_of(call);
    if (!snapshot) return Value();
    Range r = range(call, *snapshot);
    bool line_endings = call.vm.to_boolean(call.arg(2), call.swf_version);
    return Value(characters(*snapshot, r.start, r.end, line_endings, [](std::size_t) { return true; }));
}

// findText(start, text, caseSensitive): where `text` first occurs at or after `start`, or -1.
Value find_text(NativeCall& call) {
    TextSnapshotObject* snapshot = snapshot_of(call);
    if (!snapshot || call.args.size() < 2) return Value(-1);
    std::size_t start = position(call, 0, snapshot->text.size(), 0);
    std::string wanted = call.vm.to_string(call.arg(1), call.swf_version);
    std::string text = utf16::to_utf8(snapshot->text);
    if (!call.vm.to_boolean(call.arg(2), call.swf_version)) {
        wanted = to_lower_case(wanted);
        text = to_lower_case(text);
    }
    std::u16string haystack = utf16::from_utf8(text), needle = utf16::from_utf8(wanted);
    if (needle.empty()) return Value(-1);
    std::size_t found = haystack.find(needle, start);
    return Value(found == std::u16string::npos ? -1.0 : static_cast<double>(found));
}

Value get_selected(NativeCall& call) {
    TextSnapshotObject* snapshot = snapshot_of(call);
    if (!snapshot) return Value(false);
    Range r = range(call, *snapshot);
    return Value(std::any_of(snapshot->selected.begin() + static_cast<std::ptrdiff_t>(r.start),
                             snapshot->selected.begin() + static_cast<std::ptrdiff_t>(r.end),
                             [](bool selected) { return selected; }));
}

// setSelected(start, end, select)
Value set_selected(NativeCall& call) {
    TextSnapshotObject* snapshot = snapshot_of(call);
    if (!snapshot) return Value();
    Range r = range(call, *snapshot);
    bool select = call.vm.to_boolean(call.arg(2), call.swf_version);
    std::fill(snapshot->selected.begin() + static_cast<std::ptrdiff_t>(r.start),
              snapshot->selected.begin() + static_cast<std::ptrdiff_t>(r.end), select);
    return Value();
}

// getSelectedText(includeLineEndings)
Value get_selected_text(NativeCall& call) {
    TextSnapshotObject* snapshot = snapshot_of(call);
    if (!snapshot) return Value("");
    bool line_endings = call.vm.to_boolean(call.arg(0), call.swf_version);
    return Value(characters(*snapshot, 0, snapshot->text.size(), line_endings,
                            [&](std::size_t i) { return snapshot->selected[i]; }));
}

} // namespace

Object* new_text_snapshot(Vm& vm, std::u16string text, std::vector<std::size_t> line_starts) {
    Object* constructor = vm.get_member(Value(&vm.global()), "TextSnapshot").object_or_null();
    Object* prototype =
        constructor ? vm.get_member(Value(constructor), "prototype").object_or_null() : nullptr;
    return vm.heap().make<TextSnapshotObject>(prototype, std::move(text), std::move(line_starts));
}

void install_text_snapshot_class(Vm& vm) {
    Object* prototype = vm.new_object();
    define_class(vm, "TextSnapshot", prototype, [](NativeCall& call) {
        Object* own_prototype = call.this_object() ? call.this_object()->prototype() : nullptr;
        return Value(call.vm.heap().make<TextSnapshotObject>(own_prototype, std::u16string(),
                                                             std::vector<std::size_t>()));
    });
    // for..in lists the newest member first: these come out from getTextRunInfo back to getCount.
    const std::uint32_t flags = version6;
    define_method(
        vm, *prototype, "getCount",
        [](NativeCall& call) {
            TextSnapshotObject* snapshot = snapshot_of(call);
            return snapshot ? Value(static_cast<double>(snapshot->text.size())) : Value();
        },
        flags);
    define_method(vm, *prototype, "setSelected", set_selected, flags);
    define_method(vm, *prototype, "getSelected", get_selected, flags);
    define_method(vm, *prototype, "getText", get_text, flags);
    define_method(vm, *prototype, "getSelectedText", get_selected_text, flags);
    define_method(
        vm, *prototype, "hitTestTextNearPos", [](NativeCall&) { return Value(-1.0); }, flags);
    define_method(vm, *prototype, "findText", find_text, flags);
    define_method(
        vm, *prototype, "setSelectColor", [](NativeCall&) { return Value(); }, flags);
    define_method(
        vm, *prototype, "getTextRunInfo", [](NativeCall& call) { return Value(call.vm.new_array({})); },
        flags);
}

} // namespace mv::engine::avm1
