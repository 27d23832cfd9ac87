// A container that refuses everything (E_NOTIMPL, E_FAIL) or says yes and hands out nothing (S_OK
// with null out-parameters): the control neither crashes nor leaks, whatever it is asked to do.
#include "test_container.h"

#include "win/user.h"

namespace mv::activex::test {
namespace {

using HostileSiteTest = ControlTest;

TEST_F(HostileSiteTest, TheControlSurvivesASiteThatGivesNothing) {
    DibSurface surface(100, 50);
    for (HRESULT answer : {E_NOTIMPL, E_FAIL, S_OK}) {
        SCOPED_TRACE(answer);
        auto site = MvComPtr<HostileSite>::attach(new HostileSite(answer));
        MvComPtr<IOleObject> control;
        ASSERT_EQ(CoCreateInstance(CLSID_mvFlashPlayer, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                   control.put_void()),
                  S_OK);
        control->SetClientSite(site.get());
        control.as<IPersistStreamInit>()->InitNew();
        control.as<IOleControl>()->OnAmbientPropertyChange(DISPID_UNKNOWN);
        RECT rect{0, 0, 100, 50};
        control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, nullptr, &rect);
        MvComPtr<IOleInPlaceObjectWindowless> windowless = control.as<IOleInPlaceObjectWindowless>();
        windowless->SetObjectRects(&rect, &rect);
        MvComPtr<ImvFlashPlayer> flash = control.as<ImvFlashPlayer>();
        // URLs the control would not fetch itself, so nothing is left running in the platform's downloader.
        EXPECT_EQ(flash->LoadMovie(0, Bstr(u"movie.swf")), S_OK);
        EXPECT_EQ(flash->LoadMovie(0, Bstr(u"C:\\movies\\movie.swf")), S_OK);
        LRESULT result = 0;
        for (UINT msg : {WM_SETCURSOR, WM_RBUTTONDOWN, WM_LBUTTONDOWN, WM_MOUSEMOVE})
            windowless->OnWindowMessage(msg, 0, 0, &result);
        control.as<IViewObject>()->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, surface.dc, nullptr,
                                        nullptr, nullptr, 0);
        clock.advance(1000);
        flash->Play();
        flash->put_FrameNum(3);
        LONG frames = -1;
        EXPECT_EQ(flash->get_TotalFrames(&frames), S_OK);
        EXPECT_EQ(frames, 0);
        windowless->InPlaceDeactivate();
        control->Close(OLECLOSE_NOSAVE);
        control->SetClientSite(nullptr);
    }
}

} // namespace
} // namespace mv::activex::test
