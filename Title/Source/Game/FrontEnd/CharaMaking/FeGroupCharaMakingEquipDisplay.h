// The character-making equipment display: the starting status values and starting items of the
// chosen class and gift (the gift's items follow the class's last item of each list that takes
// them, cut off at the list's end), and an icon help over the status rows. It is open while the
// base menu runs.
//
// Contract: main thread only; built once with the warehouse. ShowClassAndGift costs two row
// look-ups and about forty part updates.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexIconHelpDialogBase.h"

class FeCharaMakingWarehouse;
namespace FrontendEx {
class FexLayoutSceneProxy;
}

// The icon help over the display's status rows (the icon help dialog's mode): at most 64 entries of
// an anchor part and a help text id; cancel or a click closes it with the cancel sound.
class FeGroupCharaMakingIconHelp : public FrontendEx::FexIconHelpDialogBase {
public:
    static constexpr zk_int32 kEntryCapacity = kMaxEntries;

    FeGroupCharaMakingIconHelp() : FexIconHelpDialogBase(nullptr) {}

    void ClearEntries() { SetEntries(nullptr, 0); }
    // False when the list is full or the anchor does not resolve.
    bool AddEntry(const FrontendEx::SceneObjProxy& anchor, zk_int32 textId);

    void OnCancel() override;
};

class FeGroupCharaMakingEquipDisplay : public FrontendEx::FexGroupList<FeGroupListUD> {
public:
    static constexpr zk_uint32 kButtonPart = 99992553;
    static constexpr zk_uint32 kRowRootPart = 99992544;
    static constexpr zk_int32 kStatusRowCount = 10;
    static constexpr zk_int32 kItemIconKind = 6;
    // Room for every byte the display reads of a status row.
    static constexpr zk_size_t kRowBytes = 296;

    FeGroupCharaMakingEquipDisplay(FeCharaMakingWarehouse* warehouse, FrontendEx::FexLayoutSceneProxy* layout);

    void OnFirstOpen() override;
    void OnOpen() override;
    void OnClose() override;

    // Stores both values, merges the gift's items into the class's lists and fills the rows.
    void ShowClassAndGift(zk_int32 classValue, zk_int32 giftValue);
    void OpenIconHelp();
    bool CanOpenIconHelp() const;

    // The status row the display shows: the class's, with the gift's items merged in.
    const zk_uint8* GetMergedRow() const { return m_row; }
    zk_int32 GetClassValue() const { return m_classValue; }
    zk_int32 GetGiftValue() const { return m_giftValue; }
    FeGroupCharaMakingIconHelp& GetIconHelp() { return m_iconHelp; }
    // Items that leave their cell hidden.
    static bool IsHiddenItem(zk_int32 itemId);
    // Merges the gift's list into the class's list of count entries at the offset.
    static void MergeList(zk_uint8* classRow, const zk_uint8* giftRow, zk_size_t giftSize, zk_size_t offset,
                          zk_int32 count);

private:
    FrontendEx::SceneObjProxy RowPart(const FrontendEx::ComponentPath& path) const;
    void FillRows();
    void FillIconHelp();

    FeCharaMakingWarehouse* m_warehouse;
    FrontendEx::FexLayoutSceneProxy* m_layout;
    zk_int32 m_classValue = 0;
    zk_int32 m_giftValue = 0;
    zk_uint8 m_row[kRowBytes] = {};
    FeGroupCharaMakingIconHelp m_iconHelp;
};
