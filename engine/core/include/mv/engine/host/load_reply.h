#pragma once
// The answer to one load the movie asked for (XML.load, LoadVars.load, loadVariables, a video, ...). The
// engine makes it and hands it to Navigator::load; the host fills it in on the engine's thread, from
// whatever callback it likes to be on. A host that has the whole body at once calls complete(); one
// whose bytes come over time hands each piece to append() as it arrives (with the total once the
// sender announced it) and ends with finish() or fail(). The engine looks at its replies between
// frames: loads that can use a partial body (a video) take the pieces that came since, the others wait
// for the end.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mv::engine {

class LoadReply {
  public:
    enum class State { pending, done, failed };

    // The whole body arrived; `http_status` is 0 where there is none (files). The simple case of one
    // piece and the end.
    void complete(std::vector<std::uint8_t> bytes, int http_status = 0) {
        if (m_state != State::pending) return;
        if (m_bytes.empty())
            m_bytes = std::move(bytes);
        else
            m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        finish(http_status);
    }
    // A piece of the body arrived, after the ones before it; `total` is the size of the whole body when
    // the sender announced it.
    void append(std::span<const std::uint8_t> piece, std::optional<std::uint64_t> total = std::nullopt) {
        if (m_state != State::pending) return;
        m_bytes.insert(m_bytes.end(), piece.begin(), piece.end());
        if (total && *total > 0) m_total = total;
    }
    // Every piece arrived.
    void finish(int http_status = 0) {
        if (m_state != State::pending) return;
        m_http_status = http_status;
        m_total = m_bytes.size();
        m_state = State::done;
    }
    // Nothing usable came: no answer at all (`http_status` 0), or an error status. Pieces that came
    // before stay readable.
    void fail(int http_status = 0) {
        if (m_state != State::pending) return;
        m_http_status = http_status;
        m_state = State::failed;
    }

    State state() const { return m_state; }
    bool pending() const { return m_state == State::pending; }
    // What has arrived so far; the whole body once done.
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::uint64_t bytes_loaded() const { return m_bytes.size(); }
    // The size of the whole body: announced, or known at the end; nothing before either.
    std::optional<std::uint64_t> bytes_total() const { return m_total; }
    int http_status() const { return m_http_status; }

  private:
    State m_state = State::pending;
    std::vector<std::uint8_t> m_bytes;
    std::optional<std::uint64_t> m_total;
    int m_http_status = 0;
};

} // namespace mv::engine
