/*
 * Ties the game manager's lifetime to the scene's calls: Initialize creates and starts it, Update
 * steps it and Finalize destroys it. The scene keeps no pointer to the manager; Step and CanClose
 * fetch it through GetGameManager, and m_entered tells whether this scene has one to destroy.
 * Leave is the single teardown path, used on a normal exit, after a failed start and from the
 * destructor.
 */
#include "Title/Source/App/ModelTestScene.h"

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/App/AppLog.h"
#include "Title/Source/App/GameManagerImp.h"
#include "Title/Source/App/GraphicsConfig.h"

namespace ModelTestSceneConfig {
const zk_wchar* const kEffectPaths[] = {u"title:/sfx/sfxcommon.ffxbnd", u"title:/sfx/sfx9999.ffxbnd.dcx",
                                        u"title:/sfx/sfx9999res.ffxbnd"};
const zk_wchar* const kEffectPathsHigh[] = {u"title:/sfx/sfxcommon.ffxbnd", u"title:/sfx/sfx9999.ffxbnd.dcx",
                                            u"title:/sfx_hq/sfx9999hqres.ffxbnd"};
const zk_wchar* const kShaderPaths[] = {u"title:/shader/SfxShader.bnd"};
}  // namespace ModelTestSceneConfig

void ModelTestSceneImpl::FillConfig(GameManagerConfig& config) {
    config.worldExtent = kWorldExtent;
    config.managerFlags = kManagerFlags;
    // The game's default start, seen from camera mode 2.
    MapEntryRequest record = GameManagerImp::MakeDefaultStartRecord();
    record.cameraMode = 2;
    config.startRecord = record;
    const GraphicsConfig* graphics = GetCurrentGraphicsConfig();
    // Without a graphics configuration the normal list is taken. Quality 2 gives kEffectPaths, 3
    // or more kEffectPathsHigh; the two differ only in their last path.
    const bool high = graphics && graphics->textureQuality >= 3;
    config.effectPaths = high ? ModelTestSceneConfig::kEffectPathsHigh : ModelTestSceneConfig::kEffectPaths;
    // Written by hand for both effect lists, so a path added to one list needs one in the other
    // and a new count here.
    config.effectPathCount = 3;
    config.shaderPaths = ModelTestSceneConfig::kShaderPaths;
    config.shaderPathCount = 1;
    config.startValue = m_startValue;
    for (zk_uint8& option : config.options) option = 0;
}

bool ModelTestSceneImpl::Enter() {
    if (m_entered) return true;
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    GameManager* manager = CreateGameManager(global);
    if (!manager) {
        AppLog::Line("Game manager: no memory on the global heap");
        return false;
    }
    // Set before Initialize because Leave does nothing while the flag is false; a failed start
    // would otherwise keep its manager.
    m_entered = true;
    m_inGameLogged = false;
    GameManagerConfig config;
    FillConfig(config);
    // The callbacks are bound to this object, so it must stay in place while the manager lives;
    // the destructor's Leave keeps that order.
    config.worldBuilt = NewGameManagerCallback(global, this, &ModelTestSceneImpl::OnWorldBuilt);
    config.playCreated = NewGameManagerCallback(global, this, &ModelTestSceneImpl::OnPlayCreated);
    config.worldLeft = NewGameManagerCallback(global, this, &ModelTestSceneImpl::OnWorldLeft);
    if (!manager->Initialize(config)) {
        // A game that did not come up is torn down, so the scene answers that it may close
        // instead of stepping a world that may never arrive.
        AppLog::Line("Game manager: the game did not start");
        Leave();
        return false;
    }
    AppLog::Line("Game manager: world built");
    return true;
}

void ModelTestSceneImpl::Step(zk_float32 frameTime) {
    GameManager* manager = GetGameManager();
    if (!m_entered || !manager) return;
    GameFrameRecord frame;
    frame.frameTime = frameTime;
    manager->Step(frame);
    if (!m_inGameLogged && manager->IsInGame()) {
        m_inGameLogged = true;
        AppLog::Line("Game manager: in game");
    }
}

bool ModelTestSceneImpl::CanClose() const {
    GameManager* manager = GetGameManager();
    return !m_entered || !manager || manager->CanClose();
}

void ModelTestSceneImpl::Leave() {
    if (!m_entered) return;
    // Cleared first, so the destructor's Leave after Finalize finds nothing left to destroy.
    m_entered = false;
    DestroyGameManager(GetGlobalHeapAllocator());
    AppLog::Line("Game manager: destroyed");
}

void ModelTestScene::Initialize() {
    // The result is not passed on: after a failed start m_entered is false, so Update does nothing
    // and CanClose answers true.
    m_impl.Enter();
}
void ModelTestScene::Update(zk_float32 frameTime) {
    m_impl.Step(frameTime);
}
void ModelTestScene::Finalize() {
    m_impl.Leave();
}
bool ModelTestScene::CanClose() {
    return m_impl.CanClose();
}
