// What the session gives every face's movie: SharedObject data in the user's profile on drive C:.
#include "mv/face/engine_session.h"

#include "mv/swf/avm1_assembler.h"
#include "mv/swf/tag_writer.h"
#include "win/clock.h"
#include "win/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace mv::face {
namespace {

std::filesystem::path profile_folder(const std::string& user) {
    return std::filesystem::path(MvGetDriveRoot('C')) / "Users" / user / "AppData" / "Roaming" / "Mirvane" /
           "Shared Objects";
}

TEST(SharedObjectFolder, LiesInTheUsersProfileAndTakesOnlyAPlainName) {
    struct Case {
        const char* user;
        const char* folder_user;
    };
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
    MvScopedManualClock clock{1000};
    EngineSession session{*this};

  private:
    void session_changed(const std::vector<engine::PixelRect>&) override {}
    void session_load_requested(const std::string&, const std::string&) override {}
};

TEST_F(Session, AMoviesSharedObjectIsKeptInTheUsersProfile) {
    const std::filesystem::path folder = shared_object_folder(std::getenv("USER"));
    std::filesystem::remove_all(folder);
    swf::MovieWriter movie(8, {0, 2000, 0, 2000}, 12.0);
    movie.do_action(swf::assemble_avm1(R"(
        push "so", "settings", 1, "SharedObject"; getVariable; push "getLocal"; callMethod; setVariable
        push "so"; getVariable; push "data"; getMember; push "volume", 70; setMember
        push 0, "so"; getVariable; push "flush"; callMethod; pop
    )"));
    movie.show_frame();
    ASSERT_TRUE(session.load_movie("settings.swf", movie.finish()));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "localhost" / "settings.sol"));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace mv::face
