// The game manager's drawing: the hooks the boot scene calls on its frame (face generation, front
// end and fade, characters, the cube-map capture queue, scene events) and the render-pass hook of
// the draw system's scene adapter over the game manager.
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/SG/SGVisbTest.h"
#include "Framework/Source/Draw/SG/SGWorld.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Graphics/Draw/AppDecalManager.h"
#include "Title/Source/Game/World/Manager/AppScene.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Graphics/Draw/RaveloDrawScene.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/Game/World/Manager/CubeMapCaptureQueue.h"
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/World/Manager/GameManager.h"

namespace GameManagerImpDraw {

// The two stages DrawPass compares with. They are cast to zk_int32 because DrawPass holds the
// stage as a plain passType, the form SceneGraphPassKind takes too.
constexpr zk_int32 kScenePassType = static_cast<zk_int32>(RaveloDrawSystem::kStageMain);
constexpr zk_int32 kReflectionPassType = static_cast<zk_int32>(RaveloDrawSystem::kStageReflect);
// Bits of the pass's drawMask, tested one by one: a mask of 0x30 lets both effects and decals
// through, 0x10 only the effects.
constexpr zk_uint32 kPassFlagEffects = 0x10;
constexpr zk_uint32 kPassFlagDecals = 0x20;
// The pass the visibility systems record their queries under.
constexpr zk_uint32 kOcclusionPass = 26;

// Returns null while the graphics services are missing, so a caller has to check the result or
// hand it on as possibly null.
RaveloDrawSystem* FrameworkDrawSystem() {
    GraphicsServices* subsystems = GetGraphicsServices();
    return subsystems != nullptr ? subsystems->GetFrameworkDrawSystem() : nullptr;
}

// Whether the pass draws the application's main view (not a capture or another off-screen state).
bool DrawsToMainTarget(const RaveloDrawPassContext* context) {
    RaveloDrawSystem* system = FrameworkDrawSystem();
    // The test compares addresses, not contents: another draw state with the same settings still
    // counts as off-screen. A missing draw state or draw system gives false, which keeps the
    // occlusion test out of that pass.
    return context->drawState != nullptr && system != nullptr && context->drawState == &system->GetMainDrawState();
}

// What the decals of a pass read at replay: the texture of its draw state's light pre-pass target.
zk_uintptr DecalPassTexture(const RaveloDrawPassContext* context) {
    // A pass without a draw state gives 0 in place of a texture; the decals are still recorded
    // with it.
    if (context->drawState == nullptr) return 0;
    return reinterpret_cast<zk_uintptr>(
        context->drawState->GetTarget(RaveloDrawScene::kTargetLightPrePass).GetColorTexture());
}

}  // namespace GameManagerImpDraw

void GameManagerImp::DrawFaceGen(IDrawContext* context) {
    if (!m_faceGenManager) return;
    GameCallLog::Add("FaceGenManager", "Draw");
    m_faceGenManager->Draw(context);
}

void GameManagerImp::DrawFrontEndAndFade(IDrawContext* context) {
    // The fade is drawn in two calls around the front end: the one with 0 comes before it, the one
    // with 1 after it and after the viewport is restored. Moving either call changes what the fade
    // covers.
    DrawFade(context, 0);
    if (m_feManager) m_feManager->Draw(context);
    // The front end draws in its own viewport; the rest of the frame gets the screen back.
    GraphicsServices* subsystems = GetGraphicsServices();
    if (context != nullptr && subsystems != nullptr) {
        const zk_int32 left = subsystems->GetViewportOffsetX();
        const zk_int32 top = subsystems->GetViewportOffsetY();
        // The viewport takes edges, not sizes, so the offset is added to the width and height.
        // With an offset of 160 and a width of 1600 it runs from 160 to 1760.
        context->SetViewport(left, top, left + subsystems->GetScreenWidth(), top + subsystems->GetScreenHeight(), 0.0f,
                             1.0f);
    }
    DrawFade(context, 1);
}

void GameManagerImp::DrawCharacters(IDrawContext* context) {
    if (m_characterManager) {
        GameCallLog::Add("CharacterManager", "RunEquipmentPass");
        m_characterManager->RunEquipmentPass(context);
    }
}

void GameManagerImp::StepCubeMapCapture(IDrawContext* context) {
    if (!m_cubeMapCaptureQueue) return;
    // The adapter is a local that lets the draw system call back into this manager. Step gets its
    // address, so the pointer is valid only until this function returns.
    const RaveloDrawSystem::TDrawScene<const GameManager> scene(this, RaveloDrawSystem::kCubeCaptureSceneMask);
    m_cubeMapCaptureQueue->Step(context, m_cubeMapRenderer, GameManagerImpDraw::FrameworkDrawSystem(), &scene);
}

// Types 2 to 30 share kind 2, and 31, 32 and 35 have a kind of their own. Everything else, such as
// 0, 1, 33 or 34, falls to kind 1.
zk_uint32 GameManagerImp::SceneGraphPassKind(zk_int32 passType) {
    if (passType >= 2 && passType <= 30) return 2;
    switch (passType) {
        case 31: return 8;
        case 32: return 32;
        case 35: return 16;
        default: return 1;
    }
}

void GameManagerImp::DrawPass(RaveloDrawPassContext* context) const {
    if (context == nullptr) return;
    namespace draw = GameManagerImpDraw;
    const zk_int32 passType = static_cast<zk_int32>(context->GetStage());
    const zk_uint32 passFlags = context->drawMask;
    // Scene-graph drawing and the character manager's own model drawing exclude each other: with
    // the flag set, DrawModels is not called even when m_sgWorld is missing.
    if (m_sceneGraphDrawing) {
        SGWorldRenderer renderer(GetHeapAllocator(kAppHeapTemp), SceneGraphPassKind(passType), passFlags, context);
        // Occlusion applies only to the main stage on the main draw state, with both visibility
        // objects present and the option on. Both record their queries before Explore walks the
        // world, and only then is the renderer told to use visibility; other passes explore
        // without it.
        if (passType == draw::kScenePassType && m_sgVisbTestSystem && m_sgVisbTester && occlusionTest &&
            draw::DrawsToMainTarget(context)) {
            m_sgVisbTestSystem->Draw(context, draw::kOcclusionPass);
            m_sgVisbTester->Draw(context, draw::kOcclusionPass);
            renderer.SetUseVisibility(true);
        }
        if (m_sgWorld) m_sgWorld->Explore(&renderer);
    } else if (m_characterManager) {
        GameCallLog::Add("CharacterManager", "DrawModels");
        m_characterManager->DrawModels(context);
    }
    // Effects and decals come after the models of the pass. The second argument of the effects'
    // Draw tells the main stage (0) from the reflection (1), and decals are recorded in the main
    // stage only.
    if (passType == draw::kScenePassType) {
        if ((passFlags & draw::kPassFlagEffects) && m_raveloSfxSystem) m_raveloSfxSystem->Draw(context, 0);
        // Decals with an intensity of 0 are not recorded at all, which saves the work once they
        // have faded out.
        if ((passFlags & draw::kPassFlagDecals) && m_appDecalManager && m_appDecalManager->GetIntensity() > 0.0f)
            m_appDecalManager->Record(context, draw::DecalPassTexture(context));
    } else if (passType == draw::kReflectionPassType) {
        if ((passFlags & draw::kPassFlagEffects) && m_raveloSfxSystem) m_raveloSfxSystem->Draw(context, 1);
    }
}

void GameManagerImp::DispatchSceneEvent(const AppMouseEvent& event) {
    // Both managers get the event: the camera's debug input does not consume it, so the front end
    // sees it too.
    if (m_cameraManager) m_cameraManager->ForwardDebugInput(event);
    if (m_feManager) m_feManager->OnSceneEvent(event);
}
