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
}  // namespace SaveContinueFlowDetail

void SaveContinueFlow::SetWanted(bool wanted) {
    SaveContinueFlowDetail::g_wanted = wanted;
}
bool SaveContinueFlow::IsWanted() {
    return SaveContinueFlowDetail::g_wanted;
}

void SaveContinueFlow::StartNewGame(const char* why) {
    m_state = kNewGame;
    m_ended = true;
    AppLog::Line((std::string("no save to continue from: ") + why + "; a new game starts").c_str());
}

bool SaveContinueFlow::Step(SaveLoadSystem* saves) {
    using namespace SaveContinueFlowDetail;
    if (m_ended || (m_state == kOff && !g_wanted)) return true;
    if (m_state == kOff) {
        if (saves == nullptr || !saves->IsInitialized()) {
            StartNewGame("the save system is not running");
            return true;
        }
        ZKTX::ZKWString path;
        if (!saves->GetSaveFilePath(path)) {
            StartNewGame("the user has no save folder");
            return true;
        }
        if (saves->MeasureSaveFile() < 0) {
            StartNewGame("there is no save file");
            return true;
        }
        if (!saves->LoadSlot(saves->CurrentSlot())) {
            StartNewGame("the save system refused the load");
            return true;
        }
        m_state = kLoading;
    }
    if (saves == nullptr) {
        StartNewGame("the save system is gone");
        return true;
    }
    const zk_int32 result = SaveLoadSystem::IsSettling() ? saves->SettleLoad() : saves->PollLoad();
    if (result == 1) return false;
    m_loadResult = result;
    if (result != 0) {
        StartNewGame(DescribeLoadResult(result));
        return true;
    }
    m_state = kLoaded;
    m_ended = true;
    AppLog::Line(("the play continues from save slot " + std::to_string(saves->CurrentSlot())).c_str());
    return true;
}
