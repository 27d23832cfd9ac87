#include "mv/swf/button.h"

#include "bit_reader.h"
#include "control_tag_reader.h"
#include "filter_reader.h"
#include "mv/swf/reader.h"
#include "records.h"

#include <algorithm>

namespace mv::swf {

namespace {

// Records up to the 0 flags byte that ends them.
void read_records(BitReader& in, int version, std::vector<ButtonRecord>& records) {
    while (in.remaining() > 0) {
        std::uint8_t flags = in.u8();
        if (flags == 0) return;
        ButtonRecord record;
        record.states = flags & 0x0F;
        record.character = in.u16();
        record.depth = in.u16();
        record.matrix = read_matrix(in);
        in.align();
        if (version == 2) {
            record.color_transform = read_color_transform(in, true);
            in.align();
            if (flags & 0x10) record.filters = read_filter_list(in);
            if (flags & 0x20) {
                std::uint8_t mode = in.u8();
                record.blend_mode = static_cast<BlendMode>(mode == 0 ? 1 : std::min<std::uint8_t>(mode, 14));
            }
        }
        records.push_back(record);
    }
}

std::vector<std::uint8_t> to_vector(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

} // namespace

ButtonDefinition read_button(std::span<const std::uint8_t> body, int version) {
    BitReader in(body);
    ButtonDefinition button;
    button.id = in.u16();
    try {
        if (version == 1) {
            read_records(in, 1, button.records);
            button.actions.push_back({over_down_to_over_up, 0, to_vector(in.rest())});
            return button;
        }
        button.track_as_menu = (in.u8() & 0x01) != 0;
        std::size_t offset_at = in.position(); // the offset counts from its own field
        std::size_t offset = in.u16();
        read_records(in, 2, button.records);
        // Condition actions: each starts with the size of the whole entry (0 for the last one).
        std::size_t at = offset_at + offset;
        while (offset != 0 && at + 4 <= body.size()) {
            std::size_t size = body[at] | body[at + 1] << 8;
            std::uint16_t conditions = std::uint16_t(body[at + 2] | body[at + 3] << 8);
            std::size_t end = size == 0 ? body.size() : std::min(body.size(), at + size);
            if (end < at + 4) break;
            ButtonAction action;
            action.transitions = conditions & 0x01FF;
            action.key_code = std::uint8_t(conditions >> 9);
            action.actions.assign(body.begin() + std::ptrdiff_t(at + 4), body.begin() + std::ptrdiff_t(end));
            button.actions.push_back(std::move(action));
            if (size == 0) break;
            at = end;
        }
    } catch (const SwfError&) {
        // What was read before the cut stays.
    }
    return button;
}

} // namespace mv::swf
