// The display behind forms: SDL2 windows showing a form's back buffer, and the SDL event pump that
// turns the toolkit's events into window messages. Private to the library.
#pragma once

#include "win/gdi.h"

#include <string>

namespace vcl_display {

struct Window;

// False when headless: forced by MV_HEADLESS=1 or VclSetHeadless, no DISPLAY, or SDL video fails.
bool Available();
void ForceHeadless(bool Headless);
Window* Create(HWND Form, const std::string& TitleUtf8, int X, int Y, int Width, int Height);
void Destroy(Window* W);
void SetTitle(Window* W, const std::string& TitleUtf8);
void SetBounds(Window* W, int X, int Y, int Width, int Height);
// Copies R of the back buffer to the window and shows it.
void Present(Window* W, const MvDCPixels& Pixels, const RECT& R);
uint32_t Id(Window* W);
// Shows a message box over the given window (may be null); false when it could not be shown.
bool MessageBox(Window* W, const std::string& TitleUtf8, const std::string& TextUtf8, bool Error);
void Shutdown();

} // namespace vcl_display
