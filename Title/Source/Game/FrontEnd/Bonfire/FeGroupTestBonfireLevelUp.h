// The page on which the player buys levels with currency and puts each level's point into one of
// nine attributes (level-up mode), or hands the levels above the starting class out again for
// one item 50960000 (re-allocation mode). It works on a private LevelUpAllocation and writes it
// to the player's game data only when the player confirms.
//
// The allocation is kept between openings only while the player's currency and level are those
// it was built from; otherwise the next opening builds it again, so currency lost meanwhile can
// never turn into free levels.
//
// The page's two questions (confirmation, leave) run as message jobs on the page's menu window
// when it has one (SetMenuWindow); without one they wait in GetPendingQuestion for AnswerQuestion.
//
// Contract: main thread only. Every operation is O(1) besides a raise or lower (the allocation
// recomputes its copy).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Status/LevelUpAllocation.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuMode.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class FeManager;
class FeObjectButtonEx;
namespace FrontendEx {
class FexMenuWindow;
class FexCommandList;
class FexIconHelpDialogBase;
class FexLayoutSceneProxy;
class ComponentPath;
}  // namespace FrontendEx

// What a level-up page shows and starts from.
struct LevelUpPageConfig {
    FeTextId title;
    FeTextId headers[2];
    // The confirmation, formatted with the name of confirmationItem (category 8) when its id is not 0.
    FeTextId confirmation;
    FeTextId confirmationItem;
    FeTextId leaveQuestion;
    // Kept with the page, never shown.
    FeTextId spare;
    // The work state's mode and, for re-allocation, the starting class it is rebuilt towards.
    zk_int32 mode = LevelUpAllocation::kModeCurrency;
    LevelUpTargetSet target;
    LevelUpAllocation workState;
};

// Level-up mode from the player's data ("bofire" texts).
LevelUpPageConfig MakeBonfireLevelUpPageConfig(const PlayerGameData& player);
// Re-allocation mode towards the starting class ("npcMenu" texts).
LevelUpPageConfig MakeReallocationPageConfig(const PlayerGameData& player,
                                             const LevelUpTargetSet& startingClass);
// The header pairs: 0 the bonfire's, 1 while the icon help is open, 2 the NPC menu's; index
// outside 0-2 gives pair 0.
const FeTextId (&GetLevelUpHeaderTexts(zk_int32 index))[2];

class FeGroupTestBonfireLevelUp : public FeGroupBase {
public:
    static constexpr zk_int32 kItemCount = 10;
    static constexpr zk_int32 kConfirmItem = 9;
    static constexpr zk_int32 kReallocationItem = 50960000;
    static constexpr zk_int32 kRaiseSound = 100000024;
    static constexpr zk_int32 kLowerSound = 100000014;
    static constexpr zk_int32 kCursorSound = 1;
    // Colour animations of a value: equal, lower, higher.
    static constexpr zk_int32 kColourEqual = 103;
    static constexpr zk_int32 kColourLower = 152;
    static constexpr zk_int32 kColourHigher = 153;
    // The common text the cost line shows once the second block is full.
    static constexpr zk_int32 kAllMaxedText = 650;

    enum Question : zk_uint8 { kNoQuestion, kConfirmQuestion, kLeaveQuestion };

    // One row of the attribute list: row 0 the level, rows 1-9 the attributes.
    struct RowView {
        zk_int32 nameText = 0;
        zk_int32 current = 0;
        zk_int32 next = 0;
        zk_int32 colour = kColourEqual;
    };
    // One cell of the derived values: the value of the player now and with the page's
    // allocation, read from the combat-status record (whose words from 12 on are the
    // derived-status record).
    struct DerivedCellView {
        // Cells (2, 3), (2, 7), (2, 8) and those past the 39th are not written.
        bool present = false;
        // Common text; 0 shows the placeholder text.
        zk_int32 nameText = 0;
        // A real ("%0.1f") rather than an integer.
        bool isReal = false;
        zk_float32 current = 0.0f;
        zk_float32 next = 0.0f;
        zk_int32 colour = kColourEqual;
        bool marked = false;
    };
    // The two currency lines. Line 2 shows a number, the text 650 or nothing.
    struct CurrencyView {
        zk_int32 first = 0;
        enum SecondKind : zk_uint8 { kNumber, kMaxedText, kEmpty } secondKind = kEmpty;
        zk_int32 second = 0;
        zk_int32 secondColour = kColourEqual;
    };

    // What lies under the pointer, answered from the page's layout (FeBonfireLevelUpLayout's
    // parts).
    class PointerTargets {
    public:
        virtual ~PointerTargets() = default;
        // The item under the point: 0-8 the row buttons, 9 the confirm button; -1 none.
        virtual zk_int32 HitTestRows(zk_float32 x, zk_float32 y) = 0;
        // An increase (decrease) arrow of any row.
        virtual bool HitsIncreaseArrow(zk_float32 x, zk_float32 y) = 0;
        virtual bool HitsDecreaseArrow(zk_float32 x, zk_float32 y) = 0;
        virtual bool HitsConfirmButton(zk_float32 x, zk_float32 y) = 0;
    };

    // One part of the page the icon help can point at: its path under the layout root, its help
    // text (0: shown, but no help) and the modes it belongs to.
    struct IconHelpEntry {
        zk_uint32 root = 0;
        zk_uint32 part = 0;
        zk_int32 text = 0;
        zk_uint8 modes = 0;
    };
    static constexpr zk_int32 kIconHelpEntryCount = 47;
    static constexpr zk_int32 kMaxIconHelp = 64;
    static constexpr zk_uint8 kModeBitLevelUp = 1;
    static constexpr zk_uint8 kModeBitReallocation = 2;

    // The targets as the page's layout places them: the row buttons, the arrows of every row and
    // the confirm button (FeBonfireLevelUpLayout's parts).
    class LayoutTargets : public PointerTargets {
    public:
        explicit LayoutTargets(FrontendEx::FexLayoutSceneProxy* scene) : m_scene(scene) {}
        zk_int32 HitTestRows(zk_float32 x, zk_float32 y) override;
        bool HitsIncreaseArrow(zk_float32 x, zk_float32 y) override;
        bool HitsDecreaseArrow(zk_float32 x, zk_float32 y) override;
        bool HitsConfirmButton(zk_float32 x, zk_float32 y) override;

    private:
        FrontendEx::FexLayoutSceneProxy* m_scene;
    };

    // player: the game data the page reads and writes (none: nothing is drawn or applied).
    FeGroupTestBonfireLevelUp(PlayerGameData* player, const LevelUpPageConfig& config);
    ~FeGroupTestBonfireLevelUp() override;

    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    // The first time the scene is loaded: the ten buttons, the captions, rows and derived values.
    void OnOpenBegin() override;
    // Cursor 0, the page drawn, the menu-open scope (mode 0) started.
    void OnOpen() override;
    // The menu-open scope stops.
    void OnClose() override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    // The pointer first (over the scene's parts); when it acted, the directions of the input are
    // dropped and the page redrawn. Then the base dispatch.
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void AfterInput(zk_float32 frameTime) override;
    void OnDirection(const FeMenuInput& input) override;
    void OnDecide() override;
    void OnCancel() override;

    // The pointer's turn before the list's input; true when it handled the input:
    // - a move puts the cursor on the item under the pointer (sound 1) unless it is already
    //   there or that item is the confirm button while it cannot confirm;
    // - a click on an arrow raises or lowers the cursor's attribute (rows 0-8), a click on the
    //   confirm button decides (item 9).
    bool HandlePointer(const FeMenuInput& input, PointerTargets& targets);

    void RaiseAttribute(zk_int32 attribute);
    void LowerAttribute(zk_int32 attribute);
    // (Re-allocation mode or a level bought) and no point unspent.
    bool IsConfirmable() const;
    void ApplyLevelUp();

    Question GetPendingQuestion() const { return m_question; }
    // The text of the pending question (the confirmation formatted as the config says).
    FeTextId GetPendingQuestionText() const;
    void AnswerQuestion(bool yes);

    zk_int32 GetCursor() const { return m_cursor; }
    void SetCursor(zk_int32 item);
    // The attribute item n (0-8) edits; -1 outside.
    static zk_int32 GetRowAttribute(zk_int32 item);
    // The confirm button's state: 2 while it cannot confirm, else 3.
    zk_int32 GetConfirmState() const { return m_confirmState; }
    RowView GetRow(zk_int32 row) const;
    CurrencyView GetCurrencyLines() const;
    // Whether the derived value of flag bit n is marked for the cursor's row of
    // "param:/LevelUpStatusCalcParam.param" (bit n % 8 of byte n / 8; no row: none).
    bool IsDerivedMarked(zk_int32 bit) const;
    // The marker of derived cell (column, row): its flag bit's mark; cells without a bit never.
    bool IsDerivedCellMarked(zk_int32 column, zk_int32 row) const;
    // The key guide's two commands: cancel (0x200, common 10002) runs OnCancel, help (0x4000,
    // common 10010) runs OnButton4000; both always enabled.
    void BuildKeyGuide(FrontendEx::FexCommandList& list);
    // The icon help's first entry: the entry of the cursor's attribute (cursor + 2, one more in
    // level-up mode, whose help lists the currency first).
    zk_int32 GetIconHelpFirstEntry() const;
    // Entry n of the icon-help table (a blank entry outside 0-46).
    static const IconHelpEntry& GetIconHelpEntry(zk_int32 n);
    // The mode bit of the page (level-up 1, re-allocation 2).
    zk_uint8 GetModeBit() const;
    // The help texts the page's mode lists, in table order (at most capacity, never above 64);
    // the count.
    zk_int32 GetIconHelpTexts(zk_int32* texts, zk_int32 capacity) const;
    // Shows the table's parts of the page's mode on the scene and hides the others, then hands
    // the icon help (when set) the shown parts the scene has that have a help text; the count
    // listed.
    zk_int32 SetUpIconHelp(FrontendEx::FexLayoutSceneProxy* scene);
    // The icon help group OnButton4000 opens (null: none); set before the first opening, whose
    // build hands it the entries.
    void SetIconHelp(FrontendEx::FexIconHelpDialogBase* help) { m_iconHelp = help; }
    // The icon help opens on the cursor's entry, pushed on the page's menu window.
    void OnButton4000() override;
    // While the icon help shows: the help's header pair (GetLevelUpHeaderTexts(1)) on the
    // header parts and the menu-open lock held; else the config's headers.
    void SetIconHelpShown(bool shown);
    bool IsIconHelpShown() const { return m_iconHelpShown; }
    const FeTextId (&GetShownHeaders() const)[2];
    // Derived cell (column 0-2, row 0-12).
    DerivedCellView GetDerivedCell(zk_int32 column, zk_int32 row) const;
    // ---- Drawing into the page's scene (none: nothing is drawn)
    void SetScene(FrontendEx::FexLayoutSceneProxy* scene) { m_scene = scene; }
    FrontendEx::FexLayoutSceneProxy* GetScene() const { return m_scene; }
    // The ten buttons on their parts (rows 0-8, then the confirm button, which plays 101 and
    // starts in state 2); false without a loaded scene or when they are built already.
    bool CreateButtons(ZKKR::ZKAllocator* allocator);
    // Item n's button (null before CreateButtons).
    FeObjectButtonEx* GetButton(zk_int32 n) const;
    // The six captions and the confirm label.
    void DrawCaptions();
    // Rows 0-9 and the two currency lines.
    void DrawAttributes();
    // The derived cells: names, arrows, values, colours and markers.
    void DrawDerivedValues();
    // The config's title and header texts.
    void DrawTitle();
    // Captions, rows and derived values (the rows and cells only with the player's data).
    void Redraw();
    // The buttons take the page's item states: the cursor's item focused, the other rows normal,
    // the confirm button in its confirm state (2) or normal.
    void ApplyButtonStates();

    // The window the questions run on (null: they wait for AnswerQuestion).
    void SetMenuWindow(FrontendEx::FexMenuWindow* window) { m_window = window; }
    // The front-end manager whose parameter rows the markers read (null: the game's).
    void SetParamManager(const FeManager* manager) { m_params = manager; }
    const LevelUpAllocation& GetWorkState() const { return m_workState; }
    const LevelUpPageConfig& GetConfig() const { return m_config; }

private:
    void RebuildWorkState();
    // On the window: the question, then its answer accepted, then three frames.
    void Ask(Question question);
    void OnQuestionAccepted(zk_int32 question);
    bool IsWorkStateCurrent() const;

    // A value into the part's colour child: the container plays colour (0: keeps its own colour
    // animation) and the text goes to the child that colour picks.
    void WriteValue(const FrontendEx::ComponentPath& part, const zk_wchar* text, zk_int32 colour);
    void DestroyButtons();
    // Animation 102 on the scene, the title and headers, the button states.
    void DrawOpening();

    PlayerGameData* m_player;
    FrontendEx::FexIconHelpDialogBase* m_iconHelp = nullptr;
    bool m_iconHelpShown = false;
    // Held from opening to closing.
    FrontendEx::FexMenuMode m_menuScope{0};
    const FeManager* m_params = nullptr;
    FrontendEx::FexLayoutSceneProxy* m_scene = nullptr;
    FeObjectButtonEx* m_buttons[kItemCount] = {};
    ZKKR::ZKAllocator* m_buttonHeap = nullptr;
    FrontendEx::FexMenuWindow* m_window = nullptr;
    // The asked question's text, kept while its dialog may read it.
    ZKTX::ZKWString m_questionText;
    LevelUpPageConfig m_config;
    LevelUpAllocation m_workState;
    // The player's currency and level the work state was built from.
    zk_uint32 m_builtCurrency = 0;
    zk_int32 m_builtLevel = 0;
    zk_int32 m_cursor = 0;
    zk_int32 m_confirmState = 2;
    Question m_question = kNoQuestion;
};
