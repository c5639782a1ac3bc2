/*
 * Lets the player try out attribute changes on a private allocation, shows the current and the
 * resulting values side by side, and writes the result back after a confirmed question. Input from
 * keys or pointer ends in RaiseAttribute, LowerAttribute, OnDecide or OnCancel; the last two go
 * through Ask and AnswerQuestion to ApplyLevelUp or Close. The row, currency and derived-cell
 * views are computed on demand from the player and the work state. The currency and level noted
 * when the work state was built decide whether it may still be used.
 */
#include "Title/Source/Game/FrontEnd/Bonfire/FeGroupTestBonfireLevelUp.h"

#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexIconHelpDialogBase.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobFactory.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/InGame/FeCombatStatusStandIn.h"
#include "Title/Source/Game/FrontEnd/InGame/FeEquipInfoSource.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"

namespace FeBonfireLevelUpRules {

constexpr zk_int32 kBofire = 11;
constexpr zk_int32 kNpcMenu = 12;
constexpr zk_int32 kCommon = 0;
constexpr zk_int32 kItemName = 8;
constexpr zk_int32 kLevelName = 909000;
constexpr zk_int32 kAttributeNameBase = 909004;
// List order differs from attribute order near the end: item 6 edits attribute 8, and items 7 and
// 8 edit attributes 6 and 7. Names follow the attribute, so item 6 is named by text 909004 + 8 =
// 909012.
constexpr zk_int32 kRowAttributes[9] = {0, 1, 2, 3, 4, 5, 8, 6, 7};
constexpr zk_int32 kNoBit = -1;

// The flag bit of each derived cell, by column and row (-1: no marker).
constexpr zk_int32 kCellBits[3][13] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
    {kNoBit, 13, 14, 15, 16, 17, 18, 19, kNoBit, 20, 21, 22, 23},
    {27, 28, 29, kNoBit, 24, 25, 26, kNoBit, kNoBit, 30, 31, 32, 33},
};

// What each derived cell shows: its name (common text, 0 none), the combat-status word it reads
// (-1: the cell is not written) and whether that word starts a real. The derived-status record's
// word k is the combat-status record's word 12 + k.
struct DerivedCellSource {
    zk_int32 nameText;
    zk_int32 word;
    bool isReal;
};
// The first two columns give words relative to this base, so their last cell, kDerivedBase + 32,
// is word 44. The third column gives whole word numbers, starting at 46.
constexpr zk_int32 kDerivedBase = 12;
constexpr DerivedCellSource kDerivedCells[3][13] = {
    {{909014, kDerivedBase + 0, false},
     {909015, kDerivedBase + 1, false},
     {909016, kDerivedBase + 2, true},
     {909017, kDerivedBase + 4, false},
     {909018, kDerivedBase + 5, false},
     {909019, kDerivedBase + 7, false},
     {909020, kDerivedBase + 8, false},
     {909021, kDerivedBase + 11, false},
     {909022, kDerivedBase + 13, false},
     {909023, kDerivedBase + 12, false},
     {909024, kDerivedBase + 14, false},
     {909025, kDerivedBase + 15, false},
     {909026, kDerivedBase + 16, false}},
    {{0, kDerivedBase + 17, false},
     {909028, kDerivedBase + 18, false},
     {909029, kDerivedBase + 19, false},
     {909030, kDerivedBase + 21, false},
     {909031, kDerivedBase + 20, false},
     {909032, kDerivedBase + 22, false},
     {909033, kDerivedBase + 23, false},
     {909034, kDerivedBase + 24, false},
     {0, kDerivedBase + 25, false},
     {909036, kDerivedBase + 26, false},
     {909051, kDerivedBase + 27, false},
     {909038, kDerivedBase + 29, false},
     {909049, kDerivedBase + 32, true}},
    {{909043, 47, false},
     {909044, 49, false},
     {909045, 51, false},
     {0, -1, false},
     {909040, 46, false},
     {909041, 48, false},
     {909042, 50, false},
     {0, -1, false},
     {0, -1, false},
     {909046, 52, false},
     {909047, 53, false},
     {909048, 54, false},
     {909049, 56, true}},
};

// The parts the icon help points at, in its order: the rows and currency lines, then the
// derived cells. Mask 1 level-up only, 2 re-allocation only, 3 both.
constexpr zk_uint32 kRowsRoot = 99992544;
constexpr zk_uint32 kCellsRoot = 99992545;
// The order matters, because GetIconHelpFirstEntry works out a position from it. The attribute
// entries must stay together in list order, with the mode-dependent entries before them. One entry
// is left out in level-up mode and two in re-allocation mode, so the modes list 46 and 45 entries,
// below kMaxIconHelp.
constexpr FeGroupTestBonfireLevelUp::IconHelpEntry kIconHelp[FeGroupTestBonfireLevelUp::kIconHelpEntryCount] = {
    {kRowsRoot, 3010396, 909000, 3},  {kRowsRoot, 3010397, 909001, 2},  {kRowsRoot, 3010357, 909002, 1},
    {kRowsRoot, 3010358, 909003, 1},  {kRowsRoot, 3010388, 909004, 3},  {kRowsRoot, 3010389, 909005, 3},
    {kRowsRoot, 3010390, 909006, 3},  {kRowsRoot, 3010391, 909007, 3},  {kRowsRoot, 3010392, 909008, 3},
    {kRowsRoot, 3010393, 909009, 3},  {kRowsRoot, 3010348, 909012, 3},  {kRowsRoot, 3010394, 909010, 3},
    {kRowsRoot, 3010395, 909011, 3},  {kCellsRoot, 3010350, 909014, 3}, {kCellsRoot, 3010351, 909015, 3},
    {kCellsRoot, 3010352, 909016, 3}, {kCellsRoot, 3010353, 909017, 3}, {kCellsRoot, 3010381, 909018, 3},
    {kCellsRoot, 3010382, 909019, 3}, {kCellsRoot, 3010383, 909020, 3}, {kCellsRoot, 3010365, 909021, 3},
    {kCellsRoot, 3010367, 909022, 3}, {kCellsRoot, 3010366, 909023, 3}, {kCellsRoot, 3010368, 909024, 3},
    {kCellsRoot, 3010369, 909025, 3}, {kCellsRoot, 3010370, 909026, 3}, {kCellsRoot, 3010372, 909028, 3},
    {kCellsRoot, 3010374, 909029, 3}, {kCellsRoot, 3010377, 909030, 3}, {kCellsRoot, 3010375, 909031, 3},
    {kCellsRoot, 3010376, 909032, 3}, {kCellsRoot, 3010379, 909033, 3}, {kCellsRoot, 3010378, 909034, 3},
    {kCellsRoot, 3010371, 909036, 3}, {kCellsRoot, 3010384, 909051, 3}, {kCellsRoot, 3010385, 909038, 3},
    {kCellsRoot, 3010386, 909052, 3}, {kCellsRoot, 3010359, 909043, 3}, {kCellsRoot, 3010360, 909044, 3},
    {kCellsRoot, 3010361, 909045, 3}, {kCellsRoot, 3010362, 909040, 3}, {kCellsRoot, 3010363, 909041, 3},
    {kCellsRoot, 3010364, 909042, 3}, {kCellsRoot, 3010355, 909046, 3}, {kCellsRoot, 3010356, 909047, 3},
    {kCellsRoot, 3010373, 909048, 3}, {kCellsRoot, 3010354, 909049, 3},
};

// Both kinds of word come back as a float, so GetDerivedCell can compare and colour them the same
// way. The source must have a word of 0 or more; cells with -1 are turned away before this is
// called.
zk_float32 ReadCell(const FeCombatStatus& record, const DerivedCellSource& source) {
    return source.isReal ? record.Real(source.word) : static_cast<zk_float32>(record.Word(source.word));
}

zk_int32 CompareColour(zk_int32 current, zk_int32 next) {
    if (next > current) return FeGroupTestBonfireLevelUp::kColourHigher;
    if (next < current) return FeGroupTestBonfireLevelUp::kColourLower;
    return FeGroupTestBonfireLevelUp::kColourEqual;
}

}  // namespace FeBonfireLevelUpRules

// The work state is opened from the player's data at this moment and travels inside the config. No
// confirmation item is set, so Ask uses the confirmation text as it stands.
LevelUpPageConfig MakeBonfireLevelUpPageConfig(const PlayerGameData& player) {
    using namespace FeBonfireLevelUpRules;
    LevelUpPageConfig config;
    config.title = {kBofire, 10100};
    config.headers[0] = {kBofire, 29902};
    config.headers[1] = {kBofire, 29002};
    config.confirmation = {kBofire, 20400};
    config.leaveQuestion = {kBofire, 20401};
    config.spare = {kBofire, 20402};
    config.mode = LevelUpAllocation::kModeCurrency;
    config.workState.Open(config.mode, player);
    return config;
}

LevelUpPageConfig MakeReallocationPageConfig(const PlayerGameData& player,
                                             const LevelUpTargetSet& startingClass) {
    using namespace FeBonfireLevelUpRules;
    LevelUpPageConfig config;
    config.title = {kNpcMenu, 110101};
    config.headers[0] = {kNpcMenu, 119901};
    config.headers[1] = {kNpcMenu, 119001};
    config.confirmation = {kNpcMenu, 119303};
    config.confirmationItem = {kItemName, FeGroupTestBonfireLevelUp::kReallocationItem};
    config.leaveQuestion = {kNpcMenu, 119304};
    config.spare = {kNpcMenu, 119305};
    config.mode = LevelUpAllocation::kModeFree;
    // The target is stored before Open, which receives a pointer to the config's own copy.
    // RebuildWorkState later passes the page's copy in the same way.
    config.target = startingClass;
    config.workState.Open(config.mode, player, &config.target);
    return config;
}

// Returns a reference to a whole pair, so the table is static and the reference stays valid after
// the call.
const FeTextId (&GetLevelUpHeaderTexts(zk_int32 index))[2] {
    using namespace FeBonfireLevelUpRules;
    static const FeTextId table[3][2] = {
        {{kBofire, 29902}, {kBofire, 29002}},
        {{kBofire, 29904}, {kBofire, 29004}},
        {{kNpcMenu, 119901}, {kNpcMenu, 119001}},
    };
    return table[index >= 0 && index < 3 ? index : 0];
}

// The work state comes ready-made from the config, while the currency and level are noted here.
// Both must describe the same player state, because IsWorkStateCurrent later takes these two
// numbers as the ones the allocation was built from.
FeGroupTestBonfireLevelUp::FeGroupTestBonfireLevelUp(PlayerGameData* player, const LevelUpPageConfig& config)
    : m_player(player), m_config(config), m_workState(config.workState) {
    if (m_player != nullptr) {
        m_builtCurrency = m_player->GetCurrency();
        m_builtLevel = m_player->GetLevel();
    }
}

void FeGroupTestBonfireLevelUp::Setup(ZKKR::ZKAllocator*, FeLayoutSceneLinked*) {
    SetFlags(kFlagShowParent);
}

// Without a player there is nothing to compare, so the state counts as current and OnOpen does not
// try to rebuild it.
bool FeGroupTestBonfireLevelUp::IsWorkStateCurrent() const {
    return m_player == nullptr ||
           (m_player->GetCurrency() == m_builtCurrency && m_player->GetLevel() == m_builtLevel);
}

// Starts the allocation again from the player's present data, which drops the points chosen so
// far. The noted currency and level are renewed in the same step, so IsWorkStateCurrent holds
// straight afterwards.
void FeGroupTestBonfireLevelUp::RebuildWorkState() {
    if (m_player == nullptr) return;
    m_workState.Open(m_config.mode, *m_player, &m_config.target);
    m_builtCurrency = m_player->GetCurrency();
    m_builtLevel = m_player->GetLevel();
}

void FeGroupTestBonfireLevelUp::OnOpen() {
    m_cursor = 0;
    m_question = kNoQuestion;
    // Chosen values survive a reopening only over the same currency and level.
    if (!IsWorkStateCurrent()) RebuildWorkState();
    // Worked out after a possible rebuild and before drawing, since the opening draw also sets the
    // button states.
    m_confirmState = IsConfirmable() ? 3 : 2;
    DrawOpening();
    Redraw();
    m_menuScope.Begin();
}

void FeGroupTestBonfireLevelUp::OnClose() {
    m_menuScope.End();
    FeGroupBase::OnClose();
}

// An item out of range leaves the cursor where it was. Nothing is redrawn, and the confirm button
// is accepted even while it is in state 2, a case that OnDirection and HandlePointer refuse.
void FeGroupTestBonfireLevelUp::SetCursor(zk_int32 item) {
    if (item >= 0 && item < kItemCount) m_cursor = item;
}

// The confirm button, item 9, gives -1. OnDirection and HandlePointer use that to tell an
// attribute row from the button.
zk_int32 FeGroupTestBonfireLevelUp::GetRowAttribute(zk_int32 item) {
    return item >= 0 && item < 9 ? FeBonfireLevelUpRules::kRowAttributes[item] : -1;
}

// Re-allocation may be confirmed without an added level, while level-up needs at least one. Either
// way a single unspent point blocks it: three levels added with two points placed leave one
// unspent, and the answer is false.
bool FeGroupTestBonfireLevelUp::IsConfirmable() const {
    return (m_workState.GetMode() == LevelUpAllocation::kModeFree || m_workState.GetLevelsAdded() >= 1) &&
           m_workState.GetUnspent() == 0;
}

// Input may have changed the allocation, so the confirm state is worked out again before the
// buttons take it. The next OnDirection or HandlePointer reads this stored state.
void FeGroupTestBonfireLevelUp::AfterInput(zk_float32) {
    m_confirmState = IsConfirmable() ? 3 : 2;
    ApplyButtonStates();
}

// In level-up mode one press buys a level and places its point at once, so a successful press
// leaves no new point unspent. In re-allocation mode no level is bought, and the raise depends on
// CanRaise alone. The sound plays only when the attribute went up.
void FeGroupTestBonfireLevelUp::RaiseAttribute(zk_int32 attribute) {
    const bool levelUp = m_workState.GetMode() == LevelUpAllocation::kModeCurrency;
    if (levelUp && m_workState.CanAddLevel()) m_workState.AddLevel();
    if (m_workState.CanRaise(attribute)) {
        m_workState.Raise(attribute);
        RequestCommandSound({kRaiseSound});
        return;
    }
    // A level bought for an attribute that cannot take it goes back at once.
    if (levelUp && m_workState.CanRemoveLevel()) m_workState.RemoveLevel();
}

// The attribute goes down first, then level-up mode gives the matching level back, the reverse of
// RaiseAttribute. In re-allocation mode the point stays unspent, so the page cannot be confirmed
// until it is placed again.
void FeGroupTestBonfireLevelUp::LowerAttribute(zk_int32 attribute) {
    if (!m_workState.CanLower(attribute)) return;
    m_workState.Lower(attribute);
    if (m_workState.GetMode() == LevelUpAllocation::kModeCurrency && m_workState.CanRemoveLevel())
        m_workState.RemoveLevel();
    RequestCommandSound({kLowerSound});
}

void FeGroupTestBonfireLevelUp::OnDirection(const FeMenuInput& input) {
    const zk_int32 attribute = GetRowAttribute(m_cursor);
    // On an attribute row, left or right uses up the whole input, so an up or down in the same
    // input is ignored. Right wins when both bits are set.
    if (attribute >= 0 && (input.repeat & (FeInputBit::kRight | FeInputBit::kLeft)) != 0) {
        if (input.repeat & FeInputBit::kRight)
            RaiseAttribute(attribute);
        else
            LowerAttribute(attribute);
        Redraw();
        return;
    }
    // Up and down walk the list; the confirm button takes the cursor only once it can confirm.
    zk_int32 step = (input.repeat & FeInputBit::kDown) ? 1 : (input.repeat & FeInputBit::kUp) ? -1 : 0;
    const zk_int32 target = m_cursor + step;
    // The list does not wrap: up on item 0 and down on item 9 do nothing. Down on item 8 also
    // stays put while the confirm state is 2.
    if (step == 0 || target < 0 || target >= kItemCount || (target == kConfirmItem && m_confirmState == 2)) return;
    m_cursor = target;
    RequestCommandSound({kCursorSound});
    Redraw();
}

// The cursor is not looked at, so the decide key asks for confirmation from an attribute row as
// well as from the button.
void FeGroupTestBonfireLevelUp::OnDecide() {
    if (!IsConfirmable()) {
        RequestCommandSound({kSoundCancel});
        return;
    }
    RequestCommandSound({kSoundDecide});
    Ask(kConfirmQuestion);
}

void FeGroupTestBonfireLevelUp::OnCancel() {
    RequestCommandSound({kSoundCancel});
    // With no level bought there is nothing to lose, so the page closes without asking.
    // Re-allocation mode asks each time, even when no point was moved.
    if (m_workState.GetMode() == LevelUpAllocation::kModeCurrency && m_workState.GetLevelsAdded() == 0) {
        Close();
        return;
    }
    Ask(kLeaveQuestion);
}

void FeGroupTestBonfireLevelUp::Ask(Question question) {
    // Set before the text is fetched, because GetPendingQuestionText chooses by it. Without a
    // window the question simply stays pending until AnswerQuestion is called.
    m_question = question;
    if (m_window == nullptr) return;
    const FeTextId text = GetPendingQuestionText();
    // The re-allocation's confirmation names the item it uses up.
    if (question == kConfirmQuestion && m_config.confirmationItem.id != 0)
        m_questionText = text.Format(m_config.confirmationItem.GetText());
    else
        m_questionText = text.ToString();
    ZKUT::ZKReferencePointer<FixOrderJobSequence> sequence = FeNewDynamic<FixOrderJobSequence>();
    if (!sequence) return;
    // From here the job carries the question, so the page no longer holds it as pending. The
    // clearing waits until the sequence exists; if it could not be created, the question is still
    // there for AnswerQuestion.
    m_question = kNoQuestion;
    sequence->Add(FrontendEx::MakeConfirmMessageJobText(m_window, m_questionText.c_str(), 0));
    // The functor keeps a plain pointer to this page, so the page must still exist when the job
    // runs.
    sequence->Add(MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG1<FeGroupTestBonfireLevelUp, zk_int32, void>{
        &FeGroupTestBonfireLevelUp::OnQuestionAccepted, static_cast<zk_int32>(question), this}));
    sequence->Add(FeNewDynamic<FeInventoryJobFactory::WaitFrameJob>(3));
    m_window->SetModalJob(ZKUT::ZKReferencePointer<FeJob>(sequence.Get()));
}

void FeGroupTestBonfireLevelUp::OnQuestionAccepted(zk_int32 question) {
    // Ask cleared the pending question, so it is put back for AnswerQuestion, which then serves
    // both the dialog and direct callers.
    m_question = static_cast<Question>(question);
    AnswerQuestion(true);
}

// Gives the plain text id; the item name is put into the confirmation by Ask. With no question
// pending the id is a default one.
FeTextId FeGroupTestBonfireLevelUp::GetPendingQuestionText() const {
    switch (m_question) {
        case kConfirmQuestion:
            return m_config.confirmation;
        case kLeaveQuestion:
            return m_config.leaveQuestion;
        default:
            return FeTextId{};
    }
}

void FeGroupTestBonfireLevelUp::AnswerQuestion(bool yes) {
    const Question question = m_question;
    // Cleared before acting, so an answer counts once: a second call finds kNoQuestion and does
    // nothing. A no leaves the allocation as the player set it.
    m_question = kNoQuestion;
    if (!yes) return;
    if (question == kConfirmQuestion) {
        ApplyLevelUp();
        if (FeManager* manager = GetFeManager()) manager->SetNpcMenuParam(1);
    } else if (question == kLeaveQuestion) {
        Close();
    }
}

// Nothing reaches the player until the points are all placed, the noted currency and level still
// match, and the allocation is complete. If any check or ApplyAttributes fails, the page stays
// open.
void FeGroupTestBonfireLevelUp::ApplyLevelUp() {
    if (m_player == nullptr || m_workState.GetUnspent() != 0) return;
    // The spent currency was counted from the currency at build: anything else would be a gift.
    if (!IsWorkStateCurrent()) {
        // For example, with 1000 held at build, 800 spent on the page and 500 held now, nothing is
        // charged. The choices are dropped and the player chooses again from 500.
        RebuildWorkState();
        return;
    }
    if (!m_workState.IsComplete()) return;
    if (!m_player->ApplyAttributes(m_workState.GetStatus(),
                                   static_cast<zk_uint32>(m_workState.GetCurrencySpent())))
        return;
    if (m_workState.GetMode() == LevelUpAllocation::kModeFree) {
        if (FeItemInventory* inventory = GetFeItemInventory())
            inventory->ChangeItemCount(kReallocationItem, 1);
        // Re-allocation keeps its work state as applied and only notes the new currency and level,
        // so the next opening does not rebuild it.
        m_builtCurrency = m_player->GetCurrency();
        m_builtLevel = m_player->GetLevel();
    } else {
        // The applied levels are now the player's own, so the allocation starts again from them;
        // keeping the old one would count the same levels and cost twice.
        RebuildWorkState();
    }
    Close();
    m_cursor = 0;
    m_confirmState = IsConfirmable() ? 3 : 2;
    ApplyButtonStates();
    Redraw();
}

FeGroupTestBonfireLevelUp::RowView FeGroupTestBonfireLevelUp::GetRow(zk_int32 row) const {
    using namespace FeBonfireLevelUpRules;
    RowView view;
    if (m_player == nullptr || row < 0 || row > 9) return view;
    if (row == 0) {
        view.nameText = kLevelName;
        view.current = m_player->GetLevel();
        // Unspent points still count as levels, so the shown level does not drop while points wait
        // to be placed: a status level of 40 with 5 unspent shows 45.
        view.next = m_workState.GetStatus().level + m_workState.GetUnspent();
    } else {
        // Row 0 is the level, so rows 1 to 9 are items 0 to 8. Row 7 reads index 6, which is
        // attribute 8.
        const zk_int32 attribute = kRowAttributes[row - 1];
        view.nameText = kAttributeNameBase + attribute;
        view.current = m_player->GetBaseAttribute(attribute);
        view.next = m_workState.GetAttribute(attribute);
    }
    view.colour = CompareColour(view.current, view.next);
    return view;
}

FeGroupTestBonfireLevelUp::CurrencyView FeGroupTestBonfireLevelUp::GetCurrencyLines() const {
    CurrencyView view;
    if (m_player == nullptr) return view;
    // Re-allocation costs no currency, so the first line shows the points left to place and the
    // second stays empty.
    if (m_workState.GetMode() == LevelUpAllocation::kModeFree) {
        view.first = m_workState.GetUnspent();
        view.secondKind = CurrencyView::kEmpty;
        return view;
    }
    // Widened before subtracting, because the player's currency is unsigned: 1000 held less 1200
    // spent gives -200 instead of wrapping to a huge number.
    const zk_int64 held = static_cast<zk_int64>(m_player->GetCurrency()) - m_workState.GetCurrencySpent();
    view.first = static_cast<zk_int32>(held);
    // The check uses the effective attributes, not the base ones that GetRow shows as current. One
    // of them below the maximum is enough to keep the cost line a number.
    bool allMaxed = true;
    for (zk_int32 i = 0; i < PlayerGameData::kLevelAttributeCount; ++i)
        allMaxed =
            allMaxed && m_workState.GetStatus().effectiveAttributes[i] >= PlayerGameData::kMaxAttribute;
    if (allMaxed) {
        view.secondKind = CurrencyView::kMaxedText;
        view.second = kAllMaxedText;
        view.secondColour = kColourEqual;
        return view;
    }
    view.secondKind = CurrencyView::kNumber;
    view.second = m_workState.GetNextCost();
    // The next cost is compared with what is left after the page's spending: 500 left against a
    // cost of 600 takes the lower colour, and exactly 600 left takes the equal one.
    view.secondColour = held < m_workState.GetNextCost() ? kColourLower : kColourEqual;
    return view;
}

bool FeGroupTestBonfireLevelUp::IsDerivedMarked(zk_int32 bit) const {
    // Cells without a marker pass kNoBit and end here. The upper limit matches the eight bytes of
    // a row, so the last bit read is bit 7 of byte 7.
    if (bit < 0 || bit >= 64) return false;
    const FeManager* manager = m_params != nullptr ? m_params : GetFeManager();
    // The table's rows are checked to hold eight bytes when it loads.
    const void* row = manager != nullptr ? manager->GetLevelUpStatusCalcRow(m_cursor) : nullptr;
    if (row == nullptr) return false;
    // Bit 20, for instance, is bit 4 of byte 2. The row is looked up by the cursor, so the marks
    // change as the cursor moves.
    const zk_uint8 byte = static_cast<const zk_uint8*>(row)[bit / 8];
    return ((byte >> (bit % 8)) & 1u) != 0;
}

bool FeGroupTestBonfireLevelUp::IsDerivedCellMarked(zk_int32 column, zk_int32 row) const {
    // Cells are numbered down the columns as row + 13 * column, so (0, 0) is 0 and (2, 12) is 38.
    if (column < 0 || column > 2 || row < 0 || row > 12 || row + 13 * column > 38) return false;
    return IsDerivedMarked(FeBonfireLevelUpRules::kCellBits[column][row]);
}

// Fills one record from the player's status and one from the work state in the same way, so a
// difference between them comes from the page's allocation. Both records are filled again on each
// call that gets that far.
FeGroupTestBonfireLevelUp::DerivedCellView FeGroupTestBonfireLevelUp::GetDerivedCell(zk_int32 column,
                                                                                     zk_int32 row) const {
    using namespace FeBonfireLevelUpRules;
    DerivedCellView view;
    if (column < 0 || column > 2 || row < 0 || row > 12 || row + 13 * column > 38) return view;
    const DerivedCellSource& source = kDerivedCells[column][row];
    if (source.word < 0) return view;
    view.present = true;
    view.nameText = source.nameText;
    view.isReal = source.isReal;
    view.marked = IsDerivedCellMarked(column, row);
    // Without a player the cell still has its name and marker, while both values stay 0 in the
    // equal colour.
    if (m_player == nullptr) return view;
    FeCombatStatus current;
    FeCombatStatus next;
    FeFillCombatStatusStandIn(m_player->GetStatusBlock(), current);
    FeFillCombatStatusStandIn(m_workState.GetStatus(), next);
    view.current = ReadCell(current, source);
    view.next = ReadCell(next, source);
    // The values are compared unrounded, so a real can take a colour though its text looks the
    // same: 10.01 and 10.04 both print as 10.0.
    view.colour = view.next > view.current ? kColourHigher : view.next < view.current ? kColourLower : kColourEqual;
    return view;
}

namespace FeBonfireLevelUpKeys {

// BuildKeyGuide hands out the addresses of these keys, so they are constants that outlast any page
// or command list.
const FrontendEx::FexKeyGuideKey kCancel{0x200, 0, FeTextId{0, 10002}, FeCommandSE{}};
const FrontendEx::FexKeyGuideKey kHelp{0x4000, 0, FeTextId{0, 10010}, FeCommandSE{}};

}  // namespace FeBonfireLevelUpKeys

// Both commands call back into this page through a plain pointer, so the page must outlive their
// use.
void FeGroupTestBonfireLevelUp::BuildKeyGuide(FrontendEx::FexCommandList& list) {
    typedef FeMemberFunctor<FeGroupTestBonfireLevelUp, void> Action;
    list.Add(&FeBonfireLevelUpKeys::kCancel, MakeCommandExecFunctor(Action{this, &FeGroupTestBonfireLevelUp::OnCancel}));
    list.Add(&FeBonfireLevelUpKeys::kHelp,
             MakeCommandExecFunctor(Action{this, &FeGroupTestBonfireLevelUp::OnButton4000}));
}

const FeGroupTestBonfireLevelUp::IconHelpEntry& FeGroupTestBonfireLevelUp::GetIconHelpEntry(zk_int32 n) {
    // The blank entry has no mode bits, so the mode tests in GetIconHelpTexts and SetUpIconHelp
    // skip it.
    static const IconHelpEntry blank;
    return n >= 0 && n < kIconHelpEntryCount ? FeBonfireLevelUpRules::kIconHelp[n] : blank;
}

zk_uint8 FeGroupTestBonfireLevelUp::GetModeBit() const {
    return m_config.mode == LevelUpAllocation::kModeCurrency ? kModeBitLevelUp : kModeBitReallocation;
}

zk_int32 FeGroupTestBonfireLevelUp::GetIconHelpTexts(zk_int32* texts, zk_int32 capacity) const {
    const zk_int32 limit = capacity < kMaxIconHelp ? capacity : kMaxIconHelp;
    zk_int32 count = 0;
    // A null array or a capacity of 0 or less gives 0. A smaller capacity cuts the list: 10 in
    // level-up mode keeps the first ten texts of that mode.
    for (zk_int32 n = 0; texts != nullptr && n < kIconHelpEntryCount && count < limit; ++n) {
        const IconHelpEntry& entry = GetIconHelpEntry(n);
        if ((entry.modes & GetModeBit()) != 0 && entry.text != 0) texts[count++] = entry.text;
    }
    return count;
}

zk_int32 FeGroupTestBonfireLevelUp::SetUpIconHelp(FrontendEx::FexLayoutSceneProxy* scene) {
    FrontendEx::FexIconHelpEntry entries[kMaxIconHelp];
    zk_int32 count = 0;
    for (zk_int32 n = 0; n < kIconHelpEntryCount; ++n) {
        const IconHelpEntry& entry = GetIconHelpEntry(n);
        const bool shown = (entry.modes & GetModeBit()) != 0;
        const FrontendEx::SceneObjProxy part(scene, FrontendEx::ComponentPath{entry.root, entry.part});
        // Visibility is set for every table entry before any is skipped, so parts of the other
        // mode are hidden even if they showed before.
        part.Visible.SetVisible(shown);
        if (!shown || entry.text == 0 || count >= kMaxIconHelp || part.Get() == nullptr) continue;
        entries[count].component = part.Get();
        entries[count].messageId = entry.text;
        ++count;
    }
    if (m_iconHelp != nullptr) m_iconHelp->SetEntries(entries, count);
    return count;
}

void FeGroupTestBonfireLevelUp::SetIconHelpShown(bool shown) {
    // Repeated calls with the same value stop here, which keeps the menu-open lock balanced: two
    // calls with true add one lock, and one call with false releases it.
    if (shown == m_iconHelpShown) return;
    m_iconHelpShown = shown;
    if (FeManager* manager = GetFeManager()) {
        if (shown)
            manager->AddMenuOpenLock();
        else
            manager->ReleaseMenuOpenLock();
    }
    DrawTitle();
}

// Returns a reference into the static table or into the page's own config, so it must not be kept
// longer than the page.
const FeTextId (&FeGroupTestBonfireLevelUp::GetShownHeaders() const)[2] {
    return m_iconHelpShown ? GetLevelUpHeaderTexts(1) : m_config.headers;
}

void FeGroupTestBonfireLevelUp::OnButton4000() {
    if (m_iconHelp == nullptr || m_window == nullptr) return;
    // The entry is chosen before the group is pushed, so the help opens on the cursor's item.
    m_iconHelp->SetCurrentItemId(GetIconHelpFirstEntry());
    m_window->PushGroup(m_iconHelp);
}

zk_int32 FeGroupTestBonfireLevelUp::GetIconHelpFirstEntry() const {
    // Level-up mode lists the level and two currency lines before the attributes, so cursor 0
    // gives 3; re-allocation lists two entries first, so it gives 2. The confirm button, cursor 9,
    // lands on the first derived cell, at 12 or 11. This counts on the scene having every part
    // listed before that entry.
    return m_cursor + 2 + (m_config.mode == LevelUpAllocation::kModeCurrency ? 1 : 0);
}

// Works from the confirm state stored by the last opening, input or applied level-up, and leaves
// the redrawing to its caller.
bool FeGroupTestBonfireLevelUp::HandlePointer(const FeMenuInput& input, PointerTargets& targets) {
    const zk_float32 x = input.pointerX;
    const zk_float32 y = input.pointerY;
    if ((input.held & FeInputBit::kPointerMoved) != 0) {
        const zk_int32 item = targets.HitTestRows(x, y);
        const bool disabled = item == kConfirmItem && m_confirmState == 2;
        if (item >= 0 && item < kItemCount && item != m_cursor && !disabled) {
            m_cursor = item;
            RequestCommandSound({kCursorSound});
            // A move to a new item ends the turn, so a click in the same input is not handled. A
            // move that stays on the same item falls through to the click.
            return true;
        }
    }
    if ((input.repeat & FeInputBit::kPointerButton1) != 0) {
        const zk_int32 attribute = GetRowAttribute(m_cursor);
        if (attribute >= 0) {
            // The arrow test does not say which row was hit; the change goes to the cursor's
            // attribute. The click counts as handled even when the attribute cannot change.
            if (targets.HitsIncreaseArrow(x, y)) {
                RaiseAttribute(attribute);
                return true;
            }
            if (targets.HitsDecreaseArrow(x, y)) {
                LowerAttribute(attribute);
                return true;
            }
        } else if (m_cursor == kConfirmItem && targets.HitsConfirmButton(x, y)) {
            OnDecide();
            return true;
        }
    }
    return false;
}
