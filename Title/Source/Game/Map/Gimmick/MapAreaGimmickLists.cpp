/*
 * Runs the gimmick lists of one area: it advances the fog gates, resets outdated treasure boxes
 * and hands the area's bloodstain signs to statues when the player's floor changes. The statue
 * update narrows its candidates in stages. It collects the hidden signs, strikes those that
 * visible locations already hold, gathers the empty locations that just came into view, and pairs
 * each remaining sign with the nearest of these, using statues that are out of view. The lookups
 * at the end fetch each list from its area.
 */
#include "Title/Source/Game/Map/Gimmick/MapAreaGimmickLists.h"

#include <vector>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Point/EventPointAreaCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Location/MapGeneralStatueLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Sign/SignSetCtrlAccess.h"
#include "Title/Source/Game/Sign/SignParam.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapAreaGimmickListsDetail {

// The sign whose statue a location holds is placed already.
void StrikeSign(zk_uint32 handle, std::vector<BloodstainParam*>* signs) {
    // The erase invalidates the iterator, so the function returns at once and removes at most one
    // sign. A handle that is not in the list changes nothing.
    for (auto it = signs->begin(); it != signs->end(); ++it)
        if ((*it)->handle == handle) {
            signs->erase(it);
            return;
        }
}

}  // namespace MapAreaGimmickListsDetail

void MapAreaWhiteDoorCtrl::Update(zk_float32 frame, zk_int32 pass) {
    (void)pass;
    if (m_area == nullptr || m_area->buildStep < kFirstRunningStep) return;
    // A pass update never changes the list, but the next link is read first regardless.
    for (MapObjWhiteDoorComponent* gate = GetHead(); gate != nullptr;) {
        MapObjWhiteDoorComponent* next = gate->nextGate;
        gate->UpdatePass(frame);
        gate = next;
    }
}

bool MapAreaSvrEventTreasureBoxCtrl::ResetOldBoxes() {
    // The comparison is strict: with event number 5, a box stamped 4 is reset and one stamped 5 is
    // left as it is.
    for (MapObjSvrEventTreasureBoxComponent* box = GetHead(); box != nullptr; box = box->nextBox)
        if (box->GetStamp() < box->GetServerEventNumber()) box->ResetBox();
    return true;
}

void MapAreaStatueCtrl::Update(MapEntity* previous, MapEntity* current) {
    if (current == nullptr || GetHead() == nullptr || m_area == nullptr) return;
    GameWorld* game = GetGameWorld();
    IBloodstainSetCtrl* bloodstains = GetBloodstainSetCtrl();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (bloodstains == nullptr || events == nullptr) return;
    const EventPointManager* points = events->GetPointManager();
    const EventPointAreaCtrl* record = points != nullptr ? points->FindArea(m_area->mapId) : nullptr;
    if (record == nullptr) return;
    std::vector<BloodstainParam*> signs;
    bloodstains->CollectHiddenBloodstainsInArea(&signs, m_area->slot);
    // Leaving here, or at an earlier test, skips the location pass below, so locations keep the
    // signs they hold, even those out of view.
    if (signs.empty()) return;

    // The floor groups the player stands in now (A) and stood in before (B), in this area only.
    const auto inArea = [this](const MapEntity* entity) {
        // A floor entity of another area must not be matched against this area's locations, so its
        // groups are replaced by a default mask below.
        return entity != nullptr && static_cast<zk_int32>(entity->GetBlockSlot()) == m_area->slot;
    };
    const MapGroupMask now = inArea(current) ? current->GetFloorGroups() : MapGroupMask();
    const MapGroupMask before = inArea(previous) ? previous->GetFloorGroups() : MapGroupMask();

    // A location in view keeps its statue (and its sign is placed already); one that just came
    // into view is free; one out of view forgets its sign.
    std::vector<MapGeneralStatueLocation*> free;
    for (MapGeneralStatueLocation* location = record->GetStatues(); location != nullptr;
         location = location->nextInList) {
        const MapGroupMask ground = location->GetGroundDrawMask();
        if (!ground.Meets(now)) {
            location->ForgetSign();
            continue;
        }
        // A non-zero record id is the handle of the sign the location shows; striking it stops the
        // same sign from getting a second statue.
        if (location->GetRecordId() != 0) {
            MapAreaGimmickListsDetail::StrikeSign(location->GetRecordId(), &signs);
        } else if (!ground.Meets(before)) {
            free.push_back(location);
        }
    }
    if (signs.empty() || free.empty()) return;

    std::vector<MapObjStatueComponent*> statues;
    for (MapObjStatueComponent* statue = GetHead(); statue != nullptr; statue = statue->nextStatue) {
        const MapEntity* entity = MapEntity::CastFrom(statue->GetOwner());
        // Statues drawn for the current floor groups are left out, so none is pulled from a place
        // in view. One whose owner is not a map entity counts as available.
        if (entity == nullptr || !entity->GetDrawMask().Meets(now)) statues.push_back(statue);
    }
    const zk_float32 reach = events->GetEventCommonFloat(kMaxDistanceParam);
    const zk_float32 reachSquared = reach * reach;
    zk_size_t nextStatue = 0;
    // The signs lie relative to the origin of their area.
    const MapManager* maps = game->GetMapManager();
    const Vector4* areaOrigin = maps != nullptr ? maps->GetBlockWorldOrigin(m_area->slot) : nullptr;
    const Vector4 origin = areaOrigin != nullptr ? *areaOrigin : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // Signs are served in list order, so an earlier sign has first pick of both statues and
    // locations. The loop ends when either runs out.
    for (BloodstainParam* sign : signs) {
        if (nextStatue >= statues.size() || free.empty()) break;
        const Vector4 position{sign->x + origin.x, sign->y + origin.y, sign->z + origin.z, 1.0f};
        // The index free.size() stands for nothing found. Starting from the squared reach makes
        // the limit exclusive: with a reach of 10, a location 6 away (36 < 100) is taken, a later
        // one 8 away (64) does not replace it, and one exactly 10 away is refused.
        zk_size_t nearest = free.size();
        zk_float32 nearestSquared = reachSquared;
        for (zk_size_t i = 0; i < free.size(); ++i) {
            const Vector4 at = free[i]->GetPosition();
            const zk_float32 dx = at.x - position.x;
            const zk_float32 dy = at.y - position.y;
            const zk_float32 dz = at.z - position.z;
            const zk_float32 squared = dx * dx + dy * dy + dz * dz;
            if (squared < nearestSquared) {
                nearestSquared = squared;
                nearest = i;
            }
        }
        // A sign with no location in reach uses up no statue, since nextStatue moves on only when
        // one is placed.
        if (nearest == free.size()) continue;
        free[nearest]->PlaceStatue(statues[nextStatue++], sign);
        // Each location takes one sign per update. Erasing shifts the later indices, which is
        // harmless because the search for the next sign starts again from 0.
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(nearest));
    }
}

// The cast gives null both for a missing part and for a part of another type, so callers need a
// single null test. The two lookups below work the same way.
MapAreaStatueCtrl* FindAreaStatueCtrl(const MapAreaCtrl* area) {
    return area != nullptr ? dynamic_cast<MapAreaStatueCtrl*>(area->GetPart(MapAreaPart::StatueCtrl)) : nullptr;
}

MapAreaWhiteDoorCtrl* FindAreaWhiteDoorCtrl(const MapAreaCtrl* area) {
    return area != nullptr ? dynamic_cast<MapAreaWhiteDoorCtrl*>(area->GetPart(MapAreaPart::WhiteDoorCtrl)) : nullptr;
}

MapAreaSvrEventTreasureBoxCtrl* FindAreaSvrEventTreasureBoxCtrl(const MapAreaCtrl* area) {
    return area != nullptr
               ? dynamic_cast<MapAreaSvrEventTreasureBoxCtrl*>(area->GetPart(MapAreaPart::SvrEventTreasureBoxCtrl))
               : nullptr;
}
