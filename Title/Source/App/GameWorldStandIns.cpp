/*
 * Provides simple forms of the game's world, front-end, save, network, camera and sound systems.
 * Many queries read their answer from one shared control record at the moment of the call, so
 * changing a field changes the next answer. Hooks that act leave lines in a shared call log or
 * records in public lists, from which the order of calls can be read back. The target, character
 * and finder lists do real bookkeeping on pointers, and the target and character lists do not own
 * what they hold.
 */
#include "Title/Source/App/GameWorldStandIns.h"
#include <mutex>
#include "Framework/Source/Draw/Context/IDrawContext.h"

#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Resource/RegulationManager.h"
#include "Title/Source/Game/World/AppLog.h"

#include <cstdio>
#include <cstring>

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/AppScene.h"
#include "Title/Source/Game/World/GameManagerImp.h"
#include "Title/Source/Game/World/PrefabEventAccessors.h"
#include "Title/Source/Game/Character/CharacterCtrlBase.h"
#include "Title/Source/Game/World/EntityStandIns.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"

namespace GameWorldStandIns {
// Draw hooks log from the render-pass tasks, which run on several workers at once.
struct LogState {
    bool enabled = false;
    // Guards lines. The Add functions build their text before taking it, so workers wait just for
    // the append.
    std::mutex lock;
    std::vector<std::string> lines;
};
// A function-local static is built on first use, and that first use is thread-safe. Objects
// constructed before main can therefore log too.
LogState& GetLogState() {
    static LogState state;
    return state;
}
}  // namespace GameWorldStandIns

void GameCallLog::SetEnabled(bool enabled) { GameWorldStandIns::GetLogState().enabled = enabled; }
bool GameCallLog::IsEnabled() { return GameWorldStandIns::GetLogState().enabled; }

// Appends "who.hook". The switch is tested first, so a disabled log builds no string.
void GameCallLog::Add(const char* who, const char* hook) {
    GameWorldStandIns::LogState& state = GameWorldStandIns::GetLogState();
    if (!state.enabled) return;
    std::string line(who);
    line += '.';
    line += hook;
    std::lock_guard<std::mutex> hold(state.lock);
    state.lines.push_back(line);
}

void GameCallLog::Add(const char* who, const char* hook, zk_float32 frameTime) {
    GameWorldStandIns::LogState& state = GameWorldStandIns::GetLogState();
    if (!state.enabled) return;
    char text[48];
    // %g keeps six significant digits, so a frame time of 1/60 is logged as 0.0166667. Comparisons
    // against log lines must use that rounded form.
    std::snprintf(text, sizeof(text), " %g", static_cast<double>(frameTime));
    std::string line(who);
    line += '.';
    line += hook;
    line += text;
    std::lock_guard<std::mutex> hold(state.lock);
    state.lines.push_back(line);
}

void GameCallLog::AddValue(const char* who, const char* hook, zk_int64 value) {
    GameWorldStandIns::LogState& state = GameWorldStandIns::GetLogState();
    if (!state.enabled) return;
    std::string line(who);
    line += '.';
    line += hook;
    line += ' ';
    line += std::to_string(value);
    std::lock_guard<std::mutex> hold(state.lock);
    state.lines.push_back(line);
}

// Hands out the live vector without taking the lock. Read it while no worker can log, since an
// append may move the strings.
const std::vector<std::string>& GameCallLog::Lines() { return GameWorldStandIns::GetLogState().lines; }
void GameCallLog::Clear() {
    GameWorldStandIns::LogState& state = GameWorldStandIns::GetLogState();
    std::lock_guard<std::mutex> hold(state.lock);
    state.lines.clear();
}

GameStandInControl& GetGameStandInControl() {
    static GameStandInControl control;
    return control;
}
// Assigning a fresh record restores every field's default. The front end's automatic start is then
// switched off explicitly, so FeManager::Update starts no play until that field is set again.
void ResetGameStandInControl() {
    GameStandInControl& control = GetGameStandInControl();
    control = GameStandInControl();
    control.frontEndStartsPlay = false;
}

// Answers whether the creation of the named object is to fail, by exact name. The name is recorded
// before the check, so refused creations show up in askedCreations as well.
bool GameStandInCreationFails(const char* name) {
    GameStandInControl& control = GetGameStandInControl();
    if (control.recordCreations) control.askedCreations.push_back(name);
    for (const std::string& failing : control.failCreation)
        if (failing == name) return true;
    return false;
}

GameStandIn::GameStandIn(const char* name) : m_name(name) { GameCallLog::Add(m_name, "Create"); }
// A base destructor runs after the derived one, so whatever a derived destructor logs comes before
// this line.
GameStandIn::~GameStandIn() { GameCallLog::Add(m_name, "Destroy"); }

// Raises the pending flag just for a real change: setting the same four components again leaves it
// as it was. The comparison is exact, with no tolerance.
void NvLocationFinder::SetPosition(const Vector4& position) {
    if (position.x == m_position.x && position.y == m_position.y && position.z == m_position.z &&
        position.w == m_position.w)
        return;
    m_position = position;
    m_positionUpdatePending = true;
}

// The loop ends because ReleaseLocationFinder erases the finder it is given. The control allocator
// must still be alive here, as each finder's memory goes back to it.
NvNavigationSystem::~NvNavigationSystem() {
    while (!m_finders.empty()) ReleaseLocationFinder(m_finders.back());
}

NvLocationFinder* NvNavigationSystem::CreateLocationFinder() {
    Log("CreateLocationFinder");
    // The call is logged even when it is refused. Without a graph world or an allocator the caller
    // gets null, as it does when the allocation fails.
    if (m_graphWorld == nullptr || m_controlAllocator == nullptr) return nullptr;
    void* block = m_controlAllocator->AllocateAligned(sizeof(NvLocationFinder), 16);
    if (block == nullptr) return nullptr;
    // Built in place in the allocator's block, so it must go through ReleaseLocationFinder and not
    // through delete.
    NvLocationFinder* finder = new (block) NvLocationFinder();
    m_finders.push_back(finder);
    return finder;
}

// Destroys just those finders found in the list. The pointer is compared before it is used, so one
// that was already released is logged but not touched again.
void NvNavigationSystem::ReleaseLocationFinder(NvLocationFinder* finder) {
    if (finder == nullptr) return;
    Log("ReleaseLocationFinder");
    for (auto it = m_finders.begin(); it != m_finders.end(); ++it) {
        if (*it != finder) continue;
        m_finders.erase(it);
        // Placement new calls for an explicit destructor call, and it has to come before the
        // memory is given back.
        finder->~NvLocationFinder();
        m_controlAllocator->Free(finder);
        return;
    }
}


bool SaveLoadSystem::IsBusy() const { return GetGameStandInControl().saveBusy; }
bool SaveLoadSystem::HasPendingWrite() const { return GetGameStandInControl().savePendingWrite; }

bool NetSummonManager::IsBusy() const { return GetGameStandInControl().summonBusy; }
bool NetSummonManager::IsStateSet(zk_int32 argument) const {
    (void)argument;
    return GetGameStandInControl().summonStateSet;
}

bool NetBasicManager::HasPendingWork() const { return GetGameStandInControl().onlinePendingWork; }
bool NetBasicManager::HasPendingCondition() const { return GetGameStandInControl().onlineConditionPending; }

// The down switch wins over the configured life: with playerLife at 500 and playerDown set, the
// answer is 0.
zk_int32 PlayerCharacter::GetLife() const { return GetGameStandInControl().playerDown ? 0 : GetGameStandInControl().playerLife; }
void PlayerCharacter::Control(zk_int32 command, zk_int32 argument) {
    // Packs both numbers into one log value: command 3 with argument 7 is logged as 307. The two
    // can be read back while the argument stays within 0 to 99.
    GameCallLog::AddValue("PlayerCharacter", "Control", static_cast<zk_int64>(command) * 100 + argument);
}

ChrSettingsBlock::ChrSettingsBlock() : entries{}, flags(0), word(0) {
    // These bytes start at 0xFF while entries, flags and word start at zero, so a default block is
    // not all zero.
    std::memset(bytes, 0xFF, sizeof(bytes));
}

void ChrWorldStandIn::SetSettings(const ChrSettingsBlock& block) {
    m_settings = block;
    GameCallLog::Add("ChrWorldStandIn", "SetSettings");
}

void GameCameraOperator::OnSceneEvent(const AppMouseEvent& event) {
    GameCallLog::AddValue("CameraOperator", "SceneEvent", event.kind);
}

// Takes the next slot and returns its index, so the first operator is 0. A full table gives -1 and
// leaves the operators as they are.
zk_int32 CameraManager::CreateOperator(zk_int32 kind) {
    LogValue("CreateOperator", kind);
    if (m_operatorCount >= kOperatorCapacity) return -1;
    GameCameraOperator& entry = m_operators[m_operatorCount];
    // Clears whatever the slot held before the kind and the default view are set.
    entry = GameCameraOperator();
    entry.kind = kind;
    entry.view.InitDefault();
    return m_operatorCount++;
}

// Stores any index unchecked. GetActiveOperator does the range check, so -1 or an index not yet
// created means no active operator.
void CameraManager::SetActiveOperator(zk_int32 index) {
    LogValue("SetActiveOperator", index);
    m_active = index;
}

GameCameraOperator* CameraManager::GetActiveOperator() {
    return m_active >= 0 && m_active < m_operatorCount ? &m_operators[m_active] : nullptr;
}

// Projects nothing: it records the call and answers whether the point lies within 0.001 of one in
// pointsOnScreen. The margins are recorded but do not affect the answer, and w is ignored.
bool CameraManager::IsInScreenRect(const Vector4& point, zk_float32 a, zk_float32 b, zk_float32 c,
                                   zk_float32 d) {
    ScreenRectCall call;
    call.point = point;
    call.margins[0] = a;
    call.margins[1] = b;
    call.margins[2] = c;
    call.margins[3] = d;
    screenRectCalls.push_back(call);
    for (const Vector4& shown : pointsOnScreen) {
        const zk_float32 x = shown.x - point.x;
        const zk_float32 y = shown.y - point.y;
        const zk_float32 z = shown.z - point.z;
        // Compares squares to avoid a root: offsets of 0.0005 in x and y sum to 0.0000005, within
        // the limit of 0.000001, while 0.002 in x alone gives 0.000004 and fails.
        if (x * x + y * y + z * z <= 0.001f * 0.001f) return true;
    }
    return false;
}

void FeManager::OnSceneEvent(const AppMouseEvent& event) { LogValue("SceneEvent", event.kind); }

namespace GameWorldStandIns {
bool& AppDebugDrawingSwitch() {
    static bool enabled = false;
    return enabled;
}
}  // namespace GameWorldStandIns
bool IsAppDebugDrawingEnabled() { return GameWorldStandIns::AppDebugDrawingSwitch(); }
void SetAppDebugDrawingEnabled(bool enabled) { GameWorldStandIns::AppDebugDrawingSwitch() = enabled; }

// Gives the one built-in player while playerExists is set. EnemyGeneratorManager::SpawnPlayer sets
// that field, after which this stops answering null.
PlayerCharacter* ChrWorldStandIn::GetPlayer() {
    if (!GetGameStandInControl().playerExists) return nullptr;
    return &m_player;
}
bool ChrWorldStandIn::IsPlayerReady() const { return GetGameStandInControl().playerReady; }

// Adds the target and its id at the same index of two parallel lists. Duplicates are not looked
// for, so a target added twice holds two ids and needs two removals.
void TargetManager::AddTarget(TargetCtrl* target) {
    if (!target) return;
    Log("AddTarget");
    m_targets.push_back(target);
    const zk_uint32 serial = m_nextSerial;
    // Wraps from 0xFFFF to 1 and skips 0, because GetTarget treats an id with a zero upper half as
    // no target.
    m_nextSerial = serial >= 0xFFFFu ? 1u : serial + 1u;
    // The serial fills both halves of the id: serial 3 gives 0x00030003.
    m_targetIds.push_back((serial << 16) | serial);
}

void TargetManager::RemoveTarget(TargetCtrl* target) {
    for (zk_size_t i = 0; i < m_targets.size(); ++i) {
        if (m_targets[i] != target) continue;
        Log("RemoveTarget");
        m_targets.erase(m_targets.begin() + static_cast<std::ptrdiff_t>(i));
        // Both lists must lose the same index, or every later target would answer to its
        // neighbour's id.
        m_targetIds.erase(m_targetIds.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

// Gives a row just when all kLogicComParamRowSize bytes are there, so callers may read any field
// of it.
const zk_uint8* AiManager::GetLogicComParamRow(zk_int32 logicId) const {
    // Tested before the cast, which would turn -1 into 4294967295 and search for that row.
    if (logicId < 0) return nullptr;
    const auto* row = static_cast<const zk_uint8*>(logicComParam.FindRow(static_cast<zk_uint32>(logicId)));
    return row != nullptr && logicComParam.BytesFrom(row) >= kLogicComParamRowSize ? row : nullptr;
}

bool AiManager::GetSharedLogicParam(zk_int32 rowId, zk_float32& out) const {
    if (rowId < 0) return false;
    const void* row = sharedLogicParam.FindRow(static_cast<zk_uint32>(rowId));
    if (row == nullptr || sharedLogicParam.BytesFrom(row) < sizeof(zk_float32)) return false;
    // Copying the bytes avoids any demand on the row's alignment. On each failure path above, out
    // keeps the caller's value.
    std::memcpy(&out, row, sizeof(out));
    return true;
}

void AiManager::AddTarget(TargetCtrl* target) {
    if (!target) return;
    Log("AddTarget");
    targets.push_back(target);
}

// Erases the first match and leaves the target object itself alone. An unknown target changes
// nothing and is not logged.
void AiManager::RemoveTarget(TargetCtrl* target) {
    for (auto it = targets.begin(); it != targets.end(); ++it) {
        if (*it != target) continue;
        Log("RemoveTarget");
        targets.erase(it);
        return;
    }
}

// Turns an id from MakeHandle or GetTargetId back into its target. An id whose target was removed
// finds no entry and gives null.
TargetCtrl* TargetManager::GetTarget(zk_uint32 targetId) const {
    if ((targetId >> 16) == 0) return nullptr;
    for (zk_size_t i = 0; i < m_targetIds.size(); ++i)
        if (m_targetIds[i] == targetId) return m_targets[i];
    return nullptr;
}

// Finds the id by the entity behind each target. This calls into the stored targets, so a target
// must be removed from the list before it is destroyed. No match gives 0, which GetTarget answers
// with null.
zk_uint32 TargetManager::MakeHandle(const GameEntity* entity) const {
    if (!entity) return 0;
    for (zk_size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i]->GetEntity() == entity) return m_targetIds[i];
    return 0;
}

zk_uint32 TargetManager::GetTargetId(const TargetCtrl* target) const {
    for (zk_size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i] == target) return m_targetIds[i];
    return 0;
}

void EventManager::AddCharacter(CharacterCtrlBase* character) {
    if (!character) return;
    Log("AddCharacter");
    m_characters.push_back(character);
}

void EventManager::RemoveCharacter(CharacterCtrlBase* character) {
    // Returns right after the erase, since the iterator is no longer valid. A character added
    // twice loses one entry per call.
    for (auto it = m_characters.begin(); it != m_characters.end(); ++it) {
        if (*it != character) continue;
        Log("RemoveCharacter");
        m_characters.erase(it);
        return;
    }
}

void FeManager::SetTitleMode(zk_int32 mode) {
    LogValue("SetTitleMode", mode);
    // Title mode 1 arms the automatic start again. Without it, Update asks for play once and then
    // stays quiet.
    if (mode == 1) m_playAsked = false;
}

void FeManager::Update(zk_float32 dt) {
    Log("Update", dt);
    if (m_playAsked || !GetGameStandInControl().frontEndStartsPlay) return;
    GameManagerImp* manager = static_cast<GameManagerImp*>(GetGameManager());
    // RequestStartHere ignores requests outside the idle state, which is phase 1. Waiting for that
    // phase keeps the single request from being spent on a call that would be dropped.
    if (!manager || manager->GetPhase() != 1) return;
    m_playAsked = true;
    Log("StartPlay");
    // Passes the manager's own start value back, so the request changes neither that value nor the
    // start record.
    manager->RequestStartHere(manager->GetStartValue());
}

bool FeManager::IsNowLoadingClosed() const { return GetGameStandInControl().frontEndLoadingClosed; }
bool FeManager::IsCommonOperatorIdle() const { return GetGameStandInControl().frontEndCommonIdle; }
bool FeManager::IsFrontendBusy() const { return GetGameStandInControl().frontEndBusy; }

const zk_wchar* GetLanguageFolder() {
    static const zk_wchar* const kFolders[] = {u"Japanese", u"English", u"French",  u"Germany",
                                               u"Italian",  u"Spanish", u"Korean",  u"Chinese",
                                               u"Russian",  u"Polish",  u"Portuguese"};
    const zk_int32 number = GetGameStandInControl().textLanguage;
    const zk_int32 count = static_cast<zk_int32>(sizeof(kFolders) / sizeof(kFolders[0]));
    // A number outside the table falls back to English: 3 gives Germany, while -1 and 11 give
    // English.
    return number >= 0 && number < count ? kFolders[number] : kFolders[1];
}

// Gives null for a missing allocator, a creation listed to fail, or a failed Create. Just a holder
// that was really made is logged.
WordCheckerHolder* CreateWordCheckerHolder(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr || GameStandInCreationFails("WordCheckerHolder")) return nullptr;
    WordCheckerHolder* holder = WordCheckerHolder::Create(allocator);
    if (holder != nullptr) GameCallLog::Add("WordCheckerHolder", "Create");
    return holder;
}
void DestroyWordCheckerHolder(WordCheckerHolder* holder, ZKKR::ZKAllocator* allocator) {
    // Just the current instance is destroyed, so a null or stale pointer does nothing. The
    // allocator should be the one the holder was created with.
    if (holder == nullptr || holder != WordCheckerHolder::Get()) return;
    WordCheckerHolder::Destroy(allocator);
    GameCallLog::Add("WordCheckerHolder", "Destroy");
}

bool RaveloSfxSystem::IsReady() const { return GetGameStandInControl().effectsReady; }

// Shared by CreateSfx and CreateSfxAtMatrix, which differ in the creation value they pass, 0 or 1.
// Both get null unless switchByte is 1, and nothing is recorded then.
FFX::FXSfxInstance* RaveloSfxSystem::MakeEffect(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId,
                                                const Matrix44& transform, zk_int32 creation, zk_int32 a,
                                                zk_int32 b, zk_int32 c) {
    if (switchByte != 1) return nullptr;
    // A long run keeps only the latest effects: the oldest log entries go, and the oldest
    // instances once no handle holds them.
    if (createdSfx.size() >= kKeptEffects)
        createdSfx.erase(createdSfx.begin(), createdSfx.begin() + kKeptEffects / 2);
    // Stops at the first effect that is still linked, so the list can grow past kKeptEffects while
    // a handle holds the oldest one.
    while (createdEffects.size() >= kKeptEffects && createdEffects.front().linkCount == 0)
        createdEffects.pop_front();
    createdSfx.push_back(CreatedSfx{effectId, transform, {a, b, c}});
    createdEffects.emplace_back();
    FFX::FXSfxInstance& effect = createdEffects.back();
    effect.effectId = effectId;
    effect.creation = creation;
    effect.creationValues[0] = a;
    effect.creationValues[1] = b;
    effect.creationValues[2] = c;
    effect.transform = transform;
    // The handle is optional. An effect without links may be popped by a later call once it is the
    // oldest, so a bare returned pointer should not be kept for long.
    if (handle) handle->Link(&effect);
    return &effect;
}

FFX::FXSfxInstance* RaveloSfxSystem::CreateSfx(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId,
                                               const Matrix44& transform, zk_int32 a, zk_int32 b,
                                               zk_int32 c) {
    return MakeEffect(handle, effectId, transform, 0, a, b, c);
}

FFX::FXSfxInstance* RaveloSfxSystem::CreateSfxAtMatrix(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId,
                                                       const Matrix44& matrix, zk_int32 a, zk_int32 b,
                                                       zk_int32 c) {
    return MakeEffect(handle, effectId, matrix, 1, a, b, c);
}

// The first entry with the reference wins. An unknown reference gives 0, which callers cannot tell
// from a stored 0.
zk_int32 EventManager::GetEventValue(zk_int32 reference) const {
    for (const EventValueEntry& entry : eventValues)
        if (entry.reference == reference) return entry.value;
    return 0;
}

bool EventManager::HasEventEntity(zk_int32 block, zk_int32 reference) const {
    // Reference 0 stands for no entity and is refused even if an entry carries it. Blocks must lie
    // within 0 to kMapBlockCount - 1.
    if (block < 0 || block >= kMapBlockCount || reference == 0) return false;
    for (const EventEntityEntry& entry : eventEntities)
        if (entry.block == block && entry.reference == reference) return true;
    return false;
}

bool EventManager::FillStartRecord(MapEntryRequest& record) {
    Log("FillStartRecord");
    (void)record;
    return true;
}
bool EventManager::FillStartPoint(MapEntryRequest& record) {
    Log("FillStartPoint");
    (void)record;
    // The record is left as the caller passed it; just the answer can be switched.
    return GetGameStandInControl().eventStartPointValid;
}

bool DemoManager::IsPlaying() const { return GetGameStandInControl().cutScenePlaying; }

bool MapManager::IsAreaLoaded(zk_int32 mapId) const {
    (void)mapId;
    return GetGameStandInControl().mapAreaLoaded;
}
bool MapManager::IsUnloading() const { return GetGameStandInControl().mapUnloading; }
bool MapManager::IsStateActPaused() const { return GetGameStandInControl().mapStateActPaused; }

// True just while the game is in its in-game state and the control record allows it. Without a
// game manager the answer is false.
bool RegulationDiffsAllowed() {
    const GameManagerImp* game = static_cast<const GameManagerImp*>(GetGameManager());
    return game != nullptr && game->GetState() == kGameStateInGame &&
           GetGameStandInControl().onlineReadyForRegulationDiffs;
}

void InitRegulation(HeapMemory* regulationHeap) {
    (void)regulationHeap;
    RegulationManager::InitRegulation();
    // Passes the function and not its result, so the answer depends on the game state at the time
    // the gate is called.
    AppResourceManagerBase::SetRegulationDiffGate(&RegulationDiffsAllowed);
    GameCallLog::Add("Regulation", "Init");
}

// ---- The answers the steps and the in-game frames read ----

bool SaveLoadSystem::HasRequestPending() const { return GetGameStandInControl().saveRequestPending; }
bool SaveLoadSystem::AreBothEnabled() const { return GetGameStandInControl().saveEnabled; }

bool NetBasicManager::HasPendingJoin() const { return GetGameStandInControl().onlinePendingJoin; }

bool PlayerCharacter::IsReady() const { return GetGameStandInControl().playerReady; }
void PlayerCharacter::MarkLeaving() {
    // Here control is the character's own member, not the shared control record. The other flag
    // bits are kept.
    control.flags |= 0x200000u;
    control.mode = 3;
    GameCallLog::Add("PlayerCharacter", "MarkLeaving");
}
void PlayerCharacter::SetPhysicsPosition(const zk_float32* newPosition) {
    // Reads four floats, so the caller's array must hold that many. positionChanged is raised even
    // if the position is the same.
    for (int i = 0; i < 4; ++i) position[i] = newPosition[i];
    positionChanged = true;
    GameCallLog::Add("PlayerCharacter", "SetPhysicsPosition");
}
void PlayerCharacter::ResetCycle() { GameCallLog::Add("PlayerCharacter", "ResetCycle"); }

void EnemyGeneratorManager::SpawnPlayer(zk_int32 mapId, zk_uint8 area, const zk_float32* position,
                                        const zk_float32* rotation) {
    (void)area;
    for (int i = 0; i < 4; ++i) {
        spawnPosition[i] = position[i];
        spawnRotation[i] = rotation[i];
    }
    // From here on GetPlayer and IsPlayerPlaced report a player. Readiness is separate:
    // IsPlayerReady still follows playerReady.
    GetGameStandInControl().playerExists = true;
    LogValue("SpawnPlayer", mapId);
}
bool EnemyGeneratorManager::IsPlayerPlaced() const { return GetGameStandInControl().playerExists; }

// Succeeds for any id and writes the configured point. Both outputs need room for four floats.
bool EventManager::GetEventPoint(zk_int32 id, zk_float32* position, zk_float32* rotation) const {
    (void)id;
    const GameStandInControl& control = GetGameStandInControl();
    for (int i = 0; i < 4; ++i) {
        position[i] = control.eventPointPosition[i];
        rotation[i] = control.eventPointRotation[i];
    }
    return true;
}
bool EventManager::GetPhantomLocation(zk_int32 mapId, zk_int32 id, zk_float32* position, zk_float32* angles) const {
    (void)mapId;
    (void)id;
    const GameStandInControl& control = GetGameStandInControl();
    for (int i = 0; i < 4; ++i) position[i] = control.phantomPosition[i];
    // Three angles are written, against four floats for the position.
    for (int i = 0; i < 3; ++i) angles[i] = control.phantomAngles[i];
    return true;
}

MapAreaData& GetMapAreaData() {
    static MapAreaData area;
    return area;
}
// Needs both the loaded area and the ready switch, so a map that is ready but not loaded still
// answers false.
bool MapManager::IsMapReady(zk_int32 mapId) const { return IsAreaLoaded(mapId) && GetGameStandInControl().mapReady; }
bool MapManager::AreAllAreasReady() const { return GetGameStandInControl().mapAreasReady; }

bool MapChameleonManager::IsHolding(zk_uint32 handleWord) const {
    // The holds switch overrides the list: while it is off, even an active entry does not count.
    if (!holds) return false;
    for (const Mimicry& mimicry : active)
        if (mimicry.handleWord == handleWord) return true;
    return false;
}

void MapChameleonManager::End(zk_uint32 handleWord) {
    // Recorded even when no entry matches, so ended shows each call and not each mimicry removed.
    ended.push_back(handleWord);
    // Removes every entry with the handle. The iterator moves on just when nothing was erased,
    // since erase already returns the next one.
    for (auto it = active.begin(); it != active.end();) {
        if (it->handleWord == handleWord)
            it = active.erase(it);
        else
            ++it;
    }
}

const MapParamRow* MapParamContainer::FindRow(zk_int32 decimalMapId) const {
    for (const auto& row : m_rows)
        if (row.first == decimalMapId) return &row.second;
    return nullptr;
}

// Overwrites the row of a known id in place, so ids stay unique and FindRow's first match is the
// only one.
void MapParamContainer::SetRow(zk_int32 decimalMapId, const MapParamRow& row) {
    for (auto& each : m_rows) {
        if (each.first != decimalMapId) continue;
        each.second = row;
        return;
    }
    m_rows.emplace_back(decimalMapId, row);
}

zk_int32 MapIdToDecimal(zk_int32 mapId) {
    // Shifting an unsigned word keeps an id with its top bit set free of sign extension.
    const zk_uint32 word = static_cast<zk_uint32>(mapId);
    // At most 255 x 1010101 for four bytes of 255: the number always fits.
    zk_int32 number = 0;
    // Each byte, from the highest down, becomes two decimal digits: 0x0A010203 has the bytes 10,
    // 1, 2 and 3 and gives 10010203.
    for (zk_int32 shift = 24; shift >= 0; shift -= 8)
        number = number * 100 + static_cast<zk_int32>((word >> shift) & 0xFFu);
    return number;
}

void MapManager::SetAreaCtrl(zk_int32 slot, MapAreaCtrl* area) {
    if (slot < 0) return;
    // Grows the list just far enough and fills the gap with null: slot 3 in an empty list gives
    // four entries, the first three null.
    if (slot >= static_cast<zk_int32>(m_areas.size())) m_areas.resize(static_cast<zk_size_t>(slot) + 1, nullptr);
    m_areas[slot] = area;
}

EnemyGeneratorCtrl* EnemyGeneratorBlock::FindGenerator(zk_int32 generatorId) const {
    // Without a list the block reports no generator, even if generators holds some. Null entries
    // are skipped below.
    if (!hasList) return nullptr;
    for (EnemyGeneratorCtrl* generator : generators)
        if (generator && generator->generatorId == generatorId) return generator;
    return nullptr;
}

// There is one area, at index 0, and -1 means not loaded. GetAreaData accepts just that 0, so the
// result can be passed on unchecked.
zk_int32 MapManager::FindAreaIndex(zk_int32 mapId) const { return IsAreaLoaded(mapId) ? 0 : -1; }
const MapAreaData* MapManager::GetAreaData(zk_int32 index) const {
    // Null also when mapHasArea is off, so a loaded map can still have no area data.
    return index == 0 && GetGameStandInControl().mapHasArea ? &GetMapAreaData() : nullptr;
}

namespace GameWorldStandIns {
Matrix44& ListenerMatrix() {
    static Matrix44 matrix = Matrix44::Identity();
    return matrix;
}
}  // namespace GameWorldStandIns

void SoundManagerGameHooks::SetListenerMatrix(const Matrix44& matrix) {
    GameWorldStandIns::ListenerMatrix() = matrix;
    GameCallLog::Add("SoundManager", "SetListenerMatrix");
}
const Matrix44& SoundManagerGameHooks::GetListenerMatrix() { return GameWorldStandIns::ListenerMatrix(); }

void MapEntryHook() { GameCallLog::Add("Map", "EntryHook"); }


// Draws a coloured rectangle given in screen fractions, with (0, 0) at the top left and (1, 1) at
// the bottom right.
void DrawScreenQuad(IDrawContext* context, zk_float32 x0, zk_float32 y0, zk_float32 x1, zk_float32 y1,
                    const zk_float32 (&colour)[4]) {
    if (context == nullptr) return;
    // Maps 0..1 to the clip range -1..1, and turns y over because clip space points up: x 0.25
    // becomes -0.5 and y 0.25 becomes 0.5.
    const zk_float32 left = x0 * 2.0f - 1.0f, right = x1 * 2.0f - 1.0f;
    const zk_float32 top = 1.0f - y0 * 2.0f, bottom = 1.0f - y1 * 2.0f;
    // Strip order: the first three corners form one triangle and the last three the other. Going
    // round the rectangle instead would leave a part of it uncovered.
    const zk_float32 corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    // Eight floats per vertex, four of position and four of colour. kScreenQuadStride has to match
    // this layout.
    zk_float32 vertices[4][8];
    for (int i = 0; i < 4; ++i) {
        vertices[i][0] = corners[i][0];
        vertices[i][1] = corners[i][1];
        vertices[i][2] = 0.0f;
        vertices[i][3] = 1.0f;
        for (int c = 0; c < 4; ++c) vertices[i][4 + c] = colour[c];
    }
    context->DrawPrimitiveUP(DrawContextEnums::kTriangleStrip, 4, vertices, kScreenQuadStride);
}

void AppPrefabSystem::Start() {
    Log("Start");
    RegisterPrefabEventAccessors(m_flow);
    RegisterPrefabFunctionForwarders(m_flow);
}

// ---- Character camera requests
zk_uint32 CameraManager::RequestCharacterCamera(zk_int32 kind, zk_uint32 value) {
    LogValue("RequestCharacterCamera", kind);
    CharacterCameraCall call;
    // These ids come from their own counter and are not the slot indices that CreateOperator
    // returns.
    call.operatorId = m_nextCharacterOperator++;
    call.kind = kind;
    call.value = value;
    characterCameraCalls.push_back(call);
    return call.operatorId;
}

// Records the release in the same list as the requests, so their order can be read back. The id is
// not checked against those handed out.
void CameraManager::ReleaseCharacterCamera(zk_uint32 operatorId, zk_int32 kind, zk_float32 yaw, zk_float32 pitch) {
    LogValue("ReleaseCharacterCamera", kind);
    CharacterCameraCall call;
    call.release = true;
    call.operatorId = operatorId;
    call.kind = kind;
    call.yaw = yaw;
    call.pitch = pitch;
    characterCameraCalls.push_back(call);
}

Vector4 CameraManager::GetCurrentForward() {
    const GameCameraOperator* active = GetActiveOperator();
    // The third row of the active view's world matrix serves as forward. With no active operator
    // the answer is the positive z axis.
    return active ? active->view.world.row[2] : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
}

// ---- The ground as characters read it
zk_int32 MapManager::GetMaterialId(const GameEntity* entity, zk_int32 materialIndex) const {
    if (!entity || materialIndex < 0) return -1;
    // With a base of 100, index 2 gives 102. The entity just has to be non-null and does not
    // change the result.
    return materialIdBase + materialIndex;
}

// Looks the entity up by address and takes the first entry. Both a null entity and an unlisted one
// give -1.
zk_int32 MapManager::FindAreaOf(const GameEntity* entity) const {
    if (!entity) return -1;
    for (const auto& entry : entityAreas) {
        if (entry.first == entity) return entry.second;
    }
    return -1;
}

// ---- Enemy generators
void EnemyGeneratorManager::OnDamage(GameEntity* attacker, GameEntity* target,
                                     const HitDamageResult& result) {
    // Keeps the two pointers and the result's kind, and drops the rest of the result. The entities
    // are not owned, so a notice may outlive them.
    damageNotices.push_back(DamageNotice{attacker, target, result.kind});
}
