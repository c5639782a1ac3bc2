// A collision that leads into another map: one connection per connect part of the layout that
// names this collision. Each connection follows its event flag (enabled while the flag has the
// part's expected state; a part without a flag is always enabled) and, while enabled and its map is
// loaded, adds the part's group mask to the loaded area's entry.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Event/Flag/EventFlagActionCtrl.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace ZKKR {
class ZKAllocator;
}
class MapAreaLayout;
class MapManager;

class MapHitConnectComponent : public MapEntityComponent {
public:
    static constexpr zk_uint8 kNoArea = 255;

    class _ConnectMap : public EventFlagActionListener {
    public:
        // Watches the part's flag (when it has one) and finds the loaded area of the map it leads
        // to (kNoArea without a map manager or while that map is not loaded).
        void Setup(const MsbPartEntry& part, const MapManager* maps);
        void OnFlagChanged(zk_uint8 value) override;
        // The part's group mask; the empty mask without a part.
        MapGroupMask GetMask() const;
        zk_uint8 GetAreaIndex() const { return m_areaIndex; }
        bool IsDisabled() const { return m_disabled != 0; }
        const MsbPartEntry& GetPart() const { return m_part; }

        // The flag id and expected state of a connect part's type data (0 when unreadable).
        static zk_uint32 ReadFlagId(const MsbPartEntry& part);
        static bool ReadExpectedState(const MsbPartEntry& part);

    private:
        MsbPartEntry m_part;
        zk_uint32 m_flagId = 0;
        bool m_expected = false;
        zk_uint8 m_areaIndex = kNoArea;
        zk_uint8 m_disabled = 0;
    };

    // Collects the layout's connect parts whose collision index is the part's. The map manager
    // defaults to the game manager's.
    MapHitConnectComponent(ZKKR::ZKAllocator* allocator = nullptr, const MapAreaLayout* layout = nullptr,
                           const MsbPartEntry& part = MsbPartEntry());
    MapHitConnectComponent(ZKKR::ZKAllocator* allocator, const MapAreaLayout* layout,
                           const MsbPartEntry& part, const MapManager* maps);
    ~MapHitConnectComponent() override;
    MapHitConnectComponent(const MapHitConnectComponent&) = delete;
    MapHitConnectComponent& operator=(const MapHitConnectComponent&) = delete;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // ORs the mask of every enabled connection whose area index is below count into masks[index].
    void CollectConnectMasks(MapGroupMask* masks, zk_int32 count) const;
    zk_int32 GetConnectionCount() const { return m_count; }
    const _ConnectMap* GetConnection(zk_int32 i) const {
        return i >= 0 && i < m_count ? &m_connections[i] : nullptr;
    }

private:
    void Build(const MapAreaLayout* layout, const MsbPartEntry& part, const MapManager* maps);

    ZKKR::ZKAllocator* m_allocator = nullptr;
    _ConnectMap* m_connections = nullptr;
    zk_int32 m_count = 0;
};
