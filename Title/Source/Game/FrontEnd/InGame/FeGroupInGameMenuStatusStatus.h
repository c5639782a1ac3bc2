// The status page of the in-game menu (group 14 of its warehouse): 47 values of the player (level,
// attributes and the derived combat values) with their labels, over scene 7 of the menu layout.
// The values are filled again every frame, so equipment changed elsewhere shows at once. Button
// 0x4000 opens the icon help over the value rows; a pointer click off the background frame
// cancels the page.
//
// Contract: main thread only; the warehouse and the values source outlive the page. Without a
// layout the fills do nothing; a missing row part gets no text and a missing help object no
// icon-help entry. FillValues is O(47).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeGroupCell.h"
#include "Title/Source/Game/FrontEnd/InGame/FeEquipInfoSource.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameIconHelp.h"

class FeComponentBase;
class FeInGameMenuWarehouse;

// What the page shows: the player's level, two values of its game data, the currency the next
// level costs (and whether every attribute is at its maximum, which leaves no next level), and the
// combat-status and equipment-sum records.
struct FeStatusPageValues {
    zk_int32 level = 0;
    zk_int32 valueA = 0;
    zk_int32 levelCost = 0;
    zk_int32 valueB = 0;
    // The first ten attributes, as the level-up check reads them.
    zk_int16 attributes[10] = {};
    FeCombatStatus combat;
    FeEquipmentSumStatus sum;
};

class FeStatusPageSource {
public:
    virtual ~FeStatusPageSource() = default;
    virtual void Fill(FeStatusPageValues& out) const = 0;
    // The running game's answers: the local player through FeLocalPlayerAccessor and the
    // equipment panel's game source (zeros without a player).
    static const FeStatusPageSource& Game();
};

// One row of the page: its element, the value (an integer or the bits of a float) and the label.
struct FeMenuValueRow {
    zk_uint32 element = 0;
    zk_uint32 value = 0;
    zk_uint8 isInteger = 1;
    zk_int32 labelId = 0;
};

class FeGroupInGameMenuStatusStatus : public FrontendEx::FexGroupList<FeGroupListUD> {
public:
    typedef FrontendEx::FexGroupList<FeGroupListUD> ListBase;

    static constexpr zk_int32 kPageNumber = 7;
    static constexpr zk_int32 kRowCount = 47;
    static constexpr zk_int32 kIconHelpCount = 47;
    static constexpr zk_int32 kItemId = 57;
    static constexpr zk_uint32 kClickBit = 0x2000;
    static constexpr zk_int32 kSoundCancel = 3;
    static constexpr zk_int32 kPlaceholderText = 650;
    static constexpr zk_int16 kAttributeMaximum = 99;
    // Rows 1-4 sit under the upper part, the others under the lower one.
    static constexpr zk_uint32 kUpperPart = 2010221;
    static constexpr zk_uint32 kLowerPart = 2010220;
    static constexpr zk_uint32 kLabelPart = 99992800;
    static constexpr zk_uint32 kValuePart = 99992810;
    static constexpr zk_uint32 kText = 99990002;

    // source: the player's values (null: the running game's).
    explicit FeGroupInGameMenuStatusStatus(FeInGameMenuWarehouse* warehouse, const FeStatusPageSource* source = nullptr);
    ~FeGroupInGameMenuStatusStatus() override;

    // ---- Group hooks
    // One button (id 57 over warehouse slot 57), the current id 57; then the icon help's Setup.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void AfterInput(zk_float32 frameTime) override;
    void OnCancel() override;
    void OnButton4000() override;
    void OnOpen() override;
    void OnOpenPrepare() override;
    void OnClose() override;
    // The key guide: the icon help (0x4000) and back.
    const FrontendEx::FexCommandList* GetCommandList() const override { return &m_commands; }

    // ---- Page operations
    // The 47 rows of the values (row 3: -1 when every attribute is at its maximum).
    static void BuildRows(const FeStatusPageValues& values, FeMenuValueRow (&rows)[kRowCount]);
    // The value text of a row: the placeholder message for a negative integer or a float below
    // -1.1920929e-7, else "%d" / "%2.1f".
    static void FormatRowValue(const FeMenuValueRow& row, zk_wchar* out, zk_int32 capacity);
    static bool AllAttributesAtMaximum(const FeStatusPageValues& values);
    // Writes every row's label and value into the page's layout.
    void FillValues();
    // Hands the 47 help objects of the layout to the icon help.
    void SetIconHelpEntries();

    FeGroupInGameIconHelp& GetIconHelp() { return m_iconHelp; }
    bool IsIconHelpActive() const { return m_iconHelp.IsActiveNext(); }
    // The window takes input while the icon help is not up.
    bool TakesInput() const { return !IsIconHelpActive(); }

protected:
    // The pointer is on the menu background's frame; off it (or without a background) a click
    // cancels the page.
    virtual bool IsPointerOnFrame(zk_float32 x, zk_float32 y) const;

private:
    FeComponentBase* FindPart(std::initializer_list<zk_uint32> path);
    void SetSlotText(zk_int32 slot, const zk_wchar* text);
    void SetHelpLines(zk_int32 first, zk_int32 second);
    bool IsCommonHelpShown() const;

    FeInGameMenuWarehouse* m_warehouse;
    const FeStatusPageSource* m_source;
    FrontendEx::FexLayoutSceneHolder m_scene;
    FeGroupInGameIconHelp m_iconHelp;
    FrontendEx::FexCommandList m_commands;
};
