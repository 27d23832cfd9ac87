#pragma once
// The container side for the control's tests, in one place: the real module registered in a registry
// file of the test's own, a small windowless site with a bind host and a moniker that serves movies
// from memory (in one block, or as a pull stream the test feeds), a site that refuses everything, an
// event sink that records, a DIB surface, and fixture movies from the SWF writer.

#include "mv/sdk/typelib.h"
#include "support/dib_surface.h"
#include "support/moving_rect_movie.h"
#include "win/clock.h"
#include "win/comobject.h"
#include "win/comptr.h"
#include "win/gdi.h"
#include "win/ocidl.h"
#include "win/servprov.h"
#include "win/urlmon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mv::activex::test {

// The control module beside the test program, in the platform's path form.
std::u16string module_path();
// Calls an entry point of the module (DllRegisterServer, ...), loading it for the call.
HRESULT call_module_entry(const char* name);

// Every test gets its own registry file, with the control registered by the module itself.
class TestContainer;
class ControlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    MvScopedManualClock clock{1000};
    MvComPtr<TestContainer> container;
};

using mv::face::test::moving_rect_movie;

// A pull stream the test fills: reads answer what has arrived, E_PENDING while more is coming, and
// S_FALSE at the end.
class PullStream;

// How the container's moniker hands over the bytes of a URL.
enum class Delivery {
    in_bind,     // one OnDataAvailable inside BindToStorage, as an in-memory container does
    pull_stream, // later, in pieces the test delivers through pull_chunk / pull_end
    refuse,      // BindToStorage fails without calling the callback
};

class TestContainer final
    : public MvComObject<IOleClientSite, IOleInPlaceSiteWindowless, IServiceProvider, IBindHost, IDispatch> {
  public:
    TestContainer();
    ~TestContainer() override;

    // Creates the control through the registry, sets this site, initialises, activates it in place and
    // gives it the object rectangle.
    void create(RECT object_rect = {0, 0, 100, 50});
    // The control's interfaces.
    template <typename I> MvComPtr<I> as() const { return control.as<I>(); }
    // Closes the control and lets it go.
    void destroy();

    // Loading: what the bind host serves, and how.
    std::map<std::u16string, std::vector<uint8_t>> files;
    Delivery delivery = Delivery::in_bind;
    bool offer_bind_host = true;
    std::vector<std::u16string> monikers_requested;
    // Pull deliveries waiting for data.
    void pull_chunk(size_t bytes);
    void pull_end(HRESULT result = S_OK);

    // Drawing: with a surface, every InvalidateRect draws the control at once, as the driver does.
    DibSurface* surface = nullptr;
    std::vector<RECT> invalidated;
    std::function<void(const RECT&)> on_invalidate; // runs after drawing
    void draw(const RECT& area);

    // The context menu's window.
    HWND menu_window = nullptr;
    int get_window_calls = 0;

    // Ambients.
    bool user_mode = true;

    // What the control asked of the site.
    std::vector<std::string> calls;
    MvComPtr<IOleObject> control;

    // IOleClientSite
    HRESULT SaveObject() override { return S_OK; }
    HRESULT GetMoniker(DWORD, DWORD, IMoniker** ppmk) override;
    HRESULT GetContainer(IOleContainer** ppContainer) override;
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return S_OK; }
    // IOleWindow
    HRESULT GetWindow(HWND* phwnd) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }
    // IOleInPlaceSite, IOleInPlaceSiteEx
    HRESULT CanInPlaceActivate() override;
    HRESULT OnInPlaceActivate() override;
    HRESULT OnUIActivate() override { return S_OK; }
    HRESULT GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                             LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    HRESULT Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT OnInPlaceDeactivate() override;
    HRESULT DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT DeactivateAndUndo() override { return S_OK; }
    HRESULT OnPosRectChange(LPCRECT) override { return S_OK; }
    HRESULT OnInPlaceActivateEx(BOOL* pfNoRedraw, DWORD dwFlags) override;
    HRESULT OnInPlaceDeactivateEx(BOOL) override { return S_OK; }
    HRESULT RequestUIActivate() override { return S_OK; }
    // IOleInPlaceSiteWindowless
    HRESULT CanWindowlessActivate() override;
    HRESULT GetCapture() override { return S_FALSE; }
    HRESULT SetCapture(BOOL fCapture) override;
    HRESULT GetFocus() override { return S_OK; }
    HRESULT SetFocus(BOOL fFocus) override;
    HRESULT GetDC(LPCRECT, DWORD, HDC* phDC) override;
    HRESULT ReleaseDC(HDC) override { return S_OK; }
    HRESULT InvalidateRect(LPCRECT pRect, BOOL fErase) override;
    HRESULT InvalidateRgn(HRGN, BOOL) override { return S_OK; }
    HRESULT ScrollRect(INT, INT, LPCRECT, LPCRECT) override { return S_OK; }
    HRESULT AdjustRect(LPRECT) override { return S_OK; }
    HRESULT OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return S_OK; }
    // IServiceProvider
    HRESULT QueryService(REFGUID guidService, REFIID riid, void** ppvObject) override;
    // IBindHost
    HRESULT CreateMoniker(LPOLESTR szName, IBindCtx* pBC, IMoniker** ppmk, DWORD dwReserved) override;
    HRESULT MonikerBindToStorage(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID, void**) override;
    HRESULT MonikerBindToObject(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID, void**) override;
    // IDispatch: the ambient properties
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  private:
    friend class MemoryMoniker;
    // Called by the moniker's BindToStorage.
    HRESULT bind(const std::u16string& url, IBindCtx* context);

    struct Pull {
        MvComPtr<IBindStatusCallback> callback;
        MvComPtr<PullStream> stream;
        std::vector<uint8_t> bytes;
        size_t delivered = 0;
    };
    std::vector<Pull> m_pulls;
};

// A site that answers every call with `answer` and null out-parameters (S_OK: a site that says yes
// and hands out nothing).
class HostileSite final
    : public MvComObject<IOleClientSite, IOleInPlaceSiteWindowless, IServiceProvider, IBindHost, IDispatch> {
  public:
    explicit HostileSite(HRESULT answer) : m_answer(answer) {}
    HRESULT SaveObject() override { return m_answer; }
    HRESULT GetMoniker(DWORD, DWORD, IMoniker** p) override { return null_out(p); }
    HRESULT GetContainer(IOleContainer** p) override { return null_out(p); }
    HRESULT ShowObject() override { return m_answer; }
    HRESULT OnShowWindow(BOOL) override { return m_answer; }
    HRESULT RequestNewObjectLayout() override { return m_answer; }
    HRESULT GetWindow(HWND* p) override { return null_out(p); }
    HRESULT ContextSensitiveHelp(BOOL) override { return m_answer; }
    HRESULT CanInPlaceActivate() override { return m_answer; }
    HRESULT OnInPlaceActivate() override { return m_answer; }
    HRESULT OnUIActivate() override { return m_answer; }
    HRESULT GetWindowContext(IOleInPlaceFrame** f, IOleInPlaceUIWindow** d, LPRECT, LPRECT,
                             LPOLEINPLACEFRAMEINFO) override {
        null_out(f);
        return null_out(d);
    }
    HRESULT Scroll(SIZE) override { return m_answer; }
    HRESULT OnUIDeactivate(BOOL) override { return m_answer; }
    HRESULT OnInPlaceDeactivate() override { return m_answer; }
    HRESULT DiscardUndoState() override { return m_answer; }
    HRESULT DeactivateAndUndo() override { return m_answer; }
    HRESULT OnPosRectChange(LPCRECT) override { return m_answer; }
    HRESULT OnInPlaceActivateEx(BOOL*, DWORD) override { return m_answer; }
    HRESULT OnInPlaceDeactivateEx(BOOL) override { return m_answer; }
    HRESULT RequestUIActivate() override { return m_answer; }
    HRESULT CanWindowlessActivate() override { return m_answer; }
    HRESULT GetCapture() override { return m_answer; }
    HRESULT SetCapture(BOOL) override { return m_answer; }
    HRESULT GetFocus() override { return m_answer; }
    HRESULT SetFocus(BOOL) override { return m_answer; }
    HRESULT GetDC(LPCRECT, DWORD, HDC* p) override { return null_out(p); }
    HRESULT ReleaseDC(HDC) override { return m_answer; }
    HRESULT InvalidateRect(LPCRECT, BOOL) override { return m_answer; }
    HRESULT InvalidateRgn(HRGN, BOOL) override { return m_answer; }
    HRESULT ScrollRect(INT, INT, LPCRECT, LPCRECT) override { return m_answer; }
    HRESULT AdjustRect(LPRECT) override { return m_answer; }
    HRESULT OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return m_answer; }
    HRESULT QueryService(REFGUID, REFIID, void** p) override { return null_out(p); }
    HRESULT CreateMoniker(LPOLESTR, IBindCtx*, IMoniker** p, DWORD) override { return null_out(p); }
    HRESULT MonikerBindToStorage(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID, void** p) override {
        return null_out(p);
    }
    HRESULT MonikerBindToObject(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID, void** p) override {
        return null_out(p);
    }
    HRESULT GetTypeInfoCount(UINT* p) override {
        if (p) *p = 0;
        return m_answer;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** p) override { return null_out(p); }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return m_answer; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
        if (result) VariantInit(result);
        return m_answer;
    }

  private:
    template <typename T> HRESULT null_out(T* p) {
        if (p) *p = T{};
        return m_answer;
    }
    HRESULT m_answer;
};

// An event sink (and property-notification sink) that records what reaches it.
class EventRecorder final : public MvComObject<IDispatch, IPropertyNotifySink> {
  public:
    struct Event {
        DISPID id;
        std::vector<LONG> args; // integer arguments, first argument first
    };
    std::vector<Event> events;
    std::vector<DISPID> changed;
    // Values of `id`'s first argument, in order.
    std::vector<LONG> values_of(DISPID id) const;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* pDispParams, VARIANT*, EXCEPINFO*,
                   UINT*) override;
    HRESULT OnChanged(DISPID dispID) override;
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
};

// Advises `sink` on the control's point for `iid`; returns the cookie (0 on failure).
DWORD advise(IUnknown* control, REFIID iid, IUnknown* sink);

// A BSTR for the length of a call.
class Bstr {
  public:
    explicit Bstr(const char16_t* text) : m_text(SysAllocString(text)) {}
    ~Bstr() { SysFreeString(m_text); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return m_text; }

  private:
    BSTR m_text;
};

} // namespace mv::activex::test
