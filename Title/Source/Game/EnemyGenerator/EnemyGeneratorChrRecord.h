// What must outlive a generated character: where it stood and faced, its hit points, whether and
// how it died, the state of the status effects it carried. One record per generator of a block,
// held by the block's EnemyGeneratorAreaChrStatus; the record stays when its character is
// despawned, is stored with the block when the block goes (52-byte stored form) and travels to
// a joining player (52-byte transfer form).
//
// The record reaches its generator through a pointer set by InitFromGenerator: both belong to the
// same block, and whichever of the block's two objects goes first unhooks the other (the records
// forget their generators, the generators their records). `generator` keeps the kind-4 handle the
// rest of the game names it by.
//
// The character has no lock state, alert value, special-behaviour control or body-part hit points
// yet: the lock values and the freeze stay in the record, and a snapshot takes the character's
// position, heading and hit points.
//
// Contract: main thread only; every operation is O(1) apart from the status-effect tick (O(keys)).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorState.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackLink.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class CharacterCtrlBase;
class ChrStatusAbnormalities;
class EnemyGeneratorCtrl;
class EnemyGeneratorDeadCounter;

// Where a generator entry keeps its pack link: words A (lot id) and B (save word) of its
// dead-counter entry; null while unbound.
struct EnemyGeneratorPackWords {
    zk_uint32* lotId = nullptr;
    zk_uint32* saveWord = nullptr;
};

class EnemyGeneratorChrRecord {
public:
    // The packed forms' size.
    static constexpr zk_size_t kStoredSize = 52;
    static constexpr zk_size_t kTransferSize = 52;
    // hitPoints of a record whose character has full hit points.
    static constexpr zk_int32 kFullHitPoints = 2147483647;
    // The character parameter whose dead body keeps its place and drops onto the floor.
    static constexpr zk_int32 kFallingBodyParamId = 2040;
    // Bits of words2.
    static constexpr zk_int32 kLocalControlBit = 1 << 16;
    // deathState bits.
    static constexpr zk_uint8 kDeathKindMask = 0x03;
    static constexpr zk_uint8 kDeathActionBits = 0x0C;
    static constexpr zk_uint8 kOnMovingEntityBit = 0x10;
    // stateFlags bits.
    static constexpr zk_uint8 kHasState = 0x01;
    static constexpr zk_uint8 kRemoteDeath = 0x02;
    static constexpr zk_uint8 kResetToSpawn = 0x04;
    static constexpr zk_uint8 kStatic = 0x10;
    static constexpr zk_uint8 kVisible = 0x20;
    // holdByte bit set when the character was removed by a death or kill report.
    static constexpr zk_uint8 kHoldRemoved = 0x08;
    // controlFlags bits.
    static constexpr zk_uint8 kFreezeApplied = 0x01;
    static constexpr zk_uint8 kFreezeByDeferredDeath = 0x02;
    static constexpr zk_uint8 kFreezeRequested = 0x04;
    static constexpr zk_uint8 kSpawnAlertEffect = 0x08;
    static constexpr zk_uint8 kKeepHitPoints = 0x10;

    EnemyGeneratorChrRecord();
    ~EnemyGeneratorChrRecord();
    EnemyGeneratorChrRecord(const EnemyGeneratorChrRecord&) = delete;
    EnemyGeneratorChrRecord& operator=(const EnemyGeneratorChrRecord&) = delete;

    // ---- Fields (the packed forms below give what is stored and transferred)
    EnemyGeneratorGroupMask anchorGroups;
    GameEntityHandle generator;
    // Kind 1 or 7: the map part under the character or its spawn point.
    GameEntityHandle spawnPart;
    ChrHandle character;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 yaw = 0.0f;
    zk_int32 hitPoints = 0;
    // Written by the enemy's lock target controller whenever its target changes (0: none).
    zk_int32 lockTargetId = 0;
    // 4 bits.
    zk_uint8 weaponSlot = 0;
    zk_uint8 packedValues[6] = {};
    // words1..4 as words[0..3].
    zk_int32 words[4] = {};
    zk_uint8 unpackedValues[8] = {};
    const void* chrParam = nullptr;
    zk_int32 id = 0;
    zk_float32 deathTime = 0.0f;
    zk_uint8 scriptCounters[4] = {};
    // The four state bytes the event scripts of the character's task read and clear.
    zk_uint8 eventStateBytes[4] = {};
    zk_uint8 hitCount = 0;
    zk_uint8 playerHitCount = 0;
    zk_uint8 deathState = 0;
    zk_uint8 alertByte = 0;
    zk_uint8 destroyedParts = 0;
    zk_uint8 holdByte = 0;
    zk_uint8 stateFlags = 0;
    zk_int32 lockValue = 0;
    zk_uint8 lockByte = 0;
    zk_uint8 controlFlags = 0;
    // The link to the pack the character dropped; its lot id and save word are kept in the
    // generator's dead-counter entry (packWords, bound by the dead counter).
    MapItemPackLink itemPackLink;
    EnemyGeneratorPackWords packWords;
    // ---- Set by event scripts; what the generator makes of them is its own. Not stored or sent.
    // The count limit; scriptFlags (kScriptFlag*); scriptLockFlags bit 0 keeps the scripts from
    // the value and the placement; the scripts' one-byte value; scriptEnableFlags bit 1; the pair
    // of SetEntryPair.
    static constexpr zk_uint8 kScriptFlagEffect = 0x08;
    static constexpr zk_uint8 kScriptFlagCountLimit = 0x10;
    static constexpr zk_uint8 kScriptLocked = 0x01;
    static constexpr zk_uint8 kScriptEnabled = 0x02;
    zk_int32 countLimit = 0;
    zk_uint8 scriptFlags = 0;
    zk_uint8 scriptLockFlags = 0;
    zk_uint8 scriptValue = 0;
    zk_uint8 scriptEnableFlags = 0;
    zk_int32 pairValue = 0;
    zk_uint8 pairByte = 0;
    // The entry's start-up state (signed), which the scripts read.
    zk_int8 startUpState = 0;
    bool IsScriptLocked() const { return (scriptLockFlags & kScriptLocked) != 0; }

    // ---- Queries
    zk_uint8 GetDeathKind() const { return static_cast<zk_uint8>(deathState & kDeathKindMask); }
    bool IsDead() const { return GetDeathKind() == 1 || GetDeathKind() == 2; }
    bool IsFinishedDying() const { return IsDead() && (deathState & kDeathActionBits) == 0; }
    bool IsStatic() const { return (stateFlags & kStatic) != 0; }
    bool IsVisible() const { return (stateFlags & kVisible) != 0; }
    bool IsLocallyControlled() const { return (words[1] & kLocalControlBit) != 0; }
    EnemyGeneratorCtrl* GetGenerator() const { return m_generator; }
    // The live character, or null.
    CharacterCtrlBase* GetCharacter() const;
    // The generator's character-table row / generator-table row; null without a generator.
    const void* GetCharacterRow() const;
    const void* GetParam() const;
    // The map id of the generator's block slot; -1 without a map manager or generator.
    zk_int32 GetMapId() const;
    // The held status effects, created on first use on the allocator; the caller gets its own
    // counted reference (null when memory runs out).
    ChrStatusAbnormalities* GetStatusAbnormalities(ZKKR::ZKAllocator* allocator);
    ChrStatusAbnormalities* PeekStatusAbnormalities() const { return m_statusAbnormalities; }
    // Takes a counted reference of the container (null: releases).
    void HoldStatusAbnormalities(ChrStatusAbnormalities* container);
    void ReleaseStatusAbnormalities();

    // ---- Life cycle
    // id, generator handle and pointer, then Reset.
    void InitFromGenerator(EnemyGeneratorCtrl* generator);
    // Forgets the generator (its block is going).
    void ForgetGenerator() { m_generator = nullptr; }
    void Reset();
    // The snapshot part of Reset: position, yaw, lockTargetId, weaponSlot, packedValues, words and
    // unpackedValues zero, hit points as given; words2 keeps bit 16 (sets it without network
    // player data) and gains bits 19 and 21, loses 18 and 20.
    void ResetSnapshot(zk_int32 fullHitPoints);
    void ResetToSpawnPoint();
    void Snapshot();
    void ReleaseCharacter();
    // The created character at the creation's position and rotation (quaternion), on the spawn
    // part, with the creation's alert value.
    void AttachCharacter(CharacterCtrl* created, const Vector4& createdPosition, const Vector4& createdRotation,
                         GameEntityHandle createdSpawnPart, zk_uint8 createdAlert);
    void MarkDead(bool remote, zk_uint8 kind, bool quiet);
    void SetSpawnPart(GameEntityHandle handle);
    void Update(zk_float32 frameTime, const EnemyGeneratorGroupMask& observedGroups, bool inZoneMap);
    void SetPosition(const Vector4& point);
    void SetLock(zk_int32 value, zk_uint8 byte) {
        lockValue = value;
        lockByte = byte;
    }
    // Freezes (controlFlags bits 1-2 set) or thaws (both clear), keeping bit 0 as the applied state.
    void ApplyFreeze();
    // destroyedParts from a received list of part hit points: bit i for each entry i (below 8 and
    // below count) at 0 or less.
    void SetDestroyedPartsFromList(const zk_int32* partHitPoints, zk_int32 count);
    // The heading of the rotation quaternion's forward axis about Y; a rotation whose forward axis
    // is vertical (or not a number) keeps the yaw.
    void SetYawFromRotation(const Vector4& rotation);
    // The yaw a rotation gives, NaN for a degenerate one.
    static zk_float32 YawFromRotation(const Vector4& rotation);

    // ---- Item pack link
    void RefreshLink();
    // The link changed: its lot id and save word go into the bound dead-counter entry.
    void RefreshPackLink();
    void ReloadLink();
    void ShowAndReloadLink();
    void HideIfVisible();

    // ---- Packed forms (little-endian)
    // The stored form; bit 6 of byte 15 also marks a generator whose kind has mode flags.
    void WriteStored(zk_uint8 (&out)[kStoredSize]) const;
    // Reads a stored record (the caller matches its id and checks StoredIsSound first).
    void ReadStored(const zk_uint8 (&in)[kStoredSize]);
    // A stored record whose position and yaw are numbers.
    static bool StoredIsSound(const zk_uint8* stored);
    static zk_uint16 StoredId(const zk_uint8* stored) {
        return static_cast<zk_uint16>(stored[4] | (stored[5] << 8));
    }
    // The transfer form's yaw goes as the spawn packet's: trunc(wrapped yaw x 32767 / pi).
    void WriteTransfer(zk_uint8 (&out)[kTransferSize]) const;
    // False (the record untouched) for an item with a non-finite position.
    bool ReadTransfer(const zk_uint8 (&in)[kTransferSize]);

    // The eight 6-bit values of packedValues into unpackedValues, and back.
    void UnpackValues();
    void PackValues();

    // The periodic value of a held status effect, while no character lives: a damage row of
    // effect type 5 lowers hit points; at 0 the absent character is killed.
    void OnPeriodicValue(zk_int32 damageParamId);

private:
    // Receives the periodic values of the held status effects for the record.
    class PeriodicOwner : public SpEffectTarget {
    public:
        explicit PeriodicOwner(EnemyGeneratorChrRecord* record) : m_record(record) {}
        ChrStatusRecord* GetStatusRecord() const override { return nullptr; }
        void NotifyChange(zk_int32 damageParamId) override { m_record->OnPeriodicValue(damageParamId); }
        zk_int32 GetLocalPlayerValueA() const override { return 0; }
        zk_int32 GetLocalPlayerValueB() const override { return 0; }
        zk_uint8 GetLocalPlayerValueC() const override { return 0; }

    private:
        EnemyGeneratorChrRecord* m_record;
    };

    void SetVisible(bool visible);
    void UpdateStatusAbnormalities(zk_float32 frameTime);

    EnemyGeneratorCtrl* m_generator = nullptr;
    ChrStatusAbnormalities* m_statusAbnormalities = nullptr;
    PeriodicOwner m_periodicOwner;
};
