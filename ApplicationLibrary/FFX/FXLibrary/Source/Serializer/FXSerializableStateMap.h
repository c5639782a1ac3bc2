// The archive records of an object type's state table and of its states. Each wrapper reads
// straight into the runtime record it is attached to and writes from it; it owns nothing of the
// record. A state is stored as its action count, its transition count, the actions, then the
// transitions; transitions name their target state by index, so the table turns the indices into
// pointers only after every state has been read, and a transition may name any state of it.
//
// Every failure ends the run through SerializerAbort (status 7) and leaves the records as far as
// they were read, for the effect reader to delete with the effect; the wrappers release their own
// room on the way out.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace FFX {

class FXObjectType;
class FXSerializableTrigger;
class FXState;
class FXStateTable;

class FXSerializableState {
public:
    static constexpr zk_uint32 kVersion = 1;

    FXSerializableState() = default;
    FXSerializableState(const FXSerializableState&) = delete;
    FXSerializableState& operator=(const FXSerializableState&) = delete;
    // Releases the transition wrappers when they are still there; touches no runtime record.
    virtual ~FXSerializableState();

    ZKRF_DECLARE_RUNTIME_CLASS(FXSerializableState)
    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return kVersion; }
    void GetVersion(zk_uint32& version) const { version = GetClassVersion(); }

    bool Attach(FXObjectType* owner, FXState* target);
    bool Detach();

    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    // Replaces what the state holds; counts are checked against the bytes left first.
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);

    // Sets every transition's target from the index its wrapper read.
    void ResolveTriggers();
    // Destroys the transition wrappers and frees their block.
    void ReleaseTriggers();
    zk_int32 GetTriggerWrapperCount() const;

private:
    // Room on the default heap for count wrappers, each constructed detached; null on failure.
    bool MakeTriggerWrappers(zk_int32 count);

    FXObjectType* m_owner = nullptr;
    FXState* m_target = nullptr;
    FXSerializableTrigger* m_triggerWrappers = nullptr;
};

class FXSerializableStateMap {
public:
    static constexpr zk_uint32 kVersion = 1;

    FXSerializableStateMap() = default;
    FXSerializableStateMap(const FXSerializableStateMap&) = delete;
    FXSerializableStateMap& operator=(const FXSerializableStateMap&) = delete;
    virtual ~FXSerializableStateMap() = default;

    ZKRF_DECLARE_RUNTIME_CLASS(FXSerializableStateMap)
    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return kVersion; }
    void GetVersion(zk_uint32& version) const { version = GetClassVersion(); }

    bool Attach(FXObjectType* owner, FXStateTable* target);
    bool Detach();

    // A table without states is not written: the run aborts ("StateMap count is 0.").
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    // A stored count of 0 or less aborts ("StateMap count is 0."); the state wrappers live on the
    // thread's temporary heap for the read and leave its top where they found it.
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);

private:
    template <class Archive>
    void SerializeStates(Archive& archive, bool loading);

    FXObjectType* m_owner = nullptr;
    FXStateTable* m_target = nullptr;
};

// Names "FXSerializableStateMap" and "FXSerializableState", each with its no-argument constructor
// and both "_Serialize" methods.
void RegisterSerializableStateMap();
void RegisterSerializableState();

}  // namespace FFX
