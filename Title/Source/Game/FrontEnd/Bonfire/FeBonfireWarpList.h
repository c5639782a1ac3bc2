// The travel command's two lists: the areas on the left and the bonfires of the current area on
// the right, as the bonfire event manager lists them (in its order; nothing is kept between
// openings). Choosing a discovered bonfire asks the bonfire event for the warp there and waits for
// it; from then on the bonfire list ignores the player (the warp takes the menu down). An
// undiscovered area or bonfire is drawn with colour 122, named "bofire" 89999 and refuses the
// decide button with sound 100000025.
//
// Both lists are grid lists over the warp scene (layout 2 of the bonfire binder) the area list is
// given: one cell button per cell the scene has, the cursor, scrolling (the view follows the
// cursor; a longer list scrolls under the cells), the pointer, and a command table (decide and
// cancel) for the key guide. They draw the area cells and the bonfire rows (colour, icon, mark,
// level), the title, the help pair on the two header texts, and the current entry's name, label
// and value texts. Without the scene's cells there is nothing to put the cursor on: it stays on
// the first entry.
//
// Contract: main thread only; both lists live in the bonfire warehouse and run on its scene's
// menu window; they must be made while the front end's dynamic heap exists (their cell layout and
// command table live there). At most 96 areas and 32 bonfires are kept (a longer list is cut
// there); 10 bonfire rows are drawn, and as many area rows as the scene has cells (at most 15).
// O(entries) per listing, O(cells) per drawing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobFactory.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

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
// Parts of the warp scene. A cell's id is 99992000 + column + 32 x row.
constexpr zk_uint32 kCellIdBase = 99992000;
constexpr zk_uint32 kCellRowStride = 32;
// The grids: cell path templates (the placeholder takes the cell's id) and list roots.
FrontendEx::ComponentPath GetAreaCellTemplate();
FrontendEx::ComponentPath GetAreaListRoot();
FrontendEx::ComponentPath GetBonfireCellTemplate();
FrontendEx::ComponentPath GetBonfireListRoot();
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

// The warp scene while it exists: both lists' cells are found through it, and nothing they draw
// brings a released scene back (only the area list's opening makes it).
class FeWarpSceneLink : public FrontendEx::FexLayoutSceneProxy {
public:
    void SetTarget(FrontendEx::FexDynamicLayoutScene* scene) { m_target = scene; }
    FrontendEx::FexDynamicLayoutScene* GetTarget() const { return m_target; }
    FeLayoutSceneLinked* GetScene() override;

private:
    FrontendEx::FexDynamicLayoutScene* m_target = nullptr;
};

// What both lists share: the grid over the warp scene, the command table (decide: "common"
// 10001, its sound left to the list; cancel: "common" 10002), the window they run on and the three
// text parts.
class FeGroupTestBonfireTransitionBase : public FrontendEx::FexGridControl, public FeInventoryJobFactory {
public:
    FeGroupTestBonfireTransitionBase(FeWarpSceneLink* scene, const FrontendEx::ComponentPath& cellTemplate,
                                     const FrontendEx::ComponentPath& rootPath);
    // Only the buttons go here: the scene may already be gone.
    ~FeGroupTestBonfireTransitionBase() override;

    const FrontendEx::FexCommandList* GetCommandList() const override { return &m_commands; }
    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override { return m_window; }
    // Undiscovered entries and a pending warp are the lists' own: they never hold the menu.
    bool IsBusy() const override { return false; }
    // The cells are built on the allocator while the scene exists (nothing otherwise).
    void SetupCells(ZKKR::ZKAllocator* allocator);
    void ReleaseCells() { FeGroupTestBonfireTransitionBase::ReleaseItems(nullptr); }
    // The cells go to the heap they were made on (the allocator only when there is none).
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    bool HasCells() const { return GetCellCount() > 0; }

protected:
    // Name, label and value on the scene.
    void WriteTexts(const FeTextId& name, const FeTextId* label, const zk_int32* value);

    FeWarpSceneLink* m_link;
    FrontendEx::FexMenuWindow* m_window = nullptr;

private:
    FrontendEx::FexCommandList m_commands;
    ZKKR::ZKAllocator* m_cellHeap = nullptr;
};

class FeGroupTestBonfireTransitionTop;

class FeGroupTestBonfireTransitionList : public FeGroupTestBonfireTransitionBase {
public:
    explicit FeGroupTestBonfireTransitionList(FeGroupTestBonfireTransitionTop* owner);

    // Copies at most 32 entries (a longer list is cut: the rest would overrun the list).
    void SetBonfires(const WarpBonfireEntry* entries, zk_int32 count);
    zk_int32 GetCount() const { return m_count; }
    const WarpBonfireEntry& GetEntry(zk_int32 index) const { return m_entries[index]; }
    // Row 0-9 of the shown rows.
    FeWarpRow GetRow(zk_int32 row) const;
    // The current bonfire's name: "BonfireName" when discovered, else "bofire" 89999.
    FeTextId GetNameText() const;
    bool IsWarpRequested() const { return m_busy != 0; }
    void SetMenuWindow(FrontendEx::FexMenuWindow* window) { m_window = window; }
    // The ten rows on the scene.
    void DrawRows();

    // While a warp is asked for the player's input goes nowhere.
    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void RefreshCells() override { DrawRows(); }
    // The entries first, then the cells.
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    // The current bonfire's name, "bofire" 80100 and its level on the text parts.
    void AfterInput(zk_float32 frameTime) override;
    void OnOpen() override;
    void OnClose() override;
    void OnDecide() override;
    void OnCancel() override { Close(); }

private:
    FeGroupTestBonfireTransitionTop* m_owner;
    WarpBonfireEntry m_entries[FeBonfireWarpRules::kBonfireCapacity];
    zk_int32 m_count = 0;
    zk_uint8 m_busy = 0;
};

class FeGroupTestBonfireTransitionTop : public FeGroupTestBonfireTransitionBase {
public:
    FeGroupTestBonfireTransitionTop();

    // The window the lists run on and the bonfire the menu was opened at (for its title).
    void SetMenuWindow(FrontendEx::FexMenuWindow* window);
    void SetBonfireId(zk_int32 bonfireId) { m_bonfireId = bonfireId; }
    // The warp scene both lists draw on (borrowed; null: nothing is drawn).
    void SetScene(FrontendEx::FexDynamicLayoutScene* scene) { m_sceneLink.SetTarget(scene); }
    FrontendEx::FexDynamicLayoutScene* GetScene() const { return m_sceneLink.GetTarget(); }
    FeWarpSceneLink* GetSceneLink() { return &m_sceneLink; }
    // The first area shown in the first cell.
    zk_int32 GetTopRow() const { return GetRowScroll(); }

    // The areas from the bonfire event manager (none without one), the cursor at 0 and the
    // bonfires of the first area handed to the bonfire list.
    void LoadAreas();
    zk_int32 GetCount() const { return m_count; }
    const WarpAreaEntry& GetEntry(zk_int32 index) const { return m_entries[index]; }
    // Moves the cursor (only onto an entry a cell can show) and reloads the bonfires.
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
    // Both lists' cells go (before the scene they were found in is released: the menu torn down
    // while the lists are open, as after a warp).
    void ReleaseAllCells();
    FeGroupTestBonfireTransitionList& GetBonfireList() { return m_list; }
    // The window's title and help lines: the title part and the two header texts (the bonfire
    // list shows neither: its help goes through SetHelp here).
    void ShowTitle(const zk_wchar* text) override;
    void ShowHelp(const FrontendEx::FexKeyGuide& help) override;
    // The area cells on the scene, then the current area's bonfires to the bonfire list.
    void RefreshAreas();
    void RefreshCells() override { RefreshAreas(); }
    // The bonfire list's cells, then its own.
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;

    // A click on an area cell (while the bonfire list is closed) puts the cursor on that area;
    // then the grid's own input, in which a click on the cursor's cell decides it.
    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    // The shown area cell under the point (screen pixels) that holds an area; -1 otherwise.
    zk_int32 HitAreaRow(zk_float32 x, zk_float32 y) const;
    // The current area's name on the name text; the label and value texts empty.
    void AfterInput(zk_float32 frameTime) override;
    // Makes the scene (nothing while the binder has no layout) and the cells of both lists.
    void OnOpenBegin() override;
    void OnOpen() override;
    void OnClose() override;
    void OnDecide() override;
    void OnCancel() override { Close(); }

private:
    void LoadBonfires();

    // Declared before the lists: they find their cells through it.
    FeWarpSceneLink m_sceneLink;
    FeGroupTestBonfireTransitionList m_list;
    WarpAreaEntry m_entries[FeBonfireWarpRules::kAreaCapacity];
    zk_int32 m_count = 0;
    zk_int32 m_bonfireId = 0;
    zk_int32 m_help[2] = {0, 0};
};
