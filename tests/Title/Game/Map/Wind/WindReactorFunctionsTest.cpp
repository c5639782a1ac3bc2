// The wind reactor helpers: the four-float fills, the wind-reactive entry test, and the floor
// query's ray and its resolution of the hit to a map part's floor attribute.
#include "Title/Source/Game/Map/Wind/WindReactorFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"

namespace WindReactorFunctionsTest {

class BodilessEntity : public PXEntity {
public:
    hkpWorldObject* GetBody() const override { return nullptr; }
};

// A character's user data: a game entity's, not a map entity's.
class CharacterUserData : public PXUserDataGameEntity {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override { return ZKRF::GetRuntimeClassOf<CharacterUserData>(); }
    GameEntity* GetEntity() const override { return nullptr; }
};

// A bullet's: not even a game entity's.
class BulletUserData : public PXUserData {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override { return ZKRF::GetRuntimeClassOf<BulletUserData>(); }
};

// Answers every ray with the chosen hit (or none) and keeps the last query.
class ScriptedRays : public FloorRayWorld {
public:
    void CastRay(const PXRayCastInput& input, PXRayCastOutput& output) override {
        ++casts;
        last = input;
        output.Reset();
        output.hit = hit != nullptr;
        output.entity = hit;
        output.fraction = 0.5f;
    }
    PXEntity* hit = nullptr;
    PXRayCastInput last;
    int casts = 0;
};

// A layout holding one part of the type; a collision part's type data holds the floor attribute
// unless withData is false.
ZKTest::Bytes PartLayout(zk_int8 type, zk_int16 floor, bool withData = true) {
    ZKTest::MsbCollisionSpec hit;
    hit.floorAttribute = floor;
    ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"h0000B0", type, 0, 0);
    // Other types get type data of their own size whose bytes would read as the attribute if the
    // part type were not checked.
    if (withData) part.typeData = type == 3 ? ZKTest::MsbCollisionData(hit) : ZKTest::Bytes(0x40, 0x11);
    ZKTest::MsbLayoutSpec spec;
    spec.parts = {part};
    return ZKTest::WriteMsb(spec).bytes;
}

void Register() {
    RegisterTitlePhysicsModule();
    RegisterTitleMapModule();
    ZKRF::LinkBaseClass<CharacterUserData, PXUserDataGameEntity>();
    ZKRF::LinkBaseClass<BulletUserData, PXUserData>();
}

TEST(WindReactorFunctions, VectorFillsAndClears) {
    const Vector4 v{1.0f, 2.0f, 3.0f, 9.0f};
    Vector4 four[4];
    for (Vector4& each : four) each = v;
    EXPECT_EQ(ClearVector4x4(four), four);
    const Vector4 zero{0, 0, 0, 0};
    for (const Vector4& each : four) EXPECT_EQ(std::memcmp(&each, &zero, sizeof each), 0);
    for (Vector4& each : four) each = v;
    ClearVector4x2(four);
    EXPECT_EQ(four[1].x, 0.0f);
    EXPECT_EQ(four[2].x, 1.0f);  // only two
    ClearVector4(&four[2]);
    EXPECT_EQ(four[2].w, 0.0f);
    EXPECT_EQ(four[3].w, 9.0f);

    Vector4 out{};
    MakeVector4(&out, v, 0.4f);
    EXPECT_EQ(out.z, 3.0f);
    EXPECT_EQ(out.w, 0.4f);

    WindVectorRecord record;
    std::memset(&record, 0xFF, sizeof record);
    MakeVector4Record(&record, v, 0.5f, 6.0f, 7.0f, 0);
    EXPECT_EQ(record.vector.w, 0.5f);
    EXPECT_EQ(record.a, 6.0f);
    EXPECT_EQ(record.b, 7.0f);
    EXPECT_EQ(record.value, 0u);
    EXPECT_EQ(record.zero, 0u);
    MakeVector4Record(&record, v, 0.5f, 6.0f, 7.0f, 0x80000001u);
    EXPECT_EQ(record.value, 0x80000001u);
    EXPECT_EQ(record.zero, 0u);
    ClearVector4x2(&record);
    EXPECT_EQ(record.a, 0.0f);
    EXPECT_EQ(record.value, 0u);
}

class WindReactiveModelTest : public GraphicsTestSupport::GraphicsDeviceTest {};

// The wind-reactive flag of any material marks the model; a flag of another value, or on
// another index, does not; a model not loaded has none.
TEST_F(WindReactiveModelTest, AnyMaterialWithTheWindFlagOneMarksTheModel) {
    ZKTest::FakeFlverResourceFactory factory;
    ZKTest::FlverDescription description = ZKTest::MakeRichFlver();
    description.materials.resize(3, description.materials.front());
    ZKTest::Binder4Writer writer;
    writer.AddEntry("N:\\model\\o1000.flv", ZKTest::WriteFlver(description));
    const ZKTest::Binder4File binder = writer.Build();
    AppFlverModelData model(nullptr);
    EXPECT_FALSE(HasWindReactiveEntry(&model)) << "not loaded";
    EXPECT_FALSE(HasWindReactiveEntry(nullptr));
    ASSERT_TRUE(model.Load(u"o1000", &factory, binder.bytes.data(), binder.bytes.size()));
    ASSERT_EQ(factory.materialsMade.size(), 3u);
    const struct {
        zk_uint32 index;
        zk_uint8 value;
        bool expected;
    } cases[] = {{kWindReactiveMaterialFlag, 0, false}, {kWindReactiveMaterialFlag, 2, false},
                 {kWindReactiveMaterialFlag + 1, 1, false}, {kWindReactiveMaterialFlag, 1, true}};
    for (const auto& c : cases) {
        ZKTest::FakeFlverMaterial* last = factory.materialsMade.back();
        for (zk_uint8& flag : last->flags) flag = 0;
        last->flags[c.index] = c.value;
        EXPECT_EQ(HasWindReactiveEntry(&model), c.expected) << c.index << " " << int(c.value);
    }
    model.Release();
}

TEST(WindReactorFunctions, FloorRayGoesFromTheBoxCentreToOneUnitBelowItsBottom) {
    Register();
    ScriptedRays rays;
    struct Case {
        WindReactorBox box;
        Vector4 from;
        zk_float32 toY;
    };
    const Case cases[] = {
        // Zero height: a ray one unit long.
        {{{0, 5, 0, 0}, {2, 5, 4, 0}}, {1, 5, 2, 1}, 4.0f},
        {{{-2, 1, -2, 7}, {2, 3, 2, 7}}, {0, 2, 0, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QueryFloorAttribute(c.box, &rays), -1);  // no hit
        EXPECT_EQ(std::memcmp(&rays.last.from, &c.from, sizeof c.from), 0);
        EXPECT_EQ(rays.last.to.x, c.from.x);
        EXPECT_EQ(rays.last.to.y, c.toY);
        EXPECT_EQ(rays.last.to.z, c.from.z);
        EXPECT_EQ(rays.last.filterInfo, kFloorRayFilterInfo);
    }
    EXPECT_EQ(QueryFloorAttribute(cases[0].box, nullptr), -1);
}

TEST(WindReactorFunctions, FloorAttributeComesOnlyFromAMapPartOfType3) {
    Register();
    const WindReactorBox box{{0, 0, 0, 0}, {1, 1, 1, 0}};
    ScriptedRays rays;
    BodilessEntity body;
    rays.hit = &body;
    EXPECT_EQ(QueryFloorAttribute(box, &rays), -1) << "no user data";
    CharacterUserData character;
    body.SetUserData(&character);
    EXPECT_EQ(QueryFloorAttribute(box, &rays), -1) << "a character";
    BulletUserData bullet;
    body.SetUserData(&bullet);
    EXPECT_EQ(QueryFloorAttribute(box, &rays), -1) << "a bullet";

    MapEntity entity;
    PXUserDataMapEntity mapData(&entity);
    body.SetUserData(&mapData);
    EXPECT_EQ(QueryFloorAttribute(box, &rays), -1) << "no part record yet";

    struct Case {
        ZKTest::Bytes layout;
        zk_int16 expected;
    };
    const Case cases[] = {
        {PartLayout(3, 1234), 1234}, {PartLayout(3, -7), -7},          {PartLayout(0, 1234), -1},
        {PartLayout(1, 1234), -1},   {PartLayout(4, 1234), -1},        {PartLayout(3, 1234, false), -1},
    };
    for (const Case& c : cases) {
        MsbData layout(GetSystemHeapAllocator());
        ASSERT_EQ(layout.Load(c.layout.data(), static_cast<zk_uint32>(c.layout.size())), kMsbLoaded);
        entity.SetLayoutPartRecord(layout.GetPart(0));
        EXPECT_EQ(QueryFloorAttribute(box, &rays), c.expected) << layout.GetPart(0).GetPartType();
    }
    entity.SetLayoutPartRecord(MsbPartEntry());
    EXPECT_EQ(QueryFloorAttribute(box, &rays), -1) << "no part record";
}

}  // namespace WindReactorFunctionsTest
