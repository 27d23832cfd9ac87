// A folder of real files for one test: MV_TEST_TMP (else /tmp) / the test suite / the test's name. The
// first call in a test empties it, so runs never see each other's files; later calls in the same test
// return the same folder as it is.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

inline std::filesystem::path ScratchFolder() {
    const char* tmp = std::getenv("MV_TEST_TMP");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / test->test_suite_name();
    folder /= test->name(); // a parameterised test's name holds a '/', which only nests one folder deeper
    static const ::testing::TestInfo* emptied_for = nullptr;
    if (emptied_for != test) {
        std::filesystem::remove_all(folder);
        emptied_for = test;
    }
    std::filesystem::create_directories(folder);
    return folder;
}
