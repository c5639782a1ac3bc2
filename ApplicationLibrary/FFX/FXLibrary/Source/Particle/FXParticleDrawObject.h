// The library side of an effect instance's particle system, held by the framework's draw entity:
// FXParticleDrawObject drives one particle appearance; FXClusterDrawObject drives an emitter, a
// movement and a cluster appearance over a pool of particles in structure-of-arrays form (seven
// 16-byte aligned float arrays sized to whole groups of four, and a seed array when the life
// spread is not 0). Both live on the allocator given at creation, which also holds their
// components and arrays. One call at a time per object; an update is O(live particles) plus
// the components' work, with its scratch on the calling thread's temporary heap.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleComponents.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

class FXEffectInstance;

// The framework's update command (command 4).
struct alignas(16) FXDrawUpdateRecord {
    Matrix34 world;
    Matrix34 reference;
    zk_float32 time = 0.0f;
    zk_uint32 colour = 0xFFFFFFFFu;
    zk_float32 scale[3] = {1.0f, 1.0f, 1.0f};
    zk_int32 requested = 0;
};

// The cluster parameter record's fields the draw object reads.
struct FXClusterParamRecord {
    zk_float32 life;  // negative: particles never age out
    zk_float32 lifeScale;
    zk_float32 lifeSpread;
    zk_int32 referenceMode;  // 0 world space, 1 instance space, 2 parent space
};

struct alignas(16) FXParticleDrawData {
    FXEffectInstance* instance;
    const void* params;
    zk_float32 startTick;
    zk_float32 previousLocalTime;
    zk_float32 localTime;
    zk_float32 endTime;
    FXBounds bounds;
    Matrix34 world;
    zk_uint32 seed;
    zk_uint32 colour;
    zk_float32 scale[3];
};

struct alignas(16) FXClusterDrawData {
    static constexpr int kArrayCount = 7;
    enum Array { kBirth, kX, kY, kZ, kVelocityX, kVelocityY, kVelocityZ };

    FXEffectInstance* instance;
    const FXClusterParamRecord* params;
    zk_int32 capacity;
    zk_float32 startTick;
    zk_float32 previousLocalTime;
    zk_float32 localTime;
    zk_int32 count;
    FXBounds bounds;
    Matrix34 world;
    Matrix34 reference;
    zk_uint32 colour;
    zk_float32 scale[3];
    zk_float32* arrays[kArrayCount];
    zk_uint32* seeds;
    // The emitter's rate this update: its block's runtime value of key kEmitterRateKey, evaluated
    // at the instance's value of that key; hasEmitterRate is false while the block has none.
    zk_float32 emitterRate;
    bool hasEmitterRate;
};

// The runtime key of an emitter's rate parameter.
inline constexpr zk_uint32 kEmitterRateKey = 76;

class FXParticleDrawObject {
public:
    // Null for a null instance or record or when the allocation fails.
    static FXParticleDrawObject* Create(FXEffectInstance* instance, const void* params, zk_float32 startTick,
                                        ZKKR::ZKAllocator* allocator);
    // Destroys the object and its appearance and frees them to the allocator.
    virtual ~FXParticleDrawObject();
    void Release();

    // Replaces the appearance; on success runs one update. False leaves no appearance.
    bool SetAppearance(void* block, void* drawRecord);
    void Update(const FXDrawUpdateRecord& record);
    void SetEndTime(zk_float32 tick) { m_data.endTime = tick - m_data.startTick; }
    void Relocate(const Matrix34& m);
    void Command(zk_int32 id, const void* record);
    void Draw(void* context);
    FXParticleDrawData* GetData() { return &m_data; }
    FXParticleAppearance* GetAppearance() const { return m_appearance; }

private:
    explicit FXParticleDrawObject(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

    ZKKR::ZKAllocator* m_allocator;
    void* m_appearanceBlock = nullptr;
    FXParticleAppearance* m_appearance = nullptr;
    FXParticleDrawData m_data{};
};

class FXClusterDrawObject {
public:
    // Null for a null instance or record, a negative capacity, or when an allocation fails.
    static FXClusterDrawObject* Create(FXEffectInstance* instance, const FXClusterParamRecord* params,
                                       zk_int32 capacity, zk_float32 startTick, ZKKR::ZKAllocator* allocator);
    virtual ~FXClusterDrawObject();
    void Release();

    bool SetEmitter(void* block);
    bool SetMovement(void* block);
    bool SetAppearance(void* block, void* drawRecord);
    void Update(const FXDrawUpdateRecord& record);
    void Relocate(const Matrix34& m);
    void Draw(void* context);
    FXClusterDrawData* GetData() { return &m_data; }
    FXClusterAppearance* GetAppearance() const { return m_appearance; }

private:
    explicit FXClusterDrawObject(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    void AgeOut();

    ZKKR::ZKAllocator* m_allocator;
    void* m_emitterBlock = nullptr;
    void* m_movementBlock = nullptr;
    void* m_appearanceBlock = nullptr;
    FXClusterEmitter* m_emitter = nullptr;
    FXClusterMovement* m_movement = nullptr;
    FXClusterAppearance* m_appearance = nullptr;
    void* m_arrayBlock = nullptr;
    FXClusterDrawData m_data{};
};

// The input a component's value id is evaluated at for the instance: the constant of the
// manager its effect root names (unset entries and ids past the table find nothing), else the
// value word of the root's first key/value pair with that key read as a float, else 0.
zk_float32 FXGetValueInput(const FXEffectInstance* instance, zk_int32 id);

// The cluster's emitter rate of its last update into value; false, value untouched, when its
// emitter's block has no rate parameter (or for a null cluster).
bool FXFindClusterEmitterRate(const FXClusterDrawData* data, zk_float32* value);

// The framework's creation calls.
FXParticleDrawObject* CreateParticleDrawObject(FXEffectInstance* instance, const void* params, zk_float32 startTick,
                                               ZKKR::ZKAllocator* allocator);
FXClusterDrawObject* CreateClusterDrawObject(FXEffectInstance* instance, const FXClusterParamRecord* params,
                                             zk_int32 capacity, zk_float32 startTick, ZKKR::ZKAllocator* allocator);

}  // namespace FFX
