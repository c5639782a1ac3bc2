/*
 * Runs the disguises from start to end. The manager owns the area offers and the running
 * controllers; Begin finds the offer for the ground under the character and activates a
 * controller, which takes an object from that offer, carries it in each Update and gives it back
 * in Deactivate. Controllers hold plain pointers to the offer and the world, so they have to be
 * destroyed before either goes, and SetWorld, RemoveArea and the destructor keep to that order.
 */
#include "Title/Source/Game/Map/Gimmick/MapChameleonManager.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace MapChameleonManagerDetail {

// The object turns half a circle to face the way its character looks.
constexpr zk_float32 kHalfTurn = 3.1415927f;

}  // namespace MapChameleonManagerDetail

// ---- MapChameleonActiveObjCtrl

bool MapChameleonActiveObjCtrl::Activate(zk_uint32 character, zk_int32 kind, MapChameleonAreaData* offer) {
    // Activating twice would overwrite the held object, which could then never be given back.
    if (m_active != 0) return false;
    if (offer == nullptr || m_world == nullptr) return false;
    m_offer = offer;
    m_kind = kind;
    m_object = offer->Take(kind);
    // The object stands taken from here on, so a refusal below gives it back.
    m_active = 1;
    // When Take finds nothing free, the empty handle fails the kind test, and Deactivate then has
    // nothing to return.
    if (m_object.GetKind() != kGameEntityHandleMapEntity || character == 0 ||
        !m_world->IsCharacterPresent(character)) {
        Deactivate();
        return false;
    }
    m_character = character;
    m_world->RequestObjectState(m_object, kTakenState);
    // Stored once, for RemoveArea to compare with later; Deactivate leaves it set.
    m_mapId = m_world->GetObjectMapId(m_object);
    return true;
}

void MapChameleonActiveObjCtrl::Update() {
    if (m_active == 0) return;
    // Both are looked up anew on each update, before they are used, since either may have gone
    // since the last one.
    if (!m_world->IsCharacterPresent(m_character) || m_world->GetObjectMapId(m_object) < 0) {
        Deactivate();
        return;
    }
    zk_float32 yaw = 0.0f, height = 0.0f;
    m_offer->GetPlacement(m_kind, &yaw, &height);
    // Yaw and height start at 0, so if GetPlacement writes nothing the object is still placed,
    // turned by 3.1415927 and not raised.
    m_world->PlaceOnCharacter(m_character, m_object, yaw + MapChameleonManagerDetail::kHalfTurn, height);
    const MapChameleonGround ground = m_world->GetGround(m_character);
    // Fades only on a change, not each frame. Having no ground is remembered too, so landing again
    // on the same collision after a jump starts a new fade.
    if (ground.entity != m_ground) {
        if (ground.entity != nullptr) m_world->CrossFadeToGround(m_object, ground.entity);
        m_ground = ground.entity;
    }
    // A character that walks into another map leaves its disguise behind.
    if (ground.mapId != -1 && ground.mapId != m_world->GetObjectMapId(m_object)) {
        Deactivate();
        return;
    }
    m_world->ShowToLocalView(m_character, m_object);
}

// Harmless to call twice, which happens when Update ends the disguise and DestroyActiveAt then
// calls it again. The object and offer are cleared last because giving back needs both.
void MapChameleonActiveObjCtrl::Deactivate() {
    if (m_active == 0) return;
    if (m_offer != nullptr && !m_object.IsEmpty()) m_offer->GiveBack(m_object);
    if (m_world != nullptr && m_object.GetKind() == kGameEntityHandleMapEntity)
        m_world->RequestObjectState(m_object, kFreeState);
    m_active = 0;
    m_character = 0;
    m_object = GameEntityHandle();
    m_offer = nullptr;
    m_ground = nullptr;
}

// ---- MapChameleonManager

MapChameleonManager::~MapChameleonManager() {
    while (m_active.size() > 0) DestroyActiveAt(m_active.size() - 1);
    for (MapChameleonAreaData* area : m_areas) ZKKR::DeleteObject(area, m_allocator);
    m_areas.clear();
}

void MapChameleonManager::SetWorld(MapChameleonWorld* world) {
    while (m_active.size() > 0) DestroyActiveAt(m_active.size() - 1);
    // Replaced only once the list is empty, because each controller keeps its own pointer to the
    // old world.
    m_world = world;
}

void MapChameleonManager::DestroyActiveAt(zk_uint32 index) {
    MapChameleonActiveObjCtrl* active = m_active[index];
    // The entry leaves the list first, and later ones move down, so callers must not advance their
    // index after this call.
    m_active.erase(m_active.begin() + index);
    if (active == nullptr) return;
    active->Deactivate();
    ZKKR::DeleteObject(active, m_allocator);
}

void MapChameleonManager::Update() {
    if (m_enabled == 0) return;
    // The index stays put after a removal: dropping entry 1 of 4 moves the old entry 2 into its
    // place, and advancing would skip it.
    for (zk_uint32 i = 0; i < m_active.size();) {
        m_active[i]->Update();
        if (m_active[i]->IsActive())
            ++i;
        else
            DestroyActiveAt(i);
    }
}

bool MapChameleonManager::AddArea(zk_int32 areaId, const zk_uint8* row, zk_size_t rowBytes,
                                  const std::vector<MapChameleonAreaData::Object>* objects) {
    // More areas can finish building in one frame than there are offers; the late ones offer
    // nothing rather than overrun the offers.
    if (m_areas.full() || m_allocator == nullptr) return false;
    auto* area = new (m_allocator) MapChameleonAreaData(areaId);
    if (area == nullptr) return false;
    if (!area->Build(row, rowBytes, objects)) {
        ZKKR::DeleteObject(area, m_allocator);
        return false;
    }
    m_areas.push_back(area);
    return true;
}

void MapChameleonManager::RemoveArea(zk_int32 areaId) {
    for (zk_uint32 i = 0; i < m_active.size();) {
        if (m_active[i]->GetMapId() == areaId)
            DestroyActiveAt(i);
        else
            ++i;
    }
    for (zk_uint32 i = 0; i < m_areas.size();) {
        MapChameleonAreaData* area = m_areas[i];
        if (area->GetAreaId() != areaId) {
            ++i;
            continue;
        }
        // A disguise still holding one of its objects (activated elsewhere) lets go first.
        for (zk_uint32 j = 0; j < m_active.size();) {
            if (m_active[j]->GetOffer() == area)
                DestroyActiveAt(j);
            else
                ++j;
        }
        m_areas.erase(m_areas.begin() + i);
        ZKKR::DeleteObject(area, m_allocator);
    }
}

// If two offers share an id, the one added first is found.
MapChameleonAreaData* MapChameleonManager::FindArea(zk_int32 areaId) const {
    for (MapChameleonAreaData* area : m_areas)
        if (area->GetAreaId() == areaId) return area;
    return nullptr;
}

// Only a suggestion, as nothing is reserved: the last free object may be taken before Begin is
// called with this kind, and Activate then fails.
zk_int32 MapChameleonManager::ChooseKind(zk_uint32 character) {
    if (m_world == nullptr) return -1;
    const zk_int32 ground = m_world->GetGroundMapId(character);
    const MapChameleonAreaData* area = ground != -1 ? FindArea(ground) : nullptr;
    if (area == nullptr) return -1;
    MapChameleonWorld* world = m_world;
    return area->ChooseKind(m_world->GetChameleonMode(), [world] { return world->NextRandom(); });
}

void MapChameleonManager::Begin(zk_uint32 character, zk_int32 kind) {
    if (m_world == nullptr || m_allocator == nullptr) return;
    const zk_int32 mode = m_world->GetChameleonMode();
    if (mode != 2 && mode != 3) return;
    const zk_int32 ground = m_world->GetGroundMapId(character);
    MapChameleonAreaData* area = ground != -1 ? FindArea(ground) : nullptr;
    if (area == nullptr) return;
    // Runs after the mode and area checks, so a Begin refused by them leaves the present disguise
    // alone, and before the full test, so a wearer can change disguise even when all four places
    // are in use.
    for (zk_uint32 i = 0; i < m_active.size(); ++i) {
        if (m_active[i]->GetCharacter() == character && m_active[i]->IsActive()) {
            DestroyActiveAt(i);
            break;
        }
    }
    if (m_active.full()) return;
    auto* active = new (m_allocator) MapChameleonActiveObjCtrl(m_world);
    if (active == nullptr) return;
    // Kept even when it takes nothing: the next update drops it.
    active->Activate(character, kind, area);
    m_active.push_back(active);
}

void MapChameleonManager::End(zk_uint32 character) {
    for (zk_uint32 i = 0; i < m_active.size();) {
        // An entry whose activation failed holds character 0, so it does not match a real
        // character's word here and is left for Update to drop.
        if (m_active[i]->GetCharacter() == character)
            DestroyActiveAt(i);
        else
            ++i;
    }
}

bool MapChameleonManager::IsActiveFor(zk_uint32 character) const {
    // IsActive is needed as well, since an entry that took nothing can stay in the list until the
    // next update.
    for (const MapChameleonActiveObjCtrl* active : m_active)
        if (active->IsActive() && active->GetCharacter() == character) return true;
    return false;
}
