// Recording stand-ins for what the damage reaction controller asks of neighbours that come later:
// the no-damage and event-damage tests, the map line-of-sight test of the player-side attackers,
// the grab, poise, break-meter, ramp and parry controllers, the guard's state byte and repel, the
// equipment-broken test, the attacker's chance record, the bullet record of a bullet and the damage packet
// sender. One object answers them all from public fields that tests set, and records what it was handed.
//
// Delete each part when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class BulletObject;
class CharacterCtrl;
class GameEntity;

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
    virtual bool HoldsGrab(const CharacterCtrl* /*character*/) const { return grabHeld; }
    virtual bool HasPoise(const CharacterCtrl* /*character*/) const { return poiseAboveZero; }
    virtual bool IsBreakMeterBroken(const CharacterCtrl* /*character*/) const { return breakMeterBroken; }
    virtual void StartRamp(CharacterCtrl* character, zk_int32 kind, zk_int32 argument);
    virtual bool DecideParry(const CharacterCtrl* /*character*/, const GameEntity* /*attacker*/) const {
        return parrySucceeds;
    }
    // The guard controller's state byte (66).
    virtual zk_uint8 GetGuardState(const CharacterCtrl* /*character*/) const { return guardState; }
    virtual bool IsEquipmentSlot10Broken(const CharacterCtrl* /*character*/) const { return slot10Broken; }
    virtual void RollChance(CharacterCtrl* attacker);
    virtual void ClearChanceSuccess(CharacterCtrl* attacker);
    // The bullet's bullet record: whether it has one, its mode, its bytes 260 and 263.
    virtual bool HasBulletRecord(const BulletObject* /*bullet*/) const { return bulletHasRecord; }
    virtual zk_int32 GetBulletRecordMode(const BulletObject* /*bullet*/) const { return bulletMode; }
    virtual zk_uint8 GetBulletRecordByte(const BulletObject* /*bullet*/, zk_int32 offset) const {
        return offset == 260 ? bulletByte260 : offset == 263 ? bulletByte263 : 0;
    }
    virtual void NotifyParried(CharacterCtrl* character, CharacterCtrl* attacker);
    virtual void RepelAttacker(CharacterCtrl* character, CharacterCtrl* attacker, const void* controlRow,
                               zk_int32 guardKind);
    virtual void SendDamageReport(CharacterCtrl* character, zk_int32 damageRowId, zk_int32 total);

    bool noDamageState = false;
    bool eventDamageAllowed = true;
    bool lineBlocked = false;
    bool grabHeld = false;
    bool poiseAboveZero = false;
    bool breakMeterBroken = false;
    bool parrySucceeds = false;
    zk_uint8 guardState = 0;
    bool slot10Broken = false;
    bool bulletHasRecord = true;
    zk_int32 bulletMode = 0;
    zk_uint8 bulletByte260 = 0;
    zk_uint8 bulletByte263 = 0;

    // What was asked: the line casts, ramp starts (kind), chance rolls and clears, parries,
    // repels (guard kind) and reports (damage row id).
    mutable std::vector<Vector4> lineCasts;
    std::vector<zk_int32> rampStarts;
    std::vector<CharacterCtrl*> chanceRolls;
    std::vector<CharacterCtrl*> chanceClears;
    std::vector<CharacterCtrl*> parried;
    std::vector<zk_int32> repels;
    std::vector<zk_int32> reports;
};

// The services the damage controllers use (a default object until one is set; null restores it).
ChrDamageServices& GetChrDamageServices();
void SetChrDamageServices(ChrDamageServices* services);
