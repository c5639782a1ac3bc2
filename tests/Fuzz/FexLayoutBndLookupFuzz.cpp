// Looks up a layout entry of an arbitrary front-end binder through the binder proxy and its load
// job, as a menu opens one: the first byte is the layout index (signed), the rest the binder's
// bytes as the loader hands over a completed read. The job ends with 2 exactly when the binder
// read and the index lies inside its layout list, with the layout there; with 3 otherwise. Nothing
// reads outside the bytes, nothing panics, and releasing the proxy leaves nothing registered.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fuzz/FuzzLayoutFrontEnd.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Layout/FeBindResourceFileResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace FexLayoutBndLookupFuzz {

struct FrontEnd : FuzzLayoutFrontEnd::LayoutRuntime {
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
};

}  // namespace FexLayoutBndLookupFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FexLayoutBndLookupFuzz;
    if (size == 0 || size > (1u << 20)) return 0;
    static FrontEnd* frontEnd = new FrontEnd();
    const zk_int32 index = static_cast<std::int8_t>(data[0]);
    // The binder's bytes in a block of their own length, so a read past them shows.
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    {
        FrontendEx::FexLayoutBndResourceProxy proxy(1, index, FrontendEx::FexLayoutBndResourceProxy::kModeFileBinder);
        ZKUT::ZKReferencePointer<FeJob> job = proxy.MakeLoadJob(&frontEnd->resources, ZKKR::GetFallbackHeap());
        FeJobUpdateContext context;
        if (job.IsEmpty()) std::abort();
        job->Update(0.0333333351f, context);
        if (job->GetResult() != FeJob::kRunning) std::abort();
        auto* binder = static_cast<FeBindResourceFileResourceObject*>(proxy.GetBinderResource());
        if (binder == nullptr) std::abort();
        const bool read = binder->OnFileRead(bytes.empty() ? nullptr : bytes.data(), static_cast<zk_uint32>(bytes.size()));
        binder->SetLoadState(read ? kResourceLoadLoaded : kResourceLoadFailed);
        job->Update(0.0333333351f, context);
        const FeJobResult result = job->GetResult();
        const bool inside = read && index >= 0 && static_cast<zk_uint32>(index) < binder->GetLayoutCount();
        if (result != (inside ? FeJob::kFinished : FeJob::kFailed)) std::abort();
        if (inside && proxy.GetLayout() == nullptr) std::abort();
        job.Reset();
        proxy.Release();
        if (frontEnd->resources.Find(u"menu:/01.febnd.dcx",
                                     ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>()) != nullptr)
            std::abort();
    }
    return 0;
}
