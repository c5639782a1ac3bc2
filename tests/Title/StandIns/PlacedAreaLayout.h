// A built area laid out from a described layout file, placed in a slot of a map manager's area
// table for the object's life: the manager answers the layout's area data for the slot (the
// origin of its offset events, its start point parts). Block links and the entry list come from
// no layout file; AreaData lets a test fill them in the layout's data as a built area holds it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace ZKTest {

class PlacedAreaLayout {
public:
    PlacedAreaLayout(MapManager* maps, zk_int32 slot, const MsbLayoutSpec& spec = {}) : m_maps(maps) {
        m_area.buildStep = MapAreaCtrl::kBuildStepCount;
        m_bytes = WriteMsb(spec).bytes;
        m_loaded = m_msb.Load(m_bytes.data(), static_cast<zk_uint32>(m_bytes.size())) == kMsbLoaded && m_layout.Load(&m_msb);
        m_area.layout = &m_layout;
        SetMapAreaCtrl(m_maps, slot, &m_area);
    }
    PlacedAreaLayout(const PlacedAreaLayout&) = delete;
    PlacedAreaLayout& operator=(const PlacedAreaLayout&) = delete;
    ~PlacedAreaLayout() {
        if (m_maps != nullptr && m_maps->GetAreaCtrl(m_area.slot) == &m_area) SetMapAreaCtrl(m_maps, m_area.slot, nullptr);
        // The layout is this object's, not the area's to free.
        m_area.layout = nullptr;
        m_layout.Clear();
    }
    bool IsLoaded() const { return m_loaded; }
    // The layout's data (the layout is this object's own, so a test may write it).
    MapAreaData& AreaData() { return const_cast<MapAreaData&>(m_layout.GetAreaData()); }

private:
    MapManager* m_maps;
    Bytes m_bytes;
    bool m_loaded = false;
    MapAreaCtrl m_area;
    MsbData m_msb{GetSystemHeapAllocator()};
    MapAreaLayout m_layout{GetSystemHeapAllocator(), &m_area};
};

}  // namespace ZKTest
