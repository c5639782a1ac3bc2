/*
 * Steps cloth instances, either on the calling thread or as queued tasks, and pushes cloth
 * particles out of physics bodies. Both ways of stepping end in stepInstances, which hands each
 * instance the time step, the gravity and the shared action list. Queued tasks sit in a list under
 * m_taskLock until they have run or are dropped, and changes that would leave them stale drop them
 * first. For collisions, takeState copies the registered bodies into plain shapes, and collide
 * then works from those copies alone, so it must run after takeState to see current placements.
 */
#include "Platform/Havok/hclWorld.h"

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hclClothInstance.h"
#include "Platform/Havok/hclClothMath.h"
#include "Platform/Havok/hkJobQueue.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"

namespace hclWorldDetail {
// Scratch a task needs for its instances' working arrays.
constexpr int32_t kScratchPerTask = 4096;

// The pointer itself is the identity, so adding an object twice leaves one entry and one
// reference. The result tells whether a reference was taken.
template <class T>
bool AddOnce(std::vector<T*>& list, T* object) {
    if (object == nullptr || std::find(list.begin(), list.end(), object) != list.end()) return false;
    object->addReference();
    list.push_back(object);
    return true;
}

// An object that is not in the list, null included, is left alone, so its count drops only for a
// reference AddOnce took. It leaves the list before the release, because the release may delete
// it.
template <class T>
void RemoveOnce(std::vector<T*>& list, T* object) {
    auto it = std::find(list.begin(), list.end(), object);
    if (it == list.end()) return;
    list.erase(it);
    object->removeReference();
}
}  // namespace hclWorldDetail

// One share of a step: every stride-th instance starting at first. The world pointer carries no
// reference, and the task's address is also the key by which its job is taken off the queue.
struct hclWorld::Task {
    hclWorld* world;
    int32_t first;
    int32_t stride;
    float dt;
};

// A body's collision form, copied by value. Points a and b are a capsule's ends in the body's own
// space; halfExtents is used by boxes only, and there radius is an extra margin around the box.
struct hclPhysicsClothWorld::Shape {
    enum Kind { SPHERE, CAPSULE, BOX } kind;
    bool character;
    hkTransform transform;
    hkVector4 a;
    hkVector4 b;
    hkVector4 halfExtents;
    float radius;
};

hclWorld::hclWorld(const hclWorldCinfo& info) : m_info(info) { setOwnedByCount(true); }

// Tasks go first because they point back to this world. Each instance's m_world is cleared before
// its release, since that release may delete the instance.
hclWorld::~hclWorld() {
    dropTasks();
    if (m_bridge != nullptr) m_bridge->m_clothWorld = nullptr;
    for (hclClothInstance* instance : m_instances) {
        instance->m_world = nullptr;
        instance->removeReference();
    }
    for (hclAction* action : m_actions) action->removeReference();
}

// The depth changes only while the mutex is held: raised after locking here, lowered before
// unlocking in unlock(). That lets isLocked() read it without taking the mutex.
void hclWorld::lock() {
    m_lock.lock();
    ++m_lockDepth;
}

void hclWorld::unlock() {
    --m_lockDepth;
    m_lock.unlock();
}

bool hclWorld::isLocked() const { return m_lockDepth.load() > 0; }

// A non-null m_world marks an instance as taken, which rules out duplicates here as well as
// membership in two worlds.
void hclWorld::addClothInstance(hclClothInstance* instance) {
    if (instance == nullptr || instance->m_world != nullptr) return;
    instance->addReference();
    instance->m_world = this;
    m_instances.push_back(instance);
}

// Membership is checked first, so a foreign instance does not cancel queued work. Dropping
// discards the unrun tasks of all instances, not just this one's.
void hclWorld::removeClothInstance(hclClothInstance* instance) {
    auto it = std::find(m_instances.begin(), m_instances.end(), instance);
    if (it == m_instances.end()) return;
    // A step still queued must not reach an instance that left.
    dropTasks();
    m_instances.erase(it);
    instance->m_world = nullptr;
    instance->removeReference();
}

void hclWorld::addAction(hclAction* action) { hclWorldDetail::AddOnce(m_actions, action); }

void hclWorld::removeAction(hclAction* action) { hclWorldDetail::RemoveOnce(m_actions, action); }

// Gives 0 outside 1 to 65536 tasks. Three tasks need 3 * 4096 = 12288, and the upper limit gives
// 268435456, which still fits int32_t.
int32_t hclWorld::calcScratchBufferSize(int32_t numTasks) {
    return numTasks > 0 && numTasks <= 0x10000 ? numTasks * hclWorldDetail::kScratchPerTask : 0;
}

hkResult hclWorld::stepSingleThreaded(float dt, void* scratch, int32_t scratchSize) {
    // Written as !(dt > 0) so that NaN is refused too. The check precedes the counters, so a
    // refused step leaves the step info unchanged.
    if (!(dt > 0.0f) || !std::isfinite(dt) || scratch == nullptr || scratchSize < calcScratchBufferSize(1)) return HK_FAILURE;
    ++m_numSteps;
    m_lastNumTasks = 1;
    m_lastScratchSize = scratchSize;
    m_lastMultithreaded = false;
    m_lastDeltaTime = dt;
    stepInstances(0, 1, dt);
    return HK_SUCCESS;
}

hkResult hclWorld::stepMultithreaded(hkJobQueue* queue, int32_t numTasks, float dt, void* scratch, int32_t scratchSize) {
    if (queue == nullptr || numTasks < 1 || !(dt > 0.0f) || !std::isfinite(dt) || scratch == nullptr ||
        scratchSize < calcScratchBufferSize(numTasks))
        return HK_FAILURE;
    // Must come before m_jobQueue is replaced, because leftover tasks are removed through the
    // stored queue, and before m_taskLock is taken below, because dropTasks locks that
    // non-recursive mutex itself.
    dropTasks();
    ++m_numSteps;
    m_lastNumTasks = numTasks;
    m_lastScratchSize = scratchSize;
    m_lastMultithreaded = true;
    m_lastDeltaTime = dt;
    m_jobQueue = queue;
    std::lock_guard<std::mutex> guard(m_taskLock);
    // Tasks beyond the instance count would have nothing to do.
    const int32_t tasks = std::max(1, std::min(numTasks, getNumClothInstances()));
    // With 8 tasks asked and 3 instances, 3 are queued, while the step info keeps the 8. An empty
    // world still queues one task, which steps nothing.
    for (int32_t t = 0; t < tasks; ++t) {
        Task* task = new Task{this, t, tasks, dt};
        m_tasks.push_back(task);
        queue->addJob(&hclWorld::runTask, task);
    }
    return HK_SUCCESS;
}

// The stepping runs outside m_taskLock so that tasks can overlap; the lock covers only the list
// update.
void hclWorld::runTask(void* context) {
    Task* task = static_cast<Task*>(context);
    hclWorld* world = task->world;
    world->stepInstances(task->first, task->stride, task->dt);
    std::lock_guard<std::mutex> guard(world->m_taskLock);
    auto it = std::find(world->m_tasks.begin(), world->m_tasks.end(), task);
    if (it != world->m_tasks.end()) world->m_tasks.erase(it);
    delete task;
}

// Each job is taken off the queue before its task is freed, so the queue is not left with a
// dangling context.
void hclWorld::dropTasks() {
    std::lock_guard<std::mutex> guard(m_taskLock);
    for (Task* task : m_tasks) {
        if (m_jobQueue != nullptr) m_jobQueue->removeJobs(task);
        delete task;
    }
    m_tasks.clear();
}

// Strides keep the shares disjoint: with 5 instances and 2 tasks, task 0 steps 0, 2 and 4, and
// task 1 steps 1 and 3.
void hclWorld::stepInstances(int32_t first, int32_t stride, float dt) {
    for (int32_t i = first; i < getNumClothInstances(); i += stride) m_instances[i]->step(dt, m_info.m_gravity, m_actions);
}

hclWorld::StepInfo hclWorld::getStepInfo() const {
    StepInfo info;
    info.numSteps = m_numSteps;
    info.lastNumTasks = m_lastNumTasks;
    info.lastScratchSize = m_lastScratchSize;
    info.lastMultithreaded = m_lastMultithreaded;
    info.lastDeltaTime = m_lastDeltaTime;
    info.maintenanceCount = m_maintenanceCount;
    return info;
}

// The first bridge made for a cloth world stays its bridge; a later one does not replace it.
// Neither world is referenced, and the cloth world clears its bridge's pointer when it is
// destroyed.
hclPhysicsClothWorld::hclPhysicsClothWorld(hkpWorld* physicsWorld, hclWorld* clothWorld)
    : m_physicsWorld(physicsWorld), m_clothWorld(clothWorld) {
    setOwnedByCount(true);
    if (m_clothWorld != nullptr && m_clothWorld->m_bridge == nullptr) m_clothWorld->m_bridge = this;
}

hclPhysicsClothWorld::~hclPhysicsClothWorld() {
    if (m_clothWorld != nullptr && m_clothWorld->m_bridge == this) m_clothWorld->m_bridge = nullptr;
    for (hkpEntity* body : m_rigidBodies) body->removeReference();
    for (hkpEntity* body : m_characterBodies) body->removeReference();
}

// Duplicates are checked per list, so a body registered as both rigid and character yields two
// shapes.
void hclPhysicsClothWorld::addRigidBody(hkpEntity* body) { hclWorldDetail::AddOnce(m_rigidBodies, body); }
void hclPhysicsClothWorld::removeRigidBody(hkpEntity* body) { hclWorldDetail::RemoveOnce(m_rigidBodies, body); }
void hclPhysicsClothWorld::addCharacterRigidBody(hkpEntity* body) { hclWorldDetail::AddOnce(m_characterBodies, body); }
void hclPhysicsClothWorld::removeCharacterRigidBody(hkpEntity* body) { hclWorldDetail::RemoveOnce(m_characterBodies, body); }

void hclPhysicsClothWorld::enableCollisionWithWorld(hclClothInstance* instance, int32_t simClothIndex, bool withCharacters) {
    if (instance == nullptr || simClothIndex < 0 || simClothIndex >= instance->getNumSimClothInstances()) return;
    hclSimClothInstance* sim = instance->getSimClothInstance(simClothIndex);
    sim->m_worldCollision = true;
    sim->m_collideWithCharacters = withCharacters;
}

void hclPhysicsClothWorld::disableCollisionWithWorld(hclClothInstance* instance, int32_t simClothIndex) {
    if (instance == nullptr || simClothIndex < 0 || simClothIndex >= instance->getNumSimClothInstances()) return;
    hclSimClothInstance* sim = instance->getSimClothInstance(simClothIndex);
    sim->m_worldCollision = false;
    sim->m_collideWithCharacters = false;
}

// Rebuilds the snapshot from scratch, so a body added, moved or removed shows up in collisions
// only after the next call. Entities that are not hkpRigidBody are skipped.
void hclPhysicsClothWorld::takeState(float) {
    ++m_takenStates;
    m_shapes.clear();
    auto take = [this](hkpEntity* entity, bool character) {
        const hkpRigidBody* body = dynamic_cast<const hkpRigidBody*>(entity);
        if (body == nullptr) return;
        Shape shape{Shape::BOX, character, body->getTransform(), {}, {}, {}, 0.0f};
        const hkpShape* s = body->getShape();
        if (const hkpCapsuleShape* capsule = dynamic_cast<const hkpCapsuleShape*>(s)) {
            shape.kind = Shape::CAPSULE;
            shape.a = capsule->getVertex(0);
            shape.b = capsule->getVertex(1);
            shape.radius = capsule->getRadius();
        } else if (const hkpSphereShape* sphere = dynamic_cast<const hkpSphereShape*>(s)) {
            shape.kind = Shape::SPHERE;
            shape.radius = sphere->getRadius();
        } else if (const hkpBoxShape* box = dynamic_cast<const hkpBoxShape*>(s)) {
            shape.halfExtents = box->getHalfExtents();
            shape.radius = box->getRadius();
        } else {
            // Anything else collides as its world box.
            const hkAabb aabb = body->getAabb();
            // The box is measured along world axes, so the body's rotation must be discarded.
            // Bounds (0,0,0) to (2,4,6) give centre and half extents (1,2,3).
            shape.transform = hkTransform();
            shape.transform.m_translation = hclClothMath::Mul(hclClothMath::Add(aabb.m_min, aabb.m_max), 0.5f);
            shape.halfExtents = hclClothMath::Mul(hclClothMath::Sub(aabb.m_max, aabb.m_min), 0.5f);
        }
        m_shapes.push_back(shape);
    };
    for (hkpEntity* body : m_rigidBodies) take(body, false);
    for (hkpEntity* body : m_characterBodies) take(body, true);
}

void hclPhysicsClothWorld::finishStep() { ++m_finishedSteps; }

// Shapes are applied one after another to the already corrected positions, so a later shape has
// the last word where several overlap.
void hclPhysicsClothWorld::collide(hclSimClothInstance& cloth) const {
    using namespace hclClothMath;
    const hclSimClothData& data = *cloth.m_data;
    for (const Shape& shape : m_shapes) {
        if (shape.character && !cloth.m_collideWithCharacters) continue;
        for (size_t i = 0; i < cloth.m_positions.size(); ++i) {
            // Particles without positive mass are never moved by a collision.
            if (!(data.m_particles[i].m_mass > 0.0f)) continue;
            hkVector4& p = cloth.m_positions[i];
            const float r = shape.radius + data.m_particleRadius;
            // In box space, a particle inside along all three axes leaves through the nearest
            // face. With h = 1.1 on each axis and local (0.9, 0.2, 0), the depths are 0.2, 0.9 and
            // 1.1, so it moves 0.2 along x.
            if (shape.kind == Shape::BOX) {
                const hkVector4 local = InverseRotateVector(shape.transform, Sub(p, shape.transform.m_translation));
                const float l[3] = {local.x, local.y, local.z};
                const float h[3] = {shape.halfExtents.x + r, shape.halfExtents.y + r, shape.halfExtents.z + r};
                int axis = -1;
                float least = 0.0f;
                for (int k = 0; k < 3; ++k) {
                    const float depth = h[k] - std::fabs(l[k]);
                    // One axis without overlap is enough to be outside, so axis is reset to cancel
                    // any earlier candidate.
                    if (!(depth > 0.0f)) {
                        axis = -1;
                        break;
                    }
                    if (axis < 0 || depth < least) {
                        axis = k;
                        least = depth;
                    }
                }
                if (axis < 0) continue;
                const float sign = l[axis] < 0.0f ? -1.0f : 1.0f;
                p = Add(p, Mul(shape.transform.m_rotation[axis], sign * least));
                continue;
            }
            hkVector4 centre = shape.transform.m_translation;
            if (shape.kind == Shape::CAPSULE) {
                const hkVector4 a = TransformPoint(shape.transform, shape.a);
                const hkVector4 b = TransformPoint(shape.transform, shape.b);
                const hkVector4 ab = Sub(b, a);
                const float len2 = Dot(ab, ab);
                // Clamping keeps the nearest point on the segment: for a = (0,0,0), b = (0,2,0)
                // and p = (0.3,3,0), 6 / 4 = 1.5 becomes 1, which is b. A segment of almost no
                // length acts as a sphere at a.
                const float t = len2 > 1e-12f ? std::clamp(Dot(Sub(p, a), ab) / len2, 0.0f, 1.0f) : 0.0f;
                centre = Add(a, Mul(ab, t));
            }
            const hkVector4 d = Sub(p, centre);
            const float length = Length(d);
            if (!(length < r)) continue;
            // A particle practically at the centre has no usable direction, so it is pushed along
            // +y instead of dividing by about zero.
            const hkVector4 n = length > 1e-9f ? Mul(d, 1.0f / length) : hkVector4{0.0f, 1.0f, 0.0f, 0.0f};
            p = Add(centre, Mul(n, r));
        }
    }
}
