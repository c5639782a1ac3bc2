// The status information page: a character card with the name, three descriptive texts, level
// and ten attributes, the icons of 42 equipped items and two rendered pictures of the character.
// Everything it shows comes from the snapshot it is made with, so the same page shows the local
// player (live or as saved) or another player from the 400-byte character record a ranking entry
// carries. Another player's record is outside input: a short record is refused, every item id
// the item tables do not know becomes 0 and every appearance value is clamped to its parameter
// range before any preview sees it; the name is shown as plain text ("#" doubled).
//
// Contract: main thread only; made on the front end's allocator for one opening. The snapshot is
// copied; the sources (GetFeStatusInfoSources) outlive the page. A frame is O(1); ApplyRows is
// O(rows).
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/FeGroupCell.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameIconHelp.h"

class FeWarehouseBase;

struct FeStatusInfoRow {
    static constexpr zk_int32 kNoIndex = static_cast<zk_int32>(0x80000000u);
    zk_int32 index = kNoIndex;
    zk_int32 value = 0;
    std::u16string text;
    zk_uint8 flag = 0;
};

struct FeStatusInfoSnapshot {
    static constexpr zk_uint32 kRecordSize = 400;
    static constexpr zk_int32 kMaxRows = 57;
    static constexpr zk_int32 kKindRecord = 3;
    static constexpr zk_int32 kSlotCount = 52;
    static constexpr zk_uint32 kAppearanceSize = 160;
    static constexpr zk_uint32 kItemsAt = 164;
    static constexpr zk_uint32 kAttributesAt = 372;
    static constexpr zk_uint32 kLevelAt = 394;
    static constexpr zk_uint32 kTextNumberAt = 396;
    static constexpr zk_uint32 kOriginAt = 398;
    static constexpr zk_uint32 kFlagAt = 399;
    static constexpr zk_int32 kModeLive = 1;
    static constexpr zk_int32 kModeSaved = 2;
    static constexpr zk_int32 kModeRecord = 3;

    zk_int32 kind = 0;
    zk_uint8 record[kRecordSize] = {};
    FeStatusInfoRow rows[kMaxRows];
    zk_int32 rowCount = 0;
    zk_int32 mode = 0;

    // Appends a row made by the row makers (flag 1); false once the snapshot is full.
    bool AddRow(zk_int32 index, zk_int32 value, const std::u16string& text);
    bool AddNumberRow(zk_int32 index, zk_int32 value);
    // The first row of the index, else an empty row (index 0x80000000, value 0, empty text).
    const FeStatusInfoRow& FindRow(zk_int32 index) const;
    // The item id of the record's equipment slot (0 outside 0-51).
    zk_int32 GetRecordItem(zk_int32 slot) const;

    // Rows 0-14 of the local player (kind 0, a zero record).
    static FeStatusInfoSnapshot FromLocalPlayer();
    // Rows 1-14 of a received record, after the record is checked (see the file comment): false,
    // with the empty snapshot, for fewer than 400 bytes.
    static bool FromCharacterRecord(const zk_uint8* data, zk_size_t size, FeStatusInfoSnapshot& out);
    // Rows 15-56, one per equipment slot in the card's order, by the mode (1 live, 2 saved, 3 the
    // record's items).
    static void AddEquipmentRows(FeStatusInfoSnapshot& snapshot, zk_int32 mode, const zk_uint8* record);
    static FeStatusInfoSnapshot MakeLive();
    static FeStatusInfoSnapshot MakeSaved();
    // Another player's card: the checked record (kind 3, mode 3), the name as plain text in row 0
    // and the record's equipment rows; false for a short record.
    static bool ForOtherPlayer(const zk_uint8* data, zk_size_t size, const zk_wchar* name, FeStatusInfoSnapshot& out);

    // The equipment slot of card row 15 + i (i 0-41) and the item category of a slot.
    static zk_int32 SlotOfEquipmentRow(zk_int32 i);
    static zk_int32 CategoryOfSlot(zk_int32 slot);
    // The text with every "#" doubled, so that no tag of it is read.
    static std::u16string PlainText(const zk_wchar* text);
};

// The card's icon help: its entries are the card's 14 labelled values (the three descriptive
// texts, the level and the ten attributes), taken from the card scene whenever it opens; values
// the scene lacks get no entry.
class FeGroupInGameMenuStatusInfoIconHelp : public FeGroupInGameIconHelp {
public:
    static constexpr zk_int32 kEntryCount = 14;

    explicit FeGroupInGameMenuStatusInfoIconHelp(FrontendEx::FexLayoutSceneProxy* card);
    void OnOpenPrepare() override;
    // The entries from the card scene (none without one).
    void BuildEntries();

private:
    FrontendEx::FexLayoutSceneProxy* m_card;
};

class FeGroupInGameMenuStatusInfo : public FrontendEx::FexGroupList<FeGroupGrid> {
public:
    static constexpr zk_int32 kCardBinder = 41;
    static constexpr zk_int32 kTextureBinder = 40;
    static constexpr zk_uint32 kBackgroundHit = 99993600;
    static constexpr zk_int32 kPreviewWidth[2] = {256, 240};
    static constexpr zk_int32 kPreviewHeight[2] = {364, 118};

    FeGroupInGameMenuStatusInfo(const FeStatusInfoSnapshot& snapshot, FeWarehouseBase* warehouse = nullptr);
    ~FeGroupInGameMenuStatusInfo() override;

    // The embedded icon help's items.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    // Loads binders 40 and 41, then SetUpPage.
    void OnOpen() override;
    void SetUpPage();
    void ApplyRows();
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    // Closes on a pending cancel; else steps the preview preparation.
    void AfterInput(zk_float32 frameTime) override;
    // Only marks the cancel: the page closes at its next AfterInput.
    void OnCancel() override { m_cancelRequested = 1; }
    void OnClose() override;
    void OnRelease() override;
    // Once the page is set up: the icon-help guide, the icon help until it closes, the page guide.
    void OnButton4000() override;
    // The key guide: the icon help (0x4000) and back.
    const FrontendEx::FexCommandList* GetCommandList() const override { return &m_commands; }
    // The key-guide lines of the frame scene: the page's (2409001 / 2409000 of category 7) or the
    // icon help's (2409011 / 2409010).
    void ShowPageGuide();
    void ShowIconHelpGuide();
    // The window takes input while the icon help is not up.
    bool TakesInput() const { return !m_iconHelp.IsActiveNext(); }
    FeGroupInGameMenuStatusInfoIconHelp& GetIconHelp() { return m_iconHelp; }
    void SetUpPreview(zk_int32 number);
    bool IsPreviewReady(zk_int32 number);
    void ShowPreviewTexture(zk_int32 number);
    void HidePreviews();
    // The preview type of a number: 2 and 3, or 4 and 5 for another player's card.
    zk_int32 PreviewType(zk_int32 number) const;

    const FeStatusInfoSnapshot& GetSnapshot() const { return m_snapshot; }
    zk_int32 GetPreviewNumber() const { return m_previewNumber; }
    zk_int32 GetPreviewState() const { return m_previewState; }
    bool IsCancelRequested() const { return m_cancelRequested != 0; }
    FrontendEx::FexDynamicLayoutScene& GetCardScene() { return m_card; }
    FrontendEx::FexDynamicLayoutScene& GetFrameScene() { return m_frame; }

private:
    FeWarehouseBase* m_warehouse;
    FrontendEx::FexLayoutBndResourceProxy m_cardBinder;
    FrontendEx::FexLayoutBndResourceProxy m_textureBinder;
    FrontendEx::FexDynamicLayoutScene m_card;
    FrontendEx::FexDynamicLayoutScene m_frame;
    zk_int32 m_previewNumber = 0;
    zk_int32 m_previewState = 0;
    zk_uint8 m_guard = 1;
    zk_uint8 m_cancelRequested = 0;
    zk_int32 m_loadResult = 0;
    FeStatusInfoSnapshot m_snapshot;
    FeGroupInGameMenuStatusInfoIconHelp m_iconHelp{&m_card};
    FrontendEx::FexCommandList m_commands;
};
