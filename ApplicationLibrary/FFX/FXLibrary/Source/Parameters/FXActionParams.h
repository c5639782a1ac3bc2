// The effect, action and callback parameter families: a value names a child effect to create, an
// action to run or a callback to raise, together with the parameter list handed to it. Each
// family has its stored value (Real: id, owned list, an owned second list that builders leave
// null), its reference into the evaluating instance's tables (Ref) and a registered-only direct
// reference. Type codes 22, 23 and 24.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"

namespace FFX {

struct FXParamList;

// What the families share: the id, the list and the second list for a context, whether this is a
// reference, and handing the list over to a particle part block.
template <zk_int32 Code>
class FXCallParamT : public FXParam {
public:
    zk_int32 GetParamType() const override { return Code; }
    virtual zk_int32 GetId(const FXEffectInstance* context) const = 0;
    virtual FXParamList* GetParams(const FXEffectInstance* context) const = 0;
    virtual FXParamList* GetExtraParams(const FXEffectInstance* context) const = 0;
    virtual bool IsRef() const = 0;
    // The list keeps only its tail and takes the block (FXParamList::HandOverTo); false for a
    // reference or when the hand-over fails.
    virtual bool HandOverParams(void* block) = 0;
};

class FXEffectParam : public FXCallParamT<22> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXEffectParam)
};
class FXActionParam : public FXCallParamT<23> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXActionParam)
};
class FXCallbackParam : public FXCallParamT<24> {
public:
    FFX_PARAM_RUNTIME_DECLARE(FXCallbackParam)
};

// What the stored kinds do with their lists, out of line so this header needs no list.
namespace FXActionParamsDetail {
void DestroyList(FXParamList*& list);
// A new list of the source's entries instantiated for the context; null when source is null or
// the list cannot be made.
FXParamList* InstantiateList(const FXParamList* source, const FXEffectInstance* context,
                             ZKKR::ZKAllocator* allocator, bool* failed);
// Entries copied pairwise into an equally long destination, which is then prepared with the
// code and id.
bool CopyList(const FXParamList* source, FXParamList* destination, zk_int32 code, zk_int32 id,
              ZKKR::ZKAllocator* allocator);
// Hands the list (an empty one is made when there is none) over to the block.
bool HandOver(FXParamList*& list, void* block);
}  // namespace FXActionParamsDetail

template <class Family>
class FXCallParamRealT : public Family {
public:
    FXCallParamRealT() = default;
    // Takes ownership of params.
    FXCallParamRealT(zk_int32 id, FXParamList* params) : m_id(id), m_params(params) {}
    ~FXCallParamRealT() override { FXCallParamRealT::Clear(); }
    FXCallParamRealT(const FXCallParamRealT&) = delete;
    FXCallParamRealT& operator=(const FXCallParamRealT&) = delete;

    void SetId(zk_int32 id) { m_id = id; }
    // Takes ownership of params, destroying the list held before.
    void SetParams(FXParamList* params) {
        if (params == m_params) return;
        FXActionParamsDetail::DestroyList(m_params);
        m_params = params;
    }

    bool Clear() override {
        FXActionParamsDetail::DestroyList(m_params);
        FXActionParamsDetail::DestroyList(m_extra);
        return true;
    }
    FXParam* Instantiate(const FXEffectInstance* context, ZKKR::ZKAllocator* allocator, zk_uint8) const override {
        bool failed = false;
        FXParamList* list = FXActionParamsDetail::InstantiateList(m_params, context, allocator, &failed);
        if (failed) return nullptr;
        auto* made = static_cast<FXCallParamRealT*>(this->NewOfKind());
        if (made == nullptr) {
            FXActionParamsDetail::DestroyList(list);
            return nullptr;
        }
        made->m_id = m_id;
        made->m_params = list;
        return made;
    }
    FXParam* Resolve(const FXEffectInstance*) const override { return const_cast<FXCallParamRealT*>(this); }
    bool CopyTo(FXParam* destination, ZKKR::ZKAllocator* allocator) const override {
        if (destination == nullptr || destination == this ||
            !ZKRF::IsInChain(destination->GetRuntimeClass(), this->GetRuntimeClass()))
            return false;
        auto* to = static_cast<FXCallParamRealT*>(destination);
        if (to->m_id != m_id) return false;
        if (m_params == nullptr) return true;
        return FXActionParamsDetail::CopyList(m_params, to->m_params, this->GetParamType(), m_id, allocator);
    }
    zk_int32 GetId(const FXEffectInstance*) const override { return m_id; }
    FXParamList* GetParams(const FXEffectInstance*) const override { return m_params; }
    FXParamList* GetExtraParams(const FXEffectInstance*) const override { return m_extra; }
    bool IsRef() const override { return false; }
    bool HandOverParams(void* block) override { return FXActionParamsDetail::HandOver(m_params, block); }

private:
    zk_int32 m_id = 0;
    FXParamList* m_params = nullptr;
    FXParamList* m_extra = nullptr;
};

template <class Family>
class FXCallParamRefT : public Family {
public:
    FXCallParamRefT() = default;
    FXCallParamRefT(zk_uint16 source, zk_uint16 index) : m_source(source), m_index(index) {}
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
        auto* to = static_cast<FXCallParamRefT*>(destination);
        to->m_source = m_source;
        to->m_index = m_index;
        return true;
    }
    zk_int32 GetId(const FXEffectInstance* context) const override {
        const Family* t = Target(context);
        return t != nullptr ? t->GetId(context) : 0;
    }
    FXParamList* GetParams(const FXEffectInstance* context) const override {
        const Family* t = Target(context);
        return t != nullptr ? t->GetParams(context) : nullptr;
    }
    FXParamList* GetExtraParams(const FXEffectInstance* context) const override {
        const Family* t = Target(context);
        return t != nullptr ? t->GetExtraParams(context) : nullptr;
    }
    bool IsRef() const override { return true; }
    bool HandOverParams(void*) override { return false; }

private:
    const Family* Target(const FXEffectInstance* context) const {
        return static_cast<const Family*>(Resolve(context));
    }
    zk_uint16 m_source = 0;
    zk_uint16 m_index = 0;
};

#define FFX_CALL_REAL(Name, Family)                       \
    class Name final : public FXCallParamRealT<Family> {  \
    public:                                               \
        FFX_PARAM_CLASS(Name)                             \
        using FXCallParamRealT<Family>::FXCallParamRealT; \
    };
#define FFX_CALL_REF(Name, Family)                       \
    class Name final : public FXCallParamRefT<Family> {  \
    public:                                              \
        FFX_PARAM_CLASS(Name)                            \
        using FXCallParamRefT<Family>::FXCallParamRefT;  \
    };

FFX_CALL_REAL(FXEffectParamReal, FXEffectParam)
FFX_CALL_REF(FXEffectParamRef, FXEffectParam)
FFX_REGISTERED_ONLY(FXEffectParamDirectRef, FXEffectParam, zk_uint32 m_word = 0)
FFX_CALL_REAL(FXActionParamReal, FXActionParam)
FFX_CALL_REF(FXActionParamRef, FXActionParam)
FFX_REGISTERED_ONLY(FXActionParamDirectRef, FXActionParam, zk_uint32 m_word = 0)
FFX_CALL_REAL(FXCallbackParamReal, FXCallbackParam)
FFX_CALL_REF(FXCallbackParamRef, FXCallbackParam)
FFX_REGISTERED_ONLY(FXCallbackParamDirectRef, FXCallbackParam, zk_uint32 m_word = 0)

#undef FFX_CALL_REAL
#undef FFX_CALL_REF

}  // namespace FFX

FFX_PARAM_RUNTIME(FXEffectParam)
FFX_PARAM_RUNTIME(FXActionParam)
FFX_PARAM_RUNTIME(FXCallbackParam)
FFX_PARAM_RUNTIME(FXEffectParamReal)
FFX_PARAM_RUNTIME(FXEffectParamRef)
FFX_PARAM_RUNTIME(FXEffectParamDirectRef)
FFX_PARAM_RUNTIME(FXActionParamReal)
FFX_PARAM_RUNTIME(FXActionParamRef)
FFX_PARAM_RUNTIME(FXActionParamDirectRef)
FFX_PARAM_RUNTIME(FXCallbackParamReal)
FFX_PARAM_RUNTIME(FXCallbackParamRef)
FFX_PARAM_RUNTIME(FXCallbackParamDirectRef)
