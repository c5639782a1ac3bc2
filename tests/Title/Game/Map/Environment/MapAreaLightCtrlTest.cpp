// An area's lights from its light data and its layout's light points: event ids, fades, the area
// origin, shapes that make no light, shadow priority and the environment-light records.
#include "Title/Source/Game/Map/Environment/MapAreaLightCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/GiFileWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Framework/Source/Draw/System/SceneLightRecord.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Game/Map/Environment/MapLightDataFake.h"
#include "Title/Source/Game/Map/Environment/GIEngineData.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/Graphics/Draw/RaveloSceneLighting.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"

namespace MapAreaLightCtrlTest {

using Record = ZKTest::MapLightDataFake::Record;

// A light point of the type with diffuse intensity 2.0 (20 tenths).
ZKTest::Bytes PointData(zk_uint8 type, zk_uint8 shadow = 0) {
    ZKTest::MsbLightPointSpec spec;
    spec.type = type;
    spec.castsShadow = shadow;
    spec.diffuseTenths = 20;
    return ZKTest::MsbLightPointData(spec);
}

class MapAreaLightCtrlTest : public ::testing::Test {
protected:
    MapAreaLightCtrlTest() {
        // The map id has to be set before lights are created, because short event ids are
        // completed from it.
        area.mapId = MapWorldHooks::MakeMapId(12, 1, 0, 0);
        lights.SetLightManager(&scene);
    }
    // Loads a layout with an origin of (100, 0, 0) and the given points.
    void LoadLayout(const std::vector<ZKTest::MsbPointSpec>& points) {
        ZKTest::MsbLayoutSpec spec;
        spec.events = {ZKTest::MsbEvent(u"origin", 5, 0, ZKTest::MsbOriginData(100.0f, 0.0f, 0.0f))};
        spec.points = points;
        // The image goes into a member and not a local, so it lasts as long as the layout objects
        // that were loaded from it.
        bytes = ZKTest::WriteMsb(spec).bytes;
        ASSERT_EQ(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
        ASSERT_TRUE(layout.Load(&msb));
    }
    MapLightCtrl* Light(zk_int32 n) const {
        // Walks n links from the head and gives null if the chain is shorter. The tests use the
        // result directly, so they check the light count first.
        MapLightCtrl* light = lights.GetFirstLight();
        while (light != nullptr && n-- > 0) light = light->next;
        return light;
    }

    // The member order matters. The heap comes first because the later initialisers use it, and
    // the scene precedes the light control, so it is destroyed after the control that has lights
    // in it.
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    GXLightManager scene{heap};
    MapAreaCtrl area;
    ZKTest::Bytes bytes;
    MsbData msb{heap};
    MapAreaLayout layout{heap, &area};
    MapAreaLightCtrl lights{heap};
    ZKTest::MapLightDataFake data;
};

TEST_F(MapAreaLightCtrlTest, EventIdsOfTheFileBecomeFlagNumbersOfTheMapAndNamedOnesStartDark) {
    LoadLayout({});
    Record record;
    // 9999 stands for no event. The 25 below is completed with the map, 12 * 1000000 + 1 * 10000 +
    // 25 = 12010025, and 12345678 is already a full number and stays as it is.
    record.eventId = 9999;
    data.Add(record);
    record.eventId = 25;
    data.Add(record);
    record.eventId = 12345678;
    data.Add(record);
    ASSERT_TRUE(lights.Create(&data, &layout));
    ASSERT_EQ(lights.GetLightCount(), 3);
    ASSERT_EQ(scene.GetLightCount(), 3u);

    EXPECT_EQ(Light(0)->GetEventId(), MapLightCtrl::kNoEvent);
    // A light without an event has nothing that could switch it on later, so it starts at full
    // level. The two with an event start at 0 and disabled.
    EXPECT_FLOAT_EQ(Light(0)->GetLevel(), 1.0f);
    EXPECT_EQ(Light(0)->GetSceneLight()->enabled, 1);
    EXPECT_FLOAT_EQ(Light(0)->GetDiffuseIntensity(), 2.0f);
    EXPECT_EQ(Light(1)->GetEventId(), 12010025);
    EXPECT_FLOAT_EQ(Light(1)->GetLevel(), 0.0f);
    EXPECT_EQ(Light(1)->GetSceneLight()->enabled, 0);
    EXPECT_EQ(Light(2)->GetEventId(), 12345678);

    // The light is addressed by the completed flag number, not by the 25 that the record holds.
    lights.SetLightOn(12010025, true);
    EXPECT_EQ(Light(1)->GetSceneLight()->enabled, 1);
    EXPECT_FLOAT_EQ(Light(1)->GetSpecularIntensity(), 1.0f);
    // The no-event number works as an address too and reaches the light that has no event of its
    // own.
    lights.SetLightOn(MapLightCtrl::kNoEvent, false);
    EXPECT_EQ(Light(0)->GetSceneLight()->enabled, 0);

    lights.Release();
    EXPECT_EQ(scene.GetLightCount(), 0u) << "the scene lights go with the controls";
}

TEST_F(MapAreaLightCtrlTest, AFadeInReachesFullAfterItsTimeAndAFadeOutSwitchesTheLightOff) {
    Record record;
    // The full flag number is given here because the lights are created without a layout, which
    // would supply the map for a short one.
    record.eventId = 12010001;
    data.Add(record);
    ASSERT_TRUE(lights.Create(&data, nullptr));
    MapLightCtrl* light = Light(0);
    ASSERT_FLOAT_EQ(light->GetLevel(), 0.0f);

    lights.FadeLightIn(12010001, 2.0f);
    EXPECT_EQ(light->GetSceneLight()->enabled, 1);
    // A step of 1/32 second is exact in binary, so no rounding error builds up. After 63 steps of
    // a two-second fade the level is 63/64, about 0.984, just short of full.
    for (int frame = 0; frame < 63; ++frame) lights.Update(1.0f / 32.0f);
    EXPECT_GT(light->GetLevel(), 0.9f);
    EXPECT_LT(light->GetLevel(), 1.0f);
    lights.Update(1.0f / 32.0f);
    // The 64th step completes the two seconds. This one adds no time, so it can finish the fade
    // but not push the level further.
    lights.Update(0.0f);
    EXPECT_FLOAT_EQ(light->GetLevel(), 1.0f);
    EXPECT_FLOAT_EQ(light->GetFadeSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(light->GetDiffuseIntensity(), 2.0f);

    // At full level a fade in keeps it there.
    lights.FadeLightIn(12010001, 1.0f);
    lights.Update(0.5f);
    EXPECT_FLOAT_EQ(light->GetLevel(), 1.0f);

    // After half of the one-second fade the level is 0.5, so the diffuse intensity of 2.0 is
    // scaled to 1.0 and the light stays enabled.
    lights.FadeLightOut(12010001, 1.0f);
    lights.Update(0.5f);
    EXPECT_FLOAT_EQ(light->GetLevel(), 0.5f);
    EXPECT_FLOAT_EQ(light->GetDiffuseIntensity(), 1.0f);
    EXPECT_EQ(light->GetSceneLight()->enabled, 1);
    // This step would take the level to -0.25. It has to stop at 0, end the fade and disable the
    // scene light.
    lights.Update(0.75f);
    EXPECT_FLOAT_EQ(light->GetLevel(), 0.0f);
    EXPECT_FLOAT_EQ(light->GetFadeSpeed(), 0.0f);
    EXPECT_EQ(light->GetSceneLight()->enabled, 0);
}

// The layout has four light points for four outcomes: a sphere makes a point light, a box makes a
// spot light, a rectangle gives a control without a scene light, and a point without light data
// gives no control. One data record stands beside them for comparison.
TEST_F(MapAreaLightCtrlTest, DataLightsMoveWithTheAreaOriginAndLayoutLightsDoNot) {
    ZKTest::MsbPointSpec sphere = ZKTest::MsbPoint(u"lamp", MsbPointEntry::kLightPoint, MsbPointEntry::kSphere, 0, {3.0f});
    sphere.position[0] = 5.0f;
    sphere.kindData = PointData(0);
    // The escaped characters at the start of the name are the shadow priority mark, which the data
    // record below carries as well. The plain sphere has none and gets no priority.
    ZKTest::MsbPointSpec box = ZKTest::MsbPoint(u"\u3010\u5F71\u512A\u5148\u3011spot", MsbPointEntry::kLightPoint,
                                                MsbPointEntry::kBox, 1, {2.0f, 4.0f, 8.0f});
    box.kindData = PointData(1, 1);
    ZKTest::MsbPointSpec rectangle =
        ZKTest::MsbPoint(u"flat", MsbPointEntry::kLightPoint, MsbPointEntry::kRectangle, 2, {2.0f, 4.0f});
    rectangle.kindData = PointData(1);
    ZKTest::MsbPointSpec cut = ZKTest::MsbPoint(u"cut", MsbPointEntry::kLightPoint, MsbPointEntry::kSphere, 3, {1.0f});
    LoadLayout({sphere, box, rectangle, cut});
    Record record;
    record.position[0] = 5.0f;
    record.name = u"\u3010\u5F71\u512A\u5148\u3011lamp";
    data.Add(record);
    ASSERT_TRUE(lights.Create(&data, &layout));
    ASSERT_EQ(lights.GetLightCount(), 4) << "the point without light data is dropped";

    // The data lights come first and the layout's points follow in their order, so the controls
    // are the record, the sphere, the box and the rectangle. The record's x of 5 is moved by the
    // origin's 100 to 105, while the sphere at 5 stays there.
    auto* fromData = static_cast<GXPointLight*>(Light(0)->GetSceneLight());
    EXPECT_FLOAT_EQ(fromData->GetPositionAndRadius().x, 105.0f);
    EXPECT_FLOAT_EQ(fromData->GetPositionAndRadius().w, 5.0f);
    EXPECT_EQ(fromData->shadowPriority, 1);

    auto* fromPoint = static_cast<GXPointLight*>(Light(1)->GetSceneLight());
    EXPECT_EQ(Light(1)->GetKind(), MapLightCtrl::kPoint);
    EXPECT_EQ(Light(1)->GetEventId(), -1);
    EXPECT_FLOAT_EQ(fromPoint->GetPositionAndRadius().x, 5.0f);
    EXPECT_FLOAT_EQ(fromPoint->GetPositionAndRadius().w, 3.0f);
    EXPECT_FLOAT_EQ(Light(1)->GetDiffuseIntensity(), 2.0f) << "tenths";
    EXPECT_EQ(fromPoint->shadowPriority, 0);

    auto* spot = static_cast<GXSpotLight*>(Light(2)->GetSceneLight());
    EXPECT_EQ(Light(2)->GetKind(), MapLightCtrl::kSpot);
    EXPECT_FLOAT_EQ(spot->GetFar(), 8.0f);
    // The box's depth of 8 is the far distance, and each angle opens over one side: half of 4 over
    // 8 gives 2 * atan(0.25), about 0.49 radians, and half of 2 over 8 gives about 0.249.
    EXPECT_NEAR(spot->GetAngleA(), 2.0f * std::atan(2.0f / 8.0f), 1e-6f);
    EXPECT_NEAR(spot->GetAngleB(), 2.0f * std::atan(1.0f / 8.0f), 1e-6f);
    EXPECT_EQ(spot->shadowPriority, 1);
    EXPECT_EQ(spot->castsShadow, 1);

    EXPECT_EQ(Light(3)->GetKind(), MapLightCtrl::kNone) << "a spot point on a rectangle";
    EXPECT_EQ(Light(3)->GetSceneLight(), nullptr);
    // The lights of one kind have a chain of their own beside the common one. It leads from the
    // data light to the sphere's light.
    EXPECT_EQ(lights.GetFirstOfKind(MapLightCtrl::kPoint)->nextOfKind, Light(1));
    EXPECT_EQ(lights.GetFirstOfKind(MapLightCtrl::kSpot), Light(2));
    // Four controls share three scene lights, since the one on the rectangle has none.
    EXPECT_EQ(scene.GetLightCount(), 3u);
}

TEST_F(MapAreaLightCtrlTest, RecordsTooShortForTheirVersionAreRefused) {
    Record record;
    data.Add(record);
    // One byte less than a version 2 record needs is enough for refusal. Create still succeeds; it
    // just makes no light.
    data.SetRecordSize(MapLightCtrl::kRecordBytesV2 - 1);
    ASSERT_TRUE(lights.Create(&data, nullptr));
    EXPECT_EQ(lights.GetLightCount(), 0);
    EXPECT_EQ(scene.GetLightCount(), 0u);

    MapAreaLightCtrl old{heap};
    old.SetLightManager(&scene);
    // This data reports version 1.2, so the shorter record length applies and the same record is
    // accepted.
    ZKTest::MapLightDataFake first(1, 2);
    first.Add(record);
    ASSERT_TRUE(old.Create(&first, nullptr));
    EXPECT_EQ(old.GetLightCount(), 1) << "version 1 reads 128 bytes";
}

TEST_F(MapAreaLightCtrlTest, EnvironmentRecordsWriteTheirSlotOfTheSceneLightRecords) {
    Record record;
    record.type = MapLightCtrl::kEnvironment;
    record.environmentSlot = 3;
    data.Add(record);
    // Slot 12 is kept as a control, but applying it must leave the compared records alone; slot 3
    // is the one that changes.
    record.environmentSlot = 12;
    data.Add(record);
    ASSERT_TRUE(lights.Create(&data, nullptr));
    ASSERT_EQ(lights.GetLightCount(), 2);
    EXPECT_EQ(scene.GetLightCount(), 0u) << "environment records make no scene light";

    SceneLightRecordTable records;
    ASSERT_TRUE(records.Create(heap));
    records.Bind();
    // A second table that is bound but not written to serves as the baseline, so the test need not
    // know the default values.
    SceneLightRecordTable untouched;
    ASSERT_TRUE(untouched.Create(heap));
    untouched.Bind();
    lights.ApplyEnvironmentLights(&records);
    // Without a table to write to, the call does nothing.
    lights.ApplyEnvironmentLights(nullptr);
    // A single differing field is enough. The values are compared exactly, because both tables
    // start out the same and an untouched record must match its twin.
    const auto differs = [&](zk_int32 slot) {
        const SceneLightRecord* a = records.Get(slot);
        const SceneLightRecord* b = untouched.Get(slot);
        return a->mainDiffuse.x != b->mainDiffuse.x || a->mainDiffuse.y != b->mainDiffuse.y ||
               a->mainDirection.x != b->mainDirection.x || a->mainDirection.y != b->mainDirection.y ||
               a->mainDirection.z != b->mainDirection.z || a->mainSpecular.x != b->mainSpecular.x ||
               a->hemisphereUp.x != b->hemisphereUp.x || a->mapValue != b->mapValue;
    };
    EXPECT_TRUE(differs(3));
    for (zk_int32 slot = 0; slot < SceneLightRecordTable::kRecordCount; ++slot)
        if (slot != 3) EXPECT_FALSE(differs(slot)) << slot;
}

TEST_F(MapAreaLightCtrlTest, TheLoadedLightFileGivesTheLightsAndIsHeldUntilRelease) {
    LoadLayout({});
    ZKTest::GiLightRecordSpec lamp;
    lamp.name = u"\u3010\u5F71\u512A\u5148\u3011lamp";
    lamp.position = {{5.0f, 1.0f, 0.0f}};
    lamp.range = 7.0f;
    lamp.lightNumber = 25;
    ZKTest::GiLightRecordSpec sky;
    sky.name = u"sky";
    sky.kind = MapLightCtrl::kEnvironment;
    // The names of a version-1 file sit after 128-byte records, of a version-2 file after
    // 192-byte ones: both are read, and both strides reach the light's fields.
    for (const zk_uint32 major : {1u, 2u}) {
        // These bytes are local to the pass and hide the fixture's member of the same name. They
        // outlast the lights, which are released before the pass ends.
        const ZKTest::Bytes bytes = ZKTest::WriteBtl({lamp, sky}, major, 2);
        GIEngineLightData file(nullptr);
        // The object is on the stack, so its count must not reach 0 when the control lets go. With
        // this reference it goes from 1 to 2 and back to 1.
        file.AddRef();  // the test's own reference
        ASSERT_TRUE(file.Load(bytes.data(), bytes.size()));
        ASSERT_TRUE(lights.CreateFromFile(&file, &layout));
        EXPECT_EQ(file.GetRefCount(), 2) << "the control holds the file";
        ASSERT_EQ(lights.GetLightCount(), 2) << major;
        const MapLightCtrl* point = Light(0);
        EXPECT_EQ(point->GetKind(), MapLightCtrl::kPoint);
        // The file's light number 25 is completed from the map in the same way as an event id of
        // the data records.
        EXPECT_EQ(point->GetEventId(), 12010025);
        EXPECT_FLOAT_EQ(point->GetLevel(), 0.0f) << "a light with an event starts dark";
        auto* scenePoint = static_cast<GXPointLight*>(point->GetSceneLight());
        ASSERT_NE(scenePoint, nullptr);
        EXPECT_FLOAT_EQ(scenePoint->GetPositionAndRadius().x, 105.0f);
        EXPECT_FLOAT_EQ(scenePoint->GetPositionAndRadius().w, 7.0f);
        EXPECT_EQ(scenePoint->shadowPriority, 1);
        EXPECT_EQ(point->GetKey()[0], 1) << "the record's key";
        EXPECT_EQ(Light(1)->GetKind(), MapLightCtrl::kEnvironment);
        EXPECT_EQ(Light(1)->GetEnvironmentSlot(), 0);

        // The same control is filled again in the next pass, so the release has to leave it empty
        // and ready for another file.
        lights.Release();
        EXPECT_EQ(file.GetRefCount(), 1) << "released with the lights";
        EXPECT_EQ(lights.GetData(), nullptr);
        EXPECT_EQ(scene.GetLightCount(), 0u);
    }
    // No file: the layout's light points alone (none here).
    ASSERT_TRUE(lights.CreateFromFile(nullptr, &layout));
    EXPECT_EQ(lights.GetLightCount(), 0);
}

// The framework draw system the area's environment writes into.
class SceneLightingServices : public GraphicsServices {
public:
    SceneLightingServices() : previous(GetGraphicsServices()) {
        // The lighting is initialised before the services are made current, so nobody can reach it
        // unprepared.
        drawSystem.GetOwnSceneLighting()->Initialize();
        SetGraphicsServices(this);
    }
    // Other tests find the services that were current before.
    ~SceneLightingServices() override {
        // The steps of the constructor are undone in reverse: the former services are current
        // again before the lighting is finalized.
        SetGraphicsServices(previous);
        drawSystem.GetOwnSceneLighting()->Finalize();
    }
    GraphicsServices* previous;
    ZKGR::ZKDrawDevice* GetDrawDevice() const override { return nullptr; }
    void LockDrawSystem() override {}
    void UnlockDrawSystem() override {}
    zk_int32 GetScreenWidth() const override { return 0; }
    zk_int32 GetScreenHeight() const override { return 0; }
    zk_int32 GetViewportOffsetX() const override { return 0; }
    zk_int32 GetViewportOffsetY() const override { return 0; }
    IDrawContext* GetFrameContext() const override { return nullptr; }
    RaveloDrawSystem* GetFrameworkDrawSystem() const override { return &drawSystem; }
    GXFilterServices* GetFrameworkFilterServices() const override { return nullptr; }
    void SetFrameworkDrawScene(const RaveloDrawSystem::IDrawScene*, const ViewParam*) override {}
    void DrawFrameworkScene(IDrawContext*, const RaveloDrawSystem::IDrawScene*, const ViewParam&) override {}
    SceneLightRecordTable& Lights() { return drawSystem.GetOwnSceneLighting()->GetLights(); }
    SceneFogRecordTable& Fog() { return drawSystem.GetOwnSceneLighting()->GetFog(); }

    // GetFrameworkDrawSystem is const but hands out a pointer that can be written through, which
    // is why the member is mutable.
    mutable RaveloDrawSystem drawSystem{ZKKR::GetFallbackHeap()};
};

// Gives the area the test's light control as its light part.
class LightPartProviders : public MapAreaProviders {
public:
    MapAreaComponent* CreatePart(MapAreaPart part, MapAreaCtrl& area) override {
        (void)area;
        // The part is lent, not created: the control belongs to the fixture. The other parts get
        // null, and so does the light part once the pointer is cleared.
        return part == MapAreaPart::LightCtrl ? lights : nullptr;
    }
    void SetEnvironmentColor(zk_uint32 argb) override { colour = argb; }
    MapAreaLightCtrl* lights = nullptr;
    zk_uint32 colour = 0;
};

class LightPartHost : public MapWorldHost {
public:
    // The area reaches its providers through this host. The other answers are empty, as this test
    // builds a single area without a world list.
    explicit LightPartHost(MapAreaProviders* providers) : m_providers(providers) {}
    const MapWorldList* GetWorldList() const override { return nullptr; }
    bool AreAllGroupsShown() const override { return false; }
    void PurgeUnusedResources() override {}
    MapAreaProviders* GetAreaProviders() const override { return m_providers; }

private:
    MapAreaProviders* m_providers;
};

TEST_F(MapAreaLightCtrlTest, TheCurrentAreasEnvironmentReachesTheDrawSystemsRecords) {
    SceneLightingServices graphics;
    // The layout names fog record 5; the light file's environment light slot 0.
    ZKTest::Bytes fogRow(MapEnvCtrl::kFogRowBytes, 0);
    // Byte 0 names the fog record to rewrite, and byte 0x15 is the alpha in hundredths, so 40
    // turns into 0.4.
    fogRow[0] = 5;
    fogRow[0x15] = 40;
    ZKTest::MsbLayoutSpec spec;
    spec.events = {ZKTest::MsbEvent(u"fog", MapEnvCtrl::kFogEvent, 0, fogRow)};
    bytes = ZKTest::WriteMsb(spec).bytes;
    ASSERT_EQ(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
    ASSERT_TRUE(layout.Load(&msb));
    Record sky;
    sky.type = MapLightCtrl::kEnvironment;
    sky.environmentSlot = 0;
    data.Add(sky);
    ASSERT_TRUE(lights.Create(&data, &layout));

    LightPartProviders providers;
    providers.lights = &lights;
    LightPartHost host(&providers);
    SceneLightRecordTable untouched;
    ASSERT_TRUE(untouched.Create(heap));
    untouched.Bind();
    const auto differs = [&](zk_int32 slot) {
        const SceneLightRecord* a = graphics.Lights().Get(slot);
        const SceneLightRecord* b = untouched.Get(slot);
        return a->mainDiffuse.x != b->mainDiffuse.x || a->mainDirection.y != b->mainDirection.y ||
               a->mainSpecular.x != b->mainSpecular.x || a->hemisphereUp.x != b->hemisphereUp.x ||
               a->mapValue != b->mapValue;
    };
    MapAreaCtrl built(heap, &host);
    // The layout stays the test's: the area forgets it before it goes.
    built.layout = &layout;
    // The layout is set before this loop, and the light part is fetched in one of the steps, so
    // the full count is run before the part is asked for.
    for (int step = 0; step < MapAreaCtrl::kBuildStepCount; ++step) built.BuildStep();
    EXPECT_EQ(built.GetPart(MapAreaPart::LightCtrl), &lights) << "the light step made the light part";

    built.ApplyEnvironment();
    EXPECT_EQ(providers.colour, 0xFF003020u);
    // The count covers the layout's events. The environment light comes from the light control and
    // does not add to it.
    EXPECT_EQ(layout.GetEnvCtrl().GetAppliedCount(), 1);
    EXPECT_FLOAT_EQ(graphics.Fog().Get(5)->alpha, 0.4f);
    EXPECT_TRUE(differs(0)) << "the environment light's slot";
    EXPECT_FALSE(differs(1));

    // The area's update steps the fades.
    Record lamp;
    lamp.eventId = 12010001;
    data.Add(lamp);
    // The control still holds the sky light, so it is emptied before it is filled from the data
    // again. The data then has two records, and the lamp is the second light.
    lights.Release();
    ASSERT_TRUE(lights.Create(&data, nullptr));
    lights.FadeLightIn(12010001, 1.0f);
    // Half a second of a one-second fade gives level 0.5, which shows that the area passes its
    // time step on to the lights.
    built.UpdateArea(0.5f);
    EXPECT_FLOAT_EQ(Light(1)->GetLevel(), 0.5f);

    // The light step's teardown releases the control before handing it back.
    providers.lights = nullptr;
    // The control is a member of the fixture and is still asked for its count afterwards, so the
    // teardown may empty it but must not delete it.
    built.TeardownAll();
    EXPECT_EQ(built.GetPart(MapAreaPart::LightCtrl), nullptr);
    EXPECT_EQ(lights.GetLightCount(), 0);
    built.layout = nullptr;
}

}  // namespace MapAreaLightCtrlTest

namespace MapEnvCtrlTest {

TEST(MapEnvCtrlTest, EnvironmentLightAndFogEventsRewriteTheRecordTheirFirstByteNames) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    ZKTest::Bytes lightRow(SceneLightRecord::kMapLightRowSize, 0);
    lightRow[0] = 2;
    ZKTest::Bytes fogRow(MapEnvCtrl::kFogRowBytes, 0);
    fogRow[0] = 4;
    // The colour bytes from 4 to 7 are divided by 255: 255 gives 1.0 and 51 gives 0.2.
    fogRow[4] = 255;
    fogRow[7] = 51;
    const zk_float32 distance = 250.0f;
    // The float is copied byte by byte, because a byte buffer must not be written through a float
    // pointer.
    std::memcpy(fogRow.data() + 8, &distance, 4);
    // The zero is chosen because an unwritten record has 1 here, as record 0 shows at the end.
    // Bytes 0x15 and 0x16 are hundredths: 50 gives alpha 0.5 and 20 gives contrast 0.2.
    fogRow[0x14] = 0;
    fogRow[0x15] = 50;
    fogRow[0x16] = 20;
    // This copy differs in the record number alone. Had it been applied, record 0 would have lost
    // its 1 for the upward attenuation.
    ZKTest::Bytes noFogRow = fogRow;
    noFogRow[0] = 0;
    ZKTest::MsbLayoutSpec spec;
    spec.events = {ZKTest::MsbEvent(u"light", MapEnvCtrl::kEnvironmentLightEvent, 0, lightRow),
                   ZKTest::MsbEvent(u"env", MapEnvCtrl::kEnvironmentEvent, 0, ZKTest::Bytes(0x28, 1)),
                   ZKTest::MsbEvent(u"fog", MapEnvCtrl::kFogEvent, 0, fogRow),
                   ZKTest::MsbEvent(u"nofog", MapEnvCtrl::kFogEvent, 1, noFogRow),
                   ZKTest::MsbEvent(u"bare", MapEnvCtrl::kFogEvent, 2)};
    const ZKTest::Bytes bytes = ZKTest::WriteMsb(spec).bytes;
    MsbData msb{heap};
    ASSERT_EQ(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
    MapAreaCtrl area;
    MapAreaLayout layout{heap, &area};
    ASSERT_TRUE(layout.Load(&msb));
    SceneLightRecordTable lights;
    ASSERT_TRUE(lights.Create(heap));
    lights.Bind();
    SceneFogRecordTable fog;
    fog.Init(heap);
    ASSERT_TRUE(fog.Create());

    MapEnvCtrl env{heap};
    EXPECT_TRUE(env.Apply(layout, &lights, &fog));
    // Two of the five events count, the light row and the first fog row. The environment event,
    // the fog row that names record 0 and the fog event without data add nothing.
    EXPECT_EQ(env.GetAppliedCount(), 2);
    const SceneFogRecord* record = fog.Get(4);
    EXPECT_FLOAT_EQ(record->colour.x, 1.0f);
    EXPECT_FLOAT_EQ(record->colour.w, 0.2f);
    EXPECT_FLOAT_EQ(record->distance, 250.0f);
    EXPECT_EQ(record->attenuateUpward, 0);
    EXPECT_FLOAT_EQ(record->alpha, 0.5f);
    EXPECT_FLOAT_EQ(record->contrast, 0.2f);
    EXPECT_EQ(fog.Get(0)->attenuateUpward, 1) << "record 0 is not named by a fog event";

    // Missing tables are no error. The count starts over with each call, so it falls from 2 to 0.
    EXPECT_TRUE(env.Apply(layout, nullptr, nullptr));
    EXPECT_EQ(env.GetAppliedCount(), 0);
}

}  // namespace MapEnvCtrlTest
