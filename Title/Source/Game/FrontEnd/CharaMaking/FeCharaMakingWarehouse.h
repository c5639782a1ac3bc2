// What one character-making session owns: the frame's menu input (from the base), the scene and
// its layout (the layout source of every character-making dialog), a dynamic layout scene over it,
// the pages of character making (the group block), the command list and the preview set.
// Everything is made with the scene and destroyed with it, so every start begins afresh.
//
// The pages are made on the allocator given, in the block's order: top page, name entry, left
// list, detail tab, gauge, palette, large slot, equipment display, montage. The top page,
// equipment display, gauge, palette and montage come from CreatePageGroups / DestroyPageGroups
// (FeCharaMakingWarehouseGroups.cpp), which also answer the calls the command list makes of them.
//
// Contract: main thread only; O(groups) to build and tear down, O(1) otherwise.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingCmdList.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingGamePreviewWorld.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPreview.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"

namespace ZKKR {
class ZKAllocator;
}
namespace FrontendEx {
class FexMenuWindow;
}
class FeGroupBase;
class FeGroupCreateNameEntry;
class FeGroupCharaMakingTop;
class FeGroupCharaMakingLeftList;
class FeGroupCharaMakingDetailTab;
class FeGroupCharaMakingHorizontalGauge;
class FeGroupCharaMakingPalette;
class FeGroupCharaMakingLargeSlot;
class FeGroupCharaMakingEquipDisplay;
class FeGroupCharaMakingMontage;
class FeSceneTestCharaMaking;

// The pages and the layout holder they all receive.
struct FeCharaMakingGroupBlock {
    FeGroupCharaMakingTop* top = nullptr;
    FeGroupCreateNameEntry* nameEntry = nullptr;
    FeGroupCharaMakingLeftList* leftList = nullptr;
    FeGroupCharaMakingDetailTab* detailTab = nullptr;
    FeGroupCharaMakingHorizontalGauge* gauge = nullptr;
    FeGroupCharaMakingPalette* palette = nullptr;
    FeGroupCharaMakingLargeSlot* largeSlot = nullptr;
    FeGroupCharaMakingEquipDisplay* equipDisplay = nullptr;
    FeGroupCharaMakingMontage* montage = nullptr;
    FrontendEx::FexLayoutSceneHolder holder;
};

class FeCharaMakingWarehouse : public FeWarehouseBase {
public:
    // scene: the owning scene (its layout is the dialogs' layout source; none allowed in tests).
    // allocator: where the pages are made (none: no pages).
    FeCharaMakingWarehouse(FeSceneTestCharaMaking* scene, ZKKR::ZKAllocator* allocator, FeManager* manager = nullptr);
    ~FeCharaMakingWarehouse() override;

    FeSceneTestCharaMaking* GetScene() const { return m_scene; }
    // The scene's layout proxy (null without a scene).
    FrontendEx::FexLayoutSceneProxy* GetLayoutProxy() const { return m_layoutProxy; }
    FrontendEx::FexDynamicLayoutScene& GetDynamicLayout() { return m_dynamicLayout; }
    // The menu window the dialogs run on: the top page's while it is active, else the scene's.
    FrontendEx::FexMenuWindow* GetDialogHost() const;
    FeCharaMakingGroupBlock& GetGroupBlock() { return m_groups; }
    const FeCharaMakingGroupBlock& GetGroupBlock() const { return m_groups; }
    FeCharaMakingCmdList& GetCmdList() { return m_cmdList; }
    FeCharaMakingPreview& GetPreview() { return m_preview; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // ---- The pages' side (FeCharaMakingWarehouseGroups.cpp)
    FeGroupBase* GetTopPage() const;
    FeGroupBase* GetNameEntryPage() const;
    FeGroupBase* GetEquipDisplayPage() const;
    // The top page's menu window (null without one).
    FrontendEx::FexMenuWindow* GetTopPageWindow() const;
    void ShowClassAndGift(zk_int32 classValue, zk_int32 giftValue);
    void BeginTopPageFinish();
    bool IsTopPageActive() const;

private:
    void CreatePageGroups();
    void DestroyPageGroups();

    FeSceneTestCharaMaking* m_scene;
    FrontendEx::FexLayoutSceneProxy* m_layoutProxy;
    FrontendEx::FexDynamicLayoutScene m_dynamicLayout;
    ZKKR::ZKAllocator* m_allocator;
    FeCharaMakingGroupBlock m_groups;
    // The preview set talks to the game through this world unless another is set on it.
    FeCharaMakingGamePreviewWorld m_previewWorld;
    FeCharaMakingPreview m_preview;
    FeCharaMakingCmdList m_cmdList;
};
