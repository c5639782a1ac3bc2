/*
 * Checks that a body leaving the broad phase is made fixed and that the listeners are then told of
 * its owner in list order. The first test calls NotifyListeners directly with no world; the second
 * steps a real world until a body crosses the edge. The listeners write into a log owned by the
 * test, so the order of entries is the order of calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/HavokBroadPhaseBorder.h"
#include "Title/Source/Physics/Body/PXEntity.h"

namespace {

class RecordingListener : public PXWorldEventListener {
public:
    RecordingListener(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
    void OnEntityLeftBroadPhase(PXEntity* owner) override {
        m_log->push_back(m_name + (owner ? " owner" : " null"));
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

TEST(HavokBroadPhaseBorder, ListenersHearOfTheOwnerInListOrder) {
    std::vector<std::string> log;
    RecordingListener first(&log, "first");
    RecordingListener second(&log, "second");
    // The null entry is skipped and the repeated one is called again, so three calls come from
    // four entries.
    HavokBroadPhaseBorder::ListenerList listeners = {&first, nullptr, &second, &first};
    HavokBroadPhaseBorder border(&listeners, nullptr);
    EXPECT_EQ(border.getType(), hkpWorldCinfo::BROADPHASE_BORDER_FIX_ENTITY);

    PXEntity* owner = reinterpret_cast<PXEntity*>(&log);  // never dereferenced
    border.NotifyListeners(owner);
    EXPECT_EQ(log, (std::vector<std::string>{"first owner", "second owner", "first owner"}));
    log.clear();
    border.NotifyListeners(nullptr);
    EXPECT_TRUE(log.empty());
}

}  // namespace

namespace {

// Notes the owner it hears of and whether the body was already fixed then.
class FixCheckingListener : public PXWorldEventListener {
public:
    FixCheckingListener(std::vector<std::string>* log, const char* name, const hkpRigidBody* body)
        : m_log(log), m_name(name), m_body(body) {}
    void OnEntityLeftBroadPhase(PXEntity* owner) override {
        // isFixed is read during the call, so the entry shows whether the body was fixed before
        // the listener heard of it; a check after the step could not tell.
        m_log->push_back(m_name + (owner ? " owner" : " null") + (m_body->isFixed() ? " fixed" : " moving"));
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
    const hkpRigidBody* m_body;
};

TEST(HavokBroadPhaseBorder, ABodyLeavingTheWorldCubeIsFixedThenReported) {
    hkpWorldCinfo info;
    info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
    info.setBroadPhaseWorldSize(6000.0f);
    hkpWorld* world = new hkpWorld(info);

    hkpSphereShape* sphere = new hkpSphereShape(0.5f);
    hkpRigidBodyCinfo bodyInfo;
    bodyInfo.m_shape = sphere;
    bodyInfo.m_position = {2998.0f, 0.0f, 0.0f, 0.0f};
    bodyInfo.m_linearVelocity = {100.0f, 0.0f, 0.0f, 0.0f};
    hkpRigidBody* body = new hkpRigidBody(bodyInfo);
    PXEntityLink link;
    link.owner = reinterpret_cast<PXEntity*>(&link);  // never dereferenced
    // The user data carries the address of link, not of the owner, so link has to outlive the
    // body's time in the world.
    body->setUserData(reinterpret_cast<uint64_t>(&link));

    std::vector<std::string> log;
    FixCheckingListener first(&log, "first", body);
    FixCheckingListener second(&log, "second", body);
    HavokBroadPhaseBorder::ListenerList listeners = {&first, &second};
    HavokBroadPhaseBorder* border = new HavokBroadPhaseBorder(&listeners, world);
    world->setBroadPhaseBorder(border);
    // Drops the creation reference only after the world has been handed the border; the other way
    // round the border would be gone before the world held it.
    border->removeReference();
    world->addEntity(body);

    world->stepDeltaTime(0.01f);  // still inside: 2998.5 + 1 < 3000
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(body->isFixed());
    // The centre moves from 2999 by 100 * 0.1 = 10 to 3009, past the face at 3000.
    world->stepDeltaTime(0.1f);
    EXPECT_TRUE(body->isFixed());
    EXPECT_EQ(log, (std::vector<std::string>{"first owner fixed", "second owner fixed"}));

    world->removeEntity(body);
    body->removeReference();
    sphere->removeReference();
    world->removeReference();
}

}  // namespace
