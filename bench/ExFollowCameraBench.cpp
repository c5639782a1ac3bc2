// One follow-camera update in a small physics scene: a wall beside the orbit (the side probes hit
// it), a ceiling slab above and a floor of layout type 40 below (the floor probe finds it), the
// character at the origin, the stick turning the camera. Three variants: the normal mode (three
// camera casts and the floor probe), side avoidance (the final cast, two side probes and the floor
// probe), and the normal mode in a game without a physics world (every cast answers at once), which
// shows the physics share. Counters: "new_calls" and "new_calls_per_update" (the C++ heap),
// "heap_blocks_added" (the default heap) and "library_blocks" (blocks the rigid-body library asked
// the physics kit for); all must stay 0 in every variant: neither the camera nor the casts under it
// allocate once the scene is warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/CameraExFollowParamWriter.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/MsbWriter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Source/Game/Camera/CameraInput.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/ExFollowCameraOperator.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/StandIns/StandInControls.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"

namespace ExFollowCameraBench {
// Gate for the counter: operator new below serves the whole program, so only calls made while this
// is true are counted. Both atomics are constant-initialised, so allocations during static
// start-up already find them valid.
std::atomic<bool> counting{false};
std::atomic<long> newCalls{0};
}  // namespace ExFollowCameraBench

// Replaces the global operator new for the whole binary; the default array form forwards here too.
// Relaxed order is enough because only the total matters. A request for 0 bytes becomes 1, since
// malloc(0) may return null and this function must not.
void* operator new(std::size_t size) {
    if (ExFollowCameraBench::counting.load(std::memory_order_relaxed))
        ExFollowCameraBench::newCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
// Both deletes must use free, because the blocks come from malloc above.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace ExFollowCameraBench {

// Holds the right stick at a constant 0.6 sideways with all other input at its default, so the
// camera keeps turning and updates do not settle into a still view.
class Stick : public CameraInputSource {
public:
    void Read(CameraInputFrame* out) const override {
        *out = CameraInputFrame();
        out->rightStickX = 0.6f;
    }
};

// A box-shaped body that never moves, used for the wall, the ceiling and the floor.
class Box : public PXRigidBody {
public:
    void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
    // Takes half extents, so a half of 0.25 gives a slab 0.5 thick. Returns false, with nothing
    // added to the world, if the body cannot be created; after success the caller must remove the
    // box from the world before releasing its body.
    bool Make(const hkVector4& half, const Vector4& at, zk_uint32 layer, PXWorld* world) {
        hkpRigidBodyCinfo info;
        hkpBoxShape* box = new hkpBoxShape(half);
        info.m_shape = box;
        SetupBodyInfo(info);
        const bool made = CreateBody(info);
        // Gives up the reference held since construction; a created body keeps its own. Doing this
        // before the result is checked also frees the shape when creation failed.
        box->removeReference();
        if (!made) return false;
        SetPosition(at);
        SetCollisionFilterInfo(layer);
        world->AddEntity(this);
        return true;
    }
};

// Builds a game and scene of its own for each call, warms the camera up, times it with allocation
// counting on, then takes everything down in reverse. The flags decide whether there is a physics
// world; avoidance picks the option that switches the camera to its side probes.
void Run(benchmark::State& state, zk_uint32 flags, bool avoidance) {
    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = ZKTest::StartGameInPlay(&clock, memory, flags);
    ZKBench::Require(game != nullptr, "the game manager starts");
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    {
        AppResourceManager resources(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        CameraManager* cameras = game->GetCameraManager();
        cameras->LoadParams(&resources);
        ZKTest::CameraExFollowRowValues values;
        values.avoidProbeLength = 3.0f;
        ZKTest::ParamTableDescription description;
        description.namedRows = true;
        description.rows.push_back(ZKTest::CameraExFollowRow(0, values));
        ZKTest::Bytes table = ZKTest::WriteParamTable(description).bytes;
        ZKTX::ZKWString path;
        GameDataPath::CameraParam(3, path);
        // The table is not read from disk: the object for this path is given the bytes built
        // above, and its load state is then set by hand. This comes before Initialize and the
        // first Update, so both run with the row in place.
        ParamFileResourceObject* held = resources.GetParamFileResourceObject(path.c_str(), nullptr, 0);
        ZKBench::Require(held != nullptr && held->OnFileRead(table.data(), static_cast<zk_uint32>(table.size())),
                         "the follow camera's table loads");
        held->SetLoadState(kResourceLoadLoaded);
        // Word 1 byte 1: wall avoidance.
        game->GetGameDataManager()->GetOptions()->SetCameraWord(1, avoidance ? 0x00000100u : 0u);
        cameras->Initialize();
        cameras->Update(GameFrameRecord{0.016f});

        ZKTest::DamageTestCharacter* character = ZKTest::MakeDamageTestCharacter(game->GetCharacterManager(), 50, 14, false);
        Box wall, ceiling, floor;
        // The floor's type is reached through a chain: body user data, then map entity, then
        // layout part record, whose type is 40. Each link is a pointer to a local here, so these
        // objects must outlive the camera updates.
        MapEntity floorEntity;
        PXUserDataMapEntity floorData(&floorEntity);
        ZKTest::MsbLayoutSpec layoutSpec;
        layoutSpec.parts = {ZKTest::MsbPart(u"h0000B0", 40, 0, 0)};
        const ZKTest::Bytes layoutBytes = ZKTest::WriteMsb(layoutSpec).bytes;
        MsbData layout(ZKKR::GetDefaultHeap());
        ZKBench::Require(layout.Load(layoutBytes.data(), static_cast<zk_uint32>(layoutBytes.size())) == kMsbLoaded,
                         "the floor's layout loads");
        floorEntity.SetLayoutPartRecord(layout.GetPart(0));
        // Null in the variant without physics; the scene, the floor check and the removal of the
        // boxes are skipped then.
        PXWorld* world = game->GetPhysicsWorld();
        if (world != nullptr) {
            zk_int32 layer = -1;
            // Picks the lowest layer other than 28 itself that collides with layer 28; the loop
            // stops as soon as one is found. Boxes on a layer that did not collide would be missed
            // by the casts.
            for (zk_int32 l = 0; l < 56 && layer < 0; ++l)
                if (l != 28 && GameManagerImp::GameLayersCollide(28, l)) layer = l;
            ZKBench::Require(layer >= 0, "a layer collides with the camera's");
            const zk_uint32 on = static_cast<zk_uint32>(layer);
            // Centre plus or minus half extent gives the faces: the wall spans x from 1.75 to
            // 2.25, the ceiling's underside is at y = 3.75, and the floor's top is at -0.3 + 0.25
            // = -0.05, just under the character's origin.
            ZKBench::Require(wall.Make(hkVector4{0.25f, 3.0f, 6.0f, 0.0f}, {2.0f, 0.0f, 0.0f, 1.0f}, on, world) &&
                                 ceiling.Make(hkVector4{6.0f, 0.25f, 6.0f, 0.0f}, {0.0f, 4.0f, 0.0f, 1.0f}, on, world) &&
                                 floor.Make(hkVector4{6.0f, 0.25f, 6.0f, 0.0f}, {0.0f, -0.3f, 0.0f, 1.0f}, on, world),
                             "the scene is built");
            floor.SetUserData(&floorData);
        }
        Stick stick;
        auto camera = std::make_unique<ExFollowCameraOperator>(ZKKR::GetDefaultHeap());
        camera->SetInputSource(&stick);
        camera->Setup(character, 0);
        // Set after Setup so that it cannot overwrite them. The check after the warm-up relies on
        // the probe being active.
        camera->floorProbeActive = true;
        camera->floorProbeTimer = 1.0e9f;
        camera->floorProbeLength = 11.0f;
        // 600 frames of warm-up and checks: the camera moves, its matrix stays finite.
        const Vector4 start = camera->m_world.row[3];
        // Ten seconds of camera time at 60 updates a second. Memory that is asked for only on
        // first use is taken here, before the baselines are read.
        for (int i = 0; i < 600; ++i) camera->Update(1.0f / 60.0f);
        const Vector4 end = camera->m_world.row[3];
        // Compares the camera's position across the ground only, since turning around the
        // character shows in x and z.
        ZKBench::Require(start.x != end.x || start.z != end.z, "the stick turns the camera");
        ZKBench::Require(world == nullptr || camera->floorSurfaceFound, "the floor probe finds the floor");
        ZKBench::Require(camera->wallAvoidMode == avoidance, "the wall avoidance option is read");

        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        // The baselines are read after the warm-up, and the gate is opened last, so building the
        // scene does not count.
        const zk_uint32 blocksBefore = heap->GetAllocatedBlockCount();
        const zk_int32 libraryBefore = plat::havok::testing::GetMemoryCounters().libraryBlocks;
        newCalls = 0;
        counting = true;
        for (auto _ : state) {
            camera->Update(1.0f / 60.0f);
            benchmark::DoNotOptimize(camera->m_world.row[3].x);
        }
        // Closed before the counters are filled in, because adding an entry to state.counters may
        // itself allocate.
        counting = false;
        const zk_int32 libraryBlocks = plat::havok::testing::GetMemoryCounters().libraryBlocks - libraryBefore;
        state.counters["library_blocks"] = static_cast<double>(libraryBlocks);
        state.counters["new_calls"] = static_cast<double>(newCalls.load());
        // Widened to signed 64 bits before subtracting, so a drop shows as negative: 10 blocks
        // after 12 gives -2, where 32-bit unsigned arithmetic would give 4294967294.
        state.counters["heap_blocks_added"] =
            static_cast<double>(static_cast<zk_int64>(heap->GetAllocatedBlockCount()) - blocksBefore);
        state.counters["new_calls_per_update"] =
            state.iterations() > 0 ? static_cast<double>(newCalls.load()) / static_cast<double>(state.iterations()) : 0.0;
        // This check is stricter than the block count below: it also catches memory taken and
        // given back within one update, while the block count sees only what was kept.
        ZKBench::Require(newCalls.load() == 0, "a timed update asked the C++ heap for memory");
        ZKBench::Require(libraryBlocks == 0, "a timed update's casts asked the physics kit for memory");
        ZKBench::Require(heap->GetAllocatedBlockCount() == blocksBefore, "a timed update kept a default heap block");
        // The camera goes first, while the character and the stick it was given still exist. The
        // boxes then leave the world before their bodies are released.
        camera.reset();
        if (world != nullptr) {
            world->RemoveEntity(&wall);
            world->RemoveEntity(&ceiling);
            world->RemoveEntity(&floor);
        }
        wall.ReleaseBody();
        ceiling.ReleaseBody();
        floor.ReleaseBody();
        cameras->ReleaseParams();
        // The manager's lists are emptied before the character is deleted, so they are not left
        // holding a dead pointer.
        game->GetCharacterManager()->ClearLists();
        delete character;
    }
    // Runs after the scope has closed, so the resource manager is already gone. The game is
    // destroyed before its heaps are released, and the global clock pointer is cleared because the
    // clock is a local of this function.
    DestroyGameManager(GetGlobalHeapAllocator());
    memory.ReleaseHeaps();
    ResetStandInControls();
    AppLog::SetEnabled(true);
    ZKKR::SetClock(nullptr);
}

void BM_ExFollowUpdateCasts(benchmark::State& state) { Run(state, ZKTest::kGameInPlayFlags, false); }
void BM_ExFollowUpdateSideProbes(benchmark::State& state) { Run(state, ZKTest::kGameInPlayFlags, true); }
void BM_ExFollowUpdateCastsStubbed(benchmark::State& state) {
    // Clears only the physics bit and keeps avoidance off, so the difference from the first
    // variant is the cost of the physics.
    Run(state, ZKTest::kGameInPlayFlags & ~static_cast<zk_uint32>(kGameFlagPhysics), false);
}

}  // namespace ExFollowCameraBench

BENCHMARK(ExFollowCameraBench::BM_ExFollowUpdateCasts);
BENCHMARK(ExFollowCameraBench::BM_ExFollowUpdateSideProbes);
BENCHMARK(ExFollowCameraBench::BM_ExFollowUpdateCastsStubbed);
