// Typing into input text fields: the caret and selection, the editing keys and commands, restrict and
// maxChars on typed and pasted text, onChanged, compositions, and selecting with the pointer.
#include "mv/engine/edit_text.h"
#include "mv/engine/movie_player.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

// A movie of SWF 8 running `source` on its first frame, with the text field "t" it makes reachable.
struct Typing {
    HeadlessHost host;
    MoviePlayer player{host.host()};

    explicit Typing(std::string_view source, MovieBuilder b = MovieBuilder(200, 200)) {
        b.movie.header.version = 8;
        b.tag(actions(source));
        player.load(b.build());
    }
    EditText& field() {
        auto* found = player.root()->display_list().find_by_name("t");
        EXPECT_TRUE(found && found->kind() == DisplayKind::edit_text);
        return static_cast<EditText&>(*found);
    }
    void type(std::u32string_view text) {
        for (char32_t c : text)
            player.handle_input(TextInput{c});
    }
    void key(const char* name) {
        player.handle_input(KeyDown{Key{name, 0}});
        player.handle_input(KeyUp{Key{name, 0}});
    }
    void paste(std::string_view text) {
        player.handle_input(ClipboardText{std::string(text)});
        player.handle_input(TextControl{"Paste"});
    }
    const Lines& traces() { return host.log.traces(); }
};

// An input field "t" with focus, tracing its text and caret on every change.
constexpr std::string_view focused_input = R"as(
    push 30, 100, 20, 10, 1, "t", 6; push "_root"; getVariable; push "createTextField"; callMethod; pop
    push "t"; getVariable; push "type", "input"; setMember
    push "t"; getVariable; push "onChanged"
    defineFunction (f) {
        push "f"; getVariable; push "text"; getMember; push " "; add2
        push 0, "Selection"; getVariable; push "getCaretIndex"; callMethod; add2; trace
    }
    setMember
    push "t"; getVariable; push 1, "Selection"; getVariable; push "setFocus"; callMethod; pop
)as";

TEST(TextInput, TypingReplacesTheSelectionAndEditingKeysMoveTheCaret) {
    Typing run(std::string(focused_input) + R"as(
        push "t"; getVariable; push "text", "abc"; setMember
        push 3, 1, 2, "Selection"; getVariable; push "setSelection"; callMethod; pop
    )as");
    EditText& t = run.field();
    EXPECT_EQ(t.selection().begin(), 1u);
    EXPECT_EQ(t.selection().end(), 3u);
    run.type(U"X");
    run.key("Left");
    run.key("Backspace");
    run.key("End");
    run.type(U"😀");
    run.key("Backspace"); // takes the whole pair
    run.key("Home");
    run.key("Delete");
    run.key("Enter"); // a single-line field takes no break
    run.type(U"pq");
    run.key("Home");
    // Shift+Right selects; typing replaces what it selected.
    run.player.handle_input(KeyDown{Key{"LeftShift", 0}});
    run.key("Right");
    run.player.handle_input(KeyUp{Key{"LeftShift", 0}});
    EXPECT_EQ(t.selection().anchor, 0u);
    EXPECT_EQ(t.selection().caret, 1u);
    run.type(U"yz");
    EXPECT_EQ(t.text(), u"yzq");
    EXPECT_EQ(run.traces(), (Lines{"aX 2", "X 0", "X😀 3", "X 1", " 0", "p 1", "pq 2", "yq 1", "yzq 2"}));
}

TEST(TextInput, RestrictAndMaxCharsFilterTypedAndPastedText) {
    struct Case {
        const char* restrict; // null: none
        int max_chars;        // 0: none
        std::string_view pasted;
        std::u16string expected;
    };
    const Case cases[] = {
        {nullptr, 0, "any thing", u"any thing"},
        {"A-Z", 0, "aBc1", u"ABC"},              // the other case of a refused letter is taken
        {"^a-z", 0, "aB1", u"AB1"},              // everything but small letters
        {"0-9^5", 0, "1556", u"16"},             // a later entry excludes from an earlier range
        {"a\\-z", 0, "a-mz", u"a-z"},            // an escaped '-' stands for itself
        {"\\^\\\\", 0, "^a\\", u"^\\"},          // so do an escaped '^' and backslash
        {"", 0, "abc", u""},                     // an empty restrict takes nothing
        {nullptr, 3, "abcdef", u"abc"},          // cut at maxChars
        {"bc", 3, "aAbBcCdD", u"bbc"},           // restrict first, then maxChars
        {nullptr, 0, "two\nlines", u"twolines"}, // a single-line field drops breaks
    };
    for (const Case& c : cases) {
        std::string setup(focused_input);
        if (c.restrict) {
            std::string escaped;
            for (const char* p = c.restrict; *p; ++p)
                escaped += *p == '\\' ? std::string("\\\\") : std::string(1, *p);
            setup += "push \"t\"; getVariable; push \"restrict\", \"" + escaped + "\"; setMember\n";
        }
        if (c.max_chars)
            setup += "push \"t\"; getVariable; push \"maxChars\", " + std::to_string(c.max_chars) +
                     "; setMember\n";
        Typing run(setup);
        run.paste(c.pasted);
        EXPECT_EQ(run.field().text(), c.expected) << (c.restrict ? c.restrict : "(none)") << " " << c.pasted;
        // Typed characters pass the same filter, one by one, into what is left.
        Typing typed(setup);
        std::u32string chars;
        for (char ch : c.pasted)
            chars.push_back(char32_t(ch));
        typed.type(chars);
        if (c.pasted.find('\n') == std::string_view::npos) {
            EXPECT_EQ(typed.field().text(), c.expected);
        }
    }
}

// onChanged goes to the field, then its listeners, once an edit is made; moving the caret, a refused
// character, a script setting the text and a dynamic field do not call it. A button waiting for a
// character takes it from the field.
TEST(TextInput, OnChangedReachesTheFieldThenItsListeners) {
    constexpr swf::CharacterId shape_id = 1, button_id = 2;
    MovieBuilder b(200, 200);
    b.define(rect_shape(shape_id, 0, 0, 10, 10, solid(rgb(0, 0, 0))));
    b.define(button(button_id, {{swf::button_up | swf::button_hit, shape_id, 1}},
                    {{std::uint16_t('q' << 9), R"as(push "button q"; trace)as"}}));
    b.tag(place(1, button_id));
    Typing run(std::string(focused_input) + R"as(
        push "t"; getVariable; push "restrict", "a-z"; setMember
        push "l", 0, "Object"; newObject; setVariable
        push "l"; getVariable; push "onChanged"
        defineFunction (f) { push "listener "; push "f"; getVariable; push "text"; getMember; add2; trace }
        setMember
        push "l"; getVariable; push 1, "t"; getVariable; push "addListener"; callMethod; trace
        push "t"; getVariable; push "text", "s"; setMember
    )as",
               b);
    run.key("End");
    run.type(U"a1q");
    run.key("Left");
    run.key("Backspace");
    run.field().type = EditText::Type::dynamic;
    run.type(U"b");
    EXPECT_EQ(run.field().text(), u"a");
    EXPECT_EQ(run.traces(), (Lines{"true", "sa 2", "listener sa", "button q", "a 0", "listener a"}));
}

// A handler may take the field away while it hears of an edit or of focus leaving; what follows
// finds no field and changes nothing.
TEST(TextInput, AFieldRemovedByItsOwnHandlerTakesNoMoreInput) {
    const std::string removing = std::string(focused_input) + R"as(
        push "t"; getVariable; push "onChanged"
        defineFunction (f) { push "gone"; trace; push 0, "t"; getVariable; push "removeTextField"; callMethod; pop }
        setMember
    )as";
    auto rest = [](Typing& run) {
        run.type(U"ab");
        run.key("Backspace");
        run.player.handle_input(ImePreedit{"x"});
        run.player.handle_input(MouseDown{50, 25});
        run.player.handle_input(MouseMove{80, 25});
        run.player.handle_input(MouseUp{80, 25});
        run.paste("c");
        EXPECT_EQ(run.traces(), Lines{"gone"});
        EXPECT_EQ(run.player.root()->display_list().find_by_name("t"), nullptr);
    };
    Typing typing(removing); // while hearing of a character typed
    rest(typing);
    Typing composing(removing); // while focus leaves in the middle of a composition
    composing.player.handle_input(ImePreedit{"k"});
    composing.player.handle_input(MouseDown{150, 150});
    rest(composing);
}

// A composition shows in the field as it is typed; an empty one removes it, and focus leaving keeps it
// as typed, with onChanged. Without focus, the selection sits at the start.
TEST(TextInput, CompositionsShowAsTypedAndCountWhenFocusLeaves) {
    Typing run(focused_input);
    EditText& t = run.field();
    run.player.handle_input(ImePreedit{"k"});
    run.player.handle_input(ImePreedit{"ka"});
    EXPECT_EQ(t.text(), u"ka");
    run.player.handle_input(ImePreedit{""});
    EXPECT_EQ(t.text(), u"");
    run.player.handle_input(ImePreedit{"x"});
    run.type(U"y"); // typing while composing goes after the composition
    EXPECT_EQ(run.traces(), (Lines{"xy 2"}));
    run.player.handle_input(MouseDown{150, 150});
    EXPECT_FALSE(t.composition);
    EXPECT_EQ(t.selection().caret, 0u);
    EXPECT_EQ(run.traces(), (Lines{"xy 2", "xy -1"}));
}

// The pointer puts the caret at the boundary nearest to it (the text starts 2 pixels into the box,
// each letter here 10 pixels wide, and aligned lines move over); dragging selects from there, either
// way; a press elsewhere takes focus away.
TEST(TextInput, PressingAndDraggingSelectByTheTextLayout) {
    constexpr swf::CharacterId font_id = 1, field_id = 2;
    MovieBuilder b(200, 200);
    b.define(mono_font(font_id));
    b.define(mono_field(field_id, font_id, {0, 100, 0, 30}, "abcdef"));
    swf::PlaceObject placed = named(1, field_id, "t");
    placed.matrix = translate(10, 10);
    b.tag(placed);
    Typing run(R"as(
        push "f", 0, "Object"; newObject; setVariable
        push "f"; getVariable; push "onSetFocus"
        defineFunction (from, to) { push "to"; getVariable; trace }
        setMember
        push "f"; getVariable; push 1, "Selection"; getVariable; push "addListener"; callMethod; pop
    )as",
               b);
    EditText& t = run.field();
    run.player.handle_input(MouseMove{36, 15});
    run.player.handle_input(MouseDown{36, 15}); // 24 pixels into the text: before "c"
    EXPECT_EQ(t.selection().caret, 2u);
    run.player.handle_input(MouseMove{57, 40}); // past "e"'s middle, below the box
    run.player.handle_input(MouseUp{57, 40});
    EXPECT_EQ(t.selection().anchor, 2u);
    EXPECT_EQ(t.selection().caret, 5u);
    run.player.handle_input(MouseMove{90, 15}); // the button is up: nothing follows
    EXPECT_EQ(t.selection().caret, 5u);
    run.player.handle_input(MouseDown{95, 15}); // past the end
    run.player.handle_input(MouseMove{0, 0});   // before the start
    EXPECT_EQ(t.selection().anchor, 6u);
    EXPECT_EQ(t.selection().caret, 0u);
    run.player.handle_input(MouseUp{0, 0});
    run.type(U"zyx");
    EXPECT_EQ(t.text(), u"zyx");
    // Right aligned, the line starts where it ends at the box's right gutter: 100 - 2 - 30 = 68.
    TextFormat right;
    right.align = TextAlign::right;
    t.set_format(0, t.length(), right);
    run.player.handle_input(MouseDown{10 + 68 + 16, 15});
    run.player.handle_input(MouseUp{10 + 68 + 16, 15});
    EXPECT_EQ(t.selection().caret, 2u);
    run.player.handle_input(MouseDown{150, 150});
    EXPECT_EQ(run.traces(), (Lines{"_level0.t", "null"}));
}

// Up and Down keep the caret's place across the line; past the first or last line they go to the start
// or the end. Enter breaks a multiline field's line, and so do pasted breaks.
TEST(TextInput, ArrowsMoveBetweenLinesOfAMultilineField) {
    constexpr swf::CharacterId font_id = 1, field_id = 2;
    MovieBuilder b(200, 200);
    b.define(mono_font(font_id));
    b.define(mono_field(field_id, font_id, {0, 150, 0, 100}, "abc\ndefgh\nij", true));
    b.tag(named(1, field_id, "t"));
    Typing run(R"as(
        push "t"; getVariable; push 1, "Selection"; getVariable; push "setFocus"; callMethod; pop
        push 2, 2, 2, "Selection"; getVariable; push "setSelection"; callMethod; pop
    )as",
               b);
    EditText& t = run.field();
    std::vector<std::size_t> carets;
    for (const char* key : {"Down", "Down", "Down", "Up", "Up", "Up", "End", "Down", "Up"}) {
        run.key(key);
        carets.push_back(t.selection().caret);
    }
    EXPECT_EQ(carets, (std::vector<std::size_t>{6, 12, 12, 6, 2, 0, 3, 7, 3}));
    run.key("Enter");
    run.paste("x\r\ny\n"); // pasted breaks, CR LF as one
    EXPECT_EQ(t.text(), u"abc\rx\ry\r\rdefgh\rij");
}

// A wrapping field breaks its lines after the last space that fits (a word longer than the line
// breaks where it crosses the edge), and the pointer, the arrows, Home and End and the text's size
// follow them.
TEST(TextInput, WrappedLinesBreakAfterSpacesAndTheCaretFollowsThem) {
    constexpr swf::CharacterId font_id = 1, field_id = 2;
    MovieBuilder b(200, 200);
    b.define(mono_font(font_id));
    // 46 pixels of room: four letters.
    b.define(mono_field(field_id, font_id, {0, 50, 0, 100}, "ab cd efgh abcdefghij", true, true));
    b.tag(named(1, field_id, "t"));
    Typing run(R"as(
        push "t"; getVariable; push "textWidth"; getMember; push " "; add2
        push "t"; getVariable; push "textHeight"; getMember; add2; trace
    )as",
               b);
    // "ab " "cd " "efgh " "abcd" "efgh" "ij": six lines of 20 pixels, the widest with its space.
    EXPECT_EQ(run.traces(), Lines{"50 120"});
    EditText& t = run.field();
    run.player.handle_input(MouseDown{2 + 12, 2 + 40 + 5}); // the third line, after "e"
    run.player.handle_input(MouseUp{2 + 12, 2 + 40 + 5});
    EXPECT_EQ(t.selection().caret, 7u);
    run.key("Up");
    EXPECT_EQ(t.selection().caret, 4u);
    run.player.handle_input(MouseDown{2 + 32, 2 + 80 + 5}); // the fifth line, after "efg"
    EXPECT_EQ(t.selection().caret, 18u);
    run.player.handle_input(MouseUp{2 + 32, 2 + 80 + 5});
    run.key("Home"); // the line as shown starts at "e"
    EXPECT_EQ(t.selection().caret, 15u);
    run.key("End");
    EXPECT_EQ(t.selection().caret, 19u);
}

} // namespace
} // namespace mv::engine
