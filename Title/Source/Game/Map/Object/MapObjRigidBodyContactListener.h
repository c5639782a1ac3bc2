// The contact listener of a map object's bodies: switches off the contacts the object must not
// have (with the typed filter on, those with character, kind-2 or model bodies; collision parts of
// hit kind 40; other map objects in motion state 5) and records the others while recording is on.
// Called during the physics step (main thread).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Physics/Body/PXModelRigidBodyContactListener.h"

class GameEntity;

class MapObjRigidBodyContactListener : public PXModelRigidBodyContactListener {
public:
    // The collision hit kind whose contacts are off.
    static constexpr zk_int32 kIgnoredHitKind = 40;
    // The motion state of a map object whose contacts are off.
    static constexpr zk_uint8 kIgnoredMotionState = 5;

    explicit MapObjRigidBodyContactListener(ZKKR::ZKAllocator* allocator)
        : PXModelRigidBodyContactListener(allocator) {}

    bool ShouldDisableContact(hkpRigidBody* ownBody, hkpRigidBody* otherBody) override;
    bool ShouldRecordContact(hkpRigidBody* ownBody, hkpRigidBody* otherBody) override;

    // With set, contacts with bodies whose link kind is 1, 2 or 3 are off.
    void SetFilterTypedBodies(zk_uint8 on) { m_filterTypedBodies = on; }
    void SetRecordContacts(zk_uint8 on) { m_recordContacts = on; }
    zk_uint8 FiltersTypedBodies() const { return m_filterTypedBodies; }
    zk_uint8 RecordsContacts() const { return m_recordContacts; }

    // How the reaction component treats contacts, by the object's GD row flags byte: 0 when bit 0
    // is clear; 2 when bits 0 and 1 are set and the entity is a prefab part; otherwise 1.
    static zk_int32 GetReactionContactMode(zk_uint8 gdFlags, const GameEntity* entity);

private:
    zk_uint8 m_filterTypedBodies = 0;
    zk_uint8 m_recordContacts = 1;
};
