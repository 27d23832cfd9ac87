// Timers and delayed calls on the manual clock.
#include "win/clock.h"
#include "win/errors.h"
#include "win/msgloop.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One callback as the tests see it: a label and the clock time at which it ran. The defaulted
// equality lets a test compare a whole vector at once, so both the order and the due times are
// checked.
struct Fired {
    std::string what;
    uint64_t at;
    bool operator==(const Fired&) const = default;
};
// gtest finds this overload by argument-dependent lookup, so a failed comparison prints entries
// such as b@1020 instead of raw bytes.
void PrintTo(const Fired& f, std::ostream* os) {
    *os << f.what << "@" << f.at;
}
std::vector<Fired> g_fired;

// Reads the clock inside the callback, so the stored time is the moment the timer ran, not the end
// of the surrounding advance.
void record(const std::string& what) {
    g_fired.push_back({what, GetTickCount64()});
}

void proc_a(HWND, UINT, UINT_PTR, DWORD) {
    record("a");
}
void proc_b(HWND, UINT, UINT_PTR, DWORD) {
    record("b");
}

// For WM_TIMER, wParam holds the timer id, so window timer 5 is recorded as "w5". A timer that was
// given its own procedure is recorded by that procedure instead.
LRESULT timer_window_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) record("w" + std::to_string(wParam));
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class TimerTest : public ::testing::Test {
  protected:
    // The fixture's members are built before this runs, so the manual clock already stands at 1000
    // and every due time in the tests counts from there.
    void SetUp() override {
        g_fired.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = timer_window_proc;
        wc.lpszClassName = u"MvTimerTest";
        ASSERT_NE(RegisterClassW(&wc), 0);
        m_hwnd =
            CreateWindowExW(0, u"MvTimerTest", nullptr, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }
    // Tests may have killed a timer or destroyed the window themselves, so the KillTimer results
    // are ignored and the window is checked first. The window goes before its class, because a
    // class with live windows cannot be unregistered.
    void TearDown() override {
        for (UINT_PTR id : m_thread_timers)
            KillTimer(nullptr, id);
        if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
        UnregisterClassW(u"MvTimerTest", nullptr);
    }
    // A null window with id 0 asks for a new thread timer. The returned id is kept because no
    // window owns such a timer, so TearDown has to kill it.
    UINT_PTR thread_timer(UINT elapse, TIMERPROC proc) {
        UINT_PTR id = SetTimer(nullptr, 0, elapse, proc);
        m_thread_timers.push_back(id);
        return id;
    }
    MvScopedManualClock m_clock{1000};
    HWND m_hwnd = nullptr;
    std::vector<UINT_PTR> m_thread_timers;
};

TEST_F(TimerTest, TimersFireInTimeOrderAtTheirDueTimes) {
    thread_timer(30, proc_a);
    thread_timer(20, proc_b);
    SetTimer(m_hwnd, 5, 25, nullptr);
    m_clock.advance(65);
    // At 1060 two timers are due: the one set first runs first.
    EXPECT_EQ(
        g_fired,
        (std::vector<Fired>{
            {"b", 1020}, {"w5", 1025}, {"a", 1030}, {"b", 1040}, {"w5", 1050}, {"a", 1060}, {"b", 1060}}));
    EXPECT_EQ(GetTickCount(), 1065u);
}

// The steps end at 1006, 1012, 1018 and so on, so 1015 falls inside a step while 1030 falls
// exactly on a step's end. Both must be reported at their exact due time, and once.
TEST_F(TimerTest, ManySmallStepsMatchOneBigStep) {
    thread_timer(15, proc_a);
    for (int i = 0; i < 10; ++i)
        m_clock.advance(6);
    std::vector<uint64_t> times;
    for (const auto& f : g_fired)
        times.push_back(f.at);
    EXPECT_EQ(times, (std::vector<uint64_t>{1015, 1030, 1045, 1060}));
}

// Intervals of 0 and 3 are both raised to 10, so the two timers share the due time 1010 and run in
// the order they were set.
TEST_F(TimerTest, IntervalIsClampedToTheMinimum) {
    thread_timer(0, proc_a);
    thread_timer(3, proc_b);
    m_clock.advance(10);
    EXPECT_EQ(g_fired, (std::vector<Fired>{{"a", 1010}, {"b", 1010}}));
}

// The first timer would be due at 1050. Replacing it at 1040 with an interval of 30 moves that to
// 1070, and the second advance ends at 1080, so one call is seen and no "w9" appears.
TEST_F(TimerTest, SameWindowAndIdReplacesTheTimer) {
    EXPECT_EQ(SetTimer(m_hwnd, 9, 50, nullptr), 9u);
    m_clock.advance(40);
    EXPECT_EQ(SetTimer(m_hwnd, 9, 30, proc_b), 9u); // restarts with the new interval and procedure
    m_clock.advance(40);
    EXPECT_EQ(g_fired, (std::vector<Fired>{{"b", 1070}}));
}

TEST_F(TimerTest, ThreadTimersGetFreshIdsUnlessTheIdNamesOne) {
    UINT_PTR a = thread_timer(100, proc_a);
    UINT_PTR b = thread_timer(100, proc_b);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // Passing an existing thread timer's id replaces that timer.
    EXPECT_EQ(SetTimer(nullptr, a, 10, proc_b), a);
    m_clock.advance(10);
    EXPECT_EQ(g_fired, (std::vector<Fired>{{"b", 1010}}));
}

UINT_PTR g_self_id = 0;
int g_self_runs = 0;
// The first KillTimer succeeds and the second fails, which shows that the timer is gone at once,
// even while its own callback is still running.
void kills_itself(HWND, UINT, UINT_PTR id, DWORD) {
    ++g_self_runs;
    EXPECT_EQ(id, g_self_id);
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST_F(TimerTest, KillingATimerInsideItsCallbackIsSafe) {
    g_self_runs = 0;
    // The id is stored before the clock moves, so the callback can compare against it.
    g_self_id = SetTimer(nullptr, 0, 10, kills_itself);
    thread_timer(10, proc_a);
    m_clock.advance(100);
    EXPECT_EQ(g_self_runs, 1);
    EXPECT_EQ(g_fired.size(), 10u); // the other timer kept going
}

void sets_another(HWND, UINT, UINT_PTR id, DWORD) {
    record("s");
    KillTimer(nullptr, id);
    SetTimer(nullptr, 0, 10, proc_a); // due within the same advance
}

// The callback runs at 1010 and its new timer counts from that moment, not from the end of the
// advance at 1035. It is therefore due at 1020 and 1030.
TEST_F(TimerTest, TimersSetDuringAdvanceFireInTheSameAdvance) {
    thread_timer(10, sets_another);
    m_clock.advance(35);
    EXPECT_EQ(g_fired, (std::vector<Fired>{{"s", 1010}, {"a", 1020}, {"a", 1030}}));
    // The timer created in the callback is not in m_thread_timers: find and kill it by its id.
    for (UINT_PTR id = 1; id < 10; ++id)
        KillTimer(nullptr, id);
}

void advances_inside(HWND, UINT, UINT_PTR id, DWORD) {
    record("outer");
    // Killed before the nested advance; otherwise this timer would be due again at 1020 and the
    // callback would re-enter itself.
    KillTimer(nullptr, id);
    MvManualClock& clock = static_cast<MvManualClock&>(MvGetClock());
    clock.advance(50); // a nested wait inside a callback
}

// The outer advance aims for 1020, but the nested one runs from 1010 to 1060 and fires the other
// timer at 1025 and 1050. The outer advance must then leave the clock at 1060.
TEST_F(TimerTest, NestedAdvanceNeverMovesTimeBackwards) {
    thread_timer(10, advances_inside);
    thread_timer(25, proc_a);
    m_clock.advance(20);
    EXPECT_EQ(g_fired, (std::vector<Fired>{{"outer", 1010}, {"a", 1025}, {"a", 1050}}));
    EXPECT_EQ(GetTickCount64(), 1060u);
}

TEST_F(TimerTest, WindowTimersDieWithTheirWindow) {
    SetTimer(m_hwnd, 1, 10, nullptr);
    m_clock.advance(10);
    DestroyWindow(m_hwnd);
    m_clock.advance(100);
    EXPECT_EQ(g_fired, (std::vector<Fired>{{"w1", 1010}}));
    EXPECT_EQ(SetTimer(m_hwnd, 1, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

LRESULT destroys_on_timer(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        record("w" + std::to_string(wParam));
        DestroyWindow(hwnd);
        // Returns directly, because the handle is no longer valid for the default procedure.
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(TimerTest, AWindowDestroyedByItsOwnTimerTakesItsOtherTimersAlong) {
    SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(destroys_on_timer));
    SetTimer(m_hwnd, 1, 10, nullptr);
    SetTimer(m_hwnd, 2, 10, nullptr); // due at the same moment, after timer 1
    thread_timer(10, proc_a);
    m_clock.advance(30);
    EXPECT_FALSE(IsWindow(m_hwnd));
    EXPECT_EQ(g_fired, (std::vector<Fired>{{"w1", 1010}, {"a", 1010}, {"a", 1020}, {"a", 1030}}));
}

TEST_F(TimerTest, DelayedCallsRunOnceAndCanBeCancelled) {
    std::vector<int> ran;
    MvCallLater(5, [&] { ran.push_back(5); });
    uint64_t cancelled = MvCallLater(3, [&] { ran.push_back(3); });
    MvCallLater(0, [&] { ran.push_back(0); });
    EXPECT_TRUE(MvCancelCall(cancelled));
    EXPECT_FALSE(MvCancelCall(cancelled));
    m_clock.advance(100);
    EXPECT_EQ(ran, (std::vector<int>{0, 5}));
}

// A call re-armed with zero delay waits for the next pass, so each PeekMessageW or advance(0) adds
// exactly one run.
TEST_F(TimerTest, ZeroDelayCallsRunOnTheNextLoopPassWithoutTime) {
    int runs = 0;
    uint64_t armed = 0;
    std::function<void()> again = [&] {
        ++runs;
        armed = MvCallLater(0, again); // re-arming must not starve the queue
    };
    armed = MvCallLater(0, again);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(runs, 2);
    m_clock.advance(0);
    EXPECT_EQ(runs, 3);
    // The last armed call refers to local variables, so it must be cancelled before they go out of
    // scope.
    EXPECT_TRUE(MvCancelCall(armed));
}

class SetClock final : public MvClock {
  public:
    uint64_t now_ms() const override { return now; }
    uint64_t now = 0;
};

// The timer is due at 1100 and has 60 left at 1040. On the other clock, which starts at 7000, that
// becomes 7060, so 7059 is still too early.
TEST_F(TimerTest, SwitchingClocksKeepsTheTimeLeft) {
    thread_timer(100, proc_a);
    m_clock.advance(40); // 60 left
    SetClock other;
    other.now = 7000;
    MvSetClock(&other);
    MSG msg;
    other.now = 7059;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    other.now = 7060;
    // PM_NOREMOVE leaves the due timer in place, so it can still fire after the clocks switch
    // back.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    // The other clock is a local object, so the fixture's clock is put back before it goes out of
    // scope.
    MvSetClock(&m_clock.clock());
    m_clock.advance(0); // the timer was due when the clocks switched back
    EXPECT_EQ(g_fired, (std::vector<Fired>{{"a", 1040}}));
}

} // namespace
