// The character manager over recording characters: registration in the slot table and the player
// table with its refusals and the serial's wrap, deletion through the pending list (in and out of
// the update, twice, with delay frames, with cached handles), the three frame phases in their
// order (the animation tasks by network memory, on the calling thread and on four workers, each
// worker with the scratch allocator of its index, the temporary heap's scratch allocators and task
// buffers), the life cycle with its stand-ins, and, in a game, the multiplay count and the player
// heaps.
#include "Title/Game/Character/ChrGrabSyncTestAccess.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabSync.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderOccupancy.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResidentResManager.h"
#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/GameInPlay.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Platform/Morpheme/NMPMemory.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Core/Manager/ChrHeapSet.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrResObjectTable.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterPairTable.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace CharacterManagerTest {

using Lines = std::vector<std::string>;

// Sets the frame time alone and leaves the other fields as GameFrameRecord initialises them. Tests
// that check times must pass 0.25f, the value RecordingCharacter::expectedTime starts with.
GameFrameRecord Frame(zk_float32 time) {
    GameFrameRecord frame;
    frame.frameTime = time;
    return frame;
}

// A character that writes each frame operation the manager calls into a shared log
// ("<name>.<operation>"), except the animation steps on a worker, which it keeps in its own
// fields. Hooks let a test act from inside an operation.
class RecordingCharacter : public CharacterCtrlBase {
public:
    // The log may be null, as in the in-game test; the operations then leave no lines, while their
    // hooks and the time check still work.
    RecordingCharacter(zk_uint32 slot, zk_uint32 serial, std::string name, Lines* log)
        : CharacterCtrlBase(nullptr, slot, serial), name(std::move(name)), log(log) {}
    // Writes through the flag pointer, which in these tests names a local of the test body. The
    // character therefore has to be destroyed before that body returns, or the write would hit a
    // dead variable.
    ~RecordingCharacter() override {
        if (destroyed != nullptr) *destroyed = true;
        if (onDestroy) onDestroy();
    }

    // The line is logged before the hook runs, so whatever the hook sets off appears after this
    // character's own entry.
    zk_int32 UpdateControl(const GameFrameRecord& frame) override {
        Log("Control", frame);
        if (onControl) onControl();
        return 0;
    }
    // May run on a worker thread, so by default it writes nothing but this character's fields. The
    // shared log has no lock, so logMotion may be set only when the tasks run on the calling
    // thread. Refilling stepsLeft here makes each frame need the same number of steps again.
    void UpdateMotion(const GameFrameRecord& frame, NMP::TempMemoryAllocator* scratch) override {
        motionScratch = scratch;
        motionThread = std::this_thread::get_id();
        motionTime = frame.frameTime;
        stepsLeft = stepsNeeded;
        if (logMotion) Log("Motion", frame);
    }
    bool StepMotion(const GameFrameRecord& frame) override {
        (void)frame;
        ++stepCalls;
        // With stepsNeeded 3 the calls return false, false, true. With 0 the counter stays at 0
        // and the first call already returns true.
        if (stepsLeft > 0) --stepsLeft;
        return stepsLeft == 0;
    }
    // Already true before the first step when stepsNeeded is 0, so a stepCalls of 1 in that case
    // shows that the manager steps before it asks.
    bool IsMotionStepDone() const override { return stepsLeft == 0; }
    // Counts instead of logging because it belongs to the animation task and may run on a worker.
    // The count is not reset between frames, so after n frames it should be n.
    void ApplyMotion(const GameFrameRecord& frame) override {
        (void)frame;
        ++applyCalls;
    }
    // The sort key of the animation list: a test sets memory to choose the place of this
    // character's task.
    zk_float32 GetMotionNetworkMemory() const override { return memory; }
    zk_int32 UpdateAfterMotion(const GameFrameRecord& frame) override {
        Log("AfterMotion", frame);
        if (onAfterMotion) onAfterMotion();
        return 0;
    }
    void UpdateMovement(const GameFrameRecord& frame) override {
        Log("Movement", frame);
        if (onMovement) onMovement();
    }
    void UpdateEffects(const GameFrameRecord& frame) override { Log("Effects", frame); }
    void UpdateTransform(const GameFrameRecord& frame) override { Log("Transform", frame); }
    void LateFrameStep() override { Log("LateFrameStep"); }
    void DrawModel(RaveloDrawPassContext* context) override {
        (void)context;
        Log("DrawModel");
    }
    void DrawModelPass2(RaveloDrawPassContext* context) override {
        (void)context;
        Log("DrawModelPass2");
    }
    void EquipmentPass(IDrawContext* context) override {
        (void)context;
        Log("EquipmentPass");
    }
    // The base version still runs after the log line, so the character goes through its real
    // finalisation and the manager sees the state that follows from it.
    void PreDestroy() override {
        Log("PreDestroy");
        CharacterCtrlBase::PreDestroy();
    }

    void Log(const char* what) {
        if (log != nullptr) log->push_back(name + "." + what);
    }
    // The exact float comparison holds because the same literal travels unchanged from Frame
    // through the manager. A mismatch is merely counted, since the line is logged either way; a
    // test has to check wrongTimes itself.
    void Log(const char* what, const GameFrameRecord& frame) {
        if (frame.frameTime != expectedTime) ++wrongTimes;
        Log(what);
    }

    std::string name;
    // Not owned. It points to the fixture's vector, which has to outlive every character that can
    // still log.
    Lines* log;
    bool logMotion = false;
    bool* destroyed = nullptr;
    zk_float32 memory = 0.0f;
    zk_int32 stepsNeeded = 0;
    zk_int32 stepsLeft = 0;
    zk_int32 stepCalls = 0;
    zk_int32 applyCalls = 0;
    zk_int32 wrongTimes = 0;
    zk_float32 expectedTime = 0.25f;
    // Starts at a value no test passes as a frame time, so a motion that did not run cannot look
    // like one that did.
    zk_float32 motionTime = -1.0f;
    // Kept for comparing addresses. The manager destroys its scratch allocators before Update
    // returns, so this pointer must not be dereferenced afterwards.
    NMP::TempMemoryAllocator* motionScratch = nullptr;
    std::thread::id motionThread;
    std::function<void()> onControl;
    std::function<void()> onAfterMotion;
    std::function<void()> onMovement;
    std::function<void()> onDestroy;
};

// The temporary heap (id 14) as a face over the fallback heap that keeps the size of every block
// it hands out and counts those still out.
class CountingTempHeap : public HeapMemory {
public:
    // The size list and the counter have no lock, so this heap suits tests in which the manager
    // works on one thread.
    class Counter : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
    public:
        Counter() : ZKForwardingAllocatorTo(ZKKR::GetFallbackHeap()) {}
        void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
            void* block = ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
            // A failed allocation is neither listed nor counted, so out stays equal to the number
            // of blocks that still have to come back.
            if (block != nullptr) {
                sizes.push_back(size);
                ++out;
            }
            return block;
        }
        // Goes through AllocateAligned with alignment 8, so both ways of allocating end up in the
        // same list and each block is counted once.
        void* Allocate(zk_size_t size) override { return AllocateAligned(size, 8); }
        // Freeing null leaves the count alone; otherwise out would drop below the number of blocks
        // really held.
        void Free(void* block) override {
            if (block != nullptr) --out;
            ZKForwardingAllocatorTo::Free(block);
        }
        std::vector<zk_size_t> sizes;
        zk_int32 out = 0;
    };

    // Registration happens in the constructor body, when counter is already built, so the heap can
    // serve requests from the moment it can be found. An object of this class has to exist before
    // the manager call whose allocations are to be seen.
    CountingTempHeap() : HeapMemory(kAppHeapTemp) { AppMemoryManager::RegisterHeap(this); }
    // Takes the heap out of the registry while counter still exists. Blocks have to be back by
    // then, which the tests check by expecting out to be 0.
    ~CountingTempHeap() override { AppMemoryManager::UnregisterHeap(this); }
    ZKKR::ZKAllocator* GetAllocator() override { return &counter; }
    Counter counter;

protected:
    // Accepts any region without using it, because the memory comes from the fallback heap and
    // this heap needs no range of its own.
    bool LayOn(void*, zk_size_t, zk_uint32) override { return true; }
    void Unlay() override {}
};

// Runs a manager of its own without a game around it. Nothing calls Initialize here, so tests that
// need the resource list, the grab registry or the packet receivers call it themselves, and do so
// before adding characters because it clears the lists.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStandInControls();
        GameCallLog::Clear();
        GameCallLog::SetEnabled(true);
    }
    void TearDown() override {
        // Releases the remaining characters while log still exists. Members are destroyed in
        // reverse order of declaration, so log goes before manager, and a character finalised
        // later than this would write into a destroyed vector.
        manager.ClearLists();
        // Needed even though the worker test takes its pool back itself: a failed ASSERT leaves
        // that test early, and the pointer would go on naming a pool that was a local of its body.
        GameManagerImp::SetTaskWorkerPoolForTesting(nullptr);
        GameCallLog::SetEnabled(false);
        GameCallLog::Clear();
    }

    // A recording character built with the manager's next serial (not yet registered).
    RecordingCharacter* Make(zk_uint32 slot, const std::string& name, zk_int8 type = 14) {
        // Reading the next serial does not use it up; a successful registration does. Two
        // characters made one after the other without registering the first therefore carry the
        // same serial.
        auto* character =
            new (ZKKR::GetFallbackHeap()) RecordingCharacter(slot, manager.GetNextSerial(), name, &log);
        // The type has to be set before registration, since RegisterCharacter accepts or refuses
        // by it. The default, 14, is one that it accepts in any free slot.
        character->SetChrType(type);
        return character;
    }
    RecordingCharacter* Add(zk_uint32 slot, const std::string& name, zk_int8 type = 14) {
        RecordingCharacter* character = Make(slot, name, type);
        // EXPECT rather than ASSERT, because a fatal assertion can be used only in a function that
        // returns void.
        EXPECT_TRUE(manager.RegisterCharacter(character)) << name;
        return character;
    }
    // Characters that were refused are destroyed by the test.
    static void Discard(CharacterCtrlBase* character) {
        // A refused character holds no reference from the manager. Taking one and dropping it
        // again brings the count to zero through the normal path, which destroys the object.
        character->AddReference();
        GameObject::ReleaseReference(character);
    }
    // Compares addresses and never reads the character, so it may be asked about one that has
    // already been destroyed, as the deletion tests do.
    bool IsActive(const CharacterCtrlBase* character) const {
        const auto& active = manager.GetActiveList();
        return std::find(active.begin(), active.end(), character) != active.end();
    }
    Lines TakeLog() {
        Lines taken;
        // The swap empties the log as it is read, so each check sees just the lines written since
        // the one before.
        taken.swap(log);
        return taken;
    }

    // Declared before log and so destroyed after it; TearDown empties the manager's lists for that
    // reason.
    CharacterManager manager{ZKKR::GetFallbackHeap()};
    Lines log;
};

// ---- Slots and serials

TEST_F(ManagerTest, AFullTableAndAFullPlayerTableRefuseTheNextCharacter) {
    // The general search starts at 4 and leaves slots 0 to 3 to the players, even while those are
    // empty.
    EXPECT_EQ(manager.FindFreeSlot(), 4u);
    for (zk_uint32 slot = 4; slot < CharacterManager::kSlotCount; ++slot) Add(slot, "c");
    // A full table is reported as kSlotCount, 80, one past the last slot, so the result has to be
    // compared with that before it is used as an index.
    EXPECT_EQ(manager.FindFreeSlot(), 80u);
    RecordingCharacter* outside = Make(80, "outside");
    EXPECT_FALSE(manager.RegisterCharacter(outside));
    Discard(outside);

    for (zk_uint32 slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(manager.FindFreePlayerSlot(), slot);
        EXPECT_TRUE(manager.RegisterPlayerSlot(Make(slot, "player", 1), slot));
    }
    EXPECT_EQ(manager.FindFreePlayerSlot(), 4u);
    EXPECT_EQ(manager.GetPlayerCount(), 4);
    // 76 characters in slots 4 to 79 and four players in slots 0 to 3 share one count and one
    // active list.
    EXPECT_EQ(manager.GetRegisteredCount(), 80);
    RecordingCharacter* fifth = Make(3, "fifth", 1);
    // Player slot 3 is taken and 4 lies past the end of the player table. The character's own
    // handle slot, 3, is occupied as well, and neither refusal may change the lists.
    EXPECT_FALSE(manager.RegisterPlayerSlot(fifth, 3));
    EXPECT_FALSE(manager.RegisterPlayerSlot(fifth, 4));
    Discard(fifth);
    EXPECT_EQ(manager.GetActiveList().size(), 80u);
}

TEST_F(ManagerTest, PlayersPhantomsAndGhostsRegisterOnlyThroughAPlayerSlot) {
    // Player-bodied types by role: 1 local player, 2 and 5 phantoms, 3 and 4 ghosts go through a
    // player slot; roles 3 and 4 (types 6, 7, 8) and enemy bodies register anywhere.
    for (zk_int8 type : {1, 2, 3, 4, 5}) {
        RecordingCharacter* character = Make(10, "player-bodied", type);
        EXPECT_FALSE(manager.RegisterCharacter(character)) << int(type);
        Discard(character);
    }
    // The refusals above left slot 10 free, so these six types fill slots 10 to 15. Slot 10 is
    // then the occupied one that the clash below needs.
    zk_uint32 slot = 10;
    for (zk_int8 type : {6, 7, 8, 9, 14, 16})
        EXPECT_TRUE(manager.RegisterCharacter(Make(slot++, "other", type)));
    // A player slot must be free in the slot table, at the handle's slot and in the player table.
    RecordingCharacter* clash = Make(10, "clash", 1);
    EXPECT_FALSE(manager.RegisterPlayerSlot(clash, 0));  // its handle's slot 10 is taken
    Discard(clash);
    RecordingCharacter* far = Make(90, "far", 1);
    EXPECT_FALSE(manager.RegisterPlayerSlot(far, 0));  // a handle's slot outside the table
    Discard(far);
    // Both refusals came although player slot 0 was free, and neither left a trace in the player
    // table.
    EXPECT_EQ(manager.GetPlayerCount(), 0);
    RecordingCharacter* player = Make(2, "player", 1);
    EXPECT_TRUE(manager.RegisterPlayerSlot(player, 2));
    EXPECT_EQ(manager.GetPlayer(2), player);
    EXPECT_EQ(manager.GetCharacterBySlot(2), player);
    // The search returns the lowest free slot, so a player in slot 2 does not move it past 0.
    EXPECT_EQ(manager.FindFreePlayerSlot(), 0u);
}

TEST_F(ManagerTest, AnOccupiedSlotIsRefusedSoItsOccupantKeepsResolving) {
    RecordingCharacter* first = Add(7, "first");
    RecordingCharacter* second = Make(7, "second");
    // Both characters were made before this point, the first with serial 1 and the second with
    // serial 2. The second one's refusal must leave the counter at 2.
    const zk_uint32 serialBefore = manager.GetNextSerial();
    EXPECT_FALSE(manager.RegisterCharacter(second));
    EXPECT_EQ(manager.GetNextSerial(), serialBefore);
    EXPECT_EQ(manager.GetCharacterBySlot(7), first);
    EXPECT_EQ(manager.GetActiveList().size(), 1u);
    Discard(second);
}

TEST_F(ManagerTest, AfterTheLastSerialTheCounterReturnsToOneNeverZero) {
    EXPECT_EQ(manager.GetNextSerial(), 1u);
    // One character registered and unregistered again and again; the test keeps it alive.
    RecordingCharacter* character = Make(5, "again");
    // Unregistering drops the manager's reference. Without this extra one the character would be
    // destroyed in the first round of the loop.
    character->AddReference();
    // The counter starts at 1 and moves on by one per registration, so kLastSerial - 1 rounds
    // bring it exactly to kLastSerial. The character keeps the serial it was made with; what moves
    // the counter is the registration.
    for (zk_uint32 i = 1; i < CharacterManager::kLastSerial; ++i) {
        // ASSERT stops at the first refusal instead of reporting the same failure once per
        // remaining round.
        ASSERT_TRUE(manager.RegisterCharacter(character));
        manager.UnregisterCharacter(character);
    }
    EXPECT_EQ(manager.GetNextSerial(), CharacterManager::kLastSerial);
    ASSERT_TRUE(manager.RegisterCharacter(character));
    // Registering while the counter stands at the last serial moves it straight to 1, so 0 is not
    // handed out.
    EXPECT_EQ(manager.GetNextSerial(), 1u);
    manager.UnregisterCharacter(character);
    GameObject::ReleaseReference(character);
}

// ---- Deletion

TEST_F(ManagerTest, DeletionOutsideTheUpdateLeavesTheActiveListAtOnceAndTwiceAddsOnePendingEntry) {
    RecordingCharacter* character = Add(9, "a");
    bool destroyed = false;
    character->destroyed = &destroyed;
    manager.DeleteCharacter(character);
    EXPECT_TRUE(character->IsDeleteRequested());
    EXPECT_FALSE(IsActive(character));
    manager.DeleteCharacter(character);  // no longer active: ignored
    character->RequestDelete();          // without a game manager it reaches no manager
    EXPECT_EQ(manager.GetPendingList().size(), 1u);
    // Still in its slot until the pending list is processed.
    EXPECT_EQ(manager.GetCharacterBySlot(9), character);
    // With no delay set, one pass does everything: it finalises the character, clears its slot and
    // drops the reference that keeps it alive.
    manager.ProcessPendingDeletes();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager.GetCharacterBySlot(9), nullptr);
    EXPECT_EQ(manager.GetRegisteredCount(), 0);
}

TEST_F(ManagerTest, DeletionDuringTheUpdateWaitsForThePendingStepAndIsAddedOnce) {
    RecordingCharacter* a = Add(4, "a");
    RecordingCharacter* b = Add(5, "b");
    bool destroyed = false;
    a->destroyed = &destroyed;
    // The character deletes itself from inside its own control step. During the update it stays in
    // the active list, so the second call is not stopped by that list as it would be outside the
    // update; the pending list must hold it once all the same.
    a->onControl = [&] {
        manager.DeleteCharacter(a);
        manager.DeleteCharacter(a);
    };
    bool activeAfterMotion = false;
    // Looks from another character's later step, in the middle of the same Update: the deleted one
    // must still be active and be pending exactly once.
    b->onAfterMotion = [&] { activeAfterMotion = IsActive(a) && manager.GetPendingList().size() == 1; };
    manager.Update(Frame(0.25f));
    EXPECT_TRUE(activeAfterMotion);
    EXPECT_TRUE(destroyed);
    // The character is already destroyed here; IsActive merely compares the address.
    EXPECT_FALSE(IsActive(a));
    EXPECT_EQ(manager.GetActiveList().size(), 1u);
    EXPECT_TRUE(manager.GetPendingList().empty());
    // The step list ran over the frame's copy: the deleted character finished its frame.
    EXPECT_EQ(TakeLog(), (Lines{"a.Control", "b.Control", "a.AfterMotion", "b.AfterMotion", "a.PreDestroy"}));
}

TEST_F(ManagerTest, TheInUpdateFlagHoldsUntilTheEndOfTheFrameSoPostPhysicsDeletionsWait) {
    RecordingCharacter* a = Add(4, "a");
    RecordingCharacter* b = Add(5, "b");
    // Update sets the flag and leaves it set when it returns, so the physics step and everything
    // up to EndFrameUpdate still count as part of the update.
    manager.Update(Frame(0.25f));
    EXPECT_TRUE(manager.IsInUpdate());
    b->onMovement = [&] { manager.DeleteCharacter(a); };
    manager.PostPhysicsUpdate(Frame(0.25f));
    EXPECT_TRUE(IsActive(a));
    // Clears the flag but does not process the pending list, so the character stays active until
    // the pending step of the next Update.
    manager.EndFrameUpdate(Frame(0.25f));
    EXPECT_FALSE(manager.IsInUpdate());
    EXPECT_TRUE(IsActive(a));
    // The hook holds a pointer to the character that the next Update destroys, so it is removed
    // first.
    b->onMovement = nullptr;
    manager.Update(Frame(0.25f));
    EXPECT_FALSE(IsActive(a));
    EXPECT_EQ(manager.GetCharacterBySlot(4), nullptr);
}

TEST_F(ManagerTest, ADelayedDeletionIsFinalisedOnTheFirstPassAndDestroyedOnTheFourth) {
    RecordingCharacter* character = Add(6, "d");
    bool destroyed = false;
    character->destroyed = &destroyed;
    // The delay counts passes: the first takes it from 3 to 2, the second to 1, the third to 0,
    // and the fourth finds it at 0 and destroys the character.
    character->SetDeleteDelay(3);
    manager.DeleteCharacter(character);
    // Throws away anything the deletion call logged, so the next check shows what the first pass
    // alone does.
    TakeLog();
    manager.ProcessPendingDeletes();
    // First pass: finalised and unregistered although its delay is not over.
    EXPECT_EQ(TakeLog(), (Lines{"d.PreDestroy"}));
    EXPECT_TRUE(character->IsPreDestroyed());
    // The slot is free again while the old character still lives out its delay. The registered
    // count still includes it, so that count can be higher than the number of occupied slots.
    EXPECT_EQ(manager.GetCharacterBySlot(6), nullptr);
    EXPECT_EQ(character->GetDeleteDelay(), 2);
    EXPECT_EQ(manager.GetRegisteredCount(), 1);
    manager.ProcessPendingDeletes();
    manager.ProcessPendingDeletes();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(character->GetDeleteDelay(), 0);
    manager.ProcessPendingDeletes();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(manager.GetPendingList().empty());
    EXPECT_EQ(manager.GetRegisteredCount(), 0);
    EXPECT_TRUE(TakeLog().empty());  // finalised once
}

TEST_F(ManagerTest, APlayerLeavesThePlayerTableWhenItsDeletionEnds) {
    RecordingCharacter* player = Make(1, "p", 2);
    ASSERT_TRUE(manager.RegisterPlayerSlot(player, 1));
    player->SetDeleteDelay(1);
    manager.DeleteCharacter(player);
    manager.ProcessPendingDeletes();
    // The first pass takes the delay from 1 to 0 and finalises the player, yet the player table
    // keeps it. Its player slot becomes free with the second pass, when the character itself goes.
    EXPECT_EQ(manager.GetPlayer(1), player);
    EXPECT_EQ(manager.GetPlayerCount(), 1);
    manager.ProcessPendingDeletes();
    EXPECT_EQ(manager.GetPlayer(1), nullptr);
    EXPECT_EQ(manager.GetPlayerCount(), 0);
    EXPECT_EQ(manager.FindFreePlayerSlot(), 0u);
}

TEST_F(ManagerTest, CachedHandlesNamingADeletedCharacterClearInTheSameCall) {
    RecordingCharacter* shown = Add(12, "shown");
    RecordingCharacter* other = Add(13, "other");
    // The handles are taken while both characters are registered, so they carry the slot and
    // serial the manager compares against on deletion.
    const GameEntityHandle named = GameEntityHandle::FromCharacter(shown);
    const GameEntityHandle kept = GameEntityHandle::FromCharacter(other);
    manager.SetCachedHandle(0, named);
    manager.SetCachedHandle(2, kept);
    manager.SetCachedHandle(CharacterManager::kLastNetPreviewHandle, named);
    // A handle of the same slot with another serial is not this character.
    const GameEntityHandle stale(named.GetWord() + (1u << 11));
    // Adding 1 << 11 to the word raises the serial by one and leaves the low 11 bits as they were.
    // Clearing by slot alone would wrongly empty this entry too.
    manager.SetCachedHandle(3, stale);
    manager.DeleteCharacter(shown);
    EXPECT_TRUE(manager.GetCachedHandle(0).IsEmpty());
    EXPECT_TRUE(manager.GetCachedHandle(CharacterManager::kLastNetPreviewHandle).IsEmpty());
    EXPECT_EQ(manager.GetCachedHandle(2), kept);
    EXPECT_EQ(manager.GetCachedHandle(3), stale);
    // The entry is already empty here, so this call shows that clearing twice does no harm. The
    // next one clears a handle whose character is still alive.
    manager.ClearLastNetPreview();
    manager.SetCachedHandle(CharacterManager::kLastNetPreviewHandle, kept);
    manager.ClearLastNetPreview();
    EXPECT_TRUE(manager.GetCachedHandle(CharacterManager::kLastNetPreviewHandle).IsEmpty());
}

// ---- Phases

TEST_F(ManagerTest, WithNoCharactersTheUpdateStillMakesAndDestroysFourScratchAllocators) {
    // Has to exist before Update, which looks the temporary heap up and takes its working memory
    // from it.
    CountingTempHeap temp;
    manager.Update(Frame(0.25f));
    // Each scratch allocator takes one block for its memory and its header together, so the sum
    // identifies those blocks among the other sizes.
    const zk_size_t scratch = CharacterManager::kScratchAllocatorSize + NMP::TempMemoryAllocator::HeaderSize;
    EXPECT_EQ(std::count(temp.counter.sizes.begin(), temp.counter.sizes.end(), scratch), 4);
    // The animation list's buffer holds at least four characters' worth.
    EXPECT_EQ(std::count(temp.counter.sizes.begin(), temp.counter.sizes.end(),
                         4 * CharacterManager::kTaskBytesPerCharacter),
              1);
    EXPECT_EQ(temp.counter.out, 0);
    // Emptied between the phases so that each check covers the allocations of one call.
    temp.counter.sizes.clear();
    manager.PostPhysicsUpdate(Frame(0.25f));
    // The whole list is compared, so after physics the manager may take this one block and no
    // other. Its minimum is one character's worth, against four for the animation list.
    EXPECT_EQ(temp.counter.sizes, (std::vector<zk_size_t>{CharacterManager::kTaskBytesPerCharacter}));
    EXPECT_EQ(temp.counter.out, 0);

    // Six characters: six characters' worth.
    for (zk_uint32 slot = 4; slot < 10; ++slot) Add(slot, "c");
    // Drops whatever the registrations took from this heap. The buffer then follows the number of
    // characters once that is above the minimum: six characters give six shares, none give four.
    temp.counter.sizes.clear();
    manager.Update(Frame(0.25f));
    EXPECT_EQ(std::count(temp.counter.sizes.begin(), temp.counter.sizes.end(),
                         6 * CharacterManager::kTaskBytesPerCharacter),
              1);
    EXPECT_EQ(temp.counter.out, 0);
}

TEST_F(ManagerTest, ThePhasesRunInTheirOrderWithAnimationLargestNetworkMemoryFirst) {
    // Initialize clears the lists, so it comes first; its stand-ins let the test watch the
    // resource list's step, and a grab of characters that do not exist shows the grab registry's:
    // it is cancelled there.
    manager.Initialize();
    ChrGrabPair stale;
    stale.grabId = 5;
    ChrGrabSyncTestAccess::Insert(*manager.GetGrabSync(), stale);
    RecordingCharacter* a = Add(4, "a");
    RecordingCharacter* b = Add(5, "b");
    RecordingCharacter* c = Add(6, "c");
    RecordingCharacter* d = Add(7, "d");
    // Memories of 10, 30, 10 and 20 give the motion order b, d, a, c. The two equal ones, a and c,
    // keep the order in which they were registered.
    a->memory = 10.0f;
    b->memory = 30.0f;
    c->memory = 10.0f;
    d->memory = 20.0f;
    // Allowed here because no worker pool is set, so the motions run on this thread and may write
    // to the shared log.
    for (RecordingCharacter* character : {a, b, c, d}) character->logMotion = true;
    b->stepsNeeded = 3;
    // A requested type is loaded by the resource table's update, which runs before the controls.
    manager.GetResourceList()->AddEntry(900, 901, 902, 903, nullptr, 0, 0, false);
    // Stays at -1 if the hook does not run, which keeps that case apart from a resource that was
    // found but not loaded.
    zk_int32 listLoadedAtControl = -1;
    a->onControl = [&] {
        listLoadedAtControl = manager.GetResourceList()->GetLoader()->Find(kChrResModel, 901)->loaded;
    };

    manager.Update(Frame(0.25f));
    EXPECT_EQ(TakeLog(),
              (Lines{"a.Control", "b.Control", "c.Control", "d.Control", "b.Motion", "d.Motion", "a.Motion",
                     "c.Motion", "a.AfterMotion", "b.AfterMotion", "c.AfterMotion", "d.AfterMotion"}));
    EXPECT_EQ(listLoadedAtControl, 1);
    EXPECT_FALSE(manager.GetGrabSync()->Contains(5));
    // Each motion runs its continue step at least once, until done, then applies once.
    EXPECT_EQ(a->stepCalls, 1);
    EXPECT_EQ(b->stepCalls, 3);
    EXPECT_EQ(b->applyCalls, 1);
    EXPECT_FLOAT_EQ(b->motionTime, 0.25f);

    manager.PostPhysicsUpdate(Frame(0.25f));
    // Movement is finished for every character before the first Effects, so an effect can rely on
    // the moved state of all the others.
    EXPECT_EQ(TakeLog(), (Lines{"a.Movement", "b.Movement", "c.Movement", "d.Movement", "a.Effects",
                                "b.Effects", "c.Effects", "d.Effects"}));
    manager.EndFrameUpdate(Frame(0.25f));
    EXPECT_EQ(TakeLog(), (Lines{"a.Transform", "b.Transform", "c.Transform", "d.Transform"}));
    manager.LateFrameStep();
    // A null draw context will do because the recording characters do not look at it.
    manager.DrawModels(nullptr);
    manager.DrawModelsPass2(nullptr);
    manager.RunEquipmentPass(nullptr);
    // Four calls over four characters give 16 lines; the order within them is not checked here.
    EXPECT_EQ(TakeLog().size(), 16u);
    // Covers all phases at once: any operation that was handed a record with another frame time
    // has raised the counter.
    for (RecordingCharacter* character : {a, b, c, d}) EXPECT_EQ(character->wrongTimes, 0) << character->name;
    // Without a pool the tasks run on this thread with allocator 0.
    EXPECT_NE(a->motionScratch, nullptr);
    EXPECT_EQ(a->motionScratch, d->motionScratch);
}

TEST_F(ManagerTest, OnFourWorkersEachThreadUsesTheScratchAllocatorOfItsOwnIndex) {
    MtTaskWorkerPool pool(ZKKR::GetDefaultHeap());
    MtTaskWorkerSettings settings;
    settings.workerCount = 4;
    settings.stackSize = 0x20000;
    settings.callerTakesPart = true;
    ASSERT_TRUE(pool.Configure(settings));
    // The manager finds the pool through this pointer during Update. The pool is a local, so the
    // pointer has to be taken back before it goes out of scope.
    GameManagerImp::SetTaskWorkerPoolForTesting(&pool);
    std::vector<RecordingCharacter*> all;
    // Forty characters, ten per worker on average, with memories from 0 to 6 and 0 to 2 steps
    // needed, so that the list holds ties and tasks of different length.
    for (zk_uint32 slot = 4; slot < 44; ++slot) {
        all.push_back(Add(slot, "w"));
        all.back()->memory = static_cast<zk_float32>(slot % 7);
        all.back()->stepsNeeded = static_cast<zk_int32>(slot % 3);
    }
    for (int frame = 0; frame < 3; ++frame) {
        manager.Update(Frame(0.25f));
        // Rebuilt each frame, because the scratch allocators live for one Update and an address
        // from an earlier frame says nothing about this one.
        std::map<std::thread::id, NMP::TempMemoryAllocator*> byThread;
        std::map<NMP::TempMemoryAllocator*, std::thread::id> byAllocator;
        // Update has returned, so the tasks are over and the fields the workers wrote can be read
        // here without a lock.
        for (RecordingCharacter* character : all) {
            ASSERT_NE(character->motionScratch, nullptr);
            EXPECT_EQ(character->applyCalls, frame + 1);
            // emplace keeps the first pair it was given, so the check compares each character with
            // the first one seen on the same thread. Together the two maps show that a thread uses
            // one allocator and that an allocator serves one thread.
            auto thread = byThread.emplace(character->motionThread, character->motionScratch);
            EXPECT_EQ(thread.first->second, character->motionScratch);
            auto allocator = byAllocator.emplace(character->motionScratch, character->motionThread);
            EXPECT_EQ(allocator.first->second, character->motionThread);
        }
        // An upper bound and not an exact count, since a worker that was given no task leaves no
        // allocator to see.
        EXPECT_LE(byAllocator.size(), 4u);
        manager.PostPhysicsUpdate(Frame(0.25f));
        manager.EndFrameUpdate(Frame(0.25f));
    }
    // The pointer is cleared before the workers stop, so that no Update can be sent to a stopped
    // pool.
    GameManagerImp::SetTaskWorkerPoolForTesting(nullptr);
    pool.Stop();
}

// ---- Life cycle

TEST_F(ManagerTest, ASessionStartedAfterInitializeGetsThePacketReceiversAtTheNextUpdate) {
    // There is no session yet: the receivers are created here but cannot register, and the next
    // Update makes up for it.
    manager.Initialize();
    NetSessionTestSupport::NetSessionManagerFake session;
    NetSessionTestSupport::InstallSessionManager(&session);
    EXPECT_FALSE(manager.GetPacketReceiver(1)->IsRegistered());
    manager.Update(Frame(0.25f));
    for (zk_int32 i = 0; i < CharacterManager::kPacketReceiverCount; ++i)
        EXPECT_TRUE(manager.GetPacketReceiver(i)->IsRegistered()) << i;
    // Seven receivers listen for 22 packet types between them, so the count is that of types and
    // not of receivers.
    EXPECT_EQ(session.receivers.size(), 22u);
    // Has to run while the fake session is still installed, because the receivers take themselves
    // off its list. The session pointer is cleared afterwards, before the fake goes out of scope.
    manager.ClearAll();
    EXPECT_TRUE(session.receivers.empty());
    NetSessionTestSupport::InstallSessionManager(nullptr);
}

TEST_F(ManagerTest, InitializeCreatesTheStandInsInOrderAndClearAllDestroysThemInReverse) {
    // The packet receivers register with the session: every type of the seven, none refused.
    NetSessionTestSupport::NetSessionManagerFake session;
    NetSessionTestSupport::InstallSessionManager(&session);
    manager.Initialize();
    ASSERT_NE(manager.GetResourceList(), nullptr);
    ASSERT_NE(manager.GetResourceList()->GetLoader(), nullptr);
    EXPECT_TRUE(GameCallLog::Lines().empty());
    ASSERT_NE(manager.GetResidentResources(), nullptr);
    ASSERT_NE(manager.GetPairTable(), nullptr);
    EXPECT_EQ(manager.GetPairTable()->GetCapacity(), 64u);
    EXPECT_EQ(manager.GetPairTable()->GetCount(), 0u);
    ASSERT_NE(manager.GetGrabSync(), nullptr);
    // Reserving room guarantees at least the requested capacity and may give more, so the check is
    // a lower bound.
    EXPECT_GE(manager.GetGrabSync()->GetPairs().capacity(), 32u);
    // Each manager owns its ladder registry, whose tickets start again at 1.
    ASSERT_NE(manager.GetLadderOccupancy(), nullptr);
    EXPECT_EQ(manager.GetLadderOccupancy()->Enter(nullptr, nullptr), 1);
    for (zk_int32 i = 0; i < CharacterManager::kPacketReceiverCount; ++i)
        EXPECT_TRUE(manager.GetPacketReceiver(i)->IsRegistered()) << i;
    std::vector<zk_uint8> types;
    for (const auto& entry : session.receivers) types.push_back(entry.first);
    EXPECT_EQ(types, (std::vector<zk_uint8>{28, 29, 30, 31, 45, 46, 50, 51, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62,
                                            63, 64, 65, 66}));
    EXPECT_EQ(manager.GetSetting(0), 3);
    EXPECT_EQ(manager.GetSetting(2), 4);
    EXPECT_EQ(manager.GetSetting(4), 3);
    EXPECT_EQ(manager.GetResidentCharacterId(), 100);

    // Left active on purpose: ClearAll has to empty the lists and slots itself, without a deletion
    // request beforehand.
    RecordingCharacter* character = Add(20, "x");
    GameCallLog::Clear();
    manager.ClearAll();
    EXPECT_EQ(manager.GetResidentResources(), nullptr);
    EXPECT_TRUE(session.receivers.empty());
    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_EQ(manager.GetResourceList(), nullptr);
    // The getters return null again after ClearAll, as they do for the other objects it destroys,
    // so a caller must not keep a pointer from before.
    EXPECT_EQ(manager.GetPacketReceiver(0), nullptr);
    EXPECT_TRUE(manager.GetActiveList().empty());
    EXPECT_EQ(manager.GetCharacterBySlot(20), nullptr);
    EXPECT_EQ(manager.GetLadderOccupancy(), nullptr);
    EXPECT_EQ(manager.GetGrabSync(), nullptr);
    EXPECT_EQ(manager.GetPairTable(), nullptr);
    (void)character;  // destroyed with the list
}

TEST_F(ManagerTest, FinalizeAllFinalisesEachCharacterOnceAndShutdownKeepsTheLists) {
    RecordingCharacter* active = Add(4, "active");
    RecordingCharacter* pending = Add(5, "pending");
    pending->SetDeleteDelay(2);
    manager.DeleteCharacter(pending);
    manager.SetCachedHandle(1, GameEntityHandle::FromCharacter(active));
    // Finalises the active characters first and then the pending ones. The remaining delay of 2
    // does not hold the pending one back, and nothing is destroyed yet.
    manager.Shutdown();
    EXPECT_EQ(TakeLog(), (Lines{"active.PreDestroy", "pending.PreDestroy"}));
    EXPECT_EQ(manager.GetCharacterBySlot(5), nullptr);  // pending ones leave their slots
    EXPECT_EQ(manager.GetCharacterBySlot(4), active);
    // Cached handles are cleared on finalisation too, although the character is still alive and in
    // its slot.
    EXPECT_TRUE(manager.GetCachedHandle(1).IsEmpty());
    // Both characters are already finalised, so a second run must not call PreDestroy again.
    manager.FinalizeAll();
    EXPECT_TRUE(TakeLog().empty());
    bool destroyed = false;
    active->destroyed = &destroyed;
    // Drops both lists at once, including the pending character whose delay had not run out.
    manager.Reset();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(manager.GetActiveList().empty() && manager.GetPendingList().empty());
    EXPECT_EQ(manager.GetRegisteredCount(), 0);
}

TEST_F(ManagerTest, SharedValuesAndForwardersWithAndWithoutTheirObjects) {
    // Before Initialize the forwarders and the resource query have nothing to reach.
    manager.ActivateResidentEquipment();
    EXPECT_FALSE(manager.HasRequestedResources());
    manager.Initialize();
    GameCallLog::Clear();
    // Activation tries the common cloth once and makes the fifteen resident models; the release
    // takes them away and lets the cloth be tried again.
    ChrAsmResidentResManager* residents = manager.GetResidentResources();
    ASSERT_NE(residents, nullptr);
    manager.ActivateResidentEquipment();
    EXPECT_TRUE(residents->HasTriedCommonCloth());
    EXPECT_EQ(residents->GetCreated().size(), 15u);
    // A second activation without a release in between must not make a second set of models: the
    // count stays at 15.
    manager.ActivateResidentEquipment();
    EXPECT_EQ(residents->GetCreated().size(), 15u);
    manager.ReleaseResidentEquipment();
    EXPECT_FALSE(residents->HasTriedCommonCloth());
    EXPECT_TRUE(residents->GetCreated().empty());
    manager.ActivateResidentEquipment();
    manager.ReleaseResidentEquipmentCopies();
    EXPECT_TRUE(residents->GetCreated().empty());
    manager.GetResourceList()->AddEntry(100, 1, 1, 100, nullptr, 0, 1, false);
    // The entry for character 100, the id that GetResidentCharacterId returns, does not count as a
    // requested resource; the one for character 5 below does.
    EXPECT_FALSE(manager.HasRequestedResources());
    manager.GetResourceList()->AddEntry(5, 1, 1, 5, nullptr, 0, 1, false);
    EXPECT_TRUE(manager.HasRequestedResources());

    // Before the first UpdateQualityFlags the flags read as medium, the same pair that texture
    // quality 2 gives.
    EXPECT_FALSE(manager.IsHighQuality());
    EXPECT_TRUE(manager.IsMediumQuality());
    GraphicsConfig config;
    for (zk_int32 quality : {1, 2, 3}) {
        config.textureQuality = quality;
        SetCurrentGraphicsConfig(&config);
        // The flags are stored, so a changed config takes effect with this call. Quality 1 gives
        // neither flag, 2 gives medium alone and 3 gives both.
        manager.UpdateQualityFlags();
        EXPECT_EQ(manager.IsHighQuality(), quality >= 3) << quality;
        EXPECT_EQ(manager.IsMediumQuality(), quality >= 2) << quality;
    }
    // The config is a local of this test, so the global pointer is cleared before it goes out of
    // scope.
    SetCurrentGraphicsConfig(nullptr);

    EXPECT_EQ(manager.GetMultiplayCount(), 0);
    // The value by itself changes nothing; it replaces the count once the override is switched on.
    manager.SetMultiplayOverrideValue(3);
    EXPECT_EQ(manager.GetMultiplayCount(), 0);
    manager.SetMultiplayOverride(true);
    EXPECT_EQ(manager.GetMultiplayCount(), 3);
}

// ---- In a game

class ManagerGameTest : public GameTestSupport::GameTest {
protected:
    // A fatal failure in here keeps the test body from running, so the tests may use game and
    // characters without checking them. Both belong to the running game and are not released by
    // the test.
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = Start(0xFFC01FF7);
        ASSERT_NE(game, nullptr);
        characters = game->GetCharacterManager();
        ASSERT_NE(characters, nullptr);
    }
    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
};

TEST_F(ManagerGameTest, TheSessionsCountIsTakenEachFrameAndThePlayerHeapsAreTheContainers) {
    NetBasicManager* online = game->GetNetBasicManager();
    ASSERT_NE(online, nullptr);
    // Without a session the count is 0, which gives the later change to 3 something to stand out
    // against.
    characters->Update(Frame(0.1f));
    EXPECT_EQ(characters->GetMultiplayCount(), 0);
    // Three remote players joined a session with others in it.
    NetRegistryStandIn registry;
    NetPlayerManager players;
    NetPlayerTableTestSupport::NetPlayerTableFakeGame world;
    // The addresses of three ints serve as distinct, non-null characters. They are not characters,
    // so nothing may read through these pointers.
    int remote[3];
    for (zk_int32 i = 0; i < 3; ++i)
        NetPlayerTableTestSupport::AddActivePlayer(players, NetSessionTestSupport::NetTestMember(2u + i),
                                                   reinterpret_cast<CharacterCtrl*>(&remote[i]),
                                                   static_cast<zk_int16>(0x101 + i));
    registry.players = &players;
    SetNetManagerRegistry(&registry);
    NetSetStandInMultiplay(true);
    // The count is fetched in Update, so the new players show after this call and not when the
    // registry is set.
    characters->Update(Frame(0.1f));
    EXPECT_EQ(characters->GetMultiplayCount(), 3);
    // Without a connected remote entry the last count stays.
    NetPlayerTableTestSupport::ClearPlayers(players);
    characters->Update(Frame(0.1f));
    // An empty player table does not bring the count back to 0: it is stored again only when there
    // is a connected remote entry to count.
    EXPECT_EQ(characters->GetMultiplayCount(), 3);
    NetSetStandInMultiplay(false);
    // The registry and the player table are locals, so the global pointer has to be cleared before
    // they go out of scope.
    SetNetManagerRegistry(nullptr);
    // Closes the frame that the Update calls left open, so that the deletion below happens outside
    // the update.
    characters->EndFrameUpdate(Frame(0.1f));

    ChrHeapSet* heaps = game->GetPlayerHeapSet();
    ASSERT_NE(heaps, nullptr);
    EXPECT_EQ(heaps->GetMode(), 1);
    for (zk_uint32 slot = 0; slot < 4; ++slot) {
        ASSERT_NE(characters->GetPlayerHeap(slot), nullptr) << slot;
        // Compares addresses: the manager must hand out the container's own allocator and not
        // another one of the same kind.
        EXPECT_EQ(characters->GetPlayerHeap(slot),
                  heaps->GetPlayerHeapContainer(static_cast<zk_int32>(slot))->GetControlAllocator());
    }
    // A slot past the four players gives null, so callers have to check the result.
    EXPECT_EQ(characters->GetPlayerHeap(4), nullptr);
    // A character's own deletion request reaches the game's manager.
    ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
    // Made with the next serial of the game's manager and with a null log, so its finalisation
    // leaves no lines.
    auto* character = NewGameObject<RecordingCharacter>(
        heap, "RecordingCharacter", 30u, characters->GetNextSerial(), std::string("r"), nullptr);
    character->SetChrType(14);
    ASSERT_TRUE(characters->RegisterCharacter(character));
    // In contrast to the tests without a game, the request finds a manager here and must add one
    // pending entry.
    character->RequestDelete();
    EXPECT_EQ(characters->GetPendingList().size(), 1u);
    characters->ProcessPendingDeletes();
    EXPECT_TRUE(characters->GetPendingList().empty());
}

}  // namespace CharacterManagerTest
