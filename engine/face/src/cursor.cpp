#include "mv/face/cursor.h"

namespace mv::face {

HCURSOR load_cursor(engine::Cursor cursor) {
    switch (cursor) {
    case engine::Cursor::hand:
        return LoadCursorW(nullptr, IDC_HAND);
    case engine::Cursor::ibeam:
        return LoadCursorW(nullptr, IDC_IBEAM);
    case engine::Cursor::arrow:
        break;
    }
    return LoadCursorW(nullptr, IDC_ARROW);
}

} // namespace mv::face
