// The driver's calls of the plug-in's scriptable object: each operation's method, arguments and answer,
// and the SetVariable retry.
#include "netscape_test_support.h"

#include <cstring>
#include <stdexcept>

namespace {

class ScriptCalls : public NetscapeDriverTest {
  protected:
    // A string result in the driver's heap, which frees it.
    void StringResult(const char* Text, NPVariant* Result) {
        // The length leaves out the terminator, but the block has room for it and the copy
        // includes it.
        const auto size = static_cast<uint32_t>(std::strlen(Text));
        auto* block = static_cast<NPUTF8*>(Record->Browser->memalloc(size + 1));
        std::memcpy(block, Text, size + 1);
        // The macro stores the pointer and copies no text, so ownership of the block passes to the
        // result. It must therefore not be freed here or point to a literal.
        STRINGN_TO_NPVARIANT(block, size, *Result);
    }
};

TEST_F(ScriptCalls, EachOperationCallsItsMethodAndReadsItsAnswer) {
    auto d = MakeDriver();
    TakeCalls();
    // Methods not named here also succeed but leave the result as they found it, which is how
    // GetLoop comes to see a void answer.
    Record->OnInvoke = [this](NPP, const std::string& Method, const NPVariant*, uint32_t, NPVariant* Result) {
        if (Method == "GetVariable" || Method == "CallFunction")
            StringResult("v\xe9", Result); // code page 1252
        // The number is sent as a double on purpose: the driver takes a frame number only from an
        // int32, as TotalFrames gets below, so 4.0 reads as 0.
        if (Method == "CurrentFrame") DOUBLE_TO_NPVARIANT(4.0, *Result);
        if (Method == "TotalFrames") INT32_TO_NPVARIANT(12, *Result);
        if (Method == "IsPlaying") BOOLEAN_TO_NPVARIANT(true, *Result);
        return true;
    };
    // The byte 0xE9 must come back as U+00E9, which shows that the answer is decoded with the code
    // page and not as UTF-8.
    EXPECT_EQ(d->GetVariable(u"/a:v"), u"v\u00e9");
    EXPECT_EQ(d->CallFunction(u"<invoke name=\"f\"/>"), u"v\u00e9");
    EXPECT_EQ(d->CurrentFrame(), 0) << "a double is no frame number";
    EXPECT_EQ(d->TotalFrames(), 12);
    EXPECT_TRUE(d->IsPlaying());
    EXPECT_FALSE(d->GetLoop()) << "a void answer";
    d->GotoFrame(10);
    // Looping is written as a property of the scriptable object, so this goes past OnInvoke and is
    // recorded as setProperty.
    d->SetLoop(true);
    d->SetReturnValue(u"<true/>"); // kept for the next FlashCall only
    // SetReturnValue leaves no entry in this list: it only stores the text in the driver, as the
    // check of FReturnValue confirms.
    EXPECT_EQ(TakeCalls(),
              (TCalls{"invoke GetVariable \"/a:v\"", "invoke CallFunction \"<invoke name=\"f\"/>\"",
                      "invoke CurrentFrame", "invoke TotalFrames", "invoke IsPlaying", "invoke GetLoop",
                      "invoke GotoFrame 10", "setProperty Loop true"}));
    EXPECT_EQ(d->FReturnValue, u"<true/>");

    // A failed call is read for the strings and not for the rest.
    Record->OnInvoke = [this](NPP, const std::string&, const NPVariant*, uint32_t, NPVariant* Result) {
        // Fills in a usable number and still reports failure, which separates the two ways of
        // reading. CurrentFrame heeds the failure and gives 0 instead of 7, whereas GetVariable
        // looks at the result anyway and finds no string in it.
        INT32_TO_NPVARIANT(7, *Result);
        return false;
    };
    EXPECT_EQ(d->CurrentFrame(), 0);
    EXPECT_EQ(d->GetVariable(u"v"), u"") << "an int32 reads as the empty string";
}

TEST_F(ScriptCalls, SetVariableIsMadeOnceMoreWhenTheCallEndsInAnException) {
    auto d = MakeDriver();
    TakeCalls();
    int failures = 1;
    Record->OnInvoke = [&](NPP, const std::string& Method, const NPVariant*, uint32_t, NPVariant*) {
        // The counter drops with each SetVariable call. With 1 the first attempt throws and the
        // repeat succeeds; with 2 both throw. An attempt is recorded even when it ends in the
        // exception.
        if (Method == "SetVariable" && failures-- > 0) throw std::runtime_error("access violation");
        return true;
    };
    d->SetVariable(u"a", u"1");
    EXPECT_EQ(TakeCalls(), (TCalls{"invoke SetVariable \"a\" \"1\"", "invoke SetVariable \"a\" \"1\""}));
    failures = 2;
    EXPECT_THROW(d->SetVariable(u"b", u"2"), std::runtime_error) << "a second exception reaches the caller";
    // Two entries mean one call and one repeat, with no third attempt before the exception is
    // passed on.
    EXPECT_EQ(TakeCalls().size(), 2u);
}

} // namespace
