// flash.net.FileReference and FileReferenceList: the type lists browse takes, the URLs download takes,
// and every dialog answered as cancelled once the scripts are done.
#include "avm1_test_support.h"

namespace mv::engine::avm1::testing {
namespace {

using FileReferenceTest = VmTest;

// f = new flash.net.FileReference(); a listener traces "cancel <name>" for onCancel.
constexpr const char* file_with_listener = R"(
    push "f", 0, "flash"; getVariable; push "net"; getMember; push "FileReference"; newMethod; setVariable
    push "l", 0, "Object"; newObject; setVariable
    push "l"; getVariable; push "onCancel"
    defineFunction (file) { push "cancel "; push "file"; getVariable; push "name"; getMember; add2; trace }
    setMember
    push "l"; getVariable; push 1, "f"; getVariable; push "addListener"; callMethod; pop
)";

TEST_F(FileReferenceTest, BrowseChecksItsTypeListAndIsCancelledOnceTheScriptsAreDone) {
    run(std::string(file_with_listener) + R"(
        push 0; initArray; push 1, "f"; getVariable; push "browse"; callMethod; trace
        push "description", "", "extension", "*.txt", 2; initObject; push 1; initArray
        push 1, "f"; getVariable; push "browse"; callMethod; trace
        push "description", "Text", "extension", "*.txt", 2; initObject; push 1; initArray
        push 1, "f"; getVariable; push "browse"; callMethod; trace
        push 0, "f"; getVariable; push "browse"; callMethod; trace
    )");
    EXPECT_EQ(traces(), (Lines{"false", "false", "true", "true"})) << "nothing is answered inside the script";
    vm.run_due_timers();
    EXPECT_EQ(traces(), (Lines{"false", "false", "true", "true", "cancel undefined", "cancel undefined"}));
}

TEST_F(FileReferenceTest, DownloadNeedsAnAbsoluteUrlAndUploadAFile) {
    run(std::string(file_with_listener) + R"(
        push 0, "f"; getVariable; push "download"; callMethod; trace
        push "@", 1, "f"; getVariable; push "download"; callMethod; trace
        push "host/file.txt", 1, "f"; getVariable; push "download"; callMethod; trace
        push "http://example.com/file.txt", 1, "f"; getVariable; push "download"; callMethod; trace
        push "http://example.com/up", 1, "f"; getVariable; push "upload"; callMethod; trace
    )");
    vm.run_due_timers();
    EXPECT_EQ(traces(), (Lines{"false", "false", "false", "true", "false", "cancel undefined"}));
}

} // namespace
} // namespace mv::engine::avm1::testing
