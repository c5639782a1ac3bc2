// The run report's front-end drawing fields: the shaders the front end's render system holds, and
// what the front end drew in the last whole frame (scenes, quads, queued texts). Absent while the
// render system does not exist; the shutdown sample keeps the values of the frame limit's. The
// message texts' fields (files held, language index) are there while a message repository is, the
// HUD's scene count while the HUD operator is (the frame limit's, like the last frame's counts),
// the font sets the manager holds while it exists. After the front end has given its heaps back,
// whether the Menu heap got all of its bytes back.
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace RunReportSamplers {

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
    if (hud != nullptr && !afterFrameLimit)
        RunReport::SetInt("hud.scenes", static_cast<long long>(hud->GetSceneCount()));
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
