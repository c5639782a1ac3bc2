// The root of the effect parameter tree and what every parameter class shares: the runtime-class
// plumbing, the tick type, the curve record handed to the particle system and the shared random
// generator of the random sequence kinds.
//
// A parameter object is read against an evaluation context (the playing effect instance, may be
// null); it is shared read-only data once built. Concrete parameters live on the effect library's
// parameter allocator: `new` and `delete` of any parameter class go there (a failed allocation
// answers null), and the placement and heap forms of `new` stay available.
#pragma once

#include <cstddef>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

class FXEffectInstance;

// Seconds in a 32-bit float; compared as floats.
typedef zk_float32 FXTick;

// Whole milliseconds of a tick, rounded half away from zero; out of range saturates, NaN gives 0.
zk_int32 TickToMilliseconds(FXTick tick);
// A real value as an integer, truncated toward zero; out of range saturates, NaN gives 0.
zk_int32 SaturateToInt(zk_float64 value);

// One curve record: the record type and where its floats start, as an offset in bytes from the
// record itself (0: no data). 8 bytes whatever the pointer size.
struct FXParamRecord {
    zk_uint32 type;
    zk_int32 dataOffset;
};
// The record's data, or null when it has none.
zk_float32* RecordData(FXParamRecord* record);
// Points the record at data; false (record unchanged) when the distance does not fit the offset.
bool SetRecordData(FXParamRecord* record, const zk_float32* data);

// Record types the particle system reads.
constexpr zk_uint32 kCurveStep = 0;
constexpr zk_uint32 kCurveLinear = 4;
constexpr zk_uint32 kCurveCubic = 8;
constexpr zk_uint32 kCurveStepCyclic = 12;
constexpr zk_uint32 kCurveLinearCyclic = 16;
constexpr zk_uint32 kCurveCubicCyclic = 20;
constexpr zk_uint32 kCurveConstant = 24;
constexpr zk_uint32 kCurveRandomRange = 25;
constexpr zk_uint32 kCurveZero = 28;

// The one generator of the random parameter kinds, seeded 123456789 and never reseeded, so a
// fresh process draws the same sequence. Each draw takes a small lock: task workers evaluate
// parameters concurrently, and one thread's sequence is the same as without the lock.
class FXParamRandomGenerator {
public:
    static constexpr zk_uint32 kSeed = 123456789u;

    // Integer draw in [lo, hi], both included (unsigned arithmetic).
    static zk_uint32 NextInRange(zk_uint32 lo, zk_uint32 hi);
    // Float draw in [lo, hi], both ends reachable.
    static zk_float32 GetFloatRange(zk_float32 lo, zk_float32 hi);
    // How many draws have been made in this process (tests tell whether a read drew).
    static zk_uint64 GetDrawCount();
};

// The abstract root. Virtual slots follow the class model's order; value-type classes append
// their typed operations.
class FXParam {
public:
    static void* operator new(std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t alignment) noexcept;
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void* operator new(std::size_t size, ZKKR::ZKAllocator* heap) noexcept;
    static void* operator new(std::size_t size, std::align_val_t alignment, ZKKR::ZKAllocator* heap) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;
    static void operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept;
    static void operator delete(void*, void*) noexcept {}
    static void operator delete(void* block, ZKKR::ZKAllocator* heap) noexcept;
    static void operator delete(void* block, std::align_val_t alignment, ZKKR::ZKAllocator* heap) noexcept;

    static ZKRF::ZKRuntimeClass* GetRuntimeClassStatic();
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual ~FXParam() = default;
    virtual zk_int32 GetParamType() const = 0;
    // Releases owned storage; true.
    virtual bool Clear() { return true; }
    // A new stored object of this kind holding the value in the context; null when it cannot be
    // allocated. The flag is passed on by forwarding kinds.
    virtual FXParam* Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator* allocator,
                                 zk_uint8 flag) const = 0;
    virtual zk_uint16 GetRefSource() const { return 0; }
    // The parameter that holds the value; null when a reference finds nothing.
    virtual FXParam* Resolve(const FXEffectInstance* context) const = 0;
    // True when destination is of this class (or derives from it) and received the fields.
    virtual bool CopyTo(FXParam* destination, ZKKR::ZKAllocator* allocator) const = 0;
    virtual zk_uint32 GetCurveDataSize(zk_int32 component) const {
        (void)component;
        return 0;
    }
    // Writes the record and its data at *dataCursor, advancing the cursor; false when nothing
    // was written. block is the parameter block being built, whose runtime part is the runtime
    // curve table: runtime kinds append their curves there at *curveCursor (advanced) under
    // *curveCounter (the next free curve, advanced), see FXParameterUtility.
    virtual bool WriteCurve(void* block, FXParamRecord* record, zk_float32** dataCursor, zk_float32** curveCursor,
                            zk_int32* curveCounter, zk_int32 component) const {
        (void)block, (void)record, (void)dataCursor, (void)curveCursor, (void)curveCounter, (void)component;
        return false;
    }
    // An empty object of this kind (null for abstract and registered-only classes, or when the
    // allocation fails).
    virtual FXParam* NewOfKind() const { return nullptr; }
    // References (Ref, parent reference and sequence reference kinds) answer true, and one step
    // of their lookup (which may give another reference); every other kind is its own step.
    virtual bool IsReference() const { return false; }
    virtual FXParam* ResolveStep(const FXEffectInstance* context) const {
        (void)context;
        return const_cast<FXParam*>(this);
    }

    // True when the object is of class T or derives from it.
    template <class T>
    bool IsKindOf() const {
        return ZKRF::IsInChain(GetRuntimeClass(), T::GetRuntimeClassStatic());
    }

protected:
    FXParam() = default;
    FXParam(const FXParam&) = default;
    FXParam& operator=(const FXParam&) = default;
};

// param as a T when it is of class T or derives from it; null otherwise or for null.
template <class T>
T* CastParam(FXParam* param) {
    return param != nullptr && param->IsKindOf<T>() ? static_cast<T*>(param) : nullptr;
}
template <class T>
const T* CastParam(const FXParam* param) {
    return param != nullptr && param->IsKindOf<T>() ? static_cast<const T*>(param) : nullptr;
}

// Destroys object and frees it to heap; without a heap, to the heap that owns its address, except
// that an object on the parameter allocator's heap goes back to the parameter allocator (that
// heap holds the allocator's chunks whole, and a block inside one is not its to free).
void DestroyParamObject(FXParam* object, ZKKR::ZKAllocator* heap);

// What every parameter class's runtime class does, with two changes to the class library's
// default: a typed reference whose class is not of this class is handed to its own class, which
// destroys and frees the object, instead of being cleared with the object left behind; and
// without an allocator an object made by the parameter classes' own new goes back to the
// parameter allocator (DestroyParamObject).
template <class T>
class FXParamRuntimeClass : public ZKRF::ZKRuntimeClass {
public:
    const char* GetName() const override { return GetStoredName(); }
    const zk_wchar* GetWideName() const override { return GetStoredWideName(); }
    ZKRF::ZKTypeKey GetTypeKey() const override { return ZKRF::TypeKeyOf<T>(); }
    ZKRF::ZKTypeKey GetConstTypeKey() const override { return ZKRF::TypeKeyOf<const T>(); }
    ZKRF::ZKTypeKey GetPointerTypeKey() const override { return ZKRF::TypeKeyOf<T*>(); }
    ZKRF::ZKTypeKey GetConstPointerTypeKey() const override { return ZKRF::TypeKeyOf<const T*>(); }
    bool IsPrimitive() const override { return false; }
    zk_uint32 GetInstanceSize() const override { return static_cast<zk_uint32>(sizeof(T)); }
    void DestroyInstance(ZKRF::ZKInstancePair& pair, ZKKR::ZKAllocator* heap) override {
        if (pair.object == nullptr) return;
        if (ZKRF::IsInChain(pair.runtimeClass, this)) {
            // Parameter classes derive singly from FXParam, so the stored address is the object's.
            DestroyParamObject(static_cast<FXParam*>(pair.object), heap);
        } else if (pair.runtimeClass != nullptr && pair.runtimeClass != this) {
            pair.runtimeClass->DestroyInstance(pair, heap);
        }
        pair.object = nullptr;
    }
};

// A copy of param of its own class (NewOfKind, then CopyTo), so references stay references; a
// class that makes no empty objects gives its instance without context instead. Null for null,
// or when neither works.
FXParam* DuplicateParam(const FXParam* param, ZKKR::ZKAllocator* allocator);

}  // namespace FFX

// Inside a parameter class body: its runtime-class accessors (defined by FFX_PARAM_RUNTIME).
#define FFX_PARAM_RUNTIME_DECLARE(Name)                       \
    static ::ZKRF::ZKRuntimeClass* GetRuntimeClassStatic();   \
    ::ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

// The same for a class whose objects are built: also how to make an empty one.
#define FFX_PARAM_CLASS(Name)      \
    FFX_PARAM_RUNTIME_DECLARE(Name) \
    ::FFX::FXParam* NewOfKind() const override { return new Name(); }

// At global scope after the class: its runtime class (the class library's record with the
// mended destruction) and the accessors. Before anything asks for the record.
#define FFX_PARAM_RUNTIME(Name)                                                                           \
    namespace ZKRF {                                                                                      \
    template <>                                                                                           \
    class ZKRuntimeClassImpl<::FFX::Name, false> : public ::FFX::FXParamRuntimeClass<::FFX::Name> {};      \
    }                                                                                                     \
    inline ::ZKRF::ZKRuntimeClass* ::FFX::Name::GetRuntimeClassStatic() {                                 \
        return ::ZKRF::GetRuntimeClassOf<::FFX::Name>();                                                  \
    }                                                                                                     \
    inline ::ZKRF::ZKRuntimeClass* ::FFX::Name::GetRuntimeClass() const { return GetRuntimeClassStatic(); }

namespace ZKRF {
template <>
class ZKRuntimeClassImpl<::FFX::FXParam, false> : public ::FFX::FXParamRuntimeClass<::FFX::FXParam> {};
}  // namespace ZKRF
inline ::ZKRF::ZKRuntimeClass* ::FFX::FXParam::GetRuntimeClassStatic() { return ::ZKRF::GetRuntimeClassOf<FXParam>(); }
inline ::ZKRF::ZKRuntimeClass* ::FFX::FXParam::GetRuntimeClass() const { return GetRuntimeClassStatic(); }
