/*
 * Holds the title's shared state in a single process-wide context: its layout scenes, the message
 * text and the previewed character. Create replaces an existing context and builds the scenes, and
 * Destroy takes everything down through the allocator the context was made on. The scenes array
 * owns the scenes, while the named scene pointers are aliases into it. Choosing a save remakes the
 * preview character, then applies the save's appearance to it and its progress to the player's
 * status.
 */
#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneProgressBar.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitle.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitleDataList.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitleUserPolicy.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Manager/GameManager.h"

namespace FeTitleContextState {
FeTitleContext* g_context = nullptr;

// Looked up on each use and null while there is no game manager, so callers must check.
CharacterManager* Characters() {
    GameManager* game = GetGameManager();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}
}  // namespace FeTitleContextState

FeTitleContext::FeTitleContext() {
    // Windows read this text through c_str(); filling it within kTextCapacity does not reallocate
    // it.
    text.reserve(kTextCapacity);
}

// Frees none of the scenes held by raw pointer, so Release must run first, as Destroy does.
FeTitleContext::~FeTitleContext() = default;

FeTitleContext* FeTitleContext::Get() {
    return FeTitleContextState::g_context;
}

FeTitleContext* FeTitleContext::Create(const FeLayoutFile* layout, zk_int32 valueA, zk_int32 valueB,
                                       ZKKR::ZKAllocator* allocator) {
    // The old context goes first, so a refused allocation below leaves no context at all, not the
    // previous one.
    if (FeTitleContextState::g_context != nullptr) Destroy(FeTitleContextState::g_context->m_allocator);
    FeTitleContext* context = FeStateNew<FeTitleContext>(allocator);
    if (context == nullptr) return nullptr;
    context->m_allocator = allocator;
    // Published before the scenes are built, so Get already answers during BuildScenes, when scene
    // pointers may still be null.
    FeTitleContextState::g_context = context;
    context->BuildScenes(layout, valueA, valueB, allocator);
    return context;
}

void FeTitleContext::Destroy(ZKKR::ZKAllocator* allocator) {
    FeTitleContext* context = FeTitleContextState::g_context;
    if (context == nullptr) return;
    // The record goes back to the allocator it was made on, whatever the caller names.
    ZKKR::ZKAllocator* own = context->m_allocator != nullptr ? context->m_allocator : allocator;
    // The context stays reachable through Get while its scenes detach, and is unpublished before
    // its memory is freed.
    context->Release(own);
    context->text.clear();
    FeTitleContextState::g_context = nullptr;
    FeStateDelete(context, own);
}

// Each scene index serves twice, as the scene's number in the layout file and as its slot in
// scenes. A refused allocation leaves both the slot and its alias null.
void FeTitleContext::BuildScenes(const FeLayoutFile* file, zk_int32 a, zk_int32 b, ZKKR::ZKAllocator* allocator) {
    layout = file;
    valueA = a;
    valueB = b;
    if (FeSceneTitle* title = FeStateNew<FeSceneTitle>(allocator)) {
        title->Attach(allocator, file, kTitleSceneIndex, 0, 0);
        scenes[kTitleSceneIndex] = title;
        titleScene = title;
    }
    if (FeSceneTitleUserPolicy* policy = FeStateNew<FeSceneTitleUserPolicy>(allocator)) {
        policy->Attach(allocator, file, kUserPolicySceneIndex, 0, 0);
        scenes[kUserPolicySceneIndex] = policy;
        userPolicyScene = policy;
    }
    if (FeSceneTitleDataList* list = FeStateNew<FeSceneTitleDataList>(allocator)) {
        list->Attach(allocator, file, kDataListSceneIndex, 0, 0);
        scenes[kDataListSceneIndex] = list;
        dataListScene = list;
    }
    if (FeSceneProgressBar* bar = FeStateNew<FeSceneProgressBar>(allocator, 0u)) {
        bar->Attach(allocator, file, kProgressBar1SceneIndex, 0, kProgressBarPriority);
        scenes[kProgressBar1SceneIndex] = bar;
        progressBar1 = bar;
    }
    // The same class as the first bar; the base part and the scene index tell the two apart.
    if (FeSceneProgressBar* bar = FeStateNew<FeSceneProgressBar>(allocator, kProgressBar2BasePart)) {
        bar->Attach(allocator, file, kProgressBar2SceneIndex, 0, kProgressBarPriority);
        scenes[kProgressBar2SceneIndex] = bar;
        progressBar2 = bar;
    }
    for (zk_int32 i = 0; i < kLinkedSceneCount; ++i)
        linkedScenes[i] = FeLayoutSystem::CreateScene(file, kLinkedSceneIds[i], 0, 0, allocator);
}

// Leaves every pointer null, so a second call finds nothing to free.
void FeTitleContext::Release(ZKKR::ZKAllocator* allocator) {
    if (!previewCharacter.IsEmpty()) DeletePreviewCharacter();
    // Iterates by reference so that the null is written into the array and not into a copy.
    for (FeSceneBase*& scene : scenes) {
        if (scene == nullptr) continue;
        scene->Detach(allocator);
        FeStateDelete(scene, allocator);
        scene = nullptr;
    }
    // These came from FeLayoutSystem::CreateScene and must go back through DestroyScene, not
    // through FeStateDelete.
    for (FeLayoutSceneLinked*& linked : linkedScenes) {
        if (linked != nullptr) FeLayoutSystem::DestroyScene(linked);
        linked = nullptr;
    }
    // Only aliases remain here; the scenes themselves were deleted through the array.
    titleScene = nullptr;
    unusedScene1 = nullptr;
    unusedScene2 = nullptr;
    dataListScene = nullptr;
    userPolicyScene = nullptr;
    progressBar1 = nullptr;
    progressBar2 = nullptr;
}

zk_int32 FeTitleContext::GetTopSceneLayer(bool ignoreTopmost) const {
    return FeSceneBase::GetTopSceneLayer(scenes, kSceneCount, ignoreTopmost);
}

// Keeps at most one preview: the old one is deleted even when no character manager is there to
// make a new one.
void FeTitleContext::CreatePreviewCharacter() {
    if (!previewCharacter.IsEmpty()) DeletePreviewCharacter();
    CharacterManager* characters = FeTitleContextState::Characters();
    if (characters == nullptr) return;
    TitlePreviewRequest request;
    request.outOfWorld = 1;
    request.hidden = 1;
    GameEntityHandle handle;
    characters->CreateTitlePreview(handle, request);
    previewCharacter = handle;
    // The hold count goes to the handle's active character, while the game manager below is given
    // the handle's character; the two are fetched separately and either may be null.
    if (CharacterCtrlBase* active = handle.GetActiveCharacter())
        if (CharacterCtrl* character = CharacterCtrl::CastFrom(active)) character->RaiseHoldCount();
    CharacterCtrlBase* made = handle.GetCharacter();
    // If nothing was made, null is registered, so the game manager keeps no pointer to an earlier
    // preview.
    if (GameManager* game = GetGameManager())
        game->SetTitlePreviewCharacter(made != nullptr ? CharacterCtrl::CastFrom(made) : nullptr);
}

// The character is taken from the handle before the handle is reset. The game manager's pointer is
// cleared even if there was no character to delete.
void FeTitleContext::DeletePreviewCharacter() {
    CharacterCtrlBase* character = previewCharacter.GetCharacter();
    CharacterManager* characters = FeTitleContextState::Characters();
    if (character != nullptr && characters != nullptr) characters->DeleteCharacter(character);
    previewCharacter = GameEntityHandle();
    if (GameManager* game = GetGameManager()) game->SetTitlePreviewCharacter(nullptr);
}

// Always starts from a newly made preview, so nothing carries over from the save shown before. A
// null summary stops there, leaving the new character without a save's appearance.
void FeTitleContext::ApplySaveSummary(const zk_uint8* summary) {
    if (CharacterManager* characters = FeTitleContextState::Characters()) characters->SetPreviewWord(0);
    CreatePreviewCharacter();
    if (summary == nullptr) return;
    if (CharacterCtrlBase* shown = previewCharacter.GetCharacter())
        SaveSlotSummaryTable::ApplyAppearance(summary, CharacterCtrl::CastFrom(shown));
    GameManager* game = GetGameManager();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    // Writes into the game's own player status, not a copy, and is skipped if any manager on the
    // way is absent.
    if (PlayerStatusRecord* progress = data != nullptr ? data->GetPlayerStatus() : nullptr)
        SaveSlotSummaryTable::ApplyProgress(summary, *progress);
}
