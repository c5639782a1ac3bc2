// The lock-on list (locking, the queries, candidates, entry reuse and release) and the look-at
// control's point, over the target manager of a game manager.
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Model/ChrLookAtCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"

namespace CharacterLockTargetCtrlTest {

// The default heap, counting the blocks it hands out; refuses every block while failing is set.
class CountingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingAllocator() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        // A refusal comes before the counting, so it leaves both counters as they were.
        if (failing) return nullptr;
        void* block = ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
        if (block != nullptr) {
            ++live;
            ++allocations;
        }
        return block;
    }
    void Free(void* block) override {
        --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    // Blocks handed out and not yet given back; 0 at the end means that nothing leaked.
    zk_int32 live = 0;
    // Does not go down on Free, so it tells an entry that was kept from one that was released and
    // taken again, where live would be 1 in both cases.
    zk_int32 allocations = 0;
    bool failing = false;
};

// A character registered with the target manager through its own target control.
class LockableCharacter : public CharacterCtrl {
public:
    explicit LockableCharacter(zk_uint32 serial)
        : CharacterCtrl(ZKKR::GetDefaultHeap(), 6, serial), target(this) {}
    // Replaces just the translation row, so the character keeps the way it faces.
    void Place(const Vector4& position) {
        Matrix44 world = GetWorldMatrix();
        world.row[3] = position;
        SetWorldMatrix(world);
    }
    // The control belongs to the caller, which has to set this back to null before the control
    // goes away.
    void UseLockTargetCtrl(CharacterLockTargetCtrl* control) { m_lockTargetCtrl = control; }
    ZKTest::FakeCharacterTarget target;
};

class LockTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = Start(0x20);
        ASSERT_NE(game, nullptr);
        // Play is created before the target manager is asked for and the characters are registered
        // with it.
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        targets = game->GetTargetManager();
        ASSERT_NE(targets, nullptr);
        for (LockableCharacter* who : {&a, &b, &c}) ZKTest::RegisterTarget(targets, &who->target);
    }
    void TearDown() override {
        // Runs for all three characters while the manager still exists, so a test that unregisters
        // a target registers it again before it ends.
        for (LockableCharacter* who : {&a, &b, &c}) ZKTest::UnregisterTarget(targets, &who->target);
        GameTest::TearDown();
    }
    // An entry of the allocator naming the character's target, with the flags and score, appended.
    LockTargetEntry* Append(CharacterLockTargetCtrl& lock, LockableCharacter& who, zk_uint8 flags,
                            zk_float32 score = 0.0f) {
        // Acquiring does not put the entry in the list; AppendEntry does that once the entry is
        // filled in.
        LockTargetEntry* entry = lock.AcquireEntry();
        entry->target = targets->MakeHandle(&who.target);
        // Added to the flags and not assigned, because AcquireEntry has marked the entry as the
        // allocator's, and releasing it depends on that mark.
        entry->flags |= flags;
        entry->score = score;
        lock.AppendEntry(entry);
        return entry;
    }

    GameManagerImp* game = nullptr;
    TargetManager* targets = nullptr;
    CountingAllocator heap;
    LockableCharacter a{1};
    LockableCharacter b{2};
    LockableCharacter c{3};
};

TEST_F(LockTest, ANewControlHasTheDefaultParametersAndAnswersNothing) {
    CharacterLockTargetCtrl lock(&heap);
    const zk_float32 defaults[8] = {30.0f, -1.0f, 15.0f, 70.0f, 30.0f, 30.0f, 30.0f, 5.0f};
    for (zk_int32 i = 0; i < 8; ++i) EXPECT_EQ(lock.GetLockOnParams()[i], defaults[i]) << i;
    EXPECT_TRUE(lock.SetOwner(&a));
    EXPECT_EQ(lock.GetOwner(), &a);
    EXPECT_FALSE(lock.HasTarget());
    EXPECT_EQ(lock.GetLockedEntry(), nullptr);
    EXPECT_EQ(lock.GetLockedTarget(), nullptr);
    EXPECT_EQ(lock.GetBestCandidate(), nullptr);
    // Neither building a control nor asking it anything takes an entry.
    EXPECT_EQ(heap.live, 0);
}

TEST_F(LockTest, LockingOnNamesTheCharacterAndTheSameCharacterAgainTakesNoEntry) {
    CharacterLockTargetCtrl lock(&heap);
    a.Place({1.0f, 2.0f, 3.0f, 1.0f});
    lock.LockOn(&a, 0);
    EXPECT_TRUE(lock.HasTarget());
    LockTargetEntry* entry = lock.GetLockedEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, lock.GetFirstEntry());
    EXPECT_EQ(entry->next, nullptr);
    EXPECT_EQ(entry->flags,
              LockTargetEntry::kFlagAllocated | LockTargetEntry::kFlagKept | LockTargetEntry::kFlagLocked);
    EXPECT_EQ(entry->target, targets->MakeHandle(&a.target));
    EXPECT_EQ(entry->position.x, 1.0f);  // the character's own position, not its target's
    EXPECT_EQ(entry->position.z, 3.0f);
    EXPECT_EQ(lock.GetLockedTarget(), &a.target);
    EXPECT_EQ(lock.FindEntry(&a), entry);
    EXPECT_EQ(lock.FindEntry(&b), nullptr);
    EXPECT_EQ(heap.live, 1);

    lock.LockOn(&a, 0);
    EXPECT_EQ(lock.GetLockedEntry(), entry);
    // Still one allocation in all: the lock kept its entry instead of replacing it with an equal
    // one.
    EXPECT_EQ(heap.allocations, 1);

    lock.LockOn(&b, 0);
    EXPECT_EQ(lock.GetLockedTarget(), &b.target);
    // Locking on to someone else replaces the entry and does not add a second: the list has one
    // element and one block is live.
    EXPECT_EQ(lock.GetFirstEntry()->next, nullptr);
    EXPECT_EQ(heap.live, 1);
    // Null is the way to unlock, and it gives the last entry back.
    lock.LockOn(nullptr, 0);
    EXPECT_FALSE(lock.HasTarget());
    EXPECT_EQ(lock.GetFirstEntry(), nullptr);
    EXPECT_EQ(heap.live, 0);
}

TEST_F(LockTest, WithoutAnEntryToBeHadLockingOnChangesNothing) {
    CharacterLockTargetCtrl lock(&heap);
    lock.LockOn(&a, 0);
    heap.failing = true;
    lock.LockOn(&b, 0);
    // The lock on a survives the refusal, so the new entry has to be in hand before the old list
    // is let go.
    EXPECT_EQ(lock.GetLockedTarget(), &a.target);
    // With no allocator and nothing on the free list there is nowhere to get an entry from.
    CharacterLockTargetCtrl unallocated(nullptr);
    unallocated.LockOn(&a, 0);
    EXPECT_FALSE(unallocated.HasTarget());
    EXPECT_EQ(unallocated.GetFirstEntry(), nullptr);
}

TEST_F(LockTest, ANewLockReleasesEveryEntryOfTheOldList) {
    CharacterLockTargetCtrl lock(&heap);
    Append(lock, a, LockTargetEntry::kFlagCandidate);
    Append(lock, b, LockTargetEntry::kFlagCandidate);
    Append(lock, c, LockTargetEntry::kFlagCandidate);
    EXPECT_EQ(heap.live, 3);
    // c already has an entry in the list, but as a candidate and not as the lock. All three old
    // entries go and one new one is made, so live falls from 3 to 1.
    lock.LockOn(&c, 0);
    EXPECT_EQ(heap.live, 1);
    EXPECT_EQ(lock.GetLockedTarget(), &c.target);
    Append(lock, a, LockTargetEntry::kFlagCandidate);
    // Unlocking empties the whole list, candidates included, not just the locked entry.
    lock.LockOn(nullptr, 0);
    EXPECT_EQ(heap.live, 0);
}

TEST_F(LockTest, ADestroyedTargetGivesNullQueriesWhileTheLockStaysActive) {
    CharacterLockTargetCtrl lock(&heap);
    lock.LockOn(&a, 0);
    ZKTest::UnregisterTarget(targets, &a.target);
    // HasTarget tells whether a lock was made, while the queries below resolve the stored handle
    // each time. Callers therefore have to expect null even when HasTarget is true.
    EXPECT_TRUE(lock.HasTarget());
    EXPECT_EQ(lock.GetLockedEntry(), nullptr);
    EXPECT_EQ(lock.GetLockedTarget(), nullptr);
    EXPECT_EQ(lock.FindEntry(&a), nullptr);
    lock.RefreshPositions();  // nothing to refresh from; no harm
    ZKTest::RegisterTarget(targets, &a.target);
}

TEST_F(LockTest, OnlyTheFirstLockedEntryIsLookedAtAndNothingWhileUnlocked) {
    CharacterLockTargetCtrl lock(&heap);
    lock.LockOn(&a, 0);
    // Gives the list two locked entries, a's first and b's second.
    Append(lock, b, LockTargetEntry::kFlagLocked);
    ZKTest::UnregisterTarget(targets, &a.target);
    EXPECT_EQ(lock.GetLockedEntry(), nullptr);  // b's entry resolves, but comes second
    EXPECT_EQ(lock.GetLockedTarget(), nullptr);
    EXPECT_NE(lock.FindEntry(&b), nullptr);
    ZKTest::RegisterTarget(targets, &a.target);

    CharacterLockTargetCtrl unlocked(&heap);
    // The locked flag on an entry does not make a lock: without a LockOn call the locked queries
    // and FindEntry answer null.
    Append(unlocked, a, LockTargetEntry::kFlagLocked | LockTargetEntry::kFlagCandidate, 1.0f);
    EXPECT_EQ(unlocked.GetLockedEntry(), nullptr);
    EXPECT_EQ(unlocked.GetLockedTarget(), nullptr);
    EXPECT_EQ(unlocked.FindEntry(&a), nullptr);
    EXPECT_EQ(unlocked.GetBestCandidate(), &a.target);  // asked whatever the lock
}

TEST_F(LockTest, TheBestCandidateHasTheGreatestScoreFirstOfEqualsAndNeverAnExcludedOne) {
    CharacterLockTargetCtrl lock(&heap);
    Append(lock, a, LockTargetEntry::kFlagCandidate, 2.0f);
    Append(lock, b, LockTargetEntry::kFlagCandidate, 5.0f);
    Append(lock, c, LockTargetEntry::kFlagCandidate, 5.0f);
    // b and c tie at 5, and the one appended first is kept, so a later entry must score strictly
    // higher to win.
    EXPECT_EQ(lock.GetBestCandidate(), &b.target);
    // c could win with 9 on both new entries, but the first is excluded and the second lacks the
    // candidate flag.
    Append(lock, c, LockTargetEntry::kFlagCandidate | LockTargetEntry::kFlagExcluded, 9.0f);
    Append(lock, c, 0, 9.0f);  // not a candidate
    EXPECT_EQ(lock.GetBestCandidate(), &b.target);
    // The best one gone: null, not the next best.
    ZKTest::UnregisterTarget(targets, &b.target);
    // The choice is made by score and the winner's handle is resolved afterwards, so a and c are
    // not tried although their targets exist.
    EXPECT_EQ(lock.GetBestCandidate(), nullptr);
    ZKTest::RegisterTarget(targets, &b.target);
}

TEST_F(LockTest, AllocatorEntriesGoBackToTheAllocatorAndOthersAreResetOntoTheFreeList) {
    {
        CharacterLockTargetCtrl lock(&heap);
        LockTargetEntry* made = lock.AcquireEntry();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->flags, LockTargetEntry::kFlagAllocated);
        EXPECT_EQ(made->position.w, 1.0f);
        EXPECT_EQ(heap.live, 1);
        lock.ReleaseEntry(made);
        EXPECT_EQ(heap.live, 0);
        lock.ReleaseEntry(nullptr);

        // An entry the caller owns: reset (its position and search data kept), kept for reuse.
        LockTargetEntry own;
        own.target = targets->MakeHandle(&a.target);
        // There is no allocated flag here, and that is how ReleaseEntry tells this entry from one
        // that it must free.
        own.flags = LockTargetEntry::kFlagLocked | LockTargetEntry::kFlagCandidate;
        own.score = 3.0f;
        own.scoreWord = 4;
        own.position = {5.0f, 6.0f, 7.0f, 1.0f};
        own.searchData[0] = 8;
        lock.ReleaseEntry(&own);
        EXPECT_EQ(own.flags, LockTargetEntry::kFlagFree);
        EXPECT_EQ(own.target, 0u);
        EXPECT_EQ(own.score, 0.0f);
        EXPECT_EQ(own.scoreWord, 0);
        EXPECT_EQ(own.position.x, 5.0f);
        EXPECT_EQ(own.searchData[0], 8u);
        // The free list is used before the allocator: the same entry comes back with its flags
        // cleared, and live stays 0.
        EXPECT_EQ(lock.AcquireEntry(), &own);
        EXPECT_EQ(own.flags, 0);
        EXPECT_EQ(heap.live, 0);
        // Lock on with it: the unlock puts it back rather than freeing it.
        lock.ReleaseEntry(&own);
        lock.LockOn(&a, 0);
        EXPECT_EQ(lock.GetLockedEntry(), &own);
        lock.LockOn(nullptr, 0);
        // Also takes the entry off the free list for good. It was declared after the control and
        // is destroyed first, so the control must not be left holding it.
        EXPECT_EQ(lock.AcquireEntry(), &own);

        // The destructor gives the list's allocator entries back.
        Append(lock, a, LockTargetEntry::kFlagCandidate);
        Append(lock, b, LockTargetEntry::kFlagCandidate);
        // With the free list empty again, both entries had to come from the allocator.
        EXPECT_EQ(heap.live, 2);
    }
    EXPECT_EQ(heap.live, 0);
}

TEST_F(LockTest, RefreshingMovesEveryResolvingEntryToItsTargetWhileLocked) {
    CharacterLockTargetCtrl lock(&heap);
    LockTargetEntry* candidate = Append(lock, b, LockTargetEntry::kFlagCandidate);
    b.target.position = {4.0f, 0.0f, 4.0f, 1.0f};
    // Without a lock the call returns with b's entry still at its initial position, although b's
    // target has moved to x = 4.
    lock.RefreshPositions();  // unlocked: nothing moves
    EXPECT_EQ(candidate->position.x, 0.0f);
    // Locking on releases the old list, so the candidate pointer must not be used after this, and
    // b is appended anew.
    lock.LockOn(&a, 0);
    Append(lock, b, LockTargetEntry::kFlagCandidate);
    Append(lock, c, LockTargetEntry::kFlagCandidate)->target = 0;  // resolves to nothing
    a.target.position = {9.0f, 0.0f, 1.0f, 1.0f};
    lock.RefreshPositions();
    const LockTargetEntry* entry = lock.GetFirstEntry();
    // The list runs a, b, c: a moves to 9 and b to 4, while c's entry has no target to follow and
    // stays at 0.
    EXPECT_EQ(entry->position.x, 9.0f);
    EXPECT_EQ(entry->next->position.x, 4.0f);
    EXPECT_EQ(entry->next->next->position.x, 0.0f);
}

// ---- Look-at

// Logs the two steps of an update.
class StepLookAtCtrl : public ChrLookAtCtrl {
public:
    void UpdateLookPoint(zk_float32 frameTime) override {
        steps.push_back(1);
        // The base step still runs, so the logged control computes real look points.
        ChrLookAtCtrl::UpdateLookPoint(frameTime);
    }
    void ApplyLookPoint(zk_float32 frameTime) override {
        steps.push_back(2);
        ChrLookAtCtrl::ApplyLookPoint(frameTime);
    }
    std::vector<zk_int32> steps;
};

class LookAtTest : public LockTest {
protected:
    void SetUp() override {
        LockTest::SetUp();
        ASSERT_TRUE(lookAt.Attach(&a));
        // The look-at control finds the lock through its owner, so a has to be given the lock
        // control as well.
        a.UseLockTargetCtrl(&lock);
    }
    void TearDown() override {
        a.UseLockTargetCtrl(nullptr);
        LockTest::TearDown();
    }

    // Built on the base fixture's heap, which outlives it, so the destructor can still give its
    // entries back.
    CharacterLockTargetCtrl lock{&heap};
    StepLookAtCtrl lookAt;
};

TEST_F(LookAtTest, AttachingTwiceOrToNobodyFailsAndKeepsTheFirstOwner) {
    EXPECT_TRUE(lookAt.IsAttached());
    // SetUp has already attached a, so b is refused until Detach is called.
    EXPECT_FALSE(lookAt.Attach(&b));
    EXPECT_EQ(lookAt.GetOwner(), &a);
    lookAt.Detach();
    EXPECT_FALSE(lookAt.IsAttached());
    // Null is refused even when no owner is attached, and the control is still free for b
    // afterwards.
    EXPECT_FALSE(lookAt.Attach(nullptr));
    EXPECT_TRUE(lookAt.Attach(&b));
    EXPECT_EQ(lookAt.GetOwner(), &b);
    EXPECT_EQ(lookAt.GetWeight(), 1.0f);
}

TEST_F(LookAtTest, ALockedTargetStraightAheadLiesOnTheForwardAxisAndNoLockGivesTheDefaultPoint) {
    // a stands at (10, 0, 5) facing +x (its forward axis is its third row).
    Matrix44 world = Matrix44::Identity();
    world.row[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    world.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    world.row[3] = {10.0f, 0.0f, 5.0f, 1.0f};
    a.SetWorldMatrix(world);
    b.target.position = {13.0f, 0.0f, 5.0f, 1.0f};
    // The position and the aim point differ in height, 0 against 1.5, so the checks below can tell
    // which of the two was used.
    b.target.targetPoint = {13.0f, 1.5f, 5.0f, 1.0f};
    lookAt.SetDefaultPoint({0.0f, 1.0f, 2.0f, 1.0f});

    lookAt.Update(0.1f);
    // One Update runs both steps, first working out the point and then applying it.
    EXPECT_EQ(lookAt.steps, (std::vector<zk_int32>{1, 2}));
    EXPECT_EQ(lookAt.GetLookPoint().y, 1.0f);
    EXPECT_EQ(lookAt.GetLookPoint().z, 2.0f);
    // Filled with a marker value: a failed query must leave the caller's vector alone.
    Vector4 out{7.0f, 7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(lookAt.GetLockedTargetPosition(&out));
    EXPECT_EQ(out.x, 7.0f);

    lock.LockOn(&b, 0);
    lookAt.Update(0.1f);
    // From a to b is (3, 0, 0) in the world. Along a's forward axis (1, 0, 0) that is 3, and along
    // its first row (0, 0, -1) it is 0, which gives (0, 0, 3) in a's own space. The height 0 shows
    // that the target's position was used, not its aim point.
    const Vector4 point = lookAt.GetLookPoint();
    EXPECT_NEAR(point.x, 0.0f, 1e-5f);
    EXPECT_NEAR(point.y, 0.0f, 1e-5f);
    EXPECT_NEAR(point.z, 3.0f, 1e-5f);
    EXPECT_NEAR(point.w, 1.0f, 1e-6f);
    ASSERT_TRUE(lookAt.GetLockedTargetPosition(&out));
    EXPECT_EQ(out.x, 13.0f);
    ASSERT_TRUE(lookAt.GetLockedTargetAimPoint(&out));
    EXPECT_EQ(out.y, 1.5f);

    // The target gone, then the lock ended: the default point each time, whatever came before.
    ZKTest::UnregisterTarget(targets, &b.target);
    lookAt.Update(0.1f);
    EXPECT_EQ(lookAt.GetLookPoint().z, 2.0f);
    ZKTest::RegisterTarget(targets, &b.target);  // registered anew: a new handle, so lock on again
    lock.LockOn(&b, 0);
    lookAt.Update(0.1f);
    EXPECT_NEAR(lookAt.GetLookPoint().z, 3.0f, 1e-5f);
    lock.LockOn(nullptr, 0);
    lookAt.Update(0.1f);
    EXPECT_EQ(lookAt.GetLookPoint().z, 2.0f);
    // Detached, it looks at the default point too.
    lock.LockOn(&b, 0);
    // The lock on b still holds here, so it is the missing owner that brings the default point
    // back.
    lookAt.Detach();
    lookAt.Update(0.1f);
    EXPECT_EQ(lookAt.GetLookPoint().z, 2.0f);
}

}  // namespace CharacterLockTargetCtrlTest
