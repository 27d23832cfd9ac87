/*
 * Runs the engine's own loads side by side, each one an entry that pairs a download with the reply
 * it fills. fetch() lists the entry before it binds, because the download's callbacks find their
 * reply by looking the download up in that list. An entry leaves the list when its load finishes,
 * fails to start or is cancelled, and the code that takes it out also settles its reply.
 */
#include "content_fetches.h"

#include "mv/face/engine_session.h"
#include "win/strings.h"

#include <algorithm>

namespace mv::activex {

ContentFetches::~ContentFetches() {
    cancel_all();
}

void ContentFetches::fetch(const std::u16string& url, std::shared_ptr<engine::LoadReply> reply) {
    MvComPtr<MovieDownload> download = MvComPtr<MovieDownload>::attach(new MovieDownload(*this, url));
    m_fetches.push_back({download, reply});
    // The bytes may arrive, and the entry go, before the binding call returns.
    const HRESULT hr = m_bind(url, *download.get());
    // A download that has already finished settled its reply in download_finished, so a failing
    // result here must not fail that reply a second time.
    if (SUCCEEDED(hr) || download->finished()) return;
    face::EngineSession::log_load_failure(MvWideToUtf8(url), download_failure_text(hr));
    download->detach();
    std::erase_if(m_fetches, [&](const Fetch& f) { return f.download == download; });
    reply->fail();
}

void ContentFetches::cancel_all() {
    // The list is emptied before the first reply fails, so a fetch started from inside fail()
    // joins a fresh list and cannot disturb this loop.
    std::vector<Fetch> fetches = std::move(m_fetches);
    m_fetches.clear();
    for (Fetch& fetch : fetches) {
        fetch.download->detach();
        fetch.reply->fail();
    }
}

void ContentFetches::download_arrived(MovieDownload& download, std::span<const std::uint8_t> piece,
                                      std::optional<std::uint64_t> total) {
    auto found = std::find_if(m_fetches.begin(), m_fetches.end(),
                              [&](const Fetch& f) { return f.download.get() == &download; });
    if (found != m_fetches.end()) found->reply->append(piece, total);
}

void ContentFetches::download_finished(MovieDownload& download, HRESULT result,
                                       std::vector<std::uint8_t> bytes) {
    auto found = std::find_if(m_fetches.begin(), m_fetches.end(),
                              [&](const Fetch& f) { return f.download.get() == &download; });
    if (found == m_fetches.end()) return;
    // Taken out of the list before the reply is told, since a new fetch from there could move the
    // entries. The local copy also keeps the download alive while its url is read below.
    const Fetch fetch = std::move(*found);
    m_fetches.erase(found);
    if (SUCCEEDED(result)) {
        // The pieces went to the reply as they came.
        fetch.reply->finish();
    } else {
        face::EngineSession::log_load_failure(MvWideToUtf8(download.url()), download_failure_text(result));
        fetch.reply->fail();
    }
}

} // namespace mv::activex
