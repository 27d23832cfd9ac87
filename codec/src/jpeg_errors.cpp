/*
 * Routes libjpeg's callbacks into the JpegErrors record: fatal errors and an excess of scans fill
 * in the message and jump, while warnings vanish.
 */
#include "mv/codec/jpeg_errors.h"

namespace mv::codec {

namespace {

JpegErrors& errors_of(j_common_ptr Info) {
    return *reinterpret_cast<JpegErrors*>(Info->err);
}

void on_error(j_common_ptr Info) {
    JpegErrors& errors = errors_of(Info);
    (*Info->err->format_message)(Info, errors.message);
    std::longjmp(errors.jump, 1);
}

void on_message(j_common_ptr, int) {}

// Scan 256 still passes; scan 257 makes the jump.
void on_progress(j_common_ptr Info) {
    if (!Info->is_decompressor) return;
    if (reinterpret_cast<j_decompress_ptr>(Info)->input_scan_number <= max_jpeg_scans) return;
    JpegErrors& errors = errors_of(Info);
    std::snprintf(errors.message, sizeof errors.message, "JPEG image has more than %d scans", max_jpeg_scans);
    std::longjmp(errors.jump, 1);
}

} // namespace

jpeg_error_mgr* use_jpeg_errors(JpegErrors& Errors) {
    // Fills in every handler, so the two overrides must come after it.
    jpeg_std_error(&Errors.manager);
    Errors.manager.error_exit = on_error;
    Errors.manager.emit_message = on_message;
    Errors.message[0] = '\0';
    Errors.progress = {};
    return &Errors.manager;
}

void limit_jpeg_scans(jpeg_decompress_struct& Decoder, JpegErrors& Errors) {
    Errors.progress = {};
    Errors.progress.progress_monitor = on_progress;
    // Creating the decoder clears this pointer, hence the required call order.
    Decoder.progress = &Errors.progress;
}

} // namespace mv::codec
