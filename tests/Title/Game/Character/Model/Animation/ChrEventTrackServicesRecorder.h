// A recording stand-in of what the character's animation event-track actions ask outside themselves:
// it answers from fields that tests set and records what it was handed, in its fields and in the
// shared GameCallLog as "ChrEventTrackServices.<Hook>".
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrEventTrackServices.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

class RecordingChrEventTrackServices : public ChrEventTrackServices {
public:
    // ---- The equipment assembly. Hands are 0 and 1.
    // The character has an assembly (by default: it has an appearance).
    bool HasEquipAssembly(const CharacterCtrl* character) const override;
    bool GetHoldState(const CharacterCtrl* character, zk_int32 hand) const override;
    void SetHoldState(CharacterCtrl* character, zk_int32 hand, bool on) override;
    void StopWeaponAnimations(CharacterCtrl* character, zk_int32 hand) override;
    void StartWeaponAnimation(CharacterCtrl* character, zk_int32 hand, zk_int32 animationId,
                              zk_float32 time) override;
    // Moves the hand's weapon animations to a share (0 to 1) of their length.
    void SetWeaponAnimationProgress(CharacterCtrl* character, zk_int32 hand, zk_float32 progress) override;
    // The hand's weapon slot (0 to 2); whether the equipment data marks a slot as locked; whether
    // the hand's current weapon entry asks for the weapon-change reset.
    zk_int32 GetWeaponSlot(const CharacterCtrl* character, zk_int32 hand) const override;
    bool IsWeaponSlotLocked(const CharacterCtrl* character, zk_int32 hand, zk_int32 slot) const override;
    bool WeaponAsksChangeReset(const CharacterCtrl* character, zk_int32 hand) const override;
    void SetWeaponSlot(CharacterCtrl* character, zk_int32 hand, zk_int32 slot) override;
    // The equipment bookkeeping hears of a changed slot.
    void ReportSlotChange(CharacterCtrl* character, zk_int32 hand, zk_int32 slot) override;
    // The equipment data is in its frozen mode (no appearance refresh after a slot change).
    bool IsEquipmentFrozen(const CharacterCtrl* character) const override;
    void ChangeEquipment(CharacterCtrl* character, zk_int32 hand) override;
    void RefreshAppearance(CharacterCtrl* character) override;
    zk_int32 GetGripMode(const CharacterCtrl* character) const override;
    void SetGripMode(CharacterCtrl* character, zk_int32 mode) override;
    void MarkAppearanceForRebuild(CharacterCtrl* character) override;
    void HideHandWeapon(CharacterCtrl* character, zk_int32 hand) override;
    void ShowHandWeapon(CharacterCtrl* character, zk_int32 hand) override;

    // ---- TimeAct. The character's TimeAct data set 0 to 2 (null: none).
    TimeActData* GetTimeActData(const CharacterCtrl* character, zk_int32 index) const override;
    // The ghost variant of the TimeAct handler (for characters whose type has no body effects) on
    // the character's allocator, which its user deletes it to; null without memory.
    TimeActEventHandler* CreateGhostTimeActHandler(CharacterCtrl* character) override;

    // Answers.
    bool hasAssembly = true;
    bool holdStates[2] = {false, false};
    zk_int32 weaponSlots[2] = {0, 0};
    bool lockedSlots[2][3] = {};
    bool asksChangeReset[2] = {false, false};
    bool frozen = false;
    zk_int32 gripMode = 0;
    TimeActData* timeActData[3] = {nullptr, nullptr, nullptr};

    // What was asked. A weapon animation call: its hook, hand, id and time or progress.
    struct WeaponAnimationCall {
        const char* hook;
        zk_int32 hand;
        zk_int32 animationId;
        zk_float32 value;
    };
    std::vector<WeaponAnimationCall> weaponAnimationCalls;
    // Each hold-state write as hand * 10 + on.
    std::vector<zk_int32> holdStateWrites;
    std::vector<zk_int32> slotReports;
    std::vector<zk_int32> equipmentChanges;
    zk_int32 appearanceRefreshes = 0;
    zk_int32 rebuildMarks = 0;
    zk_int32 ghostHandlersCreated = 0;
    // Each weapon display change in order, as hand * 10 + shown.
    std::vector<zk_int32> handDisplayCalls;
};

namespace ChrEventTrackServicesRecorderDetail {

inline bool ValidHand(zk_int32 hand) {
    return hand == 0 || hand == 1;
}

}  // namespace ChrEventTrackServicesRecorderDetail

inline bool RecordingChrEventTrackServices::HasEquipAssembly(const CharacterCtrl* character) const {
    return hasAssembly && character != nullptr && character->GetAppearance() != nullptr;
}

inline bool RecordingChrEventTrackServices::GetHoldState(const CharacterCtrl*, zk_int32 hand) const {
    return ChrEventTrackServicesRecorderDetail::ValidHand(hand) && holdStates[hand];
}

inline void RecordingChrEventTrackServices::SetHoldState(CharacterCtrl*, zk_int32 hand, bool on) {
    if (!ChrEventTrackServicesRecorderDetail::ValidHand(hand)) return;
    holdStates[hand] = on;
    holdStateWrites.push_back(hand * 10 + (on ? 1 : 0));
    GameCallLog::AddValue("ChrEventTrackServices", "SetHoldState", hand * 10 + (on ? 1 : 0));
}

inline void RecordingChrEventTrackServices::StopWeaponAnimations(CharacterCtrl*, zk_int32 hand) {
    weaponAnimationCalls.push_back({"Stop", hand, 0, 0.0f});
}

inline void RecordingChrEventTrackServices::StartWeaponAnimation(CharacterCtrl*, zk_int32 hand,
                                                                 zk_int32 animationId, zk_float32 time) {
    weaponAnimationCalls.push_back({"Start", hand, animationId, time});
}

inline void RecordingChrEventTrackServices::SetWeaponAnimationProgress(CharacterCtrl*, zk_int32 hand,
                                                                       zk_float32 progress) {
    weaponAnimationCalls.push_back({"Progress", hand, 0, progress});
}

inline zk_int32 RecordingChrEventTrackServices::GetWeaponSlot(const CharacterCtrl*, zk_int32 hand) const {
    return ChrEventTrackServicesRecorderDetail::ValidHand(hand) ? weaponSlots[hand] : 0;
}

inline bool RecordingChrEventTrackServices::IsWeaponSlotLocked(const CharacterCtrl*, zk_int32 hand,
                                                               zk_int32 slot) const {
    return ChrEventTrackServicesRecorderDetail::ValidHand(hand) && slot >= 0 && slot < 3 &&
           lockedSlots[hand][slot];
}

inline bool RecordingChrEventTrackServices::WeaponAsksChangeReset(const CharacterCtrl*, zk_int32 hand) const {
    return ChrEventTrackServicesRecorderDetail::ValidHand(hand) && asksChangeReset[hand];
}

inline void RecordingChrEventTrackServices::SetWeaponSlot(CharacterCtrl*, zk_int32 hand, zk_int32 slot) {
    if (ChrEventTrackServicesRecorderDetail::ValidHand(hand)) weaponSlots[hand] = slot;
    GameCallLog::AddValue("ChrEventTrackServices", "SetWeaponSlot", hand * 10 + slot);
}

inline void RecordingChrEventTrackServices::ReportSlotChange(CharacterCtrl*, zk_int32 hand, zk_int32 slot) {
    slotReports.push_back(hand * 10 + slot);
}

inline bool RecordingChrEventTrackServices::IsEquipmentFrozen(const CharacterCtrl*) const {
    return frozen;
}

inline void RecordingChrEventTrackServices::ChangeEquipment(CharacterCtrl*, zk_int32 hand) {
    equipmentChanges.push_back(hand);
}

inline void RecordingChrEventTrackServices::RefreshAppearance(CharacterCtrl*) {
    ++appearanceRefreshes;
}

inline zk_int32 RecordingChrEventTrackServices::GetGripMode(const CharacterCtrl*) const {
    return gripMode;
}

inline void RecordingChrEventTrackServices::SetGripMode(CharacterCtrl*, zk_int32 mode) {
    gripMode = mode;
}

inline void RecordingChrEventTrackServices::MarkAppearanceForRebuild(CharacterCtrl*) {
    ++rebuildMarks;
}

inline void RecordingChrEventTrackServices::HideHandWeapon(CharacterCtrl*, zk_int32 hand) {
    handDisplayCalls.push_back(hand * 10);
}

inline void RecordingChrEventTrackServices::ShowHandWeapon(CharacterCtrl*, zk_int32 hand) {
    handDisplayCalls.push_back(hand * 10 + 1);
}

inline TimeActData* RecordingChrEventTrackServices::GetTimeActData(const CharacterCtrl*,
                                                                   zk_int32 index) const {
    return index >= 0 && index < 3 ? timeActData[index] : nullptr;
}

inline TimeActEventHandler* RecordingChrEventTrackServices::CreateGhostTimeActHandler(
    CharacterCtrl* character) {
    if (character == nullptr) return nullptr;
    TimeActEventHandler* handler = ChrEventTrackServices::CreateGhostTimeActHandler(character);
    if (handler != nullptr) ++ghostHandlersCreated;
    return handler;
}

