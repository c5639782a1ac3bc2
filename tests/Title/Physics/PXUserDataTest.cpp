/*
 * Checks how PXUserData::ToGameEntity gets from a physics entity to the game entity behind it.
 * Register links two of the three user data classes to their bases. The test then hangs one object
 * after another on a single PXEntity and looks at the answer, which is the stored entity for a
 * linked game-entity class and null in the other cases.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXUserData.h"

namespace PXUserDataTestSupport {

// An entity without a kit body: enough to carry user data.
class BodilessEntity : public PXEntity {
public:
    hkpWorldObject* GetBody() const override { return nullptr; }
};

class NamedUserData : public PXUserDataGameEntity {
public:
    explicit NamedUserData(GameEntity* entity) : m_entity(entity) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override { return ZKRF::GetRuntimeClassOf<NamedUserData>(); }
    GameEntity* GetEntity() const override { return m_entity; }

private:
    GameEntity* m_entity;
};

// A user data of another kind: not a game entity's.
class OtherUserData : public PXUserData {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override { return ZKRF::GetRuntimeClassOf<OtherUserData>(); }
};

// A derived game-entity user data whose module never linked its class to the base.
class UnlinkedUserData : public PXUserDataGameEntity {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override { return ZKRF::GetRuntimeClassOf<UnlinkedUserData>(); }
    // The address is a non-null marker that is not dereferenced. If the class check let this
    // object through, the answer would be 0x10 and the null expectation would fail.
    GameEntity* GetEntity() const override { return reinterpret_cast<GameEntity*>(0x10); }
};

// UnlinkedUserData is left out here, so its runtime class has no chain to PXUserDataGameEntity.
void Register() {
    RegisterTitlePhysicsModule();
    ZKRF::LinkBaseClass<NamedUserData, PXUserDataGameEntity>();
    ZKRF::LinkBaseClass<OtherUserData, PXUserData>();
}

}  // namespace PXUserDataTestSupport

TEST(PXUserDataTest, ToGameEntityFollowsTheClassChainToTheEntity) {
    using namespace PXUserDataTestSupport;
    Register();
    int entityStorage = 0;
    // Compared as an address only; no GameEntity lives here.
    GameEntity* const entity = reinterpret_cast<GameEntity*>(&entityStorage);
    NamedUserData named(entity);
    OtherUserData other;
    UnlinkedUserData unlinked;

    BodilessEntity physics;
    EXPECT_EQ(PXUserData::ToGameEntity(nullptr), nullptr);
    EXPECT_EQ(PXUserData::ToGameEntity(&physics), nullptr) << "no user data";
    physics.SetUserData(&named);
    EXPECT_EQ(PXUserData::ToGameEntity(&physics), entity);
    physics.SetUserData(&other);
    EXPECT_EQ(PXUserData::ToGameEntity(&physics), nullptr) << "user data of another kind";
    physics.SetUserData(&unlinked);
    EXPECT_EQ(PXUserData::ToGameEntity(&physics), nullptr) << "class not linked to the game-entity base";
    // Detaches the stack object before the entity is destroyed.
    physics.SetUserData(nullptr);
}
