// Frame ticks come from the platform's timers on the manual clock: the pace of a rate, stopping,
// restarting, catching up after a stall, and a callback that stops or destroys its own ticker.
#include "mv/face/frame_ticker.h"
#include "win/clock.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace mv::face {
namespace {

struct FrameTickerTest : ::testing::Test {
    MvScopedManualClock clock{1000};
    int frames = 0;
};

TEST_F(FrameTickerTest, KeepsThePaceOfItsRate) {
    struct Case {
        double rate;
        uint64_t after_ms;
        int frames;
    };
    const Case cases[] = {{12, 1000, 12}, {24, 1000, 24}, {30, 500, 15},
                          {7, 3000, 21},  {12, 83, 0},    {12, 84, 1}};
    for (const Case& c : cases) {
        FrameTicker ticker([&] { ++frames; });
        frames = 0;
        ticker.set_rate(c.rate);
        clock.advance(c.after_ms);
        EXPECT_EQ(frames, c.frames) << c.rate << " fps after " << c.after_ms << " ms";
    }
}

TEST_F(FrameTickerTest, StopsAtRateZeroAndRestartsCountingFromNow) {
    FrameTicker ticker([&] { ++frames; });
    ticker.set_rate(10);
    clock.advance(250);
    EXPECT_EQ(frames, 2);
    ticker.set_rate(0);
    EXPECT_FALSE(ticker.running());
    clock.advance(1000);
    EXPECT_EQ(frames, 2);
    ticker.set_rate(10);
    clock.advance(99);
    EXPECT_EQ(frames, 2);
    clock.advance(1);
    EXPECT_EQ(frames, 3);
}

TEST_F(FrameTickerTest, AHighRateCatchesUpAFewFramesPerTickAtMost) {
    // 120 fps asks for ticks every 8.3 ms, but timers fire every 10 ms at the most: the ticks make
    // up the difference.
    FrameTicker ticker([&] { ++frames; });
    ticker.set_rate(120);
    clock.advance(1000);
    EXPECT_EQ(frames, 120);
}

TEST_F(FrameTickerTest, ACallbackMayStopOrDestroyItsTicker) {
    std::unique_ptr<FrameTicker> ticker;
    ticker = std::make_unique<FrameTicker>([&] {
        if (++frames == 2) ticker->stop();
    });
    ticker->set_rate(100);
    clock.advance(1000);
    EXPECT_EQ(frames, 2);

    frames = 0;
    ticker = std::make_unique<FrameTicker>([&] {
        ++frames;
        ticker.reset();
    });
    ticker->set_rate(100);
    clock.advance(1000);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(ticker, nullptr);
}

TEST_F(FrameTickerTest, NonsenseRatesDoNotTick) {
    FrameTicker ticker([&] { ++frames; });
    for (double rate :
         {-5.0, 0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        ticker.set_rate(rate);
        EXPECT_FALSE(ticker.running()) << rate;
    }
    clock.advance(1000);
    EXPECT_EQ(frames, 0);
}

} // namespace
} // namespace mv::face
