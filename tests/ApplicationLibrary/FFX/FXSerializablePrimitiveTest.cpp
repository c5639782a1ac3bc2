/*
 * Checks the records that wrap a single value, such as an integer, a float, a tick, a position, a
 * placement or a colour, for storage in a binary archive. A record holds a pointer to the caller's
 * value: saving reads through it and loading writes through it, so the value must outlive the
 * record. The tests look at class registration, byte order, the stored version, and which
 * components are kept, zeroed or left alone. Some compare loaded values, others search the saved
 * bytes for an exact run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializablePrimitive.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"
#include "tests/Fixtures/BinaryArchiveIO.h"

namespace FXSerializablePrimitiveTest {

using namespace FFX;

// A tick record written under another version, as older or newer files hold it.
class VersionedTick : public FXSerializableTick {
public:
    VersionedTick(zk_float32* value, zk_uint32 version) : FXSerializableTick(value), m_version(version) {}
    // The archive asks the record for its version when saving, so overriding this changes the
    // stored number while the body stays that of an ordinary tick.
    zk_uint32 GetClassVersion() const override { return m_version; }

private:
    zk_uint32 m_version;
};

class FXSerializablePrimitives : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        ZKSZ::RegisterSerializeModule();
        EnvironmentTest::SetUp();
    }

    static ZKKR::ZKAllocator* Heap() { return ZKKR::GetCachedDefaultHeap(); }

    // Saves the value through its record and loads it back into into.
    template <class Record>
    static void RoundTrip(typename Record::Value value, typename Record::Value& into) {
        // The record points at the by-value parameter, which lives until the function ends.
        // Loading goes to a separate object, so a load that did nothing would show in the caller's
        // checks.
        Record saving(&value);
        const ZKTest::SavedArchive saved = ZKTest::SaveBinary(saving, Heap());
        ASSERT_EQ(saved.code, ZKSZ::kSerializeOk);
        Record loading(&into);
        // The ASSERT macros need a function returning void, hence the result through into. A
        // failure here leaves just this helper; the calling test carries on to its own checks.
        ASSERT_EQ(ZKTest::LoadBinary(saved.bytes, loading, Heap()), ZKSZ::kSerializeOk);
    }

    // Finds run as adjacent bytes at any offset, so a test can check a value's encoding without
    // knowing what the archive writes around it.
    static bool Contains(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& run) {
        return std::search(bytes.begin(), bytes.end(), run.begin(), run.end()) != bytes.end();
    }
};

TEST_F(FXSerializablePrimitives, TheSixRecordClassesAreFoundByNameAndTypeKeysWithVersionOne) {
    struct Row {
        const zk_wchar* name;
        ZKRF::ZKRuntimeClass* cls;
    };
    const Row rows[] = {
        {u"FXSerializablePrimitive<zk_int32>", FXSerializableInt32::GetRuntimeClass()},
        {u"FXSerializablePrimitive<zk_float32>", FXSerializableFloat32::GetRuntimeClass()},
        {u"FXSerializablePrimitive<FXPosDistinct>", FXSerializablePosDistinct::GetRuntimeClass()},
        {u"FXSerializablePrimitive<FXPosDir>", FXSerializablePosDir::GetRuntimeClass()},
        {u"FXSerializablePrimitive<FXTick>", FXSerializableTick::GetRuntimeClass()},
        {u"FXSerializablePrimitive<FXColorRGBA>", FXSerializableColorRGBA::GetRuntimeClass()},
    };
    for (const Row& row : rows) {
        ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(row.name);
        ASSERT_EQ(cls, row.cls);
        // The value, const, pointer and const pointer keys must all lead back to the same class
        // object.
        for (ZKRF::ZKTypeKey key : {cls->GetTypeKey(), cls->GetConstTypeKey(), cls->GetPointerTypeKey(),
                                    cls->GetConstPointerTypeKey()})
            EXPECT_EQ(ZKRF::FindRuntimeClass(key), cls);
        EXPECT_EQ(cls->GetBaseClass(), nullptr);

        // The reflected constructor gives a wrapper with no value; "_Serialize" with one argument
        // answers false and touches nothing.
        ZKRF::ZKInstancePair made = cls->CreateInstance(nullptr);
        ASSERT_NE(made.object, nullptr);
        EXPECT_EQ(made.runtimeClass, cls);
        ZKRF::MethodOverloadSet* methods = cls->FindMethod("_Serialize");
        ASSERT_NE(methods, nullptr);
        ZKRF::ZKMethodInvokeContext oneArgument(made, methods);
        oneArgument.SetArgument(0, static_cast<zk_int32>(0));
        EXPECT_FALSE(methods->Invoke(&oneArgument));
        cls->DestroyInstance(made, nullptr);
    }
    EXPECT_EQ(FXSerializableTick().GetClassVersion(), 1u);
    FXSerializableTick tick;
    // A default-made record has no value attached. The reflected constructor gives the same state,
    // so a pointer has to be supplied before such a record can carry anything.
    EXPECT_EQ(tick.GetValue(), nullptr);
    zk_uint32 version = 0;
    tick.GetVersion(version);
    EXPECT_EQ(version, 1u);
}

TEST_F(FXSerializablePrimitives, ATickIsOneFloatInTheWritersByteOrder) {
    zk_float32 tick = 0.75f;
    FXSerializableTick record(&tick);
    const ZKTest::SavedArchive big = ZKTest::SaveBinary(record, Heap(), 0, true);
    ASSERT_EQ(big.code, ZKSZ::kSerializeOk);
    // 0.75 is 0x3F400000 as a 32-bit float, so big-endian output holds 3F 40 00 00 and the
    // little-endian output below holds the same bytes reversed.
    EXPECT_TRUE(Contains(big.bytes, {0x3F, 0x40, 0x00, 0x00}));
    const ZKTest::SavedArchive little = ZKTest::SaveBinary(record, Heap());
    EXPECT_TRUE(Contains(little.bytes, {0x00, 0x00, 0x40, 0x3F}));
    zk_float32 loaded = 0.0f;
    FXSerializableTick into(&loaded);
    ASSERT_EQ(ZKTest::LoadBinary(little.bytes, into, Heap()), ZKSZ::kSerializeOk);
    EXPECT_EQ(loaded, 0.75f);
}

TEST_F(FXSerializablePrimitives, TheStoredVersionIsIgnoredOnLoad) {
    // Covers a version below the class's own 1, the same version, and one above it. The reader is
    // a plain FXSerializableTick each time, and none of the three may change the value or the
    // status.
    for (zk_uint32 version : {0u, 1u, 9u}) {
        zk_float32 tick = 2.5f;
        VersionedTick saving(&tick, version);
        const ZKTest::SavedArchive saved = ZKTest::SaveBinary(saving, Heap());
        ASSERT_EQ(saved.code, ZKSZ::kSerializeOk);
        zk_float32 loaded = 0.0f;
        FXSerializableTick into(&loaded);
        EXPECT_EQ(ZKTest::LoadBinary(saved.bytes, into, Heap()), ZKSZ::kSerializeOk) << version;
        EXPECT_EQ(loaded, 2.5f) << version;
    }
}

TEST_F(FXSerializablePrimitives, ValuesRoundTripInTheirStoredComponents) {
    zk_int32 integer = 0;
    RoundTrip<FXSerializableInt32>(-7, integer);
    EXPECT_EQ(integer, -7);

    zk_float32 real = 0.0f;
    RoundTrip<FXSerializableFloat32>(-1.5f, real);
    EXPECT_EQ(real, -1.5f);

    // A position keeps x, y, z; w always loads as 0.
    Vector4 position = {9.0f, 9.0f, 9.0f, 9.0f};
    RoundTrip<FXSerializablePosDistinct>(Vector4{1.0f, 2.0f, 3.0f, 1.0f}, position);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(position.w, 0.0f);

    // Colours keep red, green, blue, alpha in order.
    Vector4 colour = {};
    RoundTrip<FXSerializableColorRGBA>(Vector4{0.1f, 0.2f, 0.3f, 0.4f}, colour);
    EXPECT_EQ(colour.x, 0.1f);
    EXPECT_EQ(colour.y, 0.2f);
    EXPECT_EQ(colour.z, 0.3f);
    EXPECT_EQ(colour.w, 0.4f);

    // A placement replaces the position's x, y, z and all four rotation components; the
    // position's fourth float stays.
    PosQuat placement = {Vector4{0.0f, 0.0f, 0.0f, 5.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f}};
    RoundTrip<FXSerializablePosDir>(PosQuat{Vector4{1.0f, 2.0f, 3.0f, 8.0f}, Vector4{0.5f, -0.5f, 0.25f, 0.75f}},
                                    placement);
    EXPECT_EQ(placement.position.x, 1.0f);
    EXPECT_EQ(placement.position.y, 2.0f);
    EXPECT_EQ(placement.position.z, 3.0f);
    EXPECT_EQ(placement.position.w, 5.0f);
    EXPECT_EQ(placement.rotation.x, 0.5f);
    EXPECT_EQ(placement.rotation.y, -0.5f);
    EXPECT_EQ(placement.rotation.z, 0.25f);
    EXPECT_EQ(placement.rotation.w, 0.75f);
}

TEST_F(FXSerializablePrimitives, ThePlacementRecordHoldsSevenFloatsInOrder) {
    // The eight numbers are all different, so a swapped or extra component changes the byte run.
    // If the 4 were written, 40 80 00 00 would stand between the 3 and the 5 and the search would
    // fail.
    PosQuat placement = {Vector4{1.0f, 2.0f, 3.0f, 4.0f}, Vector4{5.0f, 6.0f, 7.0f, 8.0f}};
    FXSerializablePosDir record(&placement);
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(record, Heap(), 0, true);
    ASSERT_EQ(saved.code, ZKSZ::kSerializeOk);
    // 1, 2, 3, then 5, 6, 7, 8 big-endian; the position's fourth float is not written.
    const std::vector<std::uint8_t> floats = {0x3F, 0x80, 0, 0, 0x40, 0x00, 0, 0, 0x40, 0x40, 0, 0, 0x40, 0xA0,
                                              0,    0,    0x40, 0xC0, 0, 0, 0x40, 0xE0, 0, 0, 0x41, 0x00, 0, 0};
    EXPECT_TRUE(Contains(saved.bytes, floats));
}

}  // namespace FXSerializablePrimitiveTest
