/*
 * Measures device time with a ring of timestamp pairs, worked from two sides. Begin and End pick
 * the set and record callbacks; the callbacks, run where the context's commands execute, read the
 * set's earlier timestamps and issue its queries again. A callback holds a slot of the link block
 * instead of the timer and works under the link's lock, so destruction waits for work in progress
 * and later callbacks find no owner. Create comes first, and End belongs to the latest Begin.
 */
#include "Title/Source/Graphics/Draw/DrawTimeQuery.h"

#include <mutex>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"

namespace DrawTimeQueryDetail {

void ReleaseQuery(IDirect3DQuery9*& query) {
    if (query != nullptr) query->Release();
    query = nullptr;
}

bool MakeQuery(IDirect3DDevice9* device, D3DQUERYTYPE type, IDirect3DQuery9*& query) {
    query = nullptr;
    if (FAILED(device->CreateQuery(type, &query)) || query == nullptr) {
        query = nullptr;
        return false;
    }
    return true;
}

}  // namespace DrawTimeQueryDetail

// What recorded callbacks hold instead of the timer: it outlives the timer while callbacks are
// still to run. pending counts the callbacks recorded and not yet run; the lock keeps the timer
// from going while one of them works on it.
struct DrawTimeQuery::Link {
    // A recorded callback gets a single pointer, so each slot carries both the link and the set
    // number.
    struct Slot {
        Link* link;
        zk_int32 index;  // the set; kEntries for the frequency query
    };
    std::mutex lock;
    DrawTimeQuery* owner = nullptr;
    zk_int32 pending = 0;
    ZKKR::ZKAllocator* allocator = nullptr;
    Slot slots[kEntries + 1] = {};
};

DrawTimeQuery::DrawTimeQuery() {
    for (zk_int32 i = 0; i < kEntries; ++i) {
        m_entries[i] = Entry{nullptr, nullptr, nullptr, false, 0, 0.0f, false};
    }
}

DrawTimeQuery::~DrawTimeQuery() {
    // The link is cut first, so that no callback is working on the queries while Detach releases
    // them.
    DetachLink();
    Detach();
}

void DrawTimeQuery::Detach() {
    Release();
    if (m_registered && m_device != nullptr) m_device->UnregisterDeviceLostHandler(this);
    m_registered = false;
    m_device = nullptr;
}

void DrawTimeQuery::DetachLink() {
    Link* link = m_link;
    if (link == nullptr) return;
    m_link = nullptr;
    bool unused;
    {
        std::lock_guard<std::mutex> hold(link->lock);
        link->owner = nullptr;
        // The link is freed by whichever side finds it both ownerless and with nothing pending:
        // here, or in RunLinked by the last callback. Testing under the lock lets just one side
        // delete it.
        unused = link->pending == 0;
    }
    if (unused) ZKKR::DeleteObject(link, link->allocator);
}

bool DrawTimeQuery::Create(ZKGR::ZKDrawDevice* device) {
    Release();
    // A change of device ends the old registration; the same device keeps it, so a second Create
    // does not register twice.
    if (m_registered && m_device != device && m_device != nullptr) {
        m_device->UnregisterDeviceLostHandler(this);
        m_registered = false;
    }
    m_device = device;
    if (device == nullptr) return false;
    // The link is kept over repeated Creates, since callbacks already recorded may still point at
    // its slots.
    if (m_link == nullptr) {
        ZKKR::ZKAllocator* allocator = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
        if (allocator == nullptr) return false;
        m_link = new (allocator) Link;
        if (m_link == nullptr) return false;
        m_link->owner = this;
        m_link->allocator = allocator;
        for (zk_int32 i = 0; i <= kEntries; ++i) m_link->slots[i] = Link::Slot{m_link, i};
    }
    if (!m_registered) {
        if (device->RegisterDeviceLostHandler(this) < 0) return false;
        m_registered = true;
    }
    return CreateQueries();
}

bool DrawTimeQuery::CreateQueries() {
    IDirect3DDevice9* device = m_device != nullptr ? m_device->GetD3DDevice() : nullptr;
    if (device == nullptr) return false;
    bool made = true;
    for (Entry& entry : m_entries) {
        // After the first failure && skips the remaining queries, while the loop still resets the
        // flags. The Release below copes with the gaps because it passes over null pointers.
        made = made && DrawTimeQueryDetail::MakeQuery(device, D3DQUERYTYPE_TIMESTAMP, entry.begin) &&
               DrawTimeQueryDetail::MakeQuery(device, D3DQUERYTYPE_TIMESTAMP, entry.end) &&
               DrawTimeQueryDetail::MakeQuery(device, D3DQUERYTYPE_EVENT, entry.event);
        entry.issued = false;
        entry.hasResults = false;
    }
    made = made && DrawTimeQueryDetail::MakeQuery(device, D3DQUERYTYPE_TIMESTAMPFREQ, m_frequencyQuery);
    if (!made) {
        Release();
        return false;
    }
    // Issued now so that the first frequency callback has something to read.
    m_frequencyQuery->Issue(D3DISSUE_END);
    // Starting on the last set makes the first Begin wrap to set 0.
    m_index = kEntries - 1;
    m_active = true;
    return true;
}

void DrawTimeQuery::Release() {
    for (Entry& entry : m_entries) {
        DrawTimeQueryDetail::ReleaseQuery(entry.begin);
        DrawTimeQueryDetail::ReleaseQuery(entry.end);
        DrawTimeQueryDetail::ReleaseQuery(entry.event);
    }
    DrawTimeQueryDetail::ReleaseQuery(m_frequencyQuery);
    m_active = false;
}

void DrawTimeQuery::OnDeviceLost() { Release(); }

// If the queries cannot be made again, the timer stays inactive and Begin and End do nothing.
void DrawTimeQuery::OnDeviceReset() { CreateQueries(); }

void DrawTimeQuery::Begin(IDrawContext* context, zk_float32 scale) {
    if (!m_active || context == nullptr) return;
    m_index = (m_index + 1) & (kEntries - 1);
    Entry& entry = m_entries[m_index];
    // The ticks come from a callback of the set's earlier turn, as this turn's is only recorded
    // below. 50,000 ticks at scale 1000 and frequency 10,000,000 give 5. The result is left alone
    // until a frequency has been read, which also avoids dividing by 0.
    if (entry.issued && m_frequency != 0) {
        m_result = static_cast<zk_float32>(static_cast<double>(entry.ticks) * scale / static_cast<double>(m_frequency));
    }
    Record(context, &DrawTimeQuery::FrequencyCallback, kEntries);
    Record(context, &DrawTimeQuery::EntryBeginCallback, m_index);
    entry.scale = scale;
    entry.issued = true;
}

void DrawTimeQuery::End(IDrawContext* context) {
    if (!m_active || context == nullptr) return;
    Record(context, &DrawTimeQuery::EntryEndCallback, m_index);
}

void DrawTimeQuery::Record(IDrawContext* context, void (*callback)(const DrawDeviceRecord*, void*), zk_int32 index) {
    {
        // Counted before the callback is handed over: one that ran uncounted would take pending
        // below 0. The lock is dropped before the call because RunLinked takes the same
        // non-recursive mutex.
        std::lock_guard<std::mutex> hold(m_link->lock);
        ++m_link->pending;
    }
    context->CallWithDeviceContext(callback, &m_link->slots[index], nullptr);
}

void DrawTimeQuery::RunLinked(void* data, Work work) {
    const auto* slot = static_cast<const Link::Slot*>(data);
    Link* link = slot->link;
    bool last;
    {
        std::lock_guard<std::mutex> hold(link->lock);
        // The work runs inside the lock, which makes DetachLink wait for it. The delete below
        // comes after the guard has gone, as the mutex is a member of the link.
        if (link->owner != nullptr) (link->owner->*work)(slot->index);
        last = --link->pending == 0 && link->owner == nullptr;
    }
    if (last) ZKKR::DeleteObject(link, link->allocator);
}

void DrawTimeQuery::FrequencyCallback(const DrawDeviceRecord*, void* data) {
    RunLinked(data, &DrawTimeQuery::ReadFrequency);
}

void DrawTimeQuery::EntryBeginCallback(const DrawDeviceRecord*, void* data) {
    RunLinked(data, &DrawTimeQuery::BeginEntry);
}

void DrawTimeQuery::EntryEndCallback(const DrawDeviceRecord*, void* data) {
    RunLinked(data, &DrawTimeQuery::EndEntry);
}

void DrawTimeQuery::ReadFrequency(zk_int32) {
    if (m_frequencyQuery == nullptr) return;
    zk_uint64 frequency = 0;
    // Only S_OK is taken, since a query not ready returns S_FALSE, which is also a success code.
    // Issuing again only after a successful read leaves a pending answer in place; m_frequency
    // keeps its last value meanwhile.
    if (m_frequencyQuery->GetData(&frequency, sizeof(frequency), 0) == S_OK) {
        m_frequency = frequency;
        m_frequencyQuery->Issue(D3DISSUE_END);
    }
}

void DrawTimeQuery::BeginEntry(zk_int32 index) {
    Entry& entry = m_entries[index];
    // Released since the callback was recorded (device lost): nothing to issue.
    if (entry.begin == nullptr || entry.end == nullptr || entry.event == nullptr) return;
    // False on the set's first turn, when its timestamps have never been issued. The read must
    // precede the Issue below, which starts the begin query afresh.
    if (entry.hasResults) {
        BOOL done = 0;
        zk_uint64 begin = 0;
        zk_uint64 end = 0;
        entry.event->GetData(&done, sizeof(done), 0);
        const bool beginRead = entry.begin->GetData(&begin, sizeof(begin), 0) == S_OK;
        const bool endRead = entry.end->GetData(&end, sizeof(end), 0) == S_OK;
        // A timestamp not ready reads as 0: the set counts no ticks rather than a wrapped span.
        entry.ticks = beginRead && endRead && end >= begin ? end - begin : 0;
    }
    entry.begin->Issue(D3DISSUE_END);
    entry.hasResults = true;
}

void DrawTimeQuery::EndEntry(zk_int32 index) {
    Entry& entry = m_entries[index];
    // Checked again because a device loss may release the queries between the set's begin and end
    // callbacks.
    if (entry.end == nullptr || entry.event == nullptr) return;
    entry.end->Issue(D3DISSUE_END);
    entry.event->Issue(D3DISSUE_END);
}
