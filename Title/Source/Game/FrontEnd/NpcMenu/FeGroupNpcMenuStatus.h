// The status panel beside the NPC item menus, and the covenant list.
//
// The panel shows the player's values and, while an item is highlighted, the values with it:
// its mode follows the item's kind, each mode has its own first page, and each row compares
// only when the item's kind has that row group. The covenant list shows every covenant whose
// flag the player data has set, or says there is none and closes.
//
// Contract: main thread only; every operation is O(1) besides the 34 rows and 9 covenants.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class PlayerGameData;
namespace FrontendEx {
class ComponentPath;
class FexLayoutSceneProxy;
}  // namespace FrontendEx

// One row of the panel: its texts and the new value's animation (103 equal or no comparison,
// 152 lower, 153 higher).
struct FeStatusRow {
    zk_wchar current[8] = {};
    zk_wchar next[8] = {};
    zk_wchar arrow[4] = {};
    zk_int32 animation = 103;

    // current as a width-5 number; comparing, the new one and the arrow, else both empty.
    void SetValues(zk_int32 currentValue, zk_int32 newValue, bool compare);
};

class FeGroupNpcMenuStatus : public FeGroupBase {
public:
    static constexpr zk_int32 kModeNoItem = 4;
    static constexpr zk_int32 kPageSound = 100000002;
    static constexpr zk_int32 kMaxIconHelp = 64;
    // The rows of the first (kind 1) and second (kind 2) comparison groups.
    static constexpr zk_int32 kFirstGroupRows = 6;
    static constexpr zk_int32 kSecondGroupRows = 11;
    static constexpr zk_int32 kCompareRows = kFirstGroupRows + kSecondGroupRows;

    // The panel's parts: everything sits under the panel part; the rows of page one under 18010141,
    // those of page two under 18010142.
    static constexpr zk_uint32 kPanelPart = 18010116;
    static constexpr zk_uint32 kTitlePart = 18010114;
    static constexpr zk_uint32 kNamePartNow = 18010115;
    static constexpr zk_uint32 kNamePartWith = 18010144;
    static constexpr zk_uint32 kPageOnePart = 18010141;
    static constexpr zk_uint32 kPageTwoPart = 18010142;
    static constexpr zk_int32 kPageOneRows = 19;
    static constexpr zk_int32 kPageTwoRows = 15;

    // scene: where the panel draws (none: nothing is drawn).
    explicit FeGroupNpcMenuStatus(FrontendEx::FexLayoutSceneProxy* scene = nullptr) : m_scene(scene) { SelectPage(); }

    // The item names cleared, the title put on its part, the page selected (and drawn).
    void OnOpenBegin() override;
    void SetScene(FrontendEx::FexLayoutSceneProxy* scene) { m_scene = scene; }
    // The part of row n (in row order) of page 0 (one) or 1 (two); none outside the page's rows.
    static FrontendEx::ComponentPath RowPath(zk_int32 page, zk_int32 row);
    // A row's texts into its parts: the current value on 18010114, the new one on 18010123, which
    // plays the row's animation.
    void WriteRow(zk_int32 page, zk_int32 row, const FeStatusRow& values);
    // The item now and the previewed one, each name on both its variants (18010117, 18010118).
    void WriteItemNames(const zk_wchar* now, const zk_wchar* with);

    // With an item (kind -1: none) the mode by its kind; kinds beyond the table change nothing.
    void SetModeForItem(zk_int32 itemKind, bool reset);
    void NextPage();
    // The page animation of the mode and page, the counter text and the title.
    void SelectPage();
    // The comparison rows with the previewed item of the kind (-1: none): the first group
    // compares for kind 1, the second for kind 2.
    void UpdatePreview(zk_int32 itemKind, const zk_int32 (&now)[kCompareRows],
                       const zk_int32 (&with)[kCompareRows]);
    // The same, with the names of the item now and of the previewed one written first.
    void UpdatePreview(zk_int32 itemKind, const zk_int32 (&now)[kCompareRows], const zk_int32 (&with)[kCompareRows],
                       const zk_wchar* nameNow, const zk_wchar* nameWith);
    // The icon-help entry count of the current page's row table; a 65th entry is fatal.
    zk_int32 BuildIconHelp(const zk_uint8* rowTable, zk_int32 rows);

    // The page animation of a mode (0-4) and page (0-2), 0 outside; the title of an animation.
    static zk_int32 GetPageAnimationOf(zk_int32 mode, zk_int32 page);
    static FeTextId GetPageTitleOf(zk_int32 animation);

    zk_int32 GetMode() const { return m_mode; }
    zk_int32 GetPage() const { return m_page; }
    zk_int32 GetPageCount() const { return m_mode == kModeNoItem ? 2 : 3; }
    zk_int32 GetPageAnimation() const { return m_animation; }
    const zk_wchar* GetPageCounter() const { return m_counter; }
    const FeTextId& GetPageTitle() const { return m_title; }
    const FeStatusRow& GetCompareRow(zk_int32 n) const { return m_rows[n >= 0 && n < kCompareRows ? n : 0]; }

private:
    // The page animation on the panel part (none for 0) and the page title on the title part.
    void DrawPage();

    FrontendEx::FexLayoutSceneProxy* m_scene;
    // The animation the panel part plays now: selecting the same page again (the menus do it
    // every frame) does not start it over. -1: none drawn yet.
    zk_int32 m_drawnAnimation = -1;
    zk_int32 m_mode = kModeNoItem;
    zk_int32 m_page = 0;
    zk_int32 m_animation = 0;
    zk_wchar m_counter[4] = {};
    FeTextId m_title;
    FeStatusRow m_rows[kCompareRows];
};

class FeGroupNpcVowList : public FeGroupBase {
public:
    static constexpr zk_int32 kMaxEntries = 10;
    static constexpr zk_uint32 kCloseButtons = 0xA000;

    struct Entry {
        FeTextId name;
        zk_int32 iconId = 0;
        zk_uint8 rank = 0;
        zk_uint8 current = 0;
    };

    static constexpr zk_uint32 kFirstRowPart = 99992544;
    static constexpr zk_uint32 kOpenAnimation = 102;
    static constexpr zk_uint32 kCloseAnimation = 104;
    // The icon kind of a covenant's icon.
    static constexpr zk_int32 kIconKind = 16;

    // player: the data whose covenant flags are read (none: no covenant). scene: the list's
    // layout (none: nothing is drawn).
    explicit FeGroupNpcVowList(const PlayerGameData* player, FrontendEx::FexLayoutSceneProxy* scene = nullptr)
        : m_player(player), m_scene(scene) {}

    // Covenants 1-9 whose flag is set; false when there is none. With entries the list is drawn:
    // animation 102 on the layout, then each of the ten rows (part 99992544 + row) shown while it
    // holds an entry, with its name (99992608), rank (99992609) and icon (99992544, 99992545).
    bool BuildList();
    // Animation 104 on the layout.
    void OnClose() override;
    // Builds the list; with none, the caution (12, 99301) is pending and the list asks to close.
    void OnOpen() override;
    // A click or the 0x8000 button asks to close.
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void OnCancel() override { m_closeRequested = 1; }
    void AfterInput(zk_float32 frameTime) override;

    zk_int32 GetEntryCount() const { return m_count; }
    const Entry& GetEntry(zk_int32 n) const { return m_entries[n >= 0 && n < m_count ? n : 0]; }
    // The caution shown on opening (id 0: none).
    const FeTextId& GetCaution() const { return m_caution; }
    bool IsCloseRequested() const { return m_closeRequested != 0; }

private:
    void DrawList();

    const PlayerGameData* m_player;
    FrontendEx::FexLayoutSceneProxy* m_scene;
    Entry m_entries[kMaxEntries];
    zk_int32 m_count = 0;
    FeTextId m_caution;
    zk_uint8 m_closeRequested = 0;
};
