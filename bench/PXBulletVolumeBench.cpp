// Attack volumes at game scale: 50 rigid bullet volumes sliding through a field of 100 fixed
// boxes and 20 box phantoms turning 30 degrees a frame (3 sub-steps each) through the same field,
// each collecting its events every frame. One iteration is one frame: targets, begin step, the
// world's step, the sweeps and the collection.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <cmath>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Source/Physics/Body/PXBulletBase.h"
#include "Title/Source/Physics/Body/PXPhantom.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"

namespace PXBulletVolumeBench {

// Builds a physics world full of moving hit volumes and plays it frame by frame. The constructor
// fills the world, Frame drives one complete step and returns the number of events collected, and
// the destructor takes everything out again. The world gets raw pointers while the vectors own the
// objects, so each object must stay in its vector until it has been removed from the world. The
// benchmark plays 15 frames first to prove that events occur, then times further frames with the
// same running frame number.
struct Field {
    Field() : system(ZKKR::GetDefaultHeap()), world(ZKKR::GetDefaultHeap()) {
        world.Initialize(PXWorld::Params{&system, 6000.0f});
        for (int i = 0; i < 100; ++i) {
            auto box = std::make_unique<PXRigidBody>();
            hkpBoxShape* shape = new hkpBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
            hkpRigidBodyCinfo info;
            info.m_shape = shape;
            // Ten boxes per row, 3 apart in x and z: box 37 stands at x = 21, z = 9.
            info.m_position = {static_cast<float>(i % 10) * 3.0f, 0.0f, static_cast<float>(i / 10) * 3.0f, 0.0f};
            info.m_motionType = hkpMotion::MOTION_FIXED;
            box->CreateBody(info);
            // Drops the reference from new; the body holds its own, so the shape lives as long as
            // the body.
            shape->removeReference();
            world.AddEntity(box.get());
            boxes.push_back(std::move(box));
        }
        for (int i = 0; i < 50; ++i) {
            auto v = std::make_unique<PXBulletRigidBody>(ZKKR::GetDefaultHeap());
            PXBulletSetup setup;
            // Only ten z lanes exist for 50 volumes, so five start at the same place in each lane
            // and travel together.
            setup.position = {0.0f, 0.0f, static_cast<float>(i % 10) * 3.0f, 0.0f};
            setup.shape.kind = 0;
            setup.shape.radius = 0.6f;
            setup.categoryBits = 1;
            v->Create(setup);
            world.AddEntity(v.get());
            volumes.push_back(std::move(v));
        }
        for (int i = 0; i < 20; ++i) {
            auto p = std::make_unique<PXBulletPhantom>(ZKKR::GetDefaultHeap());
            PXBulletSetup setup;
            // Two rows of ten, at z = 1.5 and z = 10.5, each halfway between two rows of boxes.
            setup.position = {static_cast<float>(i % 10) * 3.0f, 0.0f, 1.5f + static_cast<float>(i / 10) * 9.0f, 0.0f};
            setup.shape.kind = 2;
            setup.shape.radius = 1.5f;
            setup.shape.pointA[0] = 0.2f;
            setup.shape.pointA[1] = 0.2f;
            setup.categoryBits = 1;
            p->Create(setup);
            world.AddEntity(p.get());
            phantoms.push_back(std::move(p));
        }
    }
    // Runs before the members are destroyed, so the world lets go of each entity while it is still
    // alive.
    ~Field() {
        for (auto& p : phantoms) world.RemoveEntity(p.get());
        for (auto& v : volumes) world.RemoveEntity(v.get());
        for (auto& b : boxes) world.RemoveEntity(b.get());
    }

    size_t Frame(int frame) {
        const float dt = 1.0f / 30.0f;
        // Moves 0.5 per frame from 0 to 29.5, past the last boxes at x = 27, then jumps back to 0
        // at frame 60.
        const float x = static_cast<float>(frame % 60) * 0.5f;
        // A quaternion takes half the angle, hence 360 and not 180 as divisor. Frame 3 means a
        // turn of 90 degrees, so half is 45 degrees and both sine and cosine are about 0.707.
        const double half = static_cast<double>(frame % 12) * 30.0 * 3.14159265358979323846 / 360.0;
        const Vector4 turn{0.0f, static_cast<float>(std::sin(half)), 0.0f, static_cast<float>(std::cos(half))};
        for (size_t i = 0; i < volumes.size(); ++i)
            volumes[i]->SetTargetPosition({x, 0.0f, static_cast<float>(i % 10) * 3.0f, 0.0f});
        // Passing back the phantom's own target position makes it turn on the spot.
        for (auto& p : phantoms) p->SetTargetPose(p->GetTargetPosition(), turn);
        // Targets are set before BeginStep, and EndStep follows the finished world step, so each
        // volume sees its new target first and collects last.
        for (auto& v : volumes) v->BeginStep(dt);
        for (auto& p : phantoms) p->BeginStep(dt);
        world.StartStep(dt);
        world.FinishStep();
        // Both kinds of volume report into this one list, so it is emptied once per frame, before
        // the first EndStep.
        events.clear();
        for (auto& v : volumes) v->EndStep(dt, &events);
        for (auto& p : phantoms) p->EndStep(dt, &events);
        return events.size();
    }

    PXSystem system;
    PXWorld world;
    std::vector<std::unique_ptr<PXRigidBody>> boxes;
    std::vector<std::unique_ptr<PXBulletRigidBody>> volumes;
    std::vector<std::unique_ptr<PXBulletPhantom>> phantoms;
    PXBulletHitEventList events;
};

void BM_BulletVolumesFrame(benchmark::State& state) {
    Field field;
    int frame = 0;
    size_t events = 0;
    // A sweep through the field crosses boxes within its first half-second.
    for (int i = 0; i < 15; ++i) events += field.Frame(frame++);
    ZKBench::Require(events > 0, "the volumes and phantoms met the boxes");
    for (auto _ : state) events += field.Frame(frame++);
    // Both events and frame include the 15 warm-up frames, so the quotient is a true average over
    // all frames played.
    state.counters["events/frame"] = benchmark::Counter(static_cast<double>(events) / static_cast<double>(frame));
}
BENCHMARK(BM_BulletVolumesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace PXBulletVolumeBench
