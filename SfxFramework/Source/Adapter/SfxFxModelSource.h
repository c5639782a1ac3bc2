// Where the models of the effect binders come from. The framework reads no model format of its
// own: the application installs its source once its model side is up, and a binder's model
// entries are read only while a source is installed that takes the binder (they are skipped
// otherwise). The source makes each model's resource, which holds the model and enters the Sfx
// system's id tables while it does. Main thread only; one binder is open at a time.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class SfxModelResourceObject;
class SfxSystem;

class SfxFxModelSource {
public:
    virtual ~SfxFxModelSource() = default;

    // The model entries of one binder the system parses come between OpenBinder and CloseBinder;
    // false when the source builds no models for the system (nothing to close then). While open,
    // the models take their textures from the binder's own textures first (the system's resource
    // manager holds them as its pending textures), then from the system's resource manager.
    virtual bool OpenBinder(SfxSystem* system) = 0;
    virtual void CloseBinder(SfxSystem* system) = 0;
    // The resource of one model entry named name (its data on dataAllocator), or null when the
    // entry does not build.
    virtual SfxModelResourceObject* BuildModel(SfxSystem* system, const zk_wchar* name, const void* bytes,
                                               zk_uint32 size, ZKKR::ZKAllocator* dataAllocator) = 0;

    // Null uninstalls; none installed: the binders load no models.
    static void Install(SfxFxModelSource* source);
    static SfxFxModelSource* GetInstalled();
};
