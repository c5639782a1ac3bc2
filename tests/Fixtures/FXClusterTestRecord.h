// A cluster's draw data for emitter and movement tests: the seven particle arrays (and the seed
// array when asked for) 16-byte aligned with the capacity padded to a multiple of four, identity
// placement and particle space, and a thread-generator fixture that sets the calling thread's
// generator and replays it, so a test can pin the order of an emitter's draws.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace ZKTest {

class FXClusterTestRecord {
public:
    explicit FXClusterTestRecord(zk_int32 capacity, bool withSeeds = false) {
        m_stride = static_cast<zk_size_t>((capacity + 3) / 4 * 4);
        const zk_size_t arrays = FFX::FXClusterDrawData::kArrayCount + (withSeeds ? 1 : 0);
        const zk_size_t bytes = (m_stride > 0 ? m_stride : 4) * 4 * arrays;
        m_storage.reset(static_cast<unsigned char*>(std::aligned_alloc(16, bytes)));
        std::memset(m_storage.get(), 0, bytes);
        std::memset(&m_data, 0, sizeof(m_data));
        m_data.capacity = capacity;
        for (int i = 0; i < FFX::FXClusterDrawData::kArrayCount; ++i)
            m_data.arrays[i] = reinterpret_cast<zk_float32*>(m_storage.get() + m_stride * 4 * i);
        if (withSeeds)
            m_data.seeds = reinterpret_cast<zk_uint32*>(m_storage.get() +
                                                        m_stride * 4 * FFX::FXClusterDrawData::kArrayCount);
        SetPlacement(Matrix44::Identity());
        SetParticleSpace(Matrix44::Identity());
    }

    FFX::FXClusterDrawData* Get() { return &m_data; }
    FFX::FXClusterDrawData* operator->() { return &m_data; }
    zk_int32 Stride() const { return static_cast<zk_int32>(m_stride); }

    // Placement and particle space from row-vector transforms.
    void SetPlacement(const Matrix44& m) { Matrix34::FromMatrix44(&m_data.world, &m); }
    void SetParticleSpace(const Matrix44& m) { Matrix34::FromMatrix44(&m_data.reference, &m); }
    void SetPlacementTranslation(zk_float32 x, zk_float32 y, zk_float32 z) {
        m_data.world.row[0].w = x;
        m_data.world.row[1].w = y;
        m_data.world.row[2].w = z;
    }

    zk_float32* Array(FFX::FXClusterDrawData::Array a) { return m_data.arrays[a]; }
    zk_float32 X(zk_int32 i) const { return m_data.arrays[FFX::FXClusterDrawData::kX][i]; }
    zk_float32 Y(zk_int32 i) const { return m_data.arrays[FFX::FXClusterDrawData::kY][i]; }
    zk_float32 Z(zk_int32 i) const { return m_data.arrays[FFX::FXClusterDrawData::kZ][i]; }
    zk_float32 VX(zk_int32 i) const { return m_data.arrays[FFX::FXClusterDrawData::kVelocityX][i]; }
    zk_float32 VY(zk_int32 i) const { return m_data.arrays[FFX::FXClusterDrawData::kVelocityY][i]; }
    zk_float32 VZ(zk_int32 i) const { return m_data.arrays[FFX::FXClusterDrawData::kVelocityZ][i]; }
    zk_float32 Birth(zk_int32 i) const { return m_data.arrays[FFX::FXClusterDrawData::kBirth][i]; }

private:
    struct Free {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    std::unique_ptr<unsigned char, Free> m_storage;
    zk_size_t m_stride = 0;
    FFX::FXClusterDrawData m_data;
};

// Seeds the calling thread's generator and keeps a copy of its state: Replay() is a generator that
// makes the same draws, so a test can rebuild what the code under test drew, draw by draw, and
// Draws() tells how many words the thread's generator has given since.
class FXClusterTestRandom {
public:
    explicit FXClusterTestRandom(zk_uint32 seed) {
        XorShiftRandom* thread = FFX::GetThreadRandom();
        thread->seed = seed;
        thread->state.Seed(seed);
        m_start = thread->state;
    }
    XorShiftRandom Replay() const {
        XorShiftRandom r;
        r.state = m_start;
        return r;
    }
    // Words drawn from the thread's generator since the seed (bounded search).
    zk_int32 Draws(zk_int32 limit = 1 << 20) const {
        XorShiftRandom r = Replay();
        const RandomGenerator now = FFX::GetThreadRandom()->state;
        for (zk_int32 i = 0; i <= limit; ++i) {
            if (std::memcmp(&r.state, &now, sizeof(now)) == 0) return i;
            r.Next();
        }
        return -1;
    }

private:
    RandomGenerator m_start;
};

}  // namespace ZKTest
