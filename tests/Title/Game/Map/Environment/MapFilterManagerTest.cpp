// The map's filters and volume fogs: area switches by the observer's part and their blends, the
// cut-scene lock, the event fog stack, cut-scene sets, the colour-grading restore, the
// directional-light flash, and each area's volume-fog regions in the renderer's bank.
#include "Title/Source/Game/Map/Environment/MapFilterManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/FilterParamWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/Graphics/Filter/FilterTestSupport.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Graphics/Filter/AppVolumeFogFilter.h"
#include "Title/Source/Graphics/Filter/FilterParamFileData.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamResourceObject.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace MapFilterManagerTest {

using ZKTest::Bytes;

// Runs the filter manager against an environment whose answers the tests set by hand, with filter
// files and map layouts written to bytes and loaded back. A test enters an area with a filter id,
// steps Update by chosen frame times, then reads the resulting values and blend times from the
// manager's tables. The volume-fog tests add a fog bank and a parameter table and count the
// volumes that reach the bank. The closing tests let a MapManager create the filter manager
// itself. Layouts, floors and areas are locals, so those put in a manager's table or world are
// taken out before they go.
constexpr const char* kCg = MapFilterManager::kColourGrading;
constexpr const char* kLight = MapFilterManager::kDirectionalLight;
constexpr const char* kFog = MapFilterManager::kFog;
// Packs the two numbers into the top two bytes: MapId(10, 2) is 0x0A020000. The low 16 bits stay
// zero, and a test can OR further parts into them.
constexpr zk_int32 MapId(zk_int32 aa, zk_int32 bb) {
    return aa << 24 | bb << 16;
}

// Keeps listeners in a set, so a repeated registration does not show as a second entry, and an
// empty set proves that the manager has taken itself off.
class Application : public AppSystemMessageSource {
public:
    void AddDisplayModeListener(AppSystemMessageListener* listener) override { listeners.insert(listener); }
    void RemoveDisplayModeListener(AppSystemMessageListener* listener) override { listeners.erase(listener); }
    std::set<AppSystemMessageListener*> listeners;
};

// The manager asks this object through a pointer, so a test can change a field between two updates
// and the next call sees it. The pointers start null, and a light refresh is only counted.
class Environment : public MapFilterEnvironment {
public:
    bool IsCutSceneRunning() const override { return cutScene; }
    bool GetEventFlag(zk_uint32 flagId) const override { return flags.count(flagId) != 0; }
    AppSystemMessageSource* GetApplication() const override { return application; }
    AppVolumeFogFilter* GetVolumeFogBank() const override { return bank; }
    AppLightFilter* GetLightFilter() const override { return nullptr; }
    void RequestLightRefresh() override { ++refreshes; }
    const MetaInfoRegistry* GetFilterRegistry() const override { return registry; }
    // The table covers whatever fogTable holds at the time of the call; it has size zero until
    // MapVolumeFogTest fills it.
    ParamTable GetVolumeFogTable(const MapManager*) const override {
        return ParamTable{fogTable.data(), fogTable.size()};
    }

    bool cutScene = false;
    std::set<zk_uint32> flags;
    Application* application = nullptr;
    AppVolumeFogFilter* bank = nullptr;
    const MetaInfoRegistry* registry = nullptr;
    Bytes fogTable;
    int refreshes = 0;
};

// Filters: colour grading, directional light, fog, SSAO ("Alpha") and lens simulation ("DOF
// Alpha"). The file's sets: 1 gives 3, 4, 5, 0, 0; 2 gives 6, 7, 8, 0, 0.
struct Filters {
    FilterTestSupport::FloatFields fields;
    Bytes bytes;
    FilterParamFileData data;

    // Two descriptions are built side by side: the registry fields, which hold the live
    // parameters, and the file, which holds the sets. Group and field names must agree between
    // them. The two alphas start at 0.5 and 0.25, away from the 1 that a cut scene forces, so that
    // the change is visible.
    Filters() {
        for (const char* name : {kCg, kLight, kFog}) fields.AddField(fields.AddGroup(name), "Value", 0.0f);
        fields.AddField(fields.AddGroup("SSAO"), "Alpha", 0.5f);
        fields.AddField(fields.AddGroup("LensSimulation"), "DOF Alpha", 0.25f);
        ZKTest::FilterParamDescription file;
        for (const char* name : {kCg, kLight, kFog})
            file.groups.push_back({name, {ZKTest::MakeFilterField<float>("Value", 9, {1.0f, 2.0f}, {0, 3})}});
        file.groups.push_back({"SSAO", {ZKTest::MakeFilterField<float>("Alpha", 9, {0.5f}, {0})}});
        file.groups.push_back(
            {"LensSimulation", {ZKTest::MakeFilterField<float>("DOF Alpha", 9, {0.25f}, {0})}});
        // Each entry is the set's id and then one value per group, in the order the groups were
        // pushed. Set 2 therefore gives colour grading 6, directional light 7 and fog 8.
        file.sets = {{1, 3, 4, 5, 0, 0}, {2, 6, 7, 8, 0, 0}};
        // The bytes stay in a member because the observer test loads the same file again through a
        // resource object.
        bytes = ZKTest::WriteFilterParam(file);
        data.Init(ZKKR::GetDefaultHeap());
        EXPECT_TRUE(data.LoadFromBytes(bytes.data(), bytes.size()));
    }
    ~Filters() { data.Destroy(); }
};

// A layout whose parts carry the given filter ids and whose volume-fog regions are given.
struct Layout {
    Bytes bytes;
    // Members are destroyed in reverse order, so the layout goes before the area and the MSB data
    // it was built from.
    MsbData msb{ZKKR::GetDefaultHeap()};
    MapAreaCtrl area;
    std::unique_ptr<MapAreaLayout> layout;

    Layout(zk_int32 mapId, zk_int32 slot, const std::vector<zk_uint8>& filterIds,
           const std::vector<ZKTest::MsbPointSpec>& regions = {}) {
        ZKTest::MsbLayoutSpec spec;
        // The parts share a name and a kind and differ only in index and filter id, so the
        // position in filterIds is also the part's index.
        for (zk_size_t i = 0; i < filterIds.size(); ++i) {
            ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"h0000", 3, static_cast<zk_int16>(i), 0);
            part.typeData = ZKTest::MsbCollisionData({});
            part.filterId = filterIds[i];
            spec.parts.push_back(part);
        }
        spec.points = regions;
        bytes = ZKTest::WriteMsb(spec).bytes;
        EXPECT_EQ(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
        area.mapId = mapId;
        area.slot = slot;
        layout = std::make_unique<MapAreaLayout>(ZKKR::GetDefaultHeap(), &area);
        EXPECT_TRUE(layout->Load(&msb));
        area.layout = layout.get();
    }
    // The area only borrows the layout, so its pointer is cleared before the unique_ptr frees the
    // object.
    ~Layout() { area.layout = nullptr; }
};

class MapFilterManagerTest : public ::testing::Test {
protected:
    // Besides the framework's call, a test may call this again to get a fresh manager, while the
    // filters, the environment and the maps stay as they are.
    void SetUp() override {
        environment.registry = filters.fields.Registry();
        manager = std::make_unique<MapFilterManager>(ZKKR::GetDefaultHeap(), &maps, &environment);
    }

    zk_int32 Value(const char* filter) const {
        // No test expects -100, so a failed read cannot pass for a real value.
        zk_int32 value = -100;
        EXPECT_TRUE(manager->GetTables().GetValue(filter, &value)) << filter;
        return value;
    }
    // The key state is dereferenced unchecked, so the name must be one of the registered filters.
    const ValueAccessorTable::KeyState& State(const char* filter) const {
        return *manager->GetTables().GetInterpolator().GetKeyState(manager->GetTables().FindFilter(filter));
    }
    // The map id is passed apart from the layout, and the caller has to keep the two in step.
    void Enter(zk_int32 mapId, zk_int32 filterId, const Layout& layout) {
        manager->SetAreaFilter(mapId, &filters.data, filterId, layout.layout.get());
    }

    Filters filters;
    Environment environment;
    MapManager maps;
    // Declared last so that it is destroyed first, while the maps and the environment it points to
    // still exist.
    std::unique_ptr<MapFilterManager> manager;
};

TEST_F(MapFilterManagerTest, APartWithAnotherFilterIdBlendsEveryFilterOverASecondAndTheSameIdChangesNothing) {
    Layout area(MapId(10, 2), 0, {2, 1, 2, 9});
    Enter(MapId(10, 2), 1, area);
    // The parts' ids 2, 1, 2, 9 come back sorted and without the repeat.
    EXPECT_EQ(manager->GetAreaFilterIds(), (std::vector<zk_uint8>{1, 2, 9}));
    EXPECT_EQ(Value(kCg), 3);
    EXPECT_EQ(Value(kFog), 5);

    // Another part with the same id: nothing is applied again.
    manager->SetFilterValue(kCg, 11, 0.5f);
    Enter(MapId(10, 2), 1, area);
    // Neither set gives 11, so its survival shows that the second entry wrote nothing.
    EXPECT_EQ(Value(kCg), 11);

    Enter(MapId(10, 2), 2, area);
    for (const char* filter : {kCg, kLight, kFog})
        EXPECT_FLOAT_EQ(State(filter).transitionTime, 1.0f) << filter;
    // GetValue gives the new set's value as soon as the blend starts; the one-second transition is
    // held apart from it.
    EXPECT_EQ(Value(kCg), 6);
    EXPECT_EQ(Value(kLight), 7);
    EXPECT_EQ(Value(kFog), 8);
    EXPECT_FLOAT_EQ(manager->GetTables().GetGlobalBlendTime(), 1.0f);
    EXPECT_EQ(manager->GetPreviousFilterId(), 1);

    // An id the file does not define leaves every filter as it was.
    Enter(MapId(10, 2), 9, area);
    // The id is still recorded as current, although no value follows from it.
    EXPECT_EQ(manager->GetCurrentFilterId(), 9);
    EXPECT_EQ(Value(kCg), 6);
    EXPECT_EQ(Value(kLight), 7);

    // Another area rebuilds from its own parts' ids.
    Layout other(MapId(10, 3), 1, {4});
    Enter(MapId(10, 3), 2, other);
    // The list is replaced and not merged: 1, 2 and 9 of the former area are gone.
    EXPECT_EQ(manager->GetAreaFilterIds(), (std::vector<zk_uint8>{4}));
    EXPECT_EQ(manager->GetPreviousMapId(), MapId(10, 2));
    EXPECT_EQ(Value(kCg), 6);
}

TEST_F(MapFilterManagerTest, AreaSwitchesDuringTheCutSceneLockApplyOnTheFirstCallAfterIt) {
    Layout area(MapId(10, 2), 0, {1, 2});
    Enter(MapId(10, 2), 1, area);
    manager->SetLocked(true);
    Enter(MapId(10, 2), 2, area);
    EXPECT_TRUE(manager->IsPending());
    // Under the lock the new id is recorded at once, but colour grading keeps set 1's value 3 and
    // the switch is only marked as pending.
    EXPECT_EQ(manager->GetCurrentFilterId(), 2);
    EXPECT_EQ(Value(kCg), 3);

    manager->SetLocked(false);
    Enter(MapId(10, 2), 2, area);  // the same part: forced all the same
    EXPECT_FALSE(manager->IsPending());
    EXPECT_EQ(Value(kCg), 6);
    EXPECT_FLOAT_EQ(State(kCg).transitionTime, 1.0f);
}

TEST_F(MapFilterManagerTest, TheEventFogIsPushedOnceAndAnEmptyStackIsNotPopped) {
    Layout area(MapId(10, 2), 0, {1});
    Enter(MapId(10, 2), 1, area);
    EXPECT_EQ(manager->GetTables().GetOverrideDepth(kFog), MapFilterTables::kNoOverride);
    manager->PushFog(4, 2.0f);
    // The second push is ignored whole: the depth stays 0, the stacked value stays 4 and the blend
    // time stays 2 seconds.
    manager->PushFog(9, 3.0f);
    EXPECT_EQ(manager->GetTables().GetOverrideDepth(kFog), 0);
    EXPECT_EQ(State(kFog).stackB[0], 4);
    EXPECT_FLOAT_EQ(State(kFog).transitionTime, 2.0f);

    manager->PopFog(0.5f);
    EXPECT_EQ(manager->GetTables().GetOverrideDepth(kFog), MapFilterTables::kNoOverride);
    // With nothing left to pop, even the blend time is left alone, so it keeps the 0.5 of the pop
    // before.
    manager->PopFog(7.0f);
    EXPECT_EQ(State(kFog).depthB, -1);
    EXPECT_FLOAT_EQ(State(kFog).transitionTime, 0.5f);
}

TEST_F(MapFilterManagerTest, ACutScenesSetSwitchesAtOnceOnlyWhenImmediate) {
    Layout area(MapId(10, 2), 0, {1});
    Enter(MapId(10, 2), 1, area);
    // Without the immediate flag the call sets the 2-second blend time, while the value read
    // straight afterwards is still set 1's 3.
    manager->ApplyFilterSet(2.0f, 2, false);
    EXPECT_EQ(Value(kCg), 3);
    EXPECT_FLOAT_EQ(State(kCg).transitionTime, 2.0f);

    // The immediate form writes the values now and brings both blend times to 0, whatever time was
    // passed.
    manager->ApplyFilterSet(2.0f, 2, true);
    EXPECT_EQ(Value(kCg), 6);
    EXPECT_EQ(Value(kLight), 7);
    EXPECT_FLOAT_EQ(State(kCg).transitionTime, 0.0f);
    EXPECT_FLOAT_EQ(manager->GetTables().GetGlobalBlendTime(), 0.0f);

    // This changes blend times only; fog keeps the 8 that set 2 gave it.
    manager->SetAllBlendTimes(0.25f);
    EXPECT_FLOAT_EQ(State(kFog).transitionTime, 0.25f);
    EXPECT_EQ(Value(kFog), 8);
}

TEST_F(MapFilterManagerTest,
       EnteringTheTwoColourGradedAreasSetsFifteenAtOnceAndBlendsBackOverFifteenSeconds) {
    struct Case {
        zk_int32 from, to;
        bool resets;
    };
    // The reset needs a target of area 20 with block 10 or 26, reached from another area number or
    // from no map (-1). Going from 20, 0 to 20, 26 stays within area 20, so it does not count.
    const Case cases[] = {
        {MapId(10, 2), MapId(20, 10), true},
        {MapId(10, 2), MapId(20, 26), true},
        {-1, MapId(20, 10), true},
        {MapId(10, 2), MapId(20, 11), false},
        {MapId(20, 0), MapId(20, 26), false},
        {MapId(10, 2), MapId(21, 10), false},
    };
    for (const Case& c : cases) {
        // Each case needs its own manager, since the map and the colour-grading state of the case
        // before would decide the outcome.
        SetUp();
        Layout from(c.from, 0, {1});
        Layout to(c.to, 1, {1});
        if (c.from != -1) Enter(c.from, 1, from);
        Enter(c.to, 1, to);
        EXPECT_EQ(manager->IsColourGradingArmed(), c.resets) << c.from << " " << c.to;
        if (!c.resets) {
            EXPECT_EQ(Value(kCg), 3);
            continue;
        }
        EXPECT_EQ(Value(kCg), MapFilterManager::kColourGradingValue);
        EXPECT_LE(State(kCg).transitionTime, MapFilterTables::kMinimumBlendTime);
        // The first update after the entry turns the value back to set 1's 3 and gives the way
        // back 15 seconds, so 15 is the starting point of the blend.
        manager->Update(0.1f);
        EXPECT_EQ(Value(kCg), 3);
        EXPECT_FLOAT_EQ(State(kCg).transitionTime, 15.0f);
        EXPECT_FLOAT_EQ(manager->GetTables().GetGlobalBlendTime(), 15.0f);
        // 14 seconds fall short of the 15-second blend, so it is still running; one second more
        // ends it, and the global blend time returns to 1.
        manager->Update(14.0f);
        EXPECT_EQ(manager->GetColourGradingState(), MapFilterManager::kRunning);
        manager->Update(1.0f);
        EXPECT_EQ(manager->GetColourGradingState(), MapFilterManager::kIdle);
        EXPECT_FLOAT_EQ(manager->GetTables().GetGlobalBlendTime(), 1.0f);
    }
}

TEST_F(MapFilterManagerTest, TheEventFlagTurnsTheRestoreIntoABlendToFifteenOnce) {
    Layout from(MapId(10, 2), 0, {1});
    Layout to(MapId(20, 10), 1, {1});
    Enter(MapId(10, 2), 1, from);
    Enter(MapId(20, 10), 1, to);
    manager->Update(0.1f);
    // The flag is raised once the restore is already under way. The next update only disarms it
    // and returns to kStart, and the one after that sets 15 with a 15-second blend.
    environment.flags.insert(226010001u);
    manager->Update(0.1f);
    EXPECT_FALSE(manager->IsColourGradingArmed());
    EXPECT_EQ(manager->GetColourGradingState(), MapFilterManager::kStart);
    manager->Update(0.1f);
    EXPECT_EQ(Value(kCg), 15);
    EXPECT_FLOAT_EQ(State(kCg).transitionTime, 15.0f);
    // Not armed any more: the flag starts nothing again.
    manager->Update(20.0f);
    manager->Update(0.1f);
    EXPECT_EQ(manager->GetColourGradingState(), MapFilterManager::kIdle);
}

TEST_F(MapFilterManagerTest, TheDirectionalLightFlashHoldsThenReturnsToTheSetsValue) {
    Layout area(MapId(10, 2), 0, {1});
    Enter(MapId(10, 2), 1, area);
    // Value 9 is held for 0.2 seconds and then blended back over 0.5. The call takes effect before
    // any update and asks once for a light refresh.
    manager->OverrideDirectionalLight(9, 0.2f, 0.5f);
    EXPECT_EQ(environment.refreshes, 1);
    EXPECT_EQ(Value(kLight), 9);
    manager->SetFilterValue(kLight, 1, 0.0f);  // the hold sets it again every frame
    manager->Update(0.1f);
    EXPECT_EQ(Value(kLight), 9);
    manager->Update(0.1f);
    // The third step takes the total to about 0.3, clearly past the 0.2 hold, so the result does
    // not hang on how 0.1 + 0.1 rounds. The light then returns to set 1's value 4.
    manager->Update(0.1f);
    EXPECT_EQ(manager->GetDirectionalLightState(), MapFilterManager::kReturning);
    EXPECT_EQ(Value(kLight), 4);
    EXPECT_FLOAT_EQ(State(kLight).transitionTime, 0.5f);
    // Ten steps add up to about one second, enough to finish the half-second return.
    for (int i = 0; i < 10; ++i) manager->Update(0.1f);
    EXPECT_EQ(manager->GetDirectionalLightState(), MapFilterManager::kIdle);
}

TEST_F(MapFilterManagerTest, ACutSceneHoldsTheSsaoAndDepthOfFieldAlphasAtOne) {
    Layout area(MapId(10, 2), 0, {1});
    Enter(MapId(10, 2), 1, area);
    // Read before the cut scene starts, so the last check compares with the value that really
    // stood.
    const zk_float32 ssao = manager->GetTables().GetParam("SSAO", "Alpha");
    environment.cutScene = true;
    manager->Update(0.1f);
    EXPECT_FLOAT_EQ(manager->GetTables().GetParam("SSAO", "Alpha"), 1.0f);
    EXPECT_FLOAT_EQ(manager->GetTables().GetParam("LensSimulation", "DOF Alpha"), 1.0f);
    environment.cutScene = false;
    // A frame of zero length is enough to bring the old alpha back, so the return depends on the
    // cut-scene state and not on elapsed time.
    manager->Update(0.0f);
    EXPECT_FLOAT_EQ(manager->GetTables().GetParam("SSAO", "Alpha"), ssao);
}

TEST_F(MapFilterManagerTest, TheManagerListensToTheApplicationUntilCleared) {
    Application application;
    // The application must be in place before Init, because that is where the manager registers
    // itself.
    environment.application = &application;
    EXPECT_TRUE(manager->Init());
    EXPECT_EQ(application.listeners.count(manager.get()), 1u);
    // Clear undoes the registration and also puts the current map and filter ids back to -1,
    // meaning none.
    manager->Clear();
    EXPECT_TRUE(application.listeners.empty());
    EXPECT_EQ(manager->GetCurrentMapId(), -1);
    EXPECT_EQ(manager->GetCurrentFilterId(), -1);
}

// ---- Volume fogs.

Bytes FogRegionData(zk_int32 rowId, zk_int32 kind) {
    Bytes bytes(8, 0);
    std::memcpy(bytes.data(), &rowId, 4);
    std::memcpy(bytes.data() + 4, &kind, 4);
    return bytes;
}

// All regions share the extents 2, 4 and 6. Their being unequal lets the matrix checks tell which
// axis carries which scale.
ZKTest::MsbPointSpec FogRegion(zk_int16 index, zk_int8 shape, const Bytes& data) {
    ZKTest::MsbPointSpec region = ZKTest::MsbPoint(u"fog", static_cast<zk_int8>(MsbPointEntry::kVolumeFogPoint),
                                                   shape, index, {2.0f, 4.0f, 6.0f});
    region.kindData = data;
    return region;
}

// The colour takes the first 4 bytes, then a sits at offset 4 and b at offset 8. A size below 12
// leaves both floats out, which makes a row too short to use; the size must be at least 4 for the
// colour copy.
Bytes FogRow(const zk_uint8 colour[4], zk_float32 a, zk_float32 b, zk_size_t size = 12) {
    Bytes row(size, 0);
    std::memcpy(row.data(), colour, 4);
    if (size >= 12) {
        std::memcpy(row.data() + 4, &a, 4);
        std::memcpy(row.data() + 8, &b, 4);
    }
    return row;
}

class MapVolumeFogTest : public MapFilterManagerTest {
protected:
    void SetUp() override {
        MapFilterManagerTest::SetUp();
        bank = std::make_unique<AppVolumeFogFilter>(ZKKR::GetDefaultHeap(), nullptr);
        // The environment returns this pointer on request, so it can be set after the base SetUp
        // has already made the manager.
        environment.bank = bank.get();
        const zk_uint8 colour[4] = {0x10, 0x20, 0x30, 0x80};
        ZKTest::ParamTableDescription table;
        table.namedRows = false;
        // Row 5 is complete; row 6 is cut to 8 bytes, so it exists but cannot supply a fog.
        table.rows = {{5, FogRow(colour, 0.5f, 3.0f)}, {6, FogRow(colour, 0, 0, 8)}};
        environment.fogTable = ZKTest::WriteParamTable(table).bytes;
    }
    // The manager goes before the bank that its fogs are registered in. Left to the destructors
    // the order would be reversed, because members of the derived class are destroyed before those
    // of the base.
    void TearDown() override {
        manager.reset();
        bank.reset();
    }
    std::unique_ptr<AppVolumeFogFilter> bank;
};

TEST_F(MapVolumeFogTest, OnlyBoxRegionsOfKindsZeroToTwoWithARowAddFogs) {
    ZKTest::MsbPointSpec rotated = FogRegion(0, MsbPointEntry::kBox, FogRegionData(5, 2));
    rotated.position[0] = 1.0f;
    rotated.rotation[2] = 90.0f;
    // Four bytes instead of eight: there is a row id but no kind, so the region is left out.
    ZKTest::MsbPointSpec shortData = FogRegion(6, MsbPointEntry::kBox, Bytes(4, 0));
    Layout area(MapId(10, 2) | 0x0103, 3, {1},
                {rotated, FogRegion(1, MsbPointEntry::kBox, FogRegionData(5, 0)),
                 FogRegion(2, MsbPointEntry::kBox, FogRegionData(5, 3)),     // kind 3: none
                 FogRegion(3, MsbPointEntry::kBox, FogRegionData(5, -1)),    // negative kind: none
                 FogRegion(4, MsbPointEntry::kSphere, FogRegionData(5, 0)),  // not a box
                 FogRegion(5, MsbPointEntry::kBox, FogRegionData(7, 0)),     // no such row
                 FogRegion(7, MsbPointEntry::kBox, FogRegionData(6, 0)),     // a row too short
                 shortData});
    manager->AddArea(&area.area);
    const MapAreaVolumeFogSet* set = manager->GetVolumeFogSet(3);
    ASSERT_NE(set, nullptr);
    // Each byte of the map id becomes two decimal digits: 0x0A020103 is 10, 2, 1, 3 and gives
    // 10020103.
    EXPECT_EQ(set->GetMapNumber(), 10020103);
    ASSERT_EQ(bank->GetVolumeCount(), 2u);

    // Head first: region 1, then the rotated region 0.
    const AppDrawVolumeFog* fog = bank->GetVolume(1);
    // The row's bytes are red 10, green 20, blue 30 and alpha 80 in hex; as one ARGB word the
    // alpha moves to the top.
    EXPECT_EQ(fog->colour.argb, 0x80102030u);
    EXPECT_FLOAT_EQ(fog->distance, 0.5f);
    EXPECT_FLOAT_EQ(fog->heightStrength, 3.0f);
    // A quarter turn about z turns the box's x axis onto y: the axes keep their own scales.
    EXPECT_NEAR(fog->world.row[0].y, 2.0f, 1e-5f);
    EXPECT_NEAR(fog->world.row[1].x, -4.0f, 1e-5f);
    EXPECT_NEAR(fog->world.row[2].z, 6.0f, 1e-5f);
    // The centre lies half the scaled up axis above the base's middle.
    EXPECT_NEAR(fog->world.row[3].x, 1.0f - 2.0f, 1e-5f);
    EXPECT_NEAR(fog->world.row[3].y, 0.0f, 1e-5f);
    EXPECT_NEAR(bank->GetVolume(0)->world.row[3].y, 2.0f, 1e-5f);
}

TEST_F(MapVolumeFogTest, ASecondAddForAnAreaNumberDoesNothingAndRemovalTakesTheFogsAway) {
    Layout area(MapId(10, 2), 3, {1}, {FogRegion(0, MsbPointEntry::kBox, FogRegionData(5, 1))});
    Layout again(MapId(11, 0), 3, {1}, {FogRegion(0, MsbPointEntry::kBox, FogRegionData(5, 1))});
    manager->AddArea(&area.area);
    manager->AddArea(&again.area);
    EXPECT_EQ(bank->GetVolumeCount(), 1u);
    // The second layout has the same slot but map 11, 0, so the number shows that the first set
    // was kept.
    EXPECT_EQ(manager->GetVolumeFogSet(3)->GetMapNumber(), 10020000);
    manager->RemoveArea(3);
    EXPECT_EQ(manager->GetVolumeFogSet(3), nullptr);
    EXPECT_EQ(bank->GetVolumeCount(), 0u);
    // Removing an empty slot or slot 42 does nothing, and adding an area with slot 42 makes no
    // set.
    manager->RemoveArea(3);
    manager->RemoveArea(42);
    Layout outside(MapId(10, 2), 42, {1});
    manager->AddArea(&outside.area);
    EXPECT_EQ(manager->GetVolumeFogSet(42), nullptr);
}

TEST_F(MapVolumeFogTest, ScreenAndSettingsChangesRegisterTheFogsAgain) {
    Layout area(MapId(10, 2), 3, {1}, {FogRegion(0, MsbPointEntry::kBox, FogRegionData(5, 1))});
    // The change calls below name no area, so the area is put in the map manager's table as it
    // would be in a running game.
    ZKTest::SetMapAreaCtrl(&maps, 3, &area.area);
    manager->AddArea(&area.area);
    struct Case {
        bool screen;
        zk_uint32 mask;
        zk_uint32 count;
    };
    // The bank is emptied before each change, so a count of 1 means the fog was registered by that
    // change alone. A screen change does so, and so do masks 0x0010 and 0x1000, while 0x0001
    // leaves the bank empty.
    for (const Case& c :
         {Case{true, 0, 1}, Case{false, 0x0001u, 0}, Case{false, 0x0010u, 1}, Case{false, 0x1000u, 1}}) {
        // The draw system, told first, has already let every fog go.
        bank->RemoveVolumes(10020000);
        if (c.screen)
            manager->OnScreenSizeChanged(1280, 720);
        else
            manager->OnSettingsChanged(c.mask);
        EXPECT_EQ(bank->GetVolumeCount(), c.count) << c.mask;
    }
    // The area is a local, while the maps belong to the fixture and outlive it, so the table must
    // let go of it here.
    ZKTest::SetMapAreaCtrl(&maps, 3, nullptr);
}

}  // namespace MapFilterManagerTest

namespace MapFilterManagerTest {

TEST(MapFilterSubSystem, TheMapManagerMakesItInItsSlotAndACutSceneLocksItUntilTheMapsSetReturns) {
    MapManager maps;
    maps.CreateSubSystems();
    MapFilterManager* filters = maps.GetFilterManager();
    ASSERT_NE(filters, nullptr);
    EXPECT_TRUE(filters->IsRegistered());
    // The switch takes the lock even though no filter file has been entered, and it lasts until
    // RestoreFilterSet.
    maps.SwitchFilterSetNow(3);
    EXPECT_TRUE(filters->GetTables().IsLocked());
    maps.RestoreFilterSet();
    EXPECT_FALSE(filters->GetTables().IsLocked());
    maps.DestroySubSystems();
    EXPECT_EQ(maps.GetFilterManager(), nullptr);
}

}  // namespace MapFilterManagerTest

namespace MapFilterManagerTest {

TEST(MapAreaFilterCtrl, TheObserversPartInTheFilesMapHandsItsFilterIdOver) {
    Filters filters;
    MapManager maps;
    maps.CreateSubSystems();
    maps.EnterWorld(MapId(10, 2));
    ASSERT_NE(maps.GetWorld(), nullptr);
    Layout area(MapId(10, 2), 0, {4, 6});
    RaveloFilterParamResourceObject file(u"map:/Filter/filter_m10_02_00_00.fltparam", ZKKR::GetDefaultHeap());
    ZKTest::Bytes bytes = filters.bytes;
    ASSERT_TRUE(file.OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    MapAreaFilterCtrl ctrl;
    ASSERT_TRUE(ctrl.Init(area.layout.get(), &file, &maps));
    // The control's map id agrees with the 10_02 in the file's name, and the observer's map is
    // compared with it.
    EXPECT_EQ(ctrl.GetFilterMapId(), MapId(10, 2));
    const MapFilterManager* manager = maps.GetFilterManager();

    ctrl.Update(0.0f, 0);  // no observer yet
    EXPECT_EQ(manager->GetCurrentMapId(), -1);
    MapEntity floor;
    floor.SetMapId(MapId(10, 3));
    // This is the part at index 1, whose filter id is 6. The floor carries the wrong map id at
    // first, so a correct part alone is not enough.
    floor.SetLayoutPartRecord(area.layout->GetPart(3, 1));
    maps.GetWorld()->SetFloor(&floor);
    ctrl.Update(0.0f, 0);  // the observer stands in another map
    EXPECT_EQ(manager->GetCurrentMapId(), -1);
    floor.SetMapId(MapId(10, 2));
    ctrl.Update(0.0f, 0);
    EXPECT_EQ(manager->GetCurrentMapId(), MapId(10, 2));
    // The id comes from the part record and is recorded although the file defines only sets 1 and
    // 2.
    EXPECT_EQ(manager->GetCurrentFilterId(), 6);
    EXPECT_EQ(manager->GetCurrentFilterData(), &file.GetData());
    EXPECT_EQ(manager->GetAreaFilterIds(), (std::vector<zk_uint8>{4, 6}));
    // The floor is a local that the world merely points to, so it is taken out before the world is
    // left and the test ends.
    maps.GetWorld()->SetFloor(nullptr);
    maps.LeaveWorld();
}

}  // namespace MapFilterManagerTest
