/*
 * Keeps a row's texts: column 0 in a member of its own, other columns in a linked chain of
 * four-entry blocks that grows at its head. Reading and writing share one lookup, FindEntry, and
 * asking it for id 0 yields a free entry. The chain only shrinks in OnDestroy, which frees all of
 * it at once.
 */
#include "GuiFramework/GUIListViewItem.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIListView.h"

namespace GuiFramework {

GUIListViewItem::GUIListViewItem(const GUIString& text) : userData(0), m_text(text), m_subItems(nullptr) {}

GUIListViewItem::GUIListViewItem(GUIListView* owner, const GUIString& text)
    : userData(0), m_owner(owner), m_text(text), m_subItems(nullptr) {}

GUIListViewItem::~GUIListViewItem() {
    GUIListViewItem::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIListViewItem::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIListViewItem>(); }

void GUIListViewItem::OnDestroy() {
    m_owner.Reset();
    GUIListViewSubItemBlock* block = m_subItems;
    // The chain is detached from the item first, so a second call, such as the destructor's, finds
    // nothing to free.
    m_subItems = nullptr;
    while (block != nullptr) {
        GUIListViewSubItemBlock* next = block->next;
        // Destroying the block releases its four texts.
        GUIDelete(block);
        block = next;
    }
}

zk_int32 GUIListViewItem::GetCellText(GUIString&, zk_int16) { return 0; }

GUIListViewSubItemBlock::Entry* GUIListViewItem::FindEntry(zk_int16 columnId) const {
    for (GUIListViewSubItemBlock* block = m_subItems; block != nullptr; block = block->next)
        for (GUIListViewSubItemBlock::Entry& entry : block->entries)
            if (entry.columnId == columnId) return &entry;
    return nullptr;
}

GUIString GUIListViewItem::GetColumnText(zk_int16 columnId) const {
    if (columnId == 0) return m_text;
    const GUIListViewSubItemBlock::Entry* entry = FindEntry(columnId);
    return entry != nullptr ? entry->text : GUIString();
}

zk_int32 GUIListViewItem::SetColumnText(zk_int16 columnId, const GUIString& text) {
    if (columnId == 0) {
        m_text = text;
        return 1;
    }
    // An existing entry is overwritten even by a null text; it keeps its column id and so does not
    // become free for another column.
    if (GUIListViewSubItemBlock::Entry* entry = FindEntry(columnId)) {
        entry->text = text;
        return 1;
    }
    if (text.IsNull()) return 1;
    // Unused entries carry id 0, so this finds one in any block. With ids 1 to 4 stored, id 5
    // finds none: a new block becomes the head and its entry 0 takes the text.
    GUIListViewSubItemBlock::Entry* free = FindEntry(0);
    if (free == nullptr) {
        GUIListViewSubItemBlock* block = GUINew<GUIListViewSubItemBlock>();
        if (block == nullptr) return 0;
        block->next = m_subItems;
        m_subItems = block;
        free = &block->entries[0];
    }
    free->columnId = columnId;
    free->text = text;
    return 1;
}

GUIListView* GUIListViewItem::GetOwner() const { return m_owner.IsValid() ? m_owner.Get() : nullptr; }

void GUIListViewItem::SetOwnerIfNone(GUIListView* owner) {
    if (m_owner.Get() == nullptr) m_owner = owner;
}

void GUIListViewItem::ClearOwner() {
    if (m_owner.Get() != nullptr) m_owner.Reset();
}

}  // namespace GuiFramework
