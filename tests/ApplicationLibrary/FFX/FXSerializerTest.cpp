/*
 * Saves effect records to bytes in memory, loads them back and checks the definitions and
 * collections that come out. Most tests fill records, turn them into an archive and load it, then
 * look at whether the load worked, the root it gave and how often the reader was closed. A root
 * that comes back belongs to the test, which passes it to DestroyOwned after the last look at
 * anything reached through it. Other tests feed damaged, cyclic or too deeply nested archives and
 * a heap that runs dry, where no root may come back. The fixtures register the reflection and
 * serialize modules before their base set-up; the last test skips that to provoke the panic.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXDebugManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"
#include "tests/Fixtures/FXEffectArchive.h"
#include "tests/Fixtures/PanicText.h"

namespace FXSerializerTest {

using namespace FFX;
using ZKTest::FXEffectArchiveRecord;

// Gives the first budget blocks, then refuses every request.
class BudgetAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit BudgetAllocator(int budget) : ZKForwardingAllocatorTo(GetSystemHeapAllocator()), m_budget(budget) {}
    // Both overrides draw on the same budget, so plain and aligned requests count alike. A refusal
    // shows up as a null pointer, not as an exception.
    void* Allocate(zk_size_t size) override { return Take() ? ZKForwardingAllocatorTo::Allocate(size) : nullptr; }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Take() ? ZKForwardingAllocatorTo::AllocateAligned(size, alignment) : nullptr;
    }

private:
    // The count goes on falling below zero, so once one request is refused the later ones are too.
    // With a budget of 2 the calls see 2, 1, 0, -1 and answer yes, yes, no, no.
    bool Take() { return m_budget-- > 0; }
    int m_budget;
};

class FXSerializers : public FXTestSupport::EnvironmentTest {
protected:
    // The modules come first, so that the base set-up and the test body already find them
    // registered. This runs before each test of the fixture, so both registrations have to bear
    // being called again.
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        ZKSZ::RegisterSerializeModule();
        EnvironmentTest::SetUp();
    }

    // Sample record whose values the tests look for after loading: key as given, group index 3,
    // one integer array, and keyed entries under 1, 3, 4 and 6. It names no parts, and a
    // definition loaded from it is expected to have a single state.
    static FXEffectArchiveRecord TypeRecord(zk_int32 key) {
        FXEffectArchiveRecord record;
        record.kind = FXSerializableEffect::kKindType;
        record.first = key;
        record.second = 3;
        record.flag0 = 7;  // any value but 0 sets bit 0 alone
        record.flag4 = true;
        record.arrays[0] = {7, 8, 9};
        record.entries[1] = {11};
        record.entries[6] = {61, 62};
        record.entries[4] = {41};
        record.entries[3] = {31};  // not kept
        return record;
    }

    // Three states: state 0 runs actions 0 and 6 and moves to state 2 (stored after it) when its
    // second condition holds; state 1 moves back to state 0; state 2 runs action 9.
    static std::unique_ptr<FXObjectType> Parts() {
        // Each state is written as its action ids followed by its transitions, and each transition
        // begins with the index of its target state. The conditions made here are replaced below.
        auto parts = FXTestSupport::MakeDefinition(0, {{{0, 6}, {{1, 0.0f}, {2, 0.0f}}}, {{}, {{0, 0.0f}}}, {{9}, {}}});
        // In the order of the pointers below: state 0 to state 1 gets 0 and does not fire, state 0
        // to state 2 gets 1, and state 1 back to state 0 gets 1.
        const zk_int32 conditions[3] = {0, 1, 1};
        FXTransition* transitions[3] = {&parts->states.GetState(0)->transitions[0],
                                        &parts->states.GetState(0)->transitions[1],
                                        &parts->states.GetState(1)->transitions[0]};
        for (int i = 0; i < 3; ++i) {
            // The transition holds its condition by raw pointer, so the old one is deleted before
            // the pointer is overwritten; otherwise it would leak.
            delete transitions[i]->trigger;
            transitions[i]->trigger = FXTestSupport::MakeConstantCondition(conditions[i]);
        }
        return parts;
    }

    // Callers often pass a temporary vector, which is gone once the calling statement ends. What
    // the tests read from the loaded effect afterwards must therefore not point into bytes.
    static ZKTest::LoadedEffect Load(const std::vector<std::uint8_t>& bytes, bool keepBuffer) {
        return ZKTest::LoadEffectArchive(bytes.data(), bytes.size(), keepBuffer);
    }
};

TEST_F(FXSerializers, ADefinitionRecordBuildsTheTypeWithItsArraysFlagsAndKeyedTable) {
    FXEffectArchiveRecord record = TypeRecord(42);
    const std::vector<std::uint8_t> bytes = ZKTest::SaveEffectArchive(record);
    ASSERT_FALSE(bytes.empty());
    // The buffer is kept because the keyed table is read further down; without it GetCachedBlock
    // gives null for the root's definition.
    ZKTest::LoadedEffect loaded = Load(bytes, true);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.closes, 1);
    FXObjectType* type = loaded.root->GetDefinition(nullptr);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetKey(), 42);
    EXPECT_EQ(type->GetGroupIndex(), 3);
    const zk_uint32 flags = FXObjectType::kFlagFileBoolean | FXObjectType::kFlagFileBoolean2 |
                            FXObjectType::kFlagReading | FXObjectType::kFlagPrepared;
    // The two file booleans come from flag0 = 7 and flag4 = true in the record; the other two
    // flags are expected on a type that has been read and prepared.
    EXPECT_EQ(type->flags & flags, flags);
    ASSERT_EQ(type->GetIntArrayCount(0), 3);
    EXPECT_EQ(type->GetIntArray(0)[2], 9);
    // Array 1 was left empty in the record, so it has to come back as count 0 with a null pointer,
    // not as a pointer to an empty block.
    EXPECT_EQ(type->GetIntArrayCount(1), 0);
    EXPECT_EQ(type->GetIntArray(1), nullptr);
    // Stricter than the check above: of the lowest six bits, leaving out the two action flags, no
    // others may be set. A 7 copied into the flags bit by bit, instead of being reduced to one
    // bit, would be caught here.
    EXPECT_EQ(type->flags & 0x3Fu & ~(FXObjectType::kFlagEntityActions | FXObjectType::kFlagSpawnActions), flags);
    ASSERT_EQ(type->states.stateCount, 1);
    // Kinds 1, 2, 6, 4 in this order, entries right after the header; kind 3 is dropped.
    const FXKeyedEntryTable* table = static_cast<const FXKeyedEntryTable*>(type->GetCachedBlock());
    ASSERT_NE(table, nullptr);
    const zk_int32 counts[4] = {1, 0, 2, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(table->counts[i], counts[i]) << i;
    // The entries of all kinds lie in one run of 32-bit values directly behind the header. Kind 1
    // takes one value at offset 0, kind 2 none, kind 6 two at offset 1, and kind 4 starts at 1 + 2
    // = 3.
    const zk_uint32* after = reinterpret_cast<const zk_uint32*>(table + 1);
    EXPECT_EQ(table->entries[0], after);
    // A kind without entries gets a null pointer, though the run has a position where it would
    // have started.
    EXPECT_EQ(table->entries[1], nullptr);
    EXPECT_EQ(table->entries[2], after + 1);
    EXPECT_EQ(table->entries[3], after + 3);
    EXPECT_EQ(after[0], 11u);
    EXPECT_EQ(after[1], 61u);
    EXPECT_EQ(after[2], 62u);
    EXPECT_EQ(after[3], 41u);
    // The type and its table go with the root, so this has to follow the last check made through
    // those pointers.
    ZKSZ::DestroyOwned(loaded.root);
}

TEST_F(FXSerializers, KeyedTablesOnlyUnderKeySixOrNoneAtAll) {
    FXEffectArchiveRecord onlySix = TypeRecord(1);
    // Clears what TypeRecord put in, so that the three values added next are the sole keyed
    // entries.
    for (std::vector<zk_uint32>& e : onlySix.entries) e.clear();
    onlySix.entries[6] = {5, 6, 7};
    ZKTest::LoadedEffect loaded = Load(ZKTest::SaveEffectArchive(onlySix), true);
    ASSERT_TRUE(loaded.ok);
    const FXKeyedEntryTable* table =
        static_cast<const FXKeyedEntryTable*>(loaded.root->GetDefinition(nullptr)->GetCachedBlock());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->entries[0], nullptr);
    EXPECT_EQ(table->entries[1], nullptr);
    EXPECT_EQ(table->entries[3], nullptr);
    // Kind 6 sits in slot 2. The empty slots before it take up no room, so its values start right
    // behind the header.
    EXPECT_EQ(table->entries[2], reinterpret_cast<const zk_uint32*>(table + 1));
    EXPECT_EQ(table->counts[0] + table->counts[1] + table->counts[3], 0);
    EXPECT_EQ(table->counts[2], 3);
    ZKSZ::DestroyOwned(loaded.root);

    FXEffectArchiveRecord none = TypeRecord(1);
    for (std::vector<zk_uint32>& e : none.entries) e.clear();
    none.entries[3] = {1, 2};  // a kind the table does not keep
    loaded = Load(ZKTest::SaveEffectArchive(none), true);
    ASSERT_TRUE(loaded.ok);
    // The buffer was kept for this load, so the null block comes from having nothing to store and
    // not from a release.
    EXPECT_EQ(loaded.root->GetDefinition(nullptr)->GetCachedBlock(), nullptr);
    ZKSZ::DestroyOwned(loaded.root);
}

TEST_F(FXSerializers, WithoutKeepBufferTheRootsCacheIsReleasedWithItKept) {
    FXEffectArchiveRecord record = TypeRecord(5);
    const std::vector<std::uint8_t> bytes = ZKTest::SaveEffectArchive(record);
    // The same bytes are loaded twice with just the keep argument changed, so the difference in
    // the cached block can come from nothing else.
    ZKTest::LoadedEffect released = Load(bytes, false);
    ASSERT_TRUE(released.ok);
    EXPECT_EQ(released.root->GetDefinition(nullptr)->GetCachedBlock(), nullptr);
    ZKSZ::DestroyOwned(released.root);
    ZKTest::LoadedEffect kept = Load(bytes, true);
    ASSERT_TRUE(kept.ok);
    EXPECT_NE(kept.root->GetDefinition(nullptr)->GetCachedBlock(), nullptr);
    ZKSZ::DestroyOwned(kept.root);
}

TEST_F(FXSerializers, ACollectionNamingOneRecordTwiceHoldsItsDefinitionTwice) {
    FXEffectArchiveRecord a = TypeRecord(10);
    FXEffectArchiveRecord b = TypeRecord(11);
    FXEffectArchiveRecord old = TypeRecord(12);
    old.version = 4;  // read as kind 0 without an object, nothing consumed
    FXEffectArchiveRecord collection;
    collection.kind = FXSerializableEffect::kKindCollection;
    collection.first = 77;
    collection.second = 88;
    // The order fixes the expected slots: a in 0 and 2, b in 1, and the old version in 3, where it
    // still counts as an item but is null.
    for (FXEffectArchiveRecord* r : {&a, &b, &a, &old}) collection.records.push_back(r);
    ZKTest::LoadedEffect loaded = Load(ZKTest::SaveEffectArchive(collection), true);
    ASSERT_TRUE(loaded.ok);
    // The cast on the next line is unchecked, so the test has to stop here if the root is of
    // another class.
    ASSERT_TRUE(ZKRF::IsInChain(loaded.root->GetRuntimeClass(), FXObjectTypeCollection::GetRuntimeClassStatic()));
    FXObjectTypeCollection* set = static_cast<FXObjectTypeCollection*>(loaded.root);
    EXPECT_EQ(set->GetKey(), 77);
    // The record's second number is the group index for a type but the selector slot for a
    // collection.
    EXPECT_EQ(set->selectorSlot, 88u);
    ASSERT_EQ(set->itemCount, 4u);
    ASSERT_NE(set->items[0], nullptr);
    EXPECT_EQ(set->items[0], set->items[2]);
    EXPECT_EQ(set->items[0]->GetKey(), 10);
    EXPECT_EQ(set->items[1]->GetKey(), 11);
    EXPECT_EQ(set->items[3], nullptr);
    // The set frees the shared definition once (a second free would be caught by the heap).
    ZKSZ::DestroyOwned(loaded.root);
}

// Effect files record 12 bytes of object-heap room for each record, the figure their readers
// size from, while records here take more: a load whose object heap is sized from that figure
// builds every record and definition whole (those it has no room for on the serializer's heap),
// and the object heap goes with the last block the root holds in it.
TEST_F(FXSerializers, ArchivesRecordTwelveBytesARecordAndLoadIntoAnObjectHeapSizedFromThem) {
    EXPECT_EQ(FXSerializableEffect::GetRuntimeClass()->GetArchivedInstanceSize(), 12u);
    EXPECT_EQ(FXSerializableEffect::GetRuntimeClass()->GetInstanceSize(), sizeof(FXSerializableEffect));
    // The rest of the test means something just as long as a record in memory is larger than the
    // 12 bytes archived for it.
    ASSERT_GT(sizeof(FXSerializableEffect), 12u);
    FXEffectArchiveRecord a = TypeRecord(10);
    FXEffectArchiveRecord b = TypeRecord(20);
    FXEffectArchiveRecord c = TypeRecord(30);
    FXEffectArchiveRecord collection;
    collection.kind = FXSerializableEffect::kKindCollection;
    for (FXEffectArchiveRecord* r : {&a, &b, &c, &a}) collection.records.push_back(r);
    const std::vector<std::uint8_t> bytes = ZKTest::SaveEffectArchive(collection);
    // The total is read from bytes 9 to 12, so the archive has to reach past index 12.
    ASSERT_GT(bytes.size(), 13u);
    // "ZKsE", the marker byte, the two versions, then the object-heap total: one 12 per record
    // written (the root is not behind a pointer and the repeated record is a reference).
    const zk_uint32 total = bytes[9] | bytes[10] << 8 | bytes[11] << 16 | static_cast<zk_uint32>(bytes[12]) << 24;
    // Four pointers are written but a appears twice, so three records count: 3 * 12 = 36.
    EXPECT_EQ(total, 3 * 12u);

    // Taken before the serializer exists, so that the last check can tell whether the heap area
    // made for the load has gone again.
    const zk_uint32 areas = ZKKR::GetHeapManager()->GetAreaCount();
    // This load is spelled out instead of using Load, so that the test creates the serializer
    // itself and can destroy it while the root lives on.
    ZKIO::ZKMemoryInputStream stream(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(2, &reader, ZKKR::GetDefaultHeap());
    ASSERT_NE(serializer, nullptr);
    FXSerializableEffect holder;
    EXPECT_EQ(FXSerializer::Serialize(serializer, holder), ZKSZ::kSerializeOk);
    // Destroyed before the results are looked at: all that follows has to hold without the
    // serializer.
    ZKSZ::DestroySerializer(serializer);
    // From here the test owns the object and has to destroy it; the holder is just the record it
    // was read into.
    FXCreatableEffect* root = holder.TakeObject();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(ZKRF::IsInChain(root->GetRuntimeClass(), FXObjectTypeCollection::GetRuntimeClassStatic()));
    FXObjectTypeCollection* set = static_cast<FXObjectTypeCollection*>(root);
    ASSERT_EQ(set->itemCount, 4u);
    const zk_int32 keys[4] = {10, 20, 30, 10};
    // Each item is checked in full, array and keyed table included, because a definition built in
    // too little room could have a good key and damaged contents. Slot 2 of the table is kind 6
    // with 61 and 62.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(set->items[i], nullptr) << i;
        FXObjectType* item = set->items[i]->GetDefinition(nullptr);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->GetKey(), keys[i]) << i;
        ASSERT_EQ(item->GetIntArrayCount(0), 3) << i;
        EXPECT_EQ(item->GetIntArray(0)[2], 9) << i;
        const FXKeyedEntryTable* table = static_cast<const FXKeyedEntryTable*>(item->GetCachedBlock());
        ASSERT_NE(table, nullptr) << i;
        EXPECT_EQ(table->counts[2], 2) << i;
        EXPECT_EQ(table->entries[2][1], 62u) << i;
    }
    EXPECT_EQ(set->items[3], set->items[0]);
    ZKSZ::DestroyOwned(root);
    // The count is back at its first value only if destroying the root also gave up the object
    // heap that held its blocks.
    EXPECT_EQ(ZKKR::GetHeapManager()->GetAreaCount(), areas);
}

TEST_F(FXSerializers, AClassOutsideTheRecordsTreeReadsAsAnEmptyRecord) {
    FXEffectArchiveRecord foreign;
    foreign.kind = FXSerializableEffect::kKindNone;
    // Makes the archive name a class that is no effect record. The load as a whole still succeeds
    // and the item keeps its place in the set as a null.
    foreign.writtenClass = FXResourceSet::GetRuntimeClassStatic();
    FXEffectArchiveRecord collection;
    collection.kind = FXSerializableEffect::kKindCollection;
    collection.records.push_back(&foreign);
    ZKTest::LoadedEffect loaded = Load(ZKTest::SaveEffectArchive(collection), true);
    ASSERT_TRUE(loaded.ok);
    FXObjectTypeCollection* set = static_cast<FXObjectTypeCollection*>(loaded.root);
    ASSERT_EQ(set->itemCount, 1u);
    EXPECT_EQ(set->items[0], nullptr);
    ZKSZ::DestroyOwned(loaded.root);
}

TEST_F(FXSerializers, BadInputGivesNoRootAndClosesTheReader) {
    FXEffectArchiveRecord record = TypeRecord(5);
    std::vector<std::uint8_t> bytes = ZKTest::SaveEffectArchive(record);
    // Half of more than 16 bytes is at least 8, so the truncated case below still has the whole
    // four-byte signature and fails further on.
    ASSERT_GT(bytes.size(), 16u);
    std::vector<std::uint8_t> wrongSignature = bytes;
    // Turns over all bits of the first signature byte, so it is sure to differ from the right one.
    wrongSignature[0] ^= 0xFF;
    FXEffectArchiveRecord empty;  // kind 2: a read that gives no object
    const std::vector<std::uint8_t> nothing = ZKTest::SaveEffectArchive(empty);
    FXEffectArchiveRecord unknownKind;
    unknownKind.kind = 9;
    const std::vector<std::uint8_t> badKind = ZKTest::SaveEffectArchive(unknownKind);
    // A set naming a record that is still being read (here the set inside itself).
    FXEffectArchiveRecord cycle;
    cycle.kind = FXSerializableEffect::kKindCollection;
    // The record points to itself, so the saver has to write a reference here instead of
    // descending again; the size check below shows that it came to an end.
    cycle.records.push_back(&cycle);
    const std::vector<std::uint8_t> cyclic = ZKTest::SaveEffectArchive(cycle);
    // An empty archive is a case of its own in the list. These checks make sure that the bad kind
    // and the cycle fail for what they contain and not because saving gave nothing.
    ASSERT_FALSE(badKind.empty());
    ASSERT_FALSE(cyclic.empty());
    const std::vector<std::vector<std::uint8_t>> cases = {
        {}, wrongSignature, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2), nothing, badKind,
        cyclic};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Both buffer modes have to clean up in the same way, so the six inputs make twelve loads.
        for (const bool keep : {false, true}) {
            ZKTest::LoadedEffect loaded = Load(cases[i], keep);
            EXPECT_FALSE(loaded.ok) << i;
            EXPECT_EQ(loaded.root, nullptr) << i;
            // One close on failure as well: a missing close would leave the reader open, and a
            // second would close it twice.
            EXPECT_EQ(loaded.closes, 1) << i;
        }
    }
    // The serializer's code for a wrong signature is the header's.
    FXSerializableEffect holder;
    ZKIO::ZKMemoryInputStream stream(wrongSignature.data(), static_cast<zk_uint32>(wrongSignature.size()));
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(0, &reader, ZKKR::GetDefaultHeap());
    EXPECT_EQ(FXSerializer::Serialize(serializer, holder), 5);
    ZKSZ::DestroySerializer(serializer);
}

TEST_F(FXSerializers, EveryCutAndFlipOfAnArchiveEndsCleanly) {
    FXEffectArchiveRecord a = TypeRecord(10);
    // The record keeps a plain pointer to the parts, so this owner has to live until the archive
    // has been saved.
    std::unique_ptr<FXObjectType> parts = Parts();
    a.parts = parts.get();
    FXEffectArchiveRecord collection;
    collection.kind = FXSerializableEffect::kKindCollection;
    collection.records.push_back(&a);
    // Naming the same record again makes the last pointer in the archive a reference, which the
    // longest cuts then damage.
    collection.records.push_back(&a);
    const std::vector<std::uint8_t> bytes = ZKTest::SaveEffectArchive(collection);
    // A whole load first, so that the pools hold what a load needs; the cuts then give back all
    // they take.
    ZKTest::LoadedEffect whole = Load(bytes, false);
    ASSERT_TRUE(whole.ok);
    ZKSZ::DestroyOwned(whole.root);
    // The baseline each failed load has to return to. It is taken after the whole load was
    // destroyed, so what stays allocated is what the pools hold.
    const zk_uint32 blocks = ZKKR::GetDefaultHeap()->GetAllocatedBlockCount();
    // Every cut fails with no root, also one inside a value whose missing bytes would read as the
    // zeros it holds (the root's version: read as 5 with its size 0, the set loaded as an empty
    // definition) and one inside the last pointer's id.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        ZKTest::LoadedEffect loaded = ZKTest::LoadEffectArchive(bytes.data(), cut, false);
        EXPECT_FALSE(loaded.ok) << cut;
        EXPECT_EQ(loaded.root, nullptr) << cut;
        EXPECT_EQ(loaded.closes, 1);
        // The root is expected to be null here. If a cut did load, it is freed before the blocks
        // are counted, so one wrong result does not upset the counts of the cuts after it.
        ZKSZ::DestroyOwned(loaded.root);
        EXPECT_EQ(ZKKR::GetDefaultHeap()->GetAllocatedBlockCount(), blocks) << cut;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::vector<std::uint8_t> flipped = bytes;
        // Changes bits 1, 3, 4 and 6 of a single byte, working from a fresh copy so that the
        // damage does not add up.
        flipped[at] ^= 0x5A;
        // Even positions keep the buffer and odd ones do not, which covers both modes without
        // loading twice for each byte.
        ZKTest::LoadedEffect loaded = Load(flipped, at % 2 == 0);
        // A changed byte may be plain data, such as a key, and still give a valid archive. Success
        // is therefore allowed, provided it comes with a root.
        if (loaded.ok) EXPECT_NE(loaded.root, nullptr);
        ZKSZ::DestroyOwned(loaded.root);
    }
}

TEST_F(FXSerializers, AHeapThatRunsOutEndsTheLoadWithoutARootAndStillClosesTheReader) {
    FXEffectArchiveRecord a = TypeRecord(10);
    FXEffectArchiveRecord collection;
    collection.kind = FXSerializableEffect::kKindCollection;
    collection.records.push_back(&a);
    collection.records.push_back(&a);
    const std::vector<std::uint8_t> bytes = ZKTest::SaveEffectArchive(collection);
    bool loadedOnce = false;
    // With budget n the first n requests succeed and the next one fails, so raising n by one moves
    // the first failure through the load one request at a time. The loop ends at the first
    // complete load; 400 just bounds it.
    for (int budget = 0; budget < 400 && !loadedOnce; ++budget) {
        // A new heap for each round, declared before the load result. The root is destroyed inside
        // the round, while the heap its blocks came from still exists.
        BudgetAllocator heap(budget);
        ZKTest::LoadedEffect loaded = ZKTest::LoadEffectArchive(bytes.data(), bytes.size(), false, &heap);
        EXPECT_EQ(loaded.ok, loaded.root != nullptr) << budget;
        EXPECT_EQ(loaded.closes, 1) << budget;
        loadedOnce = loaded.ok;
        ZKSZ::DestroyOwned(loaded.root);
    }
    // Without this, a load that failed at all 400 budgets would pass the checks above.
    EXPECT_TRUE(loadedOnce);
}

// Collections hold collections and pick through them; one effect named by two collections, or a
// collection named inside itself, would be owned twice: the read fails and frees what it made.
TEST_F(FXSerializers, CollectionsNestAndAnEffectBelongsToOneCollection) {
    FXEffectArchiveRecord a = TypeRecord(10);
    FXEffectArchiveRecord b = TypeRecord(11);
    FXEffectArchiveRecord inner;
    inner.kind = FXSerializableEffect::kKindCollection;
    inner.records.push_back(&b);
    FXEffectArchiveRecord outer;
    outer.kind = FXSerializableEffect::kKindCollection;
    outer.records.push_back(&inner);
    outer.records.push_back(&a);
    ZKTest::LoadedEffect loaded = Load(ZKTest::SaveEffectArchive(outer), true);
    ASSERT_TRUE(loaded.ok);
    FXObjectTypeCollection* set = static_cast<FXObjectTypeCollection*>(loaded.root);
    ASSERT_EQ(set->itemCount, 2u);
    ASSERT_TRUE(ZKRF::IsInChain(set->items[0]->GetRuntimeClass(), FXObjectTypeCollection::GetRuntimeClassStatic()));
    ASSERT_NE(loaded.root->GetDefinition(nullptr), nullptr);
    // With no manager to give a selector value the first item is taken at both levels: outer picks
    // inner, and inner picks b, whose key is 11.
    EXPECT_EQ(loaded.root->GetDefinition(nullptr)->GetKey(), 11);
    ZKSZ::DestroyOwned(loaded.root);

    FXEffectArchiveRecord first;
    first.kind = FXSerializableEffect::kKindCollection;
    first.records.push_back(&a);
    FXEffectArchiveRecord second;
    second.kind = FXSerializableEffect::kKindCollection;
    second.records.push_back(&a);
    // Two sister sets each name a, so both would free it. Naming it twice within one set is fine,
    // as that set knows of both places.
    FXEffectArchiveRecord both;
    both.kind = FXSerializableEffect::kKindCollection;
    both.records.push_back(&first);
    both.records.push_back(&second);
    FXEffectArchiveRecord self;
    self.kind = FXSerializableEffect::kKindCollection;
    FXEffectArchiveRecord holder;
    holder.kind = FXSerializableEffect::kKindCollection;
    holder.records.push_back(&self);
    // Closes a cycle of two: holder contains self, which contains holder. No record names itself
    // directly, so the reader has to notice one still being read further up.
    self.records.push_back(&holder);
    // The same effect, named by the outer set before an inner set takes it.
    FXEffectArchiveRecord taker;
    taker.kind = FXSerializableEffect::kKindCollection;
    taker.records.push_back(&a);
    FXEffectArchiveRecord before;
    before.kind = FXSerializableEffect::kKindCollection;
    before.records.push_back(&a);
    // The order matters: here the outer set has a before the inner one claims it, while in both
    // the two claims come from sets on the same level.
    before.records.push_back(&taker);
    for (FXEffectArchiveRecord* root : {&both, &holder, &before}) {
        ZKTest::LoadedEffect failed = Load(ZKTest::SaveEffectArchive(*root), false);
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.root, nullptr);
    }
}

// Sets nested inside sets are read by recursion: a chain just within the reader's object limit
// loads (picking through it stops after kMaxSelectDepth levels), one beyond it fails cleanly.
TEST_F(FXSerializers, AChainOfSetsLoadsUpToTheObjectNestingLimit) {
    FXEffectArchiveRecord leaf = TypeRecord(12);
    constexpr zk_uint32 limit = ZKSZ::ZKIArchive::kMaxObjectNesting;
    // Eight levels to either side of the limit, so the test does not depend on whether the
    // outermost record counts as a level.
    for (zk_uint32 depth : {limit - 8, limit + 8}) {
        // depth - 1 sets plus the leaf make depth nested records. The vector gets its full size at
        // once because the records point at each other, and growing it later would move them.
        std::vector<FXEffectArchiveRecord> chain(depth - 1);
        for (std::size_t i = 0; i < chain.size(); ++i) {
            chain[i].kind = FXSerializableEffect::kKindCollection;
            chain[i].records.push_back(i + 1 < chain.size() ? &chain[i + 1] : &leaf);
        }
        const std::vector<std::uint8_t> bytes = ZKTest::SaveEffectArchive(chain[0]);
        ASSERT_FALSE(bytes.empty()) << depth;
        ZKTest::LoadedEffect loaded = Load(bytes, false);
        // Turns the depth into the expected result: limit - 8 has to load and limit + 8 has to
        // fail.
        EXPECT_EQ(loaded.ok, depth < limit) << depth;
        EXPECT_EQ(loaded.ok, loaded.root != nullptr) << depth;
        ZKSZ::DestroyOwned(loaded.root);
    }
}

TEST_F(FXSerializers, SelectPicksTheItemOfTheSelectorValueElseTheFirst) {
    FXManager manager;
    FXObjectTypeCollection empty;
    // A set without items has no first one to fall back on, so both calls give null.
    EXPECT_EQ(empty.Select(&manager), nullptr);
    EXPECT_EQ(empty.GetDefinition(&manager), nullptr);

    FXObjectTypeCollection set;
    set.itemCount = 3;
    // The array and the items come from the default heap and not from plain new, because the set
    // takes them over and frees them itself.
    set.items = static_cast<FXCreatableEffect**>(ZKKR::HeapNew(3 * sizeof(FXCreatableEffect*), alignof(void*), ZKKR::GetDefaultHeap()));
    // Item i gets key i, so the key of the definition found tells which item was picked.
    for (zk_int32 i = 0; i < 3; ++i)
        set.items[i] = ::new (ZKKR::HeapNew(sizeof(FXObjectType), alignof(FXObjectType), ZKKR::GetDefaultHeap())) FXObjectType(i);
    set.selectorSlot = 4;
    struct Case {
        zk_uint32 slot;
        zk_uint32 value;
        zk_int32 picked;
    };
    // With three items the values 1 and 2 are valid indices. Value 3 is one past the end and 5
    // further out, so both fall back to item 0. In the last case the set looks at variable 60
    // while the 2 is in variable 4, which also gives item 0.
    for (const Case& c : {Case{4, 2, 2}, Case{4, 3, 0}, Case{4, 5, 0}, Case{4, 1, 1}, Case{60, 2, 0}}) {
        set.selectorSlot = c.slot;
        manager.SetVariable(4, c.value);
        EXPECT_EQ(set.Select(&manager), set.items[c.picked]) << c.slot << " " << c.value;
        EXPECT_EQ(set.GetDefinition(&manager)->GetKey(), c.picked);
    }

    // A chain of collections deeper than the limit picks nothing.
    FXCreatableEffect* chain = ::new (ZKKR::HeapNew(sizeof(FXObjectType), alignof(FXObjectType), ZKKR::GetDefaultHeap())) FXObjectType(99);
    // Each round wraps the chain in one more set and asks again from the outside, so depth is the
    // number of sets above the type. The last round is one set over the limit and has to find
    // nothing.
    for (zk_int32 depth = 1; depth <= FXObjectTypeCollection::kMaxSelectDepth + 1; ++depth) {
        FXObjectTypeCollection* link = ::new (ZKKR::HeapNew(sizeof(FXObjectTypeCollection), alignof(FXObjectTypeCollection),
                                                             ZKKR::GetDefaultHeap())) FXObjectTypeCollection();
        link->itemCount = 1;
        link->items = static_cast<FXCreatableEffect**>(ZKKR::HeapNew(sizeof(FXCreatableEffect*), alignof(void*), ZKKR::GetDefaultHeap()));
        // The new set takes over the chain built so far, which is why the outermost link alone is
        // destroyed at the end.
        link->items[0] = chain;
        chain = link;
        FXObjectType* found = chain->GetDefinition(&manager);
        if (depth <= FXObjectTypeCollection::kMaxSelectDepth)
            EXPECT_NE(found, nullptr) << depth;
        else
            EXPECT_EQ(found, nullptr) << depth;
    }
    ZKSZ::DestroyOwned(chain);
}

TEST_F(FXSerializers, RuntimeClassesAndRecordConstruction) {
    EXPECT_STREQ(FXSerializableEffect::GetRuntimeClass()->GetName(), "FXSerializableEffect");
    EXPECT_STREQ(FXDebugManager::GetRuntimeClassStatic()->GetName(), "FXDebugManager");
    EXPECT_TRUE(ZKRF::IsInChain(FXDebugManager::GetRuntimeClassStatic(), FXManager::GetRuntimeClassStatic()));
    // The kind is worked out from the object handed in: null gives none, a type gives type, a set
    // gives collection. The objects below live on the stack, so a temporary record must not free
    // what it wraps.
    EXPECT_EQ(FXSerializableEffect(nullptr).GetKind(), FXSerializableEffect::kKindNone);
    FXObjectType type(1);
    EXPECT_EQ(FXSerializableEffect(&type).GetKind(), FXSerializableEffect::kKindType);
    FXObjectTypeCollection set;
    EXPECT_EQ(FXSerializableEffect(&set).GetKind(), FXSerializableEffect::kKindCollection);
}

class FXLoadedEffectFiles : public FXTestSupport::ManagerTest {
protected:
    // Same order as in the other fixture: the modules are registered before the base class sets up
    // the manager that the test runs on.
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        ZKSZ::RegisterSerializeModule();
        ManagerTest::SetUp();
    }
};

// A file with both lists, three states and transitions, loaded and run by the manager: the
// instance stays in state 0 until "current tick >= 50" turns true, then enters state 2 and runs
// its action; the other transition never fires.
TEST_F(FXLoadedEffectFiles, ALoadedDefinitionMovesAnInstanceWhenItsConditionTurnsTrue) {
    FXEffectArchiveRecord record;
    record.kind = FXSerializableEffect::kKindType;
    record.first = 40;
    // State 0 runs action 5 and can move to state 1 or 2, state 1 is empty, and state 2 runs
    // action 9. The action ids differ, so the recorded actions show which states were entered.
    auto parts = FXTestSupport::MakeDefinition(0, {{{5}, {{1, 0.0f}, {2, 0.0f}}}, {{}, {}}, {{9}, {}}});
    FXState* s0 = parts->states.GetState(0);
    delete s0->transitions[0].trigger;
    // A constant 0 is never true, so the first transition is skipped and the evaluation has to go
    // on to the second.
    s0->transitions[0].trigger = FXTestSupport::MakeConstantCondition(0);
    delete s0->transitions[1].trigger;
    // The tree for "current tick >= 50". The transition takes over the operator, and the operator
    // its two operands, so nothing here deletes them.
    auto* ge = new FXEvaluatableOperatorGE<zk_int32>();
    ge->left = new FXEvaluatableCurrentTick<zk_int32>();
    ge->right = FXTestSupport::MakeConstantCondition(50);
    s0->transitions[1].trigger = ge;
    record.parts = parts.get();
    const std::vector<std::uint8_t> bytes = ZKTest::SaveEffectArchive(record);
    ZKTest::LoadedEffect loaded = ZKTest::LoadEffectArchive(bytes.data(), bytes.size(), true);
    ASSERT_TRUE(loaded.ok);
    FXObjectType* definition = loaded.root->GetDefinition(manager.get());
    ASSERT_NE(definition, nullptr);
    FXTestSupport::RecordingHandler handler(manager.get(), {});
    // Added before the instance is created, since entering state 0 already offers action 5 and the
    // handler has to see it.
    manager->AddActionHandler(&handler, -1);
    // The definition has to be known before CreateRoot(40), which asks for it by the key stored in
    // record.first.
    adapter.AddDefinition(definition);
    FXEffectInstance* instance = CreateRoot(40);
    ASSERT_NE(instance, nullptr);
    FXState* first = definition->states.GetState(0);
    EXPECT_EQ(instance->currentState, first);
    ASSERT_EQ(handler.offered.size(), 1u);
    EXPECT_EQ(handler.offered[0].first, 5u);
    // The condition works in thousandths of stateTick: 0.049 stays below 50 and gives no target,
    // while 0.05 reaches 50 and gives state 2.
    instance->stateTick = 0.049f;
    EXPECT_EQ(first->EvaluateTransitions(manager.get(), instance), nullptr);
    instance->stateTick = 0.05f;
    FXState* next = first->EvaluateTransitions(manager.get(), instance);
    EXPECT_EQ(next, definition->states.GetState(2));
    // EvaluateTransitions just names the target state; Step is given it and carries out the move,
    // which also runs action 9.
    instance->Step(0.5f, manager.get(), next, 0);
    EXPECT_EQ(instance->currentState, definition->states.GetState(2));
    ASSERT_EQ(handler.offered.size(), 2u);
    EXPECT_EQ(handler.offered[1].first, 9u);
    // The manager lets go of the instance and its definition first. Destroying the root before
    // that would leave it with pointers into freed memory.
    manager->Finalize();
    ZKSZ::DestroyOwned(loaded.root);
}

using FXSerializerBeforeStartup = ::testing::Test;

// The fixture is the plain test class, so no module is registered by its set-up. An empty stream
// will do, as the panic is expected to be about the missing set-up and not about the input.
TEST_F(FXSerializerBeforeStartup, LoadingPanics) {
    ZKIO::ZKMemoryInputStream stream(nullptr, 0);
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
    FXCreatableEffect* root = nullptr;
    const std::string text =
        ZKTest::PanicText([&] { FXSerializer::Load(&root, &reader, ZKKR::GetDefaultHeap(), false); });
    // Searching backwards from position 0 can match just at the start, so this is a test for a
    // prefix. The Japanese words mean "before using FXSerializer".
    EXPECT_EQ(text.rfind("FXSerializerを使う前に", 0), 0u) << text;
}

}  // namespace FXSerializerTest
