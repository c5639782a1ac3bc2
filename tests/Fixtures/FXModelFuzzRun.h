// Converts a model appearance list (cluster type 108, particle types 3 and 61) and runs an accepted
// block the way the draw objects would, for the fuzz targets, through the framework's model
// classes over the neutral model renderer: a cluster over a few updates and draws with newborn
// particles moving in directions of the input's choosing (at rest, straight up, NaN), a compaction
// and a relocation; a particle created at a transform of the input's choosing, updated and drawn at
// input times. Aborts when a built block is not of type 61 or 108.
#pragma once

#include <cstdlib>
#include <functional>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/FXClusterTestRecord.h"
#include "SfxFramework/Source/AppFFX/SfxFxModelAppearances.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace ZKTest {

// The static entry points share no state between calls. Run and RunCluster build a block from a
// parameter list and free it themselves, while RunStored takes a finished block that stays with
// its caller. All of them follow the same order: Initialize must accept the resources first, then
// each round advances the time, calls Update, stores the bounds it returns and calls Draw with the
// same data.
class FXModelFuzzRun {
public:
    // A system whose renderers are the neutral one, and a model handle that renderer never reads:
    // the runs exercise the appearances' arithmetic, not the model layer.
    struct Scene {
        explicit Scene(ZKKR::ZKAllocator* heap) : system(heap) {}
        SfxSystem system;
        alignas(16) unsigned char placeholderModel[16] = {};
        FX4CG::FXCGDrawContext draw;
        // The result points into this Scene, so the Scene has to outlive an appearance initialized
        // from it. The callers declare the Scene before the appearance, which makes it the later
        // of the two to be destroyed.
        ClusterModelResourceBlock Resources() {
            ClusterModelResourceBlock resources;
            resources.system = &system;
            // The address is non-null and 16-byte aligned, but there is no model behind it. It may
            // only be passed along, so a renderer that reads the model cannot be used with this
            // Scene.
            resources.model = reinterpret_cast<Flver::FlverModelData*>(placeholderModel);
            return resources;
        }
    };

    // The runs put no limit on what this returns, so infinities, NaN and negative values reach
    // matrices, scales and time steps as they are.
    typedef std::function<zk_float32()> FloatFn;
    typedef std::function<zk_uint8()> ByteFn;

    // The list's entries belong to the builder's caller; the block is freed here.
    static void Run(zk_int32 type, FFX::FXParamList* list, ZKKR::ZKAllocator* heap, const FloatFn& next,
                    const ByteFn& byte) {
        if (type == 108) {
            RunCluster(list, heap, next, byte);
            return;
        }
        // A type 3 list is also converted to a block of type 61, which is why one check and one
        // appearance class serve both. A type other than 3 and 108 takes the type 61 builder.
        void* made = type == 3 ? FFX::FXBuildParticleModelParamBlock3(list, heap)
                               : FFX::FXBuildParticleModelParamBlock61(list, heap);
        // Null means the builder gave no block, so there is nothing to run or free.
        if (made == nullptr) return;
        auto* block = static_cast<FFX::FXParamBlock*>(made);
        Check(block, 61);
        Scene scene(heap);
        // A braced list is evaluated left to right, so the input fills each row in a fixed order
        // and the same input gives the same matrix.
        for (auto& row : scene.draw.camera.row) row = {next(), next(), next(), next()};
        SfxFxParticleAppearanceModel appearance(block, heap);
        FFX::FXParticleDrawData particle{};
        for (auto& row : particle.world.row) row = {next(), next(), next(), next()};
        for (auto& s : particle.scale) s = next();
        // The multiplication repeats one input byte in all four bytes of the seed: 0x2A becomes
        // 0x2A2A2A2A.
        particle.seed = static_cast<zk_uint32>(byte()) * 0x01010101u;
        // Here the byte lands in bytes 0, 1 and 3 while byte 2 stays zero: 0x80 becomes
        // 0x80008080.
        particle.colour = static_cast<zk_uint32>(byte()) * 0x01000101u;
        if (appearance.Initialize(scene.Resources(), &particle)) {
            // One value of 1.0 for each runtime record of the block; a block without runtime
            // records gets a null pointer instead.
            const std::vector<zk_float32> values(block->runtimeCount, 1.0f);
            const zk_float32* runtime = values.empty() ? nullptr : values.data();
            // Gives 1 to 6 rounds: a byte of 17 leaves 5 and so runs 6.
            const int rounds = 1 + byte() % 6u;
            for (int round = 0; round < rounds; ++round) {
                particle.previousLocalTime = particle.localTime;
                // The step may be negative, so time can run backwards; after a NaN step the local
                // time stays NaN for the remaining rounds.
                particle.localTime += next();
                particle.bounds = appearance.Update(&particle, runtime);
                appearance.Draw(&scene.draw, &particle, runtime);
            }
        }
        FFX::FXParamBlock::Free(block, heap);
    }

    // A stored block of type 61 or 108 (others are left alone) over a few updates of a particle or
    // of a small cluster whose newborn move along axes chosen by the seed.
    static void RunStored(FFX::FXParamBlock* block, ZKKR::ZKAllocator* heap, zk_uint32 seed) {
        const std::vector<zk_float32> values(block->runtimeCount, 1.0f);
        const zk_float32* runtime = values.empty() ? nullptr : values.data();
        if (block->type == FFX::FXParticleModelParams::kType) {
            Scene scene(heap);
            SfxFxParticleAppearanceModel appearance(block, heap);
            FFX::FXParticleDrawData particle{};
            // A quarter turn about Y with the translation (1, 2, 3) in the w column: the point (1,
            // 0, 0) goes to (1, 2, 4).
            particle.world.row[0] = {0, 0, -1, 1};
            particle.world.row[1] = {0, 1, 0, 2};
            particle.world.row[2] = {1, 0, 0, 3};
            particle.seed = seed;
            for (auto& s : particle.scale) s = 1.0f;
            if (!appearance.Initialize(scene.Resources(), &particle)) return;
            for (int round = 0; round < 3; ++round) {
                particle.previousLocalTime = particle.localTime;
                particle.localTime += 0.25f;
                particle.bounds = appearance.Update(&particle, runtime);
                appearance.Draw(&scene.draw, &particle, runtime);
            }
        } else if (block->type == FFX::FXClusterModelParams::kType) {
            FXClusterTestRecord cluster(6);
            for (auto& s : cluster->scale) s = 1.0f;
            Scene scene(heap);
            SfxFxClusterAppearanceModel appearance(block, heap);
            if (!appearance.Initialize(scene.Resources(), cluster.Get())) return;
            for (int round = 0; round < 3; ++round) {
                cluster->previousLocalTime = cluster->localTime;
                cluster->localTime += 0.25f;
                // At most two are born per round, limited by the free slots. With capacity 6 the
                // three rounds take the count from 0 to 2, 4 and 6, so the last round fills the
                // cluster.
                const zk_int32 born = cluster->capacity - cluster->count < 2 ? cluster->capacity - cluster->count : 2;
                for (zk_int32 i = cluster->count; i < cluster->count + born; ++i) {
                    cluster.Array(FFX::FXClusterDrawData::kBirth)[i] = cluster->localTime;
                    // Picks one velocity array per particle and relies on the Y and Z arrays
                    // following X in the enum. With seed 5, slots 0 and 1 move along Z, slot 2
                    // along Y and slots 3 to 5 along X.
                    const auto axis = static_cast<FFX::FXClusterDrawData::Array>(
                        FFX::FXClusterDrawData::kVelocityX + static_cast<int>((seed >> i) % 3u));
                    cluster.Array(axis)[i] = 1.0f;
                }
                // Update runs while count still leaves out the newborn, which it is told about
                // through born; count is raised only afterwards, before Draw.
                cluster->bounds = appearance.Update(cluster.Get(), runtime, born);
                cluster->count += born;
                appearance.Draw(&scene.draw, cluster.Get(), runtime);
                // At this point count is 4, so the call names slots 0 and 3. The count is left as
                // it is, and the last round fills slots 4 and 5.
                if (round == 1) appearance.MoveParticle(0, cluster->count - 1);
            }
        }
    }

private:
    // A wrong type ends the process, which a fuzzer records as a crash; unlike assert, this also
    // holds when NDEBUG is defined.
    static void Check(const FFX::FXParamBlock* block, zk_int32 type) {
        if (block->type != type) std::abort();
    }

    static void RunCluster(FFX::FXParamList* list, ZKKR::ZKAllocator* heap, const FloatFn& next, const ByteFn& byte) {
        // The two bounds are not sorted, so a range whose maximum lies below its minimum can reach
        // the builder.
        FFX::FXFloatSequenceParamRandomSingleBase width(next(), next());
        FFX::FXFloatSequenceParamRandomSingleBase height(next(), next());
        FFX::FXFloatSequenceParamRandomSingleBase depth(next(), next());
        FFX::FXRGBASequenceParamRandomSingleBase colour(Vector4{next(), next(), next(), next()});
        // Holds only the addresses of the four locals above, which live until this function
        // returns.
        FFX::FXClusterCommonParams common{&width, &height, &depth, &colour, static_cast<zk_int32>(byte() & 1u)};
        void* made = FFX::FXBuildClusterModelParamBlock(list, &common, heap);
        if (made == nullptr) return;
        auto* block = static_cast<FFX::FXParamBlock*>(made);
        Check(block, 108);
        {
            // Ranges from 1 to 40, never zero: a byte of 255 leaves 15 and gives 16. The enclosing
            // scope destroys the appearance before the block it was made from is freed.
            const zk_int32 capacity = 1 + byte() % 40u;
            FXClusterTestRecord cluster(capacity);
            for (auto& s : cluster->scale) s = next();
            Scene scene(heap);
            for (auto& row : scene.draw.camera.row) row = {next(), next(), next(), next()};
            SfxFxClusterAppearanceModel appearance(block, heap);
            if (appearance.Initialize(scene.Resources(), cluster.Get())) {
                const std::vector<zk_float32> values(block->runtimeCount, 1.0f);
                const zk_float32* runtime = values.empty() ? nullptr : values.data();
                for (int round = 0; round < 3; ++round) {
                    cluster->previousLocalTime = cluster->localTime;
                    cluster->localTime += next();
                    const zk_int32 free = cluster->capacity - cluster->count;
                    // Any number from none to all free slots: with 3 free, a byte of 10 gives 10 %
                    // 4 = 2. A full cluster takes no byte from the input.
                    const zk_int32 born =
                        free > 0 ? static_cast<zk_int32>(byte() % static_cast<zk_uint32>(free + 1)) : 0;
                    for (zk_int32 i = cluster->count; i < cluster->count + born; ++i) {
                        cluster.Array(FFX::FXClusterDrawData::kBirth)[i] = cluster->localTime;
                        const zk_uint8 direction = byte() % 4u;
                        // Direction 0 draws all three components, 1 is at rest, 2 is straight up
                        // at unit speed and 3 draws only Y. The number of floats consumed
                        // therefore depends on the direction.
                        const zk_float32 v[3] = {direction == 0 ? next() : 0.0f,
                                                 direction == 1 ? 0.0f : direction == 2 ? 1.0f : next(),
                                                 direction == 0 ? next() : 0.0f};
                        // All three components are written even when zero, because a slot given up
                        // by the compaction in round 1 can be reused in round 2 and still hold old
                        // values.
                        cluster.Array(FFX::FXClusterDrawData::kVelocityX)[i] = v[0];
                        cluster.Array(FFX::FXClusterDrawData::kVelocityY)[i] = v[1];
                        cluster.Array(FFX::FXClusterDrawData::kVelocityZ)[i] = v[2];
                    }
                    cluster->bounds = appearance.Update(cluster.Get(), runtime, born);
                    cluster->count += born;
                    appearance.Draw(&scene.draw, cluster.Get(), runtime);
                    // Needs two particles so that the first and last slots differ. With a count of
                    // 5 the call names slots 0 and 4, and only then does the count drop to 4,
                    // since the call needs the old last index.
                    if (round == 1 && cluster->count > 1) {
                        appearance.MoveParticle(0, cluster->count - 1);
                        cluster->count -= 1;
                    }
                    // Relocation comes after the last Draw, so no Update or Draw sees the moved
                    // cluster; only Relocate itself is exercised, with an arbitrary matrix.
                    if (round == 2) {
                        Matrix34 m;
                        for (auto& row : m.row) row = {next(), next(), next(), next()};
                        appearance.Relocate(cluster.Get(), m);
                    }
                }
            }
        }
        // Also reached when Initialize refuses the block, so a built block is released on both
        // paths.
        FFX::FXParamBlock::Free(block, heap);
    }
};

}  // namespace ZKTest
