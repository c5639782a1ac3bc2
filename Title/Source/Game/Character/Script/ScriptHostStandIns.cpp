/*
 * Keeps event flags as a set of switched-on ids, and lets the player AI's tests and the route
 * check answer from preset fields after noting the call. The PlayerAi methods here push their name
 * and up to two arguments, with 0 for a missing one, before they answer, so calls can be compared
 * in order. The flags and the route check live in function-local statics shared by the whole
 * program, so state carries over until their Reset is called.
 */
#include "Title/Source/Game/Character/Script/ScriptHostStandIns.h"

#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"

std::set<zk_int32>& EventFlagManager::Flags() {
    static std::set<zk_int32> flags;
    return flags;
}

bool EventFlagManager::GetFlag(zk_int32 flagId) {
    return Flags().count(flagId) != 0;
}

void EventFlagManager::SetFlag(zk_int32 flagId, bool on) {
    // A set makes repeats harmless: switching on a flag that is on, or off one that is off,
    // changes nothing.
    if (on)
        Flags().insert(flagId);
    else
        Flags().erase(flagId);
}

void EventFlagManager::Reset() {
    Flags().clear();
}

bool PlayerAi::CanAct(zk_int32 a, zk_int32 b) {
    calls.push_back({"CanAct", a, b});
    return canAct;
}

zk_int32 PlayerAi::GetSlotWord(zk_int32 index) {
    calls.push_back({"GetSlotWord", index, 0});
    return slotWord;
}

bool PlayerAi::HandHasSpecialWeapon(zk_int32 a) {
    calls.push_back({"HandHasSpecialWeapon", a, 0});
    return handHasSpecialWeapon;
}

bool PlayerAi::CanActOneHand(zk_int32 a) {
    calls.push_back({"CanActOneHand", a, 0});
    return canActOneHand;
}

bool PlayerAi::StateMatches(zk_int32 a, bool flag) {
    calls.push_back({"StateMatches", a, flag ? 1 : 0});
    return stateMatches;
}

bool PlayerAi::QueryAiValue15() {
    calls.push_back({"QueryAiValue15", 0, 0});
    return aiValue15;
}

bool PlayerAi::IsGestureActive() {
    calls.push_back({"IsGestureActive", 0, 0});
    return gestureActive;
}

bool PlayerAi::HasItemInSlot(zk_int32 a) {
    calls.push_back({"HasItemInSlot", a, 0});
    return hasItemInSlot;
}

zk_int32 PlayerAi::GetWeaponClass(zk_int32 a) {
    calls.push_back({"GetWeaponClass", a, 0});
    return weaponClass;
}

bool PlayerAi::IsInStateTwo() {
    calls.push_back({"IsInStateTwo", 0, 0});
    // Read from the character's status record instead of a preset field; no character or no record
    // gives false.
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    return status != nullptr && status->playerSyncState == 2;
}

ChrOrvaneRouteCheck& ChrOrvaneRouteCheck::Get() {
    static ChrOrvaneRouteCheck check;
    return check;
}

void ChrOrvaneRouteCheck::Reset() {
    // Assigning a fresh object also empties hosts, and references obtained from Get stay valid.
    Get() = ChrOrvaneRouteCheck();
}

void ChrOrvaneRouteCheck::Run(ChrOrvaneCtrl& host) {
    ChrOrvaneRouteCheck& check = Get();
    // Noted before the target test, so runs without a search target are kept too.
    check.hosts.push_back(&host);
    if (check.hasSearchTarget) host.m_routeBlocked = check.clear ? 0 : 1;
}
