// A component path: the ids of the layout components from a scene's root down to one component,
// at most eight, copied by value. [SelfComponentId] names the root itself and [NoComponentId]
// nothing; IndexPlaceholderId marks the slot that Instantiate fills with a run-time number (a grid
// cell's index, a list line's).
//
// Contract: every operation returns a new path and leaves its inputs as they were; a path of more
// than eight ids panics "out of memory." (the fixed vector's panic; no caller builds one). O(ids).
#pragma once

#include <initializer_list>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"

namespace FrontendEx {

class ComponentPath {
public:
    static constexpr zk_uint32 kCapacity = 8;
    static constexpr zk_uint32 SelfComponentId = 99999998;
    static constexpr zk_uint32 NoComponentId = 99999999;
    static constexpr zk_uint32 IndexPlaceholderId = 99999000;

    ComponentPath() = default;
    ComponentPath(std::initializer_list<zk_uint32> ids);

    static ComponentPath Self() { return ComponentPath{SelfComponentId}; }
    static ComponentPath None() { return ComponentPath{NoComponentId}; }

    static ComponentPath MakePath(zk_uint32 a, zk_uint32 b) { return ComponentPath{a, b}; }
    // [id] when p is [self], else p followed by id.
    static ComponentPath Append(const ComponentPath& p, zk_uint32 id);
    // r when p is [self], else p followed by every id of r.
    static ComponentPath Concat(const ComponentPath& p, const ComponentPath& r);
    static ComponentPath AppendPlaceholder(const ComponentPath& p) { return Append(p, IndexPlaceholderId); }
    // p with the placeholder appended, then r concatenated; the second form then adds [a, b].
    static ComponentPath AppendPlaceholderThen(const ComponentPath& p, const ComponentPath& r);
    static ComponentPath AppendPlaceholderThen(const ComponentPath& p, const ComponentPath& r, zk_uint32 a, zk_uint32 b);
    // p with every placeholder replaced by n.
    static ComponentPath Instantiate(const ComponentPath& p, zk_uint32 n);
    // p itself when it is [none], empty or [self]; [self] for one id; else p without its last id.
    static ComponentPath Parent(const ComponentPath& p);
    static bool IsNone(const ComponentPath& p);
    static bool IsSelf(const ComponentPath& p);
    static bool Equals(const ComponentPath& p, const ComponentPath& q);

    zk_uint32 GetCount() const { return m_ids.size(); }
    bool IsEmpty() const { return m_ids.empty(); }
    zk_uint32 GetId(zk_uint32 index) const { return m_ids[index]; }
    const zk_uint32* GetIds() const { return m_ids.data(); }
    bool operator==(const ComponentPath& other) const { return Equals(*this, other); }

private:
    bool IsSingle(zk_uint32 id) const { return m_ids.size() == 1 && m_ids[0] == id; }

    ZKUT::ZKFixedVector<zk_uint32, kCapacity> m_ids;
};

}  // namespace FrontendEx
