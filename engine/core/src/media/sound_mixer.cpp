/*
 * Plays sounds as a list of instances, each with a cursor into shared PCM, and sums them into
 * 16-bit stereo. mix() drives the work: it goes through the list, lets mix_instance() add to one
 * sum of doubles, and rounds and clips only when all have been added. An instance that ends there
 * leaves the list, and its id waits in m_ended for take_ended(); the stop functions remove
 * instances without such a notice.
 */
#include "media/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mv::engine::media {

SoundMixer::InstanceId SoundMixer::start(Start start) {
    Instance instance;
    instance.id = m_next_id++;
    // A count of 0 or less still plays the sound once.
    instance.loops_left = std::max(start.loops, 1);
    instance.cursor = start.in_frame;
    instance.start = std::move(start);
    m_instances.push_back(std::move(instance));
    return m_instances.back().id;
}

void SoundMixer::stop(InstanceId id) {
    std::erase_if(m_instances, [id](const Instance& i) { return i.id == id; });
}

void SoundMixer::stop_key(const void* key) {
    std::erase_if(m_instances, [key](const Instance& i) { return i.start.key == key; });
}

void SoundMixer::stop_all() {
    m_instances.clear();
}

void SoundMixer::set_paused(InstanceId id, bool paused) {
    for (Instance& i : m_instances)
        if (i.id == id) i.paused = paused;
}

bool SoundMixer::playing(InstanceId id) const {
    return std::ranges::any_of(m_instances, [id](const Instance& i) { return i.id == id; });
}

bool SoundMixer::playing_key(const void* key) const {
    return std::ranges::any_of(m_instances, [key](const Instance& i) { return i.start.key == key; });
}

std::optional<std::size_t> SoundMixer::position(InstanceId id) const {
    for (const Instance& i : m_instances)
        if (i.id == id) return i.cursor;
    return std::nullopt;
}

std::optional<std::size_t> SoundMixer::played(InstanceId id) const {
    for (const Instance& i : m_instances)
        if (i.id == id) return i.played;
    return std::nullopt;
}

// Between two points the level runs in a straight line, which needs the points in ascending order.
// With left levels 0 at frame 0 and 32768 at frame 100, frame 25 gives t = 0.25 and a left level
// of 0.25.
std::pair<double, double> SoundMixer::envelope_at(const std::vector<EnvelopePoint>& envelope,
                                                  std::size_t frame) {
    constexpr double full = 32768.0;
    if (envelope.empty()) return {1.0, 1.0};
    const EnvelopePoint* before = &envelope.front();
    if (frame <= before->position_44k) return {before->left / full, before->right / full};
    for (const EnvelopePoint& point : envelope) {
        if (point.position_44k >= frame) {
            const double span = static_cast<double>(point.position_44k) - before->position_44k;
            const double t = span > 0 ? (static_cast<double>(frame) - before->position_44k) / span : 1.0;
            return {(before->left + (point.left - before->left) * t) / full,
                    (before->right + (point.right - before->right) * t) / full};
        }
        before = &point;
    }
    return {before->left / full, before->right / full};
}

bool SoundMixer::mix_instance(Instance& instance, std::vector<double>& sum, std::size_t frames) {
    if (instance.paused) return true;
    const Pcm& pcm = *instance.start.pcm;
    const std::size_t length = pcm.size() / 2;
    // The range is worked out anew at each mix because a stream's PCM may have grown. An in point
    // past the PCM, or an out point before the in point, gives an empty range.
    const std::size_t begin = std::min<std::size_t>(instance.start.in_frame, length);
    const std::size_t end = std::clamp<std::size_t>(
        instance.start.out_frame.value_or(static_cast<std::uint32_t>(length)), begin, length);
    // Asked once for the whole block. The function must not start or stop instances of this mixer:
    // mix() holds an iterator into the list meanwhile.
    const ChannelMatrix m = instance.start.matrix ? instance.start.matrix() : ChannelMatrix{};
    for (std::size_t f = 0; f < frames; ++f) {
        if (instance.start.stream) {
            if (instance.cursor < end && instance.starved > 0) {
                // PCM that came a little late plays whole; PCM that came later than the slack skips
                // the time already gone, so the stream stays in step with its timeline.
                if (instance.starved > instance.start.stream_slack) {
                    // Example with a slack of 4410: the cursor is at 1000, 5000 frames were missed
                    // and PCM now reaches 4000. The frame due is 6000, so the cursor goes to 4000
                    // and 2000 frames are still owed.
                    const std::size_t due = instance.cursor + instance.starved;
                    instance.cursor = std::min(end, due);
                    instance.starved = due - instance.cursor;
                } else {
                    instance.starved = 0;
                }
            }
            if (instance.cursor >= end) {
                // Waiting for PCM: the stream's time goes on in silence.
                ++instance.starved;
                // The silent frames count as played, while the cursor stays where the PCM ran out.
                ++instance.played;
                continue;
            }
        } else if (instance.cursor >= end) {
            // Two loops rewind at the first end (2 to 1) and finish at the second (1 to 0). The
            // empty-range test stops a sound without frames from being read at `begin`.
            if (--instance.loops_left <= 0 || end == begin) return false;
            instance.cursor = begin;
        }
        // The envelope follows the cursor, so each loop runs through it again.
        const auto [env_left, env_right] = envelope_at(instance.start.envelope, instance.cursor);
        const double left = pcm[instance.cursor * 2] * env_left;
        const double right = pcm[instance.cursor * 2 + 1] * env_right;
        sum[f * 2] += m.ll * left + m.lr * right;
        sum[f * 2 + 1] += m.rl * left + m.rr * right;
        ++instance.cursor;
        ++instance.played;
    }
    // An instance that played its last frame just now ends now, not at the next mix.
    return instance.start.stream || instance.cursor < end || instance.loops_left > 1;
}

void SoundMixer::mix(std::size_t frames, std::vector<std::int16_t>& out) {
    // Silence, while nothing plays (a movie without sound, a video without a sound track).
    if (m_instances.empty()) {
        out.assign(frames * 2, 0);
        return;
    }
    std::vector<double> sum(frames * 2, 0.0);
    for (auto it = m_instances.begin(); it != m_instances.end();) {
        // An instance started without PCM ends at its first mix and is reported like the others.
        if (it->start.pcm && mix_instance(*it, sum, frames)) {
            ++it;
        } else {
            m_ended.push_back(it->id);
            it = m_instances.erase(it);
        }
    }
    out.resize(frames * 2);
    for (std::size_t i = 0; i < sum.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(sum[i]), -32768L, 32767L));
}

std::vector<SoundMixer::InstanceId> SoundMixer::take_ended() {
    return std::exchange(m_ended, {});
}

} // namespace mv::engine::media
