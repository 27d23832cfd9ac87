// TOwnedStream: a read-only IStream over a stream it owns (a memory copy or a resource stream), handed to
// the control by a bind. The bytes live as long as the last reference to it.
#pragma once

#include "vcl/streams.h"
#include "win/comobject.h"
#include "win/objidl.h"

#include <memory>

class TOwnedStream final : public MvComObject<IStream> {
  public:
    explicit TOwnedStream(std::unique_ptr<TStream> AStream) : FStream(std::move(AStream)) {}

    // Reads at the end answer S_OK with fewer (or no) bytes, as memory streams do.
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
    HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                   ULARGE_INTEGER* pcbWritten) override;
    HRESULT Commit(DWORD grfCommitFlags) override;
    HRESULT Revert() override;
    HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
    HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
    HRESULT Clone(IStream** ppstm) override;

  private:
    std::unique_ptr<TStream> FStream;
};
