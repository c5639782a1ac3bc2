#include "GuiFramework/GUIHeapList.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"

namespace GuiFramework {

namespace GUIHeapListDetail {
constexpr zk_int64 kKilo = 1024, kMega = 1048576, kGiga = 1073741824;

struct ColumnRow {
    const zk_wchar* header;
    zk_int16 id;
    zk_int16 width;
};
constexpr ColumnRow kColumns[] = {
    {u"HeapID", GUIHeapList::kColumnHeapId, 50},
    {u"AllocatorID", GUIHeapList::kColumnAllocatorId, 50},
    {u"FreeSize", GUIHeapList::kColumnFreeSize, 100},
    {u"UseSize", GUIHeapList::kColumnUseSize, 100},
    {u"Use (%)", GUIHeapList::kColumnUsePercent, 50},
    {u"TotalSize", GUIHeapList::kColumnTotalSize, 100},
    {u"MaxUseSize", GUIHeapList::kColumnMaxUseSize, 100},
    {u"MaxUse (%)", GUIHeapList::kColumnMaxUsePercent, 50},
};

// A size in one unit: two decimals below 100 units, grouped whole units from there.
void FormatInUnit(GUIString& out, zk_int64 v, zk_int64 unit, const zk_wchar* name) {
    if (v < 100 * unit)
        out.Format(u"%.2f %s", static_cast<zk_float64>(v) / static_cast<zk_float64>(unit), name);
    else
        GUISizeFormatter::FormatGrouped(out, v / unit, name);
}

// A heap that reports no size shows no use rather than dividing by zero.
void FormatPercent(GUIString& out, zk_uint64 part, zk_uint64 total) {
    const zk_float64 percent = total != 0 ? static_cast<zk_float64>(part) * 100.0 / static_cast<zk_float64>(total) : 0.0;
    out.Format(u"%3.1f %%", percent);
}
}  // namespace GUIHeapListDetail

// ---------------------------------------------------------------------------------------------
// Size texts.

void GUISizeFormatter::FormatGrouped(GUIString& out, zk_int64 n, const zk_wchar* unit) {
    if (n < 1000) {
        out.Format(u"%lld %s", n, unit);
    } else if (n < 1000000) {
        out.Format(u"%lld,%03lld %s", n / 1000, n % 1000, unit);
    } else if (n < 1000000000) {
        out.Format(u"%lld,%03lld,%03lld %s", n / 1000000, (n / 1000) % 1000, n % 1000, unit);
    } else {
        out.Format(u"%lld,%03lld,%03lld,%03lld %s", n / 1000000000, (n / 1000000) % 1000, (n / 1000) % 1000, n % 1000,
                   unit);
    }
}

void GUISizeFormatter::Format(GUIString& out, zk_int64 v) const {
    using namespace GUIHeapListDetail;
    switch (style) {
    case kAutomatic:
        if (v < kKilo)
            out.Format(u"%lld B", v);
        else if (v < 100 * kKilo)
            out.Format(u"%.2f KB", static_cast<zk_float64>(v) / 1024.0);
        else if (v < kMega)
            out.Format(u"%lld KB", v / kKilo);
        else if (v < 100 * kMega)
            out.Format(u"%.2f MB", static_cast<zk_float64>(v) / 1048576.0);
        else if (v < kGiga)
            out.Format(u"%lld MB", v / kMega);
        else if (v < 100 * kGiga)
            out.Format(u"%.2f GB", static_cast<zk_float64>(v) / 1073741824.0);
        else
            out.Format(u"%llu GB", static_cast<zk_uint64>(v / kGiga));
        break;
    case kBytes: FormatGrouped(out, v, u"B"); break;
    case kKilobytes: FormatInUnit(out, v, kKilo, u"KB"); break;
    case kMegabytes: FormatInUnit(out, v, kMega, u"MB"); break;
    case kGigabytes: FormatInUnit(out, v, kGiga, u"GB"); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Rows.

GUIHeapListItem::GUIHeapListItem(GUIListView* owner, const GUIString& name, ZKKR::ZKAllocator* allocator)
    : GUIListViewItem(owner, name), m_allocator(allocator) {}

GUIHeapListItem::GUIHeapListItem(const GUIString& name, ZKKR::ZKAllocator* allocator)
    : GUIListViewItem(name), m_allocator(allocator) {}

GUIHeapListItem::~GUIHeapListItem() {
    GUIHeapListItem::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIHeapListItem::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIHeapListItem>(); }

void GUIHeapListItem::OnDestroy() {
    m_allocator = nullptr;
    GUIListViewItem::OnDestroy();
}

zk_int32 GUIHeapListItem::GetCellText(GUIString& out, zk_int16 columnId) {
    if (m_allocator == nullptr || columnId < GUIHeapList::kColumnFreeSize || columnId > GUIHeapList::kColumnMaxUsePercent)
        return 0;
    const zk_uint32 total = m_allocator->GetTotalSize();
    const zk_uint32 free = m_allocator->GetFreeSize();
    const zk_uint32 used = total - free;
    const GUISizeFormatter bytes{GUISizeFormatter::kBytes};
    switch (columnId) {
    case GUIHeapList::kColumnFreeSize: bytes.Format(out, static_cast<zk_int64>(free)); break;
    case GUIHeapList::kColumnUseSize: bytes.Format(out, static_cast<zk_int64>(used)); break;
    case GUIHeapList::kColumnUsePercent: GUIHeapListDetail::FormatPercent(out, used, total); break;
    case GUIHeapList::kColumnTotalSize: bytes.Format(out, static_cast<zk_int64>(total)); break;
    // The heaps keep no high-water mark.
    case GUIHeapList::kColumnMaxUseSize: bytes.Format(out, 0); break;
    default: GUIHeapListDetail::FormatPercent(out, 0, total); break;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The list.

GUIHeapList::GUIHeapList(const GUIString& name)
    : GUIListView(name), m_reserved0(0), m_reservedScale(1.0f), m_reserved1(0) {}

GUIHeapList::GUIHeapList(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info)
    : GUIHeapList(name) {
    Create(parent, info);
}

GUIHeapList::~GUIHeapList() {
    GUIHeapList::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIHeapList::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIHeapList>(); }

bool GUIHeapList::AddHeap(const GUIString& name, ZKKR::ZKAllocator* allocator, zk_int32 index) {
    if (allocator == nullptr) return false;
    // Held here until the list holds it, so a refused row is freed.
    TGUIObjectPtr<GUIHeapListItem> item(GUINew<GUIHeapListItem>(name, allocator));
    if (!item || AttachItem(item.Get(), index) == 0) return false;
    item->userData = reinterpret_cast<uintptr_t>(allocator);
    GUIString text;
    text.Format(u"%d", allocator->GetHeapId());
    item->SetColumnText(kColumnHeapId, text);
    text.Format(u"%d", allocator->GetAllocatorId());
    item->SetColumnText(kColumnAllocatorId, text);
    return true;
}

bool GUIHeapList::RemoveHeap(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return false;
    GUIListViewItem* item = FindItemByData(reinterpret_cast<uintptr_t>(allocator));
    return item != nullptr && DeleteItem(item) != 0;
}

ZKKR::ZKAllocator* GUIHeapList::GetHeap(zk_int32 index) const {
    const GUIListViewItem* item = GetItem(index);
    return item != nullptr ? reinterpret_cast<ZKKR::ZKAllocator*>(item->userData) : nullptr;
}

void GUIHeapList::RemoveAll() { DeleteAllItems(); }

zk_int32 GUIHeapList::OnCreate() {
    if (GUIListView::OnCreate() == 0) return 0;
    for (const GUIHeapListDetail::ColumnRow& column : GUIHeapListDetail::kColumns)
        AddColumn(GUIString::FromLiteral(column.header), column.id, column.width, -1);
    return 1;
}

void GUIHeapList::OnDestroy() {
    RemoveAll();
    GUIListView::OnDestroy();
}

void GUIHeapList::OnClose() {
    RemoveAll();
    GUIListView::OnClose();
}

}  // namespace GuiFramework
