#include "x11_readback.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool ReadBackWindow(uint32_t SdlWindowId, int Width, int Height, const std::function<void()>& Pump,
                    const std::function<void()>& Present, std::vector<uint32_t>& Pixels, std::string& Why) {
    SDL_Window* sdl = SDL_GetWindowFromID(SdlWindowId);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) {
        Why = "not an X11 window";
        return false;
    }
    Display* display = info.info.x11.display;
    ::Window xwin = info.info.x11.window;
    // Wait by events, not by time, until the server shows the window.
    XWindowAttributes attrs{};
    for (int i = 0; i < 100000 && attrs.map_state != IsViewable; ++i) {
        Pump();
        XSync(display, False);
        XGetWindowAttributes(display, xwin, &attrs);
    }
    if (attrs.map_state != IsViewable) {
        Why = "window never mapped";
        return false;
    }
    Present();
    XSync(display, False);
    XImage* image = XGetImage(display, xwin, 0, 0, static_cast<unsigned>(Width),
                              static_cast<unsigned>(Height), AllPlanes, ZPixmap);
    if (!image) {
        Why = "XGetImage failed";
        return false;
    }
    Pixels.clear();
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            Pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return true;
}
