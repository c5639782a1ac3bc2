/*
 * Checks the table that hands out handles for targets and shares their ownership by reference
 * count. AddTarget takes a reference and returns a handle with the serial in the upper 16 bits and
 * the kind in the lower 16, which the lookups resolve. ReleaseTarget only marks a target; the next
 * Update removes its row and gives back the reference. Rows are sorted by kind and then serial, so
 * one kind forms a continuous range. The fixture makes targets that either the table or the test
 * frees, and the two must not be mixed up.
 */
#include "Title/Source/Game/Target/TargetManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/FakeTargets.h"
#include "Fixtures/PanicText.h"

namespace TargetManagerTest {

// A counted target of a chosen kind that reports its destruction.
class Probe : public ZKTest::FakeCharacterTarget {
public:
    Probe(TargetKind kind, bool* destroyed) : m_kind(kind), m_destroyed(destroyed) {}
    ~Probe() override {
        // The flag belongs to the test and has to outlive the probe. Null is allowed for probes
        // whose end is of no interest.
        if (m_destroyed != nullptr) *m_destroyed = true;
    }
    TargetKind GetKind() const override { return m_kind; }

private:
    TargetKind m_kind;
    bool* m_destroyed;
};

class TableTest : public ::testing::Test {
protected:
    // A heap-made target the table alone may free.
    Probe* Make(TargetKind kind, bool* destroyed = nullptr) {
        // Allocated on the heap with no reference of its own, so the table's reference is the
        // first, and giving it back destroys the probe.
        return new (ZKKR::GetDefaultHeap()) Probe(kind, destroyed);
    }
    // A target the test keeps (its own reference keeps the table from freeing it).
    Probe* Keep(TargetKind kind) {
        kept.push_back(std::make_unique<Probe>(kind, nullptr));
        // Without this reference the table would free an object that the unique_ptr deletes again
        // later.
        kept.back()->AddReference();
        return kept.back().get();
    }
    std::vector<TargetKind> KindsIn(TargetManager::const_iterator first, TargetManager::const_iterator last) const {
        std::vector<TargetKind> kinds;
        for (; first != last; ++first) kinds.push_back(first->kind);
        return kinds;
    }

    // Declared before the table and so destroyed after it: the targets still exist while the table
    // goes away.
    std::vector<std::unique_ptr<Probe>> kept;
    TargetManager table{ZKKR::GetDefaultHeap()};
};

TEST_F(TableTest, OneSerialCounterServesEveryKindAndHandlesResolveByKindAndSerial) {
    Probe* location = Keep(kTargetKindGeneralLocation);
    Probe* bullet = Keep(kTargetKindBullet);
    // Serial 1 with kind 2. The bullet, kind 4, gets serial 2 although it is the first of its
    // kind, because the counter is shared.
    EXPECT_EQ(table.AddTarget(location), 0x00010002u);
    EXPECT_EQ(table.AddTarget(bullet), 0x00020004u);
    // One reference is the test's, the other the table's.
    EXPECT_EQ(location->GetReferenceCount(), 2);
    EXPECT_EQ(table.GetTarget(0x00010002u), location);
    EXPECT_EQ(table.GetTargetStrict(0x00020004u), bullet);
    EXPECT_EQ(table.MakeHandle(bullet), 0x00020004u);
    // Kind and serial must both agree; serial 0 never names a target, whatever its kind half.
    EXPECT_EQ(table.GetTarget(0x00010004u), nullptr);
    EXPECT_EQ(table.GetTarget(0x00000002u), nullptr);
    EXPECT_EQ(table.GetTarget(0x00000007u), nullptr);
    EXPECT_EQ(table.GetTarget(0), nullptr);
    // Null and unregistered targets have no handle.
    EXPECT_EQ(table.AddTarget(nullptr), 0u);
    EXPECT_EQ(table.MakeHandle(nullptr), 0u);
    EXPECT_EQ(table.MakeHandle(Keep(kTargetKindMap)), 0u);
    EXPECT_EQ(table.GetCount(), 2u);
}

TEST_F(TableTest, AStaleHandleStopsTheStrictLookupAndAFullTableStopsRegistration) {
    // The table is still empty, so serial 5 of kind 1 cannot resolve. GetTarget answers null in
    // such a case; the strict lookup panics.
    EXPECT_EQ(ZKTest::PanicText([&] { table.GetTargetStrict(0x00050001u); }),
              "無効なターゲットにアクセスしようとしました!");
    for (zk_uint32 i = 0; i < TargetManager::kCapacity; ++i) ASSERT_NE(table.AddTarget(Keep(kTargetKindMap)), 0u);
    Probe* extra = Keep(kTargetKindMap);
    EXPECT_EQ(ZKTest::PanicText([&] { table.AddTarget(extra); }), "out of memory.");
    EXPECT_EQ(extra->GetReferenceCount(), 1) << "no reference taken";
    EXPECT_EQ(table.GetCount(), TargetManager::kCapacity);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0u);
    // Clear gave back the table's reference and left the test's own.
    EXPECT_EQ(kept.front()->GetReferenceCount(), 1);
}

TEST_F(TableTest, TheCounterWrapsPastZeroAndPastSerialsInUseForTheKind) {
    // The counter holds the last serial given, so the next one is 0xFFFF. After that it wraps to
    // 0, which is skipped because a zero serial marks an invalid handle, and 1 follows.
    table.SetSerialCounter(0xFFFE);
    Probe* last = Keep(kTargetKindMap);
    EXPECT_EQ(table.AddTarget(last), 0xFFFF0001u);
    Probe* first = Keep(kTargetKindMap);
    EXPECT_EQ(table.AddTarget(first), 0x00010001u) << "serial 0 is skipped";
    // Serial 2 is in use for kind 1 only: kind 0 takes it, kind 1 goes on to 3.
    Probe* two = Keep(kTargetKindMap);
    EXPECT_EQ(table.AddTarget(two), 0x00020001u);
    // Set back so that 2 is the next candidate again. It has to be repeated below, since a
    // successful registration moves the counter on.
    table.SetSerialCounter(1);
    EXPECT_EQ(table.AddTarget(Keep(kTargetKindCharacter)), 0x00020000u);
    table.SetSerialCounter(1);
    EXPECT_EQ(table.AddTarget(Keep(kTargetKindMap)), 0x00030001u);
    EXPECT_EQ(table.GetTarget(0x00020000u)->GetKind(), kTargetKindCharacter);
    EXPECT_EQ(table.GetTarget(0x00020001u), two);
}

TEST_F(TableTest, RangesCoverOneKindOrEveryKindInKeyOrder) {
    // Added out of order on purpose: the serials 1 to 4 go to kinds 4, 0, 1 and 0, so the sorted
    // rows are (0, 2), (0, 4), (1, 3) and (4, 1).
    for (TargetKind kind : {kTargetKindBullet, kTargetKindCharacter, kTargetKindMap, kTargetKindCharacter})
        table.AddTarget(Keep(kind));
    using Kinds = std::vector<TargetKind>;
    EXPECT_EQ(KindsIn(table.LowerBound(TargetManager::kAllKinds), table.UpperBound(TargetManager::kAllKinds)),
              (Kinds{0, 0, 1, 4}));
    EXPECT_EQ(KindsIn(table.LowerBound(kTargetKindCharacter), table.UpperBound(kTargetKindCharacter)), (Kinds{0, 0}));
    // A kind without rows has equal bounds, so a loop over its range simply does not run.
    EXPECT_EQ(table.LowerBound(kTargetKindGenerator), table.UpperBound(kTargetKindGenerator));
    EXPECT_EQ(table.UpperBound(kTargetKindBullet), table.end());
    EXPECT_EQ(table.LowerBound(kTargetKindEnd), table.end());
    EXPECT_EQ(table.LowerBound(0x7FFF), table.end());
    // Within a kind, rows run by serial.
    EXPECT_LT(table.LowerBound(kTargetKindCharacter)->serial, (table.LowerBound(kTargetKindCharacter) + 1)->serial);
}

TEST_F(TableTest, AReleasedTargetResolvesUntilTheNextUpdateAndGoesWithItsLastReference) {
    bool tableOnlyGone = false;
    bool sharedGone = false;
    Probe* tableOnly = Make(kTargetKindBullet, &tableOnlyGone);
    Probe* shared = Make(kTargetKindBullet, &sharedGone);
    Probe* stays = Keep(kTargetKindBullet);
    const TargetHandle a = table.AddTarget(tableOnly);
    table.AddTarget(shared);
    // Brings the count to 2, so the update below removes the row but leaves the object alive with
    // this holder.
    shared->AddReference();  // another holder
    table.AddTarget(stays);
    TargetManager::ReleaseTarget(tableOnly);
    TargetManager::ReleaseTarget(shared);
    // Release alone leaves the row in place, so the handle still resolves and the object is still
    // there; only IsActive tells the difference.
    EXPECT_EQ(table.GetTarget(a), tableOnly);
    EXPECT_FALSE(tableOnly->IsActive());
    EXPECT_TRUE(stays->IsActive());
    table.Update();
    EXPECT_TRUE(tableOnlyGone);
    EXPECT_FALSE(sharedGone);
    EXPECT_EQ(table.GetTarget(a), nullptr);
    EXPECT_EQ(table.GetCount(), 1u);
    // The object is alive, but its row is gone, and a handle exists only for a registered target.
    EXPECT_EQ(table.MakeHandle(shared), 0u);
    GameObject::ReleaseReference(shared);
    EXPECT_TRUE(sharedGone);
    // Clear drops every row, released or not.
    bool clearedGone = false;
    // This one is not released first, so its destruction shows that Clear gives back the table's
    // reference without waiting for an update.
    table.AddTarget(Make(kTargetKindMap, &clearedGone));
    table.Clear();
    EXPECT_TRUE(clearedGone);
    EXPECT_EQ(table.GetCount(), 0u);
}

TEST_F(TableTest, TheTableRefusesChangesWhileATaskListReadsIt) {
    Probe* target = Keep(kTargetKindCharacter);
    const TargetHandle handle = table.AddTarget(target);
    table.SetReadersActive(true);
    EXPECT_EQ(table.GetTarget(handle), target) << "lookups stay open";
    // Only the fact of a panic is checked, not its text. The helper's "(no panic)" would mean that
    // the change went through.
    EXPECT_NE(ZKTest::PanicText([&] { table.AddTarget(Keep(kTargetKindMap)); }), "(no panic)");
    EXPECT_NE(ZKTest::PanicText([&] { table.Update(); }), "(no panic)");
    table.SetReadersActive(false);
    // Still the one row from before: the refused registration left nothing behind.
    EXPECT_EQ(table.GetCount(), 1u);
}

}  // namespace TargetManagerTest
