// What a test steers of the save system stand-in: it answers in its place while registered, which the first
// GetSaveDataStandInControl does; ResetSaveDataStandInControl gives the defaults of a world that comes up
// at once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Save/SaveDataStandIn.h"

struct SaveDataStandInState {
    bool saveBusy = false;
    bool savePendingWrite = false;
    bool saveRequestPending = false;
    bool saveEnabled = true;
};

struct SaveDataStandInControl final : SaveDataStandInAnswers, SaveDataStandInState {
    bool IsBusy() const override { return saveBusy; }
    bool HasPendingWrite() const override { return savePendingWrite; }
    bool HasRequestPending() const override { return saveRequestPending; }
    bool AreBothEnabled() const override { return saveEnabled; }
};

inline SaveDataStandInControl& GetSaveDataStandInControl() {
    static SaveDataStandInControl control;
    static const bool registered = (SetSaveDataStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetSaveDataStandInControl() {
    SaveDataStandInControl& control = GetSaveDataStandInControl();
    static_cast<SaveDataStandInState&>(control) = SaveDataStandInState();
}
