// Replays a fuzz target outside libFuzzer: every file named on the command line (folders are walked),
// then seeded random mutations of those inputs, and some purely random buffers. Deterministic, so a
// failure in CI reproduces with the same command.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

void collect(const std::filesystem::path& path, std::vector<Bytes>& inputs) {
    if (std::filesystem::is_directory(path)) {
        for (auto& entry : std::filesystem::recursive_directory_iterator(path))
            if (entry.is_regular_file()) collect(entry.path(), inputs);
        return;
    }
    std::ifstream in(path, std::ios::binary);
    inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes mutate(const Bytes& seed, std::mt19937& rng) {
    Bytes out = seed;
    int edits = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < edits; ++i) {
        switch (rng() % 4) {
        case 0: // flip a byte
            if (!out.empty()) out[rng() % out.size()] = static_cast<uint8_t>(rng());
            break;
        case 1: // truncate
            if (!out.empty()) out.resize(rng() % out.size());
            break;
        case 2: // insert random bytes
            out.insert(out.begin() + static_cast<long>(out.empty() ? 0 : rng() % out.size()), 1 + rng() % 16,
                       static_cast<uint8_t>(rng()));
            break;
        default: // overwrite with an extreme value
            if (!out.empty()) out[rng() % out.size()] = (rng() & 1) ? 0xFF : 0x00;
            break;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i)
        collect(argv[i], seeds);

    std::mt19937 rng(12345);
    size_t runs = 0;
    for (auto& seed : seeds) {
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        ++runs;
    }
    for (int i = 0; i < 2000; ++i) {
        Bytes input;
        if (!seeds.empty() && (i % 4) != 0) {
            input = mutate(seeds[rng() % seeds.size()], rng);
        } else {
            input.resize(rng() % 512);
            for (auto& b : input)
                b = static_cast<uint8_t>(rng());
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++runs;
    }
    std::printf("replayed %zu inputs (%zu seeds)\n", runs, seeds.size());
    return 0;
}
