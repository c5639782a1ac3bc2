// The archive record of one expression node: a wrapper attached to the slot that receives the node
// (a trigger's condition, an operator's operand), read or written as an object by value and then
// dropped. The body is the node kind and the operand type (two unsigned words), then the node's
// payload: a constant's value, a reference's selector and index words, or the operand records as
// nested holders, right operand first. T (zk_int32 or zk_float32) is the result type of the node
// and picks the table of (kind, operand type) pairs the holder accepts.
//
// Loading links each node into its slot before its payload is read, so an aborted read leaves a
// partial tree that the slot's owner releases. A pair outside the table, an allocation failure or
// a tree deeper than kMaxDepth ends the read through SerializerAbort (status 7); nothing else is
// checked (references are settled when they are evaluated). A holder never owns the node. Saving
// writes exactly what loading reads; a missing node ends the save the same way.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace FFX {

class FXObjectType;
template <class T>
class FXEvaluatable;

template <class T>
class FXSerializableEvaluatable {
public:
    static constexpr zk_uint32 kVersion = 1;
    // Nested node records a tree may hold from its root down (the root is level 1).
    static constexpr zk_int32 kMaxDepth = 64;

    FXSerializableEvaluatable() = default;
    FXSerializableEvaluatable(const FXSerializableEvaluatable&) = delete;
    FXSerializableEvaluatable& operator=(const FXSerializableEvaluatable&) = delete;
    virtual ~FXSerializableEvaluatable() = default;

    ZKRF_DECLARE_RUNTIME_CLASS(FXSerializableEvaluatable)
    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return kVersion; }
    void GetVersion(zk_uint32& version) const { version = GetClassVersion(); }

    bool Attach(FXObjectType* owner, FXEvaluatable<T>** target);
    bool Detach();
    FXObjectType* GetOwner() const { return m_owner; }
    FXEvaluatable<T>** GetTarget() const { return m_target; }

    // Writes the node in the slot with its subtree.
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    // Reads one node with its subtree into the slot (the stored version is not used).
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);

private:
    FXObjectType* m_owner = nullptr;
    FXEvaluatable<T>** m_target = nullptr;
};

// Names "FXSerializableEvaluatable<zk_int32>" and "FXSerializableEvaluatable<zk_float32>", each
// with its no-argument constructor and both "_Serialize" methods.
void RegisterSerializableEvaluatables();

}  // namespace FFX
