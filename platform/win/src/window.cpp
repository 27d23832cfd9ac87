// Window classes and windows: creation, destruction, data, hierarchy, geometry, visibility and the
// invalid area that turns into WM_PAINT.
//
// Windows are shared objects looked up by handle on every call. A window procedure may destroy any
// window (its own included) from inside any message, so code here re-checks `alive` after each message
// it sends and keeps the object itself alive with a shared pointer while it works on it.
#include "msgloop_internal.h"
#include "win/errors.h"
#include "win/gdi.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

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

std::map<std::u16string, std::shared_ptr<WindowClass>> g_classes; // key: lower-cased name
ATOM g_next_atom = 0xC000;
std::map<uintptr_t, WindowPtr> g_windows;
uintptr_t g_next_handle = 0x10020;
WindowPtr g_desktop;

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

// The list a window is kept in for z-order: its parent's children, or the desktop's for top-levels.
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

LONG width(const RECT& r) {
    return r.right - r.left;
}
LONG height(const RECT& r) {
    return r.bottom - r.top;
}
RECT client_rect(const Window& w) {
    return {0, 0, width(w.rect), height(w.rect)};
}

bool intersect(const RECT& a, const RECT& b, RECT* out) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return false;
    *out = r;
    return true;
}

bool contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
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
    if (rect && !intersect(area, *rect, &area)) return;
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

// The area a child covers, invalidated in its parent when it moves, shrinks or hides.
void invalidate_in_parent(const Window& w, const RECT& rect) {
    if (WindowPtr p = find(w.parent)) add_update(*p, &rect, true);
}

void destroy_tree(HWND hwnd);

} // namespace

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

// ---- Classes -----------------------------------------------------------------------------------------

extern "C" ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
    if (!wc || !wc->lpszClassName || is_int_resource(wc->lpszClassName) || !wc->lpfnWndProc ||
        wc->cbWndExtra < 0 || wc->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string key = lower(wc->lpszClassName);
    if (g_classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->atom = g_next_atom++;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->cls_extra = wc->cbClsExtra;
    cls->wnd_extra = wc->cbWndExtra;
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->icon_small = wc->hIconSm;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    g_classes[key] = cls;
    return cls->atom;
}

extern "C" ATOM RegisterClassW(const WNDCLASSW* wc) {
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                   wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                   wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
    return RegisterClassExW(&ex);
}

extern "C" BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    auto cls = find_class(className);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (cls->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    g_classes.erase(lower(cls->name));
    return TRUE;
}

extern "C" BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* out) {
    auto cls = find_class(className);
    if (!cls || !out) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *out = WNDCLASSEXW{sizeof(WNDCLASSEXW), cls->style,    cls->proc,         cls->cls_extra,
                       cls->wnd_extra,      cls->instance, cls->icon,         cls->cursor,
                       cls->background,     nullptr,       cls->name.c_str(), cls->icon_small};
    return TRUE;
}

// ---- Creation and destruction ------------------------------------------------------------------------

extern "C" HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                                int y, int cx, int cy, HWND parent, HMENU menu, HINSTANCE instance,
                                LPVOID param) {
    auto cls = find_class(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool message_only = parent == HWND_MESSAGE;
    if (message_only) parent = nullptr;
    if ((style & WS_CHILD) && !message_only && !parent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    if (parent && !find(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    bool child = (style & WS_CHILD) && !message_only;
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) {
        cx = child ? 0 : 640;
        cy = child ? 0 : 480;
    }

    auto w = std::make_shared<Window>();
    w->handle = reinterpret_cast<HWND>(g_next_handle);
    g_next_handle += 4; // handles are never reused, so a stale one can never reach a new window
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style & ~WS_VISIBLE; // shown below, once created
    w->ex_style = exStyle;
    w->message_only = message_only;
    if (child) {
        w->parent = parent;
    } else if (parent) {
        w->owner = mvwin::window_root(parent);
    }
    w->instance = instance;
    w->id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
    w->extra.assign(static_cast<size_t>(cls->wnd_extra), 0);
    w->rect = {x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    HWND hwnd = w->handle;
    g_windows[reinterpret_cast<uintptr_t>(hwnd)] = w;
    cls->windows++;
    if (auto* list = sibling_list(*w)) list->insert(list->begin(), hwnd);

    CREATESTRUCTW cs{param,      instance,  menu,   parent, cy, cx, y, x, static_cast<LONG>(style),
                     windowName, className, exStyle};
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!w->alive || SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!w->alive) return nullptr;
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(width(w->rect)), static_cast<WORD>(height(w->rect))));
    if (!w->alive) return nullptr;
    SendMessageW(hwnd, WM_MOVE, 0,
                 MAKELPARAM(static_cast<WORD>(w->rect.left), static_cast<WORD>(w->rect.top)));
    if (!w->alive) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return w->alive ? hwnd : nullptr;
}

namespace {

// WM_DESTROY goes to a window before its children; WM_NCDESTROY after them. The handle dies last.
void destroy_tree(HWND hwnd) {
    WindowPtr w = find(hwnd);
    if (!w || w->destroying) return;
    w->destroying = true;
    // Owned windows go first, as on the platform.
    std::vector<HWND> owned;
    for (auto& [key, other] : g_windows) {
        if (other->alive && other->owner == hwnd) owned.push_back(other->handle);
    }
    for (HWND o : owned)
        destroy_tree(o);

    mvwin::input_forget_window(hwnd);
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        destroy_tree(c);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);

    unlink(*w);
    w->alive = false;
    w->cls->windows--;
    mvwin::timers_forget_window(hwnd);
    mvwin::queue_forget_window(hwnd);
    g_windows.erase(reinterpret_cast<uintptr_t>(hwnd));
}

} // namespace

extern "C" BOOL DestroyWindow(HWND hwnd) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w || is_desktop(*w)) return FALSE;
    if (w->destroying) return TRUE;
    if (w->style & WS_VISIBLE && !w->message_only) {
        if (w->parent) invalidate_in_parent(*w, w->rect);
        w->style &= ~WS_VISIBLE;
    }
    destroy_tree(hwnd);
    return TRUE;
}

extern "C" BOOL IsWindow(HWND hwnd) {
    return find(hwnd) ? TRUE : FALSE;
}

extern "C" LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// ---- Window data -------------------------------------------------------------------------------------

extern "C" LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->ex_style);
    case GWLP_USERDATA:
        return w->user_data;
    default:
        break;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG_PTR value;
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

extern "C" LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC:
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_ID:
        w->id = value;
        return old;
    case GWL_STYLE:
        w->style = static_cast<DWORD>(value);
        return old;
    case GWL_EXSTYLE:
        w->ex_style = static_cast<DWORD>(value);
        return old;
    case GWLP_USERDATA:
        w->user_data = value;
        return old;
    case GWLP_HWNDPARENT:
        if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
        return old;
    default:
        break;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

extern "C" LONG GetWindowLongW(HWND hwnd, int index) {
    return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

extern "C" LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

extern "C" BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!find_or_fail(hwnd)) return FALSE;
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

extern "C" int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
    if (buffer && maxCount > 0) buffer[0] = 0;
    if (!find_or_fail(hwnd) || !buffer || maxCount <= 0) return 0;
    return static_cast<int>(
        SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

extern "C" int GetWindowTextLengthW(HWND hwnd) {
    if (!find_or_fail(hwnd)) return 0;
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---- Hierarchy ---------------------------------------------------------------------------------------

extern "C" HWND GetParent(HWND hwnd) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w) return nullptr;
    if (w->parent) return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

extern "C" HWND GetAncestor(HWND hwnd, UINT kind) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w || is_desktop(*w)) return nullptr;
    switch (kind) {
    case GA_PARENT:
        return w->parent ? w->parent : (w->message_only ? nullptr : desktop().handle);
    case GA_ROOT:
        return mvwin::window_root(hwnd);
    case GA_ROOTOWNER: {
        HWND root = mvwin::window_root(hwnd);
        for (WindowPtr r = find(root); r && r->owner; r = find(r->owner))
            root = r->owner;
        return root;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

extern "C" HWND SetParent(HWND child, HWND newParent) {
    WindowPtr w = find_or_fail(child);
    if (!w || is_desktop(*w)) return nullptr;
    WindowPtr desk = find(desktop().handle);
    WindowPtr p = newParent ? find_or_fail(newParent) : desk;
    if (!p || mvwin::window_is_within(p->handle, child)) {
        if (p) SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HWND old = w->parent ? w->parent : desk->handle;
    unlink(*w);
    w->message_only = false;
    w->parent = p == desk ? nullptr : p->handle;
    if (w->parent) w->owner = nullptr;
    p->children.insert(p->children.begin(), child);
    if (w->style & WS_VISIBLE) add_update(*w, nullptr, true);
    return old;
}

extern "C" HWND GetWindow(HWND hwnd, UINT relation) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    const std::vector<HWND>* list = sibling_list(*w);
    if (!list || list->empty()) return nullptr;
    auto pos = std::find(list->begin(), list->end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST:
        return list->front();
    case GW_HWNDLAST:
        return list->back();
    case GW_HWNDNEXT:
        return pos != list->end() && pos + 1 != list->end() ? *(pos + 1) : nullptr;
    case GW_HWNDPREV:
        return pos != list->end() && pos != list->begin() ? *(pos - 1) : nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

extern "C" BOOL IsChild(HWND parent, HWND hwnd) {
    if (!find(parent) || parent == hwnd) return FALSE;
    for (WindowPtr w = find(hwnd); w && w->parent; w = find(w->parent)) {
        if (w->parent == parent) return TRUE;
    }
    return FALSE;
}

extern "C" HWND GetDesktopWindow() {
    return desktop().handle;
}

// ---- Geometry and visibility -------------------------------------------------------------------------

extern "C" BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w || !rect) return FALSE;
    POINT origin = client_origin_on_screen(*w);
    *rect = {origin.x, origin.y, origin.x + width(w->rect), origin.y + height(w->rect)};
    return TRUE;
}

extern "C" BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w || !rect) return FALSE;
    *rect = client_rect(*w);
    return TRUE;
}

extern "C" BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w || is_desktop(*w)) return FALSE;
    WINDOWPOS pos{hwnd, insertAfter, x, y, std::max(cx, 0), std::max(cy, 0), flags};
    if (flags & SWP_NOMOVE) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = width(w->rect);
        pos.cy = height(w->rect);
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if (!w->alive) return FALSE;
    }
    RECT old = w->rect;
    RECT now{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
    UINT done = pos.flags;
    if (now.left == old.left && now.top == old.top) done |= SWP_NOMOVE;
    if (width(now) == width(old) && height(now) == height(old)) done |= SWP_NOSIZE;
    bool was_visible = (w->style & WS_VISIBLE) != 0;
    w->rect = now;

    if (!(done & SWP_NOZORDER)) {
        if (auto* list = sibling_list(*w)) {
            std::erase(*list, hwnd);
            auto at = list->begin();
            if (pos.hwndInsertAfter == HWND_BOTTOM) {
                at = list->end();
            } else if (pos.hwndInsertAfter != HWND_TOP && pos.hwndInsertAfter != HWND_TOPMOST &&
                       pos.hwndInsertAfter != HWND_NOTOPMOST) {
                auto after = std::find(list->begin(), list->end(), pos.hwndInsertAfter);
                at = after == list->end() ? list->begin() : after + 1;
            }
            list->insert(at, hwnd);
        }
    }
    if (done & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (done & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    bool visible = (w->style & WS_VISIBLE) != 0;

    bool geometry_changed = !(done & SWP_NOMOVE) || !(done & SWP_NOSIZE);
    if (!(done & SWP_NOREDRAW) && (geometry_changed || visible != was_visible)) {
        if (was_visible && w->parent) invalidate_in_parent(*w, old);
        if (visible) add_update(*w, nullptr, true);
    }
    pos.flags = done;
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

extern "C" BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

extern "C" BOOL ShowWindow(HWND hwnd, int cmdShow) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w || is_desktop(*w)) return FALSE;
    bool was_visible = (w->style & WS_VISIBLE) != 0;
    bool show = cmdShow != SW_HIDE;
    if (show != was_visible) {
        SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!w->alive) return was_visible;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                         (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
    if (show && w->alive && cmdShow != SW_SHOWNA && cmdShow != SW_SHOWNOACTIVATE && !w->parent &&
        !w->message_only && cmdShow != SW_SHOWMINNOACTIVE) {
        SetActiveWindow(hwnd);
    }
    return was_visible ? TRUE : FALSE;
}

extern "C" BOOL IsWindowVisible(HWND hwnd) {
    WindowPtr w = find(hwnd);
    return w && visible_on_screen(*w) ? TRUE : FALSE;
}

extern "C" BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w) return FALSE;
    bool was_disabled = (w->style & WS_DISABLED) != 0;
    if (was_disabled == !enable) return was_disabled ? TRUE : FALSE;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        if (mvwin::window_is_within(GetFocus(), hwnd)) SetFocus(nullptr);
        if (mvwin::window_is_within(GetCapture(), hwnd)) ReleaseCapture();
    }
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled ? TRUE : FALSE;
}

extern "C" BOOL IsWindowEnabled(HWND hwnd) {
    WindowPtr w = find(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

namespace {

// The screen position of a window's client origin; NULL and the desktop mean the screen itself.
bool screen_origin(HWND hwnd, POINT* origin) {
    if (!hwnd) {
        *origin = {0, 0};
        return true;
    }
    WindowPtr w = find_or_fail(hwnd);
    if (!w) return false;
    *origin = is_desktop(*w) ? POINT{0, 0} : client_origin_on_screen(*w);
    return true;
}

} // namespace

extern "C" BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    POINT origin;
    if (!point || !hwnd || !screen_origin(hwnd, &origin)) return FALSE;
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

extern "C" BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    POINT origin;
    if (!point || !hwnd || !screen_origin(hwnd, &origin)) return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

extern "C" int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a, b;
    if (!screen_origin(from, &a) || !screen_origin(to, &b)) return 0;
    LONG dx = a.x - b.x;
    LONG dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

extern "C" HWND WindowFromPoint(POINT point) {
    HWND found = nullptr;
    const std::vector<HWND>* level = &desktop().children;
    POINT local = point;
    for (bool descended = true; descended;) {
        descended = false;
        for (HWND h : *level) {
            WindowPtr w = find(h);
            if (!w || !(w->style & WS_VISIBLE) || local.x < w->rect.left || local.x >= w->rect.right ||
                local.y < w->rect.top || local.y >= w->rect.bottom) {
                continue;
            }
            if (found && (w->style & WS_DISABLED)) break; // a disabled child leaves the point to its parent
            found = h;
            local.x -= w->rect.left;
            local.y -= w->rect.top;
            level = &w->children;
            descended = true;
            break;
        }
    }
    return found;
}

extern "C" int GetSystemMetrics(int index) {
    if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
    HDC screen = GetDC(nullptr);
    int size = GetDeviceCaps(screen, index == SM_CXSCREEN ? HORZRES : VERTRES);
    ReleaseDC(nullptr, screen);
    return size;
}

// ---- Painting ----------------------------------------------------------------------------------------

extern "C" BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        for (auto& [key, w] : g_windows) {
            if (w->alive && !is_desktop(*w)) add_update(*w, nullptr, erase);
        }
        return TRUE;
    }
    WindowPtr w = find_or_fail(hwnd);
    if (!w) return FALSE;
    add_update(*w, rect, erase != FALSE);
    return TRUE;
}

extern "C" BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w) return FALSE;
    // The invalid area is kept as one bounding rectangle: only a rectangle covering it can clear it.
    if (!rect || contains(*rect, w->update)) validate(*w);
    return TRUE;
}

extern "C" BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->has_update ? w->update : RECT{};
    return w->has_update ? TRUE : FALSE;
}

extern "C" BOOL UpdateWindow(HWND hwnd) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w) return FALSE;
    if (w->has_update && visible_on_screen(*w)) SendMessageW(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

extern "C" HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    paint->hdc = w->paint_dc;
    paint->rcPaint = w->has_update ? w->update : RECT{};
    bool erase = w->erase_pending;
    validate(*w);
    if (erase)
        paint->fErase =
            SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? FALSE : TRUE;
    return paint->hdc;
}

extern "C" BOOL EndPaint(HWND, const PAINTSTRUCT*) {
    return TRUE;
}

BOOL MvSetWindowPaintDC(HWND hwnd, HDC dc) {
    WindowPtr w = find_or_fail(hwnd);
    if (!w) return FALSE;
    w->paint_dc = dc;
    return TRUE;
}

// ---- The default procedure ---------------------------------------------------------------------------

extern "C" LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = find(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (cs && cs->lpszName) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT:
        w->text = from_wide(reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || wParam == 0) return 0;
        size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
        std::copy_n(w->text.data(), n, buffer);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_SETCURSOR:
        // A parent may set the cursor for its children first; otherwise the class cursor applies.
        if (w->parent && SendMessageW(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))) == HTCLIENT && w->alive &&
            w->cls->cursor) {
            SetCursor(w->cls->cursor);
            return TRUE;
        }
        return FALSE;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
        // Unhandled wheel turns and menu requests bubble up to the parent.
        if (w->parent) return SendMessageW(w->parent, msg, wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        if (w->parent) {
            LRESULT r = SendMessageW(w->parent, msg, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos) return 0;
        RECT r = w->rect;
        UINT flags = pos->flags;
        if (!(flags & SWP_NOMOVE)) {
            SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(r.left), static_cast<WORD>(r.top)));
        }
        if (!(flags & SWP_NOSIZE)) {
            SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                         MAKELPARAM(static_cast<WORD>(width(r)), static_cast<WORD>(height(r))));
        }
        return 0;
    }
    default:
        return 0;
    }
}
