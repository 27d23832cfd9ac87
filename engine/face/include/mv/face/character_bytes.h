#pragma once
// Characters that arrive one byte at a time in the system code page (WM_CHAR from a container that
// converts each typed character to that code page): a byte that begins a longer character waits for
// the rest, and bytes that make no character are dropped.

#include <cstdint>
#include <string>

namespace mv::face {

class CharacterBytes {
  public:
    // The characters this byte completes: none while a character is under way.
    std::u32string add(std::uint8_t byte);

  private:
    std::string m_pending;
};

} // namespace mv::face
