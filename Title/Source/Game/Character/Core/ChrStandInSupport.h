// What the character stand-ins share: the set-up failures tests script (by class name) and the
// entry into the shared call log. Not a stand-in itself: it goes when the last stand-in that
// uses it goes.
#pragma once

#include <string>
#include <vector>



// What the stand-ins answer, scripted by tests; Reset gives set-ups that all succeed.
struct ChrStandInControl {
    // Class names whose Setup (or binding) answers false.
    std::vector<std::string> failingSetups;
};

ChrStandInControl& GetChrStandInControl();

void ResetChrStandInControl();

// True when the class name is listed as failing its set-up.
bool ChrStandInSetupFails(const char* name);

// Appends "<who>.<hook>" to the shared call log when it is on.
void ChrStandInLog(const char* who, const char* hook);
