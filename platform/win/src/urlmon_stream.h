// The stream a download hands to its bind-status callback: the bytes that have arrived so far, read
// forward only.
#pragma once

#include "win/comptr.h"
#include "win/objidl.h"

#include <memory>
#include <vector>

namespace mvwin::urlmon {

// Bytes that have arrived and not yet been read, shared by a download and the stream it hands out.
struct PullBuffer {
    std::vector<BYTE> bytes;
    size_t read_pos = 0;
    ULONGLONG total = 0; // every byte that has arrived
    bool ended = false;  // no more will come

    void append(const BYTE* data, size_t n) {
        // Read bytes are dropped once they are the larger part, so a long download does not pile up.
        if (read_pos > 0 && read_pos >= bytes.size() / 2) {
            bytes.erase(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(read_pos));
            read_pos = 0;
        }
        bytes.insert(bytes.end(), data, data + n);
        total += n;
    }
};

// Reads answer what has arrived (S_OK), E_PENDING while nothing is there but more will come, and
// S_FALSE once everything has been read. The stream only moves forward.
MvComPtr<IStream> make_pull_stream(std::shared_ptr<PullBuffer> buffer);

} // namespace mvwin::urlmon
