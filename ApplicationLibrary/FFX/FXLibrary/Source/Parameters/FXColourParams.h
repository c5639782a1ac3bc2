// The colour parameter families (a colour is four floats, red, green, blue, alpha, never clamped),
// the float and colour arrays, and the packed 32-bit colour families that are registered but never
// built. Also the machinery the position families share: key lists of four-float (or placement)
// values read at a tick, sequence references, and stored element arrays.
//
// Key lists follow the float sequences' rules: a tick before the first key reads key 0, at or
// beyond the last key reads the last key, cyclic kinds wrap the tick by the last key's whole
// milliseconds (0 ms leaves it unchanged), and a list without keys reads the family's default.
// Colours are four independent components with one shared key lookup. Array indices come from
// effect data: one outside the array reads the family's default element and writes nothing.
#pragma once

#include <cstring>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXArrayStorage.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"

namespace FFX {

namespace FXColourParamsDetail {
// Component c (0 red ... 3 alpha) of v; false for any other index.
bool Component(const Vector4& v, zk_int32 c, zk_float32* out);
// The constant record of one value: 24 with the value, or 28 without data.
bool WriteConstant(FXParamRecord* record, zk_float32** dataCursor, zk_float32 value);
void WriteWord(zk_float32** cursor, zk_int32 word);
}  // namespace FXColourParamsDetail

// Blocks on the effect library's parameter allocator (freeing null does nothing).
void* AllocateParameterBlock(zk_size_t bytes, zk_size_t alignment);
void FreeParameterBlock(void* block, zk_size_t bytes, zk_size_t alignment);

// A sequence value-type class of value V (Vector4 or PosQuat); Family is the class itself and
// supplies DefaultValue, Blend (linear), Ease (cubic), Below (a strictly below b in every
// component) and kCurves (whether it feeds particle curves).
template <class V, class Family>
class FXVectorSequenceT : public FXParam {
public:
    typedef V Value;
    // The value at tick into result; result.
    virtual V* GetValue(V* result, const FXEffectInstance* context, FXTick tick) const = 0;
    virtual bool IsConstant(const FXEffectInstance* context) const = 0;
    // The sequence that holds the keys (null when a reference finds nothing).
    virtual const Family* ResolveSequence(const FXEffectInstance* context) const = 0;
    virtual bool HasSimpleKeys() const { return false; }
    virtual bool IsRef() const { return false; }
    virtual bool IsReservedKind() const { return false; }
    // The interpolation kind (InterpolationKind; 4 and above are the cubic kinds). Forwarded to
    // the resolved parameter; 0 when nothing else answers.
    virtual zk_int32 GetStorageMode(const FXEffectInstance* context) const {
        const Family* target = CastParam<Family>(Resolve(context));
        return target != nullptr && static_cast<const FXParam*>(target) != this ? target->GetStorageMode(context) : 0;
    }
    // The largest (smallest) key value: a key replaces the running result only when it is strictly
    // greater (smaller) in every component. Into result; result.
    virtual V* GetMaxValue(V* result, const FXEffectInstance* context) const = 0;
    virtual V* GetMinValue(V* result, const FXEffectInstance* context) const = 0;
    // As the random base of other: other's data size and record, unchanged here; the random-range
    // kind adds its range.
    virtual zk_uint32 GetCurveDataSizeOf(const FXParam* other, zk_int32 component) const {
        return other != nullptr ? other->GetCurveDataSize(component) : 0;
    }
    virtual bool WriteCurveOf(void* block, FXParamRecord* record, zk_float32** dataCursor, zk_float32** curveCursor,
                              zk_int32* curveCounter, zk_int32 component, const FXParam* other) const {
        return other != nullptr && other->WriteCurve(block, record, dataCursor, curveCursor, curveCounter, component);
    }
    // 0; runtime kinds add 1 to the counter and answer their data size.
    virtual zk_uint32 GetRuntimeCurveDataSize(zk_int32* counter, zk_uint32 unused) const {
        (void)counter, (void)unused;
        return 0;
    }
    // Resolve, then the target's value; the family's default when nothing is found.
    V* Evaluate(V* result, const FXEffectInstance* context, FXTick tick) const {
        const Family* target = CastParam<Family>(Resolve(context));
        if (target == nullptr) {
            *result = Family::DefaultValue();
            return result;
        }
        return target->GetValue(result, context, tick);
    }
};

class FXRGBASequenceParam : public FXVectorSequenceT<Vector4, FXRGBASequenceParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXRGBASequenceParam)
    zk_int32 GetParamType() const override { return 9; }
    static constexpr bool kCurves = true;
    static Vector4 DefaultValue() { return Vector4{0.0f, 0.0f, 0.0f, 0.0f}; }
    // a + (b - a)·x on all four components.
    static void Blend(Vector4* out, const Vector4& a, const Vector4& b, zk_float32 x);
    // Component c eased by component c of the angle vectors ea and eb.
    static void Ease(Vector4* out, const Vector4& a, const Vector4& b, const Vector4& ea, const Vector4& eb,
                     zk_float32 x);
    static bool Below(const Vector4& a, const Vector4& b) { return a.x < b.x && a.y < b.y && a.z < b.z && a.w < b.w; }
};

// Key-list kinds. Arrays live on the effect library's parameter allocator; the cubic kinds hold
// 3n values: the n keys, then for key i its two ease-angle vectors at n + 2i and n + 2i + 1.
template <class Family, FXInterpolation Interp, bool Cyclic>
class FXVectorKeyListT : public Family {
public:
    typedef typename Family::Value Value;
    static constexpr zk_int32 kMaxKeys = 1 << 20;

    FXVectorKeyListT() = default;
    ~FXVectorKeyListT() override { ReleaseKeys(); }
    FXVectorKeyListT(const FXVectorKeyListT&) = delete;
    FXVectorKeyListT& operator=(const FXVectorKeyListT&) = delete;

    bool Clear() override {
        ReleaseKeys();
        return true;
    }
    FXParam* Instantiate(const FXEffectInstance*, ZKKR::ZKAllocator* allocator, zk_uint8) const override {
        FXParam* made = this->NewOfKind();
        if (made != nullptr && !CopyTo(made, allocator)) {
            delete made;
            return nullptr;
        }
        return made;
    }
    FXParam* Resolve(const FXEffectInstance*) const override { return const_cast<FXVectorKeyListT*>(this); }
    // Into a destination of this class (or one derived from it): its keys are replaced.
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator*) const override {
        if (destination == nullptr || destination == this ||
            !ZKRF::IsInChain(destination->GetRuntimeClass(), this->GetRuntimeClass()))
            return false;
        auto* to = static_cast<FXVectorKeyListT*>(destination);
        if (!to->SetKeyCount(m_count)) return false;
        for (zk_int32 i = 0; i < m_count; ++i) to->m_ticks[i] = m_ticks[i];
        for (zk_int32 i = 0; i < ValueCount(m_count); ++i) to->m_values[i] = m_values[i];
        return true;
    }
    zk_uint32 GetCurveDataSize(zk_int32 component) const override {
        if constexpr (!Family::kCurves) {
            (void)component;
            return 0;
        } else {
            zk_float32 f;
            if (m_count <= 0 || !FXColourParamsDetail::Component(m_values[0], component, &f)) return 0;
            if (m_count == 1) return f != 0.0f ? 4u : 0u;
            return static_cast<zk_uint32>(m_count) * (Interp == FXInterpolation::kCubic ? 16u : 8u) + 4u;
        }
    }
    bool WriteCurve(void*, FXParamRecord* record, zk_float32** dataCursor, zk_float32**, zk_int32*,
                    zk_int32 component) const override {
        if constexpr (!Family::kCurves) {
            (void)record, (void)dataCursor, (void)component;
            return false;
        } else {
            using namespace FXColourParamsDetail;
            zk_float32 f;
            if (m_count <= 0 || !Component(m_values[0], component, &f)) return false;
            if (m_count == 1) return WriteConstant(record, dataCursor, f);
            if (record == nullptr || dataCursor == nullptr || *dataCursor == nullptr) return false;
            if (!SetRecordData(record, *dataCursor)) return false;
            zk_uint32 type = Interp == FXInterpolation::kStep     ? kCurveStep
                             : Interp == FXInterpolation::kLinear ? kCurveLinear
                                                                  : kCurveCubic;
            if (Cyclic) type += kCurveStepCyclic;
            record->type = type;
            zk_float32* cursor = *dataCursor;
            WriteWord(&cursor, m_count);
            for (zk_int32 i = 0; i < m_count; ++i) *cursor++ = m_ticks[i];
            for (zk_int32 i = 0; i < m_count; ++i) Component(m_values[i], component, cursor++);
            if (Interp == FXInterpolation::kCubic) {
                for (zk_int32 i = 0; i < m_count; ++i) Component(m_values[m_count + 2 * i], component, cursor++);
                for (zk_int32 i = 0; i < m_count; ++i) Component(m_values[m_count + 2 * i + 1], component, cursor++);
            }
            *dataCursor = cursor;
            return true;
        }
    }
    Value* GetValue(Value* result, const FXEffectInstance*, FXTick tick) const override {
        return ReadPlain(result, Cyclic ? WrapKeyTick(m_ticks, m_count, tick) : tick);
    }
    bool IsConstant(const FXEffectInstance*) const override { return m_count == 1; }
    const Family* ResolveSequence(const FXEffectInstance*) const override { return this; }
    bool HasSimpleKeys() const override { return Interp != FXInterpolation::kCubic; }
    zk_int32 GetStorageMode(const FXEffectInstance*) const override { return InterpolationKind(Interp, Cyclic); }
    Value* GetMaxValue(Value* result, const FXEffectInstance*) const override { return Extreme(result, true); }
    Value* GetMinValue(Value* result, const FXEffectInstance*) const override { return Extreme(result, false); }
    zk_int32 GetKeyCount() const { return m_count; }
    const FXTick* GetTicks() const { return m_ticks; }
    const Value* GetValues() const { return m_values; }

    // Replaces the keys with count zeroed keys on the effect library's parameter allocator (the
    // heap is not used); false (no keys) when count is negative, above kMaxKeys or an array
    // cannot be allocated.
    virtual bool SetKeyCount(zk_int32 count, ZKKR::ZKAllocator* heap = nullptr) {
        (void)heap;
        ReleaseKeys();
        if (count < 0 || count > kMaxKeys) return false;
        if (count == 0) return true;
        const zk_size_t n = static_cast<zk_size_t>(count);
        const zk_size_t values = static_cast<zk_size_t>(ValueCount(count));
        auto* ticks = static_cast<FXTick*>(AllocateParameterBlock(n * sizeof(FXTick), alignof(FXTick)));
        auto* vals = static_cast<Value*>(AllocateParameterBlock(values * sizeof(Value), alignof(Value)));
        if (ticks == nullptr || vals == nullptr) {
            FreeParameterBlock(ticks, n * sizeof(FXTick), alignof(FXTick));
            FreeParameterBlock(vals, values * sizeof(Value), alignof(Value));
            return false;
        }
        for (zk_size_t i = 0; i < n; ++i) ticks[i] = 0.0f;
        for (zk_size_t i = 0; i < values; ++i) vals[i] = Value{};
        m_ticks = ticks;
        m_values = vals;
        m_count = count;
        return true;
    }
    // Key i (0 <= i < count; others are ignored).
    void SetKey(zk_int32 i, FXTick tick, const Value& value) {
        if (i < 0 || i >= m_count) return;
        m_ticks[i] = tick;
        m_values[i] = value;
    }
    // The two ease-angle vectors of key i (cubic kinds only).
    void SetAngles(zk_int32 i, const Value& a, const Value& b) {
        if (Interp != FXInterpolation::kCubic || i < 0 || i >= m_count) return;
        m_values[m_count + 2 * i] = a;
        m_values[m_count + 2 * i + 1] = b;
    }

protected:
    // The keys read at t without the cyclic wrap.
    Value* ReadPlain(Value* result, FXTick t) const {
        if (m_count <= 0) {
            *result = Family::DefaultValue();
            return result;
        }
        const FXKeySpot spot = LocateKey(m_ticks, m_count, Interp, t);
        const zk_int32 i = spot.index;
        if (!spot.blend) {
            *result = m_values[i];
        } else if constexpr (Interp == FXInterpolation::kCubic) {
            Family::Ease(result, m_values[i], m_values[i + 1], m_values[m_count + 2 * i], m_values[m_count + 2 * i + 1],
                         spot.x);
        } else {
            Family::Blend(result, m_values[i], m_values[i + 1], spot.x);
        }
        return result;
    }

private:
    static zk_int32 ValueCount(zk_int32 n) { return Interp == FXInterpolation::kCubic ? 3 * n : n; }
    Value* Extreme(Value* result, bool largest) const {
        *result = m_count > 0 ? m_values[0] : Family::DefaultValue();
        for (zk_int32 i = 1; i < m_count; ++i)
            if (largest ? Family::Below(*result, m_values[i]) : Family::Below(m_values[i], *result))
                *result = m_values[i];
        return result;
    }
    void ReleaseKeys() {
        const zk_size_t n = static_cast<zk_size_t>(m_count > 0 ? m_count : 0);
        FreeParameterBlock(m_ticks, n * sizeof(FXTick), alignof(FXTick));
        FreeParameterBlock(m_values, static_cast<zk_size_t>(ValueCount(m_count > 0 ? m_count : 0)) * sizeof(Value),
                                    alignof(Value));
        m_ticks = nullptr;
        m_values = nullptr;
        m_count = 0;
    }

    FXTick* m_ticks = nullptr;
    Value* m_values = nullptr;
    zk_int32 m_count = 0;
};

// Sequence reference into the evaluating instance's tables.
template <class Family>
class FXVectorSequenceRefT : public Family {
public:
    typedef typename Family::Value Value;
    FXVectorSequenceRefT() = default;
    FXVectorSequenceRefT(zk_uint16 source, zk_uint16 index) : m_source(source), m_index(index) {}
    zk_uint16 GetIndex() const { return m_index; }
    void Set(zk_uint16 source, zk_uint16 index) {
        m_source = source;
        m_index = index;
    }

    FXParam* Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator* allocator,
                         zk_uint8 flag) const override {
        FXParam* target = Resolve(context);
        return target != nullptr ? target->Instantiate(context, allocator, flag) : nullptr;
    }
    zk_uint16 GetRefSource() const override { return m_source; }
    bool IsReference() const override { return true; }
    FXParam* ResolveStep(const FXEffectInstance* context) const override {
        return LookUpParam(context, m_source, static_cast<zk_int16>(m_index));
    }
    FXParam* Resolve(const FXEffectInstance* context) const override {
        return CastParam<Family>(FollowReferences(ResolveStep(context), context));
    }
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator*) const override {
        if (destination == nullptr || !ZKRF::IsInChain(destination->GetRuntimeClass(), this->GetRuntimeClass()))
            return false;
        static_cast<FXVectorSequenceRefT*>(destination)->Set(m_source, m_index);
        return true;
    }
    Value* GetValue(Value* result, const FXEffectInstance* context, FXTick tick) const override {
        const Family* t = static_cast<const Family*>(Resolve(context));
        if (t != nullptr) return t->GetValue(result, context, tick);
        *result = Family::DefaultValue();
        return result;
    }
    bool IsConstant(const FXEffectInstance* context) const override {
        const Family* t = static_cast<const Family*>(Resolve(context));
        return t != nullptr && t->IsConstant(context);
    }
    const Family* ResolveSequence(const FXEffectInstance* context) const override {
        const Family* t = static_cast<const Family*>(Resolve(context));
        return t != nullptr ? t->ResolveSequence(context) : nullptr;
    }
    bool IsRef() const override { return true; }
    Value* GetMaxValue(Value* result, const FXEffectInstance* context) const override {
        const Family* t = static_cast<const Family*>(Resolve(context));
        if (t != nullptr) return t->GetMaxValue(result, context);
        *result = Family::DefaultValue();
        return result;
    }
    Value* GetMinValue(Value* result, const FXEffectInstance* context) const override {
        const Family* t = static_cast<const Family*>(Resolve(context));
        if (t != nullptr) return t->GetMinValue(result, context);
        *result = Family::DefaultValue();
        return result;
    }

private:
    zk_uint16 m_source = 0;
    zk_uint16 m_index = 0;
};

// Random single base: each component drawn between its bounds (alpha first, then blue, green,
// red; no draw where the bounds are equal). The tick is not used.
class FXRGBASequenceParamRandomSingleBase : public FXRGBASequenceParam {
public:
    FFX_PARAM_CLASS(FXRGBASequenceParamRandomSingleBase)
    FXRGBASequenceParamRandomSingleBase() = default;
    // One colour as both bounds.
    explicit FXRGBASequenceParamRandomSingleBase(const Vector4& colour) : m_lower(colour), m_upper(colour) {}
    FXRGBASequenceParamRandomSingleBase(const Vector4& lower, const Vector4& upper) : m_lower(lower), m_upper(upper) {}
    void SetRange(const Vector4& lower, const Vector4& upper) {
        m_lower = lower;
        m_upper = upper;
    }
    const Vector4& GetMinimum() const { return m_lower; }
    const Vector4& GetMaximum() const { return m_upper; }

    FXParam* Instantiate(const FXEffectInstance*, ZKKR::ZKAllocator* allocator, zk_uint8) const override;
    FXParam* Resolve(const FXEffectInstance*) const override {
        return const_cast<FXRGBASequenceParamRandomSingleBase*>(this);
    }
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator*) const override;
    zk_uint32 GetCurveDataSize(zk_int32 component) const override;
    bool WriteCurve(void* block, FXParamRecord* record, zk_float32** dataCursor, zk_float32** curveCursor,
                    zk_int32* curveCounter, zk_int32 component) const override;
    // other's size plus the range (8 bytes) when channel component's ends differ; 0 when other
    // writes nothing.
    zk_uint32 GetCurveDataSizeOf(const FXParam* other, zk_int32 component) const override;
    // other's record with channel component's range attached.
    bool WriteCurveOf(void* block, FXParamRecord* record, zk_float32** dataCursor, zk_float32** curveCursor,
                      zk_int32* curveCounter, zk_int32 component, const FXParam* other) const override;
    Vector4* GetValue(Vector4* result, const FXEffectInstance* context, FXTick tick) const override;
    bool IsConstant(const FXEffectInstance*) const override;
    const FXRGBASequenceParam* ResolveSequence(const FXEffectInstance*) const override { return this; }
    Vector4* GetMaxValue(Vector4* result, const FXEffectInstance*) const override {
        *result = m_upper;
        return result;
    }
    Vector4* GetMinValue(Vector4* result, const FXEffectInstance*) const override {
        *result = m_lower;
        return result;
    }

private:
    Vector4 m_lower{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_upper{0.0f, 0.0f, 0.0f, 0.0f};
};

// Random sequence base: the owned colour sequence's value, each component scaled by 1 + r with r
// drawn in [-s, s] for that component's spread s (alpha first; no draw where s is 0).
class FXRGBASequenceParamRandomSequenceBase final : public FXRGBASequenceParam {
public:
    FFX_PARAM_CLASS(FXRGBASequenceParamRandomSequenceBase)
    FXRGBASequenceParamRandomSequenceBase() = default;
    ~FXRGBASequenceParamRandomSequenceBase() override { ClearBase(); }
    FXRGBASequenceParamRandomSequenceBase(const FXRGBASequenceParamRandomSequenceBase&) = delete;
    FXRGBASequenceParamRandomSequenceBase& operator=(const FXRGBASequenceParamRandomSequenceBase&) = delete;

    // Takes ownership of base (null: none); a previous base is destroyed. Effect files may nest a
    // parameter of any class here: one that is not a colour sequence varies nothing (the default
    // colour, no flat form), since it cannot be read as one.
    void Set(FXParam* base, const Vector4& spread) {
        ClearBase();
        m_base = base;
        m_spread = spread;
    }
    // The base as a colour sequence: null without one or when it is of another class.
    FXRGBASequenceParam* GetBase() const { return CastParam<FXRGBASequenceParam>(m_base); }
    // The owned base whatever its class, and its field for a reader that makes it in place.
    FXParam* GetBaseParam() const { return m_base; }
    FXParam** GetBaseSlot() { return &m_base; }
    const Vector4& GetSpread() const { return m_spread; }
    void SetSpread(const Vector4& spread) { m_spread = spread; }

    bool Clear() override {
        ClearBase();
        return true;
    }
    FXParam* Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator* allocator, zk_uint8 flag) const override;
    FXParam* Resolve(const FXEffectInstance*) const override {
        return const_cast<FXRGBASequenceParamRandomSequenceBase*>(this);
    }
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator* allocator) const override;
    zk_uint32 GetCurveDataSize(zk_int32 component) const override;
    bool WriteCurve(void* block, FXParamRecord* record, zk_float32** dataCursor, zk_float32** curveCursor,
                    zk_int32* curveCounter, zk_int32 component) const override;
    Vector4* GetValue(Vector4* result, const FXEffectInstance* context, FXTick tick) const override;
    bool IsConstant(const FXEffectInstance* context) const override;
    const FXRGBASequenceParam* ResolveSequence(const FXEffectInstance*) const override { return this; }
    // The base's largest (smallest) value times 1 + |s| (1 - |s|) per component.
    Vector4* GetMaxValue(Vector4* result, const FXEffectInstance* context) const override;
    Vector4* GetMinValue(Vector4* result, const FXEffectInstance* context) const override;
    // The base's interpolation kind (0 without a base): the wrapper has none of its own.
    zk_int32 GetStorageMode(const FXEffectInstance* context) const override {
        FXSequenceDepthGuard guard;
        const FXRGBASequenceParam* base = GetBase();
        return !guard.Exceeded() && base != nullptr ? base->GetStorageMode(context) : 0;
    }
    // The base's runtime curves: the base writes them before this wrapper looks at its record.
    zk_uint32 GetRuntimeCurveDataSize(zk_int32* counter, zk_uint32 unused) const override {
        FXSequenceDepthGuard guard;
        const FXRGBASequenceParam* base = GetBase();
        return !guard.Exceeded() && base != nullptr ? base->GetRuntimeCurveDataSize(counter, unused) : 0;
    }

private:
    void ClearBase();
    // The base instantiated against context, or as a plain copy (a reference stays one) when not
    // instantiating, and the rates.
    bool CopyWith(FXParam* destination, bool instantiate, const FXEffectInstance* context,
                  ZKKR::ZKAllocator* allocator, zk_uint8 flag) const;
    Vector4* ScaledExtreme(Vector4* result, const FXEffectInstance* context, bool largest) const;
    FXParam* m_base = nullptr;
    Vector4 m_spread{0.0f, 0.0f, 0.0f, 0.0f};
};

#define FFX_VECTOR_KEY_LIST(Name, Family, Interp, Cyclic)                                 \
    class Name : public FXVectorKeyListT<Family, FXInterpolation::Interp, Cyclic> {       \
    public:                                                                              \
        FFX_PARAM_CLASS(Name)                                                            \
    };
#define FFX_VECTOR_SEQUENCE_REF(Name, Family)                  \
    class Name final : public FXVectorSequenceRefT<Family> {   \
    public:                                                    \
        FFX_PARAM_CLASS(Name)                                  \
        using FXVectorSequenceRefT<Family>::FXVectorSequenceRefT; \
    };

FFX_SCALAR_REF(FXRGBAParamRef, FXRGBAParam)
FFX_VECTOR_KEY_LIST(FXRGBASequenceParamReal, FXRGBASequenceParam, kStep, false)
FFX_VECTOR_KEY_LIST(FXRGBACyclicSequenceParamReal, FXRGBASequenceParam, kStep, true)
FFX_VECTOR_KEY_LIST(FXRGBALinearSequenceParamReal, FXRGBASequenceParam, kLinear, false)
FFX_VECTOR_KEY_LIST(FXRGBALinearCyclicSequenceParamReal, FXRGBASequenceParam, kLinear, true)
FFX_VECTOR_KEY_LIST(FXRGBACubicSequenceParamReal, FXRGBASequenceParam, kCubic, false)
FFX_VECTOR_KEY_LIST(FXRGBACubicCyclicSequenceParamReal, FXRGBASequenceParam, kCubic, true)
FFX_REGISTERED_ONLY(FXRGBASequenceParamWithInitialTick, FXRGBASequenceParam,
                    FXRGBASequenceParam* m_sequence = nullptr; FXTick m_initialTick = 0.0f)
FFX_VECTOR_SEQUENCE_REF(FXRGBASequenceParamRef, FXRGBASequenceParam)

// Runtime kinds: the keys are read at the runtime input (the manager's constant with the key, else
// the effect root's key/value pair with it, else 0) without the cyclic wrap; an optional owned
// scale sequence multiplies the result component by component at the real tick. Their curve is
// the linear record of their keys.
template <class Base>
class FXRGBARuntimeSequenceT : public Base {
public:
    FXRGBARuntimeSequenceT() = default;
    ~FXRGBARuntimeSequenceT() override { ClearScale(); }

    bool Clear() override {
        ClearScale();
        return Base::Clear();
    }
    // The scale is instantiated against context, so a scale that refers into the instance's
    // tables becomes a snapshot of what it names there.
    FXParam* Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator* allocator, zk_uint8 flag) const override {
        FXParam* made = this->NewOfKind();
        if (made == nullptr) return nullptr;
        if (!CopyWith(made, true, context, allocator, flag)) {
            delete made;
            return nullptr;
        }
        return made;
    }
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator* allocator) const override {
        return CopyWith(destination, false, nullptr, allocator, 0);
    }
    Vector4* GetValue(Vector4* result, const FXEffectInstance* context, FXTick tick) const override {
        if (HasForeignScale()) {
            *result = FXRGBASequenceParam::DefaultValue();
            return result;
        }
        this->ReadPlain(result, ReadRuntimeInput(context, m_key));
        const FXRGBASequenceParam* scaleSequence = GetScale();
        if (scaleSequence == nullptr) return result;
        FXSequenceDepthGuard guard;
        if (guard.Exceeded()) return result;
        Vector4 scale;
        scaleSequence->GetValue(&scale, context, tick);
        Vector4::Mul(result, result, &scale);
        return result;
    }
    bool IsConstant(const FXEffectInstance*) const override { return false; }
    // The keys' extremes; the default colour, as for the value, with a scale of another class.
    Vector4* GetMaxValue(Vector4* result, const FXEffectInstance* context) const override {
        if (!HasForeignScale()) return Base::GetMaxValue(result, context);
        *result = FXRGBASequenceParam::DefaultValue();
        return result;
    }
    Vector4* GetMinValue(Vector4* result, const FXEffectInstance* context) const override {
        if (!HasForeignScale()) return Base::GetMinValue(result, context);
        *result = FXRGBASequenceParam::DefaultValue();
        return result;
    }
    // New keys also reset the runtime key and destroy the scale: the loader sets both after it.
    bool SetKeyCount(zk_int32 count, ZKKR::ZKAllocator* heap = nullptr) override {
        m_key = 0;
        ClearScale();
        return Base::SetKeyCount(count, heap);
    }
    // The flat form of one channel: the channel's keys go to the curve table as one linear
    // curve driven by the runtime key; the own record is the scale's record of the channel (or
    // the constant 1.0) times that curve, ending with the curve's index. Without keys: the zero
    // record and no curve. 8n + 4 bytes of curve data, plus the scale's own curves.
    zk_uint32 GetRuntimeCurveDataSize(zk_int32* counter, zk_uint32 unused) const override {
        const zk_int32 n = this->GetKeyCount();
        if (n < 1 || HasForeignScale()) return 0;
        FXSequenceDepthGuard guard;
        if (guard.Exceeded()) return 0;
        if (counter != nullptr) ++*counter;
        zk_uint32 size = static_cast<zk_uint32>(n) * 8u + 4u;
        if (const FXRGBASequenceParam* scale = GetScale()) size += scale->GetRuntimeCurveDataSize(counter, unused);
        return size;
    }
    zk_uint32 GetCurveDataSize(zk_int32 component) const override {
        if (component < 0 || component > 3 || HasForeignScale()) return 0;
        FXSequenceDepthGuard guard;
        if (guard.Exceeded()) return 0;
        return FXParameterUtility::GetRuntimeRecordSize(this->GetKeyCount(), GetScale(), component);
    }
    bool WriteCurve(void* block, FXParamRecord* record, zk_float32** dataCursor, zk_float32** curveCursor,
                    zk_int32* curveCounter, zk_int32 component) const override {
        using namespace FXColourParamsDetail;
        const zk_int32 n = this->GetKeyCount();
        if (component < 0 || component > 3 || HasForeignScale()) return false;
        if (n <= 0) return WriteConstant(record, dataCursor, 0.0f);
        if (record == nullptr || dataCursor == nullptr || *dataCursor == nullptr) return false;
        FXSequenceDepthGuard guard;
        if (guard.Exceeded()) return false;
        zk_int32 index = 0;
        zk_float32* curve =
            FXParameterUtility::AppendRuntimeCurve(block, curveCursor, curveCounter, m_key, n, &index);
        if (curve == nullptr) return false;
        for (zk_int32 i = 0; i < n; ++i) curve[i] = this->GetTicks()[i];
        for (zk_int32 i = 0; i < n; ++i) Component(this->GetValues()[i], component, &curve[n + i]);
        return FXParameterUtility::WriteRuntimeRecord(index, GetScale(), block, record, dataCursor, curveCursor,
                                                      curveCounter, component);
    }

    zk_uint32 GetRuntimeKey() const { return m_key; }
    void SetRuntimeKey(zk_uint32 key) { m_key = key; }
    // Takes ownership (null: none); a previous scale is destroyed. Effect files may nest a
    // parameter of any class here: one that is not a colour sequence makes the sequence read the
    // default colour and refuse its flat form, since it cannot be read as one.
    void SetScale(FXParam* scale) {
        ClearScale();
        m_scale = scale;
    }
    // The scale as a colour sequence: null without one or when it is of another class.
    FXRGBASequenceParam* GetScale() const { return CastParam<FXRGBASequenceParam>(m_scale); }
    // The owned scale whatever its class, and its field for a reader that makes it in place.
    FXParam* GetScaleParam() const { return m_scale; }
    FXParam** GetScaleSlot() { return &m_scale; }

private:
    bool HasForeignScale() const { return m_scale != nullptr && GetScale() == nullptr; }
    void ClearScale() {
        if (m_scale == nullptr) return;
        m_scale->Clear();
        delete m_scale;
        m_scale = nullptr;
    }
    // Keys and runtime key into destination; the scale instantiated against context, or as a
    // plain copy (a reference stays one) when not instantiating.
    bool CopyWith(FXParam* destination, bool instantiate, const FXEffectInstance* context,
                  ZKKR::ZKAllocator* allocator, zk_uint8 flag) const {
        if (!Base::CopyTo(destination, allocator)) return false;
        // The destination may be the plain key list this kind derives from.
        if (!ZKRF::IsInChain(destination->GetRuntimeClass(), this->GetRuntimeClass())) return true;
        auto* to = static_cast<FXRGBARuntimeSequenceT*>(destination);
        to->m_key = m_key;
        FXSequenceDepthGuard guard;
        if (guard.Exceeded()) return false;
        FXParam* scale = nullptr;
        if (m_scale != nullptr)
            scale = instantiate ? m_scale->Instantiate(context, allocator, flag) : DuplicateParam(m_scale, allocator);
        to->SetScale(scale);
        return true;
    }
    zk_uint32 m_key = 0;
    FXParam* m_scale = nullptr;
};

class FXRGBASequenceParamRuntime final : public FXRGBARuntimeSequenceT<FXRGBASequenceParamReal> {
public:
    FFX_PARAM_CLASS(FXRGBASequenceParamRuntime)
};
class FXRGBALinearSequenceParamRuntime final : public FXRGBARuntimeSequenceT<FXRGBALinearSequenceParamReal> {
public:
    FFX_PARAM_CLASS(FXRGBALinearSequenceParamRuntime)
};

// ---- Arrays ---------------------------------------------------------------------------------

// An array value-type class of element E; Family is the class itself and supplies
// DefaultElement.
template <class E, class Family>
class FXElementArrayParamT : public FXParam {
public:
    typedef E Element;
    virtual zk_int32 GetCount(const FXEffectInstance* context) const = 0;
    // Element index into result (the default element outside the array); result.
    virtual E* GetAt(E* result, const FXEffectInstance* context, zk_int32 index) const = 0;
    virtual void SetAt(const FXEffectInstance* context, zk_int32 index, const E* value) = 0;
};

class FXFloatArrayParam : public FXElementArrayParamT<zk_float32, FXFloatArrayParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXFloatArrayParam)
    zk_int32 GetParamType() const override { return 5; }
    static zk_float32 DefaultElement() { return 0.0f; }
    static zk_float32 InitialElement() { return 0.0f; }
    // Element index (0 outside the array).
    zk_float32 GetAt(const FXEffectInstance* context, zk_int32 index) const {
        zk_float32 v;
        return *GetAt(&v, context, index);
    }
    using FXElementArrayParamT<zk_float32, FXFloatArrayParam>::GetAt;
};

class FXRGBAArrayParam : public FXElementArrayParamT<Vector4, FXRGBAArrayParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXRGBAArrayParam)
    zk_int32 GetParamType() const override { return 8; }
    static Vector4 DefaultElement() { return Vector4{0.0f, 0.0f, 0.0f, 0.0f}; }
    static Vector4 InitialElement() { return Vector4{0.0f, 0.0f, 0.0f, 0.0f}; }
};

// Stored array: owned elements on the heap given to Allocate (FXArrayStorage). Clear releases
// the elements but keeps the count, as the loader's arrays report it; reads and writes of an
// array without elements, or at an index outside it, read the default element and write nothing.
template <class Family>
class FXElementArrayRealT : public Family {
public:
    typedef typename Family::Element Element;
    static constexpr bool kHeaded = alignof(Element) >= 16;

    FXElementArrayRealT() = default;
    ~FXElementArrayRealT() override { Clear(); }
    FXElementArrayRealT(const FXElementArrayRealT&) = delete;
    FXElementArrayRealT& operator=(const FXElementArrayRealT&) = delete;

    // Storage for count initialised elements from heap (null: the default heap), releasing what
    // was held. False (count 0, no elements) when count is negative or above
    // FXArrayStorage::kMaxCount or the heap gives no block; a heap that answers null to an empty
    // request still leaves a valid empty array.
    bool Allocate(zk_int32 count, ZKKR::ZKAllocator* heap) {
        Clear();
        bool obtained = false;
        auto* elements =
            static_cast<Element*>(FXArrayStorage::Obtain(heap, count, sizeof(Element), kHeaded, &obtained));
        m_count = obtained || count == 0 ? count : 0;
        if (!obtained) return count == 0;
        m_heap = FXArrayStorage::HeapFor(heap);
        m_elements = elements;
        for (zk_int32 i = 0; i < count; ++i) new (&elements[i]) Element(Family::InitialElement());
        return true;
    }
    bool Clear() override {
        FXArrayStorage::Release(m_heap, m_elements, kHeaded);
        m_elements = nullptr;
        m_heap = nullptr;
        return true;
    }
    FXParam* Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator* heap, zk_uint8) const override {
        auto* made = static_cast<FXElementArrayRealT*>(this->NewOfKind());
        if (made == nullptr) return nullptr;
        const zk_int32 n = this->GetCount(context);
        if (!made->Allocate(n, heap)) {
            delete made;
            return nullptr;
        }
        for (zk_int32 i = n - 1; i >= 0; --i) {
            Element value;
            made->SetAt(context, i, this->GetAt(&value, context, i));
        }
        return made;
    }
    FXParam* Resolve(const FXEffectInstance*) const override { return const_cast<FXElementArrayRealT*>(this); }
    // A fresh element array of the destination holding a copy of the elements.
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator* heap) const override {
        if (destination == nullptr || destination == this ||
            !ZKRF::IsInChain(destination->GetRuntimeClass(), this->GetRuntimeClass()))
            return false;
        auto* to = static_cast<FXElementArrayRealT*>(destination);
        if (!to->Allocate(m_count, heap)) return false;
        if (m_elements != nullptr && m_count > 0)
            std::memcpy(static_cast<void*>(to->m_elements), m_elements, static_cast<zk_size_t>(m_count) * sizeof(Element));
        return true;
    }
    zk_int32 GetCount(const FXEffectInstance*) const override { return m_count; }
    Element* GetAt(Element* result, const FXEffectInstance*, zk_int32 index) const override {
        *result = m_elements != nullptr && index >= 0 && index < m_count ? m_elements[index] : Family::DefaultElement();
        return result;
    }
    void SetAt(const FXEffectInstance*, zk_int32 index, const Element* value) override {
        if (value != nullptr && m_elements != nullptr && index >= 0 && index < m_count) m_elements[index] = *value;
    }
    using Family::GetAt;
    const Element* GetElements() const { return m_elements; }

private:
    Element* m_elements = nullptr;
    zk_int32 m_count = 0;
    ZKKR::ZKAllocator* m_heap = nullptr;
};

// Array reference into the evaluating instance's tables.
template <class Family>
class FXElementArrayRefT : public Family {
public:
    typedef typename Family::Element Element;
    FXElementArrayRefT() = default;
    FXElementArrayRefT(zk_uint16 source, zk_uint16 index) : m_source(source), m_index(index) {}
    void Set(zk_uint16 source, zk_uint16 index) {
        m_source = source;
        m_index = index;
    }
    zk_uint16 GetIndex() const { return m_index; }

    FXParam* Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator* allocator,
                         zk_uint8 flag) const override {
        FXParam* target = Resolve(context);
        return target != nullptr ? target->Instantiate(context, allocator, flag) : nullptr;
    }
    zk_uint16 GetRefSource() const override { return m_source; }
    bool IsReference() const override { return true; }
    FXParam* ResolveStep(const FXEffectInstance* context) const override {
        return LookUpParam(context, m_source, static_cast<zk_int16>(m_index));
    }
    FXParam* Resolve(const FXEffectInstance* context) const override {
        return CastParam<Family>(FollowReferences(ResolveStep(context), context));
    }
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator*) const override {
        if (destination == nullptr || !ZKRF::IsInChain(destination->GetRuntimeClass(), this->GetRuntimeClass()))
            return false;
        auto* to = static_cast<FXElementArrayRefT*>(destination);
        to->m_source = m_source;
        to->m_index = m_index;
        return true;
    }
    zk_int32 GetCount(const FXEffectInstance* context) const override {
        const Family* t = static_cast<const Family*>(Resolve(context));
        return t != nullptr ? t->GetCount(context) : 0;
    }
    Element* GetAt(Element* result, const FXEffectInstance* context, zk_int32 index) const override {
        const Family* t = static_cast<const Family*>(Resolve(context));
        if (t != nullptr) return t->GetAt(result, context, index);
        *result = Family::DefaultElement();
        return result;
    }
    void SetAt(const FXEffectInstance* context, zk_int32 index, const Element* value) override {
        Family* t = static_cast<Family*>(Resolve(context));
        if (t != nullptr) t->SetAt(context, index, value);
    }
    using Family::GetAt;

private:
    zk_uint16 m_source = 0;
    zk_uint16 m_index = 0;
};

#define FFX_ARRAY_REAL(Name, Family)                      \
    class Name final : public FXElementArrayRealT<Family> { \
    public:                                               \
        FFX_PARAM_CLASS(Name)                             \
    };
#define FFX_ARRAY_REF(Name, Family)                       \
    class Name final : public FXElementArrayRefT<Family> {  \
    public:                                               \
        FFX_PARAM_CLASS(Name)                             \
        using FXElementArrayRefT<Family>::FXElementArrayRefT; \
    };

FFX_ARRAY_REAL(FXFloatArrayParamReal, FXFloatArrayParam)
FFX_ARRAY_REF(FXFloatArrayParamRef, FXFloatArrayParam)
FFX_ARRAY_REAL(FXRGBAArrayParamReal, FXRGBAArrayParam)
FFX_ARRAY_REF(FXRGBAArrayParamRef, FXRGBAArrayParam)

// ---- Packed 32-bit colours (registered only) ------------------------------------------------

class FXColor32Param : public FXParam {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXColor32Param)
    zk_int32 GetParamType() const override { return 0; }
};
class FXColor32SequenceParam : public FXParam {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXColor32SequenceParam)
    zk_int32 GetParamType() const override { return 0; }
};
class FXColor32ArrayParam : public FXParam {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXColor32ArrayParam)
    zk_int32 GetParamType() const override { return 0; }
};

#define FFX_COLOR32_KEYS FXTick* m_ticks = nullptr; zk_uint32* m_values = nullptr; zk_int32 m_count = 0
#define FFX_COLOR32_REF zk_uint16 m_source = 0; zk_uint16 m_index = 0
FFX_REGISTERED_ONLY(FXColor32ParamReal, FXColor32Param, zk_uint32 m_word = 0)
FFX_REGISTERED_ONLY(FXColor32ParamRef, FXColor32Param, FFX_COLOR32_REF)
FFX_REGISTERED_ONLY(FXColor32SequenceParamReal, FXColor32SequenceParam, FFX_COLOR32_KEYS)
FFX_REGISTERED_ONLY(FXColor32CyclicSequenceParamReal, FXColor32SequenceParam, FFX_COLOR32_KEYS)
FFX_REGISTERED_ONLY(FXColor32LinearSequenceParamReal, FXColor32SequenceParam, FFX_COLOR32_KEYS)
FFX_REGISTERED_ONLY(FXColor32LinearCyclicSequenceParamReal, FXColor32SequenceParam, FFX_COLOR32_KEYS)
FFX_REGISTERED_ONLY(FXColor32SequenceParamRef, FXColor32SequenceParam, FFX_COLOR32_REF)
FFX_REGISTERED_ONLY(FXColor32ArrayParamReal, FXColor32ArrayParam, zk_uint32* m_elements = nullptr; zk_int32 m_count = 0)
FFX_REGISTERED_ONLY(FXColor32ArrayParamRef, FXColor32ArrayParam, FFX_COLOR32_REF)
#undef FFX_COLOR32_KEYS
#undef FFX_COLOR32_REF

}  // namespace FFX

FFX_PARAM_RUNTIME(FXRGBASequenceParam)
FFX_PARAM_RUNTIME(FXFloatArrayParam)
FFX_PARAM_RUNTIME(FXRGBAArrayParam)
FFX_PARAM_RUNTIME(FXColor32Param)
FFX_PARAM_RUNTIME(FXColor32SequenceParam)
FFX_PARAM_RUNTIME(FXColor32ArrayParam)
FFX_PARAM_RUNTIME(FXRGBAParamRef)
FFX_PARAM_RUNTIME(FXRGBASequenceParamReal)
FFX_PARAM_RUNTIME(FXRGBACyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXRGBALinearSequenceParamReal)
FFX_PARAM_RUNTIME(FXRGBALinearCyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXRGBACubicSequenceParamReal)
FFX_PARAM_RUNTIME(FXRGBACubicCyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXRGBASequenceParamWithInitialTick)
FFX_PARAM_RUNTIME(FXRGBASequenceParamRef)
FFX_PARAM_RUNTIME(FXRGBASequenceParamRandomSequenceBase)
FFX_PARAM_RUNTIME(FXRGBASequenceParamRandomSingleBase)
FFX_PARAM_RUNTIME(FXRGBASequenceParamRuntime)
FFX_PARAM_RUNTIME(FXRGBALinearSequenceParamRuntime)
FFX_PARAM_RUNTIME(FXFloatArrayParamReal)
FFX_PARAM_RUNTIME(FXFloatArrayParamRef)
FFX_PARAM_RUNTIME(FXRGBAArrayParamReal)
FFX_PARAM_RUNTIME(FXRGBAArrayParamRef)
FFX_PARAM_RUNTIME(FXColor32ParamReal)
FFX_PARAM_RUNTIME(FXColor32ParamRef)
FFX_PARAM_RUNTIME(FXColor32SequenceParamReal)
FFX_PARAM_RUNTIME(FXColor32CyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXColor32LinearSequenceParamReal)
FFX_PARAM_RUNTIME(FXColor32LinearCyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXColor32SequenceParamRef)
FFX_PARAM_RUNTIME(FXColor32ArrayParamReal)
FFX_PARAM_RUNTIME(FXColor32ArrayParamRef)
