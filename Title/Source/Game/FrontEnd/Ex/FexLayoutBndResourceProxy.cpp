/*
 * Obtains a numbered layout binder through the resource manager and gives access to one layout
 * inside it. The number becomes a path, and Load finds or creates the resource objects for it
 * according to the mode. Loading goes on after Load returns, so the job from MakeLoadJob is
 * stepped until the resources are loaded, have failed or have taken too long. GetLayout gives null
 * until the binder is loaded. Release drops the held objects, after which Load can fetch again.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"

#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/FileLoadingQueueSet.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Layout/FeBindResourceFileResourceObject.h"

namespace FexLayoutBndResourceProxyDetail {
// The binder registered under the path with the class of the form asked for, else a new one made
// on the allocator and registered (null when it cannot be made). The file is a DCX file, so the
// file form reads it decompressed; the memory form decompresses its source itself.
template <class Binder, class... Args>
Binder* GetBinder(AppResourceManagerBase* resources, const zk_wchar* path, ZKKR::ZKAllocator* allocator,
                  Args... args) {
    // The lookup includes the class, so what it finds under the path is a Binder and the cast
    // holds. Sharing the registered object avoids a second binder for the same file.
    if (ResourceObject* found = resources->Find(path, ::ZKRF::GetRuntimeClassOf<Binder>()))
        return static_cast<Binder*>(found);
    if (allocator == nullptr) allocator = resources->GetResourceAllocator();
    Binder* made = new (allocator) Binder(path, path, allocator, args...);
    if (made == nullptr) return nullptr;
    made->SetReadFlags(kFileReadDcx);
    // A category that is already set is kept; the path decides only when there is none.
    if (made->GetUsage().category == 0) made->GetUsage().SetCategory(GetResourceCategoryFromPath(path));
    resources->Register(made);
    return made;
}

// A missing object counts as loaded, so a mode that uses just one of the two references does not
// wait for the other.
inline ResourceLoadState StateOf(const ResourceObjectRef& ref) {
    return ref.Get() != nullptr ? ref.Get()->GetLoadState() : kResourceLoadLoaded;
}
}  // namespace FexLayoutBndResourceProxyDetail

namespace FrontendEx {

// Loads its proxy once no earlier load of it is in progress, then waits for the binder and the
// memory resource. A load that fails (state 3) ends the job with 3 at once; one that never ends
// does so once the proxy's wait bound has passed in the frame times the job was stepped with.
class FexLayoutBndResourceProxy::FexLoadResourceExecJob : public FeBasicJob {
public:
    // The job keeps a plain pointer to the proxy, so the proxy must stay alive and in place until
    // the job is done.
    FexLoadResourceExecJob(FexLayoutBndResourceProxy* proxy, AppResourceManagerBase* resources)
        : m_proxy(proxy), m_resources(resources) {}

    void Update(zk_float32 frameTime, FeJobUpdateContext&) override {
        if (!HasEnded()) SetResult(Step(frameTime));
    }

private:
    FeJobResult Step(zk_float32 frameTime) {
        using FexLayoutBndResourceProxyDetail::StateOf;
        if (StateOf(m_proxy->m_binder) == kResourceLoadFailed || StateOf(m_proxy->m_memory) == kResourceLoadFailed)
            return kFailed;
        // Load does nothing while the proxy holds a resource, so a load still in progress is
        // waited for first. The flag then limits this job to one Load call, and later steps only
        // poll.
        if (m_started == 0) {
            if (StateOf(m_proxy->m_binder) != kResourceLoadLoaded || StateOf(m_proxy->m_memory) != kResourceLoadLoaded)
                return Wait(frameTime);
            m_proxy->Load(m_resources);
            m_started = 1;
        }
        const ResourceLoadState binder = StateOf(m_proxy->m_binder);
        const ResourceLoadState memory = StateOf(m_proxy->m_memory);
        if (binder == kResourceLoadFailed || memory == kResourceLoadFailed) return kFailed;
        if (binder != kResourceLoadLoaded || memory != kResourceLoadLoaded) return Wait(frameTime);
        // The result of Load is not needed above: if it obtained nothing, both references count as
        // loaded, there is no layout, and the job fails here.
        return m_proxy->GetLayout() != nullptr ? kFinished : kFailed;
    }

    FeJobResult Wait(zk_float32 frameTime) {
        // The waits before and after Load add up in the same total. With a bound of 10 and steps
        // of 0.5, the twentieth waiting step fails; zero or negative frame times add nothing.
        if (frameTime > 0.0f) m_waited += frameTime;
        return m_waited >= m_proxy->m_loadWaitSeconds ? kFailed : kRunning;
    }

    FexLayoutBndResourceProxy* m_proxy;
    AppResourceManagerBase* m_resources;
    zk_float32 m_waited = 0.0f;
    zk_uint8 m_started = 0;
};

FexLayoutBndResourceProxy::FexLayoutBndResourceProxy(const FexLayoutBndResourceProxy& other)
    : m_binder(0), m_memory(0) {
    *this = other;
}

// The copy refers to the same binder and memory objects instead of loading its own, and takes over
// the settings for later loads.
FexLayoutBndResourceProxy& FexLayoutBndResourceProxy::operator=(const FexLayoutBndResourceProxy& other) {
    if (this == &other) return *this;
    m_binder.Assign(other.m_binder.Get());
    m_memory.Assign(other.m_memory.Get());
    m_resources = other.m_resources;
    m_allocator = other.m_allocator;
    m_binderNumber = other.m_binderNumber;
    m_layoutIndex = other.m_layoutIndex;
    m_mode = other.m_mode;
    m_loadWaitSeconds = other.m_loadWaitSeconds;
    return *this;
}

ZKUT::ZKReferencePointer<FeJob> FexLayoutBndResourceProxy::MakeLoadJob(AppResourceManagerBase* resources,
                                                                        ZKKR::ZKAllocator* allocator) {
    // Number 0 means there is nothing to load and gives an empty pointer. Another number without a
    // valid path, such as 12000, still gets a job, which fails when it is stepped.
    if (m_binderNumber == 0) return ZKUT::ZKReferencePointer<FeJob>();
    return FeNewOn<FexLoadResourceExecJob>(allocator != nullptr ? allocator : GetFeDynamicAllocator(), this, resources);
}

bool FexLayoutBndResourceProxy::FormatPath(zk_wchar* out, zk_size_t capacity) const {
    // Two digits at least, as "%02d" gives them.
    if (m_binderNumber <= 0 || m_binderNumber > 9999) return false;
    const char16_t prefix[] = u"menu:/";
    const char16_t suffix[] = u".febnd.dcx";
    char16_t digits[4];
    zk_size_t count = 0;
    // Digits are collected from the last to the first and written out in reverse. For 7 the loop
    // stores '7', then '0' to reach two digits, giving "menu:/07.febnd.dcx". The limit of 9999
    // above keeps count within the four slots.
    for (zk_int32 n = m_binderNumber; n > 0 || count < 2; n /= 10) digits[count++] = static_cast<char16_t>(u'0' + n % 10);
    const zk_size_t length = (sizeof(prefix) / 2 - 1) + count + (sizeof(suffix) / 2 - 1);
    // A capacity equal to the length is refused too, because the terminator needs one more place.
    // Nothing has been written to out at this point.
    if (out == nullptr || capacity <= length) return false;
    zk_size_t at = 0;
    for (const char16_t* c = prefix; *c != 0; ++c) out[at++] = *c;
    while (count > 0) out[at++] = digits[--count];
    for (const char16_t* c = suffix; *c != 0; ++c) out[at++] = *c;
    out[at] = 0;
    return true;
}

bool FexLayoutBndResourceProxy::Load(AppResourceManagerBase* resources) {
    using FexLayoutBndResourceProxyDetail::GetBinder;
    // Whatever is already held counts as success, even while it is loading or after it failed.
    // Changing the number or mode therefore has no effect on the resources until Release is
    // called.
    if (m_binder.Get() != nullptr || m_memory.Get() != nullptr) return true;
    if (resources == nullptr) return false;
    zk_wchar path[32];
    if (!FormatPath(path, sizeof(path) / sizeof(path[0]))) return false;
    // Kept so that Release can unregister the binder from the same manager.
    m_resources = resources;
    switch (m_mode) {
        case kModeFileBinder:
            m_binder.Assign(GetBinder<FeBindResourceFileResourceObject>(resources, path, m_allocator));
            m_memory.Reset();
            break;
        case kModeMemoryBinder: {
            auto* source = static_cast<MemoryResourceObject*>(
                resources->Find(path, ::ZKRF::GetRuntimeClassOf<MemoryResourceObject>()));
            // The source is looked up before the binder because the binder's constructor takes it.
            // Holding it here as well lets the load job and IsReady check its state.
            m_memory.Assign(source);
            m_binder.Assign(GetBinder<FeBindResourceMemoryResourceObject>(resources, path, m_allocator, source));
            break;
        }
        case kModeMemoryOnly:
            m_binder.Reset();
            m_memory.Assign(resources->GetMemoryResourceObject(path, m_allocator, 0));
            break;
        default:
            break;
    }
    return m_binder.Get() != nullptr || m_memory.Get() != nullptr;
}

FeLayoutFile* FexLayoutBndResourceProxy::GetLayout(zk_uint32 index) const {
    const ResourceObject* binder = m_binder.Get();
    if (binder == nullptr || binder->GetLoadState() != kResourceLoadLoaded) return nullptr;
    return static_cast<const FeBindResourceFileResourceObject*>(binder)->GetLayout(index);
}

const FeLayoutFile* FexLayoutBndResourceProxy::GetLayout() {
    // The cast selects the const overload; without it this method would call itself forever.
    return static_cast<const FexLayoutBndResourceProxy*>(this)->GetLayout();
}

FeLayoutFile* FexLayoutBndResourceProxy::GetLayout() const {
    // A negative index means no layout is chosen, and it must not reach the unsigned conversion,
    // where -1 would become 4294967295.
    return m_layoutIndex >= 0 ? GetLayout(static_cast<zk_uint32>(m_layoutIndex)) : nullptr;
}

// Holding nothing is not ready, unlike in the load job, where a missing object counts as loaded.
// Otherwise each held object has to be loaded.
bool FexLayoutBndResourceProxy::IsReady() const {
    const ResourceObject* held[] = {m_binder.Get(), m_memory.Get()};
    bool any = false;
    for (const ResourceObject* object : held) {
        if (object == nullptr) continue;
        if (object->GetLoadState() != kResourceLoadLoaded) return false;
        any = true;
    }
    return any;
}

void FexLayoutBndResourceProxy::Release() {
    // Unregistering has to come before the resets, which drop the pointer it needs. With both
    // pointers cleared afterwards, a second call does nothing.
    if (m_resources != nullptr && m_binder.Get() != nullptr) m_resources->Unregister(m_binder.Get());
    m_resources = nullptr;
    m_binder.Reset();
    m_memory.Reset();
}

}  // namespace FrontendEx
