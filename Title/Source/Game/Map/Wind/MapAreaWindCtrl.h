// The wind regions an area's layout places (POINT entries of the wind kind): one control per
// region, each holding the point wind (a sphere region) or directional wind (a cylinder region) it
// made in the map's wind manager, gathered per area. Set-up is O(regions); the controls' winds are
// released when the area's wind control is released. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"

class MapAreaLayout;
class MapAreaWindCtrl;
class MapWind;
class MapWindManager;
class MsbPointEntry;

// A region's wind data: kind (byte: 0 point, 1 directional), type (byte, for MapWind::SetType),
// two bytes of padding, then priority, minimum and maximum strength, minimum and maximum
// frequency and inner radius (f32 each), all little-endian.
struct MapWindRegionData {
    static constexpr zk_uint32 kSize = 28;
    zk_uint8 kind = 0;
    zk_uint8 type = 0;
    zk_float32 priority = 0.0f;
    zk_float32 minStrength = 0.0f;
    zk_float32 maxStrength = 0.0f;
    zk_float32 minFrequency = 0.0f;
    zk_float32 maxFrequency = 0.0f;
    zk_float32 innerRadius = 0.0f;
};

class MapWindCtrl {
public:
    explicit MapWindCtrl(MapAreaWindCtrl* owner) : m_owner(owner) {}
    // Sets the remove request of its wind (while the map still has a wind manager) and lets it go.
    virtual ~MapWindCtrl();
    MapWindCtrl(const MapWindCtrl&) = delete;
    MapWindCtrl& operator=(const MapWindCtrl&) = delete;

    // Makes the region's wind in the manager: a point wind for a point region that is a sphere, a
    // directional wind along the turned up axis for a directional region that is a cylinder,
    // nothing for any other pairing, without wind data or without a manager. A region whose
    // values are not finite makes no wind (a wind at no place would poison the grid). Always true.
    bool Setup(MapWindManager* winds, const MsbPointEntry& region);

    MapWind* GetWind() const { return m_wind; }
    MapAreaWindCtrl* GetOwner() const { return m_owner; }

    // The wind data of a region: false when it has none or it does not lie wholly in the layout.
    static bool ReadRegionData(const MsbPointEntry& region, MapWindRegionData* out);

private:
    MapAreaWindCtrl* m_owner;
    MapWind* m_wind = nullptr;
};

class MapAreaWindCtrl : public MapAreaComponent {
public:
    MapAreaWindCtrl() = default;
    ~MapAreaWindCtrl() override { Clear(); }
    MapAreaWindCtrl(const MapAreaWindCtrl&) = delete;
    MapAreaWindCtrl& operator=(const MapAreaWindCtrl&) = delete;

    // One control per wind region of the layout, in layout order (null layout or manager: none).
    void Setup(const MapAreaLayout* layout, MapWindManager* winds);
    // Destroys every control, so their winds go on the manager's next update.
    void Clear();
    void Release() override { Clear(); }
    // Every region's wind gets the set flags set and the cleared flags cleared.
    void SetWindFlags(zk_uint32 set, zk_uint32 clear) override;

    zk_int32 GetCount() const { return static_cast<zk_int32>(m_controls.size()); }
    const MapWindCtrl* GetControl(zk_int32 index) const {
        return index >= 0 && index < GetCount() ? m_controls[static_cast<zk_size_t>(index)] : nullptr;
    }

private:
    std::vector<MapWindCtrl*> m_controls;
};
