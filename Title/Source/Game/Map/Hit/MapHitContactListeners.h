// The map's two contact filters for special collision parts, on the pass-through listener: enemy
// walls (collision kind 30) block only the characters that may not pass them, and water never
// blocks a character. Each body's user data leads to its game entity; a contact the filter does
// not keep is disabled, so the bodies pass through each other. They hold no data and only read the
// bodies' entities, so the physics step calls them without a lock.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Physics/Body/PXModelRigidBodyContactListener.h"

class CharacterCtrl;
class MapEntity;

// Whether the character may pass the map entity: true, except for a collision part of kind 30
// (an enemy wall), which holds back a generated character unless its generator has both zones the
// part's two passage bytes name (the enemy-generator manager's zone test).
bool CanPassCollision(const CharacterCtrl* character, const MapEntity* entity);

class MapHitEnemyWallContactListener : public PXThroughContactListener {
public:
    static constexpr zk_int8 kEnemyWallKind = 30;
    // The contact stays when one body is a map entity and the other a character that may not pass
    // it; every other contact is disabled.
    void contactPointCallback(const hkpContactPointEvent& event) override;
};

class MapHitWaterContactListener : public PXThroughContactListener {
public:
    // A contact with a character is disabled; every other contact stays.
    void contactPointCallback(const hkpContactPointEvent& event) override;
};
