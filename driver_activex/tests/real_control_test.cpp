// The driver with the real Flash control: a half-transparent movie drawn over what lies behind the
// player, and over black and white to recover its alpha, gives the exact premultiplied pixels.
#include "driver_test_support.h"
#include "server_module.h"

#include "mv/swf/shape_builder.h"
#include "mv/swf/tag_writer.h"
#include "vcl/extctrls.h"

namespace {

// A 100 x 100 stage covered by red at half opacity (alpha 128).
std::vector<uint8_t> HalfRedMovie() {
    mv::swf::MovieWriter movie(8, {0, 100 * 20, 0, 100 * 20}, 12.0);
    mv::swf::ShapeBuilder shape(1);
    shape.rect({0, 100 * 20, 0, 100 * 20}, shape.add_solid_fill({255, 0, 0, 128}));
    movie.define_shape(shape.build());
    mv::swf::PlaceObject place;
    place.depth = 1;
    place.character = 1;
    movie.place_object(place);
    movie.show_frame();
    return movie.finish();
}

void LoadBytes(TmvFlashDriver& Driver, const std::vector<uint8_t>& Bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    Driver.LoadMovieFromStream(&stream);
}

class RealControlTest : public ActiveXDriverTest {
  protected:
    bool RegisterControl() override { return false; }
    void SetUp() override {
        ActiveXDriverTest::SetUp();
        ASSERT_EQ(CallServerEntry(MV_CONTROL_MODULE, "DllRegisterServer"), S_OK) << MV_CONTROL_MODULE;
        ProbeFlashActiveX();
        ASSERT_TRUE(TmvFlashDriverActiveX::IsAvailable());
    }
};

TEST_F(RealControlTest, AHalfTransparentMovieOverAColouredPanel) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 200, 200);
    panel->SetColor(static_cast<TColor>(RGB(0, 0, 255)));
    auto* player = new TmvFlashPlayer(&form);
    player->SetParent(panel);
    player->SetBounds(20, 30, 100, 100);
    form.Show();
    form.PaintInvalid();
    ASSERT_NE(dynamic_cast<TmvFlashDriverActiveX*>(player->GetDriver()), nullptr);
    LoadBytes(*player->GetDriver(), HalfRedMovie());
    ASSERT_EQ(player->TotalFrames(), 1);
    // Red at alpha 128 over opaque blue: 255 * 128 / 255 red, 255 * 127 / 255 blue, opaque.
    const uint32_t* bits = player->GetDriver()->FBits;
    for (int i : {0, 50 * 100 + 50, 99 * 100 + 99})
        EXPECT_EQ(bits[i], 0xFF80007Fu) << i;
}

TEST_F(RealControlTest, TheAlphaPassRecoversAHalfTransparentMovie) {
    // A fully transparent background makes the driver render twice, over black and over white.
    auto driver = MakeDriver(100, 100, 0x00000000u);
    ASSERT_NE(driver->FAlphaBits, nullptr);
    LoadBytes(*driver, HalfRedMovie());
    driver->Redraw();
    // Over black the red is 128; over white it is 255, so a = 255 - (255 - 128) = 128 and the red is
    // scaled once more: MulDiv(128, 128, 255) = 64.
    for (int i : {0, 50 * 100 + 50, 99 * 100 + 99})
        EXPECT_EQ(driver->FBits[i], 0x80400000u) << i;
    EXPECT_EQ(driver->FAlphaBits[0], 0xFFFF7F7Fu) << "the white rendering stays as drawn";
}

} // namespace
