// The application resource manager: categories from paths, the model directory table, the typed
// get-or-create pattern, the world and quality steps against the model factory, Initialize over a
// real file loading service, and the map prefetcher against a recording prefetch service.
#include "Framework/Source/Resource/AppResourceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "FileLoadingTestSupport.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/EncryptedRegulationWriter.h"
#include "Fixtures/RegulationBinderWriter.h"
#include "Fixtures/SealedBlockWriter.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/MessageResourceObject_ForRegulation.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/FlverModelHooks.h"
#include "Framework/Source/Resource/BinderResourceObject.h"
#include "Framework/Source/Resource/CommonbndFileCap.h"
#include "Framework/Source/Resource/EventMakerExResourceObject.h"
#include "Framework/Source/Resource/FlverFileCap.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/MapPrefetcher.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/PendingJobList.h"
#include "Framework/Source/Resource/RegulationManager.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Resource/FileResourceObject.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Framework/Source/Resource/TextureContainerResourceObject.h"
#include "Fixtures/TpfWriter.h"
#include "TextureTestSupport.h"

namespace AppResourceManagerTest {

// Turns null into a printable text, so a lookup that answers null compares unequal to a real name
// and nothing is read through the pointer. Two nulls compare equal, which is how the tables below
// state that no result is expected.
std::u16string Wide(const zk_wchar* text) { return text != nullptr ? std::u16string(text) : std::u16string(u"(null)"); }

// Ignores whether formatting succeeded, so kNoMap gives the placeholder name with question marks.
std::u16string MapName(zk_int32 id) {
    zk_wchar name[MapWorldHooks::kMapNameCapacity];
    MapWorldHooks::FormatMapName(id, name);
    return name;
}

// The lambda initialises a function-local static, so it runs on the first call only. Each fixture
// or test can call this without registering the classes twice.
void RegisterModules() {
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        return true;
    }();
    (void)registered;
}

// ---- Categories and the model directory table ---------------------------------------------------

TEST(ResourceCategory, FirstSubstringInTableOrderIgnoringCase) {
    struct Case {
        const zk_wchar* path;
        zk_uint32 category;
    };
    const Case cases[] = {
        {u"gamedata:/SFX/a.ffxbnd", 5},
        {u"gibnd:/m12/x", 4},
        {u"GIBND:/m12/x", 4},
        {u"obj:/model/OBJ/o1.objbnd", 2},
        {u"chr:/model/Chr/c1000.chrbnd", 1},
        {u"parts:/model/parts/sfx/x.ffx", 3},   // "/parts/" comes before "/sfx/"
        {u"x:/sfx/model/parts/x.ffx", 3},       // table order, not position in the path
        {u"map:/model/map/m10.mapbdt", 4},      // "/map/" (the mount alone is not a rule)
        {u"hihkxbnd:/h.hkx", 4},
        {u"menu:/tex/icon/i.tpf", 7},
        {u"menu:/tex/other.tpf", 6},
        {u"c:\\data\\Menu\\x.fe", 6},
        {u"title:/font/f.fontbnd", 0},
        {u"title:/param/x.param", 0},
        {u"", 0},
        {nullptr, 0},
    };
    // A failing row is told by the length of its path, because a narrow message stream does not
    // print UTF-16 text.
    for (const Case& c : cases) EXPECT_EQ(GetResourceCategoryFromPath(c.path), c.category) << Wide(c.path).size();
}

TEST(ResourceCategory, NamesAreRegisteredInCategoryOrder) {
    RegisterResourceCategoryNames();
    const zk_wchar* expected[] = {u"Unknown", u"Chr", u"Obj", u"Parts", u"Map", u"Sfx", u"FE", u"FE-ICON"};
    for (zk_uint32 i = 0; i < 8; ++i) EXPECT_EQ(Wide(GetResourceCategoryName(i)), Wide(expected[i]));
    // The names fill the numbers 0 to 7, the same numbers the path rules answer, so 8 is the first
    // without a name. Moving a name in the list would relabel a category.
    EXPECT_EQ(GetResourceCategoryName(8), nullptr);
}

TEST(ResourceCategory, ModelDirectoryByPrefixIgnoringCase) {
    struct Case {
        const zk_wchar* name;
        // Arms and objects switch to a folder under model_hq when this is set, while c1000 gives
        // the same chr folder either way.
        bool highQuality;
        const zk_wchar* folder;
        zk_uint32 category;
    };
    const Case cases[] = {
        {u"AM_M_1000", true, u"partshq:/model_hq/parts/arm", 3},
        {u"am_m_1000", false, u"parts:/model/parts/arm", 3},
        {u"FG_A_0100", false, u"parts:/model/parts/face", 3},
        {u"AS_A_0100", true, u"partshq:/model_hq/parts/accessories", 3},
        {u"c1000", true, u"chr:/model/chr", 1},
        {u"C1000", false, u"chr:/model/chr", 1},
        {u"o1200", false, u"obj:/model/obj", 2},
        {u"o1200", true, u"objhq:/model_hq/obj", 2},
        {u"w100", true, u"gamedata:/model/weapon", 0},
        {u"AM", false, nullptr, 0},  // shorter than the prefix
        {u"x1", false, nullptr, 0},
        {u"", false, nullptr, 0},
        {nullptr, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Starts at a number no row expects, so a name without a folder must still have its
        // category written as 0.
        zk_uint32 category = 99;
        EXPECT_EQ(Wide(GetModelDirectory(c.name, c.highQuality, &category)), Wide(c.folder)) << Wide(c.name).size();
        EXPECT_EQ(category, c.category);
    }
}

// ---- Map names --------------------------------------------------------------------------------

TEST(MapWorldHooks, MapNamesParseToBytesMostSignificantFirst) {
    // Each two-digit decimal number becomes one byte, the first the highest: 10, 15, 0, 0 gives 0A
    // 0F 00 00. The next line does the same with 40, which is 0x28.
    EXPECT_EQ(MapWorldHooks::ParseMapName(u"m10_15_00_00"), 0x0A0F0000);
    EXPECT_EQ(MapWorldHooks::ParseMapName(u"m40_03_01_02"), 0x28030102);
    EXPECT_EQ(MapWorldHooks::MakeMapId(40, 3, 1, 2), 0x28030102);
    static_assert(MapWorldHooks::MakeMapId(10, 2, 0, 0) == 0x0A020000, "the numbers are packed at compile time");
    for (const zk_wchar* bad : {u"m10_15_00", u"m10_15_00_00x", u"n10_15_00_00", u"m1a_15_00_00", u"m10-15-00-00", u""})
        EXPECT_EQ(MapWorldHooks::ParseMapName(bad), MapWorldHooks::kNoMap) << Wide(bad).size();
    // The cast picks the wide overload; a bare nullptr would fit the narrow one just as well and
    // not compile.
    EXPECT_EQ(MapWorldHooks::ParseMapName(static_cast<const zk_wchar*>(nullptr)), MapWorldHooks::kNoMap);
    EXPECT_EQ(MapName(0x0A0F0000), u"m10_15_00_00");

    // A map has four data files that differ only in their extension. The prefetcher tests build on
    // this when they count four paths for each map.
    MapWorldHooks::MapDataPaths paths;
    MapWorldHooks::BuildMapDataPaths(0x0A0F0000, paths);
    EXPECT_EQ(Wide(paths.path[0]), u"map:/model/map/m10_15_00_00.mapbdt");
    EXPECT_EQ(Wide(paths.path[1]), u"map:/model/map/m10_15_00_00.tpfbdt");
    EXPECT_EQ(Wide(paths.path[2]), u"map:/model/map/m10_15_00_00.gibdt");
    EXPECT_EQ(Wide(paths.path[3]), u"map:/model/map/m10_15_00_00.hkxbdt");
}

TEST(MapWorldHooks, NarrowNamesParseAsWideOnesAndNamesFormatBack) {
    EXPECT_EQ(MapWorldHooks::ParseMapName("m12_01_00_00"), 0x0C010000);
    EXPECT_EQ(MapWorldHooks::ParseMapName("m10_02_00_00"), 0x0A020000);
    // Short names, a non-digit where a digit belongs, and trailing text are no map.
    for (const char* bad : {"m10_02_00_0", "m10_02_0", "", "m1x_02_00_00", "m10_02_00_0x", "m10_02_00_00#x"})
        EXPECT_EQ(MapWorldHooks::ParseMapName(bad), MapWorldHooks::kNoMap) << bad;
    EXPECT_EQ(MapWorldHooks::ParseMapName(static_cast<const char*>(nullptr)), MapWorldHooks::kNoMap);

    zk_wchar name[MapWorldHooks::kMapNameCapacity];
    EXPECT_TRUE(MapWorldHooks::FormatMapName(0x0C010000, name));
    EXPECT_EQ(Wide(name), u"m12_01_00_00");
    // The buffer is filled even when the result is false, so a caller can print the name without
    // checking first.
    EXPECT_FALSE(MapWorldHooks::FormatMapName(MapWorldHooks::kNoMap, name));
    EXPECT_EQ(Wide(name), u"m??_??_??_??");
    // The name object is a temporary that lives until the whole expression ends, long enough for
    // Wide to copy its text.
    EXPECT_EQ(Wide(MapWorldHooks::MakeMapName(0x0A020000).c_str()), u"m10_02_00_00");
    EXPECT_EQ(Wide(MapWorldHooks::MakeMapName(MapWorldHooks::kNoMap).c_str()), u"m??_??_??_??");
}

TEST(MapWorldHooks, DecimalAndAreaNameFormsConvertBothWays) {
    // Each byte takes two decimal digits: 0x0C, 0x01, 0, 0 is read as 12 01 00 00, so 12010000.
    EXPECT_EQ(MapWorldHooks::MapIdToDecimal(0x0C010000), 12010000);
    EXPECT_EQ(MapWorldHooks::MapIdToDecimal(0x0A020000), 10020000);
    // 0x63 is 99, the largest number that still fits two digits. Larger bytes carry into the next
    // pair: the four 255s of no map add up as 255000000 + 2550000 + 25500 + 255, which is the
    // 257575755 expected below.
    EXPECT_EQ(MapWorldHooks::MapIdToDecimal(0x63636363), 99999999);
    // No map is a decimal no table holds (its bytes read unsigned).
    EXPECT_EQ(MapWorldHooks::MapIdToDecimal(MapWorldHooks::kNoMap), 257575755);
    EXPECT_EQ(MapWorldHooks::DecimalToMapId(12010000), 0x0C010000);
    EXPECT_EQ(MapWorldHooks::DecimalToMapId(10020304), 0x0A020304);
    // Zero converts to id 0 and is not taken for a missing map; -1 does answer no map.
    EXPECT_EQ(MapWorldHooks::DecimalToMapId(0), 0);
    EXPECT_EQ(MapWorldHooks::DecimalToMapId(-1), MapWorldHooks::kNoMap);
    // The area-name number leaves CC out.
    EXPECT_EQ(MapWorldHooks::MapIdToAreaNameNumber(0x0C010000), 120100);
    EXPECT_EQ(MapWorldHooks::MapIdToAreaNameNumber(0x0A020000), 100200);
    // The third number is dropped and the other three are joined: 10, 2, 3, 1 gives 10 02 01, so
    // 100201. Ids that differ only in the third number therefore share one result.
    EXPECT_EQ(MapWorldHooks::MapIdToAreaNameNumber(0x0A020301), 100201);
    // No map passes through unchanged here, unlike in MapIdToDecimal, which turns it into an
    // ordinary number.
    EXPECT_EQ(MapWorldHooks::MapIdToAreaNameNumber(MapWorldHooks::kNoMap), MapWorldHooks::kNoMap);
}

TEST(MapWorldHooks, ObjectModelNamesGiveTheirNumberAndOtherNamesMinusOne) {
    struct Case {
        const char* name;
        zk_int32 number;
    };
    // Two shapes parse: o with four digits, or o, two digits, an underscore and four digits, where
    // 12 and 3456 join to 123456. An upper-case O is refused, although the model directory lookup
    // above ignores case.
    const Case cases[] = {
        {"o1234", 1234}, {"o12_3456", 123456}, {"o0000", 0}, {"O1234", -1}, {"x12_3456", -1}, {"o123", -1},
        {"o12345", -1},  {"o12_345", -1},     {"o1a34", -1}, {"o12_34567", -1}, {"o", -1}, {"", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapWorldHooks::ParseObjectModelName(c.name), c.number) << c.name;
        // Widening character by character is enough because the names are ASCII. Each row then
        // runs through both overloads with the same expected number.
        const std::u16string wide(c.name, c.name + std::char_traits<char>::length(c.name));
        EXPECT_EQ(MapWorldHooks::ParseObjectModelName(wide.c_str()), c.number) << c.name;
    }
    EXPECT_EQ(MapWorldHooks::ParseObjectModelName(static_cast<const zk_wchar*>(nullptr)), -1);
}

// ---- The map prefetcher -----------------------------------------------------------------------

// Records every prefetched path's map; its pending answer is the test's.
class RecordingPrefetchService : public MapPrefetchService {
public:
    bool PrefetchFile(const zk_wchar* path, zk_int32 mapId) override {
        paths.push_back(path);
        // A map is added only when it differs from the last one, so its four files count once as
        // long as they arrive in a row. A map that comes back after another one is listed again.
        if (maps.empty() || maps.back() != MapName(mapId)) maps.push_back(MapName(mapId));
        return true;
    }
    bool HasPrefetchPending() override { return pending; }

    std::vector<std::u16string> paths;
    std::vector<std::u16string> maps;  // one per prefetched map, in order
    // True from the start, so prefetching seems to go on until a test clears this.
    bool pending = true;
};

// Global because the player map query is a plain function pointer without a context. SetUp resets
// it, so one test's position does not carry over into the next.
zk_int32 g_playerMap = MapWorldHooks::kNoMap;
zk_int32 PlayerMap() { return g_playerMap; }

class MapPrefetcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        MapPrefetcher::SetService(&service);
        MapWorldHooks::SetPlayerMapQuery(&PlayerMap);
        g_playerMap = MapWorldHooks::kNoMap;
    }
    // Both hooks are shared by the process, and the service is a member of this fixture, so it has
    // to be taken out before the fixture object is destroyed.
    void TearDown() override {
        MapPrefetcher::SetService(nullptr);
        MapWorldHooks::SetPlayerMapQuery(nullptr);
    }
    // Changes only the value that the query answers; the prefetcher learns of the move at its next
    // Update.
    static void Stand(const zk_wchar* map) { g_playerMap = MapWorldHooks::ParseMapName(map); }

    RecordingPrefetchService service;
    MapPrefetcher prefetcher;
};

TEST_F(MapPrefetcherTest, InitialMapsOnceThenOnlyThePendingCheck) {
    EXPECT_EQ(prefetcher.GetMapId(), -1);
    prefetcher.PrefetchInitialMaps();
    EXPECT_EQ(service.maps, (std::vector<std::u16string>{u"m10_10_00_00", u"m10_15_00_00", u"m10_23_00_00", u"m10_29_00_00"}));
    EXPECT_EQ(service.paths.size(), 16u);
    EXPECT_EQ(service.paths[0], u"map:/model/map/m10_10_00_00.mapbdt");
    EXPECT_TRUE(prefetcher.IsInitialPrefetchDone());
    EXPECT_TRUE(prefetcher.IsPrefetching());

    // The maps were requested already, so this call issues no new paths and just asks the service
    // whether something is pending. The count staying at 16, four maps of four files, shows it.
    prefetcher.PrefetchInitialMaps();
    EXPECT_EQ(service.paths.size(), 16u);
    EXPECT_TRUE(prefetcher.IsPrefetching());
    service.pending = false;
    // The same function serves as the poll: with nothing pending any more, this call ends the
    // prefetching state.
    prefetcher.PrefetchInitialMaps();
    EXPECT_FALSE(prefetcher.IsPrefetching());
}

TEST_F(MapPrefetcherTest, SetPrefetchMapTakesTheMapThenItsNeighbours) {
    prefetcher.SetPrefetchMap(MapWorldHooks::ParseMapName(u"m10_04_00_00"));
    // The map itself comes first, then its six neighbours in the order of its table row. The
    // recorder compares the sequence, so reordering a row fails here.
    EXPECT_EQ(service.maps, (std::vector<std::u16string>{u"m10_04_00_00", u"m10_02_00_00", u"m10_10_00_00",
                                                         u"m10_23_00_00", u"m10_29_00_00", u"m10_31_00_00",
                                                         u"m10_34_00_00"}));
    EXPECT_EQ(prefetcher.GetMapId(), 0x0A040000);

    // The recorder keeps adding to its list, so it is cleared to see only what the next call asks
    // for.
    service.maps.clear();
    prefetcher.SetPrefetchMap(MapWorldHooks::ParseMapName(u"m40_03_00_00"));  // a row without neighbours
    EXPECT_EQ(service.maps, (std::vector<std::u16string>{u"m40_03_00_00"}));
    service.maps.clear();
    // A map outside the table is still prefetched itself, just without neighbours.
    prefetcher.SetPrefetchMap(MapWorldHooks::ParseMapName(u"m99_00_00_00"));  // not in the table
    EXPECT_EQ(service.maps, (std::vector<std::u16string>{u"m99_00_00_00"}));
}

TEST(MapPrefetcherTable, TwentyFourRowsOfAtMostSixNeighbours) {
    struct Row {
        const zk_wchar* map;
        std::vector<std::u16string> neighbours;
    };
    const Row rows[] = {
        {u"m10_32_00_00", {u"m10_15_00_00", u"m10_29_00_00", u"m10_33_00_00", u"m20_21_00_00"}},
        {u"m20_21_00_00", {u"m10_32_00_00", u"m20_11_00_00"}},
        {u"m20_10_00_00", {u"m10_10_00_00"}},
        {u"m20_26_00_00", {}},
        {u"m10_00_00_00", {}},
    };
    for (const Row& row : rows) {
        // The caller provides the storage, so the array needs room for the longest row. Only the
        // first count entries are read afterwards.
        zk_int32 neighbours[MapPrefetcher::kMaxNeighbours];
        const zk_int32 count = MapPrefetcher::GetNeighbours(MapWorldHooks::ParseMapName(row.map), neighbours);
        std::vector<std::u16string> names;
        for (zk_int32 i = 0; i < count; ++i) names.push_back(MapName(neighbours[i]));
        EXPECT_EQ(names, row.neighbours) << Wide(row.map).size();
    }
}

TEST_F(MapPrefetcherTest, CountdownRestartsWhenThePlayerChangesMapAndThenTakesTheNeighbours) {
    Stand(u"m10_15_00_00");
    prefetcher.Update(1.0f);
    EXPECT_EQ(prefetcher.GetMapId(), 0x0A0F0000);
    // The first update on a new map both starts the ten seconds and takes its own step off them:
    // 10 - 1 = 9.
    EXPECT_FLOAT_EQ(prefetcher.GetCountdown(), 9.0f);
    // Eight more steps bring the countdown to 1. It has not run out, so the service must not have
    // been asked yet.
    for (int i = 0; i < 8; ++i) prefetcher.Update(1.0f);
    EXPECT_TRUE(service.maps.empty());

    // Onto another map a second before the countdown ran out: ten seconds again, for that map.
    Stand(u"m10_27_00_00");
    // The change of map restarts the countdown before this step is taken off, so 10 - 0.5 = 9.5
    // remains. Without the restart it would be 0.5.
    prefetcher.Update(0.5f);
    EXPECT_FLOAT_EQ(prefetcher.GetCountdown(), 9.5f);
    for (int i = 0; i < 9; ++i) prefetcher.Update(1.0f);
    EXPECT_TRUE(service.maps.empty());
    prefetcher.Update(0.5f);
    // The map the player stands on is not prefetched here, only its neighbour. SetPrefetchMap
    // differs in that it begins with the map itself.
    EXPECT_EQ(service.maps, (std::vector<std::u16string>{u"m10_15_00_00"}));  // m10_27's only neighbour
    // Steps of 1 and 0.5 are exact in binary floating point, so 9.5 - 9 - 0.5 reaches zero without
    // rounding and the exact compare holds.
    EXPECT_EQ(prefetcher.GetCountdown(), 0.0f);

    // Staying on the map does nothing more; prefetching ends once nothing is pending.
    prefetcher.Update(20.0f);
    // The step of 20 seconds is twice the countdown, and still nothing starts again for a map
    // already dealt with.
    EXPECT_EQ(service.maps.size(), 1u);
    EXPECT_TRUE(prefetcher.IsPrefetching());
    service.pending = false;
    // Update polls the service as well, so it is this call that notices that nothing is pending.
    prefetcher.Update(0.1f);
    EXPECT_FALSE(prefetcher.IsPrefetching());
}

TEST(MapPrefetcherDefault, TheDefaultServiceTakesNoAction) {
    MapPrefetcher prefetcher;
    prefetcher.PrefetchInitialMaps();
    // True even though the default service took no file: the request sets the state, and it is
    // cleared at the next poll.
    EXPECT_TRUE(prefetcher.IsPrefetching());
    EXPECT_FALSE(MapPrefetcher::GetService()->PrefetchFile(u"map:/model/map/m10_10_00_00.mapbdt", 0x0A0A0000));
    prefetcher.PrefetchInitialMaps();
    EXPECT_FALSE(prefetcher.IsPrefetching());  // nothing is ever pending
}

// ---- The typed getters ------------------------------------------------------------------------

class AppResourceManagerGetterTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterModules(); }

    ZKKR::ZKAllocator* Heap() { return ZKKR::GetFallbackHeap(); }
    static zk_uint32 Category(const ResourceObject* object) { return object->GetUsage().category; }

    AppResourceManagerBase manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
};

TEST_F(AppResourceManagerGetterTest, ConstructionGivesTheGameSettingsAndItsWatchDog) {
    EXPECT_EQ(manager.GetBucketCount(), 109u);
    EXPECT_NE(dynamic_cast<AppResourceMemoryWatchDog*>(manager.GetWatchDog()), nullptr);
    EXPECT_EQ(manager.GetFlverResourceFactory(), nullptr);
    // The prefetcher belongs to a world: StartWorld makes it and EndWorld drops it, so a new
    // manager has none.
    EXPECT_EQ(manager.GetMapPrefetcher(), nullptr);
    EXPECT_FALSE(manager.IsHighQuality());
}

// Objects are told apart by path and class together. The same path asked for through two getters
// of different classes gives two objects, while a repeated request gives the first one back.
TEST_F(AppResourceManagerGetterTest, SamePathAndClassFindsTheObjectAnotherClassMakesASecond) {
    const zk_wchar* path = u"param:/Chr/PadRumbleParam.param";
    ParamFileResourceObject* param = manager.GetParamFileResourceObject(path, nullptr, 1);
    ASSERT_NE(param, nullptr);
    // The getter is declared to return the base class but makes the regulation variant. Code that
    // compares classes exactly has to expect that one.
    EXPECT_EQ(param->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<ParamFileResourceObject_ForRegulation>());
    EXPECT_EQ(Wide(param->GetName()), path);
    EXPECT_EQ(param->GetReadFlags(), 1u);
    EXPECT_EQ(Category(param), 1u);
    // The lookup ignores case, so this spelling reaches the same object.
    EXPECT_EQ(manager.GetParamFileResourceObject(u"PARAM:/chr/padrumbleparam.param", nullptr, 2), param);
    EXPECT_EQ(param->GetReadFlags(), 1u);  // the flags never change an object found

    MemoryResourceObject* memory = manager.GetMemoryResourceObject(path, nullptr, 0);
    ASSERT_NE(memory, nullptr);
    // The two classes differ, so both pointers are converted to their common base before the
    // addresses are compared.
    EXPECT_NE(static_cast<ResourceObject*>(memory), static_cast<ResourceObject*>(param));
    EXPECT_EQ(manager.GetMemoryResourceObject(path, nullptr, 0), memory);
    // The bucket is chosen by the path alone, so both objects share one. The class separates them
    // within it.
    EXPECT_EQ(manager.GetBucketSize(manager.GetBucketIndex(path)), 2u);

    EventMakerExResourceObject* events = manager.GetEventMakerExResourceObject(u"event:/SpEffectWeapon.emevd", nullptr, 0);
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<EventMakerExResourceObject_ForRegulation>());
}

TEST_F(AppResourceManagerGetterTest, NamedGettersFindByNameAndReadThePath) {
    AppFgResourceObject* fg = manager.GetAppFgResourceObject(u"facegen:/Fg/FaceGenerationData_0123456789abcdef.fgbnd", nullptr, 0);
    ASSERT_NE(fg, nullptr);
    // FaceGenerationData_ is 19 characters long, which leaves 13 of the 16 that follow, so the
    // name ends at c.
    EXPECT_EQ(Wide(fg->GetName()), u"FaceGenerationData_0123456789abc");  // 32 characters, no extension
    // The full path is kept beside the shortened name, so cutting the name does not affect which
    // file is read. Two paths with the same first 32 characters would share a name, though.
    EXPECT_EQ(Wide(fg->GetPath()), u"facegen:/Fg/FaceGenerationData_0123456789abcdef.fgbnd");
    AppFgResourceObject* short_ = manager.GetAppFgResourceObject(u"facegen:/fg/a.b.fgbnd", nullptr, 0);
    ASSERT_NE(short_, nullptr);
    // Only the last extension is dropped: a.b.fgbnd becomes a.b, not a.
    EXPECT_EQ(Wide(short_->GetName()), u"a.b");
    // The explicit name decides the lookup. The path given here differs from the object's own and
    // plays no part in finding it.
    EXPECT_EQ(manager.GetAppFgResourceObject(u"other:/a.b.x", u"a.b", nullptr, 0), short_);
    // The extension goes before the name is cut: a dot among the first 32 characters stays.
    AppFgResourceObject* dotted =
        manager.GetAppFgResourceObject(u"facegen:/fg/v1.FaceGenerationData_0123456789.fgbnd", nullptr, 0);
    ASSERT_NE(dotted, nullptr);
    // The name is exactly 32 characters once its extension is gone. Cutting first would leave the
    // dot after v1 as the last one, and dropping an extension then would shrink the name to v1.
    EXPECT_EQ(Wide(dotted->GetName()), u"v1.FaceGenerationData_0123456789");

    CommonbndFileCap* common = manager.GetCommonbndFileCap(u"parts:/model/parts/common.commonbnd.dcx", nullptr, 0x41);
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(Category(common), 3u);
    // No allocator was passed, so the manager's own heap serves the file data too.
    EXPECT_EQ(common->GetFileDataAllocator(), Heap());
}

TEST_F(AppResourceManagerGetterTest, CategoryRulesOfTheFixedAndPathGetters) {
    // The model file getter gives the map category whatever the path says.
    FlverFileCap* piece = manager.GetFlverFileCap(u"chr:/model/chr/c1000.flv", nullptr, 0);
    ASSERT_NE(piece, nullptr);
    // By its path this would be category 1; the getter's fixed 4 wins over the path rule.
    EXPECT_EQ(Category(piece), 4u);

    BinderHeaderResourceObject* header = manager.GetBinderHeaderResourceObject(u"menu:/tex/icon/i.bnd", nullptr, 7);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(Category(header), 7u);
    EXPECT_EQ(header->GetReadFlags(), 7u);

    TextureContainerResourceObject* textures = manager.GetTextureContainerResourceObject(u"chr:/chr/c1000.texbnd", nullptr, 0);
    ASSERT_NE(textures, nullptr);
    // The category comes from the /chr/ folder inside the path. The mount name before the colon
    // would not match a rule by itself.
    EXPECT_EQ(Category(textures), 1u);
    EXPECT_EQ(manager.GetTextureContainerResourceObject(u"chr:/chr/c1000.texbnd", nullptr, 0), textures);
}

TEST_F(AppResourceManagerGetterTest, MessagesAreRegisteredUnderTheirFullPathSoASecondRequestFindsThem) {
    MemoryResourceObject* message = manager.GetMessageResourceObject(u"msg:/menu/talk.fmg", nullptr, 0);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(Wide(message->GetName()), u"msg:/menu/talk.fmg");
    // The /menu/ folder in the path gives category 6, so messages follow the path rules as well.
    EXPECT_EQ(Category(message), 6u);
    EXPECT_EQ(manager.GetMessageResourceObject(u"msg:/menu/talk.fmg", nullptr, 0), message);
}

TEST_F(AppResourceManagerGetterTest, BinderEntriesShareTheirHeaderAndKeepTheCallersPointer) {
    int marker = 0;
    BinderMemoryResourceObject* entry = manager.GetBinderMemoryResourceObject(u"chr:/chr/fg.bnd", u"NetworkTest_Preset00.bin", nullptr, &marker);
    ASSERT_NE(entry, nullptr);
    // Binder path and entry name are joined with ## into one name, which gives each entry of a
    // binder an object of its own.
    EXPECT_EQ(Wide(entry->GetName()), u"chr:/chr/fg.bnd##NetworkTest_Preset00.bin");
    EXPECT_EQ(entry->GetUserData(), &marker);
    EXPECT_EQ(Category(entry), 1u);
    BinderHeaderResourceObject* header = manager.GetBinderHeaderResourceObject(u"chr:/chr/fg.bnd", nullptr, 0);
    // Asking for the entry has already registered the header under the binder's path, so this
    // getter finds that header and does not make a second one.
    EXPECT_EQ(entry->GetHeader(), header);

    BinderMemoryResourceObject* second = manager.GetBinderMemoryResourceObject(u"chr:/chr/fg.bnd", u"NetworkTest_Preset01.bin", nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetHeader(), header);
    // A repeated request finds the entry and leaves its user pointer alone: the null passed here
    // does not replace the first caller's marker.
    EXPECT_EQ(manager.GetBinderMemoryResourceObject(u"chr:/chr/fg.bnd", u"NetworkTest_Preset00.bin", nullptr, nullptr), entry);
    EXPECT_EQ(entry->GetUserData(), &marker);
}

TEST_F(AppResourceManagerGetterTest, AGetterAnswersNullWhenItsHeapCannotHoldTheObject) {
    // 64 bytes are too few for the objects asked for below, so each getter meets a failed
    // allocation.
    ZKTest::BasicBufferHeap<ZKKR::ZKSingleThreadingPolicy> tiny(64, 5101);
    EXPECT_EQ(manager.GetCommonbndFileCap(u"parts:/x.commonbnd", tiny.get(), 0), nullptr);
    EXPECT_EQ(manager.GetMemoryResourceObject(u"parts:/x.bin", tiny.get(), 0), nullptr);
    EXPECT_EQ(manager.GetBinderMemoryResourceObject(u"a.bnd", u"x.bin", tiny.get(), nullptr), nullptr);
    // A failed creation must leave nothing registered, or a later request would find an object
    // that was never made. Asking by the base class also covers objects of derived classes.
    EXPECT_EQ(manager.Find(u"parts:/x.commonbnd", ZKRF::GetRuntimeClassOf<ResourceObject>()), nullptr);

    // A null path or name is no object at all.
    EXPECT_EQ(manager.GetParamFileResourceObject(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(manager.GetAppFgResourceObject(nullptr, nullptr, 0), nullptr);
    // The path is valid here and only the name is null, so the name is checked separately.
    EXPECT_EQ(manager.GetTimeActResourceObject(u"chr:/a.tae", nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(manager.GetBinderMemoryResourceObject(u"a.bnd", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(manager.GetFlverFileCap(nullptr, nullptr, 0), nullptr);
}

// ---- World, quality and shutdown against the model factory --------------------------------------

// Gives every shared parts binder a data object whose container is a marker of the loader's.
class MarkerPartsLoader : public CommonPartsLoader {
public:
    // Ignores the file's bytes. The null check matters because the allocator may be unable to
    // serve the request, and null is then passed on to the binder.
    CommonPartsData* Load(ZKKR::ZKAllocator* allocator, const void*, zk_uint32) override {
        CommonPartsData* data = new (allocator) CommonPartsData();
        // The two markers alternate, so the common and the high-quality binder get different
        // containers when each is loaded once; a third load would repeat the first. The address
        // serves only as an identity to compare, and no texture container lies behind it.
        if (data != nullptr) data->textureContainer = reinterpret_cast<TextureContainer*>(&markers[next++ % 2]);
        return data;
    }
    // Frees the data object only. Its container pointer refers to this loader's own markers and
    // must not be released with it.
    void Destroy(CommonPartsData* data, ZKKR::ZKAllocator* allocator) override { ZKKR::DeleteObject(data, allocator); }

    alignas(16) char markers[2][16] = {};
    int next = 0;
};

class AppResourceManagerWorldTest : public AppResourceManagerGetterTest {
protected:
    void SetUp() override {
        AppResourceManagerGetterTest::SetUp();
        CommonbndFileCap::SetLoader(&loader);
    }
    void TearDown() override {
        // Shutdown comes first, while the loader is still installed, so binders released by it can
        // destroy their data through the loader that made it.
        manager.Shutdown();
        CommonbndFileCap::SetLoader(nullptr);
    }
    // No service runs here: a binder is completed by hand, as its read would complete it.
    static TextureContainer* Complete(const ResourceObjectRef& holder) {
        CommonbndFileCap* binder = static_cast<CommonbndFileCap*>(holder.Get());
        zk_uint8 bytes[4] = {1, 2, 3, 4};
        EXPECT_TRUE(binder->OnFileRead(bytes, sizeof bytes));
        // OnFileRead only makes the data. The load state is a separate step, and until it is set
        // the binder counts as still loading and gives the factory no textures.
        binder->SetLoadState(kResourceLoadLoaded);
        return binder->GetTextureContainer();
    }

    MarkerPartsLoader loader;
};

TEST_F(AppResourceManagerWorldTest, InitializeHoldsTheSharedBindersWithTheirFlags) {
    ZKTest::BasicBufferHeap<ZKKR::ZKSingleThreadingPolicy> common(1 << 16, 5102);
    manager.Initialize(common.get());
    ASSERT_NE(manager.GetRegulationHolder().Get(), nullptr);
    EXPECT_EQ(Wide(manager.GetRegulationHolder().Get()->GetName()), u"title:/enc_regulation.bnd.dcx");
    struct Held {
        // A reference to the manager's own holder, so looking at it here does not add a use that
        // the expected count of 1 would notice.
        const ResourceObjectRef& holder;
        const zk_wchar* path;
    };
    for (const Held& held : {Held{manager.GetCommonPartsHolder(), u"parts:/model/parts/common.commonbnd.dcx"},
                             Held{manager.GetHighQualityCommonPartsHolder(), u"partshq:/model_hq/parts/common.commonbnd.dcx"}}) {
        CommonbndFileCap* binder = static_cast<CommonbndFileCap*>(held.holder.Get());
        ASSERT_NE(binder, nullptr);
        EXPECT_EQ(Wide(binder->GetName()), held.path);
        EXPECT_EQ(binder->GetReadFlags(), 0x41u);
        EXPECT_EQ(binder->GetFileDataAllocator(), common.get());
        // The manager's holder is the one user. A second count would keep the binder alive past
        // Shutdown.
        EXPECT_EQ(binder->GetUseCount(), 1u);
    }
    // Called here and not left to TearDown, because the binders use the local heap for their file
    // data and that heap is gone when the test returns.
    manager.Shutdown();
    EXPECT_EQ(manager.GetCommonPartsHolder().Get(), nullptr);
    EXPECT_TRUE(manager.IsShuttingDown());
}

// Stands for the model system's factory, which this library reaches only through the hooks.
struct RecordingModelFactory {
    std::vector<TextureContainer*> containers;
    zk_uint32 prepareWorldCount = 0;
    zk_uint32 dropCachesCount = 0;
    AppResourceManagerBase* askedBy = nullptr;
    zk_uint32 updateCount = 0;
    zk_uint32 releaseCount = 0;
    zk_size_t GetTextureContainerCount() const { return containers.size(); }
    zk_uint32 GetPrepareWorldCount() const { return prepareWorldCount; }
    zk_uint32 GetDropCachesCount() const { return dropCachesCount; }
    bool HasTextureContainer(TextureContainer* container) const {
        return std::find(containers.begin(), containers.end(), container) != containers.end();
    }
    // The factory type stays opaque to this library, so the recorder's address travels under that
    // type and each hook casts it back. This works because nothing on the way looks inside the
    // object.
    static RecordingModelFactory* Of(AppFlverResourceFactory* factory) {
        return reinterpret_cast<RecordingModelFactory*>(factory);
    }
    AppFlverResourceFactory* AsFactory() { return reinterpret_cast<AppFlverResourceFactory*>(this); }
    static const FlverFactoryOps kOps;
};
// The table is filled by position: prepare world, add container, remove container, drop caches,
// request files, update, release. Add and remove have the same signature, so swapping them would
// still compile. The lambdas capture nothing, which lets them convert to plain function pointers.
const FlverFactoryOps RecordingModelFactory::kOps = {
    [](AppFlverResourceFactory* f) { ++Of(f)->prepareWorldCount; },
    [](AppFlverResourceFactory* f, TextureContainer* c) {
        // A container offered again is not added twice, so the count in the tests is the number of
        // different containers.
        if (!Of(f)->HasTextureContainer(c)) Of(f)->containers.push_back(c);
    },
    [](AppFlverResourceFactory* f, TextureContainer* c) {
        auto& list = Of(f)->containers;
        // Removing a container that is not listed does nothing, so a removal needs no matching
        // add.
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
    },
    [](AppFlverResourceFactory* f) { ++Of(f)->dropCachesCount; },
    [](AppFlverResourceFactory* f, AppResourceManagerBase* m) { Of(f)->askedBy = m; },
    [](AppFlverResourceFactory* f) { ++Of(f)->updateCount; },
    [](AppFlverResourceFactory* f) { ++Of(f)->releaseCount; }};

TEST_F(AppResourceManagerWorldTest, WorldStepsDoNothingWithoutAnInstalledModelFactory) {
    manager.Initialize(nullptr);
    // The binder is loaded, so there are textures to hand over and the missing factory is the one
    // thing that stops the steps below.
    Complete(manager.GetCommonPartsHolder());
    manager.StartWorld();
    manager.ClearHighQuality();
    manager.EndWorld();
    EXPECT_EQ(manager.GetFlverResourceFactory(), nullptr);
}

TEST_F(AppResourceManagerWorldTest, WorldAndQualityStepsMoveTheSharedTexturesInAndOutOfTheFactory) {
    RecordingModelFactory factory;
    FlverModelHooks::SetFlverFactory(factory.AsFactory(), &RecordingModelFactory::kOps);
    struct Uninstall {
        // Clears the hooks even when an ASSERT leaves the test early. The guard is declared after
        // the factory and so is destroyed before it, and TearDown's Shutdown then runs with no
        // factory installed.
        ~Uninstall() { FlverModelHooks::SetFlverFactory(nullptr, nullptr); }
    } uninstall;
    manager.Initialize(nullptr);
    EXPECT_EQ(manager.GetFlverResourceFactory(), factory.AsFactory());

    // A binder still loading gives the factory nothing.
    manager.StartWorld();
    EXPECT_EQ(factory.GetPrepareWorldCount(), 1u);
    EXPECT_EQ(factory.GetTextureContainerCount(), 0u);
    ASSERT_NE(manager.GetMapPrefetcher(), nullptr);
    manager.EndWorld();
    EXPECT_EQ(manager.GetMapPrefetcher(), nullptr);

    // Completed between two worlds: the earlier StartWorld found nothing to hand over, so the
    // textures can only enter the factory with the next one.
    TextureContainer* common = Complete(manager.GetCommonPartsHolder());
    EXPECT_EQ(manager.GetCommonPartsData()->textureContainer, common);
    manager.StartWorld();
    EXPECT_TRUE(factory.HasTextureContainer(common));

    // High quality registers its binder's textures once it is loaded, and only once.
    manager.SetHighQuality(true);
    // The setting is on, but its binder has no textures yet. The call has to be repeated after the
    // load for them to be registered.
    EXPECT_FALSE(manager.AreHighQualityTexturesRegistered());
    TextureContainer* highQuality = Complete(manager.GetHighQualityCommonPartsHolder());
    manager.SetHighQuality(true);
    manager.SetHighQuality(true);
    EXPECT_TRUE(manager.AreHighQualityTexturesRegistered());
    // The common and the high-quality container, after SetHighQuality was called twice on a loaded
    // binder.
    EXPECT_EQ(factory.GetTextureContainerCount(), 2u);

    manager.ClearHighQuality();
    EXPECT_FALSE(manager.IsHighQuality());
    EXPECT_FALSE(factory.HasTextureContainer(highQuality));
    // One drop in the whole test so far, with the earlier EndWorld included.
    EXPECT_EQ(factory.GetDropCachesCount(), 1u);

    // Puts the high-quality textures back, so EndWorld has two containers to take out and not just
    // the common one.
    manager.SetHighQuality(true);
    manager.EndWorld();
    EXPECT_EQ(factory.GetTextureContainerCount(), 0u);
    EXPECT_FALSE(manager.AreHighQualityTexturesRegistered());
    EXPECT_TRUE(manager.IsHighQuality());  // the flag is the quality setting, not the world's
}

TEST_F(AppResourceManagerWorldTest, PrefetchCallsNeedAWorldAndUpdateStepsThePendingJobs) {
    RecordingPrefetchService service;
    MapPrefetcher::SetService(&service);
    // Without a world the manager has no prefetcher, so these three calls must pass without
    // reaching the service, even with a step long enough to run a countdown out.
    manager.PrefetchInitialMaps();
    manager.SetPrefetchMap(0x0A040000);
    manager.UpdatePrefetch(20.0f);
    EXPECT_TRUE(service.paths.empty());
    manager.StartWorld();
    manager.PrefetchInitialMaps();
    EXPECT_EQ(service.maps.size(), 4u);
    // The service is a local of this test, so it is taken out of the process-wide slot while it
    // still exists. Later manager calls reach the default service.
    MapPrefetcher::SetService(nullptr);

    PendingJobList jobs;
    int ran = 0;
    // The job receives the counter's address as its user pointer, since a plain callback cannot
    // capture it.
    jobs.Add([](void* user) { ++*static_cast<int*>(user); }, &ran);
    PendingJobList::SetApplicationList(&jobs);
    manager.Update();
    EXPECT_EQ(ran, 1);
    jobs.Add([](void* user) { ++*static_cast<int*>(user); }, &ran);
    // The second job was added after the last Update, so it is dropped without running: the list
    // is empty and the counter stays at 1.
    manager.Shutdown();  // destroys what is pending
    EXPECT_EQ(jobs.GetCount(), 0u);
    // The list is a local too and must be taken out before the fixture's TearDown calls Shutdown
    // again.
    PendingJobList::SetApplicationList(nullptr);
    EXPECT_EQ(ran, 1);
}

TEST(CommonbndFileCapDefault, TheBindersTexturesGoIntoItsContainerAndANonBinderFails) {
    RegisterModules();
    TextureTestSupport::FakeDrawSystem draw;
    SetDrawSystem(&draw);
    {
        // Ends with the inner scope, so the binder and its textures are released while the fake
        // draw system is still installed. EndFrame follows, and the draw system is removed last.
        ResourceObjectRef holder;
        CommonbndFileCap* binder = new (ZKKR::GetFallbackHeap()) CommonbndFileCap(u"parts:/common.commonbnd", ZKKR::GetFallbackHeap());
        holder.Assign(binder);
        // One entry is a texture file, the other a model made of filler bytes. The texture count
        // of 1 below shows that the model is passed over.
        ZKTest::Bytes image = ZKTest::WriteFrontEndBindBinder(
            {{"parts\\common.tpf", ZKTest::MakeSingleTpf("CommonTex")}, {"parts\\AM_M_1000.flv", ZKTest::Bytes(64, 1)}});
        ASSERT_TRUE(binder->OnFileRead(image.data(), static_cast<zk_uint32>(image.size())));
        ASSERT_NE(binder->GetTextureContainer(), nullptr);
        EXPECT_EQ(binder->GetTextureContainer()->GetTextureCount(), 1u);
        EXPECT_EQ(Wide(binder->GetTextureContainer()->GetTextureName(0)), u"CommonTex");

        ZKTest::Bytes notABinder = ZKTest::MakeSingleTpf("x");
        // A failed read does not leave the earlier result in place: the data made from the good
        // binder is gone afterwards.
        EXPECT_FALSE(binder->OnFileRead(notABinder.data(), static_cast<zk_uint32>(notABinder.size())));
        EXPECT_EQ(binder->GetData(), nullptr);
    }
    draw.EndFrame();
    SetDrawSystem(nullptr);
}

// The factory asks for its shared files when the manager starts, takes them in at each frame
// update, and lets go of them before the manager shuts down, the second shutdown included.
TEST_F(AppResourceManagerWorldTest, TheFactoryIsAskedForItsFilesAtStartAndLetsGoAtEachShutdown) {
    RecordingModelFactory factory;
    FlverModelHooks::SetFlverFactory(factory.AsFactory(), &RecordingModelFactory::kOps);
    struct Uninstall {
        ~Uninstall() { FlverModelHooks::SetFlverFactory(nullptr, nullptr); }
    } uninstall;
    manager.Initialize(nullptr);
    EXPECT_EQ(factory.askedBy, &manager);
    manager.Update();
    manager.Update();
    EXPECT_EQ(factory.updateCount, 2u);
    manager.Shutdown();
    EXPECT_EQ(factory.releaseCount, 1u);
    EXPECT_EQ(manager.GetRegulationHolder().Get(), nullptr);
    manager.Shutdown();
    // The factory is told to let go at each shutdown, so its release has to cope with having
    // nothing left. TearDown shuts the manager down once more, but by then the guard has removed
    // the factory.
    EXPECT_EQ(factory.releaseCount, 2u);
    EXPECT_TRUE(manager.IsShuttingDown());
}

// Shutdown twice, with objects still held by their users and others only registered: the
// second finds nothing more to do, and the held ones are released by their users later.
TEST_F(AppResourceManagerGetterTest, ShutdownTwiceIsSafeAndLeavesHeldObjectsToTheirUsers) {
    ResourceObjectRef held;
    held.Assign(manager.GetParamFileResourceObject(u"param:/Held.param", nullptr, 0));
    // Nobody keeps a reference to this one, so Shutdown ends it, while the held table survives as
    // the one live object.
    manager.GetParamFileResourceObject(u"param:/Idle.param", nullptr, 0);
    manager.Initialize(nullptr);
    EXPECT_EQ(manager.GetLiveObjectCount(), 5u);  // the two tables, the regulation, two binders
    manager.Shutdown();
    EXPECT_EQ(manager.GetLiveObjectCount(), 1u);
    // The survivor is detached from the manager, because its user may release it after the manager
    // is gone.
    EXPECT_EQ(held.Get()->GetManager(), nullptr);
    manager.Shutdown();
    EXPECT_EQ(manager.GetLiveObjectCount(), 1u);
    // The last reference goes here, and the live count still sees it although the object no longer
    // points to its manager.
    held.Assign(nullptr);
    EXPECT_EQ(manager.GetLiveObjectCount(), 0u);
}

// A purge takes only what nobody holds: a table held by its owner stays registered and loaded
// with its rows, however often the purges run.
TEST_F(AppResourceManagerGetterTest, APurgeNeverReleasesATableStillHeld) {
    const ZKTest::Bytes image = ZKTest::MakeRegulationParamTable(3, 10);
    ParamFileResourceObject* held = manager.GetParamFileResourceObject(u"param:/Held.param", nullptr, 0);
    ParamFileResourceObject* idle = manager.GetParamFileResourceObject(u"param:/Idle.param", nullptr, 0);
    ResourceObjectRef holder;
    holder.Assign(held);
    for (ParamFileResourceObject* table : {held, idle}) {
        table->RequestLoad();
        // The same image is read into both tables, so the first read must leave the bytes
        // unchanged for the second. The cast is needed because OnFileRead takes a non-const
        // pointer.
        ASSERT_TRUE(table->OnFileRead(const_cast<zk_uint8*>(image.data()), static_cast<zk_uint32>(image.size())));
        table->SetLoadState(kResourceLoadLoaded);
    }
    // Repeated because a purge that wrongly lowered the use count could spare the table in the
    // first round and release it in a later one.
    for (int i = 0; i < 3; ++i) {
        manager.PurgeUnused();
        // Walks every bucket, so the test does not depend on where the two paths are placed.
        for (zk_uint32 b = 0; b < manager.GetBucketCount(); ++b) manager.PurgeBucket(b, 0);
    }
    const ZKRF::ZKRuntimeClass* cls = ZKRF::GetRuntimeClassOf<ParamFileResourceObject>();
    EXPECT_EQ(manager.Find(u"param:/Held.param", cls), held);
    EXPECT_EQ(held->GetLoadState(), kResourceLoadLoaded);
    // Being registered is not enough: the rows are read back through the object's memory, which
    // would fail if a purge had unloaded it.
    EXPECT_TRUE(ParamTable(held->GetMemory().GetData(), held->GetMemory().GetSize()).IsLoaded());
    EXPECT_EQ(ParamTable(held->GetMemory().GetData(), held->GetMemory().GetSize()).GetRowCount(), 3);
    EXPECT_EQ(manager.Find(u"param:/Idle.param", cls), nullptr);
    EXPECT_EQ(manager.GetLiveObjectCount(), 1u);
    holder.Assign(nullptr);
}

// ---- The bounded wait of Initialize -----------------------------------------------------------

// A file resource whose read the test ends (or never ends): DoLoad issues nothing.
class PendingFileResource : public FileResourceObject {
public:
    explicit PendingFileResource(const zk_wchar* path) : FileResourceObject(path, nullptr, ZKKR::GetFallbackHeap()) {}
    void DoLoad() override {}
    // Ends the read with bytes that live in the object itself, so no outside buffer has to outlast
    // the call.
    void End() { OnReadComplete(m_bytes, sizeof m_bytes, nullptr); }

private:
    zk_uint8 m_bytes[4] = {1, 2, 3, 4};
};

// The line writer is a plain function pointer and has no place of its own to keep lines. The list
// outlives each test, so it has to be cleared before use.
std::vector<std::string>& WaitLines() {
    static std::vector<std::string> lines;
    return lines;
}
void KeepWaitLine(const char* line) { WaitLines().push_back(line); }

// A loader scripted by the test: busy until idleAfter ticks, the read ending at endAt (never
// when negative).
struct ScriptedLoader {
    PendingFileResource* file = nullptr;
    int ticks = 0;
    // Tick counts up before it compares, so the count starts at 1 and never equals -1.
    int endAt = -1;
    // Far more ticks than a wait of 250 ms can make, so by default the loader stays busy
    // throughout.
    int idleAfter = 1 << 30;
    static void Tick(void* context) {
        ScriptedLoader* loader = static_cast<ScriptedLoader*>(context);
        if (++loader->ticks == loader->endAt) loader->file->End();
    }
    // With idleAfter at 5 the loader is busy for tick counts 0 to 4 and idle from the fifth tick
    // on.
    static bool Busy(void* context) { return static_cast<ScriptedLoader*>(context)->ticks < static_cast<ScriptedLoader*>(context)->idleAfter; }
};

// The wait ends when the read does, when the loader holds nothing more, or at its bound on the
// installed clock (a manual clock moves with each of the wait's sleeps, so a loader that never
// ends the read cannot hold the game up on it either); only the bound writes a line.
TEST(AppResourceManagerWait, TheRegulationWaitEndsWithTheReadAnIdleLoaderOrItsBound) {
    RegisterModules();
    struct Case {
        const char* what;
        int endAt;
        int idleAfter;
        bool ended;
        // Time passes in the sleeps between ticks and not in the ticks themselves: a read ending
        // at the third tick has slept twice, so 2 ms, and a loader idle after five ticks 4 ms. The
        // last case runs to the full bound of 250.
        zk_uint64 milliseconds;
        bool line;
    };
    const Case cases[] = {
        {"the read ends at the third tick", 3, 1 << 30, true, 2, false},
        {"the loader goes idle first", -1, 5, false, 4, false},
        {"the loader never ends the read", -1, 1 << 30, false, 250, true},
    };
    for (const Case& c : cases) {
        ZKKR::ZKManualClock clock(1000);
        // The clock is local to this round of the loop, so it is uninstalled at the end of the
        // round, before it is destroyed.
        ZKKR::SetClock(&clock);
        WaitLines().clear();
        PendingFileResource* file = new (ZKKR::GetFallbackHeap()) PendingFileResource(u"title:/enc_regulation.bnd.dcx");
        // The test holds its own reference, so the object stays valid through the wait and until
        // the Release at the end of the round.
        file->AddReference();
        file->RequestLoad();
        ScriptedLoader loader;
        loader.file = file;
        loader.endAt = c.endAt;
        loader.idleAfter = c.idleAfter;
        const AppResourceManagerBase::LoaderPoll poll{&ScriptedLoader::Tick, &ScriptedLoader::Busy, &loader};
        // False says only that the read has not ended. An idle loader and the bound both give it,
        // and the written line is what tells them apart.
        EXPECT_EQ(AppResourceManagerBase::WaitForRead(file, poll, 250, &KeepWaitLine), c.ended) << c.what;
        EXPECT_EQ(clock.GetCounter(), c.milliseconds) << c.what;
        EXPECT_EQ(WaitLines(), c.line ? std::vector<std::string>{"title:/enc_regulation.bnd.dcx did not load within 250 ms; going on without it"}
                                      : std::vector<std::string>{})
            << c.what;
        file->Release();
        ZKKR::SetClock(nullptr);
    }
}

// ---- Initialize over the file loading service --------------------------------------------------

class AppResourceManagerServiceTest : public FileLoadingTestSupport::ServiceTest {
protected:
    void SetUp() override {
        RegisterModules();
        ServiceTest::SetUp();
        // If the service does not start, the fatal failure in SetUp skips the test body, but
        // TearDown still runs.
        ASSERT_TRUE(Start());
    }
    void TearDown() override {
        // The manager goes first, while the service its resources are read through still exists.
        manager.Shutdown();
        ServiceTest::TearDown();
    }

    ZKTest::DiskTestFolder folder;
    AppResourceManagerBase manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
};

TEST_F(AppResourceManagerServiceTest, InitializeReturnsOnlyOnceTheRegulationReadHasEnded) {
    // No regulation file: the read fails, and Initialize has waited for that.
    // Initialize's wait has no bound: a read of the same path must be seen to end first.
    ASSERT_TRUE(WholeReadEnds(AppResourceManagerBase::kRegulationPath));
    manager.Initialize(heaps.global.Allocator());
    RegulationResourceObject* regulation = static_cast<RegulationResourceObject*>(manager.GetRegulationHolder().Get());
    ASSERT_NE(regulation, nullptr);
    // Finished and loaded are separate questions: a failed read also counts as finished, which
    // lets the wait end, and the load state then says how it went.
    EXPECT_TRUE(regulation->IsReadFinished());
    EXPECT_EQ(regulation->GetLoadState(), kResourceLoadFailed);
    // A failed regulation stays registered, so a request for its path finds the same object and
    // makes no second one.
    EXPECT_EQ(manager.GetRegulationResourceObject(u"title:/enc_regulation.bnd.dcx", nullptr, 0), regulation);
    ASSERT_TRUE(Drain());
}

TEST_F(AppResourceManagerServiceTest, TheRegulationServesTablesAndMessagesUntilShutdown) {
    const ZKTest::Bytes table = ZKTest::MakeRegulationParamTable(3, 10);
    const ZKTest::Bytes message = {'F', 'M', 'G', 0, 1, 2, 3, 4};
    const zk_uint8 key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Has to be installed before Initialize reads the regulation. The file below is sealed with
    // the same array.
    RegulationResourceObject::SetRegulationKey(key);
    ASSERT_TRUE(ZKTest::WriteFileBytes(
        folder.Native("enc_regulation.bnd.dcx"),
        ZKTest::WriteEncryptedRegulation(key, ZKTest::WriteVersionedRegulation({{"PadRumbleParam.param", table},
                                                                                {"talk.fmg", message, true}},
                                                                               1))));
    ASSERT_TRUE(WholeReadEnds(AppResourceManagerBase::kRegulationPath));
    manager.Initialize(nullptr);
    // Checked without draining the service first, since Initialize itself waits for this read.
    ASSERT_EQ(manager.GetRegulationHolder().Get()->GetLoadState(), kResourceLoadLoaded);
    BinderMemoryReader* binder = RegulationBinderHooks::GetRegulationBinder();
    ASSERT_NE(binder, nullptr);

    // Neither file exists: both come from the binder, the table referred to, the message copied.
    ParamFileResourceObject* param = manager.GetParamFileResourceObject(u"param:/any/PadRumbleParam.param", nullptr, 0);
    MemoryResourceObject* talk = manager.GetMessageResourceObject(u"msg:/engus/talk.fmg", nullptr, 0);
    ASSERT_NE(param, nullptr);
    ASSERT_NE(talk, nullptr);
    {
        // The holders end with the inner scope, so neither object is still held when the manager
        // shuts down.
        ResourceObjectRef paramHolder;
        ResourceObjectRef talkHolder;
        paramHolder.Assign(param);
        talkHolder.Assign(talk);
        ASSERT_TRUE(Drain());
        EXPECT_EQ(param->GetLoadState(), kResourceLoadLoaded);
        // The seek sets the entry that GetEntryData then answers for, so the order of these two
        // lines matters.
        ASSERT_TRUE(binder->SeekEntryByName(u"PadRumbleParam.param"));
        // The same address, not just equal bytes: the table points into the regulation's binder
        // and is therefore valid only as long as that binder is.
        EXPECT_EQ(param->GetMemory().GetData(), binder->GetEntryData());
        EXPECT_EQ(talk->GetLoadState(), kResourceLoadLoaded);
        const zk_uint8* held = static_cast<const zk_uint8*>(talk->GetMemory().GetData());
        // The message's memory has a fixed capacity whatever the entry's length, so the next check
        // compares only the first message.size() bytes.
        ASSERT_EQ(talk->GetMemory().GetSize(), MessageResourceObject_ForRegulation::kCapacity);
        EXPECT_EQ(ZKTest::Bytes(held, held + message.size()), message);
    }
    manager.Shutdown();
    RegulationResourceObject::SetRegulationKey(nullptr);
    // Shutdown takes the binder out of the hooks along with the regulation, so the local binder
    // pointer must not be used from here on.
    EXPECT_EQ(RegulationBinderHooks::GetRegulationBinder(), nullptr);
}

// A regulation sealed under another key, or sealed under the right one over damaged contents,
// fails with one line that says which, and leaves no binder; Initialize goes on without it.
TEST_F(AppResourceManagerServiceTest, ARegulationThatDoesNotOpenOrDecodeFailsWithOneLineNamingWhy) {
    const zk_uint8 key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const zk_uint8 otherKey[16] = {9};
    const ZKTest::Bytes regulation = ZKTest::WriteVersionedRegulation(
        {{"PadRumbleParam.param", ZKTest::MakeRegulationParamTable(3, 10)}}, 304560);
    // Sealed under the right key: a DCX file of the regulation cut short.
    ZKTest::Bytes cut = ZKTest::WriteDcx(regulation).bytes;
    // Cut before it is sealed, so the file still opens under the right key and the failure comes
    // from decoding what is inside.
    cut.resize(cut.size() / 2);
    struct Case {
        ZKTest::Bytes file;
        const char* cause;
    };
    const Case cases[] = {
        {ZKTest::WriteEncryptedRegulation(otherKey, regulation),
         "the regulation key does not open the regulation (a wrong key, or damaged bytes)"},
        {ZKTest::WriteSealedBlock(key, 1, cut),
         "the regulation's bytes are damaged (it opens under its key but does not decode)"},
    };
    RegulationResourceObject::SetRegulationKey(key);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("enc_regulation.bnd.dcx"), c.file));
        ASSERT_TRUE(WholeReadEnds(AppResourceManagerBase::kRegulationPath));
        // Lines pile up across rounds and tests, so the list is emptied to make its front this
        // round's first line. The writer is set before Initialize, which is where the failure is
        // reported.
        WaitLines().clear();
        manager.SetLineWriter(&KeepWaitLine);
        manager.Initialize(nullptr);
        EXPECT_EQ(manager.GetRegulationHolder().Get()->GetLoadState(), kResourceLoadFailed);
        EXPECT_FALSE(manager.IsRegulationLoaded());
        EXPECT_EQ(manager.GetRegulationVersion(), 0u);
        EXPECT_EQ(RegulationBinderHooks::GetRegulationBinder(), nullptr);
        ASSERT_TRUE(Drain());
        ASSERT_FALSE(WaitLines().empty());
        EXPECT_EQ(WaitLines().front(), std::string("title:/enc_regulation.bnd.dcx failed to load: ") + c.cause);
        const std::vector<std::string>& failed = manager.GetFailedPaths();
        // Failed paths are kept across shutdowns. The expected count is the row's index plus one:
        // 1 after the first case, 2 after the second.
        EXPECT_EQ(std::count(failed.begin(), failed.end(), "title:/enc_regulation.bnd.dcx"), &c - cases + 1);
        // Releases this round's regulation, so the next Initialize starts from an empty holder and
        // reads the new file.
        manager.Shutdown();
    }
    RegulationResourceObject::SetRegulationKey(nullptr);
}

// With the right key the manager answers the version its signature spells.
TEST_F(AppResourceManagerServiceTest, TheLoadedRegulationGivesTheVersionOfItsSignature) {
    const zk_uint8 key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    RegulationResourceObject::SetRegulationKey(key);
    ASSERT_TRUE(ZKTest::WriteFileBytes(
        folder.Native("enc_regulation.bnd.dcx"),
        ZKTest::WriteEncryptedRegulation(key, ZKTest::WriteVersionedRegulation({}, 304560))));
    ASSERT_TRUE(WholeReadEnds(AppResourceManagerBase::kRegulationPath));
    manager.Initialize(nullptr);
    EXPECT_TRUE(manager.IsRegulationLoaded());
    EXPECT_EQ(manager.GetRegulationVersion(), 304560u);
    // The first two digits stand before the point and the next two after it; the final 60 does not
    // appear in the text.
    EXPECT_EQ(RegulationManager::FormatVersion(manager.GetRegulationVersion()), "30.45");
    // Asked before the service is drained, so the regulation, which Initialize waited for, is the
    // one load sure to be complete.
    EXPECT_EQ(manager.GetLoadedCount(), 1u);
    ASSERT_TRUE(Drain());
    manager.Shutdown();
    RegulationResourceObject::SetRegulationKey(nullptr);
}

}  // namespace AppResourceManagerTest
