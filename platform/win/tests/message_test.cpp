// The queue: retrieval order, filters, quit, dispatch of timers, and nested loops.
#include "win/clock.h"
#include "win/errors.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A clock the test sets by hand that, unlike the manual clock, fires nothing by itself: due timers
// then reach the program through the queue, as they do under real time.
class StillClock final : public MvClock {
  public:
    uint64_t now_ms() const override { return now; }
    uint64_t now = 5000;
};

std::vector<UINT> g_seen;

LRESULT recording_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT || msg == WM_TIMER || msg >= WM_USER) g_seen.push_back(msg);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class MessageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MvSetClock(&m_clock);
        WNDCLASSW wc{};
        wc.lpfnWndProc = recording_proc;
        wc.lpszClassName = u"MvMessageTest";
        ASSERT_NE(RegisterClassW(&wc), 0);
        m_hwnd = CreateWindowExW(0, u"MvMessageTest", nullptr, WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
        ValidateRect(m_hwnd, nullptr);
        g_seen.clear();
    }
    void TearDown() override {
        DestroyWindow(m_hwnd);
        UnregisterClassW(u"MvMessageTest", nullptr);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        MvSetClock(nullptr);
    }
    // Dispatches everything available now; returns the message numbers in the order retrieved.
    std::vector<UINT> drain() {
        std::vector<UINT> order;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            order.push_back(msg.message);
            if (msg.message == WM_QUIT) break;
            DispatchMessageW(&msg);
        }
        return order;
    }
    StillClock m_clock;
    HWND m_hwnd = nullptr;
};

TEST_F(MessageTest, PostedThenPaintThenTimerWhileSentRunsAtOnce) {
    ASSERT_EQ(SetTimer(m_hwnd, 1, 10, nullptr), 1u);
    m_clock.now += 10;
    InvalidateRect(m_hwnd, nullptr, FALSE);
    PostMessageW(m_hwnd, WM_USER + 1, 0, 0);
    PostMessageW(m_hwnd, WM_USER + 2, 0, 0);
    EXPECT_EQ(SendMessageW(m_hwnd, WM_USER + 3, 0, 0), 0);
    EXPECT_EQ(g_seen, std::vector<UINT>{WM_USER + 3}); // sent: a plain call, before anything queued

    EXPECT_EQ(drain(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_PAINT, WM_TIMER}));
    // The paint was validated by DefWindowProc and the timer restarted its period: nothing is left.
    EXPECT_TRUE(drain().empty());
    m_clock.now += 9;
    EXPECT_TRUE(drain().empty());
    m_clock.now += 1;
    EXPECT_EQ(drain(), std::vector<UINT>{WM_TIMER});
}

TEST_F(MessageTest, PaintWaitsForVisibility) {
    ShowWindow(m_hwnd, SW_HIDE);
    InvalidateRect(m_hwnd, nullptr, FALSE);
    EXPECT_TRUE(drain().empty());
    ShowWindow(m_hwnd, SW_SHOW);
    EXPECT_EQ(drain(), std::vector<UINT>{WM_PAINT});
}

TEST_F(MessageTest, FiltersAndNoRemove) {
    PostMessageW(nullptr, WM_USER + 1, 0, 0); // a thread message
    PostMessageW(m_hwnd, WM_USER + 2, 0, 0);
    PostMessageW(m_hwnd, WM_APP, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, m_hwnd, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    ASSERT_TRUE(PeekMessageW(&msg, m_hwnd, WM_APP, WM_APP, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP);
    const HWND thread_only = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
    ASSERT_TRUE(PeekMessageW(&msg, thread_only, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_FALSE(PeekMessageW(&msg, thread_only, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    EXPECT_EQ(msg.time, 5000u);
}

TEST_F(MessageTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
    PostQuitMessage(3);
    PostMessageW(m_hwnd, WM_USER, 0, 0);
    MSG msg;
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, WM_USER);
    // The quit request passes any filter.
    ASSERT_EQ(GetMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 5), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, GetMessageRejectsAStaleWindowFilter) {
    HWND gone =
        CreateWindowExW(0, u"MvMessageTest", nullptr, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    MSG msg;
    EXPECT_EQ(GetMessageW(&msg, gone, 0, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(MessageTest, TheTypedCharacterComesRightAfterItsKeyPress) {
    PostMessageW(m_hwnd, WM_KEYDOWN, 'A', 0);
    PostMessageW(m_hwnd, WM_KEYUP, 'A', 0);
    std::vector<UINT> order;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        TranslateMessage(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
}

TEST_F(MessageTest, ADueTimerOutsideTheFilterDoesNotKeepTheLoopSpinning) {
    UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {});
    m_clock.now += 50;
    // Only this window's messages are wanted; the due thread timer can never satisfy the call and
    // nothing else can arrive, so the call reports the dead end instead of polling forever.
    MSG msg;
    EXPECT_EQ(GetMessageW(&msg, m_hwnd, 0, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_POSSIBLE_DEADLOCK);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    KillTimer(nullptr, id);
}

int g_proc_calls = 0;
void counting_timer_proc(HWND, UINT msg, UINT_PTR, DWORD) {
    EXPECT_EQ(msg, WM_TIMER);
    ++g_proc_calls;
}

TEST_F(MessageTest, TimerProcsRunFromDispatchAndForgedTimersDoNot) {
    g_proc_calls = 0;
    UINT_PTR id = SetTimer(nullptr, 0, 20, counting_timer_proc);
    ASSERT_NE(id, 0u);
    m_clock.now += 20;
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, id);
    DispatchMessageW(&msg);
    EXPECT_EQ(g_proc_calls, 1);
    // Once killed, a stale WM_TIMER carrying the procedure no longer reaches it.
    KillTimer(nullptr, id);
    DispatchMessageW(&msg);
    EXPECT_EQ(g_proc_calls, 1);
}

TEST_F(MessageTest, NestedLoopInsideAHandler) {
    // A handler that runs its own loop (as a modal dialog does) sees the messages posted after it.
    static std::vector<UINT>* nested;
    std::vector<UINT> inner;
    nested = &inner;
    auto modal = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) {
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                nested->push_back(msg.message);
                if (msg.message == WM_USER + 2) PostQuitMessage(0);
                DispatchMessageW(&msg);
            }
            return 0;
        }
        return recording_proc(h, m, wp, lp);
    };
    SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+modal));
    PostMessageW(m_hwnd, WM_USER, 0, 0);
    PostMessageW(m_hwnd, WM_USER + 1, 0, 0);
    PostMessageW(m_hwnd, WM_USER + 2, 0, 0);
    PostMessageW(m_hwnd, WM_USER + 3, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    DispatchMessageW(&msg); // runs the nested loop until its quit
    // The quit request waits until the posted messages are through, and the nested loop consumes it.
    EXPECT_EQ(inner, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
    EXPECT_TRUE(drain().empty());
}

} // namespace
