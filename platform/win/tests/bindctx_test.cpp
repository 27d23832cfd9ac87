#include "win/comenum.h"
#include "win/comptr.h"
#include "win/objidl.h"
#include "win/urlmon.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class Dummy final : public MvComObject<IPersist> {
  public:
    HRESULT GetClassID(CLSID* id) override {
        *id = GUID_NULL;
        return S_OK;
    }
    ULONG count() {
        AddRef();
        return Release();
    }
};

LPOLESTR key(const char16_t* text) {
    return const_cast<LPOLESTR>(text);
}
} // namespace

TEST(BindContext, ObjectParametersAreKeyedCaseSensitively) {
    MvComPtr<IBindCtx> context;
    ASSERT_EQ(CreateBindCtx(0, context.put()), S_OK);
    auto first = MvComPtr<Dummy>::attach(new Dummy);
    auto second = MvComPtr<Dummy>::attach(new Dummy);

    ASSERT_EQ(context->RegisterObjectParam(key(u"_BSCB_Holder_"), first.get()), S_OK);
    EXPECT_EQ(first->count(), 2u);
    MvComPtr<IUnknown> found;
    ASSERT_EQ(context->GetObjectParam(key(u"_BSCB_Holder_"), found.put()), S_OK);
    EXPECT_EQ(found.get(), static_cast<IUnknown*>(first.get()));
    found = nullptr;

    EXPECT_EQ(context->GetObjectParam(key(u"_bscb_holder_"), found.put()), E_FAIL);
    EXPECT_FALSE(found);

    // A second registration under the same key replaces (and releases) the first.
    ASSERT_EQ(context->RegisterObjectParam(key(u"_BSCB_Holder_"), second.get()), S_OK);
    EXPECT_EQ(first->count(), 1u);
    context->RegisterObjectParam(key(u"Other"), first.get());

    MvComPtr<IEnumString> keys;
    ASSERT_EQ(context->EnumObjectParam(keys.put()), S_OK);
    LPOLESTR names[3] = {};
    ULONG fetched = 0;
    EXPECT_EQ(keys->Next(3, names, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(std::u16string(names[0]), u"_BSCB_Holder_");
    EXPECT_EQ(std::u16string(names[1]), u"Other");
    CoTaskMemFree(names[0]);
    CoTaskMemFree(names[1]);

    EXPECT_EQ(context->RevokeObjectParam(key(u"_BSCB_Holder_")), S_OK);
    EXPECT_EQ(context->RevokeObjectParam(key(u"_BSCB_Holder_")), S_FALSE);
    EXPECT_EQ(second->count(), 1u);
    context = nullptr; // the context's end releases what it still holds
    EXPECT_EQ(first->count(), 1u);
}

TEST(BindContext, BoundObjectsAndOptions) {
    MvComPtr<IBindCtx> context;
    ASSERT_EQ(CreateBindCtx(0, context.put()), S_OK);
    auto object = MvComPtr<Dummy>::attach(new Dummy);
    context->RegisterObjectBound(object.get());
    context->RegisterObjectBound(object.get());
    EXPECT_EQ(object->count(), 3u);
    EXPECT_EQ(context->RevokeObjectBound(object.get()), S_OK);
    EXPECT_EQ(object->count(), 2u);
    EXPECT_EQ(context->ReleaseBoundObjects(), S_OK);
    EXPECT_EQ(object->count(), 1u);
    EXPECT_NE(context->RevokeObjectBound(object.get()), S_OK);

    BIND_OPTS options = {sizeof(BIND_OPTS), 0, 0, 0};
    ASSERT_EQ(context->GetBindOptions(&options), S_OK);
    EXPECT_EQ(options.grfMode, STGM_READWRITE);
    options.grfFlags = BIND_MAYBOTHERUSER;
    options.dwTickCountDeadline = 500;
    ASSERT_EQ(context->SetBindOptions(&options), S_OK);
    BIND_OPTS again = {sizeof(BIND_OPTS), 0, 0, 0};
    context->GetBindOptions(&again);
    EXPECT_EQ(again.grfFlags, BIND_MAYBOTHERUSER);
    EXPECT_EQ(again.dwTickCountDeadline, 500u);
    BIND_OPTS too_small = {4, 0, 0, 0};
    EXPECT_EQ(context->GetBindOptions(&too_small), E_INVALIDARG);
}

TEST(Enumerator, NextSkipResetAndCloneOverASnapshot) {
    struct Traits {
        using Item = LPOLESTR;
        using Held = std::u16string;
        static LPOLESTR hand_out(const std::u16string& s) { return const_cast<LPOLESTR>(s.c_str()); }
    };
    auto e = MvComPtr<IEnumString>::attach(new MvEnumerator<IEnumString, Traits>({u"a", u"b", u"c"}));
    LPOLESTR item = nullptr;
    EXPECT_EQ(e->Next(2, &item, nullptr), E_INVALIDARG);
    EXPECT_EQ(e->Skip(1), S_OK);
    MvComPtr<IEnumString> clone;
    ASSERT_EQ(e->Clone(clone.put()), S_OK);
    ASSERT_EQ(e->Next(1, &item, nullptr), S_OK);
    EXPECT_EQ(std::u16string(item), u"b");
    ASSERT_EQ(clone->Next(1, &item, nullptr), S_OK); // the clone kept its own position
    EXPECT_EQ(std::u16string(item), u"b");
    EXPECT_EQ(e->Skip(5), S_FALSE);
    ULONG fetched = 9;
    EXPECT_EQ(e->Next(1, &item, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    e->Reset();
    ASSERT_EQ(e->Next(1, &item, nullptr), S_OK);
    EXPECT_EQ(std::u16string(item), u"a");
}

namespace {
class NullCallback final : public MvComObject<IBindStatusCallback> {
  public:
    HRESULT OnStartBinding(DWORD, IBinding*) override { return S_OK; }
    HRESULT GetPriority(LONG*) override { return E_NOTIMPL; }
    HRESULT OnLowResource(DWORD) override { return S_OK; }
    HRESULT OnProgress(ULONG, ULONG, ULONG, LPCWSTR) override { return S_OK; }
    HRESULT OnStopBinding(HRESULT, LPCWSTR) override { return S_OK; }
    HRESULT GetBindInfo(DWORD*, BINDINFO*) override { return S_OK; }
    HRESULT OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return S_OK; }
    HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }
};
} // namespace

TEST(BindContext, BindStatusCallbacksLiveUnderTheHolderKey) {
    auto first = MvComPtr<IBindStatusCallback>::attach(new NullCallback);
    auto second = MvComPtr<IBindStatusCallback>::attach(new NullCallback);
    MvComPtr<IBindCtx> context;
    ASSERT_EQ(CreateAsyncBindCtx(0, first.get(), nullptr, context.put()), S_OK);

    MvComPtr<IBindStatusCallback> previous;
    ASSERT_EQ(RegisterBindStatusCallback(context.get(), second.get(), previous.put(), 0), S_OK);
    EXPECT_EQ(previous.get(), first.get());
    MvComPtr<IUnknown> held;
    ASSERT_EQ(context->GetObjectParam(key(u"_BSCB_Holder_"), held.put()), S_OK);
    EXPECT_EQ(held.get(), static_cast<IUnknown*>(second.get()));

    // Revoking a callback that is not the registered one changes nothing.
    RevokeBindStatusCallback(context.get(), first.get());
    ASSERT_EQ(context->GetObjectParam(key(u"_BSCB_Holder_"), held.put()), S_OK);
    RevokeBindStatusCallback(context.get(), second.get());
    EXPECT_EQ(context->GetObjectParam(key(u"_BSCB_Holder_"), held.put()), E_FAIL);
}
