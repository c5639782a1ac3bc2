// The run report's front-end drawing fields: the shaders the front end's render system holds, and
// what the front end drew in the last whole frame (scenes, quads, queued texts). Absent while the
// render system does not exist; the shutdown sample keeps the values of the frame limit's. The
// message texts' fields (files held, language index) are there while a message repository is, the
// HUD's scene count while the HUD operator is (the frame limit's, like the last frame's counts),
// the font sets the manager holds while it exists. After the front end has given its heaps back,
// whether the Menu heap got all of its bytes back. The HUD's player gauge (its shown values and
// maxima), the key guide's shown text and the icons the icon texture manager holds are the frame
// limit's too.
#include <string>
#include <utility>

#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneGuide.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneHpGuage.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace RunReportSamplers {

namespace RunReportFrontEndDetail {

// UTF-8 of a front-end text (an unpaired surrogate becomes U+FFFD).
std::string Utf8(const zk_wchar* text) {
    std::string out;
    for (const zk_wchar* at = text; at != nullptr && *at != 0; ++at) {
        zk_uint32 c = *at;
        if (c >= 0xD800 && c <= 0xDBFF && at[1] >= 0xDC00 && at[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (at[1] - 0xDC00);
            ++at;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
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
    if (const FeIconTexManager* icons = FeIconTexManager::Get(); icons != nullptr && !afterFrameLimit)
        RunReport::SetInt("hud.icons", icons->GetUsedSlotCount());
    if (frontEnd != nullptr) RunReport::SetInt("frontEnd.fontSets", frontEnd->GetFontSetCount());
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
