// TDriverWatch: tells whether a driver was freed while a callback ran. The player and the drivers call
// their owners' callbacks synchronously, and such a callback may replace the very driver it was called
// from (a background paint, an event handler that changes Plugin).
#pragma once

#include "mv_flash_driver.h"

class TDriverWatch final : public TComponent {
  public:
    explicit TDriverWatch(TmvFlashDriver* ADriver) : TComponent(nullptr), FDriver(ADriver) {
        if (FDriver) FDriver->FreeNotification(this);
    }
    ~TDriverWatch() override {
        if (FDriver) FDriver->RemoveFreeNotification(this);
    }
    // False once the watched driver has been freed.
    bool Alive() const { return FDriver != nullptr; }

  protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FDriver) FDriver = nullptr;
    }

  private:
    TmvFlashDriver* FDriver;
};
