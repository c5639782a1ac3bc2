// The line cluster appearance (cluster appearance type 82): every particle is a segment from the
// particle back along its last direction of motion, two 16-byte vertices (head and tail) with
// colours of their own. The directions, written back by the framework after each draw, and the
// optional random values live in one allocation sized for the cluster's capacity. The parameter
// block is built once per definition and only read afterwards.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearance.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXClusterCommonParams;
struct FXParamList;
struct FXParamBlock;

// The block's fixed part: the 24-byte header, then these fields (values are 8-byte records).
struct FXClusterLineParams {
    static constexpr zk_int32 kType = 82;
    static constexpr zk_uint32 kFixedEnd = 232;
    enum Offset : zk_uint32 {
        kLifeMid = 24,
        kLifeLowerRatio = 28,
        kLifeSpreadRatio = 32,
        kParam12 = 36,
        kParam10 = 40,
        kParam2 = 44,
        kLength = 48,
        kLengthOverLife = 56,
        kColour = 64,       // both ends: red, green, blue, alpha at 64, 72, 80, 88
        kHeadColour = 96,   // 96 to 120
        kTailColour = 128,  // 128 to 152
        kColourOverLife = 160,  // 160 to 184
        kClusterLength = 192,
        kClusterColour = 200,  // 200 to 224
    };
};

// The per-particle directions and random values the line and the quad-line appearances share, in
// one allocation of 3a (4a with random values) bytes, a being one array for the capacity.
class FXClusterAppearance_Line : public FXClusterAppearance {
public:
    static constexpr const char* kSourcePath = "Source/Particle/Impl/FXClusterAppearance_Line";
    static constexpr int kSizeCheckLine = 605;

    // The block for a definition's parameter list and the cluster's common record, or null: for a
    // null or short list, a missing or unwritable entry or a failed allocation.
    static void* CreateParamBlock(FXParamList* list, FXClusterCommonParams* common, ZKKR::ZKAllocator* allocator);

    explicit FXClusterAppearance_Line(const FXParamBlock* block) : FXClusterAppearance(block) {}
    ~FXClusterAppearance_Line() override;

    // Remembers the allocator and allocates the arrays for the cluster's capacity (random values
    // when one of the records at firstRecord, firstRecord + 8, ... lastRecord is random). False
    // when that fails.
    bool Initialize(FXClusterDrawData* data, ZKKR::ZKAllocator* allocator);
    // Moves the directions and the random value.
    void MoveParticle(zk_int32 to, zk_int32 from) override;
    // Clears the newborn particles' directions and draws their random values; answers the
    // cluster's box grown by the longest line.
    FXBounds Update(FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) override;
    // Turns every stored direction by the 3×3 part of m (no translation).
    void Relocate(FXClusterDrawData* data, const Matrix34& m) override;

    // Two vertices of 16 bytes per particle (room for the count raised to a multiple of four).
    void BuildVertices(void* vertices, const FXClusterDrawData* data, const zk_float32* values) const;

    zk_float32* GetDirection(int axis) const { return m_direction[axis]; }
    const zk_uint32* GetRandomValues() const { return m_randomValues; }
    // The allocation's size in bytes (0 before Initialize).
    zk_size_t GetStorageBytes() const { return m_storageBytes; }

protected:
    // The newborn particles' directions cleared and random values drawn.
    void StartNewborn(const FXClusterDrawData* data, zk_int32 emitted);
    // The records the random values depend on.
    virtual zk_uint32 FirstRandomRecord() const { return FXClusterLineParams::kLength; }
    virtual zk_uint32 LastRandomRecord() const { return FXClusterLineParams::kClusterColour + 24u; }

    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_float32* m_direction[3] = {};
    zk_uint32* m_randomValues = nullptr;
    zk_size_t m_storageBytes = 0;
};

}  // namespace FFX
