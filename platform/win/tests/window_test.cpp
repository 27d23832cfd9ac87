// Windows: creation and destruction order, hierarchy and coordinates, painting state, focus,
// capture, cursors and key state.
#include "win/errors.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A message together with the window that received it, so a test can check the order across
// several windows.
struct Logged {
    HWND hwnd;
    UINT msg;
    bool operator==(const Logged&) const = default;
};
std::vector<Logged> g_log;
std::vector<UINT> g_logged_kinds = {WM_CREATE,         WM_NCCREATE,   WM_DESTROY,  WM_NCDESTROY,
                                    WM_SIZE,           WM_MOVE,       WM_SETFOCUS, WM_KILLFOCUS,
                                    WM_CAPTURECHANGED, WM_SHOWWINDOW, WM_ACTIVATE, WM_PAINT};

// Logs a message before the default handling runs, so messages sent from within that handling
// appear after the one that caused them.
LRESULT logging_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    for (UINT kind : g_logged_kinds) {
        if (kind == msg) g_log.push_back({hwnd, msg});
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class WindowTest : public ::testing::Test {
  protected:
    // The hand cursor belongs to the class so that the cursor test can recognise it. The log and
    // the key state are global, so both are reset before each test.
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = logging_proc;
        wc.lpszClassName = u"MvWindowTest";
        wc.hCursor = LoadCursorW(nullptr, IDC_HAND);
        ASSERT_NE(RegisterClassW(&wc), 0);
        g_log.clear();
        MvResetKeyState();
    }
    // Destroying a parent also destroys its children, so each handle is checked first. Capture and
    // focus are global and must not carry over into the next test. Unregistering succeeds only
    // when no window of the class is left, so it also detects a leaked window.
    void TearDown() override {
        for (HWND h : m_windows) {
            if (IsWindow(h)) DestroyWindow(h);
        }
        ReleaseCapture();
        SetFocus(nullptr);
        EXPECT_TRUE(UnregisterClassW(u"MvWindowTest", nullptr));
    }
    // Adds WS_CHILD for an ordinary parent, while HWND_MESSAGE is a marker for message-only
    // windows and gets no such style. Each window is remembered for TearDown, even if the test
    // destroys it itself.
    HWND create(HWND parent, int x, int y, int w, int h, DWORD style = WS_VISIBLE) {
        if (parent && parent != HWND_MESSAGE) style |= WS_CHILD;
        HWND hwnd =
            CreateWindowExW(0, u"MvWindowTest", u"", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        m_windows.push_back(hwnd);
        return hwnd;
    }
    // Picks the named kinds out of the log and keeps their order, so unrelated messages cannot
    // upset a comparison.
    std::vector<Logged> log_of(std::initializer_list<UINT> kinds) {
        std::vector<Logged> out;
        for (const auto& e : g_log) {
            for (UINT k : kinds) {
                if (e.msg == k) out.push_back(e);
            }
        }
        return out;
    }
    std::vector<HWND> m_windows;
};

TEST_F(WindowTest, CreationSendsNcCreateCreateSizeMoveInOrder) {
    // Style 0 leaves out WS_VISIBLE, so the window starts hidden and ShowWindow has a change to
    // make.
    HWND top = create(nullptr, 10, 20, 300, 200, 0);
    EXPECT_EQ(log_of({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}),
              (std::vector<Logged>{{top, WM_NCCREATE}, {top, WM_CREATE}, {top, WM_SIZE}, {top, WM_MOVE}}));
    EXPECT_FALSE(IsWindowVisible(top));
    EXPECT_FALSE(ShowWindow(top, SW_SHOW)); // returns the previous visibility
    EXPECT_TRUE(IsWindowVisible(top));
}

LRESULT refusing_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) return -1;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(WindowTest, CreationFailsCleanly) {
    // Cleared first, so that an error left by an earlier call cannot satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", nullptr, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // A child needs a parent.
    EXPECT_EQ(CreateWindowExW(0, u"MvWindowTest", nullptr, WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    // WM_CREATE answering -1 aborts creation; the class is then free to go.
    WNDCLASSW wc{};
    wc.lpfnWndProc = refusing_proc;
    wc.lpszClassName = u"MvRefusing";
    ASSERT_NE(RegisterClassW(&wc), 0);
    EXPECT_EQ(RegisterClassW(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    // The class is found despite the different case, and its procedure then refuses the window in
    // WM_CREATE.
    EXPECT_EQ(CreateWindowExW(0, u"mvrefusing", nullptr, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // This succeeds only if the refused window no longer counts against the class.
    EXPECT_TRUE(UnregisterClassW(u"MvRefusing", nullptr));
}

TEST_F(WindowTest, UnregisterClassFailsWhileWindowsExist) {
    HWND w = create(nullptr, 0, 0, 10, 10);
    EXPECT_FALSE(UnregisterClassW(u"MvWindowTest", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(w);
}

TEST_F(WindowTest, DestroyingAParentDestroysChildrenAndInvalidatesHandles) {
    HWND parent = create(nullptr, 0, 0, 100, 100);
    HWND child = create(parent, 0, 0, 50, 50);
    HWND grandchild = create(child, 0, 0, 10, 10);
    // The timer and the posted message are set up so that the end of the test can show both
    // disappearing with their windows.
    ASSERT_NE(SetTimer(child, 7, 100, nullptr), 0u);
    ASSERT_TRUE(PostMessageW(grandchild, WM_USER, 0, 0));
    // Drops the creation messages, leaving only what the destruction sends.
    g_log.clear();

    EXPECT_TRUE(DestroyWindow(parent));
    // WM_DESTROY runs top-down, WM_NCDESTROY bottom-up.
    EXPECT_EQ(log_of({WM_DESTROY, WM_NCDESTROY}), (std::vector<Logged>{{parent, WM_DESTROY},
                                                                       {child, WM_DESTROY},
                                                                       {grandchild, WM_DESTROY},
                                                                       {grandchild, WM_NCDESTROY},
                                                                       {child, WM_NCDESTROY},
                                                                       {parent, WM_NCDESTROY}}));
    for (HWND h : {parent, child, grandchild})
        EXPECT_FALSE(IsWindow(h));

    // Stale handles fail cleanly; their timers and posted messages are gone.
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(child));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(PostMessageW(child, WM_USER, 0, 0));
    // Sending to a dead handle calls no procedure and gives 0.
    EXPECT_EQ(SendMessageW(child, WM_USER, 0, 0), 0);
    EXPECT_FALSE(KillTimer(child, 7));
    RECT r;
    EXPECT_FALSE(GetWindowRect(grandchild, &r));
    MSG msg;
    // Looks for the message posted to the grandchild before the destruction; it must not be
    // delivered afterwards.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
}

// Destroys its window at two awkward moments: twice in a row inside WM_USER, and again from within
// WM_DESTROY. The 42 must still reach the sender although the window is gone by then.
LRESULT self_destroying_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER) {
        DestroyWindow(hwnd);
        DestroyWindow(hwnd); // a second call during or after destruction is harmless
        return 42;
    }
    if (msg == WM_DESTROY) DestroyWindow(hwnd); // re-entrant destruction is ignored
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(WindowTest, AWindowMayDestroyItselfInsideAMessage) {
    HWND parent = create(nullptr, 0, 0, 100, 100);
    HWND child = create(parent, 0, 0, 50, 50);
    // Installed after creation, so the window is created with the ordinary logging procedure.
    SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self_destroying_proc));
    EXPECT_EQ(SendMessageW(child, WM_USER, 0, 0), 42);
    EXPECT_FALSE(IsWindow(child));
    // The parent must have dropped the child from its list as well; a stale entry would be
    // returned here.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
}

TEST_F(WindowTest, CoordinatesThroughNestedWindows) {
    HWND top = create(nullptr, 100, 50, 400, 300);
    HWND mid = create(top, 10, 20, 200, 200);
    HWND inner = create(mid, 5, 6, 50, 50);

    POINT p{1, 2};
    // The offsets add up through the parents: 100 + 10 + 5 + 1 = 116 and 50 + 20 + 6 + 2 = 78. The
    // middle window starts at 110,70, so the way back gives 6,8.
    ASSERT_TRUE(ClientToScreen(inner, &p));
    EXPECT_EQ(p, (POINT{116, 78}));
    ASSERT_TRUE(ScreenToClient(mid, &p));
    EXPECT_EQ(p, (POINT{6, 8}));

    RECT r;
    ASSERT_TRUE(GetWindowRect(inner, &r));
    // The inner window starts at 115,76 on the screen, and its size of 50 by 50 gives the right
    // and bottom edges of 165 and 126.
    EXPECT_EQ(r, (RECT{115, 76, 165, 126}));
    ASSERT_TRUE(GetClientRect(inner, &r));
    EXPECT_EQ(r, (RECT{0, 0, 50, 50}));

    POINT pts[2] = {{0, 0}, {-1, -1}};
    // Moves each point by 10 + 5 across and 20 + 6 down. The same offsets are returned packed,
    // with 15 in the low word and 26 in the high word.
    int packed = MapWindowPoints(inner, top, pts, 2);
    EXPECT_EQ(pts[0], (POINT{15, 26}));
    EXPECT_EQ(pts[1], (POINT{14, 25}));
    EXPECT_EQ(packed, static_cast<int>(MAKELONG(15, 26)));
    POINT s{0, 0};
    MapWindowPoints(inner, nullptr, &s, 1); // NULL is the screen
    EXPECT_EQ(s, (POINT{115, 76}));

    // The deepest visible window under the point wins. The point 111,71 is inside the middle
    // window but left of and above the inner one, and 101,51 lies in the top window alone.
    EXPECT_EQ(WindowFromPoint({116, 77}), inner);
    EXPECT_EQ(WindowFromPoint({111, 71}), mid);
    EXPECT_EQ(WindowFromPoint({101, 51}), top);
    ShowWindow(inner, SW_HIDE);
    // A hidden window is skipped, so the same point now belongs to its parent.
    EXPECT_EQ(WindowFromPoint({116, 77}), mid);

    // Moving the middle window carries its child along.
    MoveWindow(mid, 30, 40, 200, 200, TRUE);
    ASSERT_TRUE(GetWindowRect(inner, &r));
    // The middle window now starts at 130,90, and the inner one keeps its offset of 5,6 within it.
    EXPECT_EQ(r.left, 135);
    EXPECT_EQ(r.top, 96);
}

TEST_F(WindowTest, HierarchyQueries) {
    HWND owner = create(nullptr, 0, 0, 100, 100);
    // Created directly, because create() would add WS_CHILD and turn the owner into a real parent.
    HWND popup = CreateWindowExW(0, u"MvWindowTest", nullptr, WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr,
                                 nullptr);
    // Added by hand so that TearDown covers this window too.
    m_windows.push_back(popup);
    HWND a = create(owner, 0, 0, 10, 10);
    HWND b = create(owner, 0, 0, 10, 10);
    HWND msg_only = create(HWND_MESSAGE, 0, 0, 0, 0, 0);

    EXPECT_EQ(GetParent(a), owner);
    EXPECT_EQ(GetParent(popup), owner); // a popup's "parent" is its owner
    EXPECT_EQ(GetParent(owner), nullptr);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    EXPECT_TRUE(IsChild(owner, a));
    // Ownership is not parenthood, even though GetParent gives the same answer for both.
    EXPECT_FALSE(IsChild(owner, popup));
    EXPECT_EQ(GetAncestor(a, GA_ROOT), owner);
    EXPECT_EQ(GetAncestor(owner, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetWindow(owner, GW_CHILD), b); // the newest child is on top
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    EXPECT_FALSE(IsWindowVisible(msg_only));

    // Reparenting moves a child under another window; destroying the owner takes the popup along.
    EXPECT_EQ(SetParent(a, b), owner);
    EXPECT_TRUE(IsChild(b, a));
    // The first window is already a child of the second, so this move would make a window its own
    // ancestor.
    EXPECT_EQ(SetParent(b, a), nullptr); // no cycles
    // The popup goes because it is owned, the second child because it is a direct child, and the
    // first because it now sits under the second. The message-only window belongs to none of them
    // and stays.
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_TRUE(IsWindow(msg_only));
}

TEST_F(WindowTest, WindowDataAndSubclassing) {
    HWND w = create(nullptr, 0, 0, 10, 10, WS_POPUP);
    // The return value is the previous content, which is 0 for a new window.
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 1234);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)), WS_POPUP);
    EXPECT_EQ(GetWindowLongPtrW(w, 0), 0); // no extra bytes
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);

    // Static, so the lambda can use it without capturing it. A lambda with captures could not be
    // converted to a plain window procedure.
    static WNDPROC previous;
    previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_WNDPROC));
    EXPECT_EQ(previous, logging_proc);
    auto subclass = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) return 7;
        return CallWindowProcW(previous, h, m, wp, lp);
    };
    // The unary plus turns the lambda into a function pointer, which the cast needs.
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+subclass)),
              reinterpret_cast<LONG_PTR>(logging_proc));
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 7);

    // Text travels through WM_SETTEXT / WM_GETTEXT, so the subclass sees it too.
    EXPECT_TRUE(SetWindowTextW(w, u"Hello"));
    EXPECT_EQ(GetWindowTextLengthW(w), 5);
    WCHAR buf[4];
    // The buffer holds four units including the terminator, so the text is cut to three characters
    // and the result counts only those.
    EXPECT_EQ(GetWindowTextW(w, buf, 4), 3);
    EXPECT_EQ(std::u16string(buf), u"Hel");
}

TEST_F(WindowTest, SetWindowPosReportsOnlyWhatChanged) {
    HWND w = create(nullptr, 0, 0, 100, 100);
    g_log.clear();
    // The zero width and height are ignored because of SWP_NOSIZE, so only the move is reported.
    SetWindowPos(w, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(log_of({WM_SIZE, WM_MOVE}), (std::vector<Logged>{{w, WM_MOVE}}));
    g_log.clear();
    // Passes the position the window already has, so only the new width counts as a change and no
    // WM_MOVE is sent.
    SetWindowPos(w, nullptr, 5, 5, 120, 100, SWP_NOZORDER);
    EXPECT_EQ(log_of({WM_SIZE, WM_MOVE}), (std::vector<Logged>{{w, WM_SIZE}}));
    RECT r;
    GetClientRect(w, &r);
    EXPECT_EQ(r, (RECT{0, 0, 120, 100}));
}

TEST_F(WindowTest, InvalidAreaAndBeginPaint) {
    HWND w = create(nullptr, 0, 0, 100, 80);
    // Starts from a window with nothing to paint, so the checks below see only the areas they add.
    ValidateRect(w, nullptr);
    RECT r;
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    RECT a{10, 10, 20, 20}, b{50, 5, 200, 15};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
    // The union reaches from 10,5 to 200,20, and the client width of 100 cuts the right edge.
    EXPECT_EQ(r, (RECT{10, 5, 100, 20})); // the union, cut to the client area

    // An arbitrary handle value; the test only checks that BeginPaint hands the same one back.
    HDC dc = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1234));
    MvSetWindowPaintDC(w, dc);
    PAINTSTRUCT ps;
    EXPECT_EQ(BeginPaint(w, &ps), dc);
    EXPECT_EQ(ps.rcPaint, (RECT{10, 5, 100, 20}));
    EndPaint(w, &ps);
    // The paint cycle has cleared the invalid area, so nothing is left to update.
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));

    // UpdateWindow paints at once when something is invalid, and only then.
    g_log.clear();
    // Nothing is invalid yet, so this call must add no WM_PAINT. The single logged message comes
    // from the second UpdateWindow.
    UpdateWindow(w);
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(log_of({WM_PAINT}), (std::vector<Logged>{{w, WM_PAINT}}));
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE)); // DefWindowProc validated
}

TEST_F(WindowTest, FocusMovesWithKillAndSetFocus) {
    HWND top = create(nullptr, 0, 0, 100, 100);
    HWND a = create(top, 0, 0, 10, 10);
    HWND b = create(top, 0, 0, 10, 10);
    g_log.clear();
    // No window had the focus before, so this sends WM_SETFOCUS and no WM_KILLFOCUS.
    SetFocus(a);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    // The focus is in a child, but the active window is the top-level window above it.
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(log_of({WM_SETFOCUS, WM_KILLFOCUS}),
              (std::vector<Logged>{{a, WM_SETFOCUS}, {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
    // Disabled windows take no focus; destroying the focused window leaves no focus behind.
    EnableWindow(a, FALSE);
    EXPECT_EQ(SetFocus(a), nullptr);
    // The refused attempt must leave the focus where it was.
    EXPECT_EQ(GetFocus(), b);
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowTest, CaptureChangesAreAnnounced) {
    HWND a = create(nullptr, 0, 0, 10, 10);
    HWND b = create(nullptr, 0, 0, 10, 10);
    g_log.clear();
    EXPECT_EQ(SetCapture(a), nullptr);
    // The message goes to the window that loses the capture, so the first window is told here and
    // the second is told by ReleaseCapture.
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(GetCapture(), b);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(log_of({WM_CAPTURECHANGED}),
              (std::vector<Logged>{{a, WM_CAPTURECHANGED}, {b, WM_CAPTURECHANGED}}));
    SetCapture(a);
    DestroyWindow(a);
    // Destroying the capturing window must also end the capture, so that no dead handle is
    // returned.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowTest, CursorsAndTheClassCursor) {
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR beam = LoadCursorW(nullptr, IDC_IBEAM);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(arrow, beam);
    // Loading the same standard cursor again gives the same handle, so handles can be compared.
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(MvGetStandardCursorId(beam), 32513);
    EXPECT_EQ(LoadCursorW(nullptr, MV_CURSOR_ID(1)), nullptr);

    SetCursor(arrow);
    // SetCursor returns the cursor it replaces, which shows that the earlier call took effect.
    EXPECT_EQ(SetCursor(beam), arrow);
    EXPECT_EQ(MvGetCurrentCursor(), beam);

    // WM_SETCURSOR over the client area picks the class cursor (IDC_HAND here).
    HWND w = create(nullptr, 0, 0, 10, 10);
    EXPECT_TRUE(
        SendMessageW(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    // Maps the handle back to its identifier; 32649 is IDC_HAND, the cursor registered with the
    // class in SetUp.
    EXPECT_EQ(MvGetStandardCursorId(MvGetCurrentCursor()), 32649);

    SetCursorPos(12, 34);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p, (POINT{12, 34}));
}

TEST_F(WindowTest, KeyStateAndTranslation) {
    EXPECT_EQ(GetKeyState(VK_LSHIFT), 0);
    MvSetKeyState(VK_LSHIFT, true);
    // A pressed key sets the high bit, which makes the signed 16-bit result negative.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0); // either side counts
    EXPECT_NE(GetAsyncKeyState(VK_LSHIFT) & 0x8000, 0);

    HWND w = create(nullptr, 0, 0, 10, 10);
    // Sends a key press through TranslateMessage and takes the WM_CHAR that it posts. A result of
    // 0 means that no character was produced. The key state is read from the global table, so
    // modifiers must be set before the call.
    auto typed = [&](int vk) -> WPARAM {
        MSG key{w, WM_KEYDOWN, static_cast<WPARAM>(vk), 0, 0, {}};
        EXPECT_TRUE(TranslateMessage(&key));
        MSG ch;
        if (!PeekMessageW(&ch, w, WM_CHAR, WM_CHAR, PM_REMOVE)) return 0;
        return ch.wParam;
    };
    EXPECT_EQ(typed('A'), u'A');
    EXPECT_EQ(typed('1'), u'!');
    MvSetKeyState(VK_LSHIFT, false);
    EXPECT_EQ(typed('A'), u'a');
    EXPECT_EQ(typed(VK_OEM_MINUS), u'-');
    // An arrow key is accepted by TranslateMessage but stands for no character, so no WM_CHAR is
    // posted.
    EXPECT_EQ(typed(VK_LEFT), 0u);
    // A press and a release together switch caps lock on. The key is no longer down, but the low
    // bit of its state stays set.
    MvSetKeyState(VK_CAPITAL, true);
    MvSetKeyState(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1); // toggled on
    EXPECT_EQ(typed('A'), u'A');
    MvSetKeyState(VK_CONTROL, true);
    // Control turns a letter into its position in the alphabet, so C gives 3 even with caps lock
    // on.
    EXPECT_EQ(typed('C'), 3u);
    MvSetKeyState(VK_CONTROL, false);

    MvSetTranslateKeys(false);
    EXPECT_EQ(typed('A'), 0u);
    // The switch is global, so translation is turned on again for the tests that follow.
    MvSetTranslateKeys(true);
}

} // namespace
