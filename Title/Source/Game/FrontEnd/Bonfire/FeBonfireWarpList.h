// The travel command's two lists: the areas on the left and the bonfires of the current area on
// the right, as the bonfire event manager lists them (in its order; nothing is kept between
// openings). Choosing a discovered bonfire asks the bonfire event for the warp there and waits for
// it; from then on the bonfire list ignores the player (the warp takes the menu down). An
// undiscovered area or bonfire is drawn with colour 122, named "bofire" 89999 and refuses the
// decide button with sound 100000025.
//
// Both lists draw on the warp scene (layout 2 of the bonfire binder) the area list is given: the
// area cells and the bonfire rows (colour, icon, mark, level), the title, the help pair on the two
// header texts, and the current entry's name, label and value texts.
//
// Contract: main thread only; both lists live in the bonfire warehouse and run on its scene's
// menu window. At most 96 areas and 32 bonfires are kept (a longer list is cut there); 10 bonfire
// rows are shown, and as many area rows as the scene has cells (at most 15). O(entries) per
// listing, O(rows) per drawing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FrontendEx {
class ComponentPath;
class FexDynamicLayoutScene;
class FexMenuWindow;
}

struct WarpAreaEntry {
    // Also the id of the area's name and icon.
    zk_int32 areaId = 0;
    zk_uint8 discovered = 0;
    zk_uint8 order = 0;
};

struct WarpBonfireEntry {
    zk_uint16 bonfireId = 0;
    zk_uint8 discovered = 0;
    zk_uint8 level = 0;
    zk_uint8 order = 0;
};

namespace FeBonfireWarpRules {
constexpr zk_int32 kAreaCapacity = 96;
constexpr zk_int32 kBonfireCapacity = 32;
constexpr zk_int32 kVisibleRows = 10;
constexpr zk_int32 kDiscoveredColour = 112;
constexpr zk_int32 kUndiscoveredColour = 122;
constexpr zk_int32 kAreaIconKind = 13;
constexpr zk_int32 kBonfireIconKind = 14;
constexpr zk_int32 kDecideSound = 2;
constexpr zk_int32 kRefuseSound = 100000025;
constexpr zk_int32 kBonfireCategory = 11;
constexpr zk_int32 kUndiscoveredName = 89999;
constexpr zk_int32 kLevelLabel = 80100;
constexpr zk_int32 kMapNameCategory = 5;
constexpr zk_int32 kBonfireNameCategory = 18;
// The help pairs of the area list and of the bonfire list.
constexpr zk_int32 kAreaHelp[2] = {89001, 89901};
constexpr zk_int32 kBonfireHelp[2] = {89002, 89902};
// The most area rows a scene can show (the grid's row limit).
constexpr zk_int32 kMaxAreaRows = 15;
// Parts of the warp scene. A cell's id is 99992000 + 32 x row (one column).
constexpr zk_uint32 kCellIdBase = 99992000;
constexpr zk_uint32 kCellRowStride = 32;
// The text parts: 0 name, 1 label, 2 value; the title; the header texts 0 and 1.
FrontendEx::ComponentPath GetTextPath(zk_int32 n);
FrontendEx::ComponentPath GetTitlePath();
FrontendEx::ComponentPath GetHeaderPath(zk_int32 n);
// Area row r: the cell (99992544, 99992544, cell, 99992545), its colour and icon part (99992544
// below it) and its mark (99992546 below it).
FrontendEx::ComponentPath GetAreaCellPath(zk_int32 row);
// Bonfire row r: the row part (99992545, cell, 99992544, its colour and icon), its mark (99992546
// beside it) and its level (the text of 99992610 beside it).
FrontendEx::ComponentPath GetBonfireRowPath(zk_int32 row);
FrontendEx::ComponentPath GetBonfireMarkPath(zk_int32 row);
FrontendEx::ComponentPath GetBonfireLevelPath(zk_int32 row);
}  // namespace FeBonfireWarpRules

// What a row of either list shows.
struct FeWarpRow {
    bool shown = false;
    zk_int32 colour = 0;
    zk_int32 iconKind = 0;
    zk_int32 iconId = 0;
    bool mark = false;
    // The bonfire's level (bonfire rows only).
    zk_int32 level = 0;
};

class FeGroupTestBonfireTransitionTop;

class FeGroupTestBonfireTransitionList : public FeGroupBase {
public:
    explicit FeGroupTestBonfireTransitionList(FeGroupTestBonfireTransitionTop* owner) : m_owner(owner) {}

    // Copies at most 32 entries (a longer list is cut: the rest would overrun the list).
    void SetBonfires(const WarpBonfireEntry* entries, zk_int32 count);
    zk_int32 GetCount() const { return m_count; }
    const WarpBonfireEntry& GetEntry(zk_int32 index) const { return m_entries[index]; }
    zk_int32 GetCursor() const { return m_cursor; }
    // Row 0-9 of the shown rows.
    FeWarpRow GetRow(zk_int32 row) const;
    // The current bonfire's name: "BonfireName" when discovered, else "bofire" 89999.
    FeTextId GetNameText() const;
    bool IsWarpRequested() const { return m_busy != 0; }
    void SetMenuWindow(FrontendEx::FexMenuWindow* window) { m_window = window; }
    // The ten rows on the owner's scene.
    void DrawRows();

    // While a warp is asked for the player's input goes nowhere.
    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    // The current bonfire's name, "bofire" 80100 and its level on the owner's text parts.
    void AfterInput(zk_float32 frameTime) override;
    bool IsBusy() const override { return false; }
    void OnOpen() override;
    void OnClose() override;
    void OnDirection(const FeMenuInput& input) override;
    void OnDecide() override;
    void OnCancel() override { Close(); }

private:
    FeGroupTestBonfireTransitionTop* m_owner;
    FrontendEx::FexMenuWindow* m_window = nullptr;
    WarpBonfireEntry m_entries[FeBonfireWarpRules::kBonfireCapacity];
    zk_int32 m_count = 0;
    zk_int32 m_cursor = 0;
    zk_int32 m_top = 0;
    zk_uint8 m_busy = 0;
};

class FeGroupTestBonfireTransitionTop : public FeGroupBase {
public:
    FeGroupTestBonfireTransitionTop();

    // The window the lists run on and the bonfire the menu was opened at (for its title).
    void SetMenuWindow(FrontendEx::FexMenuWindow* window);
    void SetBonfireId(zk_int32 bonfireId) { m_bonfireId = bonfireId; }
    // The warp scene both lists draw on (borrowed; null: nothing is drawn).
    void SetScene(FrontendEx::FexDynamicLayoutScene* scene) { m_scene = scene; }
    FrontendEx::FexDynamicLayoutScene* GetScene() const { return m_scene; }
    // The first area shown in row 0.
    zk_int32 GetTopRow() const { return m_top; }

    // The areas from the bonfire event manager (none without one), the cursor at 0 and the
    // bonfires of the first area handed to the bonfire list.
    void LoadAreas();
    zk_int32 GetCount() const { return m_count; }
    const WarpAreaEntry& GetEntry(zk_int32 index) const { return m_entries[index]; }
    zk_int32 GetCursor() const { return m_cursor; }
    // Moves the cursor (kept inside the list) and reloads the bonfires.
    void MoveCursor(zk_int32 index);
    FeWarpRow GetRow(zk_int32 index) const;
    // Area id 0: the common placeholder; discovered: "MapName"; else "bofire" 89999.
    FeTextId GetNameText() const;
    FeTextId GetTitle() const { return FeTextId{FeBonfireWarpRules::kBonfireNameCategory, m_bonfireId}; }
    // The help pair shown: the area list's, or the bonfire list's while that is open.
    const zk_int32* GetHelp() const { return m_help; }
    // Stores the pair and writes it on the two header texts.
    void SetHelp(const zk_int32 (&help)[2]);
    bool IsBonfireListActive() const { return m_list.IsActiveNext(); }
    FeGroupTestBonfireTransitionList& GetBonfireList() { return m_list; }
    // The area rows on the scene (the view follows the cursor).
    void RefreshAreas();

    // A click on an area cell (while the bonfire list is closed) puts the cursor on that area;
    // then the group's own update.
    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    // The shown area row under the point (screen pixels) that holds an area; -1 otherwise.
    zk_int32 HitAreaRow(zk_float32 x, zk_float32 y);
    bool IsBusy() const override { return false; }
    // The current area's name on the name text; the label and value texts empty.
    void AfterInput(zk_float32 frameTime) override;
    void OnOpen() override;
    void OnClose() override;
    void OnDirection(const FeMenuInput& input) override;
    void OnDecide() override;
    void OnCancel() override { Close(); }

private:
    void LoadBonfires();
    zk_int32 CountAreaRows();

    FrontendEx::FexMenuWindow* m_window = nullptr;
    FrontendEx::FexDynamicLayoutScene* m_scene = nullptr;
    FeGroupTestBonfireTransitionList m_list;
    WarpAreaEntry m_entries[FeBonfireWarpRules::kAreaCapacity];
    zk_int32 m_count = 0;
    zk_int32 m_cursor = 0;
    zk_int32 m_top = 0;
    zk_int32 m_bonfireId = 0;
    zk_int32 m_help[2] = {0, 0};
};
