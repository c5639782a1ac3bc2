/*
 * Answers the damage code's questions by passing each one to the function or controller that holds
 * the data. Where an answer is read through a pointer here, a missing link in the chain gives a
 * neutral value instead: false, zero, null or a factor of 1. One static pointer names the services
 * in use. It starts at the game's own object, SetChrDamageServices redirects it, and
 * GetChrDamageServices reads it afresh on each call, so a swap takes effect from the next call on.
 */
#include "Title/Source/Game/Character/Damage/ChrDamageServices.h"

#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Action/ChrEquipBrokenActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Map/Hit/MapGround.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Character/Network/ChrDamagePacketReceiver.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/Bullet/BulletFollowUpLinkStandIn.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"

namespace ChrDamageServicesDetail {
// Each service from its provider.
class GameDamageServices final : public ChrDamageServices {
public:
    bool IsInNoDamageState(const CharacterCtrl* character) const override {
        return ChrIsInNoDamageState(character);
    }
    bool CanTakeEventDamage(const CharacterCtrl* character, const void* controlRow) const override {
        return ChrCanTakeEventDamage(character, controlRow);
    }
    bool IsLineBlockedByMap(const Vector4& from, const Vector4& to) const override {
        return MapIsLineBlocked(from, to);
    }
    // Slot 10 of the action controller's equipment-broken controller (players only).
    bool IsEquipmentSlot10Broken(const CharacterCtrl* character) const override {
        // Each link may be absent, so the chain is walked one null test at a time. A character
        // without an action controller or an equipment-broken controller counts as not broken.
        const CharacterActionCtrl* action = character != nullptr ? character->GetActionCtrl() : nullptr;
        const ChrEquipBrokenActionCtrl* broken = action != nullptr ? action->GetEquipBrokenActionCtrl() : nullptr;
        return broken != nullptr && broken->QueryA();
    }
    void RollChance(CharacterCtrl* attacker) override { ChrChanceRoll(attacker); }
    void ClearChanceSuccess(CharacterCtrl* attacker) override { ChrChanceClearSuccess(attacker); }
    bool GetChanceSuccess(const CharacterCtrl* attacker) const override { return ChrChanceSuccess(attacker); }
    const ChrRateRecord* GetRateRecord(const CharacterCtrl* character) const override {
        return ChrRateRecordOf(character);
    }
    // The attacker's break factor: its calculator's switch rate (a player's game-data rate while
    // its switch record 2 is set; 1 otherwise and for other characters).
    zk_float32 GetBreakFactor(const CharacterCtrl* attacker) const override {
        const ChrGameParamCalculator* calculator = attacker != nullptr ? attacker->GetGameParamCalculator() : nullptr;
        // A factor of 1 leaves a product unchanged, so a missing attacker or calculator does not
        // alter the damage it enters.
        return calculator != nullptr ? calculator->GetPlayerRateA() : 1.0f;
    }
    // The product of the attacker's calculator factors against the defender, as its action
    // controller multiplies them.
    zk_float32 GetActionFactor(const CharacterCtrl* attacker, const CharacterCtrl* defender) const override {
        const CharacterActionCtrl* action = attacker != nullptr ? attacker->GetActionCtrl() : nullptr;
        // GetSpeedFactor takes a non-const character, which is why the cast is needed; the
        // interface itself keeps the defender const.
        return action != nullptr ? action->GetSpeedFactor(const_cast<CharacterCtrl*>(defender)) : 1.0f;
    }
    // The rate of the weapon in the attacker's hand against the defender's kind.
    zk_float32 GetPoiseFactor(const CharacterCtrl* attacker, const CharacterCtrl* defender,
                              zk_int32 hand) const override {
        const ChrGameParamCalculator* calculator = attacker != nullptr ? attacker->GetGameParamCalculator() : nullptr;
        // Rejecting other hands here is what lets the call below treat "not right" as left.
        if (calculator == nullptr || (hand != EquipData::kSelectorLeft && hand != EquipData::kSelectorRight))
            return 1.0f;
        // The hand becomes a 0 or 1 index: the right selector gives 1, the left gives 0.
        return calculator->GetEquipTypeRate(const_cast<CharacterCtrl*>(defender),
                                            hand == EquipData::kSelectorRight ? 1 : 0);
    }
    // The action controller's equipment-broken controller (players only).
    ChrEquipDamageRecord* GetEquipDamageRecord(CharacterCtrl* character) const override {
        const CharacterActionCtrl* action = character != nullptr ? character->GetActionCtrl() : nullptr;
        // The controller is returned as its base ChrEquipDamageRecord. The conversion needs the
        // full class definition, so the controller's header must stay included. Null means the
        // character has no such record.
        return action != nullptr ? action->GetEquipBrokenActionCtrl() : nullptr;
    }
    bool HasBulletRecord(const BulletObject* bullet) const override { return bullet != nullptr && bullet->HasRecord(); }
    zk_int32 GetBulletRecordMode(const BulletObject* bullet) const override {
        // A null bullet reports the flying mode, which a real bullet can report too;
        // HasBulletRecord is the call that tells the two apart.
        return bullet != nullptr ? bullet->GetRecordMode() : BulletObject::kRecordModeFlying;
    }
    zk_uint8 GetBulletRecordByte(const BulletObject* bullet, zk_int32 offset) const override {
        // The offset is passed on without a range test here, and 0 is also the answer for a null
        // bullet.
        return bullet != nullptr ? bullet->GetRecordByte(offset) : 0;
    }
    bool GetFollowUpLink(const BulletObject* bullet, Vector4* direction, zk_int32* word) const override {
        // Read direction and word only after a true result.
        return BulletFollowUpLinks::Find(bullet, direction, word);
    }
    void SendDamageReport(const ChrDamageEvent& event) override {
        SendDamageToAll(event);
    }
};

// Built on the first call, so it is ready even when another file's static initialiser asks for the
// services first.
GameDamageServices& Game() {
    static GameDamageServices services;
    return services;
}
// Returns a reference to the pointer itself, so the setter can assign through it. The initial
// value comes from Game(), so the pointer is valid before anything is installed.
ChrDamageServices*& Current() {
    static ChrDamageServices* current = &Game();
    return current;
}
}  // namespace ChrDamageServicesDetail

ChrDamageServices& GetChrDamageServices() {
    // No null test is needed: the pointer starts at the game's object and the setter swaps null
    // for that same object.
    return *ChrDamageServicesDetail::Current();
}

// Only the address is kept, so the installed object must outlive its use; pass null before
// destroying it. A reference fetched before the swap still points at the earlier services.
void SetChrDamageServices(ChrDamageServices* services) {
    ChrDamageServicesDetail::Current() = services != nullptr ? services : &ChrDamageServicesDetail::Game();
}
