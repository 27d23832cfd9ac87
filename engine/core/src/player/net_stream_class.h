#pragma once
// The NetStream class: new NetStream(connection) over a connection made with connect(null), then
// play(url), pause([flag]), seek(seconds), close(), setBufferTime(seconds), and the read-only time,
// bufferTime, bufferLength, bytesLoaded and bytesTotal. The streams that are loading or playing are
// kept in a list the player advances once a frame (and keeps alive, as the reference player does
// with a stream nothing refers to any more).

#include <memory>
#include <vector>

namespace mv::engine {

namespace avm1 {
class Object;
class Vm;
} // namespace avm1

class MovieSounds;
class NetStreamObject;

class NetStreamList {
  public:
    // Where the streams added from now on play their sound.
    void hear_through(MovieSounds& sounds) { m_sounds = &sounds; }
    void add(NetStreamObject& stream);
    // Moves every active stream on to the host clock's time; drops those that have ended.
    void advance(avm1::Vm& vm);
    // The streams the garbage collector must keep.
    void add_roots(std::vector<avm1::Object*>& roots) const;

  private:
    std::vector<NetStreamObject*> m_streams;
    MovieSounds* m_sounds = nullptr;
};

std::shared_ptr<NetStreamList> install_net_stream_class(avm1::Vm& vm);

} // namespace mv::engine
