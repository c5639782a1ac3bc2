// What the character stand-ins share: the question whether a stand-in's set-up fails (a test's
// control answers it by class name; without one every set-up succeeds) and the entry into the
// shared call log. Not a stand-in itself: it goes when the last stand-in that uses it goes.
#pragma once

// The answer to "does the set-up of this class fail?", installed by a test's control.
class ChrStandInSetupOracle {
public:
    virtual bool SetupFails(const char* name) const = 0;

protected:
    ~ChrStandInSetupOracle() = default;
};

// Installs the oracle (not owned; null: every set-up succeeds).
void SetChrStandInSetupOracle(const ChrStandInSetupOracle* oracle);

// True when the installed oracle lists the class name as failing its set-up.
bool ChrStandInSetupFails(const char* name);

// Appends "<who>.<hook>" to the shared call log when it is on.
void ChrStandInLog(const char* who, const char* hook);
