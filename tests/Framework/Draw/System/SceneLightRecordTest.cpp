/*
 * Checks that light and fog records turn their edited values into the shader constants a device
 * ends up holding. Values are set on a record, latched for the frame, and then sent through a draw
 * context as a callback with its own scratch data. The pure tests inspect the records or computed
 * vectors directly; the device tests read the registers back from the headless device. Latching
 * has to come before Apply or Record, because those work from the latched copy. Two test doubles,
 * a context that delays its callbacks and an allocator that refuses, cover replay and failure.
 */
#include "Framework/Source/Draw/System/SceneLightRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Fixtures/MapLightRowWriter.h"
#include "Framework/Source/Draw/Context/DrawContext.h"

namespace SceneLightRecordTestDetail {

using ZKTest::MapLightRowWriter;

// The tolerance is absolute and applies to each component. A NaN fails it, so the infinite input
// near the end is checked with isnan instead.
void ExpectNear(const Vector4& actual, const Vector4& expected, zk_float32 tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Compares whole objects, so a write to a member that has no check of its own is noticed too.
// Padding and the sign of zero count as well, which is why the tests compare a record with an
// earlier copy of itself.
bool SameBytes(const SceneLightRecord& a, const SceneLightRecord& b) {
    return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof(SceneLightRecord)) == 0;
}

Matrix44 Identity() {
    Matrix44 m{};
    // Steps from x to the i-th component, relying on x, y, z and w lying next to each other as
    // floats; i = 2 reaches row[2].z.
    for (int i = 0; i < 4; ++i) (&m.row[i].x)[i] = 1.0f;
    return m;
}

// A context that keeps its callbacks for a later replay, as a recording context does; its scratch
// can be made to fail.
class KeepingContext : public IDrawContext {
public:
    // Holds the data pointer, not a copy, so whatever it points to must stay alive until Replay.
    struct Call {
        DeviceContextFunction function;
        void* userValue;
        void* data;
    };

    bool IsRecording() override { return true; }
    void CallWithDeviceContext(DeviceContextFunction function, void* userValue, void* data) override {
        calls.push_back(Call{function, userValue, data});
    }
    // The extra alignment bytes leave room for rounding the address up: with alignment 16, an
    // address ending in 0x04 moves to 0x10. Earlier pointers survive later calls, because growing
    // the outer vector moves the inner ones without touching their storage. The alignment must not
    // be zero.
    void* AllocScratch(zk_uint32 size, zk_uint32 alignment) override {
        if (failScratch) return nullptr;
        blocks.emplace_back(size + alignment);
        auto at = reinterpret_cast<zk_uintptr>(blocks.back().data());
        return reinterpret_cast<void*>((at + alignment - 1) / alignment * alignment);
    }
    // Runs the callbacks in the order they were recorded. The device record lives on the stack for
    // one call only, and the list is not cleared, so a second Replay would run everything again.
    void Replay(ZKGR::ZKDrawDevice* device) {
        for (const Call& call : calls) {
            const DrawDeviceRecord record{device, call.data};
            call.function(&record, call.userValue);
        }
    }

    bool failScratch = false;
    std::vector<Call> calls;
    // Owns the scratch memory for the life of the context; clearing it before Replay would leave
    // the recorded data pointers dangling.
    std::vector<std::vector<zk_uint8>> blocks;
};

// Only AllocateAligned is overridden, so a request arriving there gets null while the rest keeps
// the base class's behaviour over the system heap.
class RefusingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RefusingAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* AllocateAligned(zk_size_t, zk_size_t) override { return nullptr; }
};

// Records on the headless device, constants read back from it.
class SceneRecordDeviceTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    // The base goes first because the context takes its device. A failed assertion here skips the
    // test body but still runs TearDown, so m_context starts as null to keep the delete valid.
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        m_context = new DrawContext(Device());
        ASSERT_TRUE(m_lights.Create(GetSystemHeapAllocator()));
        m_lights.Bind();
        // The fog table receives its allocator through Init and its Create takes none, while the
        // light table takes it in Create. Create without Init fails.
        m_fog.Init(GetSystemHeapAllocator());
        ASSERT_TRUE(m_fog.Create());
    }
    // Tables and context go before the base class tears down the device they were used with.
    void TearDown() override {
        m_lights.Free();
        m_fog.Clear();
        delete m_context;
        GraphicsDeviceTest::TearDown();
    }
    // Reads one four-float register into x to w, so a test sees what the device holds rather than
    // what the record meant to send.
    Vector4 Pixel(zk_uint32 reg) {
        Vector4 v{};
        Native()->GetPixelShaderConstantF(reg, &v.x, 1);
        return v;
    }
    Vector4 Vertex(zk_uint32 reg) {
        Vector4 v{};
        Native()->GetVertexShaderConstantF(reg, &v.x, 1);
        return v;
    }

    DrawContext* m_context = nullptr;
    SceneLightRecordTable m_lights;
    SceneFogRecordTable m_fog;
};

// The cases follow exponent = 1 + curve: -0.5 gives 0.5, and 2.0 gives 3.0, so a curve above 1 is
// not clamped there.
TEST(SceneFogRecord, CurveExponentFromTheCurve) {
    struct Case {
        zk_float32 curve;
        zk_float32 exponent;
    };
    for (const Case& c : {Case{0.0f, 1.0f}, Case{0.5f, 1.5f}, Case{-0.5f, 0.5f}, Case{2.0f, 3.0f}}) {
        SceneFogRecord fog;
        fog.curve = c.curve;
        fog.Latch();
        EXPECT_FLOAT_EQ(fog.latched.curveExponent, c.exponent) << c.curve;
    }
}

// The expected vector holds alpha times colour a, 1 / distance, that inverse times e, and the
// signed 1 / strength. A distance of zero or less turns the two middle terms to 0 but leaves the
// height divisor in place.
TEST(SceneFogRecord, FogValuesByDistanceHeightAndDirection) {
    struct Case {
        const char* name;
        zk_float32 distance, heightBase, strength;
        zk_uint8 upward;
        zk_float32 cameraHeight;
        Vector4 expected;
    };
    // alpha 0.5 and colour a 0.8 give 0.4 in the first component throughout.
    const Case cases[] = {
        {"no distance", 0.0f, 0.0f, 100.0f, 1, 50.0f, {0.4f, 0.0f, 0.0f, 0.01f}},
        {"negative distance", -5.0f, 0.0f, 100.0f, 1, 50.0f, {0.4f, 0.0f, 0.0f, 0.01f}},
        // e = 2^((0 - 100) / 100) = 0.5: thinner above the base.
        {"upward attenuation", 10.0f, 0.0f, 100.0f, 1, 100.0f, {0.4f, 0.1f, 0.05f, 0.01f}},
        // d negative: e = 2^(1) = 2, the height factor grows above the base.
        {"downward attenuation", 10.0f, 0.0f, 100.0f, 0, 100.0f, {0.4f, 0.1f, 0.2f, -0.01f}},
    };
    for (const Case& c : cases) {
        SceneFogRecord fog;
        fog.colour = Vector4{0.0f, 0.0f, 0.0f, 0.8f};
        fog.alpha = 0.5f;
        fog.distance = c.distance;
        fog.heightBase = c.heightBase;
        fog.heightStrength = c.strength;
        fog.attenuateUpward = c.upward;
        // SceneFogValues reads the latched copy, so without this call the values set above would
        // not reach it.
        fog.Latch();
        SCOPED_TRACE(c.name);
        ExpectNear(SceneFogValues(fog.latched, c.cameraHeight), c.expected);
    }
}

TEST(SceneFogRecord, ZeroHeightStrengthGivesAFiniteDivisor) {
    for (zk_uint8 upward : {zk_uint8{0}, zk_uint8{1}}) {
        SceneFogRecord fog;
        fog.heightStrength = 0.0f;
        fog.attenuateUpward = upward;
        fog.distance = 0.0f;
        fog.Latch();
        // With the upward flag at 0 the exponent becomes hugely positive. Infinity times a zero
        // depth term would be NaN, which the equality check on z would reject.
        const Vector4 values = SceneFogValues(fog.latched, 1000.0f);
        EXPECT_TRUE(std::isfinite(values.w));
        // The divisor is negative when the upward flag is 0, so only its size is compared: a
        // strength of zero is replaced by the minimum.
        EXPECT_FLOAT_EQ(std::fabs(values.w), 1.0f / SceneFogRecord::kMinHeightStrength);
        // Without depth fog the height term stays 0 even though e overflows.
        EXPECT_EQ(values.z, 0.0f);
    }
}

TEST_F(SceneRecordDeviceTest, FogRecordSetsPixelAndVertexConstants) {
    SceneFogRecord& fog = *m_fog.Get(0);
    fog.colour = Vector4{0.5f, 1.0f, 0.2f, 1.0f};
    fog.distance = 4.0f;
    fog.heightBase = 10.0f;
    fog.heightStrength = 5.0f;
    fog.curve = 0.5f;
    m_fog.LatchAll();
    Matrix44 camera = Identity();
    // Row 3 is the camera's position, and its y of 20 is the height used for e.
    camera.row[3] = Vector4{3.0f, 20.0f, 7.0f, 1.0f};
    ASSERT_TRUE(fog.Record(m_context, camera));
    // e = 2^((10 - 20) / 5) = 0.25.
    ExpectNear(Pixel(13), {1.0f, 0.25f, 0.0625f, 0.2f});
    // The colour arrives squared, 0.5 as 0.25 and 0.2 as 0.04, and the fourth component carries
    // the curve exponent 1 + 0.5.
    ExpectNear(Pixel(14), {0.25f, 1.0f, 0.04f, 1.5f});
    ExpectNear(Vertex(105), Pixel(13));
}

// Row angles are in degrees. A first angle of 90 gives +Y here, whereas DirectionFromAngles turns
// a positive quarter turn into -Y, so the sign differs between the two.
TEST(SceneLightRecord, MapLightRowAnglesColoursAndHemisphere) {
    struct Case {
        zk_float32 a, b;
        Vector4 direction;
    };
    for (const Case& c : {Case{0, 0, {0, 0, 1, 0}}, Case{90, 0, {0, 1, 0, 0}}, Case{0, 90, {1, 0, 0, 0}}}) {
        MapLightRowWriter row;
        row.Angles(4, c.a, c.b).Angles(28, c.a, c.b);
        SceneLightRecord record;
        ASSERT_TRUE(record.SetFromMapLightRow(row.Data(), row.Size()));
        ExpectNear(record.mainDirection, c.direction);
        ExpectNear(record.secondDirection, c.direction);
    }
    MapLightRowWriter row;
    // Colour bytes are divided by 255 and the fourth value by 10: 51 becomes 0.2 and 20 becomes
    // 2.0. The hemisphere pair is averaged after that, so 10 and 30 give (1.0 + 3.0) / 2 = 2.0.
    row.Colour(12, 255, 0, 51, 10).Colour(16, 0, 255, 0, 20).Colour(52, 255, 255, 255, 10).Colour(56, 0, 0, 0, 30);
    row.Colour(60, 51, 102, 153, 5).Float(64, 0.75f);
    SceneLightRecord record;
    ASSERT_TRUE(record.SetFromMapLightRow(row.Data(), row.Size()));
    ExpectNear(record.mainDiffuse, {1.0f, 0.0f, 0.2f, 1.0f});
    ExpectNear(record.mainSpecular, {0.0f, 1.0f, 0.0f, 2.0f});
    ExpectNear(record.mapColour, {0.2f, 0.4f, 0.6f, 0.5f});
    EXPECT_FLOAT_EQ(record.mapValue, 0.75f);
    for (const Vector4& mean : {record.hemisphereMean[0], record.hemisphereMean[1], record.hemisphereMeanMore[0],
                                record.hemisphereMeanMore[1]})
        ExpectNear(mean, {0.5f, 0.5f, 0.5f, 2.0f});
}

TEST(SceneLightRecord, ShortRowsAreRefusedAndChangeNothing) {
    MapLightRowWriter row;
    row.Angles(4, 30, 40);
    SceneLightRecord record;
    const SceneLightRecord before = record;
    EXPECT_FALSE(record.SetFromMapLightRow(row.Data(), SceneLightRecord::kMapLightRowSize - 1));
    // A null row is refused even when the stated size would be large enough.
    EXPECT_FALSE(record.SetFromMapLightRow(nullptr, 1000));

    MapLightRowWriter node(SceneLightRecord::kMapLightNodeRowSizeWithPointCloud);
    node.Int(92, 0);
    const zk_int32 version2 = 2;
    // The header is just the four version bytes. Version 2 makes the point-cloud values part of
    // the row, which raises the smallest accepted size.
    MapLightNodeInfo withHeader{reinterpret_cast<const zk_uint8*>(&version2), sizeof(version2)};
    EXPECT_FALSE(record.SetFromMapLightNode({}, node.Data(), SceneLightRecord::kMapLightNodeRowSize - 1));
    EXPECT_FALSE(record.SetFromMapLightNode(withHeader, node.Data(),
                                            SceneLightRecord::kMapLightNodeRowSizeWithPointCloud - 1));
    // One comparison covers all four refusals: a refused row must not leave a partly written
    // record.
    EXPECT_TRUE(SameBytes(record, before));
    // Without point-cloud values the shorter row is enough.
    EXPECT_TRUE(record.SetFromMapLightNode({}, node.Data(), SceneLightRecord::kMapLightNodeRowSize));
}

TEST(SceneLightRecord, LightNodeModesAndPointCloudVersion) {
    MapLightRowWriter node(SceneLightRecord::kMapLightNodeRowSizeWithPointCloud);
    // Unlike in the map light row, the fourth value is a float that passes through unscaled; only
    // the colour bytes are divided by 255.
    node.NodeColour(25, 255, 0, 0, 2.0f).NodeColour(32, 0, 255, 0, 3.0f);
    node.NodeColour(96, 255, 255, 255, 1.0f).NodeColour(104, 0, 0, 0, 1.0f);
    node.NodeColour(128, 51, 51, 51, 4.0f).NodeColour(136, 102, 102, 102, 5.0f);
    const zk_int32 versions[2] = {1, 2};
    const MapLightNodeInfo version1{reinterpret_cast<const zk_uint8*>(&versions[0]), 4};
    const MapLightNodeInfo version2{reinterpret_cast<const zk_uint8*>(&versions[1]), 4};

    // Mode 2 with version 2: only point-cloud slot 0.
    node.Int(92, 2);
    SceneLightRecord record;
    SceneLightRecord expected = record;
    expected.pointCloudScale[0] = Vector4{0.2f, 0.2f, 0.2f, 4.0f};
    expected.pointCloudOffset[0] = Vector4{0.4f, 0.4f, 0.4f, 5.0f};
    ASSERT_TRUE(record.SetFromMapLightNode(version2, node.Data(), node.Size()));
    ExpectNear(record.pointCloudScale[0], expected.pointCloudScale[0]);
    ExpectNear(record.pointCloudOffset[0], expected.pointCloudOffset[0]);
    // Once the two vectors have passed the tolerance check, the exact expected values replace
    // them. Rounding can then no longer upset the byte comparison, which proves that nothing else
    // changed.
    record.pointCloudScale[0] = expected.pointCloudScale[0];
    record.pointCloudOffset[0] = expected.pointCloudOffset[0];
    EXPECT_TRUE(SameBytes(record, expected));
    // ... and nothing at all below version 2 or without a header.
    for (const MapLightNodeInfo& info : {version1, MapLightNodeInfo{}}) {
        SceneLightRecord untouched;
        const SceneLightRecord copy = untouched;
        // Returns true although nothing is written: having no values to apply does not count as
        // failure.
        ASSERT_TRUE(untouched.SetFromMapLightNode(info, node.Data(), node.Size()));
        EXPECT_TRUE(SameBytes(untouched, copy));
    }

    // Mode 0 writes the main light, mode 1 the second; both the hemisphere.
    const zk_float32 pitch = 0.3f, yaw = 0.5f, roll = 0.7f;
    // Node angles are radians, not degrees as in the map light row.
    node.Float(64, pitch).Float(68, yaw).Float(72, roll);
    Matrix44 rz, rx, ry, m;
    MatrixRotationZ(&rz, roll);
    MatrixRotationX(&rx, pitch);
    MatrixRotationY(&ry, yaw);
    // With row vectors this product applies roll, then pitch, then yaw. Roll comes first and turns
    // about Z, so it leaves the -Z start vector unchanged; another order would let it alter the
    // result.
    rz.Multiply(&m, &rx);
    m.Multiply(&m, &ry);
    Vector4 forward{0.0f, 0.0f, -1.0f, 0.0f}, direction;
    Vector4::Transform(&direction, &forward, &m);
    for (zk_int32 mode : {0, 1}) {
        node.Int(92, mode);
        SceneLightRecord lit;
        ASSERT_TRUE(lit.SetFromMapLightNode(version1, node.Data(), node.Size()));
        const Vector4& written = mode == 0 ? lit.mainDirection : lit.secondDirection;
        ExpectNear(written, direction);
        ExpectNear(mode == 0 ? lit.mainDiffuse : lit.secondDiffuse, {1.0f, 0.0f, 0.0f, 2.0f});
        ExpectNear(mode == 0 ? lit.mainSpecular : lit.secondSpecular, {0.0f, 1.0f, 0.0f, 3.0f});
        ExpectNear(lit.hemisphereMean[0], {0.5f, 0.5f, 0.5f, 1.0f});
        // The light that the mode did not select must keep its default direction.
        ExpectNear(mode == 0 ? lit.secondDirection : lit.mainDirection,
                   mode == 0 ? SceneLightRecord().secondDirection : SceneLightRecord().mainDirection);
    }
}

TEST(SceneLightRecord, LatchFollowsRecordZerosCurrentDirection) {
    SceneLightRecordTable table;
    ASSERT_TRUE(table.Create(GetSystemHeapAllocator()));
    table.Bind();
    SceneLightRecord& zero = *table.Get(0);
    SceneLightRecord& nine = *table.Get(9);
    // The flag is on by default. Latch returns the record whose direction it took, or null when it
    // used its own.
    ASSERT_EQ(zero.directionFollowsLight0, 1);
    zero.mainDirection = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    nine.mainDirection = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    // Record 0's applied direction is still zero: the current one is taken.
    EXPECT_EQ(nine.Latch(), &zero);
    ExpectNear(nine.applied.direction, zero.mainDirection);
    // Record 0 has the flag set as well but has no one to follow, so it uses its own direction and
    // returns null.
    EXPECT_EQ(zero.Latch(), nullptr);
    ExpectNear(zero.applied.direction, zero.mainDirection);
    nine.directionFollowsLight0 = 0;
    EXPECT_EQ(nine.Latch(), nullptr);
    ExpectNear(nine.applied.direction, nine.mainDirection);
    EXPECT_EQ(table.Get(12), nullptr);
    EXPECT_EQ(table.Get(-1), nullptr);
}

TEST_F(SceneRecordDeviceTest, LightApplySetsDirectionColoursAndHemisphere) {
    SceneLightRecord& light = *m_lights.Get(0);
    light.mainDirection = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    light.mainDiffuse = Vector4{0.5f, 1.0f, 0.0f, 2.0f};
    light.mainSpecular = Vector4{1.0f, 1.0f, 1.0f, 0.5f};
    light.additionalUp = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    light.additionalDown = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    light.hemisphereUp = Vector4{1.0f, 0.0f, 0.0f, 1.0f};
    light.hemisphereDown = Vector4{0.0f, 0.0f, 1.0f, 1.0f};
    light.hemisphereAxis = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    m_lights.LatchAll();
    ASSERT_TRUE(light.Apply(m_context, Identity()));
    ExpectNear(Pixel(5), {0.0f, 0.0f, 1.0f, 0.0f});
    // Each colour channel is squared and multiplied by w, and w is squared: 0.5 * 0.5 * 2 = 0.5, 1
    // * 1 * 2 = 2, and 2 * 2 = 4.
    ExpectNear(Pixel(6), {0.5f, 2.0f, 0.0f, 4.0f});
    ExpectNear(Pixel(7), {0.5f, 0.5f, 0.5f, 0.25f});
    // Registers 10 and 11 hold half the difference and half the sum of the up and down colours, so
    // sum plus difference gives back up and sum minus difference gives down.
    ExpectNear(Pixel(10), {0.5f, 0.5f, 0.5f, 0.0f});
    ExpectNear(Pixel(11), {0.5f, 0.5f, 0.5f, 1.0f});
    // One register per colour channel: the axis times half the up-down difference, with half the
    // sum in w. Red is 1 above and 0 below, giving 0.5 on Y and 0.5 in w; blue is the reverse, so
    // its Y is -0.5.
    ExpectNear(Pixel(32), {0.0f, 0.5f, 0.0f, 0.5f});
    ExpectNear(Pixel(33), {0.0f, 0.0f, 0.0f, 0.0f});
    ExpectNear(Pixel(34), {0.0f, -0.5f, 0.0f, 0.5f});

    // Following the camera: half a turn about Y, then the camera's rotation (a quarter turn about
    // Y here); the camera's position does not enter.
    light.followCamera = 1;
    m_lights.LatchAll();
    Matrix44 camera;
    MatrixRotationY(&camera, 1.5707964f);
    camera.row[3] = Vector4{100.0f, 200.0f, 300.0f, 1.0f};
    const Vector4 turned = light.GetMainLightDirection(camera);
    // The half turn takes (0, 0, 1) to (0, 0, -1), and the quarter turn takes that to (-1, 0, 0).
    ExpectNear(turned, {-1.0f, 0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(light.Apply(m_context, camera));
    ExpectNear(Pixel(5), turned);
}

TEST_F(SceneRecordDeviceTest, RecordedCallbacksKeepTheValuesOfTheirFrame) {
    KeepingContext recording;
    SceneLightRecord& light = *m_lights.Get(0);
    SceneFogRecord& fog = *m_fog.Get(0);
    light.mainDirection = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    fog.distance = 2.0f;
    m_lights.LatchAll();
    m_fog.LatchAll();
    ASSERT_TRUE(light.Apply(&recording, Identity()));
    ASSERT_TRUE(fog.Record(&recording, Identity()));
    ASSERT_EQ(recording.calls.size(), 2u);

    // The next frame latches new values before the previous frame's list is replayed.
    light.mainDirection = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    fog.distance = 8.0f;
    // This overwrites the latched values while the first frame's callbacks are still waiting. Had
    // they kept pointers into the records instead of scratch copies, the replay would show the new
    // frame.
    m_lights.LatchAll();
    m_fog.LatchAll();
    recording.Replay(Device());
    ExpectNear(Pixel(5), {0.0f, 1.0f, 0.0f, 0.0f});
    // 1 / 2 from the first frame; the newer distance of 8 would give 0.125.
    EXPECT_FLOAT_EQ(Pixel(13).y, 0.5f);

    KeepingContext refusing;
    // Without scratch memory there is nowhere to keep the frame's values, so both calls must
    // return false and leave no callback behind.
    refusing.failScratch = true;
    EXPECT_FALSE(light.Apply(&refusing, Identity()));
    EXPECT_FALSE(fog.Record(&refusing, Identity()));
    EXPECT_FALSE(light.Apply(nullptr, Identity()));
    EXPECT_TRUE(refusing.calls.empty());
}

TEST_F(SceneRecordDeviceTest, ModelInstanceConstantsGoToRegisters138To141) {
    const Vector4 block[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    SetModelInstanceShaderConstants(m_context, block);
    for (zk_uint32 i = 0; i < 4; ++i) ExpectNear(Vertex(138 + i), block[i]);
    // A null block or a null context must simply be tolerated; there is no result to check, so the
    // test passes by getting through both calls.
    SetModelInstanceShaderConstants(m_context, nullptr);
    SetModelInstanceShaderConstants(nullptr, block);
}

TEST(SceneRecordTables, FailedAllocationLeavesTablesEmpty) {
    RefusingAllocator refusing;
    SceneLightRecordTable lights;
    EXPECT_FALSE(lights.Create(&refusing));
    EXPECT_EQ(lights.GetCount(), 0);
    // Bind and LatchAll must cope with a table that has no records, since a failed Create leaves
    // it that way.
    lights.Bind();
    lights.LatchAll();
    SceneFogRecordTable fog;
    // Fails because no allocator has been given yet; the second attempt fails because the
    // allocator refuses.
    EXPECT_FALSE(fog.Create());
    fog.Init(&refusing);
    EXPECT_FALSE(fog.Create());
    EXPECT_EQ(fog.Get(0), nullptr);
    fog.LatchAll();
}

TEST(SceneRecordVectors, NormalizeAndAngles) {
    // The length comes from x, y and z only, here 5, and w is set to 0 whatever it was.
    ExpectNear(Normalize3(Vector4{0.0f, 3.0f, 4.0f, 9.0f}), {0.0f, 0.6f, 0.8f, 0.0f});
    // A zero vector stays zero instead of being divided by its length.
    ExpectNear(Normalize3(Vector4{0.0f, 0.0f, 0.0f, 9.0f}), {0.0f, 0.0f, 0.0f, 0.0f});
    // An infinite component is not caught like the zero vector: all four results become NaN, w
    // included.
    const Vector4 huge = Normalize3(Vector4{INFINITY, 0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(std::isnan(huge.x) && std::isnan(huge.y) && std::isnan(huge.z) && std::isnan(huge.w));
    ExpectNear(DirectionFromAngles(0.0f, 0.0f), {0.0f, 0.0f, 1.0f, 0.0f});
    ExpectNear(DirectionFromAngles(1.5707964f, 0.0f), {0.0f, -1.0f, 0.0f, 0.0f});
}

}  // namespace SceneLightRecordTestDetail
