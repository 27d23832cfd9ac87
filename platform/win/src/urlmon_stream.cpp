#include "urlmon_stream.h"

#include "win/comobject.h"

#include <algorithm>
#include <cstring>

namespace mvwin::urlmon {

namespace {

class PullStream final : public MvComObject<IStream> {
  public:
    explicit PullStream(std::shared_ptr<PullBuffer> buffer) : m_buffer(std::move(buffer)) {}

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead) *pcbRead = 0;
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        PullBuffer& b = *m_buffer;
        size_t available = b.bytes.size() - b.read_pos;
        if (available == 0) return b.ended ? S_FALSE : E_PENDING;
        ULONG n = static_cast<ULONG>(std::min<size_t>(available, cb));
        std::memcpy(pv, b.bytes.data() + b.read_pos, n);
        b.read_pos += n;
        if (pcbRead) *pcbRead = n;
        return S_OK;
    }
    HRESULT Write(const void*, ULONG, ULONG* pcbWritten) override {
        if (pcbWritten) *pcbWritten = 0;
        return STG_E_ACCESSDENIED;
    }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, DWORD) override {
        if (!stat) return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = m_buffer->total;
        stat->grfMode = STGM_READ;
        return S_OK;
    }
    HRESULT Clone(IStream** ppstm) override {
        if (ppstm) *ppstm = nullptr;
        return E_NOTIMPL;
    }

  private:
    std::shared_ptr<PullBuffer> m_buffer;
};

} // namespace

MvComPtr<IStream> make_pull_stream(std::shared_ptr<PullBuffer> buffer) {
    return MvComPtr<IStream>::attach(new PullStream(std::move(buffer)));
}

} // namespace mvwin::urlmon
