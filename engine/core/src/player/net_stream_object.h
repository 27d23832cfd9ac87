#pragma once
// A NetStream: plays an FLV file that it fetches through the host's navigator, its pictures paced by
// the host clock. The movie hears of it through onStatus (with the reference player's information
// objects), onMetaData, onCuePoint and any other script data the file holds, each called by the
// name the file gives. Its audio plays through the movie's mixer, and while it plays, the pictures
// follow what has been heard of it.
//
// What the movie hears, in order, for a file that plays to its end:
//   NetStream.Play.Start, onMetaData (when the file has it), NetStream.Buffer.Full,
//   ... onCuePoint as the playhead passes them ..., NetStream.Play.Stop, NetStream.Buffer.Empty
// The file plays while it arrives: it starts once bufferTime seconds of it are there (or all of it),
// and when the playhead catches up with the bytes it waits with NetStream.Buffer.Empty until the
// buffer is full again (NetStream.Buffer.Full). A file that played while it arrived reports
// NetStream.Buffer.Flush before NetStream.Play.Stop. Seeks go only as far as the bytes have come.
// A file that cannot be fetched gives NetStream.Play.StreamNotFound (level "error"); a damaged one
// plays up to the damage and then stops with NetStream.Play.FileStructureInvalid (level "error").

#include "avm1/object.h"
#include "avm1/value.h"
#include "media/flv_reader.h"
#include "media/video_decoder.h"
#include "mv/engine/host/load_reply.h"
#include "mv/engine/video.h"
#include "player/net_stream_audio.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv::engine {

class NetStreamObject final : public avm1::Object {
  public:
    NetStreamObject(avm1::Object* prototype, avm1::Value connection)
        : Object(prototype), m_connection(std::move(connection)) {}

    // The NetConnection the stream was made over, as given.
    const avm1::Value& connection() const { return m_connection; }
    // What videos attached to this stream show.
    std::shared_ptr<const VideoFeed> feed() const { return m_feed; }

    // Where the stream's sound plays; a stream without one is silent.
    void hear_through(MovieSounds& sounds) { m_sounds = &sounds; }
    // Whose mix the stream's sound is heard through, from now on and for the files it plays later.
    void route_sound(SoundRoute route) { m_sound_route = std::move(route); }
    const SoundRoute& sound_route() const { return m_sound_route; }
    // play(url): drops what played before and fetches `url`.
    void play(avm1::Vm& vm, const std::string& url);
    // More of the fetched file, all of it, or the failure to fetch it.
    void arrived(avm1::Vm& vm, const LoadReply& reply);
    // Nothing toggles; true pauses, false resumes.
    void pause(avm1::Vm& vm, std::optional<bool> paused);
    // Moves the playhead to the keyframe at or before `seconds`.
    void seek(avm1::Vm& vm, double seconds);
    void close();
    // Shows what the host clock has reached; once a frame.
    void advance(avm1::Vm& vm);
    // Loading or playing: the stream wants advance() and must stay alive.
    bool active() const { return m_state == State::loading || m_state == State::playing; }

    double time_s(double now_ms) const;
    double buffer_length_s(double now_ms) const;
    double buffer_time_s() const { return m_buffer_time_s; }
    void set_buffer_time(double seconds);
    double bytes_loaded() const { return static_cast<double>(m_reader.bytes_received()); }
    double bytes_total() const { return m_bytes_total; }

    void trace(avm1::Tracer& tracer) override {
        Object::trace(tracer);
        tracer.mark(m_connection);
    }

  private:
    enum class State { idle, loading, playing, stopped };

    void report(avm1::Vm& vm, const char* code, const char* level = "status");
    // Reads the bytes of `reply` that came since the last call into tags.
    void take_arrived(const LoadReply& reply);
    // The first tags are there: Play.Start and the leading metadata; the buffer fills from here.
    void start_playing(avm1::Vm& vm);
    // Plays on once the buffer holds bufferTime seconds, or all that will come.
    void end_buffering(avm1::Vm& vm);
    // No more bytes will come (the load ended, or the file is damaged).
    bool all_arrived() const { return m_all_arrived || m_reader.failed(); }
    // The playhead in the file's milliseconds.
    double playhead_ms(double now_ms) const;
    // Handles every tag up to `until_ms`; with `may_end`, reports the end once all have been and the
    // playhead has passed the last.
    void play_until(avm1::Vm& vm, double until_ms, bool may_end);
    void show_video(const media::FlvTag& tag);
    void run_script_data(avm1::Vm& vm, const media::FlvTag& tag);
    // The index of the tag to go on from for a seek to `time_ms`.
    std::size_t seek_target(double time_ms) const;
    // Decodes the audio tags from m_next_audio up to `until_ms`, ahead of their time.
    void feed_audio(double until_ms);
    // Starts the sound over from the tag at `index` (a play or a seek).
    void restart_audio(std::size_t index);

    avm1::Value m_connection;
    State m_state = State::idle;
    bool m_paused = false;
    media::FlvReader m_reader;
    std::vector<media::FlvTag> m_tags;
    std::size_t m_next = 0;
    std::unique_ptr<media::VideoDecoder> m_decoder;
    std::shared_ptr<VideoFeed> m_feed = std::make_shared<VideoFeed>();
    double m_base_ms = 0;    // the playhead when the clock was last read into it
    double m_resumed_at = 0; // the host clock at that moment
    double m_buffer_time_s = 0.1;
    double m_bytes_total = 0;
    bool m_all_arrived = false;
    bool m_buffering = false;   // waiting for the buffer to fill, the playhead held
    bool m_progressive = false; // playing started before the whole file had arrived
    MovieSounds* m_sounds = nullptr;
    SoundRoute m_sound_route;
    std::unique_ptr<NetStreamAudio> m_audio; // while the file has audio
    std::size_t m_next_audio = 0;
};

} // namespace mv::engine
