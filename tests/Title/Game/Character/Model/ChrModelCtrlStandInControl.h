// What the model controller stand-ins recorded of their fades, by controller: the last fade
// started (fadeOut -1: none yet), its duration and the count of fades. The first
// GetChrModelCtrlStandInControl installs the control as the stand-ins' recorder (a test calls it
// before the fades it reads); a controller's record goes with it.
#pragma once

#include <map>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Model/ChrModelCtrlStandIns.h"

struct ChrModelCtrlStandInRecord {
    zk_int32 fadeOut = -1;
    zk_float32 fadeDuration = 0.0f;
    zk_int32 fadeCount = 0;
};

struct ChrModelCtrlStandInControl final : ChrModelCtrlStandInRecorder {
    std::map<const CharacterModelCtrlStandIn*, ChrModelCtrlStandInRecord> records;

    void OnStartFade(const CharacterModelCtrlStandIn* model, zk_float32 duration, zk_int32 fadeOut) override {
        ChrModelCtrlStandInRecord& record = records[model];
        record.fadeOut = fadeOut;
        record.fadeDuration = duration;
        ++record.fadeCount;
    }
    void OnDestroyed(const CharacterModelCtrlStandIn* model) override { records.erase(model); }
};

inline ChrModelCtrlStandInControl& GetChrModelCtrlStandInControl() {
    static ChrModelCtrlStandInControl control;
    static const bool registered = (SetChrModelCtrlStandInRecorder(&control), true);
    (void)registered;
    return control;
}

// The fade record of the controller (no fade until one starts).
inline ChrModelCtrlStandInRecord& ChrModelCtrlStandInRecordOf(const CharacterModelCtrlStandIn* model) {
    return GetChrModelCtrlStandInControl().records[model];
}
