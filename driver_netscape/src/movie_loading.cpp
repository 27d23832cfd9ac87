// Movie loading: the plug-in is asked to load a URL through its scriptable object; a video loads the FLV
// wrapper movie and points it at the video.
#include "mv_driver_netscape.h"

using namespace NetscapeDriverUnit;

namespace {

// "LoadMovie" on layer 0 with Url.
void InvokeLoadMovie(TmvFlashDriverNS& Driver, const WideString& Url) {
    const AnsiString url = WideToAnsi(Url);
    NPVariant args[2];
    INT32_TO_NPVARIANT(0, args[0]);
    STRINGN_TO_NPVARIANT(url.data(), url.size(), args[1]);
    NPVariant result;
    Driver.InvokeMethod("LoadMovie", args, 2, result);
    if (BrowserFuncs.releasevariantvalue) BrowserFuncs.releasevariantvalue(&result);
}

// The wrapper movie, then its skin, volume and video.
void LoadWrapper(TmvFlashDriverNS& Driver, const WideString& ContentPath) {
    std::shared_ptr<bool> alive = Driver.AliveFlag();
    InvokeLoadMovie(Driver, u"flvplayback.swf");
    if (!*alive) return;
    Driver.SetVariable(u"flv.skin", Driver.FSkin + u".swf");
    if (!*alive) return;
    Driver.SetVariable(u"flv.volume", AnsiToWide(std::to_string(Driver.FVolume)));
    if (!*alive) return;
    Driver.SetVariable(u"flv.contentPath", ContentPath);
}

} // namespace

void TmvFlashDriverNS::LoadMovie(const WideString& Name) {
    if (!IsAvailable() || Name.empty() || !FScriptable) return;
    DestroyInstance();
    CreateInstance();
    if (!FScriptable) return;
    std::shared_ptr<bool> alive = FAlive;
    if (Name.find(u".flv") != WideString::npos) {
        LoadWrapper(*this, DummyBaseUrl + Name);
        if (*alive) FIsFlv = true;
    } else {
        InvokeLoadMovie(*this, Name);
        if (*alive) FIsFlv = false;
    }
}

void TmvFlashDriverNS::LoadMovieFromStream(TStream* Stream) {
    if (!IsAvailable() || !FScriptable || !Stream) return;
    auto copy = std::make_unique<TMemoryStream>();
    const int64_t size = Stream->GetSize();
    if (size > 0) copy->CopyFrom(*Stream, size); // a short stream raises the read error here
    copy->SetPosition(0);
    char head[3] = {};
    const int32_t headSize = copy->Read(head, 3);
    copy->SetPosition(0);
    const bool video = headSize == 3 && head[0] == 'F' && head[1] == 'L' && head[2] == 'V';
    const WideString token = AnsiToWide(AddStreamCopy(std::move(copy)));
    std::shared_ptr<bool> alive = FAlive;
    if (video) {
        LoadWrapper(*this, DummyBaseUrl + u"/<stream>" + token + u".flv");
    } else {
        InvokeLoadMovie(*this, DummyBaseUrl + u"/<stream>" + token + u".swf");
    }
    if (!*alive) return;
    FMovie.clear();
    FIsFlv = video;
}
