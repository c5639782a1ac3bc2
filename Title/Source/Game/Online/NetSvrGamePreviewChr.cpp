/*
 * Makes, dresses, watches and removes the online preview characters by passing each request to the
 * world's character manager, demo manager or the character's own controllers. The managers are
 * fetched again on each call, and a missing one turns the call into a null, a zero, a false or no
 * action. A character made here can be kept as a reference word from ReferenceOf and turned back
 * with FindCharacter. Removal can be eased by StartFadeOut, with IsFadedOut asked until it answers
 * true, before the character is deleted.
 */
#include "Title/Source/Game/Online/NetSvrGamePreviewChr.h"

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Equip/PlayerAppearance.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrPreviewChrManager.h"

namespace NetSvrGamePreviewChrDetail {
// Fetched anew for each use, so no manager pointer is held here across a change of game world.
CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}
DemoManager* Demos() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetDemoManager() : nullptr;
}
}  // namespace NetSvrGamePreviewChrDetail

NetSvrGamePreviewChr& NetSvrGamePreviewChr::Instance() {
    static NetSvrGamePreviewChr instance;
    return instance;
}

bool NetSvrGamePreviewChr::HasCharacterManager() { return NetSvrGamePreviewChrDetail::Characters() != nullptr; }

zk_int32 NetSvrGamePreviewChr::CountDisplayCharacters() {
    CharacterManager* characters = NetSvrGamePreviewChrDetail::Characters();
    // Zero means either no display characters or no character manager; HasCharacterManager tells
    // the two apart.
    return characters != nullptr ? characters->GetDisplayCharacterCount() : 0;
}

bool NetSvrGamePreviewChr::HasDemoManager() { return NetSvrGamePreviewChrDetail::Demos() != nullptr; }

bool NetSvrGamePreviewChr::IsDemoPlaying() {
    DemoManager* demos = NetSvrGamePreviewChrDetail::Demos();
    return demos != nullptr && demos->IsPlaying();
}

CharacterCtrl* NetSvrGamePreviewChr::CreateDisplayGhost(const zk_float32 (&position)[3],
                                                        const zk_float32 (&rotation)[4], zk_uint8 creationByte,
                                                        zk_float32 scale) {
    CharacterManager* characters = NetSvrGamePreviewChrDetail::Characters();
    if (characters == nullptr) return nullptr;
    // The fourth component is 1 because this is a point, while the rotation below brings all four
    // of its own components.
    const Vector4 at = {position[0], position[1], position[2], 1.0f};
    const Vector4 turn = {rotation[0], rotation[1], rotation[2], rotation[3]};
    return characters->CreateDisplayGhost(at, turn, creationByte, scale);
}

CharacterCtrl* NetSvrGamePreviewChr::CreateNpcDisplayGhost(const NetSvrNpcDisplayGhostRecord& record) {
    CharacterManager* characters = NetSvrGamePreviewChrDetail::Characters();
    if (characters == nullptr) return nullptr;
    // The record's plain float arrays are repacked into the request's vectors, again with 1 as the
    // position's fourth component; the other values go across unchanged.
    NpcDisplayGhostRequest request;
    request.position = {record.position[0], record.position[1], record.position[2], 1.0f};
    request.orientation = {record.rotation[0], record.rotation[1], record.rotation[2], record.rotation[3]};
    request.modelId = record.modelId;
    request.characterId = record.characterId;
    request.furtherValue = record.furtherValue;
    request.scale = record.scale;
    return characters->CreateNpcDisplayGhost(request);
}

bool NetSvrGamePreviewChr::ReadAppearance(CharacterCtrl* character, const zk_uint8* bytes, zk_size_t size) {
    ChrAsmCtrl* appearance = character != nullptr ? character->GetAppearance() : nullptr;
    // A longer buffer is accepted, but the stream covers just its first kIdBlockSize bytes. A
    // shorter one is refused here, since the stream below is given the full block size whatever
    // the size argument says.
    if (appearance == nullptr || bytes == nullptr || size < EquipSet::kIdBlockSize) return false;
    ZKIO::ZKMemoryInputStream stream(bytes, EquipSet::kIdBlockSize);
    return PlayerAppearance::Read(stream, PlayerAppearance::kFlagEquipment, nullptr, appearance);
}

void NetSvrGamePreviewChr::SetDisplayFlag(CharacterCtrl* character, zk_uint8 flag) {
    ChrAsmCtrl* appearance = character != nullptr ? character->GetAppearance() : nullptr;
    // An equal flag returns early, so the equipment set is marked dirty on a real change and not
    // on each repeated call.
    if (appearance == nullptr || appearance->displayFlag == flag) return;
    appearance->SetDisplayFlag(flag);
    appearance->GetEquipSet().MarkDirty();
}

void NetSvrGamePreviewChr::SetModelVisible(CharacterCtrl* character, bool visible) {
    if (character != nullptr) character->SetVisible(visible);
}

bool NetSvrGamePreviewChr::IsModelLoading(CharacterCtrl* character) {
    CharacterManager* characters = NetSvrGamePreviewChrDetail::Characters();
    // False also covers a missing character, manager or model controller, so it means that there
    // is nothing to wait for, not that a model is there.
    if (character == nullptr || characters == nullptr || character->GetModelCtrl() == nullptr) return false;
    // Readiness is asked by parameter id and not by object, so two characters with the same id get
    // the same answer.
    return !characters->IsCharacterReady(character->GetParamId());
}

// Takes the same way out as DeleteCharacter, so a null character or a missing manager is ignored
// here too.
void NetSvrGamePreviewChr::DestroyCharacter(CharacterCtrl* character) { DeleteCharacter(character); }

zk_uint32 NetSvrGamePreviewChr::ReferenceOf(CharacterCtrl* character) {
    // Zero is kept for no character, and FindCharacter turns it back into null without building a
    // handle.
    return character != nullptr ? GameEntityHandle::FromEntity(character).GetWord() : 0;
}

CharacterCtrl* NetSvrGamePreviewChr::FindCharacter(zk_uint32 reference) {
    if (reference == 0) return nullptr;
    // The static cast checks nothing at run time, so the reference has to be one that names a
    // CharacterCtrl, as those from ReferenceOf do.
    return static_cast<CharacterCtrl*>(GameEntityHandle(reference).GetActiveCharacter());
}

void NetSvrGamePreviewChr::DeleteCharacter(CharacterCtrl* character) {
    CharacterManager* characters = NetSvrGamePreviewChrDetail::Characters();
    if (character != nullptr && characters != nullptr) characters->DeleteCharacter(character);
}

void NetSvrGamePreviewChr::StartFadeOut(CharacterCtrl* character) {
    CharacterModelCtrl* model = character != nullptr ? character->GetModelCtrl() : nullptr;
    // Without a model no fade starts, but IsFadedOut then answers true at once, so a caller that
    // waits for the end of the fade is not held up.
    if (model != nullptr) model->StartFade(NetSvrPreviewChrManager::kFadeSeconds, 1, 1);
}

bool NetSvrGamePreviewChr::IsFadedOut(CharacterCtrl* character) {
    CharacterModelCtrl* model = character != nullptr ? character->GetModelCtrl() : nullptr;
    // A character that is null or has no model counts as faded out; otherwise either hidden or
    // invisible is enough.
    return model == nullptr || model->IsHidden() || model->IsInvisible();
}
