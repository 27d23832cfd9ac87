#pragma once
// The SWF tags about sound, read from their bodies: DefineSound (a library sound), StartSound and
// StartSound2 (play one, with its SOUNDINFO), SoundStreamHead/SoundStreamHead2 (a timeline's stream)
// and DefineButtonSound (the sounds of a button's state changes). Each reader gives nothing for a body
// too short for its fields.

#include "media/sound_format.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mv::engine::media {

// A point of a SOUNDINFO envelope: at `position_44k` (in samples at 44.1 kHz), the left and right
// levels (0..32768).
struct EnvelopePoint {
    std::uint32_t position_44k = 0;
    std::uint16_t left = 32768;
    std::uint16_t right = 32768;
};

// How a StartSound plays its sound.
struct SoundInfo {
    bool sync_stop = false;        // stops the sound's instances instead
    bool sync_no_multiple = false; // starts nothing while one plays already
    std::optional<std::uint32_t> in_point_44k;
    std::optional<std::uint32_t> out_point_44k;
    std::uint16_t loops = 1;
    std::vector<EnvelopePoint> envelope;
};

struct SoundDefinition {
    std::uint16_t id = 0;
    SoundFormat format;
    std::uint32_t sample_count = 0;
    std::span<const std::uint8_t> data; // into the tag body (MP3: without its seek samples)
};

struct StartSound {
    std::uint16_t id = 0;   // StartSound
    std::string class_name; // StartSound2
    SoundInfo info;
};

struct SoundStreamHead {
    SoundFormat playback;
    SoundFormat stream;
    std::uint16_t samples_per_block = 0;
};

// The sound of each of a button's four transitions (over up to idle, idle to over up, over up to over
// down, over down to over up); id 0: none.
struct ButtonSounds {
    std::uint16_t button_id = 0;
    std::array<std::uint16_t, 4> sound_ids{};
    std::array<SoundInfo, 4> infos{};
};

std::optional<SoundDefinition> read_define_sound(std::span<const std::uint8_t> body);
// `body` starts at the SOUNDINFO; `used` (when given) tells how many bytes it took.
std::optional<SoundInfo> read_sound_info(std::span<const std::uint8_t> body, std::size_t* used = nullptr);
std::optional<StartSound> read_start_sound(std::span<const std::uint8_t> body);
std::optional<StartSound> read_start_sound2(std::span<const std::uint8_t> body);
std::optional<SoundStreamHead> read_sound_stream_head(std::span<const std::uint8_t> body);
std::optional<ButtonSounds> read_define_button_sound(std::span<const std::uint8_t> body);
// A SoundStreamBlock's coded samples (MP3: without the sample count and seek samples).
std::span<const std::uint8_t> sound_stream_block_data(const SoundStreamHead& head,
                                                      std::span<const std::uint8_t> body);

} // namespace mv::engine::media
