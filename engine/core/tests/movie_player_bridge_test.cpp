// The calls a container makes through its driver: variables by path (GetVariable/SetVariable) and
// ExternalInterface requests answered by the callbacks a movie added.
#include "mv/engine/movie_player.h"
#include "mv/engine/player_version.h"
#include "mv/swf/avm1_assembler.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;

constexpr swf::CharacterId outer = 2, inner = 3;

// A SWF 8 movie whose root holds v = "root", n = 5 and clip a, holding clip b with w = "deep"; the
// container is there, so `register_callbacks` can add ExternalInterface callbacks.
struct Bridged : PlayingMovie {
    explicit Bridged(std::string_view register_callbacks = "") {
        MovieBuilder b(100, 100);
        b.movie.header.version = 8;
        b.define(sprite(inner, {{actions(R"as(push "w", "deep"; setVariable)as")}}));
        b.define(sprite(outer, {{named(1, inner, "b")}}));
        b.tag(named(1, outer, "a"));
        b.tag(actions(R"as(push "v", "root"; setVariable; push "n", 5; setVariable)as"));
        if (!register_callbacks.empty()) b.tag(actions(register_callbacks));
        host.script_bridge.set_available(true);
        player.load(b.build());
    }
};

TEST(MoviePlayerBridge, GetVariableTakesEveryPathFormOfTheContainer) {
    Bridged movie;
    struct Case {
        const char* path;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"v", "root"},
        {"n", "5"},
        {"/:v", "root"},
        {"_root.v", "root"},
        {"_level0.v", "root"},
        {"/a/b:w", "deep"},
        {"_root.a.b.w", "deep"},
        {"_level0.a.b.w", "deep"},
        {"a.b.w", "deep"},
        {"$version", std::string(player_version)},
        {"missing", std::nullopt},
        {"/nope:v", std::nullopt},
        {"nope.v", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(movie.player.get_variable(c.path), c.value) << c.path;
}

TEST(MoviePlayerBridge, SetVariableCreatesTextVariablesAndIgnoresMissingClips) {
    Bridged movie;
    struct Case {
        const char* set_path;
        const char* read_path;
    };
    const Case cases[] = {
        {"x", "_root.x"}, {"/a/b:y", "a.b.y"}, {"_root.a.z", "/a:z"}, {"_level0.a.b.w", "/a/b:w"}, {"v", "v"},
    };
    for (const Case& c : cases) {
        movie.player.set_variable(c.set_path, "set");
        EXPECT_EQ(movie.player.get_variable(c.read_path), "set") << c.set_path;
    }
    movie.player.set_variable("/nope:q", "lost");
    movie.player.set_variable("nope.q", "lost");
    EXPECT_EQ(movie.player.get_variable("q"), std::nullopt);
    EXPECT_EQ(movie.player.get_variable("/nope:q"), std::nullopt);
    // The value is text, whatever it looks like.
    movie.player.set_variable("t", "5");
    movie.player.set_variable("sum", "");
    EXPECT_EQ(movie.player.get_variable("t"), "5");
    EXPECT_EQ(movie.player.get_variable("sum"), "");
}

TEST(MoviePlayerBridge, NothingLoadedAnswersNothingButTheVersion) {
    HeadlessHost host;
    MoviePlayer player(host.host());
    player.set_variable("v", "x");
    EXPECT_EQ(player.get_variable("v"), std::nullopt);
    EXPECT_EQ(player.get_variable("$version"), std::string(player_version));
    EXPECT_EQ(player.call_function("<invoke name=\"f\"/>"), std::nullopt);
}

constexpr const char* callbacks = R"as(
defineFunction (x) { push "x"; getVariable; return }
push null, "echo", 3, "flash.external.ExternalInterface"; getVariable; push "addCallback"; callMethod; pop
defineFunction (a, b) { push "a"; getVariable; push "b"; getVariable; add2; return }
push null, "sum", 3, "flash.external.ExternalInterface"; getVariable; push "addCallback"; callMethod; pop
defineFunction () { push "this"; getVariable; push "tag"; getMember; return }
push "tag", "me", 1; initObject
push "self", 3, "flash.external.ExternalInterface"; getVariable; push "addCallback"; callMethod; pop
defineFunction () { push "boom"; throw }
push null, "fail", 3, "flash.external.ExternalInterface"; getVariable; push "addCallback"; callMethod; pop
defineFunction (v) { push "_root.seen", "v"; getVariable; setVariable }
push null, "store", 3, "flash.external.ExternalInterface"; getVariable; push "addCallback"; callMethod; pop
push "not a function", null, "bad", 3, "flash.external.ExternalInterface"; getVariable; push "addCallback"; callMethod
trace
)as";

std::string invoke(std::string_view name, std::string_view arguments) {
    return "<invoke name=\"" + std::string(name) + "\" returntype=\"xml\"><arguments>" +
           std::string(arguments) + "</arguments></invoke>";
}

TEST(MoviePlayerBridge, CallFunctionRunsTheCallbackTheMovieAdded) {
    Bridged movie(callbacks);
    EXPECT_EQ(movie.host.log.traces(), std::vector<std::string>{"false"}); // "bad" has no function
    const std::string array = "<array><property id=\"0\"><string>a</string></property><property id=\"1\">"
                              "<object><property id=\"k\"><false/></property></object></property></array>";
    struct Case {
        std::string request;
        std::optional<std::string> reply;
    };
    const Case cases[] = {
        {invoke("echo", "<string>hi &amp; bye</string>"), "<string>hi &amp; bye</string>"},
        {invoke("echo", array), array},
        {invoke("echo", "<null/>"), "<null/>"},
        {invoke("echo", ""), "<undefined/>"},
        {invoke("sum", "<number>2</number><number>3.5</number>"), "<number>5.5</number>"},
        {invoke("sum", "<string>2</string><number>3</number>"), "<string>23</string>"},
        {invoke("self", ""), "<string>me</string>"},
        // A callback that throws answers undefined; the exception goes to the log.
        {invoke("fail", ""), "<undefined/>"},
        // Malformed requests and names nobody added: the driver reports a failed call.
        {invoke("bad", ""), std::nullopt},
        {invoke("nobody", ""), std::nullopt},
        {"<invoke name=\"echo\"><arguments><string>open</arguments></invoke>", std::nullopt},
        {"echo", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(movie.player.call_function(c.request), c.reply) << c.request;

    EXPECT_EQ(movie.player.call_function(invoke("store", "<number>7</number>")), "<undefined/>");
    EXPECT_EQ(movie.player.get_variable("seen"), "7");
}

TEST(MoviePlayerBridge, CallbacksNeedAContainer) {
    HeadlessHost host; // its bridge says there is no container
    MoviePlayer player(host.host());
    MovieBuilder b(100, 100);
    b.movie.header.version = 8;
    b.tag(actions(callbacks));
    player.load(b.build());
    EXPECT_EQ(host.log.traces(), std::vector<std::string>{"false"});
    EXPECT_EQ(player.call_function(invoke("echo", "<true/>")), std::nullopt);
}

} // namespace
} // namespace mv::engine
