#include "mv/face/stream_buffer.h"

#include <algorithm>

namespace mv::face {

bool StreamBuffer::append(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > m_limit - m_bytes.size() - m_passed) return false;
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return true;
}

bool StreamBuffer::pass(std::size_t size) {
    if (size > m_limit - m_bytes.size() - m_passed) return false;
    m_passed += size;
    return true;
}

std::optional<int> StreamBuffer::percent() const {
    if (m_complete) return 100;
    if (m_expected == 0) return std::nullopt;
    uint64_t p = std::min<uint64_t>(m_bytes.size() + m_passed, m_expected) * 100 / m_expected;
    return int(std::min<uint64_t>(p, 99));
}

std::vector<std::uint8_t> StreamBuffer::take() {
    std::vector<std::uint8_t> out = std::move(m_bytes);
    m_bytes.clear();
    m_passed = 0;
    m_expected = 0;
    m_complete = false;
    return out;
}

} // namespace mv::face
