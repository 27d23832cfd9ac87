/*
 * Records the calls a player makes on its driver as lines of text in one shared list, so a test
 * can compare a whole sequence, even across a change of driver. TRecordingEngines registers the
 * two driver classes and starts the units, so it must exist before the first player and outlive
 * the last. Drivers prefix their entries with their engine's name, and queries return fixed
 * answers. Surface events are counted instead of logged, which keeps them out of the compared
 * sequences.
 */
#include "recording_driver.h"

// One list for all drivers keeps the order between an old driver's end and a new one's start. It's
// returned by reference so that tests can clear it.
std::vector<std::string>& DriverLog() {
    static std::vector<std::string> log;
    return log;
}

TRecordingDriverClass RecordingActiveX("activex");
TRecordingDriverClass RecordingNetscape("netscape");

std::string Narrow(const WideString& S) {
    return WideToAnsi(S);
}

namespace {
// The order is fixed, so Shift with Alt always reads "SA". No key gives "-", which keeps the
// entry's fields in place.
std::string ShiftText(TShiftState Shift) {
    std::string s;
    if (Shift.Contains(ssShift)) s += "S";
    if (Shift.Contains(ssCtrl)) s += "C";
    if (Shift.Contains(ssAlt)) s += "A";
    return s.empty() ? "-" : s;
}
const char* ButtonText(TMouseButton B) {
    return B == mbLeft ? "left" : B == mbRight ? "right" : "middle";
}
} // namespace

TRecordingDriver::TRecordingDriver(std::string AEngine, int32_t AWidth, int32_t AHeight, uint32_t AColor)
    : TmvFlashDriver(AWidth, AHeight, AColor), Engine(std::move(AEngine)) {
    Log("create " + std::to_string(AWidth) + "x" + std::to_string(AHeight));
}

// Runs before the base destructor, while Engine still exists for the prefix.
TRecordingDriver::~TRecordingDriver() {
    Log("destroy");
}

void TRecordingDriver::Log(const std::string& Entry) {
    DriverLog().push_back(Engine + ": " + Entry);
}

// The base still does the work, because tests read real pixels from FBits.
void TRecordingDriver::CreateSurface() {
    ++CreateSurfaceCount;
    TmvFlashDriver::CreateSurface();
}
void TRecordingDriver::SurfaceChanged() {
    ++SurfaceChangedCount;
}
// Draws nothing, so tests call FOnPaintBackground themselves to see a background.
void TRecordingDriver::Redraw() {
    Log("Redraw");
}

void TRecordingDriver::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    Log(std::string("MouseDown ") + ButtonText(Button) + " " + ShiftText(Shift) + " " + std::to_string(X) +
        "," + std::to_string(Y));
}
void TRecordingDriver::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
    Log("MouseMove " + ShiftText(Shift) + " " + std::to_string(X) + "," + std::to_string(Y));
}
void TRecordingDriver::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    Log(std::string("MouseUp ") + ButtonText(Button) + " " + ShiftText(Shift) + " " + std::to_string(X) +
        "," + std::to_string(Y));
}
// Handled is only read, so the player gets back the flag it passed in.
void TRecordingDriver::MouseWheel(TShiftState Shift, int32_t X, int32_t Y, int32_t WheelDelta,
                                  bool& Handled) {
    Log("MouseWheel " + ShiftText(Shift) + " " + std::to_string(X) + "," + std::to_string(Y) + " " +
        std::to_string(WheelDelta) + (Handled ? " handled" : " unhandled"));
}
void TRecordingDriver::LoadMovie(const WideString& Name) {
    Log("LoadMovie " + Narrow(Name));
}
void TRecordingDriver::LoadMovieFromStream(TStream* Stream) {
    // Logs the whole size, not what is left after the current position; a null stream gives -1.
    Log("LoadMovieFromStream " + std::to_string(Stream ? Stream->GetSize() : -1));
}
WideString TRecordingDriver::GetVariable(const WideString& Name) {
    Log("GetVariable " + Narrow(Name));
    return u"value";
}
void TRecordingDriver::SetVariable(const WideString& Name, const WideString& Value) {
    Log("SetVariable " + Narrow(Name) + "=" + Narrow(Value));
}
WideString TRecordingDriver::CallFunction(const WideString& Request) {
    Log("CallFunction " + Narrow(Request));
    return u"<string>reply</string>";
}
void TRecordingDriver::SetReturnValue(const WideString& Value) {
    Log("SetReturnValue " + Narrow(Value));
}
void TRecordingDriver::Play() {
    Log("Play");
}
void TRecordingDriver::StopPlay() {
    Log("StopPlay");
}
void TRecordingDriver::Rewind() {
    Log("Rewind");
}
void TRecordingDriver::Forward() {
    Log("Forward");
}
void TRecordingDriver::Back() {
    Log("Back");
}
// Fixed, so SetLoop(false) doesn't change it.
bool TRecordingDriver::GetLoop() {
    Log("GetLoop");
    return true;
}
bool TRecordingDriver::IsPlaying() {
    Log("IsPlaying");
    return true;
}
int32_t TRecordingDriver::CurrentFrame() {
    Log("CurrentFrame");
    // Differs from TotalFrames, so a mix-up of the two would show.
    return 7;
}
int32_t TRecordingDriver::TotalFrames() {
    Log("TotalFrames");
    return 9;
}
void TRecordingDriver::SetLoop(bool Value) {
    Log(std::string("SetLoop ") + (Value ? "true" : "false"));
}
void TRecordingDriver::GotoFrame(int32_t Frame) {
    Log("GotoFrame " + std::to_string(Frame));
}

TRecordingEngines::TRecordingEngines(bool ActiveXAvailable, bool NetscapeAvailable) {
    RecordingActiveX.Available = ActiveXAvailable;
    RecordingNetscape.Available = NetscapeAvailable;
    // Set before the units start, so their start-up already finds both engines. The log is cleared
    // last, so a test begins with an empty one.
    ActiveXDriverClass = &RecordingActiveX;
    NetscapeDriverClass = &RecordingNetscape;
    MvStartUnits({&mv_flashplayer});
    DriverLog().clear();
}

TRecordingEngines::~TRecordingEngines() {
    MvStopUnits();
    // Later tests without recording engines must find none, so the pointers go back to null once
    // the units have stopped.
    ActiveXDriverClass = nullptr;
    NetscapeDriverClass = nullptr;
    DriverLog().clear();
}
