// The tunable-parameter registry: what registration keeps, refuses and frees, look-up by names,
// callbacks and restoring every tuned member.
#include <gtest/gtest.h>

#include <cstring>

#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"

namespace MetaInfoTest {

// Fills a registry of tunable parameters between BeginRegistration and EndRegistration, then looks
// entries up by group and entry name. The fixture binds entries to the members of a Tuned, which
// also receives the callbacks, and leaves registration open so that a test can add more before it
// calls End. Entries carry the value their target had when added, and RestoreAllInitialValues
// writes those back through a static application registry. Both allocators count their live
// blocks, so the tests check for leaks as well as for answers.
struct Tuned {
    bool enabled = true;
    zk_float32 strength = 0.5f;
    zk_int32 mode = 1;
    ZKMT::ZK_VECTOR4AL colour{};
    zk_uint32 calls = 0;
    zk_uint32 lastArgument = 0;
    void Changed() { ++calls; }
    void ChangedWith(zk_uint32 argument) { lastArgument = argument; }
};

// Registers a group "Fog" holding the tuned members, another "Fog" with only "strength" under a
// different target, and a group "Other".
class MetaInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        tuned.colour = ZKMT::ZK_VECTOR4AL{};
        // Zeroes the vector first and then copies 16 bytes over it. The colour must be final
        // before AddParameter below, because the registry takes its initial value at that call.
        const zk_float32 c[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        std::memcpy(&tuned.colour, c, sizeof(c));
        registry.BeginRegistration(&temporary);
        ASSERT_TRUE(registry.AddGroup(&fog, "Fog"));
        ASSERT_TRUE(registry.AddGroup(&fog2, "Fog"));
        ASSERT_TRUE(registry.AddGroup(&other, "Other"));
        // The last three numbers are read back by a later test as mask 1, flag 1 and extra 2.
        flagRef = registry.AddParameter(fog, "enabled", MetaInfoBool(&tuned.enabled), 1, 1, 2);
        // This "strength" is registered before the one in the first "Fog". Look-ups still have to
        // answer with the first group's entry, so group order decides and not the order of the
        // AddParameter calls.
        strengthRef = registry.AddParameter(fog2, "strength", MetaInfoFloat(&second, 0.0f, 1.0f, 0.01f), 0, 0, 1);
        registry.AddParameter(fog, "strength", MetaInfoFloat(&tuned.strength, 0.0f, 1.0f, 0.01f), 0, 0, 1);
        registry.AddParameter(fog, "colour", MetaInfoZKVector4ALColor(&tuned.colour, 0.0f, 1.0f, 0.1f), 3, 0, 1);
        // This array dies when SetUp returns, yet a test reads the label of choices[1] from the
        // entry afterwards, so the entry cannot simply point here.
        const MetaInfoChoice choices[2] = {{u"Off", 0}, {u"On", 1}};
        registry.AddComboParameter(fog, "mode", &tuned.mode, 2, choices, 0);
        // The separator has to stay the first entry added to "Other", since a test reads it by
        // index 0.
        registry.AddSeparator(other, 0);
        registry.AddLabel(other, "heading", 0, true);
        // The two monitors differ in name and in the last argument: 1 gives kMetaInfoEntryMonitor2
        // and 0 gives kMetaInfoEntryMonitor.
        registry.AddMonitor(other, "m1", &monitored, 0, 1);
        registry.AddMonitor(other, "m0", &monitored, 0, 0);
    }
    // Clears explicitly, because the count must reach 0 while the allocator can still be read; the
    // registry's own destructor would run only after this check.
    void TearDown() override {
        registry.Clear();
        EXPECT_EQ(allocator.live.load(), 0);
    }
    void End() { registry.EndRegistration(); }

    ZKTest::CountingAllocator allocator;
    ZKTest::CountingAllocator temporary;
    // Declared after the allocators, so it is destroyed before them and can still give memory
    // back.
    MetaInfoRegistry registry{&allocator};
    Tuned tuned;
    // Starts at 0.75 where tuned.strength starts at 0.5, so the targets of the two "strength"
    // entries can be told apart.
    zk_float32 second = 0.75f;
    zk_float32 monitored = 0.0f;
    zk_int32 fog = -1, fog2 = -1, other = -1;
    MetaInfoEntryRef flagRef, strengthRef;
};

TEST_F(MetaInfoTest, InvalidGroupsAndTypesYieldInvalidReferencesAndIgnoredCallbacks) {
    zk_float32 value = 1.0f;
    // Groups 0 to 2 exist, so 7 is past the end and -1 is below the start. Both must give an
    // invalid reference.
    const MetaInfoEntryRef missing = registry.AddParameter(7, "x", MetaInfoFloat(&value, 0, 1, 1), 0, 0, 1);
    const MetaInfoEntryRef negative = registry.AddParameter(-1, "x", MetaInfoFloat(&value, 0, 1, 1), 0, 0, 1);
    // The group is valid here, so the refusal comes from the descriptor's own template codes.
    const MetaInfoEntryRef untyped =
        registry.AddParameter(fog, "x", MetaInfo<zk_float32, zk_float32, 0, 0, 1>(&value, 0, 1, 1), 0, 0, 1);
    EXPECT_FALSE(missing.valid);
    EXPECT_FALSE(negative.valid);
    EXPECT_FALSE(untyped.valid);
    registry.SetCallback(missing, &tuned, &Tuned::Changed);
    registry.SetCallback(untyped, &tuned, &Tuned::Changed);
    registry.SetCallback(flagRef, &tuned, &Tuned::Changed);
    // Goes to the entry in the second "Fog", which is why the look-up of "strength" further down
    // finds an entry without a callback.
    registry.SetCallbackWithArgument(strengthRef, &tuned, &Tuned::ChangedWith, 9u);
    End();

    // The four are enabled, strength, colour and mode; the refused "x" has left nothing behind.
    EXPECT_EQ(registry.GetGroups()[0].entries->size(), 4u);
    MetaInfoEntry entry;
    ASSERT_TRUE(registry.FindEntry(&entry, "Fog", "enabled"));
    ASSERT_NE(entry.callback, nullptr);
    EXPECT_FALSE(entry.callback->HasArgument());
    entry.callback->Invoke();
    EXPECT_EQ(tuned.calls, 1u);
    ASSERT_TRUE(registry.FindEntry(&entry, "Fog", "strength"));
    EXPECT_EQ(entry.callback, nullptr);  // the first "Fog" answers; its entry has no callback

    // After registration nothing more is taken.
    zk_int32 index = -1;
    EXPECT_FALSE(registry.AddGroup(&index, "Late"));
    EXPECT_FALSE(registry.AddParameter(fog, "late", MetaInfoFloat(&value, 0, 1, 1), 0, 0, 1).valid);
}

TEST_F(MetaInfoTest, EntriesKeepTheirKindsRangesAndInitialValues) {
    End();
    MetaInfoEntry entry;
    ASSERT_TRUE(registry.FindEntry(&entry, "Fog", "enabled"));
    EXPECT_EQ(entry.range, nullptr);
    ASSERT_NE(entry.initial, nullptr);
    EXPECT_EQ(*static_cast<const bool*>(entry.initial->GetInitialValue()), true);
    EXPECT_EQ(entry.type, kMetaInfoBool);
    EXPECT_EQ(entry.mask, 1);
    EXPECT_EQ(entry.flag, 1);
    EXPECT_EQ(entry.extra, 2);

    ASSERT_TRUE(registry.FindEntry(&entry, "Fog", "colour"));
    // The cast yields null unless the range is held as zk_float32, so it checks the element type
    // as well as the presence of a range.
    const auto* range = dynamic_cast<const MetaInfoParam<zk_float32>*>(entry.range);
    ASSERT_NE(range, nullptr);
    EXPECT_FLOAT_EQ(range->maximum, 1.0f);
    EXPECT_EQ(entry.display, kMetaInfoDisplayColor);
    // The stored copy of an aligned vector must itself lie on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(entry.initial->GetInitialValue()) % 16, 0u);

    ASSERT_TRUE(registry.FindEntry(&entry, "Fog", "mode"));
    EXPECT_EQ(entry.type, 3);
    EXPECT_EQ(entry.display, 4);
    ASSERT_NE(entry.choices, nullptr);
    // This downcast is unchecked and relies on "mode" having been registered with a zk_int32
    // target.
    EXPECT_EQ(static_cast<MetaInfoCombo<zk_int32>*>(entry.choices)->choices[1].label, u"On");

    ASSERT_TRUE(registry.FindEntry(&entry, "Other", "m1"));
    EXPECT_EQ(entry.kind, kMetaInfoEntryMonitor2);
    ASSERT_TRUE(registry.FindEntry(&entry, "Other", "m0"));
    EXPECT_EQ(entry.kind, kMetaInfoEntryMonitor);
    EXPECT_EQ(entry.type, kMetaInfoFloat);
    ASSERT_TRUE(registry.FindEntry(&entry, "Other", "heading"));
    EXPECT_EQ(entry.kind, kMetaInfoEntryLabel);
    EXPECT_EQ(entry.display, 1);
    EXPECT_EQ((*registry.GetGroups()[2].entries)[0].kind, kMetaInfoEntrySeparator);
    EXPECT_FALSE(registry.FindEntry(&entry, "Other", ""));
    EXPECT_FALSE(registry.FindEntry(&entry, "Missing", "m0"));
}

TEST_F(MetaInfoTest, TwoGroupsOfOneNameAnswerFromTheFirstHoldingTheEntry) {
    zk_float32 only = 2.0f;
    registry.AddParameter(fog2, "only-second", MetaInfoFloat(&only, 0, 4, 1), 0, 0, 1);
    End();
    ASSERT_EQ(registry.GetGroups().size(), 3u);
    MetaInfoEntry entry;
    ASSERT_TRUE(registry.FindEntry(&entry, "Fog", "strength"));
    // Compares addresses, not values, to show which of the two "strength" entries answered.
    EXPECT_EQ(entry.target, &tuned.strength);
    ASSERT_TRUE(registry.FindEntry(&entry, "Fog", "only-second"));
    EXPECT_EQ(entry.target, &only);
}

TEST_F(MetaInfoTest, RestoreAllInitialValuesBringsEveryMemberBackWholly) {
    End();
    MetaInfoRegistry::SetApplicationRegistry(&registry);
    // The initial values were taken in SetUp and nothing has changed since, so this snapshot
    // equals them.
    const Tuned before = tuned;
    tuned.enabled = false;
    tuned.strength = 0.9f;
    tuned.mode = 0;
    std::memset(&tuned.colour, 0xAB, sizeof(tuned.colour));  // the padding too
    second = 0.0f;
    MetaInfoRegistry::RestoreAllInitialValues();
    // The pointer is static and would outlive the fixture's registry, so it is taken back before
    // the test ends.
    MetaInfoRegistry::SetApplicationRegistry(nullptr);
    EXPECT_EQ(tuned.enabled, before.enabled);
    EXPECT_EQ(tuned.strength, before.strength);
    EXPECT_EQ(tuned.mode, before.mode);
    EXPECT_EQ(std::memcmp(&tuned.colour, &before.colour, 16), 0);
    // The second "Fog" is hidden from look-up by "strength", but its entry is restored too.
    EXPECT_EQ(second, 0.75f);
    // Without an application registry nothing happens.
    tuned.strength = 0.1f;
    MetaInfoRegistry::RestoreAllInitialValues();
    EXPECT_EQ(tuned.strength, 0.1f);
}

// Refuses the allocation with the given number (counted from 1 after Arm), then serves again.
class RefusingAllocator : public ZKTest::CountingAllocator {
public:
    void Arm(zk_int32 refuse) {
        m_count = 0;
        m_refuse = refuse;
    }
    // Both overrides share one counter, so the refused number counts plain and aligned allocations
    // together.
    void* Allocate(zk_size_t size) override { return Refused() ? nullptr : CountingAllocator::Allocate(size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Refused() ? nullptr : CountingAllocator::AllocateAligned(size, alignment);
    }

private:
    // Counts only while armed. After Arm(2) the first call is served, the second is refused, and
    // the third makes the count 3, which no longer matches.
    bool Refused() { return m_refuse > 0 && ++m_count == m_refuse; }
    zk_int32 m_count = 0;
    zk_int32 m_refuse = 0;
};

TEST(MetaInfoRegistryMemory, AFailedAllocationDropsTheEntryAndFreesWhatItTook) {
    RefusingAllocator allocator;
    MetaInfoRegistry registry(&allocator);
    registry.BeginRegistration(&allocator);
    zk_int32 group = -1;
    ASSERT_TRUE(registry.AddGroup(&group, "G"));
    // The baseline is taken after AddGroup, so that whatever the group holds is not mistaken for a
    // leak of the entry.
    const zk_int32 afterGroup = allocator.live.load();
    zk_float32 value = 1.0f;
    // Each of the name, the initial value and the range refused in turn.
    for (zk_int32 refuse = 1; refuse <= 3; ++refuse) {
        allocator.Arm(refuse);
        EXPECT_FALSE(registry.AddParameter(group, "v", MetaInfoFloat(&value, 0, 1, 1), 0, 0, 1).valid) << refuse;
        EXPECT_EQ(allocator.live.load(), afterGroup) << refuse;
    }
    allocator.Arm(0);
    registry.EndRegistration();
    // None of the three refused attempts may leave a half-built entry in the group.
    EXPECT_TRUE(registry.GetGroups()[0].entries->empty());
    registry.Clear();
    EXPECT_EQ(allocator.live.load(), 0);
}

}  // namespace MetaInfoTest
