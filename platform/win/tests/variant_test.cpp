/*
 * Tests how variants, BSTRs and safe arrays own what they hold, and how values convert from one
 * type to another. Small builders make the source variants, and a reference-counting object shows
 * whether copies and clears of an interface pointer balance. Strings and arrays are compared by
 * pointer to prove that a copy is separate, then by content to prove that it is equal. What a test
 * allocates it also clears or frees, so a leak checker can report anything the library leaves
 * behind.
 */
#include "win/comobject.h"
#include "win/comptr.h"
#include "win/oleauto.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

// Eight bytes of type and reserved words, then room for two pointers: 24 bytes with 64-bit
// pointers and 16 with 32-bit ones. Code that passes variants across a binary interface depends on
// this layout.
static_assert(sizeof(VARIANT) == 8 + 2 * sizeof(void*), "vt, three reserved words, then the value");
static_assert(offsetof(VARIANT, lVal) == 8);
static_assert(sizeof(DISPPARAMS) == 2 * sizeof(void*) + 8);

namespace {
// Counts references so tests can see every AddRef matched by a Release.
class Counted final : public MvComObject<IDispatch> {
  public:
    explicit Counted(VARIANT value = {}) : m_value(value) {}
    // Release returns the count that remains, so the pair leaves the object's references as they
    // were.
    ULONG count() {
        AddRef();
        return Release();
    }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // The value property stands for the object in conversions.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        // Answers only a property read of the default value, and only when there is somewhere to
        // put the result. Conversions of the object use this path.
        if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
        return VariantCopy(result, &m_value);
    }

  private:
    VARIANT m_value;
};

// The caller owns the new string and must clear the variant to free it.
VARIANT make_bstr(const char16_t* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
}

VARIANT make_i4(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// Takes the length from the BSTR itself rather than searching for a terminator, so embedded zeros
// would be kept.
std::u16string text_of(const VARIANT& v) {
    return std::u16string(v.bstrVal, SysStringLen(v.bstrVal));
}
} // namespace

TEST(Variant, CopyDuplicatesStringsAndCountsInterfaces) {
    VARIANT source = make_bstr(u"movie");
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    EXPECT_NE(copy.bstrVal, source.bstrVal);
    EXPECT_EQ(text_of(copy), u"movie");
    // The copy holds its own string, so clearing the source does not affect it. Clearing also
    // resets the type to VT_EMPTY.
    VariantClear(&source);
    EXPECT_EQ(source.vt, VT_EMPTY);

    auto object = MvComPtr<Counted>::attach(new Counted);
    VARIANT unknown;
    VariantInit(&unknown);
    unknown.vt = VT_DISPATCH;
    unknown.pdispVal = object.get();
    object->AddRef(); // the variant's reference
    // Copying over a variant that holds a string frees that string (LeakSanitizer checks).
    ASSERT_EQ(VariantCopy(&copy, &unknown), S_OK);
    // One reference belongs to the smart pointer, one to the original variant and one to the copy.
    // Clearing both variants must bring the count back to 1.
    EXPECT_EQ(object->count(), 3u);
    VariantClear(&copy);
    VariantClear(&unknown);
    EXPECT_EQ(object->count(), 1u);
}

TEST(Variant, ByReferenceContentIsNotOwned) {
    BSTR owned = SysAllocString(u"kept");
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BSTR | VT_BYREF;
    ref.pbstrVal = &owned;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &ref), S_OK);
    EXPECT_EQ(copy.pbstrVal, &owned); // a by-reference copy refers to the same place
    // Clearing a by-reference variant resets it without freeing the string it points to, which is
    // checked through the owner below.
    VariantClear(&copy);
    VariantClear(&ref);
    EXPECT_EQ(std::u16string(owned), u"kept");

    // VariantClear has reset the type, so the reference is set up again before the next copy.
    ref.vt = VT_BSTR | VT_BYREF;
    ref.pbstrVal = &owned;
    // Unlike VariantCopy, this follows the reference and duplicates the string. The result owns
    // its text and has to be cleared separately.
    ASSERT_EQ(VariantCopyInd(&copy, &ref), S_OK);
    EXPECT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, owned);
    EXPECT_EQ(text_of(copy), u"kept");
    VariantClear(&copy);
    SysFreeString(owned);
}

TEST(Variant, ChangeTypeBetweenNumbersStringsAndBooleans) {
    // One conversion with its expected outcome. The text is null where the result is not a string;
    // the number is then compared with the field that fits the target type.
    struct Case {
        VARIANT source;
        VARTYPE target;
        USHORT flags;
        HRESULT result;
        const char16_t* text; // expected text of a string result
        LONGLONG number;      // expected value of an integer or boolean result
    };
    VARIANT r8;
    VariantInit(&r8);
    r8.vt = VT_R8;
    r8.dblVal = 2.5;
    // 300 does not fit an unsigned byte, whose largest value is 255, so its conversion must report
    // overflow and not keep the low bits.
    VARIANT big = make_i4(300);
    VARIANT boolean;
    VariantInit(&boolean);
    boolean.vt = VT_BOOL;
    boolean.boolVal = VARIANT_TRUE;
    VARIANT empty;
    VariantInit(&empty);
    VARIANT null;
    VariantInit(&null);
    null.vt = VT_NULL;
    Case cases[] = {
        {make_i4(-42), VT_BSTR, 0, S_OK, u"-42", 0},
        {r8, VT_BSTR, 0, S_OK, u"2.5", 0},
        {r8, VT_I4, 0, S_OK, nullptr, 2}, // half to even
        {make_bstr(u" 17 "), VT_I4, 0, S_OK, nullptr, 17},
        {make_bstr(u"3.5"), VT_I2, 0, S_OK, nullptr, 4},
        {make_bstr(u"12abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, nullptr, 0},
        {make_bstr(u""), VT_I4, 0, DISP_E_TYPEMISMATCH, nullptr, 0},
        {make_bstr(u"99999999999"), VT_I4, 0, DISP_E_OVERFLOW, nullptr, 0},
        {big, VT_UI1, 0, DISP_E_OVERFLOW, nullptr, 0},
        {make_i4(-1), VT_UI4, 0, DISP_E_OVERFLOW, nullptr, 0},
        {make_bstr(u"TRUE"), VT_BOOL, 0, S_OK, nullptr, VARIANT_TRUE},
        {make_bstr(u"0"), VT_BOOL, 0, S_OK, nullptr, VARIANT_FALSE},
        {make_i4(7), VT_BOOL, 0, S_OK, nullptr, VARIANT_TRUE},
        {boolean, VT_I4, 0, S_OK, nullptr, -1},
        {boolean, VT_BSTR, 0, S_OK, u"-1", 0},
        {boolean, VT_BSTR, VARIANT_ALPHABOOL, S_OK, u"True", 0},
        {empty, VT_BSTR, 0, S_OK, u"", 0},
        {empty, VT_I4, 0, S_OK, nullptr, 0},
        {null, VT_I4, 0, DISP_E_TYPEMISMATCH, nullptr, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.source.vt << " to " << c.target);
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(VariantChangeType(&result, &c.source, c.flags, c.target), c.result);
        if (c.result == S_OK) {
            EXPECT_EQ(result.vt, c.target);
            if (c.text) {
                EXPECT_EQ(text_of(result), c.text);
            } else if (c.target == VT_BOOL) {
                // A true variant boolean is -1, not 1, which is also why the conversions of true
                // to a number and to plain text give -1.
                EXPECT_EQ(result.boolVal, c.number);
            } else if (c.target == VT_I4) {
                EXPECT_EQ(result.lVal, c.number);
            } else if (c.target == VT_I2) {
                EXPECT_EQ(result.iVal, c.number);
            }
        } else {
            // A failed conversion leaves the destination empty, with no half-converted value.
            EXPECT_EQ(result.vt, VT_EMPTY);
        }
        VariantClear(&result);
        // Some sources own a string made for the table, so each one is cleared once its case is
        // done.
        VariantClear(&c.source);
    }
}

TEST(Variant, ChangeTypeInPlaceAndThroughTheValueProperty) {
    VARIANT v = make_i4(1234);
    // Source and destination are the same variant, so the old value has to be read before it is
    // replaced. The next conversion does this with a string, which must also be freed.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(text_of(v), u"1234");
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_R8), S_OK);
    EXPECT_EQ(v.dblVal, 1234.0);

    auto object = MvComPtr<Counted>::attach(new Counted(make_i4(5)));
    VARIANT holder;
    VariantInit(&holder);
    holder.vt = VT_DISPATCH;
    // The holder borrows the pointer without adding a reference, so it is not cleared at the end.
    holder.pdispVal = object.get();
    // The object has no text of its own. Its value property yields the integer 5, and that is
    // converted to "5".
    ASSERT_EQ(VariantChangeType(&v, &holder, 0, VT_BSTR), S_OK);
    EXPECT_EQ(text_of(v), u"5");
    // Here the interface pointer itself is wanted, so the value property is not used. The result
    // holds a reference, which raises the count from 1 to 2 until it is cleared.
    ASSERT_EQ(VariantChangeType(&v, &holder, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(object->count(), 2u);
    VariantClear(&v);
    EXPECT_EQ(object->count(), 1u);
}

TEST(Variant, ByteVectorsCopyAndDestroyWithTheirVariant) {
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 4);
    ASSERT_NE(bytes, nullptr);
    BYTE* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(bytes, reinterpret_cast<void**>(&data)), S_OK);
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<BYTE>(i + 1);
    // A locked array cannot go away under its user.
    EXPECT_EQ(SafeArrayDestroy(bytes), DISP_E_ARRAYISLOCKED);
    // Ends the access that locked the array. Until then it could not be destroyed, and the variant
    // below could not free it either.
    SafeArrayUnaccessData(bytes);

    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI1;
    // The variant now owns the array, so clearing the variant is what destroys it.
    v.parray = bytes;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
    ASSERT_NE(copy.parray, bytes);
    LONG upper = 0;
    SafeArrayGetUBound(copy.parray, 1, &upper);
    // Four elements starting at index 0 give an upper bound of 3.
    EXPECT_EQ(upper, 3);
    EXPECT_EQ(static_cast<BYTE*>(copy.parray->pvData)[3], 4);
    VARTYPE vt = 0;
    SafeArrayGetVartype(copy.parray, &vt);
    EXPECT_EQ(vt, VT_UI1);
    VariantClear(&copy);
    VariantClear(&v);

    // Arrays of strings free their elements.
    SAFEARRAY* strings = SafeArrayCreateVector(VT_BSTR, 1, 2);
    // The array's lower bound is 1, but the raw data starts at 0, so this fills element 1. The
    // second element stays null, and the copy must cope with that.
    static_cast<BSTR*>(strings->pvData)[0] = SysAllocString(u"a");
    SAFEARRAY* strings_copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(strings, &strings_copy), S_OK);
    EXPECT_EQ(std::u16string(static_cast<BSTR*>(strings_copy->pvData)[0]), u"a");
    // The copy has its own strings, so the two arrays are destroyed separately.
    SafeArrayDestroy(strings);
    SafeArrayDestroy(strings_copy);
}
