// TmvFlashDriver: construction, the playback settings, the callbacks and the movie operations of a
// driver without an engine.
#include "mv_flashplayer.h"

MV_CLASS_IMPL(TmvFlashDriver, TComponent)

namespace {
constexpr TmvFlashDriverClassOf<TmvFlashDriver> BaseDriverClass("TmvFlashDriver");
}

TmvFlashDriverClassRef TmvFlashDriver::DriverClass() {
    return &BaseDriverClass;
}

TmvFlashDriver::TmvFlashDriver(int32_t AWidth, int32_t AHeight, uint32_t AColor)
    : TComponent(nullptr), FBackColor(AColor), FSkin(u"ClearOverAll") {
    // The stored size starts at 0 x 0, so a 0 x 0 request makes no surface yet.
    SetSize(AWidth, AHeight);
}

TmvFlashDriver::~TmvFlashDriver() {
    // No callback runs from here on: the owner is going away or has already let go of this driver.
    FControl = nullptr;
    TmvFlashDriver::DestroySurface();
}

HRESULT TmvFlashDriver::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ImvFlashMovie)) {
        *ppvObject = static_cast<ImvFlashMovie*>(this);
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

// The interface never governs the driver's lifetime: only its owner frees it.
ULONG TmvFlashDriver::AddRef() {
    return static_cast<ULONG>(-1);
}
ULONG TmvFlashDriver::Release() {
    return static_cast<ULONG>(-1);
}

void TmvFlashDriver::Redraw() {}

void TmvFlashDriver::MouseDown(TMouseButton, TShiftState, int32_t, int32_t) {}
void TmvFlashDriver::MouseMove(TShiftState, int32_t, int32_t) {}
void TmvFlashDriver::MouseUp(TMouseButton, TShiftState, int32_t, int32_t) {}
void TmvFlashDriver::MouseWheel(TShiftState, int32_t, int32_t, int32_t, bool&) {}
void TmvFlashDriver::KeyDown(uint16_t&, TShiftState) {}
void TmvFlashDriver::KeyPress(char16_t&, TShiftState) {}
void TmvFlashDriver::KeyUp(uint16_t&, TShiftState) {}

void TmvFlashDriver::LoadMovie(const WideString&) {}
void TmvFlashDriver::LoadMovieFromStream(TStream*) {}
WideString TmvFlashDriver::GetVariable(const WideString&) {
    return {};
}
void TmvFlashDriver::SetVariable(const WideString&, const WideString&) {}
WideString TmvFlashDriver::CallFunction(const WideString&) {
    return {};
}
void TmvFlashDriver::SetReturnValue(const WideString&) {}
void TmvFlashDriver::Play() {}
void TmvFlashDriver::StopPlay() {}
void TmvFlashDriver::Rewind() {}
void TmvFlashDriver::Forward() {}
void TmvFlashDriver::Back() {}
bool TmvFlashDriver::GetLoop() {
    return false;
}
bool TmvFlashDriver::IsPlaying() {
    return false;
}
int32_t TmvFlashDriver::CurrentFrame() {
    return 0;
}
int32_t TmvFlashDriver::TotalFrames() {
    return 0;
}
void TmvFlashDriver::SetLoop(bool) {}
void TmvFlashDriver::GotoFrame(int32_t) {}

void TmvFlashDriver::DoFSCommand(const WideString& Command, const WideString& Args) {
    if (FOnFSCommand) FOnFSCommand(this, Command, Args);
}

void TmvFlashDriver::DoFlashCall(const WideString& Request) {
    if (FOnFlashCall) FOnFlashCall(this, Request);
}

void TmvFlashDriver::SetPause(bool Value) {
    FPause = Value;
    if (Value) {
        StopPlay();
        if (FIsFlv) CallFunction(u"<invoke name=\"stopflv\" returntype=\"xml\"></invoke>");
    } else {
        Play();
        if (FIsFlv) CallFunction(u"<invoke name=\"playflv\" returntype=\"xml\"></invoke>");
    }
}

void TmvFlashDriver::SetVolume(int32_t Value) {
    FVolume = Value;
    // A plain movie keeps the value for the next video load.
    if (FIsFlv) SetVariable(u"flv.volume", AnsiToWide(std::to_string(Value)));
}
