/*
 * Loads event files into one EventMakerRes per resource, as a copy or as a view of bytes that
 * belong to the regulation binder. The copy flag must be set before OnFileRead, which hands it to
 * the event data's Load. Files that end up as views are kept in one shared list, which DetachAll,
 * AcceptsPatch and Refresh walk to reach them when the binder's bytes are replaced or patched.
 */
#include "Framework/Source/Resource/EventMakerExResourceObject.h"

#include <algorithm>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/EventMakerEvd.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"

EventMakerExResourceObject::EventMakerExResourceObject(const zk_wchar* path, const zk_wchar* name,
                                                       ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, name, allocator),
      m_eventData(allocator != nullptr ? new (allocator) EventMakerRes(allocator) : nullptr),
      m_copy(true) {}

EventMakerExResourceObject::~EventMakerExResourceObject() {
    if (m_eventData != nullptr) {
        m_eventData->Free();
        ZKKR::DeleteObject(m_eventData, GetFileDataAllocator());
        m_eventData = nullptr;
    }
}

bool EventMakerExResourceObject::OnFileRead(void* data, zk_uint32 size) {
    if (data == nullptr || m_eventData == nullptr) return false;
    if (m_eventData->Load(data, size, m_copy)) return true;
    // A refused file leaves its copy in the event data; a failed resource reports no memory, so
    // it keeps none until it is unloaded.
    m_eventData->Free();
    return false;
}

// A view counts the same as a copy, although its bytes belong to the binder.
zk_uint32 EventMakerExResourceObject::GetMainMemorySize() const {
    return m_eventData != nullptr ? m_eventData->GetEvd().GetSize() : 0;
}

// Only the contents go; the EventMakerRes itself stays until the destructor, so the resource can
// be loaded again.
void EventMakerExResourceObject::DoUnload() {
    if (m_eventData != nullptr) m_eventData->Free();
    ReleaseReadOperation();
}

void EventMakerExResourceObject_ForRegulation::DoLoad() {
    // Only the binder's own bytes outlive the look-up: a file read or an inflated copy is copied.
    SetCopy(true);
    auto complete = [this](void* data, zk_uint32 size, bool stored) {
        SetCopy(!stored);
        OnReadComplete(data, size, nullptr);
    };
    // The ordinary file load relies on the copy flag set to true above.
    if (!RegulationBinderHooks::LoadEntry(GetPath(), GetFileDataAllocator(), complete))
        FileResourceObject::DoLoad();
}

namespace EventMakerExResourceObjectDetail {
// The pointers are not owned, so a file must leave the list before it dies. There is no lock.
std::vector<EventMakerExResourceObject_ForRegulation*>& Backed() {
    static std::vector<EventMakerExResourceObject_ForRegulation*> list;
    return list;
}
}  // namespace EventMakerExResourceObjectDetail

// The base destructor frees the event data without touching the list, so the entry is removed
// here.
EventMakerExResourceObject_ForRegulation::~EventMakerExResourceObject_ForRegulation() { Track(false); }

void EventMakerExResourceObject_ForRegulation::Track(bool backed) {
    std::vector<EventMakerExResourceObject_ForRegulation*>& list = EventMakerExResourceObjectDetail::Backed();
    const auto it = std::find(list.begin(), list.end(), this);
    if (backed && it == list.end()) list.push_back(this);
    if (!backed && it != list.end()) list.erase(it);
}

// The flag alone is not enough: an unloaded file can still have it false while it holds no data.
bool EventMakerExResourceObject_ForRegulation::IsRegulationBacked() const {
    return !IsCopy() && GetEventData() != nullptr && GetEventData()->GetData() != nullptr;
}

bool EventMakerExResourceObject_ForRegulation::OnFileRead(void* data, zk_uint32 size) {
    const bool ok = EventMakerExResourceObject::OnFileRead(data, size);
    // A failed reload also takes the file off the list.
    Track(ok && IsRegulationBacked());
    return ok;
}

void EventMakerExResourceObject_ForRegulation::DoUnload() {
    Track(false);
    EventMakerExResourceObject::DoUnload();
}

void EventMakerExResourceObject_ForRegulation::DetachAll() {
    // Walks a copy of the list, because OnFileRead erases the file from the real one: with A and B
    // listed, erasing A would move B into its place mid-walk.
    const std::vector<EventMakerExResourceObject_ForRegulation*> files = EventMakerExResourceObjectDetail::Backed();
    for (EventMakerExResourceObject_ForRegulation* file : files) {
        // The old bytes are still alive here; the copy is made before the view is let go.
        const void* old = file->GetEventData()->GetData();
        const zk_uint32 size = file->GetEventData()->GetEvd().GetSize();
        file->SetCopy(true);
        if (!file->OnFileRead(const_cast<void*>(old), size)) file->Track(false);
    }
}

// The first file viewing data decides, as the verdict rests on the new bytes alone; with no such
// file, any bytes pass.
bool EventMakerExResourceObject_ForRegulation::AcceptsPatch(const void* data, const void* bytes, zk_uint32 size) {
    for (const EventMakerExResourceObject_ForRegulation* file : EventMakerExResourceObjectDetail::Backed()) {
        if (file->GetEventData()->GetData() != data) continue;
        // A view is checked as a load is; it allocates nothing and frees nothing.
        EventMakerEvd probe(nullptr);
        return probe.Load(bytes, size, false);
    }
    return true;
}

void EventMakerExResourceObject_ForRegulation::Refresh(const void* data) {
    const std::vector<EventMakerExResourceObject_ForRegulation*> files = EventMakerExResourceObjectDetail::Backed();
    for (EventMakerExResourceObject_ForRegulation* file : files) {
        // Matches only the exact start of a file's bytes, not an address inside them.
        if (file->GetEventData()->GetData() != data) continue;
        // The size is the one already loaded, so a patch is read back at the old length.
        const zk_uint32 size = file->GetEventData()->GetEvd().GetSize();
        if (!file->OnFileRead(const_cast<void*>(data), size)) file->Track(false);
    }
}
