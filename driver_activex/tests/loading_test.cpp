// Starting a load: the URL the control is asked to load, the wrapper's variables for a video, the stream
// copy, and a failed load that changes nothing.
#include "driver_test_support.h"

namespace {

using Loading = ActiveXDriverTest;

// One driver runs through all rows, so each load also replaces the state of the one before. The
// video test is case-sensitive: a.flv goes through the wrapper movie, while CLIP.FLV is loaded
// directly. Backslashes are turned into slashes for a video, as its path becomes a variable's
// value, but are kept for other movies. The variables follow LoadMovie because they are meant for
// the wrapper.
TEST_F(Loading, LoadMovieAsksTheControlForAUrl) {
    auto d = MakeDriver();
    struct Case {
        std::u16string Name;
        TCalls Expected;
        std::u16string Movie;
        bool Flv;
    };
    const Case cases[] = {
        {u"beer.swf",
         {"LoadMovie 0 http://mirvanemovie/beer.swf", "OnWindowMessage 0x0 0x0 0x0"},
         u"beer.swf",
         false},
        {u"C:\\clips\\a.flv",
         {"LoadMovie 0 flvplayback.swf", "SetVariable flv.skin = ClearOverAll.swf",
          "SetVariable flv.volume = 50", "SetVariable flv.contentPath = http://mirvanemovie/C:/clips/a.flv",
          "OnWindowMessage 0x0 0x0 0x0"},
         u"C:/clips/a.flv",
         true},
        {u"CLIP.FLV",
         {"LoadMovie 0 http://mirvanemovie/CLIP.FLV", "OnWindowMessage 0x0 0x0 0x0"},
         u"CLIP.FLV",
         false},
        {u"dir\\movie.swf",
         {"LoadMovie 0 http://mirvanemovie/dir\\movie.swf", "OnWindowMessage 0x0 0x0 0x0"},
         u"dir\\movie.swf",
         false},
    };
    for (const Case& c : cases) {
        TakeCalls();
        d->LoadMovie(c.Name);
        EXPECT_EQ(TakeCalls(), c.Expected) << WideToUtf8(c.Name);
        EXPECT_EQ(d->FMovie, c.Movie);
        EXPECT_EQ(d->FIsFlv, c.Flv);
    }
    d->LoadMovie(u"");
    EXPECT_TRUE(TakeCalls().empty()) << "an empty name does nothing at all";
    EXPECT_EQ(d->FMovie, u"dir\\movie.swf");
}

// Entry 0 is the wrapper's load. The skin gets .swf appended, so the field holds the bare name,
// and the volume is passed on without being limited to a range.
TEST_F(Loading, AVideoTakesTheDriversSkinAndVolume) {
    auto d = MakeDriver();
    d->FSkin = u"SteelOverAll";
    d->FVolume = -5;
    TakeCalls();
    d->LoadMovie(u"a.flv");
    TCalls calls = TakeCalls();
    EXPECT_EQ(calls[1], "SetVariable flv.skin = SteelOverAll.swf");
    EXPECT_EQ(calls[2], "SetVariable flv.volume = -5");
}

// A stream has no name, so its first three bytes decide: FLV means a video. Streams too short to
// hold the mark, including an empty one, count as plain movies and are still loaded. The expected
// order differs from a load by name, with contentPath ahead of skin and volume.
TEST_F(Loading, StreamsPlayFromTheDriversOwnCopy) {
    auto d = MakeDriver();
    struct Case {
        std::string Bytes;
        bool Flv;
    };
    const Case cases[] = {
        {"FLV\x01\x05", true}, {"CWS\x08", false}, {"FWS\x08", false}, {"FL", false}, {"", false}};
    for (const Case& c : cases) {
        auto stream = std::make_unique<TMemoryStream>();
        stream->WriteBuffer(c.Bytes.data(), static_cast<int32_t>(c.Bytes.size()));
        // A known name is put in so that the empty one afterwards shows the load cleared it.
        d->FMovie = u"before";
        TakeCalls();
        d->LoadMovieFromStream(stream.get());
        stream.reset(); // the caller may free its stream at once
        // The token is read after the load and must match the URL the control was given, eight
        // uppercase hex digits, with the extension following the detected kind.
        const std::string location = "http://mirvanemovie/<stream>" + WideToUtf8(d->StreamCopyToken());
        ASSERT_EQ(d->StreamCopyToken().size(), 8u);
        EXPECT_EQ(WideToUtf8(d->StreamCopyToken()).find_first_not_of("0123456789ABCDEF"), std::string::npos);
        if (c.Flv)
            EXPECT_EQ(
                TakeCalls(),
                (TCalls{"LoadMovie 0 flvplayback.swf", "SetVariable flv.contentPath = " + location + ".flv",
                        "SetVariable flv.skin = ClearOverAll.swf", "SetVariable flv.volume = 50"}));
        else
            EXPECT_EQ(TakeCalls(), (TCalls{"LoadMovie 0 " + location + ".swf"})) << "no WM_NULL on this path";
        EXPECT_EQ(d->FMovie, u"");
        EXPECT_EQ(d->FIsFlv, c.Flv);
        ASSERT_TRUE(d->FStreamCopy);
        EXPECT_EQ(d->FStreamCopy->GetSize(), static_cast<int64_t>(c.Bytes.size()));
    }
}

// A first load succeeds so that there is state to keep. The three failures cover a direct movie, a
// video by name and a video stream. Name and video flag must change after LoadMovie has succeeded
// and not before, or the failed loads would leave their own values behind.
TEST_F(Loading, AFailedLoadRaisesAndChangesNothing) {
    auto d = MakeDriver();
    d->LoadMovie(u"first.swf");
    Record->LoadMovieResult = E_ACCESSDENIED;
    TakeCalls();
    for (const char16_t* name : {u"second.swf", u"clip.flv"}) {
        try {
            d->LoadMovie(name);
            // Reached when the load returns normally, which would otherwise let the test pass
            // without checking the error code.
            ADD_FAILURE() << "no error";
        } catch (const EmvActiveXError& e) {
            EXPECT_EQ(e.ErrorCode(), E_ACCESSDENIED);
        }
    }
    TMemoryStream stream;
    stream.WriteBuffer("FLV", 3);
    EXPECT_THROW(d->LoadMovieFromStream(&stream), EmvActiveXError);
    EXPECT_EQ(TakeCalls(), (TCalls{"LoadMovie 0 http://mirvanemovie/second.swf",
                                   "LoadMovie 0 flvplayback.swf", "LoadMovie 0 flvplayback.swf"}))
        << "no variables and no WM_NULL after the failure";
    EXPECT_EQ(d->FMovie, u"first.swf");
    EXPECT_FALSE(d->FIsFlv);
}

// The puts show how a bool crosses over: true is sent as -1 and false as 0. The getters run before
// the list is taken, so their calls are part of it.
TEST_F(Loading, TransportAndFramesAreOneCallEach) {
    auto d = MakeDriver();
    TakeCalls();
    d->Play();
    d->StopPlay();
    d->Rewind();
    d->Forward();
    d->Back();
    d->SetLoop(true);
    d->SetLoop(false);
    d->GotoFrame(7);
    EXPECT_FALSE(d->GetLoop());
    EXPECT_TRUE(d->IsPlaying());
    EXPECT_EQ(d->CurrentFrame(), 3);
    EXPECT_EQ(d->TotalFrames(), 12);
    EXPECT_EQ(TakeCalls(),
              (TCalls{"Play", "StopPlay", "Rewind", "Forward", "Back", "put_Loop -1", "put_Loop 0",
                      "put_FrameNum 7", "get_Loop", "IsPlaying", "CurrentFrame", "TotalFrames"}));
    // From here each player call reports a failure, which must surface as an exception both from a
    // method without a result and from one that would otherwise return a number.
    Record->FlashCallResult = E_FAIL;
    EXPECT_THROW(d->Play(), EmvActiveXError);
    EXPECT_THROW(d->CurrentFrame(), EmvActiveXError);
}

} // namespace
