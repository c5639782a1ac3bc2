// The particle library's three cluster movements: FXClusterMovement_Acceleration (type 55)
// integrates every particle under gravity, one force point, the force group's wind and two
// per-particle curves; FXClusterMovement_Yurayura (84) also turns every velocity by random angles
// every so many updates; FXClusterMovement_PartialFollow (105) first carries the particles along
// with the emitter's motion, each by a per-particle weight.
//
// Each type has a block builder (from a definition's serialised parameter list, once per effect)
// and a creator (one movement per cluster, on the cluster's allocator). A movement is touched
// only by its cluster's update; an update is O(live particles) and allocation-free. The seed
// array (one word per particle of the capacity) exists only when a per-particle curve is random.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleComponents.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXParamBlock;
struct FXParamList;
struct FXParamRecord;

class FXClusterMovement_Acceleration : public FXClusterMovement {
public:
    static constexpr zk_int32 kType = 55;
    // Fixed-part offsets: three record slots, then the plain values.
    static constexpr zk_uint32 kGravity = 24;
    static constexpr zk_uint32 kFirstCurve = 32;
    static constexpr zk_uint32 kSecondCurve = 40;
    static constexpr zk_uint32 kForcePointId = 48;
    static constexpr zk_uint32 kWindScale = 52;
    static constexpr zk_uint32 kFixedSize = 56;

    // Null for a missing or short list, a failed allocation or an entry that cannot be written
    // as a curve.
    static FXParamBlock* BuildParam(const FXParamList* list, ZKKR::ZKAllocator* allocator);
    // Null for a block that is not of the type or too small for its fixed part, a null cluster
    // or a failed allocation.
    static FXClusterMovement* Create(const FXParamBlock* block, FXClusterDrawData* cluster,
                                     ZKKR::ZKAllocator* allocator);

    FXClusterMovement_Acceleration(const FXParamBlock* block, ZKKR::ZKAllocator* allocator)
        : m_block(block), m_allocator(allocator) {}
    ~FXClusterMovement_Acceleration() override;

    // The seed moves with its particle.
    void MoveParticle(zk_int32 to, zk_int32 from) override;
    // One update of the live particles, before the emitter adds any.
    void Prepare(FXClusterDrawData* cluster, const zk_float32* values) override;
    // After the emitter wrote the newborn particles behind the live ones: one seed each, in
    // index order, from the calling thread's generator.
    void Advance(FXClusterDrawData* cluster, const zk_float32* values, zk_int32 emitted) override;
    // Particle space moved under the cluster: nothing to follow.
    void Relocate(FXClusterDrawData* cluster, const Matrix34& transform) override;

    const zk_uint32* GetSeeds() const { return m_seeds; }
    const FXParamBlock* GetBlock() const { return m_block; }

    // Allocates the seed array for the capacity; false when that fails.
    bool AllocateSeeds(zk_int32 capacity);

protected:
    const FXParamRecord* Record(zk_uint32 offset) const;
    // The integration kernel over the live groups, with the current force snapshot as its wind
    // source.
    void Integrate(FXClusterDrawData* cluster, const zk_float32* values, zk_int32 groups) const;

    const FXParamBlock* m_block;
    ZKKR::ZKAllocator* m_allocator;
    zk_uint32* m_seeds = nullptr;
};

class FXClusterMovement_Yurayura : public FXClusterMovement_Acceleration {
public:
    static constexpr zk_int32 kType = 84;
    static constexpr zk_uint32 kSwayAngle = 56;
    static constexpr zk_uint32 kSwayInterval = 64;
    static constexpr zk_uint32 kFixedSize = 68;

    static FXParamBlock* BuildParam(const FXParamList* list, ZKKR::ZKAllocator* allocator);
    static FXClusterMovement* Create(const FXParamBlock* block, FXClusterDrawData* cluster,
                                     ZKKR::ZKAllocator* allocator);

    using FXClusterMovement_Acceleration::FXClusterMovement_Acceleration;
    void Prepare(FXClusterDrawData* cluster, const zk_float32* values) override;
    // Also counts the update towards the next sway.
    void Advance(FXClusterDrawData* cluster, const zk_float32* values, zk_int32 emitted) override;

    zk_int32 GetSwayCounter() const { return m_swayCounter; }

protected:
    // Sways when the counter has passed the interval (signed), then restarts the count.
    void SwayIfDue(FXClusterDrawData* cluster, const zk_float32* values, zk_int32 groups);

    zk_int32 m_swayCounter = 0;
};

class alignas(16) FXClusterMovement_PartialFollow : public FXClusterMovement_Yurayura {
public:
    static constexpr zk_int32 kType = 105;
    static constexpr zk_uint32 kFollowWeight = 68;
    static constexpr zk_uint32 kFollowMode = 76;
    static constexpr zk_uint32 kFixedSize = 80;

    static FXParamBlock* BuildParam(const FXParamList* list, ZKKR::ZKAllocator* allocator);
    static FXClusterMovement* Create(const FXParamBlock* block, FXClusterDrawData* cluster,
                                     ZKKR::ZKAllocator* allocator);

    FXClusterMovement_PartialFollow(const FXParamBlock* block, ZKKR::ZKAllocator* allocator)
        : FXClusterMovement_Yurayura(block, allocator), m_reference(Matrix44::Identity()) {}
    void Prepare(FXClusterDrawData* cluster, const zk_float32* values) override;
    // In world space (mode 0) the reference moves with the particles, so that the move is not
    // taken for an emitter motion; in the other modes nothing happens.
    void Relocate(FXClusterDrawData* cluster, const Matrix34& transform) override;

    // Mode 0: the emitter's placement in particle space when last seen; mode 1: only its last
    // row, the emitter's world position.
    const Matrix44& GetReference() const { return m_reference; }
    zk_int32 GetFollowMode() const;
    // Takes the reference from the cluster's placement and particle space.
    void TakeReference(const FXClusterDrawData* cluster);

private:
    Matrix44 m_reference;
};

// The registrations of the start-up chain, in its order: 55, 84, 105.
bool FXRegisterClusterMovement_Acceleration();
bool FXRegisterClusterMovement_Yurayura();
bool FXRegisterClusterMovement_PartialFollow();

}  // namespace FFX
