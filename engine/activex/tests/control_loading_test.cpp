// Loading through the site's bind host: bytes in one block inside BindToStorage, a pull stream in
// several chunks, a failure half-way, a refused bind, a malformed movie; the ReadyState and OnProgress
// events that go with them, and what the diagnostics log says of each load.
#include "test_container.h"

#include "mv/swf/avm1_assembler.h"
#include "support/log_capture.h"

namespace mv::activex::test {
namespace {

const char16_t* const movie_url = u"http://mirvane.test/movie.swf";

class Loading : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        movie = moving_rect_movie();
        container->files[movie_url] = movie;
        container->create();
        flash = container->as<ImvFlashPlayer>();
        ASSERT_TRUE(flash);
        events = MvComPtr<EventRecorder>::attach(new EventRecorder);
        ASSERT_NE(advise(container->control.get(), DIID_ImvFlashPlayerEvents, events->unknown()), 0u);
    }
    LONG total_frames() {
        LONG total = -1;
        EXPECT_EQ(flash->get_TotalFrames(&total), S_OK);
        return total;
    }
    LONG ready_state() {
        LONG state = -1;
        EXPECT_EQ(flash->get_ReadyState(&state), S_OK);
        return state;
    }
    LONG percent_loaded() {
        LONG percent = -1;
        EXPECT_EQ(flash->PercentLoaded(&percent), S_OK);
        return percent;
    }
    std::vector<uint8_t> movie;
    MvComPtr<ImvFlashPlayer> flash;
    MvComPtr<EventRecorder> events;
};

TEST_F(Loading, OneBlockInsideTheBindLoadsAtOnceWithEvents) {
    ASSERT_EQ(flash->LoadMovie(0, Bstr(movie_url)), S_OK);
    EXPECT_EQ(total_frames(), 5);
    EXPECT_EQ(ready_state(), 4);
    EXPECT_EQ(percent_loaded(), 100);
    EXPECT_EQ(events->values_of(MV_DISPID_ONREADYSTATECHANGE), (std::vector<LONG>{1, 4}));
    ASSERT_FALSE(events->values_of(MV_DISPID_ONPROGRESS).empty());
    EXPECT_EQ(events->values_of(MV_DISPID_ONPROGRESS).back(), 100);
    BSTR url = nullptr;
    EXPECT_EQ(flash->get_Movie(&url), S_OK);
    EXPECT_EQ(std::u16string(url), movie_url);
    SysFreeString(url);
}

TEST_F(Loading, APullStreamInSeveralChunksStartsTheMovieWhenComplete) {
    container->delivery = Delivery::pull_stream;
    ASSERT_EQ(flash->LoadMovie(0, Bstr(movie_url)), S_OK);
    EXPECT_EQ(ready_state(), 1);
    const size_t chunk = movie.size() / 3 + 1;
    container->pull_chunk(chunk);
    EXPECT_EQ(total_frames(), 0);
    LONG partial = percent_loaded();
    EXPECT_GT(partial, 0);
    EXPECT_LT(partial, 100);
    container->pull_chunk(chunk);
    container->pull_chunk(chunk);
    EXPECT_EQ(total_frames(), 0); // not before the end of the stream
    container->pull_end();
    EXPECT_EQ(total_frames(), 5);
    EXPECT_EQ(ready_state(), 4);
    std::vector<LONG> progress = events->values_of(MV_DISPID_ONPROGRESS);
    ASSERT_GE(progress.size(), 3u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
}

TEST_F(Loading, AFailureHalfWayLoadsNothingAndLeavesTheControlReady) {
    container->delivery = Delivery::pull_stream;
    LogCapture log;
    ASSERT_EQ(flash->LoadMovie(0, Bstr(movie_url)), S_OK);
    container->pull_chunk(movie.size() / 2);
    container->pull_end(INET_E_DOWNLOAD_FAILURE);
    EXPECT_EQ(total_frames(), 0);
    EXPECT_TRUE(log.Has(MvLogLevel::Warning, "engine",
                        "cannot load http://mirvane.test/movie.swf: the download failed (0x800C0008)"))
        << log.Text();
    EXPECT_EQ(ready_state(), 4);
    EXPECT_EQ(percent_loaded(), 0);
    for (LONG p : events->values_of(MV_DISPID_ONPROGRESS))
        EXPECT_LT(p, 100);
    // The control takes the next load as if nothing had happened.
    container->delivery = Delivery::in_bind;
    ASSERT_EQ(flash->LoadMovie(0, Bstr(movie_url)), S_OK);
    EXPECT_EQ(total_frames(), 5);
}

TEST_F(Loading, AMalformedMovieOrARefusedBindLeavesNothingLoadedAndTheLogSaysWhy) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Delivery delivery;
        const char* says; // the start of the line the load puts on the log
    };
    // Cut inside the header: a movie cut later still shows the frames it holds.
    std::vector<uint8_t> truncated(movie.begin(), movie.begin() + 12);
    const Case cases[] = {
        {"not a movie",
         {'h', 'e', 'l', 'l', 'o'},
         Delivery::in_bind,
         "cannot play http://mirvane.test/bad.swf: "},
        {"empty", {}, Delivery::in_bind, "cannot play http://mirvane.test/bad.swf: "},
        {"truncated header", truncated, Delivery::in_bind, "cannot play http://mirvane.test/bad.swf: "},
        {"refused", movie, Delivery::refuse,
         "cannot load http://mirvane.test/bad.swf: the container could not deliver it (0x80004005)"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        container->files[u"http://mirvane.test/bad.swf"] = c.bytes;
        container->delivery = c.delivery;
        EXPECT_EQ(flash->LoadMovie(0, Bstr(u"http://mirvane.test/bad.swf")), S_OK) << c.what;
        EXPECT_EQ(total_frames(), 0) << c.what;
        EXPECT_EQ(ready_state(), 4) << c.what;
        EXPECT_TRUE(log.Has(MvLogLevel::Warning, "engine", c.says)) << c.what << "\n" << log.Text();
    }
    container->delivery = Delivery::in_bind;
    ASSERT_EQ(flash->LoadMovie(0, Bstr(movie_url)), S_OK);
    EXPECT_EQ(total_frames(), 5);
}

// A movie the engine plays only in part: what it skips, and how much of a cut file it could read.
TEST_F(Loading, TheLogSaysWhatOfAMovieTheEngineSkips) {
    swf::MovieWriter writer(9, {0, 100 * 20, 0, 50 * 20}, 10);
    const std::uint8_t actionscript3[] = {0x08, 0, 0, 0};
    writer.raw_tag(static_cast<std::uint16_t>(swf::TagCode::file_attributes), actionscript3);
    const std::uint8_t binary_data[] = {1, 0, 0, 0, 0, 0, 'x'}; // character 1, reserved, one byte
    writer.raw_tag(static_cast<std::uint16_t>(swf::TagCode::define_binary_data), binary_data);
    for (int frame = 0; frame < 4; ++frame)
        writer.show_frame();
    std::vector<uint8_t> bytes = writer.finish();
    bytes.resize(bytes.size() - 4); // the last frame and the End tag are gone
    container->files[u"http://mirvane.test/partly.swf"] = bytes;
    LogCapture log;
    ASSERT_EQ(flash->LoadMovie(0, Bstr(u"http://mirvane.test/partly.swf")), S_OK);
    const std::string url = "http://mirvane.test/partly.swf: ";
    EXPECT_TRUE(log.Has(MvLogLevel::Info, "engine", "playing " + url + "SWF 9")) << log.Text();
    EXPECT_TRUE(log.Has(MvLogLevel::Warning, "engine", url + "an ActionScript 3 movie")) << log.Text();
    EXPECT_TRUE(
        log.Has(MvLogLevel::Warning, "engine", url + "not played yet: binary data (1 DefineBinaryData)"))
        << log.Text();
    EXPECT_TRUE(log.Has(MvLogLevel::Warning, "engine", url + "the file is cut short: 3 of 4 frames"))
        << log.Text();
}

// The movie's trace output and its scripts' errors reach the log as the frames play.
TEST_F(Loading, TheLogCarriesTheMoviesTraceAndItsScriptErrors) {
    swf::MovieWriter writer(8, {0, 100 * 20, 0, 50 * 20}, 10);
    writer.do_action(swf::assemble_avm1("push \"hello\"; trace; push \"oops\"; throw"));
    writer.show_frame();
    container->files[u"http://mirvane.test/script.swf"] = writer.finish();
    LogCapture log;
    ASSERT_EQ(flash->LoadMovie(0, Bstr(u"http://mirvane.test/script.swf")), S_OK);
    EXPECT_TRUE(log.Has(MvLogLevel::Info, "trace", "hello")) << log.Text();
    EXPECT_TRUE(log.Has(MvLogLevel::Warning, "engine", "oops")) << log.Text();
}

TEST_F(Loading, ANewLoadReplacesOneStillArrivingAndAnEmptyUrlUnloads) {
    container->delivery = Delivery::pull_stream;
    ASSERT_EQ(flash->LoadMovie(0, Bstr(movie_url)), S_OK);
    container->pull_chunk(10);
    container->delivery = Delivery::in_bind;
    ASSERT_EQ(flash->LoadMovie(0, Bstr(movie_url)), S_OK);
    EXPECT_EQ(total_frames(), 5);
    container->pull_chunk(movie.size()); // the old download's late data goes nowhere
    container->pull_end();
    EXPECT_EQ(total_frames(), 5);

    ASSERT_EQ(flash->LoadMovie(0, nullptr), S_OK);
    EXPECT_EQ(total_frames(), 0);
    EXPECT_EQ(flash->LoadMovie(1, Bstr(movie_url)), E_NOTIMPL);
}

TEST_F(Loading, WithoutABindHostOnlyWebUrlsAreFetchedByTheControl) {
    container->offer_bind_host = false;
    ASSERT_EQ(flash->LoadMovie(0, Bstr(u"C:\\movies\\movie.swf")), S_OK);
    EXPECT_TRUE(container->monikers_requested.empty());
    EXPECT_EQ(total_frames(), 0);
    EXPECT_EQ(ready_state(), 4);
}

} // namespace
} // namespace mv::activex::test
