#include "demo_screenshot.h"

#include "x11_readback.h"
#include "vcl/forms.h"

#include <cairo.h>

#include <cstring>
#include <vector>

namespace {

bool WritePng(const std::vector<uint32_t>& Pixels, int Width, int Height, const std::string& File,
              std::string& Why) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < Height; ++y)
        std::memcpy(data + static_cast<size_t>(y) * static_cast<size_t>(stride),
                    Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width), static_cast<size_t>(Width) * 4);
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, File.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) Why = std::string("cannot write ") + File + ": " + cairo_status_to_string(status);
    return status == CAIRO_STATUS_SUCCESS;
}

std::vector<uint32_t> BackBuffer(TCustomForm* Form, int Width, int Height) {
    std::vector<uint32_t> pixels;
    const MvDCPixels* back = Form->BackBufferPixels();
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            uint32_t v = 0;
            if (back && x < back->width && y < back->height)
                std::memcpy(&v, back->bits + static_cast<size_t>(y) * static_cast<size_t>(back->stride) + static_cast<size_t>(x) * 4, 4);
            pixels.push_back(v & 0xFFFFFF);
        }
    return pixels;
}

} // namespace

bool ReadFormPixels(TCustomForm* Form, std::vector<uint32_t>& Pixels, std::string& Why) {
    const int width = Form->ClientWidth(), height = Form->ClientHeight();
    if (!Form->HasDisplayWindow()) {
        Form->PaintInvalid();
        Pixels = BackBuffer(Form, width, height);
        return true;
    }
    return ReadBackWindow(
        Form->DisplayWindowId(), width, height, [] { Application->ProcessMessages(); },
        [Form] {
            Form->InvalidateFormRect(Form->GetClientRect());
            Form->Update();
        },
        Pixels, Why);
}

bool WriteFormScreenshot(TCustomForm* Form, const std::string& File, std::string& Why) {
    std::vector<uint32_t> pixels;
    return ReadFormPixels(Form, pixels, Why) && WritePng(pixels, Form->ClientWidth(), Form->ClientHeight(), File, Why);
}
