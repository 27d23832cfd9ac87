#pragma once
// What the engine asks of its container. The core never reads a clock, opens a URL or touches a
// window itself: a host (the COM control face, the NPAPI face, a test or a tool) does it on request.

#include "mv/engine/render_rect.h"

#include <string>
#include <string_view>
#include <vector>

namespace mv::engine {

enum class Cursor { arrow, hand, ibeam };

class Host {
  public:
    virtual ~Host() = default;

    // The movie wants advance() called `frames_per_second` times a second (0: stop ticking).
    virtual void request_frame_rate(double frames_per_second) = 0;
    // Pixels inside `rect` (the host's logical coordinates, those of the object rectangle) changed.
    virtual void invalidate(const PixelRect& rect) = 0;
    // Movie output that a developer would read (trace()).
    virtual void trace(std::string_view text) = 0;

    // Later: the movie's requests that reach beyond the engine. Defaults ignore them.
    virtual void set_cursor(Cursor) {}
    virtual void load_url(std::string_view url, std::string_view target) {}
    // FSCommand and ExternalInterface calls; the answer is an ExternalInterface reply or empty.
    virtual std::u16string call_host(std::u16string_view request) { return {}; }
    virtual void fs_command(std::u16string_view command, std::u16string_view args) {}
};

// A host that only records: for tests and command-line tools, which drive advance() themselves.
class HeadlessHost final : public Host {
  public:
    void request_frame_rate(double frames_per_second) override { m_frame_rate = frames_per_second; }
    void invalidate(const PixelRect& rect) override { m_invalidations.push_back(rect); }
    void trace(std::string_view text) override { m_traces.emplace_back(text); }

    double frame_rate() const { return m_frame_rate; }
    const std::vector<PixelRect>& invalidations() const { return m_invalidations; }
    const std::vector<std::string>& traces() const { return m_traces; }
    void clear() {
        m_invalidations.clear();
        m_traces.clear();
    }

  private:
    double m_frame_rate = 0.0;
    std::vector<PixelRect> m_invalidations;
    std::vector<std::string> m_traces;
};

} // namespace mv::engine
