// Unit mv_flashplayer, the control part: the windowless player control TmvFlashPlayer and the movie
// interface it answers.
#pragma once

#include "mv_flash_driver.h"

#include <cstdint>

// The player control's variant: the same operations, except that CallFunction returns nothing.
MV_INTERFACE(ImvFlashPlayerMovie, IUnknown, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) {
    virtual void LoadMovie(const WideString& Name) = 0;
    virtual void LoadMovieFromStream(TStream * Stream) = 0;
    virtual WideString GetVariable(const WideString& Name) = 0;
    virtual void SetVariable(const WideString& Name, const WideString& Value) = 0;
    virtual void CallFunction(const WideString& Request) = 0;
    virtual void SetReturnValue(const WideString& Value) = 0;
    virtual void Play() = 0;
    virtual void StopPlay() = 0;
    virtual void Rewind() = 0;
    virtual void Forward() = 0;
    virtual void Back() = 0;
    virtual bool GetLoop() = 0;
    virtual bool IsPlaying() = 0;
    virtual int32_t CurrentFrame() = 0;
    virtual int32_t TotalFrames() = 0;
    virtual void SetLoop(bool Value) = 0;
    virtual void GotoFrame(int32_t Frame) = 0;
};

// ---- The player control -----------------------------------------------------------------------------

// The windowless control that shows a movie. It owns one driver, chosen by Plugin, keeps the driver's
// surface the size of the control, paints the background the movie is drawn over (the parent's
// appearance when Transparent, otherwise its own colour), copies the rendered surface onto its canvas,
// and forwards mouse input and the movie operations to the driver. The playback settings (Skin, Pause,
// Volume, DisableFlashCursor, DisableFlashMenu, the update-rectangle frames) live in the driver and
// start again at their initial values whenever Plugin replaces it.
class TmvFlashPlayer : public TGraphicControl, public ImvFlashPlayerMovie {
    MV_CLASS(TmvFlashPlayer, TGraphicControl)
    explicit TmvFlashPlayer(TComponent* AOwner);
    ~TmvFlashPlayer() override;

    // IUnknown: the movie interface through the component's interface table; references do nothing.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    void Loaded() override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

    // The movie operations. LoadMovie is also the write of Movie; while form data loads it only stores
    // the name. LoadMovieFromStream forgets Movie and loads nothing while form data loads.
    void LoadMovie(const WideString& Name) override;
    void LoadMovieFromStream(TStream* Stream) override;
    WideString GetVariable(const WideString& Name) override;
    void SetVariable(const WideString& Name, const WideString& Value) override;
    // Discards the reply; a host that needs it calls the driver's CallFunction.
    void CallFunction(const WideString& Request) override;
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

    // Debug frames around every rendered rectangle.
    void SetUpdateRects(bool Value);
    TmvFlashDriver* GetDriver() const { return FDriver; }

    // Published properties.
    bool GetDisableFlashCursor() const;
    void SetDisableFlashCursor(bool Value);
    bool GetDisableFlashMenu() const;
    void SetDisableFlashMenu(bool Value);
    TmvPlugin GetPlugin() const { return FPlugin; }
    void SetPlugin(TmvPlugin Value);
    WideString GetMovie() const { return FMovie; }
    void SetMovie(const WideString& Value) { LoadMovie(Value); }
    AnsiString GetSkin() const;
    void SetSkin(const AnsiString& Value);
    bool GetPause() const;
    void SetPause(bool Value);
    int32_t GetVolume() const;
    void SetVolume(int32_t Value);
    TmvFSCommandEvent GetOnFSCommand() const { return FOnFSCommand; }
    void SetOnFSCommand(TmvFSCommandEvent Value) { FOnFSCommand = std::move(Value); }
    TmvFlashCallEvent GetOnFlashCall() const { return FOnFlashCall; }
    void SetOnFlashCall(TmvFlashCallEvent Value) { FOnFlashCall = std::move(Value); }
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);

  protected:
    void Paint() override;
    void CMColorChanged(TMessage& Message) override;
    // The pointer left the control: the driver sees it move away, outside the control, so that the
    // movie's buttons roll out and its cursor goes back.
    void CMMouseLeave(TMessage& Message) override;

  private:
    // The two handlers every driver gets: the update handler (FOnUpdateRect) and the background
    // handler (FOnPaintBackground).
    void UpdateRect(TObject* Sender, const TRect& R);
    void PaintBackground(TObject* Sender, const TRect& R);
    // Paints the background that had to wait for the parent's window, and lets the driver render over it.
    void PaintPendingBackground();
    TmvRectEvent UpdateHandler();
    TmvRectEvent BackgroundHandler();
    void BuildDriver();
    // Color resolved to RGB, as an opaque pixel.
    uint32_t BackPixel() const;
    bool Designing() const { return ComponentState().Contains(csDesigning); }

    TmvFlashDriver* FDriver = nullptr;
    bool FTransparent = true;
    // The surface was made while the parent had no window, so the parent's appearance is still missing.
    bool FBackgroundPending = false;
    WideString FMovie;
    TmvPlugin FPlugin = mvDefault;
    TmvFSCommandEvent FOnFSCommand;
    TmvFlashCallEvent FOnFlashCall;
};
