// Overload sets: every invoker registered under one method name of a class (or every constructor
// of a class, or every free function of one name), and the matching that picks the one to call.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKRF {

class ZKMethodInvokerBase;

// Most arguments a reflected method or constructor takes.
constexpr zk_uint32 kMaxArguments = 15;

// What an invoker accepts: one key per argument position (0 past its last argument), then the
// invoker itself in the place of a sixteenth key.
struct ZKSignatureRecord {
    ZKTypeKey keys[kMaxArguments];
    const ZKMethodInvokerBase* invoker;
};

// One reflected method or constructor: its arity, its signatures and its result type. Invokers
// are static objects that live until exit.
class ZKMethodInvokerBase {
public:
    virtual ~ZKMethodInvokerBase() {}
    virtual zk_uint32 GetArgumentCount() const = 0;
    // The exact signature: each argument's declared form (by value: const T; pointer: const T*;
    // references and enumerations their own keys). Answers 0.
    virtual zk_int32 FillSignature(ZKSignatureRecord& record) const = 0;
    // The same with NumberTypeKey() for every arithmetic argument and the referred type's const
    // key for every reference argument. Answers 0.
    virtual zk_int32 FillAlternativeSignature(ZKSignatureRecord& record) const = 0;
    // The key of the result (void's key for none; a constructor's class's own key).
    virtual ZKTypeKey GetResultTypeKey() const = 0;
};

template <class Context>
struct ZKInvokeResult;
template <>
struct ZKInvokeResult<ZKMethodInvokeContext> {
    typedef bool Type;
};
template <>
struct ZKInvokeResult<ZKRuntimeConstructionContext> {
    typedef ZKInstancePair Type;
};

// The invoker of one context kind: methods and free functions answer true when they ran;
// constructors answer the built instance, (class, null) or (null, null) when they did not build.
template <class Context>
class ZKMethodInvoker : public ZKMethodInvokerBase {
public:
    typedef typename ZKInvokeResult<Context>::Type Result;
    virtual Result Invoke(Context* context) const = 0;
};

// The invokers of one name in registration order, and the signature records built from them on
// the first call (exact half, then alternative half).
//
// Contract: an invoker registered after the first Invoke or Construct is never matched (records
// are built once). Matching compares whole groups of four key words; a group matches when any of
// its eight words is the any-type key, so an untyped or null argument lets its whole group of four
// positions through and the invokers' own checks decide. Cost: after the first call no allocation
// and no lock; the alternative half is scanned only when no exact record succeeded.
class MethodOverloadSet {
public:
    MethodOverloadSet(ZKRuntimeClass* owner, const char* name, const zk_wchar* wideName);
    ~MethodOverloadSet();
    MethodOverloadSet(const MethodOverloadSet&) = delete;
    MethodOverloadSet& operator=(const MethodOverloadSet&) = delete;

    ZKRuntimeClass* GetOwner() const { return m_owner; }
    const char* GetName() const { return m_name; }
    const zk_wchar* GetWideName() const { return m_wideName; }
    zk_uint32 GetInvokerCount() const { return static_cast<zk_uint32>(m_invokers.size()); }
    const ZKMethodInvokerBase* GetInvoker(zk_uint32 index) const { return m_invokers[index]; }

    // Appends the invoker. Null panics.
    void AddInvoker(const ZKMethodInvokerBase* invoker);

    // Calls the first matching method invoker that succeeds; false when none does. A null context
    // matches the exact records only, and every method invoker refuses it.
    bool Invoke(ZKMethodInvokeContext* context);
    // Builds through the first matching constructor that returns an object; else the last pair a
    // constructor returned, or (null, null) when none was called. A null context builds through a
    // constructor without arguments on the system heap.
    ZKInstancePair Construct(ZKRuntimeConstructionContext* context);

    // Builds the signature records once; any thread may call it.
    void Prepare();

private:
    // The records from the first to the boundary, then to the end; null when unprepared.
    const ZKSignatureRecord* Boundary() const;
    const ZKSignatureRecord* Records() const;
    const ZKSignatureRecord* RecordsEnd() const;

    ZKRuntimeClass* m_owner;
    const char* m_name;
    const zk_wchar* m_wideName;
    ZKUT::PODVector<const ZKMethodInvokerBase*> m_invokers;
    ZKUT::PODVectorBase m_records;
    const ZKSignatureRecord* m_boundary;  // published last, once the records are complete
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainMutex> m_mutex;
};

// The matching rule of both passes: 16 record words against 16 argument keys in groups of four.
bool MatchSignature(const ZKSignatureRecord& record, const ZKTypeKey* keys);

}  // namespace ZKRF
