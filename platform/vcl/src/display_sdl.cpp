#include "display.h"

#include "vcl/sysutils.h"

#include "win/msgloop.h"
#include "win/user.h"

#include <SDL.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace vcl_display {

struct Window {
    SDL_Window* sdl = nullptr;
    HWND form = nullptr;
};

namespace {

enum class State { Unknown, Headless, Ready };
State g_state = State::Unknown;
bool g_forceHeadless = false;
uint64_t g_pumpId = 0;
std::map<uint32_t, Window*> g_windows;

WPARAM MouseKeys(uint32_t buttons) {
    WPARAM keys = 0;
    if (buttons & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) keys |= MK_SHIFT;
    if (mod & KMOD_CTRL) keys |= MK_CONTROL;
    return keys;
}

int VirtualKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    switch (k) {
    case SDLK_RETURN:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_F1:
        return VK_F1;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    default:
        return 0;
    }
}

// The control character a key types, as the platform makes it from a key press; printable text comes
// from SDL's text input instead.
WCHAR ControlChar(int vk, bool ctrl) {
    switch (vk) {
    case VK_RETURN:
        return u'\r';
    case VK_ESCAPE:
        return 0x1B;
    case VK_BACK:
        return u'\b';
    case VK_TAB:
        return u'\t';
    default:
        return ctrl && vk >= 'A' && vk <= 'Z' ? static_cast<WCHAR>(vk - 'A' + 1) : 0;
    }
}

HWND FormOf(uint32_t windowId) {
    auto it = g_windows.find(windowId);
    return it == g_windows.end() ? nullptr : it->second->form;
}

// The SDL cursor that stands for a standard cursor of the platform; the arrow for any other.
SDL_SystemCursor SystemCursor(WORD StandardId) {
    switch (StandardId) {
    case 32513:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514:
        return SDL_SYSTEM_CURSOR_WAIT;
    case 32515:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648:
        return SDL_SYSTEM_CURSOR_NO;
    case 32649:
        return SDL_SYSTEM_CURSOR_HAND;
    case 32650:
        return SDL_SYSTEM_CURSOR_WAITARROW;
    default:
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

struct CursorDeleter {
    void operator()(SDL_Cursor* Cursor) const { SDL_FreeCursor(Cursor); }
};
std::unique_ptr<SDL_Cursor, CursorDeleter> g_cursor;
HCURSOR g_shownCursor = nullptr;

// Shows over the windows the cursor the application set last (SetCursor, as a control does over its
// area), once it has changed.
void ShowCurrentCursor() {
    HCURSOR current = MvGetCurrentCursor();
    if (current == g_shownCursor) return;
    g_shownCursor = current;
    std::unique_ptr<SDL_Cursor, CursorDeleter> cursor(
        SDL_CreateSystemCursor(SystemCursor(MvGetStandardCursorId(current))));
    if (!cursor) return;
    SDL_SetCursor(cursor.get());
    g_cursor = std::move(cursor);
}

// Translates pending SDL events into posted window messages; never blocks. The cursor that handling
// the messages before set is shown first.
void Pump() {
    ShowCurrentCursor();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_MOUSEMOTION:
            if (HWND h = FormOf(e.motion.windowID))
                PostMessageW(h, WM_MOUSEMOVE, MouseKeys(e.motion.state),
                             MAKELPARAM(static_cast<WORD>(e.motion.x), static_cast<WORD>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            HWND h = FormOf(e.button.windowID);
            if (!h) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            UINT msg = 0;
            int vk = 0;
            // Every second press in a row is the platform's double click (down, up, double click, up).
            bool dbl = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
            if (e.button.button == SDL_BUTTON_LEFT)
                msg = dbl ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP, vk = VK_LBUTTON;
            if (e.button.button == SDL_BUTTON_RIGHT)
                msg = dbl ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP, vk = VK_RBUTTON;
            if (e.button.button == SDL_BUTTON_MIDDLE)
                msg = dbl ? WM_MBUTTONDBLCLK : down ? WM_MBUTTONDOWN : WM_MBUTTONUP, vk = VK_MBUTTON;
            if (!msg) break;
            MvSetKeyState(vk, down);
            PostMessageW(h, msg, MouseKeys(SDL_GetMouseState(nullptr, nullptr)),
                         MAKELPARAM(static_cast<WORD>(e.button.x), static_cast<WORD>(e.button.y)));
            break;
        }
        case SDL_MOUSEWHEEL: {
            HWND h = FormOf(e.wheel.windowID);
            if (!h) break;
            int gx = 0, gy = 0;
            SDL_GetGlobalMouseState(&gx, &gy);
            PostMessageW(h, WM_MOUSEWHEEL,
                         MAKEWPARAM(static_cast<WORD>(MouseKeys(SDL_GetMouseState(nullptr, nullptr))),
                                    static_cast<WORD>(static_cast<SHORT>(e.wheel.y * 120))),
                         MAKELPARAM(static_cast<WORD>(gx), static_cast<WORD>(gy)));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            HWND h = FormOf(e.key.windowID);
            int vk = VirtualKey(e.key.keysym.sym);
            if (!h || !vk) break;
            MvSetKeyState(vk, e.type == SDL_KEYDOWN);
            PostMessageW(h, e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), 0);
            if (e.type == SDL_KEYDOWN)
                if (WCHAR ch = ControlChar(vk, (e.key.keysym.mod & KMOD_CTRL) != 0))
                    PostMessageW(h, WM_CHAR, ch, 0);
            break;
        }
        case SDL_TEXTINPUT: {
            HWND h = FormOf(e.text.windowID);
            if (!h) break;
            for (char16_t ch : Utf8ToWide(e.text.text))
                PostMessageW(h, WM_CHAR, ch, 0);
            break;
        }
        case SDL_WINDOWEVENT: {
            HWND h = FormOf(e.window.windowID);
            if (!h) break;
            // A disabled window (behind a modal form) cannot be closed by the user.
            if (e.window.event == SDL_WINDOWEVENT_CLOSE && IsWindowEnabled(h))
                PostMessageW(h, WM_CLOSE, 0, 0);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                PostMessageW(
                    h, WM_SIZE, 0,
                    MAKELPARAM(static_cast<WORD>(e.window.data1), static_cast<WORD>(e.window.data2)));
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) InvalidateRect(h, nullptr, FALSE);
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) PostMessageW(h, WM_MOUSELEAVE, 0, 0);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

void ForceHeadless(bool Headless) {
    g_forceHeadless = Headless;
    if (Headless && g_state == State::Ready && g_windows.empty()) Shutdown();
    if (!Headless && g_state == State::Headless) g_state = State::Unknown;
}

bool Available() {
    if (g_forceHeadless) return false;
    if (g_state == State::Unknown) {
        const char* headless = std::getenv("MV_HEADLESS");
        auto set = [](const char* name) {
            const char* value = std::getenv(name);
            return value && *value;
        };
        // An empty DISPLAY is no display: SDL would go looking for another video driver.
        bool noDisplay = !set("DISPLAY") && !set("WAYLAND_DISPLAY");
        // Window surfaces stay plain X11 framebuffers: no GL renderer recreates the window behind our back,
        // and what is shown is exactly the back buffer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if ((headless && std::string(headless) == "1") || noDisplay ||
            SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            g_state = State::Headless;
        } else {
            g_state = State::Ready;
            g_pumpId = MvAddEventSource(Pump);
            // Typed text comes from SDL's text input (any layout, any script), so key presses must not
            // make characters of their own as well.
            SDL_StartTextInput();
            MvSetTranslateKeys(false);
        }
    }
    return g_state == State::Ready;
}

Window* Create(HWND Form, const std::string& TitleUtf8, int X, int Y, int Width, int Height) {
    if (!Available()) return nullptr;
    SDL_Window* sdl = SDL_CreateWindow(TitleUtf8.c_str(), X, Y, std::max(Width, 1), std::max(Height, 1),
                                       SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!sdl) return nullptr;
    SDL_GetWindowSurface(sdl); // make the framebuffer now, so the native window stays the same from here on
    auto* w = new Window{sdl, Form};
    g_windows[SDL_GetWindowID(sdl)] = w;
    return w;
}

void Destroy(Window* W) {
    if (!W) return;
    g_windows.erase(SDL_GetWindowID(W->sdl));
    SDL_DestroyWindow(W->sdl);
    delete W;
}

void SetTitle(Window* W, const std::string& TitleUtf8) {
    if (W) SDL_SetWindowTitle(W->sdl, TitleUtf8.c_str());
}

void SetBounds(Window* W, int X, int Y, int Width, int Height) {
    if (!W) return;
    SDL_SetWindowPosition(W->sdl, X, Y);
    int w = 0, h = 0;
    SDL_GetWindowSize(W->sdl, &w, &h);
    if (w != Width || h != Height) SDL_SetWindowSize(W->sdl, std::max(Width, 1), std::max(Height, 1));
}

void Present(Window* W, const MvDCPixels& Pixels, const RECT& R) {
    if (!W || !Pixels.bits) return;
    SDL_Surface* target = SDL_GetWindowSurface(W->sdl);
    if (!target) return;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(Pixels.bits, Pixels.width, Pixels.height, 32,
                                                             Pixels.stride, SDL_PIXELFORMAT_ARGB8888);
    if (!source) return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect rect{R.left, R.top, R.right - R.left, R.bottom - R.top};
    SDL_Rect dest = rect;
    SDL_BlitSurface(source, &rect, target, &dest);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(W->sdl);
}

uint32_t Id(Window* W) {
    return W ? SDL_GetWindowID(W->sdl) : 0;
}

bool MessageBox(Window* W, const std::string& TitleUtf8, const std::string& TextUtf8, bool Error) {
    if (!Available()) return false;
    return SDL_ShowSimpleMessageBox(Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION,
                                    TitleUtf8.c_str(), TextUtf8.c_str(), W ? W->sdl : nullptr) == 0;
}

void Shutdown() {
    if (g_state != State::Ready) return;
    for (auto& [id, w] : g_windows) {
        SDL_DestroyWindow(w->sdl);
        delete w;
    }
    g_windows.clear();
    g_cursor.reset();
    g_shownCursor = nullptr;
    if (g_pumpId) MvRemoveEventSource(g_pumpId);
    g_pumpId = 0;
    MvSetTranslateKeys(true);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_state = State::Unknown;
}

} // namespace vcl_display
