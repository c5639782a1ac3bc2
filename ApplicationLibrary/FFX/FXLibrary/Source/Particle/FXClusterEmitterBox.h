// The two cluster emitters with face axes and emit types: the box (type 32) places particles on
// the surface of a box centred on the placement, or inside it, each shot in a cone around its
// face's outward axis or an emit type's axis; the equal-distance emitter (type 117) lays one
// particle per whole spacing along the path the placement travelled since the last emission and
// decides the number itself. Emit is O(n); only the equal-distance emitter keeps state (the point
// where its next particle goes).
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitter.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXClusterCommonParams;
struct FXParamList;

class FXClusterEmitter_Box final : public FXClusterEmitter {
public:
    static constexpr zk_int32 kType = 32;
    static constexpr zk_uint32 kFixedEnd = 80;
    static constexpr zk_uint32 kSizeX = 24, kSizeY = 32, kSizeZ = 40, kHalfAngle = 48, kAngleBias = 56, kSpeed = 64,
                               kFillVolume = 72, kEmitType = 76;
    static constexpr int kSizeCheckLine = 144;
    static constexpr int kEmitTypeLine = 329;

    // Entries 1 to 12 (13: emit type, 14: colour) into a block and the common record.
    static void* Convert(FXClusterCommonParams* common, const FXParamList* list,
                         ZKKR::ZKAllocator* allocator);
    static void* BuildParam(FXClusterCommonParams* common, FXParamList* list, ZKKR::ZKAllocator* allocator);
    static bool Register();

    FXClusterEmitter_Box(const FXParamBlock* block, FXClusterDrawData*) : FXClusterEmitter(block) {}
    void MoveParticle(zk_int32, zk_int32) override {}
    zk_int32 Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) override;
    void Relocate(FXClusterDrawData*, const Matrix34&) override {}
};

class alignas(16) FXClusterEmitter_EqualDistance final : public FXClusterEmitter {
public:
    static constexpr zk_int32 kType = 117;
    static constexpr zk_uint32 kFixedEnd = 88;
    static constexpr zk_uint32 kHalfAngle = 48, kAngleBias = 56, kSpeed = 64, kEmitType = 76, kSpacing = 80;
    static constexpr int kSizeCheckLine = 149;
    static constexpr int kEmitTypeLine = 372;

    // Entries 1 to 13 (14: colour) into a block and the common record.
    static void* Convert(FXClusterCommonParams* common, const FXParamList* list,
                         ZKKR::ZKAllocator* allocator);
    static void* BuildParam(FXClusterCommonParams* common, FXParamList* list, ZKKR::ZKAllocator* allocator);
    static bool Register();

    // The trail starts at the placement's translation.
    FXClusterEmitter_EqualDistance(const FXParamBlock* block, FXClusterDrawData* data);
    void MoveParticle(zk_int32, zk_int32) override {}
    // Ignores how many are requested (apart from none): one particle per whole spacing travelled,
    // up to the free places.
    zk_int32 Emit(FXClusterDrawData* data, const zk_float32* values, zk_int32 requested) override;
    // The trail's next point moves with the particles.
    void Relocate(FXClusterDrawData* data, const Matrix34& m) override;

    const zk_float32* GetPreviousPosition() const { return m_previousPosition; }

private:
    alignas(16) zk_float32 m_previousPosition[4];
};

}  // namespace FFX
