// The wind reactor helpers: the four-float fills, the wind-reactive entry test, and the floor
// query's ray and its resolution of the hit to a map part's floor attribute.
#include "Title/Source/Game/Map/WindReactorFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Physics/PXEntity.h"
#include "Title/Source/Game/Physics/PXWorld.h"
#include "Title/Source/Graphics/Model/ModelResourceStandIn.h"

namespace WindReactorFunctionsTest {

// Checks the wind helpers without a physics simulation. A scripted ray world records the ray that
// the floor query builds and answers with an entity the test picks, so one query shows both the
// ray's shape and how a hit is resolved. The resolution runs from the hit entity to its user data,
// then to a map entity's part record and that part's type data. Where a link in that chain is
// absent or of another kind, the expected answer is -1. The vector and model entry helpers need no
// world and are tested on plain values.
class BodilessEntity : public PXEntity {
public:
    // The entity has no Havok body, so the query has to resolve the hit through the user data
    // alone.
    hkpWorldObject* GetBody() const override { return nullptr; }
};

// A character's user data: a game entity's, not a map entity's.
class CharacterUserData : public PXUserDataGameEntity {
public:
    // Reports its own runtime class, which Register links to its base; that link is what marks it
    // as a game entity's data.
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
        // Reset comes first so that nothing from an earlier answer survives in an output the
        // caller reuses.
        output.Reset();
        output.hit = hit != nullptr;
        output.entity = hit;
        output.fraction = 0.5f;
    }
    // Not owned: the entity must outlive the queries made with it. Null makes every ray miss.
    PXEntity* hit = nullptr;
    PXRayCastInput last;
    int casts = 0;
};

// A layout holding one part of the type; a collision part's type data holds the floor attribute
// unless withData is false.
ZKTest::Bytes PartLayout(zk_int8 type, zk_int16 floor, bool withData = true) {
    // Written into the layout for type 3 only. Other types get 0x11 filler, which reads as 0x1111
    // = 4369 in 16 bits, so a skipped type check would show up as 4369 instead of -1.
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

// Called by both floor tests, since gtest may run either one alone or both in one process.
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
    // Compares bytes, so a negative zero would fail here although it equals 0.0f.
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
    // Fills every byte first, so a field the call leaves unwritten cannot pass for zero below.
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
    // The record is cleared as two vectors: the first covers its vector, the second the fields
    // from a onward.
    ClearVector4x2(&record);
    EXPECT_EQ(record.a, 0.0f);
    EXPECT_EQ(record.value, 0u);
}

TEST(WindReactorFunctions, WindReactiveEntryNeedsMarkOne) {
    // Mark 2 is there to show that a mark which is merely non-zero does not count.
    const ModelDataEntryStandIn plain{0}, other{2}, reactive{1};
    struct Case {
        std::vector<const ModelDataEntryStandIn*> entries;
        bool expected;
    };
    const Case cases[] = {
        {{}, false},
        {{&other}, false},
        {{nullptr, &plain, &other}, false},
        {{nullptr, &plain, &reactive}, true},
    };
    for (const Case& c : cases) {
        ModelDataStandIn data{c.entries};
        ModelResourceStandIn resource{&data};
        EXPECT_EQ(HasWindReactiveEntry(&resource), c.expected) << c.entries.size();
    }
    ModelResourceStandIn unloaded;
    EXPECT_FALSE(HasWindReactiveEntry(&unloaded));
    EXPECT_FALSE(HasWindReactiveEntry(nullptr));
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
        // The comparison includes w: the start has w 1 although the second box's corners both
        // carry 7.
        EXPECT_EQ(std::memcmp(&rays.last.from, &c.from, sizeof c.from), 0);
        EXPECT_EQ(rays.last.to.x, c.from.x);
        // Second box: the bottom is at 1, so the ray ends at 1 - 1 = 0, having started at the
        // centre height (1 + 3) / 2 = 2.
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
    // The hit stays the same for the rest of the test; only what hangs on the body changes.
    rays.hit = &body;
    EXPECT_EQ(QueryFloorAttribute(box, &rays), -1) << "no user data";
    CharacterUserData character;
    body.SetUserData(&character);
    EXPECT_EQ(QueryFloorAttribute(box, &rays), -1) << "a character";
    BulletUserData bullet;
    body.SetUserData(&bullet);
    EXPECT_EQ(QueryFloorAttribute(box, &rays), -1) << "a bullet";

    MapEntity entity;
    // Ties the body to the entity once, so the cases below only swap the entity's part record.
    PXUserDataMapEntity mapData(&entity);
    body.SetUserData(&mapData);
    EXPECT_EQ(QueryFloorAttribute(box, &rays), -1) << "no part record yet";

    struct Case {
        ZKTest::Bytes layout;
        zk_int16 expected;
    };
    // The -7 case shows that a negative attribute is returned as stored, not folded into -1.
    const Case cases[] = {
        {PartLayout(3, 1234), 1234}, {PartLayout(3, -7), -7},          {PartLayout(0, 1234), -1},
        {PartLayout(1, 1234), -1},   {PartLayout(4, 1234), -1},        {PartLayout(3, 1234, false), -1},
    };
    for (const Case& c : cases) {
        MsbData layout(GetSystemHeapAllocator());
        // A failed load ends the test here, before part 0 is read from the layout.
        ASSERT_EQ(layout.Load(c.layout.data(), static_cast<zk_uint32>(c.layout.size())), kMsbLoaded);
        entity.SetLayoutPartRecord(layout.GetPart(0));
        EXPECT_EQ(QueryFloorAttribute(box, &rays), c.expected) << layout.GetPart(0).GetPartType();
    }
    entity.SetLayoutPartRecord(MsbPartEntry());
    EXPECT_EQ(QueryFloorAttribute(box, &rays), -1) << "no part record";
}

}  // namespace WindReactorFunctionsTest
