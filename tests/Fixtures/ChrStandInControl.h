// The character stand-ins' set-up failures as tests script them: the class names listed in
// failingSetups answer false from their set-up (or binding). GetChrStandInControl installs the
// control as the stand-ins' set-up oracle; ResetChrStandInControl gives set-ups that all succeed
// and empties the character core's extra tables.
#pragma once

#include <string>
#include <vector>

#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

struct ChrStandInControl : ChrStandInSetupOracle {
    // Class names whose Setup (or binding) answers false.
    std::vector<std::string> failingSetups;

    bool SetupFails(const char* name) const override {
        for (const std::string& failing : failingSetups)
            if (failing == name) return true;
        return false;
    }
};

inline ChrStandInControl& GetChrStandInControl() {
    static ChrStandInControl control;
    SetChrStandInSetupOracle(&control);
    return control;
}

inline void ResetChrStandInControl() {
    GetChrStandInControl().failingSetups.clear();
    GetChrStandInTables().Clear();
}
