// Unit mv_layer: looks up UpdateLayeredWindow in user32 at start-up, for forms that would compose
// themselves as layered windows. The library stays loaded for the rest of the process.
#pragma once

#include "mv_units.h"
#include "win/layered.h"

using TUpdateLayeredWindowProc = BOOL (*)(HWND hWnd, HDC hdcDst, POINT* pptDst, SIZE* psize, HDC hdcSrc,
                                          POINT* pptSrc, COLORREF crKey, BLENDFUNCTION* pblend,
                                          DWORD dwFlags);

// nullptr until the unit started, or when user32 could not be loaded.
extern TUpdateLayeredWindowProc UpdateLayeredWindowProc;

extern const TmvUnit mv_layer;
