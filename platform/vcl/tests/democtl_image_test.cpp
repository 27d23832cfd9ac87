// JPEG images, pictures and the image control.
#include "test_forms.h"
#include "vcl/image.h"
#include "vcl/jpeg.h"
#include "vcl/streams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kForm = 0x313131;
constexpr int kSide = 40;

// Quadrants of a 40 x 40 picture, as 0xRRGGBB: red, green / blue, white.
uint32_t QuadrantColour(int x, int y) {
    static const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    return colours[(y >= kSide / 2) * 2 + (x >= kSide / 2)];
}

// A JPEG file made by compressing the quadrant picture with libjpeg.
std::vector<uint8_t> QuadrantJpeg() {
    TBitmap bitmap;
    bitmap.SetSize(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            bitmap.ScanLine(y)[x] = QuadrantColour(x, y);
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(95);
    jpeg.Assign(&bitmap);
    TMemoryStream out;
    jpeg.SaveToStream(out);
    const auto* p = static_cast<const uint8_t*>(out.Memory());
    return std::vector<uint8_t>(p, p + out.GetSize());
}

bool CloseTo(uint32_t actual, uint32_t expected) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 12) return false;
    return true;
}

TEST(JpegImageTest, DecodesToTheRightSizeAndColours) {
    std::vector<uint8_t> file = QuadrantJpeg();
    ASSERT_GT(file.size(), 100u);
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xD8);
    TMemoryStream in;
    in.WriteBuffer(file.data(), static_cast<int32_t>(file.size()));
    in.SetPosition(0);
    TJPEGImage jpeg;
    jpeg.LoadFromStream(in);
    ASSERT_EQ(jpeg.GetWidth(), kSide);
    ASSERT_EQ(jpeg.GetHeight(), kSide);
    for (auto [x, y] : {std::pair{5, 5}, {34, 5}, {5, 34}, {34, 34}, {12, 27}}) {
        uint32_t px = jpeg.GetBitmap()->ScanLine(y)[x] & 0xFFFFFF;
        EXPECT_TRUE(CloseTo(px, QuadrantColour(x, y))) << x << "," << y << ": " << std::hex << px;
    }
}

TEST(JpegImageTest, BadDataRaisesInvalidGraphicAndKeepsThePicture) {
    const std::vector<uint8_t> good = QuadrantJpeg();
    std::vector<uint8_t> huge = good; // frame header claims 60000 x 60000
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = huge[i + 7] = 0xEA;
            huge[i + 6] = huge[i + 8] = 0x60;
            break;
        }
    std::vector<uint8_t> no_frame(good.begin(), good.begin() + 20);
    std::vector<uint8_t> not_jpeg = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message_part;
    };
    for (const Case& c :
         {Case{"empty", {}, "empty"}, Case{"not a JPEG", not_jpeg, "JPEG"},
          Case{"ends in the header", no_frame, "JPEG"}, Case{"too large", huge, "too large"}}) {
        SCOPED_TRACE(c.name);
        TJPEGImage jpeg;
        jpeg.LoadFromBytes(good.data(), good.size());
        try {
            jpeg.LoadFromBytes(c.bytes.data(), c.bytes.size());
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(e.Message().find(c.message_part), std::string::npos) << e.Message();
        }
        EXPECT_EQ(jpeg.GetWidth(), kSide);
    }
    // Cut inside the scan: the decoder fills the rest, and the picture keeps its full size.
    TJPEGImage cut;
    cut.LoadFromBytes(good.data(), good.size() * 2 / 3);
    EXPECT_EQ(cut.GetHeight(), kSide);
}

TEST(PictureTest, DataBlockIsClassNameThenSizedJpegAndReadsBack) {
    std::vector<uint8_t> file = QuadrantJpeg();
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(file.data(), file.size());
    TPicture picture;
    picture.SetGraphic(&jpeg);
    TMemoryStream data;
    picture.WriteData(data);

    const auto* p = static_cast<const uint8_t*>(data.Memory());
    ASSERT_EQ(data.GetSize(), static_cast<int64_t>(1 + 10 + 4 + file.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 11), std::string("\x0ATJPEGImage"));
    uint32_t size = p[11] | p[12] << 8 | p[13] << 16 | uint32_t(p[14]) << 24;
    EXPECT_EQ(size, file.size());
    EXPECT_EQ(std::memcmp(p + 15, file.data(), file.size()), 0);

    TPicture back;
    data.SetPosition(0);
    back.ReadData(data);
    ASSERT_NE(dynamic_cast<TJPEGImage*>(back.GetGraphic()), nullptr);
    EXPECT_EQ(back.GetWidth(), kSide);

    // A block for an unknown class or with a size past its end is refused; the old graphic stays.
    for (std::string bad :
         {std::string("\x05TIcon\x01\x00\x00\x00\x00", 11), std::string("\x0ATJPEGImage\xFF\x00\x00\x00", 15),
          std::string("\x07TBitmap\x36\x00\x00\x00", 12)}) {
        TMemoryStream block;
        block.WriteBuffer(bad.data(), static_cast<int32_t>(bad.size()));
        block.SetPosition(0);
        EXPECT_THROW(back.ReadData(block), EInvalidGraphic);
        EXPECT_EQ(back.GetWidth(), kSide);
    }
}

class ImageControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VclSetHeadless(true);
        VclInitialize();
        Application->CreateForm(form);
    }
    void TearDown() override {
        VclFinalize();
        VclSetHeadless(false);
    }
    TfrmPaint* form = nullptr;
};

TEST_F(ImageControlTest, FormDataRoundTripKeepsThePicture) {
    std::vector<uint8_t> file = QuadrantJpeg();
    TImage image(nullptr);
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(file.data(), file.size());
    image.GetPicture()->SetGraphic(&jpeg);
    image.SetCenter(true);
    TMemoryStream stream;
    stream.WriteComponent(&image);

    EXPECT_EQ(GetClass("TImage"), TImage::StaticClass());
    TImage back(nullptr);
    stream.SetPosition(0);
    stream.ReadComponent(&back);
    EXPECT_TRUE(back.GetCenter());
    EXPECT_FALSE(back.GetStretch());
    ASSERT_NE(dynamic_cast<TJPEGImage*>(back.GetPicture()->GetGraphic()), nullptr);
    TMemoryStream saved;
    static_cast<TJPEGImage*>(back.GetPicture()->GetGraphic())->SaveToStream(saved);
    ASSERT_EQ(saved.GetSize(), static_cast<int64_t>(file.size()));
    EXPECT_EQ(std::memcmp(saved.Memory(), file.data(), file.size()), 0);
}

TEST_F(ImageControlTest, PaintsThePictureAtItsTopLeftClippedToItsBounds) {
    std::vector<uint8_t> file = QuadrantJpeg();
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(file.data(), file.size());
    auto* image = new TImage(form);
    image->SetBounds(160, 75, 30, 30); // smaller than the 40 x 40 picture
    image->SetParent(form);
    image->GetPicture()->SetGraphic(&jpeg);
    form->Show();
    form->Update();
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    for (const Probe& p : {Probe{161, 76, 0xFF0000}, Probe{188, 76, 0x00FF00}, Probe{161, 103, 0x0000FF},
                           Probe{188, 103, 0xFFFFFF}, Probe{192, 80, kForm}, Probe{170, 107, kForm}}) {
        uint32_t px = PixelRGB(form, p.x, p.y);
        EXPECT_TRUE(CloseTo(px, p.colour)) << p.x << "," << p.y << ": " << std::hex << px;
    }
}

TEST_F(ImageControlTest, CenterAndStretchPlaceThePicture) {
    std::vector<uint8_t> file = QuadrantJpeg();
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(file.data(), file.size());
    auto* image = new TImage(form);
    image->SetBounds(130, 80, 60, 30); // wider and lower than the picture
    image->SetParent(form);
    image->GetPicture()->SetGraphic(&jpeg);
    form->Show();
    struct Case {
        bool center, stretch;
        uint32_t at5, at25, at45; // along the top row
    };
    for (const Case& c :
         {Case{false, false, 0xFF0000, 0x00FF00, kForm}, Case{true, false, kForm, 0xFF0000, 0x00FF00},
          Case{false, true, 0xFF0000, 0xFF0000, 0x00FF00}}) {
        SCOPED_TRACE(testing::Message() << "center " << c.center << " stretch " << c.stretch);
        image->SetCenter(c.center);
        image->SetStretch(c.stretch);
        form->Update();
        for (auto [x, colour] : {std::pair{5, c.at5}, {25, c.at25}, {45, c.at45}}) {
            uint32_t px = PixelRGB(form, 130 + x, 82);
            EXPECT_TRUE(CloseTo(px, colour)) << x << ": " << std::hex << px;
        }
    }
}

} // namespace
