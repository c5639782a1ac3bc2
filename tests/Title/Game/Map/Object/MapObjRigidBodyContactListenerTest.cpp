// Which contacts a map object's bodies switch off: typed bodies while the filter is on, collision
// parts of hit kind 40 and map objects in motion state 5; and the reaction contact mode of the GD
// row's flags.
#include "Title/Source/Game/Map/Object/MapObjRigidBodyContactListener.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/MapHitRecord.h"
#include "Fixtures/PfbbWriter.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"

namespace MapObjRigidBodyContactListenerTest {

// A kit body whose user-data word leads to a physics entity of the link kind, owned by the game
// entity (or none).
struct LinkedBody {
    // The smallest physics entity that can carry user data. It exists so that the listener can
    // step from a link to an owner and on to a map entity.
    class Owner : public PXEntity {
    public:
        hkpWorldObject* GetBody() const override { return nullptr; }
        void Use(PXUserData* data) { m_userData = data; }
    };
    // Builds the chain that leads from a body to its map entity: the body's user-data word, the
    // link, the owner, the user data, the entity. The word holds the address of this object's own
    // link, so a LinkedBody must not be copied or moved after construction.
    LinkedBody(zk_int32 kind, MapEntity* entity) : body(hkpRigidBodyCinfo{}), userData(entity) {
        link.kind = kind;
        link.owner = &owner;
        // Without an entity the owner gets no user data, so the chain ends at the owner and the
        // listener finds no map object.
        if (entity) owner.Use(&userData);
        body.setUserData(reinterpret_cast<std::uintptr_t>(&link));
    }
    hkpRigidBody body;
    Owner owner;
    PXUserDataMapEntity userData;
    PXEntityLink link;
};

TEST(MapObjRigidBodyContactListener, ContactsWithHitKind40OrObjectsInMotionState5AreOff) {
    ZKTest::RegisterGameModules();
    MapObjRigidBodyContactListener listener(ZKKR::GetDefaultHeap());
    // These are the defaults the rest of the test relies on: the typed filter is off and contacts
    // are recorded, even for null bodies.
    EXPECT_EQ(listener.FiltersTypedBodies(), 0);
    EXPECT_EQ(listener.RecordsContacts(), 1);
    EXPECT_TRUE(listener.ShouldRecordContact(nullptr, nullptr));
    MapEntity self(nullptr, MapEntity::kKindObject);
    LinkedBody own(PXEntityLink::kModelRigidBody, &self);

    const ZKTest::MapHitRecord kind40(40);
    const ZKTest::MapHitRecord kind30(30);
    MapEntity wall40(nullptr, MapEntity::kKindCollision);
    wall40.SetLayoutPartRecord(kind40.Part());
    MapEntity wall30(nullptr, MapEntity::kKindCollision);
    wall30.SetLayoutPartRecord(kind30.Part());
    MapEntity moving(nullptr, MapEntity::kKindObject);
    // Made without any rows, since the listener needs nothing from it here but the motion state.
    // The entity releases it.
    auto* reaction = new (ZKKR::GetDefaultHeap()) MapObjReactionComponent();
    moving.AddComponent(reaction);
    // Has no reaction component at all, which must count as not being in state 5.
    MapEntity still(nullptr, MapEntity::kKindObject);

    LinkedBody toWall40(PXEntityLink::kRigidBody, &wall40);
    LinkedBody toWall30(PXEntityLink::kRigidBody, &wall30);
    LinkedBody toMoving(PXEntityLink::kModelRigidBody, &moving);
    LinkedBody toStill(PXEntityLink::kModelRigidBody, &still);
    LinkedBody toNothing(PXEntityLink::kCharacterRigidBody, nullptr);

    EXPECT_TRUE(listener.ShouldDisableContact(&own.body, &toWall40.body));
    EXPECT_FALSE(listener.ShouldDisableContact(&own.body, &toWall30.body));
    EXPECT_FALSE(listener.ShouldDisableContact(&own.body, &toStill.body));
    // The character link kind does not matter while the typed filter is off, and no entity is
    // found behind the link, so the contact stays on.
    EXPECT_FALSE(listener.ShouldDisableContact(&own.body, &toNothing.body));
    EXPECT_FALSE(listener.ShouldDisableContact(&own.body, &toMoving.body));
    // The listener reads the state afresh at each call. Going from 5 to 4 turns the contact back
    // on without telling the listener anything.
    reaction->GetStatus().motionState = 5;
    EXPECT_TRUE(listener.ShouldDisableContact(&own.body, &toMoving.body));
    reaction->GetStatus().motionState = 4;
    EXPECT_FALSE(listener.ShouldDisableContact(&own.body, &toMoving.body));

    listener.SetRecordContacts(0);
    EXPECT_FALSE(listener.ShouldRecordContact(&own.body, &toStill.body));
}

TEST(MapObjRigidBodyContactListener, WithTheTypedFilterOnLinkKinds1To3AreOffOnEitherBody) {
    ZKTest::RegisterGameModules();
    MapObjRigidBodyContactListener listener(ZKKR::GetDefaultHeap());
    listener.SetFilterTypedBodies(1);
    // None of the bodies in this test has an entity, so the link kind is all that can switch a
    // contact off.
    LinkedBody plain(PXEntityLink::kRigidBody, nullptr);
    LinkedBody plainOther(PXEntityLink::kRigidBody, nullptr);
    EXPECT_FALSE(listener.ShouldDisableContact(&plain.body, &plainOther.body));
    for (zk_int32 kind : {1, 2, 3}) {
        LinkedBody typed(kind, nullptr);
        EXPECT_TRUE(listener.ShouldDisableContact(&plain.body, &typed.body)) << kind;
        // The bodies are swapped because the filter must look at both sides; a check of the second
        // body alone would miss this order.
        EXPECT_TRUE(listener.ShouldDisableContact(&typed.body, &plain.body)) << kind;
    }
    LinkedBody bullet(PXEntityLink::kBulletRigidBody, nullptr);
    EXPECT_FALSE(listener.ShouldDisableContact(&plain.body, &bullet.body));
    listener.SetFilterTypedBodies(0);
    LinkedBody character(PXEntityLink::kCharacterRigidBody, nullptr);
    EXPECT_FALSE(listener.ShouldDisableContact(&plain.body, &character.body));
}

TEST(MapObjRigidBodyContactListener, TheReactionContactModeFollowsTheGdFlagsAndPrefabParts) {
    ZKTest::RegisterGameModules();
    MapEntity object(nullptr, MapEntity::kKindObject);
    ZKTest::PfbbPrefab pfbb;
    const zk_float32 zero[3] = {0.0f, 0.0f, 0.0f};
    pfbb.nodes.push_back(ZKTest::PfbbPartNode(7, zero, zero, 1.0f));
    const auto bytes = ZKTest::WritePfbb(pfbb).bytes;
    PrefabBinaryData prefab(ZKKR::GetDefaultHeap());
    // Asserted, not merely expected, because the part component below takes node 0 of the loaded
    // project.
    ASSERT_TRUE(prefab.SetData(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    MapEntity part(nullptr, MapEntity::kKindPrefabPart);
    part.AddComponent(new (ZKKR::GetDefaultHeap())
                          PrefabPartsComponent(0, prefab.GetProject().GetNode(0), prefab.GetProject()));
    // The low bit switches the mode on: 0x0 and 0x2 give 0. With it alone the mode is 1. The
    // second bit raises that to 2 only for an entity with a prefab part component, so 0x3 gives 2
    // for the part but 1 for a plain object and for null.
    const struct {
        zk_uint8 flags;
        const GameEntity* entity;
        zk_int32 mode;
    } cases[] = {
        {0x0, &part, 0}, {0x2, &part, 0}, {0x1, &part, 1}, {0x3, &part, 2},
        {0x3, &object, 1}, {0x1, &object, 1}, {0x3, nullptr, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapObjRigidBodyContactListener::GetReactionContactMode(c.flags, c.entity), c.mode)
            << int(c.flags);
}

}  // namespace MapObjRigidBodyContactListenerTest
