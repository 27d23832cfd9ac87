// The window manager's shared state: the tables of window classes and windows, and the helpers every
// part of the window manager uses on them (window_table.cpp). Each part lives in its own file:
// window_class.cpp, window_creation.cpp, window_data.cpp, window_hierarchy.cpp, window_geometry.cpp,
// window_painting.cpp and window_default_proc.cpp.
//
// Windows are shared objects looked up by handle on every call. A window procedure may destroy any
// window (its own included) from inside any message, so code here re-checks `alive` after each message
// it sends and keeps the object itself alive with a shared pointer while it works on it.
#pragma once

#include "rects.h"
#include "win/user.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mvwin::windows {

using namespace mvwin;

struct WindowClass {
    std::u16string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cls_extra = 0;
    int wnd_extra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON icon_small = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    int windows = 0;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    HWND parent = nullptr; // children only; top-level windows hang under the desktop
    HWND owner = nullptr;  // top-level windows only
    bool message_only = false;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;
    LONG_PTR user_data = 0;
    std::vector<BYTE> extra;
    std::u16string text;
    RECT rect{};                // in the parent's client coordinates (screen for top-level windows)
    std::vector<HWND> children; // topmost first
    bool has_update = false;
    bool erase_pending = false;
    RECT update{};
    HDC paint_dc = nullptr;
    bool alive = true;
    bool destroying = false;
};

using WindowPtr = std::shared_ptr<Window>;

// Window classes by lower-cased name, and the atom the next class gets.
extern std::map<std::u16string, std::shared_ptr<WindowClass>> g_classes;
extern ATOM g_next_atom;
// Every window by handle (the desktop included), and the handle the next window gets.
extern std::map<uintptr_t, WindowPtr> g_windows;
extern uintptr_t g_next_handle;

// Whether a class name is an atom (MAKEINTATOM) rather than a string.
bool is_int_resource(LPCWSTR name);
std::u16string lower(std::u16string s);
// The text, or "" for a null pointer.
std::u16string from_wide(LPCWSTR s);
// The class by name or atom, or nullptr.
std::shared_ptr<WindowClass> find_class(LPCWSTR name);
// The desktop window, created on first use, sized to the screen.
Window& desktop();
bool is_desktop(const Window& w);
// The living window with this handle, or nullptr; find_or_fail also sets ERROR_INVALID_WINDOW_HANDLE.
WindowPtr find(HWND hwnd);
WindowPtr find_or_fail(HWND hwnd);
// The list a window is kept in for z-order: its parent's children, or the desktop's for top-levels.
std::vector<HWND>* sibling_list(const Window& w);
// Takes the window out of its sibling list.
void unlink(const Window& w);
POINT client_origin_on_screen(const Window& w);
RECT client_rect(const Window& w);
// Visible itself and every ancestor visible; message-only windows never are.
bool visible_on_screen(const Window& w);
// Adds rect (nullptr: the whole client area), clipped to the client area, to the update region.
void add_update(Window& w, const RECT* rect, bool erase);
void validate(Window& w);
// The area a child covers, invalidated in its parent when it moves, shrinks or hides.
void invalidate_in_parent(const Window& w, const RECT& rect);

} // namespace mvwin::windows
