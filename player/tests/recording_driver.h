// A driver that records what reaches it, and class references for it whose availability a test sets,
// plugged into the engine slots of the driver choice.
#pragma once

#include "mv_flashplayer.h"

#include <string>
#include <vector>

// Every recorded call, in order, across all recording drivers.
std::vector<std::string>& DriverLog();

class TRecordingDriver : public TmvFlashDriver {
  public:
    TRecordingDriver(std::string AEngine, int32_t AWidth, int32_t AHeight, uint32_t AColor);
    ~TRecordingDriver() override;

    std::string Engine;
    int CreateSurfaceCount = 0;
    int SurfaceChangedCount = 0;

    void CreateSurface() override;
    void SurfaceChanged() override;
    void Redraw() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseWheel(TShiftState Shift, int32_t X, int32_t Y, int32_t WheelDelta, bool& Handled) override;
    void LoadMovie(const WideString& Name) override;
    void LoadMovieFromStream(TStream* Stream) override;
    WideString GetVariable(const WideString& Name) override;
    void SetVariable(const WideString& Name, const WideString& Value) override;
    WideString CallFunction(const WideString& Request) override;
    void SetReturnValue(const WideString& Value) override;
    void Play() override;
    void StopPlay() override;
    void Rewind() override;
    void Forward() override;
    void Back() override;
    bool GetLoop() override;
    bool IsPlaying() override;
    int32_t CurrentFrame() override;
    int32_t TotalFrames() override;
    void SetLoop(bool Value) override;
    void GotoFrame(int32_t Frame) override;

  private:
    void Log(const std::string& Entry);
};

class TRecordingDriverClass final : public TmvFlashDriverClass {
  public:
    explicit TRecordingDriverClass(const char* AEngine) : TmvFlashDriverClass(AEngine) {}
    bool Available = false;
    bool IsAvailable() const override { return Available; }
    TmvFlashDriver* Create(int32_t AWidth, int32_t AHeight, uint32_t AColor) const override {
        return new TRecordingDriver(ClassName(), AWidth, AHeight, AColor);
    }
};

// The two engines of the driver choice, as the tests see them.
extern TRecordingDriverClass RecordingActiveX;
extern TRecordingDriverClass RecordingNetscape;

// Plugs the recording classes into the engine slots with the given availability, starts the unit, and
// undoes both on destruction.
class TRecordingEngines {
  public:
    TRecordingEngines(bool ActiveXAvailable, bool NetscapeAvailable);
    ~TRecordingEngines();
};

std::string Narrow(const WideString& S);
