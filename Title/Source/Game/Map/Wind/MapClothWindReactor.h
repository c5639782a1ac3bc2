// Connects a model's cloth to the map winds: up to three point winds near the cloth become local
// point-wind actions of the cloth, and up to two directional winds are summed into one local
// direction-wind action. The wind system hands the reactor the winds that reach it (UpdateWind)
// and then lets it apply them (UpdateWindSecondary). Point winds that stay near keep their action
// across updates. Main thread only; each update is O(winds) plus the cloth's action list.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"

class ClothModelCtrl;
class PXClothLocalDirectionWindAction;
class PXClothLocalPointWindAction;

class MapClothWindReactor : public MapWindReactor {
public:
    static constexpr zk_int32 kKind = 0;
    static constexpr zk_int32 kPointSlots = 3;
    static constexpr zk_int32 kDirectionalSlots = 2;
    // The coefficient every wind action of the cloth is made with.
    static constexpr zk_float32 kActionCoefficient = 3.0f;

    MapClothWindReactor() = default;
    // Detaches first.
    ~MapClothWindReactor() override;
    MapClothWindReactor(const MapClothWindReactor&) = delete;
    MapClothWindReactor& operator=(const MapClothWindReactor&) = delete;

    // Stores the cloth (not owned) and joins the map's wind system when there is one. True.
    bool Attach(ClothModelCtrl* cloth);
    // Leaves the wind system; takes every wind action off the cloth and releases it.
    void Detach();
    // The owner's two wind group ids, which a global directional wind must carry to reach it.
    void SetWind(zk_uint16 first, zk_uint16 second);
    // The centre of the cloth's box (w 1); (0, 0, 0, 1) without cloth.
    Vector4 GetCenter() const;

    zk_int32 GetKind() const override { return kKind; }
    void GetBounds(Vector4* centre) const override;
    bool IsEnabled() const override { return true; }
    // The winds that reach the cloth now: point winds take the free point slots in the given
    // order (a wind already followed keeps its action), directional winds of the reactor's
    // groups the directional slots; actions no longer needed leave the cloth. Nothing without
    // cloth.
    void UpdateWind(MapWind* const* winds, zk_int32 count) override;
    // Each point action follows its wind's position and strength at the cloth's centre; the
    // direction action takes the sum of the directional winds there.
    void UpdateWindSecondary(zk_float32 frameTime) override;

    ClothModelCtrl* GetCloth() const { return m_cloth; }
    zk_int32 GetPointCount() const { return m_pointCount; }
    zk_int32 GetDirectionalCount() const { return m_directionalCount; }
    PXClothLocalPointWindAction* GetPointAction(zk_int32 slot) const;
    MapPointWind* GetPointWind(zk_int32 slot) const;
    PXClothLocalDirectionWindAction* GetDirectionAction() const { return m_directionAction; }

private:
    struct PointSlot {
        PXClothLocalPointWindAction* action = nullptr;
        MapPointWind* wind = nullptr;
    };
    void ReleasePointAction(PXClothLocalPointWindAction* action);
    void ReleaseDirectionAction();

    ClothModelCtrl* m_cloth = nullptr;
    PointSlot m_points[kPointSlots];
    PXClothLocalDirectionWindAction* m_directionAction = nullptr;
    MapTargetDirectionalWind* m_directionals[kDirectionalSlots] = {nullptr, nullptr};
    zk_int16 m_pointCount = 0;
    zk_int16 m_directionalCount = 0;
};
