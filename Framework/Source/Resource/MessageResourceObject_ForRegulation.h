// A message file as a memory resource that first looks for a file of the same name in the
// application's regulation binder: found, its bytes are copied from the binder (inflated when the
// entry is compressed) and no file is read; absent, the file is read as any memory resource reads
// it. The message subsystem adds its own handling on top; this is the narrow form the resource
// manager creates.
//
// Contract: main thread only. Looks in the binder again on every load; an entry whose bytes
// cannot be delivered fails the load.
#pragma once

#include "Framework/Source/Resource/MemoryResourceObject.h"

class MessageResourceObject_ForRegulation : public MemoryResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MessageResourceObject_ForRegulation)
    using MemoryResourceObject::MemoryResourceObject;

    void DoLoad() override;
};
