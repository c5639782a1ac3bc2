// A recording stand-in of what a character's TimeAct tracks reach outside themselves: it answers
// from fields that tests set and records what it was asked, in its fields and in the shared
// GameCallLog as "ChrTimeActServices.<Hook>".
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActServices.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ChrTimeActServicesRecorderDetail {
// The first half of the log entries that attack and bullet preparation, camera requests and the
// two play hooks write. The other hooks add no log line here and leave at most a field entry, so a
// test that checks call order through the log sees just those six.
constexpr const char* kWho = "ChrTimeActServices";
// A linear search, so the lists may be unsorted and hold a number twice; an empty list answers
// false.
inline bool Contains(const std::vector<zk_int32>& values, zk_int32 value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}
}  // namespace ChrTimeActServicesRecorderDetail

// Tests set the answer fields before a track runs and read the lists afterwards. Nothing here
// empties a list or resets the handle counter, so records add up over the life of the object: a
// test with two phases must clear the list itself or expect the running total.
class RecordingChrTimeActServices : public ChrTimeActServices {
public:
    // ---- Attack-damage preparation: false when the id yields no hit definition (or no
    // emission); else the request to start and the stamina cost (or the emission count).
    bool PrepareAttack(CharacterCtrl* character, zk_int32 attackId, AttackRequest* request,
                       zk_float32* cost) override;
    // Works as PrepareAttack does, with the emission count in place of the cost. On false both
    // outputs keep what the caller had in them.
    bool PrepareBulletEmission(CharacterCtrl* character, zk_int32 bulletId, ChrBulletRequest* request,
                               zk_int32* emissionCount) override;

    // ---- Camera requests: the request's handle (0 for none); ending 0 does nothing.
    zk_int32 StartCameraRequest(zk_int32 kind, zk_int32 value, zk_int32 argument,
                                CharacterCtrl* character) override;
    void EndCameraRequest(zk_int32 request) override;
    // The throw pair registered under the character's grab key: its second member and the grab
    // row's value at +0x4C; false without a pair or without the row.
    bool FindThrowPairGrabValue(CharacterCtrl* character, CharacterCtrl** second,
                                zk_int32* grabValue) override;
    // Whether the character is the local player.
    bool IsLocalPlayer(const CharacterCtrl* character) override;

    // ---- Effect slots. Create answers the effect's handle (negative for none).
    zk_int32 CreateSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId, zk_int32 effectId, zk_int32 dummyPoly,
                           bool allDummyPolys, bool follow) override;
    bool IsSlotInUse(SfxSlotCtrl* slots, zk_int32 slotId) override;
    // Ends the slot's effects after value (the effects' own fade).
    void EndSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId, zk_int32 value) override;
    // Deletes the slot's effects at once.
    void DeleteSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId) override;
    // The character's effect bookkeeping of slot effects, and whether its status allows it.
    bool AllowsEffectBookkeeping(CharacterCtrl* character) override;
    void NoteSlotSfx(CharacterCtrl* character, zk_int32 slotId) override;

    // ---- Equipment: part hiding and the equipment-effect cache (handles; 0 is none).
    bool IsDummyPolyPartHidden(CharacterCtrl* character, zk_int32 dummyPoly) override;
    zk_int32 AcquireEquipEffect(CharacterCtrl* character, zk_int32 slotId, zk_int32 effectId,
                                zk_int32 dummyPoly) override;
    bool IsEquipEffectValid(CharacterCtrl* character, zk_int32 handle) override;
    void RefreshEquipEffect(CharacterCtrl* character, zk_int32 handle) override;

    // ---- Sound.
    bool IsSoundSystemUp() override;
    // The character's state operation the sound conditions test.
    bool GetStateOperation(CharacterCtrl* character) override;
    // The ground material and ground kind of the character.
    zk_int32 GetGroundMaterial(CharacterCtrl* character) override;
    zk_int32 GetGroundKind(CharacterCtrl* character) override;
    // The identifier, and whether the composition asks for a second sound.
    bool ComposeSoundId(const ChrTimeActSoundComposition& composition, AppSoundID* out, bool* second) override;
    // The identifier built from an id and a value alone.
    void ComposeDirectSoundId(zk_int32 soundId, zk_int32 value, zk_int32 category, AppSoundID* out) override;
    // Handles (0 for none).
    zk_int32 PlayAttached(CharacterCtrl* character, const AppSoundID& id, zk_int32 dummyPoly,
                          bool keepPlaying) override;
    zk_int32 PlaySoundAt(CharacterCtrl* character, const Vector4& position, const AppSoundID& id,
                         bool keepPlaying) override;
    // Hands a sound that belongs to the character to its sound bookkeeping.
    void TrackSound(CharacterCtrl* character, zk_int32 handle) override;

    // ---- What the fake answers and was asked.
    bool prepareAttackResult = false;
    // Handed out as a copy, and just when prepareAttackResult is true; setting this field alone
    // leaves the attack refused.
    AttackRequest preparedAttack;
    zk_float32 preparedCost = 0.0f;
    bool prepareBulletResult = false;
    ChrBulletRequest preparedBullet;
    zk_int32 preparedEmissionCount = 0;
    // One counter serves camera requests, equipment effects and sounds, so no two of them share a
    // handle: a camera request that gets 100 is followed by a sound that gets 101. Starting above
    // 0 keeps a handle apart from the 0 that means none. Effect slots don't draw from it, as their
    // handles come from the slot control.
    zk_int32 nextHandle = 100;
    struct CameraRequest {
        zk_int32 handle = 0;
        zk_int32 kind = 0;
        zk_int32 value = 0;
        zk_int32 argument = 0;
    };
    std::vector<CameraRequest> startedCameras;
    // Ended requests are added here and stay in startedCameras too, so a request still running is
    // one found there and not here.
    std::vector<zk_int32> endedCameras;
    CharacterCtrl* throwPairSecond = nullptr;
    // Decides the answer alone: true with a null throwPairSecond reports a pair whose second
    // member is null.
    bool throwPairFound = false;
    zk_int32 grabValue = 0;
    // Left null, the question goes to the game world's player 0 instead, so a test with a real
    // world need not set it.
    const CharacterCtrl* localPlayer = nullptr;
    // One shape for creates, ends and deletes. An end fills the slot control, the id and the
    // value, a delete just the first two, and the remaining fields stay 0 or false.
    struct SlotCall {
        const SfxSlotCtrl* slots = nullptr;
        zk_int32 slotId = 0;
        zk_int32 value = 0;  // effect id when created, fade value when ended
        zk_int32 dummyPoly = 0;
        bool allDummyPolys = false;
        bool follow = false;
    };
    // Counts calls, not live effects: a create on a null slot control is listed here as well,
    // though it answers -1.
    std::vector<SlotCall> createdSlots;
    std::vector<SlotCall> endedSlots;
    std::vector<SlotCall> deletedSlots;
    // Slot ids reported in use (besides the effects the slot stand-in still shows).
    std::vector<zk_int32> busySlots;
    bool allowsBookkeeping = true;
    std::vector<zk_int32> notedSlots;
    std::vector<zk_int32> hiddenDummyPolys;
    // Off by default, which makes AcquireEquipEffect answer 0, so a track under test meets a cache
    // that takes nothing unless the test turns this on.
    bool equipCacheAccepts = false;
    // Acquired handles are added here and no hook takes them out. A test makes a handle stale by
    // erasing it from the list.
    std::vector<zk_int32> validEquipHandles;
    std::vector<zk_int32> refreshedEquipHandles;
    std::vector<zk_int32> acquiredEquipEffects;
    bool soundSystemUp = true;
    bool stateOperation = false;
    zk_int32 groundMaterial = 0;
    zk_int32 groundKind = 0;
    // Goes to the caller whatever the composition holds, so a test can ask for the second sound
    // without building a composition that would call for one.
    bool composeAsksSecond = false;
    std::vector<ChrTimeActSoundComposition> composedSounds;
    struct PlayedSound {
        zk_int32 handle = 0;
        std::string name;
        // Tells the two play hooks apart: PlayAttached sets it, PlaySoundAt leaves it false. The
        // position means something just for the latter and is zero for an attached sound.
        bool attached = false;
        Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
        bool keepPlaying = false;
    };
    std::vector<PlayedSound> playedSounds;
    std::vector<zk_int32> trackedSounds;
};

inline bool RecordingChrTimeActServices::PrepareAttack(CharacterCtrl* character, zk_int32 attackId,
                                                       AttackRequest* request, zk_float32* cost) {
    (void)character;
    // Logged before the answer is looked up, so a refused attack is in the log too and a test can
    // tell a refusal from an attack that was not asked for.
    GameCallLog::AddValue(ChrTimeActServicesRecorderDetail::kWho, "PrepareAttack", attackId);
    // Leaves before the outputs are written, so request and cost are untouched on false.
    if (!prepareAttackResult) return false;
    *request = preparedAttack;
    *cost = preparedCost;
    return true;
}

inline bool RecordingChrTimeActServices::PrepareBulletEmission(CharacterCtrl* character, zk_int32 bulletId,
                                                               ChrBulletRequest* request,
                                                               zk_int32* emissionCount) {
    (void)character;
    GameCallLog::AddValue(ChrTimeActServicesRecorderDetail::kWho, "PrepareBulletEmission", bulletId);
    if (!prepareBulletResult) return false;
    *request = preparedBullet;
    *emissionCount = preparedEmissionCount;
    return true;
}

inline zk_int32 RecordingChrTimeActServices::StartCameraRequest(zk_int32 kind, zk_int32 value,
                                                                zk_int32 argument, CharacterCtrl* character) {
    (void)character;
    // The log carries the kind, while the handle, value and argument are found in startedCameras.
    GameCallLog::AddValue(ChrTimeActServicesRecorderDetail::kWho, "StartCameraRequest", kind);
    const zk_int32 handle = nextHandle++;
    startedCameras.push_back({handle, kind, value, argument});
    return handle;
}

inline void RecordingChrTimeActServices::EndCameraRequest(zk_int32 request) {
    // 0 is the handle of no request. Leaving here, ahead of the log and the list, keeps a track
    // that ends without having started a camera out of both records.
    if (request == 0) return;
    GameCallLog::AddValue(ChrTimeActServicesRecorderDetail::kWho, "EndCameraRequest", request);
    endedCameras.push_back(request);
}

inline bool RecordingChrTimeActServices::FindThrowPairGrabValue(CharacterCtrl* character,
                                                                CharacterCtrl** second, zk_int32* value) {
    (void)character;
    if (!throwPairFound) return false;
    *second = throwPairSecond;
    *value = grabValue;
    return true;
}

// Null is no player. A character set in localPlayer settles the question by address; without one,
// the world, its character manager and player 0 are looked up in turn, and a null at any of these
// steps answers false.
inline bool RecordingChrTimeActServices::IsLocalPlayer(const CharacterCtrl* character) {
    if (character == nullptr) return false;
    if (localPlayer != nullptr) return character == localPlayer;
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const CharacterCtrlBase* player = characters != nullptr ? characters->GetPlayer(0) : nullptr;
    // The cast brings both pointers to the base type before their addresses are compared.
    return player != nullptr && static_cast<const CharacterCtrlBase*>(character) == player;
}

inline zk_int32 RecordingChrTimeActServices::CreateSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId,
                                                           zk_int32 effectId, zk_int32 dummyPoly,
                                                           bool allDummyPolys, bool follow) {
    // Recorded ahead of the null test, so the call is seen even without a slot control.
    createdSlots.push_back({slots, slotId, effectId, dummyPoly, allDummyPolys, follow});
    // The control's flag means fixed in place, the reverse of follow, hence the negation.
    // allDummyPolys goes into the record alone: the control gets a single create call with the
    // dummy polygon's id whether it is set or not.
    return slots != nullptr ? slots->CreateSlotSfx(slotId, effectId, dummyPoly, !follow, 0.0f, 0) : -1;
}

inline bool RecordingChrTimeActServices::IsSlotInUse(SfxSlotCtrl* slots, zk_int32 slotId) {
    // Lets a test report a slot as busy without an effect in it, and works with a null slot
    // control too.
    if (ChrTimeActServicesRecorderDetail::Contains(busySlots, slotId)) return true;
    // -1 is the control's handle for a slot that holds nothing.
    return slots != nullptr && slots->GetHandleId(slotId) != -1;
}

inline void RecordingChrTimeActServices::EndSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId, zk_int32 value) {
    endedSlots.push_back({slots, slotId, value, 0, false, false});
    if (slots != nullptr) slots->EndSlotSfx(slotId, static_cast<zk_float32>(value));
}

inline void RecordingChrTimeActServices::DeleteSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId) {
    deletedSlots.push_back({slots, slotId, 0, 0, false, false});
    // Takes the effect away at once, where EndSlotSfx hands the control a value and lets the
    // effect run out.
    if (slots != nullptr) slots->ForceDeleteSlotSfx(slotId);
}

inline bool RecordingChrTimeActServices::AllowsEffectBookkeeping(CharacterCtrl* character) {
    (void)character;
    return allowsBookkeeping;
}

inline void RecordingChrTimeActServices::NoteSlotSfx(CharacterCtrl* character, zk_int32 slotId) {
    (void)character;
    notedSlots.push_back(slotId);
}

inline bool RecordingChrTimeActServices::IsDummyPolyPartHidden(CharacterCtrl* character, zk_int32 dummyPoly) {
    (void)character;
    return ChrTimeActServicesRecorderDetail::Contains(hiddenDummyPolys, dummyPoly);
}

inline zk_int32 RecordingChrTimeActServices::AcquireEquipEffect(CharacterCtrl* character, zk_int32 slotId,
                                                                zk_int32 effectId, zk_int32 dummyPoly) {
    (void)character;
    (void)slotId;
    (void)dummyPoly;
    // A refused request leaves no trace: it is not listed and uses up no handle.
    if (!equipCacheAccepts) return 0;
    acquiredEquipEffects.push_back(effectId);
    const zk_int32 handle = nextHandle++;
    // The new handle counts as valid from here on, so an IsEquipEffectValid call straight after
    // the acquire answers true.
    validEquipHandles.push_back(handle);
    return handle;
}

inline bool RecordingChrTimeActServices::IsEquipEffectValid(CharacterCtrl*, zk_int32 handle) {
    // 0 is tested apart from the list, so it stays invalid even if a test puts it there.
    return handle != 0 && ChrTimeActServicesRecorderDetail::Contains(validEquipHandles, handle);
}

inline void RecordingChrTimeActServices::RefreshEquipEffect(CharacterCtrl*, zk_int32 handle) {
    // Each call is listed, repeats and stale handles included, so the number of entries is the
    // number of refreshes asked for.
    refreshedEquipHandles.push_back(handle);
}

inline bool RecordingChrTimeActServices::IsSoundSystemUp() {
    return soundSystemUp;
}

inline bool RecordingChrTimeActServices::GetStateOperation(CharacterCtrl* character) {
    (void)character;
    return stateOperation;
}

inline zk_int32 RecordingChrTimeActServices::GetGroundMaterial(CharacterCtrl* character) {
    (void)character;
    return groundMaterial;
}

inline zk_int32 RecordingChrTimeActServices::GetGroundKind(CharacterCtrl* character) {
    (void)character;
    return groundKind;
}

inline bool RecordingChrTimeActServices::ComposeSoundId(const ChrTimeActSoundComposition& composition,
                                                        AppSoundID* out, bool* second) {
    // Kept whatever the composition leads to, so a test can read the inputs of a sound whose
    // identifier turned out invalid.
    composedSounds.push_back(composition);
    // The game's identifier; whether a second sound is asked for is the test's.
    const bool valid = ChrTimeActServices::ComposeSoundId(composition, out, nullptr);
    // The base call above was given null for its own answer, so this value is the one the caller
    // sees. A caller that doesn't ask may pass null.
    if (second != nullptr) *second = composeAsksSecond;
    return valid;
}

inline void RecordingChrTimeActServices::ComposeDirectSoundId(zk_int32 soundId, zk_int32 value, zk_int32 category,
                                                              AppSoundID* out) {
    // The qualified name calls the base version directly; without it the virtual call would come
    // back here and recurse without end.
    ChrTimeActServices::ComposeDirectSoundId(soundId, value, category, out);
}

inline zk_int32 RecordingChrTimeActServices::PlayAttached(CharacterCtrl* character, const AppSoundID& id,
                                                          zk_int32 dummyPoly, bool keepPlaying) {
    (void)character;
    (void)dummyPoly;
    GameCallLog::Add(ChrTimeActServicesRecorderDetail::kWho, "PlayAttached");
    const zk_int32 handle = nextHandle++;
    // The name is stored as a string of its own, so it can be compared after the identifier is
    // gone. The dummy polygon is not part of the record.
    playedSounds.push_back({handle, id.GetName(), true, {0.0f, 0.0f, 0.0f, 0.0f}, keepPlaying});
    return handle;
}

inline zk_int32 RecordingChrTimeActServices::PlaySoundAt(CharacterCtrl* character, const Vector4& position,
                                                         const AppSoundID& id, bool keepPlaying) {
    (void)character;
    GameCallLog::Add(ChrTimeActServicesRecorderDetail::kWho, "PlaySoundAt");
    const zk_int32 handle = nextHandle++;
    playedSounds.push_back({handle, id.GetName(), false, position, keepPlaying});
    return handle;
}

inline void RecordingChrTimeActServices::TrackSound(CharacterCtrl* character, zk_int32 handle) {
    (void)character;
    // Holds just the handles that tracks hand over as the character's own. Compared with
    // playedSounds it shows which sounds were played but not tracked.
    trackedSounds.push_back(handle);
}
