// Forms (top-level windows with a back buffer), the application object and the screen.
//
// A form paints its control tree into a 32-bit DIB back buffer and shows it: in an SDL2 window when a
// display is present, or nowhere (headless: no DISPLAY, SDL cannot start, or MV_HEADLESS=1), in which
// case the back buffer is painted all the same and tests inspect it.
#pragma once

#include "vcl/controls.h"

#include <functional>
#include <memory>

enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
MV_ENUM_NAMES(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
              "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter");
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = TEvent<TObject*, TCloseAction&>;
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateItem>;

// How a modal form ended: the button that closed it, or mrCancel when its window was closed.
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

namespace vcl_display {
struct Window;
}

class TCustomForm : public TWinControl {
    MV_CLASS(TCustomForm, TWinControl)
    // Creates an empty form; forms stored as form data are made with CreateForm / CreateFromResource.
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    void SetClientWidth(int Value) override { SetWidth(Value); }
    void SetClientHeight(int Value) override { SetHeight(Value); }
    int GetClientWidth() const { return ClientWidth(); }
    int GetClientHeight() const { return ClientHeight(); }
    TPosition GetPosition() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    int GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
    int GetTextHeight() const { return FTextHeight; }
    void SetTextHeight(int Value) { FTextHeight = Value; }
    bool GetOldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
    MV_EVENT_PROPERTY(TNotifyEvent, OnCreate)
    MV_EVENT_PROPERTY(TNotifyEvent, OnDestroy)
    MV_EVENT_PROPERTY(TNotifyEvent, OnShow)
    MV_EVENT_PROPERTY(TNotifyEvent, OnPaint)
    MV_EVENT_PROPERTY(TCloseEvent, OnClose)

    void Show();
    // Closes the form; a modal form ends its modal loop with mrCancel instead.
    void Close();
    // Shows the form and runs the message loop until ModalResult is set, then hides the form and returns
    // the result. Meanwhile the other forms take no mouse or keyboard input. The loop waits for messages;
    // when the application terminates, or nothing could ever arrive, the result is mrCancel.
    TModalResult ShowModal();
    TModalResult GetModalResult() const { return FModalResult; }
    // A non-zero value ends a running modal loop (the form's OnClose may still veto it with caNone).
    void SetModalResult(TModalResult Value);
    TFormState FormState() const { return FFormState; }
    void Release() { delete this; }
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Value) { FActiveControl = Value; }

    // Painting: the back buffer, the area waiting to be painted, and showing the result.
    HDC BackBufferDC();
    const MvDCPixels* BackBufferPixels();
    void InvalidateFormRect(const RECT& R);
    void Update() override;
    // Paints the invalid area now and shows it.
    void PaintInvalid();
    // Area drawn outside a paint pass (a control drawing on its canvas at once), shown on the next Present.
    void MarkPresent(const RECT& R);
    void Present();
    bool HasDisplayWindow() const { return FWindow != nullptr; }
    uint32_t DisplayWindowId() const;
    void ControlRemoved(TControl* AControl);
    // Messages of the form's window: mouse input goes to the control under the pointer (graphic ones
    // included) or to the one that holds the capture while a button is down. The control under the
    // pointer hears when the pointer comes and goes, a captured one once the capture ends;
    // WM_MOUSELEAVE says the pointer left the window.
    LRESULT WindowMessage(UINT Msg, WPARAM WParam, LPARAM LParam);
    void Loaded() override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void WndProc(TMessage& Message) override;

  protected:
    void CreateWnd() override;
    void DestroyHandle() override;
    void PaintWindow(HDC DC) override;
    void CMVisibleChanged(TMessage& Message) override;
    virtual void DoClose(TCloseAction& Action);

  private:
    void EnsureBackBuffer();
    void RouteMouse(UINT Msg, WPARAM WParam, LPARAM LParam);
    // The control under the pointer (none: the form itself or outside); a change tells the old one
    // CM_MOUSELEAVE and the new one CM_MOUSEENTER.
    void SetMouseControl(TControl* AControl);

    TPosition FPosition = poDesigned;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    bool FOldCreateOrder = false;
    TNotifyEvent FOnCreate, FOnDestroy, FOnShow, FOnPaint;
    TCloseEvent FOnClose;
    TWinControl* FActiveControl = nullptr;
    TControl* FCaptureControl = nullptr;
    TControl* FMouseControl = nullptr;
    TFormState FFormState;
    TModalResult FModalResult = mrNone;
    bool* FModalDestroyed = nullptr; // set while a modal loop runs, so it notices the form being freed
    TBitmap FBackBuffer;
    RECT FInvalid{0, 0, 0, 0};
    RECT FPresentRect{0, 0, 0, 0};
    vcl_display::Window* FWindow = nullptr;
};

class TForm : public TCustomForm {
    MV_CLASS(TForm, TCustomForm)
    using TCustomForm::TCustomForm;
};
using TFormClass = TClass;

// Reads the form data of Instance's class (the RCDATA resource named after the class) into it; false
// when there is none.
bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor);

enum TMsgBoxResult { idOK = 1, idCancel = 2 };

class TApplication : public TComponent {
    MV_CLASS(TApplication, TComponent)
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    void Initialize() {}
    // Creates a form of class T owned by the application, reads its form data, and makes the first
    // form created the main form.
    template <class T> void CreateForm(T*& Reference) {
        auto* form = new T(this);
        Reference = form;
        LoadForm(form);
    }
    void Run();
    // Waits for the next message and dispatches it (errors go to HandleException); WM_QUIT terminates.
    // False when no message could ever arrive, so a loop built on it must stop instead of waiting.
    bool HandleMessage();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    void ProcessMessages();
    TCustomForm* MainForm() const { return FMainForm; }
    AnsiString GetTitle() const { return FTitle; }
    void SetTitle(const AnsiString& Value) { FTitle = Value; }

    // The standard exception handler: the current exception's message in a message box.
    void HandleException(TObject* Sender);
    void ShowException(const Exception& E);
    int MessageBox(const AnsiString& Text, const AnsiString& Caption, UINT Flags);
    MV_EVENT_PROPERTY(TNotifyEvent, OnIdle)

    // Test hook: message boxes go here instead of the screen or standard error.
    using TMessageBoxHook = std::function<int(const AnsiString& Text, const AnsiString& Caption, UINT Flags)>;
    void SetMessageBoxHook(TMessageBoxHook Hook) { FMessageBoxHook = std::move(Hook); }

    // Used by forms.
    void FormClosed(TCustomForm* Form);
    void Notification(TComponent* AComponent, TOperation Operation) override;

  private:
    void LoadForm(TCustomForm* Form);
    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    AnsiString FTitle;
    TNotifyEvent FOnIdle;
    TMessageBoxHook FMessageBoxHook;
};

class TScreen : public TComponent {
    MV_CLASS(TScreen, TComponent)
    using TComponent::TComponent;
    int PixelsPerInch() const;
    int Width() const;
    int Height() const;
};

// Application and Screen exist while the component library runs, from VclInitialize to VclFinalize (a
// program's TmvLibrary calls both). Reaching through one of them outside that time raises
// EInvalidOperation saying so, instead of following a null pointer; converted to a pointer, each is
// null then.
template <class T> class TLibraryGlobal {
  public:
    constexpr explicit TLibraryGlobal(const char* AName) : FName(AName) {}
    TLibraryGlobal(const TLibraryGlobal&) = delete;
    TLibraryGlobal& operator=(const TLibraryGlobal&) = delete;

    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    operator T*() const { return FObject; }
    TLibraryGlobal& operator=(T* AObject) {
        FObject = AObject;
        return *this;
    }

  private:
    T* Get() const {
        if (!FObject) VclNotRunning(FName);
        return FObject;
    }
    [[noreturn]] static void VclNotRunning(const char* Name);

    T* FObject = nullptr;
    const char* FName;
};

extern TLibraryGlobal<TApplication> Application;
// Out of the global namespace, where Xlib's headers declare a type of the same name that they use
// unqualified: a program may include both, in either order.
namespace vcl {
extern TLibraryGlobal<TScreen> Screen;
}

// Start-up and shut-down of the library: registers its classes and makes Application and Screen.
void VclInitialize();
void VclFinalize();

// Shows a message in a message box (through the application object).
void ShowMessage(const AnsiString& Msg);

// Whether forms show on a display (false when headless).
bool VclDisplayAvailable();
// Test hook: true keeps forms off the display whatever the environment; false goes back to detecting.
void VclSetHeadless(bool Headless);
