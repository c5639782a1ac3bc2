/*
 * Runs the game inside a test scene. The scene creates an Impl on the system heap, and the Impl
 * creates the game manager on the global heap, configures it, steps it each frame and destroys it.
 * Before the game is in game, the scene draws characters, face generation and front end directly.
 * Afterwards it gives the Impl to the framework draw system: DrawPass records items during the
 * passes, and Draw replays them by the item number in their pass record. Initialize has to run
 * first, since updating and drawing do nothing without an Impl, and teardown goes through
 * DestroyImpl.
 */
#include "Title/Source/Game/World/Manager/ModelTestScene.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"

#include <new>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/SimpleShaderSet.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Graphics/Draw/CubeEnvironmentCapture.h"
#include "Title/Source/Graphics/Draw/DebugManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/Graphics/AppModel/MaterialSystem.h"
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/World/Manager/AppDebugSwitches.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/World/Manager/ScreenQuad.h"

namespace ModelTestSceneDetail {

const zk_wchar* const kEffectArchives[] = {u"title:/sfx/sfxcommon.ffxbnd", u"title:/sfx/sfx9999.ffxbnd.dcx",
                                           u"title:/sfx/sfx9999res.ffxbnd"};
// Differs from the normal list only in its third entry, the resource archive. Both lists hold
// three entries, so one count fits whichever is chosen.
const zk_wchar* const kEffectArchivesHigh[] = {u"title:/sfx/sfxcommon.ffxbnd", u"title:/sfx/sfx9999.ffxbnd.dcx",
                                               u"title:/sfx_hq/sfx9999hqres.ffxbnd"};
const zk_wchar* const kShaderArchives[] = {u"title:/shader/SfxShader.bnd"};
// The quality level from which the high-quality effect resources are loaded.
constexpr zk_int32 kHighQualityLevel = 3;
constexpr zk_int32 kCameraOperatorCount = 5;

// Pass types of the render passes the Impl's hook tells apart: the characters, the main scene and
// the front end with the fade.
constexpr zk_uint32 kCharacterPassType = RaveloDrawSystem::kStageSceneSecond;
constexpr zk_uint32 kScenePassType = RaveloDrawSystem::kStageMain;
constexpr zk_uint32 kFrontEndPassType = RaveloDrawSystem::kStageSceneFirst;
// The draw-command keys its items are recorded under.
constexpr zk_uint32 kItemKey = 2;
constexpr zk_uint32 kGridKey = 37;
constexpr zk_uint32 kClosingKey = 55;

// The debug grid: lines one unit apart from -kGridHalfExtent to kGridHalfExtent in x and z.
constexpr zk_int32 kGridHalfExtent = 10;
constexpr zk_float32 kAxisHalfLength = 100.0f;

// The downcast is unchecked and relies on the global game manager being a GameManagerImp. Null
// stays null, so callers test the result.
GameManagerImp* Game() { return static_cast<GameManagerImp*>(GetGameManager()); }

RaveloDrawSystem* FrameworkDrawSystem() {
    GraphicsServices* subsystems = GetGraphicsServices();
    return subsystems != nullptr ? subsystems->GetFrameworkDrawSystem() : nullptr;
}

// Records one draw item of the Impl under the key: key, item, closed command.
void RecordItem(RaveloDrawPassContext* context, const ModelTestSceneImpl* impl, zk_uint32 key, zk_uint32 itemPass) {
    // The key has to be set before the item and the command closed after it, so that each item
    // forms a command of its own. The first word of the pass record is what Draw later switches
    // on.
    context->SetCommandKey(key, 0);
    const zk_uint32 passRecord[2] = {itemPass, 0};
    // The item is drawn at replay through its own (non-const) draw; recording does not change it.
    context->DrawItem(const_cast<ModelTestSceneImpl*>(impl), passRecord);
    context->CloseCommand();
}

// A line-list vertex as the simple shaders take it: position (w 1), then the colour's channels.
void PutVertex(zk_float32* vertex, zk_float32 x, zk_float32 y, zk_float32 z, zk_uint32 argb) {
    vertex[0] = x;
    vertex[1] = y;
    vertex[2] = z;
    vertex[3] = 1.0f;
    // The colour is packed as ARGB with alpha in the top byte, while the vertex wants red first.
    // 0xFF804000 becomes red 128/255 (about 0.502), green 64/255 (about 0.251), blue 0 and alpha
    // 1.
    vertex[4] = static_cast<zk_float32>((argb >> 16) & 0xFF) / 255.0f;
    vertex[5] = static_cast<zk_float32>((argb >> 8) & 0xFF) / 255.0f;
    vertex[6] = static_cast<zk_float32>(argb & 0xFF) / 255.0f;
    vertex[7] = static_cast<zk_float32>(argb >> 24) / 255.0f;
}

}  // namespace ModelTestSceneDetail

// ---- Impl ----

ModelTestSceneImpl::ModelTestSceneImpl(ModelTestScene* scene) : m_scene(scene) {
    // The current view starts as a copy of the defaults, so drawing has a usable view before the
    // first Update copies the game's own.
    m_viewSettings.InitDefault();
    m_view = m_viewSettings;
}

const zk_wchar* const* ModelTestSceneImpl::EffectArchives(bool highQuality) {
    return highQuality ? ModelTestSceneDetail::kEffectArchivesHigh : ModelTestSceneDetail::kEffectArchives;
}

const zk_wchar* const* ModelTestSceneImpl::ShaderArchives() { return ModelTestSceneDetail::kShaderArchives; }

// Reads the map name and start entry from m_startRecord, so Start stores the record before calling
// this. The callbacks are not set here; Start adds them afterwards.
void ModelTestSceneImpl::FillConfig(GameManagerConfig& config) const {
    namespace detail = ModelTestSceneDetail;
    config.worldExtent = kWorldExtent;
    config.managerFlags = kManagerFlags;
    MapEntryRequest record;
    record.placementKind = 2;
    record.transitionType = 0;
    record.mapId = MapWorldHooks::ParseMapName(m_startRecord.mapName);
    record.cameraMode = 2;
    record.cutSceneId = 0;
    record.areaByte = 3;
    config.startRecord = record;
    const GraphicsConfig* graphics = GetCurrentGraphicsConfig();
    // Without a graphics configuration the normal effect archives are used. Quality 2 also gives
    // the normal list, while 3 and above give the high one.
    const bool high = graphics != nullptr && graphics->textureQuality >= detail::kHighQualityLevel;
    config.effectPaths = EffectArchives(high);
    config.effectPathCount = kEffectArchiveCount;
    config.shaderPaths = ShaderArchives();
    config.shaderPathCount = kShaderArchiveCount;
    config.startValue = m_startRecord.startEntry;
    for (zk_uint8& option : config.options) option = 0;
}

bool ModelTestSceneImpl::Start(const ModelTestStartRecord& record) {
    // Kept as a member because it is read at two times: FillConfig needs the map name and entry
    // now, and CopyCharacterSettings needs the character settings when its callback is called.
    m_startRecord = record;
    ZKKR::ZKAllocator* global = m_scene->GetGlobalHeap();
    if (global == nullptr) {
        AppLog::Line("Game manager: no global heap");
        return false;
    }
    GameManagerConfig config;
    FillConfig(config);
    // The callbacks are the configuration's from here on: the game manager frees them, and so
    // does this function when there is no game manager to hand them to.
    config.worldBuilt = NewGameManagerCallback(global, this, &ModelTestSceneImpl::CreateCameraOperators);
    config.playCreated = NewGameManagerCallback(global, this, &ModelTestSceneImpl::CopyCharacterSettings);
    config.worldLeft = NewGameManagerCallback(global, this, &ModelTestSceneImpl::OnWorldLeft);
    GameManager* game = CreateGameManager(global);
    if (game == nullptr) {
        for (GameManagerCallbackObjectBase* callback : {config.worldBuilt, config.playCreated, config.worldLeft}) {
            // A callback that could not be created is null and has nothing to free. The others
            // live in blocks of the global heap, so the destructor and the release are two
            // separate steps.
            if (callback == nullptr) continue;
            callback->~GameManagerCallbackObjectBase();
            global->Free(callback);
        }
        AppLog::Line("Game manager: no memory on the global heap");
        return false;
    }
    // On failure the game manager still exists. The scene's Initialize sees the false result and
    // calls DestroyImpl, whose Finalize destroys it.
    return game->Initialize(config);
}

bool ModelTestSceneImpl::Update(zk_float32 frameTime) {
    GameManager* game = GetGameManager();
    if (game == nullptr) return false;
    // The view is taken before the step, so m_view and the camera position given to the game
    // describe the view as it stood before this frame's step. Without a current view both keep
    // their last values.
    if (const ViewParam* view = game->GetCurrentView()) {
        m_view = *view;
        const zk_float32 position[4] = {view->world.row[3].x, view->world.row[3].y, view->world.row[3].z, 1.0f};
        game->SetCameraPosition(position);
    }
    GameFrameRecord frame;
    frame.frameTime = frameTime;
    game->Step(frame);
    return true;
}

// The draw system is detached first, so it no longer holds a scene when the Impl and the game
// manager go away. The game manager must be released to the heap that Start created it on, so the
// scene's global heap may not change in between.
void ModelTestSceneImpl::Finalize() {
    if (GraphicsServices* subsystems = GetGraphicsServices()) subsystems->SetFrameworkDrawScene(nullptr, nullptr);
    m_debugWindow.Reset();
    if (GetGameManager() != nullptr) {
        DestroyGameManager(m_scene->GetGlobalHeap());
        AppLog::Line("Game manager: destroyed");
    }
}

bool ModelTestSceneImpl::CanClose() const {
    GameManager* game = GetGameManager();
    // With no game manager there is nothing to wait for, so closing is allowed.
    return game == nullptr || game->CanClose();
}

// Called back through the configuration's worldBuilt entry. It fills slots 0 to 4 and activates
// slot 0; the scene's Draw shows the world only when the active slot has an operator, so a missing
// camera manager here means no world picture. Each step is logged before it is made.
void ModelTestSceneImpl::CreateCameraOperators() {
    GameManager* game = GetGameManager();
    CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    if (cameras == nullptr) return;
    for (zk_int32 slot = 0; slot < ModelTestSceneDetail::kCameraOperatorCount; ++slot) {
        GameCallLog::AddValue("CameraManager", "CreateOperator", slot);
        cameras->CreateOperator(slot);
    }
    GameCallLog::AddValue("CameraManager", "SetActiveOperator", 0);
    cameras->SetActiveOperator(0);
}

void ModelTestSceneImpl::CopyCharacterSettings() {
    GameManager* game = GetGameManager();
    if (CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr) {
        // The block comes from the record stored in the Impl, which outlives the game manager. The
        // log entry is written only when a character manager received it.
        characters->SetSettingsBlock(m_startRecord.characterSettings);
        GameCallLog::Add("CharacterManager", "SetSettingsBlock");
    }
}

// Recording half of the drawing. The character and front-end passes record one item and return, so
// the game manager's own DrawPass is not called for them. Other passes go to the game manager
// first, and the main pass then adds the grid and the closing item.
void ModelTestSceneImpl::DrawPass(RaveloDrawPassContext* context) const {
    namespace detail = ModelTestSceneDetail;
    if (context == nullptr) return;
    const zk_uint32 passType = context->GetStage();
    if (passType == detail::kCharacterPassType) {
        detail::RecordItem(context, this, detail::kItemKey, kItemCharacters);
        return;
    }
    if (passType == detail::kFrontEndPassType) {
        detail::RecordItem(context, this, detail::kItemKey, kItemFrontEndAndFade);
        return;
    }
    if (GameManager* game = GetGameManager()) game->DrawPass(context);
    if (passType == detail::kScenePassType) {
        detail::RecordItem(context, this, detail::kGridKey, kItemGrid);
        detail::RecordItem(context, this, detail::kClosingKey, kItemNothing);
    }
}

void ModelTestSceneImpl::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    if (context == nullptr || passRecord == nullptr) return;
    // Done for each item before it is chosen. The closing item has no case below, so setting these
    // matrices is its whole effect.
    context->SetMatrices(m_view.GetViewMatrix(), m_view.GetProjectionMatrix());
    GameManagerImp* game = ModelTestSceneDetail::Game();
    switch (passRecord[0]) {
        case kItemGrid:
            // The grid needs this switch as well as at least one of the two flags that DrawGrid
            // tests.
            if (AppDebugSwitches::IsOn(AppDebugSwitches::kDebugDrawing)) DrawGrid(context);
            break;
        case kItemFrontEndAndFade:
            if (game != nullptr) game->DrawFrontEndAndFade(context->drawContext);
            break;
        case kItemCharacters:
            if (game != nullptr) game->DrawCharacters(context->drawContext);
            break;
        default:
            break;
    }
}

void ModelTestSceneImpl::DrawGrid(GXDrawExecContext* context) const {
    namespace detail = ModelTestSceneDetail;
    IDrawContext* draw = context->drawContext;
    if (draw == nullptr || (!gridFlag && !axesFlag)) return;
    // World-space lines in their vertex colours through the view; without those shaders nothing
    // is drawn.
    const SimpleShaderSet* shaders = DebugManager::GetCurrentShaderSet();
    if (shaders == nullptr || !shaders->Apply(draw, kGridShaderCombination)) return;
    SimpleShaderSet::SetTransform(draw, draw->GetViewProjectionMatrix());
    // One line along z and one along x for each step from -10 to 10: 2 * 21 = 42 lines. The two
    // axis lines make 44, so the array holds 88 vertices of eight floats. With both flags on, 84
    // grid vertices and 4 axis vertices fill it exactly; a further line needs a larger array.
    constexpr zk_int32 kLines = 2 * (2 * detail::kGridHalfExtent + 1);
    zk_float32 vertices[(kLines + 2) * 2][8];
    zk_uint32 count = 0;
    if (gridFlag) {
        const zk_float32 edge = static_cast<zk_float32>(detail::kGridHalfExtent);
        for (zk_int32 i = -detail::kGridHalfExtent; i <= detail::kGridHalfExtent; ++i) {
            const zk_float32 at = static_cast<zk_float32>(i);
            detail::PutVertex(vertices[count++], at, 0.0f, -edge, kGridColour);
            detail::PutVertex(vertices[count++], at, 0.0f, edge, kGridColour);
            detail::PutVertex(vertices[count++], -edge, 0.0f, at, kGridColour);
            detail::PutVertex(vertices[count++], edge, 0.0f, at, kGridColour);
        }
    }
    if (axesFlag) {
        // Two lines through the camera: along x, then along z.
        const Vector4 eye = m_view.world.row[3];
        const zk_float32 half = detail::kAxisHalfLength;
        detail::PutVertex(vertices[count++], eye.x - half, eye.y, eye.z, kFirstAxisColour);
        detail::PutVertex(vertices[count++], eye.x + half, eye.y, eye.z, kFirstAxisColour);
        detail::PutVertex(vertices[count++], eye.x, eye.y, eye.z - half, kSecondAxisColour);
        detail::PutVertex(vertices[count++], eye.x, eye.y, eye.z + half, kSecondAxisColour);
    }
    // Two vertices make a line, so the axes alone give 4 / 2 = 2 lines. The stride has to match
    // the eight floats that PutVertex writes.
    draw->DrawPrimitiveUP(DrawContextEnums::kLineList, count / 2, vertices, kScreenQuadStride);
}

// ---- Scene ----

ModelTestScene::ModelTestScene(zk_int32 sceneId)
    : m_sceneId(sceneId), m_startMapName(GetHeapAllocator(kAppHeapSystem)) {
    // The name as the map table spells it, whatever way the constant is written.
    zk_wchar name[MapWorldHooks::kMapNameCapacity] = {};
    MapWorldHooks::FormatMapName(MapWorldHooks::ParseMapName(kStartMapName), name);
    m_startMapName = name;
}

ModelTestScene::~ModelTestScene() { DestroyImpl(); }

// Null for either heap selects the application's own one. Call it only while no Impl exists:
// DestroyImpl and Finalize ask for the heaps again when freeing, and a heap changed in between
// would receive a block it did not give out.
void ModelTestScene::UseHeaps(ZKKR::ZKAllocator* systemHeap, ZKKR::ZKAllocator* globalHeap) {
    m_systemHeap = systemHeap;
    m_globalHeap = globalHeap;
}

ZKKR::ZKAllocator* ModelTestScene::GetSystemHeap() const {
    return m_systemHeap != nullptr ? m_systemHeap : GetHeapAllocator(kAppHeapSystem);
}

ZKKR::ZKAllocator* ModelTestScene::GetGlobalHeap() const {
    return m_globalHeap != nullptr ? m_globalHeap : GetGlobalHeapAllocator();
}

void ModelTestScene::Initialize() {
    m_startResult = false;
    if (m_impl != nullptr) return;
    ModelTestStartRecord record;
    // The copy stops one element short of the capacity, so a longer name is cut and the last
    // element stays as the record initialised it.
    const zk_size_t length = m_startMapName.size() < MapWorldHooks::kMapNameCapacity - 1
                                 ? m_startMapName.size()
                                 : MapWorldHooks::kMapNameCapacity - 1;
    for (zk_size_t i = 0; i < length; ++i) record.mapName[i] = m_startMapName[i];
    // A negative start entry means "not set" and becomes 1; 0 is a real value and is kept.
    record.startEntry = m_startEntry >= 0 ? m_startEntry : 1;
    record.characterSettings = m_characterSettings;

    ZKKR::ZKAllocator* system = GetSystemHeap();
    void* block = system != nullptr ? system->AllocateAligned(sizeof(ModelTestSceneImpl), 16) : nullptr;
    if (block == nullptr) {
        AppLog::Line("Game manager: no memory for the scene");
        return;
    }
    // m_impl is set before Start runs, so that a failed start can be torn down by DestroyImpl like
    // a running one. The raw block and placement new here are matched there by an explicit
    // destructor call and a Free.
    m_impl = new (block) ModelTestSceneImpl(this);
    m_inGameLogged = false;
    m_startResult = m_impl->Start(record);
    if (!m_startResult) {
        // A game that did not come up is torn down, so the scene answers that it may close
        // instead of stepping a world that may never arrive.
        AppLog::Line("Game manager: the game did not start");
        DestroyImpl();
        return;
    }
    AppLog::Line("Game manager: world built");
}

void ModelTestScene::Update(zk_float32 frameTime) {
    if (m_impl == nullptr || !m_impl->Update(frameTime)) return;
    GameManager* game = GetGameManager();
    // The flag makes the message appear once per start; Initialize resets it for each new Impl.
    if (!m_inGameLogged && game != nullptr && game->IsInGame()) {
        m_inGameLogged = true;
        AppLog::Line("Game manager: in game");
    }
}

void ModelTestScene::Draw(AppDrawContext* context) {
    namespace detail = ModelTestSceneDetail;
    GameManagerImp* game = detail::Game();
    if (m_impl == nullptr || game == nullptr) return;
    // Until the game is in game there is no world scene to draw. The targets are cleared to opaque
    // black, with depth 1 and stencil 0, before face generation and the front end with its fade
    // are drawn. Once in game, the front end and fade come from the item recorded in the front-end
    // pass, so they are not called directly below.
    if (!game->IsInGame()) {
        game->DrawCharacters(context);
        if (context != nullptr)
            context->Clear(DrawContextEnums::kClearTarget | DrawContextEnums::kClearDepth |
                               DrawContextEnums::kClearStencil,
                           0xFF000000u, 1.0f, 0, nullptr);
        game->DrawFaceGen(context);
        game->DrawFrontEndAndFade(context);
        return;
    }
    const CameraManager* cameras = game->GetCameraManager();
    GraphicsServices* subsystems = GetGraphicsServices();
    // Without an operator in the active slot the world is skipped, but face generation and the
    // cube map step after this block still run.
    if (cameras != nullptr && cameras->GetOperator(cameras->GetActiveSlot()) != nullptr && subsystems != nullptr) {
        RaveloDrawSystem* drawSystem = detail::FrameworkDrawSystem();
        // The draw system's shadow switches clear bits 3, 2 and 1 of the full mask.
        const zk_uint32 mask = drawSystem != nullptr ? drawSystem->GetGameSceneMask() : 0xFFu;
        const RaveloDrawSystem::TDrawScene<const ModelTestSceneImpl> scene(m_impl, mask);
        subsystems->DrawFrameworkScene(context, &scene, m_impl->GetView());
    }
    game->DrawFaceGen(context);
    game->StepCubeMapCapture(context);
}

void ModelTestScene::PreDraw(AppDrawDevice* device) {
    (void)device;
    GraphicsServices* subsystems = GetGraphicsServices();
    // Without graphics services the context is null. DrawOffscreen does not get as far as using
    // it, because the framework draw system is then null too and it returns first.
    DrawOffscreen(subsystems != nullptr ? subsystems->GetFrameContext() : nullptr);
}

void ModelTestScene::DrawOffscreen(IDrawContext* context) {
    namespace detail = ModelTestSceneDetail;
    GameManagerImp* game = detail::Game();
    if (m_impl == nullptr || game == nullptr || !game->IsInGame() || !m_impl->captureFlag) return;
    // Centred on the local player (the created one, else the fallback), at the origin without one.
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 player[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Only x, y and z are taken over, and w stays 1. The capture height is then added to y, also
    // at the origin: a player at (4, 1, -7) with a height of 2 gives the centre (4, 3, -7).
    if (game->FindLocalPlayerPosition(player))
        for (int i = 0; i < 3; ++i) position[i] = player[i];
    position[1] += m_impl->captureHeight;
    CubeEnvironmentCapture* renderer = game->GetCubeMapRenderer();
    RaveloDrawSystem* drawSystem = detail::FrameworkDrawSystem();
    if (renderer == nullptr || drawSystem == nullptr) return;
    // The scene wraps the game manager and not the Impl, so the items the Impl records itself,
    // such as the debug grid, stay out of the captured environment.
    const RaveloDrawSystem::TDrawScene<const GameManager> scene(game, RaveloDrawSystem::kCubeCaptureSceneMask);
    const Vector4 centre{position[0], position[1], position[2], 1.0f};
    if (!renderer->Capture(drawSystem, context, &scene, centre, ModelTestSceneImpl::kCaptureFarDistance,
                           ModelTestSceneImpl::kCaptureNearDistance, m_impl->captureBlurAmount))
        return;
    // Reached only after a successful capture, so a failed one leaves the installed environment
    // map as it was.
    if (m_impl->installFlag) {
        EnvironmentCubeMapScales scales;
        InstallEnvironmentCubeMap(renderer->GetRgbmCube(), false, &scales);
    }
}

void ModelTestScene::Finalize() { DestroyImpl(); }

// The game manager is destroyed by Finalize while the Impl is still alive, because its callbacks
// point at the Impl. Clearing the pointer at the end makes repeated calls harmless, as when
// Finalize is followed by the destructor.
void ModelTestScene::DestroyImpl() {
    if (m_impl == nullptr) return;
    m_impl->Finalize();
    m_impl->~ModelTestSceneImpl();
    GetSystemHeap()->Free(m_impl);
    m_impl = nullptr;
}

// True without an Impl, which is also the state after a failed start.
bool ModelTestScene::CanClose() { return m_impl == nullptr || m_impl->CanClose(); }

void ModelTestScene::DispatchSceneEvent(const AppMouseEvent& event) {
    GameManagerImp* game = ModelTestSceneDetail::Game();
    // Events that arrive before the start or after the teardown are dropped.
    if (m_impl != nullptr && game != nullptr) game->DispatchSceneEvent(event);
}

ZKRF::ZKRuntimeClass* ModelTestScene::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ModelTestScene>(); }

void RegisterModelTestSceneClass() { ZKRF::NameClass<ModelTestScene>(ZKRF_NAMES("ModelTestScene")); }
