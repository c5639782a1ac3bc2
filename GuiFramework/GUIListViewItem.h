// One row of a list view: the main text (column id 0), further texts keyed by column id in a chain
// of four-entry blocks, and a pointer-sized word for the caller. A subclass may compute its cells
// instead (GetCellText). Looking a text up walks the chain: O(entries). Blocks are freed only all
// together, when the item is destroyed. Main thread only.
#pragma once

#include <cstdint>

#include "GuiFramework/GUIObject.h"
#include "GuiFramework/GUIString.h"
#include "GuiFramework/TGUIObjectWeakPtr.h"

namespace GuiFramework {

class GUIListView;

// Four column texts and the link to the next block; an entry with column id 0 is free.
struct GUIListViewSubItemBlock {
    static constexpr zk_int32 kEntryCount = 4;
    struct Entry {
        GUIString text;
        zk_int16 columnId = 0;
    };
    Entry entries[kEntryCount];
    GUIListViewSubItemBlock* next = nullptr;
};

class GUIListViewItem : public GUIObject {
public:
    explicit GUIListViewItem(const GUIString& text);
    GUIListViewItem(GUIListView* owner, const GUIString& text);
    ~GUIListViewItem() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Drops the owner and frees every sub-item block with its texts.
    void OnDestroy() override;

    // 0: the stored text is shown. A subclass writes the cell's text and answers non-zero.
    virtual zk_int32 GetCellText(GUIString& out, zk_int16 columnId);

    // The item's text for id 0, else the first stored entry of that id; the null string when none.
    GUIString GetColumnText(zk_int16 columnId) const;
    // 1 when stored (a null text for an id without an entry stores nothing and answers 1); 0 when
    // a new block could not be allocated.
    zk_int32 SetColumnText(zk_int16 columnId, const GUIString& text);

    void SetOwnerIfNone(GUIListView* owner);
    void ClearOwner();
    // Null when none, or when the owner is no longer alive.
    GUIListView* GetOwner() const;
    bool HasOwner() const { return m_owner.Get() != nullptr; }

    const GUIString& GetText() const { return m_text; }
    void SetText(const GUIString& text) { m_text = text; }
    const GUIListViewSubItemBlock* GetSubItems() const { return m_subItems; }

    // Pointer-sized: the texture and heap lists keep an object's address here.
    uintptr_t userData;

private:
    GUIListViewSubItemBlock::Entry* FindEntry(zk_int16 columnId) const;

    TGUIObjectWeakPtr<GUIListView> m_owner;
    GUIString m_text;
    GUIListViewSubItemBlock* m_subItems;
};

}  // namespace GuiFramework
