// A frame of the character proxies' own work: 80 ordinary characters (each in its own system
// group) standing on a flat floor, each one's pre-step (filter, pin, speed, target) and post-step
// (ground probe, snap, gravity mode, contacts, supports). The physics step between them is not timed: its cost belongs to the physics layer.
#include <cmath>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "BenchCheck.h"
#include "GameInPlayBench.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/Body/PXKeyframedRigidBody.h"
#include "Title/Source/Physics/PXWorld.h"

namespace ChrPhysicalProxyBench {

// Sets up a floor body and a grid of test characters inside a running game, then times two passes
// over them. RunInPlay hands the callback the game, whose physics world receives the floor before
// the proxies enter. One untimed pass of both steps shows that the probes reach the floor, and the
// timed loop then repeats the same calls. Teardown runs the other way, characters first and floor
// last.
constexpr zk_float32 kDt = 1.0f / 30.0f;
constexpr zk_int32 kCharacters = 80;

void BM_ProxyStepsFlatFloor80(benchmark::State& state) {
    GameInPlayBench::RunInPlay(state, [&](GameManagerImp* game, GameFrameRecord&) {
        PXWorld* world = game->GetPhysicsWorld();
        if (world == nullptr) {
            state.SkipWithError("no physics world");
            return;
        }
        PXFixedRigidBody floor;
        // The box is given by half extents, so it is 0.2 thick; with its centre at y = -0.1 its
        // top face lies at y = 0, the height at which the characters are placed.
        hkpBoxShape* shape = new hkpBoxShape(hkVector4{60.0f, 0.1f, 60.0f, 0.0f}, 0.0f);
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = hkVector4{0.0f, -0.1f, 0.0f, 0.0f};
        info.m_motionType = hkpMotion::MOTION_FIXED;
        floor.CreateBody(info);
        // The body holds its own reference to the shape by now, so the one from new can be
        // dropped; doing this before CreateBody would destroy the shape too early.
        shape->removeReference();
        floor.SetCollisionFilterInfo(12);
        world->AddEntity(&floor);

        std::vector<std::unique_ptr<ChrProxyTestCharacter>> characters;
        for (zk_int32 i = 0; i < kCharacters; ++i) {
            // Ten columns and eight rows, 3 units apart: i = 37 gives column 7 and row 3, so x = 6
            // and z = -3.
            const Vector4 at{static_cast<zk_float32>(i % 10) * 3.0f - 15.0f, 0.0f,
                             static_cast<zk_float32>(i / 10) * 3.0f - 12.0f, 1.0f};
            characters.push_back(std::make_unique<ChrProxyTestCharacter>(1, static_cast<zk_uint32>(i + 1)));
            characters.back()->Place(at);
            if (!characters.back()->proxy.Initialise()) {
                state.SkipWithError("a proxy did not initialise");
                characters.clear();
                world->RemoveEntity(&floor);
                return;
            }
            characters.back()->proxy.EnterWorld();
        }
        for (auto& c : characters) c->proxy.PreStep(kDt);
        for (auto& c : characters) c->proxy.PostStep(kDt);
        bool grounded = true;
        for (auto& c : characters) grounded = grounded && c->proxy.IsGroundFound();
        ZKBench::Require(grounded, "every proxy found the floor under it");
        for (auto _ : state) {
            for (auto& c : characters) c->proxy.PreStep(kDt);
            for (auto& c : characters) c->proxy.PostStep(kDt);
        }
        state.SetItemsProcessed(state.iterations() * kCharacters);
        characters.clear();
        // The world was given the address of this local floor, so the floor has to leave it before
        // the callback returns.
        world->RemoveEntity(&floor);
    });
}
BENCHMARK(BM_ProxyStepsFlatFloor80)->Unit(benchmark::kMicrosecond);

}  // namespace ChrPhysicalProxyBench
