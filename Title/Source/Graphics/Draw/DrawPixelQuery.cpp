/*
 * Counts drawn pixels with occlusion queries read some frames after their issue, so nothing waits
 * for the device. Advance moves the ring on one entry, reads that entry's old count and begins its
 * query again; EndCurrent ends the same entry, so the two are called in pairs, Advance first. The
 * single-query holder leaves it to its caller to read between an End and the next Begin.
 */
#include "Title/Source/Graphics/Draw/DrawPixelQuery.h"

#include <cstdint>

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"

namespace DrawPixelQueryDetail {

// Holds the draw system's lock for a scope.
class DrawSystemLock {
public:
    // The services pointer is fetched once and kept, so the unlock goes to the same object that
    // was locked.
    DrawSystemLock() : m_services(GetGraphicsServices()) {
        if (m_services != nullptr) m_services->LockDrawSystem();
    }
    ~DrawSystemLock() {
        if (m_services != nullptr) m_services->UnlockDrawSystem();
    }
    DrawSystemLock(const DrawSystemLock&) = delete;
    DrawSystemLock& operator=(const DrawSystemLock&) = delete;

private:
    GraphicsServices* m_services;
};

// A created occlusion query on the draw system's device, or null.
ZKGR::ZKQuery* NewQuery() {
    ZKKR::ZKAllocator* allocator = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    GraphicsServices* services = GetGraphicsServices();
    ZKGR::ZKDrawDevice* device = services != nullptr ? services->GetDrawDevice() : nullptr;
    if (allocator == nullptr || device == nullptr) return nullptr;
    return ZKGR::NewGfxObject<ZKGR::ZKQuery>(allocator, device, allocator);
}

// count x weight, held at the result's range where the product leaves it (a large count or
// weight would otherwise wrap round to a wrong sign).
zk_int32 WeightedCount(DWORD count, zk_int32 weight) {
    // Widened before multiplying: a count of 3,000,000,000 at weight 1 stays positive in 64 bits
    // and is then held at 2,147,483,647.
    const zk_int64 product = static_cast<zk_int64>(static_cast<zk_uint32>(count)) * weight;
    if (product > INT32_MAX) return INT32_MAX;
    if (product < INT32_MIN) return INT32_MIN;
    return static_cast<zk_int32>(product);
}

}  // namespace DrawPixelQueryDetail

DrawPixelQuery::~DrawPixelQuery() {
    for (zk_int32 i = kEntries - 1; i >= 0; --i) m_entries[i].query.Reset(nullptr);
}

bool DrawPixelQuery::CreateQueryRing() {
    DrawPixelQueryDetail::DrawSystemLock lock;
    for (Entry& entry : m_entries) {
        ZKGR::ZKGfxRefPtr<ZKGR::ZKQuery> query(DrawPixelQueryDetail::NewQuery());
        // An entry without a query keeps its place in the ring; its turn leaves the last result as
        // it was.
        if (query && !query->Create(0)) query.Reset(nullptr);
        entry.query = query;
        entry.weight = 1;
        entry.issued = false;
    }
    m_index = 0;
    m_result = 0;
    return true;
}

void DrawPixelQuery::Advance(IDrawContext* context, zk_int32 weight) {
    // The mask wraps the index only because kEntries is a power of two. From 0 the ring goes 1, 2,
    // 3, 0, so the first entry used after creation is 1.
    m_index = (m_index + 1) & (kEntries - 1);
    Entry& entry = m_entries[m_index];
    // The read must come before the query begins again, and entry.weight still belongs to the
    // earlier issue here: 100 pixels issued at weight 2 give 200, whatever weight is passed now.
    if (entry.issued && entry.query) {
        DWORD pixels = 0;
        const HRESULT result = entry.query->ReadPixels(&pixels);
        if (result == D3D_OK) {
            m_result = DrawPixelQueryDetail::WeightedCount(pixels, entry.weight);
        } else if (result == D3DERR_DEVICELOST) {
            m_result = 0;
        }
    }
    if (context != nullptr) context->BeginQuery(entry.query.Get());
    entry.weight = weight;
    entry.issued = true;
}

void DrawPixelQuery::EndCurrent(IDrawContext* context) {
    if (context != nullptr) context->EndQuery(m_entries[m_index].query.Get());
}

void DrawPixelQuery::Clear() {
    // Advance skips the read of an unissued entry, so counts from before the clear cannot reach
    // the result.
    for (Entry& entry : m_entries) entry.issued = false;
    m_index = 0;
    m_result = 0;
}

void DrawPixelQuery::Release() {
    for (Entry& entry : m_entries) {
        entry.query.Reset(nullptr);
        entry.issued = false;
    }
}

bool GpuQueryHolder::CreateHandleQuery() {
    m_query.Reset(nullptr);
    DrawPixelQueryDetail::DrawSystemLock lock;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKQuery> query(DrawPixelQueryDetail::NewQuery());
    if (!query || !query->Create(0)) return false;
    m_query = query;
    return true;
}

void GpuQueryHolder::Begin(IDrawContext* context) {
    m_state = kStateBegun;
    if (context != nullptr) context->BeginQuery(m_query.Get());
}

void GpuQueryHolder::End(IDrawContext* context) {
    m_state = kStateEnded;
    if (context != nullptr) context->EndQuery(m_query.Get());
}

bool GpuQueryHolder::GetResult(zk_uint32* pixels) {
    if (!m_query) return false;
    DWORD count = 0;
    const HRESULT result = m_query->ReadPixels(&count);
    // A lost device counts as a finished read, so a caller polling for the count does not wait on
    // a query that will never answer.
    if (result != D3D_OK && result != D3DERR_DEVICELOST) return false;
    if (pixels != nullptr) *pixels = count;
    m_state = kStateRead;
    return true;
}
