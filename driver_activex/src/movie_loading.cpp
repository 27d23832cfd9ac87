// Movie loading: every movie reaches the control as a URL that the control asks the driver to resolve.
// LoadMovie and LoadMovieFromStream start a load; QueryService hands out the bind host; CreateMoniker
// classifies each requested URL and records, in FPendingUrl, what the following bind delivers.
#include "mv_driver_activex.h"

#include "bstr_text.h"
#include "win/resources.h"
#include "win/user.h"

#include <cstdio>

WideString DummyPrefix() {
    return DummyBaseUrl + u"/";
}

namespace {

const WideString FlvWrapperMovie = u"flvplayback.swf";
const WideString StreamMarker = u"<stream>";
const WideString ListMarker = u"<list>";
const WideString ResourceMarker = u"<res>";

bool StartsWith(const WideString& Text, const WideString& Start) {
    return Text.compare(0, Start.size(), Start) == 0;
}
bool Contains(const WideString& Text, const WideString& Sub) {
    return WideStrPos(Text, Sub) != WideString::npos;
}

// The directory of the program's executable, with its trailing separator.
WideString ExecutableDirectory() {
    WCHAR path[4096];
    DWORD n = GetModuleFileNameW(nullptr, path, 4096);
    WideString dir(path, n < 4096 ? n : 0);
    size_t cut = dir.find_last_of(u"\\/");
    return cut == WideString::npos ? WideString() : dir.substr(0, cut + 1);
}

bool HasResource(const WideString& Name) {
    return !Name.empty() && FindResourceW(nullptr, Name.c_str(), RT_RCDATA) != nullptr;
}

// The file kinds the control may ask for; anything else it fetches by its own means.
bool CarriesMarker(const WideString& T) {
    static const WideString markers[] = {u".swf", u".flv", u".xml", u".jpg",   u".png",
                                         u".mp3", u".ogg", u".txt", u"youtube"};
    for (const WideString& m : markers)
        if (Contains(T, m)) return true;
    return false;
}

uint32_t NextStreamCopyToken() {
    static uint32_t counter = 0;
    if (++counter == 0) ++counter; // 0 means no copy
    return counter;
}

} // namespace

WideString TmvFlashDriverActiveX::StreamCopyToken() const {
    if (!FStreamCopy) return {};
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(FStreamCopyToken));
    return AnsiToWide(text);
}

// ---- Starting a load --------------------------------------------------------------------------------------

void TmvFlashDriverActiveX::LoadMovie(const WideString& Name) {
    if (Name.empty() || FCreateFailed) return;
    ImvFlashPlayer* flash = GetFlash();
    if (!flash) return;
    std::shared_ptr<bool> alive = FAlive;
    if (Contains(Name, u".flv")) {
        // A video plays inside the wrapper movie, which fetches it by its content path.
        WideString path = WideReplaceAll(Name, u"\\", u"/");
        EmvActiveXError::Check(flash->LoadMovie(0, MakeBstr(FlvWrapperMovie).get()));
        if (!*alive) return;
        SetVariable(u"flv.skin", FSkin + u".swf");
        SetVariable(u"flv.volume", AnsiToWide(std::to_string(FVolume)));
        SetVariable(u"flv.contentPath", DummyPrefix() + path);
        FMovie = path;
        FIsFlv = true;
    } else {
        EmvActiveXError::Check(flash->LoadMovie(0, MakeBstr(DummyPrefix() + Name).get()));
        if (!*alive) return;
        FMovie = Name;
        FIsFlv = false;
    }
    if (FWindowless) SendMessageToControl(WM_NULL, 0, 0);
}

void TmvFlashDriverActiveX::LoadMovieFromStream(TStream* Stream) {
    if (!Stream || FCreateFailed) return;
    ImvFlashPlayer* flash = GetFlash();
    if (!flash) return;
    char signature[3] = {};
    Stream->SetPosition(0);
    int32_t got = Stream->Read(signature, 3);
    Stream->SetPosition(0);
    const bool video = got == 3 && signature[0] == 'F' && signature[1] == 'L' && signature[2] == 'V';

    // The driver keeps its own copy: the caller may free its stream as soon as this returns.
    auto copy = std::make_unique<TMemoryStream>();
    copy->CopyFrom(*Stream, 0);
    copy->SetPosition(0);
    FStreamCopy = std::move(copy);
    FStreamCopyToken = NextStreamCopyToken();
    const WideString location = DummyPrefix() + StreamMarker + StreamCopyToken();

    std::shared_ptr<bool> alive = FAlive;
    if (video) {
        EmvActiveXError::Check(flash->LoadMovie(0, MakeBstr(FlvWrapperMovie).get()));
        if (!*alive) return;
        SetVariable(u"flv.contentPath", location + u".flv");
        SetVariable(u"flv.skin", FSkin + u".swf");
        SetVariable(u"flv.volume", AnsiToWide(std::to_string(FVolume)));
        FIsFlv = true;
    } else {
        EmvActiveXError::Check(flash->LoadMovie(0, MakeBstr(location + u".swf").get()));
        if (!*alive) return;
        FIsFlv = false;
    }
    FMovie.clear();
}

// ---- Resolving the control's requests -----------------------------------------------------------------

HRESULT TmvFlashDriverActiveX::QueryService(REFGUID, REFIID riid, void** ppvObject) {
    return QueryInterface(riid, ppvObject);
}

HRESULT TmvFlashDriverActiveX::CreateMoniker(LPOLESTR szName, IBindCtx*, IMoniker** ppmk, DWORD) {
    if (!ppmk) return E_POINTER;
    *ppmk = static_cast<IMoniker*>(this);
    AddRef();
    WideString t = szName ? WideString(szName) : WideString();

    if (StartsWith(t, u"./")) t.erase(0, 2);
    if (t == u"file://") return S_OK;
    if (StartsWith(t, u"http://") && !Contains(t, DummyBaseUrl)) {
        // A real URL goes straight to the downloader, as it is.
        FPendingUrl = t;
        return S_OK;
    }
    if (!CarriesMarker(t)) {
        (*ppmk)->Release();
        *ppmk = nullptr;
        return E_NOTIMPL;
    }

    const WideString prefix = DummyPrefix();
    const WideString dir = ExecutableDirectory();
    const WideString fileName = UrlFileName(t);
    if (FlashStreamRegistry && FindFlashStream(WideToAnsi(fileName))) {
        FPendingUrl = ListMarker + fileName;
    } else if (HasResource(StripExtension(t))) {
        FPendingUrl = ResourceMarker + t;
    } else if (StartsWith(t, prefix) && UrlFileExists(dir + t.substr(prefix.size()))) {
        FPendingUrl = dir + t.substr(prefix.size());
    } else if (UrlFileExists(dir + t)) {
        FPendingUrl = dir + t;
    } else if (StartsWith(t, prefix)) {
        // Behind the dummy prefix: a stream copy, a relative name, or a path; a drive path only when
        // its file exists.
        WideString r = t.substr(prefix.size());
        if (StartsWith(r, u"./")) r.erase(0, 2);
        if (r.size() < 3 || r[1] != u':' || UrlFileExists(r)) FPendingUrl = r;
    } else if (!StartsWith(t, u"file://") || UrlFileExists(t)) {
        FPendingUrl = t;
    }
    FPendingUrl = WideReplaceAll(FPendingUrl, u"\\", u"/");
    return S_OK;
}
