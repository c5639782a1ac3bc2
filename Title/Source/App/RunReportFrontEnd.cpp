// The run report's front-end drawing fields: the shaders the front end's render system holds, and
// what the front end drew in the last whole frame (scenes, quads, queued texts). Absent while the
// render system does not exist; the shutdown sample keeps the values of the frame limit's. After
// the front end has given its heaps back, whether the Menu heap got all of its bytes back.
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"

namespace RunReportSamplers {

void SampleFrontEnd(RunReport::Phase phase) {
    (void)phase;
    // Once the front end has given its heaps back: whether the Menu heap is whole again.
    bool restored = false;
    if (GetFeMenuHeapRestored(restored)) RunReport::SetBool("frontEnd.menuHeapRestored", restored);
    const AppSubsystems* subsystems = GetAppSubsystems();
    const FeRenderSystem* system = subsystems != nullptr ? subsystems->GetFeRenderSystem() : nullptr;
    if (system == nullptr) return;
    RunReport::SetInt("frontEnd.renderShaders", system->GetLoadedShaderCount());
    const FeDrawCounts& last = system->GetLastFrameCounts();
    RunReport::SetInt("frontEnd.lastFrame.scenes", last.scenes);
    RunReport::SetInt("frontEnd.lastFrame.quads", last.quads);
    RunReport::SetInt("frontEnd.lastFrame.texts", last.texts);
}

}  // namespace RunReportSamplers
