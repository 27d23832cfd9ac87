// The main of every test program. The registry and drive C: default to places of the program's own
// beside its scratch folders, never the user's: a control registered for the demo must not change what a
// test sees. A test that needs another registry or drive sets its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    const char* tmp = std::getenv("MV_TEST_TMP");
    const std::string folder = tmp && *tmp ? tmp : "/tmp";
    const std::string program = std::filesystem::path(argv[0]).filename().string();
    std::filesystem::create_directories(folder);
    ::setenv("MV_REGISTRY_FILE", (folder + "/" + program + "-registry.txt").c_str(), 0);
    ::setenv("MV_DRIVE_ROOT", (folder + "/" + program + "-drive-c").c_str(), 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
