// Start-up and shut-down of the unit mv_driver_activex.
#include "mv_driver_activex.h"

namespace ActiveXDriverUnit {
HMODULE UrlMonModule = nullptr;
MvURLOpenPullStreamWProc URLOpenPullStreamW = nullptr;
bool FlashProbed = false;
bool FlashAvailable = false;
} // namespace ActiveXDriverUnit

namespace {

namespace unit = ActiveXDriverUnit;

void Initialization() {
    MvLoadUrlMon(unit::UrlMonModule, unit::URLOpenPullStreamW);
    ActiveXDriverClass = TmvFlashDriverActiveX::DriverClass();
    ProbeFlashActiveXProc = ProbeFlashActiveX;
}

void Finalization() {
    ProbeFlashActiveXProc = nullptr;
    ActiveXDriverClass = nullptr;
    if (DefaultDriverClass == TmvFlashDriverActiveX::DriverClass())
        DefaultDriverClass = TmvFlashDriver::DriverClass();
    // A restarted unit probes again.
    unit::FlashProbed = false;
    unit::FlashAvailable = false;
    MvFreeUrlMon(unit::UrlMonModule, unit::URLOpenPullStreamW);
}

} // namespace

const TmvUnit mv_driver_activex = {"mv_driver_activex", Initialization, Finalization};
