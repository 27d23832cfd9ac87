// The movie operations other than loading: variables, ExternalInterface calls and their answers, and the
// transport and frame operations. Each is one strict call on the control's Flash interface.
#include "mv_driver_activex.h"

#include "bstr_text.h"

namespace {
// ExternalInterface calls need a control of major version 8 or later.
constexpr LONG FirstExternalInterfaceVersion = 8;
LONG MajorVersion(LONG Version) {
    // The major version sits in the high word, so 0x000A0003 gives 10. The mask drops the sign
    // bits that shifting a negative LONG would bring down.
    return (Version >> 16) & 0xFFFF;
}

// The control's Flash interface, completing its setup on first use; nullptr without a control.
ImvFlashPlayer* FlashOf(TmvFlashDriverActiveX& Driver) {
    // The failure flag is tested first, so GetFlash is not called again once creation has failed.
    // Callers still have to test the result for nullptr.
    return Driver.FCreateFailed ? nullptr : Driver.GetFlash();
}
} // namespace

// An empty result can mean an empty variable or no control at all; a caller cannot tell the two
// apart here.
WideString TmvFlashDriverActiveX::GetVariable(const WideString& Name) {
    if (FCreateFailed) return {};
    ImvFlashPlayer* flash = GetFlash();
    if (!flash) return {};
    BSTR value = nullptr;
    HRESULT hr = flash->GetVariable(MakeBstr(Name).get(), &value);
    // The returned string is taken over before the HRESULT is checked, so that a check that does
    // not return cannot leave the BSTR behind.
    WideString result = TakeBstr(value);
    EmvActiveXError::Check(hr);
    return result;
}

void TmvFlashDriverActiveX::SetVariable(const WideString& Name, const WideString& Value) {
    if (FCreateFailed) return;
    // Both temporary BSTRs live until the end of the full expression, so they outlast the call
    // that reads them.
    if (ImvFlashPlayer* flash = GetFlash())
        EmvActiveXError::Check(flash->SetVariable(MakeBstr(Name).get(), MakeBstr(Value).get()));
}

// Passes the request text on unchanged and returns the control's answer as text. Without a
// control, or with one older than version 8, the answer is empty and no error is raised.
WideString TmvFlashDriverActiveX::CallFunction(const WideString& Request) {
    if (FCreateFailed) return {};
    ImvFlashPlayer* flash = GetFlash();
    if (!flash) return {};
    LONG version = 0;
    // The version is asked of the control on every call, and a failure of this query is reported
    // just like a failure of the call itself.
    EmvActiveXError::Check(flash->FlashVersion(&version));
    if (MajorVersion(version) < FirstExternalInterfaceVersion) return {};
    BSTR response = nullptr;
    HRESULT hr = flash->CallFunction(MakeBstr(Request).get(), &response);
    // As in GetVariable, the string comes first and the check second.
    WideString result = TakeBstr(response);
    EmvActiveXError::Check(hr);
    return result;
}

// Follows the same version rule as CallFunction: an older control gets no call, and the value is
// dropped silently.
void TmvFlashDriverActiveX::SetReturnValue(const WideString& Value) {
    if (FCreateFailed) return;
    ImvFlashPlayer* flash = GetFlash();
    if (!flash) return;
    LONG version = 0;
    EmvActiveXError::Check(flash->FlashVersion(&version));
    if (MajorVersion(version) >= FirstExternalInterfaceVersion)
        EmvActiveXError::Check(flash->SetReturnValue(MakeBstr(Value).get()));
}

// ---- Transport and frames: nothing, false or 0 without a control --------------------------------------

void TmvFlashDriverActiveX::Play() {
    if (ImvFlashPlayer* flash = FlashOf(*this)) EmvActiveXError::Check(flash->Play());
}
void TmvFlashDriverActiveX::StopPlay() {
    if (ImvFlashPlayer* flash = FlashOf(*this)) EmvActiveXError::Check(flash->StopPlay());
}
void TmvFlashDriverActiveX::Rewind() {
    if (ImvFlashPlayer* flash = FlashOf(*this)) EmvActiveXError::Check(flash->Rewind());
}
void TmvFlashDriverActiveX::Forward() {
    if (ImvFlashPlayer* flash = FlashOf(*this)) EmvActiveXError::Check(flash->Forward());
}
void TmvFlashDriverActiveX::Back() {
    if (ImvFlashPlayer* flash = FlashOf(*this)) EmvActiveXError::Check(flash->Back());
}

bool TmvFlashDriverActiveX::GetLoop() {
    ImvFlashPlayer* flash = FlashOf(*this);
    if (!flash) return false;
    VARIANT_BOOL loop = VARIANT_FALSE;
    EmvActiveXError::Check(flash->get_Loop(&loop));
    // VARIANT_TRUE is -1, not 1, so the value is compared with zero.
    return loop != 0;
}

bool TmvFlashDriverActiveX::IsPlaying() {
    ImvFlashPlayer* flash = FlashOf(*this);
    if (!flash) return false;
    VARIANT_BOOL playing = VARIANT_FALSE;
    EmvActiveXError::Check(flash->IsPlaying(&playing));
    return playing != 0;
}

int32_t TmvFlashDriverActiveX::CurrentFrame() {
    ImvFlashPlayer* flash = FlashOf(*this);
    if (!flash) return 0;
    LONG frame = 0;
    EmvActiveXError::Check(flash->CurrentFrame(&frame));
    // The number goes back as the control counts it, with no shift of base. The 0 returned without
    // a control is therefore not a distinct error value.
    return frame;
}

int32_t TmvFlashDriverActiveX::TotalFrames() {
    ImvFlashPlayer* flash = FlashOf(*this);
    if (!flash) return 0;
    LONG frames = 0;
    EmvActiveXError::Check(flash->get_TotalFrames(&frames));
    return frames;
}

void TmvFlashDriverActiveX::SetLoop(bool Value) {
    // The bool is mapped explicitly, because a plain conversion would give 1 where a VARIANT_BOOL
    // needs -1.
    if (ImvFlashPlayer* flash = FlashOf(*this))
        EmvActiveXError::Check(flash->put_Loop(Value ? VARIANT_TRUE : VARIANT_FALSE));
}

void TmvFlashDriverActiveX::GotoFrame(int32_t Frame) {
    // The frame number is passed on without a range check; the control decides what to do with one
    // outside the movie.
    if (ImvFlashPlayer* flash = FlashOf(*this)) EmvActiveXError::Check(flash->put_FrameNum(Frame));
}
