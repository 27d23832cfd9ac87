// A seeded generator for the pictures' irregular details (brick shades, wood grain, bottles): the
// same seed gives the same numbers on every machine and build, so the generated files never change.
#pragma once

#include <cstdint>

namespace mv::demoart {

class Random {
  public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    // splitmix64: tiny, fully specified, and good enough for scattering details.
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [low, high).
    double uniform(double low, double high) { return low + (high - low) * double(next() >> 11) * 0x1.0p-53; }

  private:
    std::uint64_t m_state;
};

} // namespace mv::demoart
