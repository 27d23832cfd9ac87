#pragma once
// The bytes of a stream as they arrive (a download, a bind delivery, a plug-in stream), with how much
// is expected when the sender says so, up to a size limit that protects the process from a sender that
// never stops.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mv::face {

class StreamBuffer {
  public:
    static constexpr std::size_t default_limit = std::size_t(256) << 20;

    explicit StreamBuffer(std::size_t limit = default_limit) : m_limit(limit) {}

    // Adds bytes; false (and nothing added) when they would pass the limit.
    bool append(std::span<const std::uint8_t> bytes);
    // Counts `size` bytes that were handed on rather than kept: they count towards the limit and the
    // percentage as kept ones do. False (and nothing counted) when they would pass the limit.
    bool pass(std::size_t size);
    // The total the sender announced (0: unknown).
    void set_expected_size(std::uint64_t size) { m_expected = size; }
    std::uint64_t expected_size() const { return m_expected; }

    // 0 to 100 while a total is known, capped below 100 until complete() is true; nothing when the
    // total is unknown.
    std::optional<int> percent() const;
    void mark_complete() { m_complete = true; }
    bool complete() const { return m_complete; }

    std::size_t size() const { return m_bytes.size(); }
    std::span<const std::uint8_t> bytes() const { return m_bytes; }
    // Hands the bytes over and leaves the buffer empty.
    std::vector<std::uint8_t> take();

  private:
    std::size_t m_limit;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_passed = 0;
    std::uint64_t m_expected = 0;
    bool m_complete = false;
};

} // namespace mv::face
