/*
 * Forwards what the animation event actions need from a character's equipment and resources to the
 * code that does the work. Nearly all calls go straight to ChrEquipAssembly with their arguments
 * unchanged; TimeAct data comes from the character's resource list, and hiding or showing a hand's
 * weapon goes to ChrAsm. The methods here read and write no member of the services object, so
 * whatever they change lives with the character. Callers reach the object through
 * GetChrEventTrackServices, which hands out the installed one or else the built-in one.
 */
#include "Title/Source/Game/Character/Model/Animation/ChrEventTrackServices.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActTrackCtrls.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

namespace ChrEventTrackServicesDetail {
// The fallback object; it has static storage, so no caller may delete it.
ChrEventTrackServices g_game;
// Null means that g_game is in use. The pointer is not owned: nothing here deletes what it points
// to.
ChrEventTrackServices* g_services = nullptr;
}  // namespace ChrEventTrackServicesDetail

ChrEventTrackServices::~ChrEventTrackServices() = default;

bool ChrEventTrackServices::HasEquipAssembly(const CharacterCtrl* character) const {
    return ChrEquipAssembly::Has(character);
}
bool ChrEventTrackServices::GetHoldState(const CharacterCtrl* character, zk_int32 hand) const {
    return ChrEquipAssembly::GetHoldState(character, hand);
}
void ChrEventTrackServices::SetHoldState(CharacterCtrl* character, zk_int32 hand, bool on) {
    ChrEquipAssembly::SetHoldState(character, hand, on);
}
void ChrEventTrackServices::StopWeaponAnimations(CharacterCtrl* character, zk_int32 hand) {
    ChrEquipAssembly::StopWeaponAnimations(character, hand);
}
void ChrEventTrackServices::StartWeaponAnimation(CharacterCtrl* character, zk_int32 hand,
                                                 zk_int32 animationId, zk_float32 time) {
    ChrEquipAssembly::StartWeaponAnimation(character, hand, animationId, time);
}
void ChrEventTrackServices::SetWeaponAnimationProgress(CharacterCtrl* character, zk_int32 hand,
                                                       zk_float32 progress) {
    ChrEquipAssembly::SetWeaponAnimationProgress(character, hand, progress);
}
zk_int32 ChrEventTrackServices::GetWeaponSlot(const CharacterCtrl* character, zk_int32 hand) const {
    return ChrEquipAssembly::GetWeaponSlot(character, hand);
}
bool ChrEventTrackServices::IsWeaponSlotLocked(const CharacterCtrl* character, zk_int32 hand,
                                               zk_int32 slot) const {
    return ChrEquipAssembly::IsWeaponSlotLocked(character, hand, slot);
}
bool ChrEventTrackServices::WeaponAsksChangeReset(const CharacterCtrl* character, zk_int32 hand) const {
    return ChrEquipAssembly::WeaponAsksChangeReset(character, hand);
}
void ChrEventTrackServices::SetWeaponSlot(CharacterCtrl* character, zk_int32 hand, zk_int32 slot) {
    ChrEquipAssembly::SetWeaponSlot(character, hand, slot);
}
void ChrEventTrackServices::ReportSlotChange(CharacterCtrl* character, zk_int32 hand, zk_int32 slot) {
    ChrEquipAssembly::ReportSlotChange(character, hand, slot);
}
bool ChrEventTrackServices::IsEquipmentFrozen(const CharacterCtrl* character) const {
    return ChrEquipAssembly::IsFrozen(character);
}
void ChrEventTrackServices::ChangeEquipment(CharacterCtrl* character, zk_int32 hand) {
    ChrEquipAssembly::ChangeEquipment(character, hand);
}
void ChrEventTrackServices::RefreshAppearance(CharacterCtrl* character) {
    ChrEquipAssembly::RefreshAppearance(character);
}
zk_int32 ChrEventTrackServices::GetGripMode(const CharacterCtrl* character) const {
    return ChrEquipAssembly::GetGripMode(character);
}
void ChrEventTrackServices::SetGripMode(CharacterCtrl* character, zk_int32 mode) {
    ChrEquipAssembly::SetGripMode(character, mode);
}
void ChrEventTrackServices::MarkAppearanceForRebuild(CharacterCtrl* character) {
    ChrEquipAssembly::MarkAppearanceForRebuild(character);
}
// The index goes on as given, with no range check at this level.
TimeActData* ChrEventTrackServices::GetTimeActData(const CharacterCtrl* character, zk_int32 index) const {
    return ChrResourceTimeActData(character, index);
}
// A null character gives null before its allocator is asked for. The handler's memory comes from
// the character's allocator, which the handler is also given, so it must be returned there and not
// through a plain delete.
TimeActEventHandler* ChrEventTrackServices::CreateGhostTimeActHandler(CharacterCtrl* character) {
    if (character == nullptr) return nullptr;
    ZKKR::ZKAllocator* allocator = character->GetAllocator();
    return new (allocator) GhostChrMorphemeTimeActEventHandler(allocator, character);
}
void ChrEventTrackServices::HideHandWeapon(CharacterCtrl* character, zk_int32 hand) {
    ChrAsm::HideHandWeapon(character, hand);
}
void ChrEventTrackServices::ShowHandWeapon(CharacterCtrl* character, zk_int32 hand) {
    ChrAsm::SetHandVisible(character, hand, true);
}

// The choice is made anew on each call, so a newly installed object is seen from the next call on.
// A reference kept from before still names the earlier object.
ChrEventTrackServices& GetChrEventTrackServices() {
    return ChrEventTrackServicesDetail::g_services != nullptr ? *ChrEventTrackServicesDetail::g_services
                                                              : ChrEventTrackServicesDetail::g_game;
}

// The caller keeps ownership and must keep the object alive until another call replaces it.
// Passing null brings g_game back: after Set(&a) and then Set(nullptr), the getter returns g_game
// again. The pointer is written without a lock, so set it on the thread that uses the services.
void SetChrEventTrackServices(ChrEventTrackServices* services) {
    ChrEventTrackServicesDetail::g_services = services;
}
