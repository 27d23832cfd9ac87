// TAsyncSteam: an http download delivered to the plug-in chunk by chunk as urlmon reports it.
#include "async_steam.h"

#include <vector>

MV_CLASS_IMPL(TAsyncSteam, TComponent)

using namespace NetscapeDriverUnit;

void TAsyncSteamRelease::operator()(TAsyncSteam* Download) const {
    if (Download) Download->Release();
}

TAsyncSteam::TAsyncSteam(TmvFlashDriverNS* AOwnerDriver, const AnsiString& AUrl, void* NotifyData)
    : TComponent(nullptr), FOwnerDriver(AOwnerDriver), FUrl(AUrl) {
    FNPStream.url = FUrl.c_str();
    FNPStream.notifyData = NotifyData;
}

bool TAsyncSteam::Start() {
    if (FOwnerDriver && PluginFuncs.newstream) {
        uint16_t stype = 0;
        std::string mime = FlashMimeType;
        FStreamOpen = PluginFuncs.newstream(&FOwnerDriver->FInstance, mime.data(), &FNPStream, true,
                                            &stype) == NPERR_NO_ERROR;
    }
    if (!NetscapeDriverUnit::URLOpenPullStreamW) return false;
    // The escapes a movie may put into a URL are decoded for the download; the stream keeps the URL as asked.
    const WideString location = DecodeUrlEscapes(AnsiToWide(FUrl));
    return SUCCEEDED(NetscapeDriverUnit::URLOpenPullStreamW(nullptr, location.c_str(), 0, this));
}

HRESULT TAsyncSteam::OnStartBinding(DWORD, IBinding*) {
    return S_OK;
}
HRESULT TAsyncSteam::GetPriority(LONG*) {
    return S_OK;
}
HRESULT TAsyncSteam::OnLowResource(DWORD) {
    return S_OK;
}
// The size the server announced is the stream's end, as the plug-in reads it with the data.
HRESULT TAsyncSteam::OnProgress(ULONG, ULONG ulProgressMax, ULONG, LPCWSTR) {
    if (ulProgressMax > 0 && FNPStream.end == 0) FNPStream.end = ulProgressMax;
    return S_OK;
}

void TAsyncSteam::EndStream(NPReason Reason) {
    if (!FOwnerDriver) return;
    NPP instance = &FOwnerDriver->FInstance;
    const bool open = std::exchange(FStreamOpen, false);
    if (PluginFuncs.urlnotify) PluginFuncs.urlnotify(instance, FNPStream.url, Reason, FNPStream.notifyData);
    if (open && FOwnerDriver && PluginFuncs.destroystream)
        PluginFuncs.destroystream(instance, &FNPStream, Reason);
}

// A download that fails is reported too: the plug-in learns that no more data comes.
HRESULT TAsyncSteam::OnStopBinding(HRESULT hresult, LPCWSTR) {
    EndStream(SUCCEEDED(hresult) ? NPRES_DONE : NPRES_NETWORK_ERR);
    FOwnerDriver = nullptr;
    return S_OK;
}

HRESULT TAsyncSteam::GetBindInfo(DWORD* grfBINDF, BINDINFO*) {
    if (grfBINDF) *grfBINDF = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE;
    return S_OK;
}

HRESULT TAsyncSteam::OnDataAvailable(DWORD, DWORD dwSize, FORMATETC*, STGMEDIUM* pstgmed) {
    if (!FOwnerDriver || !pstgmed || pstgmed->tymed != TYMED_ISTREAM || !pstgmed->pstm) return S_OK;
    // The size is what has arrived so far; a read answers only what is new.
    std::vector<uint8_t> buffer(dwSize);
    ULONG read = 0;
    if (!buffer.empty()) pstgmed->pstm->Read(buffer.data(), dwSize, &read);
    if (read == 0) return S_OK;
    TmvFlashDriverNS* driver = FOwnerDriver;
    std::shared_ptr<bool> alive = driver->AliveFlag();
    if (FStreamOpen && PluginFuncs.write)
        PluginFuncs.write(&driver->FInstance, &FNPStream, FWritten, static_cast<int32_t>(read),
                          buffer.data());
    FWritten += static_cast<int32_t>(read);
    if (*alive && FOwnerDriver == driver) driver->SetPluginWindow();
    return S_OK;
}

HRESULT TAsyncSteam::OnObjectAvailable(REFIID, IUnknown*) {
    return S_OK;
}
