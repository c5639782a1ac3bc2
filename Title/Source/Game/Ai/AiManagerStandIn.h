// Stand-in for: AI manager
// The AI manager as the game manager, the hits and the characters reach it: its logic tables,
// the damage and sound notices it is given, the noises AIs hear, its targets and the AIs of the
// characters. Hooks log to the game call log; the notices and the AIs' registrations go to a test's
// record while one is set.
// Delete when the AI manager lands.
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Character/Ai/AiSoundEventBoard.h"
#include "Title/Source/Game/World/GameStandIn.h"

class ChrAi;
class GameEntity;
class TargetCtrl;
struct HitDamageInfo;
struct HitDamageResult;

// The AI manager's damage notice: who hit whom, with the hit's result and record.
struct AiDamageNotice {
    GameEntity* attacker = nullptr;
    GameEntity* target = nullptr;
    const HitDamageResult* result = nullptr;
    const HitDamageInfo* info = nullptr;
};

class AiManager : public GameStandIn {
public:
    explicit AiManager(ZKKR::ZKAllocator* control) : GameStandIn("AiManager") { (void)control; }
    // The AI's logic tables, which tests set: LogicComParam rows by logic id and the shared
    // LogicOrvaneSharedParam rows, whose first field is a float. A LogicComParam row is handed
    // out only when the table holds at least kLogicComParamRowSize bytes from it.
    static constexpr zk_size_t kLogicComParamRowSize = 104;
    const zk_uint8* GetLogicComParamRow(zk_int32 logicId) const;
    // False (out untouched) when the table or the row is missing.
    bool GetSharedLogicParam(zk_int32 rowId, zk_float32& out) const;
    ParamTable logicComParam;
    ParamTable sharedLogicParam;
    // The AI parameter resources the enemy generators want, counted by id (ids 0 or below are
    // none); an id is ready while it is wanted.
    void RequestAiResource(zk_int32 id) {
        if (id > 0) ++aiResources[id];
    }
    void ReleaseAiResource(zk_int32 id) {
        auto it = aiResources.find(id);
        if (it != aiResources.end() && --it->second <= 0) aiResources.erase(it);
    }
    bool IsAiResourceReady(zk_int32 id) const { return id <= 0 || aiResources.count(id) != 0; }
    // The AI scripts by id as counted references (none here), and whether AI thinking is
    // suspended (while the count is above 0).
    class OrvaneResourceObject* GetScript(zk_int32 id) {
        (void)id;
        return nullptr;
    }
    bool IsSuspended() const { return suspendCount > 0; }
    zk_int32 suspendCount = 0;
    std::map<zk_int32, zk_int32> aiResources;
    // Forwards to the AI of the struck character (a test's record hears it).
    void OnDamage(const AiDamageNotice& notice);
    // A sound the AI may hear: made by the source at the position with the id and range.
    struct SoundNotice {
        GameEntity* source = nullptr;
        Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
        zk_int32 soundId = 0;
        zk_float32 range = 0.0f;
    };
    void NotifySound(GameEntity* source, const Vector4& position, zk_int32 soundId, zk_float32 range);
    // ---- The noises AIs hear: the manager's post operations forward to the board, whose noises
    // age with the manager's update.
    void AddSoundEvent(GameEntity* character, const Vector4& position, zk_int32 level, zk_float32 radius) {
        m_soundBoard.Post(character, position, level, radius);
    }
    void PostSound(GameEntity* source, const Vector4& position, zk_int32 level, zk_float32 value) {
        m_soundBoard.Post(source, position, level, value);
    }
    AiSoundEventBoard& GetSoundBoard() { return m_soundBoard; }
    // The targets the AI sees besides characters (bullets' lock-on records; not owned), in the
    // order they were added. Delete with the stand-in.
    void AddTarget(TargetCtrl* target);
    void RemoveTarget(TargetCtrl* target);
    const std::vector<TargetCtrl*>& GetTargets() const { return m_targets; }
    void Start() { Log("Start"); }
    void EndHook() { Log("EndHook"); }
    // The AIs of characters: registered when made, entered into the per-frame updates when
    // activated, both taken back when finalised (a test's record hears each).
    void RegisterAi(ChrAi* ai);
    void RegisterForUpdate(ChrAi* ai);
    void UnregisterAi(ChrAi* ai);
    void BeginLoad() { Log("BeginLoad"); }
    void Loaded() { Log("Loaded"); }
    void End() { Log("End"); }
    void Unload() { Log("Unload"); }
    void Update(const GameFrameRecord& frame) {
        Log("Update", frame);
        m_soundBoard.Update(frame.frameTime);
    }

private:
    AiSoundEventBoard m_soundBoard;
    std::vector<TargetCtrl*> m_targets;
};

// What a test's record hears of the AI manager while set: the damage and sound notices and the
// AIs' registrations, entries into the updates and removals.
class AiManagerStandInRecord {
public:
    virtual ~AiManagerStandInRecord() = default;
    virtual void RecordDamage(const AiDamageNotice& notice) = 0;
    virtual void RecordSound(const AiManager::SoundNotice& notice) = 0;
    virtual void RecordRegister(ChrAi* ai) = 0;
    virtual void RecordForUpdate(ChrAi* ai) = 0;
    virtual void RecordUnregister(ChrAi* ai) = 0;
};
// Not owned; null: none.
void SetAiManagerStandInRecord(AiManagerStandInRecord* record);
