#include "Platform/Havok/hclWorld.h"

#include "Platform/Havok/hclClothInstance.h"
#include "Platform/Havok/hkJobQueue.h"

struct hclWorld::Task {};
struct hclPhysicsClothWorld::Shape {};

hclWorld::hclWorld(const hclWorldCinfo& info) : m_info(info) { setOwnedByCount(true); }

hclWorld::~hclWorld() = default;

void hclWorld::lock() {}
void hclWorld::unlock() {}
bool hclWorld::isLocked() const { return false; }

void hclWorld::addClothInstance(hclClothInstance*) {}
void hclWorld::removeClothInstance(hclClothInstance*) {}
void hclWorld::addAction(hclAction*) {}
void hclWorld::removeAction(hclAction*) {}

int32_t hclWorld::calcScratchBufferSize(int32_t numTasks) { return numTasks * 4096; }

hkResult hclWorld::stepSingleThreaded(float, void*, int32_t) { return HK_FAILURE; }

hkResult hclWorld::stepMultithreaded(hkJobQueue*, int32_t, float, void*, int32_t) { return HK_FAILURE; }

hclWorld::StepInfo hclWorld::getStepInfo() const { return StepInfo{}; }

void hclWorld::runTask(void*) {}
void hclWorld::stepInstances(int32_t, int32_t, float) {}

hclPhysicsClothWorld::hclPhysicsClothWorld(hkpWorld* physicsWorld, hclWorld* clothWorld)
    : m_physicsWorld(physicsWorld), m_clothWorld(clothWorld) {
    setOwnedByCount(true);
}

hclPhysicsClothWorld::~hclPhysicsClothWorld() = default;

void hclPhysicsClothWorld::addRigidBody(hkpEntity*) {}
void hclPhysicsClothWorld::removeRigidBody(hkpEntity*) {}
void hclPhysicsClothWorld::addCharacterRigidBody(hkpEntity*) {}
void hclPhysicsClothWorld::removeCharacterRigidBody(hkpEntity*) {}
void hclPhysicsClothWorld::enableCollisionWithWorld(hclClothInstance*, int32_t, bool) {}
void hclPhysicsClothWorld::disableCollisionWithWorld(hclClothInstance*, int32_t) {}
void hclPhysicsClothWorld::takeState(float) {}
void hclPhysicsClothWorld::finishStep() {}
void hclPhysicsClothWorld::collide(hclSimClothInstance&) const {}
