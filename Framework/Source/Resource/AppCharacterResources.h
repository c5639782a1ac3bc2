// File resources of the character subsystems that the resource manager creates by name: model
// binders and face-generation files. Their data belongs to the model and appearance subsystems;
// until those exist each class reads its file and accepts the bytes as its base does.
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"

// A model binder ("<folder>/<model name>.bnd"), found under its model name.
class AppFlverModelResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(AppFlverModelResourceObject)
    AppFlverModelResourceObject(const zk_wchar* path, const zk_wchar* modelName, ZKKR::ZKAllocator* allocator)
        : FileResourceObject(path, modelName, allocator) {}
    // The heap the model was made for, so a look-up can ask for the copy on a given heap.
    ZKKR::ZKAllocator* GetDataAllocator() override { return GetFileDataAllocator(); }
};

// A face-generation file, found under its name.
class AppFgResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(AppFgResourceObject)
    AppFgResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* allocator)
        : FileResourceObject(path, name, allocator) {}
};
