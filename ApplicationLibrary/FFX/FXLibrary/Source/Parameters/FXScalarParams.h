// The scalar parameter families: integers, reals, ticks, colours and the 32-bit ids (billboard,
// sound, animation, render model, instance, element), each with its stored value (Real), its
// reference into the evaluating instance's tables (Ref) and, for seven of them, the parent
// reference that climbs the instance's parents first and falls back to a class-wide default.
//
// References resolve to a parameter that holds a value: a reference found in a table is followed
// again, at most kMaxReferenceHops steps in all (effect files can make loops); what is not found, or is
// of another value type, reads as the value type's default.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FFX {

constexpr zk_int32 kMaxReferenceHops = 16;

// The instance's parameter at source 1, 2 or 3 and index (no following); null for anything
// else or a null context.
FXParam* LookUpParam(const FXEffectInstance* context, zk_uint16 source, zk_int16 index);
// param (what a reference's own step found) followed through references, each step against
// context, until a parameter that holds a value; null when a step finds nothing or the chain
// needs more than kMaxReferenceHops steps in all.
FXParam* FollowReferences(FXParam* param, const FXEffectInstance* context);
// The ancestor levels up from context, or null when the chain ends first.
const FXEffectInstance* ClimbParents(const FXEffectInstance* context, zk_uint32 levels);

// A value-type class of one scalar value V; Family is the class itself (FXIntParam ...).
template <class V, class Family>
class FXScalarParamT : public FXParam {
public:
    typedef V Value;
    virtual V GetValue(const FXEffectInstance* context) const = 0;
    virtual void SetValue(const FXEffectInstance* context, const V* value) = 0;
    // Resolve, then the target's Evaluate.
    virtual V Evaluate(const FXEffectInstance* context) const {
        const Family* target = CastParam<Family>(Resolve(context));
        return target != nullptr && static_cast<const FXParam*>(target) != this ? target->Evaluate(context)
                                                                                  : Family::DefaultValue();
    }
};

// Stored value.
template <class Family>
class FXParamRealT : public Family {
public:
    typedef typename Family::Value Value;
    FXParamRealT() : m_value(Family::DefaultValue()) {}
    explicit FXParamRealT(const Value& value) : m_value(value) {}

    FXParam* Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator*, zk_uint8) const override {
        auto* made = static_cast<FXParamRealT*>(this->NewOfKind());
        if (made == nullptr) return nullptr;
        const Value value = GetValue(context);
        made->SetValue(context, &value);
        return made;
    }
    FXParam* Resolve(const FXEffectInstance*) const override { return const_cast<FXParamRealT*>(this); }
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator*) const override {
        if (destination == nullptr || !ZKRF::IsInChain(destination->GetRuntimeClass(), this->GetRuntimeClass()))
            return false;
        static_cast<FXParamRealT*>(destination)->m_value = m_value;
        return true;
    }
    zk_uint32 GetCurveDataSize(zk_int32 component) const override {
        zk_float32 f = 0.0f;
        return Family::CurveComponent(m_value, component, &f) && f != 0.0f ? 4u : 0u;
    }
    bool WriteCurve(void*, FXParamRecord* record, zk_float32** dataCursor, zk_float32**, zk_int32*,
                    zk_int32 component) const override {
        zk_float32 f;
        if (record == nullptr || dataCursor == nullptr || !Family::CurveComponent(m_value, component, &f)) return false;
        if (f == 0.0f) {
            record->type = kCurveZero;
            record->dataOffset = 0;
            return true;
        }
        if (*dataCursor == nullptr || !SetRecordData(record, *dataCursor)) return false;
        record->type = kCurveConstant;
        *(*dataCursor)++ = f;
        return true;
    }
    Value GetValue(const FXEffectInstance*) const override { return m_value; }
    void SetValue(const FXEffectInstance*, const Value* value) override {
        if (value != nullptr) m_value = *value;
    }
    Value Evaluate(const FXEffectInstance*) const override { return m_value; }
    virtual bool IsReal() const { return true; }

private:
    Value m_value;
};

// Reference into the evaluating instance's tables.
template <class Family>
class FXParamRefT : public Family {
public:
    typedef typename Family::Value Value;
    FXParamRefT() = default;
    FXParamRefT(zk_uint16 source, zk_uint16 index) : m_source(source), m_index(index) {}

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
        auto* to = static_cast<FXParamRefT*>(destination);
        to->m_source = m_source;
        to->m_index = m_index;
        return true;
    }
    Value GetValue(const FXEffectInstance* context) const override {
        const Family* target = static_cast<const Family*>(Resolve(context));
        return target != nullptr ? target->GetValue(context) : Family::DefaultValue();
    }
    void SetValue(const FXEffectInstance* context, const Value* value) override {
        Family* target = static_cast<Family*>(Resolve(context));
        if (target != nullptr) target->SetValue(context, value);
    }

private:
    zk_uint16 m_source = 0;
    zk_uint16 m_index = 0;
};

// Reference into the tables of the instance a number of parent links up; a chain that ends first
// (or no context) reads the kind's class-wide default.
template <class Family>
class FXParamParentRefT : public Family {
public:
    typedef typename Family::Value Value;
    FXParamParentRefT() = default;

    bool Set(zk_uint16 source, zk_uint16 index, zk_uint32 levels) {
        m_source = source;
        m_index = index;
        m_levels = levels;
        return true;
    }
    zk_uint16 GetIndex() const { return m_index; }
    zk_uint32 GetLevels() const { return m_levels; }
    // The class-wide default of this kind.
    virtual FXParam* GetClassDefault() const = 0;

    FXParam* Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator* allocator,
                         zk_uint8 flag) const override {
        FXParam* target = Resolve(context);
        return target != nullptr ? target->Instantiate(context, allocator, flag) : nullptr;
    }
    zk_uint16 GetRefSource() const override { return m_source; }
    bool IsReference() const override { return true; }
    // The target is found in the ancestor and, when it is a reference itself, followed against
    // the evaluating instance.
    FXParam* ResolveStep(const FXEffectInstance* context) const override {
        const FXEffectInstance* reached = ClimbParents(context, m_levels);
        return reached != nullptr ? LookUpParam(reached, m_source, static_cast<zk_int16>(m_index)) : GetClassDefault();
    }
    FXParam* Resolve(const FXEffectInstance* context) const override {
        return CastParam<Family>(FollowReferences(ResolveStep(context), context));
    }
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator*) const override {
        if (destination == nullptr || !ZKRF::IsInChain(destination->GetRuntimeClass(), this->GetRuntimeClass()))
            return false;
        auto* to = static_cast<FXParamParentRefT*>(destination);
        to->m_source = m_source;
        to->m_index = m_index;
        to->m_levels = m_levels;
        return true;
    }
    Value GetValue(const FXEffectInstance* context) const override {
        const Family* target = static_cast<const Family*>(Resolve(context));
        return target != nullptr ? target->GetValue(context) : Family::DefaultValue();
    }
    void SetValue(const FXEffectInstance* context, const Value* value) override {
        Family* target = static_cast<Family*>(Resolve(context));
        if (target != nullptr) target->SetValue(context, value);
    }

private:
    zk_uint16 m_source = 0;
    zk_uint16 m_index = 0;
    zk_uint32 m_levels = 0;
};

// ---- Value-type classes --------------------------------------------------------------------

// Curve components: scalars have one (any component index reads it), colours four.
class FXIntParam : public FXScalarParamT<zk_int32, FXIntParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXIntParam)
    zk_int32 GetParamType() const override { return 1; }
    static zk_int32 DefaultValue() { return 0; }
    static bool CurveComponent(zk_int32 v, zk_int32, zk_float32* out) {
        *out = static_cast<zk_float32>(v);
        return true;
    }
};

class FXFloatParam : public FXScalarParamT<zk_float32, FXFloatParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXFloatParam)
    zk_int32 GetParamType() const override { return 4; }
    static zk_float32 DefaultValue() { return 0.0f; }
    static bool CurveComponent(zk_float32 v, zk_int32, zk_float32* out) {
        *out = v;
        return true;
    }
};

class FXTickParam : public FXScalarParamT<FXTick, FXTickParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXTickParam)
    zk_int32 GetParamType() const override { return 36; }
    static FXTick DefaultValue() { return 0.0f; }
    static bool CurveComponent(FXTick v, zk_int32, zk_float32* out) {
        *out = v;
        return true;
    }
};

class FXRGBAParam : public FXScalarParamT<Vector4, FXRGBAParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXRGBAParam)
    zk_int32 GetParamType() const override { return 7; }
    static Vector4 DefaultValue() { return Vector4{0.0f, 0.0f, 0.0f, 0.0f}; }
    // Component 0 red ... 3 alpha; others write nothing.
    static bool CurveComponent(const Vector4& v, zk_int32 component, zk_float32* out) {
        switch (component) {
            case 0: *out = v.x; return true;
            case 1: *out = v.y; return true;
            case 2: *out = v.z; return true;
            case 3: *out = v.w; return true;
            default: return false;
        }
    }
};

// The id families write no curves.
template <zk_int32 Code, class Family>
class FXIdParamT : public FXScalarParamT<zk_int32, Family> {
public:
    zk_int32 GetParamType() const override { return Code; }
    static zk_int32 DefaultValue() { return 0; }
    static bool CurveComponent(zk_int32, zk_int32, zk_float32*) { return false; }
};

class FXBillboardParam : public FXIdParamT<25, FXBillboardParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXBillboardParam)
};
class FXSoundParam : public FXIdParamT<30, FXSoundParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXSoundParam)
};
class FXAnimationParam : public FXIdParamT<31, FXAnimationParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXAnimationParam)
};
class FXRenderModelParam : public FXIdParamT<26, FXRenderModelParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXRenderModelParam)
};
class FXInstanceParam : public FXIdParamT<27, FXInstanceParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXInstanceParam)
};
class FXElementParam : public FXIdParamT<28, FXElementParam> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXElementParam)
};

// ---- Kinds ----------------------------------------------------------------------------------

#define FFX_SCALAR_REAL(Name, Family)                \
    class Name final : public FXParamRealT<Family> { \
    public:                                          \
        FFX_PARAM_CLASS(Name)                        \
        using FXParamRealT<Family>::FXParamRealT;    \
    };
#define FFX_SCALAR_REF(Name, Family)                \
    class Name final : public FXParamRefT<Family> { \
    public:                                         \
        FFX_PARAM_CLASS(Name)                       \
        using FXParamRefT<Family>::FXParamRefT;     \
    };
#define FFX_SCALAR_PARENT_REF(Name, Family)                \
    class Name final : public FXParamParentRefT<Family> {  \
    public:                                                \
        FFX_PARAM_CLASS(Name)                              \
        FXParam* GetClassDefault() const override;         \
    };
// A registered-only kind: a runtime class with its fields' size, no objects.
#define FFX_REGISTERED_ONLY(Name, Base, Fields) \
    class Name : public Base {                  \
    public:                                     \
        FFX_PARAM_RUNTIME_DECLARE(Name)         \
                                                \
    protected:                                  \
        Fields;                                 \
    };

FFX_SCALAR_REAL(FXIntParamReal, FXIntParam)
FFX_SCALAR_REF(FXIntParamRef, FXIntParam)
FFX_REGISTERED_ONLY(FXIntParamPointer, FXIntParam, zk_uint32 m_word = 0)
FFX_SCALAR_REAL(FXFloatParamReal, FXFloatParam)
FFX_SCALAR_REF(FXFloatParamRef, FXFloatParam)
FFX_REGISTERED_ONLY(FXFloatParamPointer, FXFloatParam, zk_uint32 m_word = 0)
FFX_SCALAR_REAL(FXTickParamReal, FXTickParam)
FFX_SCALAR_REF(FXTickParamRef, FXTickParam)
FFX_SCALAR_REAL(FXRGBAParamReal, FXRGBAParam)
FFX_SCALAR_REAL(FXBillboardParamReal, FXBillboardParam)
FFX_SCALAR_REF(FXBillboardParamRef, FXBillboardParam)
FFX_SCALAR_REAL(FXSoundParamReal, FXSoundParam)
FFX_SCALAR_REF(FXSoundParamRef, FXSoundParam)
FFX_SCALAR_REAL(FXAnimationParamReal, FXAnimationParam)
FFX_SCALAR_REF(FXAnimationParamRef, FXAnimationParam)
FFX_SCALAR_REAL(FXRenderModelParamReal, FXRenderModelParam)
FFX_SCALAR_REF(FXRenderModelParamRef, FXRenderModelParam)
FFX_REGISTERED_ONLY(FXInstanceParamReal, FXInstanceParam, zk_int32 m_id = 0)
FFX_SCALAR_REF(FXInstanceParamRef, FXInstanceParam)
FFX_SCALAR_REAL(FXElementParamReal, FXElementParam)
FFX_SCALAR_REF(FXElementParamRef, FXElementParam)

FFX_SCALAR_PARENT_REF(FXIntParamParentRef, FXIntParam)
FFX_SCALAR_PARENT_REF(FXFloatParamParentRef, FXFloatParam)
FFX_SCALAR_PARENT_REF(FXRGBAParamParentRef, FXRGBAParam)
FFX_SCALAR_PARENT_REF(FXTickParamParentRef, FXTickParam)
FFX_SCALAR_PARENT_REF(FXBillboardParamParentRef, FXBillboardParam)
FFX_SCALAR_PARENT_REF(FXSoundParamParentRef, FXSoundParam)
FFX_SCALAR_PARENT_REF(FXRenderModelParamParentRef, FXRenderModelParam)

// Builds the parent references' class-wide defaults (white opaque for colours, zero otherwise);
// start-up registration calls it before any effect runs. Later calls do nothing.
void BuildParentRefDefaults();

}  // namespace FFX

FFX_PARAM_RUNTIME(FXIntParam)
FFX_PARAM_RUNTIME(FXFloatParam)
FFX_PARAM_RUNTIME(FXTickParam)
FFX_PARAM_RUNTIME(FXRGBAParam)
FFX_PARAM_RUNTIME(FXBillboardParam)
FFX_PARAM_RUNTIME(FXSoundParam)
FFX_PARAM_RUNTIME(FXAnimationParam)
FFX_PARAM_RUNTIME(FXRenderModelParam)
FFX_PARAM_RUNTIME(FXInstanceParam)
FFX_PARAM_RUNTIME(FXElementParam)
FFX_PARAM_RUNTIME(FXIntParamReal)
FFX_PARAM_RUNTIME(FXIntParamRef)
FFX_PARAM_RUNTIME(FXIntParamPointer)
FFX_PARAM_RUNTIME(FXFloatParamReal)
FFX_PARAM_RUNTIME(FXFloatParamRef)
FFX_PARAM_RUNTIME(FXFloatParamPointer)
FFX_PARAM_RUNTIME(FXTickParamReal)
FFX_PARAM_RUNTIME(FXTickParamRef)
FFX_PARAM_RUNTIME(FXRGBAParamReal)
FFX_PARAM_RUNTIME(FXBillboardParamReal)
FFX_PARAM_RUNTIME(FXBillboardParamRef)
FFX_PARAM_RUNTIME(FXSoundParamReal)
FFX_PARAM_RUNTIME(FXSoundParamRef)
FFX_PARAM_RUNTIME(FXAnimationParamReal)
FFX_PARAM_RUNTIME(FXAnimationParamRef)
FFX_PARAM_RUNTIME(FXRenderModelParamReal)
FFX_PARAM_RUNTIME(FXRenderModelParamRef)
FFX_PARAM_RUNTIME(FXInstanceParamReal)
FFX_PARAM_RUNTIME(FXInstanceParamRef)
FFX_PARAM_RUNTIME(FXElementParamReal)
FFX_PARAM_RUNTIME(FXElementParamRef)
FFX_PARAM_RUNTIME(FXIntParamParentRef)
FFX_PARAM_RUNTIME(FXFloatParamParentRef)
FFX_PARAM_RUNTIME(FXRGBAParamParentRef)
FFX_PARAM_RUNTIME(FXTickParamParentRef)
FFX_PARAM_RUNTIME(FXBillboardParamParentRef)
FFX_PARAM_RUNTIME(FXSoundParamParentRef)
FFX_PARAM_RUNTIME(FXRenderModelParamParentRef)
