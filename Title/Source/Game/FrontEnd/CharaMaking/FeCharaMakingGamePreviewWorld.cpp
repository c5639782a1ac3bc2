/*
 * Connects the preview set to the live game world. A preview is created as a handle, and each
 * later call resolves that handle again to its character and then to its assembly, so a deleted
 * character or one without an assembly ends in the call's empty answer. Appearance data travels as
 * one fixed-size byte block between the looks, the face presets, the previews and the local
 * player. The map override is the only state held here; the rest belongs to the game's managers.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingGamePreviewWorld.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmAppearanceBlock.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeCharaMakingGamePreviewWorldDetail {

// The copy loops below index both the face record and the assembly's block up to one size, so a
// difference between the two would read or write past the shorter array.
static_assert(FeCharaMakingFaceData::kSize == static_cast<zk_int32>(ChrAsmAppearanceBlock::kSize),
              "the preview's appearance record is the assembly's block");

CharacterManager* Characters() {
    const GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetCharacterManager() : nullptr;
}
ItemInventory2* Inventory() {
    const GameWorld* world = GetGameWorld();
    GameDataManager* data = world != nullptr ? world->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetItemInventory() : nullptr;
}
// Resolves a handle in steps, testing each one: set, still naming a character, and that character
// having an assembly. Callers need only one null test.
ChrAsmCtrl* Assembly(const ChrHandle& handle) {
    if (!handle.IsSet()) return nullptr;
    CharacterCtrlBase* character = handle.GetCharacter();
    return character != nullptr ? character->GetAppearance() : nullptr;
}
ChrAsmCtrl* PlayerAssembly() {
    CharacterCtrl* player = LocalPlayerCharacter();
    return player != nullptr ? player->GetAppearance() : nullptr;
}

}  // namespace FeCharaMakingGamePreviewWorldDetail

ChrHandle FeCharaMakingGamePreviewWorld::CreateCharacter(zk_int32 kind, zk_int32 firstSize, zk_int32 secondSize) {
    ChrHandle handle;
    CharacterManager* characters = FeCharaMakingGamePreviewWorldDetail::Characters();
    // Without a manager the caller gets an unset handle, which Exists, IsLoaded and
    // DestroyCharacter all accept and treat as no character.
    if (characters == nullptr) return handle;
    const GameEntityHandle made = characters->GetPreviewCharacter(kind, firstSize, secondSize);
    // The manager answers with an entity handle, which is converted because the other operations
    // here take a ChrHandle.
    handle.FromEntityHandle(made);
    return handle;
}

void FeCharaMakingGamePreviewWorld::DestroyCharacter(const ChrHandle& handle) {
    CharacterManager* characters = FeCharaMakingGamePreviewWorldDetail::Characters();
    if (characters == nullptr || !handle.IsSet()) return;
    // A handle can be set while its character is already gone; then there is nothing to hand to
    // the manager.
    if (CharacterCtrlBase* character = handle.GetCharacter()) characters->DeleteCharacter(character);
}

bool FeCharaMakingGamePreviewWorld::Exists(const ChrHandle& handle) const {
    return handle.IsSet() && handle.GetCharacter() != nullptr;
}

bool FeCharaMakingGamePreviewWorld::IsLoaded(const ChrHandle& handle) const {
    const ChrAsmCtrl* assembly = FeCharaMakingGamePreviewWorldDetail::Assembly(handle);
    // The components are tested first, and the model's completeness is asked only of an assembly
    // that has them.
    return assembly != nullptr && assembly->HasComponents() && assembly->IsModelComplete();
}

void FeCharaMakingGamePreviewWorld::ApplyLooks(const ChrHandle& handle, const FeCharaMakingLooks& looks) {
    ChrAsmCtrl* assembly = FeCharaMakingGamePreviewWorldDetail::Assembly(handle);
    // Looks that arrive before the components exist are dropped and not queued, so the caller has
    // to apply them again once the preview is ready.
    if (assembly == nullptr || !assembly->HasComponents()) return;
    zk_uint8 block[ChrAsmAppearanceBlock::kSize];
    for (zk_uint32 i = 0; i < ChrAsmAppearanceBlock::kSize; ++i) block[i] = looks.faceData.bytes[i];
    // The previews are copies of the local player: a copy's appearance is also its source's. A
    // candidate with a face of its own takes the looks on that face only, so the six candidates
    // never overwrite the player; the main preview, which has none, goes through the player.
    if (auto* copy = dynamic_cast<ChrAsmCopyCtrl*>(assembly)) {
        // A copy without a model or without its own face falls through to the general path below.
        // With one, the call is qualified with ChrAsmModel so that the base version runs on this
        // model alone.
        ChrAsmCopyModel* model = copy->GetCopyModel();
        if (model != nullptr && model->HasOwnFace()) {
            // The equipment set is the player's too: it is not marked, so a skin variant change
            // reaches the candidate's face block but rebuilds none of its parts.
            model->ChrAsmModel::SetAppearance(&block);
            // Leaving here is what protects the player: going on would also send the candidate's
            // looks through the assembly, which shares its appearance with its source.
            return;
        }
    }
    // Reached by assemblies that are not copies and by copies with no face of their own.
    assembly->SetAppearance(&block);
}

void FeCharaMakingGamePreviewWorld::SetEquipment(const ChrHandle& handle, zk_int32 slot, zk_int32 paramId) {
    ChrAsmCtrl* assembly = FeCharaMakingGamePreviewWorldDetail::Assembly(handle);
    // A slot outside the range the looks cover is ignored before it can choose a kind or reach the
    // assembly.
    if (assembly == nullptr || slot < 0 || slot >= FeCharaMakingLooks::kEquipSlotCount) return;
    // Slots 0-5 hold weapons, 6-9 armour.
    ChrEquipId id;
    id.kind = slot < 6 ? 0 : 1;
    id.itemId = paramId;
    assembly->ApplyEquipment(slot, id);
}

void FeCharaMakingGamePreviewWorld::SetModelParameter(const ChrHandle& handle, zk_int32 index, zk_int32 value) {
    (void)handle, (void)index, (void)value;
}

void* FeCharaMakingGamePreviewWorld::GetPreviewTexture(const ChrHandle& handle) const {
    (void)handle;
    return nullptr;
}

void FeCharaMakingGamePreviewWorld::SetFaceGenMode(zk_int32 mode) {
    // The mode belongs to the one face generation manager, so it is not set per preview and takes
    // no handle.
    if (FaceGenManager* faceGen = FaceGenManager::GetInstance()) faceGen->RequestMode(mode);
}

bool FeCharaMakingGamePreviewWorld::IsFaceGenWorking() const {
    const FaceGenManager* faceGen = FaceGenManager::GetInstance();
    // Without a manager the answer is false, so a caller waiting for the work to end is not held
    // up.
    return faceGen != nullptr && faceGen->IsBusy();
}

bool FeCharaMakingGamePreviewWorld::IsFaceBuilt(const ChrHandle& handle) const {
    const ChrAsmCtrl* assembly = FeCharaMakingGamePreviewWorldDetail::Assembly(handle);
    // This comes before the type test, so even a character that generates no face answers false
    // until its model exists.
    if (assembly == nullptr || !assembly->HasComponents() || assembly->GetModel() == nullptr) return false;
    // Only appearance types 4 and 5 generate a face; another has none to wait for, and the finish
    // would otherwise wait for ever.
    const zk_int32 type = assembly->GetEquipData().GetAppearanceType();
    if (type != 4 && type != 5) return true;
    // For the generating types the assembly's record flag is the answer.
    return assembly->GetRecordFlag();
}

bool FeCharaMakingGamePreviewWorld::FindFacePreset(zk_int32 presetId, FeCharaMakingFaceData& record) const {
    const FaceGenManager* faceGen = FaceGenManager::GetInstance();
    // The id is checked against the preset count before the look-up. On each failing path the
    // record is left as it was, so the caller may keep its current face.
    if (faceGen == nullptr || presetId < 0 || presetId >= FaceGenManager::kPresetCount) return false;
    const zk_uint8* preset = faceGen->GetPreset(presetId);
    if (preset == nullptr) return false;
    // GetPreset hands out at least the record's 162 bytes.
    for (zk_int32 i = 0; i < FeCharaMakingFaceData::kSize; ++i) record.bytes[i] = preset[i];
    return true;
}

bool FeCharaMakingGamePreviewWorld::FindParamRange(zk_int32 index, FeCharaMakingParamRange& range) const {
    (void)index, (void)range;
    // The range is not written, so a caller must test the result before reading it.
    return false;
}

zk_uint32 FeCharaMakingGamePreviewWorld::SetMapOverride(zk_uint32 mapId, zk_int32 mode) {
    (void)mode;
    // The old value is handed back so the caller can restore it: with 0 held, setting 7 returns 0,
    // and RestoreMapOverride(0) undoes it. Nested overrides must therefore be restored in reverse
    // order.
    const zk_uint32 previous = m_mapOverride;
    m_mapOverride = mapId;
    return previous;
}

void FeCharaMakingGamePreviewWorld::ReadPlayerValues(zk_float32 (&values)[97]) const {
    // The array is filled even though there are no values to give, so a caller can read all 97
    // entries without initialising them.
    for (zk_float32& value : values) value = 0.0f;
}

bool FeCharaMakingGamePreviewWorld::ReadPlayerFaceData(FeCharaMakingFaceData& record) const {
    ChrAsmCtrl* assembly = FeCharaMakingGamePreviewWorldDetail::PlayerAssembly();
    // The record is untouched when this fails. The model is required as well as the components,
    // and WritePlayerFaceData asks for the same, so a face that can be read can also be put back
    // while the assembly stays as it is.
    if (assembly == nullptr || !assembly->HasComponents() || assembly->GetModel() == nullptr) return false;
    zk_uint8 block[ChrAsmAppearanceBlock::kSize];
    assembly->GetAppearance(block);
    for (zk_uint32 i = 0; i < ChrAsmAppearanceBlock::kSize; ++i) record.bytes[i] = block[i];
    return true;
}

void FeCharaMakingGamePreviewWorld::WritePlayerFaceData(const FeCharaMakingFaceData& record) {
    ChrAsmCtrl* assembly = FeCharaMakingGamePreviewWorldDetail::PlayerAssembly();
    if (assembly == nullptr || !assembly->HasComponents() || assembly->GetModel() == nullptr) return;
    zk_uint8 block[ChrAsmAppearanceBlock::kSize];
    for (zk_uint32 i = 0; i < ChrAsmAppearanceBlock::kSize; ++i) block[i] = record.bytes[i];
    // This changes the real player character, and with it the previews that copy their appearance
    // from the player.
    assembly->SetAppearance(&block);
}

void FeCharaMakingGamePreviewWorld::ClearPlayerEquipment() {
    if (ItemInventory2* inventory = FeCharaMakingGamePreviewWorldDetail::Inventory()) {
        // Only the slots that the looks cover are emptied; any beyond that count keep their
        // entries.
        for (zk_int32 slot = 0; slot < FeCharaMakingLooks::kEquipSlotCount; ++slot) inventory->EquipEntryInSlot(slot, nullptr);
    }
}

zk_int32 FeCharaMakingGamePreviewWorld::FindItemParamId(zk_int32 itemId, bool weapon) const {
    ItemInventory2* inventory = FeCharaMakingGamePreviewWorldDetail::Inventory();
    ItemParamCursor* cursor = inventory != nullptr ? inventory->GetCursor() : nullptr;
    const void* row = cursor != nullptr ? cursor->GetItemRow(itemId) : nullptr;
    // -1 stands for a missing world, inventory, item table or row alike.
    if (row == nullptr) return -1;
    // The flag alone picks which field is read and is not compared with the row, so the caller
    // must know whether the item is a weapon.
    return ReadRow(row, weapon ? ItemParamRow::kWeaponParamId : ItemParamRow::kArmorParamId);
}
