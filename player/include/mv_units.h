// Explicit unit start-up and shut-down.
//
// Every unit of the library (mv_driver_netscape, mv_driver_activex, mv_flashplayer, mv_layer,
// mvdemofrm) describes its initialisation and finalisation as one constant TmvUnit record. The program
// starts the units in its chosen order and stops them in reverse; nothing runs in static constructors.
// A test may stop and start a single unit again to run it under other conditions.
#pragma once

#include <initializer_list>

struct TmvUnit {
    const char* Name;
    void (*Initialization)(); // may be nullptr
    void (*Finalization)();   // may be nullptr
};

// Runs the initialisation of each unit in the given order and remembers it as running. A unit that is
// already running is skipped. When an initialisation throws, the units this call started are finalised
// in reverse and the error propagates.
void MvStartUnits(std::initializer_list<const TmvUnit*> Units);
// Finalises every running unit, the most recently started first.
void MvStopUnits();
// Finalises and initialises one running unit again, keeping its place; starts it when it is not running.
void MvRestartUnit(const TmvUnit& Unit);
bool MvUnitRunning(const TmvUnit& Unit);
