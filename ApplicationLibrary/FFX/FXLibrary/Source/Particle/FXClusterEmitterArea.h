// The three cluster emitters that spread start positions over an area or a volume: a disc in the
// emitter's XY plane (type 30) and a rectangle (type 29), each shooting in a cone around +Z, and
// a sphere's surface or inside (type 31), shooting in a cone around each particle's outward
// direction. Stateless apart from their block; Emit is O(n) with five to nine draws per particle.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitter.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXClusterCommonParams;
struct FXParamList;

class FXClusterEmitter_Circle final : public FXClusterEmitter {
public:
    static constexpr zk_int32 kType = 30;
    static constexpr zk_uint32 kFixedEnd = 68;
    static constexpr zk_uint32 kRadius = 24, kHalfAngle = 32, kAngleBias = 40, kSpeed = 48, kRadialBias = 56,
                               kSimpleDistribution = 60, kEmissionType = 64;
    static constexpr int kSizeCheckLine = 142;

    // Entries 1 to 10 (11: simple distribution, 12: colour) into a block and the common record.
    static void* Convert(FXClusterCommonParams* common, const FXParamList* list,
                         ZKKR::ZKAllocator* allocator);
    static void* BuildParam(FXClusterCommonParams* common, FXParamList* list, ZKKR::ZKAllocator* allocator);
    static bool Register();

    FXClusterEmitter_Circle(const FXParamBlock* block, FXClusterDrawData*) : FXClusterEmitter(block) {}
    void MoveParticle(zk_int32, zk_int32) override {}
    zk_int32 Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) override;
    void Relocate(FXClusterDrawData*, const Matrix34&) override {}
};

class FXClusterEmitter_Square final : public FXClusterEmitter {
public:
    static constexpr zk_int32 kType = 29;
    static constexpr zk_uint32 kFixedEnd = 76;
    static constexpr zk_uint32 kWidth = 24, kHeight = 32, kHalfAngle = 40, kAngleBias = 48, kCentreWeight = 56,
                               kSpeed = 64, kEmissionType = 72;
    static constexpr int kSizeCheckLine = 143;

    // Entries 1 to 9 (10: centre weight, 11: colour; 12: height when the list's format has it).
    static void* Convert(FXClusterCommonParams* common, const FXParamList* list,
                         ZKKR::ZKAllocator* allocator);
    static void* BuildParam(FXClusterCommonParams* common, FXParamList* list, ZKKR::ZKAllocator* allocator);
    static bool Register();

    FXClusterEmitter_Square(const FXParamBlock* block, FXClusterDrawData*) : FXClusterEmitter(block) {}
    void MoveParticle(zk_int32, zk_int32) override {}
    zk_int32 Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) override;
    void Relocate(FXClusterDrawData*, const Matrix34&) override {}
};

class FXClusterEmitter_Sphere final : public FXClusterEmitter {
public:
    static constexpr zk_int32 kType = 31;
    static constexpr zk_uint32 kFixedEnd = 64;
    static constexpr zk_uint32 kRadius = 24, kHalfAngle = 32, kAngleBias = 40, kSpeed = 48, kFillVolume = 56,
                               kSimpleDistribution = 60;
    static constexpr int kSizeCheckLine = 133;

    // Entries 1 to 9 (10: simple distribution, 11: colour) into a block and the common record.
    static void* Convert(FXClusterCommonParams* common, const FXParamList* list,
                         ZKKR::ZKAllocator* allocator);
    static void* BuildParam(FXClusterCommonParams* common, FXParamList* list, ZKKR::ZKAllocator* allocator);
    static bool Register();

    FXClusterEmitter_Sphere(const FXParamBlock* block, FXClusterDrawData*) : FXClusterEmitter(block) {}
    void MoveParticle(zk_int32, zk_int32) override {}
    zk_int32 Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) override;
    void Relocate(FXClusterDrawData*, const Matrix34&) override {}
};

}  // namespace FFX
