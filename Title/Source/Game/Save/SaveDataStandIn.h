// Stand-in for: save data
// The save system as the game manager and the regulation save job drive it: its hooks log to the game call log, and its
// answers (busy, a write or a request pending, both slots enabled) come from the test's
// answers when one is set, else those of an idle save system. Delete when the save system lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/GameStandIn.h"

class SaveLoadSystem : public GameStandIn {
public:
    SaveLoadSystem() : GameStandIn("SaveLoadSystem") {}
    void Start() { Log("Start"); }
    void ResetRequestValue() { Log("ResetRequestValue"); }
    void ApplyLoadedData() { Log("ApplyLoadedData"); }
    bool IsBusy() const;
    bool HasPendingWrite() const;
    void Prepare() { Log("Prepare"); }
    void Update(zk_float32 dt) { Log("Update", dt); }
    void IdleFrame() { Log("IdleFrame"); }
    void RequestSave(zk_int32 kind) { LogValue("RequestSave", kind); }
    // The periodic-save switch: while cleared (during a cut-scene) no periodic save is written.
    void SetPeriodicSaveEnabled(bool on) {
        LogValue("SetPeriodicSaveEnabled", on ? 1 : 0);
        periodicSaveEnabled = on;
    }
    bool periodicSaveEnabled = true;
    bool HasRequestPending() const;
    bool AreBothEnabled() const;
    // The allow mark: saving happens only while it is set (set at construction).
    void SetAllowMark(bool allowed) { allowMark = allowed; }
    bool IsAllowMarkSet() const { return allowMark; }
    bool allowMark = true;
};

// The save system's write of the regulation slot: Request answers false when it refuses; Poll
// answers 1 while running, 0 when done, else a failure code.
class RegulationSaveService {
public:
    virtual ~RegulationSaveService() = default;
    virtual bool RequestRegulationWrite() = 0;
    virtual zk_int32 PollRegulationWrite() = 0;
};
// The process-wide service (null until installed).
RegulationSaveService* GetRegulationSaveService();
void SetRegulationSaveService(RegulationSaveService* service);

// What the online handles ask of the save system's local player: the player status change mark,
// whether a local player exists and the player's affiliation. The process-wide object is null
// until one is installed.
class SaveDataServices {
public:
    virtual ~SaveDataServices() = default;
    virtual void MarkPlayerStatusChanged(zk_int32 item) = 0;
    virtual bool HasLocalPlayer() = 0;
    virtual zk_int32 GetAffiliation() = 0;
};
SaveDataServices* GetSaveDataServices();
void SetSaveDataServices(SaveDataServices* services);

// The answers a test gives in the save system's place (none by default: not busy, nothing
// pending, both enabled).
class SaveDataStandInAnswers {
public:
    virtual ~SaveDataStandInAnswers() = default;
    virtual bool IsBusy() const = 0;
    virtual bool HasPendingWrite() const = 0;
    virtual bool HasRequestPending() const = 0;
    virtual bool AreBothEnabled() const = 0;
};
// Not owned; null: the defaults.
void SetSaveDataStandInAnswers(const SaveDataStandInAnswers* answers);
