/*
 * Moves the live particles of a cluster in three increasingly rich ways, built on one another by
 * inheritance. A builder packs a serialised parameter list into a flat block, and a creator then
 * makes a movement that reads its settings from that block by byte offset. In an update, Prepare
 * moves the particles already alive by handing the cluster's arrays to the kernels, and Advance
 * afterwards seeds the newborn ones. The seed array ties the two together: Advance fills it,
 * Prepare passes it on as random curve input, and MoveParticle keeps it in step with the pool. The
 * registration functions at the end connect type numbers to builders and creators.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterMovement.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamListValues.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterConverter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterKernels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXForceManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

namespace FXClusterMovementDetail {

// The random state the per-cluster values (sway angle, gravity) are evaluated with: the bits of
// 1.0, so they draw the same factor in every update.
constexpr zk_uint32 kClusterRandomState = 0x3F800000u;

// The curves every movement reads first, into the gravity and the two particle-curve slots.
void TakeCurves(FXClusterEmitterConverter* c) {
    // The derived builders call this too, so list entries 0 to 2 land at offsets 24, 32 and 40 in
    // all three block types. The shared Integrate depends on that common layout.
    c->Record(FXClusterMovement_Acceleration::kGravity, c->Value(0));
    c->Record(FXClusterMovement_Acceleration::kFirstCurve, c->Value(1));
    c->Record(FXClusterMovement_Acceleration::kSecondCurve, c->Value(2));
}

FXParamBlock* Build(FXClusterEmitterConverter* c, zk_int32 type, zk_uint32 fixedSize, const char* sourcePath,
                    int line, ZKKR::ZKAllocator* allocator) {
    return static_cast<FXParamBlock*>(c->Build(type, fixedSize, allocator, sourcePath, line));
}

// The offset counts bytes from the start of the block, header included. Copying the bytes instead
// of casting the pointer keeps the read valid for any alignment and free of aliasing trouble.
zk_int32 ReadInt(const FXParamBlock* block, zk_uint32 offset) {
    zk_int32 value;
    std::memcpy(&value, block->Bytes() + offset, sizeof(value));
    return value;
}

zk_float32 ReadFloat(const FXParamBlock* block, zk_uint32 offset) {
    zk_float32 value;
    std::memcpy(&value, block->Bytes() + offset, sizeof(value));
    return value;
}

bool IsRandomAt(const FXParamBlock* block, zk_uint32 offset) {
    return FXParameterUtility::IsRandom(block->RecordAt(offset));
}

// A block that the creator of T may read: its type, and room for the whole fixed part.
template <class T>
bool Usable(const FXParamBlock* block) {
    // The null test has to come first, since the rest reads the block. The type must match
    // exactly: a block of type 105 begins with the same layout as one of type 84, yet the creator
    // for 84 turns it down.
    return block != nullptr && block->type == T::kType && block->size >= static_cast<zk_int32>(T::kFixedSize);
}

// The movement on the allocator, with a seed array when one of the per-particle curves is random.
template <class T>
FXClusterMovement* Make(const FXParamBlock* block, FXClusterDrawData* cluster, ZKKR::ZKAllocator* allocator,
                        bool randomCurve) {
    // alignof(T) matters for the partial-follow movement, which is declared with 16-byte alignment
    // for its matrix.
    void* memory = allocator->AllocateAligned(sizeof(T), alignof(T));
    if (memory == nullptr) return nullptr;
    // The movement keeps the block pointer and does not copy the block, so the block must outlive
    // every movement created from it.
    T* movement = new (memory) T(block, allocator);
    if (randomCurve && !movement->AllocateSeeds(cluster->capacity)) {
        FXDestroyComponent(movement, allocator);
        return nullptr;
    }
    return movement;
}

bool HasRandomParticleCurve(const FXParamBlock* block) {
    // Gravity is left out on purpose: it is evaluated per cluster from a fixed random state, so a
    // random gravity curve needs no seed per particle.
    return IsRandomAt(block, FXClusterMovement_Acceleration::kFirstCurve) ||
           IsRandomAt(block, FXClusterMovement_Acceleration::kSecondCurve);
}

// The comparison is exact, without a tolerance. It serves to recognise an emitter that has not
// moved at all, so even a change in the last bit counts as motion, and so does a NaN.
bool Differs(const Matrix44& a, const Matrix44& b) {
    for (int r = 0; r < 4; ++r) {
        if (a.row[r].x != b.row[r].x || a.row[r].y != b.row[r].y || a.row[r].z != b.row[r].z ||
            a.row[r].w != b.row[r].w)
            return true;
    }
    return false;
}

// The emitter's placement in particle space: placement x inverse(particle space).
Matrix44 EmitterInParticleSpace(const FXClusterDrawData* cluster, Matrix44* placement) {
    Matrix44 space;
    Matrix44 spaceInverse;
    // The world placement is handed back as well, because the non-zero follow modes work on the
    // world position and not on the relative matrix.
    Matrix44::FromMatrix34(placement, &cluster->world);
    Matrix44::FromMatrix34(&space, &cluster->reference);
    Matrix44::InverseRigid(&spaceInverse, &space);
    // Vectors are rows, so the left factor applies first: from emitter to world, then from world
    // to particle space. With no rotation, an emitter at x = 10 in a space at x = 4 gives a
    // relative x of 6.
    return placement->Multiply(&spaceInverse);
}

// The definition's force group: the wind vector the cluster drifts with.
zk_int32 ForceGroupId(const FXClusterDrawData* cluster) {
    const FXEffectInstance* instance = cluster->instance;
    // A cluster without an instance or definition falls back to wind id 0.
    return instance != nullptr && instance->definition != nullptr ? instance->definition->groupIndex : 0;
}

template <class T>
void* BuildEntry(FXParamList* source, ZKKR::ZKAllocator* allocator) {
    if (source == nullptr) return nullptr;
    return T::BuildParam(source, allocator);
}

template <class T>
void* CreateEntry(void* block, void* owner, ZKKR::ZKAllocator* allocator) {
    // The pointer is converted to the base class before it becomes void*, so whoever receives it
    // must cast it back to FXClusterMovement* and not to the concrete type.
    FXClusterMovement* movement =
        T::Create(static_cast<const FXParamBlock*>(block), static_cast<FXClusterDrawData*>(owner), allocator);
    return movement;
}

}  // namespace FXClusterMovementDetail

// ---- Acceleration

FXParamBlock* FXClusterMovement_Acceleration::BuildParam(const FXParamList* list,
                                                         ZKKR::ZKAllocator* allocator) {
    using namespace FXClusterMovementDetail;
    FXClusterEmitterConverter c(list, 5);
    TakeCurves(&c);
    // A negative id becomes 0, which the acceleration kernel takes as no force field.
    c.Word(kForcePointId, std::max(0, c.Int(3)));
    c.FloatWord(kWindScale, c.Float(4));
    return Build(&c, kType, kFixedSize, "Source/Particle/Impl/FXClusterMovement_Acceleration", 124, allocator);
}

FXClusterMovement* FXClusterMovement_Acceleration::Create(const FXParamBlock* block, FXClusterDrawData* cluster,
                                                          ZKKR::ZKAllocator* allocator) {
    using namespace FXClusterMovementDetail;
    if (!Usable<FXClusterMovement_Acceleration>(block) || cluster == nullptr || allocator == nullptr) return nullptr;
    return Make<FXClusterMovement_Acceleration>(block, cluster, allocator, HasRandomParticleCurve(block));
}

FXClusterMovement_Acceleration::~FXClusterMovement_Acceleration() {
    // A null array is a normal state here: it means that no particle curve is random, or that
    // allocating the seeds failed during creation.
    if (m_seeds != nullptr) m_allocator->Free(m_seeds);
}

bool FXClusterMovement_Acceleration::AllocateSeeds(zk_int32 capacity) {
    // Four bytes per particle, rounded up to whole 16-byte groups because the kernels work on four
    // lanes at a time. A capacity of 5 needs 20 bytes and gets 32; a capacity of 0 or less still
    // gets 16.
    const zk_size_t bytes = std::max<zk_size_t>((static_cast<zk_size_t>(std::max(capacity, 0)) * 4u + 15u) & ~zk_size_t{15},
                                                16u);
    m_seeds = static_cast<zk_uint32*>(m_allocator->AllocateAligned(bytes, 16));
    if (m_seeds == nullptr) return false;
    // The spare lanes of the last group are read as seeds too: keep them defined.
    std::memset(m_seeds, 0, bytes);
    return true;
}

const FXParamRecord* FXClusterMovement_Acceleration::Record(zk_uint32 offset) const { return m_block->RecordAt(offset); }

void FXClusterMovement_Acceleration::MoveParticle(zk_int32 to, zk_int32 from) {
    // When a particle changes its slot, its seed must go along. Otherwise it would take over the
    // random draw of another particle in the middle of its life and its curves would jump.
    if (m_seeds != nullptr) m_seeds[to] = m_seeds[from];
}

void FXClusterMovement_Acceleration::Prepare(FXClusterDrawData* cluster, const zk_float32* values) {
    const zk_int32 groups = FXParticleGroupCount(cluster->count);
    if (groups == 0) return;
    Integrate(cluster, values, groups);
}

void FXClusterMovement_Acceleration::Advance(FXClusterDrawData* cluster, const zk_float32*, zk_int32 emitted) {
    if (m_seeds == nullptr) return;
    XorShiftRandom* random = GetThreadRandom();
    // The newborn particles sit behind the live ones and cluster->count does not include them yet,
    // so this must run before the count is raised. The end is held to the capacity, which is also
    // the size of the seed array: with 10 live, 5 emitted and a capacity of 12, slots 10 and 11
    // are seeded.
    const zk_int32 end = std::min(cluster->count + std::max(emitted, 0), cluster->capacity);
    for (zk_int32 i = cluster->count; i < end; ++i) m_seeds[i] = random->Next();
}

// Neither the seeds nor the sway count depend on particle space, so the sway movement can inherit
// this empty version.
void FXClusterMovement_Acceleration::Relocate(FXClusterDrawData*, const Matrix34&) {}

void FXClusterMovement_Acceleration::Integrate(FXClusterDrawData* cluster, const zk_float32* values,
                                               zk_int32 groups) const {
    using namespace FXClusterMovementDetail;
    zk_float32** a = cluster->arrays;
    Vector4 gravity;
    GetGravityDirection(&gravity);
    // The seeds go in as raw bits behind a float pointer, not as converted numbers. Without seeds
    // the pointer is null and the kernel reads the x array in their place. The step length comes
    // from the cluster's two local times, so both must be up to date before Prepare runs.
    FXAccelerateParticles(a[FXClusterDrawData::kX], a[FXClusterDrawData::kY], a[FXClusterDrawData::kZ],
                          a[FXClusterDrawData::kVelocityX], a[FXClusterDrawData::kVelocityY],
                          a[FXClusterDrawData::kVelocityZ], groups, a[FXClusterDrawData::kBirth],
                          reinterpret_cast<const zk_float32*>(m_seeds), values, cluster->localTime,
                          cluster->previousLocalTime, cluster->reference, ForceGroupId(cluster), Record(kGravity),
                          Record(kFirstCurve), Record(kSecondCurve), ReadInt(m_block, kForcePointId),
                          ReadFloat(m_block, kWindScale), FXGetCurrentForceSnapshot(), gravity);
}

// ---- Yurayura

FXParamBlock* FXClusterMovement_Yurayura::BuildParam(const FXParamList* list,
                                                     ZKKR::ZKAllocator* allocator) {
    using namespace FXClusterMovementDetail;
    FXClusterEmitterConverter c(list, 6);
    TakeCurves(&c);
    c.Record(kSwayAngle, c.Value(4));
    // This list has no force point entry. The slot is still written, because the inherited
    // Integrate reads it, and 0 switches the field off.
    c.Word(kForcePointId, 0);
    c.FloatWord(kWindScale, c.Float(3));
    c.Word(kSwayInterval, c.Int(5));
    return Build(&c, kType, kFixedSize, "Source/Particle/Impl/FXClusterMovement_Yurayura", 133, allocator);
}

FXClusterMovement* FXClusterMovement_Yurayura::Create(const FXParamBlock* block, FXClusterDrawData* cluster,
                                                      ZKKR::ZKAllocator* allocator) {
    using namespace FXClusterMovementDetail;
    if (!Usable<FXClusterMovement_Yurayura>(block) || cluster == nullptr || allocator == nullptr) return nullptr;
    return Make<FXClusterMovement_Yurayura>(block, cluster, allocator, HasRandomParticleCurve(block));
}

void FXClusterMovement_Yurayura::Prepare(FXClusterDrawData* cluster, const zk_float32* values) {
    const zk_int32 groups = FXParticleGroupCount(cluster->count);
    if (groups == 0) return;
    // The sway comes first, so that the integration already works with the turned velocities.
    SwayIfDue(cluster, values, groups);
    Integrate(cluster, values, groups);
}

void FXClusterMovement_Yurayura::Advance(FXClusterDrawData* cluster, const zk_float32* values, zk_int32 emitted) {
    // The base returns early when there are no seeds, but the count below must go on regardless.
    FXClusterMovement_Acceleration::Advance(cluster, values, emitted);
    // A cluster that stays empty for ages keeps counting; the count stops short of overflowing.
    if (m_swayCounter < std::numeric_limits<zk_int32>::max()) ++m_swayCounter;
}

void FXClusterMovement_Yurayura::SwayIfDue(FXClusterDrawData* cluster, const zk_float32* values, zk_int32 groups) {
    using namespace FXClusterMovementDetail;
    // The test is strictly greater. With an interval of 3 and one Advance after each Prepare, the
    // counter reads 0, 1, 2, 3, 4 and the fifth Prepare sways; after the reset it again takes four
    // Advances. A negative interval sways in every Prepare that has live particles.
    if (!(m_swayCounter > ReadInt(m_block, kSwayInterval))) return;
    zk_uint32 state = kClusterRandomState;
    const zk_float32 angle = FXEvaluateParam(Record(kSwayAngle), cluster->localTime, values, &state);
    FXSpreadParticleDirections(cluster->arrays[FXClusterDrawData::kVelocityX],
                               cluster->arrays[FXClusterDrawData::kVelocityY],
                               cluster->arrays[FXClusterDrawData::kVelocityZ], groups, angle);
    // The count restarts only after a sway. An empty cluster does not get here, so a sway that
    // fell due meanwhile happens in the first update with live particles.
    m_swayCounter = 0;
}

// ---- PartialFollow

FXParamBlock* FXClusterMovement_PartialFollow::BuildParam(const FXParamList* list,
                                                          ZKKR::ZKAllocator* allocator) {
    using namespace FXClusterMovementDetail;
    FXClusterEmitterConverter c(list, 7);
    TakeCurves(&c);
    c.Record(kSwayAngle, c.Value(4));
    c.Record(kFollowWeight, c.Value(6));
    c.Word(kForcePointId, 0);
    c.FloatWord(kWindScale, c.Float(3));
    c.Word(kSwayInterval, c.Int(5));
    // Lists of the older format end before the follow mode.
    c.Word(kFollowMode, c.IntOr(7, 0));
    return Build(&c, kType, kFixedSize, "Source/Particle/Impl/FXClusterMovement_PartialFollow", 145, allocator);
}

FXClusterMovement* FXClusterMovement_PartialFollow::Create(const FXParamBlock* block, FXClusterDrawData* cluster,
                                                           ZKKR::ZKAllocator* allocator) {
    using namespace FXClusterMovementDetail;
    if (!Usable<FXClusterMovement_PartialFollow>(block) || cluster == nullptr || allocator == nullptr) return nullptr;
    // The follow weight is a per-particle curve too, so it alone can call for seeds. One seed per
    // particle then serves all three curves.
    const bool random = HasRandomParticleCurve(block) || IsRandomAt(block, kFollowWeight);
    FXClusterMovement* movement = Make<FXClusterMovement_PartialFollow>(block, cluster, allocator, random);
    // The constructor leaves the reference at identity. Without this call, a first update with
    // live particles would take the emitter's whole distance from the origin for motion.
    if (movement != nullptr) static_cast<FXClusterMovement_PartialFollow*>(movement)->TakeReference(cluster);
    return movement;
}

zk_int32 FXClusterMovement_PartialFollow::GetFollowMode() const {
    return FXClusterMovementDetail::ReadInt(m_block, kFollowMode);
}

void FXClusterMovement_PartialFollow::TakeReference(const FXClusterDrawData* cluster) {
    Matrix44 placement;
    const Matrix44 relative = FXClusterMovementDetail::EmitterInParticleSpace(cluster, &placement);
    // Every non-zero mode follows by position, as the update does, so that its first update
    // compares a position with a position.
    if (GetFollowMode() != 0) {
        // In these modes just the last row is read, so the rotation part stays at identity.
        m_reference = Matrix44::Identity();
        m_reference.row[3] = placement.row[3];
    } else {
        m_reference = relative;
    }
}

void FXClusterMovement_PartialFollow::Prepare(FXClusterDrawData* cluster, const zk_float32* values) {
    using namespace FXClusterMovementDetail;
    const zk_int32 groups = FXParticleGroupCount(cluster->count);
    Matrix44 placement;
    const Matrix44 relative = EmitterInParticleSpace(cluster, &placement);
    const zk_int32 mode = GetFollowMode();
    if (groups > 0) {
        // The motion starts as identity, so an emitter at rest passes an exact identity to the
        // follow kernel instead of the rounding left over from an inverse and a product.
        const Matrix44 identity = Matrix44::Identity();
        Matrix34 delta;
        Matrix34::FromMatrix44(&delta, &identity);
        if (mode != 0) {
            // World positions are subtracted, so the emitter's rotation has no effect here. Going
            // from x = 10 to x = 12 gives a shift of 2.
            const Vector4 moved{placement.row[3].x - m_reference.row[3].x, placement.row[3].y - m_reference.row[3].y,
                                placement.row[3].z - m_reference.row[3].z, 0.0f};
            Matrix34::FromTranslation(&delta, &moved);
        } else if (Differs(relative, m_reference)) {
            Matrix44 referenceInverse;
            Matrix44::InverseRigid(&referenceInverse, &m_reference);
            // The product takes a point out of the old emitter frame and puts it back through the
            // new one, so particles also swing round a turning emitter. Without rotation, a move
            // from relative x = 6 to 9 yields a shift of 3.
            const Matrix44 change = referenceInverse.Multiply(&relative);
            Matrix34::FromMatrix44(&delta, &change);
        }
        zk_float32** a = cluster->arrays;
        // Following runs before sway and integration, so the particles are first carried along and
        // then moved by their own velocity from the new place.
        FXFollowParticles(a[FXClusterDrawData::kX], a[FXClusterDrawData::kY], a[FXClusterDrawData::kZ],
                          a[FXClusterDrawData::kVelocityX], a[FXClusterDrawData::kVelocityY],
                          a[FXClusterDrawData::kVelocityZ], groups, a[FXClusterDrawData::kBirth],
                          reinterpret_cast<const zk_float32*>(m_seeds), values, cluster->localTime, delta,
                          Record(kFollowWeight));
        SwayIfDue(cluster, values, groups);
        Integrate(cluster, values, groups);
    }
    // Also while the cluster is empty, so that the reference keeps up with the emitter.
    if (mode != 0) {
        m_reference.row[3] = placement.row[3];
    } else {
        m_reference = relative;
    }
}

void FXClusterMovement_PartialFollow::Relocate(FXClusterDrawData* cluster, const Matrix34& transform) {
    // The mode tested here is the cluster's own referenceMode, which is separate from the follow
    // mode below. Any value other than 0 leaves the reference as it is.
    if (cluster == nullptr || cluster->params == nullptr || cluster->params->referenceMode != 0) return;
    Matrix44 t;
    Matrix44::FromMatrix34(&t, &transform);
    if (GetFollowMode() != 0) {
        Vector4 position = m_reference.row[3];
        // With w at 1 the translation row of the transform takes part: a shift of 5 turns x = 2
        // into 7.
        position.w = 1.0f;
        Vector4::Transform(&m_reference.row[3], &position, &t);
    } else {
        // The transform goes on the right because the reference maps into particle space, and it
        // is that space's side that moves.
        m_reference.Multiply(&m_reference, &t);
    }
}

// ---- Registration

bool FXRegisterClusterMovement_Acceleration() {
    using namespace FXClusterMovementDetail;
    // Builder and creator must be registered for the same class, since Create rejects a block
    // whose type number differs from its own.
    return FXRegisterClusterMovement(FXClusterMovement_Acceleration::kType, &BuildEntry<FXClusterMovement_Acceleration>,
                                     &CreateEntry<FXClusterMovement_Acceleration>);
}

bool FXRegisterClusterMovement_Yurayura() {
    using namespace FXClusterMovementDetail;
    return FXRegisterClusterMovement(FXClusterMovement_Yurayura::kType, &BuildEntry<FXClusterMovement_Yurayura>,
                                     &CreateEntry<FXClusterMovement_Yurayura>);
}

bool FXRegisterClusterMovement_PartialFollow() {
    using namespace FXClusterMovementDetail;
    // Each derived class declares its own kType, which hides the inherited one, so the class named
    // here decides the number: 105, not 84 or 55.
    return FXRegisterClusterMovement(FXClusterMovement_PartialFollow::kType,
                                     &BuildEntry<FXClusterMovement_PartialFollow>,
                                     &CreateEntry<FXClusterMovement_PartialFollow>);
}

}  // namespace FFX
