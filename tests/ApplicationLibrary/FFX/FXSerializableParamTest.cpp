/*
 * Checks how effect parameters are written to and read from a binary archive through
 * FXSerializableParam, which stores a numeric class code followed by the data that class needs.
 * The fixture saves a parameter to bytes, loads those bytes into an FXParam pointer slot, and
 * keeps what it must later destroy. Two hand-written record types share the real record's runtime
 * class, so a test can feed the reader codes, counts and versions of its own choosing. Expected
 * bytes usually come from saving such a record and comparing it with what the real writer gives.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXIntArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosDirArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializablePrimitive.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"
#include "tests/Fixtures/BinaryArchiveIO.h"
#include "tests/Fixtures/TraceCapture.h"

namespace FXSerializableParamTest {

using namespace FFX;

// A parameter record written by hand under the record's class name: the code, then count
// integers (as an array's count or a literal's value would be), then integer element records.
struct RawRecord {
    // The body is written in member order: code, plain, then elements. A test must therefore put
    // the count or the reference numbers in plain and nested records in elements.
    zk_uint32 code = 0;
    std::vector<zk_int32> plain;
    std::vector<zk_int32> elements;

    // Answering the real record's runtime class and version makes the archive label these bytes as
    // an FXSerializableParam, so Load can read them with the real class.
    static ZKRF::ZKRuntimeClass* GetRuntimeClass() { return FXSerializableParam::GetRuntimeClass(); }
    zk_uint32 GetClassVersion() const { return FXSerializableParam::kVersion; }
    // Empty because this type is only saved; reading goes through FXSerializableParam in Load.
    void _Serialize(ZKSZ::ZKIArchive&, const zk_uint32) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
        ZKSZ::SerializeValue(archive, code);
        for (zk_int32 v : plain) ZKSZ::SerializeValue(archive, v);
        for (zk_int32 v : elements) {
            // The wrapper holds a pointer to the loop's copy, so it has to be saved within the
            // same pass. This writes a nested object record, whereas the values in plain are bare
            // integers.
            FXSerializableInt32 prim(&v);
            ZKSZ::SaveObject(archive, prim);
        }
    }
};

// Owns the heap parameters the tests make, and gives them Save, Load and RoundTrip over in-memory
// bytes. Because TearDown destroys whatever was collected, a test that stops early at an ASSERT
// still releases its parameters.
class FXSerializableParams : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        ZKSZ::RegisterSerializeModule();
        EnvironmentTest::SetUp();
    }
    void TearDown() override {
        // The parameters go first, while the environment set up by the base class is still there;
        // its own TearDown runs last.
        for (FXParam*& p : m_made) DestroyParamObject(p, nullptr);
        m_made.clear();
        EnvironmentTest::TearDown();
    }

    static ZKKR::ZKAllocator* Heap() { return ZKKR::GetCachedDefaultHeap(); }

    // The record is attached to the address of the local param, not to the caller's variable. That
    // is enough because the bytes are complete before the function returns. Ownership of the
    // parameter does not change here.
    static ZKTest::SavedArchive Save(FXParam* param) {
        FXSerializableParam record;
        record.Attach(nullptr, &param);
        return ZKTest::SaveBinary(record, Heap());
    }

    // Loads the bytes into slot (kept for destruction when the load made something); answers the
    // status.
    zk_int32 Load(const std::vector<std::uint8_t>& bytes, FXParam*& slot) {
        // The old pointer is remembered so that only an object made by this load is collected.
        // Without the comparison, a slot that already pointed at a stack parameter would be
        // destroyed in TearDown after a load that left it alone.
        FXParam* before = slot;
        FXSerializableParam record;
        record.Attach(nullptr, &slot);
        const zk_int32 status = ZKTest::LoadBinary(bytes, record, Heap());
        record.Detach();
        // This does not depend on status: a load can fail and still leave a new object in the
        // slot, and that object needs destroying too.
        if (slot != before && slot != nullptr) m_made.push_back(slot);
        return status;
    }

    template <class T>
    T* RoundTrip(FXParam* param) {
        // Takes ownership of param, so callers can pass a fresh new expression but must not also
        // add the pointer to m_made themselves.
        m_made.push_back(param);
        const ZKTest::SavedArchive saved = Save(param);
        EXPECT_EQ(saved.code, ZKSZ::kSerializeOk);
        FXParam* slot = nullptr;
        EXPECT_EQ(Load(saved.bytes, slot), ZKSZ::kSerializeOk);
        // A different address shows that the value came out of the bytes and not from the original
        // object.
        EXPECT_NE(slot, param);
        // The cast checks the class that the stored code produced; callers assert that the result
        // is not null before using it.
        return CastParam<T>(slot);
    }

    zk_int32 LoadRaw(const RawRecord& raw, FXParam*& slot) {
        // _Serialize is a non-const member, so the const argument is copied to get a record that
        // can be written.
        RawRecord copy = raw;
        const ZKTest::SavedArchive saved = ZKTest::SaveBinary(copy, Heap());
        EXPECT_EQ(saved.code, ZKSZ::kSerializeOk);
        return Load(saved.bytes, slot);
    }

    // Parameters to destroy in TearDown. An entry is destroyed once for each time it appears, so a
    // pointer may be added once, and parameters on the stack must stay out.
    std::vector<FXParam*> m_made;
};

TEST_F(FXSerializableParams, TheRecordClassIsRegisteredWithVersionTwo) {
    ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(u"FXSerializableParam");
    ASSERT_EQ(cls, FXSerializableParam::GetRuntimeClass());
    EXPECT_EQ(FXSerializableParam().GetClassVersion(), 2u);
    ZKRF::ZKInstancePair made = cls->CreateInstance(nullptr);
    ASSERT_NE(made.object, nullptr);
    ZKRF::MethodOverloadSet* methods = cls->FindMethod("_Serialize");
    ASSERT_NE(methods, nullptr);
    // Both _Serialize overloads take an archive and a version. A context with one argument fits
    // neither, so Invoke has to answer false instead of calling through with a missing argument.
    ZKRF::ZKMethodInvokeContext oneArgument(made, methods);
    oneArgument.SetArgument(0, static_cast<zk_int32>(0));
    EXPECT_FALSE(methods->Invoke(&oneArgument));
    cls->DestroyInstance(made, nullptr);
}

TEST_F(FXSerializableParams, LiteralValuesRoundTripThroughTheirCodes) {
    const zk_int32 seven = -7;
    FXIntParamReal* i = RoundTrip<FXIntParamReal>(new FXIntParamReal(seven));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->GetValue(nullptr), -7);

    FXFloatParamReal* f = RoundTrip<FXFloatParamReal>(new FXFloatParamReal(2.5f));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetValue(nullptr), 2.5f);

    FXRGBAParamReal* c = RoundTrip<FXRGBAParamReal>(new FXRGBAParamReal(Vector4{0.1f, 0.2f, 0.3f, 0.4f}));
    ASSERT_NE(c, nullptr);
    // The class holds a Vector4, so the loader has to place the new object on a 16-byte boundary;
    // a plain allocation with weaker alignment would fail here.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c) % 16, 0u);
    EXPECT_EQ(c->GetValue(nullptr).x, 0.1f);
    EXPECT_EQ(c->GetValue(nullptr).w, 0.4f);

    // A position loads with w 0.
    FXPosParamReal* p = RoundTrip<FXPosParamReal>(new FXPosParamReal(Vector4{1.0f, 2.0f, 3.0f, 1.0f}));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetValue(nullptr).z, 3.0f);
    EXPECT_EQ(p->GetValue(nullptr).w, 0.0f);

    // A placement replaces the default rotation (0, 0, 0, 1).
    const PosQuat placement = {Vector4{1.0f, 2.0f, 3.0f, 1.0f}, Vector4{0.5f, 0.5f, 0.5f, 0.5f}};
    FXPosDirParamReal* d = RoundTrip<FXPosDirParamReal>(new FXPosDirParamReal(placement));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetValue(nullptr).position.y, 2.0f);
    EXPECT_EQ(d->GetValue(nullptr).rotation.w, 0.5f);
}

TEST_F(FXSerializableParams, WritingStartsWithTheClassesCode) {
    FXIntParamReal i;
    FXFloatArrayParamReal fa;
    FXRGBAParamReal c;
    FXPosDirArrayParamReal da;
    EXPECT_EQ(FXSerializableParam::GetTypeCode(&i), 1u);
    EXPECT_EQ(FXSerializableParam::GetTypeCode(&fa), 8u);
    EXPECT_EQ(FXSerializableParam::GetTypeCode(&c), 15u);
    EXPECT_EQ(FXSerializableParam::GetTypeCode(&da), 32u);
    // Code 0 stands for "no record", which is the answer for a null parameter.
    EXPECT_EQ(FXSerializableParam::GetTypeCode(nullptr), 0u);

    // The code is the record's first value: a hand-written record with the same code and value
    // gives the same bytes.
    FXIntParamReal* param = new FXIntParamReal(99);
    m_made.push_back(param);
    RawRecord raw;
    raw.code = 1;
    // The value goes into elements because a literal integer is stored as a nested
    // FXSerializableInt32 record. As a bare integer in plain it would not match what the writer
    // produces.
    raw.elements = {99};
    EXPECT_EQ(Save(param).bytes, ZKTest::SaveBinary(raw, Heap()).bytes);
}

TEST_F(FXSerializableParams, IdRecordsKeepAllThirtyTwoBitsUnderTheirOwnClasses) {
    // The same id under each of the five codes gives five classes.
    const std::pair<zk_uint32, zk_int32> rows[] = {{40, 25}, {41, 26}, {43, 28}, {68, 30}, {69, 31}};
    for (const auto& row : rows) {
        // The three ids cover the top bit alone, all bits set and no bits set. A reader that cut
        // the id to 16 bits would turn 0x80000000 into 0 and fail the byte comparison below.
        for (const zk_int32 id : {static_cast<zk_int32>(0x80000000u), -1, 0}) {
            FXParam* slot = nullptr;
            RawRecord raw;
            raw.code = row.first;
            raw.plain = {id};
            ASSERT_EQ(LoadRaw(raw, slot), ZKSZ::kSerializeOk) << row.first;
            ASSERT_NE(slot, nullptr);
            // The second number of the row is the parameter type the new object must report, for
            // example type 25 for code 40. The next check goes the other way, from the object back
            // to code 40.
            EXPECT_EQ(slot->GetParamType(), row.second) << row.first;
            EXPECT_EQ(FXSerializableParam::GetTypeCode(slot), row.first);
            // Written back, the record is the one read.
            RawRecord same = raw;
            EXPECT_EQ(Save(slot).bytes, ZKTest::SaveBinary(same, Heap()).bytes) << row.first;
        }
    }
    FXSoundParamReal* sound = RoundTrip<FXSoundParamReal>(new FXSoundParamReal(-1));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetValue(nullptr), -1);
    // A tick is one tick primitive record.
    FXTickParamReal* tick = RoundTrip<FXTickParamReal>(new FXTickParamReal(2.5f));
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->GetValue(nullptr), 2.5f);
}

TEST_F(FXSerializableParams, ReferencesKeepTheLowSixteenBitsAndParentLevelsWhole) {
    // A stored index 0x00010007 reads 7 and a stored selector 0x00020003 reads 3.
    FXParam* slot = nullptr;
    RawRecord raw;
    raw.code = 47;
    // The selector comes first and the index second. Keeping the low 16 bits gives 0x00020003 &
    // 0xFFFF = 3 and 0x00010007 & 0xFFFF = 7.
    raw.plain = {0x00020003, 0x00010007};
    ASSERT_EQ(LoadRaw(raw, slot), ZKSZ::kSerializeOk);
    FXFloatParamRef* ref = CastParam<FXFloatParamRef>(slot);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->GetRefSource(), 3);
    EXPECT_EQ(ref->GetIndex(), 7);

    // Index -2 is written with its sign: FE FF FF FF.
    FXIntArrayParamRef* array = new FXIntArrayParamRef(2, static_cast<zk_uint16>(-2));
    m_made.push_back(array);
    RawRecord expected;
    expected.code = 45;
    expected.plain = {2, -2};
    EXPECT_EQ(Save(array).bytes, ZKTest::SaveBinary(expected, Heap()).bytes);
    // 65535 has the same 16 bits as -1. It is written as the 32-bit -1, and reading keeps the low
    // half, 0xFFFF, which the cast below turns back into -1.
    FXIntArrayParamRef* back = RoundTrip<FXIntArrayParamRef>(new FXIntArrayParamRef(1, 65535));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<zk_int16>(back->GetIndex()), -1);

    // Every reference code makes its own class, which writes the code it was read with.
    for (zk_uint32 code : {44u, 46u, 48u, 49u, 50u, 51u, 52u, 53u, 54u, 55u, 56u, 57u, 58u, 59u, 60u, 61u, 62u, 63u,
                           64u, 65u, 66u, 67u, 71u, 87u}) {
        FXParam* made = nullptr;
        RawRecord r;
        r.code = code;
        r.plain = {1, 4};
        ASSERT_EQ(LoadRaw(r, made), ZKSZ::kSerializeOk) << code;
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->IsReference()) << code;
        // Comparing whole records checks the code, the selector 1 and the index 4 together, so a
        // class that wrote a neighbour's code would be caught.
        EXPECT_EQ(Save(made).bytes, ZKTest::SaveBinary(r, Heap()).bytes) << code;
    }

    // Parent references keep their levels whole, 0 and all ones alike.
    for (zk_uint32 code : {72u, 73u, 74u, 75u, 76u, 77u, 78u}) {
        for (zk_int32 levels : {0, -1}) {
            FXParam* made = nullptr;
            RawRecord r;
            r.code = code;
            // A parent reference has a third integer after the selector and the index: the number
            // of levels. Unlike the other two it is not cut to 16 bits.
            r.plain = {2, 9, levels};
            ASSERT_EQ(LoadRaw(r, made), ZKSZ::kSerializeOk) << code;
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(Save(made).bytes, ZKTest::SaveBinary(r, Heap()).bytes) << code;
        }
    }
    FXParam* parent = nullptr;
    RawRecord levels;
    levels.code = 73;
    levels.plain = {1, 2, -1};
    ASSERT_EQ(LoadRaw(levels, parent), ZKSZ::kSerializeOk);
    ASSERT_NE(CastParam<FXFloatParamParentRef>(parent), nullptr);
    // The stored -1 is read as an unsigned 32-bit count, so it comes back as 0xFFFFFFFF and not as
    // 0xFFFF.
    EXPECT_EQ(CastParam<FXFloatParamParentRef>(parent)->GetLevels(), 0xFFFFFFFFu);
}

// A version-1 (or 2) record written by hand: code, key count, then per key the tick, the value
// and the given float records (tangent or angles).
struct RawSequence {
    zk_uint32 code = 0;
    // Reported through GetClassVersion, so it decides how the reader takes the floats after each
    // value: one tangent under version 1, two angles under version 2 for cubic classes. Nothing
    // checks that keys matches it.
    zk_uint32 version = 2;
    std::vector<std::vector<zk_float32>> keys;  // tick, value, extras...

    static ZKRF::ZKRuntimeClass* GetRuntimeClass() { return FXSerializableParam::GetRuntimeClass(); }
    zk_uint32 GetClassVersion() const { return version; }
    void _Serialize(ZKSZ::ZKIArchive&, const zk_uint32) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
        ZKSZ::SerializeValue(archive, code);
        zk_int32 count = static_cast<zk_int32>(keys.size());
        ZKSZ::SerializeValue(archive, count);
        // Taken by reference because the wrappers below need the address of a float they can hold
        // while they are saved.
        for (std::vector<zk_float32>& key : keys) {
            // The first float becomes a tick record and the rest become float records, so {0, 1,
            // 0.1, 0.2} gives one tick and three floats. Each inner vector needs at least the
            // tick, since element 0 is read without a size check.
            FXSerializableTick tick(&key[0]);
            ZKSZ::SaveObject(archive, tick);
            for (std::size_t i = 1; i < key.size(); ++i) {
                FXSerializableFloat32 value(&key[i]);
                ZKSZ::SaveObject(archive, value);
            }
        }
    }
};

TEST_F(FXSerializableParams, CubicKeysCarryBothAnglesAndVersionOneTangentsBecomeAngles) {
    // Version 2: tick, value, angleL, angleR per key.
    RawSequence v2;
    v2.code = 14;
    v2.keys = {{0.0f, 1.0f, 0.1f, 0.2f}, {1.0f, 2.0f, 0.3f, 0.4f}};
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(v2, Heap());
    FXParam* slot = nullptr;
    ASSERT_EQ(Load(saved.bytes, slot), ZKSZ::kSerializeOk);
    FXFloatCubicCyclicSequenceParamReal* cubic = CastParam<FXFloatCubicCyclicSequenceParamReal>(slot);
    ASSERT_NE(cubic, nullptr);
    const FXKeyList<zk_float32>& keys = cubic->GetKeys();
    // The count fixes where the angles lie in values: first one value per key, then two angles per
    // key. With 2 keys the values are at 0 and 1, key 0's angles at 2 and 3, and key 1's at 4 and
    // 5.
    ASSERT_EQ(keys.count, 2);
    EXPECT_EQ(keys.ticks[1], 1.0f);
    EXPECT_EQ(keys.values[1], 2.0f);
    const zk_float32 angles[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(keys.values[2 + i], angles[i]) << i;
    // Written back, the record is the one read.
    EXPECT_EQ(Save(slot).bytes, saved.bytes);

    // Version 1: one tangent per key, no clamping; the last key's second angle takes its first.
    RawSequence v1;
    v1.code = 13;
    v1.version = 1;
    // The expected angles follow angle = pi/4 * (1 - tangent / 2.07106805). Tangent 4.1421361
    // gives pi/4 * (1 - 2) = -0.785398, and -1.0355340 gives pi/4 * 1.5 = 1.178097.
    v1.keys = {{0.0f, 5.0f, 4.1421361f}, {1.0f, 6.0f, -1.0355340f}};
    FXParam* old = nullptr;
    ASSERT_EQ(Load(ZKTest::SaveBinary(v1, Heap()).bytes, old), ZKSZ::kSerializeOk);
    FXFloatCubicSequenceParamReal* converted = CastParam<FXFloatCubicSequenceParamReal>(old);
    ASSERT_NE(converted, nullptr);
    const FXKeyList<zk_float32>& c = converted->GetKeys();
    EXPECT_FLOAT_EQ(c.values[2], -0.78539819f);
    // Key 0's second angle is the first angle of key 1, because version 1 stores a single tangent
    // per key. Key 1 has no successor, so index 5 repeats index 4.
    EXPECT_FLOAT_EQ(c.values[3], 1.1780972f);
    EXPECT_FLOAT_EQ(c.values[4], 1.1780972f);
    EXPECT_FLOAT_EQ(c.values[5], 1.1780972f);
    EXPECT_EQ(c.values[1], 6.0f);
    // Scalar edge points: 0 is pi/4, +c is 0, -c is pi/2.
    for (const auto& pair : {std::pair<zk_float32, zk_float32>{0.0f, 0.785398185f}, {2.07106805f, 0.0f},
                             {-2.07106805f, 1.57079637f}}) {
        RawSequence one;
        one.code = 13;
        one.version = 1;
        one.keys = {{0.0f, 0.0f, pair.first}};
        FXParam* made = nullptr;
        ASSERT_EQ(Load(ZKTest::SaveBinary(one, Heap()).bytes, made), ZKSZ::kSerializeOk);
        // With one key, index 0 is the value and index 1 the first angle.
        EXPECT_FLOAT_EQ(CastParam<FXFloatCubicSequenceParamReal>(made)->GetKeys().values[1], pair.second);
    }

    // A version-1 linear record reads like version 2 (no tangents).
    RawSequence linear;
    linear.code = 11;
    linear.version = 1;
    linear.keys = {{0.0f, 1.0f}, {2.0f, 3.0f}};
    FXParam* plain = nullptr;
    ASSERT_EQ(Load(ZKTest::SaveBinary(linear, Heap()).bytes, plain), ZKSZ::kSerializeOk);
    ASSERT_NE(CastParam<FXFloatLinearSequenceParamReal>(plain), nullptr);
    EXPECT_EQ(CastParam<FXFloatLinearSequenceParamReal>(plain)->GetKeys().values[1], 3.0f);

    // Key count 0 takes no keys and loads; a negative count aborts.
    RawSequence none;
    none.code = 9;
    FXParam* empty = nullptr;
    EXPECT_EQ(Load(ZKTest::SaveBinary(none, Heap()).bytes, empty), ZKSZ::kSerializeOk);
    RawRecord negative;
    negative.code = 9;
    // Same code as the empty sequence above, but with the count written directly, since
    // RawSequence takes its count from the size of keys and cannot give a negative one.
    negative.plain = {-1};
    FXParam* bad = nullptr;
    EXPECT_EQ(LoadRaw(negative, bad), ZKSZ::kSerializeCreateFailed);
}

TEST_F(FXSerializableParams, AVersionOneColourTangentSetsAllFourLanesFromItsFirstComponent) {
    FXRGBACubicSequenceParamReal* colours = new FXRGBACubicSequenceParamReal();
    m_made.push_back(colours);
    ASSERT_TRUE(colours->SetKeyCount(1, nullptr));
    colours->SetKey(0, 0.0f, Vector4{1.0f, 2.0f, 3.0f, 4.0f});
    // The four components differ on purpose. If the reader converted each lane by itself, 9, -3
    // and 0 would give three other angles; only 1.0355340 may be used, giving pi/4 * (1 - 0.5) =
    // 0.392699.
    colours->SetAngles(0, Vector4{1.0355340f, 9.0f, -3.0f, 0.0f}, Vector4{});
    // Written under version 1, the key's first angle record is what a version-1 reader takes as
    // its tangent (the archive skips the rest of the record object).
    class VersionOne : public FXSerializableParam {
    public:
        // Changes just the version number stored with the record. The body is still written by the
        // base class with two angles, of which the reader takes the first as a tangent.
        zk_uint32 GetClassVersion() const override { return 1; }
    } writer;
    FXParam* param = colours;
    writer.Attach(nullptr, &param);
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(writer, Heap());
    ASSERT_EQ(saved.code, ZKSZ::kSerializeOk);
    FXParam* slot = nullptr;
    ASSERT_EQ(Load(saved.bytes, slot), ZKSZ::kSerializeOk);
    FXRGBACubicSequenceParamReal* loaded = CastParam<FXRGBACubicSequenceParamReal>(slot);
    ASSERT_NE(loaded, nullptr);
    // For a single key the vectors are the value at 0, the first angle at 1 and the second angle
    // at 2. As this key is also the last one, its second angle repeats the first.
    const Vector4& left = loaded->GetValues()[1];
    for (zk_float32 lane : {left.x, left.y, left.z, left.w}) EXPECT_FLOAT_EQ(lane, 0.39269909f);
    EXPECT_FLOAT_EQ(loaded->GetValues()[2].w, 0.39269909f);
    EXPECT_EQ(loaded->GetValues()[0].z, 3.0f);
}

TEST_F(FXSerializableParams, SingleBaseRandomRecordsHoldTheMinimumThenTheMaximum) {
    FXParam* slot = nullptr;
    RawRecord raw;
    raw.code = 79;
    // The order matters: the first element is read as the minimum. Swapping them on both reading
    // and writing would still survive a round trip, which is why the getters are checked against a
    // hand-written record.
    raw.elements = {-3, 8};
    ASSERT_EQ(LoadRaw(raw, slot), ZKSZ::kSerializeOk);
    FXIntSequenceParamRandomSingleBase* ints = CastParam<FXIntSequenceParamRandomSingleBase>(slot);
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(ints->GetMinimum(), -3);
    EXPECT_EQ(ints->GetMaximum(), 8);
    EXPECT_EQ(Save(slot).bytes, ZKTest::SaveBinary(raw, Heap()).bytes);

    FXRGBASequenceParamRandomSingleBase* colours = RoundTrip<FXRGBASequenceParamRandomSingleBase>(
        new FXRGBASequenceParamRandomSingleBase(Vector4{0.0f, 0.1f, 0.2f, 0.3f}, Vector4{1.0f, 0.9f, 0.8f, 0.7f}));
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(colours) % 16, 0u);
    EXPECT_EQ(colours->GetMinimum().w, 0.3f);
    EXPECT_EQ(colours->GetMaximum().y, 0.9f);

    FXTickSequenceParamRandomSingleBase* ticks =
        RoundTrip<FXTickSequenceParamRandomSingleBase>(new FXTickSequenceParamRandomSingleBase(0.25f, 0.75f));
    ASSERT_NE(ticks, nullptr);
    EXPECT_EQ(ticks->GetMinimum(), 0.25f);
    EXPECT_EQ(ticks->GetMaximum(), 0.75f);
    FXFloatSequenceParamRandomSingleBase* floats =
        RoundTrip<FXFloatSequenceParamRandomSingleBase>(new FXFloatSequenceParamRandomSingleBase(-1.0f, 1.0f));
    ASSERT_NE(floats, nullptr);
    EXPECT_EQ(floats->GetMinimum(), -1.0f);
}

TEST_F(FXSerializableParams, ABigEndianRecordLoadsLikeALittleEndianOne) {
    FXFloatArrayParamReal* floats = new FXFloatArrayParamReal();
    m_made.push_back(floats);
    ASSERT_TRUE(floats->Allocate(2, nullptr));
    const zk_float32 half = 0.5f;
    // Element 1 is the one given a value here, so it is the one compared after loading.
    floats->SetAt(nullptr, 1, &half);
    FXSerializableParam record;
    FXParam* param = floats;
    record.Attach(nullptr, &param);
    // The last argument asks for big-endian output. Load is told nothing about byte order, so the
    // reader has to find it in the bytes; a count of 2 read the wrong way round would be
    // 0x02000000.
    const ZKTest::SavedArchive big = ZKTest::SaveBinary(record, Heap(), 0, true);
    ASSERT_EQ(big.code, ZKSZ::kSerializeOk);
    FXParam* slot = nullptr;
    ASSERT_EQ(Load(big.bytes, slot), ZKSZ::kSerializeOk);
    FXFloatArrayParamReal* loaded = CastParam<FXFloatArrayParamReal>(slot);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetCount(nullptr), 2);
    EXPECT_EQ(loaded->GetAt(nullptr, 1), 0.5f);
}

TEST_F(FXSerializableParams, ArraysCarryTheirCountThenEachElement) {
    FXIntArrayParamReal* empty = new FXIntArrayParamReal();
    // An array with zero elements is still a valid record: it holds the code and a count of 0, and
    // it must load as an array object, not as a null slot.
    ASSERT_TRUE(empty->Allocate(0, nullptr));
    FXIntArrayParamReal* none = RoundTrip<FXIntArrayParamReal>(empty);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetCount(nullptr), 0);

    // Three integers are three complete element records.
    FXParam* slot = nullptr;
    RawRecord raw;
    raw.code = 2;
    raw.plain = {3};
    raw.elements = {4, 5, 6};
    ASSERT_EQ(LoadRaw(raw, slot), ZKSZ::kSerializeOk);
    FXIntArrayParamReal* ints = CastParam<FXIntArrayParamReal>(slot);
    ASSERT_NE(ints, nullptr);
    ASSERT_EQ(ints->GetCount(nullptr), 3);
    EXPECT_EQ(ints->GetAt(nullptr, 2), 6);

    FXRGBAArrayParamReal* colours = new FXRGBAArrayParamReal();
    ASSERT_TRUE(colours->Allocate(2, nullptr));
    const Vector4 red = {1.0f, 0.0f, 0.0f, 0.5f};
    colours->SetAt(nullptr, 1, &red);
    FXRGBAArrayParamReal* loaded = RoundTrip<FXRGBAArrayParamReal>(colours);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetCount(nullptr), 2);
    Vector4 v = {};
    EXPECT_EQ(loaded->GetAt(&v, nullptr, 1)->w, 0.5f);

    FXPosDirArrayParamReal* placements = new FXPosDirArrayParamReal();
    ASSERT_TRUE(placements->Allocate(1, nullptr));
    const PosQuat at = {Vector4{7.0f, 8.0f, 9.0f, 1.0f}, Vector4{0.0f, 1.0f, 0.0f, 0.0f}};
    placements->SetAt(nullptr, 0, &at);
    FXPosDirArrayParamReal* back = RoundTrip<FXPosDirArrayParamReal>(placements);
    ASSERT_NE(back, nullptr);
    PosQuat q = {};
    // GetAt fills the caller's buffer, as the next check on q shows, and also returns a pointer
    // through which the position is read here.
    EXPECT_EQ(back->GetAt(&q, nullptr, 0)->position.z, 9.0f);
    EXPECT_EQ(q.rotation.y, 1.0f);
}

TEST_F(FXSerializableParams, BadRecordsEndTheLoadWithStatusSevenAndKeepTheSlot) {
    struct Case {
        const char* what;
        RawRecord raw;
    };
    const Case cases[] = {
        {"code 0", {0, {}, {5}}},
        {"code 96", {96, {}, {5}}},
        {"code 42", {42, {}, {5}}},
        {"code above 95", {0xFFFFFFFFu, {}, {}}},
    };
    for (const Case& c : cases) {
        // A parameter on the stack fills the slot beforehand, to show that an unknown code leaves
        // the old pointer in place. Load does not collect it, because the slot has not changed.
        FXIntParamReal kept(1);
        FXParam* slot = &kept;
        EXPECT_EQ(LoadRaw(c.raw, slot), ZKSZ::kSerializeCreateFailed) << c.what;
        EXPECT_EQ(slot, &kept) << c.what;
    }
    // A negative count aborts before any element is read; the new array stays in the slot.
    FXParam* slot = nullptr;
    RawRecord negative;
    negative.code = 2;
    negative.plain = {-1};
    // Load still sees a changed slot after this failure and collects the half-read array, so it is
    // destroyed with the others.
    EXPECT_EQ(LoadRaw(negative, slot), ZKSZ::kSerializeCreateFailed);
    // A count no array may hold aborts without allocating it.
    RawRecord huge;
    huge.code = 8;
    huge.plain = {0x7FFFFFFF};
    FXParam* hugeSlot = nullptr;
    EXPECT_EQ(LoadRaw(huge, hugeSlot), ZKSZ::kSerializeCreateFailed);
    // A count the bytes left cannot hold aborts before anything is allocated for it, for arrays
    // and key sequences alike (well below the largest count an array may have).
    for (zk_uint32 code : {2u, 8u, 9u, 13u}) {
        RawRecord many;
        many.code = code;
        // The count claims 100000 elements while only two follow. Codes 2 and 8 are arrays, 9 and
        // 13 key sequences, so both kinds of reader have to compare the count with the bytes that
        // remain.
        many.plain = {100000};
        many.elements = {1, 2};
        FXParam* manySlot = nullptr;
        EXPECT_EQ(LoadRaw(many, manySlot), ZKSZ::kSerializeCreateFailed) << code;
    }
    // Elements cut short inside the last one: the archive's missing-data status.
    RawRecord full;
    full.code = 2;
    full.plain = {3};
    full.elements = {1, 2, 3};
    ZKTest::SavedArchive saved = ZKTest::SaveBinary(full, Heap());
    ASSERT_EQ(saved.code, ZKSZ::kSerializeOk);
    // Dropping two bytes leaves the count of 3 believable, so the load gets as far as the last
    // integer and ends with the missing-data status instead of the create-failed one.
    saved.bytes.resize(saved.bytes.size() - 2);
    FXParam* shortSlot = nullptr;
    EXPECT_EQ(Load(saved.bytes, shortSlot), ZKSZ::kSerializeDataMissing);
}

TEST_F(FXSerializableParams, AnInstanceIdRecordIsReportedWithItsSource) {
    // The capture has to exist before the load, since the message is reported while the record is
    // being read.
    ZKTest::TraceCapture trace;
    FXParam* slot = nullptr;
    RawRecord raw;
    raw.code = 42;
    EXPECT_EQ(LoadRaw(raw, slot), ZKSZ::kSerializeCreateFailed);
    EXPECT_EQ(slot, nullptr);
    const std::string& text = ZKTest::TraceCapture::Text();
    // The source path and the number in brackets are part of the reported text and are matched
    // exactly, so a change to how this message is reported has to be made here as well.
    EXPECT_NE(text.find("ApplicationLibrary/FFX/FXLibrary/Include/FFX/Serializer/FXSerializableParam(290)"),
              std::string::npos);
    // The message says that instance IDs are generated at runtime and so should never be
    // serialized.
    EXPECT_NE(text.find("インスタンスIDはランタイムで生成されるので、シリアライズするはずはない"), std::string::npos);
}

TEST_F(FXSerializableParams, WritingAnEmptySlotOrAClassWithoutARecordFails) {
    EXPECT_EQ(Save(nullptr).code, ZKSZ::kSerializeCreateFailed);
    // A parameter class that no record carries.
    class Unrecorded : public FXParam {
    public:
        // Reports an ordinary parameter type, yet GetTypeCode below must answer 0: having a type
        // number does not give a class a record.
        zk_int32 GetParamType() const override { return 1; }
        FXParam* Instantiate(const FXEffectInstance*, ZKKR::ZKAllocator*, zk_uint8) const override { return nullptr; }
        FXParam* Resolve(const FXEffectInstance*) const override { return nullptr; }
        bool CopyTo(FXParam*, ZKKR::ZKAllocator*) const override { return false; }
    } unrecorded;
    EXPECT_EQ(FXSerializableParam::GetTypeCode(&unrecorded), 0u);
    // Code 0 makes the writer fail with the same status as a null slot, so a parameter the format
    // cannot hold is refused instead of being written under a wrong code.
    EXPECT_EQ(Save(&unrecorded).code, ZKSZ::kSerializeCreateFailed);
}

}  // namespace FXSerializableParamTest
