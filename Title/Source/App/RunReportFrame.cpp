// The run report's frame fields: what each frame calls of the draw pieces (the light and fog
// records latched, the text queue drawn, the fade's shader binds), the camera the screen fog
// follows beside the active camera, and whether the state scripts were shut down.
#include <cstdio>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Orvane/Source/Interface/OrvaneManager.h"
#include "Title/Source/Graphics/Filter/AppFogFilter.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/App/AppGUISystem.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Camera/CameraManager.h"

namespace RunReportFrame {

std::vector<std::string> Position(zk_float32 x, zk_float32 y, zk_float32 z) {
    std::vector<std::string> out;
    for (const zk_float32 value : {x, y, z}) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(value));
        out.push_back(text);
    }
    return out;
}

}  // namespace RunReportFrame

namespace RunReportSamplers {

void SampleFrame(RunReport::Phase phase) {
    (void)phase;
    AppSubsystems* subsystems = GetAppSubsystems();
    if (RaveloDrawSystem* draw = subsystems->GetFrameworkDrawSystem()) {
        RunReport::SetInt("environmentLatches", static_cast<long long>(draw->GetEnvironmentLatchCount()));
        if (draw->GetMainDrawState().GetFogFilter() != nullptr)
            if (const Matrix44* camera = AppFogFilter::GetFollowedCamera())
                RunReport::SetStrings("fogCameraPosition",
                                      RunReportFrame::Position(camera->row[3].x, camera->row[3].y, camera->row[3].z));
    }
    if (subsystems->GetFontSystem() != nullptr)
        RunReport::SetInt("textQueueDraws", static_cast<long long>(subsystems->GetTextQueueFrameCount()));
    if (const GameWorld* game = GetGameWorld()) {
        if (const ScreenFade* fade = game->GetFade()) RunReport::SetInt("fadeShaderBinds", fade->shaderBinds);
        if (const CameraManager* cameras = game->GetCameraManager()) {
            RunReport::SetInt("cameraSlot", cameras->GetActiveSlot());
            RunReport::SetInt("cameraOperators", cameras->GetOperatorCount());
            RunReport::SetInt("cameraSubCamera", cameras->GetIngameSubCameraIndex());
            if (const ViewParam* active = cameras->GetOperator(cameras->GetActiveSlot()) ? cameras->GetView(-1) : nullptr)
                RunReport::SetStrings("activeCameraPosition",
                                      RunReportFrame::Position(active->world.row[3].x, active->world.row[3].y,
                                                               active->world.row[3].z));
        }
    }
    RunReport::SetBool("stateScriptsShutDown", Orvane::IsManagerShutDown());
    if (const AppGUISystem* gui = subsystems->GetGuiSystem()) {
        RunReport::SetBool("gui.rootWindow", gui->GetRootWindow() != nullptr);
        RunReport::SetInt("gui.shaders", gui->GetLoadedShaderCount());
    }
    // The count outlives the GUI: the last frames are drawn after the last sample that sees it.
    if (subsystems->GetGuiSystem() != nullptr || subsystems->GetGuiFramesDrawn() != 0)
        RunReport::SetInt("gui.framesDrawn", static_cast<long long>(subsystems->GetGuiFramesDrawn()));
}

}  // namespace RunReportSamplers
