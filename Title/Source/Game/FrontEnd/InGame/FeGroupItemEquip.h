// The item equip page of the in-game menu: the list of the items that fit one equipment slot, with
// the information panel comparing the item equipped in the slot with the item under the cursor.
// Deciding (the 0x100 prompt or a click on the cursor's cell) runs the equip job of the slot; a
// successful equip plays the item's equip sound and closes the page, a refused one plays 100000025
// unless a caution dialog already spoke. A click on the panel's part 99993600 cycles its view.
//
// Contract: main thread only. The layout source and the warehouse outlive the page. Every frame
// runs the panel's comparison (one equipment status simulation built and released).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/InGame/ChrEquipmentAssembler.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameIconHelp.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuEquipInfomationStatus.h"
#include "Title/Source/Game/FrontEnd/InGame/FeIngameItemSelectMenu.h"
#include "Title/Source/Game/FrontEnd/InGame/IngameEquipMenuComponent.h"

class FeEquipInfoSource;
class FeInGameMenuWarehouse;

// The title id of the item equip page of the slot (category 7): rings 2211010, quick items
// 2211016, weapons 2211004-2211009, armour 2211000-2211003, ammunition 2211012-2211015, else 0.
zk_int32 FeItemEquipTitleOf(zk_int32 slot);

class FeGroupItemEquip : public FeIngameItemSelectMenu {
public:
    static constexpr zk_uint32 kDecideBit = 0x100;
    static constexpr zk_uint32 kClickBit = 0x2000;
    static constexpr zk_uint32 kPanelCyclePart = 99993600;
    static constexpr zk_int32 kSoundRefused = 100000025;
    static constexpr zk_int32 kHelpTextId = 2309010;

    // source: the panel's player values (null: the running game's).
    FeGroupItemEquip(FrontendEx::FexLayoutResourceProxy* layout, zk_int32 slot, FeInGameMenuWarehouse* warehouse,
                     FeEquipInfoSource* source = nullptr);
    ~FeGroupItemEquip() override;

    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    void OnOpen() override;
    void OnRelease() override;
    zk_uint8 GetCurrentCategory() const override;
    void RefreshItemList(ItemSelectDialog::SelectionPolicy policy) override;
    void RefreshView() override;

    // The decide prompt: the equip job of the cursor's item on the menu window.
    void EquipSelected();
    void OnEquipped();
    void OnEquipFailed();

    zk_int32 GetSlot() const { return m_slot; }
    ChrEquipmentAssembler& GetAssembler() { return m_assembler; }
    IngameEquipMenuComponent& GetEquipComponent() { return m_component; }
    FeGroupInGameMenuEquipInfomationStatus& GetPanel() { return m_panel; }
    FeGroupInGameIconHelp& GetIconHelp() { return m_iconHelp; }

private:
    static ItemMenuSetup MakeSetup(FrontendEx::FexLayoutResourceProxy* layout, zk_int32 slot);

    zk_int32 m_slot;
    ChrEquipmentAssembler m_assembler;
    FeGroupInGameIconHelp m_iconHelp;
    FeGroupInGameMenuEquipInfomationStatus m_panel;
    IngameEquipMenuComponent m_component;
};
