// The target of special effects: SpEffectTarget is the interface through which effects reach the
// character they are applied to, SpEffectOwner its only implementation, embedded in every
// character. The owner is attached to its character and the character's status abnormalities at
// the character's initialisation and detached at its finalisation; a menu attaches one as a
// preview, to a character and a status record of its own, so that status values can be shown
// without touching the character.
//
// While a preview status record is set, every operation that would touch the world (visual
// effects, bullets, notifications, network, game data) does nothing or yields null; they are the
// ones marked "world" below. Every operation answers null, 0 or false while detached.
//
// Contract: main thread only; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"

class CharacterCtrl;
class ChrAsmModel;
class CharacterLockTargetCtrl;
class CharacterSfxSlotCtrl;
class ChrStatusAbnormalities;
class ChrWepSfxCtrl;
class ChrHpCtrl;
class PlayerCtrl;
class PlayerGameData;
class SpEffectCtrl;
class TargetCtrl;
struct ChrPlayerRecord;
struct ChrRequestRecord;
struct ChrAttributeRecord;
struct ChrStatusRecord;
struct BulletEmitRequest;
struct HitDamageModifiers;

class SpEffectTarget {
public:
    virtual ~SpEffectTarget() = default;
    // The preview's status record when one is set, else the character's, else null.
    virtual ChrStatusRecord* GetStatusRecord() const = 0;
    // Outside a preview, the character receives a hit from itself for the damage parameter.
    virtual void NotifyChange(zk_int32 damageParamId) = 0;
    // Values of the local player's game data; 0 without a game manager, a local player or data.
    virtual zk_int32 GetLocalPlayerValueA() const = 0;
    virtual zk_int32 GetLocalPlayerValueB() const = 0;
    virtual zk_uint8 GetLocalPlayerValueC() const = 0;
};

class SpEffectOwner : public SpEffectTarget {
public:
    // The size of the player's summary block that GetPlayerSummary copies.
    static constexpr zk_int32 kSummarySize = 64;

    SpEffectOwner() = default;
    SpEffectOwner(const SpEffectOwner&) = delete;
    SpEffectOwner& operator=(const SpEffectOwner&) = delete;

    // ---- SpEffectTarget
    ChrStatusRecord* GetStatusRecord() const override;
    void NotifyChange(zk_int32 damageParamId) override;
    zk_int32 GetLocalPlayerValueA() const override;
    zk_int32 GetLocalPlayerValueB() const override;
    zk_uint8 GetLocalPlayerValueC() const override;

    // ---- Attachment
    void Attach(CharacterCtrl* character, ChrStatusAbnormalities* watcher) {
        m_character = character;
        m_watcher = watcher;
        m_preview = nullptr;
    }
    void AttachPreview(CharacterCtrl* character, ChrStatusRecord* status) {
        m_character = character;
        m_watcher = nullptr;
        m_preview = status;
    }
    void Detach() {
        m_character = nullptr;
        m_watcher = nullptr;
        m_preview = nullptr;
    }
    CharacterCtrl* GetCharacter() const { return m_character; }
    ChrStatusAbnormalities* GetWatcher() const { return m_watcher; }
    bool IsAttached() const { return m_character != nullptr; }
    bool IsPreview() const { return m_preview != nullptr; }

    // ---- What the actions and the instruction handlers use
    ChrHandle GetCharacterHandle() const;
    ChrHpCtrl* GetHpCtrl() const;
    // The character's effective vitals maximum (the base of the percentage heals); 0 detached.
    zk_int32 GetVitalsMaximum() const;
    // The character's state record (its attribute record).
    ChrAttributeRecord* GetStateRecord() const;
    SpEffectCtrl* GetController() const;
    CharacterLockTargetCtrl* GetCharacterWord744() const;
    ChrPlayerRecord* GetPlayerRecord() const;
    bool IsClass2() const;
    bool IsNotColumn1Zero() const;
    bool CanHaveEffects() const;
    bool IsOnlineRestricted() const;
    const zk_wchar* GetParamName() const;
    // The summary block of the character's game data for a character of class 2, else zeros.
    void GetPlayerSummary(zk_uint8 (&out)[kSummarySize]) const;
    // The state-type index of the current weapon hand: kind 2 type 26, 3 type 27, else -2.
    zk_uint8 GetHandStateType() const;
    // By hand kind: 1 the first rate, 2 or 3 the second, 4 the third, 5 or 6 the fourth, else 1.0.
    zk_float32 GetHandRate(const zk_float32 (&rates)[4]) const;
    // The local player's stat key - 1 for keys 1 to 11 (stat 0 otherwise); low without local data.
    zk_float32 GetPlayerStat(zk_int32 key, zk_float32 low) const;
    // 1.0 for key 0; else the stat placed between the values at low and high.
    zk_float32 ScaleByStat(zk_int32 key, zk_float32 low, zk_float32 high, zk_float32 valueLow,
                           zk_float32 valueHigh) const;
    zk_float32 ScaleByStatAndHand(zk_int32 key, zk_float32 low, zk_float32 high, zk_float32 valueLow,
                                  zk_float32 valueHigh, const zk_float32 (&rates)[4]) const {
        return ScaleByStat(key, low, high, valueLow, valueHigh) * GetHandRate(rates);
    }
    // The character when its class chain holds the player class.
    PlayerCtrl* AsPlayer() const;
    // The player's stat bonus of the selector (1 to 11): a first stat, or a second stat times the
    // stat factor, and the damage value it adds to. False for any other selector.
    static constexpr zk_int32 kStatBonusCount = 11;
    static bool GetStatBonus(const PlayerGameData& data, zk_int32 selector, zk_int32* valueIndex,
                             zk_float32* stat);

    // ---- World operations (nothing, null or false for a preview)
    CharacterCtrl* GetCharacterIfLive() const;
    ChrRequestRecord* GetCharacterWord160() const;
    CharacterSfxSlotCtrl* GetSfxSlotCtrl() const;
    ChrWepSfxCtrl* GetWepSfxCtrl() const;
    PlayerGameData* GetPlayerGameData() const;
    // The special-effect component's counter, read and cleared.
    zk_uint32 TakeComponentCounter() const;
    // An emitter of the bullet from the character at the target (none: null); true when made.
    bool FireBullet(TargetCtrl* target, zk_int32 bulletId, zk_int32 spawnId, zk_uint8 flag,
                    zk_float32 scale) const;
    // The same with a damage block; answers the emitter's id (0: none was made).
    zk_uint32 FireBulletWithModifiers(TargetCtrl* target, zk_int32 bulletId, zk_int32 spawnId,
                                      const HitDamageModifiers& modifiers, zk_uint8 flag) const;
    // The effect added to the character's own controller (count 1, key -1, type 0, mode 1).
    zk_uint16 AddEffectToCharacter(zk_int32 effectId) const;
    void SetAppearanceValue(zk_int32 slot, zk_int32 value) const;
    void StartFullBodySfx(zk_int32 value) const;
    void StopFullBodySfx() const;
    void RefreshWeapons() const;
    ChrAsmModel* GetAppearanceObject() const;

private:
    // The request from the character at the target (the target manager's id of it); the emitter's
    // id, 0 without a live character or an emitter manager.
    zk_uint32 Emit(BulletEmitRequest& request, TargetCtrl* target, zk_int32 bulletId, zk_int32 spawnId,
                   zk_uint8 flag) const;

    CharacterCtrl* m_character = nullptr;
    ChrStatusAbnormalities* m_watcher = nullptr;
    ChrStatusRecord* m_preview = nullptr;
};
