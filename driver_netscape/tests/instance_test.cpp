// The plug-in instance: its embedding parameters, the window record after size changes, and its life
// across loads.
#include "netscape_test_support.h"

namespace {

// Follows one plug-in instance from creation to destruction by comparing the recording plug-in's
// call list with the exact sequence expected. TakeCalls empties that list, so calling it just
// before a step limits the check to that step. Switches in Record make the plug-in withhold its
// private data or its scriptable object, and they must be set before MakeDriver, because the
// plug-in reads them while the instance is being created.
class Instance : public NetscapeDriverTest {};

TEST_F(Instance, IsCreatedWithTheFixedEmbeddingParameters) {
    struct Case {
        int32_t Width, Height;
        std::string Expected;
    };
    const Case cases[] = {
        {320, 240,
         "NPP_New application/x-shockwave-flash 1 wmode=transparent bgcolor=#0 width=320 height=240"},
        {1, 7, "NPP_New application/x-shockwave-flash 1 wmode=transparent bgcolor=#0 width=1 height=7"},
    };
    for (const Case& c : cases) {
        TakeCalls();
        // The colour passed here must not show up in the parameters: bgcolor stays #0 for
        // 0xFF123456.
        auto d = MakeDriver(c.Width, c.Height, 0xFF123456u);
        EXPECT_EQ(TakeCalls(), (TCalls{c.Expected, "NPP_GetValue 15"}));
        EXPECT_EQ(d->FInstance.ndata, d.get());
        EXPECT_NE(d->FScriptable, nullptr);
        d.reset();
        // The scriptable object has to be released before the instance that it belongs to is
        // destroyed.
        EXPECT_EQ(TakeCalls(), (TCalls{"deallocate", "NPP_Destroy"}));
    }
}

TEST_F(Instance, ASizeChangeSendsTheWholeSurfaceAsDrawableThenPaintsIt) {
    auto d = MakeDriver(200, 100);
    const std::pair<int32_t, int32_t> sizes[] = {{300, 150}, {20, 10}, {0, 5}};
    for (auto [w, h] : sizes) {
        TakeCalls();
        d->SetSize(w, h);
        // Uses the size the driver ended up with and not the one requested, so the row {0, 5}
        // holds for whatever size the driver makes of a zero width.
        const std::string size = std::to_string(d->FWidth) + "x" + std::to_string(d->FHeight);
        EXPECT_EQ(TakeCalls(),
                  (TCalls{"NPP_SetWindow 2 0,0 " + size + " clip 0,0,0,0", "NPP_HandleEvent 15 0 0"}));
        EXPECT_EQ(Record->Window.window, d->FDC);
    }
}

TEST_F(Instance, WithoutPrivateDataTheInstanceGetsNoWindowAndNoPaint) {
    Record->GivePrivateData = false;
    auto d = MakeDriver();
    TakeCalls();
    d->SetSize(50, 50);
    d->Redraw();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(Instance, EveryLoadStartsOnAFreshInstance) {
    auto d = MakeDriver();
    d->LoadMovie(u"a.swf");
    d->LoadMovie(u"b.swf");
    // Destroys the driver before the list is read, so that the last NPP_Destroy is in it.
    // Construction and the two loads give three pairs in total.
    d.reset();
    TCalls lifecycle;
    // Eleven characters keep "NPP_Destroy" whole and cut the creation call to "NPP_New app", which
    // leaves the parameters out of the comparison.
    for (const std::string& call : TakeCalls())
        if (call.rfind("NPP_New", 0) == 0 || call == "NPP_Destroy") lifecycle.push_back(call.substr(0, 11));
    EXPECT_EQ(lifecycle, (TCalls{"NPP_New app", "NPP_Destroy", "NPP_New app", "NPP_Destroy", "NPP_New app",
                                 "NPP_Destroy"}));
}

TEST_F(Instance, WithoutAScriptableObjectNothingLoads) {
    Record->GiveScriptable = false;
    auto d = MakeDriver();
    TakeCalls();
    // Not even the usual fresh instance is made: without a scriptable object the load stops before
    // it reaches the plug-in.
    d->LoadMovie(u"a.swf");
    d->Play();
    EXPECT_TRUE(TakeCalls().empty());
}

} // namespace
