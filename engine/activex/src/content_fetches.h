#pragma once
// The engine's own loads (a video, a movie for a clip, data) while a control plays: each is bound the
// way the control binds its movie, through the site's bind host first, and its bytes, or its failure,
// fill the engine's reply, piece by piece as they arrive. A fetch still running when the control closes is
// aborted and fails.

#include "movie_download.h"
#include "mv/engine/host/load_reply.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mv::activex {

class ContentFetches final : private DownloadListener {
  public:
    // Starts one binding for `url` with `download` as its callback: S_OK once it started (or ended).
    using Bind = std::function<HRESULT(const std::u16string& url, MovieDownload& download)>;

    explicit ContentFetches(Bind bind) : m_bind(std::move(bind)) {}
    ~ContentFetches();
    ContentFetches(const ContentFetches&) = delete;
    ContentFetches& operator=(const ContentFetches&) = delete;

    void fetch(const std::u16string& url, std::shared_ptr<engine::LoadReply> reply);
    // Aborts every fetch still running; their replies fail.
    void cancel_all();

  private:
    struct Fetch {
        MvComPtr<MovieDownload> download;
        std::shared_ptr<engine::LoadReply> reply;
    };

    // DownloadListener
    void download_progress(MovieDownload&, std::optional<int>) override {}
    // The engine's replies hold the pieces; the downloads only count them.
    bool keeps_pieces() const override { return true; }
    void download_arrived(MovieDownload& download, std::span<const std::uint8_t> piece,
                          std::optional<std::uint64_t> total) override;
    void download_finished(MovieDownload& download, HRESULT result, std::vector<std::uint8_t> bytes) override;

    Bind m_bind;
    std::vector<Fetch> m_fetches;
};

} // namespace mv::activex
