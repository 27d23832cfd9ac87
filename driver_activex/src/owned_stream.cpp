// TOwnedStream: the read-only IStream a bind hands over.
#include "owned_stream.h"

#include <algorithm>
#include <climits>

HRESULT TOwnedStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
    // The count is cleared before the pointer check, so a refused call also reports 0 bytes.
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    ULONG total = 0;
    auto* out = static_cast<char*>(pv);
    while (total < cb) {
        // The stream takes a signed 32-bit count while cb is unsigned, so large requests are
        // split: 3,000,000,000 bytes become pieces of 2,147,483,647 and 852,516,353.
        int32_t piece = static_cast<int32_t>(std::min<ULONG>(cb - total, INT32_MAX));
        int32_t got = FStream->Read(out + total, piece);
        // A short piece does not end the loop; only a result of zero or less does, and what was
        // read until then still counts.
        if (got <= 0) break;
        total += static_cast<ULONG>(got);
    }
    if (pcbRead) *pcbRead = total;
    return S_OK;
}

HRESULT TOwnedStream::Write(const void*, ULONG, ULONG* pcbWritten) {
    if (pcbWritten) *pcbWritten = 0;
    return STG_E_ACCESSDENIED;
}

HRESULT TOwnedStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
    TSeekOrigin origin;
    switch (dwOrigin) {
    case STREAM_SEEK_SET:
        origin = soBeginning;
        break;
    case STREAM_SEEK_CUR:
        origin = soCurrent;
        break;
    case STREAM_SEEK_END:
        origin = soEnd;
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    // Each origin is turned into an absolute base, so that the target can be checked before the
    // stream moves.
    int64_t base = origin == soBeginning ? 0
                   : origin == soCurrent ? FStream->GetPosition()
                                         : FStream->GetSize();
    int64_t target;
    // With 100 bytes and STREAM_SEEK_END, a move of -10 gives 90, while -101 gives -1 and is
    // refused with the position unchanged. A target past the end is not refused here.
    if (__builtin_add_overflow(base, dlibMove.QuadPart, &target) || target < 0) return STG_E_INVALIDFUNCTION;
    int64_t position = FStream->Seek(target, soBeginning);
    if (plibNewPosition) plibNewPosition->QuadPart = static_cast<ULONGLONG>(position);
    return S_OK;
}

HRESULT TOwnedStream::SetSize(ULARGE_INTEGER) {
    return STG_E_ACCESSDENIED;
}

HRESULT TOwnedStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) {
    if (pcbRead) pcbRead->QuadPart = 0;
    if (pcbWritten) pcbWritten->QuadPart = 0;
    return E_NOTIMPL;
}

// Writes are refused, so there is never anything to commit or revert, and both calls can succeed.
HRESULT TOwnedStream::Commit(DWORD) {
    return S_OK;
}
HRESULT TOwnedStream::Revert() {
    return S_OK;
}
HRESULT TOwnedStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return STG_E_INVALIDFUNCTION;
}
HRESULT TOwnedStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return STG_E_INVALIDFUNCTION;
}

HRESULT TOwnedStream::Stat(STATSTG* pstatstg, DWORD) {
    if (!pstatstg) return STG_E_INVALIDPOINTER;
    *pstatstg = STATSTG{};
    // The name stays null from the zeroed structure whatever the flag asks, so the caller has no
    // string to free.
    pstatstg->type = STGTY_STREAM;
    pstatstg->cbSize.QuadPart = static_cast<ULONGLONG>(FStream->GetSize());
    pstatstg->grfMode = STGM_READ;
    return S_OK;
}

HRESULT TOwnedStream::Clone(IStream** ppstm) {
    // The out pointer is cleared so that a caller ignoring the error does not use a stale one.
    if (ppstm) *ppstm = nullptr;
    return E_NOTIMPL;
}
