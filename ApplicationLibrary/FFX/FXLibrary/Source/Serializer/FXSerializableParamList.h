// The archive record of one runtime parameter list: a wrapper attached to an FXParamList, read or
// written as an object by value and detached again. It holds the parameter count, the count of
// the first group (from version 2) and one parameter record per slot; a version-3 record adds the
// list's part block as stored bytes, which loading checks and relocates instead of building it.
//
// Loading empties the list first and refills it in place; counts the file gives are checked
// against the bytes the archive has left before anything is allocated. Every failure ends the
// read through SerializerAbort (status 7) and leaves the list in the state it reached, for the
// effect reader to delete with its effect. Writing always stores version 2 (counts and
// parameters, never a block).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace FFX {

class FXObjectType;
struct FXParamList;

class FXSerializableParamList {
public:
    // Version 1 has no first-group count (the whole list is the first group); version 3 adds the
    // stored part block.
    static constexpr zk_uint32 kVersion = 2;
    static constexpr zk_uint32 kStoredBlockVersion = 3;

    FXSerializableParamList() = default;
    FXSerializableParamList(const FXSerializableParamList&) = delete;
    FXSerializableParamList& operator=(const FXSerializableParamList&) = delete;
    virtual ~FXSerializableParamList() = default;

    ZKRF_DECLARE_RUNTIME_CLASS(FXSerializableParamList)
    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return kVersion; }
    void GetVersion(zk_uint32& version) const { version = GetClassVersion(); }

    bool Attach(FXObjectType* owner, FXParamList* target);
    bool Detach();
    FXObjectType* GetOwner() const { return m_owner; }
    FXParamList* GetTarget() const { return m_target; }
    // The parameter count the last read found in the file (0 before any). A list that took a
    // stored block keeps fewer entries than that: the block stands for its first group.
    zk_int32 GetReadCount() const { return m_readCount; }

    // Writes the attached list; without one, an empty list (no parameters), which reads back as
    // a list with no parameters.
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    // Reads into the attached list; without one the read aborts.
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);

private:
    FXObjectType* m_owner = nullptr;
    FXParamList* m_target = nullptr;
    zk_int32 m_readCount = 0;
};

// Names "FXSerializableParamList" with its no-argument constructor and both "_Serialize" methods.
void RegisterSerializableParamList();

}  // namespace FFX
