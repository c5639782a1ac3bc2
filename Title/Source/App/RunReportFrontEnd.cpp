// The run report's front-end drawing fields: the shaders the front end's render system holds, and
// what the front end drew in the last whole frame (scenes, quads, queued texts). Absent while the
// render system does not exist; the shutdown sample keeps the values of the frame limit's. The
// message texts' fields (files held, language index) are there while a message repository is, the
// HUD's scene count while the HUD operator is (the frame limit's, like the last frame's counts),
// the common operator's layout scenes once it has made them (the frame limit's too),
// the font sets the manager holds while it exists. After the front end has given its heaps back,
// whether the Menu heap got all of its bytes back. The HUD's player gauge (its shown values and
// maxima), the key guide's shown text and the icons the icon texture manager holds are the frame
// limit's too. The title's walk (the sub-states it entered up to its first game start) and its game
// starts. The area name the HUD last showed, the in-game menu's openings and the now-loading
// screen's openings and tips.
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/FrontEnd/Common/FeOperatorCommon.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneGuide.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneHpGuage.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/FrontEnd/Title/FeStateTitle.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace RunReportSamplers {

namespace RunReportFrontEndDetail {

// UTF-8 of a front-end text.
std::string Utf8(const zk_wchar* text) {
    if (text == nullptr) return std::string();
    std::string out(static_cast<zk_size_t>(ZKTX::EncodedLengthFromWide(text, 0, ZKTX::CS_UTF8)), '\0');
    zk_int32 consumed = 0;
    const zk_int32 written =
        ZKTX::EncodeFromWide(ZKTX::CS_UTF8, out.data(), static_cast<zk_int32>(out.size()), text, consumed);
    out.resize(static_cast<zk_size_t>(written));
    // The encoder counts the terminator in.
    while (!out.empty() && out.back() == '\0') out.pop_back();
    return out;
}

// The HUD's own scenes while the HUD operator holds them.
void SampleHudScenes(const FeHudOperator& hud) {
    if (const auto* gauge = dynamic_cast<const FeSceneHpGuage*>(hud.GetScene(FeHudSceneTable::kHpGauge))) {
        for (const auto& [field, bar] : {std::pair<const char*, zk_int32>{"hud.playerHitPoints", FeSceneHpGuage::kHp},
                                         std::pair<const char*, zk_int32>{"hud.playerStamina", FeSceneHpGuage::kStamina}})
            RunReport::SetInts(field, {static_cast<long long>(gauge->GetShownValue(bar)),
                                       static_cast<long long>(gauge->GetShownMaximum(bar))});
    }
    if (const auto* guide = dynamic_cast<const FeSceneGuide*>(hud.GetScene(FeHudSceneTable::kGuide)))
        RunReport::SetString("hud.keyGuideText", Utf8(guide->GetShownText()));
}

}  // namespace RunReportFrontEndDetail

namespace RunReportFrontEndState {
// Set by the frame limit's sample: the shutdown's state changes that follow tear the scenes down,
// and the last frame's counts stay those of the frame limit.
bool g_frameLimitSampled = false;
}  // namespace RunReportFrontEndState

void SampleFrontEnd(RunReport::Phase phase) {
    // Once the front end has given its heaps back: whether the Menu heap is whole again.
    bool restored = false;
    if (GetFeMenuHeapRestored(restored)) RunReport::SetBool("frontEnd.menuHeapRestored", restored);
    if (const FeMessageRepository* texts = FeMessageRepository::Current()) {
        RunReport::SetInt("frontEnd.messageFiles", texts->CountLoadedCategories());
        RunReport::SetInt("frontEnd.textLanguage", texts->GetLanguage());
    }
    // The title's walk: the sub-states it entered up to the first game start, and its starts.
    const FeTitleFlowRecord& title = GetFeTitleFlowRecord();
    RunReport::SetInts("title.path", std::vector<long long>(title.path.begin(), title.path.end()));
    RunReport::SetInt("title.gameStarts", title.gameStarts);
    if (phase == RunReport::Phase::AfterLastFrame) RunReportFrontEndState::g_frameLimitSampled = true;
    const bool afterFrameLimit =
        phase != RunReport::Phase::AfterLastFrame && RunReportFrontEndState::g_frameLimitSampled;
    // The HUD operator's scenes while it exists (the shutdown unloads them).
    const GameWorld* world = GetGameWorld();
    const FeManager* frontEnd = world != nullptr ? world->GetFeManager() : nullptr;
    const FeHudOperator* hud = frontEnd != nullptr ? frontEnd->GetHudOperator() : nullptr;
    if (hud != nullptr && !afterFrameLimit) {
        RunReport::SetInt("hud.scenes", static_cast<long long>(hud->GetSceneCount()));
        RunReportFrontEndDetail::SampleHudScenes(*hud);
    }
    // The common operator's layout scenes while they exist.
    const auto* common =
        frontEnd != nullptr ? dynamic_cast<const FeOperatorCommon*>(frontEnd->GetOperator(FeOperatorSlot::kCommon)) : nullptr;
    if (common != nullptr && common->AreScenesCreated() && !afterFrameLimit)
        RunReport::SetInt("frontEnd.commonScenes", common->GetLayoutSceneCount());
    if (const FeIconTexManager* icons = FeIconTexManager::Get(); icons != nullptr && !afterFrameLimit)
        RunReport::SetInt("hud.icons", icons->GetUsedSlotCount());
    if (frontEnd != nullptr) RunReport::SetInt("frontEnd.fontSets", frontEnd->GetFontSetCount());
    // How often the in-game menu opened.
    if (frontEnd != nullptr) RunReport::SetInt("inGameMenu.opens", frontEnd->GetInGameMenuOpenCount());
    // How often the bonfire menu started its command menu, and whether it is open now.
    if (frontEnd != nullptr) {
        RunReport::SetInt("bonfireMenu.opens", frontEnd->GetBonfireMenuOpenCount());
        RunReport::SetBool("bonfireMenu.open", frontEnd->IsBonfireMenuOpen());
    }
    // How often the game opened the now-loading screen, and how often a load was long enough for
    // its tips: the frame limit's (the shutdown's leaving of the world opens it once more).
    if (frontEnd != nullptr && !afterFrameLimit) {
        RunReport::SetInt("nowLoading.opens", frontEnd->GetNowLoadingOpenCount());
        RunReport::SetInt("nowLoading.tipsShown", frontEnd->GetNowLoadingTipsShownCount());
    }
    // The area name the HUD showed last (its area-name number), once it showed one.
    if (frontEnd != nullptr && frontEnd->GetShownMapName() >= 0)
        RunReport::SetInt("hud.mapName", frontEnd->GetShownMapName());
    const AppSubsystems* subsystems = GetAppSubsystems();
    const FeRenderSystem* system = subsystems != nullptr ? subsystems->GetFeRenderSystem() : nullptr;
    if (system == nullptr) return;
    RunReport::SetInt("frontEnd.renderShaders", system->GetLoadedShaderCount());
    if (afterFrameLimit) return;
    const FeDrawCounts& last = system->GetLastFrameCounts();
    RunReport::SetInt("frontEnd.lastFrame.scenes", last.scenes);
    RunReport::SetInt("frontEnd.lastFrame.quads", last.quads);
    RunReport::SetInt("frontEnd.lastFrame.texts", last.texts);
}

}  // namespace RunReportSamplers
