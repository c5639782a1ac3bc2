// The state machine's step, its handlers, the requests and the queries.
#include "Title/Source/App/GameManagerImp.h"

#include "Title/Source/App/GameWorldStandIns.h"

// The state number is the index into this table, so the order of the entries must match the state
// constants: entry 10 is Idle, 30 is InGame and 31 is Leaving. GetPhase relies on the same
// numbers.
GameManagerImp::StateHandler GameManagerImp::GetStateHandler(zk_int32 state) {
    static const StateHandler kHandlers[kGameStateCount] = {
        &GameManagerImp::Begin,
        &GameManagerImp::WaitLoader,
        &GameManagerImp::ReleaseMap,
        &GameManagerImp::BuildWorld,
        &GameManagerImp::DestroyWorld,
        &GameManagerImp::WorldBuilt,
        &GameManagerImp::WaitWorldLoad,
        &GameManagerImp::ReleaseWorld,
        &GameManagerImp::WorldReady,
        &GameManagerImp::BeginReleaseWorld,
        &GameManagerImp::Idle,
        &GameManagerImp::CreatePlay,
        &GameManagerImp::DestroyPlay,
        &GameManagerImp::BeginPlayLoad,
        &GameManagerImp::WaitPlayLoad,
        &GameManagerImp::EndPlay,
        &GameManagerImp::PlayLoaded,
        &GameManagerImp::BeginEndPlay,
        &GameManagerImp::PlaceStart,
        &GameManagerImp::WaitArea,
        &GameManagerImp::UnloadArea,
        &GameManagerImp::WaitUnload,
        &GameManagerImp::AreaLoaded,
        &GameManagerImp::BeginUnload,
        &GameManagerImp::PassThrough,
        &GameManagerImp::WaitLoaderInWorld,
        &GameManagerImp::PurgeBeforeUnload,
        &GameManagerImp::PrepareEnter,
        &GameManagerImp::EnterWorld,
        &GameManagerImp::LeaveWorld,
        &GameManagerImp::InGame,
        &GameManagerImp::Leaving,
    };
    // A state outside the table has no handler, so Step then runs none and does just its per-frame
    // work.
    if (state < 0 || state >= kGameStateCount) return nullptr;
    return kHandlers[state];
}

// Runs the current state's handler, and further handlers in the same frame while each one leaves
// kGameRequestChain set. The resource manager ticks once before them and the fade advances once
// after them, however many handlers ran.
void GameManagerImp::Step(const GameFrameRecord& frame) {
    m_lastFrameTime = frame.frameTime;
    ++m_stepCounter;
    if (m_appResourceManager) m_appResourceManager->Tick();
    zk_int32 chained = 0;
    for (;;) {
        StateHandler handler = GetStateHandler(m_state);
        if (!handler) break;
        (this->*handler)(frame);
        if (m_state < 0 || !(m_requestFlags & kGameRequestChain)) break;
        // The request is used up before the next handler runs, so each handler has to ask again to
        // keep the chain going.
        m_requestFlags &= static_cast<zk_uint8>(~kGameRequestChain);
        // Limits one frame to kChainBound handlers, so a cycle of chaining states cannot hang it.
        // The state reached is kept, and the next Step goes on from there.
        if (++chained >= kChainBound) break;
    }
    if (m_fade) m_fade->Advance(frame.frameTime);
}

// Placeholder transitions (the managers' hooks come with the state machine's own code).
void GameManagerImp::Begin(const GameFrameRecord&) { m_state = kGameStateWaitLoader; }
// A plain assignment raises no chain request, so Step leaves its loop and the new state first runs
// on the next frame. The handlers that use ChainTo are the ones meant to go on within the frame.
void GameManagerImp::WaitLoader(const GameFrameRecord&) { m_state = kGameStateBuildWorld; }
void GameManagerImp::ReleaseMap(const GameFrameRecord&) { ChainTo(kGameStateEnded); }
void GameManagerImp::WorldBuilt(const GameFrameRecord&) { m_state = kGameStateWaitWorldLoad; }
void GameManagerImp::WaitWorldLoad(const GameFrameRecord&) { m_state = kGameStateWorldReady; }
void GameManagerImp::ReleaseWorld(const GameFrameRecord&) { ChainTo(kGameStateDestroyWorld); }
void GameManagerImp::WorldReady(const GameFrameRecord&) { ChainTo(kGameStateIdle); }
void GameManagerImp::BeginReleaseWorld(const GameFrameRecord&) { ChainTo(kGameStateReleaseWorld); }
// Leaves the state alone, so the machine rests here. This is the one state in which RequestStart
// and RequestStartHere are accepted.
void GameManagerImp::Idle(const GameFrameRecord&) {}
void GameManagerImp::BeginPlayLoad(const GameFrameRecord&) { ChainTo(kGameStateWaitPlayLoad); }
void GameManagerImp::WaitPlayLoad(const GameFrameRecord&) { m_state = kGameStatePlayLoaded; }
void GameManagerImp::EndPlay(const GameFrameRecord&) { ChainTo(kGameStateDestroyPlay); }
void GameManagerImp::PlayLoaded(const GameFrameRecord&) { ChainTo(kGameStatePlaceStart); }
void GameManagerImp::BeginEndPlay(const GameFrameRecord&) { ChainTo(kGameStateEndPlay); }
void GameManagerImp::PlaceStart(const GameFrameRecord&) { m_state = kGameStateWaitArea; }
void GameManagerImp::UnloadArea(const GameFrameRecord&) { m_state = kGameStateWaitUnload; }
void GameManagerImp::WaitUnload(const GameFrameRecord&) { m_state = kGameStateBeginEndPlay; }
void GameManagerImp::AreaLoaded(const GameFrameRecord&) { m_state = kGameStatePassThrough; }
void GameManagerImp::BeginUnload(const GameFrameRecord&) { ChainTo(kGameStateUnloadArea); }
void GameManagerImp::PassThrough(const GameFrameRecord&) { m_state = kGameStateWaitLoaderInWorld; }
void GameManagerImp::WaitLoaderInWorld(const GameFrameRecord&) { ChainTo(kGameStatePrepareEnter); }
void GameManagerImp::PurgeBeforeUnload(const GameFrameRecord&) { ChainTo(kGameStateBeginUnload); }
void GameManagerImp::PrepareEnter(const GameFrameRecord&) { m_state = kGameStateEnterWorld; }
void GameManagerImp::LeaveWorld(const GameFrameRecord&) { ChainTo(kGameStatePurgeBeforeUnload); }
void GameManagerImp::Leaving(const GameFrameRecord&) { ChainTo(kGameStateLeaveWorld); }

// A request outside the idle state is dropped without notice. An accepted one stores the record
// and the value before it raises the flag, and leaves the state itself unchanged.
void GameManagerImp::RequestStart(const GameStartRecord& record, zk_int32 startValue) {
    if (m_state != kGameStateIdle) return;
    SetStartRecord(record);
    m_startValue = startValue;
    m_requestFlags |= kGameRequestPlayStart;
}
// Like RequestStart, but keeps the start record, map id and area byte set earlier.
// FeManager::Update starts play through this.
void GameManagerImp::RequestStartHere(zk_int32 startValue) {
    if (m_state != kGameStateIdle) return;
    m_startValue = startValue;
    m_requestFlags |= kGameRequestPlayStart;
}
// Copies the record and mirrors its map id and area byte into the current ones, so the three
// change together.
void GameManagerImp::SetStartRecord(const GameStartRecord& record) {
    m_startRecord = record;
    m_currentMapId = record.mapId;
    m_currentAreaByte = record.areaByte;
}
bool GameManagerImp::RequestReturnToTitle(bool) { return false; }
bool GameManagerImp::RequestReload(const GameStartRecord&, bool) { return false; }
bool GameManagerImp::IsLeaving() const { return (m_requestFlags & kGameRequestLeaving) != 0; }
bool GameManagerImp::IsInGame() const { return m_state == kGameStateInGame; }
bool GameManagerImp::GetReloadMark() const { return (m_requestFlags & kGameRequestReloadMark) != 0; }
// Groups the states by number: 0 to 9 give 0, idle gives 1, 11 to 29 give 2, in game gives 3 and
// leaving gives 4. A state inserted into the handler table shifts these bounds. Any other number
// gives -1.
zk_int32 GameManagerImp::GetPhase() const {
    if (m_state >= 0 && m_state <= 9) return 0;
    if (m_state == 10) return 1;
    if (m_state >= 11 && m_state <= 29) return 2;
    if (m_state == 30) return 3;
    if (m_state == 31) return 4;
    return -1;
}
// The array reference makes the compiler insist on exactly four components. A second request
// replaces the first instead of adding to it.
void GameManagerImp::RequestOriginShift(const zk_float32 (&vector)[4]) {
    for (int i = 0; i < 4; ++i) m_originShift[i] = vector[i];
    m_originShiftPending = true;
}
// The base class name is needed: an unqualified call would come back to this method and recurse
// without end.
void GameManagerImp::BroadcastMap(zk_int32 value, const GameMapEvent& event) { GameManager::BroadcastMap(value, event); }
void GameManagerImp::ForwardEventValue(zk_int32) {}
void GameManagerImp::BeginNextCycle() {}
bool GameManagerImp::IsIdleOrEnded() const { return m_state == kGameStateIdle || m_state == kGameStateEnded; }
bool GameManagerImp::IsPlayerDown() const { return false; }
bool GameManagerImp::IsPlayerDownOrSummonBusy() const { return false; }
bool GameManagerImp::IsSummonStateSet() const { return false; }
// True for states 0 to 10, that is, until play begins to be created.
bool GameManagerImp::IsStartingOrIdle() const { return GetPhase() == 0 || GetPhase() == 1; }
void GameManagerImp::DrawFade(zk_uint8) {}
void NowLoadingSequencer::Run(FeManager*) {}
