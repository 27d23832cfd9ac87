// The loop's outside sources: socket watches, event sources, and how GetMessageW waits.
#include "win/clock.h"
#include "win/errors.h"
#include "win/msgloop.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

class MsgLoopTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, m_fds), 0); }
    void TearDown() override {
        for (uint64_t id : m_watches)
            MvUnwatchSocket(id);
        for (int fd : m_fds) {
            if (fd >= 0) close(fd);
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void send_byte(char c = 'x') { ASSERT_EQ(write(m_fds[1], &c, 1), 1); }
    uint64_t watch(short events, MvSocketCallback cb) {
        uint64_t id = MvWatchSocket(m_fds[0], events, std::move(cb));
        m_watches.push_back(id);
        return id;
    }
    int m_fds[2] = {-1, -1};
    std::vector<uint64_t> m_watches;
};

TEST_F(MsgLoopTest, GetMessageWaitsOnAWatchedSocket) {
    std::vector<short> seen;
    watch(POLLIN, [&](int fd, short revents) {
        seen.push_back(revents);
        char c;
        ASSERT_EQ(read(fd, &c, 1), 1);
        PostQuitMessage(static_cast<int>(c));
    });
    // The data arrives from a call that runs in GetMessageW's first pass, so the loop finds nothing
    // queued, waits in poll() on the socket and wakes for it.
    MvCallLater(0, [&] { send_byte('q'); });
    MSG msg;
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('q'));
    EXPECT_EQ(seen, std::vector<short>{POLLIN});
}

TEST_F(MsgLoopTest, PeekMessagePollsWithoutWaitingAndWatchesCanChange) {
    int calls = 0;
    uint64_t id = watch(POLLIN, [&](int, short) { ++calls; });
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(calls, 0);
    send_byte();
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(MvUpdateSocketWatch(id, 0)); // no longer interested in input
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(MvUnwatchSocket(id));
    EXPECT_FALSE(MvUnwatchSocket(id));
}

TEST_F(MsgLoopTest, AWatchIsNotReenteredByANestedLoop) {
    int depth = 0, max_depth = 0, calls = 0;
    watch(POLLIN, [&](int fd, short) {
        ++calls;
        max_depth = std::max(max_depth, ++depth);
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // the byte is still unread here
        char c;
        ASSERT_EQ(read(fd, &c, 1), 1);
        --depth;
    });
    send_byte();
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(max_depth, 1);
}

TEST_F(MsgLoopTest, ACallbackMayRemoveWatchesAndAClosedDescriptorIsDropped) {
    int first = 0, second = 0;
    uint64_t other = 0;
    watch(POLLIN, [&](int, short) {
        ++first;
        MvUnwatchSocket(other);
    });
    other = watch(POLLIN, [&](int, short) { ++second; });
    send_byte();
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(first + second, 1); // whichever ran first, the other one is gone or never needed

    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    std::vector<short> reported;
    uint64_t stale =
        MvWatchSocket(pipe_fds[0], POLLIN, [&](int, short revents) { reported.push_back(revents); });
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(reported, std::vector<short>{POLLNVAL});
    EXPECT_FALSE(MvUnwatchSocket(stale));
}

TEST_F(MsgLoopTest, EventSourcesArePumpedEveryPassAndWakeTheWait) {
    int pumps = 0;
    uint64_t source = MvAddEventSource(
        [&] {
            ++pumps;
            char c;
            // The "toolkit" turns whatever arrived on its descriptor into a posted message.
            if (recv(m_fds[0], &c, 1, MSG_DONTWAIT) == 1) PostMessageW(nullptr, WM_APP, c, 0);
        },
        m_fds[0]);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(pumps, 1);
    MvCallLater(0, [&] { send_byte('k'); });
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, WM_APP);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('k'));
    EXPECT_TRUE(MvRemoveEventSource(source));
}

TEST_F(MsgLoopTest, WithNothingToWaitOnAManualClockJumpsToTheNextTimer) {
    MvScopedManualClock clock(500);
    UINT_PTR id = SetTimer(nullptr, 0, 250, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(9); });
    MSG msg;
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 9u);
    EXPECT_EQ(GetTickCount(), 750u);
    KillTimer(nullptr, id);
}

TEST_F(MsgLoopTest, WithASocketToWaitOnAManualClockStandsStill) {
    MvScopedManualClock clock(500);
    UINT_PTR id = SetTimer(nullptr, 0, 250, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(1); });
    watch(POLLIN, [](int fd, short) {
        char c;
        ASSERT_EQ(read(fd, &c, 1), 1);
        PostMessageW(nullptr, WM_USER, 0, 0);
    });
    MvCallLater(0, [&] { send_byte(); });
    MSG msg;
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(GetTickCount(), 500u);
    KillTimer(nullptr, id);
}

TEST_F(MsgLoopTest, ACallScheduledByACallRunsWithoutWaitingOnSockets) {
    // Under the manual clock with a quiet socket watched, a zero-delay call made from inside another
    // call is already due: the loop must run it rather than block in poll() on the socket.
    MvScopedManualClock clock(500);
    watch(POLLIN, [](int, short) {});
    MvCallLater(0, [] { MvCallLater(0, [] { PostMessageW(nullptr, WM_USER + 7, 0, 0); }); });
    MSG msg;
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 7));
    EXPECT_EQ(GetTickCount(), 500u);
}

TEST_F(MsgLoopTest, WhenNothingCanEverArriveGetMessageFailsInsteadOfHanging) {
    MvScopedManualClock clock;
    MSG msg;
    SetLastError(0);
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_POSSIBLE_DEADLOCK);
    EXPECT_FALSE(WaitMessage());
    PostMessageW(nullptr, WM_USER, 0, 0);
    EXPECT_TRUE(WaitMessage());
}

} // namespace
