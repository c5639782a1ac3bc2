// Puts a character's physical proxy into the state a test needs without a physics step,
// registers map entities in an area of the game's map manager so that the proxy's handles to them
// resolve, and gives a character whose proxy can build its bodies.
#pragma once

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Physics/Body/PXCharacterRigidBody.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/StandIns/PlacedMapAreas.h"

struct ChrPhysicalProxyTestAccess {
    static void SetGrounded(ChrPhysicalProxy& p, bool grounded) { p.m_grounded = grounded; }
    static void SetGroundFound(ChrPhysicalProxy& p, bool found) { p.m_groundFound = found; }
    static void SetOnSupport(ChrPhysicalProxy& p, bool on) { p.m_onSupport = on; }
    static void SetMeasuredVelocity(ChrPhysicalProxy& p, const Vector4& v) { p.m_measuredVelocity = v; }
    static Vector4& MeasuredVelocity(ChrPhysicalProxy& p) { return p.m_measuredVelocity; }
    static void SetDesiredVelocity(ChrPhysicalProxy& p, const Vector4& v) { p.m_desiredVelocity = v; }
    static void SetLastSampledPosition(ChrPhysicalProxy& p, const Vector4& v) { p.m_lastSampledPosition = v; }
    static void SetGround(ChrPhysicalProxy& p, const Vector4& point, const Vector4& normal) {
        p.m_groundPoint = point;
        p.m_groundNormal = normal;
    }
    static void SetGroundNormal(ChrPhysicalProxy& p, const Vector4& normal) { p.m_groundNormal = normal; }
    static void SetFloorPart(ChrPhysicalProxy& p, GameEntityHandle handle, zk_int32 partIndex) {
        p.m_floorPart = handle;
        p.m_floorPartIndex = partIndex;
    }
    static void SetFloorPartIndex(ChrPhysicalProxy& p, zk_int32 partIndex) { p.m_floorPartIndex = partIndex; }
    static void SetFloorIds(ChrPhysicalProxy& p, zk_uint16 mapId, zk_int16 materialId) {
        p.m_floorMapId = mapId;
        p.m_floorMaterialId = materialId;
    }
    static void SetLastMapHit(ChrPhysicalProxy& p, GameEntityHandle handle) { p.m_lastMapHit = handle; }
    static void SetContact(ChrPhysicalProxy& p, GameEntityHandle handle, zk_uint32 subId,
                           zk_int32 partIndex) {
        p.m_contactEntity = handle;
        p.m_contactSubId = subId;
        p.m_contactPartIndex = partIndex;
    }
    // The proxy takes the body over (its Finalise frees it with the character's allocator).
    static void SetCharacterBody(ChrPhysicalProxy& p, PXCharacterRigidBody* body) { p.m_body = body; }
    static void SetOffsets(ChrPhysicalProxy& p, zk_float32 x, zk_float32 z) {
        p.m_offsetX = x;
        p.m_offsetZ = z;
    }
};

// An area slot of the map manager whose entity and map-hit tables the test fills; handed back
// when the area goes.
class ChrProxyTestMapArea {
public:
    ChrProxyTestMapArea(MapManager* maps, zk_int32 slot) : m_maps(maps), m_slot(slot) {
        m_area.buildStep = GameEntityHandle::kAreaLoadedState;
        m_area.entityTable = &m_entities;
        m_area.mapHitTable = &m_hits;
        if (m_maps != nullptr) ZKTest::SetMapAreaCtrl(m_maps, m_slot, &m_area);
    }
    ~ChrProxyTestMapArea() {
        if (m_maps != nullptr) ZKTest::SetMapAreaCtrl(m_maps, m_slot, nullptr);
    }
    ChrProxyTestMapArea(const ChrProxyTestMapArea&) = delete;
    ChrProxyTestMapArea& operator=(const ChrProxyTestMapArea&) = delete;

    // Part type 2 goes to the map-hit table, any other type (1 when unset) to the entity table.
    GameEntityHandle Add(MapEntity& entity) {
        if (entity.GetPartType() == 0) entity.SetPartType(1);
        entity.SetAreaSlot(static_cast<zk_uint8>(m_slot));
        MapEntityTable& table = entity.GetPartType() == 2 ? m_hits : m_entities;
        entity.SetIndex(static_cast<zk_int16>(table.entries.size()));
        table.entries.push_back(&entity);
        return GameEntityHandle::FromEntity(&entity);
    }

private:
    MapManager* m_maps;
    zk_int32 m_slot;
    MapEntityTable m_entities;
    MapEntityTable m_hits;
    MapAreaCtrl m_area;
};

// An operator whose locally-driven flag a test sets.
class ChrProxyTestOperator : public CharacterOperator {
public:
    void SetLocallyDriven(bool locallyDriven) { SetModeFlags(locallyDriven, locallyDriven); }
};

// A character with its own records, operator and physics control holding its proxy, in the
// system group, standing at the origin; its common row is used once UseCommonRow is called.
class ChrProxyTestCharacter : public CharacterCtrl {
public:
    ChrProxyTestCharacter(zk_int8 type, zk_uint32 group) : CharacterCtrl(ZKKR::GetDefaultHeap(), 7, 1) {
        SetChrType(type);
        m_attributeRecord = &attributes;
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_targetRecord = &target;
        m_operator = &op;
        m_physicsCtrl = &physics;
        physics.PlaceProxy(&proxy);
        SetCollisionSystemGroup(group);
    }
    ~ChrProxyTestCharacter() override {
        proxy.Finalise();
        m_attributeRecord = nullptr;
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_operator = nullptr;
        m_physicsCtrl = nullptr;
    }
    void UseCommonRow() { SetParamRows(nullptr, common.data(), nullptr); }
    void SetPlacement(zk_int32 placement) { m_placementReference = placement; }
    template <class T>
    void SetRow(zk_size_t at, T value) {
        std::memcpy(common.data() + at, &value, sizeof value);
    }
    void Place(const Vector4& position) {
        Matrix44 m = Matrix44::Identity();
        m.row[3] = {position.x, position.y, position.z, 1.0f};
        SetWorldMatrix(m);
    }

    ChrAttributeRecord attributes;
    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    ChrProxyTestOperator op;
    std::vector<zk_uint8> common = std::vector<zk_uint8>(888, 0);
    ChrPhysicsCtrl physics;
    ChrPhysicalProxy proxy{this};
};
