#include "Title/Source/Game/Character/Model/Animation/ChrTimeActServices.h"

#include <cstdlib>
#include <vector>

#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabSync.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmEffectSlots.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Map/Hit/MapGround.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Title/Source/Game/Sound/CharacterSoundSlotCtrl.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ChrTimeActServicesDetail {
ChrTimeActServices& Game() {
    static ChrTimeActServices services;
    return services;
}
ChrTimeActServices* g_installed = nullptr;

// The number a TimeAct sound's request knows it by: its identifier's text after the letter.
zk_int32 SoundNumber(const AppSoundID& id) {
    const char* name = id.GetName();
    return name[0] != '\0' ? static_cast<zk_int32>(std::strtol(name + 1, nullptr, 10)) : 0;
}

// The slot a TimeAct sound plays in: the low 14 bits of its number, so the track's bookkeeping can
// find it again from the number alone. A sound that plays on after its event takes bits 14 and 15
// as well: bit 15 makes its request detach the slot rather than stop it, and with bit 14 the slot
// id the node keeps (15 bits, sign-extended) is still the same negative id.
zk_uint16 SoundSlot(zk_int32 number, bool keepPlaying) {
    return static_cast<zk_uint16>((static_cast<zk_uint32>(number) & 0x3FFFu) | (keepPlaying ? 0xC000u : 0u));
}

// Plays the sound in the character's slot control and requests it in its TimeAct request list;
// the number as the handle, 0 when nothing plays.
zk_int32 PlayInSlot(CharacterCtrl* character, const AppSoundID& id, zk_int32 dummyPoly, bool fixed,
                    const Vector4& position, bool keepPlaying) {
    const zk_int32 number = SoundNumber(id);
    const zk_uint16 slot = SoundSlot(number, keepPlaying);
    CharacterSoundSlotCtrl* control = character != nullptr ? character->GetSoundSlotCtrl() : nullptr;
    if (control == nullptr) {
        // An owner without slots still hears the sound, with nothing to keep it alive.
        if (Sound::SoundPlayback* playback = Sound::GetSoundPlayback())
            (void)playback->PlaySoundAt(id, position, Sound::kGroupGameStopped);
        return 0;
    }
    const zk_int16 dummy = dummyPoly >= 0 ? static_cast<zk_int16>(dummyPoly) : static_cast<zk_int16>(-1);
    if (control->PlaySlotSoundAt(id, static_cast<zk_int16>(slot), dummy, fixed, position, true) == nullptr)
        return 0;
    if (SoundRequestList* requests = character->GetTimeActSoundRequests())
        (void)requests->Request(control, slot, -1, number, (slot & 0x8000u) != 0);
    return number;
}
}  // namespace ChrTimeActServicesDetail

ChrTimeActServices* GetChrTimeActServices() {
    using namespace ChrTimeActServicesDetail;
    return g_installed != nullptr ? g_installed : &Game();
}

void SetChrTimeActServices(ChrTimeActServices* services) {
    ChrTimeActServicesDetail::g_installed = services;
}

bool ChrTimeActServices::PrepareAttack(CharacterCtrl* character, zk_int32 attackId, AttackRequest* request,
                                       zk_float32* cost) {
    return ChrPrepareAttack(character, attackId, request, cost);
}

bool ChrTimeActServices::PrepareBulletEmission(CharacterCtrl* character, zk_int32 bulletId,
                                               ChrBulletRequest* request, zk_int32* emissionCount) {
    return ChrPrepareBulletEmission(character, bulletId, request, emissionCount);
}

zk_int32 ChrTimeActServices::StartCameraRequest(zk_int32 kind, zk_int32 value, zk_int32 argument,
                                                CharacterCtrl* character) {
    GameWorld* game = GetGameWorld();
    CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    if (cameras == nullptr) return 0;
    CameraRequest request;
    request.kind = kind;
    request.parameterId = value;
    // Only the grappler camera takes the argument and the character; a follow-camera override
    // reads these two words as its blend times, which its track does not give (0.0 each).
    if (kind == kGrapplerCameraRequest) {
        request.first = static_cast<zk_uint32>(argument);
        request.second = character != nullptr ? character->GetHandleWord() : 0;
    }
    return cameras->AddRequest(request);
}

void ChrTimeActServices::EndCameraRequest(zk_int32 request) {
    if (request == 0) return;
    GameWorld* game = GetGameWorld();
    if (CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr) cameras->RemoveRequest(request);
}

bool ChrTimeActServices::FindThrowPairGrabValue(CharacterCtrl* character, CharacterCtrl** second,
                                                zk_int32* grabValue) {
    return ChrFindThrowPairGrabValue(character, second, grabValue);
}

bool ChrTimeActServices::IsLocalPlayer(const CharacterCtrl* character) {
    if (character == nullptr) return false;
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const CharacterCtrlBase* player = characters != nullptr ? characters->GetPlayer(0) : nullptr;
    return player != nullptr && static_cast<const CharacterCtrlBase*>(character) == player;
}

zk_int32 ChrTimeActServices::CreateSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId, zk_int32 effectId,
                                           zk_int32 dummyPoly, bool allDummyPolys, bool follow) {
    if (slots == nullptr) return -1;
    if (!allDummyPolys) return slots->CreateSlotSfx(slotId, effectId, dummyPoly, !follow, 0.0f, 0);
    std::vector<zk_int32> ids;
    if (!slots->CreateSlotSfxAtDummyPolys(slotId, effectId, dummyPoly, !follow, 0.0f, 0, &ids) || ids.empty())
        return -1;
    return ids.front();
}

bool ChrTimeActServices::IsSlotInUse(SfxSlotCtrl* slots, zk_int32 slotId) {
    return slots != nullptr && slots->GetHandleId(slotId) != -1;
}

void ChrTimeActServices::EndSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId, zk_int32 value) {
    if (slots != nullptr) slots->EndSlotSfx(slotId, static_cast<zk_float32>(value));
}

void ChrTimeActServices::DeleteSlotSfx(SfxSlotCtrl* slots, zk_int32 slotId) {
    if (slots != nullptr) slots->ForceDeleteSlotSfx(slotId);
}

bool ChrTimeActServices::AllowsEffectBookkeeping(CharacterCtrl* character) {
    return SfxAllowsCharacterBookkeeping(character);
}

void ChrTimeActServices::NoteSlotSfx(CharacterCtrl* character, zk_int32 slotId) {
    SfxNoteCharacterSlotEffect(character, slotId);
}

bool ChrTimeActServices::IsDummyPolyPartHidden(CharacterCtrl* character, zk_int32 dummyPoly) {
    return ChrAsm::IsDummyPolyPartHidden(character, dummyPoly);
}

// The equipment-effect cache is the character's assembly's: characters without one keep no
// equipment effects.
namespace ChrTimeActServicesDetail {
ChrAsmEffectSlots* EquipEffectsOf(CharacterCtrl* character) {
    ChrAsmCtrl* assembly = character != nullptr ? character->GetAppearance() : nullptr;
    return assembly != nullptr ? assembly->GetEffectSlots() : nullptr;
}
}  // namespace ChrTimeActServicesDetail

zk_int32 ChrTimeActServices::AcquireEquipEffect(CharacterCtrl* character, zk_int32 slotId, zk_int32 effectId,
                                                zk_int32 dummyPoly) {
    ChrAsmEffectSlots* effects = ChrTimeActServicesDetail::EquipEffectsOf(character);
    return effects != nullptr ? effects->AcquireCachedSfx(slotId, effectId, dummyPoly) : 0;
}

bool ChrTimeActServices::IsEquipEffectValid(CharacterCtrl* character, zk_int32 handle) {
    const ChrAsmEffectSlots* effects = ChrTimeActServicesDetail::EquipEffectsOf(character);
    return effects != nullptr && effects->IsCachedSfxValid(handle);
}

void ChrTimeActServices::RefreshEquipEffect(CharacterCtrl* character, zk_int32 handle) {
    if (ChrAsmEffectSlots* effects = ChrTimeActServicesDetail::EquipEffectsOf(character)) effects->RefreshCachedSfx(handle);
}

bool ChrTimeActServices::IsSoundSystemUp() {
    const Sound::SoundPlayback* playback = Sound::GetSoundPlayback();
    return playback != nullptr && playback->IsRunning();
}

bool ChrTimeActServices::GetStateOperation(CharacterCtrl* character) {
    return ChrStateOperation(character);
}

zk_int32 ChrTimeActServices::GetGroundMaterial(CharacterCtrl* character) {
    const ChrPhysicalProxy* proxy = character != nullptr ? character->GetPhysicalProxy() : nullptr;
    if (proxy != nullptr && !proxy->IsGroundedOrHeld()) return -1;
    return proxy != nullptr ? MapGroundMaterialOf(proxy->GetFloorPartEntity(), proxy->GetFloorPartIndex()) : 0;
}

zk_int32 ChrTimeActServices::GetGroundKind(CharacterCtrl* character) {
    const ChrPhysicalProxy* proxy = character != nullptr ? character->GetPhysicalProxy() : nullptr;
    return MapGroundKindOf(proxy != nullptr ? proxy->GetFloorPartEntity() : nullptr);
}

bool ChrTimeActServices::ComposeSoundId(const ChrTimeActSoundComposition& composition, AppSoundID* out,
                                        bool* second) {
    // The character's motion sound under its type's base: a material sound takes the ground
    // material where another takes its value; prefix 1 ("h") for characters whose sound flags ask
    // for it. Every role keeps its type's base, so an enemy never plays another type's sounds.
    zk_uint8 valid = 0;
    zk_uint8 extra = 0;
    const zk_int32 type = composition.material >= 0 ? composition.material : composition.value;
    out->SetMotionId(valid, extra, composition.typeValue, composition.soundId,
                     (composition.soundFlags & 1u) != 0 ? 1 : 0, false, type);
    if (second != nullptr) *second = extra != 0;
    return valid != 0;
}

void ChrTimeActServices::ComposeDirectSoundId(zk_int32 soundId, zk_int32 value, zk_int32 category,
                                              AppSoundID* out) {
    out->SetSId(soundId, value + (category == 1 ? 10 : category == 2 ? 20 : 0));
}

zk_int32 ChrTimeActServices::PlayAttached(CharacterCtrl* character, const AppSoundID& id, zk_int32 dummyPoly,
                                         bool keepPlaying) {
    if (character == nullptr) return 0;
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Matrix44 matrix = Matrix44::Identity();
    if (dummyPoly >= 0 && character->GetDummyPolyMatrix(dummyPoly, &matrix, true))
        position = matrix.row[3];
    else
        character->GetPosition(&position);
    return ChrTimeActServicesDetail::PlayInSlot(character, id, dummyPoly, false, position, keepPlaying);
}

zk_int32 ChrTimeActServices::PlaySoundAt(CharacterCtrl* character, const Vector4& position, const AppSoundID& id,
                                         bool keepPlaying) {
    return ChrTimeActServicesDetail::PlayInSlot(character, id, -1, true, position, keepPlaying);
}

void ChrTimeActServices::TrackSound(CharacterCtrl* character, zk_int32 handle) {
    using namespace ChrTimeActServicesDetail;
    CharacterSoundSlotCtrl* control = character != nullptr ? character->GetSoundSlotCtrl() : nullptr;
    SoundRequestList* requests = character != nullptr ? character->GetTimeActSoundRequests() : nullptr;
    if (control == nullptr || requests == nullptr || handle == 0) return;
    // A sound that plays on has a detaching request, which is never found: it is let go after the
    // frame it started in and plays to its end.
    requests->Touch(requests->Find(control, SoundSlot(handle, false), -1, handle, false));
}
