// The information panel beside both equipment pages. View 0 is the item page of the slot's
// equipment category (weapons, armour, arrows and bolts, rings) with the item's values; views 1 and
// 2 show the player's attributes and derived values. On the top page (ShowItem) it shows the
// equipped item with each weapon value split into base value and the player's bonus; on the item
// equip page (ShowComparison) it compares the equipped item with the candidate under the cursor,
// colouring each new value better, worse or unchanged, and computes the player's values with the
// candidate through an equipment status simulation. It also feeds its page's icon help and the
// menu frame's equipment-load preview.
//
// Contract: main thread only. While hidden the panel has no layout scene and every display
// operation returns at once. ShowComparison builds and releases one equipment status simulation
// per call (it follows the game's state); it writes the item rows only when the candidate changed
// or the rows were reset, the player rows on every call: O(rows) text writes a frame.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeGroupSemiautoSettingBase.h"

class FeComponentBase;
class FeEquipInfoSource;
class FeGroupInGameIconHelp;
class FeInGameMenuWarehouse;
class IngameEquipMenuComponent;
struct FeCombatStatus;
struct FeEquipmentSumStatus;
struct FeItemData;
struct FeItemSlotKey;

// A front-end wide string of the format with one real (passed as a double); empty for no format.
ZKTX::ZKWString FeFormatRealText(const zk_wchar* format, zk_float32 value);

class FeGroupInGameMenuEquipInfomationStatus : public FeGroupSemiautoSettingBaseMaxInGameBuffer {
public:
    static constexpr zk_uint32 kLayoutIndex = 25;
    static constexpr zk_int32 kLayoutPriority = 2;
    static constexpr zk_uint32 kRoot = 2010241;
    static constexpr zk_uint32 kTitleBar = 2010333;
    static constexpr zk_uint32 kFirstRow = 2010181;
    static constexpr zk_int32 kRowCount = 26;
    // The children of a row.
    static constexpr zk_uint32 kCurrent = 2010181;
    static constexpr zk_uint32 kArrow = 2010182;
    static constexpr zk_uint32 kNewValue = 2010183;
    static constexpr zk_uint32 kBonus = 2010184;
    // The children of a row's new value.
    static constexpr zk_uint32 kNewSame = 2010181;
    static constexpr zk_uint32 kNewWorse = 2010182;
    static constexpr zk_uint32 kNewBetter = 2010183;
    static constexpr zk_uint32 kText = 99990002;
    static constexpr zk_uint32 kAnimOpen = 102;
    static constexpr zk_uint32 kAnimClose = 104;
    static constexpr zk_uint32 kAnimSame = 103;
    static constexpr zk_uint32 kAnimWorse = 152;
    static constexpr zk_uint32 kAnimBetter = 153;
    static constexpr zk_int32 kCycleSound = 100000002;
    static constexpr zk_uint8 kNoSlotKind = 255;
    static constexpr zk_int32 kNoPage = 999;
    // View part table indexes of the player views.
    static constexpr zk_int32 kAttributeView = 1;
    static constexpr zk_int32 kDerivedView = 2;
    static constexpr zk_int32 kViewPartCount = 6;
    static constexpr zk_int32 kAttackTypeCapacity = 64;

    // layout: the warehouse's menu layout; the warehouse (may be none) takes the load preview; the
    // source (null: the running game's) answers the player's values.
    FeGroupInGameMenuEquipInfomationStatus(FrontendEx::FexLayoutResourceProxy* layout,
                                           FeInGameMenuWarehouse* warehouse, IngameEquipMenuComponent* component,
                                           FeEquipInfoSource* source = nullptr);
    ~FeGroupInGameMenuEquipInfomationStatus() override;

    // The view part of a table index (0-5); 0 outside.
    static zk_uint32 ViewPart(zk_int32 index);

    // The equipment category (0 weapons, 1 armour, 2 rings, 3 arrows and bolts) picks the page.
    void SetSlotKind(zk_uint8 category);
    void RefreshTitle();
    void Show();
    void Hide();
    void CycleView();
    // Hands the row parts of the current view part to the icon help, keeping keepCount entries.
    void RefreshIconHelp(zk_int32 keepCount);
    // Top page: the item (may be empty) with its bonus split.
    void ShowItem(const FeItemSlotKey& item);
    // Item equip page: the equipped item against the candidate.
    void ShowComparison(const FeItemSlotKey& equipped, const FeItemSlotKey& candidate);
    // SetSlotKind with the slot's category, ShowItem, RefreshIconHelp keeping 0.
    void ShowSlotItem(zk_int32 slot, const FeItemSlotKey& item);

    virtual void BuildAttackTypeText(const FeItemData& item);

    // The slot the simulation puts the candidate in (the top page's focused slot).
    void SetComparisonSlot(zk_int32 slot) { m_comparisonSlot = slot; }
    void SetIconHelp(FeGroupInGameIconHelp* iconHelp) { m_iconHelp = iconHelp; }
    void SetWarehouse(FeInGameMenuWarehouse* warehouse) { m_warehouse = warehouse; }

    zk_uint8 GetSlotKind() const { return m_slotKind; }
    zk_int32 GetPage() const { return m_page; }
    zk_int32 GetView() const { return m_view; }
    bool IsShown() const { return m_shown != 0; }
    bool IsFilled() const { return m_filled != 0; }
    zk_int16 GetLastShown() const { return m_lastShown; }
    const zk_wchar* GetIndicator() const { return m_indicator; }
    const zk_wchar* GetAttackTypeText() const { return m_attackType; }
    FrontendEx::FexDynamicLayoutScene& GetScene() { return m_scene; }
    IngameEquipMenuComponent* GetComponent() const { return m_component; }

    // The cell writers: the new value of the row plays the look, its child takes the text.
    void WriteBetter(zk_int32 viewIndex, zk_int32 row, const zk_wchar* text);
    void WriteWorse(zk_int32 viewIndex, zk_int32 row, const zk_wchar* text);
    void WriteSame(zk_int32 viewIndex, zk_int32 row, const zk_wchar* text);

private:
    // The view part table index of the page (0, 3, 4, 5; -1 for none) and of the shown view.
    zk_int32 PageViewIndex() const;
    zk_int32 CurrentIndex() const { return m_view != 0 ? m_view : m_page; }
    bool HasScene() const { return m_scene.HasScene(); }
    void SetTextAt(std::initializer_list<zk_uint32> path, const zk_wchar* text);
    void PlayAt(std::initializer_list<zk_uint32> path, zk_uint32 label);
    FeComponentBase* FindAt(std::initializer_list<zk_uint32> path);
    void SetCurrent(zk_int32 viewIndex, zk_int32 row, const zk_wchar* text);
    void SetArrow(zk_int32 viewIndex, zk_int32 row, const zk_wchar* text);
    void SetBonus(zk_int32 viewIndex, zk_int32 row, const zk_wchar* text, zk_uint32 label, zk_uint32 part);
    void WriteLook(zk_int32 viewIndex, zk_int32 row, zk_uint32 label, zk_uint32 child, const zk_wchar* text);
    void WriteIndicator();
    void WriteTitle();
    // The three view parts of the page: every row's arrow, new values and bonus emptied (and the
    // current value with clearCurrent).
    void ResetRows(bool clearCurrent);
    void ShowTypeTexts(const FeItemData& item);
    void ShowDurability(const FeItemData& item, zk_int32 length);
    void ShowPlayerRows(const FeCombatStatus& combat, const FeEquipmentSumStatus& sum);
    void ShowAttributeRows(const FeCombatStatus& current, const FeCombatStatus& next);
    void ShowSumRows(const FeCombatStatus& currentCombat, const FeEquipmentSumStatus& currentSum,
                     const FeCombatStatus& nextCombat, const FeEquipmentSumStatus& nextSum);
    // One compared value: unchanged (when sameWriter), better when next is above current, else
    // worse; the arrow when it changed or always.
    void CompareValue(zk_int32 viewIndex, zk_int32 row, zk_float32 current, zk_float32 next, const zk_wchar* text,
                      bool writeSame);
    FeEquipInfoSource* Source() const;

    FrontendEx::FexDynamicLayoutScene m_scene;
    zk_uint8 m_slotKind = kNoSlotKind;
    zk_int32 m_page = 0;
    zk_int32 m_view = 0;
    zk_int16 m_lastShown = -1;
    zk_wchar m_indicator[4] = {u'1', u'/', u'3', 0};
    zk_wchar m_attackType[kAttackTypeCapacity] = {};
    IngameEquipMenuComponent* m_component;
    FeInGameMenuWarehouse* m_warehouse;
    zk_uint8 m_filled = 0;
    zk_uint8 m_shown = 0;
    FeEquipInfoSource* m_source;
    FeGroupInGameIconHelp* m_iconHelp = nullptr;
    zk_int32 m_comparisonSlot = -1;
    // The eight attack-type texts, fetched on first use.
    ZKTX::ZKWString m_attackTypeNames[8];
    zk_uint8 m_attackTypesFetched = 0;
};
