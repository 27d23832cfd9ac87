#pragma once
// The control's bind-status callback for one movie load. It gathers the bytes however they come: in
// one block inside the moniker's BindToStorage, or as a pull stream that the platform's downloader fills
// over several notifications later on. It reports progress and the end of the load to its listener,
// and once detached (a newer load, or the control closing) it only drains what still arrives.

#include "mv/face/stream_buffer.h"
#include "win/comobject.h"
#include "win/comptr.h"
#include "win/urlmon.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mv::activex {

class MovieDownload;

class DownloadListener {
  public:
    // Percent of the expected total, when the sender announced one.
    virtual void download_progress(MovieDownload& download, std::optional<int> percent) = 0;
    // A piece of the body came, after the ones before it; `total` is what the sender announced.
    virtual void download_arrived(MovieDownload& download, std::span<const std::uint8_t> piece,
                                  std::optional<std::uint64_t> total) {
        (void)download, (void)piece, (void)total;
    }
    // True when the listener keeps the pieces it is handed: the download then only counts them, and
    // finishes with none.
    virtual bool keeps_pieces() const { return false; }
    // The load ended: with S_OK and all of its bytes (none for a listener that keeps the pieces), or
    // with a failure and none.
    virtual void download_finished(MovieDownload& download, HRESULT result,
                                   std::vector<std::uint8_t> bytes) = 0;

  protected:
    ~DownloadListener() = default;
};

class MovieDownload final : public MvComObject<IBindStatusCallback> {
  public:
    MovieDownload(DownloadListener& listener, std::u16string url)
        : m_listener(&listener), m_url(std::move(url)) {}

    // The URL the movie is loaded from, as the control was asked for it.
    const std::u16string& url() const { return m_url; }
    // No more reports; a running binding is aborted.
    void detach();
    bool finished() const { return m_finished; }
    // Whether any notification carrying data has arrived.
    bool received_data() const { return m_received_data; }
    // Reads a stream that a bind handed back directly, then finishes as a completed bind would.
    void consume_result_stream(IStream* stream);

    HRESULT OnStartBinding(DWORD dwReserved, IBinding* pib) override;
    HRESULT GetPriority(LONG* pnPriority) override;
    HRESULT OnLowResource(DWORD reserved) override;
    HRESULT OnProgress(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode,
                       LPCWSTR szStatusText) override;
    HRESULT OnStopBinding(HRESULT hresult, LPCWSTR szError) override;
    HRESULT GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) override;
    HRESULT OnDataAvailable(DWORD grfBSCF, DWORD dwSize, FORMATETC* pformatetc, STGMEDIUM* pstgmed) override;
    HRESULT OnObjectAvailable(REFIID riid, IUnknown* punk) override;

  private:
    // Reads what the stream has now: false when the data cannot be kept (read error, size limit).
    bool read_available(IStream* stream);
    void finish(HRESULT result);
    void report_progress();

    DownloadListener* m_listener;
    std::u16string m_url;
    MvComPtr<IBinding> m_binding;
    face::StreamBuffer m_buffer;
    bool m_received_data = false;
    bool m_finished = false;
};

// Why a load failed, in words for the log: "not found (0x800C0005)".
std::string download_failure_text(HRESULT result);

} // namespace mv::activex
