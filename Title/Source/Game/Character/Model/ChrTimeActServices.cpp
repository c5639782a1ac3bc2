/*
 * Connects time act tracks to the game's camera, effect, sound, map and equipment modules. Callers
 * fetch the current service object through GetChrTimeActServices, which gives the installed one or
 * a shared default, and most methods pass their arguments straight on to a module function. The
 * methods that reach a module through the game manager or a slot control test for null first and
 * answer with a neutral value. Handles returned by the start, acquire and play calls are what the
 * matching end, refresh and track calls take.
 */
#include "Title/Source/Game/Character/Model/ChrTimeActServices.h"

#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Action/ChrGrabSync.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/ChrEquipEffectSlotsStandIn.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Title/Source/Game/Sound/SoundStandIn.h"
#include "Title/Source/Game/World/GameManager.h"

namespace ChrTimeActServicesDetail {
ChrTimeActServices& Game() {
    // Built on the first call that needs it and then shared by every caller while nothing is
    // installed.
    static ChrTimeActServices services;
    return services;
}
// Not owned: whoever installs an object keeps it alive until it is replaced or null is installed.
ChrTimeActServices* g_installed = nullptr;
}  // namespace ChrTimeActServicesDetail

ChrTimeActServices* GetChrTimeActServices() {
    using namespace ChrTimeActServicesDetail;
    // Looked up on each call, so a pointer kept by a caller does not follow a later installation.
    return g_installed != nullptr ? g_installed : &Game();
}

void SetChrTimeActServices(ChrTimeActServices* services) {
    ChrTimeActServicesDetail::g_installed = services;
}

bool ChrTimeActServices::PrepareAttack(CharacterCtrl* character, zk_int32 attackId, AttackRequest* request,
                                       zk_float32* cost) {
    // The attack request and cost come back through the pointers, and the result is handed on
    // unchanged.
    return ChrPrepareAttack(character, attackId, request, cost);
}

bool ChrTimeActServices::PrepareBulletEmission(CharacterCtrl* character, zk_int32 bulletId,
                                               ChrBulletRequest* request, zk_int32* emissionCount) {
    return ChrPrepareBulletEmission(character, bulletId, request, emissionCount);
}

zk_int32 ChrTimeActServices::StartCameraRequest(zk_int32 kind, zk_int32 value, zk_int32 argument,
                                                CharacterCtrl* character) {
    GameManager* game = GetGameManager();
    CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    // Without a game or camera manager the answer is 0, which EndCameraRequest ignores, so a
    // caller can pass the result back without testing it.
    if (cameras == nullptr) return 0;
    CameraRequest request;
    request.kind = kind;
    request.parameterId = value;
    // Only the grappler camera takes the argument and the character; a follow-camera override
    // reads these two words as its blend times, which its track does not give (0.0 each).
    if (kind == kGrapplerCameraRequest) {
        // The cast keeps the bit pattern of a negative argument: -1 is stored as 0xFFFFFFFF.
        request.first = static_cast<zk_uint32>(argument);
        // A null character is sent as handle word 0.
        request.second = character != nullptr ? character->GetHandleWord() : 0;
    }
    return cameras->AddRequest(request);
}

void ChrTimeActServices::EndCameraRequest(zk_int32 request) {
    // 0 stands for no request, as returned when StartCameraRequest finds no camera manager.
    if (request == 0) return;
    GameManager* game = GetGameManager();
    // The manager is looked up afresh, so ending a request after the game or its cameras are gone
    // does nothing.
    if (CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr) cameras->RemoveRequest(request);
}

bool ChrTimeActServices::FindThrowPairGrabValue(CharacterCtrl* character, CharacterCtrl** second,
                                                zk_int32* grabValue) {
    return ChrFindThrowPairGrabValue(character, second, grabValue);
}

bool ChrTimeActServices::IsLocalPlayer(const CharacterCtrl* character) {
    if (character == nullptr) return false;
    GameManager* game = GetGameManager();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const CharacterCtrlBase* player = characters != nullptr ? characters->GetPlayer(0) : nullptr;
    // Both sides are compared as base pointers, because GetPlayer yields the base type. A missing
    // player 0 makes the answer false, not a match with null.
    return player != nullptr && static_cast<const CharacterCtrlBase*>(character) == player;
}

zk_int32 ChrTimeActServices::CreateSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId, zk_int32 effectId,
                                           zk_int32 dummyPoly, bool allDummyPolys, bool follow) {
    (void)allDummyPolys;
    (void)follow;
    // The two flags have no counterpart in the slot control's call and do not affect the result;
    // -1 tells that there was no slot control.
    return slots != nullptr ? slots->CreateSlotSfx(slotId, effectId, dummyPoly) : -1;
}

bool ChrTimeActServices::IsSlotInUse(SfxSlotCtrl* slots, zk_int32 slotId) {
    return slots != nullptr && slots->IsSlotLive(slotId);
}

void ChrTimeActServices::EndSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId, zk_int32 value) {
    // The integer value is passed to the slot control as a float, so 15 arrives as 15.0.
    if (slots != nullptr) slots->EndSlotSfx(slotId, static_cast<zk_float32>(value));
}

void ChrTimeActServices::DeleteSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId) {
    // Unlike EndSlotSfx, this takes no value and goes to the slot control's stop call.
    if (slots != nullptr) slots->StopSlotSfx(slotId);
}

bool ChrTimeActServices::AllowsEffectBookkeeping(CharacterCtrl* character) {
    // The effect module decides; NoteSlotSfx does not ask again, so a caller that cares must check
    // this first.
    return SfxAllowsCharacterBookkeeping(character);
}

void ChrTimeActServices::NoteSlotSfx(CharacterCtrl* character, zk_int32 slotId) {
    SfxNoteCharacterSlotEffect(character, slotId);
}

bool ChrTimeActServices::IsDummyPolyPartHidden(CharacterCtrl* character, zk_int32 dummyPoly) {
    return ChrEquipIsDummyPolyPartHidden(character, dummyPoly);
}

zk_int32 ChrTimeActServices::AcquireEquipEffect(CharacterCtrl* character, zk_int32 slotId, zk_int32 effectId,
                                                zk_int32 dummyPoly) {
    // The returned handle is the key for IsEquipEffectValid and RefreshEquipEffect, which go to
    // the same cache.
    return ChrEquipEffectCache::Acquire(character, slotId, effectId, dummyPoly);
}

bool ChrTimeActServices::IsEquipEffectValid(zk_int32 handle) {
    return ChrEquipEffectCache::IsValid(handle);
}

void ChrTimeActServices::RefreshEquipEffect(zk_int32 handle) {
    ChrEquipEffectCache::Refresh(handle);
}

bool ChrTimeActServices::IsSoundSystemUp() {
    return SoundTimeAct::IsSystemUp();
}

bool ChrTimeActServices::GetStateOperation(CharacterCtrl* character) {
    return ChrStateOperation(character);
}

zk_int32 ChrTimeActServices::GetGroundMaterial(CharacterCtrl* character) {
    return MapGroundMaterialOf(character);
}

zk_int32 ChrTimeActServices::GetGroundKind(CharacterCtrl* character) {
    return MapGroundKindOf(character);
}

zk_int32 ChrTimeActServices::ComposeSoundId(const ChrTimeActSoundComposition& composition, bool* second) {
    // The composition is unpacked in the order type, id, value; second goes along as an extra
    // output of the sound module.
    return SoundTimeAct::ComposeId(composition.typeValue, composition.soundId, composition.value, second);
}

zk_int32 ChrTimeActServices::ComposeDirectSoundId(zk_int32 soundId, zk_int32 value) {
    // Takes no type and has no second output, unlike ComposeSoundId.
    return SoundTimeAct::ComposeDirectId(soundId, value);
}

zk_int32 ChrTimeActServices::PlayAttached(CharacterCtrl* character, zk_int32 soundId) {
    // Takes the character instead of a position; PlaySoundAt is the variant for a point in the
    // world.
    return SoundTimeAct::PlayAttached(character, soundId);
}

zk_int32 ChrTimeActServices::PlaySoundAt(const Vector4& position, zk_int32 soundId, bool keepPlaying) {
    return SoundTimeAct::PlayAt(position, soundId, keepPlaying);
}

void ChrTimeActServices::TrackSound(CharacterCtrl* character, zk_int32 handle) {
    // Playing a sound does not track it here: the caller passes the handle on in a separate call.
    SoundTimeAct::Track(character, handle);
}
