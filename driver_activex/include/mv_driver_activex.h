// Unit mv_driver_activex: the ActiveX driver's process-wide state.
//
// At start-up the unit loads urlmon and looks up URLOpenPullStreamW, through which movie bytes that are
// not held in memory are downloaded; shut-down frees the library again.
#pragma once

#include "mv_units.h"
#include "win/modules.h"
#include "win/urlmon.h"

namespace ActiveXDriverUnit {
extern HMODULE UrlMonModule;                         // 0 when urlmon did not load
extern MvURLOpenPullStreamWProc URLOpenPullStreamW; // nullptr when urlmon lacks it
} // namespace ActiveXDriverUnit

extern const TmvUnit mv_driver_activex;
