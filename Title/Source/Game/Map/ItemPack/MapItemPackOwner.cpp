/*
 * Turns an entity handle into the link its owner keeps, and makes, removes or lets go of the item
 * pack that link names. The link holds the lot and the slots left, so a pack can be removed and
 * built again later; the pack itself lives in the pack system. Pick-ups and removals come back
 * through OnPickedUp and OnRemoved, which act only when the id matches the link's. Calls that take
 * an owner handle and change its link end with Refresh; the two that take a bare link leave that
 * to the caller.
 */
#include "Title/Source/Game/Map/ItemPack/MapItemPackOwner.h"

#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackLink.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemStateList.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTreasureBoxComponent.h"
#include "Title/Source/Game/Map/MapQueries.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapItemPackOwnerDetail {

MapObjLotPack* FindObjectPack(const GameEntityHandle& owner) {
    if (owner.GetKind() != kGameEntityHandleMapEntity) return nullptr;
    return MapItemPackOwner::FindObjectPack(owner.GetMapEntity());
}

EnemyGeneratorChrRecord* FindEntryRecord(const GameEntityHandle& owner) {
    if (owner.GetKind() != kGameEntityHandleGenerator) return nullptr;
    EnemyGeneratorCtrl* entry = owner.GetGeneratorEntry();
    return entry != nullptr ? entry->GetRecord() : nullptr;
}

// A generator entry keeps its link's state in the dead counter as well.
void Refresh(const GameEntityHandle& owner) {
    if (EnemyGeneratorChrRecord* record = FindEntryRecord(owner)) record->RefreshPackLink();
}

// Uses the replaceable services, so a set installed with SetServices also decides which pack
// system the owners act on; null when there is none.
MapItemPackSystem* Packs() {
    return MapObjLotPacks::GetServices().GetPackSystem();
}

void RemoveAtOnce(const MapItemPackLink& link) {
    MapItemPackSystem* packs = Packs();
    if (packs != nullptr && !link.id.IsNull()) packs->Remove(link.id, true);
}

}  // namespace MapItemPackOwnerDetail

namespace MIPO = MapItemPackOwnerDetail;

MapObjLotPack* MapItemPackOwner::FindObjectPack(MapEntity* object) {
    if (object == nullptr) return nullptr;
    if (MapObjItemDropComponent* drop = object->FindComponent<MapObjItemDropComponent>())
        return &drop->GetPack();
    if (MapObjTreasureBoxComponent* box = object->FindComponent<MapObjTreasureBoxComponent>())
        return &box->GetPack();
    return nullptr;
}

MapItemPackLink* MapItemPackOwner::FindLink(const GameEntityHandle& owner) {
    if (MapObjLotPack* pack = MIPO::FindObjectPack(owner)) return &pack->GetLink();
    if (EnemyGeneratorChrRecord* record = MIPO::FindEntryRecord(owner)) return &record->itemPackLink;
    return nullptr;
}

bool MapItemPackOwner::ShowLinkPack(MapItemPackLink& link, const GameEntityHandle& creator, zk_int32 kind,
                                    const Matrix44& matrix) {
    MapItemPackSystem* packs = MIPO::Packs();
    if (packs == nullptr) return false;
    // An id whose pack is gone does not block: the link gets the new pack's id below.
    if (!link.id.IsNull() && packs->Exists(link.id)) return false;
    MapItemPackRecord contents;
    MapItemLot::BuildLotContents(contents, link.lotType, link.lotId, link.remainingMask);
    // Added before the count is tested, so a link with no slots left can still show a pack holding
    // the bonus alone.
    if (link.bonus != 0) MapItemLot::AddBonusLot(contents);
    if (contents.GetCount() == 0) return false;
    MapItemPackRequest request;
    request.kind = kind;
    request.contents = contents;
    request.matrix = matrix;
    request.creator = creator;
    const MapItemPackId id = packs->Create(request);
    // A failed creation leaves the link untouched, so a later call can try again.
    if (id.IsNull()) return false;
    link.id = id;
    return true;
}

void MapItemPackOwner::HideLinkPack(MapItemPackLink& link) {
    if (link.id.IsNull()) return;
    // Copied first: the removal can reach OnRemoved, which changes link.id while Forget below
    // still needs the old value.
    const MapItemPackId id = link.id;
    MIPO::RemoveAtOnce(link);
    // The removal tells the link through the system's listener; a pack already gone does not.
    link.Forget(id);
}

bool MapItemPackOwner::ShowPack(const GameEntityHandle& owner) {
    MapItemPackLink* link = FindLink(owner);
    Matrix44 matrix;
    if (link == nullptr || !GetMatrix(owner, &matrix)) return false;
    // FindLink gives null for the other kinds, so whatever is not a map entity here is a generator
    // entry.
    const zk_int32 kind = owner.GetKind() == kGameEntityHandleMapEntity ? 0 : 1;
    if (!ShowLinkPack(*link, owner, kind, matrix)) return false;
    MIPO::Refresh(owner);
    return true;
}

void MapItemPackOwner::HidePack(const GameEntityHandle& owner) {
    MapItemPackLink* link = FindLink(owner);
    if (link == nullptr || link->id.IsNull()) return;
    HideLinkPack(*link);
    MIPO::Refresh(owner);
}

void MapItemPackOwner::DropPack(const GameEntityHandle& owner, bool keep) {
    MapItemPackLink* link = FindLink(owner);
    if (link == nullptr) return;
    // The link's own keep flag outranks the parameter: with it set the pack goes even when keep is
    // true.
    if (link->keep != 0) {
        HideLinkPack(*link);
    } else {
        if (!keep) MIPO::RemoveAtOnce(*link);
        // With keep true the pack still exists after this, but its id no longer matches the link,
        // so OnPickedUp ignores it later.
        link->Reset();
    }
    MIPO::Refresh(owner);
}

void MapItemPackOwner::ReleasePack(const GameEntityHandle& owner, bool keep) {
    MapItemPackLink* link = FindLink(owner);
    if (link == nullptr) return;
    if (link->keep != 0) {
        HideLinkPack(*link);
    } else {
        if (!keep) MIPO::RemoveAtOnce(*link);
        // Unlike in DropPack, lotType and lotId survive; with no slots and no bonus left,
        // ShowLinkPack finds nothing to build from them.
        link->id = MapItemPackId::Null();
        link->remainingMask = 0;
        link->bonus = 0;
    }
    MIPO::Refresh(owner);
}

bool MapItemPackOwner::GetDropMatrix(Matrix44* out, const GameEntityHandle& owner, zk_int32 dummyId) {
    if (out == nullptr) return false;
    if (owner.GetKind() == kGameEntityHandleMapEntity) {
        MapEntity* entity = owner.GetMapEntity();
        if (entity == nullptr) return false;
        *out = GetEntityDummyPolyMatrix(entity, dummyId);
        return true;
    }
    EnemyGeneratorChrRecord* record = MIPO::FindEntryRecord(owner);
    if (record == nullptr) return false;
    if (CharacterCtrlBase* character = record->GetCharacter()) {
        *out = GetEntityDummyPolyMatrix(character, dummyId);
        return true;
    }
    *out = Matrix44::Identity();
    // Row 3 is the translation, so the stored position goes there, with w 1, over the identity
    // rotation.
    out->row[3] = Vector4{record->position[0], record->position[1], record->position[2], 1.0f};
    return true;
}

bool MapItemPackOwner::GetMatrix(const GameEntityHandle& owner, Matrix44* out) {
    if (out == nullptr) return false;
    if (const MapObjLotPack* pack = MIPO::FindObjectPack(owner)) {
        *out = pack->GetSpawnMatrix();
        return true;
    }
    // A map object with neither item component gets false, though GetDropMatrix would still place
    // it.
    if (owner.GetKind() == kGameEntityHandleGenerator) return GetDropMatrix(out, owner, -1);
    return false;
}

void MapItemPackOwner::OnPickedUp(const GameEntityHandle& owner, const MapItemPackId& id) {
    MapItemPackLink* link = FindLink(owner);
    // A late report about an earlier pack must not mark the lot of the one the link names now.
    if (link == nullptr || id.IsNull() || link->id != id) return;
    link->OnPickedUp(id);
    MIPO::Refresh(owner);
    // A map object's taken lot is kept by the save through the map's item-state list.
    if (owner.GetKind() != kGameEntityHandleMapEntity) return;
    GameWorld* game = GetGameWorld();
    MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    if (map != nullptr) map->GetObjItemStateList()->Add(owner.GetMapEntity());
}

void MapItemPackOwner::OnRemoved(const GameEntityHandle& owner, const MapItemPackId& id) {
    MapItemPackLink* link = FindLink(owner);
    if (link == nullptr || id.IsNull() || link->id != id) return;
    // Unlike a pick-up, a removal adds nothing to the map's item-state list.
    link->Forget(id);
    MIPO::Refresh(owner);
}
