#include "movie_download.h"

#include "win/urlmon.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace mv::activex {

std::string download_failure_text(HRESULT result) {
    const char* reason = "the download failed";
    switch (result) {
    case INET_E_RESOURCE_NOT_FOUND:
    case INET_E_OBJECT_NOT_FOUND:
    case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND):
        reason = "not found";
        break;
    case INET_E_CANNOT_CONNECT:
        reason = "cannot connect to the server";
        break;
    case INET_E_CONNECTION_TIMEOUT:
        reason = "the connection timed out";
        break;
    case INET_E_AUTHENTICATION_REQUIRED:
        reason = "the server asks for a login";
        break;
    case INET_E_SECURITY_PROBLEM:
        reason = "the connection is not secure";
        break;
    case INET_E_UNKNOWN_PROTOCOL:
    case INET_E_INVALID_URL:
        reason = "not a URL the control can fetch";
        break;
    case INET_E_REDIRECT_FAILED:
        reason = "a redirection failed";
        break;
    case E_OUTOFMEMORY:
        reason = "too large to keep in memory";
        break;
    case E_ABORT:
        reason = "the download was cancelled";
        break;
    case E_FAIL:
        reason = "the container could not deliver it";
        break;
    default:
        break;
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
    return std::string(reason) + " (" + code + ")";
}

void MovieDownload::detach() {
    m_listener = nullptr;
    if (MvComPtr<IBinding> binding = std::move(m_binding)) binding->Abort();
}

HRESULT MovieDownload::OnStartBinding(DWORD, IBinding* pib) {
    m_binding = MvComPtr<IBinding>(pib);
    if (!m_listener && m_binding) m_binding->Abort();
    return S_OK;
}

HRESULT MovieDownload::GetPriority(LONG* pnPriority) {
    if (!pnPriority) return E_POINTER;
    *pnPriority = 0; // normal
    return S_OK;
}

HRESULT MovieDownload::OnLowResource(DWORD) {
    return S_OK;
}

HRESULT MovieDownload::OnProgress(ULONG, ULONG ulProgressMax, ULONG, LPCWSTR) {
    if (ulProgressMax > 0 && m_buffer.expected_size() == 0) m_buffer.set_expected_size(ulProgressMax);
    return S_OK;
}

HRESULT MovieDownload::GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) {
    if (grfBINDF) *grfBINDF = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_PULLDATA | BINDF_NO_UI;
    if (pbindinfo) {
        // Only as much of the block as the caller says it has.
        ULONG size = pbindinfo->cbSize;
        std::memset(static_cast<void*>(pbindinfo), 0, std::min<size_t>(size, sizeof(BINDINFO)));
        pbindinfo->cbSize = size;
        if (size >= offsetof(BINDINFO, dwBindVerb) + sizeof(DWORD)) pbindinfo->dwBindVerb = BINDVERB_GET;
    }
    return S_OK;
}

HRESULT MovieDownload::OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM* pstgmed) {
    if (m_finished) return S_OK;
    MvComPtr<IBindStatusCallback> self(this); // the listener may drop its reference meanwhile
    m_received_data = true;
    if (!pstgmed || pstgmed->tymed != TYMED_ISTREAM || !pstgmed->pstm) return S_OK;
    if (!read_available(pstgmed->pstm)) {
        finish(E_OUTOFMEMORY);
        if (MvComPtr<IBinding> binding = std::move(m_binding)) binding->Abort();
        return E_ABORT;
    }
    report_progress();
    return S_OK;
}

HRESULT MovieDownload::OnStopBinding(HRESULT hresult, LPCWSTR) {
    MvComPtr<IBindStatusCallback> self(this);
    m_binding = nullptr;
    if (!m_finished) finish(SUCCEEDED(hresult) ? S_OK : hresult);
    return S_OK;
}

HRESULT MovieDownload::OnObjectAvailable(REFIID, IUnknown*) {
    return S_OK;
}

void MovieDownload::consume_result_stream(IStream* stream) {
    if (m_finished || !stream) return;
    MvComPtr<IBindStatusCallback> self(this);
    m_received_data = true;
    finish(read_available(stream) ? S_OK : E_OUTOFMEMORY);
}

bool MovieDownload::read_available(IStream* stream) {
    std::array<std::uint8_t, 64 * 1024> chunk;
    // Until the stream says it has no more for now (E_PENDING), or none at all (S_FALSE, or an empty read).
    for (;;) {
        ULONG got = 0;
        HRESULT hr = stream->Read(chunk.data(), ULONG(chunk.size()), &got);
        got = std::min<ULONG>(got, ULONG(chunk.size()));
        if (FAILED(hr) && hr != E_PENDING) return false;
        const bool handed_on = m_listener && m_listener->keeps_pieces();
        if (got > 0 && !(handed_on ? m_buffer.pass(got) : m_buffer.append(std::span(chunk.data(), got))))
            return false;
        if (got > 0 && m_listener) {
            const std::uint64_t expected = m_buffer.expected_size();
            m_listener->download_arrived(*this, std::span(chunk.data(), got),
                                         expected > 0 ? std::optional<std::uint64_t>(expected)
                                                      : std::nullopt);
        }
        if (hr != S_OK || got == 0) return true;
    }
}

void MovieDownload::report_progress() {
    if (m_listener) m_listener->download_progress(*this, m_buffer.percent());
}

void MovieDownload::finish(HRESULT result) {
    m_finished = true;
    DownloadListener* listener = std::exchange(m_listener, nullptr);
    if (!listener) return;
    if (SUCCEEDED(result)) {
        m_buffer.mark_complete();
        listener->download_finished(*this, S_OK, m_buffer.take());
    } else {
        m_buffer.take();
        listener->download_finished(*this, result, {});
    }
}

} // namespace mv::activex
