// The cloth world: its instances and world-wide actions, stepped in one task or in several on the
// job queue, with periodic maintenance; and the bridge that lets cloth collide with the bodies
// of a physics world.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "Platform/Havok/hkBase.h"

class hclAction;
class hclClothInstance;
class hclPhysicsClothWorld;
class hclSimClothInstance;
class hkJobQueue;
class hkpEntity;
class hkpWorld;

struct hclWorldCinfo {
    enum Flags : uint32_t {
        // Steps may be split into tasks on a job queue.
        FLAG_MULTITHREADED = 1,
    };
    hkVector4 m_gravity{0.0f, -9.80665f, 0.0f, 0.0f};
    uint32_t m_flags = 0;

    static hclWorldCinfo getDefault() { return hclWorldCinfo(); }
};

class hclWorld : public hkReferencedObject {
public:
    explicit hclWorld(const hclWorldCinfo& info);
    ~hclWorld() override;

    const hclWorldCinfo& getCinfo() const { return m_info; }

    // Recursive; isLocked answers whether any thread holds the lock.
    void lock();
    void unlock();
    bool isLocked() const;

    void registerWithJobQueue(hkJobQueue* queue) { m_jobQueue = queue; }
    hkJobQueue* getJobQueue() const { return m_jobQueue; }

    // The world holds a reference; an instance already in a world is refused.
    void addClothInstance(hclClothInstance* instance);
    void removeClothInstance(hclClothInstance* instance);
    int32_t getNumClothInstances() const { return static_cast<int32_t>(m_instances.size()); }
    hclClothInstance* getClothInstance(int32_t i) const { return m_instances[i]; }

    // Applied to every instance during the step; the world holds a reference.
    void addAction(hclAction* action);
    void removeAction(hclAction* action);
    int32_t getNumActions() const { return static_cast<int32_t>(m_actions.size()); }

    // Bytes of scratch a step of numTasks tasks needs.
    static int32_t calcScratchBufferSize(int32_t numTasks);
    // One step of dt on the calling thread. Refused (failure, nothing stepped) when the scratch is
    // smaller than one task needs or dt is not positive.
    hkResult stepSingleThreaded(float dt, void* scratch, int32_t scratchSize);
    // Queues one step of dt split into numTasks tasks (instances dealt out in order); whoever
    // processes the queue runs it, and the result is the same as the single-threaded step.
    // Refused when the scratch is too small for numTasks, no task is asked or dt is not positive.
    hkResult stepMultithreaded(hkJobQueue* queue, int32_t numTasks, float dt, void* scratch, int32_t scratchSize);

    // Periodic clean-up between steps.
    void runMaintenance() { ++m_maintenanceCount; }

    // What the steps did, for checks.
    struct StepInfo {
        int32_t numSteps = 0;
        int32_t lastNumTasks = 0;
        int32_t lastScratchSize = 0;
        bool lastMultithreaded = false;
        float lastDeltaTime = 0.0f;
        int32_t maintenanceCount = 0;
    };
    StepInfo getStepInfo() const;

    hclPhysicsClothWorld* getPhysicsBridge() const { return m_bridge; }

private:
    friend class hclPhysicsClothWorld;
    struct Task;
    static void runTask(void* context);
    void stepInstances(int32_t first, int32_t stride, float dt);
    void dropTasks();

    hclWorldCinfo m_info;
    mutable std::recursive_mutex m_lock;
    std::atomic<int32_t> m_lockDepth{0};
    hkJobQueue* m_jobQueue = nullptr;
    std::vector<hclClothInstance*> m_instances;
    std::vector<hclAction*> m_actions;
    std::mutex m_taskLock;
    std::vector<Task*> m_tasks;
    hclPhysicsClothWorld* m_bridge = nullptr;
    int32_t m_numSteps = 0;
    int32_t m_lastNumTasks = 0;
    int32_t m_lastScratchSize = 0;
    bool m_lastMultithreaded = false;
    float m_lastDeltaTime = 0.0f;
    int32_t m_maintenanceCount = 0;
};

// Lets cloth collide with a physics world's bodies. Registered rigid and character bodies are
// read once per step (takeState) as spheres, capsules or boxes; each simulated cloth collides
// with them only while its world collision is on (and with characters only when it was switched
// on with that flag). One bridge per cloth world.
class hclPhysicsClothWorld : public hkReferencedObject {
public:
    hclPhysicsClothWorld(hkpWorld* physicsWorld, hclWorld* clothWorld);
    ~hclPhysicsClothWorld() override;

    hkpWorld* getPhysicsWorld() const { return m_physicsWorld; }
    hclWorld* getClothWorld() const { return m_clothWorld; }

    // Held once each; the bridge holds a reference while registered.
    void addRigidBody(hkpEntity* body);
    void removeRigidBody(hkpEntity* body);
    void addCharacterRigidBody(hkpEntity* body);
    void removeCharacterRigidBody(hkpEntity* body);
    int32_t getNumRigidBodies() const { return static_cast<int32_t>(m_rigidBodies.size()); }
    int32_t getNumCharacterRigidBodies() const { return static_cast<int32_t>(m_characterBodies.size()); }

    // Collision of one simulated cloth of an instance with the world (an index outside the
    // instance does nothing).
    void enableCollisionWithWorld(hclClothInstance* instance, int32_t simClothIndex, bool withCharacters);
    void disableCollisionWithWorld(hclClothInstance* instance, int32_t simClothIndex);

    // Before the cloth step: the bodies' shapes and places for dt. After it: the step is done.
    void takeState(float dt);
    void finishStep();
    int32_t getNumTakenStates() const { return m_takenStates; }
    int32_t getNumFinishedSteps() const { return m_finishedSteps; }

    // Pushes the particles of a simulated cloth out of the bodies taken (the instance step calls it).
    void collide(hclSimClothInstance& cloth) const;

private:
    friend class hclWorld;
    struct Shape;
    hkpWorld* m_physicsWorld;
    hclWorld* m_clothWorld;
    std::vector<hkpEntity*> m_rigidBodies;
    std::vector<hkpEntity*> m_characterBodies;
    std::vector<Shape> m_shapes;
    int32_t m_takenStates = 0;
    int32_t m_finishedSteps = 0;
};
