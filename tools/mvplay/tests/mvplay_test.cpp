// mvplay shows a movie through the whole stack: what it writes with --screenshot is what the window
// shows, read back from the display (or the form's back buffer when headless), with either engine.
#include "support/scratch_folder.h"
#include "support/tool_run.h"

#include "support/moving_rect_movie.h"

#include <gtest/gtest.h>

#include <fstream>
#include <png.h>

namespace {

std::string WriteMovie(const std::filesystem::path& Folder) {
    const std::vector<std::uint8_t> bytes = mv::face::test::moving_rect_movie();
    const std::string file = (Folder / "moving.swf").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}

struct Picture {
    png_uint_32 width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    std::uint32_t at(int x, int y) const {
        const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }
};

Picture ReadPng(const std::string& File) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, File.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return {};
    picture.width = image.width;
    picture.height = image.height;
    return picture;
}

TEST(Mvplay, TheScreenshotShowsTheMovieWithEitherEngineInAWindowAndHeadless) {
    const std::filesystem::path folder = ScratchFolder();
    const std::string movie = WriteMovie(folder);
    for (const char* driver : {"activex", "netscape"}) {
        for (const char* environment : {"", "MV_HEADLESS=1"}) {
            const std::string shot =
                (folder / (std::string(driver) + (*environment ? "-headless" : "") + ".png")).string();
            const ToolRun run = RunTool(
                MV_MVPLAY, {movie, "--driver", driver, "--screenshot", shot, "--after-ms=300"}, environment);
            const std::string context = std::string(driver) + " " + environment + "\n" + run.err;
            ASSERT_EQ(run.exit_code, 0) << context;
            EXPECT_EQ(run.err, "") << context;
            const Picture picture = ReadPng(shot);
            // The stage, 100 x 50, blue; the red 20 x 10 rectangle somewhere along its top, as the movie
            // has played for a while.
            ASSERT_EQ(picture.width, 100u) << context;
            ASSERT_EQ(picture.height, 50u) << context;
            int red = 0;
            for (int x = 0; x < 100; ++x)
                red += picture.at(x, 5) == 0xFF0000u;
            EXPECT_EQ(red, 20) << context << " the rectangle";
            EXPECT_EQ(picture.at(50, 30), 0x0000FFu) << context << " the stage";
            EXPECT_EQ(picture.at(99, 49), 0x0000FFu) << context << " the stage";
        }
    }
}

// A video plays through the FLV wrapper movie embedded in mvplay, with the clear skin over it; a file
// that holds no video shows the wrapper and its skin alone.
TEST(Mvplay, AVideoPlaysThroughTheWrapperMovieWithEitherEngine) {
    const std::filesystem::path folder = ScratchFolder();
    const std::string empty = (folder / "empty.flv").string();
    const unsigned char header[] = {'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0};
    std::ofstream(empty, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
    const std::string clip = std::string(MV_TEST_VIDEOS) + "/clip_flv1.flv";
    for (const char* driver : {"activex", "netscape"}) {
        for (const std::string& video : {clip, empty}) {
            const std::string shot = (folder / (std::string(driver) + ".png")).string();
            const ToolRun run = RunTool(
                MV_MVPLAY,
                {video, "--driver", driver, "--screenshot", shot, "--size", "550x400", "--after-ms=300"},
                "MV_HEADLESS=1");
            const std::string context = std::string(driver) + " " + video + "\n" + run.err;
            ASSERT_EQ(run.exit_code, 0) << context;
            EXPECT_EQ(run.err.find("cannot load"), std::string::npos)
                << context << ": the wrapper, skin and video are served";
            const Picture picture = ReadPng(shot);
            ASSERT_EQ(picture.width, 550u) << context;
            ASSERT_EQ(picture.height, 400u) << context;
            // The clip's left half is red, its right half grey; the wrapper's stage is black.
            // (The decoded red is a shade off full red.)
            EXPECT_EQ(picture.at(100, 150) & 0xF0F0F0, video == clip ? 0xF00000u : 0u) << context;
            // The skin's bar along the bottom, with its white stop button (42..68 x 367..393).
            EXPECT_EQ(picture.at(55, 380), 0xFFFFFFu) << context;
        }
    }
}

} // namespace
