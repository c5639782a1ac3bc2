/*
 * Answers the time act service calls from values that tests set, and records what was asked.
 * Requests go into lists on the service object, some also into the shared call log, while
 * yes-or-no questions are mostly answered from plain fields. Slot effect calls are recorded and
 * then still passed to the slot control when there is one. Installing null restores the default
 * object and wipes its records, so a test can begin from a fresh state.
 */
#include "Title/Source/Game/Character/Model/ChrTimeActStandIns.h"

#include <algorithm>

#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterManager.h"
#include "Title/Source/Game/World/GameManager.h"

namespace ChrTimeActStandInsDetail {

ChrTimeActServices& DefaultServices() {
    // Lives for the whole run at one address, which SetChrTimeActServices relies on when it
    // rebuilds the object in place.
    static ChrTimeActServices services;
    return services;
}
// Not owned; null selects the default object.
ChrTimeActServices* g_installed = nullptr;

// One name for the log entries of all service methods, so a test can look them up under a single
// class.
constexpr const char* kWho = "ChrTimeActServices";

bool Contains(const std::vector<zk_int32>& values, zk_int32 value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace ChrTimeActStandInsDetail

ChrTimeActServices* GetChrTimeActServices() {
    using namespace ChrTimeActStandInsDetail;
    return g_installed != nullptr ? g_installed : &DefaultServices();
}

void SetChrTimeActServices(ChrTimeActServices* services) {
    using namespace ChrTimeActStandInsDetail;
    g_installed = services;
    if (services == nullptr) {
        // Destroying and rebuilding in place resets recorded lists, settings and the handle
        // counter together. Pointers to the default object stay usable because the address is the
        // same, but references into its old lists do not.
        DefaultServices().~ChrTimeActServices();
        new (&DefaultServices()) ChrTimeActServices();
    }
}

bool ChrTimeActServices::PrepareAttack(CharacterCtrl* character, zk_int32 attackId, AttackRequest* request,
                                       zk_float32* cost) {
    (void)character;
    GameCallLog::AddValue(ChrTimeActStandInsDetail::kWho, "PrepareAttack", attackId);
    // The attempt is already logged at this point, and on failure request and cost are left
    // untouched.
    if (!prepareAttackResult) return false;
    *request = preparedAttack;
    *cost = preparedCost;
    return true;
}

bool ChrTimeActServices::PrepareBulletEmission(CharacterCtrl* character, zk_int32 bulletId,
                                               ChrBulletRequest* request, zk_int32* emissionCount) {
    (void)character;
    GameCallLog::AddValue(ChrTimeActStandInsDetail::kWho, "PrepareBulletEmission", bulletId);
    // Same contract as PrepareAttack: a refusal is logged but writes neither output.
    if (!prepareBulletResult) return false;
    *request = preparedBullet;
    *emissionCount = preparedEmissionCount;
    return true;
}

zk_int32 ChrTimeActServices::StartCameraRequest(zk_int32 kind, zk_int32 value, zk_int32 argument,
                                                CharacterCtrl* character) {
    (void)character;
    GameCallLog::AddValue(ChrTimeActStandInsDetail::kWho, "StartCameraRequest", kind);
    // Cameras, equipment effects and sounds draw from this one counter, so a handle of one kind
    // does not turn up again as another.
    const zk_int32 handle = nextHandle++;
    startedCameras.push_back({handle, kind, value, argument});
    return handle;
}

void ChrTimeActServices::EndCameraRequest(zk_int32 request) {
    // Ending request 0 leaves no trace in the log or in endedCameras, so tests see only requests
    // that were real to the caller.
    if (request == 0) return;
    GameCallLog::AddValue(ChrTimeActStandInsDetail::kWho, "EndCameraRequest", request);
    endedCameras.push_back(request);
}

bool ChrTimeActServices::FindThrowPairGrabValue(CharacterCtrl* character, CharacterCtrl** second,
                                                zk_int32* value) {
    (void)character;
    // Both outputs keep their values when no pair is set up.
    if (!throwPairFound) return false;
    *second = throwPairSecond;
    *value = grabValue;
    return true;
}

bool ChrTimeActServices::IsLocalPlayer(const CharacterCtrl* character) {
    if (character == nullptr) return false;
    // A local player set by a test decides alone; the game's player 0 is asked only when none is
    // set.
    if (localPlayer != nullptr) return character == localPlayer;
    GameManager* game = GetGameManager();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const CharacterCtrlBase* player = characters != nullptr ? characters->GetPlayer(0) : nullptr;
    return player != nullptr && static_cast<const CharacterCtrlBase*>(character) == player;
}

zk_int32 ChrTimeActServices::CreateSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId, zk_int32 effectId,
                                           zk_int32 dummyPoly, bool allDummyPolys, bool follow) {
    // Recorded before the null test, so a call without a slot control shows up too, though it
    // returns -1. Both flags are kept here even though the slot control does not receive them.
    createdSlots.push_back({slots, slotId, effectId, dummyPoly, allDummyPolys, follow});
    return slots != nullptr ? slots->CreateSlotSfx(slotId, effectId, dummyPoly) : -1;
}

bool ChrTimeActServices::IsSlotInUse(SfxSlotCtrl* slots, zk_int32 slotId) {
    // Slots listed as busy count as in use even without a slot control; after that the live
    // effects are searched for the slot id.
    if (ChrTimeActStandInsDetail::Contains(busySlots, slotId)) return true;
    if (slots == nullptr) return false;
    for (const SfxSlotCtrl::LiveSfx& live : slots->liveEffects)
        if (live.slotId == slotId) return true;
    return false;
}

void ChrTimeActServices::EndSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId, zk_int32 value) {
    // Uses the same record layout as CreateSlotSfx, with the value in the place of the effect id
    // and fillers after it.
    endedSlots.push_back({slots, slotId, value, 0, false, false});
    if (slots != nullptr) slots->EndSlotSfx(slotId, static_cast<zk_float32>(value));
}

void ChrTimeActServices::DeleteSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId) {
    // Only the slot control and slot id carry meaning in this record; the rest are fillers.
    deletedSlots.push_back({slots, slotId, 0, 0, false, false});
    if (slots != nullptr) slots->StopSlotSfx(slotId);
}

bool ChrTimeActServices::AllowsEffectBookkeeping(CharacterCtrl* character) {
    (void)character;
    return allowsBookkeeping;
}

void ChrTimeActServices::NoteSlotSfx(CharacterCtrl* character, zk_int32 slotId) {
    (void)character;
    notedSlots.push_back(slotId);
}

bool ChrTimeActServices::IsDummyPolyPartHidden(CharacterCtrl* character, zk_int32 dummyPoly) {
    (void)character;
    // The character is ignored, so a listed dummy poly is hidden for everyone.
    return ChrTimeActStandInsDetail::Contains(hiddenDummyPolys, dummyPoly);
}

zk_int32 ChrTimeActServices::AcquireEquipEffect(CharacterCtrl* character, zk_int32 slotId, zk_int32 effectId,
                                                zk_int32 dummyPoly) {
    (void)character;
    (void)slotId;
    (void)dummyPoly;
    // A refusal returns 0, uses up no handle and records nothing.
    if (!equipCacheAccepts) return 0;
    acquiredEquipEffects.push_back(effectId);
    const zk_int32 handle = nextHandle++;
    // A new handle is valid at once; a test makes it stale by taking it out of this list.
    validEquipHandles.push_back(handle);
    return handle;
}

bool ChrTimeActServices::IsEquipEffectValid(zk_int32 handle) {
    // 0 is the refusal value of AcquireEquipEffect, so it is invalid even if a test lists it.
    return handle != 0 && ChrTimeActStandInsDetail::Contains(validEquipHandles, handle);
}

void ChrTimeActServices::RefreshEquipEffect(zk_int32 handle) {
    // Recorded without checking validity, so refreshes of stale handles can be seen as well.
    refreshedEquipHandles.push_back(handle);
}

bool ChrTimeActServices::IsSoundSystemUp() {
    return soundSystemUp;
}

bool ChrTimeActServices::GetStateOperation(CharacterCtrl* character) {
    (void)character;
    return stateOperation;
}

zk_int32 ChrTimeActServices::GetGroundMaterial(CharacterCtrl* character) {
    (void)character;
    return groundMaterial;
}

zk_int32 ChrTimeActServices::GetGroundKind(CharacterCtrl* character) {
    (void)character;
    return groundKind;
}

zk_int32 ChrTimeActServices::ComposeSoundId(const ChrTimeActSoundComposition& composition, bool* second) {
    // Type 2, id 345 and value 7 give 2034507. The parts stay readable side by side while the
    // value is below 100 and the id below 10000.
    composedSounds.push_back(composition);
    // Callers that do not care about a second sound may pass null.
    if (second != nullptr) *second = composeAsksSecond;
    // A readable stand-in identifier: type, id and value side by side.
    return composition.typeValue * 1000000 + composition.soundId * 100 + composition.value;
}

zk_int32 ChrTimeActServices::ComposeDirectSoundId(zk_int32 soundId, zk_int32 value) {
    // Id 345 with value 7 gives 34507, the same as ComposeSoundId with type 0.
    return soundId * 100 + value;
}

zk_int32 ChrTimeActServices::PlayAttached(CharacterCtrl* character, zk_int32 soundId) {
    (void)character;
    GameCallLog::AddValue(ChrTimeActStandInsDetail::kWho, "PlayAttached", soundId);
    const zk_int32 handle = nextHandle++;
    // Marked as attached; the zero position is a filler, since the sound has no point of its own.
    playedSounds.push_back({handle, soundId, true, {0.0f, 0.0f, 0.0f, 0.0f}, false});
    return handle;
}

zk_int32 ChrTimeActServices::PlaySoundAt(const Vector4& position, zk_int32 soundId, bool keepPlaying) {
    GameCallLog::AddValue(ChrTimeActStandInsDetail::kWho, "PlaySoundAt", soundId);
    const zk_int32 handle = nextHandle++;
    // Marked as not attached, with the position and the keep-playing flag as they were given.
    playedSounds.push_back({handle, soundId, false, position, keepPlaying});
    return handle;
}

void ChrTimeActServices::TrackSound(CharacterCtrl* character, zk_int32 handle) {
    (void)character;
    // Stored even if no play call returned the handle; the character is not kept.
    trackedSounds.push_back(handle);
}

void ChrMorphemeTimeActTrackStandIn::BeginFrame() {
    ++beginFrameCount;
    // Logged under the track's own name, so several tracks can be told apart in the shared log.
    GameCallLog::Add(name, "BeginFrame");
}

void ChrMorphemeTimeActTrackStandIn::OnEvent(const MorphemeTimeActEventInfo& info) {
    ++eventCount;
    // Only the event's type is kept, as the logged value; the rest of the info is not stored.
    GameCallLog::AddValue(name, "OnEvent", info.type);
}
