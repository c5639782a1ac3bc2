// The physics kit's own contracts over the rigid-body library: memory routing, the base system's
// figures, stepping exactly dt, listeners, the border, the filter at every decision point, shapes'
// extents as queries see them, mesh shape keys, and the query strategies. Positions are checked
// only where geometry fixes them (first contact of a ray or sweep), never along a trajectory.
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hkBaseSystem.h"
#include "Platform/Havok/hkJobQueue.h"
#include "Platform/Havok/hkMemoryAllocator.h"
#include "Platform/Havok/hkMemorySystem.h"
#include "Platform/Havok/hkpWorld.h"

namespace hkPhysicsKitTest {

// A server that counts what it hands out.
class CountingAllocator : public hkMemoryAllocator {
public:
    // Returns null while failAll is set, before the books are touched, so a refused request leaves
    // live and bytes unchanged. The 16-byte alignment has to match the aligned delete in
    // blockFree.
    void* blockAlloc(int32_t n) override {
        if (failAll) return nullptr;
        void* p = ::operator new(static_cast<size_t>(n), std::align_val_t(16));
        // Guards the map and the total; the allocation itself needs no lock and stays outside it.
        std::lock_guard<std::mutex> guard(lock);
        live[p] = n;
        bytes += n;
        return p;
    }
    // Ignores the size the caller passes and subtracts the one recorded at allocation, so bytes
    // comes back to zero once the live blocks are returned. A null pointer adds and removes an
    // empty entry and changes nothing.
    void blockFree(void* p, int32_t) override {
        {
            // The entry goes before the memory does. Were the block deleted first, another thread
            // could be given the same address and record it, and the erase here would then drop
            // that new entry.
            std::lock_guard<std::mutex> guard(lock);
            // Must come before the erase: indexing the map afterwards would insert a fresh entry
            // of size 0 and subtract nothing.
            bytes -= live[p];
            live.erase(p);
        }
        ::operator delete(p, std::align_val_t(16));
    }
    // Leaves the argument as it came; the tests read bytes and live directly instead.
    void getMemoryStatistics(MemoryStatistics&) const override {}
    std::mutex lock;
    std::map<void*, int32_t> live;
    // Sum of the sizes in live; both change together under the lock.
    int64_t bytes = 0;
    // Read without the lock, so switch it while no other thread is allocating.
    bool failAll = false;
};

// A subpart over tightly packed x, y, z vertices and int32 index triples.
hkpTriangleMeshShape::TrianglesSubpart Subpart(const float* vertices, int32_t numVertices, const int32_t* indices,
                                               int32_t numTriangles, uint32_t filterInfo = 0) {
    // The part carries pointers to the caller's arrays, not copies, so they must live at least
    // until the part has been added to a mesh.
    hkpTriangleMeshShape::TrianglesSubpart part;
    part.m_vertexBase = vertices;
    // Three packed floats of 4 bytes each.
    part.m_vertexStriding = 12;
    part.m_numVertices = numVertices;
    part.m_indexBase = indices;
    part.m_numTriangles = numTriangles;
    part.m_collisionFilterInfo = filterInfo;
    return part;
}

// Owns a world and releases it; helpers place bodies.
struct Scene {
    // Gravity is zero unless asked for, so a body moves by the velocity a test gives it and its
    // position can be worked out by hand. The size is the full edge of a cube around the origin:
    // 20 puts the borders at -10 and 10.
    explicit Scene(float size = 200.0f, hkpWorldCinfo::BroadPhaseBorderBehaviour border = hkpWorldCinfo::BROADPHASE_BORDER_DO_NOTHING,
                   float gravityY = 0.0f) {
        hkpWorldCinfo info;
        info.m_gravity = {0, gravityY, 0, 0};
        info.setBroadPhaseWorldSize(size);
        info.m_broadPhaseBorderBehaviour = border;
        world = new hkpWorld(info);
    }
    // Drops the reference from new. Body pointers obtained from Add are not to be used after this
    // unless the test took a reference of its own.
    ~Scene() { world->removeReference(); }

    // Takes over the caller's reference to the shape, so a freshly made shape can be passed inline
    // and must not be released again by the caller. The returned body is borrowed: the world keeps
    // it alive, and a test that needs it after it leaves the world must add a reference first. The
    // two releases come after the new holder has taken its own reference; earlier, the count would
    // reach zero too soon.
    hkpRigidBody* Add(hkpShape* shape, hkVector4 at, hkpMotion::MotionType type = hkpMotion::MOTION_FIXED, uint32_t filter = 0) {
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = at;
        info.m_motionType = type;
        info.m_collisionFilterInfo = filter;
        hkpRigidBody* body = new hkpRigidBody(info);
        shape->removeReference();  // the body holds it
        world->addEntity(body);
        body->removeReference();   // the world holds it
        return body;
    }
    // Builds its input and output on the stack, so calls from several threads share nothing but
    // the world. The shape filter is off by default, which leaves a mesh's per-subpart words out
    // of the decision.
    hkpWorldRayCastOutput Ray(hkVector4 from, hkVector4 to, uint32_t filter = 0, bool shapeFilter = false) {
        hkpWorldRayCastInput input;
        input.m_from = from;
        input.m_to = to;
        input.m_filterInfo = filter;
        input.m_enableShapeCollectionFilter = shapeFilter;
        hkpWorldRayCastOutput out;
        world->castRay(input, out);
        return out;
    }
    hkpWorld* world;
};

// Refuses pairs and rays whose other side has the given filter word; counts the calls.
class RefuseWordFilter : public hkpNullCollisionFilter {
public:
    explicit RefuseWordFilter(uint32_t word) : m_word(word) {}
    // Refuses when either side carries the word, so the order in which a pair is presented does
    // not matter.
    bool isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const override {
        return a.getCollisionFilterInfo() != m_word && b.getCollisionFilterInfo() != m_word;
    }
    // Looks at the body's word alone; the filter word the ray itself carries plays no part.
    bool isCollisionEnabled(const hkpWorldRayCastInput&, const hkpCollidable& b) const override {
        return b.getCollisionFilterInfo() != m_word;
    }
    // Decides on one piece of a collection: the key is turned into that piece's filter word by the
    // container, so one subpart of a mesh can be refused while its neighbours stay. The
    // using-declaration below brings back the base overloads that these overrides would otherwise
    // hide.
    bool isCollisionEnabled(const hkpShapeRayCastInput&, const hkpShapeContainer& c, hkpShapeKey key) const override {
        return c.getCollisionFilterInfo(key) != m_word;
    }
    // The same rule for a piece met by a body or a query shape instead of a ray; the two bodies
    // are not consulted.
    bool isCollisionEnabled(const hkpCollisionInput&, const hkpCdBody&, const hkpCdBody&, const hkpShapeContainer& c,
                            hkpShapeKey key) const override {
        return c.getCollisionFilterInfo(key) != m_word;
    }
    using hkpNullCollisionFilter::isCollisionEnabled;

private:
    uint32_t m_word;
};

// Walks the memory system through a whole life: refused start, start, use by a world, quit,
// refused second quit. The server's byte count is the evidence, rising when the library allocates
// and ending at zero.
TEST(hkPhysicsKit, FreeListSystemServesTheLibraryFromTheServerAndGivesEverythingBack) {
    CountingAllocator server;
    hkMemorySystem& system = hkMemorySystem::getInstance();
    // A null server is refused and leaves nothing running, or the start on the next line would
    // fail as a second one.
    EXPECT_EQ(hkMemoryInitUtil::initFreeListLargeBlock(nullptr, hkMemorySystem::FrameInfo(0x80000), 5), nullptr);
    hkMemoryRouter* router = hkMemoryInitUtil::initFreeListLargeBlock(&server, hkMemorySystem::FrameInfo(0x80000), 5);
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(hkMemoryRouter::getInstance(), router);
    EXPECT_EQ(router->getFlags(), 5u);
    EXPECT_EQ(system.getSolverBufferSize(), 0x80000);
    EXPECT_EQ(hkMemoryInitUtil::initFreeListLargeBlock(&server, hkMemorySystem::FrameInfo(0), 5), nullptr);  // already running
    // Baseline taken after the start, so it already holds the solver buffer of 0x80000 (524288)
    // bytes. The check below asks for at least that much, leaving room for the system's own
    // blocks.
    const int64_t withSolver = server.bytes;
    EXPECT_GE(withSolver, 0x80000);
    {
        // The scope ends the world before quit, so that what the library took is back on the free
        // lists when the system gives its blocks to the server.
        Scene scene;
        scene.Add(new hkpSphereShape(1.0f), {0, 0, 0, 0}, hkpMotion::MOTION_DYNAMIC);
        EXPECT_GT(server.bytes, withSolver);  // the library's world and body came from the server
        const plat::havok::testing::FreeListFigures figures = plat::havok::testing::GetFreeListFigures();
        EXPECT_GT(figures.freeListInUse, 0);
        EXPECT_GE(figures.freeListPeak, figures.freeListInUse);
        // The bytes handed out by the free lists lie inside the large blocks beside the solver
        // buffer, so the large blocks must cover both.
        EXPECT_GE(figures.largeBlockBytes, 0x80000 + figures.freeListInUse);
        scene.world->stepDeltaTime(0.02f);
    }
    // Goes through the router's heap directly, without the library. The free passes the size of
    // the allocation, 24, because the heap's interface takes it from the caller.
    void* small = router->heap().blockAlloc(24);
    ASSERT_NE(small, nullptr);
    router->heap().blockFree(small, 24);
    EXPECT_EQ(hkMemoryInitUtil::quit(), HK_SUCCESS);
    // No large block may remain after quit; the server's total and its map then confirm the same
    // from the other side.
    EXPECT_EQ(plat::havok::testing::GetFreeListFigures().largeBlocks, 0);
    EXPECT_EQ(server.bytes, 0);
    EXPECT_TRUE(server.live.empty());
    EXPECT_EQ(hkMemoryRouter::getInstance(), nullptr);
    // With nothing running there is nothing to quit, which is reported as a failure.
    EXPECT_EQ(hkMemoryInitUtil::quit(), HK_FAILURE);
}

// Takes the address of the collision shape that a body without a shape presents to the library and
// looks for it among the server's blocks. Memory from the server ends with quit, so an address
// inside a block would dangle for later bodies.
TEST(hkPhysicsKit, AShapelessBodyUsesNothingThatEndsWithTheMemorySystem) {
    CountingAllocator server;
    // A FrameInfo of 0 asks for no solver buffer.
    ASSERT_NE(hkMemoryInitUtil::initFreeListLargeBlock(&server, hkMemorySystem::FrameInfo(0), 0), nullptr);
    hkpRigidBody* body = new hkpRigidBody(hkpRigidBodyCinfo());
    const uint8_t* shape = reinterpret_cast<const uint8_t*>(body->getBulletBody()->getCollisionShape());
    bool inServerBlock = false;
    // Tests the half-open range from start to start + size for each block; one match is enough and
    // is not undone by later blocks.
    for (const auto& [start, size] : server.live)
        inServerBlock = inServerBlock || (shape >= static_cast<uint8_t*>(start) && shape < static_cast<uint8_t*>(start) + size);
    // The address is looked up before this release, while the body and its library object still
    // exist.
    body->removeReference();
    EXPECT_EQ(hkMemoryInitUtil::quit(), HK_SUCCESS);
    EXPECT_FALSE(inServerBlock);
}

TEST(hkPhysicsKit, EveryShapeGivesBackAllTheLibraryMemoryItTook) {
    // Static, so the captureless lambdas below can name the arrays and still convert to plain
    // function pointers.
    static const float kVertices[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const int32_t kIndices[] = {0, 2, 1};
    // Holds a factory rather than a finished shape, so that the shape is made inside the loop,
    // after the memory figures it is measured against.
    struct Case {
        const char* name;
        hkpShape* (*make)();
        bool takesLibraryMemory;  // the sphere holds its library shape within itself
    };
    const Case cases[] = {
        {"sphere", [] { return static_cast<hkpShape*>(new hkpSphereShape(0.5f)); }, false},
        {"capsule", [] { return static_cast<hkpShape*>(new hkpCapsuleShape({0, -1, 0, 0}, {0, 1, 0, 0}, 0.5f)); }, true},
        {"box", [] { return static_cast<hkpShape*>(new hkpBoxShape({1, 1, 1, 0})); }, true},
        {"cylinder", [] { return static_cast<hkpShape*>(new hkpCylinderShape({0, -1, 0, 0}, {0, 1, 0, 0}, 0.5f)); }, true},
        {"tree over a mesh",
         [] {
             // The mesh starts with one reference from new, the tree takes its own, and the
             // release hands the mesh over entirely. Releasing the returned tree therefore frees
             // both.
             hkpStorageExtendedMeshShape* mesh = new hkpStorageExtendedMeshShape();
             mesh->addTrianglesSubpart(Subpart(kVertices, 3, kIndices, 1));
             hkpShape* tree = new hkpMoppBvTreeShape(mesh);
             mesh->removeReference();
             return tree;
         },
         true},
    };
    CountingAllocator server;
    ASSERT_NE(hkMemoryInitUtil::initFreeListLargeBlock(&server, hkMemorySystem::FrameInfo(0), 0), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each shape, so one case's figures do not depend on those before it.
        const plat::havok::testing::FreeListFigures before = plat::havok::testing::GetFreeListFigures();
        // The one reference belongs to this loop, since no body takes the shape over here.
        hkpShape* shape = c.make();
        // Has to run before the figures are compared: without this call the mesh case would not
        // yet have built what it is supposed to allocate.
        ASSERT_NE(shape->getBulletShape(), nullptr);  // builds a mesh's library tree
        if (c.takesLibraryMemory)
            EXPECT_GT(plat::havok::testing::GetFreeListFigures().freeListInUse, before.freeListInUse);
        else
            EXPECT_EQ(plat::havok::testing::GetFreeListFigures().freeListInUse, before.freeListInUse);
        shape->removeReference();
        // The free lists keep the server blocks they refilled from; what they hand out must all come back.
        EXPECT_EQ(plat::havok::testing::GetFreeListFigures().freeListInUse, before.freeListInUse);
    }
    EXPECT_EQ(hkMemoryInitUtil::quit(), HK_SUCCESS);
}

// The server refuses from the start, so the solver buffer cannot be had. The start must report
// null and leave the system not running, or later tests that start it would be refused.
TEST(hkPhysicsKit, FailedSolverBufferLeavesTheSystemDown) {
    CountingAllocator server;
    server.failAll = true;
    EXPECT_EQ(hkMemoryInitUtil::initFreeListLargeBlock(&server, hkMemorySystem::FrameInfo(0x80000), 5), nullptr);
    EXPECT_FALSE(hkMemorySystem::getInstance().isRunning());
}

// The system starts while the server still delivers, and only then is the server told to refuse.
// The message is gathered inside the handler and checked after quit, so the memory system is down
// again before the checks run.
TEST(hkPhysicsKit, LibraryAllocationThatFindsNoMemoryStopsWithThePanicNamingSizeAndHeap) {
    CountingAllocator server;
    ASSERT_NE(hkMemoryInitUtil::initFreeListLargeBlock(&server, hkMemorySystem::FrameInfo(0x80000), 0), nullptr);
    server.failAll = true;
    std::string message;
    // If the allocation succeeds after all, the block is freed and the message stays empty; both
    // searches below then find nothing and the test fails.
    try {
        void* block = btAlignedAlloc(100000, 16);
        btAlignedFree(block);
    } catch (const corvale2::ZKPanicException& e) {
        message = e.what();
    }
    // Lets the server deliver again before the system is shut down.
    server.failAll = false;
    EXPECT_EQ(hkMemoryInitUtil::quit(), HK_SUCCESS);
    EXPECT_NE(message.find("100000 bytes"), std::string::npos) << message;
    EXPECT_NE(message.find("physics heap"), std::string::npos) << message;
}

TEST(hkPhysicsKit, BaseSystemThreadsPoolAndQueueFigures) {
    // A forced count is reported as given. After 0 the test asks just for at least 1, since the
    // real figure depends on the machine.
    plat::havok::testing::SetHardwareThreadCount(4);
    EXPECT_EQ(hkHardwareInfo::getNumHardwareThreads(), 4);
    plat::havok::testing::SetHardwareThreadCount(0);
    EXPECT_GE(hkHardwareInfo::getNumHardwareThreads(), 1);

    hkMemoryRouter router;
    // A router is required, while the two null arguments after it are accepted by the next call.
    EXPECT_EQ(hkBaseSystem::init(nullptr, nullptr, nullptr), HK_FAILURE);
    ASSERT_EQ(hkBaseSystem::init(&router, nullptr, nullptr), HK_SUCCESS);
    // A second init without a quit in between is refused, even with the same router.
    EXPECT_EQ(hkBaseSystem::init(&router, nullptr, nullptr), HK_FAILURE);
    EXPECT_TRUE(plat::havok::testing::IsThreadInitialized());

    hkCpuJobThreadPoolCinfo poolInfo;
    poolInfo.m_numThreads = 3;
    poolInfo.m_havokStackSize = 0x40000;
    poolInfo.m_timerBufferPerThreadAllocation = 51200;
    poolInfo.m_threadName = "Havok Job Thread";
    // The pool count is compared with this starting figure, not with zero, so pools alive
    // elsewhere do not upset the check.
    const int32_t poolsBefore = plat::havok::testing::GetLiveJobThreadPools();
    hkCpuJobThreadPool* pool = new hkCpuJobThreadPool(poolInfo);
    EXPECT_EQ(pool->getNumThreads(), 3);
    EXPECT_EQ(pool->getStackSize(), 0x40000);
    EXPECT_EQ(pool->getTimerBufferSize(), 51200);
    EXPECT_EQ(pool->getThreadName(), "Havok Job Thread");
    hkJobQueueCinfo queueInfo;
    queueInfo.m_jobQueueHwSetup.m_numCpuThreads = 4;
    queueInfo.m_maxNumJobTypes = 21;
    hkJobQueue* queue = new hkJobQueue(queueInfo);
    EXPECT_EQ(queue->getNumCpuThreads(), 4);
    EXPECT_EQ(queue->getMaxNumJobTypes(), 21);

    // Timer streams are per thread: a reset here leaves another thread's stream as it was.
    hkMonitorStream::getInstance().resize(51200);
    hkMonitorStream::getInstance().timerBegin("x");
    // Starts at -1, which no used-byte figure the test accepts can match, so the later check fails
    // if the thread did not store its result.
    int32_t otherUsed = -1;
    std::thread other([&] {
        hkMonitorStream::getInstance().resize(64);
        hkMonitorStream::getInstance().timerBegin("y");
        // A third thread starts and ends while this one has a timer recorded; the bytes read next
        // must still be there.
        std::thread([] {}).join();
        otherUsed = hkMonitorStream::getInstance().getUsedBytes();
    });
    other.join();
    // Checked after the other thread resized and filled its own stream: the "x" begun here is
    // still recorded until the reset below.
    EXPECT_GT(hkMonitorStream::getInstance().getUsedBytes(), 0);
    hkMonitorStream::getInstance().reset();
    EXPECT_EQ(hkMonitorStream::getInstance().getUsedBytes(), 0);
    EXPECT_GT(otherUsed, 0);
    pool->clearTimerData();
    EXPECT_EQ(pool->getTimerDataClears(), 1);

    // A multithreaded step waits in the queue until a thread processes it.
    Scene scene;
    hkpRigidBody* body = scene.Add(new hkpSphereShape(0.5f), {0, 0, 0, 0}, hkpMotion::MOTION_DYNAMIC);
    body->setLinearVelocity({1, 0, 0, 0});
    // Queues a step of 0.5 without running it. The body moves at 1 along x, so its position stays
    // 0 until the job is processed and is 0.5 afterwards.
    scene.world->initMtStep(queue, 0.5f);
    EXPECT_EQ(queue->getNumPendingJobs(), 1);
    EXPECT_FLOAT_EQ(body->getPosition().x, 0.0f);
    // Must precede finishMtStep, as the queued job is what moves the bodies.
    pool->processAllJobs(queue);
    scene.world->finishMtStep(queue, pool);
    EXPECT_EQ(queue->getNumPendingJobs(), 0);
    EXPECT_NEAR(body->getPosition().x, 0.5f, 1e-4f);

    // The scene outlives the queue, as it ends at the closing brace. The step has been finished
    // and the queue is empty by now, so the world leaves nothing waiting on it.
    delete queue;
    pool->removeReference();
    EXPECT_EQ(plat::havok::testing::GetLiveJobThreadPools(), poolsBefore);
    EXPECT_EQ(hkBaseSystem::quit(), HK_SUCCESS);
    EXPECT_EQ(hkBaseSystem::quit(), HK_FAILURE);
}

class OrderListener : public hkpWorldPreSimulationListener, public hkpWorldPostSimulationListener {
public:
    // Keeps a reference to the caller's log, so several listeners can write into one sequence; the
    // vector must outlive them. Calls before a step are logged as the negative id and calls after
    // it as the positive one, which shows both the caller and the phase.
    OrderListener(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
    void preSimulationCallback(hkpWorld*) override { m_log.push_back(-m_id); }
    void postSimulationCallback(hkpWorld*) override { m_log.push_back(m_id); }
    std::vector<int>& m_log;
    int m_id;
};

// Checks the distance covered against velocity times dt, and the listeners' order through a shared
// log.
TEST(hkPhysicsKit, StepIsExactlyDtWithListenersAroundIt) {
    Scene scene;
    hkpRigidBody* body = scene.Add(new hkpSphereShape(0.5f), {0, 0, 0, 0}, hkpMotion::MOTION_DYNAMIC);
    body->setLinearVelocity({2, 0, 0, 0});
    std::vector<int> log;
    OrderListener a(log, 1), b(log, 2);
    scene.world->addWorldPreSimulationListener(&a);
    scene.world->addWorldPostSimulationListener(&a);
    scene.world->addWorldPostSimulationListener(&b);
    // Far below the library's default fixed step of 1/60: still one whole step of dt.
    scene.world->stepDeltaTime(0.005f);
    // 2 * 0.005 = 0.01. A world that stepped in fixed slices of 1/60 would have moved the body by
    // another amount.
    EXPECT_NEAR(body->getPosition().x, 0.01f, 1e-5f);
    // Listener 1 before the step, then 1 and 2 after it, in the order they were added. Listener 2
    // was added for the later phase alone, so no -2 appears.
    EXPECT_EQ(log, (std::vector<int>{-1, 1, 2}));
    // A zero or negative dt is no step: the body stays at 0.01 and the log stays at three entries,
    // so the listeners are not called either.
    scene.world->stepDeltaTime(0.0f);
    scene.world->stepDeltaTime(-1.0f);
    EXPECT_NEAR(body->getPosition().x, 0.01f, 1e-5f);
    EXPECT_EQ(log.size(), 3u);
    // The listeners are declared after the scene and so are destroyed before it. They are taken
    // out here so that the world does not end holding pointers to them.
    scene.world->removeWorldPostSimulationListener(&a);
    scene.world->removeWorldPreSimulationListener(&a);
    EXPECT_EQ(scene.world->getNumPostSimulationListeners(), 1);
    EXPECT_EQ(scene.world->getNumPreSimulationListeners(), 0);
    scene.world->removeWorldPostSimulationListener(&b);
}

TEST(hkPhysicsKit, AWorldThatEndsBeforeItsQueuedStepRanTakesTheStepOffTheQueue) {
    // Declared ahead of both scenes so that it outlives them: a world that ends with a step queued
    // still has to reach the queue.
    hkJobQueue queue{hkJobQueueCinfo()};
    Scene other;
    {
        Scene ending;
        // Two worlds share one queue, which shows that the ending world takes back its own step
        // and not simply whatever is waiting.
        ending.world->initMtStep(&queue, 0.02f);
        other.world->initMtStep(&queue, 0.02f);
        EXPECT_EQ(queue.getNumPendingJobs(), 2);
    }
    EXPECT_EQ(queue.getNumPendingJobs(), 1);  // the other world's step stays
    EXPECT_EQ(queue.processAllJobs(), hkJobQueue::ALL_JOBS_FINISHED);
    // The remaining step was run on this thread by the queue itself, so there is no pool to pass.
    other.world->finishMtStep(&queue, nullptr);
}

class RecordingBorder : public hkpBroadPhaseBorder {
public:
    using hkpBroadPhaseBorder::hkpBroadPhaseBorder;
    // Lets the base class act first and records afterwards, so wasFixedWhenCalled shows the state
    // the base behaviour left. The entity is read after a possible removal from the world, so it
    // must be kept alive by someone else; the test holds a reference for this.
    void maxPositionExceededCallback(hkpEntity* entity) override {
        hkpBroadPhaseBorder::maxPositionExceededCallback(entity);
        seen.push_back(entity);
        wasFixedWhenCalled.push_back(static_cast<hkpRigidBody*>(entity)->isFixed());
    }
    std::vector<hkpEntity*> seen;
    std::vector<bool> wasFixedWhenCalled;
};

// Runs the same scene under both behaviours, with one body crossing the border and one resting at
// the centre as the control.
TEST(hkPhysicsKit, BorderFixesOrRemovesABodyLeavingTheCube) {
    for (auto behaviour : {hkpWorldCinfo::BROADPHASE_BORDER_FIX_ENTITY, hkpWorldCinfo::BROADPHASE_BORDER_REMOVE_ENTITY}) {
        Scene scene(20.0f, behaviour);
        RecordingBorder* border = new RecordingBorder(scene.world, behaviour);
        scene.world->setBroadPhaseBorder(border);
        // The world holds the border from here on, and the raw pointer stays usable while the
        // scene lives.
        border->removeReference();
        hkpRigidBody* leaving = scene.Add(new hkpSphereShape(0.5f), {8.0f, 0, 0, 0}, hkpMotion::MOTION_DYNAMIC);
        hkpRigidBody* staying = scene.Add(new hkpSphereShape(0.5f), {0, 0, 0, 0}, hkpMotion::MOTION_DYNAMIC);
        // Under the removing behaviour the world gives up its reference during the step. This
        // extra one keeps the body readable in the callback and in the checks, and is returned at
        // the end of the loop.
        leaving->addReference();
        leaving->setLinearVelocity({10, 0, 0, 0});
        scene.world->stepDeltaTime(0.5f);  // its centre reaches x = 13, past the border at 10
        // One report for one step, although the body is well past the border.
        ASSERT_EQ(border->seen.size(), 1u);
        EXPECT_EQ(border->seen[0], leaving);
        EXPECT_FALSE(staying->isFixed());
        if (behaviour == hkpWorldCinfo::BROADPHASE_BORDER_FIX_ENTITY) {
            EXPECT_TRUE(border->wasFixedWhenCalled[0]);
            EXPECT_EQ(leaving->getWorld(), scene.world);
            scene.world->stepDeltaTime(0.5f);  // a fixed body is not reported again
            EXPECT_EQ(border->seen.size(), 1u);
        } else {
            EXPECT_EQ(leaving->getWorld(), nullptr);
            // The body at the centre is the one left.
            EXPECT_EQ(scene.world->getNumEntities(), 1);
        }
        leaving->removeReference();
    }
}

TEST(hkPhysicsKit, ShapesPresentTheirKitExtentsToRays) {
    struct Case {
        const char* name;
        hkpShape* shape;
        float topY;
    };
    // The shapes are made up front, and each passes once through Add, which takes over its
    // reference. The box and cylinder tops include the convex radius: 1 + 0.05 = 1.05. The
    // capsule's top is its upper point plus its radius: 1.5 + 0.5 = 2.
    const Case cases[] = {
        {"sphere", new hkpSphereShape(0.75f), 0.75f},
        {"box with the default convex radius", new hkpBoxShape({1, 1, 1, 0}), 1.05f},
        {"box without radius", new hkpBoxShape({1, 2, 1, 0}, 0.0f), 2.0f},
        {"capsule between two points", new hkpCapsuleShape({0, -1, 0, 0}, {0, 1.5f, 0, 0}, 0.5f), 2.0f},
        {"cylinder", new hkpCylinderShape({0, -1, 0, 0}, {0, 1, 0, 0}, 0.5f, 0.05f), 1.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.Add(c.shape, {0, 0, 0, 0});
        hkpWorldRayCastOutput out = scene.Ray({0, 10, 0, 0}, {0, -10, 0, 0});
        ASSERT_TRUE(out.hasHit());
        // The ray runs 20 units down from y = 10, so fraction f lies at y = 10 - 20f. A top at
        // 1.05 is met at f = 8.95 / 20 = 0.4475.
        EXPECT_NEAR(10.0f - 20.0f * out.m_hitFraction, c.topY, 2e-3f);
        EXPECT_NEAR(out.m_normal.y, 1.0f, 1e-3f);
        // A shape that is no collection has no piece to name, so the key is the invalid one.
        EXPECT_EQ(out.m_shapeKeys[0], HK_INVALID_SHAPE_KEY);
        EXPECT_EQ(out.m_rootCollidable->getType(), hkpCollidable::BROAD_PHASE_ENTITY);
    }
}

// Ownership is decided by how a shape was created. Shapes on the stack must not be deleted when
// their count reaches zero, while those from new must be.
TEST(hkPhysicsKit, OnlyShapesMadeWithNewBelongToTheirCount) {
    hkpSphereShape onStack(0.5f);
    hkpBoxShape boxOnStack({1, 1, 1, 0});
    hkpSphereShape* made = new hkpSphereShape(0.5f);
    // The mesh is created inside the expression that creates the tree, so the two allocations and
    // constructors interleave. Both must still be recognised as made with new.
    hkpMoppBvTreeShape* tree = new hkpMoppBvTreeShape(new hkpStorageExtendedMeshShape());  // nested news
    EXPECT_FALSE(onStack.isOwnedByCount());
    EXPECT_FALSE(boxOnStack.isOwnedByCount());
    EXPECT_TRUE(made->isOwnedByCount());
    EXPECT_TRUE(tree->isOwnedByCount());
    EXPECT_TRUE(tree->getShapeCollection()->isOwnedByCount());
    // A query shape on the stack survives a stray release.
    onStack.addReference();
    // The count goes from 2 to 1 to 0. The second release would delete a shape from new; here the
    // object stays and its radius can still be read.
    onStack.removeReference();
    onStack.removeReference();
    EXPECT_EQ(onStack.getReferenceCount(), 0);
    EXPECT_EQ(onStack.getRadius(), 0.5f);
    // Returns the mesh's creation reference, which the nested new left with nobody. It comes
    // before the tree's release because the pointer is fetched through the tree.
    const_cast<hkpShapeCollection*>(tree->getShapeCollection())->removeReference();
    tree->removeReference();
    made->removeReference();
}

// Three quads along x at y = 0, subparts 0..2; each subpart's filter word is 100 + its index.
hkpMoppBvTreeShape* MakeQuadTree(int32_t bits = 11) {
    // A square from -1 to 1 in x and z at y = 0, split into two triangles. The loop shifts the x
    // values, those at positions divisible by 3, by 4 per subpart, giving quads centred at x = 0,
    // 4 and 8.
    static const float kVertices[] = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1};
    static const int32_t kIndices[] = {0, 2, 1, 0, 3, 2};
    hkpStorageExtendedMeshShape* mesh = new hkpStorageExtendedMeshShape(bits);
    for (int32_t i = 0; i < 3; ++i) {
        float moved[12];
        for (int v = 0; v < 12; ++v) moved[v] = kVertices[v] + (v % 3 == 0 ? 4.0f * static_cast<float>(i) : 0.0f);
        // The storage copies the arrays.
        EXPECT_TRUE(mesh->addTrianglesSubpart(Subpart(moved, 4, kIndices, 2, 100u + static_cast<uint32_t>(i))));
    }
    // The tree keeps the mesh alive after the release below; the caller receives the tree with one
    // reference to give back or pass on.
    hkpMoppBvTreeShape* tree = new hkpMoppBvTreeShape(mesh);
    mesh->removeReference();
    return tree;
}

TEST(hkPhysicsKit, MeshRaysReportSubpartAndTriangleKeysAndTheShapeFilter) {
    Scene scene;
    // The world takes its own reference, so the one from new is dropped right after. The filter is
    // fetched back through the world because no pointer was kept, and the const_cast is needed
    // since the getter returns it as const.
    scene.world->setCollisionFilter(new RefuseWordFilter(101));
    const_cast<hkpCollisionFilter*>(scene.world->getCollisionFilter())->removeReference();
    scene.Add(MakeQuadTree(), {0, 0, 0, 0});
    // Subpart 2 spans x 7..9; the key names it above 21 bits of triangle index.
    hkpWorldRayCastOutput out = scene.Ray({8.5f, 5, 0.5f, 0}, {8.5f, -5, 0.5f, 0});
    ASSERT_TRUE(out.hasHit());
    // With 11 bits for the subpart, a 32-bit key leaves 21 for the triangle. Shifting by 21 gives
    // the subpart, and the mask 0x1FFFFF keeps the triangle index, which is 0 or 1 in a quad.
    EXPECT_EQ(out.m_shapeKeys[0] >> 21, 2u);
    EXPECT_LT(out.m_shapeKeys[0] & 0x1FFFFFu, 2u);
    // From y = 5 to y = -5 the plane y = 0 lies halfway.
    EXPECT_NEAR(out.m_hitFraction, 0.5f, 1e-4f);
    // Subpart 1 is refused by its word only when the input asks for the shape filter.
    EXPECT_TRUE(scene.Ray({4, 5, 0.5f, 0}, {4, -5, 0.5f, 0}).hasHit());
    // Same ray as above with the shape filter on: subpart 1 carries the word 101, which the filter
    // refuses, and nothing else lies under x = 4.
    EXPECT_FALSE(scene.Ray({4, 5, 0.5f, 0}, {4, -5, 0.5f, 0}, 0, true).hasHit());
    // Keys and the container's words.
    hkpMoppBvTreeShape* tree = MakeQuadTree();
    const hkpTriangleMeshShape* mesh = static_cast<const hkpTriangleMeshShape*>(tree->getShapeCollection());
    // 2 << 21 is 4194304, so this key is 4194305.
    EXPECT_EQ(mesh->makeShapeKey(2, 1), (2u << 21) | 1u);
    EXPECT_EQ(mesh->getCollisionFilterInfo(mesh->makeShapeKey(1, 0)), 101u);
    // A key whose subpart does not exist gives the word 0 instead of reading past the three
    // subparts.
    EXPECT_EQ(mesh->getCollisionFilterInfo(mesh->makeShapeKey(7, 0)), 0u);
    tree->removeReference();
}

TEST(hkPhysicsKit, MeshKeysHoldBeyondTheLibrarysPackedPartNumbers) {
    // 1100 subparts of one triangle each, triangle i under x = 2i .. 2i + 1: more parts than the
    // library's packed tree nodes can number.
    static const int32_t kIndices[] = {0, 2, 1};
    hkpStorageExtendedMeshShape* mesh = new hkpStorageExtendedMeshShape();
    // 1100 subparts still fit the 11 bits of the shape key, which can number 2048.
    for (int32_t i = 0; i < 1100; ++i) {
        const float x = 2.0f * static_cast<float>(i);
        const float vertices[] = {x, 0, 0, x + 1, 0, 0, x, 0, 1};
        ASSERT_TRUE(mesh->addTrianglesSubpart(Subpart(vertices, 3, kIndices, 1)));
    }
    // The last triangle reaches x = 2199, so the default cube of 200 would be far too small; 6000
    // reaches 3000 on each side.
    Scene scene(6000.0f);
    scene.Add(new hkpMoppBvTreeShape(mesh), {0, 0, 0, 0});
    mesh->removeReference();
    // The first and last subparts, and the two on either side of 1024, where a 10-bit part number
    // would wrap back to 0.
    for (int32_t i : {0, 1023, 1024, 1099}) {
        SCOPED_TRACE(i);
        // A quarter in from the right-angled corner along x and z is well inside the triangle,
        // whose slanted edge is where the two offsets add up to 1.
        const float x = 2.0f * static_cast<float>(i) + 0.25f;
        hkpWorldRayCastOutput out = scene.Ray({x, 5, 0.25f, 0}, {x, -5, 0.25f, 0});
        ASSERT_TRUE(out.hasHit());
        // Each subpart has a single triangle, so the low 21 bits are zero and the whole key can be
        // compared.
        EXPECT_EQ(out.m_shapeKeys[0], static_cast<uint32_t>(i) << 21);
    }
}

TEST(hkPhysicsKit, ContactsOnARefusedMeshPieceAreDropped) {
    // Two dropped spheres: the one over subpart 1 (word 101, refused) gets no contact from it.
    Scene scene(200.0f, hkpWorldCinfo::BROADPHASE_BORDER_DO_NOTHING, -9.80665f);
    scene.world->setCollisionFilter(new RefuseWordFilter(101));
    const_cast<hkpCollisionFilter*>(scene.world->getCollisionFilter())->removeReference();
    scene.Add(MakeQuadTree(), {0, 0, 0, 0});
    // Both spheres start with their lowest point at y = 0.2, above a quad each, so the filter word
    // under them is the sole difference.
    hkpRigidBody* held = scene.Add(new hkpSphereShape(0.3f), {0, 0.5f, 0, 0}, hkpMotion::MOTION_DYNAMIC);
    hkpRigidBody* dropped = scene.Add(new hkpSphereShape(0.3f), {4, 0.5f, 0, 0}, hkpMotion::MOTION_DYNAMIC);
    for (int i = 0; i < 60; ++i) scene.world->stepDeltaTime(1.0f / 60.0f);
    // One second passes. Free fall covers about 4.9 units in that time, so the unsupported sphere
    // is far below -1 while the other must still be above the surface.
    EXPECT_GT(held->getPosition().y, 0.0f);
    EXPECT_LT(dropped->getPosition().y, -1.0f);
}

// Bodies of every convex kind dropped onto a rolling mesh, stepped, each frame's positions and
// the points a closest-point query finds around each body written down bit for bit.
std::vector<float> DropOntoRollingMesh() {
    // 24 cells of 0.5 cover -6 to 6 in x and z, giving 25 * 25 = 625 vertices and 1152 triangles.
    constexpr int kCells = 24;
    std::vector<float> vertices;
    std::vector<int32_t> indices;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
            const float fx = 0.5f * static_cast<float>(x - kCells / 2), fz = 0.5f * static_cast<float>(z - kCells / 2);
            vertices.insert(vertices.end(), {fx, 0.6f * std::sin(fx * 0.9f) * std::cos(fz * 0.7f), fz});
        }
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            // Corners of the cell in a grid with kCells + 1 vertices per row: the first cell has a
            // = 0, b = 1, c = 25 and d = 26. The two triangles share the edge from b to c and are
            // wound the same way.
            const int32_t a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    Scene scene(200.0f, hkpWorldCinfo::BROADPHASE_BORDER_DO_NOTHING, -9.80665f);
    hkpStorageExtendedMeshShape* mesh = new hkpStorageExtendedMeshShape(11);
    mesh->addTrianglesSubpart(Subpart(vertices.data(), (kCells + 1) * (kCells + 1), indices.data(), kCells * kCells * 2));
    hkpMoppBvTreeShape* tree = new hkpMoppBvTreeShape(mesh);
    mesh->removeReference();
    scene.Add(tree, {0, 0, 0, 0});
    // A braced list is evaluated from left to right, so the bodies enter the world in the same
    // order in each run. The bitwise comparison of two runs depends on that.
    std::vector<hkpRigidBody*> bodies = {
        scene.Add(new hkpCapsuleShape({0, 0.4f, 0, 0}, {0, 1.2f, 0, 0}, 0.4f), {-3.0f, 1.0f, -2.0f, 0}, hkpMotion::MOTION_DYNAMIC),
        scene.Add(new hkpSphereShape(0.35f), {2.2f, 1.5f, -1.1f, 0}, hkpMotion::MOTION_DYNAMIC),
        scene.Add(new hkpBoxShape({0.5f, 0.2f, 0.3f, 0}, 0.05f), {0.3f, 1.2f, 2.7f, 0}, hkpMotion::MOTION_DYNAMIC),
        scene.Add(new hkpCylinderShape({0, 0, -0.4f, 0}, {0, 0, 0.4f, 0}, 0.3f, 0.02f), {-1.4f, 1.3f, 1.9f, 0},
                  hkpMotion::MOTION_DYNAMIC)};
    bodies[0]->setLinearVelocity({1.5f, 0, 0.5f, 0});
    bodies[1]->setLinearVelocity({-1.0f, 0, 1.0f, 0});
    // Three floats per body and frame, then eight for each point found. Nothing in the run is
    // random, so two recordings differ only if the code under the switches behaves differently.
    std::vector<float> record;
    hkpCollisionInput near;
    near.m_tolerance = 0.1f;
    for (int frame = 0; frame < 90; ++frame) {
        scene.world->stepDeltaTime(1.0f / 30.0f);
        for (hkpRigidBody* body : bodies) {
            const hkVector4 p = body->getPosition();
            record.insert(record.end(), {p.x, p.y, p.z});
            hkpAllCdPointCollector points;
            // Comes after the step on purpose: it sees the pose the next step will start from,
            // which is what lets that step use the query's answers.
            scene.world->getClosestPoints(body->getCollidable(), near, points);
            for (const hkpRootCdPoint& hit : points.getHits()) {
                const hkContactPoint& c = hit.m_contact;
                // The key is stored as a float merely to sit in the same record; both runs convert
                // it alike, so equal keys still compare equal.
                record.insert(record.end(), {c.m_position.x, c.m_position.y, c.m_position.z, c.m_separatingNormal.x,
                                             c.m_separatingNormal.y, c.m_separatingNormal.z, c.getDistance(),
                                             static_cast<float>(hit.m_shapeKeyB)});
            }
        }
    }
    return record;
}

// Runs the same drop with the reach test off and on, then compares the recordings bit for bit and
// the counts against each other. The switches are global, so they are set before each run and left
// on at the end.
TEST(hkPhysicsKit, MeshContactsStayTheSameWhenTrianglesOutOfReachArePassedOver) {
    namespace testing = plat::havok::testing;
    // The reach test alone: a step that reuses its query's answers never looks at the triangles
    // the query passed over.
    testing::SetMeshAnswerReuse(false);
    testing::ResetMeshTriangleCounts();
    testing::SetMeshTriangleCulling(false);
    const std::vector<float> everyTriangle = DropOntoRollingMesh();
    const testing::MeshTriangleCounts unculled = testing::GetMeshTriangleCounts();
    testing::ResetMeshTriangleCounts();
    testing::SetMeshTriangleCulling(true);
    const std::vector<float> reachable = DropOntoRollingMesh();
    const testing::MeshTriangleCounts culled = testing::GetMeshTriangleCounts();
    // Back to the state the other tests expect, before the checks begin; culling was already
    // switched on for the second run.
    testing::ResetMeshTriangleCounts();
    testing::SetMeshAnswerReuse(true);
    EXPECT_EQ(unculled.passedOver, 0);
    // Triangles under the bodies' bounds but out of their reach were passed over, the rest tested.
    EXPECT_GT(culled.passedOver, 0);
    // With the reach test on, a triangle is either tested or passed over. The two together must
    // equal what the run without it tested, so none is lost or counted twice.
    EXPECT_EQ(culled.passedOver + culled.tested, unculled.tested);
    // Every position and every point, bit for bit, and there were points to compare.
    ASSERT_EQ(reachable.size(), everyTriangle.size());
    // The sizes are asserted equal first, because the comparison reads the same number of bytes
    // from both records.
    EXPECT_EQ(std::memcmp(reachable.data(), everyTriangle.data(), reachable.size() * sizeof(float)), 0);
    // 90 frames of 4 bodies with 3 coordinates are 1080 floats. A longer record proves that
    // contact points were in the comparison and not positions alone.
    EXPECT_GT(everyTriangle.size(), 90u * 4u * 3u);
}

// Three parts: the rolling drop with reuse off and on, a resting capsule that is or is not moved
// after its query, and a fine grid where the step's reach test differs from the query's. Reuse may
// change the work done but not a result.
TEST(hkPhysicsKit, StepsReuseTheTriangleAnswersOfAQueryAtTheSamePoseAndKeepTheirContacts) {
    namespace testing = plat::havok::testing;
    // Every frame queries each body's closest points after the step: the capsule's next step
    // meets the same triangles at the same pose.
    testing::SetMeshAnswerReuse(false);
    testing::ResetMeshTriangleCounts();
    const std::vector<float> computed = DropOntoRollingMesh();
    const testing::MeshTriangleCounts walked = testing::GetMeshTriangleCounts();
    EXPECT_EQ(walked.reused, 0);
    EXPECT_EQ(walked.walksSpared, 0);
    testing::SetMeshAnswerReuse(true);
    testing::ResetMeshTriangleCounts();
    const std::vector<float> reused = DropOntoRollingMesh();
    const testing::MeshTriangleCounts spared = testing::GetMeshTriangleCounts();
    EXPECT_GT(spared.reused, 0);
    // Steps that went over a query's leaves or answers instead of the tree handed their
    // per-triangle test exactly the triangles the tree would have given it, and did not look at
    // those their query had passed over.
    EXPECT_GT(spared.walksSpared, 0);
    // The triangles given to the test must agree exactly; the passed-over count may only shrink,
    // since a step working from a query's answers skips what the query already ruled out.
    EXPECT_EQ(spared.tested, walked.tested);
    EXPECT_LT(spared.passedOver, walked.passedOver);
    ASSERT_EQ(reused.size(), computed.size());
    EXPECT_EQ(std::memcmp(reused.data(), computed.data(), reused.size() * sizeof(float)), 0);

    // A capsule resting on a square: answers of a query reach the next step only while the
    // capsule stays where the query saw it.
    static const float kVertices[] = {-2, 0, -2, 2, 0, -2, -2, 0, 2, 2, 0, 2};
    static const int32_t kIndices[] = {0, 2, 1, 1, 2, 3};
    hkpStorageExtendedMeshShape* mesh = new hkpStorageExtendedMeshShape();
    mesh->addTrianglesSubpart(Subpart(kVertices, 4, kIndices, 2));
    Scene scene;
    scene.Add(new hkpMoppBvTreeShape(mesh), {0, 0, 0, 0});
    mesh->removeReference();
    // The capsule's lower end lies at 0.4 - 0.4 = 0, just touching the square, and without gravity
    // it stays there.
    hkpRigidBody* capsule =
        scene.Add(new hkpCapsuleShape({0, 0.4f, 0, 0}, {0, 1.2f, 0, 0}, 0.4f), {0.3f, 0, 0.2f, 0}, hkpMotion::MOTION_DYNAMIC);
    hkpCollisionInput near;
    near.m_tolerance = 0.1f;
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved);
        hkpAllCdPointCollector points;
        scene.world->getClosestPoints(capsule->getCollidable(), near, points);
        EXPECT_GT(points.getNumHits(), 0);
        // The move falls between the query and the step, so the stored answers belong to a pose
        // the capsule no longer has.
        if (moved) capsule->setPosition({-0.2f, 0, 0.1f, 0});
        // Cleared after the query so that the figures read below belong to the step alone.
        testing::ResetMeshTriangleCounts();
        scene.world->stepDeltaTime(1.0f / 60.0f);
        // Compares two truth values: reuse must happen when the capsule stayed and must not when
        // it moved.
        EXPECT_EQ(testing::GetMeshTriangleCounts().reused > 0, !moved);
    }

    // A capsule on a fine grid, its query passing over the triangles in the corners of its box: a
    // step at the query's pose hands its per-triangle test what the tree would, and so does a step
    // whose own reach test would keep what its query passed over (the test turned off in between);
    // both as without the query's answers.
    struct Stepped {
        testing::MeshTriangleCounts query, step;
        hkVector4 position;
    };
    // Builds a new world for each call, so the runs share no stored answers and differ just in the
    // two switches. The grid has 12 by 12 cells of 0.2, small against the capsule's radius of 0.4,
    // so some triangles lie in its box but out of its reach.
    auto stepAfterQuery = [](bool reuse, bool cullStep) {
        constexpr int kCells = 12;
        std::vector<float> vertices;
        std::vector<int32_t> indices;
        for (int z = 0; z <= kCells; ++z)
            for (int x = 0; x <= kCells; ++x)
                vertices.insert(vertices.end(), {0.2f * static_cast<float>(x - kCells / 2), 0.0f, 0.2f * static_cast<float>(z - kCells / 2)});
        for (int z = 0; z < kCells; ++z)
            for (int x = 0; x < kCells; ++x) {
                const int32_t a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        testing::SetMeshAnswerReuse(reuse);
        Scene grid;
        hkpStorageExtendedMeshShape* fine = new hkpStorageExtendedMeshShape();
        fine->addTrianglesSubpart(Subpart(vertices.data(), (kCells + 1) * (kCells + 1), indices.data(), kCells * kCells * 2));
        grid.Add(new hkpMoppBvTreeShape(fine), {0, 0, 0, 0});
        fine->removeReference();
        hkpRigidBody* body =
            grid.Add(new hkpCapsuleShape({0, 0.4f, 0, 0}, {0, 1.2f, 0, 0}, 0.4f), {0.05f, 0, 0.03f, 0}, hkpMotion::MOTION_DYNAMIC);
        hkpCollisionInput tolerance;
        tolerance.m_tolerance = 0.1f;
        Stepped out;
        testing::ResetMeshTriangleCounts();
        hkpAllCdPointCollector points;
        grid.world->getClosestPoints(body->getCollidable(), tolerance, points);
        out.query = testing::GetMeshTriangleCounts();
        // Changed between the query and the step, so the query always culls while the step may
        // not. With it off, the step would itself keep triangles that the query passed over.
        testing::SetMeshTriangleCulling(cullStep);
        testing::ResetMeshTriangleCounts();
        grid.world->stepDeltaTime(1.0f / 60.0f);
        out.step = testing::GetMeshTriangleCounts();
        out.position = body->getPosition();
        // Both switches are global and go back on before the next run or test.
        testing::SetMeshTriangleCulling(true);
        testing::SetMeshAnswerReuse(true);
        return out;
    };
    for (const bool cullStep : {true, false}) {
        SCOPED_TRACE(cullStep);
        const Stepped reusing = stepAfterQuery(true, cullStep);
        const Stepped alone = stepAfterQuery(false, cullStep);
        // Confirms that the setup works: had the query passed nothing over, the two reach tests
        // could not disagree.
        EXPECT_GT(reusing.query.passedOver, 0);
        EXPECT_GT(reusing.step.reused, 0);
        EXPECT_EQ(reusing.step.tested, alone.step.tested);
        EXPECT_EQ(std::memcmp(&reusing.position, &alone.position, sizeof(hkVector4)), 0);
    }
}

// Capsules sliding over a grid while `queryThreads` threads ask each capsule's closest points
// between the steps of the main thread; the capsules' positions after every step.
std::vector<float> SlideCapsulesWhileOthersQuery(int queryThreads) {
    constexpr int kCells = 8;
    std::vector<float> vertices;
    std::vector<int32_t> indices;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) vertices.insert(vertices.end(), {static_cast<float>(x - 4), 0.1f * static_cast<float>(x % 2), static_cast<float>(z - 4)});
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            const int32_t a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    Scene scene(200.0f, hkpWorldCinfo::BROADPHASE_BORDER_DO_NOTHING, -9.80665f);
    hkpStorageExtendedMeshShape* mesh = new hkpStorageExtendedMeshShape();
    mesh->addTrianglesSubpart(Subpart(vertices.data(), (kCells + 1) * (kCells + 1), indices.data(), kCells * kCells * 2));
    scene.Add(new hkpMoppBvTreeShape(mesh), {0, 0, 0, 0});
    mesh->removeReference();
    std::vector<hkpRigidBody*> capsules;
    for (int i = 0; i < 8; ++i) {
        hkpRigidBody* c = scene.Add(new hkpCapsuleShape({0, 0.3f, 0, 0}, {0, 1.0f, 0, 0}, 0.3f),
                                    {-3.0f + 0.8f * static_cast<float>(i), 0.2f, -3.0f + 0.7f * static_cast<float>(i), 0},
                                    hkpMotion::MOTION_DYNAMIC);
        // The sideways speed falls by 0.1 per capsule, from 0.5 to -0.2, so the capsules take
        // different paths over the ridges.
        c->setLinearVelocity({0.8f, 0, 0.5f - 0.1f * static_cast<float>(i), 0});
        capsules.push_back(c);
    }
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < queryThreads; ++t)
        threads.emplace_back([&, t] {
            hkpCollisionInput near;
            near.m_tolerance = 0.1f;
            // Starts at the thread's own number, so the threads begin on different capsules and
            // then go round them in turn until told to stop.
            for (size_t n = static_cast<size_t>(t); !done.load(); ++n) {
                hkpAllCdPointCollector points;
                scene.world->getClosestPoints(capsules[n % capsules.size()]->getCollidable(), near, points);
            }
        });
    std::vector<float> record;
    for (int frame = 0; frame < 60; ++frame) {
        scene.world->stepDeltaTime(1.0f / 60.0f);
        for (hkpRigidBody* c : capsules) {
            const hkVector4 p = c->getPosition();
            record.insert(record.end(), {p.x, p.y, p.z});
        }
    }
    // Must be set before the joins, or the loops would not end. The joins in turn come before the
    // scene goes out of scope, as the threads use its world.
    done = true;
    for (std::thread& th : threads) th.join();
    return record;
}

// 40 capsules walking over a grid for 540 frames, each queried after every step but the first ten
// only for the first 20 frames (their answers age out and are dropped after 512 steps while the
// others' stay); the capsules' positions after every step.
std::vector<float> WalkManyCapsules(plat::havok::testing::MeshTriangleCounts* counts) {
    namespace kit = plat::havok::testing;
    // 16 cells of 1 cover -8 to 8.
    constexpr int kCells = 16;
    std::vector<float> vertices;
    std::vector<int32_t> indices;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
            const float fx = static_cast<float>(x - kCells / 2), fz = static_cast<float>(z - kCells / 2);
            vertices.insert(vertices.end(), {fx, 0.2f * std::sin(fx * 0.7f + fz * 0.3f), fz});
        }
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            const int32_t a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    Scene scene(200.0f, hkpWorldCinfo::BROADPHASE_BORDER_DO_NOTHING, -9.80665f);
    hkpStorageExtendedMeshShape* mesh = new hkpStorageExtendedMeshShape();
    mesh->addTrianglesSubpart(Subpart(vertices.data(), (kCells + 1) * (kCells + 1), indices.data(), kCells * kCells * 2));
    scene.Add(new hkpMoppBvTreeShape(mesh), {0, 0, 0, 0});
    mesh->removeReference();
    std::vector<hkpRigidBody*> capsules;
    for (int i = 0; i < 40; ++i) {
        // Eight columns 1.5 apart and five rows 2.5 apart: capsule 39 stands at x = 4.5, z = 4,
        // inside the grid.
        const float x = -6.0f + 1.5f * static_cast<float>(i % 8), z = -6.0f + 2.5f * static_cast<float>(i / 8);
        capsules.push_back(scene.Add(new hkpCapsuleShape({0, 0.3f, 0, 0}, {0, 1.0f, 0, 0}, 0.3f), {x, 0.3f, z, 0}, hkpMotion::MOTION_DYNAMIC));
        // The index serves as an angle in radians, giving each capsule the same speed of 0.3 in
        // its own direction.
        capsules.back()->setLinearVelocity({0.3f * std::cos(static_cast<float>(i)), 0, 0.3f * std::sin(static_cast<float>(i)), 0});
    }
    hkpCollisionInput near;
    near.m_tolerance = 0.1f;
    kit::ResetMeshTriangleCounts();
    std::vector<float> record;
    for (int frame = 0; frame < 540; ++frame) {
        scene.world->stepDeltaTime(1.0f / 30.0f);
        for (size_t i = 0; i < capsules.size(); ++i) {
            const hkVector4 p = capsules[i]->getPosition();
            record.insert(record.end(), {p.x, p.y, p.z});
            // The first ten are queried in frames 0 to 19 and then left alone for 520 steps, just
            // more than the 512 after which their answers are dropped. The run therefore includes
            // the dropping itself.
            if (i < 10 && frame >= 20) continue;
            hkpAllCdPointCollector points;
            scene.world->getClosestPoints(capsules[i]->getCollidable(), near, points);
        }
    }
    *counts = kit::GetMeshTriangleCounts();
    return record;
}

TEST(hkPhysicsKit, ManyShapesKeepTheirOwnAnswersWhileOthersAreDropped) {
    namespace kit = plat::havok::testing;
    kit::MeshTriangleCounts computed, reused;
    kit::SetMeshAnswerReuse(false);
    const std::vector<float> alone = WalkManyCapsules(&computed);
    kit::SetMeshAnswerReuse(true);
    const std::vector<float> answered = WalkManyCapsules(&reused);
    EXPECT_EQ(computed.reused, 0);
    // Most steps of the 30 capsules still queried take their query's answers.
    EXPECT_GT(reused.reused, 30 * 400);
    EXPECT_EQ(reused.tested, computed.tested);
    ASSERT_EQ(answered.size(), alone.size());
    EXPECT_EQ(std::memcmp(answered.data(), alone.data(), alone.size() * sizeof(float)), 0);
}

// Compares a run with four querying threads against one with none, bit for bit, so a query that
// disturbed a step even slightly would show.
TEST(hkPhysicsKit, QueriesOnOtherThreadsBetweenStepsLeaveTheStepsAsTheyWere) {
    const std::vector<float> alone = SlideCapsulesWhileOthersQuery(0);
    const std::vector<float> queried = SlideCapsulesWhileOthersQuery(4);
    ASSERT_EQ(queried.size(), alone.size());
    EXPECT_EQ(std::memcmp(queried.data(), alone.data(), alone.size() * sizeof(float)), 0);
}

// One part is used for the three attempts, and just its index pointer changes. With three vertices
// the valid indices are 0 to 2.
TEST(hkPhysicsKit, MeshSubpartsWithBadArraysAreRefused) {
    hkpStorageExtendedMeshShape* mesh = new hkpStorageExtendedMeshShape();
    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Index 3 is the first one past the end.
    const int32_t outOfRange[3] = {0, 1, 3};
    const int32_t negative[3] = {0, -1, 2};
    hkpTriangleMeshShape::TrianglesSubpart part = Subpart(vertices, 3, outOfRange, 1);
    EXPECT_FALSE(mesh->addTrianglesSubpart(part));
    part.m_indexBase = negative;
    EXPECT_FALSE(mesh->addTrianglesSubpart(part));
    part.m_indexBase = nullptr;
    EXPECT_FALSE(mesh->addTrianglesSubpart(part));
    // A refused part leaves nothing behind in the mesh.
    EXPECT_EQ(mesh->getNumTrianglesSubparts(), 0);
    mesh->removeReference();
}

// Puts a refused sphere in front of an allowed one and asks the same question by ray, phantom and
// sweep. In each case the answer must be the body with the word 1.
TEST(hkPhysicsKit, FilterDecidesRaysPhantomOverlapsAndSweeps) {
    Scene scene;
    scene.world->setCollisionFilter(new RefuseWordFilter(7));
    const_cast<hkpCollisionFilter*>(scene.world->getCollisionFilter())->removeReference();
    scene.Add(new hkpSphereShape(0.5f), {0, 0, 0, 0}, hkpMotion::MOTION_FIXED, 7);   // refused
    scene.Add(new hkpSphereShape(0.5f), {0, -3, 0, 0}, hkpMotion::MOTION_FIXED, 1);  // allowed
    // Going down, the ray meets the refused sphere first, at y = 0.5. It must pass through it and
    // stop at the allowed one, at y = -2.5.
    hkpWorldRayCastOutput out = scene.Ray({0, 5, 0, 0}, {0, -5, 0, 0});
    ASSERT_TRUE(out.hasHit());
    EXPECT_EQ(out.m_rootCollidable->getCollisionFilterInfo(), 1u);

    // The box spans y from -4 to 1 and so covers both spheres; the filter alone decides which is
    // listed.
    hkpAabbPhantom* phantom = new hkpAabbPhantom({{-1, -4, -1, 0}, {1, 1, 1, 0}}, 2);
    scene.world->addPhantom(phantom);
    scene.world->stepDeltaTime(0.01f);
    std::vector<const hkpCollidable*> overlaps = phantom->getOverlappingCollidables();
    ASSERT_EQ(overlaps.size(), 1u);
    EXPECT_EQ(overlaps[0]->getCollisionFilterInfo(), 1u);
    scene.world->removePhantom(phantom);
    phantom->removeReference();

    hkpSphereShape* probe = new hkpSphereShape(0.25f);
    hkTransform at = hkTransform::identity();
    at.m_translation = {0, 5, 0, 0};
    // Takes the address of the transform, so that variable must stay alive while the query is in
    // use.
    hkpCollidable query(probe, &at);
    hkpLinearCastInput input;
    input.m_to = {0, -5, 0, 0};
    hkpAllCdPointCollector cast;
    scene.world->linearCast(&query, input, cast);
    ASSERT_EQ(cast.getNumHits(), 1);
    EXPECT_EQ(cast.getHits()[0].m_rootCollidableB->getCollisionFilterInfo(), 1u);
    probe->removeReference();
}

TEST(hkPhysicsKit, RaysHitPhantomsAsPhantoms) {
    Scene scene;
    hkpSphereShape* shape = new hkpSphereShape(1.0f);
    hkpSimpleShapePhantom* phantom = new hkpSimpleShapePhantom(shape, hkTransform::identity(), 0);
    // The phantom holds the shape from here on.
    shape->removeReference();
    scene.world->addPhantom(phantom);
    hkpWorldRayCastOutput out = scene.Ray({0, 5, 0, 0}, {0, -5, 0, 0});
    ASSERT_TRUE(out.hasHit());
    EXPECT_EQ(out.m_rootCollidable->getType(), hkpCollidable::BROAD_PHASE_PHANTOM);
    // The owner leads from the collidable back to the phantom object itself.
    EXPECT_EQ(out.m_rootCollidable->getOwner(), phantom);
    // Gives up the creation reference while the phantom is still in the world, which goes on
    // holding it.
    phantom->removeReference();
}

// Keeps every point; sets its early-out to -0.0 after `stopAfter` points.
class StoppingCollector : public hkpCdPointCollector {
public:
    explicit StoppingCollector(int stopAfter) : m_stopAfter(stopAfter) {}
    void addCdPoint(const hkpCdPoint& point) override {
        points.push_back(hkpRootCdPoint::fromCdPoint(point));
        // -0.0 compares equal to 0, so a plain "less than zero" test would miss it; the cast has
        // to look at the sign bit to stop here.
        if (static_cast<int>(points.size()) >= m_stopAfter) m_earlyOutDistance = -0.0f;
    }
    std::vector<hkpRootCdPoint> points;
    int m_stopAfter;
};

TEST(hkPhysicsKit, LinearCastReportsStartPointsCastPointsAndStopsOnNegativeEarlyOut) {
    Scene scene;
    scene.Add(new hkpBoxShape({1, 1, 1, 0}), {0, 0, 0, 0});       // touched at the start
    scene.Add(new hkpBoxShape({1, 1, 1, 0}), {5, 0, 0, 0});
    scene.Add(new hkpBoxShape({1, 1, 1, 0}), {10, 0, 0, 0});
    hkpSphereShape* sphere = new hkpSphereShape(0.5f);
    hkTransform at = hkTransform::identity();
    // The centre at x = 0.5 lies inside the first box, which reaches 1.05, so the sphere starts in
    // penetration.
    at.m_translation = {0.5f, 0, 0, 0};
    hkpCollidable query(sphere, &at);
    hkpLinearCastInput input;
    // 20 units along x, past the boxes at 5 and 10.
    input.m_to = {20.5f, 0, 0, 0};

    hkpAllCdPointCollector cast, start;
    // The optional second collector receives what the shape touches before it moves, with signed
    // distances. The first receives points along the way, where the distance field holds the
    // fraction of the path.
    scene.world->linearCast(&query, input, cast, &start);
    ASSERT_EQ(start.getNumHits(), 1);
    EXPECT_LT(start.getHits()[0].m_contact.getDistance(), 0.0f);  // penetrating: a signed distance
    EXPECT_NEAR(start.getHits()[0].m_rootCollidableB->getTransform()->m_translation.x, 0.0f, 1e-6f);
    cast.sortHits();
    // The boxes at 5 and 10 are certain; the count is left open for points on the box touched at
    // the start.
    ASSERT_GE(cast.getNumHits(), 2);
    // The sphere touches the box at x = 5 when its centre reaches 5 - 1.05 - 0.5.
    const float first = (5.0f - 1.55f - 0.5f) / 20.0f;
    // Looks the box up by position, since its place in the list is not fixed. The exact comparison
    // works because 5 was stored and not computed. Its expected fraction is 2.95 / 20 = 0.1475.
    int32_t at5 = -1;
    for (int32_t i = 0; i < cast.getNumHits(); ++i)
        if (cast.getHits()[i].m_rootCollidableB->getTransform()->m_translation.x == 5.0f) at5 = i;
    ASSERT_GE(at5, 0);
    EXPECT_NEAR(cast.getHits()[at5].m_contact.getDistance(), first, 1e-3f);
    EXPECT_EQ(cast.getHits()[at5].m_rootCollidableA, &query);
    EXPECT_EQ(cast.getHits()[at5].m_shapeKeyB, HK_INVALID_SHAPE_KEY);

    hkpClosestCdPointCollector closest;
    scene.world->linearCast(&query, input, closest);
    ASSERT_TRUE(closest.hasHit());
    // An upper bound only, because the box overlapped at the start may give a smaller fraction.
    EXPECT_LE(closest.getHit().m_contact.getDistance(), first + 1e-3f);

    StoppingCollector stopper(1);
    scene.world->linearCast(&query, input, stopper);
    // Two more boxes lie ahead, so a single point shows that the cast stopped when told.
    EXPECT_EQ(stopper.points.size(), 1u);

    // Zero length: what the shape overlaps at its pose, as cast points of fraction 0.
    hkpAllCdPointCollector overlap;
    // Start and end coincide, so there is no path and just the first box is overlapped.
    input.m_to = at.m_translation;
    scene.world->linearCast(&query, input, overlap);
    ASSERT_EQ(overlap.getNumHits(), 1);
    EXPECT_EQ(overlap.getHits()[0].m_contact.getDistance(), 0.0f);
    sphere->removeReference();
}

// Counts below, at and past the collector's inline room: every point is kept in arrival order, and
// sorting gives nearest first with ties in arrival order, as a stable sort of the same points.
TEST(hkPhysicsKit, AllPointCollectorKeepsAndSortsEveryPointWithinAndPastItsInlineRoom) {
    hkpAllCdPointCollector collector;
    // kInlineHits and one more sit on either side of the point where the inline room runs out.
    for (const int count : {0, 1, 3, hkpAllCdPointCollector::kInlineHits, hkpAllCdPointCollector::kInlineHits + 1, 20}) {
        SCOPED_TRACE(count);
        // The one collector serves all the counts, so this also checks that nothing from the
        // previous round stays behind.
        collector.reset();
        std::vector<hkpRootCdPoint> expected;
        for (int i = 0; i < count; ++i) {
            hkpCdPoint point;
            point.m_contact.m_position = {static_cast<float>(i), 0, 0, 0};              // the arrival order
            // The fourth component is the distance. The values run 0, 2, 4, 1, 3 and then repeat,
            // so ties begin at the sixth point.
            point.m_contact.m_separatingNormal = {0, 1, 0, static_cast<float>((i * 7) % 5)};  // ties
            collector.addCdPoint(point);
            expected.push_back(hkpRootCdPoint::fromCdPoint(point));
        }
        ASSERT_EQ(collector.getNumHits(), count);
        ASSERT_EQ(collector.hasHit(), count > 0);
        for (int i = 0; i < count; ++i) EXPECT_EQ(collector.getHits()[static_cast<size_t>(i)].m_contact.m_position.x, static_cast<float>(i));
        collector.sortHits();
        std::stable_sort(expected.begin(), expected.end(), [](const hkpRootCdPoint& a, const hkpRootCdPoint& b) {
            return a.m_contact.getDistance() < b.m_contact.getDistance();
        });
        ASSERT_EQ(collector.getHits().size(), expected.size());
        size_t at = 0;
        for (const hkpRootCdPoint& hit : collector.getHits()) {
            // The x value is the arrival number, so it tells points of equal distance apart and
            // shows whether their order was kept.
            EXPECT_EQ(hit.m_contact.m_position.x, expected[at].m_contact.m_position.x) << at;
            ++at;
        }
    }
}

TEST(hkPhysicsKit, QueriesFromSeveralThreadsAgree) {
    Scene scene;
    scene.Add(MakeQuadTree(), {0, 0, 0, 0});
    // The spheres stand at z = 5, clear of the ray at z = 0.5; they give the world more bodies
    // without changing the answer.
    for (int i = 0; i < 20; ++i) scene.Add(new hkpSphereShape(0.3f), {static_cast<float>(i) - 10.0f, 3, 5, 0});
    const hkpWorldRayCastOutput expected = scene.Ray({4, 5, 0.5f, 0}, {4, -5, 0.5f, 0});
    ASSERT_TRUE(expected.hasHit());
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread writes to its own element, so the counters
    // need no lock.
    std::vector<int> agreed(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int n = 0; n < 200; ++n) {
                hkpWorldRayCastOutput out = scene.Ray({4, 5, 0.5f, 0}, {4, -5, 0.5f, 0});
                // A hit on the right body with another triangle's key does not count as agreement.
                if (out.m_rootCollidable == expected.m_rootCollidable && out.m_shapeKeys[0] == expected.m_shapeKeys[0]) ++agreed[t];
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(agreed, (std::vector<int>{200, 200, 200, 200}));
}

// Asks, from another thread, whether the world's query lock is free while the broad phase asks
// the filter about a new pair.
class QueryLockProbeFilter : public hkpNullCollisionFilter {
public:
    bool isCollisionEnabled(const hkpCollidable&, const hkpCollidable&) const override {
        bool freeElsewhere = false;
        // The attempt has to come from another thread: the calling one may already hold the lock,
        // and its own try would not show whether others are kept out.
        std::thread probe([&] {
            freeElsewhere = world->getQueryLock().try_lock();
            // Released at once, on the thread that took it, so the probe does not block the world.
            if (freeElsewhere) world->getQueryLock().unlock();
        });
        // The join makes the result ready to read. The probe does not wait for the lock, so
        // joining it here cannot hang on a lock the caller holds.
        probe.join();
        ++asked;
        if (freeElsewhere) ++unguarded;
        return true;
    }
    using hkpNullCollisionFilter::isCollisionEnabled;
    hkpWorld* world = nullptr;
    // Mutable because the filter's callback is const.
    mutable int asked = 0;
    mutable int unguarded = 0;
};

TEST(hkPhysicsKit, BroadPhaseChangesRunBehindTheQueryLock) {
    Scene scene;
    QueryLockProbeFilter* filter = new QueryLockProbeFilter();
    // Set before the filter is installed, since the callback uses the pointer without a check.
    filter->world = scene.world;
    scene.world->setCollisionFilter(filter);
    filter->removeReference();
    scene.Add(new hkpBoxShape({5, 1, 5, 0}), {0, 0, 0, 0});
    // The sphere's lowest point is at 1.2 - 0.5 = 0.7, below the box's top at 1.05, so the bounds
    // overlap and the filter is asked during the add.
    hkpRigidBody* body = scene.Add(new hkpSphereShape(0.5f), {0, 1.2f, 0, 0}, hkpMotion::MOTION_DYNAMIC);  // a new pair
    const int afterAdd = filter->asked;
    EXPECT_GT(afterAdd, 0);
    // At x = 20 the sphere is far beyond the box, which ends near 5, so the pair dissolves and
    // must be formed again by the next move.
    body->setPosition({20, 1.2f, 0, 0});
    body->setPosition({1, 1.2f, 0, 0});  // the pair forms again on the move
    EXPECT_GT(filter->asked, afterAdd);
    // The counts above prove that the filter was asked, which keeps this zero from passing on no
    // calls at all.
    EXPECT_EQ(filter->unguarded, 0);
}

TEST(hkPhysicsKit, EntitiesBelongToOneWorldAndMotionTypesChangeInPlace) {
    Scene a, b;
    hkpRigidBody* body = a.Add(new hkpSphereShape(0.5f), {0, 0, 0, 0}, hkpMotion::MOTION_DYNAMIC);
    // A body in one world is refused by another, and the second world cannot remove it either; the
    // first one's hold is unaffected.
    EXPECT_EQ(b.world->addEntity(body), nullptr);
    EXPECT_EQ(b.world->removeEntity(body), HK_FAILURE);
    // Changed while the body is in the world. With a velocity of 1 a moving body would be at x = 1
    // after the step; a fixed one stays at 0.
    body->setMotionType(hkpMotion::MOTION_FIXED);
    body->setLinearVelocity({1, 0, 0, 0});
    a.world->stepDeltaTime(1.0f);
    EXPECT_EQ(body->getPosition().x, 0.0f);
    EXPECT_TRUE(a.Ray({0, 5, 0, 0}, {0, -5, 0, 0}).hasHit());  // still in the broad phase
    // The copy takes over the motion type but not the world, so its one reference belongs to the
    // test and is released here.
    hkpRigidBody* copy = body->clone();
    EXPECT_EQ(copy->getWorld(), nullptr);
    EXPECT_EQ(copy->getMotionType(), hkpMotion::MOTION_FIXED);
    copy->removeReference();
}

}  // namespace hkPhysicsKitTest
