// Stand-in for: AI manager
// The AI manager as the game manager, the hits and the characters reach it: its logic tables,
// the damage and sound notices it is given, the noises AIs hear, its targets and the AIs of the
// characters. Hooks log to the game call log; what tests read is kept in the public fields.
// Delete when the AI manager lands.
#pragma once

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
    // Forwards to the AI of the struck character; the stand-in keeps the notices.
    void OnDamage(const AiDamageNotice& notice) {
        Log("OnDamage");
        damageNotices.push_back(notice);
    }
    std::vector<AiDamageNotice> damageNotices;
    // A sound the AI may hear: made by the source at the position with the id and range.
    struct SoundNotice {
        GameEntity* source = nullptr;
        Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
        zk_int32 soundId = 0;
        zk_float32 range = 0.0f;
    };
    void NotifySound(GameEntity* source, const Vector4& position, zk_int32 soundId, zk_float32 range) {
        soundNotices.push_back(SoundNotice{source, position, soundId, range});
        soundBoard.Post(source, position, soundId, range);
    }
    std::vector<SoundNotice> soundNotices;
    // ---- The noises AIs hear: the manager's post operations forward to the board, whose noises
    // age with the manager's update.
    void AddSoundEvent(GameEntity* character, const Vector4& position, zk_int32 level, zk_float32 radius) {
        soundBoard.Post(character, position, level, radius);
    }
    void PostSound(GameEntity* source, const Vector4& position, zk_int32 level, zk_float32 value) {
        soundBoard.Post(source, position, level, value);
    }
    AiSoundEventBoard soundBoard;
    // The targets the AI sees besides characters (bullets' lock-on records; not owned), in the
    // order they were added. Delete with the stand-in.
    void AddTarget(TargetCtrl* target);
    void RemoveTarget(TargetCtrl* target);
    std::vector<TargetCtrl*> targets;
    void Start() { Log("Start"); }
    void EndHook() { Log("EndHook"); }
    // The AIs of characters: registered when made, entered into the per-frame updates when
    // activated, both taken back when finalised. The stand-in keeps the lists (not owned).
    void RegisterAi(ChrAi* ai) {
        Log("RegisterAi");
        registeredAis.push_back(ai);
    }
    void RegisterForUpdate(ChrAi* ai) {
        Log("RegisterForUpdate");
        updatedAis.push_back(ai);
    }
    void UnregisterAi(ChrAi* ai) {
        Log("UnregisterAi");
        std::erase(registeredAis, ai);
        std::erase(updatedAis, ai);
    }
    std::vector<ChrAi*> registeredAis;
    std::vector<ChrAi*> updatedAis;
    void BeginLoad() { Log("BeginLoad"); }
    void Loaded() { Log("Loaded"); }
    void End() { Log("End"); }
    void Unload() { Log("Unload"); }
    void Update(const GameFrameRecord& frame) {
        Log("Update", frame);
        soundBoard.Update(frame.frameTime);
    }
};
