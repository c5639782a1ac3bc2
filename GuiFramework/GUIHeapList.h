// A list view of memory heaps, one row per heap: its name, heap and allocator ids (fixed when the
// row is added) and its free, used and total sizes, read from the allocator at every draw. The
// list does not own the heaps: an allocator must outlive its row. Rows keep the order they were
// added in; there is no timer and no sorting. Rows are found by allocator (the row's user data).
// Main thread only.
#pragma once

#include "GuiFramework/GUIListView.h"
#include "GuiFramework/GUIListViewItem.h"

namespace ZKKR {
class ZKAllocator;
}

namespace GuiFramework {

// Writes a signed byte count as text. Style 0 picks the unit from the size; styles 1 to 4 fix
// bytes, kilobytes, megabytes or gigabytes, grouping large counts in thousands. Any other style
// writes nothing.
struct GUISizeFormatter {
    enum Style : zk_uint32 { kAutomatic = 0, kBytes = 1, kKilobytes = 2, kMegabytes = 3, kGigabytes = 4 };

    zk_uint32 style = kBytes;

    void Format(GUIString& out, zk_int64 bytes) const;
    // n grouped in thousands ("1,234,567") followed by a space and the unit; negative values and
    // values below 1000 print as they are.
    static void FormatGrouped(GUIString& out, zk_int64 n, const zk_wchar* unit);
};

class GUIHeapListItem : public GUIListViewItem {
public:
    GUIHeapListItem(GUIListView* owner, const GUIString& name, ZKKR::ZKAllocator* allocator);
    GUIHeapListItem(const GUIString& name, ZKKR::ZKAllocator* allocator);
    ~GUIHeapListItem() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Forgets the allocator, then the item's own.
    void OnDestroy() override;

    // The live columns 3 to 8 from the allocator; 0 for other columns or once the allocator is
    // cleared (the stored name and ids are shown then).
    zk_int32 GetCellText(GUIString& out, zk_int16 columnId) override;

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
};

class GUIHeapList : public GUIListView {
public:
    // Column ids; 0 is the list view's own name column.
    enum Column : zk_int16 {
        kColumnName = 0,
        kColumnHeapId,
        kColumnAllocatorId,
        kColumnFreeSize,
        kColumnUseSize,
        kColumnUsePercent,
        kColumnTotalSize,
        kColumnMaxUseSize,
        kColumnMaxUsePercent,
    };

    explicit GUIHeapList(const GUIString& name);
    GUIHeapList(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info);
    ~GUIHeapList() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // A row for the heap at index (appended when out of range); false for a null allocator or
    // when the row cannot be made, changing nothing then.
    bool AddHeap(const GUIString& name, ZKKR::ZKAllocator* allocator, zk_int32 index);
    // The row of that allocator deleted; false when none shows it.
    bool RemoveHeap(ZKKR::ZKAllocator* allocator);
    // The allocator of the row, or null outside the rows.
    ZKKR::ZKAllocator* GetHeap(zk_int32 index) const;
    void RemoveAll();

    // The list view's, then the eight heap columns; 0 when the list view's fails.
    zk_int32 OnCreate() override;
    void OnDestroy() override;
    void OnClose() override;

private:
    // Set by the constructors; nothing reads them.
    zk_int32 m_reserved0;
    zk_float32 m_reservedScale;
    zk_int32 m_reserved1;
};

}  // namespace GuiFramework
