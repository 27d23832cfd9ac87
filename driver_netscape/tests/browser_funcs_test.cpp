// The browser-side table: its shape, the entries that answer by themselves, the browser's script objects,
// and calls with a null or unknown instance.
#include "netscape_test_support.h"

#include <cstring>

namespace {

using namespace NetscapeDriverUnit;

// Checks the browser function table directly: each test takes it from Browser() and calls its
// entries as a plug-in would, reading answers from return values, out parameters and reference
// counts. Tests that need a live instance also make a driver, and its effects show either in the
// recording plug-in's call list or in the driver's own event handlers. The window, top and
// location objects are globals shared by the tests, so their reference counts matter as much as
// their addresses.
class BrowserTable : public NetscapeDriverTest {};

TEST_F(BrowserTable, IsCompleteAndAnswersTheSimpleEntries) {
    NPNetscapeFuncs& b = Browser();
    EXPECT_EQ(b.size, sizeof(NPNetscapeFuncs));
    EXPECT_EQ(b.version, 18);
    // Walks the entries as a plain array of pointers that starts at geturl, so it relies on the 42
    // members from there on being function pointers without a gap. The message counts from 1, so
    // slot 0, geturl, is reported as entry 1.
    const auto* entries = reinterpret_cast<void* const*>(&b.geturl);
    for (int i = 0; i < 42; ++i)
        EXPECT_NE(entries[i], nullptr) << "entry " << i + 1;
    EXPECT_STREQ(b.uagent(nullptr),
                 "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.8.0.3) Gecko/20060426 Mirvane/4");
    // A null instance is accepted here, unlike geturlnotify, which answers
    // NPERR_INVALID_INSTANCE_ERROR for one.
    EXPECT_EQ(b.geturl(nullptr, "x", nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(b.memflush(100), 0u);
    EXPECT_EQ(b.getJavaEnv(), nullptr);
    EXPECT_EQ(b.getintidentifier(5), nullptr);

    // The block must come back zeroed and must go back through memfree, the partner of memalloc.
    auto* block = static_cast<uint8_t*>(b.memalloc(16));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(block[i], 0);
    b.memfree(block);
}

TEST_F(BrowserTable, IdentifiersAreTheirNamesAndLastTheWholeRun) {
    NPNetscapeFuncs& b = Browser();
    std::string name = "GetVariable";
    NPIdentifier id = b.getstringidentifier(name.c_str());
    // Overwriting the caller's buffer shows that the identifier doesn't point into it: the same
    // name must still give the same pointer, and that pointer must still read as the old text.
    name = "changed";
    EXPECT_EQ(b.getstringidentifier("GetVariable"), id);
    EXPECT_STREQ(static_cast<const char*>(id), "GetVariable");
    EXPECT_TRUE(b.identifierisstring(id));
    // This is a separate copy that the caller owns and frees with memfree; the identifier itself
    // is not the caller's to free.
    NPUTF8* copy = b.utf8fromidentifier(id);
    EXPECT_STREQ(copy, "GetVariable");
    EXPECT_NE(static_cast<void*>(copy), id);
    b.memfree(copy);
}

TEST_F(BrowserTable, GetValueAnswersTheFourVariables) {
    NPNetscapeFuncs& b = Browser();
    // Starts as a non-null pointer so that the expected null proves the entry wrote an answer.
    void* window = &b;
    EXPECT_EQ(b.getvalue(nullptr, NPNVnetscapeWindow, &window), NPERR_NO_ERROR);
    EXPECT_EQ(window, nullptr);
    NPBool flag = false;
    b.getvalue(nullptr, NPNVjavascriptEnabledBool, &flag);
    EXPECT_TRUE(flag);
    flag = false;
    b.getvalue(nullptr, NPNVSupportsWindowless, &flag);
    EXPECT_TRUE(flag);
    // A variable the table has no answer for still reports success, so the 7 is what shows that
    // the output was left as it was.
    int untouched = 7;
    EXPECT_EQ(b.getvalue(nullptr, NPNVToolkit, &untouched), NPERR_NO_ERROR);
    EXPECT_EQ(untouched, 7);

    NPObject* first = nullptr;
    b.getvalue(nullptr, NPNVWindowNPObject, &first);
    // The count must be 1 after two getvalue calls and this one retain, so handing out the window
    // object adds no reference. The two releases below therefore outnumber the retain: the first
    // brings the count to 0 and the second must leave it there, with the object still readable.
    b.retainobject(first);
    NPObject* second = nullptr;
    b.getvalue(nullptr, NPNVWindowNPObject, &second);
    EXPECT_EQ(first, &WindowObject);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->referenceCount, 1u);
    EXPECT_EQ(second->_class, &BrowserObjectClass);
    b.releaseobject(second);
    b.releaseobject(second);
    EXPECT_EQ(WindowObject.referenceCount, 0u) << "released to zero and still there";
}

TEST_F(BrowserTable, GetPropertyLeadsFromTheWindowToTheLocations) {
    NPNetscapeFuncs& b = Browser();
    struct Case {
        NPObject* Object;
        const char* Name;
        bool Found;
        NPObject* Expected;
    };
    // Names match by exact case, so "Location" fails where "location" succeeds. Each object that
    // is found stands in one row, which is why its count can be expected to be 1; a second row for
    // the same object would start from the count the first one left.
    const Case cases[] = {
        {&WindowObject, "location", true, &LocationObject},
        {&WindowObject, "top", true, &TopObject},
        {&TopObject, "location", true, &TopLocationObject},
        {&WindowObject, "Location", false, nullptr},
        {&TopObject, "top", false, nullptr},
        {&LocationObject, "href", false, nullptr},
    };
    for (const Case& c : cases) {
        NPVariant result;
        // The 42 is a marker that tells two kinds of failure apart: a lookup on LocationObject
        // returns false but sets the result to void, while a failed lookup on the window or top
        // object leaves the integer in place.
        INT32_TO_NPVARIANT(42, result);
        EXPECT_EQ(b.getproperty(nullptr, c.Object, b.getstringidentifier(c.Name), &result), c.Found)
            << c.Name;
        if (c.Found) {
            ASSERT_TRUE(NPVARIANT_IS_OBJECT(result));
            EXPECT_EQ(NPVARIANT_TO_OBJECT(result), c.Expected);
            EXPECT_EQ(c.Expected->referenceCount, 1u);
        } else if (c.Object == &LocationObject) {
            EXPECT_TRUE(NPVARIANT_IS_VOID(result));
        } else {
            EXPECT_TRUE(NPVARIANT_IS_INT32(result)) << "left alone";
        }
    }
}

TEST_F(BrowserTable, ObjectsOfAClassWithoutAllocateComeFromTheHeapAndGoBackThere) {
    NPNetscapeFuncs& b = Browser();
    // Zero initialization leaves the allocate and deallocate pointers null, which forces the table
    // to provide the memory itself. The class has to outlive the object, whose _class keeps
    // pointing to it.
    NPClass bare{};
    bare.structVersion = NP_CLASS_STRUCT_VERSION;
    NPObject* object = b.createobject(nullptr, &bare);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->_class, &bare);
    EXPECT_EQ(object->referenceCount, 1u);
    // The count runs 1 after creation, 2 after this retain, 1 after the first release and 0 after
    // the second, which frees the object; it must not be read after that.
    EXPECT_EQ(b.retainobject(object), object);
    b.releaseobject(object);
    EXPECT_EQ(object->referenceCount, 1u);
    b.releaseobject(object); // freed: the leak checker would see it otherwise
}

TEST_F(BrowserTable, CallsWithANullOrUnknownInstanceDoNothing) {
    NPNetscapeFuncs& b = Browser();
    auto d = MakeDriver();
    // Drops the calls made while the driver was created, so that the empty list expected after the
    // loop speaks for the loop alone.
    TakeCalls();
    // Its ndata names a real driver, yet its address is not that driver's FInstance. The refusals
    // below show that a matching ndata is not enough to be taken for a known instance.
    NPP_t stranger{nullptr, d.get()};
    for (NPP instance : {static_cast<NPP>(nullptr), &stranger}) {
        EXPECT_EQ(b.geturlnotify(instance, "movie.swf", nullptr, nullptr), NPERR_INVALID_INSTANCE_ERROR);
        NPRect r{0, 0, 10, 10};
        b.invalidaterect(instance, &r);
        NPVariant result;
        VOID_TO_NPVARIANT(result);
        EXPECT_FALSE(
            b.invoke(instance, &WindowObject, b.getstringidentifier("_DoFSCommand"), nullptr, 0, &result));
        NPString script{"try { __flash__toXML(f()) ; } catch (e) { \"<undefined/>\"; }", 58};
        EXPECT_FALSE(b.evaluate(instance, &WindowObject, &script, &result));
        EXPECT_EQ(b.uagent(instance), UserAgent);
        b.status(instance, "text");
        b.forceredraw(instance);
    }
    EXPECT_TRUE(TakeCalls().empty());
    NPRect r{0, 0, 10, 10};
    // A known instance with a null rectangle is ignored too. The same call with a real rectangle
    // then gives one paint event, which proves that the silence before came from the arguments and
    // not from a driver that can't paint.
    b.invalidaterect(&d->FInstance, nullptr);
    EXPECT_TRUE(TakeCalls().empty());
    b.invalidaterect(&d->FInstance, &r);
    EXPECT_EQ(TakeCalls(), TCalls{"NPP_HandleEvent 15 0 0"});
}

TEST_F(BrowserTable, TheMoviesCallsReachTheHostsHandlers) {
    NPNetscapeFuncs& b = Browser();
    auto d = MakeDriver();
    // Both handlers write to this one list, so its front is the FSCommand and its back is the
    // latest script call.
    std::vector<std::u16string> heard;
    d->FOnFSCommand =
        TmvFSCommandEvent([&](TObject* Sender, const WideString& Command, const WideString& Args) {
            EXPECT_EQ(Sender, d.get());
            heard.push_back(Command + u"|" + Args);
        });
    d->FOnFlashCall = TmvFlashCallEvent([&](TObject*, const WideString& Request) {
        heard.push_back(Request);
        // The answer is set while the handler runs, and evaluate then hands it to the plug-in as
        // its string result.
        d->SetReturnValue(u"<string>ok</string>");
    });
    NPVariant args[2];
    STRINGZ_TO_NPVARIANT("quit", args[0]);
    STRINGN_TO_NPVARIANT("", 0, args[1]);
    NPVariant result;
    VOID_TO_NPVARIANT(result);
    EXPECT_TRUE(
        b.invoke(&d->FInstance, &WindowObject, b.getstringidentifier("_DoFSCommand"), args, 2, &result));
    EXPECT_TRUE(NPVARIANT_IS_VOID(result));

    struct Case {
        const char* Script;
        const char16_t* Request;
    };
    // The first row shows that a number is passed on as a string, 5 becoming <string>5</string>;
    // the second shows that blanks around the function name are dropped and that a call without
    // arguments still gets an empty arguments element.
    const Case cases[] = {
        {"try { __flash__toXML(f(\"hi\",5)) ; } catch (e) { \"<undefined/>\"; }",
         u"<invoke name=\"f\" "
         u"returntype=\"XML\"><arguments><string>hi</string><string>5</string></arguments></invoke>"},
        {"try { __flash__toXML( f () ) ; } catch (e) { \"<undefined/>\"; }",
         u"<invoke name=\"f\" returntype=\"XML\"><arguments></arguments></invoke>"},
    };
    for (const Case& c : cases) {
        NPString script{c.Script, static_cast<uint32_t>(std::strlen(c.Script))};
        ASSERT_TRUE(b.evaluate(&d->FInstance, &WindowObject, &script, &result));
        ASSERT_TRUE(NPVARIANT_IS_STRING(result));
        // The text is built from pointer and length because an NPString need not end in a zero
        // byte.
        EXPECT_EQ(std::string(result.value.stringValue.UTF8Characters, result.value.stringValue.UTF8Length),
                  "<string>ok</string>");
        // The string in the result belongs to the caller, so it is released before the next
        // evaluate overwrites the variant.
        b.releasevariantvalue(&result);
        EXPECT_EQ(heard.back(), c.Request);
    }
    EXPECT_EQ(heard.front(), u"quit|");
    // A script that isn't such a call still succeeds, with an empty string as its result.
    NPString other{"alert(1)", 8};
    EXPECT_TRUE(b.evaluate(&d->FInstance, &WindowObject, &other, &result));
    EXPECT_EQ(result.value.stringValue.UTF8Length, 0u);
}

} // namespace
