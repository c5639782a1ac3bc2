// Hands arbitrary bytes to the map layout loader as a layout file, then reads every entry the load
// accepted through the entry views and lays the layout out as an area does (tables, points,
// routes, neighbours, event movement points, light points, cube-environment regions): a refused
// file holds no buffer, and no read of an accepted one leaves the buffer.
#include <cstdint>
#include <cstdlib>

#include "Fixtures/CappedAllocator.h"
#include "Title/Source/Game/Map/Location/EventMovementPointManager.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Environment/MapAreaLightCtrl.h"
#include "Title/Source/Game/Map/Environment/MapRegionManager.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace MsbDataFuzzDetail {

// Most results are dropped because the reads themselves are the test: one that strays shows up as
// a crash or a sanitizer report. The function aborts by itself only for an invalid part, a bone
// that can't be read or a bone name without a terminator.
void ReadEverything(const MsbData& data) {
    zk_uint32 mask[4];
    zk_int8 numbers[4];
    zk_int16 attribute = 0;
    // Both CopyName calls below pass 16 as the capacity, so the array and those two arguments must
    // change together.
    zk_wchar name[16];
    for (zk_int32 i = 0; i < data.GetEntryCount(kMsbParts); ++i) {
        const MsbPartEntry part = data.GetPart(i);
        if (!part.IsValid()) std::abort();
        part.GetDisplayGroups(mask);
        part.GetNavigationGroups(mask);
        part.GetConnectedMapNumbers(numbers);
        part.GetFloorAttribute(&attribute);
        zk_uint8 mode = 0;
        (void)part.GetChameleonMode(&mode);
        part.GetTypeDataI16(0, &attribute);
        part.GetTypeDataI16(23, &attribute);
        // An extreme index: scaled by two bytes it is 0xFFFFFFFE, which is -2 in signed 32-bit
        // arithmetic, so a bounds check done after such a multiplication could let it through.
        part.GetTypeDataI16(0x7FFFFFFF, &attribute);
        (void)part.GetAreaNameNumber();
        (void)part.GetInstanceParamId();
        (void)part.GetObjectGroup();
        (void)part.GetPieceGroup();
        (void)part.GetZone();
        (void)part.GetMatrix();
        (void)part.NameEqualsNoCase(u"h0000B0");
        (void)part.CopyName(name, 16);
    }
    for (zk_int32 i = 0; i < data.GetEntryCount(kMsbModels); ++i) (void)data.GetModel(i).GetObjectModelNumber();
    for (zk_int32 i = 0; i < data.GetEntryCount(kMsbEvents); ++i) (void)data.GetEvent(i).GetOriginOffset();
    for (zk_int32 i = 0; i < data.GetEntryCount(kMsbPoints); ++i) {
        const MsbPointEntry point = data.GetPoint(i);
        for (zk_int32 v = 0; v < 3; ++v) (void)point.GetShapeValue(v);
        (void)point.GetMatrix();
    }
    for (zk_int32 i = 0; i < data.GetEntryCount(kMsbRoutes); ++i) (void)data.GetRoute(i).GetEndPoint();
    for (zk_int32 i = 0; i < data.GetEntryCount(kMsbLayers); ++i) (void)data.GetLayer(i).CopyName(name, 16);
    for (zk_int32 i = 0; i < data.GetEntryCount(kMsbPartsPoses); ++i) {
        const MsbPartsPoseEntry pose = data.GetPartsPose(i);
        MsbBonePose bone;
        // Every bone the load accepted is readable.
        for (zk_int32 b = 0; b < pose.GetBoneCount(); ++b)
            if (!pose.GetBone(b, &bone)) std::abort();
    }
    for (zk_int32 i = 0; i < data.GetEntryCount(kMsbBoneNames); ++i)
        if (!data.IsTerminatedString(data.GetBoneName(i))) std::abort();
}

}  // namespace MsbDataFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so one allocator serves every input of the process and outlives the layout, area and
    // managers built on it below.
    static ZKTest::CappedAllocator allocator;
    MsbData layout(&allocator);
    const MsbLoadResult result = layout.Load(data, static_cast<zk_uint32>(size));
    if (result != kMsbLoaded) {
        // A refused load must leave no buffer behind, and nothing further is built from it.
        if (layout.GetBuffer() != nullptr) std::abort();
        return 0;
    }
    MsbDataFuzzDetail::ReadEverything(layout);
    // Declared after the layout it loads from, so it is destroyed first.
    MapAreaLayout area(&allocator, nullptr);
    area.Load(&layout);
    // The area data the game manager reads names only start points the layout holds.
    if (area.GetAreaData().startPoints.size() > static_cast<std::size_t>(layout.GetEntryCount(kMsbParts))) std::abort();
    // A slot below the count may still give a null point, which is skipped rather than treated as
    // a failure.
    for (zk_int32 kind = 0; kind < MapAreaLayout::kPointKindCount; ++kind)
        for (zk_int32 i = 0; i < area.GetPointCount(kind); ++i)
            if (MapPoint* point = area.GetPoint(kind, i)) (void)point->GetOrientedBox(true);
    // With 3 routes, for example, a route reporting 4 successors aborts.
    for (zk_int32 i = 0; i < area.GetRouteCount(); ++i)
        if (area.GetRoute(i)->GetSuccessorCount() > area.GetRouteCount()) std::abort();
    if (area.GetNeighbourCount() > MapAreaLayout::kMaxNeighbours) std::abort();
    EventMovementPointManager points(&allocator);
    points.AddLayout(area);
    const Vector4 player{0.0f, 0.0f, 0.0f, 1.0f};
    points.Update(&player);
    points.RemoveLayout(area);
    // This area was the only one added, so removing it must bring the count back to zero, even
    // after an update has run.
    if (points.GetCount() != 0) std::abort();
    GXLightManager scene(&allocator);
    {
        // The inner block destroys the light control while the scene is still alive; the count
        // after it then proves that no light stays registered once its owner is gone.
        MapAreaLightCtrl lights(&allocator);
        lights.SetLightManager(&scene);
        lights.Create(nullptr, &area);
        lights.FadeLightIn(-1, 1.0f);
        lights.Update(0.5f);
    }
    if (scene.GetLightCount() != 0) std::abort();
    MapRegionManager regions(&allocator);
    MapAreaCubeEnvSet cubes(&allocator);
    cubes.Build(area, &regions);
    (void)regions.FindContaining(player);
    // Cleared explicitly because the check that follows runs while the set still exists; its
    // destructor would come too late to empty the region manager.
    cubes.Clear();
    if (regions.GetRegionCount() != 0) std::abort();
    return 0;
}
