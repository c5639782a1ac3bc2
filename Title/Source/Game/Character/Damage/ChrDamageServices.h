// What the damage reaction controller asks of its neighbours: the no-damage and event-damage tests,
// the map line-of-sight test of the player-side attackers, the equipment-broken test, the attacker's chance record, rate records and factors, the bullet
// record and follow-up link of a bullet, the equipment record and the damage packet sender. The
// game's own services forward each to its provider; tests install their own. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class BulletObject;
class CharacterCtrl;
struct ChrDamageEvent;
class ChrEquipDamageRecord;
struct ChrRateRecord;

class ChrDamageServices {
public:
    virtual ~ChrDamageServices() = default;

    // The character's no-damage state and its event-damage test (the control row's byte 23).
    virtual bool IsInNoDamageState(const CharacterCtrl* character) const = 0;
    virtual bool CanTakeEventDamage(const CharacterCtrl* character, const void* controlRow) const = 0;
    // The sphere cast (radius 0.01, at most 30 hits) from the hit position to the attacker: true
    // when its first map entity of reaction kind 2 or 3 lies between them.
    virtual bool IsLineBlockedByMap(const Vector4& from, const Vector4& to) const = 0;
    virtual bool IsEquipmentSlot10Broken(const CharacterCtrl* character) const = 0;
    virtual void RollChance(CharacterCtrl* attacker) = 0;
    virtual void ClearChanceSuccess(CharacterCtrl* attacker) = 0;
    // The success byte of the attacker's chance record 2.
    virtual bool GetChanceSuccess(const CharacterCtrl* attacker) const = 0;
    // A character's percentage record (null: none).
    virtual const ChrRateRecord* GetRateRecord(const CharacterCtrl* character) const = 0;
    // The root attacker's break factor, its action-controller factor against the defender and its
    // poise factor against the defender for a hand (-1 or -2).
    virtual zk_float32 GetBreakFactor(const CharacterCtrl* attacker) const = 0;
    virtual zk_float32 GetActionFactor(const CharacterCtrl* attacker,
                                       const CharacterCtrl* defender) const = 0;
    virtual zk_float32 GetPoiseFactor(const CharacterCtrl* attacker, const CharacterCtrl* defender,
                                      zk_int32 hand) const = 0;
    // The action controller's equipment record (players only; null: none).
    virtual ChrEquipDamageRecord* GetEquipDamageRecord(CharacterCtrl* character) const = 0;
    // The bullet's bullet record: whether it has one, its mode, its bytes 260 and 263.
    virtual bool HasBulletRecord(const BulletObject* bullet) const = 0;
    virtual zk_int32 GetBulletRecordMode(const BulletObject* bullet) const = 0;
    virtual zk_uint8 GetBulletRecordByte(const BulletObject* bullet, zk_int32 offset) const = 0;
    // The bullet's follow-up link: false when it is not set; else its direction and the bullet's
    // word the follow-up bullet carries.
    virtual bool GetFollowUpLink(const BulletObject* bullet, Vector4* direction, zk_int32* word) const = 0;
    // The damage of a locally owned character to all peers (packet 29).
    virtual void SendDamageReport(const ChrDamageEvent& event) = 0;
};

// The services the damage controllers use: the installed ones, else the game's own.
ChrDamageServices& GetChrDamageServices();
// Not owned; null restores the game's own.
void SetChrDamageServices(ChrDamageServices* services);
