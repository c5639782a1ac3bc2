// The counted handle on one face binder that the face generation manager's caches hold: it asks
// the resource manager for the binder's resource object ("parts:/model/parts/Face/<name>.bnd", or
// the high-quality folder while the resource manager's high-quality flag is set), points the
// object's model-data and FaceGen-data allocators at its own (only while the object holds no
// contents: what it built goes back to the heaps it came from), and holds one use and one
// reference of it until it goes.
//
// Contract: main thread only. Load formats one path and costs one resource look-up.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Resource/ResourceObject.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFgResourceObject;

class AppFgResource : public ZKUT::ZKReferenceCountObject {
public:
    // Request flags of the binder's resource object.
    static constexpr zk_uint32 kObjectFlags = 0x2000;

    // Made on the owner allocator (holding no reference yet), or null.
    static AppFgResource* Create(ZKKR::ZKAllocator* owner, ZKKR::ZKAllocator* modelData,
                                 ZKKR::ZKAllocator* faceGenData);
    void DeleteSelf() override;
    // Unregisters the object from its resource manager and gives back the use and the reference.
    ~AppFgResource() override;

    // False when the game manager or its resource manager does not exist; otherwise the name is
    // kept, the object requested (its load started) and true, also when the resource manager
    // made no object.
    bool Load(const zk_wchar* name);

    const zk_wchar* GetName() const { return m_name.c_str(); }
    AppFgResourceObject* GetResourceObject() const;

private:
    AppFgResource(ZKKR::ZKAllocator* owner, ZKKR::ZKAllocator* modelData, ZKKR::ZKAllocator* faceGenData);

    ZKKR::ZKAllocator* m_ownerAllocator;
    ZKKR::ZKAllocator* m_modelDataAllocator;
    ZKKR::ZKAllocator* m_faceGenDataAllocator;
    ZKTX::ZKWString m_name;
    ResourceObjectRef m_object;
};
