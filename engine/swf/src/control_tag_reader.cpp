#include "control_tag_reader.h"

#include "filter_reader.h"
#include "records.h"

namespace mv::swf {

PlaceObject read_place_object(BitReader& in, TagCode tag) {
    PlaceObject place;
    if (tag == TagCode::place_object) {
        place.version = 1;
        place.character = in.u16();
        place.depth = in.u16();
        place.matrix = read_matrix(in);
        if (!in.at_end()) place.color_transform = read_color_transform(in, false);
        return place;
    }
    place.version = tag == TagCode::place_object3 ? 3 : 2;
    std::uint8_t flags = in.u8();
    std::uint8_t flags3 = place.version == 3 ? in.u8() : 0;
    place.move = flags & 0x01;
    place.depth = in.u16();
    bool has_character = flags & 0x02;
    if ((flags3 & 0x08) || ((flags3 & 0x10) && has_character)) place.class_name = in.string();
    if (has_character) place.character = in.u16();
    if (flags & 0x04) place.matrix = read_matrix(in);
    if (flags & 0x08) place.color_transform = read_color_transform(in, true);
    if (flags & 0x10) place.ratio = in.u16();
    if (flags & 0x20) place.name = in.string();
    if (flags & 0x40) place.clip_depth = in.u16();
    if (flags3 & 0x01) place.filters = read_filter_list(in);
    if (flags3 & 0x02) {
        std::uint8_t mode = in.u8();
        place.blend_mode = static_cast<BlendMode>(mode == 0 ? 1 : std::min<std::uint8_t>(mode, 14));
    }
    if (flags3 & 0x04) place.cache_as_bitmap = in.u8() != 0;
    if (flags3 & 0x20) place.visible = in.u8() != 0;
    if (flags3 & 0x40) place.background_color = read_rgba(in);
    if (flags & 0x80) {
        // Kept whole: their event masks depend on the movie's version, read along with the scripts.
        auto rest = in.rest();
        place.clip_actions.assign(rest.begin(), rest.end());
    }
    return place;
}

RemoveObject read_remove_object(BitReader& in, TagCode tag) {
    RemoveObject remove;
    if (tag == TagCode::remove_object) {
        remove.version = 1;
        remove.character = in.u16();
    }
    remove.depth = in.u16();
    return remove;
}

FrameLabel read_frame_label(BitReader& in) {
    FrameLabel label;
    label.name = in.string();
    if (!in.at_end()) label.named_anchor = in.u8() == 1;
    return label;
}

SetBackgroundColor read_set_background_color(BitReader& in) {
    return {read_rgb(in)};
}

} // namespace mv::swf
