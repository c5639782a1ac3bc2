// Recording stand-ins for the world and play managers the game manager drives whose own
// subsystems come later. Each is a small class carrying the hook names the game manager calls;
// every hook (and each construction and destruction) appends one line to the shared GameCallLog,
// "<Class>.<Hook>" followed by the frame time when the hook takes one. The few answers the game
// manager acts on (busy, ready, loaded, player down, pending work...) come from the shared
// GameStandInControl that tests script. A manager's own subsystem replaces its class here by
// deleting the stand-in.
//
// Main thread only.
#pragma once

#include "Title/Source/Game/Regulation/WordCheckerHolder.h"

#include <deque>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Draw/GX/GXViewVolume.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Draw/SG/SGVisbTest.h"
#include "Framework/Source/Draw/SG/SGWorld.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/PrefabEvaluationLibrary.h"
#include "Title/Source/Game/Physics/PXClothWorld.h"
#include "Title/Source/Game/Character/SfxCtrlStandIns.h"
#include "Title/Source/Game/Character/Ai/AiSoundEventBoard.h"

class MtTaskWorkerPool;
class CharacterCtrlBase;
class ChrAi;
class TargetCtrl;
class MapEntity;
class EnemyGeneratorCtrl;
class SignKeyGuideEntity;
class MapItemPackEntity;
class BulletObject;
class IDrawContext;
class RaveloDrawPassContext;
struct AppMouseEvent;
class PXSystem;
class PXWorld;
class HeapMemory;
class GameEntity;
struct HitDamageInfo;
struct HitDamageResult;
class MapWindSystem;

// The shared call log of the stand-ins. Off by default; tests turn it on.
class GameCallLog {
public:
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    static void Add(const char* who, const char* hook);
    static void Add(const char* who, const char* hook, zk_float32 frameTime);
    // "<who>.<hook> <value>" for hooks that take an integer argument.
    static void AddValue(const char* who, const char* hook, zk_int64 value);
    static const std::vector<std::string>& Lines();
    static void Clear();
};

// The answers the stand-ins give, scripted by tests. Reset gives the defaults of a world that
// comes up at once: everything loaded and ready, nothing busy or pending, the player alive.
struct GameStandInControl {
    // The front end's title flow asks for a play once at the title, as its "start" would. On in
    // the application; Reset turns it off, so a test starts its plays itself unless it sets it.
    bool frontEndStartsPlay = true;
    bool characterResourcesLoaded = true;
    bool playerExists = false;
    bool playerReady = true;
    bool playerDown = false;
    bool effectsReady = true;
    bool saveBusy = false;
    bool savePendingWrite = false;
    bool saveRequestPending = false;
    bool saveEnabled = true;
    bool onlinePendingWork = false;
    bool onlineConditionPending = false;
    bool summonBusy = false;
    bool summonStateSet = false;
    bool frontEndCommonIdle = true;
    bool frontEndLoadingClosed = true;
    bool frontEndBusy = false;
    bool mapAreaLoaded = true;
    bool mapUnloading = false;
    bool mapStateActPaused = false;
    // The online service manager's readiness for the server's regulation diffs.
    bool onlineReadyForRegulationDiffs = true;
    bool cutScenePlaying = false;
    bool eventStartPointValid = false;
    // Whether save data was read into the player status record (1: loaded).
    zk_int32 gameDataLoadState = 0;
    // The front end's text language number (1: English).
    zk_int32 textLanguage = 1;
    // The player's life value the status check reports.
    zk_int32 playerLife = 100;
    // Creations that fail (the slot stays empty): a class name listed here gets no memory.
    std::vector<std::string> failCreation;
    // While set, the name of every object asked for through NewGameObject is appended to
    // askedCreations (whether or not it gets memory).
    bool recordCreations = false;
    std::vector<std::string> askedCreations;
    // The map manager's readiness answers for the areas of the start map and for all areas.
    bool mapReady = true;
    bool mapAreasReady = true;
    // Whether the start map's area data exists, and what it holds.
    bool mapHasArea = true;
    bool onlinePendingJoin = false;
    // Event points and phantom locations the event manager answers (any id).
    zk_float32 eventPointPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 eventPointRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 phantomPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 phantomAngles[3] = {0.0f, 0.0f, 0.0f};
};
GameStandInControl& GetGameStandInControl();
void ResetGameStandInControl();

// Base of every stand-in: logs its construction and destruction under its class name.
class GameStandIn {
public:
    explicit GameStandIn(const char* name);
    GameStandIn(const GameStandIn&) = delete;
    GameStandIn& operator=(const GameStandIn&) = delete;
    virtual ~GameStandIn();
    const char* GetStandInName() const { return m_name; }

protected:
    void Log(const char* hook) const { GameCallLog::Add(m_name, hook); }
    void Log(const char* hook, zk_float32 frameTime) const { GameCallLog::Add(m_name, hook, frameTime); }
    void Log(const char* hook, const GameFrameRecord& frame) const {
        GameCallLog::Add(m_name, hook, frame.frameTime);
    }
    void LogValue(const char* hook, zk_int64 value) const { GameCallLog::AddValue(m_name, hook, value); }

private:
    const char* m_name;
};

// ---- Prefabs, navigation ----
// Its start registers the application's prefab event accessors and function forwarders.
class AppPrefabSystem : public GameStandIn {
public:
    explicit AppPrefabSystem(ZKKR::ZKAllocator* control) : GameStandIn("AppPrefabSystem") { (void)control; }
    void Start();
    const PrefabLib::PfEvaluationFlowImpl& GetEvaluationFlow() const { return m_flow; }

private:
    PrefabLib::PfEvaluationFlowImpl m_flow;
};

class NvNaviGraphCostEstimator;

// What the navigation system's start operation is given.
struct NvNavigationStartRecord {
    zk_int32 value = 27;
    zk_int32 size = 0x100000;
    MtTaskWorkerPool* pool = nullptr;
    NvNaviGraphCostEstimator* estimator = nullptr;
    zk_uint8 flag = 1;
};

class NvNaviGraphWorld;

// A location finder: what an entity's navigation location component tells the navigation system
// about the entity, and the location the system found for it (delete when the real one lands).
// No logging: location components step it from the task workers, one finder per component.
class NvLocationFinder {
public:
    static constexpr zk_float32 kDefaultSearchRange = 10.0f;

    void SetSearchFlags(zk_uint32 flags) { m_searchFlags = flags; }
    zk_uint32 GetSearchFlags() const { return m_searchFlags; }
    // Marks the position for the next search only when it changed.
    void SetPosition(const Vector4& position);
    const Vector4& GetPosition() const { return m_position; }
    bool IsPositionUpdatePending() const { return m_positionUpdatePending; }
    void ClearPositionUpdate() { m_positionUpdatePending = false; }
    void SetLocationValue(zk_int32 value) { m_locationValue = value; }
    zk_int32 GetLocationValue() const { return m_locationValue; }
    void SetKey(zk_int32 key) { m_key = key; }
    zk_int32 GetKey() const { return m_key; }
    void SetSearchRange(zk_float32 range) { m_searchRange = range; }
    zk_float32 GetSearchRange() const { return m_searchRange; }

private:
    zk_uint32 m_searchFlags = 0;
    Vector4 m_position{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_positionUpdatePending = false;
    zk_int32 m_locationValue = -1;
    zk_int32 m_key = 0;
    zk_float32 m_searchRange = kDefaultSearchRange;
};

class NvNavigationSystem : public GameStandIn {
public:
    explicit NvNavigationSystem(ZKKR::ZKAllocator* control)
        : GameStandIn("NvNavigationSystem"), m_controlAllocator(control) {}
    // Finders still out are handed back.
    ~NvNavigationSystem() override;
    void Start(const NvNavigationStartRecord& record) {
        m_record = record;
        Log("Start");
    }
    void Update(zk_float32 dt) { Log("Update", dt); }
    const NvNavigationStartRecord& GetStartRecord() const { return m_record; }
    // The navigation graph world (null until a test gives one; delete when the real one lands).
    NvNaviGraphWorld* GetGraphWorld() const { return m_graphWorld; }
    void SetGraphWorld(NvNaviGraphWorld* world) { m_graphWorld = world; }
    // A new finder on the control allocator; null without a graph world or memory. Main thread.
    NvLocationFinder* CreateLocationFinder();
    // Destroys a finder this system made; null: nothing. Main thread.
    void ReleaseLocationFinder(NvLocationFinder* finder);
    // Finders made and not yet released.
    zk_int32 GetLocationFinderCount() const { return static_cast<zk_int32>(m_finders.size()); }

private:
    NvNavigationStartRecord m_record{};
    NvNaviGraphWorld* m_graphWorld = nullptr;
    ZKKR::ZKAllocator* m_controlAllocator;
    std::vector<NvLocationFinder*> m_finders;
};

// ---- Game data, saving, online ----
class SaveLoadSystem : public GameStandIn {
public:
    SaveLoadSystem() : GameStandIn("SaveLoadSystem") {}
    void Start() { Log("Start"); }
    void ResetRequestValue() { Log("ResetRequestValue"); }
    void ApplyLoadedData() { Log("ApplyLoadedData"); }
    bool IsBusy() const;
    bool HasPendingWrite() const;
    void Prepare() { Log("Prepare"); }
    void Update(zk_float32 dt) { Log("Update", dt); }
    void IdleFrame() { Log("IdleFrame"); }
    void RequestSave(zk_int32 kind) { LogValue("RequestSave", kind); }
    bool HasRequestPending() const;
    bool AreBothEnabled() const;
};

class NetSummonManager : public GameStandIn {
public:
    NetSummonManager() : GameStandIn("NetSummonManager") {}
    void NotifyLeaving(zk_int32 value) { LogValue("NotifyLeaving", value); }
    bool IsBusy() const;
    bool IsStateSet(zk_int32 argument) const;
};

// The network context of the online layer: its multiplayer state (2: a multiplay flow runs).
struct NetContext {
    zk_int32 multiplayState = 0;
};

// The online basic manager's session object: the multiplay count the characters read each frame.
// Stand-in until the multiplayer sessions land (delete with them).
class NetSessionObject {
public:
    zk_uint8 GetCount() const { return count; }
    zk_uint8 count = 0;
};

class NetBasicManager : public GameStandIn {
public:
    NetBasicManager() : GameStandIn("NetBasicManager") {}
    // Whether a multiplayer connection is active (off in the stand-in world; tests set it).
    bool connectionActive = false;
    // Whether the local player is in an online state (tests set it).
    bool localPlayerOnline = false;
    bool IsLocalPlayerOnline() const { return localPlayerOnline; }
    // The network context, when the online layer holds one (not owned; null by default).
    NetContext* netContext = nullptr;
    NetContext* GetNetContext() const { return netContext; }
    // The session object while a session exists (tests open one), else null.
    NetSessionObject* GetSessionObject() { return m_sessionOpen ? &m_session : nullptr; }
    void SetSessionOpen(bool open) { m_sessionOpen = open; }
    void Start() { Log("Start"); }
    NetSummonManager* GetSummonManager() { return &m_summon; }
    void Loaded() { Log("Loaded"); }
    void BeginEnd() { Log("BeginEnd"); }
    void PlaceStart() { Log("PlaceStart"); }
    void AreaLoaded() { Log("AreaLoaded"); }
    void Prepare() { Log("Prepare"); }
    void Leave() { Log("Leave"); }
    void Update(zk_float32 dt) { Log("Update", dt); }
    bool HasPendingWork() const;
    bool HasPendingCondition() const;
    bool HasPendingJoin() const;
    void TimeOut() { Log("TimeOut"); }
    void EnteredWorld() { Log("EnteredWorld"); }
    void ResetCycle() { Log("ResetCycle"); }
    void IdleFrame() { Log("IdleFrame"); }

private:
    NetSummonManager m_summon;
    NetSessionObject m_session;
    bool m_sessionOpen = false;
};

// ---- Characters, cameras, pads ----
// The player character's control data: a counter, a control object call, flags and a mode.
struct ChrControlData {
    zk_int32 counter = 0;
    zk_uint32 flags = 0;
    zk_int32 mode = 0;
    zk_int32 subMode = 0;
};

class PlayerCharacter {
public:
    ChrControlData control{};
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The status check: the life value.
    zk_int32 GetLife() const;
    void Control(zk_int32 command, zk_int32 argument);
    // The ready-check component's answer.
    bool IsReady() const;
    // Flag 0x200000 and mode 3 in the control record: the player is leaving the world.
    void MarkLeaving();
    // Writes a new physics position and marks it as changed.
    void SetPhysicsPosition(const zk_float32* newPosition);
    bool IsPositionChanged() const { return positionChanged; }
    void ResetCycle();
    // The map-change hook of the player's part that follows the map.
    void OnMapChanged(zk_int32 mapId) { GameCallLog::AddValue("PlayerCharacter", "MapChanged", mapId); }
    bool positionChanged = false;
};

// The character settings block the boot scene hands the characters at start-up: 52 entries of
// five words, a flag word, 208 bytes and a 64-bit word. Stand-in until its reader lands (delete
// with it); the entries' meaning is the reader's.
struct ChrSettingsBlock {
    zk_uint32 entries[52][5];
    zk_uint32 flags;
    zk_uint8 bytes[208];
    zk_uint64 word;
    // Entries cleared, the flag bit clear, the bytes 0xFF, the word cleared.
    ChrSettingsBlock();
};

// The local player character as the game manager reaches it, and the character settings block
// the boot scene hands the characters at start-up: stand-ins until character creation (the local
// player) and the settings' reader land (delete each with its stand-in). The game manager makes
// one with its character manager.
class ChrWorldStandIn {
public:
    // The player character, or null (the control's playerExists answers).
    PlayerCharacter* GetPlayer();
    // The player leaves with the unloaded area; a new spawn brings one back.
    void ForgetPlayer() {
        GameCallLog::Add("LocalPlayer", "Forget");
        GetGameStandInControl().playerExists = false;
    }
    bool IsPlayerReady() const;
    // The boot scene's settings block (copied).
    void SetSettings(const ChrSettingsBlock& block);
    const ChrSettingsBlock& GetSettings() const { return m_settings; }

private:
    PlayerCharacter m_player;
    ChrSettingsBlock m_settings;
};

// One camera operator of the camera manager: its kind, the view it renders and its position.
// Stand-in until the camera manager lands (delete with it).
class GameCameraOperator {
public:
    zk_int32 kind = 0;
    ViewParam view{};
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The scene-event hook: a mouse event of the boot scene.
    void OnSceneEvent(const AppMouseEvent& event);
};

class CameraManager : public GameStandIn {
public:
    static constexpr zk_int32 kOperatorCapacity = 8;
    CameraManager() : GameStandIn("CameraManager") {}
    // Kind 0 is the free camera. Answers the operator's index, -1 when the table is full.
    zk_int32 CreateOperator(zk_int32 kind);
    void SetActiveOperator(zk_int32 index);
    // The active operator, or null (none made active, or an index without an operator).
    GameCameraOperator* GetActiveOperator();
    zk_int32 GetOperatorCount() const { return m_operatorCount; }
    void WorldBuilt() { Log("WorldBuilt"); }
    void ReleaseHook() { Log("Release"); }
    void WorldReady() { Log("WorldReady"); }
    void BeginRelease() { Log("BeginRelease"); }
    void Unload() { Log("Unload"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    void Request(zk_int32 type) { LogValue("Request", type); }
    // Request type 3: follow the character.
    void RequestFollow(PlayerCharacter* character) {
        (void)character;
        LogValue("Request", 3);
    }
    // Request type 1: turn the view to the two angles (pitch, yaw) in radians.
    void RequestTurn(zk_float32 pitch, zk_float32 yaw) {
        turnPitch = pitch;
        turnYaw = yaw;
        LogValue("Request", 1);
    }
    // Request type 8: shift by the vector (the last one is kept).
    void RequestShift(const zk_float32* vector) {
        if (vector != nullptr) lastShift = {vector[0], vector[1], vector[2], 0.0f};
        LogValue("Request", 8);
    }
    // Request type 7 with its flag: a character fell into a killing or lethal map hit.
    void RequestFallEvent(zk_int32 flag) {
        fallEventFlags.push_back(flag);
        LogValue("Request", 7);
    }
    // ---- The on-screen test of a point with four margins (the AI's stand-point search): each
    // call is kept; a point is on screen when it lies within 0.001 of one of pointsOnScreen.
    struct ScreenRectCall {
        Vector4 point{0.0f, 0.0f, 0.0f, 1.0f};
        zk_float32 margins[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };
    bool IsInScreenRect(const Vector4& point, zk_float32 a, zk_float32 b, zk_float32 c, zk_float32 d);
    std::vector<ScreenRectCall> screenRectCalls;
    std::vector<Vector4> pointsOnScreen;
    Vector4 lastShift{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<zk_int32> fallEventFlags;
    void SetMode(zk_int32 mode) { LogValue("SetMode", mode); }
    // Fills the view volume from the current view.
    void GetCurrentView(GXViewVolume& volume) const { (void)volume; }
    void OnBroadcast(zk_int32 context, zk_int32 mapId) {
        LogValue("Broadcast", static_cast<zk_int64>(context) * 1000000000 + mapId);
    }
    void OnBroadcastMap(zk_int32 value, const GameMapEvent& event) {
        (void)event;
        LogValue("BroadcastMap", value);
    }
    zk_float32 turnPitch = 0.0f;
    zk_float32 turnYaw = 0.0f;

    // ---- Character camera requests (delete with the stand-in). A request of a kind with the
    // character's value answers the operator id (the stand-in counts from 1); a release of a kind
    // with a yaw and pitch pair ends the operator's request.
    zk_uint32 RequestCharacterCamera(zk_int32 kind, zk_uint32 value);
    void ReleaseCharacterCamera(zk_uint32 operatorId, zk_int32 kind, zk_float32 yaw, zk_float32 pitch);
    // The current camera's forward axis: the active operator's view, else +z.
    Vector4 GetCurrentForward();
    // The active camera's world matrix (rows: right, up, forward, position); null without an
    // active operator.
    const Matrix44* GetActiveCameraMatrix() {
        const GameCameraOperator* active = GetActiveOperator();
        return active ? &active->view.world : nullptr;
    }
    struct CharacterCameraCall {
        bool release = false;
        zk_uint32 operatorId = 0;
        zk_int32 kind = 0;
        zk_uint32 value = 0;
        zk_float32 yaw = 0.0f;
        zk_float32 pitch = 0.0f;
    };
    std::vector<CharacterCameraCall> characterCameraCalls;

private:
    zk_uint32 m_nextCharacterOperator = 1;
    GameCameraOperator m_operators[kOperatorCapacity];
    zk_int32 m_operatorCount = 0;
    zk_int32 m_active = -1;
};

class FaceGenManager : public GameStandIn {
public:
    explicit FaceGenManager(ZKKR::ZKAllocator* faceGenHeap) : GameStandIn("FaceGenManager") {
        (void)faceGenHeap;
    }
    // Renders the pending face jobs into the context.
    void Draw(IDrawContext* context) {
        (void)context;
        Log("Draw");
    }
    void Start() { Log("Start"); }
    void SetLoadSwitches() { Log("SetLoadSwitches"); }
    void WorldBuilt() { Log("WorldBuilt"); }
    void ReleaseHook() { Log("Release"); }
    void WorldReady() { Log("WorldReady"); }
    void BeginRelease() { Log("BeginRelease"); }
    void Update(zk_float32 dt) { Log("Update", dt); }
};

// ---- Platform services and front end ----
// A text of the front end: message category and message id.
struct FeTextId {
    zk_int32 category = 0;
    zk_int32 id = 0;
};

class FeManager : public GameStandIn {
public:
    FeManager() : GameStandIn("FeManager") {}
    // Opens the NPC menu of the number (kept as the pending menu when it cannot open now).
    void OpenNpcMenu(zk_int32 menu) { LogValue("OpenNpcMenu", menu); }
    // The quick item a character is about to use, with a value (1 for a use); logged as
    // item id × 10 + value.
    void NotifyItemUse(zk_int32 itemId, zk_int32 value) {
        LogValue("NotifyItemUse", static_cast<zk_int64>(itemId) * 10 + value);
    }
    // The common selection window with two texts and two option values; logged with the first
    // text's id.
    void OpenCommonSelectWindow(const FeTextId& text, const FeTextId& second, zk_int32 option1,
                                zk_int32 option0) {
        (void)second;
        (void)option1;
        (void)option0;
        LogValue("OpenCommonSelectWindow", text.id);
    }
    void Start() { Log("Start"); }
    // Mode 1 builds the title flow again, which may ask for a play once more.
    void SetTitleMode(zk_int32 mode);
    void StartNowLoadingDisplay() { Log("StartNowLoadingDisplay"); }
    void OpenNowLoading() { Log("OpenNowLoading"); }
    void CloseNowLoading() { Log("CloseNowLoading"); }
    bool IsNowLoadingClosed() const;
    // At the title (game manager in phase 1) the title flow asks for a play with the configured
    // start value ("FeManager.StartPlay"), once, when the control lets it.
    void Update(zk_float32 dt);
    void UpdateHeld(zk_float32 dt) { Log("UpdateHeld", dt); }
    bool IsCommonOperatorIdle() const;
    bool IsFrontendBusy() const;
    void WorldReady() { Log("WorldReady"); }
    void SwitchToInGame() { Log("SwitchToInGame"); }
    void Loaded() { Log("Loaded"); }
    void BeginEnd() { Log("BeginEnd"); }
    void End() { Log("End"); }
    void Prepare() { Log("Prepare"); }
    void Leave() { Log("Leave"); }
    void NotifyLeaving() { Log("NotifyLeaving"); }
    // Entered the world: the front end releases its menu-open lock.
    void EnteredWorld() { Log("EnteredWorld"); }
    // Draws the menus into the context.
    void Draw(IDrawContext* context) {
        (void)context;
        Log("Draw");
    }
    // A mouse event of the boot scene.
    void OnSceneEvent(const AppMouseEvent& event);

private:
    bool m_playAsked = false;
};

// The folder name of the front end's current text language, by the language number the control
// holds: "Japanese", "English", "French", "Germany", "Italian", "Spanish", "Korean", "Chinese",
// "Russian", "Polish", "Portuguese"; "English" for a number outside the list. Stand-in: delete
// when the front end's own language setting lands.
const zk_wchar* GetLanguageFolder();

// The word filter's holder (Title/Source/Game/Regulation); these two log and forward to it.
WordCheckerHolder* CreateWordCheckerHolder(ZKKR::ZKAllocator* allocator);
void DestroyWordCheckerHolder(WordCheckerHolder* holder, ZKKR::ZKAllocator* allocator);

// ---- Effects ----
struct SfxSystemStartRecord {
    const zk_wchar* const* effectPaths = nullptr;
    const zk_wchar* const* shaderPaths = nullptr;
    zk_int32 effectPathCount = 0;
    zk_int32 shaderPathCount = 0;
    void* modelFactory = nullptr;
    zk_int32 renderLayers[8] = {39, 40, 54, 38, 44, 49, 27, 34};
    zk_uint8 highQuality = 0;
    zk_uint8 capture = 0;
    zk_int32 size = 0x100000;
};

class RaveloSfxSystem : public GameStandIn {
public:
    explicit RaveloSfxSystem(ZKKR::ZKAllocator* sfxHeap) : GameStandIn("RaveloSfxSystem") { (void)sfxHeap; }
    void Start(const SfxSystemStartRecord& record) {
        m_record = record;
        Log("Start");
    }
    void Stop() { Log("Stop"); }
    void CleanUp() { Log("CleanUp"); }
    void BeginLoad() { Log("BeginLoad"); }
    bool IsReady() const;
    void Tick() { Log("Tick"); }
    void End() { Log("End"); }
    void Leave() { Log("Leave"); }
    void BeginFrame() { Log("BeginFrame"); }
    void Frame(zk_float32 dt, MtTaskWorkerPool* pool) {
        (void)pool;
        Log("Frame", dt);
    }
    void Shift(const zk_float32* vector) {
        (void)vector;
        Log("Shift");
    }
    // Draws the effects into a render pass (second argument 0 in the scene pass, 1 in the
    // reflection pass).
    void Draw(RaveloDrawPassContext* context, zk_int32 argument) const {
        (void)context;
        LogValue("Draw", argument);
    }
    const SfxSystemStartRecord& GetStartRecord() const { return m_record; }
    // The camera the effects are drawn for.
    void SetCameraMatrix(const Matrix44& matrix) {
        cameraMatrix = matrix;
        Log("SetCameraMatrix");
    }
    Matrix44 cameraMatrix = Matrix44::Identity();
    // ---- Effect creation (delete with the stand-in). Effects are made only while the switch byte
    // is 1. Each effect made is logged in createdSfx and kept as an instance in createdEffects
    // (which handles must not outlive), linked to the handle when one is given (none: it plays on
    // by itself). CreateSfx takes the further values (0, 255, 0) and CreateSfxAtMatrix (2, 4, 0)
    // from their callers. The handle forms answer the instance, or null while the switch is off;
    // the free form at a matrix answers handles 1, 2, ... (0 while the switch is off). Only the
    // latest kKeptEffects or so are kept.
    struct CreatedSfx {
        zk_int32 effectId = 0;
        Matrix44 matrix;
        zk_int32 values[3] = {0, 0, 0};
    };
    zk_uint32 CreateSfxAtMatrix(zk_int32 effectId, const Matrix44& matrix, zk_int32 a, zk_int32 b,
                                zk_int32 c) {
        return CreateSfxAtMatrix(nullptr, effectId, matrix, a, b, c)
                   ? static_cast<zk_uint32>(createdSfx.size())
                   : 0;
    }
    std::vector<CreatedSfx> createdSfx;
    static constexpr zk_size_t kKeptEffects = 4096;
    zk_uint8 switchByte = 1;
    FFX::FXSfxInstance* CreateSfx(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId, const Matrix44& transform,
                                  zk_int32 a, zk_int32 b, zk_int32 c);
    FFX::FXSfxInstance* CreateSfxAtMatrix(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId,
                                          const Matrix44& matrix, zk_int32 a, zk_int32 b, zk_int32 c);
    std::deque<FFX::FXSfxInstance> createdEffects;

private:
    FFX::FXSfxInstance* MakeEffect(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId, const Matrix44& transform,
                                   zk_int32 creation, zk_int32 a, zk_int32 b, zk_int32 c);
    SfxSystemStartRecord m_record{};
};

// ---- Play managers ----
class TargetManager : public GameStandIn {
public:
    TargetManager() : GameStandIn("TargetManager") {}
    void Unload() { Log("Unload"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    // The registered targets (not owned), in registration order.
    void AddTarget(TargetCtrl* target);
    void RemoveTarget(TargetCtrl* target);
    const std::vector<TargetCtrl*>& GetTargets() const { return m_targets; }
    // Target ids (delete with the stand-in): each registration gets the id (serial << 16) |
    // serial, serials counting from 1 and skipping 0. The registered target of the id, or null (an
    // id with a zero serial, or one no registered target has); the id of the first registered
    // target whose entity is the entity, or 0 (null, or no such target).
    TargetCtrl* GetTarget(zk_uint32 targetId) const;
    zk_uint32 MakeHandle(const GameEntity* entity) const;
    zk_uint32 GetTargetId(const TargetCtrl* target) const;
    // The entries of the range an entity stands in (delete with the stand-in): the stand-in has one
    // range, which holds every registered target.
    const std::vector<TargetCtrl*>& GetRangeEntries(const GameEntity* entity) const {
        (void)entity;
        return m_targets;
    }

private:
    std::vector<TargetCtrl*> m_targets;
    std::vector<zk_uint32> m_targetIds;
    zk_uint32 m_nextSerial = 1;
};

// A block of enemy generators: its generator list (which may be missing) and the look-up of a
// control by generator id. Delete with the enemy-generator manager stand-in.
struct EnemyGeneratorBlock {
    bool hasList = true;
    std::vector<EnemyGeneratorCtrl*> generators;
    // The first control of the list with the id; null without a list or when none has it.
    EnemyGeneratorCtrl* FindGenerator(zk_int32 generatorId) const;
};

class EnemyGeneratorManager : public GameStandIn {
public:
    // The generator blocks by slot, 0 to 41 (not owned; tests place them).
    static constexpr zk_uint32 kBlockCount = 42;
    EnemyGeneratorBlock* GetBlock(zk_uint32 slot) const {
        return slot < kBlockCount ? m_blocks[slot] : nullptr;
    }
    void SetBlock(zk_uint32 slot, EnemyGeneratorBlock* block) {
        if (slot < kBlockCount) m_blocks[slot] = block;
    }

    explicit EnemyGeneratorManager(ZKKR::ZKAllocator* control) : GameStandIn("EnemyGeneratorManager") {
        (void)control;
    }
    void Loaded() { Log("Loaded"); }
    void BeginEnd() { Log("BeginEnd"); }
    void Prepare(const zk_float32* position, zk_uint8 area) {
        (void)position;
        LogValue("Prepare", area);
    }
    void Unload() { Log("Unload"); }
    void LoadTick(const GameFrameRecord& frame) { Log("LoadTick", frame); }
    void SetEntering(bool entering) { LogValue("SetEntering", entering ? 1 : 0); }
    void SetLeaving(bool leaving) { LogValue("SetLeaving", leaving ? 1 : 0); }
    void Leave() { Log("Leave"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    void ForwardValue(zk_int32 value) { LogValue("ForwardValue", value); }
    void ResetCycle() { Log("ResetCycle"); }
    // Told of every damage that took effect; the stand-in keeps who hit whom with the result kind.
    struct DamageNotice {
        GameEntity* attacker = nullptr;
        GameEntity* target = nullptr;
        zk_int32 resultKind = 0;
    };
    void OnDamage(GameEntity* attacker, GameEntity* target, const HitDamageResult& result);
    std::vector<DamageNotice> damageNotices;
    // Spawns the player at the position and rotation in the map's area: the player then exists.
    void SpawnPlayer(zk_int32 mapId, zk_uint8 area, const zk_float32* position, const zk_float32* rotation);
    // In the stand-in world a player that exists has been placed (by a spawn, or by the test).
    bool IsPlayerPlaced() const;
    zk_float32 spawnPosition[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 spawnRotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};

private:
    EnemyGeneratorBlock* m_blocks[kBlockCount] = {};
};

class StateActManager : public GameStandIn {
public:
    explicit StateActManager(ZKKR::ZKAllocator* control) : GameStandIn("StateActManager") { (void)control; }
    void Start() { Log("Start"); }
    void SyncCounter() { Log("SyncCounter"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    void Prepare() { Log("Prepare"); }
    void BeginUnload() { Log("BeginUnload"); }
    void Leave() { Log("Leave"); }
    void CopyShownValue() { Log("CopyShownValue"); }
};

class SignManager : public GameStandIn {
public:
    explicit SignManager(ZKKR::ZKAllocator* control) : GameStandIn("SignManager") { (void)control; }
    void Start() { Log("Start"); }
    void Leave() { Log("Leave"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    void OnBroadcast(zk_int32 context, zk_int32 mapId) {
        LogValue("Broadcast", static_cast<zk_int64>(context) * 1000000000 + mapId);
    }
    // The table of sign entities kind-5 handles read (entries not owned; tests fill it).
    zk_uint32 GetSignEntityCount() const { return static_cast<zk_uint32>(m_signEntities.size()); }
    SignKeyGuideEntity* GetSignEntity(zk_uint32 index) const {
        return index < m_signEntities.size() ? m_signEntities[index] : nullptr;
    }
    std::vector<SignKeyGuideEntity*>& SignEntities() { return m_signEntities; }

private:
    std::vector<SignKeyGuideEntity*> m_signEntities;
};

class SignRecordList : public GameStandIn {
public:
    SignRecordList() : GameStandIn("SignRecordList") {}
    void Start() { Log("Start"); }
    void CleanUp() { Log("CleanUp"); }
    void EmptyLists() { Log("EmptyLists"); }
    void Unload() { Log("Unload"); }
    void Check() { Log("Check"); }
    void Leave() { Log("Leave"); }
    void Update(zk_float32 dt) { Log("Update", dt); }
};

class EventManager : public GameStandIn {
public:
    explicit EventManager(ZKKR::ZKAllocator* control) : GameStandIn("EventManager") { (void)control; }
    // ---- What the AI script's event queries read: the current event state's flag byte, a
    // counter, the character of the current event record, the event value manager's values by
    // reference and the event entity table of each of the 42 map blocks (references present).
    static constexpr zk_int32 kMapBlockCount = 42;
    struct EventValueEntry {
        zk_int32 reference = 0;
        zk_int32 value = 0;
    };
    struct EventEntityEntry {
        zk_int32 block = 0;
        zk_int32 reference = 0;
    };
    // 0 for an unknown reference.
    zk_int32 GetEventValue(zk_int32 reference) const;
    // False for a block outside 0-41 or a reference of 0.
    bool HasEventEntity(zk_int32 block, zk_int32 reference) const;
    zk_uint8 eventStateFlag = 0;
    zk_int32 eventCounter = 0;
    GameEntity* currentEventCharacter = nullptr;
    std::vector<EventValueEntry> eventValues;
    std::vector<EventEntityEntry> eventEntities;
    void BeginLoad() { Log("BeginLoad"); }
    void Loaded() { Log("Loaded"); }
    void BeginEnd() { Log("BeginEnd"); }
    void End() { Log("End"); }
    void PlaceStart() { Log("PlaceStart"); }
    void Unload() { Log("Unload"); }
    void AreaLoaded() { Log("AreaLoaded"); }
    void BeginUnload() { Log("BeginUnload"); }
    void LoadTick(const GameFrameRecord& frame) { Log("LoadTick", frame); }
    void Prepare() { Log("Prepare"); }
    void Leave() { Log("Leave"); }
    void NotifyLeavingWorld() { Log("NotifyLeavingWorld"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    void HeldFrame() { Log("HeldFrame"); }
    void ForwardValue(zk_int32 value) { LogValue("ForwardValue", value); }
    void ResetCycle() { Log("ResetCycle"); }
    void OnBroadcast(zk_int32 context, zk_int32 mapId) {
        LogValue("Broadcast", static_cast<zk_int64>(context) * 1000000000 + mapId);
    }
    // Fills the record with the event start; answers whether one was found.
    bool FillStartRecord(MapEntryRequest& record);
    // A start point for the record; answers whether it is valid.
    bool FillStartPoint(MapEntryRequest& record);
    void EnteredWorld() { Log("EnteredWorld"); }
    // The event point with the id: position and rotation; false when there is none.
    bool GetEventPoint(zk_int32 id, zk_float32* position, zk_float32* rotation) const;
    // The phantom location of the map with the id: position and three angles in degrees.
    bool GetPhantomLocation(zk_int32 mapId, zk_int32 id, zk_float32* position, zk_float32* angles) const;
    // The characters the event system knows of (told at their set-up, forgotten at their
    // pre-destruction).
    void AddCharacter(CharacterCtrlBase* character);
    void RemoveCharacter(CharacterCtrlBase* character);
    const std::vector<CharacterCtrlBase*>& GetCharacters() const { return m_characters; }
    // The event entries, sorted by their 16-bit id (tests fill them): the id, then two bytes.
    struct Entry {
        zk_uint16 id = 0;
        zk_uint8 bytes[2] = {0, 0};
    };
    std::vector<Entry> entries;
    // The display byte: while it is set, a player's vow display shows display id 8 on maps whose
    // parameter row asks for none (tests set it).
    zk_uint8 displayByte = 0;

private:
    std::vector<CharacterCtrlBase*> m_characters;
};

class DemoManager : public GameStandIn {
public:
    explicit DemoManager(ZKKR::ZKAllocator* global) : GameStandIn("DemoManager") { (void)global; }
    void Start() { Log("Start"); }
    void BeginLoad() { Log("BeginLoad"); }
    void End() { Log("End"); }
    void Unload() { Log("Unload"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    void UpdateSecond(const GameFrameRecord& frame) { Log("UpdateSecond", frame); }
    bool IsPlaying() const;
    void Play(zk_int32 id, zk_int32 a, zk_int32 b) {
        (void)a;
        (void)b;
        LogValue("Play", id);
    }
    // What the cut-scene timeline does to cloth when it places a model for a cut: the cloth
    // world settles in its next update.
    void PlaceModelForCut(PXClothWorld* clothWorld) {
        Log("PlaceModelForCut");
        if (clothWorld) clothWorld->SetSettleFramesPending(1);
    }
};

// The AI manager's damage notice: who hit whom, with the hit's result and record.
struct AiDamageNotice {
    GameEntity* attacker = nullptr;
    GameEntity* target = nullptr;
    const HitDamageResult* result = nullptr;
    const HitDamageInfo* info = nullptr;
};

class AiManager : public GameStandIn {
public:
    explicit AiManager(ZKKR::ZKAllocator* control) : GameStandIn("AiManager") { (void)control; }
    // The AI's logic tables, which tests set: LogicComParam rows by logic id and the shared
    // LogicOrvaneSharedParam rows, whose first field is a float. A LogicComParam row is handed
    // out only when the table holds at least kLogicComParamRowSize bytes from it.
    static constexpr zk_size_t kLogicComParamRowSize = 104;
    const zk_uint8* GetLogicComParamRow(zk_int32 logicId) const;
    // False (out untouched) when the table or the row is missing.
    bool GetSharedLogicParam(zk_int32 rowId, zk_float32& out) const;
    ParamTable logicComParam;
    ParamTable sharedLogicParam;
    // Forwards to the AI of the struck character; the stand-in keeps the notices.
    void OnDamage(const AiDamageNotice& notice) {
        Log("OnDamage");
        damageNotices.push_back(notice);
    }
    std::vector<AiDamageNotice> damageNotices;
    // A sound the AI may hear: made by the source at the position with the id and range.
    struct SoundNotice {
        GameEntity* source = nullptr;
        Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
        zk_int32 soundId = 0;
        zk_float32 range = 0.0f;
    };
    void NotifySound(GameEntity* source, const Vector4& position, zk_int32 soundId, zk_float32 range) {
        soundNotices.push_back(SoundNotice{source, position, soundId, range});
        soundBoard.Post(source, position, soundId, range);
    }
    std::vector<SoundNotice> soundNotices;
    // ---- The noises AIs hear: the manager's post operations forward to the board, whose noises
    // age with the manager's update.
    void AddSoundEvent(GameEntity* character, const Vector4& position, zk_int32 level, zk_float32 radius) {
        soundBoard.Post(character, position, level, radius);
    }
    void PostSound(GameEntity* source, const Vector4& position, zk_int32 level, zk_float32 value) {
        soundBoard.Post(source, position, level, value);
    }
    AiSoundEventBoard soundBoard;
    // The targets the AI sees besides characters (bullets' lock-on records; not owned), in the
    // order they were added. Delete with the stand-in.
    void AddTarget(TargetCtrl* target);
    void RemoveTarget(TargetCtrl* target);
    std::vector<TargetCtrl*> targets;
    void Start() { Log("Start"); }
    void EndHook() { Log("EndHook"); }
    // The AIs of characters: registered when made, entered into the per-frame updates when
    // activated, both taken back when finalised. The stand-in keeps the lists (not owned).
    void RegisterAi(ChrAi* ai) {
        Log("RegisterAi");
        registeredAis.push_back(ai);
    }
    void RegisterForUpdate(ChrAi* ai) {
        Log("RegisterForUpdate");
        updatedAis.push_back(ai);
    }
    void UnregisterAi(ChrAi* ai) {
        Log("UnregisterAi");
        std::erase(registeredAis, ai);
        std::erase(updatedAis, ai);
    }
    std::vector<ChrAi*> registeredAis;
    std::vector<ChrAi*> updatedAis;
    void BeginLoad() { Log("BeginLoad"); }
    void Loaded() { Log("Loaded"); }
    void End() { Log("End"); }
    void Unload() { Log("Unload"); }
    void Update(const GameFrameRecord& frame) {
        Log("Update", frame);
        soundBoard.Update(frame.frameTime);
    }
};

// A map area's data as the game manager reads it: its origin, its start points and its block
// links (an id and the offset to the linked block).
struct MapStartPoint {
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
struct MapBlockLink {
    zk_int32 id = 0;
    zk_float32 offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
struct MapAreaData {
    zk_float32 origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<MapStartPoint> startPoints;
    std::vector<MapBlockLink> blockLinks;
    // The area's entry list; its first entry is the material system's environment value.
    std::vector<zk_uint16> entryList;
};
// The area the stand-in map manager answers for every loaded map id.
MapAreaData& GetMapAreaData();

// A map area as handles read it: its load state (12 or more: loaded) and its entity and map-hit
// tables (null while it has none; not owned). Delete with the map manager stand-in.
struct MapEntityTable {
    std::vector<MapEntity*> entries;
    zk_int32 GetCount() const { return static_cast<zk_int32>(entries.size()); }
};
struct MapAreaCtrl {
    zk_int32 loadState = 0;
    MapEntityTable* entityTable = nullptr;
    MapEntityTable* mapHitTable = nullptr;
};

// A character's request for an item drop (kind 3: the seven-colour stone): its colour, the map
// point's position when it has one, and three floats.
struct MapItemDropRequest {
    zk_int32 kind = 3;
    zk_uint32 colour = 0;
    bool hasPosition = false;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 values[3] = {0.0f, 0.0f, 0.0f};
};

// The map's item-pack system: four entity slots; the drop requests it is handed are recorded.
class MapItemPackSystem {
public:
    static constexpr zk_uint32 kSlotCount = 4;
    MapItemPackEntity* GetEntity(zk_uint32 slot) const { return slot < kSlotCount ? m_slots[slot] : nullptr; }
    void SetEntity(zk_uint32 slot, MapItemPackEntity* entity) {
        if (slot < kSlotCount) m_slots[slot] = entity;
    }
    void RequestDrop(const MapItemDropRequest& request) { dropRequests.push_back(request); }
    std::vector<MapItemDropRequest> dropRequests;

private:
    MapItemPackEntity* m_slots[kSlotCount] = {};
};

// The map's mimicry manager: turns a character into a map object and back. The stand-in keeps
// the characters turned (by handle word) with their objects, answers whether a mimicry holds from
// a field tests set, and picks the candidate index tests set. Delete with the map manager's
// stand-in.
class MapChameleonManager {
public:
    struct Mimicry {
        zk_uint32 handleWord = 0;
        zk_int32 object = 0;
    };
    void Transform(zk_uint32 handleWord, zk_int32 object) { active.push_back({handleWord, object}); }
    bool IsHolding(zk_uint32 handleWord) const;
    // The candidate index for the mimicry draw (negative: none).
    zk_int32 PickIndex(zk_uint32 handleWord) const {
        (void)handleWord;
        return pickedIndex;
    }
    void End(zk_uint32 handleWord);

    std::vector<Mimicry> active;
    std::vector<zk_uint32> ended;
    bool holds = true;
    zk_int32 pickedIndex = -1;
};

// The map parameter rows by decimal map number (tests add them). Of a row the stand-in keeps only
// the vow-display byte, which turns a map's vow displays to 15 to 17. Delete with the map
// manager's stand-in.
struct MapParamRow {
    zk_uint8 vowDisplayByte = 0;
};
class MapParamContainer {
public:
    // The row of the decimal map number, or null.
    const MapParamRow* FindRow(zk_int32 decimalMapId) const;
    // Adds the row, or replaces the row of that number.
    void SetRow(zk_int32 decimalMapId, const MapParamRow& row);
    void Clear() { m_rows.clear(); }

private:
    std::vector<std::pair<zk_int32, MapParamRow>> m_rows;
};
// The decimal map number AA*1000000 + BB*10000 + CC*100 + DD of the map id's four bytes (AA the
// most significant); the bytes are taken unsigned, so no map (-1) gives 257575755.
zk_int32 MapIdToDecimal(zk_int32 mapId);

class MapManager : public GameStandIn {
public:
    // The area table by slot (not owned; tests place areas); null outside the table.
    MapAreaCtrl* GetAreaCtrl(zk_int32 slot) const {
        return slot >= 0 && slot < static_cast<zk_int32>(m_areas.size()) ? m_areas[slot] : nullptr;
    }
    // Places the area in the slot, growing the table to hold it.
    void SetAreaCtrl(zk_int32 slot, MapAreaCtrl* area);
    MapItemPackSystem* GetItemPackSystem() { return &m_itemPacks; }
    MapChameleonManager* GetChameleonManager() { return &m_chameleon; }
    MapParamContainer* GetParamContainer() { return &m_params; }
    // The map's wind system (not owned; null while the map has none, as tests leave it).
    MapWindSystem* GetWindSystem() const { return m_windSystem; }
    void SetWindSystem(MapWindSystem* system) { m_windSystem = system; }

    MapManager() : GameStandIn("MapManager") {}
    void Initialize() { Log("Initialize"); }
    void Finalize() { Log("Finalize"); }
    void WorldBuilt() { Log("WorldBuilt"); }
    void WorldDestroyed() { Log("WorldDestroyed"); }
    void PlayEnd() { Log("PlayEnd"); }
    void PlayEndSecond() { Log("PlayEndSecond"); }
    void SetStartMap(zk_int32 mapId, bool capture) {
        (void)capture;
        LogValue("SetStartMap", mapId);
    }
    void RequestAreas(zk_int32 mapId) { LogValue("RequestAreas", mapId); }
    bool IsAreaLoaded(zk_int32 mapId) const;
    bool IsUnloading() const;
    void UnloadTick() { Log("UnloadTick"); }
    void Unload() { Log("Unload"); }
    void LoadTick(const GameFrameRecord& frame) { Log("LoadTick", frame); }
    void UpdateFirst(const GameFrameRecord& frame) { Log("UpdateFirst", frame); }
    void UpdateSecond(const GameFrameRecord& frame) { Log("UpdateSecond", frame); }
    void UpdateThird(const GameFrameRecord& frame) { Log("UpdateThird", frame); }
    void UpdateFourth(const GameFrameRecord& frame) { Log("UpdateFourth", frame); }
    bool IsStateActPaused() const;
    void ResetCycle() { Log("ResetCycle"); }
    void ResetCycleSecond() { Log("ResetCycleSecond"); }
    void ResetCycleSubPart() { Log("ResetCycleSubPart"); }
    bool IsMapReady(zk_int32 mapId) const;
    bool AreAllAreasReady() const;
    void SetEntered() { Log("SetEntered"); }
    // The area index of the map id (-1 when not loaded) and its data (null for none). The
    // stand-in has one area, the one tests script in GetMapAreaData.
    zk_int32 FindAreaIndex(zk_int32 mapId) const;
    zk_int32 GetAreaCount() const { return 1; }
    void OnBroadcast(zk_int32 context, zk_int32 mapId) {
        LogValue("Broadcast", static_cast<zk_int64>(context) * 1000000000 + mapId);
    }
    void OnBroadcastMap(zk_int32 value, const GameMapEvent& event) {
        (void)event;
        LogValue("BroadcastMap", value);
    }
    const struct MapAreaData* GetAreaData(zk_int32 index) const;

    // ---- What characters read of the ground (delete with the stand-in). The material id of a
    // material index of the entity under a character (-1 for a negative index or no entity) and
    // the map area an entity lies in (-1 none). The stand-in answers material id = index +
    // materialIdBase, and the areas tests list by entity.
    zk_int32 GetMaterialId(const GameEntity* entity, zk_int32 materialIndex) const;
    zk_int32 FindAreaOf(const GameEntity* entity) const;
    zk_int32 materialIdBase = 0;
    std::vector<std::pair<const GameEntity*, zk_int32>> entityAreas;
    // The number of the area the game is in (the navigation graph is looked up by it).
    zk_int32 currentAreaNumber = 0;
    zk_int32 GetCurrentAreaNumber() const { return currentAreaNumber; }

private:
    std::vector<MapAreaCtrl*> m_areas;
    MapItemPackSystem m_itemPacks;
    MapChameleonManager m_chameleon;
    MapParamContainer m_params;
    MapWindSystem* m_windSystem = nullptr;
};

// The sound manager's game hooks.
struct SoundManagerGameHooks {
    static void GameBegins() { GameCallLog::Add("SoundManager", "GameBegins"); }
    static void GameEnds() { GameCallLog::Add("SoundManager", "GameEnds"); }
    static void WorldBuilt() { GameCallLog::Add("SoundManager", "WorldBuilt"); }
    static void WorldLoaded() { GameCallLog::Add("SoundManager", "WorldLoaded"); }
    static void WorldReleased() { GameCallLog::Add("SoundManager", "WorldReleased"); }
    static void WorldDestroyed() { GameCallLog::Add("SoundManager", "WorldDestroyed"); }
    static void Shift(const zk_float32* vector) {
        (void)vector;
        GameCallLog::Add("SoundManager", "Shift");
    }
    // The listener's matrix (the camera's); the last one given is kept for tests.
    static void SetListenerMatrix(const Matrix44& matrix);
    static const Matrix44& GetListenerMatrix();
};

// Sets up the regulation and parameter layer (parameter paths "param:/", data on the
// "Regulation" heap); the resource manager applies the server's diffs while the game is in play
// and the online layer is ready (RegulationDiffsAllowed).
void InitRegulation(HeapMemory* regulationHeap);
bool RegulationDiffsAllowed();

// Whether the stand-in control lists the class as getting no memory.
bool GameStandInCreationFails(const char* name);

// Creates the object on the allocator: null when it gives no memory (or the control lists the
// name as failing). DeleteGameObject destroys it, frees it to the allocator and empties the slot.
template <class T, class... A>
T* NewGameObject(ZKKR::ZKAllocator* allocator, const char* name, A&&... args) {
    if (!allocator || GameStandInCreationFails(name)) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
    if (!block) return nullptr;
    return new (block) T(static_cast<A&&>(args)...);
}
template <class T>
void DeleteGameObject(ZKKR::ZKAllocator* allocator, T*& object) {
    if (!object) return;
    object->~T();
    allocator->Free(object);
    object = nullptr;
}

// The debug GUI's message receiver of a window the boot scene may hold open. Stand-in until the
// debug GUI lands (delete with it).
namespace GuiFramework {
class GUIMsgReceiver {
public:
    virtual ~GUIMsgReceiver() = default;
    // Closes the window (drops its message receiver).
    void Release() { GameCallLog::Add("GUIMsgReceiver", "Release"); }
};
}  // namespace GuiFramework

// Whether the application's debug drawing is on (the boot scene's grid and axes draw only then).
// Stand-in until the application's debug settings land (delete with them); off by default.
bool IsAppDebugDrawingEnabled();
void SetAppDebugDrawingEnabled(bool enabled);

// The global hook run when the player is about to enter the map.
void MapEntryHook();

// A coloured quad in screen units ((0, 0) top left, (1, 1) bottom right), drawn through the
// context as a triangle strip of four vertices of kScreenQuadStride bytes: clip-space position
// (x, y, 0, 1), then the colour (r, g, b, a) as floats.
inline constexpr zk_uint32 kScreenQuadStride = 32;
void DrawScreenQuad(IDrawContext* context, zk_float32 x0, zk_float32 y0, zk_float32 x1, zk_float32 y1,
                    const zk_float32 (&colour)[4]);
