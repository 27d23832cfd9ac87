// The list of running units, in start order.
#include "mv_units.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<const TmvUnit*>& RunningUnits() {
    static std::vector<const TmvUnit*> units;
    return units;
}

bool IsRunning(const TmvUnit* unit) {
    auto& units = RunningUnits();
    return std::find(units.begin(), units.end(), unit) != units.end();
}

void Finalize(const TmvUnit* unit) {
    if (unit->Finalization) unit->Finalization();
}

} // namespace

void MvStartUnits(std::initializer_list<const TmvUnit*> Units) {
    auto& running = RunningUnits();
    size_t startedHere = 0;
    try {
        for (const TmvUnit* unit : Units) {
            if (!unit || IsRunning(unit)) continue;
            if (unit->Initialization) unit->Initialization();
            running.push_back(unit);
            ++startedHere;
        }
    } catch (...) {
        for (; startedHere > 0; --startedHere) {
            const TmvUnit* unit = running.back();
            running.pop_back();
            Finalize(unit);
        }
        throw;
    }
}

void MvStopUnits() {
    auto& running = RunningUnits();
    while (!running.empty()) {
        const TmvUnit* unit = running.back();
        // Leave the list first, so a finalisation that throws cannot finalise the same unit twice.
        running.pop_back();
        Finalize(unit);
    }
}

void MvRestartUnit(const TmvUnit& Unit) {
    if (!IsRunning(&Unit)) {
        MvStartUnits({&Unit});
        return;
    }
    Finalize(&Unit);
    try {
        if (Unit.Initialization) Unit.Initialization();
    } catch (...) {
        // A unit whose initialisation failed is not running; it must not be finalised again.
        auto& running = RunningUnits();
        running.erase(std::find(running.begin(), running.end(), &Unit));
        throw;
    }
}

bool MvUnitRunning(const TmvUnit& Unit) {
    return IsRunning(&Unit);
}
