// Loading through the site's bind host: bytes in one block inside BindToStorage, a pull stream in
// several chunks, a failure half-way, a refused bind, a malformed movie; the ReadyState and OnProgress
// events that go with them.
#include "test_container.h"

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
    ASSERT_EQ(flash->LoadMovie(0, Bstr(movie_url)), S_OK);
    container->pull_chunk(movie.size() / 2);
    container->pull_end(INET_E_DOWNLOAD_FAILURE);
    EXPECT_EQ(total_frames(), 0);
    EXPECT_EQ(ready_state(), 4);
    EXPECT_EQ(percent_loaded(), 0);
    for (LONG p : events->values_of(MV_DISPID_ONPROGRESS))
        EXPECT_LT(p, 100);
    // The control takes the next load as if nothing had happened.
    container->delivery = Delivery::in_bind;
    ASSERT_EQ(flash->LoadMovie(0, Bstr(movie_url)), S_OK);
    EXPECT_EQ(total_frames(), 5);
}

TEST_F(Loading, AMalformedMovieOrARefusedBindLeavesNothingLoaded) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Delivery delivery;
    };
    // Cut inside the header: a movie cut later still shows the frames it holds.
    std::vector<uint8_t> truncated(movie.begin(), movie.begin() + 12);
    const Case cases[] = {
        {"not a movie", {'h', 'e', 'l', 'l', 'o'}, Delivery::in_bind},
        {"empty", {}, Delivery::in_bind},
        {"truncated header", truncated, Delivery::in_bind},
        {"refused", movie, Delivery::refuse},
    };
    for (const Case& c : cases) {
        container->files[u"http://mirvane.test/bad.swf"] = c.bytes;
        container->delivery = c.delivery;
        EXPECT_EQ(flash->LoadMovie(0, Bstr(u"http://mirvane.test/bad.swf")), S_OK) << c.what;
        EXPECT_EQ(total_frames(), 0) << c.what;
        EXPECT_EQ(ready_state(), 4) << c.what;
    }
    container->delivery = Delivery::in_bind;
    ASSERT_EQ(flash->LoadMovie(0, Bstr(movie_url)), S_OK);
    EXPECT_EQ(total_frames(), 5);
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
