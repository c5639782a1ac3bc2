/*
 * Edits the navigation faces inside the region on command. A command goes through EditFaces, which
 * has CollectFaces fill the face list if it is empty, looks up the area's graph and passes it the
 * whole list. The list then serves later commands until Deactivate clears it. Activation collects
 * nothing, so the graph need not exist before the first command.
 */
#include "Title/Source/Game/Map/Location/MapGeneralNavimeshLocation.h"

#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/World/GameWorld.h"

MapGeneralNavimeshLocation::MapGeneralNavimeshLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralLocation(setup), m_mapId(setup.mapId) {}

ZKRF::ZKRuntimeClass* MapGeneralNavimeshLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralNavimeshLocation>();
}

bool MapGeneralNavimeshLocation::Activate() {
    return true;
}

void MapGeneralNavimeshLocation::Deactivate() {
    m_faces.clear();
}

NvNaviGraphData* MapGeneralNavimeshLocation::FindGraph() const {
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps == nullptr) return nullptr;
    // An area the map manager does not know has no block: its index would name area 63.
    const zk_int32 area = maps->FindAreaIndex(m_mapId);
    // The game pointer needs no second test: the map manager found above came from it.
    const NvNavigationSystem* navigation = game->GetNavigationSystem();
    const NvNaviGraphWorld* world = navigation != nullptr ? navigation->GetGraphWorld() : nullptr;
    if (area < 0 || world == nullptr) return nullptr;
    return world->FindCostUpdater(NvAreaKey(area));
}

bool MapGeneralNavimeshLocation::CollectFaces() {
    if (!m_faces.empty()) return true;
    const NvNaviGraphData* graph = FindGraph();
    if (graph == nullptr || !m_region.HasExtent()) return false;
    ZKUT::PODVector<zk_int32> found(GetTempHeapAllocator());
    const zk_uint8 shape = GetRow().shape;
    if (shape == EventLocationRow::kBox) {
        Obb box;
        Matrix44 frame;
        GetBox(&box.halfExtents, &frame, &box.center);
        box.axis0 = frame.row[0];
        box.axis1 = frame.row[1];
        box.axis2 = frame.row[2];
        NvCollectTrianglesInObb(graph, box, static_cast<zk_int32>(kEventFaceType), found);
    } else if (shape <= EventLocationRow::kCylinder) {
        NvCollectTrianglesInSphere(graph, Sphere{GetSphere()}, static_cast<zk_int32>(kEventFaceType), found);
    }
    // A shape value above 3 took neither branch, so the list stays empty and the result is false.
    m_faces.assign(found.begin(), found.end());
    return !m_faces.empty();
}

bool MapGeneralNavimeshLocation::EditFaces(Edit edit, zk_uint32 bits) {
    // Finding no faces is not reported to the caller as a failure.
    if (!CollectFaces()) return true;
    // Looked up again because CollectFaces returns true for a list already filled, without
    // checking that the graph is still there.
    NvNaviGraphData* graph = FindGraph();
    if (graph == nullptr) return true;
    const zk_int32 count = static_cast<zk_int32>(m_faces.size());
    switch (edit) {
        case Edit::kSet:
            graph->SetTriangleFlags(m_faces.data(), count, bits);
            break;
        case Edit::kClear:
            graph->ClearTriangleFlags(m_faces.data(), count, bits);
            break;
        case Edit::kType:
            // With a word of 0x49 and bits of 0x10, clearing the type mask 0x78 leaves 0x01 and
            // the result is 0x11. The face is then no longer of the event type 0x48 but stays
            // listed, so later commands still reach it.
            graph->SetTriangleKind(m_faces.data(), count, bits);
            break;
    }
    return true;
}

bool MapGeneralNavimeshLocation::SetFaceBits(zk_uint32 bits) {
    return EditFaces(Edit::kSet, bits);
}
bool MapGeneralNavimeshLocation::ClearFaceBits(zk_uint32 bits) {
    return EditFaces(Edit::kClear, bits);
}
bool MapGeneralNavimeshLocation::SetFaceType(zk_uint32 bits) {
    return EditFaces(Edit::kType, bits);
}
