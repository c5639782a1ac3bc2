// A recording stand-in of what the damage reaction controller asks of its neighbours: it answers from fields that tests set (by default as the game's own services
// do) and records what it was handed.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Damage/ChrDamageServices.h"

// Plays the neighbours of the damage reaction controller: most queries return a public field that
// a test may change between calls, and a few return fixed neutral values. Line casts, chance rolls
// and chance clears are logged in vectors. Answers and logs are independent, so logging a chance
// roll does not alter the chance result. The line-cast query is const, which is why its log is
// mutable.
class RecordingChrDamageServices : public ChrDamageServices {
public:
    bool IsInNoDamageState(const CharacterCtrl*) const override { return noDamageState; }
    bool CanTakeEventDamage(const CharacterCtrl*, const void*) const override { return eventDamageAllowed; }
    bool IsLineBlockedByMap(const Vector4& from, const Vector4& to) const override {
        // Each cast adds two entries, start then end: cast number i sits at 2i and 2i + 1, and the
        // number of casts is half the size.
        lineCasts.push_back(from);
        lineCasts.push_back(to);
        return lineBlocked;
    }
    bool IsEquipmentSlot10Broken(const CharacterCtrl*) const override { return slot10Broken; }
    // Only notes the attacker; GetChanceSuccess goes on returning what the test put in
    // chanceSuccess.
    void RollChance(CharacterCtrl* attacker) override { chanceRolls.push_back(attacker); }
    void ClearChanceSuccess(CharacterCtrl* attacker) override { chanceClears.push_back(attacker); }
    bool GetChanceSuccess(const CharacterCtrl*) const override { return chanceSuccess; }
    const ChrRateRecord* GetRateRecord(const CharacterCtrl*) const override { return nullptr; }
    // A factor of 1 leaves a product unchanged, as do the two below.
    zk_float32 GetBreakFactor(const CharacterCtrl*) const override { return 1.0f; }
    zk_float32 GetActionFactor(const CharacterCtrl*, const CharacterCtrl*) const override { return 1.0f; }
    zk_float32 GetPoiseFactor(const CharacterCtrl*, const CharacterCtrl*, zk_int32) const override {
        return 1.0f;
    }
    ChrEquipDamageRecord* GetEquipDamageRecord(CharacterCtrl*) const override { return equipDamageRecord; }
    bool HasBulletRecord(const BulletObject*) const override { return bulletHasRecord; }
    zk_int32 GetBulletRecordMode(const BulletObject*) const override { return bulletMode; }
    zk_uint8 GetBulletRecordByte(const BulletObject*, zk_int32 offset) const override {
        // Two offsets have a field behind them; asking for 261, for example, gives 0.
        return offset == 260 ? bulletByte260 : offset == 263 ? bulletByte263 : 0;
    }
    // Both outputs are written even when the answer is false, so neither pointer may be null.
    bool GetFollowUpLink(const BulletObject*, Vector4* direction, zk_int32* word) const override {
        *direction = followUpDirection;
        *word = followUpWord;
        return followUpLink;
    }
    void SendDamageReport(const ChrDamageEvent&) override {}

    bool noDamageState = false;
    bool eventDamageAllowed = true;
    bool lineBlocked = false;
    bool chanceSuccess = false;
    // Not owned: the test keeps the record alive while the controller may use it.
    ChrEquipDamageRecord* equipDamageRecord = nullptr;
    bool slot10Broken = false;
    bool bulletHasRecord = true;
    zk_int32 bulletMode = 0;
    zk_uint8 bulletByte260 = 0;
    zk_uint8 bulletByte263 = 0;
    bool followUpLink = false;
    Vector4 followUpDirection = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 followUpWord = -1;

    // What was asked: the line casts, chance rolls and clears.
    mutable std::vector<Vector4> lineCasts;
    std::vector<CharacterCtrl*> chanceRolls;
    std::vector<CharacterCtrl*> chanceClears;
};
