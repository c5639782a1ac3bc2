// The group distribution of one frame over a full world: 42 areas of 1,000 map entities each (700
// map pieces, 300 collision parts), every area's collision builder collecting twice and applying
// once, and its pieces applying with the player flag set. The navigation search reports one node
// per area, which opens groups through that area's collision parts. No file loads here, so no
// piece ever reports its level ready and every piece is applied again each frame: the cost of
// the frames while an area streams in, the most a frame pays. "Unloaded" reports the same nodes
// every frame; "Changing" alternates two node sets, so every area's visible groups change too.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/MapWorldListWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/ScriptedNaviGroupSearch.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Hit/MapAreaHitBuilder.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Area/MapAreaSceneryBuilder.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactory.h"
#include "Title/Source/Game/Map/Navigation/MapNaviGroupTracker.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/Map/Area/MapWorldList.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"

namespace MapGroupDistributionBench {

constexpr int kAreas = 42;
constexpr int kPieces = 700;
constexpr int kHits = 300;

// An owner whose builders the benchmark puts in place (and takes out again before it goes).
class BenchOwner : public MapAreaCtrlOwner {
public:
    using MapAreaCtrlOwner::MapAreaCtrlOwner;
    void Install(MapAreaPart part, MapAreaComponent* component) { m_parts[static_cast<zk_int32>(part)] = component; }
    void Uninstall() {
        for (MapAreaComponent*& part : m_parts) part = nullptr;
        layout = nullptr;
        buildStep = 0;
    }
    static MapAreaCtrlOwner* Make(ZKKR::ZKAllocator* allocator, MapWorldHost* manager) {
        return new BenchOwner(allocator, manager);
    }
    void DeleteSelf() override { delete this; }
};

class Host : public MapWorldHost {
public:
    const MapWorldList* GetWorldList() const override { return list; }
    bool AreAllGroupsShown() const override { return false; }
    void PurgeUnusedResources() override {}
    MapNaviGroupNavigation* GetNaviGroupNavigation() const override { return navigation; }
    const MapWorldList* list = nullptr;
    MapNaviGroupNavigation* navigation = nullptr;
};

// One area's layout and builders: piece i shows on group i % 128; collision part i lies on
// navigation group i % 64 and opens floor group i % 128, shown on display group (i + 1) % 128.
struct Area {
    Area(BenchOwner* ownerIn) : owner(ownerIn) {
        ZKTest::MsbLayoutSpec plan;
        plan.models = {ZKTest::MsbModel(u"m0000B0", 0, 0), ZKTest::MsbModel(u"h0000B0", 3, 0)};
        for (int i = 0; i < kPieces; ++i) {
            ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"m0000B0_" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                                           std::u16string(1, static_cast<char16_t>(u'a' + i / 26)),
                                                       0, static_cast<zk_int16>(i), 0);
            part.typeData = ZKTest::MsbPieceData(0);
            part.displayGroups[(i % 128) / 32] = 1u << (i % 32);
            plan.parts.push_back(part);
        }
        for (int i = 0; i < kHits; ++i) {
            ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"h0000B0_" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                                           std::u16string(1, static_cast<char16_t>(u'a' + i / 26)),
                                                       3, static_cast<zk_int16>(i), 1);
            ZKTest::MsbCollisionSpec data;
            data.navigationGroups[(i % 64) / 32] = 1u << (i % 32);
            part.typeData = ZKTest::MsbCollisionData(data);
            part.floorGroups[(i % 128) / 32] = 1u << (i % 32);
            part.displayGroups[((i + 1) % 128) / 32] = 1u << ((i + 1) % 32);
            plan.parts.push_back(part);
        }
        image = ZKTest::WriteMsb(plan).bytes;
        ZKBench::Require(msb.Load(image.data(), static_cast<zk_uint32>(image.size())) == kMsbLoaded && layout.Load(&msb),
                         "the area layout loads");
        owner->layout = &layout;
        owner->buildStep = 14;
        factory = std::make_unique<MapEntityFactory>(ZKKR::GetFallbackHeap(), owner, &layout, nullptr,
                                                     MapEntityFactoryTables{});
        pieces = std::make_unique<MapAreaSceneryBuilder>(ZKKR::GetFallbackHeap(), owner, nullptr, factory.get());
        hits = std::make_unique<MapAreaHitBuilder>(ZKKR::GetFallbackHeap(), owner, nullptr, factory.get());
        pieces->Start();
        hits->Start();
        owner->Install(MapAreaPart::PieceBuilder, pieces.get());
        owner->Install(MapAreaPart::HitBuilder, hits.get());
    }
    ~Area() {
        owner->Uninstall();
        hits.reset();
        pieces.reset();
        factory.reset();
    }

    BenchOwner* owner;
    ZKTest::Bytes image;
    MsbData msb{ZKKR::GetFallbackHeap()};
    MapAreaLayout layout{ZKKR::GetFallbackHeap(), owner};
    std::unique_ptr<MapEntityFactory> factory;
    std::unique_ptr<MapAreaSceneryBuilder> pieces;
    std::unique_ptr<MapAreaHitBuilder> hits;
};

void Distribute(benchmark::State& state, bool changing) {
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    RegisterTitlePhysicsModule();
    RegisterTitleAppModelModule();
    RegisterTitleMapModule();
    SetMapAreaCtrlOwnerFactory(&BenchOwner::Make);
    const ZKTest::Bytes listBytes = ZKTest::WriteMapWorldList(ZKTest::NumberedMapWorldListLines(kAreas));
    MapWorldList list(ZKKR::GetFallbackHeap());
    ZKBench::Require(list.Load(listBytes.data(), listBytes.size()), "the 42 maps are listed");
    ZKTest::ScriptedNaviGroupNavigation navigation;
    // Nodes a * 100 + 1 and a * 100 + 2 lie in area a on navigation groups a % 64 and (a + 1) % 64.
    std::vector<std::pair<zk_int32, zk_float32>> first;
    std::vector<std::pair<zk_int32, zk_float32>> second;
    for (zk_int32 a = 0; a < kAreas; ++a) {
        navigation.AddNode(a * 100 + 1, a, a % 64);
        navigation.AddNode(a * 100 + 2, a, (a + 1) % 64);
        first.push_back({a * 100 + 1, 0.0f});
        second.push_back({a * 100 + 2, 0.0f});
    }
    Host host;
    host.list = &list;
    host.navigation = &navigation;
    {
        MapWorld world(ZKKR::GetFallbackHeap(), &host);
        world.Enter(list.GetId(0));
        world.SetupAreas();
        ZKBench::Require(world.GetAreaCount() == kAreas, "the world has 42 areas");
        std::vector<std::unique_ptr<Area>> areas;
        for (zk_int32 j = 0; j < kAreas; ++j)
            areas.push_back(std::make_unique<Area>(static_cast<BenchOwner*>(world.GetArea(j))));
        world.SetObserver(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 1, nullptr, 1);
        world.DistributeGroups(0.0f);
        navigation.Search()->Finish(first);
        world.DistributeGroups(0.0f);
        bool opened = true;
        for (zk_int32 j = 0; j < kAreas; ++j)
            opened = opened && world.GetArea(j)->IsRequested() &&
                     !world.GetArea(j)->groupMasks[MapAreaInfo::kVisibleGroups].IsZero();
        ZKBench::Require(opened, "every area is requested and shows groups");

        bool odd = false;
        for (auto _ : state) {
            if (changing) {
                odd = !odd;
                navigation.Search()->Finish(odd ? second : first);
            }
            world.DistributeGroups(1.0f / 60.0f);
            benchmark::DoNotOptimize(world.GetArea(kAreas - 1)->groupMasks[MapAreaInfo::kVisibleGroups]);
        }
        state.SetItemsProcessed(state.iterations() * kAreas * (kPieces + kHits));
        areas.clear();
        world.Leave();
    }
    SetMapAreaCtrlOwnerFactory(nullptr);
}

void Unloaded(benchmark::State& state) { Distribute(state, false); }
void Changing(benchmark::State& state) { Distribute(state, true); }

}  // namespace MapGroupDistributionBench

BENCHMARK(MapGroupDistributionBench::Unloaded)->Name("MapGroupDistribution/42x1000/Unloaded");
BENCHMARK(MapGroupDistributionBench::Changing)->Name("MapGroupDistribution/42x1000/Changing");
