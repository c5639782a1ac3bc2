// The cluster emitters: registration, conversion into blocks and the common record, the shared
// emission routines, every shape, the equal-distance trail and the order of each shape's draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterComponents.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterArea.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterBox.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterCone.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Math/ZKFloatSelect.h"
#include "ClassLibrary/Core/Math/ZKLaneMath.h"
#include "Fixtures/FXClusterTestRecord.h"
#include "Fixtures/FXParamListBuilder.h"
#include "Fixtures/FXParamRecordFixture.h"
#include "Fixtures/PanicText.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace FXClusterEmitterTest {

using namespace FFX;
using ZKTest::FXClusterTestRandom;
using ZKTest::FXClusterTestRecord;

// Forwards to the system heap and counts aligned allocations and frees, so the fixture can demand
// that they balance at the end of a test.
class CountingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingHeap() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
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

// One list entry: a constant or random float range (a value record), or an int.
struct E {
    // Selects how the list constructor reads the other two fields; anything other than 'i' is
    // added as a range.
    char kind;  // 'f' range, 'i' int
    // For an int entry this holds the value as a float and hi is ignored. The cast back is exact
    // for integers up to 2^24, far above the values used here.
    zk_float32 lo;
    zk_float32 hi;
};
E F(zk_float32 v) { return {'f', v, v}; }
E R(zk_float32 lo, zk_float32 hi) { return {'f', lo, hi}; }
E I(zk_int32 v) { return {'i', static_cast<zk_float32>(v), 0.0f}; }

// Entry 0 is not read by any emitter; entries 1 ... follow.
struct List {
    ZKTest::FXParamListBuilder builder;
    FXParamList* list = nullptr;
    // The leading Int(0) shifts everything by one, so the first value in the braces becomes entry
    // 1. A list of eight values therefore has nine entries, which is the number the cone converter
    // requires.
    List(std::initializer_list<E> entries, zk_int32 formatCount = -1) {
        builder.Int(0);
        for (const E& e : entries) {
            if (e.kind == 'i') {
                builder.Int(static_cast<zk_int32>(e.lo));
            } else {
                builder.Range(e.lo, e.hi);
            }
        }
        // The pointer is taken once, after the last entry. A test that adds entries through the
        // builder later has to call Get again and store the result.
        list = builder.Get(formatCount);
    }
    // The index counts the leading entry, so At(4) is the fourth value passed to the constructor.
    FXParam* At(zk_int32 i) const { return list->items[i]; }
};

// Lists that every converter accepts, with the emitter's fields named in the comments.
List ConeList(zk_float32 halfAngle, zk_float32 bias, E speed, zk_int32 emissionType = 0) {
    // 1 half angle, 2 bias, 3 speed, 4 w, 5 h, 6 emission type, 7 square, 8 d
    return List({F(halfAngle), F(bias), speed, F(4), F(5), I(emissionType), I(7), F(8)});
}
// The elliptic cone and the pyramid share this layout, so one helper serves both. The emission
// type sits at entry 8 here, not at 6 as in the cone's list.
List TwoAngleList(zk_float32 ax, zk_float32 ay, zk_float32 bias, E speed, zk_int32 emissionType = 0) {
    // 1 ax, 2 ay, 3 bias, 4 speed, 5 w, 6 h, 7 d, 8 emission type, 9 square
    return List({F(ax), F(ay), F(bias), speed, F(5), F(6), F(7), I(emissionType), I(9)});
}
List BoxList(zk_float32 sx, zk_float32 sy, zk_float32 sz, zk_float32 halfAngle, E speed, zk_int32 fill,
             zk_int32 emitType = -1) {
    // 1-3 sizes, 4 half angle, 5 bias, 6 speed, 7 w, 8 h, 9 fill, 10 square, 11 -, 12 d, 13 emit type
    if (emitType < 0)
        return List({F(sx), F(sy), F(sz), F(halfAngle), F(0), speed, F(7), F(8), I(fill), I(10), F(11), F(12)});
    // A negative emitType leaves entry 13 out altogether instead of storing -1. That yields a list
    // of 13 entries, the minimum for the box, and lets a test see the default.
    return List(
        {F(sx), F(sy), F(sz), F(halfAngle), F(0), speed, F(7), F(8), I(fill), I(10), F(11), F(12), I(emitType)});
}
// The first three values and entry 9 keep the later entries at their positions. The spacing comes
// last, so the list has 14 entries and dropping one makes it too short.
List EqualList(zk_float32 halfAngle, E speed, zk_float32 spacing, zk_int32 emitType = 0) {
    // 4 half angle, 5 bias, 6 speed, 7 w, 8 h, 9 -, 10 square, 11 d, 12 emit type, 13 spacing
    return List({F(1), F(2), F(3), F(halfAngle), F(0), speed, F(7), F(8), I(0), I(10), F(11), I(emitType),
                 F(spacing)});
}
List CircleList(zk_float32 radius, zk_float32 halfAngle, E speed, zk_float32 radialBias, zk_int32 simple = -1) {
    // 1 radius, 2 half angle, 3 bias, 4 speed, 5 w, 6 h, 7 emission type, 8 square, 9 radial bias, 10 d,
    // 11 simple distribution
    if (simple < 0) return List({F(radius), F(halfAngle), F(0), speed, F(5), F(6), I(0), I(8), F(radialBias), F(10)});
    // A simple value below 0 takes the branch above and omits entry 11, so the converter's default
    // applies; 0 and 1 are stored as given.
    return List({F(radius), F(halfAngle), F(0), speed, F(5), F(6), I(0), I(8), F(radialBias), F(10), I(simple)});
}
// The centre weight is optional: this list has 11 entries while the converter needs 10. Entries 11
// and 12, colour and height, are added by the test that needs them.
List SquareList(zk_float32 width, zk_float32 halfAngle, E speed, zk_float32 centreWeight) {
    // 1 width, 2 half angle, 3 bias, 4 speed, 5 w, 6 h, 7 emission type, 8 square, 9 d, 10 centre weight
    return List({F(width), F(halfAngle), F(0), speed, F(5), F(6), I(0), I(8), F(9), F(centreWeight)});
}
List SphereList(zk_float32 radius, zk_float32 halfAngle, E speed, zk_int32 fill, zk_int32 simple = -1) {
    // 1 radius, 2 half angle, 3 bias, 4 speed, 5 w, 6 h, 7 fill, 8 square, 9 d, 10 simple distribution
    if (simple < 0) return List({F(radius), F(halfAngle), F(0), speed, F(5), F(6), I(fill), I(8), F(9)});
    return List({F(radius), F(halfAngle), F(0), speed, F(5), F(6), I(fill), I(8), F(9), I(simple)});
}

// The signature shared by the shapes' converters: it fills the common record, reads the list,
// allocates from the heap and returns a block, or null when the list is refused. It lets one loop
// run over all shapes.
typedef void* (*ConvertFn)(FXClusterCommonParams*, const FXParamList*, ZKKR::ZKAllocator*);

// Owns what the tests build. Blocks and emitters come from the counting heap and are kept in two
// vectors until TearDown gives them back and compares the counts, so a leak on a refused
// conversion fails the test too.
class FXClusterEmitters : public FXTestSupport::EnvironmentTest {
protected:
    void TearDown() override {
        // Emitters go before blocks because an emitter refers to its block. release() hands over
        // the pointer, and FXDestroyComponent returns the memory to the heap it came from.
        for (auto& e : m_emitters) FXDestroyComponent(e.release(), &m_heap);
        for (void* b : m_blocks) FXParamBlock::Free(static_cast<FXParamBlock*>(b), &m_heap);
        // Placed after both loops, since the counts can only match once everything the fixture
        // tracks is freed. A block made without Convert must be added to m_blocks or freed by the
        // test itself.
        EXPECT_EQ(m_heap.allocations, m_heap.frees);
        FXTestSupport::EnvironmentTest::TearDown();
    }
    void* Convert(ConvertFn convert, const List& list, FXClusterCommonParams* common = nullptr) {
        // Stands in when the caller has no interest in the common record. It dies with this call,
        // so a test that inspects the record has to pass its own.
        FXClusterCommonParams scratch{};
        void* block = convert(common != nullptr ? common : &scratch, list.list, &m_heap);
        if (block != nullptr) m_blocks.push_back(block);
        return block;
    }
    // Converts the list and creates an emitter on the resulting block; null means that either step
    // failed. The cluster's placement should be set beforehand where it matters, because the
    // equal-distance emitter takes its starting point at creation. The cluster is a local of the
    // test body and is gone by TearDown, so emitters may only emit while the body runs.
    FXClusterEmitter* Make(ConvertFn convert, const List& list, FXClusterTestRecord& cluster) {
        void* block = Convert(convert, list);
        if (block == nullptr) return nullptr;
        auto* emitter = static_cast<FXClusterEmitter*>(FXCreateClusterEmitter(block, cluster.Get(), &m_heap));
        if (emitter != nullptr) m_emitters.emplace_back(emitter);
        return emitter;
    }
    struct NoDelete {
        // Does nothing on purpose: the emitters sit in heap memory that plain delete must not
        // touch, and TearDown destroys them through FXDestroyComponent.
        void operator()(FXClusterEmitter*) const {}
    };
    CountingHeap m_heap;
    std::vector<void*> m_blocks;
    std::vector<std::unique_ptr<FXClusterEmitter, NoDelete>> m_emitters;
};

zk_float32 Length(zk_float32 x, zk_float32 y, zk_float32 z) { return std::sqrt(x * x + y * y + z * z); }

// --- registration ---------------------------------------------------------------------------

TEST_F(FXClusterEmitters, StartUpRegistersTheEightEmittersInOrderAndTheChainStopsAtTheFirstFailure) {
    const zk_int32 order[] = {28, 29, 30, 31, 32, 117, 33, 45};
    // These are the type codes in the order in which start-up registers them. The loop below
    // depends on that order to know which codes precede a failure.
    for (zk_int32 id : order) EXPECT_TRUE(FXIsClusterEmitterType(id)) << id;
    EXPECT_FALSE(FXClusterEmitter_Cone::Register());  // a code registers once
    EXPECT_FALSE(FXClusterEmitter_FoursidedPyramid::Register());

    zk_int32 count = 0;
    const FXStartupRegistrationFn* chain = FXGetClusterComponentRegistrations(&count);
    ASSERT_EQ(count, 11);
    for (int k = 0; k < 8; ++k) {
        // Each round begins with an empty registry. Codes left over from start-up or from the
        // previous round would make the chain fail at its first link.
        FXFinalizeClusterTypeRegistry();
        ASSERT_TRUE(FXInitializeClusterTypeRegistry(ZKKR::GetDefaultHeap()));
        // Takes the k-th code before the chain runs, so the chain's own registration of that code
        // is refused. With k = 2, codes 28 and 29 register normally, 30 is taken here, and 31
        // onwards must stay unregistered.
        ASSERT_TRUE(FXRegisterClusterEmitter(order[k], &FXClusterEmitter_Cone::BuildParam, nullptr));
        bool ok = true;
        // Mirrors start-up: the functions run in order and the first false ends the chain.
        for (zk_int32 i = 0; ok && i < count; ++i) ok = chain[i]();
        EXPECT_FALSE(ok);
        // Everything before the taken code registered, nothing after it.
        for (int j = 0; j < 8; ++j) EXPECT_EQ(FXIsClusterEmitterType(order[j]), j <= k) << k << " " << j;
        // Code 55 belongs to a movement registered by a later link, so it shows that the chain did
        // not continue past the emitters.
        EXPECT_FALSE(FXIsClusterMovementType(55)) << k;
    }
}

// --- converters -----------------------------------------------------------------------------

struct ShapeCase {
    // Printed with a failed check, because all shapes run through the same loops.
    const char* name;
    ConvertFn convert;
    zk_int32 type;
    // Byte offset at which the block's fixed fields end; the variable curve data is counted on top
    // of it.
    zk_uint32 fixedEnd;
    // Number of value records in the block. One of them is the zero bias, which takes no data, so
    // a cone block is 52 + 4 * 2 = 60 bytes.
    zk_int32 records;
    // A factory rather than a stored list, so every use gets a fresh list with its own builder.
    std::function<List()> list;
    // Counts entry 0 as well. It is the smallest accepted count, not the length of the sample
    // list: the square needs 10 and its sample has 11.
    zk_int32 required;  // entries the list must hold
};

// One row per shape. EachShapeDrawsInItsOrder holds an array indexed in parallel with these rows,
// so a row that is added or moved has to change there too.
std::vector<ShapeCase> Shapes() {
    return {
        {"cone", &FXClusterEmitter_Cone::Convert, 28, 52, 3, [] { return ConeList(30, 0, F(2)); }, 9},
        {"square", &FXClusterEmitter_Square::Convert, 29, 76, 6, [] { return SquareList(2, 30, F(2), 0.5f); }, 10},
        {"circle", &FXClusterEmitter_Circle::Convert, 30, 68, 4, [] { return CircleList(2, 30, F(2), 0.5f); }, 11},
        {"sphere", &FXClusterEmitter_Sphere::Convert, 31, 64, 4, [] { return SphereList(2, 30, F(2), 0); }, 10},
        {"box", &FXClusterEmitter_Box::Convert, 32, 80, 6, [] { return BoxList(2, 4, 6, 30, F(2), 0); }, 13},
        {"equal", &FXClusterEmitter_EqualDistance::Convert, 117, 88, 7, [] { return EqualList(30, F(2), 0.5f); }, 14},
        {"elliptic", &FXClusterEmitter_EllipticCone::Convert, 33, 60, 4,
         [] { return TwoAngleList(30, 20, 0, F(2)); }, 10},
        {"pyramid", &FXClusterEmitter_FoursidedPyramid::Convert, 45, 60, 4,
         [] { return TwoAngleList(30, 20, 0, F(2)); }, 10},
    };
}

TEST_F(FXClusterEmitters, EveryConverterBuildsAStorableBlockAndRefusesShortOrMissingLists) {
    for (const ShapeCase& c : Shapes()) {
        List list = c.list();
        auto* block = static_cast<FXParamBlock*>(Convert(c.convert, list));
        ASSERT_NE(block, nullptr) << c.name;
        EXPECT_EQ(block->type, c.type) << c.name;
        // Each record but the zero bias is a non-zero constant: 4 data bytes.
        EXPECT_EQ(block->size, static_cast<zk_int32>(c.fixedEnd) + 4 * (c.records - 1)) << c.name;
        EXPECT_EQ(block->runtimeCount, 0u) << c.name;
        // The records sit where the stored-block check and relocation expect them.
        std::vector<unsigned char> stored = ZKTest::StoreParamBlock(block);
        // Starts as a failure value, so the check for kOk passes only if Read has really set it.
        FXParamBlockStatus status = FXParamBlockStatus::kNoMemory;
        FXParamBlock* loaded =
            FXParamBlock::Read(stored.data(), static_cast<zk_uint32>(stored.size()), &m_heap, &status);
        EXPECT_EQ(status, FXParamBlockStatus::kOk) << c.name;
        // This copy was read back by the test and is not in m_blocks, so it is freed here to keep
        // the heap counts level.
        FXParamBlock::Free(loaded, &m_heap);
        // A stored block must hold the whole fixed part, and its emission or emit type must be one
        // the emitter can run with.
        EXPECT_EQ(FXParamBlock::GetKnownFixedEnd(c.type), c.fixedEnd) << c.name;
        // Byte offset of the emission or emit type. The box and equal distance keep it at 76, the
        // sphere has none (0 skips the check), and in the rest it is the last fixed word: 52 - 4 =
        // 48 for the cone.
        const zk_uint32 selector = c.type == 31 ? 0 : (c.type == 32 || c.type == 117 ? 76 : c.fixedEnd - 4);
        if (selector != 0) {
            // The first value out of range. Emit types run from 0 to 6 and emission types from 0
            // to 3, so the limit and -1 test both ends.
            const zk_int32 limit = c.type == 32 || c.type == 117 ? 7 : 4;
            for (zk_int32 bad : {limit, -1}) {
                // Patches only the stored bytes. The live block stays intact, and the second round
                // overwrites the first bad value.
                std::memcpy(stored.data() + selector, &bad, 4);
                EXPECT_EQ(FXParamBlock::Validate(stored.data(), static_cast<zk_uint32>(stored.size())),
                          FXParamBlockStatus::kBadField)
                    << c.name;
            }
        }

        // One entry short, or no list: no block.
        ZKTest::FXParamListBuilder shortBuilder;
        ZKTest::FXBorrowedList shortList(*list.list);
        // Lowers the count and leaves the entries in place, so the refusal must come from the
        // count check and not from a missing entry. For the cone, 9 becomes 8.
        shortList.list.count = c.required - 1;
        FXClusterCommonParams common{};
        EXPECT_EQ(c.convert(&common, &shortList.list, &m_heap), nullptr) << c.name;
        EXPECT_EQ(c.convert(&common, nullptr, &m_heap), nullptr) << c.name;
        // A refused conversion leaves the common record unfilled, so a caller does not pick up
        // half of one.
        EXPECT_EQ(common.width, nullptr) << c.name;
        // A missing entry where a record goes fails too.
        std::vector<FXParam*> entries(list.list->items, list.list->items + list.list->count);
        // Entry 1 feeds a value record in every layout, so one index serves all the shapes. The
        // list's length is valid here, which separates this case from the short list.
        entries[1] = nullptr;
        ZKTest::FXBorrowedList wrong(entries.data(), list.list->count, list.list->headCount);
        EXPECT_EQ(c.convert(&common, &wrong.list, &m_heap), nullptr) << c.name;
    }
}

TEST_F(FXClusterEmitters, ConvertersFillTheirFieldsAndTheCommonRecord) {
    {
        List list = ConeList(30, 0, F(2), 3);
        FXClusterCommonParams common{};
        auto* block = static_cast<FXParamBlock*>(Convert(&FXClusterEmitter_Cone::Convert, list, &common));
        ASSERT_NE(block, nullptr);
        // Offset 48 is the cone's last fixed word, its emission type.
        EXPECT_EQ(FXEmitterBlockWord(block, 48), 3);
        // The common record holds pointers to the list's own entries, so addresses are compared,
        // not values.
        EXPECT_EQ(common.width, list.At(4));
        EXPECT_EQ(common.height, list.At(5));
        EXPECT_EQ(common.depth, list.At(8));
        // The cone's list ends at entry 8 and carries no colour, so the shared default is filled
        // in.
        EXPECT_EQ(common.colour, static_cast<FXParam*>(FXParameterUtility::GetDefaultRGBAParam()));
        EXPECT_EQ(common.square, 7);
    }
    {
        List without = BoxList(2, 4, 6, 30, F(2), 1);
        FXClusterCommonParams common{};
        auto* block = static_cast<FXParamBlock*>(Convert(&FXClusterEmitter_Box::Convert, without, &common));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(FXEmitterBlockWord(block, 72), 1);
        // Entry 13 was left out, and the emit type then falls back to 0.
        EXPECT_EQ(FXEmitterBlockWord(block, 76), 0);
        EXPECT_EQ(common.width, without.At(7));
        EXPECT_EQ(common.height, without.At(8));
        EXPECT_EQ(common.depth, without.At(12));
        EXPECT_EQ(common.square, 10);
        List with = BoxList(2, 4, 6, 30, F(2), 1, 5);
        with.builder.Range(0.5f, 0.5f);  // entry 14: colour
        // The list had entries 0 to 13, so the added one is entry 14. The pointer has to be
        // fetched again to take in the new entry.
        with.list = with.builder.Get();
        block = static_cast<FXParamBlock*>(Convert(&FXClusterEmitter_Box::Convert, with, &common));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(FXEmitterBlockWord(block, 76), 5);
        EXPECT_EQ(common.colour, with.At(14));
    }
    for (ConvertFn convert : {&FXClusterEmitter_Circle::Convert, &FXClusterEmitter_Sphere::Convert}) {
        List list = convert == &FXClusterEmitter_Circle::Convert ? CircleList(2, 30, F(2), 0.25f)
                                                                  : SphereList(2, 30, F(2), 1);
        auto* block = static_cast<FXParamBlock*>(Convert(convert, list));
        ASSERT_NE(block, nullptr);
        // The circle and the sphere both keep the flag at offset 60, and it defaults to 1 when the
        // list ends before it.
        EXPECT_EQ(FXEmitterBlockWord(block, 60), 1);  // simple distribution without its entry
    }
    {
        List list = CircleList(2, 30, F(2), 0.25f, 0);
        auto* block = static_cast<FXParamBlock*>(Convert(&FXClusterEmitter_Circle::Convert, list));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(FXEmitterBlockWord(block, 60), 0);
        zk_float32 radialBias = 0.0f;
        // The circle's radial bias is a plain float in the fixed part, not a value record, so the
        // bytes are copied out directly instead of being evaluated.
        std::memcpy(&radialBias, block->Bytes() + 56, 4);
        EXPECT_EQ(radialBias, 0.25f);
    }
}

TEST_F(FXClusterEmitters, TheSquareReadsItsOwnHeightOnlyFromFormatsOfThirteenEntries) {
    for (zk_int32 format : {12, 13}) {
        List list = SquareList(2, 30, F(2), 0.5f);
        list.builder.Range(11, 11);  // entry 11: colour
        list.builder.Range(7, 7);    // entry 12: height
        // Both rounds have the same 13 entries and differ only in the format number. The outcome
        // therefore depends on the format and not on how long the list is.
        list.list = list.builder.Get(format);
        auto* block = static_cast<FXParamBlock*>(Convert(&FXClusterEmitter_Square::Convert, list));
        ASSERT_NE(block, nullptr) << format;
        // The record at offset 32 is the height. Format 13 reads 7 from entry 12; format 12
        // ignores that entry and uses the width, 2, for both sides.
        EXPECT_EQ(FXEvaluateEmitterRecord(block, 32, 0.0f, nullptr, 0), format >= 13 ? 7.0f : 2.0f);
        // Without a centre-weight entry the weight is the default 0.
    }
    List shortList = SquareList(2, 30, F(2), 0.5f);
    shortList.list = shortList.builder.Get(13);  // the format promises entry 12, the list lacks it
    EXPECT_EQ(Convert(&FXClusterEmitter_Square::Convert, shortList), nullptr);
    // Nine values plus entry 0 make ten entries, the minimum, so the centre weight at entry 10 is
    // absent.
    List noWeight({F(2), F(30), F(0), F(2), F(5), F(6), I(0), I(8), F(9)});
    auto* block = static_cast<FXParamBlock*>(Convert(&FXClusterEmitter_Square::Convert, noWeight));
    ASSERT_NE(block, nullptr);
    // The default weight is stored as a real record of the zero kind, so the emitter can evaluate
    // it like any other.
    EXPECT_EQ(block->RecordAt(56)->type, kCurveZero);
}

TEST_F(FXClusterEmitters, EmissionAndEmitTypesOutOfRangeAreRefused) {
    EXPECT_EQ(Convert(&FXClusterEmitter_Cone::Convert, ConeList(30, 0, F(2), 4)), nullptr);
    EXPECT_EQ(Convert(&FXClusterEmitter_Cone::Convert, ConeList(30, 0, F(2), -1)), nullptr);
    EXPECT_EQ(Convert(&FXClusterEmitter_EllipticCone::Convert, TwoAngleList(1, 1, 0, F(1), 4)), nullptr);
    // Together with the last line of this test this pins the upper end: emit type 7 is refused and
    // 6 is accepted.
    EXPECT_EQ(Convert(&FXClusterEmitter_Box::Convert, BoxList(1, 1, 1, 0, F(1), 0, 7)), nullptr);
    EXPECT_EQ(Convert(&FXClusterEmitter_EqualDistance::Convert, EqualList(0, F(1), 1, 7)), nullptr);
    // Built by hand because CircleList fixes entry 7 at 0; here the emission type is 9.
    List circle({F(1), F(1), F(0), F(1), F(5), F(6), I(9), I(8), F(0), F(10)});
    EXPECT_EQ(Convert(&FXClusterEmitter_Circle::Convert, circle), nullptr);
    EXPECT_NE(Convert(&FXClusterEmitter_Box::Convert, BoxList(1, 1, 1, 0, F(1), 0, 6)), nullptr);
}

// Reports more data than it writes.
class MisreportingParam : public FXFloatSequenceParamRandomSingleBase {
public:
    MisreportingParam() : FXFloatSequenceParamRandomSingleBase(1.0f, 2.0f) {}
    // Claims 16 bytes whatever it is asked, which disagrees with what the base class writes for
    // its range. The converters compare the two and must panic on a mismatch.
    zk_uint32 GetCurveDataSize(zk_int32) const override { return 16; }
};

TEST_F(FXClusterEmitters, ADataSizeThatDoesNotMatchStopsTheProgram) {
    MisreportingParam liar;
    for (const ShapeCase& c : Shapes()) {
        List list = c.list();
        std::vector<FXParam*> entries(list.list->items, list.list->items + list.list->count);
        // Entry 3 is a value record in every layout.
        entries[3] = &liar;
        ZKTest::FXBorrowedList lying(entries.data(), list.list->count, list.list->headCount);
        FXClusterCommonParams common{};
        // Taken anew for each shape, so the check below sees just the frees of this one
        // conversion.
        const int frees = m_heap.frees;
        EXPECT_EQ(ZKTest::PanicText([&] { c.convert(&common, &lying.list, &m_heap); }), "!!invalid parameter size!!\n")
            << c.name;
        // The half-built block goes back to the heap as part of the panic; otherwise the balance
        // check in TearDown would fail.
        EXPECT_EQ(m_heap.frees, frees + 1) << c.name;
    }
}

TEST_F(FXClusterEmitters, ARuntimeEntryWritesItsCurveAndARecordThatReadsTheRuntimeValue) {
    ZKTest::FXParamListBuilder b;
    // Entry 3, the speed, is a runtime entry with key 5 and a curve from 1 at time 0 to 3 at time
    // 1. The remaining entries follow the cone's layout.
    b.Int(0).Range(30, 30).Range(0, 0).Runtime(5, {{0.0f, 1.0f}, {1.0f, 3.0f}});
    b.Range(4, 4).Range(5, 5).Int(0).Int(7).Range(8, 8);
    FXClusterCommonParams common{};
    auto* block = static_cast<FXParamBlock*>(FXClusterEmitter_Cone::Convert(&common, b.Get(), &m_heap));
    ASSERT_NE(block, nullptr);
    // Convert was called directly because the list is not a List, so the block is handed to the
    // fixture by hand for freeing.
    m_blocks.push_back(block);
    EXPECT_EQ(block->runtimeCount, 1u);
    zk_uint32 seed = 0;
    // The block keeps the key beside the curve, so whoever supplies runtime values can tell which
    // one belongs in slot 0.
    EXPECT_EQ(block->RuntimeKeys()[0], 5u);
    EXPECT_EQ(FXEvaluateParam(&block->RuntimeRecords()[0], 0.0f, nullptr, &seed), 1.0f);
    EXPECT_EQ(FXEvaluateParam(&block->RuntimeRecords()[0], 1.0f, nullptr, &seed), 3.0f);
    // The entry's own record is the constant 1.0 scaled by runtime value 0.
    const zk_float32 values[1] = {2.5f};
    // Offset 40 is the cone's speed record. Evaluated at time 1 it gives 1.0 * 2.5 = 2.5; the
    // curve's own value there, 3, plays no part, since the caller is expected to have evaluated it
    // into the values array.
    EXPECT_EQ(FXEvaluateEmitterRecord(block, 40, 1.0f, values, 0), 2.5f);
}

// --- emission routines ----------------------------------------------------------------------

TEST(FXEmitterRoutines, AngleBiasWrapAndTheFloatHelpers) {
    // The half angle is given in degrees and the result is in radians. Sixty degrees is 1.0472,
    // and with this bias a draw of 0.25 already lands at half of it, 0.5236.
    EXPECT_NEAR(FXAngleBias::From(60.0f, -0.5f).Angle(0.25f), 0.5235988f, 1e-6f);
    const FXAngleBias gather = FXAngleBias::From(90.0f, 0.5f);
    EXPECT_NEAR(gather.Angle(0.25f), gather.a / 2.0f, 1e-6f);
    const FXAngleBias even = FXAngleBias::From(90.0f, 0.0f);
    EXPECT_EQ(even.Angle(0.0f), 0.0f);
    EXPECT_NEAR(even.Angle(1.0f), 1.5707964f, 1e-7f);
    // Only the upper end wraps, and pi itself counts as past it: pi becomes -pi, the next float
    // below pi stays, and -5 is returned unchanged although it lies below -pi.
    EXPECT_EQ(FXWrapAngle(3.1415927f), 3.1415927f - 6.2831855f);
    EXPECT_EQ(FXWrapAngle(std::nextafter(3.1415927f, 0.0f)), std::nextafter(3.1415927f, 0.0f));
    EXPECT_EQ(FXWrapAngle(-5.0f), -5.0f);

    // The sign comes from the sign bit, so negative zero counts as negative.
    EXPECT_EQ(ZKKR::FloatSign(-0.0f), -1.0f);
    EXPECT_EQ(ZKKR::FloatSign(0.0f), 1.0f);
    EXPECT_EQ(ZKKR::FloatClamp(5.0f, -1.0f, 1.0f), 1.0f);
    EXPECT_EQ(ZKKR::FloatClamp(-5.0f, -1.0f, 1.0f), -1.0f);
    // A NaN passes through the clamp, while FloatMax with a NaN as its first argument returns the
    // second. Code that relies on either result depends on the order of the comparisons.
    EXPECT_TRUE(std::isnan(ZKKR::FloatClamp(NAN, -1.0f, 1.0f)));
    EXPECT_EQ(ZKKR::FloatMax(NAN, 2.0f), 2.0f);
    alignas(16) zk_float32 lanes[4];
    _mm_store_ps(lanes, InfinityMask4(_mm_setr_ps(INFINITY, -INFINITY, NAN, 1.0f)));
    zk_uint32 bits[4];
    // The mask is compared as raw bits because a lane of all ones is a NaN when read as a float,
    // and a NaN never compares equal.
    std::memcpy(bits, lanes, sizeof bits);
    EXPECT_EQ(bits[0], 0xFFFFFFFFu);
    EXPECT_EQ(bits[1], 0xFFFFFFFFu);
    EXPECT_EQ(bits[2] | bits[3], 0u);
    _mm_store_ps(lanes, AndNot4(InfinityMask4(_mm_setr_ps(INFINITY, 2.0f, 3.0f, 4.0f)), _mm_set1_ps(7.0f)));
    // Lanes whose mask is set are cleared and the others keep the 7, which is how infinite lanes
    // can be dropped without a branch.
    EXPECT_EQ(lanes[0], 0.0f);
    EXPECT_EQ(lanes[1], 7.0f);
    // Unlike FXWrapAngle, the four-lane version wraps at both ends: -4 becomes about 2.283. A
    // float of 1e30 has no fractional part, so rounding its number of turns changes nothing; the
    // expected value below is written without a rounding step.
    _mm_store_ps(lanes, WrapAngle4(_mm_setr_ps(7.0f, -4.0f, 1e30f, 0.5f)));
    EXPECT_NEAR(lanes[0], 7.0f - 6.2831855f, 1e-6f);
    EXPECT_NEAR(lanes[1], -4.0f + 6.2831855f, 1e-6f);
    EXPECT_EQ(lanes[2], 1e30f - 1e30f * 0.15915494f * 6.2831855f);
    EXPECT_EQ(lanes[3], 0.5f);
}

TEST(FXEmitterRoutines, EmissionMatricesFollowTheEmissionType) {
    Matrix44 turnY;
    // A quarter turn about Y carries +Z to +X. That makes type 0, which follows the placement,
    // distinguishable from type 3, which keeps +Z.
    MatrixRotationY(&turnY, 1.5707964f);
    turnY.row[3] = {5.0f, 6.0f, 7.0f, 1.0f};
    Matrix34 placement;
    Matrix34::FromMatrix44(&placement, &turnY);
    Matrix34 identity;
    const Matrix44 one = Matrix44::Identity();
    // The fourth argument is the space in which the particles are stored. Identity means world
    // space, so the results can be read as world directions.
    Matrix34::FromMatrix44(&identity, &one);
    struct Case {
        zk_int32 type;
        FXEmitterVector expected;
    } cases[] = {{0, {1, 0, 0}}, {1, {0, 1, 0}}, {2, {0, -1, 0}}, {3, {0, 0, 1}}};
    for (const Case& c : cases) {
        Matrix44 p;
        Matrix44 d;
        FXComputeEmissionMatrices(&p, &d, placement, identity, c.type);
        // Cones open along +Z, so carrying that axis through the direction matrix shows where a
        // cone would point for this type.
        const FXEmitterVector v = FXTransformDirection(d, {0.0f, 0.0f, 1.0f});
        EXPECT_NEAR(v.x, c.expected.x, 1e-6f) << c.type;
        EXPECT_NEAR(v.y, c.expected.y, 1e-6f) << c.type;
        EXPECT_NEAR(v.z, c.expected.z, 1e-6f) << c.type;
        EXPECT_EQ(p.row[3].x, 5.0f);  // the position transform always carries the placement
    }
    // Particles stored in the placement's space: the apex is the space's origin.
    Matrix44 p;
    // The direction matrix is optional: a caller that needs just positions passes null.
    FXComputeEmissionMatrices(&p, nullptr, placement, placement, 0);
    EXPECT_NEAR(FXTransformPoint(p, {0, 0, 0}).x, 0.0f, 1e-6f);
    EXPECT_EQ(ZKTest::PanicText([&] { FXComputeEmissionMatrices(&p, &p, placement, identity, 4); }),
              "invalid emission type.");
}

TEST_F(FXClusterEmitters, BrokenEmitTypesInABlockStopTheProgram) {
    for (ConvertFn convert : {&FXClusterEmitter_Box::Convert, &FXClusterEmitter_EqualDistance::Convert}) {
        const bool box = convert == &FXClusterEmitter_Box::Convert;
        List list = box ? BoxList(1, 1, 1, 0, F(1), 0) : EqualList(0, F(1), 0.5f);
        FXClusterTestRecord cluster(8);
        FXClusterEmitter* emitter = Make(convert, list, cluster);
        ASSERT_NE(emitter, nullptr);
        const zk_int32 seven = 7;
        // The converters refuse a 7, so it is written into the finished block to reach the
        // emitter's own check. Both shapes keep the emit type at offset 76.
        std::memcpy(const_cast<FXParamBlock*>(emitter->GetBlock())->Bytes() + 76, &seven, 4);
        // The equal-distance emitter lays nothing while it stands still. Moving 5 at a spacing of
        // 0.5 makes ten particles due, so Emit has work to do.
        cluster.SetPlacementTranslation(5, 0, 0);
        EXPECT_EQ(ZKTest::PanicText([&] { emitter->Emit(cluster.Get(), nullptr, 4); }), "invalid emit type.");
    }
}

// --- shapes ---------------------------------------------------------------------------------

constexpr zk_int32 kMany = 10000;

TEST_F(FXClusterEmitters, BoxParticlesLieOnTheFacesAndFlyAlongTheirAxes) {
    // Emit takes no generator argument, so the seeded object in scope is what makes the draws, and
    // with them the statistical checks, repeatable.
    FXClusterTestRandom seed(11);
    FXClusterTestRecord cluster(kMany);
    // The sizes are full edge lengths, so the faces lie at 1, 2 and 3 from the centre.
    FXClusterEmitter* box = Make(&FXClusterEmitter_Box::Convert, BoxList(2, 4, 6, 0, F(3), 0), cluster);
    ASSERT_NE(box, nullptr);
    // Every new particle takes the cluster's local time as its birth time, which the loop checks.
    cluster->localTime = 1.5f;
    ASSERT_EQ(box->Emit(cluster.Get(), nullptr, kMany), kMany);
    int faces[6] = {};
    for (zk_int32 i = 0; i < kMany; ++i) {
        const zk_float32 p[3] = {cluster.X(i), cluster.Y(i), cluster.Z(i)};
        const zk_float32 v[3] = {cluster.VX(i), cluster.VY(i), cluster.VZ(i)};
        const zk_float32 half[3] = {1, 2, 3};
        // Faces are numbered as axis * 2, plus 1 for the negative side: +Y is 2 and -Z is 5. The
        // exact comparison below works because a surface particle's coordinate is exactly half the
        // edge.
        int face = -1;
        for (int a = 0; a < 3; ++a)
            if (std::fabs(p[a]) == half[a]) face = a * 2 + (p[a] < 0 ? 1 : 0);
        ASSERT_GE(face, 0) << i;
        ++faces[face];
        // Half angle 0: straight out of the face, length the speed.
        const int axis = face / 2;
        EXPECT_NEAR(v[axis], face % 2 == 0 ? 3.0f : -3.0f, 1e-5f) << i;
        EXPECT_NEAR(Length(v[0], v[1], v[2]), 3.0f, 1e-5f);
        EXPECT_EQ(cluster.Birth(i), 1.5f);
    }
    // The faces are drawn with equal odds, not by area. Weighted by area, each X face (4 by 6)
    // would receive 24 of 88, or 0.27, instead of 0.167. At 10000 particles the standard deviation
    // is about 0.004, well inside the tolerance.
    for (int f = 0; f < 6; ++f) EXPECT_NEAR(faces[f] / static_cast<double>(kMany), 1.0 / 6.0, 0.02) << f;

    // Emit type 4: every cone opens around +Y whatever the face.
    FXClusterTestRecord up(1000);
    FXClusterEmitter* plusY = Make(&FXClusterEmitter_Box::Convert, BoxList(2, 4, 6, 30, F(1), 1, 4), up);
    ASSERT_EQ(plusY->Emit(up.Get(), nullptr, 1000), 1000);
    // The speed is 1, so the Y component is the cosine of the angle from +Y, and staying within 30
    // degrees means at least 0.866.
    for (zk_int32 i = 0; i < 1000; ++i) EXPECT_GE(up.VY(i), std::cos(30.0f / 180.0f * 3.1415927f) - 1e-5f) << i;
}

TEST_F(FXClusterEmitters, ConeVelocitiesAndTheApex) {
    FXClusterTestRandom seed(3);
    FXClusterTestRecord cluster(kMany + 4);
    cluster.SetPlacementTranslation(1, 2, 3);
    cluster->count = 4;  // new particles go behind the live ones
    FXClusterEmitter* cone = Make(&FXClusterEmitter_Cone::Convert, ConeList(90, 0, F(2)), cluster);
    ASSERT_NE(cone, nullptr);
    // A request for nothing returns 0 and must not disturb the draws or the slots that follow.
    EXPECT_EQ(cone->Emit(cluster.Get(), nullptr, 0), 0);
    ASSERT_EQ(cone->Emit(cluster.Get(), nullptr, kMany), kMany);
    // Slot 3 is the last live particle; the new ones start at slot 4, so it keeps its zero.
    EXPECT_EQ(cluster.X(3), 0.0f);
    double sum = 0.0;
    for (zk_int32 i = 4; i < kMany + 4; ++i) {
        ASSERT_EQ(cluster.X(i), 1.0f);
        ASSERT_EQ(cluster.Z(i), 3.0f);
        const zk_float32 length = Length(cluster.VX(i), cluster.VY(i), cluster.VZ(i));
        EXPECT_NEAR(length, 2.0f, 1e-5f);
        // Rounding can push the quotient just above 1, where acos returns NaN; fmin holds it at 1.
        const zk_float32 polar = std::acos(std::fmin(1.0f, cluster.VZ(i) / length));
        EXPECT_LE(polar, 1.5707964f + 1e-4f);
        sum += polar;
    }
    // An unbiased cone spreads the angle itself evenly, which gives a mean of 45 degrees, 0.785.
    // Even coverage of the half sphere's surface would give a mean of 1 radian and fail here.
    EXPECT_NEAR(sum / kMany, 1.5707964 / 2.0, 0.02);

    FXClusterTestRecord narrow(100);
    // With a half angle of 0 a bias has nothing to act on, so 0.7 must not tilt the velocity.
    FXClusterEmitter* axis = Make(&FXClusterEmitter_Cone::Convert, ConeList(0, 0.7f, F(2)), narrow);
    axis->Emit(narrow.Get(), nullptr, 100);
    for (zk_int32 i = 0; i < 100; ++i) {
        EXPECT_NEAR(narrow.VX(i), 0.0f, 1e-6f);
        EXPECT_NEAR(narrow.VY(i), 0.0f, 1e-6f);
        EXPECT_EQ(narrow.VZ(i), 2.0f);
    }
}

TEST_F(FXClusterEmitters, PyramidAndEllipticConeSpreads) {
    FXClusterTestRandom seed(5);
    FXClusterTestRecord pyramid(kMany);
    // The first angle is 0, which removes any Y velocity; the second spreads the directions in the
    // XZ plane by up to 45 degrees to either side.
    FXClusterEmitter* p = Make(&FXClusterEmitter_FoursidedPyramid::Convert, TwoAngleList(0, 45, 0, F(2)), pyramid);
    ASSERT_EQ(p->Emit(pyramid.Get(), nullptr, kMany), kMany);
    zk_float32 lo = 10.0f;
    zk_float32 hi = -10.0f;
    for (zk_int32 i = 0; i < kMany; ++i) {
        EXPECT_NEAR(pyramid.VY(i), 0.0f, 1e-6f);
        EXPECT_NEAR(Length(pyramid.VX(i), pyramid.VY(i), pyramid.VZ(i)), 2.0f, 1e-5f);
        const zk_float32 angle = std::atan2(pyramid.VX(i), pyramid.VZ(i));
        lo = std::fmin(lo, angle);
        hi = std::fmax(hi, angle);
    }
    EXPECT_GE(lo, -0.7853982f - 1e-5f);
    EXPECT_LT(hi, 0.7853982f + 1e-5f);
    // The two bounds above limit the spread; these two demand that it is used, with draws coming
    // within about 0.005 of 45 degrees on both sides.
    EXPECT_LT(lo, -0.78f);
    EXPECT_GT(hi, 0.78f);

    // A biased pyramid raises the magnitude of a negative draw and keeps its sign: every direction
    // is usable, and a bias towards the rim spreads to both sides.
    for (zk_float32 bias : {0.5f, -0.5f}) {
        FXClusterTestRecord biased(1000);
        Make(&FXClusterEmitter_FoursidedPyramid::Convert, TwoAngleList(30, 45, bias, F(1)), biased)
            ->Emit(biased.Get(), nullptr, 1000);
        int negative = 0;
        for (zk_int32 i = 0; i < 1000; ++i) {
            // Raising a negative number to a fractional power gives NaN, so a biased draw that
            // skipped the magnitude step would show up here.
            ASSERT_TRUE(std::isfinite(biased.VX(i)) && std::isfinite(biased.VY(i)) && std::isfinite(biased.VZ(i)))
                << i;
            EXPECT_NEAR(Length(biased.VX(i), biased.VY(i), biased.VZ(i)), 1.0f, 1e-5f);
            negative += biased.VX(i) < 0.0f ? 1 : 0;
        }
        if (bias < 0.0f) {
            // Around half of 1000 is expected. The low threshold leaves ample room for chance but
            // fails if the sign is lost.
            EXPECT_GT(negative, 300);
        }
    }

    // Equal half angles: the cone's draws, the cone's velocities.
    FXClusterTestRecord a(1000);
    FXClusterTestRecord c(1000);
    // The speed is a random range on purpose: the two shapes agree only if they also draw the
    // speed's word at the same point in the sequence.
    FXClusterEmitter* elliptic = Make(&FXClusterEmitter_EllipticCone::Convert, TwoAngleList(40, 40, 0.3f, R(1, 3)), a);
    FXClusterEmitter* cone = Make(&FXClusterEmitter_Cone::Convert, ConeList(40, 0.3f, R(1, 3)), c);
    {
        // Both emissions get their own generator with the same seed, each confined to its block,
        // so the second starts from the same state as the first.
        FXClusterTestRandom same(9);
        elliptic->Emit(a.Get(), nullptr, 1000);
    }
    {
        FXClusterTestRandom same(9);
        cone->Emit(c.Get(), nullptr, 1000);
    }
    for (zk_int32 i = 0; i < 1000; ++i) {
        EXPECT_NEAR(a.VX(i), c.VX(i), 1e-5f) << i;
        EXPECT_NEAR(a.VY(i), c.VY(i), 1e-5f) << i;
        EXPECT_NEAR(a.VZ(i), c.VZ(i), 1e-5f) << i;
    }

    // (60, 0): the X spread is squeezed away; (0, 0): straight along the axis.
    FXClusterTestRecord flat(kMany);
    Make(&FXClusterEmitter_EllipticCone::Convert, TwoAngleList(60, 0, 0, F(1)), flat)
        ->Emit(flat.Get(), nullptr, kMany);
    zk_float32 spreadY = 0.0f;
    for (zk_int32 i = 0; i < kMany; ++i) {
        EXPECT_NEAR(flat.VX(i), 0.0f, 2e-3f) << i;
        spreadY = std::fmax(spreadY, std::fabs(flat.VY(i)));
    }
    // The sine of 60 degrees is 0.866, so passing 0.8 shows that the Y spread keeps its full angle
    // while X collapses.
    EXPECT_GT(spreadY, 0.8f);
    FXClusterTestRecord none(10);
    Make(&FXClusterEmitter_EllipticCone::Convert, TwoAngleList(0, 0, 0, F(1)), none)->Emit(none.Get(), nullptr, 10);
    for (zk_int32 i = 0; i < 10; ++i) EXPECT_NEAR(none.VZ(i), 1.0f, 1e-6f) << i;
}

TEST_F(FXClusterEmitters, CircleSquareAndSpherePositions) {
    FXClusterTestRandom seed(21);
    struct CircleCase {
        zk_float32 radius;
        zk_float32 radialBias;
        // A bias of 1 gathers the particles at the centre and -1 at the rim. The row with -5
        // expects the same rim as -1, so values beyond the range must be held at its end.
        zk_float32 expected;  // distance from the centre; -1: anywhere inside
    } circles[] = {{2, 1, 0}, {2, -1, 2}, {2, -5, 2}, {0, 0, 0}, {2, 0, -1}};
    for (const CircleCase& c : circles) {
        FXClusterTestRecord cluster(1000);
        FXClusterEmitter* e = Make(&FXClusterEmitter_Circle::Convert, CircleList(c.radius, 20, F(1), c.radialBias), cluster);
        ASSERT_EQ(e->Emit(cluster.Get(), nullptr, 1000), 1000);
        for (zk_int32 i = 0; i < 1000; ++i) {
            const zk_float32 d = Length(cluster.X(i), cluster.Y(i), cluster.Z(i));
            EXPECT_EQ(cluster.Z(i), 0.0f);
            if (c.expected >= 0) {
                EXPECT_NEAR(d, c.expected, 1e-5f) << c.radius << " " << c.radialBias;
            } else {
                EXPECT_LE(d, c.radius + 1e-5f);
            }
        }
    }
    // Without the simple distribution the disc's area is covered evenly: mean q^2 is 1/2.
    FXClusterTestRecord even(kMany);
    Make(&FXClusterEmitter_Circle::Convert, CircleList(1, 20, F(1), 0, 0), even)->Emit(even.Get(), nullptr, kMany);
    double sum = 0.0;
    for (zk_int32 i = 0; i < kMany; ++i) sum += even.X(i) * even.X(i) + even.Y(i) * even.Y(i);
    // An even spread in radius instead of area would give a mean of 1/3, so this separates the two
    // distributions.
    EXPECT_NEAR(sum / kMany, 0.5, 0.02);

    // Square: weight 1 and above put everything at the centre; a negative weight counts as 0.
    for (zk_float32 weight : {1.0f, 3.0f}) {
        FXClusterTestRecord cluster(100);
        Make(&FXClusterEmitter_Square::Convert, SquareList(4, 10, F(1), weight), cluster)
            ->Emit(cluster.Get(), nullptr, 100);
        for (zk_int32 i = 0; i < 100; ++i) {
            // The match is exact, and a weight of 3 must act like 1 rather than throw particles
            // out to the far side.
            EXPECT_EQ(cluster.X(i), 0.0f) << weight;
            EXPECT_EQ(cluster.Y(i), 0.0f) << weight;
        }
    }
    FXClusterTestRecord zero(100);
    FXClusterTestRecord negative(100);
    FXClusterEmitter* z = Make(&FXClusterEmitter_Square::Convert, SquareList(4, 10, F(1), 0), zero);
    FXClusterEmitter* n = Make(&FXClusterEmitter_Square::Convert, SquareList(4, 10, F(1), -2), negative);
    {
        FXClusterTestRandom same(4);
        z->Emit(zero.Get(), nullptr, 100);
    }
    {
        // The seed is set again so that both squares see the same draws; then any difference in
        // position could only come from the weight.
        FXClusterTestRandom same(4);
        n->Emit(negative.Get(), nullptr, 100);
    }
    for (zk_int32 i = 0; i < 100; ++i) {
        EXPECT_EQ(zero.X(i), negative.X(i));
        // The width of 4 is the full side, so positions reach 2 from the centre.
        EXPECT_LE(std::fabs(zero.X(i)), 2.0f);
    }

    // Sphere surface: |p| = r in both distributions; filled: inside.
    for (zk_int32 simple : {1, 0}) {
        for (zk_int32 fill : {0, 1}) {
            FXClusterTestRecord cluster(1000);
            Make(&FXClusterEmitter_Sphere::Convert, SphereList(3, 0, F(2), fill, simple), cluster)
                ->Emit(cluster.Get(), nullptr, 1000);
            for (zk_int32 i = 0; i < 1000; ++i) {
                const zk_float32 d = Length(cluster.X(i), cluster.Y(i), cluster.Z(i));
                if (fill == 0) {
                    EXPECT_NEAR(d, 3.0f, 1e-5f);
                } else {
                    EXPECT_LE(d, 3.0f + 1e-5f);
                }
                // Half angle 0: straight outward, length the speed.
                if (d > 1e-3f) {
                    // Dividing the position by its own length gives the outward unit vector, and
                    // times 2 the expected velocity. Filled spheres can place a particle so close
                    // to the centre that this quotient is unreliable, hence the distance limit.
                    EXPECT_NEAR(cluster.VX(i), cluster.X(i) / d * 2.0f, 1e-4f);
                    EXPECT_NEAR(cluster.VZ(i), cluster.Z(i) / d * 2.0f, 1e-4f);
                }
            }
        }
    }
}

// --- equal distance -------------------------------------------------------------------------

TEST_F(FXClusterEmitters, EqualDistanceLaysOneParticlePerWholeSpacing) {
    // One step of the emitter from a standing start: the number laid is the distance moved divided
    // by the spacing, rounded down, then limited by the free slots. The request decides whether
    // anything is laid, not how much.
    struct Case {
        zk_float32 spacing;
        zk_float32 moved;
        zk_int32 room;
        zk_int32 requested;
        zk_int32 expected;
        // How far the stored trail point moves: whole spacings only. After a move of 1.2 at 0.5 it
        // advances 1.0 and the other 0.2 counts towards the next step.
        zk_float32 advanced;
    } cases[] = {
        {0.5f, 1.2f, 10, 4, 2, 1.0f},   // two particles, the remainder carries over
        {0.5f, 1.2f, 1, 4, 1, 1.0f},    // the room limits the particles, not the trail
        {0.5f, 1.2f, 10, 0, 0, 0.0f},   // none asked for: nothing, even after a move
        {0.5f, 0.0f, 10, 4, 0, 0.0f},   // standing still
        {1.0f, 5.0f, 10, 1, 5, 5.0f},   // a long move gives more than requested
        {0.0f, 5.0f, 10, 4, 0, 0.0f},   // spacing 0 or below, or no number: nothing, trail kept
        {-1.0f, 5.0f, 10, 4, 0, 0.0f},
        {NAN, 5.0f, 10, 4, 0, 0.0f},
        {1e-30f, 5.0f, 10, 4, 10, 0.0f},  // a huge quotient still fills only the room
    };
    for (const Case& c : cases) {
        FXClusterTestRecord cluster(12);
        // The record has 12 slots, so filling 12 - room of them leaves exactly the wanted space.
        cluster->count = 12 - c.room;
        // Has to precede Make, because the trail starts from the placement found at creation.
        cluster.SetPlacementTranslation(1, 2, 3);
        auto* e = static_cast<FXClusterEmitter_EqualDistance*>(
            Make(&FXClusterEmitter_EqualDistance::Convert, EqualList(0, F(2), c.spacing), cluster));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetPreviousPosition()[0], 1.0f);
        EXPECT_EQ(e->GetPreviousPosition()[3], 1.0f);
        cluster.SetPlacementTranslation(1, 2, 3 + c.moved);
        ASSERT_EQ(e->Emit(cluster.Get(), nullptr, c.requested), c.expected) << c.spacing << " " << c.moved;
        // The 1e-30 row is left out, as its advance is too small to state usefully. The negated
        // comparison is also true for NaN, so the rows with an unusable spacing are still checked
        // for an unmoved trail.
        if (c.spacing > 1e-3f || !(c.spacing > 0.0f)) {
            EXPECT_NEAR(e->GetPreviousPosition()[2], 3.0f + c.advanced, 1e-5f) << c.spacing;
        }
        // Emit writes behind the live particles and does not raise the count itself, so the count
        // still gives the first new slot.
        const zk_int32 first = cluster->count;
        for (zk_int32 i = 0; i < c.expected && c.spacing > 1e-3f; ++i) {
            EXPECT_EQ(cluster.X(first + i), 1.0f);
            // The first particle lies on the old trail point and the rest follow towards the
            // placement. For a spacing of 0.5 they are at 3.0 and 3.5, and the trail ends at 4.0,
            // where the next step begins.
            EXPECT_NEAR(cluster.Z(first + i), 3.0f + c.spacing * i, 1e-5f);
            EXPECT_NEAR(Length(cluster.VX(first + i), cluster.VY(first + i), cluster.VZ(first + i)), 2.0f, 1e-5f);
        }
    }
}

TEST_F(FXClusterEmitters, EqualDistanceTrailFollowsTheRelocatedParticles) {
    FXClusterTestRecord cluster(16);
    auto* e = static_cast<FXClusterEmitter_EqualDistance*>(
        Make(&FXClusterEmitter_EqualDistance::Convert, EqualList(0, F(1), 1.0f), cluster));
    ASSERT_NE(e, nullptr);
    Matrix34 shift;
    const Vector4 by{0.0f, 10.0f, 0.0f, 0.0f};
    Matrix34::FromTranslation(&shift, &by);
    // The stored trail point has to move with the particles. Left at the origin, it would be 12.5
    // from the new placement and the next step would lay 12 particles across the gap.
    e->Relocate(cluster.Get(), shift);
    EXPECT_EQ(e->GetPreviousPosition()[1], 10.0f);
    cluster.SetPlacementTranslation(0, 12.5f, 0);
    // From 10 to 12.5 there are two whole spacings, laid at 10 and 11, and 0.5 is left over.
    ASSERT_EQ(e->Emit(cluster.Get(), nullptr, 1), 2);
    EXPECT_NEAR(cluster.Y(0), 10.0f, 1e-6f);
    EXPECT_NEAR(cluster.Y(1), 11.0f, 1e-6f);
    EXPECT_NEAR(e->GetPreviousPosition()[1], 12.0f, 1e-6f);
}

// --- determinism and draw order -------------------------------------------------------------

TEST_F(FXClusterEmitters, TheSameGeneratorStateGivesTheSameParticles) {
    for (const ShapeCase& c : Shapes()) {
        FXClusterTestRecord a(64);
        FXClusterTestRecord b(64);
        // The list is a temporary that is gone once Make returns, so the emitter has to work from
        // its block alone.
        FXClusterEmitter* ea = Make(c.convert, c.list(), a);
        FXClusterEmitter* eb = Make(c.convert, c.list(), b);
        // The move is for the equal-distance shape, which would lay nothing otherwise. Twenty
        // units at a spacing of 0.5 give 40 particles, more than the 32 requested, so the
        // comparison uses the returned count.
        a.SetPlacementTranslation(0, 0, 20);
        b.SetPlacementTranslation(0, 0, 20);
        zk_int32 na = 0;
        zk_int32 nb = 0;
        {
            FXClusterTestRandom same(77);
            na = ea->Emit(a.Get(), nullptr, 32);
        }
        {
            FXClusterTestRandom same(77);
            nb = eb->Emit(b.Get(), nullptr, 32);
        }
        ASSERT_EQ(na, nb) << c.name;
        ASSERT_GT(na, 0) << c.name;
        // The arrays are compared byte for byte, which is stricter than float equality and covers
        // the emitted particles of every array.
        for (int k = 0; k < FXClusterDrawData::kArrayCount; ++k)
            EXPECT_EQ(std::memcmp(a->arrays[k], b->arrays[k], sizeof(zk_float32) * na), 0) << c.name << " " << k;
    }
}

TEST_F(FXClusterEmitters, EachShapeDrawsInItsOrder) {
    // Words per particle: cone family 3, box 7, equal distance 4, circle 5, square 7, sphere 5.
    const zk_int32 perParticle[] = {3, 7, 5, 5, 7, 4, 3, 3};
    const std::vector<ShapeCase> shapes = Shapes();
    for (size_t s = 0; s < shapes.size(); ++s) {
        FXClusterTestRecord cluster(32);
        FXClusterEmitter* e = Make(shapes[s].convert, shapes[s].list(), cluster);
        cluster.SetPlacementTranslation(0, 0, 5);  // the equal-distance trail: 10 spacings
        // Created after Make, so the count covers Emit alone.
        FXClusterTestRandom random(1234);
        const zk_int32 n = e->Emit(cluster.Get(), nullptr, 10);
        // The count must be exact: one extra or missing draw shifts every later particle and
        // changes all effects that share the generator. For equal distance, 10 particles at 4
        // words make 40.
        EXPECT_EQ(random.Draws(), n * perParticle[s]) << shapes[s].name;
    }
    // Sphere without the simple distribution draws two more angles, and one more when filled.
    for (zk_int32 fill : {0, 1}) {
        FXClusterTestRecord cluster(8);
        FXClusterEmitter* e = Make(&FXClusterEmitter_Sphere::Convert, SphereList(1, 10, F(1), fill, 0), cluster);
        FXClusterTestRandom random(8);
        e->Emit(cluster.Get(), nullptr, 8);
        // The default sphere takes 5 words per particle; here it is 7 on the surface and 8 when
        // filled, so 56 and 64 for eight particles.
        EXPECT_EQ(random.Draws(), 8 * (7 + fill));
    }

    // Box: face, r1, r2, r3, word, u1, u2.
    FXClusterTestRecord cluster(16);
    List list = BoxList(2, 4, 6, 40, R(1, 3), 1, 0);
    FXClusterEmitter* box = Make(&FXClusterEmitter_Box::Convert, list, cluster);
    FXClusterTestRandom random(99);
    box->Emit(cluster.Get(), nullptr, 16);
    // A generator that starts from the same state as the one Emit used. The loop repeats the draws
    // one by one and rebuilds each particle from them.
    XorShiftRandom replay = random.Replay();
    const FXAngleBias bias = FXAngleBias::From(40, 0);
    const Matrix44 identity = Matrix44::Identity();
    for (zk_int32 i = 0; i < 16; ++i) {
        // The range includes both ends, one number per face. The draws are separate statements
        // because the evaluation order of function arguments is unspecified in C++, and the
        // sequence is what is being tested.
        const zk_int32 face = static_cast<zk_int32>(replay.NextInRange(0, 5));
        const zk_float32 r1 = replay.GetFloatRange(-1, 1);
        const zk_float32 r2 = replay.GetFloatRange(-1, 1);
        const zk_float32 r3 = replay.GetFloatRange(0, 1);
        const zk_uint32 word = replay.Next();
        const zk_float32 u1 = replay.GetFloat();
        const zk_float32 u2 = replay.GetFloat();
        // r3 is the depth towards the chosen face, and the other two run across it. Face 3 is -Y,
        // so its point is (r2, -2 * r3, 3 * r1) with the half sizes 1, 2 and 3.
        const FXEmitterVector points[6] = {{r3, 2 * r2, 3 * r1},  {-r3, 2 * r2, 3 * r1}, {r2, 2 * r3, 3 * r1},
                                           {r2, -2 * r3, 3 * r1}, {r2, 2 * r1, 3 * r3},  {r2, 2 * r1, -3 * r3}};
        EXPECT_EQ(cluster.X(i), points[face].x) << i;
        EXPECT_EQ(cluster.Y(i), points[face].y) << i;
        EXPECT_EQ(cluster.Z(i), points[face].z) << i;
        // The drawn word is the seed for the random speed range, so the record at offset 64 picks
        // the same value here as it did inside Emit.
        const zk_float32 speed = FXEvaluateEmitterRecord(box->GetBlock(), 64, 0.0f, nullptr, word);
        // u2 becomes an angle from -pi to pi: 0.75 gives a quarter turn. The cone is built around
        // its own axis first and turned to the face afterwards, so the order of these two calls
        // matters.
        FXEmitterVector v = FXConeVector(speed, FXWrapAngle(bias.Angle(u1)), FXWrapAngle(u2 * 6.2831855f - 3.1415927f));
        FXTurnToFaceAxis(&v, face);
        v = FXTransformDirection(identity, v);
        EXPECT_EQ(cluster.VX(i), v.x) << i;
        EXPECT_EQ(cluster.VY(i), v.y) << i;
        EXPECT_EQ(cluster.VZ(i), v.z) << i;
    }

    // Cone: word, u1, u2; circle: phi, q, word, u1, u2; square: u1, u2, x0, y0, word, u3, u4.
    FXClusterTestRecord coneCluster(8);
    FXClusterEmitter* cone = Make(&FXClusterEmitter_Cone::Convert, ConeList(50, -0.3f, R(1, 2)), coneCluster);
    FXClusterTestRandom coneRandom(5);
    cone->Emit(coneCluster.Get(), nullptr, 8);
    XorShiftRandom coneReplay = coneRandom.Replay();
    const FXAngleBias coneBias = FXAngleBias::From(50, -0.3f);
    for (zk_int32 i = 0; i < 8; ++i) {
        // The word for the speed is drawn inside this call, before u1 and u2, in line with the
        // order given above.
        const zk_float32 speed = FXEvaluateEmitterRecord(cone->GetBlock(), 40, 0.0f, nullptr, coneReplay.Next());
        const zk_float32 u1 = coneReplay.GetFloat();
        const zk_float32 u2 = coneReplay.GetFloat();
        zk_float32 v[3];
        FXEmitConeDirection(&v[0], &v[1], &v[2], speed, u1, coneBias.o, coneBias.e, coneBias.k, u2, identity);
        EXPECT_EQ(coneCluster.VX(i), v[0]) << i;
        EXPECT_EQ(coneCluster.VZ(i), v[2]) << i;
    }
    FXClusterTestRecord circleCluster(8);
    FXClusterEmitter* circle = Make(&FXClusterEmitter_Circle::Convert, CircleList(2, 10, F(1), 0), circleCluster);
    FXClusterTestRandom circleRandom(6);
    circle->Emit(circleCluster.Get(), nullptr, 8);
    XorShiftRandom circleReplay = circleRandom.Replay();
    for (zk_int32 i = 0; i < 8; ++i) {
        const zk_float32 phi = circleReplay.GetFloatRange(-3.1415927f, 3.1415927f);
        const zk_float32 q = circleReplay.GetFloat();
        // Skips the word and the two velocity draws. Without this the replay would be out of step
        // from the second particle on.
        for (int k = 0; k < 3; ++k) circleReplay.Next();
        // The simple distribution uses q directly as the fraction of the radius. The same fast
        // sine and cosine are used as in the emitter's result, so exact equality can be asked for.
        EXPECT_EQ(circleCluster.X(i), q * 2.0f * ZKKR::FastCos(phi)) << i;
        EXPECT_EQ(circleCluster.Y(i), q * 2.0f * ZKKR::FastSin(phi)) << i;
    }
    FXClusterTestRecord squareCluster(8);
    FXClusterEmitter* square = Make(&FXClusterEmitter_Square::Convert, SquareList(4, 10, F(1), 0.5f), squareCluster);
    FXClusterTestRandom squareRandom(7);
    square->Emit(squareCluster.Get(), nullptr, 8);
    XorShiftRandom squareReplay = squareRandom.Replay();
    for (zk_int32 i = 0; i < 8; ++i) {
        const zk_float32 u1 = squareReplay.GetFloat();
        const zk_float32 u2 = squareReplay.GetFloat();
        const zk_float32 x0 = squareReplay.GetFloatRange(-2, 2);
        const zk_float32 y0 = squareReplay.GetFloatRange(-2, 2);
        // Passes over the word, u3 and u4, which affect only the velocity, to stay aligned with
        // the next particle.
        for (int k = 0; k < 3; ++k) squareReplay.Next();
        // Each axis has its own pull towards the centre. At a weight of 0.5, a u1 of 0.25 gives 1
        // - 0.5 = 0.5, so the particle sits half as far out as x0.
        EXPECT_EQ(squareCluster.X(i), (1.0f - ZKKR::FloatPow(u1, 0.5f)) * x0) << i;
        EXPECT_EQ(squareCluster.Y(i), (1.0f - ZKKR::FloatPow(u2, 0.5f)) * y0) << i;
    }
}

// --- inside a cluster ------------------------------------------------------------------------

struct StillMovement final : FXClusterMovement {
    // Every hook of this movement is empty, so after an update the particles are still where the
    // emitter put them.
    void MoveParticle(zk_int32, zk_int32) override {}
    void Prepare(FXClusterDrawData*, const zk_float32*) override {}
    void Advance(FXClusterDrawData*, const zk_float32*, zk_int32) override {}
    void Relocate(FXClusterDrawData*, const Matrix34&) override {}
};
struct PlainAppearance final : FXClusterAppearance {
    PlainAppearance() : FXClusterAppearance(nullptr) {}
    void MoveParticle(zk_int32, zk_int32) override {}
    // Hands back the cluster's bounds unchanged, so the appearance adds nothing to the result
    // under test.
    FXBounds Update(FXClusterDrawData* d, const zk_float32*, zk_int32) override { return d->bounds; }
    void Draw(void*, FXClusterDrawData*, const zk_float32*) override {}
    void Relocate(FXClusterDrawData*, const Matrix34&) override {}
};
// Builds a component in 16-byte aligned memory from the cluster's allocator, and returns null if
// there is none. It uses placement new, so the memory must go back to that allocator and not to
// delete.
template <class T>
T* MakeOn(ZKKR::ZKAllocator* allocator) {
    void* memory = allocator->AllocateAligned(sizeof(T), 16);
    return memory != nullptr ? new (memory) T() : nullptr;
}
void* CreateStill(void*, void*, ZKKR::ZKAllocator* allocator) { return MakeOn<StillMovement>(allocator); }
void* CreatePlain(void*, void*, void*, void* allocator) {
    return MakeOn<PlainAppearance>(static_cast<ZKKR::ZKAllocator*>(allocator));
}

class FXClusterEmitterInCluster : public FXTestSupport::ManagerTest {};

TEST_F(FXClusterEmitterInCluster, TheClusterRunsARealTrailAndSeedsEveryParticleItLays) {
    // The two codes are registered just for this test, so that a real emitter can run in a cluster
    // whose other components do nothing.
    ASSERT_TRUE(FXRegisterClusterMovement(912, nullptr, &CreateStill));
    ASSERT_TRUE(FXRegisterClusterAppearance(913, nullptr, &CreatePlain, nullptr, nullptr));
    struct alignas(16) Block {
        // The first word carries the type code by which the registry finds the matching creator;
        // the remaining words stay zero.
        zk_int32 words[8] = {};
        explicit Block(zk_int32 id) { words[0] = id; }
    } movementBlock{912}, appearanceBlock{913};
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    List list = EqualList(0, F(2), 1.0f);
    FXClusterCommonParams common{};
    // This fixture does not track blocks, so the test frees this one itself at the end.
    void* emitterBlock = FXClusterEmitter_EqualDistance::Convert(&common, list.list, heap);
    ASSERT_NE(emitterBlock, nullptr);
    FXEffectInstance* instance = CreateRoot(1);
    ASSERT_NE(instance, nullptr);
    const FXClusterParamRecord params{-1.0f, 1.0f, 0.5f, 0};
    FXClusterDrawObject* c = FXClusterDrawObject::Create(instance, &params, 16, 0.0f, heap);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->SetEmitter(emitterBlock));
    ASSERT_TRUE(c->SetMovement(&movementBlock));
    ASSERT_TRUE(c->SetAppearance(&appearanceBlock, nullptr));
    FXDrawUpdateRecord r;
    const Matrix44 identity = Matrix44::Identity();
    Matrix34::FromMatrix44(&r.world, &identity);
    // Copied before the world matrix is moved below. Reversing these steps would shift the
    // reference as well.
    r.reference = r.world;
    r.requested = 1;
    // In this three-row matrix the fourth column holds the translation, so the emitter moves 3.5
    // along X. At a spacing of 1 that makes three particles.
    r.world.row[0].w = 3.5f;  // three whole spacings from where the trail started
    r.time = 1.0f;
    c->Update(r);
    const FXClusterDrawData* d = c->GetData();
    // One particle was requested and three were laid, so the cluster must go by the count the
    // emitter returns.
    ASSERT_EQ(d->count, 3);
    for (zk_int32 i = 0; i < 3; ++i) {
        EXPECT_NEAR(d->arrays[FXClusterDrawData::kX][i], static_cast<zk_float32>(i), 1e-6f);
        EXPECT_NE(d->seeds[i], 0u) << i;  // the two beyond the request get seeds too
    }
    // The cluster goes first, because its emitter refers to the block that is freed next.
    c->Release();
    FXParamBlock::Free(static_cast<FXParamBlock*>(emitterBlock), heap);
}

}  // namespace FXClusterEmitterTest
