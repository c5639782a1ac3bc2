// Stand-in for: face generation
// The face generation manager as the game manager drives it; its hooks log to the game call log.
// What the face parameters ask of it is real: whether a manager exists (the one most recently
// constructed and not yet destroyed), the active mode (-1 until one is requested; a request takes
// effect at once here), the six coefficient limits, the race preset rows of the face-edit table
// and the control set of the resident face binder. Until the manager loads its parameter tables
// and resident binder itself, its owner hands the race preset table and the control set over.
// Delete when face generation lands.
//
// The face copy between two characters (a menu preview or cut-scene character takes a player's
// face): it logs "ChrFaceData.Copy" in the shared GameCallLog.
//
// Delete when the real face data lands. Main thread only.

#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/GameStandIn.h"

class IDrawContext;
struct FaceGenCtlData;

class FaceGenManager : public GameStandIn {
public:
    // GS lower, GS upper, GA lower, GA upper, TS lower, TS upper; each limit is the byte / 7.
    static constexpr zk_uint32 kCoefficientLimitCount = 6;

    explicit FaceGenManager(ZKKR::ZKAllocator* faceGenHeap);
    ~FaceGenManager() override;

    // The manager that exists, or null.
    static FaceGenManager* GetInstance();

    zk_int32 GetMode() const { return m_mode; }
    void RequestMode(zk_int32 mode) { m_mode = mode; }
    // Limit index 0 to 5 (0 beyond).
    zk_int8 GetCoefficientLimit(zk_uint32 index) const;
    // The row of the "FaceEditParamRacePreset" table, or null (no table, or no such row), and the
    // bytes that row owns in the table.
    const void* FindRacePreset(zk_uint32 rowId) const { return m_racePresets.FindRow(rowId); }
    zk_size_t GetRacePresetRowBytes(const void* row) const { return m_racePresets.GetRowBytes(row); }
    void SetRacePresetTable(const void* data, zk_size_t size) { m_racePresets.SetData(data, size); }
    // The control set of the resident face binder, or null.
    const FaceGenCtlData* GetResidentCtlData() const { return m_residentCtlData; }
    void SetResidentCtlData(const FaceGenCtlData* data) { m_residentCtlData = data; }
    // Renders the pending face jobs into the context.
    void Draw(IDrawContext* context) {
        (void)context;
        Log("Draw");
    }
    void Start() { Log("Start"); }
    void SetLoadSwitches() { Log("SetLoadSwitches"); }
    void WorldBuilt() { Log("WorldBuilt"); }
    void ReleaseHook() { Log("Release"); }
    void WorldReady() { Log("WorldReady"); }
    void BeginRelease() { Log("BeginRelease"); }
    void Update(zk_float32 dt) { Log("Update", dt); }

private:
    zk_int32 m_mode = -1;
    ParamTable m_racePresets;
    const FaceGenCtlData* m_residentCtlData = nullptr;
};


class CharacterCtrlBase;

// The first character's face data onto the second's; nothing when either is null.
void CopyChrFaceData(const CharacterCtrlBase* from, CharacterCtrlBase* to);
