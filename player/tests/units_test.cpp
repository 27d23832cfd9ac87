// Unit start-up and shut-down order, restarting one unit, and a failing start-up.
#include "mv_units.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Three small units log each start and stop to one shared list, and the tests compare that list
// with the exact order they expect. Which units are running is state of the unit code, not of the
// fixture, so it outlives a test: the fixture empties the list before each test and stops leftover
// units after it.
std::vector<std::string> g_calls;
bool g_failB = false;

void InitA() {
    g_calls.push_back("init A");
}
void FiniA() {
    g_calls.push_back("fini A");
}
void InitB() {
    // Logged before the throw, so a failed start leaves "init B" in the list.
    g_calls.push_back("init B");
    if (g_failB) throw std::runtime_error("B cannot start");
}
void FiniB() {
    g_calls.push_back("fini B");
}
void InitC() {
    g_calls.push_back("init C");
}

const TmvUnit UnitA = {"A", InitA, FiniA};
const TmvUnit UnitB = {"B", InitB, FiniB};
// C has no stop function, so stopping it leaves no entry.
const TmvUnit UnitC = {"C", InitC, nullptr};

using Calls = std::vector<std::string>;

class UnitsTest : public testing::Test {
  protected:
    void SetUp() override {
        g_calls.clear();
        g_failB = false;
    }
    void TearDown() override {
        g_failB = false;
        MvStopUnits();
    }
};

TEST_F(UnitsTest, StartInOrderStopInReverse) {
    MvStartUnits({&UnitA, &UnitB});
    MvStartUnits({&UnitC, &UnitA}); // A is running already
    EXPECT_TRUE(MvUnitRunning(UnitB));
    MvStopUnits();
    EXPECT_EQ(g_calls, (Calls{"init A", "init B", "init C", "fini B", "fini A"}));
    EXPECT_FALSE(MvUnitRunning(UnitA));
    MvStopUnits(); // nothing left to stop
    EXPECT_EQ(g_calls.size(), 5u);
}

TEST_F(UnitsTest, RestartKeepsTheUnitsPlace) {
    MvStartUnits({&UnitA, &UnitB});
    MvRestartUnit(UnitA);
    MvRestartUnit(UnitC); // not running: started
    MvStopUnits();
    // A stops last although it was initialised again after B: a restart keeps the original
    // position.
    EXPECT_EQ(g_calls, (Calls{"init A", "init B", "fini A", "init A", "init C", "fini B", "fini A"}));
}

TEST_F(UnitsTest, AFailedStartUndoesWhatItStarted) {
    MvStartUnits({&UnitC});
    g_failB = true;
    EXPECT_THROW(MvStartUnits({&UnitA, &UnitB}), std::runtime_error);
    // C came from an earlier call and stays; only A is undone.
    EXPECT_EQ(g_calls, (Calls{"init C", "init A", "init B", "fini A"}));
    EXPECT_FALSE(MvUnitRunning(UnitA));
    EXPECT_FALSE(MvUnitRunning(UnitB));
    EXPECT_TRUE(MvUnitRunning(UnitC));

    g_calls.clear();
    g_failB = false;
    MvStartUnits({&UnitB});
    g_failB = true;
    EXPECT_THROW(MvRestartUnit(UnitB), std::runtime_error);
    EXPECT_FALSE(MvUnitRunning(UnitB)); // not finalised a second time below
    MvStopUnits();
    EXPECT_EQ(g_calls, (Calls{"init B", "fini B", "init B"}));
}

} // namespace
