// What the player control costs per rendered frame at 499 x 350, before the engine draws anything: the
// background handler repainting the parent's appearance into the whole surface (a transparent player
// over a form with a panel) plus the update handler's copy of the surface onto the canvas, and the same
// work for an opaque player (a fill instead of the parent's paint). The ratio counters compare each with
// a plain memory copy of the surface, the least any host could do per frame.

#include "mv_flashplayer.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int width = 499, height = 350;

struct Host {
    std::unique_ptr<TForm> form;
    TmvFlashPlayer* player = nullptr;

    explicit Host(bool transparent) {
        VclSetHeadless(true);
        VclInitialize();
        MvStartUnits({&mv_flashplayer});
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 648, 373);
        form->SetColor(static_cast<TColor>(RGB(49, 49, 49)));
        auto* panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(0, 0, 121, 373);
        player = new TmvFlashPlayer(form.get());
        player->SetParent(form.get());
        player->SetBounds(136, 14, width, height);
        player->SetTransparent(transparent);
        form->Show();
        form->PaintInvalid();
    }
    void frame() {
        TmvFlashDriver* d = player->GetDriver();
        const TRect all{0, 0, d->FWidth, d->FHeight};
        d->FOnPaintBackground(d, all);
        d->FOnUpdateRect(d, all);
    }
};

void PlainCopy(std::vector<uint32_t>& dst, const uint32_t* src) {
    std::memcpy(dst.data(), src, dst.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
}

// Host frame and plain copy in turn, so the ratio compares runs under the same machine load.
void HostFrame(benchmark::State& state, bool transparent) {
    Host host(transparent);
    std::vector<uint32_t> copy(size_t(width) * height);
    double host_s = 0, copy_s = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        host.frame();
        auto t1 = std::chrono::steady_clock::now();
        PlainCopy(copy, host.player->GetDriver()->FBits);
        auto t2 = std::chrono::steady_clock::now();
        host_s += std::chrono::duration<double>(t1 - t0).count();
        copy_s += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["host_over_memcpy"] = copy_s > 0 ? host_s / copy_s : 0;
    state.counters["host_fps"] = host_s > 0 ? double(state.iterations()) / host_s : 0;
}

void BM_TransparentFrame(benchmark::State& state) {
    HostFrame(state, true);
}
void BM_OpaqueFrame(benchmark::State& state) {
    HostFrame(state, false);
}

void BM_SurfaceMemcpy(benchmark::State& state) {
    std::vector<uint32_t> src(size_t(width) * height, 0xFF313131), dst(src.size());
    for (auto _ : state)
        PlainCopy(dst, src.data());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size() * sizeof(uint32_t)));
}

BENCHMARK(BM_TransparentFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpaqueFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SurfaceMemcpy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
