// Integer array parameters: a stored array (owned elements on the heap given to Allocate, see
// FXArrayStorage) and a reference to one in the evaluating instance's tables. Indices come from
// effect data: one outside the array (or an array whose elements were cleared) reads 0 and
// writes nothing.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"

namespace FFX {

class FXIntArrayParam : public FXParam {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXIntArrayParam)
    zk_int32 GetParamType() const override { return 2; }
    virtual zk_int32 GetCount(const FXEffectInstance* context) const = 0;
    virtual zk_int32 GetAt(const FXEffectInstance* context, zk_int32 index) const = 0;
    virtual void SetAt(const FXEffectInstance* context, zk_int32 index, const zk_int32* value) = 0;
};

class FXIntArrayParamReal final : public FXIntArrayParam {
public:
    FFX_PARAM_CLASS(FXIntArrayParamReal)
    FXIntArrayParamReal() = default;
    ~FXIntArrayParamReal() override { Clear(); }
    FXIntArrayParamReal(const FXIntArrayParamReal&) = delete;
    FXIntArrayParamReal& operator=(const FXIntArrayParamReal&) = delete;

    // Storage for count zeros from heap (null: the default heap), releasing what was held. False
    // (count 0, no elements) when count is negative or above FXArrayStorage::kMaxCount or the heap
    // gives no block; a heap that answers null to an empty request still leaves an empty array.
    bool Allocate(zk_int32 count, ZKKR::ZKAllocator* heap);

    // Releases the elements; the count stays.
    bool Clear() override;
    FXParam* Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator* allocator, zk_uint8 flag) const override;
    FXParam* Resolve(const FXEffectInstance*) const override { return const_cast<FXIntArrayParamReal*>(this); }
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator* allocator) const override;
    zk_int32 GetCount(const FXEffectInstance*) const override { return m_count; }
    zk_int32 GetAt(const FXEffectInstance*, zk_int32 index) const override {
        return m_elements != nullptr && index >= 0 && index < m_count ? m_elements[index] : 0;
    }
    void SetAt(const FXEffectInstance*, zk_int32 index, const zk_int32* value) override {
        if (value != nullptr && m_elements != nullptr && index >= 0 && index < m_count) m_elements[index] = *value;
    }
    const zk_int32* GetElements() const { return m_elements; }

private:
    zk_int32* m_elements = nullptr;
    zk_int32 m_count = 0;
    ZKKR::ZKAllocator* m_heap = nullptr;
};

class FXIntArrayParamRef final : public FXIntArrayParam {
public:
    FFX_PARAM_CLASS(FXIntArrayParamRef)
    FXIntArrayParamRef() = default;
    FXIntArrayParamRef(zk_uint16 source, zk_uint16 index) : m_source(source), m_index(index) {}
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
        return CastParam<FXIntArrayParam>(FollowReferences(ResolveStep(context), context));
    }
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator*) const override {
        auto* to = CastParam<FXIntArrayParamRef>(destination);
        if (to == nullptr) return false;
        to->m_source = m_source;
        to->m_index = m_index;
        return true;
    }
    zk_int32 GetCount(const FXEffectInstance* context) const override {
        const FXIntArrayParam* t = Target(context);
        return t != nullptr ? t->GetCount(context) : 0;
    }
    zk_int32 GetAt(const FXEffectInstance* context, zk_int32 index) const override {
        const FXIntArrayParam* t = Target(context);
        return t != nullptr ? t->GetAt(context, index) : 0;
    }
    void SetAt(const FXEffectInstance* context, zk_int32 index, const zk_int32* value) override {
        FXIntArrayParam* t = static_cast<FXIntArrayParam*>(Resolve(context));
        if (t != nullptr) t->SetAt(context, index, value);
    }

private:
    const FXIntArrayParam* Target(const FXEffectInstance* context) const {
        return static_cast<const FXIntArrayParam*>(Resolve(context));
    }
    zk_uint16 m_source = 0;
    zk_uint16 m_index = 0;
};

}  // namespace FFX

FFX_PARAM_RUNTIME(FXIntArrayParam)
FFX_PARAM_RUNTIME(FXIntArrayParamReal)
FFX_PARAM_RUNTIME(FXIntArrayParamRef)
