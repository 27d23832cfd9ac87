// Drawing: IViewObjectEx. The stage sits in the object rectangle that the container set through
// SetObjectRects; the DC's clip says what to draw.
#include "control_error.h"
#include "flash_control.h"
#include "mv/face/dc_render_target.h"

namespace mv::activex {
namespace {
bool drawable_aspect(DWORD aspect) {
    return aspect == DVASPECT_CONTENT || aspect == DVASPECT_OPAQUE;
}
bool inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
} // namespace

HRESULT FlashControl::Draw(DWORD dwDrawAspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdcDraw, LPCRECTL,
                           LPCRECTL, MvDrawContinueProc, ULONG_PTR) {
    if (!drawable_aspect(dwDrawAspect)) return DV_E_DVASPECT;
    if (!hdcDraw) return E_INVALIDARG;
    // The bounds rectangle is not the placement: a windowless container passes the extent of what it
    // repaints there, while the stage belongs in the object rectangle.
    std::optional<engine::RenderTarget> target = face::dc_render_target(hdcDraw);
    if (!target) return S_OK; // nothing of the DC is visible
    return engine_call([&] { m_player.render(*target); });
}

HRESULT FlashControl::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** ppColorSet) {
    if (ppColorSet) *ppColorSet = nullptr;
    return E_NOTIMPL;
}

HRESULT FlashControl::Freeze(DWORD, LONG, void*, DWORD* pdwFreeze) {
    if (pdwFreeze) *pdwFreeze = 0;
    return E_NOTIMPL;
}

HRESULT FlashControl::Unfreeze(DWORD) {
    return E_NOTIMPL;
}

HRESULT FlashControl::SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) {
    m_view_aspects = aspects;
    m_view_advf = advf;
    m_view_sink = MvComPtr<IAdviseSink>(pAdvSink);
    return S_OK;
}

HRESULT FlashControl::GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) {
    if (pAspects) *pAspects = m_view_aspects;
    if (pAdvf) *pAdvf = m_view_advf;
    if (ppAdvSink) m_view_sink.CopyTo(ppAdvSink);
    return S_OK;
}

HRESULT FlashControl::GetExtent(DWORD dwDrawAspect, LONG, DVTARGETDEVICE*, LPSIZEL lpsizel) {
    return GetExtent(dwDrawAspect, lpsizel);
}

HRESULT FlashControl::GetRect(DWORD dwAspect, LPRECTL pRect) {
    if (!pRect) return E_POINTER;
    if (!drawable_aspect(dwAspect)) return DV_E_DVASPECT;
    *pRect = RECTL{m_object_rect.left, m_object_rect.top, m_object_rect.right, m_object_rect.bottom};
    return S_OK;
}

HRESULT FlashControl::GetViewStatus(DWORD* pdwStatus) {
    if (!pdwStatus) return E_POINTER;
    *pdwStatus = VIEWSTATUS_DVASPECTOPAQUE;
    if (!m_transparent) *pdwStatus |= VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND;
    return S_OK;
}

HRESULT FlashControl::QueryHitPoint(DWORD dwAspect, LPCRECT pRectBounds, POINT ptlLoc, LONG,
                                    DWORD* pHitResult) {
    if (!pHitResult) return E_POINTER;
    *pHitResult = HITRESULT_OUTSIDE;
    if (!drawable_aspect(dwAspect)) return DV_E_DVASPECT;
    if (pRectBounds && inside(*pRectBounds, ptlLoc)) *pHitResult = HITRESULT_HIT;
    return S_OK;
}

HRESULT FlashControl::QueryHitRect(DWORD dwAspect, LPCRECT pRectBounds, LPCRECT pRectLoc, LONG,
                                   DWORD* pHitResult) {
    if (!pHitResult) return E_POINTER;
    *pHitResult = HITRESULT_OUTSIDE;
    if (!drawable_aspect(dwAspect)) return DV_E_DVASPECT;
    if (pRectBounds && pRectLoc && pRectLoc->left < pRectBounds->right &&
        pRectBounds->left < pRectLoc->right && pRectLoc->top < pRectBounds->bottom &&
        pRectBounds->top < pRectLoc->bottom)
        *pHitResult = HITRESULT_HIT;
    return S_OK;
}

HRESULT FlashControl::GetNaturalExtent(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*, LPSIZEL pSizel) {
    if (pSizel) *pSizel = SIZEL{0, 0};
    return E_NOTIMPL;
}

} // namespace mv::activex
