/*
 * Builds and takes down what one character-making session owns, and picks the window its dialogs
 * run on. The constructor makes the other pages first and the name entry last; the destructor goes
 * the opposite way, so the name entry is gone before the pages made ahead of it.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingWarehouse.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCreateNameEntry.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeSceneTestCharaMaking.h"

FeCharaMakingWarehouse::FeCharaMakingWarehouse(FeSceneTestCharaMaking* scene, ZKKR::ZKAllocator* allocator,
                                               FeManager* manager)
    : FeWarehouseBase(manager),
      m_scene(scene),
      m_layoutProxy(scene),
      m_dynamicLayout(scene, 1),
      m_allocator(allocator),
      m_preview(&m_previewWorld),
      m_cmdList(this, &m_preview, nullptr, manager) {
    CreatePageGroups();
    if (m_allocator != nullptr) {
        // On a failed allocation nameEntry stays null, and GetNameEntryPage returns that null.
        void* block = m_allocator->AllocateAligned(sizeof(FeGroupCreateNameEntry), alignof(FeGroupCreateNameEntry));
        if (block != nullptr) m_groups.nameEntry = ::new (block) FeGroupCreateNameEntry(this, &m_groups.holder);
    }
}

FeCharaMakingWarehouse::~FeCharaMakingWarehouse() {
    if (m_groups.nameEntry != nullptr) {
        // Teardown needs the allocator and a live object, so it precedes the destructor; Free
        // comes last because placement new left the memory to the allocator.
        m_groups.nameEntry->Teardown(m_allocator);
        m_groups.nameEntry->~FeGroupCreateNameEntry();
        m_allocator->Free(m_groups.nameEntry);
        m_groups.nameEntry = nullptr;
    }
    DestroyPageGroups();
    m_dynamicLayout.ReleaseScene();
}

FrontendEx::FexMenuWindow* FeCharaMakingWarehouse::GetDialogHost() const {
    // The top page's window runs only while the top page does: with the name entry alone, the
    // dialogs go on the scene's window, over the page.
    if (IsTopPageActive()) {
        if (FrontendEx::FexMenuWindow* window = GetTopPageWindow()) return window;
    }
    return m_scene;
}

FeGroupBase* FeCharaMakingWarehouse::GetNameEntryPage() const { return m_groups.nameEntry; }
