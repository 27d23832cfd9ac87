// End to end: the Netscape driver with the real plug-in library (npswf32.dll beside this program) plays
// the demo movie, and gives the same pixels as the ActiveX driver with the real Flash control
// (registered by the test in a registry of its own) for the same movie, size and frame.
#include "real_engines.h"

#include "vcl/forms.h"
#include "win/clock.h"
#include "win/modules.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Plays the demo movie through the real engines and judges the result by frame numbers and by the
// pixels of the driver's surface. Each test loads the movie from memory into new drivers, then
// moves on by advancing a manual clock or by jumping to a frame. Pixels copies the surface and
// Covered counts what was drawn on it, so that surfaces can be compared after the driver has gone
// on.
class Playback : public RealEnginesTest<> {
  protected:
    // Returns void because ASSERT_FALSE needs that; when it fails it leaves this helper only, and
    // the calling test goes on without a movie.
    static void LoadDemoMovie(TmvFlashDriver& Driver) {
        std::ifstream in(MV_DEMO_MOVIE, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(bytes.empty()) << MV_DEMO_MOVIE;
        TMemoryStream movie;
        movie.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        // Writing leaves the position at the end, so without this step the driver would find
        // nothing to read.
        movie.SetPosition(0);
        Driver.LoadMovieFromStream(&movie);
    }

    static std::vector<uint32_t> Pixels(const TmvFlashDriver& Driver) {
        return {Driver.FBits, Driver.FBits + size_t(Driver.FWidth) * size_t(Driver.FHeight)};
    }

    // Counts pixels whose alpha byte isn't zero: 0x01000000 counts, 0x00FFFFFF doesn't.
    static int Covered(const std::vector<uint32_t>& Pixels) {
        int n = 0;
        for (uint32_t p : Pixels)
            n += (p >> 24) != 0;
        return n;
    }

    // Time stands still at 1000 until a test advances it, so how far the movie gets doesn't depend
    // on the speed of the machine.
    MvScopedManualClock clock{1000};
};

TEST_F(Playback, TheRealPluginBesideTheProgramPlaysTheDemoMovie) {
    ASSERT_TRUE(TmvFlashDriverNS::IsAvailable());
    EXPECT_EQ(NetscapeDriverUnit::PluginPath, ExecutableFolder() + NetscapeDriverUnit::PluginFileName);
    // The alpha byte of this colour is zero, which asks for a transparent stage.
    TmvFlashDriverNS driver(499, 350, 0x00FFFFFFu);
    LoadDemoMovie(driver);
    EXPECT_EQ(driver.TotalFrames(), 103);
    EXPECT_EQ(driver.CurrentFrame(), 0);
    EXPECT_TRUE(driver.IsPlaying());

    const std::vector<uint32_t> first = Pixels(driver);
    EXPECT_GT(Covered(first), 1000) << "the glass is drawn; around it the stage stays transparent";
    EXPECT_LT(Covered(first), 499 * 350);
    clock.advance(1500);
    EXPECT_GT(driver.CurrentFrame(), 10);
    EXPECT_NE(Pixels(driver), first) << "later frames show something else";

    driver.StopPlay();
    const int32_t stopped = driver.CurrentFrame();
    clock.advance(500);
    EXPECT_EQ(driver.CurrentFrame(), stopped);
    EXPECT_FALSE(driver.IsPlaying());
}

TEST_F(Playback, BothDriversGiveTheSamePixelsForTheSameMovieSizeAndFrame) {
    ASSERT_TRUE(TmvFlashDriverNS::IsAvailable());
    ASSERT_TRUE(TmvFlashDriverActiveX::IsAvailable());
    for (const auto& [width, height] : {std::pair{499, 350}, std::pair{320, 180}}) {
        for (int32_t frame : {0, 37, 90}) {
            SCOPED_TRACE(testing::Message() << width << "x" << height << " frame " << frame);
            // New drivers for each size and frame keep anything drawn for an earlier case out of
            // the comparison.
            TmvFlashDriverNS netscape(width, height, 0x00FFFFFFu);
            TmvFlashDriverActiveX activex(width, height, 0x00FFFFFFu);
            for (TmvFlashDriver* driver :
                 {static_cast<TmvFlashDriver*>(&netscape), static_cast<TmvFlashDriver*>(&activex)}) {
                LoadDemoMovie(*driver);
                driver->GotoFrame(frame);
                driver->StopPlay();
                // Draws the frame now that the movie stands still, so both surfaces show the
                // chosen frame when they are read.
                driver->Redraw();
            }
            EXPECT_EQ(netscape.CurrentFrame(), frame);
            EXPECT_EQ(activex.CurrentFrame(), frame);
            const std::vector<uint32_t> pixels = Pixels(netscape);
            // Two empty surfaces would be equal as well, so some drawing is required first.
            EXPECT_GT(Covered(pixels), 100);
            // Compared as a plain bool, because a failed EXPECT_EQ would try to print the pixel
            // vectors.
            EXPECT_TRUE(pixels == Pixels(activex)) << "the drivers' surfaces differ";
        }
    }
}

} // namespace
