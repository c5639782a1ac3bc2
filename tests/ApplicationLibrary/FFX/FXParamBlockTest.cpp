/*
 * Exercises the stored form of a parameter block: checking it, loading it as a copy or in place,
 * storing it back, and building one from live parameters. Most tests take bytes from
 * FXStoredBlockBuilder, damage or adjust single words, then pass them to FXParamBlock::Read, Load
 * or Validate and compare the status and the evaluated records. The builder tests go the other
 * way: FXBuildParamBlock allocates a block and calls back into WriteOne, which writes a parameter
 * through the writer's cursors. CountingAllocator is handed in where a test must show how many
 * blocks were taken or given back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/FXParamRecordFixture.h"
#include "Fixtures/PanicText.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

using namespace FFX;
using ZKTest::FXStoredBlockBuilder;
using ZKTest::FXWord;

namespace FXParamBlockTestDetail {

// The system heap, counting what is allocated and freed.
class CountingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    // The count goes up before the request is forwarded, so a request that the heap turns down is
    // counted too.
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        ++allocations;
        return ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    void Free(void* block) override {
        ++frees;
        ZKForwardingAllocatorTo::Free(block);
    }
    int allocations = 0;
    int frees = 0;
};

// The seed restarts at 5 on each call, so evaluating a record twice gives the same result. The
// runtime array is indexed by the number stored in a runtime-scaled record; it may be null for
// records that hold no such number.
zk_float32 Evaluate(const FXParamRecord* record, zk_float32 time, const zk_float32* runtime) {
    zk_uint32 seed = 5;
    return FXEvaluateParam(record, time, runtime, &seed);
}

// A type-84 block: a constant, a linear sequence, a runtime-scaled constant and a zero record,
// with one runtime linear sequence under key 77.
FXStoredBlockBuilder Yurayura(zk_uint32 runtimeCount = 1) {
    // Records are eight bytes, a code word and then a data offset, so the slots at 24, 32, 40 and
    // 56 keep their offsets at 28, 36, 44 and 60. The tests below patch blocks through those
    // positions.
    FXStoredBlockBuilder b(84, FXParamBlock::GetKnownFixedEnd(84), runtimeCount);
    b.Record(24, 24, {2.0f})
        .Record(32, 4, {FXWord(2), 0.0f, 1.0f, 0.0f, 10.0f})
        .Record(56, 28, {});
    if (runtimeCount > 0) {
        // Code 26 stores a factor and the index of the runtime value it is multiplied by, here 3
        // and index 0.
        b.Record(40, 26, {3.0f, FXWord(0)});
        // Sequence data is a key count, then the ticks, then the values: two keys, at tick 0 with
        // value 1 and at tick 2 with value 5.
        b.Runtime(0, 77, 4, {FXWord(2), 0.0f, 2.0f, 1.0f, 5.0f});
    } else {
        // Without a runtime record, index 0 would be out of range and the block refused, so the
        // slot becomes a plain constant.
        b.Record(40, 24, {3.0f});
    }
    return b;
}

}  // namespace FXParamBlockTestDetail

namespace {

using namespace FXParamBlockTestDetail;

TEST(FXParamBlock, LoadingMakesTheTypesSlotsAndRuntimeRecordsUsable) {
    CountingAllocator heap;
    std::vector<unsigned char> bytes = Yurayura().Bytes();
    FXStoredBlockBuilder withOwner = Yurayura();
    // Word 20 is the owner field, which means nothing in stored bytes; loading must reset it to 0
    // whatever was there.
    withOwner.Put(20, 0xDEADBEEF);
    bytes = withOwner.Bytes();
    // Starts as a failure so that kOk below can only come from Read writing it.
    FXParamBlockStatus status = FXParamBlockStatus::kNoMemory;
    FXParamBlock* block = FXParamBlock::Read(bytes.data(), static_cast<zk_uint32>(bytes.size()), &heap, &status);
    ASSERT_EQ(status, FXParamBlockStatus::kOk);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(block) % 16, 0u);
    EXPECT_EQ(block->owner, 0u);
    ASSERT_EQ(block->runtimeCount, 1u);
    EXPECT_EQ(block->RuntimeKeys()[0], 77u);
    // Runtime records are evaluated first because their results are the input of the fixed ones.
    // Tick 1 is halfway from 0 to 2, so the value is 1 + (5 - 1) / 2 = 3.
    const zk_float32 runtime[1] = {Evaluate(&block->RuntimeRecords()[0], 1.0f, nullptr)};
    EXPECT_EQ(runtime[0], 3.0f);
    EXPECT_EQ(Evaluate(block->RecordAt(24), 0.0f, runtime), 2.0f);
    EXPECT_EQ(Evaluate(block->RecordAt(32), 0.5f, runtime), 5.0f);
    // The factor 3 times the runtime value 3 gives 9.
    EXPECT_EQ(Evaluate(block->RecordAt(40), 0.0f, runtime), 9.0f);
    EXPECT_EQ(Evaluate(block->RecordAt(56), 0.0f, runtime), 0.0f);
    // The record data lies where the stored offsets said.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(RecordData(block->RecordAt(32))),
              block->Bytes() + withOwner.Word(36));
    // Storing it again gives the bytes read (but the owner word).
    std::vector<unsigned char> stored = ZKTest::StoreParamBlock(block);
    // The loaded block has owner 0, so the marker is cleared in the input before the two are
    // compared.
    std::memset(&bytes[20], 0, 4);
    EXPECT_EQ(stored, bytes);
    FXParamBlock::Free(block, &heap);
    EXPECT_EQ(heap.frees, 1);
}

TEST(FXParamBlock, RuntimeTablesStartAfterTheFixedPartAndUnknownTypesKeepTheirFixedPart) {
    std::vector<unsigned char> bytes = Yurayura(0).Bytes();
    FXParamBlock* block = FXParamBlock::Read(bytes.data(), static_cast<zk_uint32>(bytes.size()),
                                             GetSystemHeapAllocator(), nullptr);
    ASSERT_NE(block, nullptr);
    // With a runtime count of 0 both tables are empty and start at the same address, the end of
    // the fixed part.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(block->RuntimeKeys()), block->Bytes() + FXParamBlock::GetKnownFixedEnd(84));
    EXPECT_EQ(reinterpret_cast<unsigned char*>(block->RuntimeRecords()), block->Bytes() + FXParamBlock::GetKnownFixedEnd(84));
    FXParamBlock::Free(block, GetSystemHeapAllocator());

    // Type 200 has no table: its runtime record is relocated, its fixed part left as stored.
    FXStoredBlockBuilder unknown(200, 32, 1);
    unknown.Record(24, 24, {7.0f}).Runtime(0, 1, 24, {4.0f});
    bytes = unknown.Bytes();
    block = FXParamBlock::Read(bytes.data(), static_cast<zk_uint32>(bytes.size()), GetSystemHeapAllocator(), nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Evaluate(&block->RuntimeRecords()[0], 0.0f, nullptr), 4.0f);
    // The offset still equals the stored word, so this record must not be evaluated; the runtime
    // record above was relocated and can be.
    EXPECT_EQ(block->RecordAt(24)->dataOffset, static_cast<zk_int32>(unknown.Word(28)));
    FXParamBlock::Free(block, GetSystemHeapAllocator());
}

TEST(FXParamBlock, RunTimeWordsOfTypes70And71AreCleared) {
    struct Case {
        zk_int32 type;
        zk_uint32 words;
        zk_uint32 vertices;
    };
    // For type 71 the word at 232 is set to 4, the words at 236, 240, 244 and 248 must be cleared,
    // and the one at 252 must survive. Type 70 has the same arrangement starting at 308.
    for (const Case c : {Case{71, 236, 232}, Case{70, 312, 308}}) {
        FXStoredBlockBuilder b(c.type, FXParamBlock::GetKnownFixedEnd(c.type), 0);
        zk_uint32 count = 0;
        const zk_uint16* slots = FXParamBlock::GetRecordSlots(c.type, &count);
        // A known type needs a valid record in each of its slots, and code 28, the zero record, is
        // valid without data.
        for (zk_uint32 i = 0; i < count; ++i) b.Record(slots[i], 28, {});
        b.Put(c.vertices, 4);
        for (zk_uint32 i = 0; i < 4; ++i) b.Put(c.words + 4 * i, 0x11111111u * (i + 1));
        b.Put(c.words + 16, 0x55555555u);  // beyond the four words: kept
        std::vector<unsigned char> bytes = b.Bytes();
        FXParamBlock* block = FXParamBlock::Read(bytes.data(), static_cast<zk_uint32>(bytes.size()),
                                                 GetSystemHeapAllocator(), nullptr);
        ASSERT_NE(block, nullptr) << c.type;
        zk_uint32 words[5];
        std::memcpy(words, block->Bytes() + c.words, sizeof(words));
        // The four patterns are nonzero, so a single word left uncleared makes the combined value
        // nonzero.
        EXPECT_EQ(words[0] | words[1] | words[2] | words[3], 0u) << c.type;
        EXPECT_EQ(words[4], 0x55555555u) << c.type;
        FXParamBlock::Free(block, GetSystemHeapAllocator());
    }
}

// Each case damages one thing in a valid block and names the status that must result. The spoil
// function also gets the builder, whose Word gives the stored data offsets.
TEST(FXParamBlock, BlocksThatBreakTheFormatAreRefused) {
    struct Case {
        const char* what;
        void (*spoil)(FXStoredBlockBuilder& b, std::vector<unsigned char>& bytes);
        FXParamBlockStatus status;
    };
    const Case cases[] = {
        {"size word", [](FXStoredBlockBuilder&, std::vector<unsigned char>& v) { v.push_back(0); },
         FXParamBlockStatus::kSizeMismatch},
        {"negative size",
         [](FXStoredBlockBuilder&, std::vector<unsigned char>& v) {
             const zk_int32 s = -1;
             std::memcpy(&v[4], &s, 4);
         },
         FXParamBlockStatus::kSizeMismatch},
        {"code 29",
         [](FXStoredBlockBuilder&, std::vector<unsigned char>& v) {
             const zk_uint32 c = 29;
             std::memcpy(&v[24], &c, 4);
         },
         FXParamBlockStatus::kBadCode},
        {"no keys",
         [](FXStoredBlockBuilder& b, std::vector<unsigned char>& v) {
             // The word at 36 is the data offset of the linear sequence at slot 32, and its data
             // begins with the key count.
             const zk_uint32 n = 0;
             std::memcpy(&v[b.Word(36)], &n, 4);
         },
         FXParamBlockStatus::kBadKeyCount},
        {"too many keys",
         [](FXStoredBlockBuilder& b, std::vector<unsigned char>& v) {
             // At eight bytes a key this count needs about 16 GiB, more than 32 bits can express,
             // so a wrapped size must not pass the bounds check.
             const zk_uint32 n = 0x7FFFFFFF;
             std::memcpy(&v[b.Word(36)], &n, 4);
         },
         FXParamBlockStatus::kDataOutside},
        {"runtime index",
         [](FXStoredBlockBuilder& b, std::vector<unsigned char>& v) {
             // The second data word of slot 40 is the runtime index. With one runtime record only
             // index 0 is valid.
             const zk_uint32 k = 1;
             std::memcpy(&v[b.Word(44) + 4], &k, 4);
         },
         FXParamBlockStatus::kBadRuntimeIndex},
        {"data past the end",
         [](FXStoredBlockBuilder&, std::vector<unsigned char>& v) {
             // The constant needs four bytes and two are left.
             const zk_uint32 at = static_cast<zk_uint32>(v.size()) - 2;
             std::memcpy(&v[28], &at, 4);
         },
         FXParamBlockStatus::kDataOutside},
        {"data in the header",
         [](FXStoredBlockBuilder&, std::vector<unsigned char>& v) {
             const zk_uint32 at = 4;
             std::memcpy(&v[28], &at, 4);
         },
         FXParamBlockStatus::kDataOutside},
        {"runtime records outside",
         [](FXStoredBlockBuilder&, std::vector<unsigned char>& v) {
             // A runtime record takes eight bytes and four are left.
             const zk_uint32 at = static_cast<zk_uint32>(v.size()) - 4;
             std::memcpy(&v[16], &at, 4);
         },
         FXParamBlockStatus::kRuntimeTables},
        {"runtime records over the slots",
         [](FXStoredBlockBuilder&, std::vector<unsigned char>& v) {
             const zk_uint32 at = 24;
             std::memcpy(&v[16], &at, 4);
         },
         FXParamBlockStatus::kRuntimeTables},
        {"runtime count",
         [](FXStoredBlockBuilder&, std::vector<unsigned char>& v) {
             // Multiplied by four or by eight, this count wraps to 0 in 32 bits, yet the tables
             // must still be refused.
             const zk_uint32 n = 0x40000000;
             std::memcpy(&v[8], &n, 4);
         },
         FXParamBlockStatus::kRuntimeTables},
        {"cyclic period 0",
         [](FXStoredBlockBuilder& b, std::vector<unsigned char>& v) {
             // Code 16 is the cyclic linear sequence, whose last tick is its period. That tick
             // lies eight bytes into the data, after the count and the first tick.
             const zk_uint32 code = 16;
             const zk_float32 last = 0.0f;
             std::memcpy(&v[32], &code, 4);
             std::memcpy(&v[b.Word(36) + 8], &last, 4);
         },
         FXParamBlockStatus::kBadPeriod},
    };
    for (const Case& c : cases) {
        FXStoredBlockBuilder b = Yurayura();
        std::vector<unsigned char> bytes = b.Bytes();
        c.spoil(b, bytes);
        CountingAllocator heap;
        // Starts as kOk, so a refusal that forgot to report its status would fail the comparison.
        FXParamBlockStatus status = FXParamBlockStatus::kOk;
        EXPECT_EQ(FXParamBlock::Read(bytes.data(), static_cast<zk_uint32>(bytes.size()), &heap, &status), nullptr)
            << c.what;
        EXPECT_EQ(status, c.status) << c.what << ": " << FXParamBlockStatusText(status);
        // The whole check runs before memory is requested, so a refused block costs no allocation.
        EXPECT_EQ(heap.allocations, 0) << c.what;
        EXPECT_EQ(FXParamBlock::Validate(bytes.data(), static_cast<zk_uint32>(bytes.size())), c.status) << c.what;
    }
    // Too short for the type's fixed part, or for a header.
    FXStoredBlockBuilder shortBlock(84, 40, 0);
    std::vector<unsigned char> bytes = shortBlock.Bytes();
    // The fixed part ends at 40, before the slots at 40 and 56 that type 84 has.
    EXPECT_EQ(FXParamBlock::Validate(bytes.data(), static_cast<zk_uint32>(bytes.size())), FXParamBlockStatus::kTooSmall);
    EXPECT_EQ(FXParamBlock::Validate(bytes.data(), 20), FXParamBlockStatus::kTooSmall);
}

TEST(FXParamBlock, LoadInPlaceChecksFirstAndLeavesARefusedBlockAsRead) {
    std::vector<unsigned char> bytes = Yurayura().Bytes();
    alignas(16) unsigned char storage[256];
    ASSERT_LE(bytes.size(), sizeof(storage));
    std::memcpy(storage, bytes.data(), bytes.size());
    auto* block = reinterpret_cast<FXParamBlock*>(storage);
    // The size passed in must equal the size word exactly. Four bytes less is refused, and the
    // untouched storage can then be loaded with the right size.
    EXPECT_EQ(FXParamBlock::Load(block, static_cast<zk_uint32>(bytes.size()) - 4), FXParamBlockStatus::kSizeMismatch);
    EXPECT_EQ(std::memcmp(storage, bytes.data(), bytes.size()), 0);
    ASSERT_EQ(FXParamBlock::Load(block, static_cast<zk_uint32>(bytes.size())), FXParamBlockStatus::kOk);
    EXPECT_EQ(Evaluate(block->RecordAt(24), 0.0f, nullptr), 2.0f);
}

class FXParamBlockBuilder : public FXTestSupport::EnvironmentTest {};

struct BuildContext {
    const FXParam* value;
};

// Callback for FXBuildParamBlock. WriteCurve advances the writer's cursors, and the builder later
// compares what was written with the data size promised in the layout.
bool WriteOne(FXParamBlockWriter* w, void* context) {
    const FXParam* value = static_cast<BuildContext*>(context)->value;
    return value->WriteCurve(w->block, w->Slot(24), &w->dataCursor, &w->runtimeCursor, &w->runtimeIndex, 0);
}

// Reports more than it writes (one that wrote more would already have run past the block).
class MisreportingParam : public FXFloatSequenceParamRandomSingleBase {
public:
    MisreportingParam() : FXFloatSequenceParamRandomSingleBase(1.0f, 2.0f) {}
    // The base class writes 12 bytes, so a layout made from this answer is four bytes too large.
    zk_uint32 GetCurveDataSize(zk_int32) const override { return 16; }
};

TEST_F(FXParamBlockBuilder, BuildsStoresAndReloadsABlock) {
    FXFloatSequenceParamRandomSingleBase value(1.0f, 3.0f);
    BuildContext context{&value};
    CountingAllocator heap;
    // The cone emitter's layout: three records, then its emission type (0 here).
    const FXParamBlockLayout layout{28, 28, 0, 0, value.GetCurveDataSize(0)};
    FXParamBlock* block = FXBuildParamBlock(layout, &heap, &WriteOne, &context, "Source/Test/Builder", 12);
    ASSERT_NE(block, nullptr);
    // A 24-byte header, 28 bytes of fixed part and 12 bytes of data for the random range.
    EXPECT_EQ(block->size, 24 + 28 + 12);
    EXPECT_EQ(block->type, 28);
    EXPECT_EQ(block->RecordAt(24)->type, 25u);
    // Slots 32 and 40 stay zero-filled: code 0 with no data is not a valid record, but a stored
    // block must hold valid records in every slot, so make them zero records before storing.
    FXParameterUtility::WriteZero(block->RecordAt(32));
    FXParameterUtility::WriteZero(block->RecordAt(40));
    std::vector<unsigned char> stored = ZKTest::StoreParamBlock(block);
    FXParamBlock* loaded = FXParamBlock::Read(stored.data(), static_cast<zk_uint32>(stored.size()), &heap, nullptr);
    ASSERT_NE(loaded, nullptr);
    // The record is a random range, so both evaluations start from equal seeds to draw the same
    // number.
    zk_uint32 a = 9;
    zk_uint32 b = 9;
    EXPECT_EQ(FXEvaluateParam(loaded->RecordAt(24), 0.0f, nullptr, &a),
              FXEvaluateParam(block->RecordAt(24), 0.0f, nullptr, &b));
    FXParamBlock::Free(loaded, &heap);
    FXParamBlock::Free(block, &heap);
    EXPECT_EQ(heap.frees, heap.allocations);
}

TEST_F(FXParamBlockBuilder, AFailedWriteFreesTheBlockOnceAndAWrongSizeStops) {
    std::unique_ptr<FXFloatSequenceParamReal> empty(new FXFloatSequenceParamReal());
    empty->SetKeyCount(2, nullptr);
    struct Failing {
        static bool Write(FXParamBlockWriter*, void*) { return false; }
    };
    CountingAllocator heap;
    BuildContext context{empty.get()};
    // When the callback returns false the builder frees its own block and returns null, so the
    // caller has nothing to release.
    EXPECT_EQ(FXBuildParamBlock(FXParamBlockLayout{28, 24, 0, 0, 8}, &heap, &Failing::Write, &context, "x", 1),
              nullptr);
    EXPECT_EQ(heap.allocations, 1);
    EXPECT_EQ(heap.frees, 1);

    MisreportingParam liar;
    BuildContext lying{&liar};
    // The heap already counts one free from the failed write, so the check below is relative to
    // this.
    const int freed = heap.frees;
    EXPECT_EQ(ZKTest::PanicText([&] {
                  FXBuildParamBlock(FXParamBlockLayout{28, 24, 0, 0, liar.GetCurveDataSize(0)}, &heap, &WriteOne,
                                    &lying, "Source/Particle/Impl/FXClusterEmitter_Cone", 90);
              }),
              "!!invalid parameter size!!\n");
    EXPECT_EQ(heap.frees, freed + 1);
}

}  // namespace
