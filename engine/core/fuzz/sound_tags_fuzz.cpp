// The sound tags of a movie and the samples they carry: the first byte picks DefineSound (read and
// decoded), StartSound, StartSound2, SoundStreamHead with its blocks (each after a one-byte length),
// or DefineButtonSound; the rest is the tag body.
#include "media/sound_decoder.h"
#include "media/sound_tags.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace media = mv::engine::media;
    if (size < 1) return 0;
    const std::span<const std::uint8_t> body(data + 1, size - 1);
    switch (data[0] % 5) {
    case 0:
        if (auto sound = media::read_define_sound(body)) media::decode_sound(sound->format, sound->data);
        break;
    case 1:
        media::read_start_sound(body);
        break;
    case 2:
        media::read_start_sound2(body);
        break;
    case 3: {
        if (body.size() < 4) break;
        auto head = media::read_sound_stream_head(body.first(4));
        if (!head) break;
        media::SoundDecoder decoder(head->stream);
        std::vector<std::int16_t> pcm;
        std::span<const std::uint8_t> rest = body.subspan(4);
        while (!rest.empty()) {
            const std::size_t length = std::min<std::size_t>(rest[0], rest.size() - 1);
            decoder.decode(media::sound_stream_block_data(*head, rest.subspan(1, length)), pcm);
            rest = rest.subspan(1 + length);
        }
        decoder.flush(pcm);
        break;
    }
    case 4:
        media::read_define_button_sound(body);
        break;
    }
    return 0;
}
