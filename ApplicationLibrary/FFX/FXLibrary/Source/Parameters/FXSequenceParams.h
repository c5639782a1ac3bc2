// Sequence parameters of the integer, float and tick families: a value read at a tick. Key-list
// kinds (step, linear, eased cubic, each optionally cyclic) hold ticks in ascending order and a
// value per key; random kinds draw from the shared generator; runtime kinds read their input from
// a value the whole effect was given under a key; reference kinds resolve through the instance.
//
// Keys come from effect files: a tick before the first key reads key 0, a key list without keys
// reads the value type's default and writes the zero record, a cyclic last key of 0 ms leaves the
// tick unchanged, and float-to-integer conversions saturate (NaN gives 0). Evaluation allocates
// nothing; the key search is a scan from the last key.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"

namespace FFX {

// Interpolations of the key-list kinds.
enum class FXInterpolation : zk_int32 { kStep = 0, kLinear = 1, kCubic = 2 };

// The interpolation kind a key-list class reports (GetStorageMode): 0 step, 1 linear, 2 cyclic
// step, 3 cyclic linear, 4 cubic, 5 cyclic cubic.
constexpr zk_int32 InterpolationKind(FXInterpolation interpolation, bool cyclic) {
    return interpolation == FXInterpolation::kCubic ? (cyclic ? 5 : 4)
                                                    : static_cast<zk_int32>(interpolation) + (cyclic ? 2 : 0);
}

// The eased fraction of the cubic kinds for easing angles a and b at fraction x.
zk_float32 EasedFraction(zk_float32 a, zk_float32 b, zk_float32 x);

// Nested evaluation depth of the kinds that read another sequence (random sequence base, runtime
// scale): effect files can make them read themselves.
class FXSequenceDepthGuard {
public:
    static constexpr zk_int32 kMaxDepth = 16;
    FXSequenceDepthGuard();
    ~FXSequenceDepthGuard();
    FXSequenceDepthGuard(const FXSequenceDepthGuard&) = delete;
    FXSequenceDepthGuard& operator=(const FXSequenceDepthGuard&) = delete;
    bool Exceeded() const { return m_exceeded; }

private:
    bool m_exceeded;
};

// A sequence value-type class of value V (zk_int32 or zk_float32); Family is the class itself.
template <class V, class Family>
class FXSequenceParamT : public FXParam {
public:
    typedef V Value;
    virtual V GetValue(const FXEffectInstance* context, FXTick tick) const = 0;
    virtual const Family* ResolveSequence(const FXEffectInstance* context) const = 0;
    virtual bool IsConstant(const FXEffectInstance* context) const = 0;
    virtual bool HasSimpleKeys() const { return false; }
    virtual bool IsRef() const { return false; }
    virtual bool IsReservedKind() const { return false; }
    // The interpolation kind (InterpolationKind; 4 and above are the cubic kinds). Forwarded to
    // the resolved parameter; 0 when nothing else answers.
    virtual zk_int32 GetStorageMode(const FXEffectInstance* context) const {
        const Family* target = CastParam<Family>(Resolve(context));
        return target != nullptr && static_cast<const FXParam*>(target) != this ? target->GetStorageMode(context) : 0;
    }
    virtual V GetMaxValue(const FXEffectInstance* context) const = 0;
    virtual V GetMinValue(const FXEffectInstance* context) const = 0;
    // As the random base of other: other's data size and record, unchanged here; random-range
    // kinds add their range.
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
};

class FXIntSequenceParam : public FXSequenceParamT<zk_int32, FXIntSequenceParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXIntSequenceParam)
    zk_int32 GetParamType() const override { return 3; }
    static constexpr bool kInteger = true;
};
class FXFloatSequenceParam : public FXSequenceParamT<zk_float32, FXFloatSequenceParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXFloatSequenceParam)
    zk_int32 GetParamType() const override { return 6; }
    static constexpr bool kInteger = false;
};
class FXTickSequenceParam : public FXSequenceParamT<FXTick, FXTickSequenceParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXTickSequenceParam)
    zk_int32 GetParamType() const override { return 37; }
    static constexpr bool kInteger = false;
};

// Where a tick falls in a key list: key `index` whole, or the segment from `index` to index + 1 at
// fraction x when `blend`. The one key lookup of every key-list family.
struct FXKeySpot {
    zk_int32 index;
    bool blend;
    zk_float32 x;
};
// count > 0. The cyclic wrap is applied by the caller.
FXKeySpot LocateKey(const FXTick* ticks, zk_int32 count, FXInterpolation interpolation, FXTick t);
// The tick wrapped by the last key's whole milliseconds (unchanged for fewer than two keys or 0 ms).
FXTick WrapKeyTick(const FXTick* ticks, zk_int32 count, FXTick t);

// Ticks and values of a key list, and the rules that read them.
template <class V>
struct FXKeyList {
    FXTick* ticks = nullptr;
    V* values = nullptr;
    zk_int32 count = 0;

    V Read(FXInterpolation interpolation, bool cyclic, FXTick t) const;
    V Max() const;
    V Min() const;
};

// Key-list kinds. Arrays live on the effect library's parameter allocator (the allocator passed
// to SetKeyCount is not used, so Clear frees to where they came from).
template <class Family, FXInterpolation Interp, bool Cyclic>
class FXKeyListSequenceT : public Family {
public:
    typedef typename Family::Value Value;
    static constexpr zk_int32 kMaxKeys = 1 << 20;

    FXKeyListSequenceT() = default;
    ~FXKeyListSequenceT() override { ReleaseKeys(); }
    FXKeyListSequenceT(const FXKeyListSequenceT&) = delete;
    FXKeyListSequenceT& operator=(const FXKeyListSequenceT&) = delete;

    bool Clear() override {
        ReleaseKeys();
        return true;
    }
    FXParam* Instantiate(const FXEffectInstance*, ZKKR::ZKAllocator* allocator, zk_uint8) const override {
        FXParam* made = this->NewOfKind();
        if (made == nullptr) return nullptr;
        if (!CopyTo(made, allocator)) {
            delete made;
            return nullptr;
        }
        return made;
    }
    FXParam* Resolve(const FXEffectInstance*) const override { return const_cast<FXKeyListSequenceT*>(this); }
    // Into a destination of this class (or one derived from it): its keys are replaced.
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator* allocator) const override;
    zk_uint32 GetCurveDataSize(zk_int32 component) const override;
    bool WriteCurve(void* block, FXParamRecord* record, zk_float32** dataCursor, zk_float32** curveCursor,
                    zk_int32* curveCounter, zk_int32 component) const override;

    Value GetValue(const FXEffectInstance*, FXTick tick) const override { return m_keys.Read(Interp, Cyclic, tick); }
    const Family* ResolveSequence(const FXEffectInstance*) const override { return this; }
    bool IsConstant(const FXEffectInstance*) const override { return m_keys.count == 1; }
    bool HasSimpleKeys() const override { return Interp != FXInterpolation::kCubic; }
    zk_int32 GetStorageMode(const FXEffectInstance*) const override { return InterpolationKind(Interp, Cyclic); }
    Value GetMaxValue(const FXEffectInstance*) const override { return m_keys.Max(); }
    Value GetMinValue(const FXEffectInstance*) const override { return m_keys.Min(); }
    virtual zk_int32 GetKeyCount(const FXEffectInstance*) const { return m_keys.count; }
    // Replaces the keys with count zeroed keys; false (no keys) when count is negative, above
    // kMaxKeys or an array cannot be allocated.
    virtual bool SetKeyCount(zk_int32 count, ZKKR::ZKAllocator* allocator);

    // Key i (0 <= i < count; others are ignored).
    void SetKey(zk_int32 i, FXTick tick, Value value) {
        if (i < 0 || i >= m_keys.count) return;
        m_keys.ticks[i] = tick;
        m_keys.values[i] = value;
    }
    // The two easing angles of key i (cubic kinds only).
    void SetAngles(zk_int32 i, zk_float32 a, zk_float32 b) {
        if (Interp != FXInterpolation::kCubic || i < 0 || i >= m_keys.count) return;
        m_keys.values[m_keys.count + 2 * i] = static_cast<Value>(a);
        m_keys.values[m_keys.count + 2 * i + 1] = static_cast<Value>(b);
    }
    const FXKeyList<Value>& GetKeys() const { return m_keys; }

protected:
    // The keys read at t without the cyclic wrap (runtime kinds).
    Value ReadPlain(FXTick t) const { return m_keys.Read(Interp, false, t); }
    void ReleaseKeys();

private:
    FXKeyList<Value> m_keys;
};

// Runtime kinds: the input is the manager's constant with the key, else the effect root's first
// key/value pair with the key (its value word read as a float), else 0; an optional owned scale
// sequence multiplies the result at the real tick.
template <class Base>
class FXRuntimeSequenceT : public Base {
public:
    typedef typename Base::Value Value;
    typedef typename Base::FamilyType Family;
    FXRuntimeSequenceT() = default;
    ~FXRuntimeSequenceT() override { ClearScale(); }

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
    Value GetValue(const FXEffectInstance* context, FXTick tick) const override;
    bool IsConstant(const FXEffectInstance*) const override { return false; }
    // New keys also reset the runtime key and destroy the scale: the loader sets both after it.
    bool SetKeyCount(zk_int32 count, ZKKR::ZKAllocator* allocator) override {
        m_key = 0;
        ClearScale();
        return Base::SetKeyCount(count, allocator);
    }
    // With a scale, the extremes of the four products of the keys' and the scale's bounds
    // (integers multiply unsigned, wrapping); without one, the keys' bounds.
    Value GetMaxValue(const FXEffectInstance* context) const override { return Bound(context, true); }
    Value GetMinValue(const FXEffectInstance* context) const override { return Bound(context, false); }
    // The flat form: the keys go to the curve table as one linear curve (whatever the class's
    // interpolation) driven by the runtime key; the own record is the scale's record (or the
    // constant 1.0) times that curve, ending with the curve's index. Without keys: the zero
    // record and no curve.
    zk_uint32 GetCurveDataSize(zk_int32 component) const override;
    bool WriteCurve(void* block, FXParamRecord* record, zk_float32** dataCursor, zk_float32** curveCursor,
                    zk_int32* curveCounter, zk_int32 component) const override;
    // 8n + 4 for the curve, plus the scale's own curves; counts each.
    zk_uint32 GetRuntimeCurveDataSize(zk_int32* counter, zk_uint32 unused) const override;

    zk_uint32 GetRuntimeKey() const { return m_key; }
    void SetRuntimeKey(zk_uint32 key) { m_key = key; }
    // Takes ownership (null: none); a previous scale is destroyed. Effect files may nest a
    // parameter of any class here: one outside Family makes the sequence read the value type's
    // default and refuse its flat form, since it cannot be read as this family.
    void SetScale(FXParam* scale) {
        ClearScale();
        m_scale = scale;
    }
    // The scale as a sequence of this family: null without one or when it is of another class.
    Family* GetScale() const { return CastParam<Family>(m_scale); }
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
    Value Bound(const FXEffectInstance* context, bool largest) const;
    // Keys and runtime key into destination; the scale instantiated against context, or as a
    // plain copy (a reference stays one) when not instantiating.
    bool CopyWith(FXParam* destination, bool instantiate, const FXEffectInstance* context,
                  ZKKR::ZKAllocator* allocator, zk_uint8 flag) const {
        if (!Base::CopyTo(destination, allocator)) return false;
        // The destination may be the plain key list this kind derives from.
        if (!ZKRF::IsInChain(destination->GetRuntimeClass(), this->GetRuntimeClass())) return true;
        auto* to = static_cast<FXRuntimeSequenceT*>(destination);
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

// The runtime kinds' input for the key in the context (0 without one).
zk_float32 ReadRuntimeInput(const FXEffectInstance* context, zk_uint32 key);

// Random single base: a draw between minimum and maximum (none when they are equal).
template <class Family>
class FXRandomSingleSequenceT : public Family {
public:
    typedef typename Family::Value Value;
    FXRandomSingleSequenceT() = default;
    FXRandomSingleSequenceT(Value minimum, Value maximum) : m_min(minimum), m_max(maximum) {}
    void SetRange(Value minimum, Value maximum) {
        m_min = minimum;
        m_max = maximum;
    }
    Value GetMinimum() const { return m_min; }
    Value GetMaximum() const { return m_max; }

    FXParam* Instantiate(const FXEffectInstance*, ZKKR::ZKAllocator* allocator, zk_uint8) const override {
        FXParam* made = this->NewOfKind();
        if (made != nullptr) CopyTo(made, allocator);
        return made;
    }
    FXParam* Resolve(const FXEffectInstance*) const override { return const_cast<FXRandomSingleSequenceT*>(this); }
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator*) const override {
        if (destination == nullptr || !ZKRF::IsInChain(destination->GetRuntimeClass(), this->GetRuntimeClass()))
            return false;
        static_cast<FXRandomSingleSequenceT*>(destination)->SetRange(m_min, m_max);
        return true;
    }
    zk_uint32 GetCurveDataSize(zk_int32) const override {
        if (m_min != m_max) return 12;
        return m_min != Value(0) ? 4 : 0;
    }
    bool WriteCurve(void* block, FXParamRecord* record, zk_float32** dataCursor, zk_float32** curveCursor,
                    zk_int32* curveCounter, zk_int32 component) const override;
    // other's size plus the range (8 bytes) when the ends differ; 0 when other writes nothing.
    zk_uint32 GetCurveDataSizeOf(const FXParam* other, zk_int32 component) const override;
    // other's record with this range attached.
    bool WriteCurveOf(void* block, FXParamRecord* record, zk_float32** dataCursor, zk_float32** curveCursor,
                      zk_int32* curveCounter, zk_int32 component, const FXParam* other) const override;
    Value GetValue(const FXEffectInstance*, FXTick) const override;
    const Family* ResolveSequence(const FXEffectInstance*) const override { return this; }
    bool IsConstant(const FXEffectInstance*) const override { return m_min == m_max; }
    Value GetMaxValue(const FXEffectInstance*) const override { return m_max; }
    Value GetMinValue(const FXEffectInstance*) const override { return m_min; }

private:
    Value m_min = Value(0);
    Value m_max = Value(0);
};

// Random sequence base: the owned base sequence's value varied by up to the ratio.
template <class Family>
class FXRandomSequenceBaseT : public Family {
public:
    typedef typename Family::Value Value;
    FXRandomSequenceBaseT() = default;
    ~FXRandomSequenceBaseT() override { ClearBase(); }
    // The base is owned: a copy would free it twice.
    FXRandomSequenceBaseT(const FXRandomSequenceBaseT&) = delete;
    FXRandomSequenceBaseT& operator=(const FXRandomSequenceBaseT&) = delete;

    // Takes ownership of base (null: none); a previous base is destroyed. Effect files may nest a
    // parameter of any class here: one outside Family varies nothing (the value type's default,
    // no flat form), since it cannot be read as this family.
    void Set(FXParam* base, zk_float32 ratio) {
        ClearBase();
        m_base = base;
        m_ratio = ratio;
    }
    // The base as a sequence of this family: null without one or when it is of another class.
    Family* GetBase() const { return CastParam<Family>(m_base); }
    // The owned base whatever its class, and its field for a reader that makes it in place.
    FXParam* GetBaseParam() const { return m_base; }
    FXParam** GetBaseSlot() { return &m_base; }
    zk_float32 GetRatio() const { return m_ratio; }
    void SetRatio(zk_float32 ratio) { m_ratio = ratio; }

    bool Clear() override {
        ClearBase();
        return true;
    }
    FXParam* Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator* allocator, zk_uint8 flag) const override;
    FXParam* Resolve(const FXEffectInstance*) const override { return const_cast<FXRandomSequenceBaseT*>(this); }
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator* allocator) const override;
    zk_uint32 GetCurveDataSize(zk_int32 component) const override {
        const Family* inner = GetBase();
        const zk_uint32 base = inner != nullptr ? inner->GetCurveDataSize(component) : 0;
        return base != 0 && m_ratio != 0.0f ? base + 8 : base;
    }
    bool WriteCurve(void* block, FXParamRecord* record, zk_float32** dataCursor, zk_float32** curveCursor,
                    zk_int32* curveCounter, zk_int32 component) const override;
    Value GetValue(const FXEffectInstance* context, FXTick tick) const override;
    const Family* ResolveSequence(const FXEffectInstance*) const override { return this; }
    bool IsConstant(const FXEffectInstance* context) const override {
        FXSequenceDepthGuard guard;
        const Family* inner = GetBase();
        return !guard.Exceeded() && m_ratio == 0.0f && inner != nullptr && inner->IsConstant(context);
    }
    Value GetMaxValue(const FXEffectInstance* context) const override;
    Value GetMinValue(const FXEffectInstance* context) const override;
    // The base's interpolation kind (0 without a base): the wrapper has none of its own.
    zk_int32 GetStorageMode(const FXEffectInstance* context) const override {
        FXSequenceDepthGuard guard;
        const Family* inner = GetBase();
        return !guard.Exceeded() && inner != nullptr ? inner->GetStorageMode(context) : 0;
    }
    // The base's runtime curves: the base writes them before this wrapper looks at its record.
    zk_uint32 GetRuntimeCurveDataSize(zk_int32* counter, zk_uint32 unused) const override {
        FXSequenceDepthGuard guard;
        const Family* inner = GetBase();
        return !guard.Exceeded() && inner != nullptr ? inner->GetRuntimeCurveDataSize(counter, unused) : 0;
    }

private:
    void ClearBase() {
        if (m_base == nullptr) return;
        m_base->Clear();
        delete m_base;
        m_base = nullptr;
    }
    // The base instantiated against context, or as a plain copy (a reference stays one) when not
    // instantiating, and the ratio.
    bool CopyWith(FXParam* destination, bool instantiate, const FXEffectInstance* context,
                  ZKKR::ZKAllocator* allocator, zk_uint8 flag) const;
    FXParam* m_base = nullptr;
    zk_float32 m_ratio = 0.0f;
};

// Sequence reference into the evaluating instance's tables.
template <class Family>
class FXSequenceRefT : public Family {
public:
    typedef typename Family::Value Value;
    FXSequenceRefT() = default;
    FXSequenceRefT(zk_uint16 source, zk_uint16 index) : m_source(source), m_index(index) {}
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
    FXParam* ResolveStep(const FXEffectInstance* context) const override;
    FXParam* Resolve(const FXEffectInstance* context) const override;
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator*) const override {
        if (destination == nullptr || !ZKRF::IsInChain(destination->GetRuntimeClass(), this->GetRuntimeClass()))
            return false;
        static_cast<FXSequenceRefT*>(destination)->Set(m_source, m_index);
        return true;
    }
    Value GetValue(const FXEffectInstance* context, FXTick tick) const override {
        const Family* t = Target(context);
        return t != nullptr ? t->GetValue(context, tick) : Value(0);
    }
    const Family* ResolveSequence(const FXEffectInstance* context) const override {
        const Family* t = Target(context);
        return t != nullptr ? t->ResolveSequence(context) : nullptr;
    }
    bool IsConstant(const FXEffectInstance* context) const override {
        const Family* t = Target(context);
        return t != nullptr && t->IsConstant(context);
    }
    bool IsRef() const override { return true; }
    Value GetMaxValue(const FXEffectInstance* context) const override {
        const Family* t = Target(context);
        return t != nullptr ? t->GetMaxValue(context) : Value(0);
    }
    Value GetMinValue(const FXEffectInstance* context) const override {
        const Family* t = Target(context);
        return t != nullptr ? t->GetMinValue(context) : Value(0);
    }

private:
    const Family* Target(const FXEffectInstance* context) const {
        return static_cast<const Family*>(Resolve(context));
    }
    zk_uint16 m_source = 0;
    zk_uint16 m_index = 0;
};

#define FFX_KEY_LIST(Name, Family, Interp, Cyclic)                                       \
    class Name : public FXKeyListSequenceT<Family, FXInterpolation::Interp, Cyclic> {    \
    public:                                                                             \
        typedef Family FamilyType;                                                      \
        FFX_PARAM_CLASS(Name)                                                           \
    };
#define FFX_RUNTIME_SEQUENCE(Name, Base)                 \
    class Name final : public FXRuntimeSequenceT<Base> { \
    public:                                              \
        FFX_PARAM_CLASS(Name)                            \
    };
#define FFX_RANDOM_SINGLE(Name, Family)                           \
    class Name : public FXRandomSingleSequenceT<Family> {         \
    public:                                                       \
        FFX_PARAM_CLASS(Name)                                     \
        using FXRandomSingleSequenceT<Family>::FXRandomSingleSequenceT; \
    };
#define FFX_RANDOM_SEQUENCE(Name, Family)                       \
    class Name final : public FXRandomSequenceBaseT<Family> {   \
    public:                                                     \
        FFX_PARAM_CLASS(Name)                                   \
    };
#define FFX_SEQUENCE_REF(Name, Family)                   \
    class Name final : public FXSequenceRefT<Family> {   \
    public:                                              \
        FFX_PARAM_CLASS(Name)                            \
        using FXSequenceRefT<Family>::FXSequenceRefT;    \
    };

FFX_KEY_LIST(FXIntSequenceParamReal, FXIntSequenceParam, kStep, false)
FFX_KEY_LIST(FXIntCyclicSequenceParamReal, FXIntSequenceParam, kStep, true)
FFX_KEY_LIST(FXIntLinearSequenceParamReal, FXIntSequenceParam, kLinear, false)
FFX_KEY_LIST(FXIntLinearCyclicSequenceParamReal, FXIntSequenceParam, kLinear, true)
FFX_SEQUENCE_REF(FXIntSequenceParamRef, FXIntSequenceParam)
FFX_RANDOM_SEQUENCE(FXIntSequenceParamRandomSequenceBase, FXIntSequenceParam)
FFX_RANDOM_SINGLE(FXIntSequenceParamRandomSingleBase, FXIntSequenceParam)
FFX_RUNTIME_SEQUENCE(FXIntSequenceParamRuntime, FXIntSequenceParamReal)
FFX_RUNTIME_SEQUENCE(FXIntLinearSequenceParamRuntime, FXIntLinearSequenceParamReal)

FFX_KEY_LIST(FXFloatSequenceParamReal, FXFloatSequenceParam, kStep, false)
FFX_KEY_LIST(FXFloatCyclicSequenceParamReal, FXFloatSequenceParam, kStep, true)
FFX_KEY_LIST(FXFloatLinearSequenceParamReal, FXFloatSequenceParam, kLinear, false)
FFX_KEY_LIST(FXFloatLinearCyclicSequenceParamReal, FXFloatSequenceParam, kLinear, true)
FFX_KEY_LIST(FXFloatCubicSequenceParamReal, FXFloatSequenceParam, kCubic, false)
FFX_KEY_LIST(FXFloatCubicCyclicSequenceParamReal, FXFloatSequenceParam, kCubic, true)
FFX_SEQUENCE_REF(FXFloatSequenceParamRef, FXFloatSequenceParam)
FFX_REGISTERED_ONLY(FXFloatSequenceParamWithInitialTick, FXFloatSequenceParam, FXTick m_initialTick = 0.0f)
FFX_RANDOM_SEQUENCE(FXFloatSequenceParamRandomSequenceBase, FXFloatSequenceParam)
FFX_RANDOM_SINGLE(FXFloatSequenceParamRandomSingleBase, FXFloatSequenceParam)
FFX_RUNTIME_SEQUENCE(FXFloatSequenceParamRuntime, FXFloatSequenceParamReal)
FFX_RUNTIME_SEQUENCE(FXFloatLinearSequenceParamRuntime, FXFloatLinearSequenceParamReal)

FFX_KEY_LIST(FXTickSequenceParamReal, FXTickSequenceParam, kStep, false)
FFX_KEY_LIST(FXTickLinearSequenceParamReal, FXTickSequenceParam, kLinear, false)
FFX_SEQUENCE_REF(FXTickSequenceParamRef, FXTickSequenceParam)
FFX_RANDOM_SEQUENCE(FXTickSequenceParamRandomSequenceBase, FXTickSequenceParam)
FFX_RANDOM_SINGLE(FXTickSequenceParamRandomSingleBase, FXTickSequenceParam)
FFX_RUNTIME_SEQUENCE(FXTickSequenceParamRuntime, FXTickSequenceParamReal)
FFX_RUNTIME_SEQUENCE(FXTickLinearSequenceParamRuntime, FXTickLinearSequenceParamReal)

}  // namespace FFX

FFX_PARAM_RUNTIME(FXIntSequenceParam)
FFX_PARAM_RUNTIME(FXFloatSequenceParam)
FFX_PARAM_RUNTIME(FXTickSequenceParam)
FFX_PARAM_RUNTIME(FXIntSequenceParamReal)
FFX_PARAM_RUNTIME(FXIntCyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXIntLinearSequenceParamReal)
FFX_PARAM_RUNTIME(FXIntLinearCyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXIntSequenceParamRef)
FFX_PARAM_RUNTIME(FXIntSequenceParamRandomSequenceBase)
FFX_PARAM_RUNTIME(FXIntSequenceParamRandomSingleBase)
FFX_PARAM_RUNTIME(FXIntSequenceParamRuntime)
FFX_PARAM_RUNTIME(FXIntLinearSequenceParamRuntime)
FFX_PARAM_RUNTIME(FXFloatSequenceParamReal)
FFX_PARAM_RUNTIME(FXFloatCyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXFloatLinearSequenceParamReal)
FFX_PARAM_RUNTIME(FXFloatLinearCyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXFloatCubicSequenceParamReal)
FFX_PARAM_RUNTIME(FXFloatCubicCyclicSequenceParamReal)
FFX_PARAM_RUNTIME(FXFloatSequenceParamRef)
FFX_PARAM_RUNTIME(FXFloatSequenceParamWithInitialTick)
FFX_PARAM_RUNTIME(FXFloatSequenceParamRandomSequenceBase)
FFX_PARAM_RUNTIME(FXFloatSequenceParamRandomSingleBase)
FFX_PARAM_RUNTIME(FXFloatSequenceParamRuntime)
FFX_PARAM_RUNTIME(FXFloatLinearSequenceParamRuntime)
FFX_PARAM_RUNTIME(FXTickSequenceParamReal)
FFX_PARAM_RUNTIME(FXTickLinearSequenceParamReal)
FFX_PARAM_RUNTIME(FXTickSequenceParamRef)
FFX_PARAM_RUNTIME(FXTickSequenceParamRandomSequenceBase)
FFX_PARAM_RUNTIME(FXTickSequenceParamRandomSingleBase)
FFX_PARAM_RUNTIME(FXTickSequenceParamRuntime)
FFX_PARAM_RUNTIME(FXTickLinearSequenceParamRuntime)
