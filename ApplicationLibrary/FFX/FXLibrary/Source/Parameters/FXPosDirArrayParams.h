// Position-direction array parameters: a stored array of placements (position and rotation
// quaternion, 32 bytes each; owned elements on the heap given to Allocate, see FXArrayStorage) and a
// reference to one in the evaluating instance's tables. Indices come from effect data: one
// outside the array reads the identity placement and writes nothing.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {

class FXPosDirArrayParam : public FXParam {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXPosDirArrayParam)
    zk_int32 GetParamType() const override { return 17; }
    virtual zk_int32 GetCount(const FXEffectInstance* context) const = 0;
    // The element into result (the identity placement outside the array); result.
    virtual PosQuat* GetAt(PosQuat* result, const FXEffectInstance* context, zk_int32 index) const = 0;
    virtual void SetAt(const FXEffectInstance* context, zk_int32 index, const PosQuat* value) = 0;

    static PosQuat Identity() { return PosQuat{Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f}}; }
    // What new storage holds: position 0, rotation (0, 0, 0, 1).
    static PosQuat InitialElement() {
        return PosQuat{Vector4{0.0f, 0.0f, 0.0f, 0.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f}};
    }
};

class FXPosDirArrayParamReal final : public FXPosDirArrayParam {
public:
    FFX_PARAM_CLASS(FXPosDirArrayParamReal)
    FXPosDirArrayParamReal() = default;
    ~FXPosDirArrayParamReal() override { Clear(); }
    FXPosDirArrayParamReal(const FXPosDirArrayParamReal&) = delete;
    FXPosDirArrayParamReal& operator=(const FXPosDirArrayParamReal&) = delete;

    // Storage for count initial elements from heap (null: the default heap), releasing what was
    // held. False (count 0, no elements) when count is negative or above
    // FXArrayStorage::kMaxCount or the heap gives no block.
    bool Allocate(zk_int32 count, ZKKR::ZKAllocator* heap);

    // Releases the elements; the count stays.
    bool Clear() override;
    FXParam* Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator* allocator, zk_uint8 flag) const override;
    FXParam* Resolve(const FXEffectInstance*) const override { return const_cast<FXPosDirArrayParamReal*>(this); }
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator* allocator) const override;
    zk_int32 GetCount(const FXEffectInstance*) const override { return m_count; }
    PosQuat* GetAt(PosQuat* result, const FXEffectInstance*, zk_int32 index) const override {
        *result = m_elements != nullptr && index >= 0 && index < m_count ? m_elements[index] : Identity();
        return result;
    }
    void SetAt(const FXEffectInstance*, zk_int32 index, const PosQuat* value) override {
        if (value != nullptr && m_elements != nullptr && index >= 0 && index < m_count) m_elements[index] = *value;
    }
    const PosQuat* GetElements() const { return m_elements; }

private:
    PosQuat* m_elements = nullptr;
    zk_int32 m_count = 0;
    ZKKR::ZKAllocator* m_heap = nullptr;
};

class FXPosDirArrayParamRef final : public FXPosDirArrayParam {
public:
    FFX_PARAM_CLASS(FXPosDirArrayParamRef)
    FXPosDirArrayParamRef() = default;
    FXPosDirArrayParamRef(zk_uint16 source, zk_uint16 index) : m_source(source), m_index(index) {}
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
        return CastParam<FXPosDirArrayParam>(FollowReferences(ResolveStep(context), context));
    }
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator*) const override {
        auto* to = CastParam<FXPosDirArrayParamRef>(destination);
        if (to == nullptr) return false;
        to->m_source = m_source;
        to->m_index = m_index;
        return true;
    }
    zk_int32 GetCount(const FXEffectInstance* context) const override {
        const FXPosDirArrayParam* t = Target(context);
        return t != nullptr ? t->GetCount(context) : 0;
    }
    PosQuat* GetAt(PosQuat* result, const FXEffectInstance* context, zk_int32 index) const override {
        const FXPosDirArrayParam* t = Target(context);
        if (t != nullptr) return t->GetAt(result, context, index);
        *result = Identity();
        return result;
    }
    void SetAt(const FXEffectInstance* context, zk_int32 index, const PosQuat* value) override {
        FXPosDirArrayParam* t = static_cast<FXPosDirArrayParam*>(Resolve(context));
        if (t != nullptr) t->SetAt(context, index, value);
    }

private:
    const FXPosDirArrayParam* Target(const FXEffectInstance* context) const {
        return static_cast<const FXPosDirArrayParam*>(Resolve(context));
    }
    zk_uint16 m_source = 0;
    zk_uint16 m_index = 0;
};

}  // namespace FFX

FFX_PARAM_RUNTIME(FXPosDirArrayParam)
FFX_PARAM_RUNTIME(FXPosDirArrayParamReal)
FFX_PARAM_RUNTIME(FXPosDirArrayParamRef)
