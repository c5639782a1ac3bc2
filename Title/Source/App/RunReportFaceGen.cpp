// The run report's face generation fields: "running" while a face generation thread the process
// started has not been joined, "stopped" once every one was; absent when none was started. The
// sample taken after the last frame goes in its own field, so the shutdown sample cannot hide
// whether the thread was still up while the game ran.
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"

namespace RunReportSamplers {

void SampleFaceGen(RunReport::Phase phase) {
    if (FaceGenManager::GetThreadsStarted() == 0) return;
    const char* field =
        phase == RunReport::Phase::AfterLastFrame ? "faceGenThreadAfterLastFrame" : "faceGenThread";
    RunReport::SetString(field, FaceGenManager::GetThreadsRunning() > 0 ? "running" : "stopped");
}

}  // namespace RunReportSamplers
