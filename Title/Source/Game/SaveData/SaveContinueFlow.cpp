#include "Title/Source/Game/SaveData/SaveContinueFlow.h"

#include <string>

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/AppLog.h"

namespace SaveContinueFlowDetail {
bool g_wanted = false;

// What a PollLoad answer other than 0 and 1 means, for the log line.
const char* DescribeLoadResult(zk_int32 result) {
    switch (result) {
        case 2:
            return "the save file is broken or was not written under this save key";
        case 3:
            return "there is no save file";
        case 5:
        case 8:
            return "the save folder cannot be used";
        case 9:
            return "the save was written by a newer program";
        default:
            return "the save could not be read";
    }
}

// The PollLoad answers of a save file that is there but that this program cannot read: broken,
// under another key, newer, or failing to read. No file (3) and a folder that cannot be used (5,
// 8) leave nothing to keep.
bool IsUnreadable(zk_int32 result) { return result == 2 || result == 9 || result == 10; }
}  // namespace SaveContinueFlowDetail

void SaveContinueFlow::SetWanted(bool wanted) {
    SaveContinueFlowDetail::g_wanted = wanted;
}
bool SaveContinueFlow::IsWanted() {
    return SaveContinueFlowDetail::g_wanted;
}

bool SaveContinueFlow::StartNewGame(const std::string& why) {
    m_ended = true;
    if (!m_wanted) return true;
    m_state = kNewGame;
    AppLog::Line(("no save to continue from: " + why + "; a new game starts").c_str());
    return true;
}

bool SaveContinueFlow::Step(SaveLoadSystem* saves) {
    using namespace SaveContinueFlowDetail;
    if (m_ended) return true;
    if (m_state == kOff) {
        m_wanted = g_wanted;
        if (saves == nullptr || !saves->IsInitialized()) return StartNewGame("the save system is not running");
        if (saves->AreSavesOff()) return StartNewGame("saves are off: " + saves->GetSavesOffReason());
        ZKTX::ZKWString path;
        if (!saves->GetSaveFilePath(path)) return StartNewGame("the user has no save folder");
        if (saves->MeasureSaveFile() < 0) return StartNewGame("there is no save file");
        if (!saves->LoadSlot(saves->CurrentSlot())) return StartNewGame("the save system refused the load");
        m_state = kLoading;
    }
    if (saves == nullptr) return StartNewGame("the save system is gone");
    const zk_int32 result = SaveLoadSystem::IsSettling() ? saves->SettleLoad() : saves->PollLoad();
    if (result == 1) return false;
    m_loadResult = result;
    if (result != 0) {
        // Kept aside before the new game may save where it was.
        if (IsUnreadable(result)) saves->SetAsideUnreadableSave(DescribeLoadResult(result));
        m_state = kChecked;
        return StartNewGame(DescribeLoadResult(result));
    }
    m_ended = true;
    if (!m_wanted) {
        // Only checked: the new game keeps nothing of it.
        saves->CancelLoad();
        m_state = kChecked;
        return true;
    }
    m_state = kLoaded;
    AppLog::Line(("the play continues from save slot " + std::to_string(saves->CurrentSlot())).c_str());
    return true;
}
