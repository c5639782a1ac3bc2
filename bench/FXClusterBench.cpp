// A cluster of 10⁴ particles updated frame by frame (ageing out, emission of a sixtieth of the
// pool, the accelerate kernel as its movement, bounds), and the accelerate kernel over 10⁴
// particles four lanes at a time against the same arithmetic in a plain scalar loop.
//
// Names: BM_FXCluster_Update10k (items: particles updated per second), BM_FXKernels_Accelerate4Lane
// and BM_FXKernels_AccelerateScalar (items: particles per second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <new>
#include <vector>

#include "BenchCheck.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterKernels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace FXClusterBench {

// Divisible by four, so kParticles / 4 = 2500 full groups cover the pool and both accelerate forms
// handle the same particles.
constexpr int kParticles = 10000;
constexpr zk_float32 kStep = 1.0f / 60.0f;

Matrix34 Identity34() {
    Matrix34 m;
    const Matrix44 i = Matrix44::Identity();
    Matrix34::FromMatrix44(&m, &i);
    return m;
}

// Three constant curves with one float of data each, so the array has no room for a fourth. The
// records are written against data, hence the deleted copies; Movement builds its set in place.
struct Curves {
    FFX::FXParamRecord acceleration, speedChange, scale;
    zk_float32 data[3];
    Curves() {
        zk_float32* cursor = data;
        FFX::FXParameterUtility::WriteConstant(&acceleration, &cursor, 1.0f);
        FFX::FXParameterUtility::WriteConstant(&speedChange, &cursor, -0.5f);
        FFX::FXParameterUtility::WriteConstant(&scale, &cursor, 1.0f);
    }
    Curves(const Curves&) = delete;
    Curves& operator=(const Curves&) = delete;
};

// The seed is local and starts at 1 on each call, so a result depends on the curve and time alone.
zk_float32 Evaluate(const FFX::FXParamRecord* curve, zk_float32 time) {
    zk_uint32 seed = 1;
    return FFX::FXEvaluateParam(curve, time, nullptr, &seed);
}

// Writes newborn particles straight into the cluster's arrays. It keeps no per-particle data of
// its own, so MoveParticle has nothing to carry over.
struct Emitter final : FFX::FXClusterEmitter {
    void MoveParticle(zk_int32, zk_int32) override {}
    zk_int32 Emit(FFX::FXClusterDrawData* d, const zk_float32*, zk_int32 requested) override {
        for (zk_int32 j = 0; j < requested; ++j) {
            // New particles go behind the live ones, and count is left as it was: Advance receives
            // the emitted number separately and adds it itself. There is no capacity check here,
            // so requested must already fit the arrays.
            const zk_int32 i = d->count + j;
            d->arrays[FFX::FXClusterDrawData::kBirth][i] = d->localTime;
            d->arrays[FFX::FXClusterDrawData::kX][i] = 0.0f;
            d->arrays[FFX::FXClusterDrawData::kY][i] = 0.0f;
            d->arrays[FFX::FXClusterDrawData::kZ][i] = 0.0f;
            // Sideways speeds cycle through -3 to 3 in x and -2 to 2 in z, while y starts at 5, so
            // the particles spread out and the bounds have something to enclose.
            d->arrays[FFX::FXClusterDrawData::kVelocityX][i] = static_cast<zk_float32>(j % 7) - 3.0f;
            d->arrays[FFX::FXClusterDrawData::kVelocityY][i] = 5.0f;
            d->arrays[FFX::FXClusterDrawData::kVelocityZ][i] = static_cast<zk_float32>(j % 5) - 2.0f;
        }
        return requested;
    }
    void Relocate(FFX::FXClusterDrawData*, const Matrix34&) override {}
};
struct Movement final : FFX::FXClusterMovement {
    void MoveParticle(zk_int32, zk_int32) override {}
    void Prepare(FFX::FXClusterDrawData*, const zk_float32*) override {}
    void Advance(FFX::FXClusterDrawData* d, const zk_float32* values, zk_int32 emitted) override {
        Vector4 gravity;
        FFX::GetGravityDirection(&gravity);
        float** a = d->arrays;
        // The literal indices rely on the array order: birth at 0, position at 1 to 3, velocity at
        // 4 to 6. Adding emitted to count lets the newborn particles move in the frame of their
        // birth. The new time is passed before the previous one.
        FFX::FXAccelerateParticles(a[1], a[2], a[3], a[4], a[5], a[6], FFX::FXParticleGroupCount(d->count + emitted),
                                   a[0], nullptr, values, d->localTime, d->previousLocalTime, d->reference, 0,
                                   &curves.acceleration, &curves.speedChange, &curves.scale, 0, 1.0f, nullptr,
                                   gravity);
    }
    void Relocate(FFX::FXClusterDrawData*, const Matrix34&) override {}
    Curves curves;
};
// Hands back the bounds it is given and draws nothing, so the benchmark's figure holds almost no
// appearance cost.
struct Appearance final : FFX::FXClusterAppearance {
    Appearance() : FXClusterAppearance(nullptr) {}
    void MoveParticle(zk_int32, zk_int32) override {}
    FFX::FXBounds Update(FFX::FXClusterDrawData* d, const zk_float32*, zk_int32) override { return d->bounds; }
    void Draw(void*, FFX::FXClusterDrawData*, const zk_float32*) override {}
    void Relocate(FFX::FXClusterDrawData*, const Matrix34&) override {}
};

// Builds a component in 16-byte aligned memory from the given allocator and returns null when the
// allocation fails, without running the constructor.
template <class T>
void* Make(ZKKR::ZKAllocator* allocator) {
    void* memory = allocator->AllocateAligned(sizeof(T), 16);
    return memory != nullptr ? static_cast<void*>(new (memory) T()) : nullptr;
}
void* CreateEmitter(void*, void*, ZKKR::ZKAllocator* allocator) { return Make<Emitter>(allocator); }
void* CreateMovement(void*, void*, ZKKR::ZKAllocator* allocator) { return Make<Movement>(allocator); }
// Unlike the other two creators, this one receives the allocator as a plain void pointer in the
// fourth place, so it must be cast back before use.
void* CreateAppearance(void*, void*, void*, void* allocator) {
    return Make<Appearance>(static_cast<ZKKR::ZKAllocator*>(allocator));
}

// Parameter block of a component: the first word carries the type id under which its creator is
// registered, and the rest stay zero.
struct alignas(16) Block {
    zk_int32 words[8] = {};
};

void BM_FXCluster_Update10k(benchmark::State& state) {
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    if (!FFX::FXInitializeClusterTypeRegistry(heap)) {
        state.SkipWithError("no registry");
        return;
    }
    // The ids 1, 2 and 3 must match the first words of the blocks below. Registration comes after
    // the registry is set up and before the cluster asks for its components.
    FFX::FXRegisterClusterEmitter(1, nullptr, &CreateEmitter);
    FFX::FXRegisterClusterMovement(2, nullptr, &CreateMovement);
    FFX::FXRegisterClusterAppearance(3, nullptr, &CreateAppearance, nullptr, nullptr);
    Block emitter, movement, appearance;
    emitter.words[0] = 1, movement.words[0] = 2, appearance.words[0] = 3;
    // Only the record's placement is read at creation.
    alignas(16) unsigned char instanceMemory[sizeof(FFX::FXEffectInstance)] = {};
    auto* instance = reinterpret_cast<FFX::FXEffectInstance*>(instanceMemory);
    instance->world = Identity34();
    instance->root = nullptr;
    // Each particle lives one second; a sixtieth of the pool is born every frame.
    const FFX::FXClusterParamRecord params{1.0f, 1.0f, 0.0f, 0};
    FFX::FXClusterDrawObject* cluster = FFX::CreateClusterDrawObject(instance, &params, kParticles, 0.0f, heap);
    if (cluster == nullptr || !cluster->SetEmitter(&emitter) || !cluster->SetMovement(&movement) ||
        !cluster->SetAppearance(&appearance, nullptr)) {
        state.SkipWithError("no cluster");
        return;
    }
    FFX::FXDrawUpdateRecord record;
    record.world = Identity34();
    record.reference = record.world;
    // 10000 / 60 truncates to 166, and 60 frames of that give only 9960 particles. With the added
    // one, 167 * 60 = 10020, enough to fill the pool within one lifetime.
    record.requested = kParticles / 60 + 1;
    // 120 frames are two lifetimes, so the timed loop starts in the steady state, where particles
    // age out while others are born, and not during the fill.
    for (int frame = 0; frame < 120; ++frame) {
        record.time += kStep;
        cluster->Update(record);
    }
    // Two seconds in, the pool is full of particles a second old at most, and the bounds hold them.
    const FFX::FXBounds& bounds = cluster->GetData()->bounds;
    // At least 9000 particles must be alive. They are born at y = 0, so an upper bound above zero
    // shows that the movement ran.
    ZKBench::Require(cluster->GetData()->count >= kParticles * 9 / 10 &&
                         bounds.minimum.y <= bounds.maximum.y && bounds.maximum.y > 0.0f,
                     "the cluster keeps its pool of moving particles");
    for (auto _ : state) {
        // Time carries on from the warm-up; starting again at zero would put the births of the
        // live particles in the future.
        record.time += kStep;
        cluster->Update(record);
        benchmark::DoNotOptimize(cluster->GetData()->bounds);
    }
    state.counters["live"] = cluster->GetData()->count;
    // The count after the last update stands for all iterations, which is fair because the pool is
    // already in its steady state.
    state.SetItemsProcessed(state.iterations() * cluster->GetData()->count);
    // The cluster goes first, while the registry that made its components still exists.
    cluster->Release();
    FFX::FXFinalizeClusterTypeRegistry();
}
BENCHMARK(BM_FXCluster_Update10k)->Unit(benchmark::kMicrosecond);

// Start state for both accelerate forms: positions are zero from the vectors' own initialisation,
// and births run from 0 to -0.99 so that the ages differ. Each instance starts out identical,
// which makes the forms comparable.
struct Pool {
    Pool() : birth(kParticles), x(kParticles), y(kParticles), z(kParticles), vx(kParticles), vy(kParticles), vz(kParticles) {
        for (int i = 0; i < kParticles; ++i) {
            birth[i] = -0.01f * static_cast<zk_float32>(i % 100);
            vx[i] = static_cast<zk_float32>(i % 7) - 3.0f;
            vy[i] = 5.0f;
            vz[i] = static_cast<zk_float32>(i % 5) - 2.0f;
        }
    }
    // std::vector's storage from the system allocator is 16-byte aligned on this target.
    std::vector<zk_float32> birth, x, y, z, vx, vy, vz;
};

void AccelerateFourLanes(Pool& p, const Curves& curves, const Vector4& gravity, zk_float32 now) {
    const Matrix34 reference = Identity34();
    FFX::FXAccelerateParticles(p.x.data(), p.y.data(), p.z.data(), p.vx.data(), p.vy.data(), p.vz.data(),
                               kParticles / 4, p.birth.data(), nullptr, nullptr, now + kStep, now, reference,
                               0, &curves.acceleration, &curves.speedChange, &curves.scale, 0, 1.0f, nullptr,
                               gravity);
}

// The same steps one particle at a time, with the curves read per particle as the kernel does
// per group.
void AccelerateOneByOne(Pool& p, const Curves& curves, const Vector4& gravity, zk_float32 now) {
    const zk_float32 dt = kStep;
    // The acceleration is read once, at the time the step ends, and serves all particles; the
    // other two curves are read per particle below.
    const zk_float32 g = Evaluate(&curves.acceleration, now + dt);
    const zk_float32 ax = gravity.x * g, ay = gravity.y * g, az = gravity.z * g;
    for (int i = kParticles - 1; i >= 0; --i) {
        // Positions move by the old velocity, before it is updated. From y = 0 and vy = 5 the
        // first step gives 5 / 60 = 0.083; updating the velocity first would give another result.
        p.x[i] += p.vx[i] * dt;
        p.y[i] += p.vy[i] * dt;
        p.z[i] += p.vz[i] * dt;
        zk_float32 vx = p.vx[i] + ax * dt, vy = p.vy[i] + ay * dt, vz = p.vz[i] + az * dt;
        const zk_float32 age = now + dt - p.birth[i];
        // The signed change of speed for this step: -0.5 * 1/60 * 1 = -0.0083. The first curve is
        // read at the particle's age, the second at its birth time.
        const zk_float32 d = Evaluate(&curves.speedChange, age) * dt *
                             Evaluate(&curves.scale, p.birth[i]);
        const zk_float32 len2 = vx * vx + vy * vy + vz * vz;
        zk_float32 inv = 1.0f / std::sqrt(len2);
        // A particle at rest has len2 = 0 and an infinite inverse. Zero replaces it, since 0 times
        // infinity would put NaN into the velocity.
        if (!std::isfinite(inv)) inv = 0.0f;
        // For a negative d this asks whether the speed exceeds |d|. With d = -0.0083, a particle
        // slower than 0.0083 stops instead of being turned round by the braking. A positive d
        // always passes, and a particle at rest then stays at rest because inv is 0.
        if (len2 + d * std::fabs(d) > 0.0f) {
            // Adds d along the unit direction, so the speed changes by d and the heading is kept.
            vx += d * vx * inv, vy += d * vy * inv, vz += d * vz * inv;
        } else {
            vx = vy = vz = 0.0f;
        }
        p.vx[i] = vx, p.vy[i] = vy, p.vz[i] = vz;
    }
}

// Before anything is timed: a step of each form moves the particles and slows them alike.
void RequireFormsAgree() {
    Pool lanes, single;
    Curves curves;
    Vector4 gravity;
    FFX::GetGravityDirection(&gravity);
    AccelerateFourLanes(lanes, curves, gravity, 0.0f);
    AccelerateOneByOne(single, curves, gravity, 0.0f);
    bool agree = true;
    for (int i = 0; i < kParticles; ++i) {
        // One particle out of tolerance fails the whole check. Besides the comparison, y > 0 and
        // vy != 5 show that the lanes really moved and changed speed, so two forms that did
        // nothing could not pass.
        agree = agree && lanes.y[i] > 0.0f && std::fabs(lanes.y[i] - single.y[i]) < 1e-4f &&
                lanes.vy[i] != 5.0f && std::fabs(lanes.vy[i] - single.vy[i]) < 1e-4f &&
                std::fabs(lanes.vx[i] - single.vx[i]) < 1e-4f;
    }
    ZKBench::Require(agree, "the four-lane and one-by-one steps move and slow every particle alike");
}

void BM_FXKernels_Accelerate4Lane(benchmark::State& state) {
    RequireFormsAgree();
    // A fresh pool, as the check stepped its own two. The particles keep their state between
    // iterations, and now advances with them so that their ages keep growing.
    Pool p;
    Curves curves;
    Vector4 gravity;
    FFX::GetGravityDirection(&gravity);
    zk_float32 now = 0.0f;
    for (auto _ : state) {
        AccelerateFourLanes(p, curves, gravity, now);
        now += kStep;
        benchmark::DoNotOptimize(p.vx.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_FXKernels_Accelerate4Lane)->Unit(benchmark::kMicrosecond);

void BM_FXKernels_AccelerateScalar(benchmark::State& state) {
    RequireFormsAgree();
    Pool p;
    Curves curves;
    Vector4 gravity;
    FFX::GetGravityDirection(&gravity);
    zk_float32 now = 0.0f;
    for (auto _ : state) {
        // Same start state, curves and time steps as the four-lane run, so the two figures differ
        // only by the form of the loop.
        AccelerateOneByOne(p, curves, gravity, now);
        now += kStep;
        benchmark::DoNotOptimize(p.vx.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_FXKernels_AccelerateScalar)->Unit(benchmark::kMicrosecond);

}  // namespace FXClusterBench
