/*
 * Supplies the neutral defaults of the equipment-broken controllers: empty hooks, fixed answers,
 * and storage for the character and the request word. A variant overrides just the hooks it needs.
 */
#include "Title/Source/Game/Character/Action/ChrEquipBrokenActionCtrl.h"

ChrEquipBrokenActionCtrl::~ChrEquipBrokenActionCtrl() = default;

bool ChrEquipBrokenActionCtrl::Initialise(CharacterCtrl* character) {
    // A refused call leaves an earlier character in place.
    if (!character) return false;
    m_character = character;
    return true;
}

void ChrEquipBrokenActionCtrl::Finalise() {
    m_character = nullptr;
}
void ChrEquipBrokenActionCtrl::Update(zk_float32 dt) {
    (void)dt;
}
// Ends the busy state that hits read through IsBusy, which lasts as long as the word is non-zero.
void ChrEquipBrokenActionCtrl::ClearRequest() {
    m_request = 0;
}
void ChrEquipBrokenActionCtrl::OnHookA(zk_int32, zk_int32, zk_int32) {}
void ChrEquipBrokenActionCtrl::OnHookB(zk_int32, zk_int32, zk_int32) {}
void ChrEquipBrokenActionCtrl::OnHookC(zk_int32, zk_int32) {}
void ChrEquipBrokenActionCtrl::OnHookD() {}
void ChrEquipBrokenActionCtrl::OnBroken() {}
void ChrEquipBrokenActionCtrl::TakeDamage(zk_float32, zk_int32) {}
bool ChrEquipBrokenActionCtrl::QueryA() const {
    return false;
}
zk_int32 ChrEquipBrokenActionCtrl::QueryB() const {
    return -1;
}
bool ChrEquipBrokenActionCtrl::IsWeaponBroken() const {
    return false;
}
