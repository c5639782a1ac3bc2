#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"

#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"

namespace FrontendEx {

bool FexLayoutBndResourceProxy::FormatPath(zk_wchar* out, zk_size_t capacity) const {
    // Two digits at least, as "%02d" gives them.
    if (m_binderNumber <= 0 || m_binderNumber > 9999) return false;
    const char16_t prefix[] = u"menu:/";
    const char16_t suffix[] = u".febnd.dcx";
    char16_t digits[4];
    zk_size_t count = 0;
    for (zk_int32 n = m_binderNumber; n > 0 || count < 2; n /= 10) digits[count++] = static_cast<char16_t>(u'0' + n % 10);
    const zk_size_t length = (sizeof(prefix) / 2 - 1) + count + (sizeof(suffix) / 2 - 1);
    if (out == nullptr || capacity <= length) return false;
    zk_size_t at = 0;
    for (const char16_t* c = prefix; *c != 0; ++c) out[at++] = *c;
    while (count > 0) out[at++] = digits[--count];
    for (const char16_t* c = suffix; *c != 0; ++c) out[at++] = *c;
    out[at] = 0;
    return true;
}

bool FexLayoutBndResourceProxy::Load(AppResourceManagerBase* resources) {
    if (m_binder.Get() != nullptr || m_memory.Get() != nullptr) return true;
    if (resources == nullptr || m_mode != kModeMemoryOnly) return false;
    zk_wchar path[32];
    if (!FormatPath(path, sizeof(path) / sizeof(path[0]))) return false;
    m_binder.Reset();
    m_memory.Assign(resources->GetMemoryResourceObject(path, m_allocator, 0));
    return m_memory.Get() != nullptr;
}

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
    m_binder.Reset();
    m_memory.Reset();
}

}  // namespace FrontendEx
