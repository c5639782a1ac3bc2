/*
 * Answers the event tracks' questions about weapons, equipment and animation from plain fields,
 * and keeps their requests in fields, lists, counters and the game call log. Apart from
 * HasEquipAssembly and the two create methods, the character argument is ignored, so all
 * characters share one set of holds, slots and grip mode. GetChrEventTrackServices returns the
 * installed object or the built-in default. Recording actions write back into the services object
 * that created them, so it must outlive them.
 */
#include "Title/Source/Game/Character/Model/ChrEventTrackStandIns.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Graphics/Animation/TimeActEventHandler.h"

namespace ChrEventTrackStandInsDetail {

// The ghost variant of the TimeAct handler until its own lands: it has no track for any record, so
// an entry plays without effect.
class TrackLessTimeActHandler : public TimeActEventHandler {
public:
    TimeActTrack* CreateTrack(TimeActPlayerBase*, const TimeActTrackRecord*) override { return nullptr; }
    // CreateTrack hands out no track, so there is nothing to free.
    void DestroyTrack(TimeActTrack*) override {}
};

// An action of a track whose own class lands later: it records its events.
class RecordingAction : public MorphemeEventTrackAction {
public:
    RecordingAction(ChrEventTrackServices* services, zk_int32 trackUserId)
        : m_services(services), m_trackUserId(trackUserId) {}
    void Execute(const MorphemeEventTrackExecuteParams* params) override {
        if (params == nullptr) return;
        // The event goes to the services object given at creation, even if another has been
        // installed since.
        m_services->otherEvents.push_back({m_trackUserId, GetUserData(), params->begin, params->end});
        GameCallLog::AddValue("ChrEventTrackServices", "OtherAction", m_trackUserId);
    }

private:
    ChrEventTrackServices* m_services;
    zk_int32 m_trackUserId;
};

bool ValidHand(zk_int32 hand) {
    return hand == 0 || hand == 1;
}

ChrEventTrackServices g_defaultServices;
ChrEventTrackServices* g_services = nullptr;

}  // namespace ChrEventTrackStandInsDetail

ChrEventTrackServices::~ChrEventTrackServices() = default;

bool ChrEventTrackServices::HasEquipAssembly(const CharacterCtrl* character) const {
    // The flag alone isn't enough: a character without an appearance counts as having no assembly.
    return hasAssembly && character != nullptr && character->GetAppearance() != nullptr;
}

bool ChrEventTrackServices::GetHoldState(const CharacterCtrl*, zk_int32 hand) const {
    return ChrEventTrackStandInsDetail::ValidHand(hand) && holdStates[hand];
}

void ChrEventTrackServices::SetHoldState(CharacterCtrl*, zk_int32 hand, bool on) {
    if (!ChrEventTrackStandInsDetail::ValidHand(hand)) return;
    holdStates[hand] = on;
    // Hand and state share one number: hand 1 switched on is 11, hand 0 switched off is 0. A bad
    // hand returns earlier and leaves no record.
    holdStateWrites.push_back(hand * 10 + (on ? 1 : 0));
    GameCallLog::AddValue("ChrEventTrackServices", "SetHoldState", hand * 10 + (on ? 1 : 0));
}

void ChrEventTrackServices::StopWeaponAnimations(CharacterCtrl*, zk_int32 hand) {
    // A record holds the call name, hand, animation id and a number, which is the time for Start
    // and the progress for Progress; places a call doesn't use hold 0. The hand isn't checked, so
    // a bad one is recorded too.
    weaponAnimationCalls.push_back({"Stop", hand, 0, 0.0f});
}

void ChrEventTrackServices::StartWeaponAnimation(CharacterCtrl*, zk_int32 hand, zk_int32 animationId,
                                                 zk_float32 time) {
    weaponAnimationCalls.push_back({"Start", hand, animationId, time});
}

void ChrEventTrackServices::SetWeaponAnimationProgress(CharacterCtrl*, zk_int32 hand, zk_float32 progress) {
    weaponAnimationCalls.push_back({"Progress", hand, 0, progress});
}

zk_int32 ChrEventTrackServices::GetWeaponSlot(const CharacterCtrl*, zk_int32 hand) const {
    // A bad hand reads as slot 0, which is also a real slot, so the result can't reveal the error.
    return ChrEventTrackStandInsDetail::ValidHand(hand) ? weaponSlots[hand] : 0;
}

bool ChrEventTrackServices::IsWeaponSlotLocked(const CharacterCtrl*, zk_int32 hand, zk_int32 slot) const {
    return ChrEventTrackStandInsDetail::ValidHand(hand) && slot >= 0 && slot < 3 && lockedSlots[hand][slot];
}

bool ChrEventTrackServices::WeaponAsksChangeReset(const CharacterCtrl*, zk_int32 hand) const {
    return ChrEventTrackStandInsDetail::ValidHand(hand) && asksChangeReset[hand];
}

void ChrEventTrackServices::SetWeaponSlot(CharacterCtrl*, zk_int32 hand, zk_int32 slot) {
    if (ChrEventTrackStandInsDetail::ValidHand(hand)) weaponSlots[hand] = slot;
    // This is logged even when the hand is bad and no slot changed. Hand 1 with slot 2 gives 12,
    // and the number stays unambiguous only for slots 0-9.
    GameCallLog::AddValue("ChrEventTrackServices", "SetWeaponSlot", hand * 10 + slot);
}

void ChrEventTrackServices::ReportSlotChange(CharacterCtrl*, zk_int32 hand, zk_int32 slot) {
    slotReports.push_back(hand * 10 + slot);
}

bool ChrEventTrackServices::IsEquipmentFrozen(const CharacterCtrl*) const {
    return frozen;
}

void ChrEventTrackServices::ChangeEquipment(CharacterCtrl*, zk_int32 hand) {
    equipmentChanges.push_back(hand);
}

void ChrEventTrackServices::RefreshAppearance(CharacterCtrl*) {
    ++appearanceRefreshes;
}

zk_int32 ChrEventTrackServices::GetGripMode(const CharacterCtrl*) const {
    return gripMode;
}

void ChrEventTrackServices::SetGripMode(CharacterCtrl*, zk_int32 mode) {
    gripMode = mode;
}

void ChrEventTrackServices::MarkAppearanceForRebuild(CharacterCtrl*) {
    ++rebuildMarks;
}

TimeActData* ChrEventTrackServices::GetTimeActData(const CharacterCtrl*, zk_int32 index) const {
    return index >= 0 && index < 3 ? timeActData[index] : nullptr;
}

TimeActEventHandler* ChrEventTrackServices::CreateGhostTimeActHandler(CharacterCtrl* character) {
    if (character == nullptr) return nullptr;
    TimeActEventHandler* handler =
        new (character->GetAllocator()) ChrEventTrackStandInsDetail::TrackLessTimeActHandler();
    // A failed allocation isn't counted, so the counter matches the handlers handed out.
    if (handler != nullptr) ++ghostHandlersCreated;
    return handler;
}

MorphemeEventTrackAction* ChrEventTrackServices::CreateOtherAction(CharacterCtrl* character,
                                                                   zk_int32 trackUserId) {
    if (character == nullptr) return nullptr;
    return new (character->GetAllocator()) ChrEventTrackStandInsDetail::RecordingAction(this, trackUserId);
}

ChrEventTrackServices& GetChrEventTrackServices() {
    return ChrEventTrackStandInsDetail::g_services != nullptr
               ? *ChrEventTrackStandInsDetail::g_services
               : ChrEventTrackStandInsDetail::g_defaultServices;
}

// Only the pointer is kept, so the caller must keep the object alive until it is replaced. Null
// brings back the default.
void SetChrEventTrackServices(ChrEventTrackServices* services) {
    ChrEventTrackStandInsDetail::g_services = services;
}
