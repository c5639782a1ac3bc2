// A frame of the character proxies' own work: 80 characters standing on a flat floor, each one's
// pre-step (filter, pin, speed, target) and post-step (ground probe, snap, gravity mode, contacts,
// supports). The physics step between them is not timed: its cost belongs to the physics layer.
#include <cmath>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "GameInPlayBench.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/ChrPhysicalProxy.h"
#include "Title/Source/Game/Physics/PXEntity.h"
#include "Title/Source/Game/Physics/PXKeyframedRigidBody.h"
#include "Title/Source/Game/Physics/PXWorld.h"

namespace ChrPhysicalProxyBench {

constexpr zk_float32 kDt = 1.0f / 30.0f;
constexpr zk_int32 kCharacters = 80;

// An ordinary character (type 1) with its own records, in its own system group.
class BenchCharacter : public CharacterCtrl {
public:
    BenchCharacter(zk_uint32 group, const Vector4& position) : CharacterCtrl(ZKKR::GetDefaultHeap(), 7, 1) {
        SetChrType(1);
        m_attributeRecord = &attributes;
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_targetRecord = &target;
        m_operator = &op;
        SetCollisionSystemGroup(group);
        Matrix44 m = Matrix44::Identity();
        m.row[3] = position;
        SetWorldMatrix(m);
    }
    ~BenchCharacter() override {
        proxy.Finalise();
        m_attributeRecord = nullptr;
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_operator = nullptr;
    }
    ChrAttributeRecord attributes;
    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    CharacterOperator op;
    ChrPhysicalProxy proxy{this};
};

void BM_ProxyStepsFlatFloor80(benchmark::State& state) {
    GameInPlayBench::RunInPlay(state, [&](GameManagerImp* game, GameFrameRecord&) {
        PXWorld* world = game->GetPhysicsWorld();
        if (world == nullptr) {
            state.SkipWithError("no physics world");
            return;
        }
        PXFixedRigidBody floor;
        hkpBoxShape* shape = new hkpBoxShape(hkVector4{60.0f, 0.1f, 60.0f, 0.0f}, 0.0f);
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = hkVector4{0.0f, -0.1f, 0.0f, 0.0f};
        info.m_motionType = hkpMotion::MOTION_FIXED;
        floor.CreateBody(info);
        shape->removeReference();
        floor.SetCollisionFilterInfo(12);
        world->AddEntity(&floor);

        std::vector<std::unique_ptr<BenchCharacter>> characters;
        for (zk_int32 i = 0; i < kCharacters; ++i) {
            const Vector4 at{static_cast<zk_float32>(i % 10) * 3.0f - 15.0f, 0.0f,
                             static_cast<zk_float32>(i / 10) * 3.0f - 12.0f, 1.0f};
            characters.push_back(std::make_unique<BenchCharacter>(static_cast<zk_uint32>(i + 1), at));
            if (!characters.back()->proxy.Initialise()) {
                state.SkipWithError("a proxy did not initialise");
                characters.clear();
                world->RemoveEntity(&floor);
                return;
            }
            characters.back()->proxy.EnterWorld();
        }
        for (auto _ : state) {
            for (auto& c : characters) c->proxy.PreStep(kDt);
            for (auto& c : characters) c->proxy.PostStep(kDt);
        }
        state.SetItemsProcessed(state.iterations() * kCharacters);
        characters.clear();
        world->RemoveEntity(&floor);
    });
}
BENCHMARK(BM_ProxyStepsFlatFloor80)->Unit(benchmark::kMicrosecond);

}  // namespace ChrPhysicalProxyBench
