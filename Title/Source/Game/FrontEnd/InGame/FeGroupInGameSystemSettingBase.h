// The settings pages' framework. A page is a list of setting rows; each row is one setting of a
// row kind (FeSettingTables), whose handler decides what left and right do to the row's value
// byte, which sound a change plays and how the value is shown. A page loads its values when it
// opens, writes them back when it closes, and resets them to the defaults after a confirmation.
// FeGroupInGameSystemSettingCategoryBase adds a list of categories on the left for pages with
// several row lists: while the list has focus the rows get no input.
//
// The page keeps what each row shows (GetCell) after every refresh; the layout draws from it.
// A page's own choice windows (a command list over a row) run in the page's popup window: while
// one runs it has the page's input and the rows take none.
//
// Contract: main thread only. Row tables and the host outlive the page. A frame is O(rows).
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/InGame/FeSettingTables.h"
#include "Title/Source/Game/FrontEnd/InGame/FeSystemSettingHost.h"

class FeInGameMenuWarehouse;

// The row rules of the handlers, apart from any page.
namespace FeSettingRowRules {
inline constexpr zk_int32 kOpDecrease = 1;
inline constexpr zk_int32 kOpIncrease = 2;
inline constexpr zk_int32 kMaxQualitySteps = 7;
// The handler's change of v by op (handlers 0, 5, 11, 12 and unknown ones keep v).
zk_uint8 Change(zk_int32 handler, zk_int32 op, zk_uint8 v);
// The texts of the flag set's entries (ordered list, variant 0-2); answers the count.
zk_int32 QualityTexts(zk_uint32 flagSet, zk_int32 variant, FeTextId (&out)[kMaxQualitySteps]);
// The flag set and variant of handlers 6-10; false for the other handlers.
bool QualityListOf(zk_int32 handler, zk_uint32& flagSet, zk_int32& variant);
}  // namespace FeSettingRowRules

class FeGroupInGameSystemSettingBase : public FeGroupBase, protected FeSystemSettingHost::Listener {
public:
    static constexpr zk_int32 kExitOpen = 0;
    static constexpr zk_int32 kExitAccepted = 2;
    static constexpr zk_int32 kExitCancelled = 3;
    static constexpr zk_int32 kMaxRows = 32;
    static constexpr zk_int32 kListStateFocused = 4;
    static constexpr zk_int32 kListStateNormal = 3;
    static constexpr zk_int32 kRestoreQuestion = 2604000;  // ingamemenu
    static constexpr zk_int32 kHelpArgument = 2609048;     // ingamemenu
    static constexpr zk_int32 kAnimOpen = 102;
    static constexpr zk_int32 kAnimTitleOpen = 201;
    static constexpr zk_int32 kAnimClose = 104;
    // The settings layouts' binder, and the container of the row cells in a settings layout
    // (row i is its list cell FexGridControl::kCellIdBase + 32 x i).
    static constexpr zk_int32 kSettingsBinder = 42;
    static constexpr zk_uint32 kRowList = 99992544;
    // The page's frame window below the row list: it plays the open animations.
    static constexpr zk_uint32 kPageFrame = 99992900;

    // The rows a page shows: table, count and title.
    struct RowList {
        const FeSettingItemDef* rows = nullptr;
        zk_int32 count = 0;
        FeTextId title{0, 0};
    };

    // What a row's cell shows after a refresh.
    struct Cell {
        bool shown = false;
        bool arrows = false;
        bool editMarker = false;
        bool normalMarker = false;
        bool slider = false;
        zk_int32 listState = 0;
        FeTextId label{0, 0};
        FeTextId value{0, 0};
        // The slider's fill: 1 - v / 100.
        zk_float32 gauge = 0.0f;
        // A value text of the page's own (a resolution, a key binding); empty when unused.
        ZKTX::ZKWString ownText;
        // The own text is shown in the alert colour (a conflicting binding).
        bool alert = false;
    };

    // The components of a row's cell, below its cell part.
    static constexpr zk_uint32 kCellFrame = 99992545;
    static constexpr zk_uint32 kCellEditMarker = 99992548;
    static constexpr zk_uint32 kCellNormalMarker = 99992544;
    static constexpr zk_uint32 kCellLabel = 99992608;
    static constexpr zk_uint32 kCellValue = 99992609;
    static constexpr zk_uint32 kCellGauge = 99992608;  // below the value part
    static constexpr zk_uint32 kCellLeftArrow = 99992546;
    static constexpr zk_uint32 kCellRightArrow = 99992547;
    static constexpr zk_uint32 kCellText = 99990002;
    // The colour-set row of an alert text, and the room for the coloured text.
    static constexpr zk_int32 kAlertColourRow = 20001;
    static constexpr zk_int32 kAlertTextCapacity = 256;

    // Draws a row's look into the cell part's components: a hidden cell hides the part; a shown
    // one shows its frame, the markers and arrows as the look says, the label and the value text
    // (the page's own text before the kind's), and the gauge with its fill when the row is a
    // slider. Components the layout lacks are skipped.
    static void DrawCell(const FrontendEx::SceneObjProxy& part, const Cell& look);

    // warehouse: the menu the page lives in (may be null in tests); host: null is the default.
    FeGroupInGameSystemSettingBase(FeInGameMenuWarehouse* warehouse, const RowList& rows,
                                   FeSystemSettingHost* host = nullptr);
    ~FeGroupInGameSystemSettingBase() override;

    // ---- The page's own operations
    virtual void LoadDefaults() = 0;
    virtual void Apply() = 0;
    // The value byte of row i; null when the row has none.
    virtual zk_uint8* GetValue(zk_int32 row) = 0;
    virtual void OnValueChanged(zk_int32 op) { (void)op; }
    // After a cell is filled by the framework.
    virtual void OnCellRefreshed(zk_int32 row, Cell& cell) {
        (void)row;
        (void)cell;
    }
    // The help line of the focused row: the row's help text used as the format of the argument
    // text (one string conversion, through the restricted formatter).
    virtual ZKTX::ZKWString BuildHelpLine() const;
    // The rectangle of the row's left or right arrow in screen pixels (empty: none beside the
    // layout's own arrow parts).
    virtual FrontendEx::FexScreenRect GetArrowRect(zk_int32 row, bool right) const;
    // Whether the point is on the row's left or right arrow: its rectangle, or the arrow part of
    // the row's cell in the layout.
    bool HitsArrow(zk_int32 row, bool right, zk_float32 x, zk_float32 y) const;
    // Row i's cell part in the page's layout: below the cell layout's root, the i-th part of the
    // cell list (SetCellLayout); none without a cell layout. Every refresh draws each row's look
    // into its part.
    virtual FrontendEx::SceneObjProxy GetCellPart(zk_int32 row) const;
    // The layout the rows are drawn into (borrowed; null: none) and the ids of its row cells, one
    // per row in order (at most kMaxRows; copied), each below root (default: the scene's root).
    void SetCellLayout(FrontendEx::FexLayoutSceneProxy* scene, const zk_uint32* cellIds, zk_int32 count,
                       const FrontendEx::ComponentPath& root = FrontendEx::ComponentPath::Self());
    // Draws the page into scene layoutNumber of the settings layouts: a scene the page owns, made
    // from source (borrowed, e.g. a binder the caller has loaded) or, for null, from the page's
    // own binder-42 proxy, which the page asks the front end's resource manager for when it
    // opens. The rows go into the row list's cells.
    void UseSettingsLayout(FrontendEx::FexLayoutResourceProxy* source, zk_uint32 layoutNumber);
    // The page's own scene (null before UseSettingsLayout) and its binder proxy.
    FrontendEx::FexDynamicLayoutScene* GetPageScene() const { return m_pageScene.get(); }
    FrontendEx::FexLayoutBndResourceProxy& GetOwnBinder() { return m_ownBinder; }
    bool UsesOwnBinder() const { return m_usesOwnBinder; }
    // The list cell id of row i.
    static zk_uint32 RowCellId(zk_int32 row) {
        return FrontendEx::FexGridControl::kCellIdBase +
               static_cast<zk_uint32>(FrontendEx::FexGridControl::kMaxColumns * row);
    }

    // ---- Group hooks
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void OnDecide() override;
    void OnCancel() override;
    void OnButton800() override;
    void OnClose() override;
    bool IsBusy() const override { return false; }

    // The open step: the cell count from the row list, a refresh and the help line.
    void OpenPage();
    // Changes the focused row's value by op; true when a value byte exists.
    bool ChangeFocused(zk_int32 op);
    // Asks the restore question unless one is open.
    void RequestRestoreDefaults();
    void Refresh();

    zk_int32 GetCursor() const { return m_cursor; }
    void SetCursor(zk_int32 row);
    zk_int32 GetRowCount() const { return m_rows.count; }
    const RowList& GetRowList() const { return m_rows; }
    const FeSettingItemDef* GetFocusedRow() const;
    const Cell& GetCell(zk_int32 row) const;
    zk_int32 GetExitResult() const { return m_exitResult; }
    void SetEditMarker(bool on) { m_editMarker = on; }
    bool IsEditMarkerShown() const { return m_editMarker; }
    bool IsTitleMode() const { return m_host->IsTitleActive(); }
    bool IsPageOpen() const { return m_pageOpen; }
    // Where the page's choice windows run; a window or job in it takes the page's input.
    FrontendEx::FexMenuWindow& GetPopupWindow() { return m_popup; }
    bool IsPopupBusy() const { return m_popup.GetModalJob() != nullptr || m_popup.GetGroupCount() > 0; }
    // The sound of the last change that altered a value (-1: none yet).
    zk_int32 GetLastChangeSound() const { return m_lastChangeSound; }
    const ZKTX::ZKWString& GetHelpLine() const { return m_helpLine; }
    FeSystemSettingHost& GetHost() const { return *m_host; }
    FeInGameMenuWarehouse* GetWarehouse() const { return m_warehouse; }

protected:
    static constexpr zk_int32 kQuestionRestore = 1;
    void OnAnswer(zk_int32 tag, bool yes) override;
    void SetRowList(const RowList& rows) { m_rows = rows; }
    void SetExitResult(zk_int32 result) { m_exitResult = result; }
    // The cursor moves over the rows (up and down); left and right are taken out before.
    void StepCursor(const FeMenuInput& input);
    // Polls the host's open question; true while one is open (the page takes no input then).
    bool PollQuestion(zk_float32 frameTime);
    // The rows' input step (arrow click, left and right, the cursor, the group's dispatch).
    void StepRows(zk_float32 frameTime, const FeMenuInput& input);
    void ShowHelpLine();
    // Runs the job (a choice window) in the popup window; an empty job does nothing.
    void RunPopup(const ZKUT::ZKReferencePointer<FeJob>& job);
    // Steps the popup window while it is busy; true when it took the frame. OnPopupClosed follows
    // in the frame in which it became idle.
    bool StepPopup(zk_float32 frameTime, const FeMenuInput& input);
    virtual void OnPopupClosed() {}
    // After every refresh has drawn the rows: what else the page draws (nothing by default).
    virtual void DrawFrame() {}
    // Closes the page; the leave operation of category pages may ask first.
    virtual void LeavePage();

private:
    // Runs nothing of its own: the page steps its rows itself.
    class PopupWindow : public FrontendEx::FexMenuWindow {
    public:
        void UpdateOwner(zk_float32 elapsed, const FeMenuInput& input) override {
            (void)elapsed;
            (void)input;
        }
    };

    FeInGameMenuWarehouse* m_warehouse;
    FeSystemSettingHost* m_host;
    PopupWindow m_popup;
    FrontendEx::FexLayoutSceneProxy* m_cellScene = nullptr;
    FrontendEx::ComponentPath m_cellRoot = FrontendEx::ComponentPath::Self();
    FrontendEx::FexLayoutBndResourceProxy m_ownBinder{kSettingsBinder};
    std::unique_ptr<FrontendEx::FexDynamicLayoutScene> m_pageScene;
    bool m_usesOwnBinder = false;
    zk_uint32 m_cellIds[kMaxRows] = {};
    zk_int32 m_cellCount = 0;
    RowList m_rows;
    Cell m_cells[kMaxRows];
    ZKTX::ZKWString m_helpLine;
    zk_int32 m_cursor = 0;
    zk_int32 m_exitResult = kExitOpen;
    zk_int32 m_lastChangeSound = -1;
    bool m_editMarker = false;
    bool m_pageOpen = false;
};

// The category list on the left of a category page: at most 10 titles and a cursor.
class SettingCategoryListCtrl {
public:
    static constexpr zk_int32 kMaxCategories = 10;

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnEnterRows() = 0;
        virtual void OnLeavePage() = 0;
    };

    explicit SettingCategoryListCtrl(Listener* listener) : m_listener(listener) {}

    void SetTitles(const FeTextId* titles, zk_int32 count);
    void Open() { m_active = true; }
    void Close() { m_active = false; }
    bool IsActive() const { return m_active; }
    // Left and right move the cursor (wrapping); decide or down enters the rows; cancel leaves
    // the page. Answers whether the cursor moved.
    bool Step(const FeMenuInput& input);
    zk_int32 GetCursor() const { return m_cursor; }
    void SetCursor(zk_int32 cursor);
    zk_int32 GetCount() const { return m_count; }
    FeTextId GetTitle(zk_int32 index) const;

private:
    Listener* m_listener;
    FeTextId m_titles[kMaxCategories] = {};
    zk_int32 m_count = 0;
    zk_int32 m_cursor = 0;
    bool m_active = false;
};

class FeGroupInGameSystemSettingCategoryBase : public FeGroupInGameSystemSettingBase,
                                               protected SettingCategoryListCtrl::Listener {
public:
    static constexpr zk_int32 kListHelpLeft = 29908;   // npcMenu
    static constexpr zk_int32 kListHelpRight = 29104;  // npcMenu
    static constexpr zk_uint32 kLayoutNumber = 18;  // of the settings layouts
    // Category cell i is kCategoryCell + i in the row list, its text part kCategoryText + i in it;
    // the page title is the frame text (kTitlePart, kCellText).
    static constexpr zk_uint32 kCategoryCell = 99992545;
    static constexpr zk_uint32 kCategoryText = 99992546;
    static constexpr zk_uint32 kTitlePart = 99992608;

    // categories: {rows, count, category title} each (at most 10); title: the page's title.
    FeGroupInGameSystemSettingCategoryBase(FeInGameMenuWarehouse* warehouse, const RowList* categories,
                                           zk_int32 categoryCount, const FeTextId& title,
                                           FeSystemSettingHost* host = nullptr);

    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void OnCancel() override;
    // The category open step, then the page's.
    void OpenCategoryPage();
    // The click on another category's cell while in the rows (index of that category).
    void SwitchCategory(zk_int32 index);
    bool IsListFocused() const { return m_list.IsActive(); }
    SettingCategoryListCtrl& GetCategoryList() { return m_list; }
    const FeTextId& GetPageTitle() const { return m_title; }
    zk_int32 GetCategoryIndex() const { return m_list.GetCursor(); }
    // Category cell i of the page's layout (none outside the list or without a layout).
    FrontendEx::SceneObjProxy GetCategoryCell(zk_int32 index) const;
    // The category whose layout cell is under the point, or -1.
    zk_int32 CategoryAt(zk_float32 x, zk_float32 y) const;

protected:
    // The category list's titles and cursor and the page title into the layout.
    void DrawFrame() override;
    void OnEnterRows() override;
    void OnLeavePage() override;
    // By default, in title mode, exit result 3; then the page closes.
    void LeavePage() override;

private:
    void TakeCategoryRows();

    SettingCategoryListCtrl m_list;
    const RowList* m_categories;
    zk_int32 m_categoryCount;
    FeTextId m_title;
};
