// The components that tie a prefab's parts to the map entity that owns the prefab, and the
// handler that turns prefab actions into state-act and reaction requests of an entity.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Prefab/PfPrefabProject.h"
#include "Title/Source/Game/Prefab/PrefabActionHandler.h"

class MapEntity;
class MapObjReactionComponent;
class MapObjStateActComponent;
class PrefabPartsEntityFactory;

// Finds and holds (counted) the map entity that owns a prefab instance. Stepped in the prefab
// update group. The prefab's file must outlive the component (the area's prefab set keeps it).
class PrefabOwnerComponent : public MapEntityComponent {
public:
    static constexpr zk_int32 kUpdateGroup = static_cast<zk_int32>(GameUpdateGroup::Prefab);
    static constexpr zk_uint32 kOwnerEntryKind = PrefabLib::PfPrefabNode::kPartKind;

    PrefabOwnerComponent(const PrefabLib::PfPrefabProject& prefab, PrefabPartsEntityFactory* factory)
        : MapEntityComponent(kUpdateGroup), m_prefab(prefab), m_factory(factory) {}
    ~PrefabOwnerComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Walks the prefab's nodes; for each node of kind 1 the factory makes the part's entity, which,
    // when it is a map entity, is counted and becomes the owner (the last one made wins; an earlier
    // one is released). Always true.
    bool Initialize() override;
    // Drops the owner reference (the last one destroys the owner). Only after Initialize.
    void Finalize() override;

    // The owner for sub-index 0; null for any other.
    MapEntity* GetOwner(zk_int32 subIndex) const { return subIndex == 0 ? m_owner : nullptr; }
    bool IsInitialized() const { return m_initialized; }
    const PrefabLib::PfPrefabProject& GetPrefab() const { return m_prefab; }

private:
    PrefabLib::PfPrefabProject m_prefab;
    PrefabPartsEntityFactory* m_factory;
    MapEntity* m_owner = nullptr;
    bool m_initialized = false;
};

// One part of a prefab instance: its index, its node in the prefab's file and the prefab's project
// (whose records hold the parts' states). The file must outlive the component.
class PrefabPartsComponent : public MapEntityComponent {
public:
    static constexpr zk_uint8 kNoState = 0xFF;
    static constexpr zk_uint32 kStateAttribute = 102;
    // Translation x, y, z; rotation x, y, z; scale: seven floats.
    static constexpr zk_uint32 kPlacementSize = 28;

    PrefabPartsComponent(zk_uint32 partIndex, const PrefabLib::PfPrefabNode& part, const PrefabLib::PfPrefabProject& prefab)
        : MapEntityComponent(-1), m_partIndex(partIndex), m_part(part), m_prefab(prefab) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Takes the result word from the owning map entity; always true.
    bool Initialize() override;

    // The state id (the first byte of attribute 102's data) of the prefab's first record whose id
    // is the part's attribute 1 value; 0xFF when there is no such record, attribute or byte.
    zk_uint8 GetStateActState() const;
    // The part's local transform from its attribute 2 (scale, then rotation about z, x, y, then
    // translation; none when the attribute is missing or short) applied before the owning
    // entity's world matrix. Returns out.
    Matrix44* ComputeWorldMatrix(Matrix44* out) const;
    // The same transform applied before the owning entity's layout placement instead: where the
    // part was placed, however the entity has moved since. Returns out.
    Matrix44* GetPlacementMatrix(Matrix44* out) const;

    zk_uint32 GetPartIndex() const { return m_partIndex; }
    const PrefabLib::PfPrefabNode& GetPart() const { return m_part; }
    const PrefabLib::PfPrefabProject& GetPrefab() const { return m_prefab; }
    zk_uint32 GetResult() const { return m_result; }

private:
    // The part's local transform applied before base.
    Matrix44* Place(const Matrix44& base, Matrix44* out) const;

    zk_uint32 m_partIndex;
    PrefabLib::PfPrefabNode m_part;
    PrefabLib::PfPrefabProject m_prefab;
    zk_uint32 m_result = 0;
};

// The entity's state-act component: from an initialised map entity's component cache (objects
// and prefab parts) or a search of its chain (other kinds); the one a map entity of part type 1 or
// 5 keeps before initialisation; else the first component of that class. Null when none.
MapObjStateActComponent* GetMapObjStateActComponent(GameEntity* entity);
// The entity's reaction component, found the same way.
MapObjReactionComponent* GetMapObjReactionComponent(GameEntity* entity);

// Acts for one entity on the prefab library's actions. The library calls operation n with
// (0, action item, event id, argument block), the item being the action's
// `const PrefabLib::PfPrefabAttribute*` (its data chunk holds the action's parameter words):
// operation 2 is the state action, 4 the reaction request; the others do nothing.
class EntityPrefabActionHandler : public PrefabActionHandler {
public:
    static constexpr zk_int32 kActionOperation = 2;
    static constexpr zk_int32 kRequestOperation = 4;

    explicit EntityPrefabActionHandler(GameEntity* entity) : m_entity(entity) {}

    // Dispatches to OnAction and OnRequest; answers 0.
    zk_int32 Action(zk_int32 operation, zk_int32 zero, const void* item, zk_uint32 eventId,
                    const void* arguments) override;
    // Asks the entity's state-act component to enter the action's state (first parameter word,
    // when non-zero); once accepted the handler never acts again.
    void OnAction(const void* item);
    // Hands a reaction request to the entity when the action's first and fourth words are set.
    void OnRequest(const void* item);

    GameEntity* GetEntity() const { return m_entity; }
    bool IsDone() const { return m_done; }

private:
    GameEntity* m_entity;
    bool m_done = false;
};
