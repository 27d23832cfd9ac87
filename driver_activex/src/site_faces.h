// The driver's two in-place site faces. IOleInPlaceSite and IOleInPlaceSiteWindowless share every method
// except GetWindow, so each is a small object of its own that counts on the driver and hands the shared
// calls to it.
#pragma once

#include "mv_driver_activex.h"

// The methods of IOleWindow and IOleInPlaceSite, common to both faces; Face is the interface served.
template <class Face> class TInPlaceSiteFace : public Face {
  public:
    explicit TInPlaceSiteFace(TmvFlashDriverActiveX* AHost) : FHost(AHost) {}

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
        return FHost->QueryInterface(riid, ppvObject);
    }
    ULONG AddRef() override { return FHost->AddRef(); }
    ULONG Release() override { return FHost->Release(); }

    HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }
    HRESULT CanInPlaceActivate() override { return S_OK; }
    HRESULT OnInPlaceActivate() override { return FHost->OnInPlaceActivated(false); }
    HRESULT OnUIActivate() override { return S_OK; }
    HRESULT GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                             LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override {
        return FHost->WindowContext(ppFrame, ppDoc, lprcPosRect, lprcClipRect, lpFrameInfo);
    }
    HRESULT Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT OnInPlaceDeactivate() override { return FHost->OnInPlaceDeactivated(); }
    HRESULT DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT DeactivateAndUndo() override { return FHost->DeactivateAndUndo(); }
    HRESULT OnPosRectChange(LPCRECT lprcPosRect) override { return FHost->OnPosRectChange(lprcPosRect); }

  protected:
    TmvFlashDriverActiveX* FHost; // not counted: the faces live and die with the driver
};

// The plain in-place site: no window (handle 0).
class TmvFlashDriverActiveX::TInPlaceSite final : public TInPlaceSiteFace<IOleInPlaceSite> {
  public:
    using TInPlaceSiteFace::TInPlaceSiteFace;
    HRESULT GetWindow(HWND* phwnd) override {
        if (phwnd) *phwnd = nullptr;
        return S_OK;
    }
};

// The windowless site: the extended and windowless calls, a window only during a right-button press.
class TmvFlashDriverActiveX::TWindowlessSite final : public TInPlaceSiteFace<IOleInPlaceSiteWindowless> {
  public:
    using TInPlaceSiteFace::TInPlaceSiteFace;
    HRESULT GetWindow(HWND* phwnd) override { return FHost->WindowlessGetWindow(phwnd); }

    // IOleInPlaceSiteEx; the no-redraw flag is not written.
    HRESULT OnInPlaceActivateEx(BOOL*, DWORD) override { return FHost->OnInPlaceActivated(true); }
    HRESULT OnInPlaceDeactivateEx(BOOL) override { return S_OK; }
    HRESULT RequestUIActivate() override { return S_OK; }

    HRESULT CanWindowlessActivate() override { return S_OK; }
    HRESULT GetCapture() override { return S_FALSE; }
    HRESULT SetCapture(BOOL) override { return S_OK; }
    HRESULT GetFocus() override { return S_OK; }
    HRESULT SetFocus(BOOL) override { return S_OK; }
    // Always the main surface's DC, whatever rectangle and flags are asked.
    HRESULT GetDC(LPCRECT, DWORD, HDC* phDC) override {
        if (!phDC) return E_POINTER;
        *phDC = FHost->FDC;
        return S_OK;
    }
    HRESULT ReleaseDC(HDC) override { return S_OK; }
    HRESULT InvalidateRect(LPCRECT pRect, BOOL) override { return FHost->InvalidateSurface(pRect); }
    HRESULT InvalidateRgn(HRGN, BOOL) override { return S_OK; }
    HRESULT ScrollRect(INT, INT, LPCRECT, LPCRECT) override { return S_OK; }
    HRESULT AdjustRect(LPRECT) override { return S_OK; }
    HRESULT OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) override { return S_OK; }
};
