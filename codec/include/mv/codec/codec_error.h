// The one error the codec helpers report: a picture that cannot be encoded or written, with a one-line
// reason.
#pragma once

#include <stdexcept>

namespace mv::codec {

class CodecError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace mv::codec
