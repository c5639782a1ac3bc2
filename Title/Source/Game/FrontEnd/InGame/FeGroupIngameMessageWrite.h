// The in-game menu's message writing page and its word select. The writing page shows the message
// being composed on three lines (template 1 with word 1, the conjunction, template 2 with word 2)
// with a cursor over a 3 x 3 grid (FeIngameMessageDraft holds the rules); decide at the cursor
// opens the word select for the part under it, 0x400 sends, 0x800 deletes. The word select lists
// the templates, the word categories, a category's words or the conjunctions, 21 cells of three
// columns at a time, scrolling a row at a time past the top and bottom rows; decide chooses the
// focused entry and closes, and the writing page applies the choice after its input.
//
// Contract: main thread only; the host, the page and the select outlive each other's use. A fill
// of the select is O(entries) (at most 100 words); everything else is O(1).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/InGame/FeIngameMessageDraft.h"

class FeComponentBase;
class FeIngameMessagePageHost;
class FeInGameMenuWarehouse;

class FeGroupIngameMessageWriteWordSelect : public FeGroupBase {
public:
    enum Mode : zk_int32 {
        kChooseTemplate = 0,
        kTemplateChosen = 1,
        kChooseCategory = 2,
        kChooseWord = 3,
        kWordChosen = 4,
        kChooseConjunction = 5,
        kConjunctionChosen = 6,
        kCancelled = 7,
    };
    static constexpr zk_int32 kCells = 21;
    static constexpr zk_int32 kColumns = 3;
    static constexpr zk_int32 kFirstButton = 98;
    static constexpr zk_int32 kPreviewCapacity = 181;

    // host: not owned (null: a default host over the warehouse).
    explicit FeGroupIngameMessageWriteWordSelect(FeInGameMenuWarehouse* warehouse,
                                                 FeIngameMessagePageHost* host = nullptr);
    ~FeGroupIngameMessageWriteWordSelect() override;

    // Opens the select in a choosing mode (0, 2 or 5) for the sentence whose template is given.
    void Begin(zk_int32 mode, zk_int32 templateOfLine);

    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void OnDirectionDefault(const FeMenuInput& input) override;
    void OnClose() override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void OnDecide() override;
    void OnCancel() override;
    bool IsBusy() const override { return false; }

    zk_int32 GetMode() const { return m_mode; }
    // Still choosing (modes 0, 2, 3, 5).
    bool IsChoosing() const;
    zk_int32 GetChosenTemplate() const { return m_chosenTemplate; }
    zk_int32 GetChosenWord() const { return m_chosenWord; }
    zk_int32 GetChosenConjunction() const { return m_chosenConjunction; }
    zk_int32 GetEntryCount() const { return m_entryCount; }
    zk_int32 GetScrollStart() const { return m_scrollStart; }
    zk_int32 GetScrollRows() const { return m_scrollRows; }
    // The focused cell (0-20) and its button id (98-118).
    zk_int32 GetCursor() const { return m_cursor; }
    void SetCursor(zk_int32 cell);
    zk_int32 GetFocusedButton() const { return kFirstButton + m_cursor; }
    // The entry a cell shows (-1: an empty cell), its text and whether it can be chosen.
    zk_int32 EntryOfCell(zk_int32 cell) const;
    const zk_wchar* GetCellText(zk_int32 cell) const;
    bool IsCellUsable(zk_int32 cell) const;
    // The down link of a cell as set after the last fill.
    FeIngameMessageWords::DownLink GetDownLink(zk_int32 cell) const;
    const std::vector<zk_int32>& GetWords() const { return m_words; }
    // The page set's preview line: the focused entry's text.
    const zk_wchar* GetPreviewText() const { return m_preview; }
    // The layout the list is drawn into (the writing page's; null: nothing drawn).
    void SetScene(FrontendEx::FexLayoutSceneProxy* scene) { m_scene = scene; }
    // 0 none, 1 up, 2 down; while scrolling the list takes no input, and its scroll position is
    // the animation's time over its length.
    zk_int32 GetScrolling() const { return m_scrolling; }
    zk_float32 GetScrollPosition() const;

protected:
    // The length of the list layout's scroll animation (183 down, 184 up); 0 scrolls at once.
    virtual zk_float32 ScrollAnimationLength(zk_uint32 label) const;

private:
    void Fill();
    void DrawCells();
    // The cells' buttons colour their texts for the focus (white on the focused one, clear else).
    void DrawFocus();
    // A cell's caption holder (its text and what else shows the entry); null without one.
    FeComponentBase* CellCaption(zk_int32 cell) const;
    void Focus(zk_int32 cell);
    bool IsEntryUsable(zk_int32 entry) const;
    void Scroll(zk_int32 rows);
    void MoveCursor(zk_uint32 bits);

    FeIngameMessagePageHost* m_host;
    bool m_ownsHost = false;
    FrontendEx::FexLayoutSceneProxy* m_scene = nullptr;
    zk_int32 m_mode = kChooseTemplate;
    zk_int32 m_lastFocused = -1;
    zk_int32 m_chosenTemplate = -1;
    zk_int32 m_chosenWord = -1;
    zk_int32 m_chosenConjunction = -1;
    zk_int32 m_categoryButton = kFirstButton;
    zk_int32 m_entryCount = 0;
    zk_int32 m_scrollStart = 0;
    zk_int32 m_scrollRows = 0;
    zk_int32 m_cursor = 0;
    zk_int32 m_templateOfLine = -1;
    zk_int32 m_scrolling = 0;
    zk_float32 m_scrollTime = 0.0f;
    zk_float32 m_scrollLength = 0.0f;
    std::vector<zk_int32> m_words;
    FeIngameMessageWords::DownLink m_links[kCells];
    zk_wchar m_preview[kPreviewCapacity] = {};
};

class FeGroupIngameMessageWrite : public FeGroupBase {
public:
    // What a decide left pending until the select finishes.
    enum Pending : zk_int32 {
        kPendingNone = 0,
        kPendingTemplate = 1,
        kPendingWord = 2,
        kPendingConjunction = 3
    };
    static constexpr zk_int32 kSoundMove = 1;
    static constexpr zk_int32 kLayoutNumber = 14;
    static constexpr zk_int32 kLineCapacity = 64;
    static constexpr zk_uint32 kSendKey = 0x400;

    // select: the word select this page opens (not owned); host: not owned (null: a default host
    // over the warehouse).
    FeGroupIngameMessageWrite(FeInGameMenuWarehouse* warehouse, FeGroupIngameMessageWriteWordSelect* select,
                              FeIngameMessagePageHost* host = nullptr);
    ~FeGroupIngameMessageWrite() override;

    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void OnDirectionDefault(const FeMenuInput& input) override;
    void AfterInput(zk_float32 frameTime) override;
    void OnDecide() override;
    void OnCancel() override;
    void OnButton400() override;
    void OnButton800() override;
    void OnOpen() override;
    void OnClose() override;
    bool IsBusy() const override { return false; }

    const FeIngameMessageDraft& GetDraft() const { return m_draft; }
    FeIngameMessageDraft& GetDraft() { return m_draft; }
    zk_int32 GetPending() const { return m_pending; }
    bool IsSelectOpen() const;
    void SetWordSelect(FeGroupIngameMessageWriteWordSelect* select) { m_select = select; }
    // The texts of lines 0, 1 and 2 (empty outside).
    const zk_wchar* GetLineText(zk_int32 line) const;
    zk_int32 GetHelpId() const;
    bool IsSendButtonShown() const { return m_sendShown; }
    // The key guide's commands: send, delete / clear all.
    bool IsSendCommandEnabled() const { return m_draft.IsComplete(); }
    bool IsDeleteCommandEnabled() const { return m_draft.HasAnything(); }
    zk_int32 GetMenuCloseRequests() const { return m_menuCloseRequests; }
    void Send();

    // Pointer regions: 0 template 1, 1 the conjunction, 2 template 2, 3 word 1, 4 word 2, 6 the page
    // frame, 7 the list frame while the select is open, 8 the send button while sendable; -1 none.
    enum Region : zk_int32 { kRegionNone = -1, kRegionPageFrame = 6, kRegionListFrame = 7, kRegionSend = 8 };
    enum class Click { kDecide, kCancel, kSend };
    // The region under the point (the layout's hit areas; the parts first, the frames last).
    virtual zk_int32 RegionAt(zk_float32 x, zk_float32 y);
    static Click ClickAction(zk_int32 region, bool sendable);
    // The cursor onto a part's region (0-4); true when it moved.
    bool PointAt(zk_int32 region);

private:
    class Scene : public FrontendEx::FexLayoutSceneProxy {
    public:
        explicit Scene(FeGroupBase* page) : m_page(page) {}
        FeLayoutSceneLinked* GetScene() override { return m_page->GetLayoutScene(); }

    private:
        FeGroupBase* m_page;
    };

    void OpenSelect(zk_int32 mode, Pending pending);
    void DrawTexts();
    void SetUpListCells();
    // A click or a pointer move of the frame; true when it used the input up.
    bool HandlePointer(const FeMenuInput& input);
    void ApplySelection();
    void RebuildLines();

    FeInGameMenuWarehouse* m_warehouse;
    FeGroupIngameMessageWriteWordSelect* m_select;
    FeIngameMessagePageHost* m_host;
    bool m_ownsHost = false;
    Scene m_scene{this};
    FeIngameMessageDraft m_draft;
    zk_int32 m_pending = kPendingNone;
    // The line the pending selection is for (the cursor may not move meanwhile).
    zk_int32 m_pendingLine = 0;
    bool m_deleteRequest = false;
    bool m_selectWasOpen = false;
    zk_uint32 m_keyMasks[3] = {};
    bool m_sendShown = false;
    zk_int32 m_menuCloseRequests = 0;
    zk_wchar m_lines[3][kLineCapacity] = {};
};
