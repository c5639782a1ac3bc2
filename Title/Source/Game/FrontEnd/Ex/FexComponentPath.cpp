/*
 * Builds and compares component paths by value. Append and Concat treat [self] as an empty prefix,
 * so a path grown from the root holds real ids only, and the placeholder forms are composed from
 * these two. Instantiate later turns such a template into the path of one numbered element.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"

namespace FrontendEx {

ComponentPath::ComponentPath(std::initializer_list<zk_uint32> ids) {
    for (zk_uint32 id : ids) m_ids.push_back(id);
}

ComponentPath ComponentPath::Append(const ComponentPath& p, zk_uint32 id) {
    // Append([self], 5) gives [5], while Append([1, 2], 5) gives [1, 2, 5].
    if (IsSelf(p)) return ComponentPath{id};
    ComponentPath out = p;
    out.m_ids.push_back(id);
    return out;
}

ComponentPath ComponentPath::Concat(const ComponentPath& p, const ComponentPath& r) {
    if (IsSelf(p)) return r;
    ComponentPath out = p;
    for (zk_uint32 id : r.m_ids) out.m_ids.push_back(id);
    return out;
}

ComponentPath ComponentPath::AppendPlaceholderThen(const ComponentPath& p, const ComponentPath& r) {
    return Concat(AppendPlaceholder(p), r);
}

// With p = [4], r = [6], a = 1 and b = 2 the result is [4, placeholder, 6, 1, 2]; Instantiate with
// 3 makes it [4, 3, 6, 1, 2].
ComponentPath ComponentPath::AppendPlaceholderThen(const ComponentPath& p, const ComponentPath& r, zk_uint32 a,
                                                   zk_uint32 b) {
    return Concat(AppendPlaceholderThen(p, r), MakePath(a, b));
}

ComponentPath ComponentPath::Instantiate(const ComponentPath& p, zk_uint32 n) {
    ComponentPath out = p;
    for (zk_uint32& id : out.m_ids)
        if (id == IndexPlaceholderId) id = n;
    return out;
}

ComponentPath ComponentPath::Parent(const ComponentPath& p) {
    if (p.m_ids.empty() || IsNone(p) || IsSelf(p)) return p;
    // Going up from [3] gives [self] rather than an empty path, which would resolve to nothing;
    // [3, 7] gives [3].
    if (p.m_ids.size() == 1) return Self();
    ComponentPath out = p;
    out.m_ids.pop_back();
    return out;
}

bool ComponentPath::IsNone(const ComponentPath& p) { return p.IsSingle(NoComponentId); }
bool ComponentPath::IsSelf(const ComponentPath& p) { return p.IsSingle(SelfComponentId); }

bool ComponentPath::Equals(const ComponentPath& p, const ComponentPath& q) {
    // Equal sizes are needed before the loop, which indexes both paths by p's size.
    if (p.m_ids.size() != q.m_ids.size()) return false;
    for (zk_uint32 i = 0; i < p.m_ids.size(); ++i)
        if (p.m_ids[i] != q.m_ids[i]) return false;
    return true;
}

}  // namespace FrontendEx
