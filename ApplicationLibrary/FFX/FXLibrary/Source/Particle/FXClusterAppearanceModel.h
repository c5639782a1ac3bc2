// The model cluster appearance (cluster appearance type 108): every particle of a cluster is shown
// as a small 3D model that the framework draws. This class owns the per-particle state: three
// rotation angles and two extra channels, each started from a parameter at birth and then moved at
// a rate, and a seed per particle when a record is random. Newborn particles can be turned to face
// along their velocity. The parameter block is built once per definition and only read afterwards;
// the arrays are allocated once, in Initialize. One thread per cluster.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearance.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix44;
struct Vector4;

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXClusterCommonParams;
struct FXParamList;

// The block's fixed part: the 24-byte header, then these fields (values are 8-byte records).
struct FXClusterModelParams {
    static constexpr zk_int32 kType = 108;
    static constexpr zk_uint32 kFixedEnd = 300;
    enum Offset : zk_uint32 {
        kSpreadMid = 24,
        kSpreadLowerRatio = 28,
        kSpreadRatio = 32,
        kParam21 = 36,
        kParam32 = 40,
        kModel = 44,
        kOrientation = 48,  // 2: newborn particles turn along their velocity
        kParam28 = 52,
        kParam22 = 56,
        kParam33 = 60,
        kSizeX = 64,
        kSizeY = 72,
        kSizeZ = 80,
        kScaleX = 88,
        kScaleY = 96,
        kScaleZ = 104,
        kAngleX = 112,
        kAngleY = 120,
        kAngleZ = 128,
        kRateX = 136,
        kRateY = 144,
        kRateZ = 152,
        kParam17 = 160,
        kParam18 = 164,
        kParam20 = 168,
        kParam19 = 176,
        kChannel4 = 184,
        kChannel5 = 192,
        kChannel4Rate = 200,
        kChannel5Rate = 208,
        kColour = 216,        // red, green, blue, alpha at 216, 224, 232, 240
        kColourFactor = 248,  // at 248, 256, 264, 272
        kParam29 = 280,
        kParam30 = 284,
        kParam31 = 288,
        kParam36 = 292,
        kUniformSize = 296,  // 1: size y and z follow size x
    };
    static constexpr zk_int32 kOrientationAlongVelocity = 2;
};

// The block for a definition's parameter list and the cluster's common record, or null: for a null
// or short list, a missing or unwritable entry or a failed allocation.
void* FXBuildClusterModelParamBlock(FXParamList* list, FXClusterCommonParams* common, ZKKR::ZKAllocator* allocator);

// The rotation (rows X, Y, Z) that turns a model's z axis onto the unit direction n.
void FXLookRotation(Matrix44* out, const Vector4& n);
// (ax, ay, az) with m's rotation = Rx(ax) · Rz(az) · Ry(ay) for row vectors.
void FXEulerFromMatrixXZY(const Matrix44& m, zk_float32* ax, zk_float32* ay, zk_float32* az);

class FXClusterAppearance_Model : public FXClusterAppearance {
public:
    static constexpr const char* kSourcePath = "Source/Particle/Impl/FXClusterAppearance_Model";
    static constexpr int kSizeCheckLine = 723;
    // Entries 0 to 36 are read.
    static constexpr zk_int32 kRequiredEntries = 37;

    explicit FXClusterAppearance_Model(const FXParamBlock* block) : FXClusterAppearance(block) {}
    ~FXClusterAppearance_Model() override;

    // Remembers the allocator and allocates the arrays the block needs for the cluster's capacity.
    // False when an allocation fails (what was allocated stays until destruction).
    bool Initialize(FXClusterDrawData* data, ZKKR::ZKAllocator* allocator);
    void MoveParticle(zk_int32 to, zk_int32 from) override;
    // Seeds the newborn, starts and integrates the channels, wraps the angles, turns the newborn
    // along their velocity in mode 2; answers the framework's box of the models.
    FXBounds Update(FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) override;
    void Relocate(FXClusterDrawData*, const Matrix34&) override {}
    // The framework's: the box of the models placed in particle space at the particles' box
    // (minimum, maximum) and scaled by sx, sy, sz.
    virtual FXBounds GetBounds(const Vector4& minimum, const Vector4& maximum, const Matrix34& transform,
                                        zk_float32 sx, zk_float32 sy, zk_float32 sz) = 0;

    const zk_float32* GetAngles(zk_int32 axis) const { return m_angles[axis]; }
    const zk_float32* GetChannel(zk_int32 k) const { return m_channels[k]; }
    const zk_uint32* GetSeeds() const { return m_seeds; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_float32* m_angles[3] = {};    // about x, y, z (radians)
    zk_float32* m_channels[2] = {};  // extra channels 4 and 5
    zk_uint32* m_seeds = nullptr;
};

}  // namespace FFX
