// One node of the sound manager's project index: a loaded project or one of its event groups,
// with its subgroups and the names of its own events, for the interface's browsing calls.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKLY {

class LYFmodEventGroupNode {
public:
    // A node on the library allocator; null when it cannot be had.
    static LYFmodEventGroupNode* Create(const char* name);
    // Destroys the node and its whole subtree, children first.
    static void DestroyTree(LYFmodEventGroupNode* node);

    // Keeps a copy of the event's name; a copy that cannot be had is kept as null, so the names
    // keep the layer's event order. False when the list itself cannot grow.
    bool AddEventName(const char* eventName);
    bool AddChild(LYFmodEventGroupNode* child) { return children.TryPushBack(child); }

    ZKTX::ZKString name;
    ZKUT::PODVector<LYFmodEventGroupNode*> children;
    ZKUT::PODVector<char*> eventNames;

private:
    explicit LYFmodEventGroupNode(ZKKR::ZKAllocator* allocator);
    // Frees the event names; the children are the destroyer's.
    ~LYFmodEventGroupNode();
};

}  // namespace ZKLY
