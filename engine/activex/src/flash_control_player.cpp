// The slots of ImvFlashPlayer: transport and frames on the engine's player, properties kept as set,
// and the members that need what the engine does not have yet (ActionScript, zooming, levels), which
// answer E_NOTIMPL with a description. Frame numbers are 0-based, as the player counts them.
#include "bstr_text.h"
#include "control_error.h"
#include "dispatch_table.h"
#include "flash_control.h"

#include "win/strings.h"

#include <string>

namespace mv::activex {
namespace {

HRESULT copy_out(BSTR* out, const std::u16string& text) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), UINT(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

template <typename T> HRESULT value_out(T* out, T value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

VARIANT_BOOL to_variant_bool(bool value) {
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Text properties whose value the control keeps without acting on it.
HRESULT store(std::u16string& field, BSTR value) {
    field = text_of(value);
    return S_OK;
}

HRESULT needs_actionscript(std::u16string_view member) {
    return report_error(E_NOTIMPL, std::u16string(member) +
                                       u" needs ActionScript, which this control's engine does not run yet.");
}

HRESULT not_supported(std::u16string_view what) {
    return report_error(E_NOTIMPL, std::u16string(what));
}

// The timeline paths the control can address without ActionScript: the main movie.
bool names_main_movie(BSTR target) {
    std::u16string path = text_of(target);
    return path.empty() || path == u"/" || path == u"_level0" || path == u"_root";
}

} // namespace

HRESULT FlashControl::get_ReadyState(LONG* state) {
    return value_out(state, LONG(m_ready_state));
}

HRESULT FlashControl::get_TotalFrames(LONG* numFrames) {
    return value_out(numFrames, LONG(m_player.total_frames()));
}

HRESULT FlashControl::get_Playing(VARIANT_BOOL* playing) {
    return value_out(playing, to_variant_bool(m_player.playing()));
}

HRESULT FlashControl::put_Playing(VARIANT_BOOL playing) {
    return playing ? Play() : StopPlay();
}

HRESULT FlashControl::get_Quality(int* quality) {
    return value_out(quality, m_quality);
}

HRESULT FlashControl::put_Quality(int quality) {
    // Low, high, auto-low, medium, auto-high, best: a hint the renderer may take; it always antialiases.
    if (quality < 0 || quality > 5) return E_INVALIDARG;
    m_quality = quality;
    return S_OK;
}

HRESULT FlashControl::get_ScaleMode(int* scale) {
    return value_out(scale, 0);
}

HRESULT FlashControl::put_ScaleMode(int scale) {
    return scale == 0 ? S_OK : not_supported(u"Only the scale mode \"show all\" (0) is supported.");
}

HRESULT FlashControl::get_AlignMode(int* align) {
    return value_out(align, 0);
}

HRESULT FlashControl::put_AlignMode(int align) {
    return align == 0 ? S_OK : not_supported(u"Only the centred alignment (0) is supported.");
}

HRESULT FlashControl::get_BackgroundColor(LONG* color) {
    swf::Rgba c = m_player.background();
    return value_out(color, LONG((c.r << 16) | (c.g << 8) | c.b));
}

HRESULT FlashControl::put_BackgroundColor(LONG color) {
    return color == -1 ? S_OK : not_supported(u"The stage colour comes from the movie; it cannot be set.");
}

HRESULT FlashControl::get_Loop(VARIANT_BOOL* loop) {
    return value_out(loop, to_variant_bool(m_player.loop()));
}

HRESULT FlashControl::put_Loop(VARIANT_BOOL loop) {
    m_player.set_loop(loop != VARIANT_FALSE);
    return S_OK;
}

HRESULT FlashControl::get_Movie(BSTR* path) {
    return copy_out(path, m_movie_url);
}

HRESULT FlashControl::put_Movie(BSTR path) {
    return LoadMovie(0, path);
}

HRESULT FlashControl::get_FrameNum(LONG* frameNum) {
    return CurrentFrame(frameNum);
}

HRESULT FlashControl::put_FrameNum(LONG frameNum) {
    return GotoFrame(frameNum);
}

HRESULT FlashControl::SetZoomRect(LONG, LONG, LONG, LONG) {
    return not_supported(u"Zooming is not supported.");
}

HRESULT FlashControl::Zoom(int) {
    return not_supported(u"Zooming is not supported.");
}

HRESULT FlashControl::Pan(LONG, LONG, int) {
    return not_supported(u"Panning is not supported.");
}

HRESULT FlashControl::Play() {
    return engine_call([this] { m_player.play(); });
}

HRESULT FlashControl::Stop() {
    return StopPlay();
}

HRESULT FlashControl::Back() {
    return engine_call([this] { m_player.back(); });
}

HRESULT FlashControl::Forward() {
    return engine_call([this] { m_player.forward(); });
}

HRESULT FlashControl::Rewind() {
    return engine_call([this] { m_player.rewind(); });
}

HRESULT FlashControl::StopPlay() {
    return engine_call([this] { m_player.stop(); });
}

HRESULT FlashControl::GotoFrame(LONG frameNum) {
    if (frameNum < 0) return E_INVALIDARG;
    return engine_call([&] { m_player.goto_frame(std::size_t(frameNum)); });
}

HRESULT FlashControl::CurrentFrame(LONG* frameNum) {
    return value_out(frameNum, LONG(m_player.current_frame()));
}

HRESULT FlashControl::IsPlaying(VARIANT_BOOL* playing) {
    return get_Playing(playing);
}

HRESULT FlashControl::PercentLoaded(LONG* percent) {
    if (m_player.loaded()) return value_out(percent, LONG(100));
    return value_out(percent, LONG(m_download ? m_load_percent.value_or(0) : 0));
}

HRESULT FlashControl::FrameLoaded(LONG frameNum, VARIANT_BOOL* loaded) {
    // The movie starts only once all of its bytes are in, so every frame of a loaded movie is there.
    bool there = m_player.loaded() && frameNum >= 0 && std::size_t(frameNum) < m_player.total_frames();
    return value_out(loaded, to_variant_bool(there));
}

HRESULT FlashControl::FlashVersion(LONG* version) {
    return value_out(version, FlashControl::version);
}

HRESULT FlashControl::get_WMode(BSTR* mode) {
    return copy_out(mode, m_transparent ? u"Transparent" : m_opaque ? u"Opaque" : u"Window");
}

HRESULT FlashControl::put_WMode(BSTR mode) {
    std::u16string text = text_of(mode);
    bool transparent = MvWideSameText(text, u"Transparent");
    bool opaque = MvWideSameText(text, u"Opaque");
    if (!transparent && !opaque && !MvWideSameText(text, u"Window"))
        return report_error(E_INVALIDARG, u"WMode is \"Transparent\", \"Opaque\" or \"Window\".");
    m_transparent = transparent;
    m_opaque = opaque;
    // Without a window of its own the control draws in place either way; only transparency shows.
    return engine_call([&] { m_player.set_transparent(transparent); });
}

HRESULT FlashControl::get_SAlign(BSTR* align) {
    return copy_out(align, u"");
}

HRESULT FlashControl::put_SAlign(BSTR align) {
    return text_of(align).empty() ? S_OK : not_supported(u"Only the centred alignment is supported.");
}

HRESULT FlashControl::get_Menu(VARIANT_BOOL* menu) {
    return value_out(menu, to_variant_bool(m_menu));
}

HRESULT FlashControl::put_Menu(VARIANT_BOOL menu) {
    m_menu = menu != VARIANT_FALSE;
    return S_OK;
}

HRESULT FlashControl::get_Base(BSTR* base) {
    return copy_out(base, m_base);
}

HRESULT FlashControl::put_Base(BSTR base) {
    return store(m_base, base);
}

HRESULT FlashControl::get_Scale(BSTR* scale) {
    return copy_out(scale, u"ShowAll");
}

HRESULT FlashControl::put_Scale(BSTR scale) {
    return MvWideSameText(text_of(scale), u"ShowAll")
               ? S_OK
               : not_supported(u"Only the scale \"ShowAll\" is supported.");
}

HRESULT FlashControl::get_DeviceFont(VARIANT_BOOL* deviceFont) {
    return value_out(deviceFont, to_variant_bool(m_device_font));
}

HRESULT FlashControl::put_DeviceFont(VARIANT_BOOL deviceFont) {
    m_device_font = deviceFont != VARIANT_FALSE;
    return S_OK;
}

HRESULT FlashControl::get_EmbedMovie(VARIANT_BOOL* embed) {
    return value_out(embed, to_variant_bool(m_embed_movie));
}

HRESULT FlashControl::put_EmbedMovie(VARIANT_BOOL embed) {
    m_embed_movie = embed != VARIANT_FALSE;
    return S_OK;
}

HRESULT FlashControl::get_BGColor(BSTR* color) {
    return copy_out(color, u"");
}

HRESULT FlashControl::put_BGColor(BSTR color) {
    return text_of(color).empty()
               ? S_OK
               : not_supported(u"The stage colour comes from the movie; it cannot be set.");
}

HRESULT FlashControl::get_Quality2(BSTR* quality) {
    return copy_out(quality, m_quality2);
}

HRESULT FlashControl::put_Quality2(BSTR quality) {
    return store(m_quality2, quality);
}

HRESULT FlashControl::TGotoFrame(BSTR target, LONG frameNum) {
    if (!names_main_movie(target)) return needs_actionscript(u"Addressing a clip by its path");
    return GotoFrame(frameNum);
}

HRESULT FlashControl::TGotoLabel(BSTR target, BSTR label) {
    if (!names_main_movie(target)) return needs_actionscript(u"Addressing a clip by its path");
    std::string name = MvWideToUtf8(text_of(label));
    bool found = false;
    HRESULT hr = engine_call([&] { found = m_player.goto_label(name); });
    if (FAILED(hr)) return hr;
    return found ? S_OK : report_error(E_INVALIDARG, u"The movie has no frame with that label.");
}

HRESULT FlashControl::TCurrentFrame(BSTR target, LONG* frameNum) {
    if (frameNum) *frameNum = 0;
    if (!names_main_movie(target)) return needs_actionscript(u"Addressing a clip by its path");
    return CurrentFrame(frameNum);
}

HRESULT FlashControl::TCurrentLabel(BSTR, BSTR* label) {
    if (label) *label = nullptr;
    return not_supported(u"Frame labels cannot be read back.");
}

HRESULT FlashControl::TPlay(BSTR target) {
    if (!names_main_movie(target)) return needs_actionscript(u"Addressing a clip by its path");
    return Play();
}

HRESULT FlashControl::TStopPlay(BSTR target) {
    if (!names_main_movie(target)) return needs_actionscript(u"Addressing a clip by its path");
    return StopPlay();
}

HRESULT FlashControl::TSetProperty(BSTR, int, BSTR) {
    return needs_actionscript(u"TSetProperty");
}

HRESULT FlashControl::TGetProperty(BSTR, int, BSTR* value) {
    if (value) *value = nullptr;
    return needs_actionscript(u"TGetProperty");
}

HRESULT FlashControl::TCallFrame(BSTR, int) {
    return needs_actionscript(u"TCallFrame");
}

HRESULT FlashControl::TCallLabel(BSTR, BSTR) {
    return needs_actionscript(u"TCallLabel");
}

HRESULT FlashControl::TSetPropertyNum(BSTR, int, double) {
    return needs_actionscript(u"TSetPropertyNum");
}

HRESULT FlashControl::TGetPropertyNum(BSTR, int, double* value) {
    if (value) *value = 0;
    return needs_actionscript(u"TGetPropertyNum");
}

HRESULT FlashControl::TGetPropertyAsNumber(BSTR, int, double* value) {
    if (value) *value = 0;
    return needs_actionscript(u"TGetPropertyAsNumber");
}

HRESULT FlashControl::get_SWRemote(BSTR* remote) {
    return copy_out(remote, m_sw_remote);
}

HRESULT FlashControl::put_SWRemote(BSTR remote) {
    return store(m_sw_remote, remote);
}

HRESULT FlashControl::get_FlashVars(BSTR* vars) {
    return copy_out(vars, m_flash_vars);
}

HRESULT FlashControl::put_FlashVars(BSTR vars) {
    return store(m_flash_vars, vars);
}

HRESULT FlashControl::get_AllowScriptAccess(BSTR* access) {
    return copy_out(access, m_allow_script_access);
}

HRESULT FlashControl::put_AllowScriptAccess(BSTR access) {
    return store(m_allow_script_access, access);
}

HRESULT FlashControl::get_MovieData(BSTR* data) {
    return copy_out(data, m_movie_data);
}

HRESULT FlashControl::put_MovieData(BSTR data) {
    return store(m_movie_data, data);
}

HRESULT FlashControl::get_InlineData(IUnknown** data) {
    if (data) *data = nullptr;
    return not_supported(u"Inline movie data is not supported; load movies by URL.");
}

HRESULT FlashControl::put_InlineData(IUnknown*) {
    return not_supported(u"Inline movie data is not supported; load movies by URL.");
}

HRESULT FlashControl::get_SeamlessTabbing(VARIANT_BOOL* seamless) {
    return value_out(seamless, to_variant_bool(m_seamless_tabbing));
}

HRESULT FlashControl::put_SeamlessTabbing(VARIANT_BOOL seamless) {
    m_seamless_tabbing = seamless != VARIANT_FALSE;
    return S_OK;
}

HRESULT FlashControl::EnforceLocalSecurity() {
    m_local_security = true;
    return S_OK;
}

HRESULT FlashControl::get_Profile(VARIANT_BOOL* profile) {
    return value_out(profile, to_variant_bool(m_profile));
}

HRESULT FlashControl::put_Profile(VARIANT_BOOL profile) {
    m_profile = profile != VARIANT_FALSE;
    return S_OK;
}

HRESULT FlashControl::get_ProfileAddress(BSTR* address) {
    return copy_out(address, m_profile_address);
}

HRESULT FlashControl::put_ProfileAddress(BSTR address) {
    return store(m_profile_address, address);
}

HRESULT FlashControl::get_ProfilePort(LONG* port) {
    return value_out(port, m_profile_port);
}

HRESULT FlashControl::put_ProfilePort(LONG port) {
    m_profile_port = port;
    return S_OK;
}

HRESULT FlashControl::DisableLocalSecurity() {
    m_local_security = false;
    return S_OK;
}

HRESULT FlashControl::get_AllowNetworking(BSTR* networking) {
    return copy_out(networking, m_allow_networking);
}

HRESULT FlashControl::put_AllowNetworking(BSTR networking) {
    return store(m_allow_networking, networking);
}

HRESULT FlashControl::get_AllowFullScreen(BSTR* fullScreen) {
    return copy_out(fullScreen, m_allow_full_screen);
}

HRESULT FlashControl::put_AllowFullScreen(BSTR fullScreen) {
    return store(m_allow_full_screen, fullScreen);
}

} // namespace mv::activex
