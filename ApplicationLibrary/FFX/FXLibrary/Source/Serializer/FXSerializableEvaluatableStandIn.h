// Stand-in for: effect data model serialisable expressions
// The integer holder a trigger reads its condition through, until the expression nodes land. It
// knows one node, the integer constant (kind 1, operand type 3, then the value), which it builds
// as a trigger that answers the value; any other node aborts the read. Reads and writes are
// counted for tests.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXStateTable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace FFX {

class FXObjectType;

// The constant condition the holder builds.
class FXEvaluatableConstantStandIn : public FXTrigger {
public:
    explicit FXEvaluatableConstantStandIn(zk_int32 value_) : value(value_) {}
    ~FXEvaluatableConstantStandIn() override;
    zk_int32 Evaluate(FXEffectInstance*, FXManager*) override { return value; }
    zk_int32 value;
};

struct FXEvaluatableStandInLog {
    zk_int32 reads = 0;
    zk_int32 writes = 0;
    zk_int32 destroyed = 0;
};
FXEvaluatableStandInLog& GetEvaluatableStandInLog();

template <class T>
class FXSerializableEvaluatable;

template <>
class FXSerializableEvaluatable<zk_int32> {
public:
    static constexpr zk_uint32 kVersion = 1;
    FXSerializableEvaluatable() = default;
    FXSerializableEvaluatable(const FXSerializableEvaluatable&) = delete;
    FXSerializableEvaluatable& operator=(const FXSerializableEvaluatable&) = delete;
    virtual ~FXSerializableEvaluatable() = default;

    ZKRF_DECLARE_RUNTIME_CLASS(FXSerializableEvaluatable)
    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return kVersion; }

    bool Attach(FXObjectType* owner, FXTrigger** target) {
        m_owner = owner;
        m_target = target;
        return true;
    }
    bool Detach() {
        m_owner = nullptr;
        m_target = nullptr;
        return true;
    }

    // Writes the slot's constant (a slot without one writes the constant 0).
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    // Builds the node into the slot, which takes it (an earlier node there is destroyed).
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);

private:
    FXObjectType* m_owner = nullptr;
    FXTrigger** m_target = nullptr;
};

void RegisterSerializableEvaluatableStandIn();

}  // namespace FFX
