// The archive record of one parameter: a wrapper attached to a parameter slot (an entry of a
// parameter list, or a parameter nested in another), read or written as an object by value and
// detached again. A record starts with its type code, which names the parameter class that
// loading creates and how the rest of the record is laid out; the values inside are primitive
// value records (FXSerializablePrimitive).
//
// Loading creates the parameter on the parameter allocator and stores it in the slot (what the
// slot held is overwritten, not released: the slot's holder owns it). Every failure ends the read
// through SerializerAbort (status 7); a parameter created before the failure stays in its slot.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace FFX {

class FXObjectType;
class FXParam;

class FXSerializableParam {
public:
    // Version 1 differs only in the cubic tangents of keyframe sequences.
    static constexpr zk_uint32 kVersion = 2;
    // Codes 1 to kLastCode are defined; 42 (an instance identifier) is never stored.
    static constexpr zk_uint32 kLastCode = 95;
    static constexpr zk_uint32 kInstanceIdCode = 42;

    FXSerializableParam() = default;
    FXSerializableParam(const FXSerializableParam&) = delete;
    FXSerializableParam& operator=(const FXSerializableParam&) = delete;
    virtual ~FXSerializableParam() = default;

    ZKRF_DECLARE_RUNTIME_CLASS(FXSerializableParam)
    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return kVersion; }
    void GetVersion(zk_uint32& version) const { version = GetClassVersion(); }

    bool Attach(FXObjectType* owner, FXParam** target);
    bool Detach();
    FXObjectType* GetOwner() const { return m_owner; }
    FXParam** GetTarget() const { return m_target; }

    // Writes the parameter in the slot; a slot without one, or a parameter whose class no record
    // carries, aborts the save.
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    // Reads one record into the slot.
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);

    // The record code of param's class; 0 for null or a class that no record carries.
    static zk_uint32 GetTypeCode(const FXParam* param);

private:
    FXObjectType* m_owner = nullptr;
    FXParam** m_target = nullptr;
};

// Names "FXSerializableParam" with its no-argument constructor and both "_Serialize" methods.
void RegisterSerializableParam();

}  // namespace FFX
