// Stand-in for: damage services (damage tests, map line of sight, poise, break-meter and parry controls, equipment, bullets, online services)
// Recording stand-ins for what the damage reaction controller asks of neighbours that come later:
// the no-damage and event-damage tests, the map line-of-sight test of the player-side attackers,
// the poise, break-meter and parry controllers, the equipment-broken test, the
// attacker's chance record, rate records and factors, the bullet record and follow-up link of a
// bullet, the equipment record and the damage packet sender. One object answers them all from public fields
// that tests set, and records what it was handed.
//
// Delete each part when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class BulletObject;
class CharacterCtrl;
class ChrEquipDamageRecord;
class GameEntity;
struct ChrRateRecord;

class ChrDamageServices {
public:
    virtual ~ChrDamageServices();

    // The character's no-damage state and its event-damage test (the control row's byte 23).
    virtual bool IsInNoDamageState(const CharacterCtrl* /*character*/) const { return noDamageState; }
    virtual bool CanTakeEventDamage(const CharacterCtrl* /*character*/, const void* /*controlRow*/) const {
        return eventDamageAllowed;
    }
    // The sphere cast (radius 0.01, at most 30 hits) from the hit position to the attacker: true
    // when its first map entity of reaction kind 2 or 3 lies between them.
    virtual bool IsLineBlockedByMap(const Vector4& from, const Vector4& to) const;
    virtual bool HasPoise(const CharacterCtrl* /*character*/) const { return poiseAboveZero; }
    virtual bool IsBreakMeterBroken(const CharacterCtrl* /*character*/) const { return breakMeterBroken; }
    virtual bool DecideParry(const CharacterCtrl* /*character*/, const GameEntity* /*attacker*/) const {
        return parrySucceeds;
    }
    virtual bool IsEquipmentSlot10Broken(const CharacterCtrl* /*character*/) const { return slot10Broken; }
    virtual void RollChance(CharacterCtrl* attacker);
    virtual void ClearChanceSuccess(CharacterCtrl* attacker);
    // The success byte of the attacker's chance record 2.
    virtual bool GetChanceSuccess(const CharacterCtrl* /*attacker*/) const { return chanceSuccess; }
    // A character's percentage record (null: none).
    virtual const ChrRateRecord* GetRateRecord(const CharacterCtrl* /*character*/) const { return nullptr; }
    // The root attacker's break factor, its action-controller factor against the defender and its
    // poise factor against the defender for a hand (-1 or -2).
    virtual zk_float32 GetBreakFactor(const CharacterCtrl* /*attacker*/) const { return 1.0f; }
    virtual zk_float32 GetActionFactor(const CharacterCtrl* /*attacker*/,
                                       const CharacterCtrl* /*defender*/) const {
        return 1.0f;
    }
    virtual zk_float32 GetPoiseFactor(const CharacterCtrl* /*attacker*/, const CharacterCtrl* /*defender*/,
                                      zk_int32 /*hand*/) const {
        return 1.0f;
    }
    // The action controller's equipment record (players only; null: none).
    virtual ChrEquipDamageRecord* GetEquipDamageRecord(CharacterCtrl* /*character*/) const {
        return equipDamageRecord;
    }
    // The bullet's bullet record: whether it has one, its mode, its bytes 260 and 263.
    virtual bool HasBulletRecord(const BulletObject* /*bullet*/) const { return bulletHasRecord; }
    virtual zk_int32 GetBulletRecordMode(const BulletObject* /*bullet*/) const { return bulletMode; }
    virtual zk_uint8 GetBulletRecordByte(const BulletObject* /*bullet*/, zk_int32 offset) const {
        return offset == 260 ? bulletByte260 : offset == 263 ? bulletByte263 : 0;
    }
    // The bullet's follow-up link: false when it is not set; else its direction and the bullet's
    // word the follow-up bullet carries.
    virtual bool GetFollowUpLink(const BulletObject* /*bullet*/, Vector4* direction, zk_int32* word) const {
        *direction = followUpDirection;
        *word = followUpWord;
        return followUpLink;
    }
    virtual void NotifyParried(CharacterCtrl* /*character*/, CharacterCtrl* /*attacker*/) {}
    virtual void SendDamageReport(CharacterCtrl* /*character*/, zk_int32 /*damageRowId*/,
                                  zk_int32 /*total*/) {}

    bool noDamageState = false;
    bool eventDamageAllowed = true;
    bool lineBlocked = false;
    bool poiseAboveZero = false;
    bool breakMeterBroken = false;
    bool parrySucceeds = false;
    bool chanceSuccess = false;
    ChrEquipDamageRecord* equipDamageRecord = nullptr;
    bool slot10Broken = false;
    bool bulletHasRecord = true;
    zk_int32 bulletMode = 0;
    zk_uint8 bulletByte260 = 0;
    zk_uint8 bulletByte263 = 0;
    bool followUpLink = false;
    Vector4 followUpDirection = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 followUpWord = -1;

    // What was asked: the line casts, chance rolls and clears and parry decisions (damage type).
    mutable std::vector<Vector4> lineCasts;
    std::vector<CharacterCtrl*> chanceRolls;
    std::vector<CharacterCtrl*> chanceClears;
    mutable std::vector<zk_int32> parryDecisions;
};

// The services the damage controllers use (a default object until one is set; null restores it).
ChrDamageServices& GetChrDamageServices();
void SetChrDamageServices(ChrDamageServices* services);

// The character's parry controller, owned by its damage reaction controller, which sets it up,
// updates and finalises it. Delete when the real one lands: it answers through the services.
class ChrParryActionCtrl {
public:
    bool Initialise(CharacterCtrl* character) {
        m_character = character;
        return character != nullptr;
    }
    void Finalise() { m_character = nullptr; }
    void Update(zk_float32 /*dt*/) {}
    // Whether the hit of the damage type from the attacker is parried.
    bool Decide(zk_int32 damageType, const GameEntity* attacker) const;
    // The parried attacker.
    void NotifyParried(CharacterCtrl* attacker);
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    CharacterCtrl* m_character = nullptr;
};
