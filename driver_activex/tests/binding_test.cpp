// Binding the driver's moniker: in-memory deliveries in one notification, their failures, and every other
// location through urlmon's downloader against a real HTTP server on 127.0.0.1.
#include "driver_test_support.h"

#include "loopback_server.h"
#include "win/comobject.h"
#include "win/msgloop.h"
#include "win/resources.h"
#include "win/user.h"

#include <fstream>

namespace {

// Records the notifications of a bind and reads the bytes the moment they are announced.
class BindRecorder final : public MvComObject<IBindStatusCallback> {
  public:
    HRESULT OnStartBinding(DWORD reserved, IBinding*) override {
        Events.push_back("start " + std::to_string(reserved));
        return S_OK;
    }
    HRESULT GetPriority(LONG*) override { return E_NOTIMPL; }
    HRESULT OnLowResource(DWORD) override { return S_OK; }
    HRESULT OnProgress(ULONG progress, ULONG max, ULONG status, LPCWSTR text) override {
        // A run of progress reports is kept as its first entry, since their number depends on how
        // the data arrives. The end-of-download report is kept even within such a run.
        if (Events.empty() || Events.back().rfind("progress", 0) != 0 || status == BINDSTATUS_ENDDOWNLOADDATA)
            Events.push_back("progress " + std::to_string(progress) + "/" + std::to_string(max) + " " +
                             std::to_string(status) + (text && !*text ? " empty" : ""));
        return S_OK;
    }
    HRESULT OnStopBinding(HRESULT hr, LPCWSTR text) override {
        // Anything other than S_OK is written as "failed", other success codes included; the exact
        // code is kept in Result. The "empty" suffix marks a text that is present but has no
        // characters, as opposed to a null one.
        Events.push_back(std::string("stop ") + (hr == S_OK ? "ok" : "failed") +
                         (text && !*text ? " empty" : ""));
        Result = hr;
        ++Stops;
        // The end is reported from a loop pass, not by a message: wake AwaitStop's GetMessageW.
        PostMessageW(nullptr, WM_NULL, 0, 0);
        return S_OK;
    }
    HRESULT GetBindInfo(DWORD* flags, BINDINFO*) override {
        *flags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE;
        return S_OK;
    }
    HRESULT OnDataAvailable(DWORD flags, DWORD size, FORMATETC* format, STGMEDIUM* medium) override {
        // Flags and Sizes get an entry for every notification, while Events merges neighbouring
        // "data" entries. A test that wants to prove there was a single notification must
        // therefore look at Flags or Sizes.
        Flags.push_back(flags);
        Sizes.push_back(size);
        NoFormat = format == nullptr;
        // Bytes are collected only from a stream medium without a separate release object, so a
        // delivery in another form shows up as missing bytes.
        if (medium && medium->tymed == TYMED_ISTREAM && !medium->pUnkForRelease) {
            char buffer[4096];
            ULONG read = 0;
            // The end of the data shows as a successful read of 0 bytes, which is how TOwnedStream
            // answers there, so the success code alone could not end this loop.
            while (SUCCEEDED(medium->pstm->Read(buffer, sizeof buffer, &read)) && read > 0)
                Bytes.append(buffer, read);
        }
        if (Events.empty() || Events.back() != "data") Events.push_back("data");
        return S_OK;
    }
    HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

    // Notifications in order of arrival, as short texts that a test can compare as a whole list.
    std::vector<std::string> Events;
    std::vector<DWORD> Flags, Sizes;
    std::string Bytes;
    bool NoFormat = false;
    // E_PENDING stands until OnStopBinding replaces it, so a bind that never ended cannot pass for
    // a successful one.
    HRESULT Result = E_PENDING;
    // Also the signal that ends AwaitStop, hence it is raised before the message is posted.
    int Stops = 0;
};

// The three download tests below wait for the downloader, which in this test program never gets its first
// timer (the wait blocks with no timer due); disabled until that is understood.
class Binding : public ActiveXDriverTest {
  protected:
    void SetUp() override {
        ActiveXDriverTest::SetUp();
        Driver = MakeDriver();
        CreateBindCtx(0, Context.put());
        Recorder = MvComPtr<BindRecorder>::attach(new BindRecorder);
        // The callback is registered in the context, and that is how the driver finds it: Bind
        // itself passes only the context.
        RegisterBindStatusCallback(Context.get(), Recorder.get(), nullptr, 0);
    }
    void TearDown() override {
        // The context is let go before the driver, and the driver before the base fixture is torn
        // down.
        Context = nullptr;
        Driver.reset();
        ActiveXDriverTest::TearDown();
    }
    HRESULT Bind(IBindCtx* Ctx) {
        // Starts with a non-null dummy value, so that the check below proves the driver cleared
        // the pointer rather than left it alone.
        void* out = reinterpret_cast<void*>(1);
        HRESULT hr = static_cast<IMoniker*>(Driver.get())->BindToStorage(Ctx, nullptr, IID_IStream, &out);
        EXPECT_EQ(out, nullptr) << "the data only ever arrives through the callback";
        return hr;
    }
    // Runs the message loop until the download has reported its end.
    void AwaitStop() {
        MSG msg;
        // Stops is tested before waiting, so a download that has already ended does not block.
        // GetMessageW returning 0 for a quit message or -1 for an error also ends the loop, so
        // tests still check Result afterwards.
        while (Recorder->Stops == 0 && GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
    }

    std::unique_ptr<TmvFlashDriverActiveX> Driver;
    MvComPtr<IBindCtx> Context;
    MvComPtr<BindRecorder> Recorder;
    // What a complete in-memory delivery looks like. The 6 is BINDSTATUS_ENDDOWNLOADDATA, and
    // 100/100 is the same for any size, even for an empty stream.
    const TCalls Delivered{"start 0", "progress 100/100 6 empty", "data", "stop ok empty"};
};

TEST_F(Binding, AResourceArrivesWholeInOneNotification) {
    HRSRC info = FindResourceW(nullptr, u"CLEAROVERALL", RT_RCDATA);
    ASSERT_NE(info, nullptr);
    // The expected bytes are read straight from the program's resources, independently of the
    // driver.
    std::string expected(static_cast<const char*>(LockResource(LoadResource(nullptr, info))),
                         SizeofResource(nullptr, info));
    // The pending URL differs from the resource name in case and carries an extension, and it must
    // still find the resource.
    Driver->FPendingUrl = u"<res>ClearOverAll.swf";
    EXPECT_EQ(Bind(Context.get()), S_OK);
    EXPECT_EQ(Recorder->Events, Delivered);
    // First and last flag together in a single entry show that the data came in one piece.
    EXPECT_EQ(Recorder->Flags, (std::vector<DWORD>{BSCF_FIRSTDATANOTIFICATION | BSCF_LASTDATANOTIFICATION}));
    EXPECT_EQ(Recorder->Sizes, (std::vector<DWORD>{static_cast<DWORD>(expected.size())}));
    EXPECT_TRUE(Recorder->NoFormat);
    EXPECT_EQ(Recorder->Bytes, expected);
    // The bind uses up the pending URL, so every further bind in these tests has to set it again.
    EXPECT_EQ(Driver->FPendingUrl, u"");
}

TEST_F(Binding, AnEmbeddedMovieAndTheStreamCopyArriveAsCopies) {
    TmvFlashList list(nullptr);
    auto* item = static_cast<TmvFlashStream*>(list.GetFlashs()->Add());
    // Stored in mixed case and asked for in lower case below, so the lookup has to ignore case.
    item->SetFlashStore(u"Beer.SWF");
    item->FData->WriteBuffer("CWS embedded", 12);
    Driver->FPendingUrl = u"<list>beer.swf";
    EXPECT_EQ(Bind(Context.get()), S_OK);
    EXPECT_EQ(Recorder->Bytes, "CWS embedded");
    EXPECT_EQ(Recorder->Events, Delivered);

    TMemoryStream source;
    source.WriteBuffer("FLV stream", 10);
    Driver->LoadMovieFromStream(&source);
    // The second pass asks for the same copy again, which shows that a bind does not consume it.
    for (bool lower : {false, true}) {
        WideString token = Driver->StreamCopyToken();
        if (lower) // either case names the copy
            for (char16_t& c : token)
                c = static_cast<char16_t>(std::tolower(c));
        // Only the bytes are reset. Events keeps growing over these binds, which is why the
        // Delivered comparison stands before the loop.
        Recorder->Bytes.clear();
        Driver->FPendingUrl = u"<stream>" + token + u".flv";
        EXPECT_EQ(Bind(Context.get()), S_OK);
        EXPECT_EQ(Recorder->Bytes, "FLV stream") << "fetched again, long after the caller's stream";
    }
}

TEST_F(Binding, AnEmptyStreamStillSendsEveryNotification) {
    TMemoryStream empty;
    Driver->LoadMovieFromStream(&empty);
    Driver->FPendingUrl = u"<stream>" + Driver->StreamCopyToken() + u".swf";
    EXPECT_EQ(Bind(Context.get()), S_OK);
    EXPECT_EQ(Recorder->Events, Delivered);
    // One entry of size 0: the data notification is sent even though there is nothing to read.
    EXPECT_EQ(Recorder->Sizes, (std::vector<DWORD>{0}));
}

TEST_F(Binding, FailuresSendNoNotification) {
    TMemoryStream source;
    source.WriteBuffer("CWS", 3);
    Driver->LoadMovieFromStream(&source);
    const WideString token = Driver->StreamCopyToken();
    // Picks a token that is sure to differ from the real one: normally 00000001, or 00000002 if
    // that happens to be the current token.
    const WideString wrong = token == u"00000001" ? u"00000002" : u"00000001";

    MvComPtr<IBindCtx> empty, plain;
    CreateBindCtx(0, empty.put());
    CreateBindCtx(0, plain.put());
    // Something under the key that is no bind-status callback.
    std::u16string key = MV_BSCB_HOLDER_KEY;
    // The other context serves as the registered object: it is a valid COM object but does not
    // offer the callback interface.
    plain->RegisterObjectParam(key.data(), empty.get());

    struct Case {
        const char* Name;
        IBindCtx* Context;
        WideString Pending;
    };
    // The first three cases vary the context, the others the location. A stream copy is loaded, so
    // the two token cases fail because the token does not match, not because there is no copy.
    const Case cases[] = {
        {"no bind context", nullptr, u"<list>beer.swf"},
        {"nothing registered", empty.get(), u"<list>beer.swf"},
        {"no callback", plain.get(), u"<list>beer.swf"},
        {"missing resource", Context.get(), u"<res>NoSuchSkin.swf"},
        {"missing item", Context.get(), u"<list>nosuch.swf"},
        {"wrong token", Context.get(), u"<stream>" + wrong + u".swf"},
        {"short token", Context.get(), u"<stream>" + token.substr(0, 7)},
    };
    for (const Case& c : cases) {
        Driver->FPendingUrl = c.Pending;
        EXPECT_EQ(Bind(c.Context), E_FAIL) << c.Name;
    }
    // Checked once after all cases, since the same recorder serves every case that has a callback.
    EXPECT_TRUE(Recorder->Events.empty());
}

TEST_F(Binding, APlainLocationIsDownloaded) {
    LoopbackServer server;
    server.on("/movie.swf", {"200 OK", std::string(50000, 'm'), 8192});
    // As the control asks: through CreateMoniker with a real URL.
    std::u16string url = server.url("/movie.swf");
    IMoniker* moniker = nullptr;
    ASSERT_EQ(Driver->CreateMoniker(url.data(), nullptr, &moniker, 0), S_OK);
    // Only the test's own reference is given up; the URL stays with the driver, which the next
    // line binds.
    moniker->Release();
    EXPECT_EQ(Bind(Context.get()), S_OK);
    EXPECT_TRUE(Recorder->Events.empty()) << "the downloader reports later";
    EXPECT_EQ(Driver->FPendingUrl, u"");
    AwaitStop();
    EXPECT_EQ(Recorder->Result, S_OK);
    // Compared inside EXPECT_TRUE so that a mismatch prints the length instead of 50000
    // characters.
    EXPECT_TRUE(Recorder->Bytes == std::string(50000, 'm')) << Recorder->Bytes.size() << " bytes";
    EXPECT_TRUE(Recorder->Flags.back() & BSCF_LASTDATANOTIFICATION);
    // A single request shows that the driver did not fetch the movie a second time.
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(Binding, ADownloadThatFailsHalfWayEndsWithAFailure) {
    LoopbackServer server;
    LoopbackServer::Reply reply{"200 OK", std::string(40000, 'x'), 4096};
    reply.cut = 10000;
    server.on("/broken.swf", reply);
    Driver->FPendingUrl = server.url("/broken.swf");
    // The bind only starts the download, so it succeeds here; the failure arrives later through
    // OnStopBinding.
    EXPECT_EQ(Bind(Context.get()), S_OK);
    AwaitStop();
    EXPECT_TRUE(FAILED(Recorder->Result));
    // Data may be announced before the break, but none of it may be marked as the last, or a
    // consumer would take the part for the whole.
    for (DWORD flags : Recorder->Flags)
        EXPECT_FALSE(flags & BSCF_LASTDATANOTIFICATION);
    EXPECT_LE(Recorder->Bytes.size(), 10000u);
}

TEST_F(Binding, ALocalPathIsReadThroughTheDownloader) {
    // The percent sign is deliberate: DownloadLocation writes it as %25 when it turns an absolute
    // path into a file URL, so that it is not read as the start of an escape.
    const std::string path = (ScratchFolder() / "local movie%.swf").string();
    std::ofstream(path) << "local";
    Driver->FPendingUrl = Utf8ToWide(path);
    EXPECT_EQ(Bind(Context.get()), S_OK);
    AwaitStop();
    EXPECT_EQ(Recorder->Result, S_OK);
    EXPECT_EQ(Recorder->Bytes, "local");
    std::remove(path.c_str());
}

TEST_F(Binding, WithoutTheDownloaderAPlainLocationFails) {
    ASSERT_TRUE(MvHideBuiltinModule("urlmon.dll", true));
    // The unit is restarted after each change of the module's visibility, here and below, so that
    // the driver meets the new state.
    MvRestartUnit(mv_driver_activex);
    Driver->FPendingUrl = u"http://127.0.0.1:1/movie.swf";
    EXPECT_EQ(Bind(Context.get()), E_FAIL);
    // The pending URL is used up even when the bind fails, so it cannot leak into the next one.
    EXPECT_EQ(Driver->FPendingUrl, u"");
    MvHideBuiltinModule("urlmon.dll", false);
    // A location that cannot be fetched fails at once as well.
    MvRestartUnit(mv_driver_activex);
    // With the downloader visible again, an empty location must fail from Bind itself and not
    // through a later notification.
    Driver->FPendingUrl = u"";
    EXPECT_EQ(Bind(Context.get()), E_FAIL);
    EXPECT_TRUE(Recorder->Events.empty());
}

} // namespace
