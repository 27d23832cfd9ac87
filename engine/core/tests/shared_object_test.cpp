// SharedObject over a real scratch folder: data flushed by one player is there for the next, names
// that could lead out of the folder are refused, and without a folder nothing is stored.
#include "avm1_test_support.h"

#include "player/shared_object_class.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace mv::engine::avm1::testing {
namespace {

class SharedObjectTest : public VmTest {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "mv-so-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        install_shared_object_class(vm, scratch / "user");
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    static std::string get_local(const std::string& name) {
        return "push \"" + name + "\", 1, \"SharedObject\"; getVariable; push \"getLocal\"; callMethod";
    }
    std::filesystem::path scratch;
};

TEST_F(SharedObjectTest, FlushedDataIsThereForTheNextPlayer) {
    EXPECT_EQ(traces_of("push \"so\"; " + get_local("games/chess") + "; setVariable\n" +
                        "push \"so\"; getVariable; push \"data\"; getMember; push \"level\", 3; setMember\n"
                        "push 0, \"so\"; getVariable; push \"flush\"; callMethod; trace\n" +
                        get_local("games/chess") + "; push \"so\"; getVariable; strictEquals; trace"),
              (Lines{"true", "true"}));
    EXPECT_TRUE(std::filesystem::exists(scratch / "user" / "localhost" / "games" / "chess.sol"));

    HeadlessHost next_host;
    Vm next(next_host.host());
    install_shared_object_class(next, scratch / "user");
    Object* next_root = next.heap().make<FakeClip>(next.prototypes().object, "", nullptr);
    next.run(ActionBlock::copy_of(
                 swf::assemble_avm1(get_local("games/chess") +
                                    "; push \"data\"; getMember; push \"level\"; getMember; trace"),
                 10),
             *next_root);
    EXPECT_EQ(next_host.log.traces(), Lines{"3"});

    // clear() empties the data and removes the file.
    run("push 0, \"so\"; getVariable; push \"clear\"; callMethod; pop");
    EXPECT_FALSE(std::filesystem::exists(scratch / "user" / "localhost" / "games" / "chess.sol"));
}

TEST_F(SharedObjectTest, NamesThatLeadOutOfTheFolderAreRefused) {
    for (const char* name :
         {"", "../up", "a/../../up", "/rooted", "a//b", "a:b", "with space", "a\\\\b", "./x"}) {
        EXPECT_EQ(traces_of(get_local(name) + "; trace"), Lines{"null"}) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch / "up.sol"));
}

TEST_F(SharedObjectTest, WithoutAFolderNothingIsStored) {
    HeadlessHost other_host;
    Vm other(other_host.host());
    install_shared_object_class(other, {});
    Object* other_root = other.heap().make<FakeClip>(other.prototypes().object, "", nullptr);
    other.run(
        ActionBlock::copy_of(
            swf::assemble_avm1("push 0; " + get_local("x") + "; push \"flush\"; callMethod; trace"), 10),
        *other_root);
    EXPECT_EQ(other_host.log.traces(), Lines{"false"});
}

} // namespace
} // namespace mv::engine::avm1::testing
