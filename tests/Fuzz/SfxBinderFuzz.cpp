// Effect binders as they arrive from a file: the input is the binder image the Sfx system's binder
// reads (BND4 with entries of every extension the binder knows, names and payloads as the mutator
// leaves them). It is parsed twice (the second parse drops the first's records), effects are loaded
// and unloaded by id from the kept copy, every id table is asked, and the binder's data is
// released. A crash, a panic or a read outside the input is a finding.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "SfxFramework/Source/Resource/SfxBinderResourceObject.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "Title/Source/Game/Sfx/RaveloSfxModelSource.h"

namespace SfxBinderFuzzDetail {

// The device, the model factory and the game's model source stay for the whole run.
struct Environment {
    Environment() {
        FFX::RegisterEffectLibraryModule();
        SfxFxModelSource::Install(&source);
    }
    ZKTest::HeadlessDrawDeviceScope device;
    ZKTest::FakeFlverResourceFactory models;
    RaveloSfxModelSource source;
};

Environment& Shared() {
    static Environment* environment = new Environment();
    return *environment;
}

}  // namespace SfxBinderFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 22)) return 0;
    SfxBinderFuzzDetail::Environment& environment = SfxBinderFuzzDetail::Shared();
    SfxSystem system(ZKKR::GetDefaultHeap());
    SfxSystemStartRecord record;
    record.modelFactory = static_cast<Flver::FlverResourceFactory*>(&environment.models);
    if (!system.Initialize(record)) return 0;
    {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        ResourceObjectRef hold;
        auto* binder = new (heap) SfxBinderResourceObject(&system, nullptr, u"title:/sfx/fuzz.ffxbnd", heap);
        hold.Assign(binder);
        // The loader's bytes belong to it: the binder reads a copy that ends where the input ends.
        std::vector<std::uint8_t> image(data, data + size);
        for (int pass = 0; pass < 2; ++pass) {
            binder->OnFileRead(image.empty() ? nullptr : image.data(), static_cast<zk_uint32>(image.size()));
            const SfxFxResourceManager& ids = *system.GetFxResourceManager();
            for (zk_int32 id : {0, 1, 7, 42, 400, 2000, 2001, 2200, 900019, 123456}) {
                (void)ids.FindEffect(id);
                (void)ids.FindModel(id);
                (void)ids.FindTexture(id);
            }
            (void)ids.FindShader(u"SfxLine_vpo");
            for (zk_uint32 i = 0; i < binder->GetResourceCount(); ++i) (void)binder->GetResource(i)->GetName();
        }
        for (zk_int32 id : {400, 401, 1999, 2201, 0, -5}) {
            binder->LoadEffect(id);
            binder->LoadEffect(id);
        }
        binder->UnloadEffect(400);
        binder->UnloadEffect(1999);
        binder->ReleaseData();
    }
    system.Finalize();
    return 0;
}
