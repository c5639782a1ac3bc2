/*
 * Drives the particle side of an effect: one object runs a single appearance, the other ages,
 * emits, moves and draws a pool of particles. A creation call places the object in allocator
 * memory, the setters attach components, and Update then takes a record, evaluates the components'
 * blocks and passes the values on together with the shared m_data. Those values last for one call
 * only, so Draw evaluates them again. A cluster's Update does nothing until its emitter, movement
 * and appearance are all set. Release, not delete, ends an object, because its memory belongs to
 * the allocator.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterKernels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXTracerStripBuilders.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

namespace FXParticleDrawObjectDetail {

// Serves as a particle's end time until SetEndTime replaces it, so that no finite local time lies
// beyond it.
constexpr zk_float32 kLargestFloat = 3.4028235e38f;

Matrix34 Identity34() {
    Matrix34 m;
    const Matrix44 identity = Matrix44::Identity();
    Matrix34::FromMatrix44(&m, &identity);
    return m;
}

// Bounds given to new objects: they cover all space until an update computes a real box.
FXBounds Unbounded() {
    const zk_float32 inf = std::numeric_limits<zk_float32>::infinity();
    return {{-inf, -inf, -inf, 1.0f}, {inf, inf, inf, 1.0f}};
}

// A block's evaluated values on the calling thread's temporary heap for the length of one call.
class ScopedValues {
public:
    // The block's runtime records, each at the instance's value of its key.
    ScopedValues(const void* block, const FXEffectInstance* instance) {
        // A null block, or one without runtime records, leaves Get() null while Ready() stays
        // true; callers then pass null values on to the component.
        if (block == nullptr) return;
        const FXParamBlock* b = static_cast<const FXParamBlock*>(block);
        const zk_uint32 count = b->runtimeCount;
        if (count == 0) return;
        m_values = static_cast<zk_float32*>(
            m_heap.AllocateAlignedBack(static_cast<zk_size_t>(count) * sizeof(zk_float32), 16));
        // The block's runtime-scaled records read these values: without them nothing may run.
        if (m_values == nullptr) {
            m_ready = false;
            return;
        }
        const zk_uint32* keys = b->RuntimeKeys();
        const FXParamRecord* records = b->RuntimeRecords();
        // A value's record may be scaled by an earlier value: each reads the values so far (1 until
        // evaluated).
        for (zk_uint32 i = 0; i < count; ++i) m_values[i] = 1.0f;
        for (zk_uint32 i = 0; i < count; ++i) {
            // The seed restarts for every record, so the random draws of one value do not depend
            // on how many the records before it used.
            zk_uint32 seed = FXParamRandomGenerator::kSeed;
            const zk_float32 input = FXGetValueInput(instance, static_cast<zk_int32>(keys[i]));
            m_values[i] = FXEvaluateParam(&records[i], input, m_values, &seed);
        }
    }
    ~ScopedValues() {
        if (m_values != nullptr) m_heap.FreeBack(m_values);
    }
    ScopedValues(const ScopedValues&) = delete;
    ScopedValues& operator=(const ScopedValues&) = delete;
    const zk_float32* Get() const { return m_values; }
    // False when the block has values and there was no room for them.
    bool Ready() const { return m_ready; }

private:
    // The destructor's body runs before members are destroyed, so this allocator still exists when
    // m_values is given back to it.
    ZKKR::TemporaryAllocator m_heap;
    zk_float32* m_values = nullptr;
    bool m_ready = true;
};

// The emitter's rate among its block's runtime values (the first of key kEmitterRateKey).
void TakeEmitterRate(FXClusterDrawData* d, const void* block, const zk_float32* values) {
    // Cleared first, so that a block without the key, or without values, does not keep the rate of
    // an earlier update.
    d->hasEmitterRate = false;
    d->emitterRate = 0.0f;
    const FXParamBlock* b = static_cast<const FXParamBlock*>(block);
    if (b == nullptr || values == nullptr) return;
    const zk_uint32* keys = b->RuntimeKeys();
    for (zk_uint32 i = 0; i < b->runtimeCount; ++i) {
        if (keys[i] != kEmitterRateKey) continue;
        d->emitterRate = values[i];
        d->hasEmitterRate = true;
        return;
    }
}

// A copy of the seed through one 32-bit xorshift step, as a float in [0, 1).
zk_float32 SeedFraction(zk_uint32 seed) {
    // The seed is taken by value and the stored one never advances, so a particle gets the same
    // fraction on every update. The low 23 bits become the mantissa of a float in [1, 2), and
    // subtracting 1 gives the result: seed 1 steps to 0x42021, which is 270369 / 8388608, about
    // 0.032.
    zk_uint32 x = seed;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const zk_uint32 bits = (x & 0x007FFFFFu) | 0x3F800000u;
    zk_float32 f;
    std::memcpy(&f, &bits, sizeof(f));
    return f - 1.0f;
}

// The matrix holds its translation in the w of each row; the point is treated as having w = 1, so
// the translation applies.
Vector4 TransformPoint(const Matrix34& m, zk_float32 x, zk_float32 y, zk_float32 z) {
    return {m.row[0].x * x + m.row[0].y * y + m.row[0].z * z + m.row[0].w,
            m.row[1].x * x + m.row[1].y * y + m.row[1].z * z + m.row[1].w,
            m.row[2].x * x + m.row[2].y * y + m.row[2].z * z + m.row[2].w, 1.0f};
}

// The box of the transformed corners.
FXBounds TransformBox(const FXBounds& b, const Matrix34& m) {
    const zk_float32 inf = std::numeric_limits<zk_float32>::infinity();
    FXBounds out{{inf, inf, inf, 1.0f}, {-inf, -inf, -inf, 1.0f}};
    // Bits 0, 1 and 2 of the corner number pick the maximum of x, y and z: corner 5 is maximum x,
    // minimum y, maximum z. All eight are needed because a rotation or a negative scale can make
    // any corner an extreme.
    for (int corner = 0; corner < 8; ++corner) {
        const Vector4 p = TransformPoint(m, (corner & 1) ? b.maximum.x : b.minimum.x,
                                         (corner & 2) ? b.maximum.y : b.minimum.y,
                                         (corner & 4) ? b.maximum.z : b.minimum.z);
        out.minimum = {std::min(out.minimum.x, p.x), std::min(out.minimum.y, p.y), std::min(out.minimum.z, p.z), 1.0f};
        out.maximum = {std::max(out.maximum.x, p.x), std::max(out.maximum.y, p.y), std::max(out.maximum.z, p.z), 1.0f};
    }
    return out;
}

// The old local time must move to previous before it is overwritten; the difference between the
// two is the step since the last update. Record times are absolute, local times count from
// startTick.
void TakeRecord(const FXDrawUpdateRecord& record, Matrix34* world, zk_float32 startTick, zk_float32* previous,
                zk_float32* local, zk_uint32* colour, zk_float32* scale) {
    *world = record.world;
    *previous = *local;
    *local = record.time - startTick;
    *colour = record.colour;
    for (int i = 0; i < 3; ++i) scale[i] = record.scale[i];
}

// Bytes for one array, rounded up to 16 so that it holds whole groups of four and the next array
// in the block stays aligned. A capacity of 5 needs 20 bytes and gets 32, room for 8 values; a
// capacity of 0 gives 0.
zk_size_t ArrayStride(zk_int32 capacity) {
    return (static_cast<zk_size_t>(capacity) * sizeof(zk_float32) + 15u) & ~static_cast<zk_size_t>(15u);
}

}  // namespace FXParticleDrawObjectDetail

zk_float32 FXGetValueInput(const FXEffectInstance* instance, zk_int32 id) {
    const FXObjectRoot* root = instance != nullptr ? instance->root : nullptr;
    if (root == nullptr) return 0.0f;
    zk_float32 value = 0.0f;
    // A negative id skips the constant table, since the cast would turn it into a huge index, but
    // it can still match a key below.
    if (root->manager != nullptr && id >= 0 && root->manager->GetConstant(static_cast<zk_uint32>(id), &value))
        return value;
    for (zk_int32 i = 0; root->keyValues != nullptr && i < root->keyValueCount; ++i) {
        if (root->keyValues[i].key != id) continue;
        // The word's bits are copied, not converted: 0x3F800000 reads as 1.0.
        std::memcpy(&value, &root->keyValues[i].value, sizeof(value));
        return value;
    }
    return 0.0f;
}

// ---- Particle draw object

FXParticleDrawObject* FXParticleDrawObject::Create(FXEffectInstance* instance, const void* params,
                                                   zk_float32 startTick, ZKKR::ZKAllocator* allocator) {
    using namespace FXParticleDrawObjectDetail;
    if (instance == nullptr || params == nullptr || allocator == nullptr) return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(FXParticleDrawObject), 16);
    if (memory == nullptr) return nullptr;
    // The constructor value-initialises m_data, so the local times start at 0 without being set
    // here. The instance and params are kept as pointers and have to outlive the object.
    auto* object = new (memory) FXParticleDrawObject(allocator);
    FXParticleDrawData& d = object->m_data;
    d.instance = instance;
    d.params = params;
    d.startTick = startTick;
    d.endTime = kLargestFloat;
    d.bounds = Unbounded();
    d.world = instance->world;
    d.seed = GetThreadRandom()->Next();
    return object;
}

FXParticleDrawObject::~FXParticleDrawObject() { FXDestroyComponent(m_appearance, m_allocator); }

void FXParticleDrawObject::Release() {
    // The allocator is copied out first because members may not be read once the destructor has
    // run. The object's pointer is invalid after this call.
    ZKKR::ZKAllocator* allocator = m_allocator;
    this->~FXParticleDrawObject();
    allocator->Free(this);
}

bool FXParticleDrawObject::SetAppearance(void* block, void* drawRecord) {
    using namespace FXParticleDrawObjectDetail;
    FXDestroyComponent(m_appearance, m_allocator);
    // Cleared before the creation call, so that no pointer to the destroyed appearance remains;
    // after a failure Update, Relocate, Command and Draw all do nothing.
    m_appearance = nullptr;
    m_appearanceBlock = nullptr;
    m_appearance = static_cast<FXParticleAppearance*>(FXCreateParticleAppearance(block, drawRecord, &m_data, m_allocator));
    if (m_appearance == nullptr) return false;
    // Has to be set before the Update below, which evaluates this block's values for the new
    // appearance.
    m_appearanceBlock = block;
    FXDrawUpdateRecord record;
    record.world = m_data.world;
    record.reference = Identity34();
    // The absolute time, so that the update's subtraction of the start tick keeps the local time.
    record.time = m_data.localTime + m_data.startTick;
    Update(record);
    return true;
}

void FXParticleDrawObject::Update(const FXDrawUpdateRecord& record) {
    using namespace FXParticleDrawObjectDetail;
    if (m_appearance == nullptr) return;
    TakeRecord(record, &m_data.world, m_data.startTick, &m_data.previousLocalTime, &m_data.localTime, &m_data.colour,
               m_data.scale);
    ScopedValues values(m_appearanceBlock, m_data.instance);
    // When there is no room for the values, the new time, world, colour and scale are already
    // stored, but the bounds stay those of the last full update.
    if (!values.Ready()) return;
    const Vector4 at{record.world.row[0].w, record.world.row[1].w, record.world.row[2].w, 1.0f};
    // The appearance starts from a box of zero size at the object's position, and the box it
    // returns replaces that one.
    m_data.bounds = {at, at};
    m_data.bounds = m_appearance->Update(&m_data, values.Get());
}

void FXParticleDrawObject::Relocate(const Matrix34& m) {
    if (m_appearance != nullptr) m_appearance->ApplyMatrix(&m_data, m);
}

void FXParticleDrawObject::Command(zk_int32 id, const void* record) {
    if (m_appearance != nullptr) m_appearance->Command(id, record);
}

void FXParticleDrawObject::Draw(void* context) {
    if (m_appearance == nullptr) return;
    // Evaluated afresh because the values of Update are gone; a manager constant changed since
    // then already shows in this draw.
    FXParticleDrawObjectDetail::ScopedValues values(m_appearanceBlock, m_data.instance);
    if (!values.Ready()) return;
    m_appearance->Draw(context, &m_data, values.Get());
}

// ---- Cluster draw object

FXClusterDrawObject* FXClusterDrawObject::Create(FXEffectInstance* instance, const FXClusterParamRecord* params,
                                                 zk_int32 capacity, zk_float32 startTick,
                                                 ZKKR::ZKAllocator* allocator) {
    using namespace FXParticleDrawObjectDetail;
    if (instance == nullptr || params == nullptr || allocator == nullptr || capacity < 0) return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(FXClusterDrawObject), 16);
    if (memory == nullptr) return nullptr;
    auto* object = new (memory) FXClusterDrawObject(allocator);
    FXClusterDrawData& d = object->m_data;
    d.instance = instance;
    d.params = params;
    d.capacity = capacity;
    d.startTick = startTick;
    d.bounds = Unbounded();
    d.world = instance->world;
    // Gives the reference a value before the first update. Mode 2 uses the world of the root's
    // first instance here, while Update takes the record's reference instead.
    switch (params->referenceMode) {
        case 0:
            d.reference = Identity34();
            break;
        case 1:
            d.reference = instance->world;
            break;
        case 2:
            d.reference = instance->root != nullptr && instance->root->firstInstance != nullptr
                              ? instance->root->firstInstance->world
                              : Identity34();
            break;
        default:
            break;
    }
    const zk_size_t stride = ArrayStride(capacity);
    // The seed array exists only when the life spread is not 0 at creation; later code tests
    // d.seeds, not the spread.
    const zk_size_t arrays = FXClusterDrawData::kArrayCount + (params->lifeSpread != 0.0f ? 1 : 0);
    // A capacity of 0 allocates nothing: the array pointers stay null and the count can never rise
    // above 0.
    if (stride > 0) {
        auto* block = static_cast<unsigned char*>(allocator->AllocateAligned(stride * arrays, 16));
        if (block == nullptr) {
            // The components and the array block are still null, so Release frees just the object.
            object->Release();
            return nullptr;
        }
        object->m_arrayBlock = block;
        // All arrays share one block, one stride apart, with the seeds last. For a capacity of 5
        // the stride is 32, the seven float arrays take 224 bytes, and the seeds start at byte
        // 224.
        for (int i = 0; i < FXClusterDrawData::kArrayCount; ++i)
            d.arrays[i] = reinterpret_cast<zk_float32*>(block + stride * i);
        if (arrays > FXClusterDrawData::kArrayCount)
            d.seeds = reinterpret_cast<zk_uint32*>(block + stride * FXClusterDrawData::kArrayCount);
    }
    return object;
}

FXClusterDrawObject::~FXClusterDrawObject() {
    // The components go before the array block, so the arrays that m_data points to still exist
    // while their destructors run.
    FXDestroyComponent(m_emitter, m_allocator);
    FXDestroyComponent(m_movement, m_allocator);
    FXDestroyComponent(m_appearance, m_allocator);
    if (m_arrayBlock != nullptr) m_allocator->Free(m_arrayBlock);
}

void FXClusterDrawObject::Release() {
    ZKKR::ZKAllocator* allocator = m_allocator;
    this->~FXClusterDrawObject();
    allocator->Free(this);
}

// The component and its block are set or cleared together, as Update evaluates the block for the
// component. The block is kept as a pointer and must stay valid while the emitter is attached. On
// failure the cluster has no emitter and Update stops early. Unlike the single particle's
// SetAppearance, the cluster setters run no update.
bool FXClusterDrawObject::SetEmitter(void* block) {
    FXDestroyComponent(m_emitter, m_allocator);
    m_emitterBlock = nullptr;
    m_emitter = static_cast<FXClusterEmitter*>(FXCreateClusterEmitter(block, &m_data, m_allocator));
    if (m_emitter != nullptr) m_emitterBlock = block;
    return m_emitter != nullptr;
}

bool FXClusterDrawObject::SetMovement(void* block) {
    FXDestroyComponent(m_movement, m_allocator);
    m_movementBlock = nullptr;
    m_movement = static_cast<FXClusterMovement*>(FXCreateClusterMovement(block, &m_data, m_allocator));
    if (m_movement != nullptr) m_movementBlock = block;
    return m_movement != nullptr;
}

bool FXClusterDrawObject::SetAppearance(void* block, void* drawRecord) {
    FXDestroyComponent(m_appearance, m_allocator);
    m_appearanceBlock = nullptr;
    m_appearance = static_cast<FXClusterAppearance*>(FXCreateClusterAppearance(block, drawRecord, &m_data, m_allocator));
    if (m_appearance != nullptr) m_appearanceBlock = block;
    return m_appearance != nullptr;
}

// Removes expired particles by copying the last live one into the freed place, so the pool stays
// dense but its order changes. It uses all three components without a null check; Update, its only
// caller, has made sure they exist.
void FXClusterDrawObject::AgeOut() {
    using namespace FXParticleDrawObjectDetail;
    FXClusterDrawData& d = m_data;
    // Written as a negation so that a NaN life, like a negative one, means that particles never
    // age out.
    if (d.count <= 0 || !(d.params->life >= 0.0f)) return;
    // A lifetime lies between base and base + spread. With life 10, lifeScale 0.5 and lifeSpread
    // 0.2, base is 5 and spread is 2, so a seed fraction of 0.25 gives 5.5.
    const zk_float32 base = d.params->life * d.params->lifeScale;
    const zk_float32 spread = d.params->life * d.params->lifeSpread;
    const zk_float32* birth = d.arrays[FXClusterDrawData::kBirth];
    zk_int32 last = d.count - 1;
    zk_int32 i = 0;
    while (i <= last) {
        const zk_float32 life = d.seeds != nullptr ? base + spread * SeedFraction(d.seeds[i]) : base;
        // Birth times are on the local clock. A particle goes when its age equals its life; a NaN
        // in the sum keeps it.
        if (!(birth[i] + life <= d.localTime)) {
            ++i;
            continue;
        }
        if (i != last) {
            for (zk_float32* array : d.arrays) array[i] = array[last];
            if (d.seeds != nullptr) d.seeds[i] = d.seeds[last];
            // The components are told of the same move, so that anything they keep per particle
            // still matches its place in the arrays.
            m_emitter->MoveParticle(i, last);
            m_movement->MoveParticle(i, last);
            m_appearance->MoveParticle(i, last);
        }
        // The index stays where it is, because the particle just moved in has not been tested.
        // With 5 particles and number 1 expired, number 4 moves to place 1, last becomes 3, and
        // place 1 is tested again.
        --last;
    }
    d.count = last + 1;
}

void FXClusterDrawObject::Update(const FXDrawUpdateRecord& record) {
    using namespace FXParticleDrawObjectDetail;
    if (m_emitter == nullptr || m_movement == nullptr || m_appearance == nullptr) return;
    FXClusterDrawData& d = m_data;
    TakeRecord(record, &d.world, d.startTick, &d.previousLocalTime, &d.localTime, &d.colour, d.scale);
    switch (d.params->referenceMode) {
        case 0:
            d.reference = Identity34();
            break;
        case 1:
            d.reference = record.world;
            break;
        case 2:
            d.reference = record.reference;
            break;
        default:
            break;
    }
    // Ageing comes before emission, so places freed in this update can be filled again at once.
    AgeOut();

    // The three are destroyed in reverse order of declaration, so their temporary memory is given
    // back last in, first out.
    ScopedValues emitterValues(m_emitterBlock, d.instance);
    ScopedValues movementValues(m_movementBlock, d.instance);
    ScopedValues appearanceValues(m_appearanceBlock, d.instance);
    if (!emitterValues.Ready() || !movementValues.Ready() || !appearanceValues.Ready()) return;
    // Stored before Emit runs, and kept in the data for FXFindClusterEmitterRate to return until a
    // later update replaces it.
    TakeEmitterRate(&d, m_emitterBlock, emitterValues.Get());
    m_movement->Prepare(&d, movementValues.Get());

    // Never negative, since the count only grows by clamped emissions; std::clamp needs that. With
    // a capacity of 100 and 95 live particles, a request for 10 becomes 5.
    const zk_int32 free = d.capacity - d.count;
    const zk_int32 requested = std::clamp(record.requested, 0, free);
    XorShiftRandom* random = GetThreadRandom();
    // Seeds for the requested places are drawn before Emit, which can therefore read them through
    // the data.
    if (d.seeds != nullptr)
        for (zk_int32 i = 0; i < requested; ++i) d.seeds[d.count + i] = random->Next();
    // An emitter cannot write past the pool: what it claims beyond the free places is not kept.
    const zk_int32 emitted = std::clamp(m_emitter->Emit(&d, emitterValues.Get(), requested), 0, free);
    // An emitter may add more than was requested. With 3 requested and 5 emitted, the last two
    // places get their seeds here; otherwise they would keep whatever the array held, and AgeOut
    // would derive their lives from it.
    if (d.seeds != nullptr)
        for (zk_int32 i = requested; i < emitted; ++i) d.seeds[d.count + i] = random->Next();

    // The count still covers only the older particles here; the new ones lie in the places from
    // count up to count + emitted. The movement and the appearance both get the number emitted
    // separately, so the count must not be raised before both have run.
    m_movement->Advance(&d, movementValues.Get(), emitted);

    const zk_int32 n = d.count + emitted;
    if (n > 0) {
        FXBounds box;
        FXComputePointBounds(&box.minimum, &box.maximum, n, d.arrays[FXClusterDrawData::kX],
                             d.arrays[FXClusterDrawData::kY], d.arrays[FXClusterDrawData::kZ]);
        // Positions are stored relative to the reference, so their box is brought into world space
        // before the appearance sees it and returns the final bounds.
        d.bounds = TransformBox(box, d.reference);
    } else {
        FXComputePointBounds(&d.bounds.minimum, &d.bounds.maximum, 0, nullptr, nullptr, nullptr);
    }
    d.bounds = m_appearance->Update(&d, appearanceValues.Get(), emitted);
    d.count = n;
}

void FXClusterDrawObject::Relocate(const Matrix34& m) {
    FXClusterDrawData& d = m_data;
    // The components are relocated first, while the arrays still hold the positions and velocities
    // from before the move.
    if (m_emitter != nullptr) m_emitter->Relocate(&d, m);
    if (m_movement != nullptr) m_movement->Relocate(&d, m);
    if (m_appearance != nullptr) m_appearance->Relocate(&d, m);
    // Only particles stored in world space move with the world.
    if (d.params->referenceMode != 0) return;
    zk_float32* x = d.arrays[FXClusterDrawData::kX];
    zk_float32* y = d.arrays[FXClusterDrawData::kY];
    zk_float32* z = d.arrays[FXClusterDrawData::kZ];
    zk_float32* vx = d.arrays[FXClusterDrawData::kVelocityX];
    zk_float32* vy = d.arrays[FXClusterDrawData::kVelocityY];
    zk_float32* vz = d.arrays[FXClusterDrawData::kVelocityZ];
    for (zk_int32 g = FXParticleGroupCount(d.count) - 1; g >= 0; --g) {
        // Whole groups of four are transformed, which can include unused places past the count;
        // the rounding in ArrayStride provides the room for them.
        for (zk_int32 i = g * 4; i < g * 4 + 4; ++i) {
            const Vector4 p = FXParticleDrawObjectDetail::TransformPoint(m, x[i], y[i], z[i]);
            // Each new velocity component needs all three old ones, so they are copied before any
            // is overwritten. Velocities are directions and take no translation.
            const zk_float32 a = vx[i], b = vy[i], c = vz[i];
            x[i] = p.x, y[i] = p.y, z[i] = p.z;
            vx[i] = m.row[0].x * a + m.row[0].y * b + m.row[0].z * c;
            vy[i] = m.row[1].x * a + m.row[1].y * b + m.row[1].z * c;
            vz[i] = m.row[2].x * a + m.row[2].y * b + m.row[2].z * c;
        }
    }
}

void FXClusterDrawObject::Draw(void* context) {
    if (m_appearance == nullptr) return;
    FXParticleDrawObjectDetail::ScopedValues values(m_appearanceBlock, m_data.instance);
    if (!values.Ready()) return;
    m_appearance->Draw(context, &m_data, values.Get());
}

FXParticleDrawObject* CreateParticleDrawObject(FXEffectInstance* instance, const void* params, zk_float32 startTick,
                                               ZKKR::ZKAllocator* allocator) {
    return FXParticleDrawObject::Create(instance, params, startTick, allocator);
}

FXClusterDrawObject* CreateClusterDrawObject(FXEffectInstance* instance, const FXClusterParamRecord* params,
                                             zk_int32 capacity, zk_float32 startTick, ZKKR::ZKAllocator* allocator) {
    return FXClusterDrawObject::Create(instance, params, capacity, startTick, allocator);
}

bool FXFindClusterEmitterRate(const FXClusterDrawData* data, zk_float32* value) {
    if (data == nullptr || !data->hasEmitterRate) return false;
    // The value pointer may be null when a caller only asks whether there is a rate.
    if (value != nullptr) *value = data->emitterRate;
    return true;
}

}  // namespace FFX
