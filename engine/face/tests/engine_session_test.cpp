// What the session gives every face's movie: what it loads goes to the session's owner as the request
// it fetches (a GET carries the sender's variables in its query, a POST is refused, and the owner's
// answer reaches the movie), and SharedObject data is kept in the user's profile on drive C:.
#include "mv/face/engine_session.h"

#include "mv/swf/avm1_assembler.h"
#include "mv/swf/tag_writer.h"
#include "win/clock.h"
#include "win/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mv::face {
namespace {

// Stands in as the session's owner: it records each requested URL and keeps the reply object
// unanswered, so that a test decides when the data arrives.
class SessionFetch : public ::testing::Test, private SessionOwner {
  protected:
    // Plays a movie whose first frame makes the LoadVars `lv`, sets its `a` and runs `call` on it.
    void load_with(const std::string& call) {
        // The stage is given in twips, 20 to a pixel: 2000 x 2000 is 100 x 100 pixels.
        swf::MovieWriter movie(8, {0, 2000, 0, 2000}, 12.0);
        movie.do_action(swf::assemble_avm1(R"(push "lv", 0, "LoadVars"; newObject; setVariable
            push "lv"; getVariable; push "a", "one two"; setMember
            )" + call + "\nstop"));
        movie.show_frame();
        // A failed ASSERT only leaves this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(session.load_movie("fetch.swf", movie.finish()));
    }
    static std::string send_and_load(const char* method) {
        // Arguments are pushed last to first, then their count, the object and the method name,
        // which makes this lv.sendAndLoad("vars.txt", lv, "GET"). The closing pop drops the
        // result, leaving the stack as it was.
        return std::string("push \"") + method +
               R"(", "lv"; getVariable; push "vars.txt", 3, "lv"; getVariable; push "sendAndLoad"; callMethod; pop)";
    }

    std::vector<std::string> urls;
    std::vector<std::shared_ptr<engine::LoadReply>> replies;
    // Declared after the vectors, so it is destroyed before them and they outlive any callback it
    // makes.
    EngineSession session{*this};

  private:
    void session_changed(const std::vector<engine::PixelRect>&) override {}
    void session_load_requested(const std::string&, const std::string&) override {}
    void session_fetch(const engine::UrlRequest& request, std::shared_ptr<engine::LoadReply> reply) override {
        EXPECT_EQ(request.method, engine::UrlRequest::Method::none) << "the owner is asked for a plain fetch";
        urls.push_back(request.url);
        replies.push_back(std::move(reply));
    }
};

TEST_F(SessionFetch, AGetCarriesTheVariablesInItsQuery) {
    ASSERT_NO_FATAL_FAILURE(load_with(send_and_load("GET")));
    ASSERT_EQ(urls.size(), 1u);
    // rfind from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(urls[0].rfind("vars.txt?", 0), 0u) << urls[0];
    EXPECT_NE(urls[0].find("a=one"), std::string::npos) << urls[0];
    const std::string answer = "b=answered";
    replies[0]->complete({answer.begin(), answer.end()});
    // The answer is looked for after one more advance of the player, run inside the session as
    // other player calls are.
    session.run([&] { session.player().advance(); });
    EXPECT_EQ(session.player().get_variable("lv.b"), "answered");
}

TEST_F(SessionFetch, APlainLoadIsFetchedAsAskedAndAPostIsRefused) {
    ASSERT_NO_FATAL_FAILURE(
        load_with(R"(push "vars.txt", 1, "lv"; getVariable; push "load"; callMethod; pop)"));
    // The variable `a` is set here as well, yet load sends none: the URL stays without a query.
    EXPECT_EQ(urls, std::vector<std::string>{"vars.txt"});
    // Both loads share the fixture's list, so the first URL must go before emptiness can prove the
    // refusal.
    urls.clear();
    ASSERT_NO_FATAL_FAILURE(load_with(send_and_load("POST")));
    EXPECT_TRUE(urls.empty()) << "a body to send is not fetched as a plain GET";
}

std::filesystem::path profile_folder(const std::string& user) {
    return std::filesystem::path(MvGetDriveRoot('C')) / "Users" / user / "AppData" / "Roaming" / "Mirvane" /
           "Shared Objects";
}

TEST(SharedObjectFolder, LiesInTheUsersProfileAndTakesOnlyAPlainName) {
    struct Case {
        const char* user;
        const char* folder_user;
    };
    // Separators and bytes outside ASCII vanish, and dots survive within a name but not in front
    // of it: "../../etc" comes out as "etc" and cannot climb out of the users' folder. A name with
    // nothing left, or none at all, becomes "Default".
    const Case cases[] = {
        {"alice", "alice"},   {"j.doe-2_x", "j.doe-2_x"}, {"../../etc", "etc"},
        {"a/b\\c", "abc"},    {"..", "Default"},          {"", "Default"},
        {nullptr, "Default"}, {"\xC3\xA9ve", "ve"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shared_object_folder(c.user), profile_folder(c.folder_user))
            << (c.user ? c.user : "(none)");
}

class Session : public ::testing::Test, private SessionOwner {
  protected:
    // Declared before the session, so the manual clock is in force when the session is built and
    // until it is gone.
    MvScopedManualClock clock{1000};
    EngineSession session{*this};

  private:
    void session_changed(const std::vector<engine::PixelRect>&) override {}
    void session_load_requested(const std::string&, const std::string&) override {}
};

TEST_F(Session, AMoviesSharedObjectIsKeptInTheUsersProfile) {
    const std::filesystem::path folder = shared_object_folder(std::getenv("USER"));
    // Clears what an earlier run may have left; otherwise an old file could satisfy the check
    // below.
    std::filesystem::remove_all(folder);
    swf::MovieWriter movie(8, {0, 2000, 0, 2000}, 12.0);
    // In order: so = SharedObject.getLocal("settings"), so.data.volume = 70, so.flush(). The name
    // "so" is pushed first and waits under the call's arguments for setVariable.
    movie.do_action(swf::assemble_avm1(R"(
        push "so", "settings", 1, "SharedObject"; getVariable; push "getLocal"; callMethod; setVariable
        push "so"; getVariable; push "data"; getMember; push "volume", 70; setMember
        push 0, "so"; getVariable; push "flush"; callMethod; pop
    )"));
    movie.show_frame();
    ASSERT_TRUE(session.load_movie("settings.swf", movie.finish()));
    // No advance comes before this check, so loading alone must have run the first frame's actions
    // and flush must have written the file.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "localhost" / "settings.sol"));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace mv::face
