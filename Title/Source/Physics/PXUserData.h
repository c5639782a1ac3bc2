// The physics user data: the object a physics entity carries so that a body found by a query or a
// contact leads back to the game entity that owns it. Owners embed a concrete user data (bullet,
// character, map entity) and point their PXEntity at it.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

class GameEntity;
class PXEntity;

// A reflected class with no fields: its runtime class tells which kind of owner stands behind a
// body, so the resolution below needs no compiler type information.
class PXUserData {
public:
    PXUserData() = default;
    PXUserData(const PXUserData&) = delete;
    PXUserData& operator=(const PXUserData&) = delete;
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual ~PXUserData();

    // The game entity behind a physics entity: null for a null entity, one without user data, or
    // one whose user data is not (derived from) PXUserDataGameEntity. O(depth of the class chain).
    static GameEntity* ToGameEntity(const PXEntity* entity);
};

// User data that names a game entity; each owner kind returns its own entity.
class PXUserDataGameEntity : public PXUserData {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    ~PXUserDataGameEntity() override;
    virtual GameEntity* GetEntity() const = 0;
};

// The physics module's start-up registration: names the user-data classes and links their base.
// Derived user data classes link to PXUserDataGameEntity in their own module's registration.
// A second call does nothing.
void RegisterTitlePhysicsModule();
