// The regulation file ("title:/enc_regulation.bnd.dcx") as a resource: once read, its BND4 image
// is kept in the resource's own block and opened in memory, and the open binder is installed as
// the application's regulation binder (RegulationBinderHooks) until the resource unloads. This is
// the narrow form the typed resources need: the regulation subsystem adds the file's decryption
// and reload; until then the file's bytes are taken to be the binder image itself.
//
// Contract: main thread only. A file that is not a binder fails the load and installs nothing.
#pragma once

#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileResourceObject.h"

class BinderMemoryReader;

class RegulationResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(RegulationResourceObject)

    // The path is also the name; the image and the binder's index live on allocator.
    RegulationResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    ~RegulationResourceObject() override;

    bool OnFileRead(void* data, zk_uint32 size) override;
    zk_uint32 GetMainMemorySize() const override;
    // Uninstalls its binder (when it is still the installed one), closes it, frees the image.
    void DoUnload() override;
    void ReleaseData() override { DoUnload(); }

    BinderMemoryReader* GetBinder() const { return m_binder; }

private:
    void Drop();

    Memory m_image;
    BinderMemoryReader* m_binder;
};
