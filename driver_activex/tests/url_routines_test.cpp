// The URL string routines and CreateMoniker's classification of every requested URL.
#include "driver_test_support.h"

#include <fstream>

namespace {

TEST(UrlRoutines, WideStrPosAndReplaceAll) {
    EXPECT_EQ(WideStrPos(u"abcabc", u"ca"), 2u);
    EXPECT_EQ(WideStrPos(u"", u"a"), WideString::npos);
    EXPECT_EQ(WideStrPos(u"abc", u""), WideString::npos);
    EXPECT_EQ(WideStrPos(u"ab", u"abc"), WideString::npos);
    EXPECT_EQ(WideReplaceAll(u"a\\b\\c", u"\\", u"/"), u"a/b/c");
    EXPECT_EQ(WideReplaceAll(u"aaa", u"a", u"aa"), u"aaaaaa") << "inserted text is never scanned again";
    EXPECT_EQ(WideReplaceAll(u"aXa", u"a", u"a"), u"aXa");
    EXPECT_EQ(WideReplaceAll(u"AbA", u"a", u"x"), u"AbA") << "case-sensitive";
}

TEST(UrlRoutines, UrlFileName) {
    EXPECT_EQ(UrlFileName(DummyPrefix() + u"dir/Clip%20One.FLV?x=1"), u"clip one.flv");
    EXPECT_EQ(UrlFileName(u"C:\\Movies\\Beer.SWF"), u"beer.swf");
    EXPECT_EQ(UrlFileName(u"a%2Fb%3Fc"), u"b") << "decoded slash and question mark cut too";
    EXPECT_EQ(UrlFileName(u"x|y&z"), u"y");
    EXPECT_EQ(UrlFileName(u"%41.swf"), u"%41.swf") << "no other escape is decoded";
}

TEST(UrlRoutines, DummyPrefixIsTheDummyBaseUrlAndASlash) {
    EXPECT_EQ(DummyPrefix(), DummyBaseUrl + u"/");
}

class Classification : public ActiveXDriverTest {
  protected:
    void SetUp() override {
        ActiveXDriverTest::SetUp();
        FFile = (ScratchFolder() / "Existing Movie.swf").string();
        std::ofstream(FFile) << "movie";
    }
    void TearDown() override {
        std::remove(FFile.c_str());
        ActiveXDriverTest::TearDown();
    }
    std::string FFile;
};

TEST_F(Classification, UrlFileExistsDecodesAndTakesFileUrls) {
    const std::u16string path = Utf8ToWide(FFile);
    EXPECT_TRUE(UrlFileExists(path));
    EXPECT_TRUE(UrlFileExists(WideReplaceAll(path, u" ", u"%20")));
    EXPECT_TRUE(UrlFileExists(u"file://" + path + u"?x=1"));
    EXPECT_FALSE(UrlFileExists(path + u".missing"));
    EXPECT_FALSE(UrlFileExists(Utf8ToWide(ScratchFolder().string()))) << "a folder is no file";
    EXPECT_FALSE(UrlFileExists(u""));
}

TEST_F(Classification, CreateMonikerRecordsWhatTheBindDelivers) {
    // Only this test puts a movie beside the program: test processes run side by side, so a file
    // every test made and removed would vanish under this one.
    const std::u16string nextToProgram = TestProgramDirectory() + u"mvtest_next_to_program.swf";
    std::ofstream(WideToUtf8(nextToProgram)) << "movie";
    struct RemoveAfterwards {
        std::string Path;
        ~RemoveAfterwards() { std::remove(Path.c_str()); }
    } removeAfterwards{WideToUtf8(nextToProgram)};
    TmvFlashList list(nullptr);
    auto* item = static_cast<TmvFlashStream*>(list.GetFlashs()->Add());
    item->SetFlashStore(u"Beer.SWF");
    item->FData->WriteBuffer("CWS", 3);
    auto d = MakeDriver();
    const std::u16string prefix = DummyPrefix();
    const std::u16string dir = TestProgramDirectory();
    const std::u16string missingDrivePath = u"Q:\\no\\such\\movie.swf";
    struct Case {
        std::u16string Asked;
        HRESULT Result;
        std::u16string Recorded; // what FPendingUrl holds afterwards
    };
    const Case cases[] = {
        {prefix + u"beer.swf", S_OK, u"<list>beer.swf"},
        {u"./beer.swf", S_OK, u"<list>beer.swf"},
        {u"ClearOverAll.swf", S_OK, u"<res>ClearOverAll.swf"},
        {prefix + u"mvtest_next_to_program.swf", S_OK, WideReplaceAll(nextToProgram, u"\\", u"/")},
        {u"mvtest_next_to_program.swf", S_OK, WideReplaceAll(nextToProgram, u"\\", u"/")},
        {prefix + u"movie.swf", S_OK, u"movie.swf"},
        {prefix + u"./skin.xml", S_OK, u"skin.xml"},
        {prefix + u"<stream>0000002A.flv", S_OK, u"<stream>0000002A.flv"},
        {prefix + Utf8ToWide(FFile), S_OK, Utf8ToWide(FFile)},
        {u"http://127.0.0.1:8080/dir\\clip.flv", S_OK, u"http://127.0.0.1:8080/dir\\clip.flv"},
        {u"http://example.invalid/page", S_OK, u"http://example.invalid/page"},
        {u"rtmp://host/youtube-like", S_OK, u"rtmp://host/youtube-like"},
        {u"data\\clip.FLV.swf", S_OK, u"data/clip.FLV.swf"},
        {u"ftp://host/page.html", E_NOTIMPL, u""},
        {prefix + u"clip.FLV", E_NOTIMPL, u""},
        {prefix + u"movie.SWF", E_NOTIMPL, u""},
    };
    for (const Case& c : cases) {
        d->FPendingUrl.clear();
        IMoniker* moniker = reinterpret_cast<IMoniker*>(1);
        std::u16string asked = c.Asked;
        EXPECT_EQ(d->CreateMoniker(asked.data(), nullptr, &moniker, 0), c.Result) << WideToUtf8(c.Asked);
        EXPECT_EQ(moniker, c.Result == S_OK ? static_cast<IMoniker*>(d.get()) : nullptr)
            << WideToUtf8(c.Asked);
        if (moniker) moniker->Release();
        EXPECT_EQ(d->FPendingUrl, c.Recorded) << WideToUtf8(c.Asked);
    }
}

TEST_F(Classification, SomeRequestsRecordNothing) {
    auto d = MakeDriver();
    const std::u16string prefix = DummyPrefix();
    for (std::u16string asked : {std::u16string(u"file://"), prefix + u"Q:\\no\\such\\movie.swf",
                                 std::u16string(u"file:///no/such/movie.swf")}) {
        d->FPendingUrl = u"earlier";
        IMoniker* moniker = nullptr;
        EXPECT_EQ(d->CreateMoniker(asked.data(), nullptr, &moniker, 0), S_OK) << WideToUtf8(asked);
        EXPECT_EQ(moniker, static_cast<IMoniker*>(d.get()));
        moniker->Release();
        EXPECT_EQ(d->FPendingUrl, u"earlier") << WideToUtf8(asked);
    }
}

TEST_F(Classification, TheLastRequestWins) {
    auto d = MakeDriver();
    IBindHost& host = *d;
    std::u16string first = DummyPrefix() + u"one.swf", second = DummyPrefix() + u"two.swf";
    IMoniker* a = nullptr;
    IMoniker* b = nullptr;
    host.CreateMoniker(first.data(), nullptr, &a, 0);
    host.CreateMoniker(second.data(), nullptr, &b, 0);
    EXPECT_EQ(a, b) << "always the driver's own moniker";
    EXPECT_EQ(d->FPendingUrl, u"two.swf");
    a->Release();
    b->Release();
    // The control finds the bind host through the site's service provider.
    MvComPtr<IBindHost> found;
    EXPECT_EQ(d->QueryService(SID_SBindHost, IID_IBindHost, found.put_void()), S_OK);
    EXPECT_EQ(found.get(), &host);
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(d->QueryService(SID_SBindHost, IID_IStream, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

} // namespace
