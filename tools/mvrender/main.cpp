// mvrender FILE.swf [--frames N | --ticks N [--tick-ms MS]] [--size WxH] [--out PREFIX] [--no-images]
//                   [--trace FILE|-] [--input FILE] [--bench]
// mvrender --info FILE.swf
//
// Plays a movie through the engine on its own, on a manual clock, and writes each frame as
// PREFIX0001.png, ... in the player's opaque mode (background colour, stage shown all in the given
// size). --frames N runs N frames, moving the clock one frame interval after each; --ticks N moves the
// clock N times by MS milliseconds (default: one frame interval) and runs the frames that fall due, the
// frame shown at load counting as the first tick's.
// --trace prints the movie's trace output as it happens; --input delivers a JSON list of input events,
// one batch after each frame. The movie ends the run early with fscommand("quit"). --bench reports
// how long each frame took to draw; that report is the only place that reads a real clock. --info
// prints the header and what the movie holds that the engine plays or skips, and renders nothing.

#include "input_script.h"
#include "mv/cli/command_line.h"
#include "mv/codec/png_encoder.h"
#include "mv/content/movie_content.h"
#include "mv/engine/host.h"
#include "mv/engine/host/file_navigator.h"
#include "mv/engine/movie_player.h"
#include "mv/swf/reader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string file;
    long frames = 1;
    std::optional<long> ticks;
    std::optional<double> tick_ms;
    int width = 0, height = 0; // 0: the stage size
    std::string prefix = "frame";
    bool images = true;
    std::string trace; // a file, "-" for stdout, empty for none
    std::string input;
    bool bench = false;
    bool info = false;
};

constexpr int max_side = 16384;
constexpr long max_count = 1000000;

mv::cli::CommandLine command_line() {
    mv::cli::CommandLine command(
        "mvrender",
        "FILE.swf [--frames N | --ticks N [--tick-ms MS]] [--size WxH] [--out PREFIX] [--no-images]\n"
        "                [--trace FILE|-] [--input FILE] [--bench]\n"
        "       mvrender --info FILE.swf",
        "Plays a movie through the engine on its own, on a manual clock, and writes each frame as\n"
        "PREFIX0001.png, PREFIX0002.png, ... (the background colour, the stage shown whole in the size).");
    command.option("frames", "N", "run N frames, the clock moving one frame interval after each (default 1)")
        .option("ticks", "N", "move the clock N times instead and run the frames that fall due")
        .option("tick-ms", "MS", "with --ticks: milliseconds per tick (default: one frame interval)")
        .option("size", "WxH", "the picture's size (default: the stage's)")
        .option("out", "PREFIX", "where the pictures go (default: frame)")
        .flag("no-images", 0, "draw and write nothing")
        .option("trace", "FILE|-", "write the movie's trace output to FILE, or - for standard output")
        .option("input", "FILE", "a JSON list of input event batches, one batch after each frame")
        .flag("bench", 0, "report how long each frame took to draw")
        .flag("info", 0, "print the header and what the movie holds that the engine plays or skips");
    command.epilogue(
        "The movie ends the run early with fscommand(\"quit\").\n"
        "Exit status: 0 done, 1 a file could not be read or written, 2 bad arguments or no movie.");
    return command;
}

// The options, checked; the exit code instead when there is nothing to run.
std::optional<Options> parse(const mv::cli::CommandLine& command, int argc, char** argv, int& exit_code) {
    const auto parsed = command.parse(argc, argv);
    exit_code = parsed.error().exit_code;
    if (!parsed) return std::nullopt;
    const auto bad = [&](const std::string& message) {
        exit_code = command.usage_error(message);
        return std::nullopt;
    };
    Options o;
    if (parsed->operands.size() != 1)
        return bad(parsed->operands.empty() ? "no file given" : "give one file");
    o.file = parsed->operands[0];
    if (const auto why = mv::cli::unreadable_file(o.file)) return bad(o.file + ": " + *why);
    const auto count = [&](const char* name, long& out) {
        if (!parsed->has(name)) return true;
        const auto value = mv::cli::parse_number(parsed->value(name), 1, max_count);
        if (value) out = *value;
        return value.has_value();
    };
    if (!count("frames", o.frames)) return bad("--frames needs a count from 1 to 1000000");
    long ticks = 0;
    if (!count("ticks", ticks)) return bad("--ticks needs a count from 1 to 1000000");
    if (parsed->has("ticks")) o.ticks = ticks;
    if (parsed->has("tick-ms")) {
        const std::string text = parsed->value("tick-ms");
        char* end = nullptr;
        const double ms = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != 0 || !(ms > 0 && ms <= 60000))
            return bad("--tick-ms needs milliseconds above 0, at most 60000");
        if (!o.ticks) return bad("--tick-ms goes with --ticks");
        o.tick_ms = ms;
    }
    if (parsed->has("size")) {
        const auto size = mv::cli::parse_size(parsed->value("size"), max_side);
        if (!size) return bad("--size needs WxH, each 1.." + std::to_string(max_side));
        o.width = size->first;
        o.height = size->second;
    }
    o.prefix = parsed->value("out", o.prefix);
    if (o.prefix.empty()) return bad("--out needs a prefix");
    o.images = !parsed->has("no-images");
    o.trace = parsed->value("trace");
    if (parsed->has("trace") && o.trace.empty()) return bad("--trace needs a file or -");
    o.input = parsed->value("input");
    if (parsed->has("input") && o.input.empty()) return bad("--input needs a file");
    if (!o.input.empty())
        if (const auto why = mv::cli::unreadable_file(o.input)) return bad(o.input + ": " + *why);
    o.bench = parsed->has("bench");
    o.info = parsed->has("info");
    return o;
}

// What the movie holds, as the engine sees it: the header, each kind of tag with its count and what the
// engine does with it, and the warnings a host would log.
int print_info(const std::string& file, std::span<const std::uint8_t> bytes) {
    mv::content::MovieContent content;
    try {
        content = mv::content::survey(mv::swf::read_movie(bytes));
    } catch (const mv::swf::SwfError& e) {
        return command_line().usage_error(file + ": not a movie (" + e.what() + ")");
    }
    std::printf("%s\n%s\n", file.c_str(), mv::content::header_summary(content).c_str());
    size_t name_width = 0;
    for (const mv::content::TagUse& use : content.tags)
        name_width = std::max(name_width, use.name.size() + 8);
    for (const mv::content::TagUse& use : content.tags) {
        const std::string name = use.name.empty() ? "tag " + std::to_string(use.code) : std::string(use.name);
        const std::string handling(mv::content::handling_name(use.handling));
        std::printf("  %-10s %-*s %6zu  %.*s\n", handling.c_str(), int(name_width), name.c_str(), use.count,
                    int(use.family.size()), use.family.data());
    }
    for (const std::string& line : mv::content::playback_warnings(content))
        std::printf("warning: %s\n", line.c_str());
    return 0;
}

int fail(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "mvrender: %s: %s\n", file.c_str(), reason.c_str());
    return 1;
}

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The movie's trace lines, each written out as it comes.
class TraceLog final : public mv::engine::Log {
  public:
    explicit TraceLog(std::FILE* out) : m_out(out) {}
    void trace(std::string_view text) override {
        if (!m_out) return;
        std::fwrite(text.data(), 1, text.size(), m_out);
        std::fputc('\n', m_out);
        std::fflush(m_out);
    }
    void warn(std::string_view text) override {
        std::fprintf(stderr, "mvrender: warning: %.*s\n", int(text.size()), text.data());
    }

  private:
    std::FILE* m_out;
};

// Remembers whether the movie asked to quit and answers loads from the movie's folder; ignores every
// other request.
class QuitWatch final : public mv::engine::Navigator {
  public:
    explicit QuitWatch(const std::string& movie_file)
        : m_files(std::filesystem::absolute(movie_file).parent_path()) {}
    void get_url(const mv::engine::UrlRequest&) override {}
    void fs_command(std::string_view command, std::string_view) override {
        if (command == "quit") m_quit = true;
    }
    void load(const mv::engine::UrlRequest& request, std::shared_ptr<mv::engine::LoadReply> reply) override {
        m_files.load(request, std::move(reply));
    }
    bool quit() const { return m_quit; }

  private:
    mv::engine::FileNavigator m_files;
    bool m_quit = false;
};

// A fresh folder for the run's SharedObject files, removed with everything in it at the end: each run
// starts with no stored data, as on a new user's machine.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mvrender-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

} // namespace

int main(int argc, char** argv) {
    int exit_code = 0;
    const std::optional<Options> parsed = parse(command_line(), argc, argv, exit_code);
    if (!parsed) return exit_code;
    Options o = *parsed;
    std::string error;
    std::optional<std::string> bytes = read_file(o.file);
    if (!bytes) return fail(o.file, "cannot read file");
    auto movie_bytes = std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    if (o.info) return print_info(o.file, movie_bytes);
    std::vector<mv::tools::InputBatch> input;
    if (!o.input.empty()) {
        std::optional<std::string> text = read_file(o.input);
        if (!text) return fail(o.input, "cannot read file");
        try {
            input = mv::tools::read_input_script(*text);
        } catch (const mv::tools::InputScriptError& e) {
            return fail(o.input, e.what());
        }
    }
    File trace_file;
    std::FILE* trace_out = nullptr;
    if (o.trace == "-") {
        trace_out = stdout;
    } else if (!o.trace.empty()) {
        trace_file.reset(std::fopen(o.trace.c_str(), "w"));
        if (!trace_file) return fail(o.trace, "cannot write file");
        trace_out = trace_file.get();
    }

    mv::engine::HeadlessHost headless;
    TraceLog log(trace_out);
    QuitWatch navigator(o.file);
    mv::engine::Host host = headless.host();
    mv::engine::MoviePlayer player(
        mv::engine::Host{host.clock, host.invalidation, navigator, host.script_bridge, log});
    ScratchFolder shared_objects;
    player.set_shared_object_folder(shared_objects.path());
    if (!player.load_bytes(movie_bytes, &error))
        return command_line().usage_error(o.file + ": not a movie (" + error + ")");
    if (o.width == 0) {
        const mv::swf::Rect& stage = player.movie()->header.frame_size;
        o.width = int(std::lround(stage.width() / mv::swf::twips_per_pixel));
        o.height = int(std::lround(stage.height() / mv::swf::twips_per_pixel));
        if (o.images && (o.width < 1 || o.height < 1 || o.width > max_side || o.height > max_side))
            return fail(o.file, "stage size " + std::to_string(o.width) + "x" + std::to_string(o.height) +
                                    " cannot be rendered; give --size");
    }
    player.set_viewport({0, 0, std::max(o.width, 1), std::max(o.height, 1)});

    std::vector<uint32_t> pixels;
    if (o.images) pixels.resize(size_t(o.width) * size_t(o.height));
    mv::engine::RenderTarget target{pixels.data(), o.width * 4, o.width, o.height, {}, 0, 0};
    double total_ms = 0;
    long shown = 0;
    std::size_t next_batch = 0;
    // Everything that follows a frame: its picture, then the user's next batch of input.
    auto frame_done = [&]() -> bool {
        ++shown;
        if (o.images) {
            auto start = std::chrono::steady_clock::now();
            player.render(target);
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            total_ms += ms;
            if (o.bench) std::printf("frame %ld: %.3f ms\n", shown, ms);
            char number[24];
            std::snprintf(number, sizeof number, "%04ld", shown);
            std::string path = o.prefix + number + ".png";
            try {
                mv::codec::write_png_file(path, pixels, static_cast<std::uint32_t>(o.width),
                                          static_cast<std::uint32_t>(o.height),
                                          mv::codec::PngAlpha::premultiplied);
            } catch (const mv::codec::CodecError& e) {
                error = path + ": " + e.what();
                return false;
            }
        }
        if (next_batch < input.size())
            for (const mv::engine::InputEvent& event : input[next_batch++])
                player.handle_input(event);
        return true;
    };

    double fps = player.frame_rate();
    double frame_ms = fps > 0 ? 1000.0 / fps : 1000.0;
    // The first frame showed when the movie loaded.
    if (!frame_done()) return fail(o.file, error);
    if (!o.ticks) {
        for (long frame = 1; frame <= o.frames && !navigator.quit(); ++frame) {
            if (frame > 1) {
                player.advance();
                if (!frame_done()) return fail(o.file, error);
            }
            headless.clock.advance(frame_ms);
            player.run_timers();
        }
    } else {
        // Each tick moves the clock, then runs what fell due: timers, then the frames (each takes the
        // data that arrived first), or without one the data alone. The frame shown at load is the
        // first tick's, so N ticks of one interval show N frames.
        double tick = o.tick_ms.value_or(frame_ms);
        double due = -frame_ms;
        for (long t = 0; t < *o.ticks && !navigator.quit(); ++t) {
            headless.clock.advance(tick);
            player.run_timers();
            bool framed = false;
            for (due += tick; due >= frame_ms && !navigator.quit(); due -= frame_ms, framed = true) {
                player.advance();
                if (!frame_done()) return fail(o.file, error);
            }
            if (!framed) player.deliver_loads(); // a frame would have delivered them first
        }
    }
    if (o.bench && shown > 0)
        std::printf("%ld frames, %.3f ms per frame, %.1f frames per second\n", shown,
                    total_ms / double(shown), total_ms > 0 ? double(shown) * 1000.0 / total_ms : 0.0);
    return 0;
}
