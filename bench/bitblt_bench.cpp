// BitBlt SRCCOPY of a 499x350 32-bit surface against memcpy of the same bytes. The ratio counter says
// how much the GDI layer (handle lookup, clip region, origins) costs on top of the raw copy.
#include "win/gdi.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 499;
constexpr int kHeight = 350;
constexpr size_t kBytes = static_cast<size_t>(kWidth) * kHeight * 4;

struct Surface {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;
    void* bits = nullptr;
    Surface() {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        original = SelectObject(dc, bitmap);
        std::memset(bits, 0x5A, kBytes);
    }
    ~Surface() {
        SelectObject(dc, original);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

// Seconds per copy of each way, measured in the same run so the ratio compares like with like.
double seconds_per_copy(bool gdi, Surface& src, Surface& dst, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        if (gdi) {
            BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, SRCCOPY);
        } else {
            std::memcpy(dst.bits, src.bits, kBytes);
        }
        benchmark::DoNotOptimize(dst.bits);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_BitBltSrcCopy(benchmark::State& state) {
    Surface src, dst;
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
    // BitBlt time over memcpy time for the same bytes (1.0 = no overhead).
    const double blit = seconds_per_copy(true, src, dst, 200);
    const double copy = seconds_per_copy(false, src, dst, 200);
    state.counters["ratio_vs_memcpy"] = copy > 0 ? blit / copy : 0;
}
BENCHMARK(BM_BitBltSrcCopy);

void BM_MemcpySameBytes(benchmark::State& state) {
    Surface src, dst;
    for (auto _ : state) {
        std::memcpy(dst.bits, src.bits, kBytes);
        benchmark::DoNotOptimize(dst.bits);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_MemcpySameBytes);

// A clipped blit, as a renderer's dirty rectangle makes it: a region of two rectangles.
void BM_BitBltClipped(benchmark::State& state) {
    Surface src, dst;
    IntersectClipRect(dst.dc, 10, 10, 400, 300);
    ExcludeClipRect(dst.dc, 100, 0, 120, 350);
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BitBltClipped);

} // namespace

BENCHMARK_MAIN();
