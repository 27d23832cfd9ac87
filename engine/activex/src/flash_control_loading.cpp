// Loading a movie by URL. Every load goes through the site first: its bind host makes a moniker, the
// control binds it to storage with its own bind-status callback registered in the bind context, and
// the bytes arrive in one block or as a pull stream. Only when the site offers no bind host, or its
// bind host declines the URL, does the control download http(s) URLs itself.
#include "bstr_text.h"
#include "control_error.h"
#include "flash_control.h"
#include "win/servprov.h"
#include "win/strings.h"

#include <string>

namespace mv::activex {
namespace {
bool starts_with_nocase(const std::u16string& text, std::u16string_view prefix) {
    return text.size() >= prefix.size() &&
           MvWideSameText(std::u16string_view(text).substr(0, prefix.size()), prefix);
}
} // namespace

HRESULT FlashControl::LoadMovie(int layer, BSTR url) {
    if (layer != 0)
        return report_error(E_NOTIMPL, u"Only level 0 can hold a movie: other levels need ActionScript.");
    std::u16string text = text_of(url);
    m_movie_url = text;
    if (text.empty()) {
        cancel_load();
        return engine_call([this] { m_player.unload(); });
    }
    start_load(text);
    return S_OK;
}

void FlashControl::session_fetch(const engine::UrlRequest& request,
                                 std::shared_ptr<engine::LoadReply> reply) {
    m_fetches.fetch(MvUtf8ToWide(request.url), std::move(reply));
}

void FlashControl::cancel_load() {
    m_load_percent.reset();
    if (MvComPtr<MovieDownload> download = std::move(m_download)) download->detach();
}

void FlashControl::start_load(const std::u16string& url) {
    MvComPtr<IOleObject> keep_alive(this);
    cancel_load();
    MvComPtr<MovieDownload> download = MvComPtr<MovieDownload>::attach(new MovieDownload(*this, url));
    m_download = download;
    set_ready_state(ReadyState::loading);
    if (m_download != download) return; // an event handler started another load
    HRESULT hr = bind_through_site(url, *download.get());
    if (hr == S_FALSE) hr = fetch_directly(url, *download.get());
    // A load that could not start ends here; one that started reports through the callback.
    if (FAILED(hr) && m_download == download && !download->finished()) {
        face::EngineSession::log_load_failure(MvWideToUtf8(url), download_failure_text(hr));
        download->detach();
        m_download = nullptr;
        m_load_percent.reset();
        set_ready_state(ReadyState::complete);
    }
}

// S_FALSE: the site has no bind host for the URL.
HRESULT FlashControl::bind_through_site(const std::u16string& url, MovieDownload& download) {
    MvComPtr<IServiceProvider> services = m_site.as<IServiceProvider>();
    if (!services) return S_FALSE;
    MvComPtr<IBindHost> bind_host;
    if (FAILED(services->QueryService(SID_SBindHost, IID_IBindHost, bind_host.put_void())) || !bind_host)
        return S_FALSE;
    MvComPtr<IBindCtx> context;
    if (FAILED(CreateBindCtx(0, context.put())) || !context) return E_OUTOFMEMORY;
    std::u16string key = MV_BSCB_HOLDER_KEY;
    HRESULT hr = context->RegisterObjectParam(key.data(), download.unknown());
    if (FAILED(hr)) return hr;
    MvComPtr<IMoniker> moniker;
    std::u16string name = url;
    hr = bind_host->CreateMoniker(name.data(), context.get(), moniker.put(), 0);
    if (FAILED(hr) || !moniker) {
        context->RevokeObjectParam(key.data());
        return S_FALSE;
    }
    MvComPtr<IUnknown> result;
    hr = moniker->BindToStorage(context.get(), nullptr, IID_IStream, result.put_void());
    // A moniker may also hand the stream back directly instead of through the callback.
    if (SUCCEEDED(hr) && result && !download.received_data() && !download.finished())
        download.consume_result_stream(result.as<IStream>().get());
    context->RevokeObjectParam(key.data());
    return hr;
}

HRESULT FlashControl::fetch_directly(const std::u16string& url, MovieDownload& download) {
    if (!starts_with_nocase(url, u"http://") && !starts_with_nocase(url, u"https://"))
        return INET_E_UNKNOWN_PROTOCOL;
    if (!m_urlmon) m_urlmon.reset(LoadLibraryW(u"urlmon.dll"));
    auto open = MvGetProc<MvURLOpenPullStreamWProc>(m_urlmon.get(), "URLOpenPullStreamW");
    if (!open) return E_FAIL;
    return open(nullptr, url.c_str(), 0, &download);
}

void FlashControl::download_progress(MovieDownload& download, std::optional<int> percent) {
    if (&download != m_download.get() || !percent) return;
    if (percent == m_load_percent) return;
    m_load_percent = percent;
    fire_progress(*percent);
}

void FlashControl::download_finished(MovieDownload& download, HRESULT result,
                                     std::vector<std::uint8_t> bytes) {
    if (&download != m_download.get()) return;
    MvComPtr<IOleObject> keep_alive(this);
    MvComPtr<MovieDownload> finished = std::move(m_download);
    m_load_percent.reset();
    if (SUCCEEDED(result)) {
        // A malformed movie leaves nothing loaded.
        if (m_session.load_movie(MvWideToUtf8(download.url()), bytes)) fire_progress(100);
    } else {
        face::EngineSession::log_load_failure(MvWideToUtf8(download.url()), download_failure_text(result));
    }
    set_ready_state(ReadyState::complete);
}

} // namespace mv::activex
