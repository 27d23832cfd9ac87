// The window manager's tables and shared helpers (see window_table.h), and the queries the message loop
// makes of them.
#include "window_table.h"

#include "msgloop_internal.h"
#include "win/errors.h"

#include <algorithm>

namespace mvwin::windows {

std::map<std::u16string, std::shared_ptr<WindowClass>> g_classes;
ATOM g_next_atom = 0xC000;
std::map<uintptr_t, WindowPtr> g_windows;
uintptr_t g_next_handle = 0x10020;

namespace {
WindowPtr g_desktop;
} // namespace

bool is_int_resource(LPCWSTR name) {
    return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0;
}

std::u16string lower(std::u16string s) {
    for (auto& c : s) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return s;
}

std::u16string from_wide(LPCWSTR s) {
    return s ? std::u16string(s) : std::u16string();
}

std::shared_ptr<WindowClass> find_class(LPCWSTR name) {
    if (!name) return nullptr;
    if (is_int_resource(name)) {
        auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
        for (auto& kv : g_classes) {
            if (kv.second->atom == atom) return kv.second;
        }
        return nullptr;
    }
    auto it = g_classes.find(lower(name));
    return it == g_classes.end() ? nullptr : it->second;
}

Window& desktop() {
    if (!g_desktop) {
        g_desktop = std::make_shared<Window>();
        g_desktop->handle = reinterpret_cast<HWND>(g_next_handle);
        g_next_handle += 4;
        g_desktop->style = WS_VISIBLE;
        g_windows[reinterpret_cast<uintptr_t>(g_desktop->handle)] = g_desktop;
    }
    g_desktop->rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return *g_desktop;
}

WindowPtr find(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto it = g_windows.find(reinterpret_cast<uintptr_t>(hwnd));
    if (it == g_windows.end() || !it->second->alive) return nullptr;
    return it->second;
}

WindowPtr find_or_fail(HWND hwnd) {
    WindowPtr w = find(hwnd);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

bool is_desktop(const Window& w) {
    return g_desktop && &w == g_desktop.get();
}

std::vector<HWND>* sibling_list(const Window& w) {
    if (w.message_only) return nullptr;
    if (w.parent) {
        WindowPtr p = find(w.parent);
        return p ? &p->children : nullptr;
    }
    return is_desktop(w) ? nullptr : &desktop().children;
}

void unlink(const Window& w) {
    if (auto* list = sibling_list(w)) std::erase(*list, w.handle);
}

POINT client_origin_on_screen(const Window& w) {
    POINT origin{w.rect.left, w.rect.top};
    for (WindowPtr p = find(w.parent); p; p = find(p->parent)) {
        origin.x += p->rect.left;
        origin.y += p->rect.top;
    }
    return origin;
}

RECT client_rect(const Window& w) {
    return {0, 0, rect_width(w.rect), rect_height(w.rect)};
}

bool visible_on_screen(const Window& w) {
    if (w.message_only || !(w.style & WS_VISIBLE)) return false;
    for (WindowPtr p = find(w.parent); p; p = find(p->parent)) {
        if (!(p->style & WS_VISIBLE)) return false;
    }
    return true;
}

void add_update(Window& w, const RECT* rect, bool erase) {
    RECT area = client_rect(w);
    if (rect) area = intersect_rects(area, *rect);
    if (rect_empty(area)) return;
    if (w.has_update) {
        w.update = {std::min(w.update.left, area.left), std::min(w.update.top, area.top),
                    std::max(w.update.right, area.right), std::max(w.update.bottom, area.bottom)};
    } else {
        w.update = area;
        w.has_update = true;
    }
    w.erase_pending = w.erase_pending || erase;
}

void validate(Window& w) {
    w.has_update = false;
    w.erase_pending = false;
    w.update = {};
}

void invalidate_in_parent(const Window& w, const RECT& rect) {
    if (WindowPtr p = find(w.parent)) add_update(*p, &rect, true);
}

} // namespace mvwin::windows

using namespace mvwin::windows;

namespace mvwin {

HWND window_needing_paint(const MessageFilter& filter) {
    for (auto& [key, w] : g_windows) {
        if (w->alive && w->has_update && filter.accepts_window(w->handle) && visible_on_screen(*w) &&
            !is_desktop(*w)) {
            return w->handle;
        }
    }
    return nullptr;
}

bool window_is_alive(HWND hwnd) {
    return find(hwnd) != nullptr;
}

WNDPROC window_proc(HWND hwnd) {
    WindowPtr w = find(hwnd);
    return w && !is_desktop(*w) ? w->proc : nullptr;
}

HWND window_root(HWND hwnd) {
    WindowPtr w = find(hwnd);
    while (w && w->parent)
        w = find(w->parent);
    return w ? w->handle : nullptr;
}

bool window_is_within(HWND hwnd, HWND target) {
    for (WindowPtr w = find(hwnd); w; w = find(w->parent)) {
        if (w->handle == target) return true;
    }
    return false;
}

} // namespace mvwin
