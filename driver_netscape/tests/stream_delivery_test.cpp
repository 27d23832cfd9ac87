// Stream delivery: how each URL the plug-in asks for is served, the calls that carry the bytes, and
// downloads from a real HTTP server on the loopback interface.
#include "netscape_test_support.h"

#include "support/loopback_server.h"

#include "win/msgloop.h"
#include "win/user.h"

#include <fstream>

namespace {

using namespace NetscapeDriverUnit;

class Delivery : public NetscapeDriverTest {
  protected:
    // The recorder is reached through the base class's set-up, so the handler is installed after
    // it. A test that replaces OnInvoke would lose these requests, and no movie would be asked
    // for.
    void SetUp() override {
        NetscapeDriverTest::SetUp();
        // The plug-in asks for the URL of every "LoadMovie" as the real one does.
        Record->OnInvoke = [this](NPP Instance, const std::string& Method, const NPVariant* Args,
                                  uint32_t Count, NPVariant*) {
            if (Method == "LoadMovie" && Count == 2 && NPVARIANT_IS_STRING(Args[1])) {
                // The string comes with a length and need not end in a zero byte, so it is copied
                // by length before it is used as a C string.
                const NPString& url = Args[1].value.stringValue;
                // The request is made from inside the LoadMovie call, so a local movie can be
                // delivered before that call returns. The result is kept for tests that check how
                // the browser side answered.
                Requests.push_back(Record->Browser->geturlnotify(
                    Instance, std::string(url.UTF8Characters, url.UTF8Length).c_str(), nullptr, &NotifyData));
            }
            return true;
        };
    }

    std::string WriteFile(const std::string& Name, const std::string& Bytes) {
        const std::filesystem::path path = ScratchFolder() / Name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is returned. Binary mode keeps them as given.
        std::ofstream(path, std::ios::binary) << Bytes;
        return path.string();
    }

    std::string Received() const { return std::string(Record->Received.begin(), Record->Received.end()); }

    // Only the stream calls among the recorded ones.
    TCalls StreamCalls() {
        // Takes the whole record, so calls of other kinds are gone afterwards; a test that needs
        // them must use TakeCalls directly.
        TCalls calls;
        for (const std::string& call : TakeCalls())
            if (call.rfind("NPP_NewStream", 0) == 0 || call.rfind("NPP_Write", 0) == 0 ||
                call.rfind("NPP_URLNotify", 0) == 0 || call.rfind("NPP_DestroyStream", 0) == 0 ||
                call.rfind("invoke SetVariable", 0) == 0)
                calls.push_back(call);
        return calls;
    }

    // Only its address is used, as the notification data of a request.
    int NotifyData = 0;
    std::vector<NPError> Requests;
};

TEST_F(Delivery, AFileArrivesInOneBlockThenTheWindowIsSentAgain) {
    const std::string path = WriteFile("movie.swf", "FWS movie bytes");
    auto d = MakeDriver(40, 30);
    TakeCalls();
    d->LoadMovie(AnsiToWide(path));
    const TCalls calls = TakeCalls();
    // LoadMovie replaces the instance: the old one is destroyed and a new one created before the
    // movie is asked for. The 15 bytes go out in one write at offset 0, and the window and a paint
    // event follow once the stream has ended.
    const TCalls expected = {
        "NPP_Destroy",
        "NPP_New application/x-shockwave-flash 1 wmode=transparent bgcolor=#0 width=40 height=30",
        "NPP_GetValue 15",
        "invoke LoadMovie 0 \"" + path + "\"",
        "NPP_NewStream application/x-shockwave-flash " + path + " end=15 seekable stype=1",
        "NPP_Write " + path + " 0 15",
        "NPP_URLNotify " + path + " 0",
        "NPP_DestroyStream " + path + " 0",
        "NPP_SetWindow 2 0,0 40x30 clip 0,0,0,0",
        "NPP_HandleEvent 15 0 0",
    };
    // The comparison skips the first call, so there must be at least one; begin() + 1 on an empty
    // list would be invalid.
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(TCalls(calls.begin() + 1, calls.end()), expected) << "after the old scriptable object goes";
    EXPECT_EQ(Received(), "FWS movie bytes");
    EXPECT_EQ(Requests, std::vector<NPError>{NPERR_NO_ERROR});
}

TEST_F(Delivery, EachKindOfUrlFindsItsSource) {
    const std::string folder = ScratchFolder().string();
    WriteFile("movie.swf", "M");
    WriteFile("x y.swf", "XY");
    auto d = MakeDriver();
    struct Case {
        std::string Url;
        std::string Bytes;  // delivered, "" for nothing
        std::string Stream; // the stream record's url
    };
    const Case cases[] = {
        {folder + "/movie.swf", "M", folder + "/movie.swf"},
        {"file:///" + folder + "/movie.swf", "M", folder + "/movie.swf"},
        {"http://mirvanemovie" + folder + "/movie.swf", "M", folder + "/movie.swf"},
        {folder + "/x%20y.swf", "XY", folder + "/x%20y.swf"},
        {"ClearOverAll.swf", "skin movie bytes\n", "ClearOverAll.swf"},
        {"nothing-here.swf", "", ""},
    };
    for (const Case& c : cases) {
        Record->Received.clear();
        TakeCalls();
        // The result is NPERR_NO_ERROR even for a name that leads nowhere; the missing stream is
        // the only sign.
        EXPECT_EQ(Browser().geturlnotify(&d->FInstance, c.Url.c_str(), nullptr, nullptr), NPERR_NO_ERROR);
        EXPECT_EQ(Received(), c.Bytes) << c.Url;
        const TCalls calls = StreamCalls();
        if (c.Bytes.empty()) {
            EXPECT_TRUE(calls.empty()) << c.Url;
        } else {
            ASSERT_FALSE(calls.empty()) << c.Url;
            EXPECT_EQ(calls.back(), "NPP_DestroyStream " + c.Stream + " 0");
        }
    }
}

TEST_F(Delivery, TheQueryOfALocalUrlSetsVariablesAfterTheMovie) {
    const std::string path = WriteFile("movie.swf", "M");
    auto d = MakeDriver();
    TakeCalls();
    // The part after the question mark is cut off before the file is looked up and doesn't appear
    // in the stream's URL. Its pairs are split at "&" and "=" and set only after the stream is
    // destroyed, when the movie has all its bytes.
    Browser().geturlnotify(&d->FInstance, (path + "?a=1&b=two").c_str(), nullptr, nullptr);
    EXPECT_EQ(StreamCalls(),
              (TCalls{"NPP_NewStream application/x-shockwave-flash " + path + " end=1 seekable stype=1",
                      "NPP_Write " + path + " 0 1", "NPP_URLNotify " + path + " 0",
                      "NPP_DestroyStream " + path + " 0", "invoke SetVariable \"a\" \"1\"",
                      "invoke SetVariable \"b\" \"two\""}));
}

TEST_F(Delivery, RefusedStreamsJavaUrlsAndTargetsGetNoData) {
    const std::string path = WriteFile("movie.swf", "M");
    auto d = MakeDriver();
    TakeCalls();
    // The two requests differ in their answer: the script URL is refused with an error, while one
    // with a target window is accepted and simply brings no data.
    EXPECT_EQ(Browser().geturlnotify(&d->FInstance, "javascript:alert(1)", nullptr, nullptr),
              NPERR_INVALID_URL);
    EXPECT_EQ(Browser().geturlnotify(&d->FInstance, path.c_str(), "_blank", nullptr), NPERR_NO_ERROR);
    EXPECT_TRUE(StreamCalls().empty());
    // The plug-in now turns the stream down. The driver must stop right there, with no write, no
    // notification and no destroy call for a stream that never opened.
    Record->NewStreamResult = NPERR_GENERIC_ERROR;
    Browser().geturlnotify(&d->FInstance, path.c_str(), nullptr, nullptr);
    EXPECT_EQ(StreamCalls(),
              TCalls{"NPP_NewStream application/x-shockwave-flash " + path + " end=1 seekable stype=1"});
    EXPECT_TRUE(Record->Received.empty());
}

TEST_F(Delivery, AStreamCopyIsDeliveredOnce) {
    auto d = MakeDriver();
    TMemoryStream movie;
    movie.WriteBuffer("FWS copy", 8);
    movie.SetPosition(0);
    TakeCalls();
    d->LoadMovieFromStream(&movie);
    EXPECT_EQ(Received(), "FWS copy");
    // The first call is already LoadMovie. When loading from a file, the destruction and creation
    // of an instance come before it.
    const std::string invoke = TakeCalls().front();
    const std::string prefix = "invoke LoadMovie 0 \"http://mirvanemovie/<stream>";
    ASSERT_EQ(invoke.substr(0, prefix.size()), prefix) << "no new instance on this path";
    // The text before the URL, up to and including the opening quote, is 20 characters long;
    // taking 21 off the length also drops the closing quote.
    const std::string url = invoke.substr(20, invoke.size() - 21); // between the quotes
    EXPECT_EQ(url.substr(url.size() - 4), ".swf");
    Record->Received.clear();
    // The copy was handed out during LoadMovie, so asking for the same URL again brings nothing,
    // and FMovie no longer holds the bytes.
    Browser().geturlnotify(&d->FInstance, url.c_str(), nullptr, nullptr);
    EXPECT_TRUE(Record->Received.empty());
    EXPECT_TRUE(d->FMovie.empty());
    EXPECT_FALSE(d->FIsFlv);
}

TEST_F(Delivery, AVideoPlaysThroughTheWrapper) {
    auto d = MakeDriver();
    TMemoryStream video;
    // The first bytes "FLV" are what makes the driver treat the stream as video and load the
    // wrapper in place of the data.
    video.WriteBuffer("FLV\x01", 4);
    video.SetPosition(0);
    TakeCalls();
    d->LoadMovieFromStream(&video);
    TCalls invokes;
    // Leaves just the calls on the scriptable object; their order counts, as the wrapper must be
    // loaded before its variables are set.
    for (const std::string& call : TakeCalls())
        if (call.rfind("invoke", 0) == 0) invokes.push_back(call);
    ASSERT_EQ(invokes.size(), 4u);
    EXPECT_EQ(TCalls(invokes.begin(), invokes.begin() + 3),
              (TCalls{"invoke LoadMovie 0 \"flvplayback.swf\"",
                      "invoke SetVariable \"flv.skin\" \"ClearOverAll.swf\"",
                      "invoke SetVariable \"flv.volume\" \"50\""}));
    const std::string path = "invoke SetVariable \"flv.contentPath\" \"http://mirvanemovie/<stream>";
    EXPECT_EQ(invokes[3].substr(0, path.size()), path);
    // The token changes, so its eight characters are skipped and only the fixed text around it is
    // compared. The trailing quote belongs to the record.
    EXPECT_EQ(invokes[3].substr(path.size() + 8), ".flv\"") << "after an eight-digit token";
    EXPECT_TRUE(d->FIsFlv);
}

TEST_F(Delivery, AShortStreamRaisesTheReadErrorAndLoadsNothing) {
    auto d = MakeDriver();
    TMemoryStream movie;
    movie.WriteBuffer("FWS copy", 8);
    // Starting in the middle leaves 4 of the 8 bytes to read, fewer than the stream's full size,
    // which ends in the read error. The empty record below shows that the plug-in was not called
    // before the read succeeded.
    movie.SetPosition(4);
    TakeCalls();
    EXPECT_THROW(d->LoadMovieFromStream(&movie), EReadError);
    EXPECT_TRUE(TakeCalls().empty());
}

class Download : public Delivery {
  protected:
    // Runs the message loop until the plug-in's stream has ended. The download reports from delayed calls
    // inside a loop pass, not by messages, so the call that ends it posts one to wake GetMessageW.
    void RunUntilEnded() {
        bool ended = false;
        Record->OnCall = [&ended](const std::string& Call) {
            // The notification comes before the destroy call, so waiting for the latter means both
            // are in the record.
            if (Call.rfind("NPP_DestroyStream", 0) != 0) return;
            ended = true;
            PostMessageW(nullptr, WM_NULL, 0, 0);
        };
        MSG msg;
        // GetMessageW returns 0 for a quit message and -1 on failure; both leave the loop, and the
        // check below then fails instead of the test hanging.
        while (!ended && GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
        // The handler refers to the local flag, so it must be gone before this function returns.
        Record->OnCall = nullptr;
        EXPECT_TRUE(ended) << "the loop ran out of work before the stream ended";
    }

    LoopbackServer Server;
};

TEST_F(Download, ArrivesInChunksAtRunningOffsets) {
    const std::string body(10000, 'x');
    Server.on("/movie.swf", {"200 OK", body, 3000});
    const std::string url = WideToAnsi(Server.url("/movie.swf"));
    auto d = MakeDriver();
    TakeCalls();
    EXPECT_EQ(Browser().geturlnotify(&d->FInstance, url.c_str(), nullptr, &NotifyData), NPERR_NO_ERROR);
    // The stream is opened within the request itself, before the message loop runs. Its end is 0
    // because the size is not known yet, in contrast to local files.
    EXPECT_EQ(StreamCalls(),
              TCalls{"NPP_NewStream application/x-shockwave-flash " + url + " end=0 seekable stype=0"});
    RunUntilEnded();
    const TCalls calls = StreamCalls();
    // One write, the notification and the destroy call are the least that a finished download can
    // leave.
    ASSERT_GE(calls.size(), 3u);
    // The length is taken from the call itself, so this pins the URL and the offset 0 but leaves
    // the size of the first chunk open.
    EXPECT_EQ(calls.front(), "NPP_Write " + url + " 0 " + calls.front().substr(calls.front().rfind(' ') + 1));
    EXPECT_EQ(TCalls(calls.end() - 2, calls.end()),
              (TCalls{"NPP_URLNotify " + url + " 0", "NPP_DestroyStream " + url + " 0"}));
    EXPECT_EQ(Received(), body);
    size_t offset = 0;
    for (const std::string& call : calls) {
        if (call.rfind("NPP_Write", 0) != 0) continue;
        // The last two fields of a write are offset and length. After "0 3000", say, the next
        // write must start at 3000, so a gap or an overlap shows at once.
        const size_t last = call.rfind(' '), before = call.rfind(' ', last - 1);
        EXPECT_EQ(call.substr(before + 1, last - before - 1), std::to_string(offset));
        offset += std::stoul(call.substr(last + 1));
    }
}

TEST_F(Download, ThatFailsOrEndsEarlyEndsTheStreamWithANetworkError) {
    Server.on("/missing.swf", {"404 Not Found", "no"});
    // The status line reports success here, so the driver has to notice from the transfer itself
    // that the body broke off.
    Server.on("/cut.swf", {"200 OK", std::string(5000, 'y'), 1000, false, 2000});
    auto d = MakeDriver();
    for (const char* path : {"/missing.swf", "/cut.swf"}) {
        const std::string url = WideToAnsi(Server.url(path));
        TakeCalls();
        Browser().geturlnotify(&d->FInstance, url.c_str(), nullptr, nullptr);
        RunUntilEnded();
        const TCalls calls = StreamCalls();
        ASSERT_GE(calls.size(), 2u) << path;
        // The reason 1 is NPRES_NETWORK_ERR and must appear in both closing calls. Anything
        // recorded before them is left open, since part of a cut body may already have been
        // written.
        EXPECT_EQ(TCalls(calls.end() - 2, calls.end()),
                  (TCalls{"NPP_URLNotify " + url + " 1", "NPP_DestroyStream " + url + " 1"}));
    }
}

} // namespace
