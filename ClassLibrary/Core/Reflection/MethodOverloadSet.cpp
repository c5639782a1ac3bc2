#include "ClassLibrary/Core/Reflection/MethodOverloadSet.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"

namespace ZKRF {

namespace {

constexpr zk_size_t kInvokerReserve = 4;

// The keys of a call without a context: no argument anywhere.
constexpr ZKTypeKey kNoArgumentKeys[kMaxArguments + 1] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kAnyTypeKey};

}  // namespace

bool MatchSignature(const ZKSignatureRecord& record, const ZKTypeKey* keys) {
    ZKTypeKey words[kMaxArguments + 1];
    std::memcpy(words, record.keys, sizeof record.keys);
    words[kMaxArguments] = reinterpret_cast<ZKTypeKey>(record.invoker);
    for (zk_uint32 group = 0; group < kMaxArguments + 1; group += 4) {
        bool any = false;
        bool equal = true;
        for (zk_uint32 i = group; i < group + 4; ++i) {
            any |= words[i] == kAnyTypeKey || keys[i] == kAnyTypeKey;
            equal &= words[i] == keys[i];
        }
        if (!any && !equal) return false;
    }
    return true;
}

MethodOverloadSet::MethodOverloadSet(ZKRuntimeClass* owner, const char* name, const zk_wchar* wideName)
    : m_owner(owner),
      m_name(name),
      m_wideName(wideName),
      m_invokers(GetReflectionHeap()),
      m_records(GetReflectionHeap(), sizeof(ZKSignatureRecord), alignof(ZKSignatureRecord)),
      m_boundary(nullptr) {}

MethodOverloadSet::~MethodOverloadSet() {}

void MethodOverloadSet::AddInvoker(const ZKMethodInvokerBase* invoker) {
    if (invoker == nullptr) ZK_PANIC("Given MethodInvoker is NULL. Logical error.");
    if (m_invokers.capacity() == 0) m_invokers.reserve(kInvokerReserve);
    m_invokers.push_back(invoker);
}

const ZKSignatureRecord* MethodOverloadSet::Boundary() const {
    return __atomic_load_n(&m_boundary, __ATOMIC_ACQUIRE);
}

const ZKSignatureRecord* MethodOverloadSet::Records() const {
    return reinterpret_cast<const ZKSignatureRecord*>(m_records.GetBegin());
}

const ZKSignatureRecord* MethodOverloadSet::RecordsEnd() const {
    return reinterpret_cast<const ZKSignatureRecord*>(m_records.GetEnd());
}

void MethodOverloadSet::Prepare() {
    if (Boundary() != nullptr) return;
    ZKKR::ScopedLock lock(m_mutex);
    if (m_boundary != nullptr) return;
    const zk_size_t n = m_invokers.size();
    if (n == 0) return;
    m_records.ResizeZeroed(2 * n * sizeof(ZKSignatureRecord));
    ZKSignatureRecord* records = reinterpret_cast<ZKSignatureRecord*>(m_records.GetBegin());
    for (zk_size_t i = 0; i < n; ++i) {
        records[i].invoker = m_invokers[i];
        m_invokers[i]->FillSignature(records[i]);
    }
    for (zk_size_t i = 0; i < n; ++i) {
        records[n + i].invoker = m_invokers[i];
        m_invokers[i]->FillAlternativeSignature(records[n + i]);
    }
    // Readers that see the boundary see complete records.
    __atomic_store_n(&m_boundary, static_cast<const ZKSignatureRecord*>(records + n), __ATOMIC_RELEASE);
}

bool MethodOverloadSet::Invoke(ZKMethodInvokeContext* context) {
    Prepare();
    const ZKSignatureRecord* boundary = Boundary();
    if (boundary == nullptr) return false;
    const ZKTypeKey* keys = context != nullptr ? context->GetArgumentKeys() : kNoArgumentKeys;
    for (const ZKSignatureRecord* r = Records(); r != boundary; ++r) {
        if (MatchSignature(*r, keys) && static_cast<const MethodInvoker*>(r->invoker)->Invoke(context)) return true;
    }
    if (context == nullptr) return false;
    keys = context->GetAlternativeKeys();
    for (const ZKSignatureRecord* r = boundary; r != RecordsEnd(); ++r) {
        if (MatchSignature(*r, keys) && static_cast<const MethodInvoker*>(r->invoker)->Invoke(context)) return true;
    }
    return false;
}

ZKInstancePair MethodOverloadSet::Construct(ZKRuntimeConstructionContext* context) {
    ZKInstancePair last = {nullptr, nullptr};
    Prepare();
    const ZKSignatureRecord* boundary = Boundary();
    if (boundary == nullptr) return last;
    const ZKTypeKey* keys = context != nullptr ? context->GetArgumentKeys() : kNoArgumentKeys;
    for (const ZKSignatureRecord* r = Records(); r != boundary; ++r) {
        if (!MatchSignature(*r, keys)) continue;
        last = static_cast<const ConstructorInvoker*>(r->invoker)->Invoke(context);
        if (last.object != nullptr) return last;
    }
    if (context == nullptr) return last;
    keys = context->GetAlternativeKeys();
    for (const ZKSignatureRecord* r = boundary; r != RecordsEnd(); ++r) {
        if (!MatchSignature(*r, keys)) continue;
        last = static_cast<const ConstructorInvoker*>(r->invoker)->Invoke(context);
        if (last.object != nullptr) return last;
    }
    return last;
}

}  // namespace ZKRF
