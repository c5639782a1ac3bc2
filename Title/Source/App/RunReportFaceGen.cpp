// The run report's face generation field: "running" while a face generation thread the process
// started has not been joined, "stopped" once every one was; absent when none was started.
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"

namespace RunReportSamplers {

void SampleFaceGen(RunReport::Phase phase) {
    (void)phase;
    if (FaceGenManager::GetThreadsStarted() == 0) return;
    RunReport::SetString("faceGenThread", FaceGenManager::GetThreadsRunning() > 0 ? "running" : "stopped");
}

}  // namespace RunReportSamplers
