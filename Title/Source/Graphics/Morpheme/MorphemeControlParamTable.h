// Tables that resolve a fixed list of control-parameter or request names once, when a character's
// network is bound, and afterwards address the network by index. Entry n belongs to name n of the
// list; an unresolved entry holds -1 (0xFFFF in the 16-bit table) and the owner ignores it.
// Every access is one array read plus the owner's call. Main thread, like the owner's setters.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/PODVector.h"

class MorphemeMotionCtrl;

// The names a table binds: the owner and a contiguous array of zero-terminated names (a name may
// be null, which resolves to -1).
struct MorphemeNameList {
    MorphemeMotionCtrl* owner = nullptr;
    const char* const* names = nullptr;
    zk_uint32 count = 0;
};

class MorphemeControlParamTable {
public:
    explicit MorphemeControlParamTable(ZKKR::ZKAllocator* allocator);

    // Appends the owner's id of every name (the array is not emptied first). False, changing
    // nothing, when the owner is null or the array cannot grow by the list's length.
    bool Bind(const MorphemeNameList& list);
    bool Bind(MorphemeMotionCtrl* owner, const char* const* names, zk_uint32 count);

    // Appends the network node of every state path (a node name of the owner's definition, such
    // as "StateMachine_Main|SM_Dodge"; a path the definition lacks, a null one or one without a
    // definition resolves to -1). The control-parameter name map plays no part. False, changing
    // nothing, when the owner is null or the array cannot grow by the list's length.
    bool BindStatePaths(MorphemeMotionCtrl* owner, const char* const* paths, zk_uint32 count);

    zk_uint32 GetCount() const { return static_cast<zk_uint32>(m_ids.size()); }
    zk_uint16 GetId(zk_uint32 n) const;  // 0xFFFF outside the array
    MorphemeMotionCtrl* GetOwner() const { return m_owner; }

    // An index outside the array, an unbound table or an unresolved entry does nothing and
    // answers the neutral value (false, zero vector).
    bool IsValid(zk_uint32 n) const;
    void SetFloat(zk_uint32 n, zk_float32 value);
    void SetInt(zk_uint32 n, zk_int32 value);
    void SetBool(zk_uint32 n, zk_int32 value);  // writes 1 or 0
    // Directions: Y and Z exchanged. World vectors: converted as positions between the frames.
    void SetVector(zk_uint32 n, const Vector4& vector);
    void SetWorldVector(zk_uint32 n, const Vector4& vector);
    Vector4 GetWorldVector(zk_uint32 n) const;
    bool IsActive(zk_uint32 n) const;

    // The network's runtime node records: bit 0 of the node's flags, bit 3 of its active
    // parent's definition flags, and whether the node is the first / last of the parent's (one or
    // two) active children when the parent has that bit. False without a network.
    bool GetNodeFlag0(zk_uint32 n) const;
    bool IsParentFlag3(zk_uint32 n) const;
    bool IsFirstActiveChild(zk_uint32 n) const;
    bool IsLastActiveChild(zk_uint32 n) const;

    // Forgets the owner and empties the array; Release also frees its storage.
    void Clear();
    void Release();

private:
    MorphemeMotionCtrl* m_owner = nullptr;
    ZKUT::PODVector<zk_uint16> m_ids;
};

class MorphemeRequestTable {
public:
    explicit MorphemeRequestTable(ZKKR::ZKAllocator* allocator);

    bool Bind(const MorphemeNameList& list);
    bool Bind(MorphemeMotionCtrl* owner, const char* const* names, zk_uint32 count);

    zk_uint32 GetCount() const { return static_cast<zk_uint32>(m_ids.size()); }
    zk_int32 GetId(zk_uint32 n) const;  // -1 outside the array
    MorphemeMotionCtrl* GetOwner() const { return m_owner; }

    bool IsValid(zk_uint32 n) const;
    // Sends request n with the value's low byte; true when the network handled it.
    bool Send(zk_uint32 n, zk_uint32 value);

    void Clear();
    void Release();

private:
    MorphemeMotionCtrl* m_owner = nullptr;
    ZKUT::PODVector<zk_int32> m_ids;
};
