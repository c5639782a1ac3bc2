// The archive record of one action of a state: its action id, then its parameter list. A wrapper
// attached to the runtime FXAction it reads into or writes from; it owns nothing. Loading hands a
// read action (other than id 0) with its parameters to the installed action preprocessor, whose
// record the parameter list keeps; saving never does.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace FFX {

class FXAction;
class FXObjectType;

class FXSerializableAction {
public:
    static constexpr zk_uint32 kVersion = 1;

    FXSerializableAction() = default;
    FXSerializableAction(const FXSerializableAction&) = delete;
    FXSerializableAction& operator=(const FXSerializableAction&) = delete;
    virtual ~FXSerializableAction() = default;

    ZKRF_DECLARE_RUNTIME_CLASS(FXSerializableAction)
    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return kVersion; }
    void GetVersion(zk_uint32& version) const { version = GetClassVersion(); }

    bool Attach(FXObjectType* owner, FXAction* target);
    bool Detach();

    // Without an attached action a write aborts, as a read does.
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);

private:
    FXObjectType* m_owner = nullptr;
    FXAction* m_target = nullptr;
};

// Names "FXSerializableAction" with its no-argument constructor and both "_Serialize" methods.
void RegisterSerializableAction();

}  // namespace FFX
