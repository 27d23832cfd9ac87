// The container scripting the movie and the movie calling the container: variables by path,
// ExternalInterface calls both ways, and the FSCommand and FlashCall events. Text crosses as UTF-16
// here and UTF-8 inside the engine.
#include "bstr_text.h"
#include "control_error.h"
#include "flash_control.h"

#include "win/strings.h"

#include <utility>

namespace mv::activex {
namespace {

// A string argument of an event; the event clears it once delivered.
VARIANT string_argument(const std::string& utf8) {
    const std::u16string text = MvUtf8ToWide(utf8);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
    return v;
}

// The engine's text as the caller's string; nothing, or nothing but an empty text, stays null.
HRESULT text_out(BSTR* out, const std::optional<std::string>& utf8) {
    if (!utf8 || utf8->empty()) return S_OK;
    const std::u16string wide = MvUtf8ToWide(*utf8);
    *out = SysAllocStringLen(wide.data(), UINT(wide.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// An undefined variable, or no movie, reads as the empty string.
HRESULT FlashControl::GetVariable(BSTR name, BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    std::optional<std::string> text;
    const std::string path = MvWideToUtf8(text_of(name));
    const HRESULT hr = engine_call([&] { text = m_player.get_variable(path); });
    return FAILED(hr) ? report_error(hr, u"The movie's variable could not be read.") : text_out(value, text);
}

HRESULT FlashControl::SetVariable(BSTR name, BSTR value) {
    const std::string path = MvWideToUtf8(text_of(name));
    const std::string text = MvWideToUtf8(text_of(value));
    const HRESULT hr = engine_call([&] { m_player.set_variable(path, text); });
    return FAILED(hr) ? report_error(hr, u"The movie's variable could not be set.") : S_OK;
}

// A malformed request, or one that names no callback the movie added, answers the empty string.
HRESULT FlashControl::CallFunction(BSTR request, BSTR* response) {
    if (!response) return E_POINTER;
    *response = nullptr;
    std::optional<std::string> reply;
    const std::string text = MvWideToUtf8(text_of(request));
    const HRESULT hr = engine_call([&] { reply = m_player.call_function(text); });
    return FAILED(hr) ? report_error(hr, u"The movie's callback failed.") : text_out(response, reply);
}

// The answer to the FlashCall event being delivered; outside one it waits for the next and is dropped
// when that begins.
HRESULT FlashControl::SetReturnValue(BSTR value) {
    m_return_value = text_of(value);
    return S_OK;
}

void FlashControl::session_fs_command(const std::string& command, const std::string& args) {
    fire_event(MV_DISPID_FSCOMMAND, {string_argument(command), string_argument(args)});
}

// A handler may call the movie again, which may call the container again: each call has its own answer.
std::string FlashControl::session_external_call(const std::string& request) {
    std::optional<std::u16string> outer = std::exchange(m_return_value, std::nullopt);
    fire_event(MV_DISPID_FLASHCALL, {string_argument(request)});
    std::optional<std::u16string> answer = std::exchange(m_return_value, std::move(outer));
    return answer ? MvWideToUtf8(*answer) : std::string();
}

std::shared_ptr<void> FlashControl::session_keep_alive() {
    AddRef();
    return std::shared_ptr<void>(static_cast<IOleObject*>(this),
                                 [](void* self) { static_cast<IOleObject*>(self)->Release(); });
}

} // namespace mv::activex
