/*
 * Checks the reference counting and identity rules of the COM base class and smart pointer on a
 * small object with two interfaces, then the pending error object behind SetErrorInfo and
 * GetErrorInfo. The object counts its live instances in a global, so a test sees both the number
 * Release returns and whether the destructor ran. Expected counts are worked out from the
 * references held at that moment, which makes statement order part of the first two tests: adding
 * or moving a QueryInterface shifts the later numbers.
 */
#include "win/comobject.h"
#include "win/comptr.h"
#include "win/oleauto.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The constructor adds one and the destructor takes one away; a test that leaves it above zero
// spoils the exact counts checked by the next.
int g_live_objects = 0;

// An object with two faces; IErrorInfo has IUnknown as its only base, IDispatch likewise.
class TwoFaced final : public MvComObject<IDispatch, ISupportErrorInfo> {
  public:
    TwoFaced() { ++g_live_objects; }
    ~TwoFaced() override { --g_live_objects; }
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }
};
} // namespace

static_assert(sizeof(IUnknown) == sizeof(void*), "an interface is only its vtable pointer");

TEST(ComObject, QueryInterfaceIdentityAndReferenceCounts) {
    auto* object = new TwoFaced; // one reference, ours
    IDispatch* dispatch = object;
    ISupportErrorInfo* support = object;

    IUnknown* from_dispatch = nullptr;
    IUnknown* from_support = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&from_dispatch)), S_OK);
    ASSERT_EQ(support->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&from_support)), S_OK);
    // IUnknown is the same pointer from every face, which is how COM compares identities.
    EXPECT_EQ(from_dispatch, from_support);
    // Three references stand here, the one from new and one from each QueryInterface, so the two
    // releases leave 2 and then 1.
    EXPECT_EQ(from_dispatch->Release(), 2u);
    EXPECT_EQ(from_support->Release(), 1u);

    // Faces are reachable from each other.
    ISupportErrorInfo* back = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(back, support);
    back->Release();

    // Starts as a non-null junk value so that the null check below proves the failed query cleared
    // the output.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(dispatch->QueryInterface(IID_IErrorInfo, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(dispatch->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

    EXPECT_EQ(g_live_objects, 1);
    EXPECT_EQ(dispatch->Release(), 0u);
    EXPECT_EQ(g_live_objects, 0);
}

TEST(ComPtr, OwnsExactlyOneReference) {
    {
        auto object = MvComPtr<IDispatch>::attach(new TwoFaced);
        MvComPtr<IDispatch> copy = object;
        // object and copy hold one reference each, so the extra AddRef makes 3; it is undone at
        // once to keep the later counts right.
        EXPECT_EQ(object->AddRef(), 3u);
        object->Release();
        MvComPtr<ISupportErrorInfo> support = object.as<ISupportErrorInfo>();
        ASSERT_TRUE(support);
        MvComPtr<IErrorInfo> missing = object.as<IErrorInfo>();
        EXPECT_FALSE(missing);

        MvComPtr<IDispatch> moved = std::move(copy);
        EXPECT_FALSE(copy);
        IDispatch* raw = moved.detach();
        // detach hands over the reference without releasing it. Three were held (object, support
        // and the one that went from copy to moved), so this release leaves 2.
        EXPECT_EQ(raw->Release(), 2u); // object and support remain

        MvComPtr<IUnknown> slot;
        ASSERT_EQ(object->QueryInterface(IID_IUnknown, slot.put_void()), S_OK);
        // put() drops the old reference before handing out the slot again.
        ASSERT_EQ(object->QueryInterface(IID_IUnknown, slot.put_void()), S_OK);
        EXPECT_EQ(g_live_objects, 1);
    }
    EXPECT_EQ(g_live_objects, 0);
}

TEST(ErrorInfo, IsHandedOutOnceAndCarriesItsTexts) {
    MvComPtr<ICreateErrorInfo> create;
    ASSERT_EQ(CreateErrorInfo(create.put()), S_OK);
    create->SetDescription(const_cast<LPOLESTR>(u"The movie is damaged"));
    create->SetSource(const_cast<LPOLESTR>(u"Player"));
    create->SetGUID(IID_IDispatch);
    MvComPtr<IErrorInfo> info = create.as<IErrorInfo>();
    ASSERT_TRUE(info);
    ASSERT_EQ(SetErrorInfo(0, info.get()), S_OK);

    MvComPtr<IErrorInfo> current;
    ASSERT_EQ(GetErrorInfo(0, current.put()), S_OK);
    EXPECT_EQ(current.get(), info.get());
    BSTR description = nullptr;
    ASSERT_EQ(current->GetDescription(&description), S_OK);
    EXPECT_EQ(std::u16string(description), u"The movie is damaged");
    SysFreeString(description);
    GUID guid;
    current->GetGUID(&guid);
    EXPECT_EQ(guid, IID_IDispatch);

    // Taking it cleared it.
    IErrorInfo* again = reinterpret_cast<IErrorInfo*>(1);
    EXPECT_EQ(GetErrorInfo(0, &again), S_FALSE);
    EXPECT_EQ(again, nullptr);

    // Setting null clears a pending object and releases it.
    SetErrorInfo(0, info.get());
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(GetErrorInfo(0, &again), S_FALSE);
}
