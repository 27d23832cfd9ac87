#include "filter_reader.h"
#include "mv/swf/button.h"
#include "mv/swf/tag_writer.h"

#include <stdexcept>

namespace mv::swf {

std::vector<std::uint8_t> write_button2(const ButtonDefinition& button) {
    BitWriter out;
    out.u16(button.id);
    out.u8(button.track_as_menu ? 0x01 : 0x00);
    out.u16(0); // where the actions start, from this field; set below
    for (const ButtonRecord& record : button.records) {
        if (record.states == 0 || (record.states & ~0x0F) != 0)
            throw std::invalid_argument("a button record shows in no state, or in an unknown one");
        bool blended = record.blend_mode != BlendMode::normal;
        out.u8(std::uint8_t(record.states | (record.filters.empty() ? 0 : 0x10) | (blended ? 0x20 : 0)));
        out.u16(record.character);
        out.u16(record.depth);
        write_matrix(out, record.matrix);
        out.align();
        write_color_transform(out, record.color_transform, true);
        out.align();
        if (!record.filters.empty()) write_filter_list(out, record.filters);
        if (blended) out.u8(std::uint8_t(record.blend_mode));
    }
    out.u8(0); // end of the records
    std::vector<std::uint8_t> body = out.data();
    if (button.actions.empty()) return body;
    const std::size_t offset = body.size() - 3;
    if (offset > 0xFFFF) throw std::invalid_argument("button records too long for the actions' offset");
    body[3] = std::uint8_t(offset);
    body[4] = std::uint8_t(offset >> 8);
    for (std::size_t i = 0; i < button.actions.size(); ++i) {
        const ButtonAction& action = button.actions[i];
        // Each entry starts with its own size, 0 for the last one.
        const std::size_t size = i + 1 == button.actions.size() ? 0 : action.actions.size() + 4;
        if (size > 0xFFFF) throw std::invalid_argument("button actions too long for their size");
        if (action.key_code > 0x7F) throw std::invalid_argument("button key code past 127");
        const auto conditions = std::uint16_t((action.transitions & 0x01FF) | action.key_code << 9);
        for (std::uint8_t b : {std::uint8_t(size), std::uint8_t(size >> 8), std::uint8_t(conditions),
                               std::uint8_t(conditions >> 8)})
            body.push_back(b);
        body.insert(body.end(), action.actions.begin(), action.actions.end());
    }
    return body;
}

void MovieWriter::define_button2(const ButtonDefinition& button) {
    tag(TagCode::define_button2, write_button2(button));
}

} // namespace mv::swf
