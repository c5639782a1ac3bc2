// The running game's answers to the title flow's save-data questions: the world's save-load
// system, the game data manager's slot summaries and the title context's save-list scene.
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitle.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitleDataList.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleFlowServices.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleSaveSubStates.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeTitleSaveFlowServicesDetail {

SaveLoadSystem* Saves() {
    GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetSaveLoadSystem() : nullptr;
}

PlayerStatusRecord* PlayerData() {
    GameWorld* world = GetGameWorld();
    GameDataManager* data = world != nullptr ? world->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetPlayerStatus() : nullptr;
}

FeSceneTitleDataList* DataList(FeTitleFlowServices& services) {
    FeTitleContext* context = services.GetContext();
    return context != nullptr ? static_cast<FeSceneTitleDataList*>(context->dataListScene) : nullptr;
}

constexpr zk_int32 kNothingRuns = 4;

// What a load's end code says of the save file, for the line that keeps it aside.
const char* DescribeLoadResult(zk_int32 result) {
    switch (result) {
        case 2:
            return "the save file is broken or was not written under this save key";
        case 9:
            return "the save was written by a newer program";
        default:
            return "the save could not be read";
    }
}

}  // namespace FeTitleSaveFlowServicesDetail

bool FeTitleFlowServices::StartLoadSystemData() {
    SaveLoadSystem* saves = FeTitleSaveFlowServicesDetail::Saves();
    return saves != nullptr && saves->LoadSystemEntry();
}

bool FeTitleFlowServices::StartLoadSlot(zk_int32 slot) {
    SaveLoadSystem* saves = FeTitleSaveFlowServicesDetail::Saves();
    if (saves == nullptr || !FeTitleSaveRules::IsSlot(slot)) return false;
    if (SaveSlotSummaryTable* slots = GetSlotTable()) slots->SetCurrentSlot(slot);
    return saves->LoadSlot(slot);
}

bool FeTitleFlowServices::StartCreateSaveFile() {
    SaveLoadSystem* saves = FeTitleSaveFlowServicesDetail::Saves();
    if (saves == nullptr || saves->AreSavesOff()) return false;
    // A save file that is there but could not be loaded (broken, under another key, of another
    // user) is kept aside before a new one is written in its place.
    if (saves->MeasureSaveFile() >= 0 && !saves->SetAsideUnreadableSave("the title could not load it")) return false;
    return saves->CreateBlankSave();
}

bool FeTitleFlowServices::StartSaveSystemData(bool withTimeStamp) {
    SaveLoadSystem* saves = FeTitleSaveFlowServicesDetail::Saves();
    return saves != nullptr && saves->SaveSystemEntry(withTimeStamp);
}

zk_int32 FeTitleFlowServices::PollLoad() {
    SaveLoadSystem* saves = FeTitleSaveFlowServicesDetail::Saves();
    if (saves == nullptr) return FeTitleSaveFlowServicesDetail::kNothingRuns;
    // On a virtual clock the frame a load ends in must not depend on the library thread's speed.
    const zk_int32 r = SaveLoadSystem::IsSettling() ? saves->SettleLoad() : saves->PollLoad();
    // A save file that is there but cannot be read (broken, under another key, newer) is kept
    // aside at once, so nothing the title or the play saves next is written over it.
    // With saves off nothing is written, so the file stays where it is.
    if ((r == 2 || r == 9 || r == 10) && !saves->AreSavesOff() && saves->MeasureSaveFile() >= 0)
        saves->SetAsideUnreadableSave(FeTitleSaveFlowServicesDetail::DescribeLoadResult(r));
    return r;
}

zk_int32 FeTitleFlowServices::PollSave() {
    SaveLoadSystem* saves = FeTitleSaveFlowServicesDetail::Saves();
    if (saves == nullptr) return FeTitleSaveFlowServicesDetail::kNothingRuns;
    return SaveLoadSystem::IsSettling() ? saves->SettleSave() : saves->PollSave();
}

zk_uint32 FeTitleFlowServices::GetRequiredFreeSpaceKiB() {
    SaveLoadSystem* saves = FeTitleSaveFlowServicesDetail::Saves();
    return saves != nullptr ? saves->RequiredKiB() : 0;
}

bool FeTitleFlowServices::IsSystemDataValid() {
    // The loaded system data is checked as it is read (a record that fails the check is not
    // taken), so what arrived is valid.
    return true;
}

bool FeTitleFlowServices::WasSystemDataWrittenOutside() {
    const SaveSlotSummaryTable* slots = GetSlotTable();
    return slots == nullptr || slots->WasWrittenWithKind();
}

zk_uint64 FeTitleFlowServices::QueryPerformanceCounter() {
    return ZKKR::GetPerformanceCounter();
}

void FeTitleFlowServices::SetSystemDataTimeStamp(zk_uint64 counter) {
    if (SaveSlotSummaryTable* slots = GetSlotTable()) slots->SetLastCounter(counter);
}

std::string FeTitleFlowServices::GetStoredOwnerTag() {
    // The game data keeps no owner tag of its own yet: every save reads as the current user's.
    return std::string();
}

std::string FeTitleFlowServices::GetCurrentUserTag() {
    ZKTX::ZKWString tag;
    if (!SaveLoadSystem::FormatPlatformUserTag(tag)) return std::string();
    std::string text;
    for (zk_size_t i = 0; i < tag.size(); ++i) text.push_back(static_cast<char>(tag[i] & 0x7F));
    return text;
}

void FeTitleFlowServices::TakeSlotProfile(const std::u16string& name, zk_uint16 startValue) {
    PlayerStatusRecord* player = FeTitleSaveFlowServicesDetail::PlayerData();
    if (player == nullptr) return;
    player->SetName(name.c_str());
    player->SetCharacterValue(startValue);
    player->SetRound(1);
}

ZKKR::ZKThread* FeTitleFlowServices::StartStorageChecker(FeHddCheckThread* checker) {
    if (checker == nullptr) return nullptr;
    ZKKR::ZKThread* thread =
        new ZKKR::ZKThread(checker, FeHddCheckThread::kStackSize, 0, FeHddCheckThread::kThreadName, 0);
    thread->SetPriority(FeHddCheckThread::kPriority);
    thread->Start();
    return thread;
}

bool FeTitleFlowServices::HasDataListScene() {
    return FeTitleSaveFlowServicesDetail::DataList(*this) != nullptr;
}

bool FeTitleFlowServices::ShowDataList(zk_int32 mode) {
    FeSceneTitleDataList* list = FeTitleSaveFlowServicesDetail::DataList(*this);
    if (list == nullptr) return false;
    list->SetSlotTable(GetSlotTable());
    return list->Show(mode);
}

void FeTitleFlowServices::UpdateDataList(zk_float32 dt) {
    if (FeSceneTitleDataList* list = FeTitleSaveFlowServicesDetail::DataList(*this)) list->Update(dt);
}

zk_uint8 FeTitleFlowServices::GetDataListResult() {
    FeSceneTitleDataList* list = FeTitleSaveFlowServicesDetail::DataList(*this);
    return list != nullptr ? list->GetResult() : 0;
}

void FeTitleFlowServices::CloseDataListGroup() {
    if (FeSceneTitleDataList* list = FeTitleSaveFlowServicesDetail::DataList(*this)) list->CloseList();
}

void FeTitleFlowServices::HideDataList() {
    if (FeSceneTitleDataList* list = FeTitleSaveFlowServicesDetail::DataList(*this)) list->Hide();
}

zk_int32 FeTitleFlowServices::CountListedSlots() {
    return FeTitleSaveList::Count(GetSlotTable());
}

void FeTitleFlowServices::SetTitleCursorToRestore(zk_int32 cursor) {
    FeTitleContext* context = GetContext();
    if (context != nullptr && context->titleScene != nullptr) context->titleScene->cursorToRestore = cursor;
}
