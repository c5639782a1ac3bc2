// The three cluster emitters that start every particle at the apex (the placement's origin) and
// differ in the bundle of velocities: a circular cone around +Z (type 28), a four-sided pyramid
// of independent spreads about X and Y (type 45), and a cone of elliptic cross-section (type 33).
// Stateless apart from their block; Emit is O(n) with three draws per particle.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitter.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXClusterCommonParams;
struct FXParamList;

class FXClusterEmitter_Cone final : public FXClusterEmitter {
public:
    static constexpr zk_int32 kType = 28;
    static constexpr zk_uint32 kFixedEnd = 52;
    static constexpr zk_uint32 kHalfAngle = 24, kAngleBias = 32, kSpeed = 40, kEmissionType = 48;
    static constexpr int kSizeCheckLine = 124;

    // The list's entries 1 to 8 (9: colour) into a block and the common record; null on failure.
    static void* Convert(FXClusterCommonParams* common, const FXParamList* list,
                         ZKKR::ZKAllocator* allocator);
    static void* BuildParam(FXClusterCommonParams* common, FXParamList* list, ZKKR::ZKAllocator* allocator);
    static bool Register();

    FXClusterEmitter_Cone(const FXParamBlock* block, FXClusterDrawData*) : FXClusterEmitter(block) {}
    void MoveParticle(zk_int32, zk_int32) override {}
    zk_int32 Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) override;
    void Relocate(FXClusterDrawData*, const Matrix34&) override {}
};

// The pyramid and the elliptic cone share one block layout.
struct FXTwoAngleEmitterLayout {
    static constexpr zk_uint32 kFixedEnd = 60;
    static constexpr zk_uint32 kHalfAngleX = 24, kHalfAngleY = 32, kAngleBias = 40, kSpeed = 48,
                               kEmissionType = 56;
    static constexpr int kSizeCheckLine = 129;
    static void* Convert(zk_int32 type, const char* sourcePath, FXClusterCommonParams* common,
                         const FXParamList* list, ZKKR::ZKAllocator* allocator);
};

class FXClusterEmitter_FoursidedPyramid final : public FXClusterEmitter {
public:
    static constexpr zk_int32 kType = 45;
    static void* Convert(FXClusterCommonParams* common, const FXParamList* list,
                         ZKKR::ZKAllocator* allocator);
    static void* BuildParam(FXClusterCommonParams* common, FXParamList* list, ZKKR::ZKAllocator* allocator);
    static bool Register();

    FXClusterEmitter_FoursidedPyramid(const FXParamBlock* block, FXClusterDrawData*) : FXClusterEmitter(block) {}
    void MoveParticle(zk_int32, zk_int32) override {}
    zk_int32 Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) override;
    void Relocate(FXClusterDrawData*, const Matrix34&) override {}
};

class FXClusterEmitter_EllipticCone final : public FXClusterEmitter {
public:
    static constexpr zk_int32 kType = 33;
    static void* Convert(FXClusterCommonParams* common, const FXParamList* list,
                         ZKKR::ZKAllocator* allocator);
    static void* BuildParam(FXClusterCommonParams* common, FXParamList* list, ZKKR::ZKAllocator* allocator);
    static bool Register();

    FXClusterEmitter_EllipticCone(const FXParamBlock* block, FXClusterDrawData*) : FXClusterEmitter(block) {}
    void MoveParticle(zk_int32, zk_int32) override {}
    zk_int32 Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) override;
    void Relocate(FXClusterDrawData*, const Matrix34&) override {}
};

}  // namespace FFX
