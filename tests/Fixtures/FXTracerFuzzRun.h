// Runs a tracer block the way the particle draw object and the framework would, for the fuzz
// targets: creation at a placement, updates at times and placements of the caller's choosing
// (still, moving, teleporting, going back in time), a re-basing, and the ribbons of every mode
// into a buffer of exactly the trail's vertices. Aborts when a trail outgrows its arrays.
#pragma once

#include <cstdlib>
#include <functional>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceTracer.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXTracerStripBuilders.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKTest {

class FXTracerFuzzRun {
public:
    // next() answers the next float of the input; byte() its next byte.
    static void Run(FFX::FXParamBlock* block, ZKKR::ZKAllocator* heap, const std::function<zk_float32()>& next,
                    const std::function<zk_uint8()>& byte) {
        Tracer tracer(block);
        FFX::FXParticleDrawData particle{};
        particle.scale[0] = particle.scale[1] = particle.scale[2] = 1.0f;
        particle.colour = 0xFFFFFFFFu;
        Place(&particle, next);
        if (!tracer.Initialize(&particle, heap)) return;
        const std::vector<zk_float32> values(block->runtimeCount, 1.0f);
        const zk_float32* runtime = values.empty() ? nullptr : values.data();
        const int rounds = 1 + byte() % 12u;
        for (int round = 0; round < rounds; ++round) {
            particle.localTime += next();
            if ((byte() & 1u) != 0) Place(&particle, next);
            tracer.Update(&particle, runtime);
            if (tracer.GetPointCount() + 1 > tracer.GetRoom()) std::abort();
            if ((byte() & 7u) == 0) {
                Matrix34 m;
                for (auto& row : m.row) row = {next(), next(), next(), next()};
                tracer.ApplyMatrix(&particle, m);
            }
            Matrix44 camera = Matrix44::Identity();
            camera.row[3] = {next(), next(), next(), 1.0f};
            const zk_float32 alpha = next();
            const zk_int32 mode = byte() % 5u;
            const zk_uint32 points = tracer.GetPointCount();
            if (points < 2) continue;
            std::vector<FFX::FXTracerVertex> vertices(2 * static_cast<zk_size_t>(points));
            tracer.BuildVertices(vertices.data(), &particle, runtime, camera, alpha, mode);
        }
    }

private:
    class Tracer : public FFX::FXParticleAppearance_Tracer {
    public:
        using FFX::FXParticleAppearance_Tracer::FXParticleAppearance_Tracer;
        void Draw(void*, FFX::FXParticleDrawData*, const zk_float32*) override {}
    };
    static void Place(FFX::FXParticleDrawData* p, const std::function<zk_float32()>& next) {
        for (auto& row : p->world.row) row = {next(), next(), next(), next()};
    }
};

}  // namespace ZKTest
