/*
 * Keeps a TimeActData behind an untyped pointer and supplies the functions that work on it. Create
 * makes a Holder, the other entries of kOps cast the pointer back to one, and Destroy frees it
 * through the allocator it carries.
 */
#include "Title/Source/Graphics/Animation/TimeAct/TimeActResourceData.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/TimeActDataHooks.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"

namespace TimeActResourceData {

namespace TimeActResourceDataDetail {
// The data remembers its allocator, so destruction needs nothing else.
struct Holder {
    explicit Holder(ZKKR::ZKAllocator* heap) : allocator(heap), data(heap) {}
    ZKKR::ZKAllocator* allocator;
    TimeActData data;
};
void* Create(ZKKR::ZKAllocator* allocator) {
    return allocator != nullptr ? new (allocator) Holder(allocator) : nullptr;
}
bool Load(void* holder, const void* bytes, zk_uint32 size) {
    return static_cast<Holder*>(holder)->data.Load(bytes, size);
}
void Clear(void* holder) { static_cast<Holder*>(holder)->data.Unload(); }
zk_uint32 HeldSize(const void* holder) { return static_cast<const Holder*>(holder)->data.GetSize(); }
void Destroy(void* holder) {
    Holder* held = static_cast<Holder*>(holder);
    ZKKR::DeleteObject(held, held->allocator);
}
// Filled by position, so the order here must follow the members of TimeActDataOps.
const TimeActDataOps kOps = {&Create, &Load, &Clear, &HeldSize, &Destroy};
}  // namespace TimeActResourceDataDetail

const TimeActDataOps& GetOps() { return TimeActResourceDataDetail::kOps; }

void Install() { TimeActDataHooks::SetTimeActDataOps(&TimeActResourceDataDetail::kOps); }

TimeActData* GetData(void* held) {
    // Data made by another table would be no Holder, and the cast below would misread it; so null
    // is answered while another table is installed.
    if (held == nullptr || &TimeActDataHooks::GetTimeActDataOps() != &TimeActResourceDataDetail::kOps) return nullptr;
    return &static_cast<TimeActResourceDataDetail::Holder*>(held)->data;
}

}  // namespace TimeActResourceData
