// File resources of the character subsystems that the resource manager creates by name: the
// face-generation files. Their data belongs to the appearance subsystem; until it exists the class
// reads its file and accepts the bytes as its base does. (Model binders are the application's
// AppFlverModelResourceObject.)
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"

// A face-generation file, found under its name.
class AppFgResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(AppFgResourceObject)
    AppFgResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* allocator)
        : FileResourceObject(path, name, allocator) {}
};
