/*
 * Lets the map's winds blow on one cloth by keeping wind actions on it. Attach registers the
 * reactor with the wind manager; UpdateWind then takes the list of winds that reach the cloth and
 * adds or removes actions to match, and UpdateWindSecondary refreshes the directions and strengths
 * of those actions. Each point wind has its own action, while all directional winds are summed
 * into a single one. The winds are kept as plain pointers without a reference, so they must stay
 * alive until the next UpdateWind or Detach.
 */
#include "Title/Source/Game/Map/Wind/MapClothWindReactor.h"

#include <cmath>

#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Physics/Cloth/PXClothWindActions.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/ClothModelCtrl.h"

namespace MapClothWindReactorDetail {

// Looked up on each call rather than stored, so a reactor that outlives the world or its map
// manager gets null and skips the manager.
MapWindManager* CurrentWindSystem() {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->GetWindSystem() : nullptr;
}

PXClothWindParams Params(const Vector4& vector, zk_float32 strength) {
    return PXClothWindParams{vector, strength, MapClothWindReactor::kActionCoefficient};
}

}  // namespace MapClothWindReactorDetail

MapClothWindReactor::~MapClothWindReactor() { Detach(); }

// The cloth is stored before the reactor is registered, so it is already there when winds arrive.
// The result is true even without a wind manager.
bool MapClothWindReactor::Attach(ClothModelCtrl* cloth) {
    m_cloth = cloth;
    if (MapWindManager* winds = MapClothWindReactorDetail::CurrentWindSystem()) winds->AddReactor(this);
    return true;
}

// Leaves the manager first, then takes the actions off. m_cloth is still used for that and is not
// cleared, so the cloth must outlive this call, including the one from the destructor.
void MapClothWindReactor::Detach() {
    if (MapWindManager* winds = MapClothWindReactorDetail::CurrentWindSystem()) winds->RemoveReactor(this);
    ReleaseDirectionAction();
    for (PointSlot& slot : m_points) {
        ReleasePointAction(slot.action);
        slot = PointSlot{};
    }
    m_pointCount = 0;
    m_directionalCount = 0;
    m_directionals[0] = m_directionals[1] = nullptr;
}

void MapClothWindReactor::SetWind(zk_uint16 first, zk_uint16 second) {
    groupIds[0] = first;
    groupIds[1] = second;
}

Vector4 MapClothWindReactor::GetCenter() const {
    if (m_cloth == nullptr) return Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    const AppModelBox box = m_cloth->GetBounds();
    return Vector4{(box.minimum.x + box.maximum.x) * 0.5f, (box.minimum.y + box.maximum.y) * 0.5f,
                   (box.minimum.z + box.maximum.z) * 0.5f, 1.0f};
}

void MapClothWindReactor::GetBounds(Vector4* centre) const {
    if (centre != nullptr) *centre = GetCenter();
}

PXClothLocalPointWindAction* MapClothWindReactor::GetPointAction(zk_int32 slot) const {
    return slot >= 0 && slot < kPointSlots ? m_points[slot].action : nullptr;
}

MapPointWind* MapClothWindReactor::GetPointWind(zk_int32 slot) const {
    return slot >= 0 && slot < kPointSlots ? m_points[slot].wind : nullptr;
}

// The action leaves the cloth (which drops its reference) and this reactor drops its own.
void MapClothWindReactor::ReleasePointAction(PXClothLocalPointWindAction* action) {
    if (action == nullptr) return;
    if (m_cloth != nullptr) m_cloth->RemoveAction(action);
    action->removeReference();
}

void MapClothWindReactor::ReleaseDirectionAction() {
    if (m_directionAction == nullptr) return;
    if (m_cloth != nullptr) m_cloth->RemoveAction(m_directionAction);
    m_directionAction->removeReference();
    m_directionAction = nullptr;
}

void MapClothWindReactor::UpdateWind(MapWind* const* winds, zk_int32 count) {
    // Without a cloth the slots are left as they are, since there is nothing to add actions to.
    if (m_cloth == nullptr) return;
    PointSlot previous[kPointSlots];
    for (zk_int32 i = 0; i < kPointSlots; ++i) {
        // The old slots are set aside and the new list is built from them. If A and B had actions
        // and the list is now B, C, then B's action moves to slot 0, C gets a new one in slot 1
        // and A's is released at the end.
        previous[i] = m_points[i];
        m_points[i] = PointSlot{};
    }
    m_pointCount = 0;
    m_directionalCount = 0;
    m_directionals[0] = m_directionals[1] = nullptr;

    // A null list counts as an empty one, so all the actions are released below.
    for (zk_int32 i = 0; winds != nullptr && i < count; ++i) {
        MapWind* wind = winds[i];
        if (wind == nullptr) continue;
        if (wind->GetKind() == MapWind::kPoint) {
            // Point winds beyond the slots are passed over in list order; the loop goes on because
            // directional winds may still follow.
            if (m_pointCount >= kPointSlots) continue;
            auto* point = static_cast<MapPointWind*>(wind);
            PointSlot slot;
            for (PointSlot& old : previous) {
                if (old.wind != point || old.action == nullptr) continue;
                slot = old;
                // Emptying the old slot marks its action as taken, otherwise the release loop
                // below would remove an action that is still in use.
                old = PointSlot{};
                break;
            }
            if (slot.action == nullptr) {
                slot.action = new PXClothLocalPointWindAction();
                // A starting value only: UpdateWindSecondary replaces it with the strength at the
                // cloth's centre.
                slot.action->SetWindParams(MapClothWindReactorDetail::Params(point->GetPosition(), point->strength.currentStrength));
                m_cloth->AddAction(slot.action);
                slot.wind = point;
            }
            m_points[m_pointCount++] = slot;
        } else if (wind->GetKind() == MapWind::kDirectional) {
            if (m_directionalCount >= kDirectionalSlots) continue;
            auto* directional = static_cast<MapTargetDirectionalWind*>(wind);
            // A wind restricted to one collision reaches only the cloth of that block slot and key.
            if (directional->restricted &&
                (directional->blockSlot != groupIds[0] || directional->collisionKey != groupIds[1]))
                continue;
            m_directionals[m_directionalCount++] = directional;
        }
    }
    // What is left here belongs to winds no longer in the list; slots that were reused or empty
    // hold null and are ignored.
    for (PointSlot& old : previous) ReleasePointAction(old.action);

    if (m_directionalCount == 0) {
        ReleaseDirectionAction();
    } else if (m_directionAction == nullptr) {
        m_directionAction = new PXClothLocalDirectionWindAction();
        // The shared action starts without wind and gets its first real value from
        // UpdateWindSecondary.
        m_directionAction->SetWindParams(MapClothWindReactorDetail::Params(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f));
        m_cloth->AddAction(m_directionAction);
    }
}

void MapClothWindReactor::UpdateWindSecondary(zk_float32) {
    const Vector4 centre = GetCenter();
    for (zk_int32 i = 0; i < m_pointCount; ++i) {
        const PointSlot& slot = m_points[i];
        if (slot.action == nullptr || slot.wind == nullptr) continue;
        slot.action->SetWindParams(
            MapClothWindReactorDetail::Params(slot.wind->GetPosition(), slot.wind->GetStrengthAt(centre)));
    }
    Vector4 sum{0.0f, 0.0f, 0.0f, 0.0f};
    for (zk_int32 i = 0; i < m_directionalCount; ++i) {
        const MapTargetDirectionalWind* wind = m_directionals[i];
        const Vector4& d = wind->direction;
        const zk_float32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A wind without a direction adds nothing, and skipping it avoids a division by zero.
        if (length <= 0.0f) continue;
        // Divides out the vector's length, which is not a strength: a direction of (0, 20, 0) with
        // a strength of 5 gives a scale of 0.25 and adds (0, 5, 0).
        const zk_float32 scale = wind->GetStrengthAt(centre) / length;
        sum.x += d.x * scale;
        sum.y += d.y * scale;
        sum.z += d.z * scale;
    }
    if (m_directionAction == nullptr) return;
    const zk_float32 strength = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
    // Winds of 3 along x and 4 along z give a strength of 5 and the direction (0.6, 0, 0.8).
    // Opposite winds of equal strength cancel out, and the zero direction avoids dividing by zero.
    const Vector4 direction = strength > 0.0f ? Vector4{sum.x / strength, sum.y / strength, sum.z / strength, 0.0f}
                                              : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    m_directionAction->SetWindParams(MapClothWindReactorDetail::Params(direction, strength));
}
