// Start-up and shut-down of the unit mv_flashplayer.
#include "mv_flashplayer.h"

namespace {

void Initialization() {
    DefaultDriverClass = TmvFlashDriver::DriverClass();
    RegisterClass(TmvFlashPlayer::StaticClass());
    RegisterClass(TmvFlashList::StaticClass());
}

void Finalization() {
    UnRegisterClass(TmvFlashList::StaticClass());
    UnRegisterClass(TmvFlashPlayer::StaticClass());
    DefaultDriverClass = nullptr;
}

} // namespace

const TmvUnit mv_flashplayer = {"mv_flashplayer", Initialization, Finalization};
