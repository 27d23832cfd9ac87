// The driver's moniker: whatever URL the control asked for, it binds the driver itself, which delivers the
// location CreateMoniker recorded. Embedded movies, resources and the stream copy arrive at once, in one
// notification; every other location goes to urlmon's downloader, which reports later.
#include "mv_driver_activex.h"

#include "mv_program_resource.h"
#include "owned_stream.h"

namespace {

// These must match the markers in movie_loading.cpp, where CreateMoniker and LoadMovieFromStream
// write them.
const WideString StreamMarker = u"<stream>";
const WideString ListMarker = u"<list>";
const WideString ResourceMarker = u"<res>";

// Strips the marker on a match and leaves Location as it was otherwise: "<res>intro.swf" becomes
// "intro.swf". A text shorter than the marker simply does not match.
bool TakeMarker(WideString& Location, const WideString& Marker) {
    if (Location.compare(0, Marker.size(), Marker) != 0) return false;
    Location.erase(0, Marker.size());
    return true;
}

// Eight hexadecimal digits of either case; false for anything else.
bool ParseToken(const WideString& Text, uint32_t& Token) {
    // Text after the eighth digit is ignored, because LoadMovieFromStream appends .swf or .flv:
    // "0000002A.swf" gives 42.
    if (Text.size() < 8) return false;
    Token = 0;
    for (size_t i = 0; i < 8; ++i) {
        char16_t c = Text[i];
        uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        // Each digit moves the earlier ones up four bits, so 2 followed by A gives 0x2A; eight
        // digits fill the 32 bits exactly.
        Token = Token << 4 | digit;
    }
    return true;
}

// DeliverStream gives its stream away, so a bind gets a fresh copy and FStreamCopy remains for
// further requests. The copy is rewound for its reader.
std::unique_ptr<TStream> CopyOf(TStream& Source) {
    auto copy = std::make_unique<TMemoryStream>();
    Source.SetPosition(0);
    copy->CopyFrom(Source, 0);
    copy->SetPosition(0);
    return copy;
}

// Status and error texts are empty, never null.
const WCHAR EmptyText[] = u"";

} // namespace

// Nothing comes back through ppvObj: the data reaches the control through the status callback
// registered in the bind context. Without a context or a callback the bind fails before
// FPendingUrl is touched.
HRESULT TmvFlashDriverActiveX::BindToStorage(IBindCtx* pbc, IMoniker*, REFIID, void** ppvObj) {
    if (ppvObj) *ppvObj = nullptr;
    if (!pbc) return E_FAIL;
    MvComPtr<IUnknown> holder;
    // GetObjectParam takes a non-const string, so the key is copied into a writable array,
    // terminator included.
    WCHAR key[sizeof MV_BSCB_HOLDER_KEY / sizeof(WCHAR)];
    std::copy(std::begin(MV_BSCB_HOLDER_KEY), std::end(MV_BSCB_HOLDER_KEY), key);
    if (FAILED(pbc->GetObjectParam(key, holder.put())) || !holder) return E_FAIL;
    auto callback = holder.as<IBindStatusCallback>();
    if (!callback) return E_FAIL;

    // TakeMarker shortens FPendingUrl itself, leaving the bare name. The resource is looked up
    // without extension, as CreateMoniker did: "<res>intro.swf" opens "intro".
    if (TakeMarker(FPendingUrl, ResourceMarker)) {
        std::unique_ptr<TStream> resource = OpenProgramResource(StripExtension(FPendingUrl));
        if (!resource) return E_FAIL;
        return DeliverStream(std::move(resource), callback.get());
    }
    // Unlike a resource, a registered stream is looked up with its extension, the form in which
    // CreateMoniker found it.
    if (TakeMarker(FPendingUrl, ListMarker)) {
        std::unique_ptr<TMemoryStream> item = ReadRegisteredFlashStream(WideToAnsi(FPendingUrl));
        if (!item) return E_FAIL;
        return DeliverStream(std::move(item), callback.get());
    }
    // The token ties the URL to one load: a late request for an earlier stream fails instead of
    // receiving the newer movie.
    if (FPendingUrl.compare(0, StreamMarker.size(), StreamMarker) == 0) {
        uint32_t token = 0;
        if (!FStreamCopy || !ParseToken(FPendingUrl.substr(StreamMarker.size()), token) ||
            token != FStreamCopyToken)
            return E_FAIL;
        return DeliverStream(CopyOf(*FStreamCopy), callback.get());
    }
    // Takes the location out before the downloader runs, so FPendingUrl is already free for the
    // next request.
    WideString location;
    location.swap(FPendingUrl);
    // The downloader is reached through a function pointer that may be null; a location that needs
    // it then cannot be bound.
    if (!ActiveXDriverUnit::URLOpenPullStreamW) return E_FAIL;
    HRESULT hr =
        ActiveXDriverUnit::URLOpenPullStreamW(nullptr, DownloadLocation(location).c_str(), 0, callback.get());
    // The control sees just two outcomes; other success codes of the downloader are folded into
    // S_OK.
    return FAILED(hr) ? E_FAIL : S_OK;
}

// Takes ownership of S and plays a whole download to Callback in one go, so the control has been
// offered the data before BindToStorage returns.
HRESULT TmvFlashDriverActiveX::DeliverStream(std::unique_ptr<TStream> S, IBindStatusCallback* Callback) {
    // Read now, because S is moved into the COM stream below.
    const DWORD size = static_cast<DWORD>(S->GetSize());
    S->SetPosition(0);
    auto stream = MvComPtr<IStream>::attach(new TOwnedStream(std::move(S)));
    STGMEDIUM medium{};
    medium.tymed = TYMED_ISTREAM;
    // The medium adds no reference of its own; the local stream pointer keeps the object alive
    // through the notifications.
    medium.pstm = stream.get();
    medium.pUnkForRelease = nullptr;
    // Cleared before the callbacks, not after: a request made from inside one may record its own
    // location here, which a later clear would wipe. From here on the method touches no member of
    // the driver.
    FPendingUrl.clear();
    // The callback is held through the four calls; their results do not matter.
    MvComPtr<IBindStatusCallback> callback(Callback);
    callback->OnStartBinding(0, nullptr);
    callback->OnProgress(100, 100, BINDSTATUS_ENDDOWNLOADDATA, EmptyText);
    // Both flags together say that this first notification is also the last, with all size bytes
    // available.
    callback->OnDataAvailable(BSCF_FIRSTDATANOTIFICATION | BSCF_LASTDATANOTIFICATION, size, nullptr, &medium);
    callback->OnStopBinding(S_OK, EmptyText);
    return S_OK;
}

// ---- IBindHost's other calls ----------------------------------------------------------------------------

HRESULT TmvFlashDriverActiveX::MonikerBindToStorage(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID,
                                                    void**) {
    return S_OK;
}
HRESULT TmvFlashDriverActiveX::MonikerBindToObject(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID,
                                                   void**) {
    return S_OK;
}

// ---- The moniker's other methods: nothing here uses them ------------------------------------------------

namespace {
// COM callers expect an out pointer to be null after a failure, so it is cleared before the error
// is returned.
template <class T> HRESULT NotImplemented(T** Out) {
    if (Out) *Out = nullptr;
    return E_NOTIMPL;
}
} // namespace

HRESULT TmvFlashDriverActiveX::GetClassID(CLSID* pClassID) {
    if (pClassID) *pClassID = GUID_NULL;
    return E_NOTIMPL;
}
HRESULT TmvFlashDriverActiveX::IsDirty() {
    return E_NOTIMPL;
}
HRESULT TmvFlashDriverActiveX::Load(IStream*) {
    return E_NOTIMPL;
}
HRESULT TmvFlashDriverActiveX::Save(IStream*, BOOL) {
    return E_NOTIMPL;
}
HRESULT TmvFlashDriverActiveX::GetSizeMax(ULARGE_INTEGER*) {
    return E_NOTIMPL;
}
// Binding to an object is refused; the movie data is served by BindToStorage.
HRESULT TmvFlashDriverActiveX::BindToObject(IBindCtx*, IMoniker*, REFIID, void** ppvResult) {
    return NotImplemented(ppvResult);
}
HRESULT TmvFlashDriverActiveX::Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker** ppmkReduced) {
    return NotImplemented(ppmkReduced);
}
HRESULT TmvFlashDriverActiveX::ComposeWith(IMoniker*, BOOL, IMoniker** ppmkComposite) {
    return NotImplemented(ppmkComposite);
}
HRESULT TmvFlashDriverActiveX::Enum(BOOL, IEnumMoniker** ppenumMoniker) {
    return NotImplemented(ppenumMoniker);
}
// A yes would be S_OK and a no S_FALSE; E_NOTIMPL is an error code and claims neither.
HRESULT TmvFlashDriverActiveX::IsEqual(IMoniker*) {
    return E_NOTIMPL;
}
HRESULT TmvFlashDriverActiveX::Hash(DWORD*) {
    return E_NOTIMPL;
}
HRESULT TmvFlashDriverActiveX::IsRunning(IBindCtx*, IMoniker*, IMoniker*) {
    return E_NOTIMPL;
}
HRESULT TmvFlashDriverActiveX::GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) {
    return E_NOTIMPL;
}
HRESULT TmvFlashDriverActiveX::Inverse(IMoniker** ppmk) {
    return NotImplemented(ppmk);
}
HRESULT TmvFlashDriverActiveX::CommonPrefixWith(IMoniker*, IMoniker** ppmkPrefix) {
    return NotImplemented(ppmkPrefix);
}
HRESULT TmvFlashDriverActiveX::RelativePathTo(IMoniker*, IMoniker** ppmkRelPath) {
    return NotImplemented(ppmkRelPath);
}
HRESULT TmvFlashDriverActiveX::GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR*) {
    return E_NOTIMPL;
}
HRESULT TmvFlashDriverActiveX::ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG*, IMoniker** ppmkOut) {
    return NotImplemented(ppmkOut);
}
// Like IsEqual, this gives neither a yes nor a no, so the driver does not pass itself off as one
// of the system's monikers.
HRESULT TmvFlashDriverActiveX::IsSystemMoniker(DWORD*) {
    return E_NOTIMPL;
}
