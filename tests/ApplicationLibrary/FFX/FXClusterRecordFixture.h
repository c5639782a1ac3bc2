// A cluster's draw data over arrays of its own, as a cluster draw object holds them: the capacity
// padded to whole groups of four, every array 16-byte aligned and zero-filled, identity placement
// and particle space, the clock at 0.
#pragma once

#include <cstdlib>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"

namespace FXTestSupport {

class ClusterRecord {
public:
    explicit ClusterRecord(zk_int32 capacity, zk_int32 spaceMode = 0) {
        params.life = -1.0f;
        params.lifeScale = 1.0f;
        params.lifeSpread = 0.0f;
        params.referenceMode = spaceMode;
        const zk_size_t bytes = ((static_cast<zk_size_t>(capacity) + 3u) & ~zk_size_t{3}) * sizeof(zk_float32) + 16u;
        const Matrix44 identity = Matrix44::Identity();
        data.params = &params;
        data.capacity = capacity;
        Matrix34::FromMatrix44(&data.world, &identity);
        data.reference = data.world;
        for (zk_float32*& array : data.arrays) {
            array = static_cast<zk_float32*>(std::aligned_alloc(16, bytes));
            std::memset(array, 0, bytes);
        }
    }
    ~ClusterRecord() {
        for (zk_float32* array : data.arrays) std::free(array);
    }
    ClusterRecord(const ClusterRecord&) = delete;
    ClusterRecord& operator=(const ClusterRecord&) = delete;

    // Writes a particle at index count + pending (the emitter's place for newborns).
    void Write(zk_int32 index, const Vector4& position, const Vector4& velocity, zk_float32 birth = 0.0f) {
        data.arrays[FFX::FXClusterDrawData::kBirth][index] = birth;
        data.arrays[FFX::FXClusterDrawData::kX][index] = position.x;
        data.arrays[FFX::FXClusterDrawData::kY][index] = position.y;
        data.arrays[FFX::FXClusterDrawData::kZ][index] = position.z;
        data.arrays[FFX::FXClusterDrawData::kVelocityX][index] = velocity.x;
        data.arrays[FFX::FXClusterDrawData::kVelocityY][index] = velocity.y;
        data.arrays[FFX::FXClusterDrawData::kVelocityZ][index] = velocity.z;
    }
    Vector4 Position(zk_int32 i) const {
        return {data.arrays[FFX::FXClusterDrawData::kX][i], data.arrays[FFX::FXClusterDrawData::kY][i],
                data.arrays[FFX::FXClusterDrawData::kZ][i], 1.0f};
    }
    Vector4 Velocity(zk_int32 i) const {
        return {data.arrays[FFX::FXClusterDrawData::kVelocityX][i], data.arrays[FFX::FXClusterDrawData::kVelocityY][i],
                data.arrays[FFX::FXClusterDrawData::kVelocityZ][i], 0.0f};
    }
    // Moves the clock on as an update does.
    void Tick(zk_float32 now) {
        data.previousLocalTime = data.localTime;
        data.localTime = now;
    }

    FFX::FXClusterParamRecord params{};
    FFX::FXClusterDrawData data{};
};

}  // namespace FXTestSupport
