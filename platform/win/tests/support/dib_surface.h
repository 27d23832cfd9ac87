// A memory DC with a top-down 32-bit DIB section selected, its pixels readable directly.
#pragma once

#include "win/gdi.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct DibSurface {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;
    uint32_t* px = nullptr;
    int width, height;

    DibSurface(int w, int h, uint32_t pixel = 0) : width(w), height(h) {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        px = static_cast<uint32_t*>(bits);
        original = SelectObject(dc, bitmap);
        fill(pixel);
    }
    ~DibSurface() {
        SelectObject(dc, original);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    uint32_t at(int x, int y) const { return px[y * width + x]; }
    void fill(uint32_t pixel) {
        for (int i = 0; px && i < width * height; ++i)
            px[i] = pixel;
    }
    // One string per row; each pixel shown by the legend's letter, '?' when not in it.
    std::vector<std::string> picture(const std::map<uint32_t, char>& legend) const {
        std::vector<std::string> rows;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) {
                auto it = legend.find(at(x, y));
                row += it == legend.end() ? '?' : it->second;
            }
            rows.push_back(row);
        }
        return rows;
    }
    int count_not(uint32_t value) const {
        int n = 0;
        for (int i = 0; i < width * height; ++i)
            n += px[i] != value;
        return n;
    }
};
