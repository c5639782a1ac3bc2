/*
 * Checks the wind field, which keeps wind vectors by slot and a table of 21 point sources, and its
 * mirror, the copy that is read on the drawing side. Writes to the field reach the mirror in two
 * steps: Snapshot pushes commands to a pass, and replaying the pass runs them; the recording pass
 * keeps these steps apart so that the state between them can be checked. Table memory travels the
 * other way: after a resize the mirror puts its old table in a queue, and the next Snapshot
 * empties it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXForceManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "SfxFramework/Source/Pass/FXCGDrawPass.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/Wind/SfxFxWindField.h"

namespace SfxFxWindFieldTestLocal {

// All four components count, w included, because the slot tests check that a write leaves w alone.
void ExpectVector(const Vector4& actual, const Vector4& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}

// Keeps every pushed block and replays them in order, as the update pass's command buffer does.
class RecordingPass final : public FX4CG::FXCGDrawPass {
public:
    void Begin() override {}
    // A block is 16 bytes that begin with value, then size bytes of payload, then 16 spare bytes.
    // The caller gets the payload's address and can fill it after this returns. That address stays
    // good when blocks grows, because moving a Block hands over its vector's buffer without
    // copying it.
    void* PushEntity(FX4CG::FXCGEntity* entity, zk_uint32 value, zk_uint32 size) override {
        blocks.push_back(Block{entity, std::vector<zk_uint8>(16 + size + 16, 0)});
        std::vector<zk_uint8>& bytes = blocks.back().bytes;
        std::memcpy(bytes.data(), &value, sizeof(value));
        return bytes.data() + 16;
    }
    void End() override {}
    void PushEntityCommand(FX4CG::FXCGEntity*, zk_uint32, bool) override {}
    bool DrawEntity(FX4CG::FXCGDrawEntity*, zk_int32, const Vector4*, zk_float32) override { return true; }
    bool CopyData(const void*, zk_uint32) override { return true; }
    void* Allocate(zk_uint32) override { return nullptr; }
    bool IsVisible(const Vector4*) override { return true; }

    void Replay() {
        // Draw gets the start of the block, not the payload, which lies 16 bytes further on.
        // Clearing the list afterwards keeps a second Replay from running the same commands again.
        for (Block& block : blocks) block.entity->Draw(nullptr, block.bytes.data(), nullptr);
        blocks.clear();
    }
    // Reads back the value that PushEntity stored at the front of block i; i must be below the
    // number of blocks.
    zk_uint32 KindAt(zk_size_t i) const {
        zk_uint32 kind = 0;
        std::memcpy(&kind, blocks[i].bytes.data(), sizeof(kind));
        return kind;
    }

    struct Block {
        FX4CG::FXCGEntity* entity;
        std::vector<zk_uint8> bytes;
    };
    std::vector<Block> blocks;
};

TEST(SfxFxWindField, WindAtAPointSumsTheListedSourcesWithinReach) {
    FFX::FXWindField table[21] = {};
    // An entry is a position, a radius and a strength. A source at distance d adds the unit vector
    // from the point towards it, times strength / d^2: entry 20, at distance 1 with strength 2,
    // adds (0, 0, -2).
    table[1] = {{2.0f, 0.0f, 0.0f, 0.0f}, 5.0f, 8.0f};
    table[2] = {{0.005f, 0.0f, 0.0f, 0.0f}, 5.0f, 8.0f};
    table[3] = {{0.0f, 6.0f, 0.0f, 0.0f}, 5.0f, 8.0f};
    // 20 is the last index of the table, which makes 21 the first one to be skipped.
    table[20] = {{0.0f, 0.0f, -1.0f, 0.0f}, 5.0f, 2.0f};
    struct Case {
        std::vector<zk_int32> indices;
        Vector4 expected;
    };
    const Case cases[] = {
        {{1}, {2.0f, 0.0f, 0.0f, 0.0f}},          // (1, 0, 0) x 8 / 2^2
        {{2}, {0.0f, 0.0f, 0.0f, 0.0f}},          // nearer than 0.01
        {{3}, {0.0f, 0.0f, 0.0f, 0.0f}},          // beyond the radius
        {{21, -1}, {0.0f, 0.0f, 0.0f, 0.0f}},     // outside the table
        {{1, 20, 1}, {4.0f, 0.0f, -2.0f, 0.0f}},  // summed in order, repeats count twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indices.size());
        ExpectVector(FX4CG::FXCGSumPointWinds(table, {0.0f, 0.0f, 0.0f, 1.0f}, c.indices.data(),
                                              static_cast<zk_int32>(c.indices.size())),
                     c.expected);
    }
}

TEST(SfxFxWindField, InitialiseRefusesASecondCopyNoAllocatorOrNoSlots) {
    FX4CG::FXCGEntityFactory factory(ZKKR::GetDefaultHeap());
    SfxFxWindField field;
    // The refused calls come first because each has to leave the field uninitialised; otherwise
    // the good call below would itself be refused as a second one.
    EXPECT_FALSE(field.Initialise(&factory, nullptr, 16));
    EXPECT_FALSE(field.Initialise(&factory, ZKKR::GetDefaultHeap(), 0));
    EXPECT_FALSE(field.Initialise(nullptr, ZKKR::GetDefaultHeap(), 16));
    ASSERT_TRUE(field.Initialise(&factory, ZKKR::GetDefaultHeap(), 16));
    EXPECT_FALSE(field.Initialise(&factory, ZKKR::GetDefaultHeap(), 16));
    EXPECT_EQ(field.GetSlotCount(), 16);
    ASSERT_NE(field.GetMirror(), nullptr);
    EXPECT_EQ(field.GetMirror()->GetKind(), 19);
    EXPECT_EQ(field.GetMirror()->GetSlotCount(), 16);
}

TEST(SfxFxWindField, SlotsPastTheCountReadTheZeroVectorAndTakeNoWrite) {
    FX4CG::FXCGEntityFactory factory(ZKKR::GetDefaultHeap());
    SfxFxWindField field;
    ASSERT_TRUE(field.Initialise(&factory, ZKKR::GetDefaultHeap(), 4));
    // SetSlotVector writes only x, y and z, so the test plants a w through the cast. The next call
    // passes a w of 9, and the 7 must stay.
    const_cast<Vector4&>(field.GetSlotVector(3)).w = 7.0f;
    field.SetSlotVector({1.0f, 2.0f, 3.0f, 9.0f}, 3);
    ExpectVector(field.GetSlotVector(3), {1.0f, 2.0f, 3.0f, 7.0f});
    // Four slots have the indices 0 to 3. This write must be dropped and not land in the vector
    // that out-of-range reads share, or those reads would return fives from then on.
    field.SetSlotVector({5.0f, 5.0f, 5.0f, 5.0f}, 4);
    const Vector4& past = field.GetSlotVector(4);
    // The addresses are compared, not the values: indices past either end give one and the same
    // vector.
    EXPECT_EQ(&past, &field.GetSlotVector(200));
    EXPECT_EQ(&past, &field.GetSlotVector(-1));
    ExpectVector(past, {0.0f, 0.0f, 0.0f, 0.0f});
    // The library reads the same through its force-manager calls.
    const FFX::FXForceManager& asLibrary = field;
    ExpectVector(asLibrary.GetForceVector(3), {1.0f, 2.0f, 3.0f, 7.0f});
}

TEST(SfxFxWindField, TheSnapshotWritesPositionsWithNoReachAndFeedsTheCopy) {
    FX4CG::FXCGEntityFactory factory(ZKKR::GetDefaultHeap());
    SfxFxWindField field;
    ASSERT_TRUE(field.Initialise(&factory, ZKKR::GetDefaultHeap(), 8));
    SfxFxWindField::Source& loose = field.GetSource(2);
    loose.active = 1;
    loose.position = {1.0f, 2.0f, 3.0f, 4.0f};
    SfxFxWindField::Source& idle = field.GetSource(5);
    // This source has a position but is not active, so Snapshot must leave point 5 at zero.
    idle.position = {9.0f, 9.0f, 9.0f, 9.0f};
    field.SetSlotVector({0.0f, 3.0f, 0.0f, 0.0f}, 6);
    RecordingPass pass;
    field.Snapshot(&pass);
    ASSERT_EQ(pass.blocks.size(), 2u);
    EXPECT_EQ(pass.KindAt(0), 9u);
    EXPECT_EQ(pass.KindAt(1), 8u);
    // Snapshot itself fills the field's own points, so they can be read before the replay. The
    // mirror is checked only after it.
    ExpectVector(field.GetPoint(2).position, {1.0f, 2.0f, 3.0f, 4.0f});
    ExpectVector(field.GetPoint(5).position, {0.0f, 0.0f, 0.0f, 0.0f});
    // Nothing gives a source reach or strength: the point sources never act.
    for (zk_int32 i = 0; i < 21; ++i) {
        EXPECT_EQ(field.GetPoint(i).radius, 0.0f);
        EXPECT_EQ(field.GetPoint(i).strength, 0.0f);
    }
    pass.Replay();
    SfxFxWindFieldMirror& copy = *field.GetMirror();
    ExpectVector(copy.GetWind(6), {0.0f, 3.0f, 0.0f, 0.0f});
    ASSERT_NE(copy.GetWindField(2), nullptr);
    ExpectVector(copy.GetWindField(2)->position, {1.0f, 2.0f, 3.0f, 4.0f});
    EXPECT_EQ(copy.GetWindField(21), nullptr);
    EXPECT_EQ(&copy.GetWind(8), &copy.GetWind(-1));
    const zk_int32 ids[] = {2};
    // Source 2 lies about 3.7 from the origin, far more than 0.01, so the zero comes from its
    // missing radius and strength and not from the rule for sources that are too near.
    ExpectVector(copy.GetWindAt(0.0f, 0.0f, 0.0f, ids, 1), {0.0f, 0.0f, 0.0f, 0.0f});
}

TEST(SfxFxWindField, AResizedTableReachesTheCopyAtTheNextSnapshotAndTheOldOneIsFreedAtTheOneAfter) {
    FX4CG::FXCGEntityFactory factory(ZKKR::GetDefaultHeap());
    SfxFxWindField field;
    ASSERT_TRUE(field.Initialise(&factory, ZKKR::GetDefaultHeap(), 16));
    SfxFxWindFieldMirror& copy = *field.GetMirror();
    // Kept only to compare addresses: the table it points at is freed before the test ends, so it
    // must not be read through.
    Vector4* first = copy.GetSlotTable();
    // The field uses the new table at once, so slot 150 can be written, while the mirror goes on
    // reading its 16 slots until the command has run.
    ASSERT_TRUE(field.Resize(200));
    EXPECT_TRUE(field.HasPendingTable());
    EXPECT_EQ(field.GetSlotCount(), 200);
    field.SetSlotVector({1.0f, 0.0f, 0.0f, 0.0f}, 150);
    RecordingPass pass;
    field.Snapshot(&pass);
    EXPECT_FALSE(field.HasPendingTable());
    EXPECT_EQ(copy.GetSlotCount(), 16) << "adopted when the command runs";
    pass.Replay();
    EXPECT_EQ(copy.GetSlotCount(), 200);
    EXPECT_NE(copy.GetSlotTable(), first);
    ExpectVector(copy.GetWind(150), {1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(field.GetQueue().IsEmpty()) << "the old table is on its way back";
    // The mirror gave up the old table only in the replay above, so this is the first Snapshot
    // that can free it.
    field.Snapshot(&pass);
    EXPECT_TRUE(field.GetQueue().IsEmpty());
    // This replay brings the table that the mirror already uses. Queueing it again would make the
    // next Snapshot free memory that is still being read.
    pass.Replay();
    EXPECT_EQ(copy.GetSlotCount(), 200);
    EXPECT_TRUE(field.GetQueue().IsEmpty()) << "the same table is not handed back again";
    EXPECT_FALSE(field.Resize(0));
    EXPECT_EQ(field.GetSlotCount(), 200);
}

TEST(SfxFxWindField, MadeCurrentTheLibraryReachesTheFieldAndItsCopyUntilItShutsDown) {
    FX4CG::FXCGEntityFactory factory(ZKKR::GetDefaultHeap());
    {
        SfxFxWindField field;
        ASSERT_TRUE(field.Initialise(&factory, ZKKR::GetDefaultHeap(), 4));
        field.MakeCurrent();
        EXPECT_EQ(FFX::FXGetCurrentForceManager(), &field);
        EXPECT_EQ(FFX::FXGetCurrentForceSnapshot(), field.GetMirror());
        // Shutdown has to clear the library's current pointers, which would otherwise outlive what
        // they point at. It also makes a new Initialise possible, which is refused while the field
        // is still set up.
        field.Shutdown();
        EXPECT_EQ(FFX::FXGetCurrentForceManager(), nullptr);
        EXPECT_EQ(field.GetMirror(), nullptr);
        EXPECT_EQ(field.GetSlotCount(), 0);
        ASSERT_TRUE(field.Initialise(&factory, ZKKR::GetDefaultHeap(), 4));
        // Made current once more so that the destructor has something to clear; otherwise the
        // checks after the block would hold because of the Shutdown above.
        field.MakeCurrent();
    }
    // Destruction shuts down too.
    EXPECT_EQ(FFX::FXGetCurrentForceManager(), nullptr);
    EXPECT_EQ(FFX::FXGetCurrentForceSnapshot(), nullptr);
}

}  // namespace SfxFxWindFieldTestLocal
