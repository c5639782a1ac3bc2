// A region whose navigation faces event commands switch (kind 7): the faces of the event type
// (type bits 0x48) that the region meets in its area's navigation graph are collected on the first
// command that finds some, and each command then edits their attribute words. A command that finds
// no face changes nothing and collects again next time.
//
// Contract: main thread only. Collecting is O(triangles of the area); an edit O(faces listed).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"

class NvNaviGraphData;

class MapGeneralNavimeshLocation : public MapGeneralLocation {
public:
    // The type bits of a face's attribute word, and the type of the faces event commands switch.
    static constexpr zk_uint32 kFaceTypeMask = 0x78;
    static constexpr zk_uint32 kEventFaceType = 0x48;

    explicit MapGeneralNavimeshLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // True, and no target: the location is only the set of faces.
    bool Activate() override;
    // Forgets the faces.
    void Deactivate() override;

    // Only while no face is listed and the map manager exists: lists the faces of the event type in
    // the area's graph that meet the region (its sphere for a point, sphere or cylinder, its box for
    // a box). Whether faces are listed now.
    bool CollectFaces();
    // After CollectFaces, every listed face's attribute word: ORs the bits in; clears them; clears
    // the type bits and ORs the bits in (unmasked). The graph hears which bits changed per part.
    // True in every case.
    bool SetFaceBits(zk_uint32 bits);
    bool ClearFaceBits(zk_uint32 bits);
    bool SetFaceType(zk_uint32 bits);

    zk_int32 GetMapId() const { return m_mapId; }
    // Face ids: part index in bits 17-23, face index in bits 0-14.
    const std::vector<zk_int32>& GetFaces() const { return m_faces; }

private:
    enum class Edit { kSet, kClear, kType };
    bool EditFaces(Edit edit, zk_uint32 bits);
    // The graph block of the location's area; null without a map manager, an area, a navigation
    // system or the block.
    NvNaviGraphData* FindGraph() const;

    zk_int32 m_mapId;
    std::vector<zk_int32> m_faces;
};
