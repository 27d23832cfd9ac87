// Layout of the NPAPI records and tables: the published field and entry order, the browser table's
// entry count, and the Windows event record.
#include "mv/sdk/npapi_funcs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

// Pins the binary layout of the NPAPI tables and records with compile-time assertions, so a
// misplaced field stops the build before any test runs. The run-time tests then write variants
// through the helper macros and read them back. This function is implemented in C and fills
// variants for the C++ side to read; its return value is the browser table's entry count as the C
// compiler sees it, so both languages are compared on one layout.
extern "C" int mv_npapi_c_fill_variants(NPVariant* out, int count);

namespace {

// Table offsets are multiples of this, not fixed byte counts, so the same assertions serve 32-bit
// and 64-bit builds.
constexpr size_t kPtr = sizeof(void*);

// Browser table: each entry sits at its 1-based number in the published numbering.
#define MV_BROWSER_ENTRY(n, name)                                                                            \
    static_assert(offsetof(NPNetscapeFuncs, name) == offsetof(NPNetscapeFuncs, geturl) + ((n)-1) * kPtr,     \
                  #name " is not entry " #n)
// Entry 1 is the base of the measurement, so this line holds by itself. The others depend on it:
// entry 15 must lie 14 pointers further on, 112 bytes in a 64-bit build.
MV_BROWSER_ENTRY(1, geturl);
MV_BROWSER_ENTRY(2, posturl);
MV_BROWSER_ENTRY(3, requestread);
MV_BROWSER_ENTRY(4, newstream);
MV_BROWSER_ENTRY(5, write);
MV_BROWSER_ENTRY(6, destroystream);
MV_BROWSER_ENTRY(7, status);
MV_BROWSER_ENTRY(8, uagent);
MV_BROWSER_ENTRY(9, memalloc);
MV_BROWSER_ENTRY(10, memfree);
MV_BROWSER_ENTRY(11, memflush);
MV_BROWSER_ENTRY(12, reloadplugins);
MV_BROWSER_ENTRY(13, getJavaEnv);
MV_BROWSER_ENTRY(14, getJavaPeer);
MV_BROWSER_ENTRY(15, geturlnotify);
MV_BROWSER_ENTRY(16, posturlnotify);
MV_BROWSER_ENTRY(17, getvalue);
MV_BROWSER_ENTRY(18, setvalue);
MV_BROWSER_ENTRY(19, invalidaterect);
MV_BROWSER_ENTRY(20, invalidateregion);
MV_BROWSER_ENTRY(21, forceredraw);
MV_BROWSER_ENTRY(22, getstringidentifier);
MV_BROWSER_ENTRY(23, getstringidentifiers);
MV_BROWSER_ENTRY(24, getintidentifier);
MV_BROWSER_ENTRY(25, identifierisstring);
MV_BROWSER_ENTRY(26, utf8fromidentifier);
MV_BROWSER_ENTRY(27, intfromidentifier);
MV_BROWSER_ENTRY(28, createobject);
MV_BROWSER_ENTRY(29, retainobject);
MV_BROWSER_ENTRY(30, releaseobject);
MV_BROWSER_ENTRY(31, invoke);
MV_BROWSER_ENTRY(32, invokeDefault);
MV_BROWSER_ENTRY(33, evaluate);
MV_BROWSER_ENTRY(34, getproperty);
MV_BROWSER_ENTRY(35, setproperty);
MV_BROWSER_ENTRY(36, removeproperty);
MV_BROWSER_ENTRY(37, hasproperty);
MV_BROWSER_ENTRY(38, hasmethod);
MV_BROWSER_ENTRY(39, releasevariantvalue);
MV_BROWSER_ENTRY(40, setexception);
MV_BROWSER_ENTRY(41, pushpopupsenabledstate);
// An extra entry after this one would pass every line above; the count below catches it.
MV_BROWSER_ENTRY(42, poppopupsenabledstate);
#undef MV_BROWSER_ENTRY

// In a 64-bit build this is 336 bytes divided by 8, which gives 42.
constexpr size_t kBrowserEntries = (sizeof(NPNetscapeFuncs) - offsetof(NPNetscapeFuncs, geturl)) / kPtr;
static_assert(kBrowserEntries == 42);
// On 32-bit Windows the table is two 16-bit fields and 42 four-byte entries: 172 bytes.
static_assert(4 + kBrowserEntries * 4 == 172);
// The two 16-bit fields take 4 bytes, but pointer alignment moves the first entry to byte 8 in a
// 64-bit build. Measuring from geturl keeps that padding out of the entry numbers.
static_assert(offsetof(NPNetscapeFuncs, version) == 2);

// Plug-in table: 14 entries after size and version; 60 bytes on 32-bit Windows.
#define MV_PLUGIN_ENTRY(n, name)                                                                             \
    static_assert(offsetof(NPPluginFuncs, name) == offsetof(NPPluginFuncs, newp) + ((n)-1) * kPtr,           \
                  #name " is not entry " #n)
// Names shared with the browser table have their own numbers here: write is entry 8, not 5, and
// destroystream is 5, not 6.
MV_PLUGIN_ENTRY(1, newp);
MV_PLUGIN_ENTRY(2, destroy);
MV_PLUGIN_ENTRY(3, setwindow);
MV_PLUGIN_ENTRY(4, newstream);
MV_PLUGIN_ENTRY(5, destroystream);
MV_PLUGIN_ENTRY(6, asfile);
MV_PLUGIN_ENTRY(7, writeready);
MV_PLUGIN_ENTRY(8, write);
MV_PLUGIN_ENTRY(9, print);
MV_PLUGIN_ENTRY(10, event);
MV_PLUGIN_ENTRY(11, urlnotify);
MV_PLUGIN_ENTRY(12, javaClass);
MV_PLUGIN_ENTRY(13, getvalue);
MV_PLUGIN_ENTRY(14, setvalue);
#undef MV_PLUGIN_ENTRY
constexpr size_t kPluginEntries = (sizeof(NPPluginFuncs) - offsetof(NPPluginFuncs, newp)) / kPtr;
// With 4-byte pointers: 4 + 14 * 4 = 60.
static_assert(kPluginEntries == 14 && 4 + kPluginEntries * 4 == 60);

// The Windows event record: 16-bit message, then two pointer-sized parameters (12 bytes on 32-bit).
static_assert(offsetof(NPEvent, event) == 0 && sizeof(NPEvent::event) == 2);
// The 2-byte message is padded up to a full pointer. Packing the record would move wParam to byte
// 2 and break this.
static_assert(offsetof(NPEvent, wParam) == kPtr && sizeof(NPEvent::wParam) == kPtr);
static_assert(offsetof(NPEvent, lParam) == 2 * kPtr && sizeof(NPEvent::lParam) == kPtr);
static_assert(sizeof(NPEvent) == 3 * kPtr);

// Records whose field order the other side relies on.
static_assert(sizeof(NPRect) == 8 && offsetof(NPRect, top) == 0 && offsetof(NPRect, left) == 2 &&
              offsetof(NPRect, bottom) == 4 && offsetof(NPRect, right) == 6);
static_assert(offsetof(NPP_t, pdata) == 0 && offsetof(NPP_t, ndata) == kPtr);
// The type must follow clipRect without a gap, so a field added between them fails here.
static_assert(offsetof(NPWindow, window) == 0 && offsetof(NPWindow, x) == kPtr &&
              offsetof(NPWindow, y) < offsetof(NPWindow, width) &&
              offsetof(NPWindow, width) < offsetof(NPWindow, height) &&
              offsetof(NPWindow, height) < offsetof(NPWindow, clipRect) &&
              offsetof(NPWindow, clipRect) + sizeof(NPRect) == offsetof(NPWindow, type));
// Only the order is checked here; exact offsets and the record's size are not.
static_assert(offsetof(NPStream, pdata) < offsetof(NPStream, ndata) &&
              offsetof(NPStream, ndata) < offsetof(NPStream, url) &&
              offsetof(NPStream, url) < offsetof(NPStream, end) &&
              offsetof(NPStream, end) < offsetof(NPStream, lastmodified) &&
              offsetof(NPStream, lastmodified) < offsetof(NPStream, notifyData) &&
              offsetof(NPStream, notifyData) < offsetof(NPStream, headers));
static_assert(offsetof(NPObject, _class) == 0 && offsetof(NPObject, referenceCount) == kPtr);
// The version number is padded to one pointer and twelve pointers follow, from allocate in
// position 1 to construct in position 12. The names between them are not checked one by one.
static_assert(offsetof(NPClass, structVersion) == 0 && offsetof(NPClass, allocate) == kPtr &&
              offsetof(NPClass, construct) == 12 * kPtr && sizeof(NPClass) == 13 * kPtr);
static_assert(offsetof(NPString, UTF8Characters) == 0 && offsetof(NPString, UTF8Length) == kPtr);
// The value holds a double, whose 8-byte alignment puts it at 8 although the type before it needs
// less.
static_assert(offsetof(NPVariant, type) == 0 && offsetof(NPVariant, value) == 8);

// Values the host and plug-in exchange by number.
static_assert(NPPVpluginScriptableNPObject == 15 && NPNVWindowNPObject == 15 &&
              NPNVPluginElementNPObject == 16 && NPNVSupportsWindowless == 17);
static_assert(NPPVpluginWindowBool == 3 && NPPVpluginTransparentBool == 4);
// The numbers 3 and 4 also occur in the plug-in's variables above with other meanings, so a number
// is meaningful only together with the call that carries it.
static_assert(NPNVnetscapeWindow == 3 && NPNVjavascriptEnabledBool == 4);
static_assert(NPRES_DONE == 0 && NPRES_NETWORK_ERR == 1 && NPRES_USER_BREAK == 2);
static_assert(NP_EMBED == 1 && NP_FULL == 2 && NP_NORMAL == 1 && NP_ASFILEONLY == 4);
static_assert(NPWindowTypeWindow == 1 && NPWindowTypeDrawable == 2);
static_assert(NPVariantType_Void == 0 && NPVariantType_Object == 6);

TEST(NpapiVariants, HelperMacrosWriteAndReadEachType) {
    NPVariant v;
    INT32_TO_NPVARIANT(-7, v);
    EXPECT_TRUE(NPVARIANT_IS_INT32(v));
    EXPECT_EQ(NPVARIANT_TO_INT32(v), -7);
    DOUBLE_TO_NPVARIANT(2.5, v);
    EXPECT_TRUE(NPVARIANT_IS_DOUBLE(v));
    EXPECT_EQ(NPVARIANT_TO_DOUBLE(v), 2.5);
    // The object lives on the stack and has no class. The macro stores just its address, and
    // nothing here releases the variant.
    NPObject object{nullptr, 1};
    OBJECT_TO_NPVARIANT(&object, v);
    EXPECT_TRUE(NPVARIANT_IS_OBJECT(v));
    EXPECT_EQ(NPVARIANT_TO_OBJECT(v), &object);
    // The fourth character shows that the length is respected: reading beyond three would give
    // "hi!x". There is no terminator to stop a plain C string read.
    const char text[] = {'h', 'i', '!', 'x'};
    STRINGN_TO_NPVARIANT(text, 3, v); // counted, not NUL-terminated
    EXPECT_EQ(std::string(NPVARIANT_TO_STRING(v).UTF8Characters, NPVARIANT_TO_STRING(v).UTF8Length), "hi!");
    VOID_TO_NPVARIANT(v);
    EXPECT_TRUE(NPVARIANT_IS_VOID(v));
    EXPECT_FALSE(NPVARIANT_IS_NULL(v));
}

TEST(NpapiVariants, CCodeSeesTheSameLayout) {
    NPVariant v[3];
    // A count below 3 would return 0 and leave the variants unfilled, so 42 also shows that they
    // were written.
    EXPECT_EQ(mv_npapi_c_fill_variants(v, 3), 42);
    ASSERT_TRUE(NPVARIANT_IS_STRING(v[0]));
    // The length leaves out the terminating NUL.
    EXPECT_EQ(NPVARIANT_TO_STRING(v[0]).UTF8Length, 3u);
    EXPECT_EQ(std::memcmp(NPVARIANT_TO_STRING(v[0]).UTF8Characters, "abc", 3), 0);
    ASSERT_TRUE(NPVARIANT_IS_BOOLEAN(v[1]));
    // The C side passed 5, and any nonzero value has to read back as true.
    EXPECT_TRUE(NPVARIANT_TO_BOOLEAN(v[1]));
    EXPECT_TRUE(NPVARIANT_IS_NULL(v[2]));
}

} // namespace
