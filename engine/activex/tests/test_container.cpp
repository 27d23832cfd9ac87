/*
 * Plays the container's part for the control under test and records what the control does.
 * ControlTest registers the module in a registry file of the test's own and makes the container;
 * the test then calls create(), which activates the control with the container as its site. A load
 * passes from CreateMoniker to the moniker's BindToStorage and on to bind(), which either sends
 * the bytes to the control's callback at once or queues a pull for pull_chunk and pull_end to
 * feed. Container and control hold each other, so destroy() has to run before either can be freed.
 */
#include "test_container.h"

#include "support/server_module.h"
#include "win/strings.h"

#include "mv/swf/shape_builder.h"
#include "mv/swf/tag_writer.h"
#include "win/modules.h"
#include "win/registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace mv::activex::test {

// ---- Module and registry -------------------------------------------------------------------------------

std::u16string module_path() {
    WCHAR exe[1024];
    DWORD n = GetModuleFileNameW(nullptr, exe, 1024);
    std::u16string dir(exe, n);
    dir.resize(dir.find_last_of(u"\\/") + 1);
    return dir + u"mvflash.ocx";
}

HRESULT call_module_entry(const char* name) {
    return CallServerEntry(MvWideToUtf8(module_path()).c_str(), name);
}

void ControlTest::SetUp() {
    const char* tmp = std::getenv("MV_TEST_TMP");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp");
    ::mkdir(folder.c_str(), 0755);
    folder += "/mvflash_tests";
    ::mkdir(folder.c_str(), 0755);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string file = folder + "/" + info->test_suite_name() + "." + info->name() + ".reg";
    // A parameterised test has slashes in its names, which would point into folders that do not
    // exist: Suite/Case.Works/0.reg becomes Suite_Case.Works_0.reg. The replacement starts after
    // the folder and its slash, so the path itself stays whole.
    std::replace(file.begin() + folder.size() + 1, file.end(), '/', '_');
    std::remove(file.c_str());
    // The registry has to be switched before DllRegisterServer runs, or the module's keys would go
    // elsewhere.
    MvSetRegistryFile(file);
    ASSERT_EQ(call_module_entry("DllRegisterServer"), S_OK);
    CoInitialize(nullptr);
    container = MvComPtr<TestContainer>::attach(new TestContainer);
}

void ControlTest::TearDown() {
    // The control holds its site: close it first, so both can go.
    if (container) container->destroy();
    container = nullptr;
    CoUninitialize();
    MvSetRegistryFile("");
}

// ---- Pull stream and moniker ---------------------------------------------------------------------------

class PullStream final : public MvComObject<IStream> {
  public:
    std::vector<uint8_t> data;
    size_t read_position = 0;
    bool ended = false;

    // Hands out what has arrived, and a short read is still S_OK: with 10 bytes there, reads of 4
    // give 4, 4 and 2. Only a read that gets nothing tells the two empty states apart, E_PENDING
    // while more may come and S_FALSE after pull_end.
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        size_t n = std::min<size_t>(cb, data.size() - read_position);
        if (n) std::memcpy(pv, data.data() + read_position, n);
        read_position += n;
        if (pcbRead) *pcbRead = ULONG(n);
        if (n > 0) return S_OK;
        return ended ? S_FALSE : E_PENDING;
    }
    HRESULT Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream** p) override {
        if (p) *p = nullptr;
        return E_NOTIMPL;
    }
};

class MemoryMoniker final : public MvComObject<IMoniker> {
  public:
    MemoryMoniker(TestContainer& container, std::u16string url)
        : m_container(container), m_url(std::move(url)) {
        // The member is a plain reference, so the count is taken by hand here and given back in
        // the destructor; this keeps the container alive as long as any of its monikers.
        m_container.AddRef();
    }
    ~MemoryMoniker() override { m_container.Release(); }

    // No storage object is returned through ppvObj even on success: the bytes travel through the
    // status callback that bind() finds in the bind context.
    HRESULT BindToStorage(IBindCtx* pbc, IMoniker*, REFIID, void** ppvObj) override {
        if (ppvObj) *ppvObj = nullptr;
        return m_container.bind(m_url, pbc);
    }
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return E_NOTIMPL; }
    HRESULT Load(IStream*) override { return E_NOTIMPL; }
    HRESULT Save(IStream*, BOOL) override { return E_NOTIMPL; }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID, void** p) override { return none(p); }
    HRESULT Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker** p) override { return none(p); }
    HRESULT ComposeWith(IMoniker*, BOOL, IMoniker** p) override { return none(p); }
    HRESULT Enum(BOOL, IEnumMoniker** p) override { return none(p); }
    HRESULT IsEqual(IMoniker*) override { return E_NOTIMPL; }
    HRESULT Hash(DWORD*) override { return E_NOTIMPL; }
    HRESULT IsRunning(IBindCtx*, IMoniker*, IMoniker*) override { return E_NOTIMPL; }
    HRESULT GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return E_NOTIMPL; }
    HRESULT Inverse(IMoniker** p) override { return none(p); }
    HRESULT CommonPrefixWith(IMoniker*, IMoniker** p) override { return none(p); }
    HRESULT RelativePathTo(IMoniker*, IMoniker** p) override { return none(p); }
    HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* p) override { return none(p); }
    HRESULT ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG*, IMoniker** p) override {
        return none(p);
    }
    HRESULT IsSystemMoniker(DWORD*) override { return E_NOTIMPL; }

  private:
    template <typename T> static HRESULT none(T* p) {
        if (p) *p = T{};
        return E_NOTIMPL;
    }
    TestContainer& m_container;
    std::u16string m_url;
};

// ---- The container -------------------------------------------------------------------------------------

TestContainer::TestContainer() = default;

TestContainer::~TestContainer() {
    destroy();
}

// Order matters: the site is set first so that the control can already reach it during InitNew and
// activation. A failed ASSERT returns from this function only, so the caller goes on and has to
// check for the control itself.
void TestContainer::create(RECT object_rect) {
    ASSERT_EQ(CoCreateInstance(CLSID_mvFlashPlayer, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                               IID_IOleObject, control.put_void()),
              S_OK);
    ASSERT_TRUE(control);
    ASSERT_EQ(control->SetClientSite(this), S_OK);
    ASSERT_EQ(as<IPersistStreamInit>()->InitNew(), S_OK);
    EXPECT_EQ(control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, nullptr, &object_rect), S_OK);
    MvComPtr<IOleInPlaceObjectWindowless> windowless = as<IOleInPlaceObjectWindowless>();
    ASSERT_TRUE(windowless);
    RECT clip{0, 0, 32767, 32767};
    EXPECT_EQ(windowless->SetObjectRects(&object_rect, &clip), S_OK);
}

// Can run twice, as TearDown and then the destructor do: the pulls are cleared and the control is
// moved out of its member, so the second run finds nothing. Pulls are ended first, while the
// control is still open to receive OnStopBinding.
void TestContainer::destroy() {
    for (Pull& pull : m_pulls) {
        // A download that never ended: the container's downloader gives up on the way out.
        if (pull.callback) pull.callback->OnStopBinding(E_ABORT, u"");
    }
    m_pulls.clear();
    if (MvComPtr<IOleObject> object = std::move(control)) {
        object->Close(OLECLOSE_NOSAVE);
        // Makes the control drop its reference to this site, which breaks the cycle between the
        // two.
        object->SetClientSite(nullptr);
    }
}

HRESULT TestContainer::GetMoniker(DWORD, DWORD, IMoniker** ppmk) {
    if (ppmk) *ppmk = nullptr;
    return E_NOTIMPL;
}

HRESULT TestContainer::GetContainer(IOleContainer** ppContainer) {
    if (ppContainer) *ppContainer = nullptr;
    return E_NOINTERFACE;
}

HRESULT TestContainer::GetWindow(HWND* phwnd) {
    calls.push_back("GetWindow");
    ++get_window_calls;
    if (!phwnd) return E_POINTER;
    *phwnd = menu_window;
    return menu_window ? S_OK : E_FAIL;
}

HRESULT TestContainer::CanInPlaceActivate() {
    calls.push_back("CanInPlaceActivate");
    return S_OK;
}

HRESULT TestContainer::OnInPlaceActivate() {
    calls.push_back("OnInPlaceActivate");
    return S_OK;
}

HRESULT TestContainer::OnInPlaceActivateEx(BOOL*, DWORD dwFlags) {
    calls.push_back(dwFlags & ACTIVATE_WINDOWLESS ? "OnInPlaceActivateEx(windowless)"
                                                  : "OnInPlaceActivateEx");
    return S_OK;
}

HRESULT TestContainer::SetCapture(BOOL fCapture) {
    calls.push_back(fCapture ? "SetCapture(true)" : "SetCapture(false)");
    return S_OK;
}

HRESULT TestContainer::SetFocus(BOOL fFocus) {
    calls.push_back(fFocus ? "SetFocus(true)" : "SetFocus(false)");
    return S_OK;
}

HRESULT TestContainer::CanWindowlessActivate() {
    calls.push_back("CanWindowlessActivate");
    return S_OK;
}

HRESULT TestContainer::OnInPlaceDeactivate() {
    calls.push_back("OnInPlaceDeactivate");
    return S_OK;
}

HRESULT TestContainer::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT pos,
                                        LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
    calls.push_back("GetWindowContext");
    if (ppFrame) *ppFrame = nullptr;
    if (ppDoc) *ppDoc = nullptr;
    if (pos) *pos = RECT{0, 0, 100, 50};
    if (clip) *clip = RECT{0, 0, 32767, 32767};
    if (info) info->fMDIApp = FALSE;
    return S_OK;
}

HRESULT TestContainer::GetDC(LPCRECT, DWORD, HDC* phDC) {
    if (!phDC) return E_POINTER;
    *phDC = surface ? surface->dc : nullptr;
    return surface ? S_OK : E_FAIL;
}

void TestContainer::draw(const RECT& area) {
    MvComPtr<IViewObject> view = as<IViewObject>();
    if (!surface || !view) return;
    // As the driver does: clip to the area, bounds from the origin to the area's far corner.
    int saved = SaveDC(surface->dc);
    IntersectClipRect(surface->dc, area.left, area.top, area.right, area.bottom);
    // The bounds start at the origin, not at the area: for {10, 10, 30, 20} they are {0, 0, 30,
    // 20}, and the clip keeps the drawing inside the area. SaveDC and RestoreDC bracket this
    // because IntersectClipRect can only shrink a clip, so without them each draw would narrow the
    // next.
    RECTL bounds{0, 0, area.right, area.bottom};
    view->Draw(DVASPECT_OPAQUE, -1, nullptr, nullptr, nullptr, surface->dc, &bounds, nullptr, nullptr, 0);
    RestoreDC(surface->dc, saved);
}

HRESULT TestContainer::InvalidateRect(LPCRECT pRect, BOOL) {
    RECT area = pRect ? *pRect : RECT{0, 0, 32767, 32767};
    invalidated.push_back(area);
    draw(area);
    if (on_invalidate) on_invalidate(area);
    return S_OK;
}

HRESULT TestContainer::QueryService(REFGUID, REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    // The service id is ignored: whatever interface is asked for comes from this object, apart
    // from the bind host when the test withholds it.
    if (riid == IID_IBindHost && !offer_bind_host) return E_NOINTERFACE;
    return QueryInterface(riid, ppvObject);
}

HRESULT TestContainer::CreateMoniker(LPOLESTR szName, IBindCtx*, IMoniker** ppmk, DWORD) {
    if (!ppmk) return E_POINTER;
    *ppmk = nullptr;
    std::u16string url = szName ? szName : u"";
    monikers_requested.push_back(url);
    *ppmk = new MemoryMoniker(*this, url);
    return S_OK;
}

HRESULT TestContainer::MonikerBindToStorage(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID, void**) {
    return S_OK;
}

HRESULT TestContainer::MonikerBindToObject(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID, void**) {
    return S_OK;
}

// Stands behind BindToStorage. The control's callback is not an argument; it has to be fetched
// from the bind context, where it sits under MV_BSCB_HOLDER_KEY. Each failure returns before
// OnStartBinding is called, so a refused bind shows only as the return value.
HRESULT TestContainer::bind(const std::u16string& url, IBindCtx* context) {
    if (!context || delivery == Delivery::refuse) return E_FAIL;
    auto file = files.find(url);
    if (file == files.end()) return E_FAIL;
    MvComPtr<IUnknown> holder;
    std::u16string key = MV_BSCB_HOLDER_KEY;
    if (FAILED(context->GetObjectParam(key.data(), holder.put())) || !holder) return E_FAIL;
    MvComPtr<IBindStatusCallback> callback = holder.as<IBindStatusCallback>();
    if (!callback) return E_FAIL;
    if (delivery == Delivery::pull_stream) {
        Pull pull;
        pull.callback = callback;
        pull.stream = MvComPtr<PullStream>::attach(new PullStream);
        // The pull owns a copy of the bytes, so a test may change files while the download is
        // under way.
        pull.bytes = file->second;
        callback->OnStartBinding(0, nullptr);
        m_pulls.push_back(std::move(pull));
        return S_OK;
    }
    MvComPtr<IStream> stream =
        MvComPtr<IStream>::attach(SHCreateMemStream(file->second.data(), UINT(file->second.size())));
    STGMEDIUM medium{};
    medium.tymed = TYMED_ISTREAM;
    // The medium only borrows the stream; the smart pointer releases it when bind() returns, so a
    // receiver that wants it longer has to add its own reference.
    medium.pstm = stream.get();
    callback->OnStartBinding(0, nullptr);
    callback->OnProgress(100, 100, BINDSTATUS_ENDDOWNLOADDATA, u"");
    callback->OnDataAvailable(BSCF_FIRSTDATANOTIFICATION | BSCF_LASTDATANOTIFICATION,
                              DWORD(file->second.size()), nullptr, &medium);
    callback->OnStopBinding(S_OK, u"");
    return S_OK;
}

// Feeds every waiting download up to this many bytes. It never sends the last-data flag, even when
// all bytes are delivered; pull_end does that.
void TestContainer::pull_chunk(size_t bytes) {
    for (Pull& pull : m_pulls) {
        size_t n = std::min(bytes, pull.bytes.size() - pull.delivered);
        bool first = pull.delivered == 0;
        // The bytes go into the stream before the callback runs, because the control may read them
        // inside OnDataAvailable.
        pull.stream->data.insert(pull.stream->data.end(), pull.bytes.begin() + pull.delivered,
                                 pull.bytes.begin() + pull.delivered + n);
        pull.delivered += n;
        pull.callback->OnProgress(ULONG(pull.delivered), ULONG(pull.bytes.size()), BINDSTATUS_DOWNLOADINGDATA,
                                  u"");
        STGMEDIUM medium{};
        medium.tymed = TYMED_ISTREAM;
        medium.pstm = pull.stream.get();
        DWORD flags = first ? BSCF_FIRSTDATANOTIFICATION : BSCF_INTERMEDIATEDATANOTIFICATION;
        // The size passed is the running total, not the size of this chunk: with chunks of 34 from
        // 100 bytes it is 34, 68, 100.
        pull.callback->OnDataAvailable(flags, DWORD(pull.delivered), nullptr, &medium);
    }
}

void TestContainer::pull_end(HRESULT result) {
    // The list is emptied before any callback runs, so a load started from inside one queues its
    // pull in m_pulls without disturbing this loop.
    std::vector<Pull> pulls = std::move(m_pulls);
    for (Pull& pull : pulls) {
        if (SUCCEEDED(result)) {
            // Set before the final notification, so a read made during it gets S_FALSE at the end
            // instead of E_PENDING.
            pull.stream->ended = true;
            STGMEDIUM medium{};
            medium.tymed = TYMED_ISTREAM;
            medium.pstm = pull.stream.get();
            pull.callback->OnDataAvailable(BSCF_LASTDATANOTIFICATION, DWORD(pull.delivered), nullptr,
                                           &medium);
        }
        pull.callback->OnStopBinding(result, u"");
    }
}

HRESULT TestContainer::GetTypeInfoCount(UINT* pctinfo) {
    if (pctinfo) *pctinfo = 0;
    return S_OK;
}

HRESULT TestContainer::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT TestContainer::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS*,
                              VARIANT* pVarResult, EXCEPINFO*, UINT*) {
    // User mode is the one ambient property served; for all others, and for calls that are not
    // property reads, the answer is DISP_E_MEMBERNOTFOUND.
    if (!(wFlags & DISPATCH_PROPERTYGET) || !pVarResult) return DISP_E_MEMBERNOTFOUND;
    VariantInit(pVarResult);
    if (dispIdMember == DISPID_AMBIENT_USERMODE) {
        pVarResult->vt = VT_BOOL;
        pVarResult->boolVal = user_mode ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

// ---- Events ---------------------------------------------------------------------------------------------

std::vector<LONG> EventRecorder::values_of(DISPID id) const {
    std::vector<LONG> values;
    for (const Event& e : events)
        if (e.id == id && !e.args.empty()) values.push_back(e.args[0]);
    return values;
}

HRESULT EventRecorder::QueryInterface(REFIID riid, void** ppv) {
    // The events arrive on the control's event interface, a dispinterface.
    if (ppv && riid == DIID_ImvFlashPlayerEvents) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    return MvComObject::QueryInterface(riid, ppv);
}

HRESULT EventRecorder::GetTypeInfoCount(UINT* pctinfo) {
    if (pctinfo) *pctinfo = 0;
    return S_OK;
}

HRESULT EventRecorder::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT EventRecorder::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                              EXCEPINFO*, UINT*) {
    Event event{dispIdMember, {}};
    // DISPPARAMS holds the arguments last first, so the loop runs down to restore their order:
    // with cArgs 2 it takes rgvarg[1], then rgvarg[0]. Null params give no arguments.
    for (UINT i = params ? params->cArgs : 0; i-- > 0;) {
        VARIANT value;
        VariantInit(&value);
        // An argument that cannot become an integer is kept as -9999, so the later ones keep their
        // positions.
        event.args.push_back(SUCCEEDED(VariantChangeType(&value, &params->rgvarg[i], 0, VT_I4)) ? value.lVal
                                                                                                : -9999);
        VariantClear(&value);
    }
    events.push_back(event);
    return S_OK;
}

HRESULT EventRecorder::OnChanged(DISPID dispID) {
    changed.push_back(dispID);
    return S_OK;
}

DWORD advise(IUnknown* control, REFIID iid, IUnknown* sink) {
    MvComPtr<IConnectionPointContainer> points;
    if (FAILED(control->QueryInterface(IID_IConnectionPointContainer, points.put_void())) || !points)
        return 0;
    MvComPtr<IConnectionPoint> point;
    if (FAILED(points->FindConnectionPoint(iid, point.put())) || !point) return 0;
    // 0 can stand for failure because a successful Advise gives a non-zero cookie.
    DWORD cookie = 0;
    return SUCCEEDED(point->Advise(sink, &cookie)) ? cookie : 0;
}

} // namespace mv::activex::test
