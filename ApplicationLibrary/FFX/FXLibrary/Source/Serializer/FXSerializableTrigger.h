// The archive record of one transition of a state: the index of the state it leads to in the
// owner's state table (-1: none), then its condition as an integer expression record. A wrapper
// attached to the runtime FXTransition; it owns nothing and keeps only the stored index, which
// becomes the target pointer once the whole state table has been read (ResolveTarget).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace FFX {

class FXObjectType;
class FXState;
class FXTransition;

class FXSerializableTrigger {
public:
    static constexpr zk_uint32 kVersion = 1;

    FXSerializableTrigger() = default;
    FXSerializableTrigger(const FXSerializableTrigger&) = delete;
    FXSerializableTrigger& operator=(const FXSerializableTrigger&) = delete;
    virtual ~FXSerializableTrigger() = default;

    ZKRF_DECLARE_RUNTIME_CLASS(FXSerializableTrigger)
    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return kVersion; }
    void GetVersion(zk_uint32& version) const { version = GetClassVersion(); }

    bool Attach(FXObjectType* owner, FXTransition* target);
    bool Detach();

    // Saving stores FindStateIndex of the target. Loading leaves the target pointer alone and
    // aborts for an index that is neither -1 nor one of the owner's states.
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);

    // Index of state in the owner's state table, searched from the last; -1 for null, a state of
    // another table or no owner.
    static zk_int32 FindStateIndex(const FXObjectType* owner, const FXState* state);
    // Points the transition at the state the stored index names; -1 (or any index outside the
    // table) leaves it without a target.
    void ResolveTarget();
    zk_int32 GetStateIndex() const { return m_stateIndex; }

private:
    FXObjectType* m_owner = nullptr;
    FXTransition* m_target = nullptr;
    zk_int32 m_stateIndex = 0;
};

// Names "FXSerializableTrigger" with its no-argument constructor and both "_Serialize" methods.
void RegisterSerializableTrigger();

}  // namespace FFX
