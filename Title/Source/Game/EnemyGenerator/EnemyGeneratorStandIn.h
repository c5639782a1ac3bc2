// Stand-in for: enemy generators
// The enemy-generator manager as the game manager, the hits and the characters reach it: its
// blocks of generators, the damage it is told of and the player's spawn. Hooks log to the game
// call log. Delete when the enemy generators land.
//
// What the special-effect engine asks of the enemy generators, until they land: the character of
// the generator entry a placement reference names.
//
// Delete when the real one lands. Main thread only.

#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameStandIn.h"

class TargetGeneratorCtrl;
class EnemyGeneratorCtrl;
class GameEntity;
class CharacterCtrl;
struct HitDamageResult;

// A block of enemy generators: its generator list (which may be missing) and the look-up of a
// control by generator id. Delete with the enemy-generator manager stand-in.
struct EnemyGeneratorBlock {
    bool hasList = true;
    std::vector<EnemyGeneratorCtrl*> generators;
    // The first control of the list with the id; null without a list or when none has it.
    EnemyGeneratorCtrl* FindGenerator(zk_int32 generatorId) const;
};

class EnemyGeneratorManager : public GameStandIn {
public:
    // The generator blocks by slot, 0 to 41 (not owned; tests place them).
    static constexpr zk_uint32 kBlockCount = 42;
    EnemyGeneratorBlock* GetBlock(zk_uint32 slot) const {
        return slot < kBlockCount ? m_blocks[slot] : nullptr;
    }
    void SetBlock(zk_uint32 slot, EnemyGeneratorBlock* block) {
        if (slot < kBlockCount) m_blocks[slot] = block;
    }

    explicit EnemyGeneratorManager(ZKKR::ZKAllocator* control) : GameStandIn("EnemyGeneratorManager") {
        (void)control;
    }
    void Loaded() { Log("Loaded"); }
    // A character was hit with notification (the generators count it towards their records).
    void OnCharacterHit(CharacterCtrl* target, CharacterCtrl* attacker) {
        (void)target;
        (void)attacker;
        Log("OnCharacterHit");
    }
    void BeginEnd() { Log("BeginEnd"); }
    void Prepare(const zk_float32* position, zk_uint8 area) {
        (void)position;
        LogValue("Prepare", area);
    }
    void Unload() { Log("Unload"); }
    void LoadTick(const GameFrameRecord& frame) { Log("LoadTick", frame); }
    void SetEntering(bool entering) { LogValue("SetEntering", entering ? 1 : 0); }
    void SetLeaving(bool leaving) { LogValue("SetLeaving", leaving ? 1 : 0); }
    void Leave() { Log("Leave"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    void ForwardValue(zk_int32 value) { LogValue("ForwardValue", value); }
    void ResetCycle() { Log("ResetCycle"); }
    // Told of every damage that took effect; the stand-in keeps who hit whom with the result kind.
    struct DamageNotice {
        GameEntity* attacker = nullptr;
        GameEntity* target = nullptr;
        zk_int32 resultKind = 0;
    };
    void OnDamage(GameEntity* attacker, GameEntity* target, const HitDamageResult& result);
    std::vector<DamageNotice> damageNotices;
    // Spawns the player at the position and rotation in the map's area: the player then exists.
    void SpawnPlayer(zk_int32 mapId, zk_uint8 area, const zk_float32* position, const zk_float32* rotation);
    // In the stand-in world a player that exists has been placed (by a spawn, or by the test).
    bool IsPlayerPlaced() const;
    zk_float32 spawnPosition[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 spawnRotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};

private:
    EnemyGeneratorBlock* m_blocks[kBlockCount] = {};
};

// An enemy generator's control: block slot, index in the block's list, spawn reference word,
// placement matrix and target control. Delete when the enemy generators land.
class EnemyGeneratorCtrl : public GameEntity {
public:
    explicit EnemyGeneratorCtrl(GameEntityUpdateGroups* groups = nullptr) : GameEntity(groups) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static EnemyGeneratorCtrl* CastFrom(GameEntity* entity) { return CastGameEntity<EnemyGeneratorCtrl>(entity); }

    zk_uint8 blockSlot = 0;
    zk_uint16 index = 0;
    // The id its block finds it by.
    zk_int32 generatorId = 0;
    zk_uint32 spawnReference = 0;
    // The entry's flag word (bit 16: its character is controlled on this machine) and its
    // record's state (3: packets may wait for its character).
    zk_uint32 flagWord = 0;
    zk_int32 recordState = 0;
    Matrix44 placement = Matrix44::Identity();
    TargetGeneratorCtrl* target = nullptr;
};

// Names the enemy generator's runtime class and links its base; called by the world module's
// registration.
void RegisterEnemyGeneratorStandIns();


class CharacterCtrl;

// ---- Enemy generators (delete when the enemy controllers land) ----

// The character of the enemy-generator entry that the placement reference names (block slot in
// the low byte, index from bit 22); null for -1 or when there is none.
CharacterCtrl* FindCharacterByEntityId(zk_int32 placementReference);

// ---- What the characters ask of the enemy-generator manager, until it lands. The manager is
// there (boss adds and deaths ask).
bool EnemyGeneratorHasManager();

// A boss's add generator: a spawn makes no enemy (handle word 0); removals and releases change
// nothing.
class CharacterCtrlBase;
namespace EnemyGeneratorBossAdds {
// Answers the spawned character's handle word (0 when nothing was spawned).
zk_uint32 SpawnEnemy(zk_int32 generatorId, zk_int32 mapId, const Vector4& position, const Vector4& rotation,
                     zk_uint32 flags, zk_int32 optionA, zk_int32 optionB);
void RemoveEnemy(CharacterCtrlBase* character, const zk_int32 (&options)[5]);
void ReleaseEntry(CharacterCtrlBase* character, zk_int32 optionA, zk_int32 optionB);
}  // namespace EnemyGeneratorBossAdds

// A dying character: it has no generator entry (false, flags untouched); the death, item-lot,
// dead-end, reward and body notices change nothing.
namespace EnemyGeneratorDeaths {
bool GetEntryFlags(const CharacterCtrl* character, zk_uint32* flags);
void NotifyDeath(CharacterCtrl* character, bool dropBody, zk_int32 deathKind, bool willReward, bool willEnd);
void DropItemLot(CharacterCtrl* character);
void NotifyDeadEnd(CharacterCtrl* character);
void NotifyReward(CharacterCtrl* character);
void HandBody(CharacterCtrl* character, bool respawnable, bool special);
}  // namespace EnemyGeneratorDeaths
