// The pages of character making other than the name entry: made and destroyed with the warehouse
// on its allocator, and what the command list and the scene ask of them. Without an allocator
// the warehouse holds none: the top page and the equipment display answer as closed pages.
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingWarehouse.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingEquipDisplay.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingHorizontalGauge.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingMontage.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingPages.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingPalette.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingTop.h"

namespace FeCharaMakingWarehouseGroupsDetail {

// Gives null without an allocator or when memory runs out, so one page can be missing while the
// others exist, and users of the block test each pointer.
template <class T>
T* MakePage(ZKKR::ZKAllocator* allocator, FeCharaMakingWarehouse* warehouse, FrontendEx::FexLayoutSceneProxy* layout) {
    if (allocator == nullptr) return nullptr;
    // Blocks are aligned to at least 16 bytes, even for a page type that asks for less.
    void* block = allocator->AllocateAligned(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
    if (block == nullptr) return nullptr;
    // The page gets the warehouse while that object's constructor is still running. Its members
    // exist by then, but pages made later are still null in the block.
    return ::new (block) T(warehouse, layout);
}

// List pages let their items go first; the record has none.
template <class T>
void ReleasePageItems(T* page, ZKKR::ZKAllocator* allocator) {
    // Decided at compile time for each page type: one that has no Teardown callable with the
    // allocator compiles to nothing here. Changing that method's parameters would therefore drop
    // the call without an error.
    if constexpr (requires { page->Teardown(allocator); }) page->Teardown(allocator);
}

// Takes the pointer by reference so that it can be cleared; a second call then returns at once. T
// has to be the type the page was made as, since its destructor is called by name.
template <class T>
void DestroyPage(T*& page, ZKKR::ZKAllocator* allocator) {
    if (page == nullptr) return;
    ReleasePageItems(page, allocator);
    page->~T();
    allocator->Free(page);
    page = nullptr;
}

}  // namespace FeCharaMakingWarehouseGroupsDetail

void FeCharaMakingWarehouse::CreatePageGroups() {
    using FeCharaMakingWarehouseGroupsDetail::MakePage;
    // All pages share this one holder. It is a member of the group block, so it is still there
    // when DestroyPageGroups runs.
    FrontendEx::FexLayoutSceneProxy* layout = &m_groups.holder;
    m_groups.top = MakePage<FeGroupCharaMakingTop>(m_allocator, this, layout);
    m_groups.leftList = MakePage<FeGroupCharaMakingLeftList>(m_allocator, this, layout);
    m_groups.detailTab = MakePage<FeGroupCharaMakingDetailTab>(m_allocator, this, layout);
    m_groups.gauge = MakePage<FeGroupCharaMakingHorizontalGauge>(m_allocator, this, layout);
    m_groups.palette = MakePage<FeGroupCharaMakingPalette>(m_allocator, this, layout);
    m_groups.largeSlot = MakePage<FeGroupCharaMakingLargeSlot>(m_allocator, this, layout);
    m_groups.equipDisplay = MakePage<FeGroupCharaMakingEquipDisplay>(m_allocator, this, layout);
    m_groups.montage = MakePage<FeGroupCharaMakingMontage>(m_allocator, this, layout);
}

void FeCharaMakingWarehouse::DestroyPageGroups() {
    using FeCharaMakingWarehouseGroupsDetail::DestroyPage;
    // The exact reverse of the order in CreatePageGroups, so a page is destroyed before those made
    // ahead of it. Keep both lists in step when adding a page.
    DestroyPage(m_groups.montage, m_allocator);
    DestroyPage(m_groups.equipDisplay, m_allocator);
    DestroyPage(m_groups.largeSlot, m_allocator);
    DestroyPage(m_groups.palette, m_allocator);
    DestroyPage(m_groups.gauge, m_allocator);
    DestroyPage(m_groups.detailTab, m_allocator);
    DestroyPage(m_groups.leftList, m_allocator);
    DestroyPage(m_groups.top, m_allocator);
}

FeGroupBase* FeCharaMakingWarehouse::GetTopPage() const { return m_groups.top; }

FeGroupBase* FeCharaMakingWarehouse::GetEquipDisplayPage() const { return m_groups.equipDisplay; }

// A null top page converts to a null window, which GetDialogHost answers by falling back to the
// scene.
FrontendEx::FexMenuWindow* FeCharaMakingWarehouse::GetTopPageWindow() const { return m_groups.top; }

void FeCharaMakingWarehouse::ShowClassAndGift(zk_int32 classValue, zk_int32 giftValue) {
    if (m_groups.equipDisplay != nullptr) m_groups.equipDisplay->ShowClassAndGift(classValue, giftValue);
}

void FeCharaMakingWarehouse::BeginTopPageFinish() {
    if (m_groups.top != nullptr) m_groups.top->BeginFinish();
}

// The null test comes first, so a warehouse without a top page reports it inactive and dialogs go
// to the scene's window.
bool FeCharaMakingWarehouse::IsTopPageActive() const { return m_groups.top != nullptr && m_groups.top->IsActiveNext(); }
