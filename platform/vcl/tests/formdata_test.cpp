/*
 * Exercises form streaming in both directions: form text is compiled to binary, binary is read
 * into a live component tree, and a tree is written back to binary and text. Tests that read data
 * fill a TMemoryStream with the text compiler, a component write or raw writer calls, then pass it
 * to Load, which rewinds it and streams it into a fresh root. They then check the root, the
 * components it owns, the error raised, or the event log. That log is shared by the test
 * components, so the fixture clears it before each test.
 */
#include "test_components.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class FormDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTestClasses();
        EventLog().clear();
    }
    // The length is passed explicitly because the binary form holds zero bytes, which would
    // otherwise cut the string short.
    static std::string Bytes(TMemoryStream& s) {
        return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
    }
    // Reads form data into a fresh root; the root owns whatever the data creates.
    static std::unique_ptr<TTestComp> Load(TMemoryStream& data) {
        // The root has no owner, so the unique_ptr alone must free it, also when reading throws
        // halfway.
        auto root = std::make_unique<TTestComp>(nullptr);
        // Events are stored as method names and looked up on the root, so both methods must be
        // published before the read starts.
        root->PublishMethod("RootPing", &TTestComp::Ping);
        root->PublishMethod("RootPong", &TTestComp::Pong);
        // Writing leaves the position behind the data; reading has to start at the signature.
        data.SetPosition(0);
        data.ReadComponent(root.get());
        return root;
    }
};

TEST_F(FormDataTest, TextCompilesToTheDocumentedBinaryLayout) {
    TMemoryStream bin;
    CompileForm("object A: TTestComp\n  Number = 300\n  Flag = True\n  Fruits = [frBanana]\n"
                "  object B: TTestComp\n  end\nend\n",
                bin);
    // A name is a length byte followed by its characters, and 300 is 0x012C, stored low byte first
    // after its type byte. Literals are split where a name starts with a hex digit: "\x01A" would
    // be the single byte 0x1A. Zero bytes are built with std::string(1, '\0') because a "\0"
    // literal would append nothing.
    std::string expected = std::string("TPF0") + "\x09TTestComp" +
                           "\x01"
                           "A" +
                           "\x06Number" + "\x03\x2c\x01" +
                           "\x04"
                           "Flag" +
                           "\x09" +
                           "\x06"
                           "Fruits" +
                           "\x0b" +
                           "\x08"
                           "frBanana" +
                           std::string(1, '\0') + std::string(1, '\0') + // set end, props end
                           "\x09TTestComp" +
                           "\x01"
                           "B" +
                           std::string(2, '\0') + // B: no props, no children
                           std::string(1, '\0');  // A's children end
    EXPECT_EQ(Bytes(bin), expected);
}

TEST_F(FormDataTest, EveryValueTypeSurvivesAWriteAndARead) {
    TTestComp root(nullptr);
    root.SetName("Root");
    auto* c = new TTestComp(&root);
    c->SetName("Child");
    // Too large for 16 bits, so the 32-bit form is needed; 1000 in the other child fits 16 bits
    // but not 8.
    c->SetNumber(-100000);             // vaInt32
    c->SetBig(int64_t(1) << 40);       // vaInt64
    c->SetFlag(true);                  // vaTrue
    c->SetFruit(frCherry);             // vaIdent
    c->SetFruits({frApple, frCherry}); // vaSet
    // One third has no exact binary form, so a detour through a narrower float would change it and
    // fail the exact comparison below.
    c->SetRatio(1.0L / 3.0L);          // vaExtended
    c->SetSmall(2.5f);                 // vaSingle
    c->SetPrice(12.34);                // vaCurrency
    c->SetWhen(45000.25);              // vaDate
    // 300 characters do not fit a one-byte length, which forces the long string form.
    c->SetText(std::string(300, 'L')); // vaLString
    c->SetWide(u"\u0416\u0443\u043a"); // vaWString
    c->SetShade(0x00FF00);             // an integer written as an identifier
    c->GetSub()->SetFace("Tahoma");
    c->GetSub()->SetSize(-11);                                  // vaInt8
    c->Lines = {"one", "two"};                                  // vaList through a defined property
    auto* item = static_cast<TTestItem*>(c->GetItems()->Add()); // vaCollection
    item->SetCaption("first");
    // The explicit length 3 keeps the leading zero byte in the blob.
    item->Blob = std::string("\x00\x01\xff", 3); // vaBinary
    // A second item with nothing set checks that an empty item still counts and that its blob
    // stays empty.
    c->GetItems()->Add();
    c->SetBuddy(&root);
    c->SetOnPing(root.MethodAddress<TNotifyEvent>("Missing")); // unassigned: not stored
    auto* d = new TTestComp(&root);
    d->SetName("Other");
    d->SetFlag(false);  // default: not stored
    d->SetNumber(1000); // vaInt16

    TMemoryStream bin;
    bin.WriteComponent(&root);
    std::string text = FormToText(bin);
    // Only fragments are searched for, so the order of properties is not fixed here. The suffixes
    // s, c and d mark single, currency and date values; characters outside ASCII appear as decimal
    // codes, so U+0416 becomes #1046.
    for (const char* expected :
         {"Number = -100000", "Big = 1099511627776", "Flag = True", "Fruit = frCherry",
          "Fruits = [frApple, frCherry]", "Small = 2.5s", "Price = 12.3400c", "When = 45000.25d",
          "Wide = #1046#1091#1082", "Shade = shGreen", "Sub.Face = 'Tahoma'", "Sub.Size = -11",
          "Buddy = Root", "Blob = {\n", "0001FF}", "Caption = 'first'", "Number = 1000"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("OnPing"), std::string::npos);
    EXPECT_EQ(text.find("Flag = False"), std::string::npos);

    auto copy = Load(bin);
    auto* r = static_cast<TTestComp*>(copy->FindComponent("Child"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetNumber(), -100000);
    EXPECT_EQ(r->GetBig(), int64_t(1) << 40);
    EXPECT_TRUE(r->GetFlag());
    EXPECT_EQ(r->GetFruit(), frCherry);
    EXPECT_EQ(r->GetFruits(), (TFruits{frApple, frCherry}));
    EXPECT_EQ(r->GetRatio(), 1.0L / 3.0L); // ten-byte floats keep every bit
    EXPECT_EQ(r->GetSmall(), 2.5f);
    // The price is compared with a small tolerance, while the other floats must match exactly.
    EXPECT_DOUBLE_EQ(r->GetPrice(), 12.34);
    EXPECT_EQ(r->GetWhen(), 45000.25);
    EXPECT_EQ(r->GetText(), std::string(300, 'L'));
    EXPECT_EQ(r->GetWide(), u"\u0416\u0443\u043a");
    EXPECT_EQ(r->GetShade(), 0x00FF00);
    EXPECT_EQ(r->GetSub()->GetFace(), "Tahoma");
    EXPECT_EQ(r->GetSub()->GetSize(), -11);
    EXPECT_EQ(r->Lines, (std::vector<std::string>{"one", "two"}));
    ASSERT_EQ(r->GetItems()->Count(), 2);
    auto* ri = static_cast<TTestItem*>(r->GetItems()->GetItem(0));
    EXPECT_EQ(ri->GetCaption(), "first");
    EXPECT_EQ(ri->Blob, std::string("\x00\x01\xff", 3));
    EXPECT_TRUE(static_cast<TTestItem*>(r->GetItems()->GetItem(1))->Blob.empty());
    // The reference is stored by name, so it must resolve to the new root and not to the one that
    // was written.
    EXPECT_EQ(r->GetBuddy(), copy.get());
    EXPECT_EQ(static_cast<TTestComp*>(copy->FindComponent("Other"))->GetNumber(), 1000);

    // The text form compiles back to the very same bytes.
    TMemoryStream again;
    // This works only if the text keeps each value's type, which is why the numeric suffixes
    // matter.
    CompileForm(text, again);
    EXPECT_EQ(Bytes(again), Bytes(bin));
}

TEST_F(FormDataTest, ReaderAcceptsEveryStringAndNumberEncoding) {
    // Values the writer never produces but the format allows: UTF-8 strings, integers for floats, nil.
    TMemoryStream bin;
    TWriter w(bin);
    w.WriteSignature();
    w.WriteStr("TTestComp");
    w.WriteStr("X");
    w.WriteStr("Wide");
    // The bytes D0 96 and E2 82 AC are U+0416 and U+20AC in UTF-8.
    w.WriteUTF8Str("\xd0\x96\xe2\x82\xac");
    w.WriteStr("Text");
    w.WriteUTF8Str("caf\xc3\xa9");
    w.WriteStr("Ratio");
    w.WriteInteger(3);
    w.WriteStr("OnPing");
    w.WriteValue(vaNil);
    w.WriteStr("Buddy");
    w.WriteValue(vaNil);
    // Text appears a second time on purpose: properties are applied in stream order, so this value
    // replaces the earlier one.
    w.WriteStr("Text");
    w.WriteWideString(u"\u00e9t\u00e9");
    // The first end mark closes the property list, the second the list of children; both are
    // needed even when there are no children.
    w.WriteListEnd();
    w.WriteListEnd();
    auto root = Load(bin);
    EXPECT_EQ(root->GetWide(), u"\u0416\u20ac");
    EXPECT_EQ(root->GetText(), "\xe9t\xe9"); // the last value wins, converted to the code page
    EXPECT_EQ(root->GetRatio(), 3.0L);
    EXPECT_EQ(root->GetName(), "X");
}

TEST_F(FormDataTest, ComponentsAreLoadingUntilTheWholeFormIsReadThenLoadedInCreationOrder) {
    TMemoryStream bin;
    CompileForm("object Root: TTestComp\n"
                "  object A: TTestComp\n    Buddy = C\n    object A1: TTestComp\n    end\n  end\n"
                "  object B: TTestComp\n  end\n"
                "  object C: TTestComp\n  end\n"
                "end\n",
                bin);
    auto root = Load(bin);
    // Creation order puts a parent before its nested children, so A1 comes between A and B.
    EXPECT_EQ(EventLog(),
              (std::vector<std::string>{"loaded Root", "loaded A", "loaded A1", "loaded B", "loaded C"}));
    auto* a = static_cast<TTestComp*>(root->FindComponent("A"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->LoadingSeenInLoaded);
    EXPECT_FALSE(a->ComponentState().Contains(csLoading));
    EXPECT_FALSE(a->ComponentState().Contains(csReading));
    EXPECT_EQ(a->GetBuddy(), root->FindComponent("C"));        // a forward reference, fixed up at the end
    EXPECT_EQ(root->FindComponent("A1")->Owner(), root.get()); // every component is owned by the root
}

TEST_F(FormDataTest, EventsBindToTheRootsPublishedMethodsByName) {
    TMemoryStream bin;
    // The child spells the method in lower case, so the lookup must ignore case; MethodName below
    // still gives the published spelling.
    CompileForm("object Root: TTestComp\n  OnPing = RootPing\n  object A: TTestComp\n    OnPing = rootping\n "
                " end\nend\n",
                bin);
    auto root = Load(bin);
    auto* a = static_cast<TTestComp*>(root->FindComponent("A"));
    a->GetOnPing()(a);
    root->GetOnPing()(root.get());
    // Both handlers are the root's method, whoever fires them.
    EXPECT_EQ(std::vector<std::string>(EventLog().end() - 2, EventLog().end()),
              (std::vector<std::string>{"ping Root", "ping Root"}));
    EXPECT_EQ(a->GetOnPing().MethodName(), "RootPing");

    // The name is what gets written back.
    TMemoryStream out;
    out.WriteComponent(root.get());
    EXPECT_NE(FormToText(out).find("OnPing = RootPing"), std::string::npos);

    // The first name is not published at all; the second is published, but with a signature the
    // event cannot take.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"object R: TTestComp\n OnPing = Nowhere\nend\n", "Error reading R.OnPing: Method Nowhere not found"},
        {"object R: TTestComp\n OnPing = RootPong\nend\n",
         "Error reading R.OnPing: Method RootPong does not fit the event OnPing"},
    };
    for (const Case& c : cases) {
        TMemoryStream data;
        // Compiling checks syntax only, so it stays outside the try block: unknown methods,
        // properties and classes surface when the data is read.
        CompileForm(c.text, data);
        try {
            Load(data);
            ADD_FAILURE() << c.text;
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST_F(FormDataTest, MalformedFormDataRaisesClearErrors) {
    // Errors in a property value carry the path of component and property; errors in creating a
    // component, such as an unknown class or a duplicate name, have no such prefix.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"object R: TTestComp\n Nope = 1\nend\n", "Error reading R.Nope: Property Nope does not exist"},
        {"object R: TTestComp\n Sub.Nope = 1\nend\n",
         "Error reading R.Sub.Nope: Property Sub.Nope does not exist"},
        {"object R: TTestComp\n Number = 'x'\nend\n", "Error reading R.Number: Invalid property value"},
        {"object R: TTestComp\n Fruit = frKiwi\nend\n", "Error reading R.Fruit: Invalid property value"},
        {"object R: TTestComp\n Fruits = [frKiwi]\nend\n", "Error reading R.Fruits: Invalid property value"},
        {"object R: TTestComp\n Shade = shBlue\nend\n", "Error reading R.Shade: Invalid property value"},
        {"object R: TTestComp\n Sub = nil\nend\n", "Error reading R.Sub: Property Sub is read-only"},
        {"object R: TTestComp\n object C: TNoSuchClass\n end\nend\n", "Class TNoSuchClass not found"},
        {"object R: TTestComp\n object C: TTestComp\n end\n object C: TTestComp\n end\nend\n",
         "A component named C already exists"},
    };
    for (const Case& c : cases) {
        TMemoryStream data;
        CompileForm(c.text, data);
        try {
            Load(data);
            ADD_FAILURE() << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.text;
        }
    }

    // Every truncation of a valid form fails cleanly.
    TMemoryStream good;
    // The form mixes a string, a collection and a nested component, so that cuts fall inside each
    // of them.
    CompileForm("object R: TTestComp\n Text = 'abc'\n Items = <item Caption = 'x' end>\n"
                " object C: TTestComp\n  Number = 5\n end\nend\n",
                good);
    std::string bytes = Bytes(good);
    // The loop runs from an empty stream up to one byte short of the whole. Even that last cut
    // must fail, because it removes the mark that ends the root's children.
    for (size_t n = 0; n < bytes.size(); ++n) {
        TMemoryStream cut;
        cut.WriteBuffer(bytes.data(), static_cast<int32_t>(n));
        EXPECT_THROW(Load(cut), EFilerError) << n;
    }
    TMemoryStream bad;
    // Differs from the valid signature TPF0 only in its last character.
    bad.WriteBuffer("TPF1", 4);
    try {
        Load(bad);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Invalid stream format");
    }
}

TEST_F(FormDataTest, TextSyntaxCoversStringsListsCollectionsAndErrors) {
    TMemoryStream bin;
    // A doubled quote stands for one quote, # adds a character by decimal or $ hex code, and +
    // continues a string on the next line, so Text becomes It's, CR, LF, two, A. Hex digits in a
    // blob may be in either case and follow a line break.
    CompileForm("object R: TTestComp\n"
                "  Text = 'It''s'#13#10 +\n    'two'#$41\n"
                "  Wide = 'a'#1046\n"
                "  Number = $7F\n"
                "  Ratio = -2.5E2\n"
                "  Items = <\n    item\n      Caption = 'x'\n      Blob = {\n        0A0b}\n    end\n    "
                "item\n    end>\n"
                "end\n",
                bin);
    auto root = Load(bin);
    EXPECT_EQ(root->GetText(), "It's\r\ntwoA");
    EXPECT_EQ(root->GetWide(), u"a\u0416");
    EXPECT_EQ(root->GetNumber(), 127);
    EXPECT_EQ(root->GetRatio(), -250.0L);
    ASSERT_EQ(root->GetItems()->Count(), 2);
    EXPECT_EQ(static_cast<TTestItem*>(root->GetItems()->GetItem(0))->Blob, "\x0a\x0b");

    // In order: an unclosed string, a missing value, an odd number of hex digits, a number beyond
    // 64 bits, a missing end, text after the final end, and an unknown opening word.
    const char* bad[] = {
        "object R: TTestComp\n Text = 'open\nend\n",
        "object R: TTestComp\n Text = \nend\n",
        "object R: TTestComp\n Data = {0A0}\nend\n",
        "object R: TTestComp\n Number = 99999999999999999999\nend\n",
        "object R: TTestComp\n",
        "object R: TTestComp\nend\nextra",
        "thing R: TTestComp\nend\n",
    };
    for (const char* text : bad) {
        TMemoryStream out;
        EXPECT_THROW(CompileForm(text, out), EParserError) << text;
    }
    try {
        TMemoryStream out;
        CompileForm("object R: TTestComp\n\n Items = <foo>\nend\n", out);
        FAIL();
    } catch (const EParserError& e) {
        EXPECT_EQ(e.Message(), "'item' expected on line 3");
    }
}

} // namespace
