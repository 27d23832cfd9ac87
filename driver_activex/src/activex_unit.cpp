// Start-up and shut-down of the unit mv_driver_activex.
#include "mv_driver_activex.h"

namespace ActiveXDriverUnit {
HMODULE UrlMonModule = nullptr;
MvURLOpenPullStreamWProc URLOpenPullStreamW = nullptr;
} // namespace ActiveXDriverUnit

namespace {

namespace unit = ActiveXDriverUnit;

void Initialization() {
    unit::UrlMonModule = LoadLibraryA("urlmon.dll");
    if (unit::UrlMonModule)
        unit::URLOpenPullStreamW = MvGetProc<MvURLOpenPullStreamWProc>(unit::UrlMonModule, "URLOpenPullStreamW");
}

void Finalization() {
    unit::URLOpenPullStreamW = nullptr;
    if (unit::UrlMonModule) FreeLibrary(unit::UrlMonModule);
    unit::UrlMonModule = nullptr;
}

} // namespace

const TmvUnit mv_driver_activex = {"mv_driver_activex", Initialization, Finalization};
