/*
 * Runs one character's AI, from loading its scripts to its orders for each frame. Think waits
 * until both scripts are loaded, then OnScriptsLoaded binds and starts the machines; after that
 * each active Think clears the last frame's requests and updates the helpers. Requests gather in
 * requestFlags, requestFlags2 and the fields beside them, and Output turns them into writes on the
 * character's control and target records and into the order record. Output belongs between two
 * Thinks, because the next Think clears what it reads. Hits arrive through OnDamaged, which keeps
 * totals and can restart machine 2.
 */
#include "Title/Source/Game/Character/Ai/ChrAi.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Resource/OrvaneResourceObject.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAiBulletWatch.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiGroupMember.h"
#include "Title/Source/Game/Character/Ai/ChrAiRangeBands.h"
#include "Title/Source/Game/Character/Ai/ChrAiRequestFlags.h"
#include "Title/Source/Game/Character/Ai/ChrAiStateTests.h"
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"
#include "Title/Source/Game/Character/Ai/ChrAiSenseCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/CharacterMovementCtrl.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Manager/GameStandIn.h"

namespace ChrAiDetail {

// A special effect the AI applies lasts its own duration, in the default state.
constexpr zk_float32 kSpEffectOwnDuration = -1.0f;
constexpr zk_uint8 kSpEffectDefaultState = 127;

using namespace ChrAiRequestFlags;

// Null while no game world exists, so callers test the result before they use it.
AiManager* Ais() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetAiManager() : nullptr;
}

// n must be 0 to 31, since a larger shift is undefined. Bit(9) is 0x200.
constexpr zk_uint32 Bit(zk_int32 n) { return 1u << n; }

bool HasNaN(const Vector4& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z) || std::isnan(v.w); }

// The LogicComParam bytes the AI reads.
constexpr zk_size_t kRowExtraMachines = 54;
// The first of four rank thresholds in a row, at bytes 56 to 59.
constexpr zk_size_t kRowFirstLevel = 56;
constexpr zk_size_t kRowBulletWithOwner = 102;
constexpr zk_size_t kRowBulletWithoutOwner = 103;
constexpr zk_size_t kRowControlFlag6 = 104;
// The character's control-record bit that the row sets, and the one that mirrors the map
// object's bit 5.
constexpr zk_uint32 kControlFlag6 = 0x40;
constexpr zk_uint32 kControlMapObject = 0x80;
// The lock record's bit set with the lock target, and the one request bit 15 sets.
constexpr zk_uint32 kLockTargetBit = 0x8;
constexpr zk_uint32 kLockTowardTarget = 0x20000;
constexpr zk_uint32 kLockPoints = 0x3;
// The reaction bytes that never restart the second machine.
constexpr zk_uint8 kQuietReactionA = 0;
constexpr zk_uint8 kQuietReactionB = 23;
// The bullet-source kind without a bullet.
constexpr zk_int32 kSourceKindNone = 6;
constexpr zk_int32 kSourceKindOther = 4;

// The alive test: the character's status record does not say dead (a character without one is
// alive).
bool IsAlive(const CharacterCtrl* character) {
    // No character counts as not alive here, so Think deactivates an AI that has lost its owner. A
    // missing status record below counts the other way.
    if (character == nullptr) return false;
    const ChrStatusRecord* status = character->GetStatusRecord();
    return status == nullptr || !status->GetStatusFlag(ChrStatusFlag::Dead);
}

zk_int32 CharacterTeamType(const CharacterCtrl* character) {
    const ChrAttributeRecord* attribute = character != nullptr ? character->GetAttributeRecord() : nullptr;
    // Without a character or attribute record the team type reads as 0, the same as a real type 0.
    return attribute != nullptr ? attribute->attributeByte : 0;
}

// A machine made on the heap, or null.
ChrOrvaneCtrl* MakeMachine(ZKKR::ZKAllocator* heap) {
    // The machine is built in place in heap memory, so it must end through DestroyMachine with the
    // same heap and not through delete.
    void* block = heap != nullptr ? heap->AllocateAligned(sizeof(ChrOrvaneCtrl), 16) : nullptr;
    return block != nullptr ? new (block) ChrOrvaneCtrl(heap) : nullptr;
}

void DestroyMachine(ChrOrvaneCtrl*& machine, ZKKR::ZKAllocator* heap) {
    if (machine == nullptr) return;
    // The machine is stopped while it is still whole, then destroyed, and only then is its memory
    // given back. The pointer comes in by reference and is nulled, so a second call does nothing.
    machine->Stop();
    machine->~ChrOrvaneCtrl();
    if (heap != nullptr) heap->Free(machine);
    machine = nullptr;
}

void RestartCurrent(ChrOrvaneCtrl* machine) {
    // A negative id means that nothing was started yet, and such a machine is left alone.
    if (machine != nullptr && machine->GetMachineId() >= 0) machine->Start(machine->GetMachineId());
}

OrvaneData* ScriptData(const OrvaneResourceObject* script) {
    return script != nullptr ? script->GetScriptData() : nullptr;
}

}  // namespace ChrAiDetail

// ---- Base

ChrAiBase::ChrAiBase() = default;

ChrAiBase::~ChrAiBase() { ReleaseScripts(); }

// Nulls both pointers after the release, so the destructor can call this again after Finalize
// without giving up a reference twice.
void ChrAiBase::ReleaseScripts() {
    if (script1 != nullptr) script1->Release();
    if (script2 != nullptr) script2->Release();
    script1 = nullptr;
    script2 = nullptr;
}

bool ChrAiBase::Initialize(CharacterCtrl* owner, zk_int32 id1, zk_int32 id2, zk_int32 machine) {
    character = owner;
    scriptId1 = id1;
    scriptId2 = id2;
    machineId2 = machine;
    // The owner and ids are stored even when this fails. No script is fetched then, and Think goes
    // no further than its first tests.
    if (id1 < 0 || id2 < 0) return false;
    // Without an AI manager the script pointers stay as they are and the call still succeeds;
    // Think waits for as long as either of them is null.
    if (AiManager* ais = ChrAiDetail::Ais()) {
        script1 = ais->GetScript(id1);
        script2 = ais->GetScript(id2);
    }
    return true;
}

// Only the active bit goes. The ready bit and the scripts stay, so nothing has to be loaded again.
void ChrAiBase::Stop() { flags = static_cast<zk_uint16>(flags & ~kFlagActive); }

void ChrAiBase::Finalize() {
    // The qualified call clears the active bit without entering ChrAi::Stop; ChrAi::Finalize has
    // already taken its own helpers down by this point.
    ChrAiBase::Stop();
    ReleaseScripts();
    flags = static_cast<zk_uint16>(flags & ~kFlagReady);
    // With the ids at -1 Think returns at once, so an ended AI does not try to load again until a
    // new Initialize.
    scriptId1 = -1;
    scriptId2 = -1;
    machineId2 = -1;
}

void ChrAiBase::Think(const GameFrameRecord& frame) {
    (void)frame;
    // Start-up is tried in each frame until the ready bit is set, and not before the character has
    // at least one target.
    if (scriptId1 < 0 || IsReady() || character == nullptr || character->GetTargetCount() == 0) return;
    if (script1 == nullptr || script2 == nullptr) return;
    // This relies on the order of the load states: whatever lies below loaded still waits. A
    // failed load is turned down in OnScriptsLoaded.
    if (script1->GetLoadState() < kResourceLoadLoaded || script2->GetLoadState() < kResourceLoadLoaded) return;
    OnScriptsLoaded();
}

bool ChrAiBase::OnScriptsLoaded() {
    if (script1 == nullptr || script2 == nullptr) return false;
    if (script1->GetLoadState() == kResourceLoadFailed || script2->GetLoadState() == kResourceLoadFailed)
        return false;
    // ChrAi's version calls this first, so the ready bit is already on while the machines are
    // bound. If binding fails, Finalize takes the bit off again.
    flags = static_cast<zk_uint16>(flags | kFlagReady);
    return true;
}

// ---- Construction and life

ChrAi::ChrAi(const ChrAiInitRecord* initRecord)
    : damageRecord(std::make_unique<ChrAiDamageRecord>()),
      rangeBands(std::make_unique<ChrAiRangeBands>()),
      navimeshCtrl(std::make_unique<ChrAiNavimeshCtrl>()),
      generatorLink(std::make_unique<ChrAiGeneratorLink>()),
      groupMember(std::make_unique<ChrAiGroupMember>(this)),
      targetAttention(std::make_unique<ChrAiTargetAttention>()),
      bulletWatch(std::make_unique<ChrAiBulletWatch>()),
      ownSearchCtrl(std::make_unique<SearchOrvaneCtrl>()),
      senseCtrl(std::make_unique<ChrAiSenseCtrl>(*this)) {
    if (initRecord) init = *initRecord;
    // searchCtrl only borrows the controller; ownSearchCtrl owns it and deletes it with the AI.
    searchCtrl = ownSearchCtrl.get();
    mapObjectCtrl.SetOwner(this);
    orders.Init();
    GameCallLog::Add("ChrAi", "Construct");
}

ChrAi::~ChrAi() {
    // An AI that goes without Finalize must not stay linked in its group's member list.
    if (groupMember->group != nullptr) groupMember->Leave();
    targetAttention->Stop();
    // The machines go while the search controller they were bound to still exists. The members end
    // after this body, and the base destructor releases the scripts last.
    DestroyScriptHosts();
    GameCallLog::Add("ChrAi", "Destroy");
}

bool ChrAi::Initialize(CharacterCtrl* owner, zk_int32 id1, zk_int32 id2, zk_int32 machine) {
    using namespace ChrAiDetail;
    GameCallLog::Add("ChrAi", "Initialize");
    // One script id may serve both machines: ids 120 and -1 become 120 and 120. The reverse, a
    // missing first id, is not filled in.
    if (id2 < 0 && id1 >= 0) id2 = id1;
    AiManager* ais = Ais();
    // The row belongs to the first script id. When it is missing, the level stays as it was, no
    // extra machines are made and FindHeardSound finds nothing.
    comParam = ais != nullptr ? ais->GetComParamRow(id1) : nullptr;
    ChrAiBase::Initialize(owner, id1, id2, machine);
    if (comParam != nullptr) {
        const zk_uint8 rank = ChrAiStandInCalls::Rank(owner);
        level = 0;
        // The level is the position of the last threshold the rank reaches, not the number of
        // thresholds reached. With 10, 20, 30, 40 a rank of 25 gives level 2; with 10, 50, 20, 60
        // it gives 3.
        for (zk_size_t i = 0; i < 4; ++i)
            if (rank >= comParam[kRowFirstLevel + i]) level = static_cast<zk_uint8>(i + 1);
    }
    // The result can be ignored here because LoadMachines tests both machines later and lets the
    // start-up fail if one is missing.
    CreateMachines();
    generatorLink->Initialize(this);
    navimeshCtrl->Initialize(this);
    bulletWatch->character = owner;
    targetAttention->Initialize(this);
    attackRecord.Setup();
    if (owner != nullptr && comParam != nullptr && comParam[kRowControlFlag6] != 0)
        owner->GetControlRecord()->flags |= kControlFlag6;
    return true;
}

// Halts the helpers but keeps the machines, the scripts and the ready bit, unlike Finalize.
void ChrAi::Stop() {
    targetAttention->Stop();
    mapObjectCtrl.ClearTarget();
    if (searchCtrl != nullptr) searchCtrl->Stop();
    ChrAiBase::Stop();
}

void ChrAi::Finalize() {
    GameCallLog::Add("ChrAi", "Finalize");
    targetAttention->Stop();
    groupMember->Leave();
    mapObjectCtrl.ClearTarget();
    navimeshCtrl->Finalize();
    // The extra machines go first, then the search controller, then machine 2 and machine 1.
    for (ChrOrvaneCtrl*& machine : extraMachines) ChrAiDetail::DestroyMachine(machine, scriptHostHeap);
    extraCount = 0;
    if (searchCtrl != nullptr) searchCtrl->Finalize();
    // The extra machines are already null here, so this call only ends machine 2 and machine 1 and
    // forgets the heap.
    DestroyScriptHosts();
    // The base releases the scripts, which must come after the machines that were bound to their
    // data.
    ChrAiBase::Finalize();
}

void ChrAi::Deactivate() {
    // The ready and active bits stay set. Think therefore still reaches its idle step, and Output
    // can still run and drop the lock target.
    flags = static_cast<zk_uint16>(flags | kFlagDeactivated);
    groupMember->LeaveOnDeactivate();
    targetAttention->IdleStep();
    if (searchCtrl != nullptr) searchCtrl->Stop();
}

void ChrAi::RestartMachine2() { ChrAiDetail::RestartCurrent(machine2); }

bool ChrAi::IsPathRequestActive() const {
    // A pending path answers yes by itself; otherwise the navigation must be both following and
    // searching.
    if (pathPending) return true;
    return navimeshCtrl != nullptr && navimeshCtrl->IsFollowing() && navimeshCtrl->IsSearching();
}

void ChrAi::GetNavigationPosition(Vector4* out) const {
    // The caller's vector keeps its old value when there is no navigation controller.
    if (out != nullptr && navimeshCtrl != nullptr) *out = navimeshCtrl->position;
}

void ChrAi::ResetNavigation() { navimeshCtrl->ResetGoal(); }

bool ChrAi::OnScriptsLoaded() {
    if (!ChrAiBase::OnScriptsLoaded()) return false;
    // An AI without a search controller passes this step; one whose controller fails to initialise
    // does not.
    const bool search = searchCtrl == nullptr || searchCtrl->Initialize(this);
    if (!search || !LoadMachines()) {
        // Finalize also sets the script ids to -1, so a failed start-up is not repeated in each
        // frame.
        Finalize();
        return false;
    }
    // Machine 1 starts at id 10 and the extra machines at the ids that follow: the first at 11,
    // the third at 13.
    if (machine1 != nullptr) machine1->Start(10);
    for (zk_int32 i = 0; i < extraCount; ++i)
        if (extraMachines[i] != nullptr) extraMachines[i]->Start(11 + i);
    // Id 0 leaves machine 2 bound but not started; a forced state can still start it in Finish.
    if (machineId2 != 0 && machine2 != nullptr) machine2->Start(machineId2);
    return true;
}

bool ChrAi::CreateMachines() {
    // The maker only constructs in the block it is handed. Allocation, clean-up after a failure
    // and the choice of heap stay with MakeScriptHosts.
    return MakeScriptHosts(sizeof(ChrOrvaneCtrl),
                           [](void* block, ZKKR::ZKAllocator* hostHeap) -> ChrOrvaneCtrl* {
                               return new (block) ChrOrvaneCtrl(hostHeap);
                           });
}

bool ChrAi::MakeScriptHosts(zk_size_t size, ScriptHostMaker make) {
    // Old machines go first, so a second call leaks nothing. The size must cover the object that
    // the maker builds, and each block is aligned to 16 bytes.
    DestroyScriptHosts();
    ZKKR::ZKAllocator* hostHeap = GetHeap();
    if (!hostHeap) return false;
    // Kept so that the machines return to the heap they came from, even if GetHeap answers
    // differently later.
    scriptHostHeap = hostHeap;
    for (ChrOrvaneCtrl** host : {&machine1, &machine2}) {
        void* block = hostHeap->AllocateAligned(size, 16);
        if (!block) {
            // If the second block fails, the first machine already exists. Both are dropped, so
            // the pair is there as a whole or not at all.
            DestroyScriptHosts();
            return false;
        }
        *host = make(block, hostHeap);
    }
    return MakeExtraMachines();
}

bool ChrAi::MakeExtraMachines() {
    // The row's count is a byte; the AI has room for eight.
    const zk_int32 wanted = comParam != nullptr ? comParam[ChrAiDetail::kRowExtraMachines] : 0;
    // A row that asks for 12 gets 8, the length of extraMachines.
    extraCount = wanted < kMaxExtraMachines ? wanted : kMaxExtraMachines;
    for (zk_int32 i = 0; i < extraCount; ++i) {
        // Machines that already exist are kept, so LoadMachines can call this again and only gaps
        // are filled.
        if (extraMachines[i] != nullptr) continue;
        extraMachines[i] = ChrAiDetail::MakeMachine(scriptHostHeap);
        // extraCount already includes the slot that failed, which is why loops that can run after
        // a failure test each pointer for null.
        if (extraMachines[i] == nullptr) return false;
    }
    return true;
}

bool ChrAi::LoadMachines() {
    if (!machine1 || !machine2) return false;
    // A resource set in scriptResources takes precedence over the loaded script; the script's data
    // is used only when the slot is empty.
    OrvaneData* first = scriptResources[0] != nullptr ? scriptResources[0] : ChrAiDetail::ScriptData(script1);
    OrvaneData* second = scriptResources[1] != nullptr ? scriptResources[1] : ChrAiDetail::ScriptData(script2);
    // Both results are stored before they are tested, so a failure of machine 2 does not keep
    // machine 1 from being bound.
    const bool bound2 = machine2->Bind(second, this, searchCtrl);
    const bool bound1 = machine1->Bind(first, this, searchCtrl);
    if (!MakeExtraMachines()) return false;
    bool extras = true;
    // Extra machines run the first script. Bind stands left of the &&, so the remaining machines
    // are bound even after one has failed.
    for (zk_int32 i = 0; i < extraCount; ++i)
        extras = extraMachines[i]->Bind(first, this, searchCtrl) && extras;
    return bound1 && bound2 && extras;
}

void ChrAi::DestroyScriptHosts() {
    for (ChrOrvaneCtrl*& machine : extraMachines) ChrAiDetail::DestroyMachine(machine, scriptHostHeap);
    extraCount = 0;
    ChrAiDetail::DestroyMachine(machine2, scriptHostHeap);
    ChrAiDetail::DestroyMachine(machine1, scriptHostHeap);
    // Cleared last, because each DestroyMachine call above needs it to free the block.
    scriptHostHeap = nullptr;
}

// The AI's own heap, when one is set, goes before the shared AI heap.
ZKKR::ZKAllocator* ChrAi::GetHeap() const { return heap ? heap : GetAiHeapAllocator(); }

// ---- Think

void ChrAi::Think(const GameFrameRecord& frame) {
    // This can finish the start-up, in which case the rest of this call already runs with the new
    // machines if the AI is active.
    ChrAiBase::Think(frame);
    if (!IsReady() || !IsActive()) return;
    // Counted in Thinks of a ready and active AI, not in seconds: with 3, the first three only
    // count down and the fourth does the work. Output writes nothing while the count is not 0.
    if (startDelay > 0) {
        --startDelay;
        return;
    }
    // Must come before anything in this frame makes a request, or that request would be lost
    // before Output reads it.
    ClearRequests();
    // Testing the flag first makes this a single step at death rather than one repeated in each
    // frame.
    if (!IsDeactivated() && !ChrAiDetail::IsAlive(character)) Deactivate();
    if (!generatorLink->IsEnabled() || IsDeactivated()) {
        if (searchCtrl != nullptr) searchCtrl->Stop();
        targetAttention->IdleStep();
        // A deactivated AI ends here. One whose generator link is merely disabled goes on, so that
        // the link still gets its update and is then tested again.
        if (IsDeactivated()) return;
    }
    generatorLink->Update();
    if (!generatorLink->IsInitialised() || !generatorLink->IsEnabled()) return;

    // The character's side-request state ends the side request and, with the counter word, moves
    // the side counter on; the character's lock-release state ends the action lock a turn request
    // set.
    if (ChrAiStandInCalls::SideRequestState(character) != 0) {
        stateFlags = static_cast<zk_uint8>(stateFlags & ~kStateSideRequest);
        if (ChrAiStandInCalls::AdvancesStateCounter(character)) {
            // The counter sits one bit up in stateFlags, so adding 0x2 adds 1 to it. The mask
            // drops a carry out of the field, so the counter wraps to 0 and leaves the
            // neighbouring flags alone.
            const zk_uint8 counter = static_cast<zk_uint8>(((stateFlags & kStateCounterMask) + 0x2) & kStateCounterMask);
            stateFlags = static_cast<zk_uint8>((stateFlags & ~kStateCounterMask) | counter);
        }
    }
    if (ChrAiStandInCalls::ReleasesActionLock(character))
        stateFlags = static_cast<zk_uint8>(stateFlags & ~kStateActionLock);

    groupMember->Update(frame.frameTime);
    mapObjectCtrl.Update(frame.frameTime);
    if (character != nullptr) {
        zk_uint32& word = character->GetControlRecord()->flags;
        // Written in both directions in each frame, so the bit also goes off once the map object
        // is no longer mirrored.
        word = mapObjectCtrl.IsMirrored() ? (word | ChrAiDetail::kControlMapObject)
                                          : (word & ~ChrAiDetail::kControlMapObject);
    }
    if (searchCtrl != nullptr) searchCtrl->Update(frame.frameTime);
    attackRecord.Update(frame.frameTime);
    bulletWatch->Step(frame.frameTime);
    targetAttention->Update(frame.frameTime);
    for (zk_int32 i = 0; i < extraCount; ++i)
        if (extraMachines[i] != nullptr) extraMachines[i]->AddTime(frame.frameTime);
    for (ChrOrvaneCtrl* host : {machine1, machine2})
        if (host != nullptr) host->AddTime(frame.frameTime);
    senseCtrl->Update(frame.frameTime);
    navimeshCtrl->Update(frame.frameTime);

    // The timer runs only while the two types differ. It keeps falling below 0 while the hold
    // words block the change, so the change takes place in the first frame that they let go.
    if (teamTypeRequested != teamTypePrevious) {
        teamChangeTimer -= frame.frameTime;
        // The character's hold words keep the previous type until both are 0.
        if (teamChangeTimer < 0.0f && !ChrAiStandInCalls::HoldsTeamChange(character)) teamTypePrevious = teamTypeRequested;
    }
    // RequestTeamType raises this between Thinks; here it is worked out again and falls once the
    // types agree.
    attributeChangePending = teamTypeRequested != teamTypePrevious;
}

// Ends the requests that last one frame and keeps the latched ones. Zeroing the vectors matters
// because FillCommand copies them whether or not a movement was asked for.
void ChrAi::ClearRequests() {
    using namespace ChrAiDetail;
    moveVector = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    pointB = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    pointC = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    moveAmount = 0.0f;
    positionRequestPoint = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    positionRequestDirection = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // Bit 13 set alone lives for two frames. In the first, Output sets control flag 0 and adds bit
    // 14. The next clear drops bit 13 and keeps bit 14, so the second Output clears flag 0; the
    // clear after that drops bit 14 as well.
    zk_uint32 kept = requestFlags & ~kFirstWordFrameBits;
    // Bit 13 is the one-frame "flag 0 on"; without it the flag-0 requests 11, 12 and 14 end.
    if ((kept & Bit(13)) != 0)
        kept &= ~Bit(13);
    else
        kept &= ~(Bit(11) | Bit(12) | Bit(14));
    requestFlags = kept;
    requestFlags2 &= ~kSecondWordFrameBits;
    // 0 means no request for that control bit, as opposed to a request to clear it.
    for (zk_uint8& request : controlBits) request = 0;
    // -1 stands for no action and, below, for no forced state.
    requestedAction = -1;
    forcedMachine2State = -1;
    aimValue = 0.0f;
}

// ---- Output

void ChrAi::Output(zk_float32 dt) {
    if (!IsReady() || startDelay != 0) return;
    // Comes before the suspend and active tests, so that a suspended or stopped AI leaves empty
    // orders behind instead of repeating its last ones.
    ClearCommand();
    AiManager* ais = ChrAiDetail::Ais();
    if ((ais != nullptr && ais->IsSuspended()) || !IsActive()) return;
    if (!generatorLink->IsInitialised() || !generatorLink->IsEnabled()) return;
    // Has to run before WriteOrders, which may replace requestedAction; the repeat count goes by
    // the action as it was requested.
    UpdateRepeatTimers(dt);
    WriteOrders();
    Finish();
}

void ChrAi::WriteOrders() {
    ApplyControl();
    ApplyLockAndMove();
    FillCommand();
}

void ChrAi::ClearCommand() {
    orders.Clear();
    // One NaN component discards the whole vector, so a bad result stands still instead of
    // reaching the move order.
    if (ChrAiDetail::HasNaN(moveVector)) moveVector = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // A bad point falls back to the origin with w at 1, while the move vector above falls back to
    // w 0.
    if (ChrAiDetail::HasNaN(pointB)) pointB = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

void ChrAi::UpdateRepeatTimers(zk_float32 dt) {
    // The cooldown is not stopped at 0 and keeps falling below it, so readers should compare it
    // and not test for equality.
    cooldown -= dt;
    repeatIdleTime += dt;
    zk_uint8 count = static_cast<zk_uint8>(repeatFlags & kRepeatCountMask);
    // The count goes up once per Output in which the action is requested, not once per new attack:
    // the same action requested in three frames counts three.
    if (requestedAction >= kFirstRepeatAction && requestedAction <= kLastRepeatAction) {
        repeatIdleTime = 0.0f;
        if (count < kRepeatCountMax) ++count;
    }
    // The count is forgotten only after a pause longer than kRepeatIdleSeconds, as each repeated
    // action sets the idle time back to 0.
    if (count != 0 && repeatIdleTime > kRepeatIdleSeconds) count = 0;
    // At the maximum the hold time starts to add up. Once it passes kRepeatHoldSeconds, the count
    // and the hold time start over and the cooldown begins.
    if (count == kRepeatCountMax) {
        repeatHoldTime += dt;
        if (repeatHoldTime > kRepeatHoldSeconds) {
            count = 0;
            repeatHoldTime = 0.0f;
            cooldown = kRepeatCooldownSeconds;
        }
    }
    // Only the count's bits are replaced; the other bits of repeatFlags pass through.
    repeatFlags = static_cast<zk_uint8>((repeatFlags & ~kRepeatCountMask) | count);
}

void ChrAi::ApplyControl() {
    using namespace ChrAiDetail;
    // Without a character the requests still move the AI's own latches; what they would write
    // goes to a record nobody keeps.
    ChrControlData characterless;
    ChrControlData& c = character != nullptr ? *character->GetControlRecord() : characterless;
    // Both words are copies, so bit 14 added to requestFlags below does not act before the next
    // Output.
    const zk_uint32 first = requestFlags;
    const zk_uint32 second = requestFlags2;
    constexpr zk_uint32 kFlag0 = 0x1, kFlag1 = 0x2, kFlag2 = 0x4, kFlags3To5 = 0x38;
    if ((first & Bit(13)) != 0) {
        c.flags |= kFlag0;
        // So that flag 0 clears in the first frame without bit 13.
        requestFlags |= Bit(14);
    } else {
        // The order settles conflicts: bits 14 and 11 clear flag 0 first, then bit 12 sets it, so
        // bit 12 wins when they meet.
        if ((first & Bit(14)) != 0) c.flags &= ~kFlag0;
        if ((first & Bit(11)) != 0) c.flags &= ~kFlag0;
        if ((first & Bit(12)) != 0) c.flags |= kFlag0;
    }
    if ((first & kFirstAttribute) != 0) {
        c.teamType = teamTypeRequested;
        // changeMask marks which fields of the control record were requested in this frame: bit 0
        // the team type, bit 1 the mode, bit 2 bitByte and bit 3 flags 3 to 5.
        c.changeMask |= Bit(0);
    }
    // The latch makes this a single write. While it is set, further requests leave flag 1 alone,
    // whatever has happened to it since.
    if ((first & kFirstLatchA) != 0 && (stateFlags & kStateLatchFlag1) == 0) {
        c.flags |= kFlag1;
        stateFlags |= kStateLatchFlag1;
    }
    if ((first & kFirstLatchB) != 0 && (stateFlags & kStateLatchFlag2) == 0) {
        c.flags |= kFlag2;
        stateFlags |= kStateLatchFlag2;
    }
    // Clears only the flags whose latch is set, so a flag that was turned on elsewhere survives. A
    // latch and a release in the same frame end up released, because this step comes after both
    // latches.
    if ((first & kFirstRelease) != 0) {
        if ((stateFlags & kStateLatchFlag1) != 0) c.flags &= ~kFlag1;
        if ((stateFlags & kStateLatchFlag2) != 0) c.flags &= ~kFlag2;
        stateFlags &= static_cast<zk_uint8>(~(kStateLatchFlag1 | kStateLatchFlag2));
    }
    const zk_uint32 mode = second & kSecondWordSettingMask;
    if (mode != 0) {
        // The request holds the mode plus 1, so that 0 can mean no request: a value of 3 sets mode
        // 2.
        c.mode = static_cast<zk_int32>(mode) - 1;
        c.changeMask |= Bit(1);
    }
    if ((second & kSecondSetFlags) != 0) c.flags |= kFlags3To5;
    // Comes after the set, so clearing wins when both are requested.
    if ((second & kSecondClearFlags) != 0) c.flags &= ~kFlags3To5;
    if ((second & (kSecondSetFlags | kSecondClearFlags)) != 0) c.changeMask |= Bit(3);
    for (zk_int32 i = 0; i < kControlBitCount; ++i) {
        const zk_uint8 request = controlBits[i];
        if (request == 0) continue;
        // 1 sets the bit and other non-zero values clear it: controlBits[3] at 1 turns on 0x08, at
        // 2 turns it off. bitByte has room for eight such bits.
        c.bitByte = request == 1 ? static_cast<zk_uint8>(c.bitByte | Bit(i))
                                 : static_cast<zk_uint8>(c.bitByte & ~Bit(i));
        c.changeMask |= Bit(2);
    }
    // Of several style requests in one frame the highest number stays.
    if ((first & kFirstStyle0) != 0) c.poseByte = 0;
    if ((first & kFirstStyle1) != 0) c.poseByte = 1;
    if ((first & kFirstStyle2) != 0) c.poseByte = 2;
}

void ChrAi::ApplyLockAndMove() {
    using namespace ChrAiDetail;
    const zk_uint32 first = requestFlags;
    ChrTargetRecord* lock = character != nullptr ? character->GetTargetRecord() : nullptr;
    if (lock != nullptr) {
        // A lock request comes before a release, and also before the release that a deactivated AI
        // would otherwise make.
        if ((first & Bit(9)) != 0) {
            const TargetCtrl* target = GetSearchTarget();
            // Location and generator targets are no character to lock on to. They give an empty
            // handle, yet the lock state below still becomes 1.
            const bool usable = target != nullptr && target->GetKind() != kTargetKindGeneralLocation &&
                                target->GetKind() != kTargetKindGenerator;
            lock->lockOnTarget = usable ? ChrHandle().FromEntityHandle(GameEntityHandle::FromEntity(target->GetEntity()))
                                        : ChrHandle();
            lock->targetWord = 0;
            // Raised for a release as well, so that an emptied handle counts as a change just as a
            // new target does.
            lock->requestFlags |= kLockTargetBit;
            lockOn = 1;
        } else if ((first & Bit(10)) != 0 || IsDeactivated()) {
            lock->lockOnTarget = ChrHandle();
            lock->targetWord = 0;
            lock->requestFlags |= kLockTargetBit;
            lockOn = 0;
        }
        if ((first & kFirstTowardTarget) != 0) lock->requestFlags |= kLockTowardTarget;
        if ((requestFlags2 & kSecondPosition) != 0) {
            lock->requestedPosition = positionRequestPoint;
            lock->vectorA = positionRequestDirection;
            lock->requestFlags |= kLockPoints;
        }
    } else if ((first & Bit(9)) != 0) {
        // Without a target record there is nothing to write, but the lock state still follows the
        // requests, so IsLockedOn keeps answering correctly.
        lockOn = 1;
    } else if ((first & Bit(10)) != 0 || IsDeactivated()) {
        lockOn = 0;
    }
    if (mapObjectCtrl.IsState6()) ChrAiStandInCalls::CountMapObjectFrame(character);
}

void ChrAi::FillCommand() {
    using namespace ChrAiDetail;
    const zk_uint32 first = requestFlags;
    const zk_uint32 second = requestFlags2;
    ChrAiOrderRecord& record = orders;
    const auto mapObjectUse = [this, &record]() {
        record.words[ChrAiOrderRecord::kWordMapObject] = mapObjectCtrl.GetObjectEntity();
        record.fourthWord = mapObjectCtrl.GetAction();
        record.SetBit(mapObjectCtrl.GetMotionRequest());
    };
    // A lasting use and a one-frame request fill the same fields; only the lasting use also sets
    // bit 18 further down.
    if (mapObjectCtrl.IsUseRequested()) mapObjectUse();
    if (mapObjectCtrl.IsOneFrameRequest()) mapObjectUse();
    if ((first & kFirstFaster) != 0) record.SetBit(2);
    if ((first & kFirstAction) != 0) {
        if (requestedAction == kActionAssistAction) {
            // The assist action is a placeholder for the attack record's pending choice.
            // requestedAction itself is replaced, so Finish judges the action that was really
            // ordered.
            requestedAction = attackRecord.PendingChoice();
            if (requestedAction >= 0) attackRecord.Start();
        }
        const zk_int32 action = requestedAction;
        // Sub-actions have their own word and bit and are counted from 0, so kFirstSubAction
        // itself is written as 0. An order carries an action or a sub-action, not both.
        if (action >= kFirstSubAction && action <= kLastSubAction) {
            record.words[ChrAiOrderRecord::kWordSubAction] = action - kFirstSubAction;
            record.SetBit(4);
        } else {
            record.words[ChrAiOrderRecord::kWordAction] = action;
            record.SetBit(3);
        }
    }
    // One path request sets exactly one of the two bits; the variant flag without kFirstPath does
    // nothing.
    if ((first & kFirstPath) != 0) record.SetBit((first & kFirstPathVariant) != 0 ? 14 : 13);
    if ((first & kFirstHandBoth) != 0) record.SetBit(9);
    if ((first & kFirstHandKind) != 0) record.SetBit(10);
    if ((first & kFirstHandSide) != 0) record.SetBit(11);
    if ((first & kFirstHandNeither) != 0) record.SetBit(12);
    if ((second & kSecondInput16) != 0) record.SetBit(16);
    if ((second & kSecondInput5) != 0) record.SetBit(5);
    if ((first & kFirstInput1) != 0) record.SetBit(1);
    if ((first & kFirstInput8) != 0) record.SetBit(8);
    if ((first & kFirstInput6) != 0) record.SetBit(6);
    if ((first & kFirstInput7) != 0) record.SetBit(7);
    if (mapObjectCtrl.FirstKindTest()) record.SetBit(21);
    if (mapObjectCtrl.SecondKindTest()) record.SetBit(22);
    if ((first & kFirstInput23) != 0) record.SetBit(23);
    if (mapObjectCtrl.IsUseRequested()) record.SetBit(18);
    // Copied without a request test. In a frame without a movement request these hold the zeros
    // from ClearRequests.
    record.vectors[ChrAiOrderRecord::kVectorMove] = moveVector;
    record.vectors[ChrAiOrderRecord::kVectorKind1] = pointB;
    record.vectors[ChrAiOrderRecord::kVectorKind5] = pointC;
    // The tracking flag and the aim value are filled in only together with bit 15.
    if ((first & kFirstTurn) != 0) {
        record.SetBit(15);
        record.extraFlag = (first & kFirstTurnTracking) != 0 ? 1 : 0;
        record.extraValue = aimValue;
    }
    if ((first & kFirstInput17) != 0) record.SetBit(17);
}

void ChrAi::Finish() {
    // Runs after the orders are written, so a forced change of state does not alter what this
    // frame has already ordered.
    if (forcedMachine2State != -1 && machine2 != nullptr) machine2->Start(forcedMachine2State);
    if ((requestFlags & ChrAiRequestFlags::kFirstAction) != 0) acceptedRequest = requestedAction <= 9 ? 1 : 0;
    // Carries the turn's lock past the frame of the request. Think takes it off when the character
    // reports its release state.
    if ((requestFlags & ChrAiRequestFlags::kFirstTurn) != 0) stateFlags |= kStateActionLock;
    mapObjectCtrl.FinishFrame();
}

// ---- Hits

void ChrAi::OnDamaged(const ChrAiHit& hit) {
    using namespace ChrAiDetail;
    // Hits during start-up or while the AI is stopped are not recorded at all.
    if (!IsReady() || !IsActive()) return;
    ChrAiDamageRecord& record = *damageRecord;
    // The source kind by the bullet's type, and the attacker: the source character, else the
    // bullet's owner character.
    zk_int32 kind = kSourceKindNone;
    BulletObject* bullet = BulletObject::CastFrom(hit.source);
    CharacterCtrl* attacker = CharacterCtrl::CastFrom(hit.source);
    GameEntity* bulletOwner = bullet != nullptr ? bullet->GetOwner().GetEntity() : nullptr;
    // For a bullet the attacker is its owner, if that is a character. Otherwise the attacker stays
    // null and the source kind stays at none, so the hit is missing from hitCounters.
    if (bullet != nullptr) {
        attacker = CharacterCtrl::CastFrom(bulletOwner);
        if (attacker != nullptr) kind = ChrAiStandInCalls::BulletSourceKind(bullet, kSourceKindOther);
    }
    // -1 matches neither relation tested below, so a hit without an attacker adds to no relation
    // total.
    const zk_int32 relation = attacker != nullptr ? ChrTeamRelation(character, attacker) : -1;
    const bool class2 = attacker != nullptr && ChrType::IsPlayerClass(ChrType::FromCharacter(attacker));
    // Damage type 0 skips all the totals, but it can still restart machine 2 further down.
    if (hit.damageType != 0) {
        if (attacker != nullptr) {
            // Type 4 counts as one hit and not by its amount: an amount of 250 adds 1 to the
            // relation totals, while typeTotals still gets 250.
            const zk_int32 c = hit.damageType == 4 ? 1 : hit.amount;
            if (relation == 1) record.relationTotals[0] += c;
            if (relation == 0) record.relationTotals[1] += c;
            // The third total overlaps the other two: 40 points from a player-class attacker with
            // relation 1 add 40 to relationTotals[0] and 40 to relationTotals[2].
            if (class2) {
                record.relationTotals[2] += c;
                record.hitFlags |= ChrAiDamageRecord::kBitLastAttackerKind2;
            } else {
                record.hitFlags &= ~ChrAiDamageRecord::kBitLastAttackerKind2;
            }
        } else if (bullet != nullptr && ChrAiStandInCalls::IsMapEntity(bulletOwner)) {
            record.withoutAttacker += hit.amount;
        }
        // A character that runs no attack (-1) has none that a hit without damage id could be.
        if (attacker != nullptr && hit.source == attacker && hit.damageId >= 0 &&
            hit.damageId == ChrAiStateTests::CurrentAttackId(attacker) &&
            hit.damageParamRow != nullptr && hit.damageParamRowSize > 27) {
            // The size test above covers byte 27, the last one read. The break adds the amount
            // once, even when several of the three bytes are 3.
            for (zk_size_t i = 25; i <= 27; ++i)
                if (hit.damageParamRow[i] == 3) {
                    record.special += hit.amount;
                    break;
                }
        }
        if (hit.category >= 0 && hit.category < 4) record.typeTotals[hit.category] += hit.amount;
        if ((record.hitFlags & ChrAiDamageRecord::kBitLastAttackerKind2) != 0) {
            if (searchCtrl != nullptr) searchCtrl->SetLastAttacker(attacker);
            groupMember->SetGroupTarget(attacker);
        }
        // The range test protects the five counters.
        if (kind != kSourceKindNone && kind >= 0 && kind < 5) ++record.hitCounters[kind];
    }
    // Each react flag lets hits from one group of attackers interrupt, and one match is enough: a
    // player-class attacker with relation 1 still interrupts with reactHostile off if reactClass2
    // is on.
    const bool interrupts = hit.damageType == 0 || (relation == 1 && reactHostile) ||
                            (relation == 0 && reactNeutral) || (class2 && reactClass2);
    if (interrupts && hit.reaction != kQuietReactionA && hit.reaction != kQuietReactionB) {
        RestartMachine2();
        record.hitFlags |= ChrAiDamageRecord::kBitRestartedByHit;
        // Drops the lower five state bits, since the behaviour they belong to has just been
        // restarted. The upper three stay, as in Reset.
        stateFlags &= static_cast<zk_uint8>(~0x1F);
        mapObjectCtrl.AbortUse();
    }
    // Types 2 and 3 set the heavy bit and types 1 and 4 clear it; type 0 leaves the answer of the
    // previous hit standing.
    if (hit.damageType == 2 || hit.damageType == 3) record.hitFlags |= ChrAiDamageRecord::kBitLastHitHeavy;
    if (hit.damageType == 1 || hit.damageType == 4) record.hitFlags &= ~ChrAiDamageRecord::kBitLastHitHeavy;
    if (hit.damageType == 4) record.hitFlags |= ChrAiDamageRecord::kBitLastHitKind4;
    targetAttention->OnDamaged(attacker);
    // A hit that kills takes effect here at once instead of in the next Think.
    if (!ChrAiDetail::IsAlive(character)) Deactivate();
}

void ChrAi::OnHitLanded(CharacterCtrl* victim, const ChrAiHit& hit) {
    (void)victim;
    (void)hit;
    // A hit that lands ends the repeat count and a running cooldown, so only repeats without a
    // landed hit build up to one.
    repeatFlags = static_cast<zk_uint8>(repeatFlags & ~kRepeatCountMask);
    repeatHoldTime = 0.0f;
    cooldown = 0.0f;
    repeatIdleTime = 0.0f;
}

void ChrAi::OnBulletCreated(TargetBulletCtrl* bullet) {
    if (!IsReady() || !IsActive() || comParam == nullptr || bullet == nullptr || searchCtrl == nullptr) return;
    // The row has one byte for each of the two cases, and only the value 1 lets the bullet
    // through; 0 and other values ignore it.
    const bool withOwner = ChrAiStandInCalls::BulletConstructionWord(bullet) != 0;
    if ((withOwner && comParam[ChrAiDetail::kRowBulletWithOwner] == 1) ||
        (!withOwner && comParam[ChrAiDetail::kRowBulletWithoutOwner] == 1))
        searchCtrl->OnBulletTarget(bullet);
}

void ChrAi::OnBulletRemoved(TargetBulletCtrl* bullet) {
    if (!IsReady() || !IsActive() || bullet == nullptr || searchCtrl == nullptr) return;
    // Passed on without the row's test, so the search controller can hear of a bullet that
    // OnBulletCreated held back.
    searchCtrl->OnNotify(bullet);
}

void ChrAi::Reset() {
    // Both ids are negative after Finalize, when there is nothing left to reset.
    if (scriptId1 < 0 && scriptId2 < 0) return;
    // Machines 1 and 2 begin their current id again, while the extra machines go back to their
    // fixed ids from 11 on.
    ChrAiDetail::RestartCurrent(machine1);
    ChrAiDetail::RestartCurrent(machine2);
    for (zk_int32 i = 0; i < extraCount; ++i)
        if (extraMachines[i] != nullptr) extraMachines[i]->Start(11 + i);
    if (searchCtrl != nullptr) searchCtrl->Resume();
    targetAttention->Reset();
    stateFlags = static_cast<zk_uint8>(stateFlags & 0xE0);
    const zk_uint32 controlWord = character != nullptr ? character->GetControlRecord()->flags : 0;
    // The latches are rebuilt from the control record, so that a later release still clears flags
    // that are on now. Control flags of 0x6 set both latches, 0x4 only the second.
    stateFlags = static_cast<zk_uint8>((stateFlags & ~(kStateLatchFlag1 | kStateLatchFlag2)) |
                                       ((controlWord & 0x2) != 0 ? kStateLatchFlag1 : 0) |
                                       ((controlWord & 0x4) != 0 ? kStateLatchFlag2 : 0));
    resetMark = 1;
    const zk_int32 team = ChrAiDetail::CharacterTeamType(character);
    // Making both types equal to the character's own cancels a team change in progress.
    teamTypePrevious = teamTypeRequested = team;
    attributeChangePending = false;
    repeatFlags = static_cast<zk_uint8>(repeatFlags & ~kRepeatCountMask);
    repeatHoldTime = cooldown = repeatIdleTime = teamChangeTimer = 0.0f;
    ResetHitTotals();
    ResetSourceKindCount(-1);
    reactHostile = reactNeutral = reactClass2 = true;
    ClearRequests();
}

void ChrAi::Resume() {
    if (searchCtrl != nullptr) searchCtrl->Resume();
}

// ---- Setters and answers

void ChrAi::RequestAction(zk_int32 actionId) {
    // A second call in the same frame replaces the first, as there is room for one action only.
    requestFlags |= ChrAiRequestFlags::kFirstAction;
    requestedAction = actionId;
}

bool ChrAi::QuerySelf(zk_int32 type) const {
    return type != 18 && ChrAiStateTests::TestState(character, type);
}

bool ChrAi::QueryTarget(zk_int32 type) const {
    // A target that is no character reaches the test as null; type 18 is answered with no before
    // that.
    return type != 18 && ChrAiStateTests::TestState(CharacterCtrl::CastFrom(GetSearchTargetEntity()), type);
}

void ChrAi::ClassifyMovement(zk_float32* length, zk_int32* outA, zk_int32* outB) const {
    const CharacterMovementCtrl* movement = ChrAiStateTests::GetMovementCtrl(character);
    const Vector4 move = movement != nullptr ? movement->GetMoveVector() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const zk_float32 l = std::sqrt(move.x * move.x + move.y * move.y + move.z * move.z);
    zk_int32 a = 0, b = 0;
    // Below kMovingLength both answers are 0. From there on exactly one is 1: the first in status
    // state 4 or 5, the second otherwise.
    if (l >= kMovingLength) {
        const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
        const bool state45 = status != nullptr && status->IsState4Or5();
        a = state45 ? 1 : 0;
        b = state45 ? 0 : 1;
    }
    if (length != nullptr) *length = l;
    if (outA != nullptr) *outA = a;
    if (outB != nullptr) *outB = b;
}

bool ChrAi::GetMotionState() const {
    const bool sideState = ChrAiStandInCalls::SideRequestState(character) != 0;
    const zk_int32 counter = (stateFlags & kStateCounterMask) >> 1;
    const bool counted = counter >= 2 && ChrAiStandInCalls::AdvancesStateCounter(character);
    // The side state stops counting once the counter has reached 2 while the character still
    // advances it. The AI's own side request and bit 17 of this frame's requests count regardless.
    return (sideState && !counted) || (stateFlags & kStateSideRequest) != 0 || (requestFlags & (1u << 17)) != 0;
}

bool ChrAi::FindHeardSound() {
    AiManager* ais = ChrAiDetail::Ais();
    if (comParam == nullptr || ais == nullptr || character == nullptr) return false;
    zk_float32 scale = 0.0f;
    zk_int32 level = 0;
    // The row is plain bytes, so the values are copied out instead of being read through a cast
    // pointer, which could break alignment and aliasing rules.
    std::memcpy(&scale, comParam + kRowHearingScale, sizeof scale);
    std::memcpy(&level, comParam + kRowHearingLevel, sizeof level);
    // A character without its own target yet hears every team.
    const TargetCtrl* own = character->GetTargetCount() > 0 ? character->GetTarget(0) : nullptr;
    // Inverting the mask leaves out the teams in it: 0x4 becomes 0xFFFFFFFB.
    const zk_uint32 mask = own != nullptr ? ~own->GetTeamMask() : 0xFFFFFFFFu;
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    character->GetPosition(&position);
    const AiSoundEventBoard::Entry* heard = ais->FindSound(character, position, scale, level, mask);
    if (heard == nullptr) return false;
    // The position is copied because the board frees a noise after a fraction of a second.
    heardSoundPoint = heard->position;
    return true;
}

zk_float32 ChrAi::GetHeardSoundAngle() const {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
    if (character != nullptr) {
        character->GetPosition(&position);
        character->GetForward(&forward);
    }
    zk_float32 fx = forward.x, fz = forward.z;
    zk_float32 dx = heardSoundPoint.x - position.x, dz = heardSoundPoint.z - position.z;
    const zk_float32 fl = std::sqrt(fx * fx + fz * fz), dl = std::sqrt(dx * dx + dz * dz);
    if (fl > 0.0f) fx /= fl, fz /= fl;
    if (dl > 0.0f) dx /= dl, dz /= dl;
    // The angle lies in the horizontal plane, from 0 to 180 degrees, and does not tell left from
    // right because of fabs. Facing +z with the noise along +x, the cross part is 1 and the dot
    // part 0, which gives 90. A noise right at the character leaves both at 0 and gives 0.
    return std::atan2(std::fabs(fx * dz - fz * dx), fx * dx + fz * dz) * 57.29578f;
}

void ChrAi::ApplySpEffect(zk_int32 id, zk_uint8 value) {
    ChrSpEffectCtrl* effects = character != nullptr ? character->GetSpEffectCtrl() : nullptr;
    if (effects == nullptr) return;
    SpEffectRequest request;
    request.effectId = id;
    request.count = 1;
    request.key = ChrAiDetail::kSpEffectOwnDuration;
    request.stateTypeIndex = ChrAiDetail::kSpEffectDefaultState;
    request.carriedByte = value;
    effects->AddSpEffect(request);
}

zk_uint32 ChrAi::DrawRandom() {
    GameWorld* game = GetGameWorld();
    // Kept in randomWord so that the same draw can be read again. Without a game world it is 0.
    randomWord = game != nullptr ? game->GetRandom().Next() : 0;
    return randomWord;
}

void ChrAi::DrawStateRandom() { DrawRandom(); }

zk_int32 ChrAi::GetHitTotal(zk_int32 mode) const {
    const zk_int32* t = damageRecord->relationTotals;
    const auto sum = [](std::initializer_list<zk_int32> values) {
        // Added up unsigned, because signed overflow is undefined; a sum that grows too large
        // wraps instead.
        zk_uint32 total = 0;
        for (zk_int32 value : values) total += static_cast<zk_uint32>(value);
        return static_cast<zk_int32>(total);
    };
    switch (mode) {
        case 0:
        case 1:
        case 2:
            return t[mode];
        case 3:
            return sum({t[0], t[1]});
        case 4:
        case 5:
            return sum({t[0], t[2]});
        default:
            // Modes outside 0 to 5, negative ones included, take all three totals.
            return sum({t[0], t[1], t[2]});
    }
}

zk_int32 ChrAi::GetSourcelessHitTotal() const { return damageRecord->withoutAttacker; }

zk_int32 ChrAi::GetSpecialHitTotal() const { return damageRecord->special; }

void ChrAi::ResetHitTotals() {
    ChrAiDamageRecord& record = *damageRecord;
    // Clears the low four hit flags with the totals. The counts by source kind are separate and
    // need ResetSourceKindCount.
    record.hitFlags &= ~0xFu;
    for (zk_int32& total : record.relationTotals) total = 0;
    record.withoutAttacker = 0;
    record.special = 0;
    for (zk_int32& total : record.typeTotals) total = 0;
}

zk_int32 ChrAi::GetSourceKindCount(zk_int32 kind) const {
    const zk_int32* c = damageRecord->hitCounters;
    // Kinds outside 0 to 4 ask for the sum of all five counters; ResetSourceKindCount uses the
    // same rule to clear them all.
    if (kind >= 0 && kind < 5) return c[kind];
    zk_uint32 total = 0;
    for (zk_int32 i = 0; i < 5; ++i) total += static_cast<zk_uint32>(c[i]);
    return static_cast<zk_int32>(total);
}

void ChrAi::ResetSourceKindCount(zk_int32 kind) {
    zk_int32* c = damageRecord->hitCounters;
    if (kind >= 0 && kind < 5) {
        c[kind] = 0;
        return;
    }
    for (zk_int32 i = 0; i < 5; ++i) c[i] = 0;
}

void ChrAi::SetScriptFlag(zk_int32 index, zk_uint8 value, bool sync) {
    // An unchanged value returns here, so the flags are published only after a real change.
    if (index < 0 || index >= kScriptFlagCount || scriptFlags[index] == value) return;
    scriptFlags[index] = value;
    if (sync) generatorLink->PublishScriptFlags();
}

void ChrAi::SetLockRequest(bool on) {
    using ChrAiDetail::Bit;
    // The two bits exclude each other, so the last call before Output decides.
    requestFlags = on ? ((requestFlags | Bit(9)) & ~Bit(10)) : ((requestFlags | Bit(10)) & ~Bit(9));
}

void ChrAi::SetControlFlag0Request(bool on) {
    using ChrAiDetail::Bit;
    // Control flag 0 is the reverse of the argument: on asks through bit 11 to clear it, off asks
    // through bits 12 and 13 to set it.
    requestFlags = on ? ((requestFlags | Bit(11)) & ~Bit(12)) : ((requestFlags | Bit(12) | Bit(13)) & ~Bit(11));
}

void ChrAi::RequestTeamType(zk_int32 type) {
    requestFlags |= ChrAiRequestFlags::kFirstAttribute;
    const zk_int32 current = ChrAiDetail::CharacterTeamType(character);
    if (type == current) return;
    // GetTeamType keeps answering this type until Think lets the change through.
    teamTypePrevious = current;
    teamTypeRequested = type;
    teamChangeTimer = kTeamChangeSeconds;
    attributeChangePending = true;
}

void ChrAi::SetReactFlags(bool value, zk_int32 mode) {
    // Modes 0, 1 and 2 pick hostile, neutral and player class; 3, 4 and 5 pick the pairs hostile
    // and neutral, hostile and class, neutral and class; other modes pick all three. Flags that
    // are not picked keep their value.
    const bool hostile = mode == 0 || mode == 3 || mode == 4 || mode > 5 || mode < 0;
    const bool neutral = mode == 1 || mode == 3 || mode == 5 || mode > 5 || mode < 0;
    const bool class2 = mode == 2 || mode == 4 || mode == 5 || mode > 5 || mode < 0;
    if (hostile) reactHostile = value;
    if (neutral) reactNeutral = value;
    if (class2) reactClass2 = value;
}

bool ChrAi::IsLockedOn() const {
    // This frame's requests come first, because lockOn follows them only in the next Output.
    if ((requestFlags & ChrAiDetail::Bit(9)) != 0) return true;
    if ((requestFlags & ChrAiDetail::Bit(10)) != 0) return false;
    return lockOn != 0;
}

bool ChrAi::IsBusy() const {
    return ChrAiStateTests::IsActionHeld(*this);
}

bool ChrAi::IsActionLocked() const {
    // Covers the whole course of a turn: the request itself, the bit Finish makes of it, and the
    // release state, in which Think has already cleared that bit.
    return (requestFlags & ChrAiRequestFlags::kFirstTurn) != 0 || (stateFlags & kStateActionLock) != 0 ||
           ChrAiStandInCalls::ReleasesActionLock(character);
}

zk_int32 ChrAi::GetTeamType() const {
    return teamTypeRequested != teamTypePrevious ? teamTypePrevious : ChrAiDetail::CharacterTeamType(character);
}

zk_int32 ChrAi::GetCategoryHitTotal(zk_int32 index) const {
    // The index counts from 1, so 1 reads typeTotals[0] and 3 reads typeTotals[2]; others give 0.
    return index >= 1 && index <= 3 ? damageRecord->typeTotals[index - 1] : 0;
}

zk_uint8 ChrAi::GetStateTableByte(zk_int32 index) const {
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    // The size is taken from the record's own array, so the range test follows if the array
    // changes.
    constexpr zk_int32 kCount = static_cast<zk_int32>(sizeof(ChrStatusRecord::bytesC));
    return status != nullptr && index >= 0 && index < kCount ? status->bytesC[index] : 0;
}

zk_int32 ChrAi::GetHp() const {
    const ChrHpCtrl* hp = character != nullptr ? character->GetHpCtrl() : nullptr;
    return hp != nullptr ? hp->GetHp() : 0;
}

zk_int32 ChrAi::GetHpPercent() const {
    const ChrHpCtrl* hp = character != nullptr ? character->GetHpCtrl() : nullptr;
    // Of the gauge record's base maximum (the hit points' cap), not of the effective maximum a
    // hollowing or a vitals rate lowers: the AI reads how much of its full health is left.
    const zk_int32 maximum = hp != nullptr ? hp->GetHpCap() : 0;
    if (maximum == 0) return 0;
    // Multiplied in 64 bits, since 30,000,000 hit points times 100 no longer fit in 32. The result
    // rounds down, so 5 of 800 reads as 0 although the character is alive.
    return static_cast<zk_int32>(static_cast<zk_int64>(hp->GetHp()) * 100 / maximum);
}

zk_int32 ChrAi::QueryProxyState() const { return character != nullptr ? character->QueryProxyState() : 0; }

// ---- The search target: the search controller's current target.

GameEntity* ChrAi::GetSearchTargetEntity() const {
    const TargetCtrl* target = GetSearchTarget();
    return target != nullptr ? target->GetEntity() : nullptr;
}

Vector4 ChrAi::GetSearchTargetPosition() const {
    // A search controller answers even when it has no current target; the character's own position
    // is used only without a controller.
    if (searchCtrl != nullptr) return searchCtrl->GetTargetPosition();
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    if (character != nullptr) character->GetPosition(&position);
    return position;
}

Vector4 ChrAi::GetSearchTargetFacing() const {
    if (searchCtrl != nullptr) return searchCtrl->GetTargetDirection();
    return {0.0f, 0.0f, 1.0f, 0.0f};
}

TargetCtrl* ChrAi::GetSearchTarget() const {
    return searchCtrl != nullptr ? searchCtrl->currentTarget.GetTarget() : nullptr;
}

Vector4 ChrAi::GetSearchPointAtRadius(zk_float32 radius) const {
    Vector4 own = {0.0f, 0.0f, 0.0f, 1.0f};
    if (character != nullptr) character->GetPosition(&own);
    if (GetSearchTarget() == nullptr) return own;
    Vector4 point = GetSearchTargetPosition();
    const zk_float32 x = own.x - point.x;
    const zk_float32 z = own.z - point.z;
    const zk_float32 length = std::sqrt(x * x + z * z);
    if (length <= 0.0f) return point;
    // Steps from the target back towards the character by radius times searchPointReach, and keeps
    // the target's height. With the character at x 0, the target at x 10, a radius of 4 and a
    // reach of 0.5, the scale is 0.2 and the point lies at x 8. Standing on the target gives no
    // direction, hence the return above.
    const zk_float32 scale = radius * searchPointReach / length;
    point.x += x * scale;
    point.z += z * scale;
    return point;
}
