/*
 * Lets the player build a message from ready-made texts (two template lines, each with a word, and
 * a conjunction between them) and posts it through the player-message service. The page keeps the
 * draft; to fill the part under its cursor it lends its scene to the word select and starts it in
 * a choosing mode. The select fills a scrolling grid from the host's texts and ends in a chosen or
 * cancelled mode before it closes. No callback comes back: the page polls that mode after input,
 * writes the result into the draft and rebuilds its three lines. While the select is open, the
 * page passes empty input to its own base update.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupIngameMessageWrite.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/InGame/FeIngameMessagePageHost.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/InGame/FeObjectWriteWordSelectButton.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"

namespace FeIngameMessageWriteDetail {
constexpr zk_int32 kSoundDecide = 2;
constexpr zk_int32 kSoundCancel = 3;
// Holds just the terminator, so the text getters can hand out a valid pointer instead of null when
// there is nothing to show.
const zk_wchar kEmptyText[1] = {0};
constexpr zk_uint32 kCaption = 99990002;
constexpr zk_uint32 kSendButton = 99992544;
constexpr zk_uint32 kLabelOpen = 102;
// The page's five parts take consecutive ids from here, 99993600 to 99993604; RegionAt adds the
// part's index. The same first id is reused under other parents for the list's and the page's
// frames.
constexpr zk_uint32 kFirstPartRegion = 99993600;
constexpr zk_uint32 kLabelScrollDown = 183;
constexpr zk_uint32 kLabelScrollUp = 184;
constexpr zk_uint32 kLabelSettled = 103;
constexpr zk_uint32 kLabelListClose = 104;
constexpr zk_uint32 kLabelRest = 101;
// Component numbers repeat at different depths: 2010240 is the list's frame at the top of a path,
// but also the middle column and a row further down. A component is known by its whole path, not
// by its last number.
constexpr zk_uint32 kListFrame = 2010240;
constexpr zk_int32 kTitleText = 2501000;
constexpr zk_int32 kSendLabelText = 9900002;
// The list's component columns and rows; component rows 0 and 8 are the rows scrolling in.
constexpr zk_uint32 kCellColumns[3] = {2010241, 2010240, 2010247};
// The ids follow screen order, not numeric order, so a row has to be looked up here and can't be
// computed. A shown row sits at its number plus one: shown row 0 is 2010240, shown row 6 is
// 2010243.
constexpr zk_uint32 kCellRows[9] = {2010241, 2010240, 2010247, 2010254, 2010246,
                                    2010245, 2010244, 2010243, 2010242};

// Copies at most capacity - 1 characters and then terminates; null text gives an empty string.
// With capacity 4, "HELLO" becomes "HEL". Capacity must be at least 1, because the terminator is
// written in every case.
void CopyText(zk_wchar* out, zk_size_t capacity, const zk_wchar* text) {
    zk_size_t n = 0;
    if (text != nullptr)
        for (; n + 1 < capacity && text[n] != 0; ++n) out[n] = text[n];
    out[n] = 0;
}
}  // namespace FeIngameMessageWriteDetail

// ---------------------------------------------------------------- word select

FeGroupIngameMessageWriteWordSelect::FeGroupIngameMessageWriteWordSelect(FeInGameMenuWarehouse* warehouse,
                                                                         FeIngameMessagePageHost* host)
    : m_host(host) {
    // Without a host from the caller the select makes its own and notes that it owns it; the
    // destructor goes by that flag.
    if (m_host == nullptr) {
        m_host = new FeIngameMessagePageHost(warehouse);
        m_ownsHost = true;
    }
}

FeGroupIngameMessageWriteWordSelect::~FeGroupIngameMessageWriteWordSelect() {
    // A host passed in is left alone, so its owner has to keep it alive for as long as the select
    // may call it.
    if (m_ownsHost) delete m_host;
}

// These four modes mean the player is still picking. A chosen mode or kCancelled is a final
// answer, which the page's ApplySelection waits for.
bool FeGroupIngameMessageWriteWordSelect::IsChoosing() const {
    return m_mode == kChooseTemplate || m_mode == kChooseCategory || m_mode == kChooseWord ||
           m_mode == kChooseConjunction;
}

// Starts a fresh choice and opens the list. kChooseWord is refused because a word list exists only
// after a category was decided on; a refused mode changes nothing and opens nothing.
// templateOfLine is kept because it decides which categories can be used.
void FeGroupIngameMessageWriteWordSelect::Begin(zk_int32 mode, zk_int32 templateOfLine) {
    if (mode != kChooseTemplate && mode != kChooseCategory && mode != kChooseConjunction) return;
    m_mode = mode;
    m_templateOfLine = templateOfLine;
    m_chosenTemplate = -1;
    m_chosenWord = -1;
    m_chosenConjunction = -1;
    m_lastFocused = -1;
    m_words.clear();
    m_scrollStart = 0;
    m_scrolling = 0;
    // The category list comes back to the category chosen last; every other list starts on 98.
    m_cursor = mode == kChooseCategory ? m_categoryButton - kFirstButton : 0;
    // Mode, start row and cursor must be set by now: Fill picks its list by the mode and puts the
    // focus on the cursor.
    Fill();
    Open();
}

// The -1 that EntryOfCell gives for an empty cell fails the range test, so callers can pass its
// result straight in. Beyond that, only categories can be barred, depending on the line's
// template.
bool FeGroupIngameMessageWriteWordSelect::IsEntryUsable(zk_int32 entry) const {
    if (entry < 0 || entry >= m_entryCount) return false;
    if (m_mode == kChooseCategory) return FeIngameMessageWords::IsCategoryUsable(entry, m_templateOfLine);
    return true;
}

// Turns a place on screen into a place in the list, or -1 where the list has already ended.
zk_int32 FeGroupIngameMessageWriteWordSelect::EntryOfCell(zk_int32 cell) const {
    if (cell < 0 || cell >= kCells) return -1;
    // With three columns, start row 2 and cell 4 give entry 2 * 3 + 4 = 10. A list of 10 entries
    // ends at 9, so that cell is empty.
    const zk_int32 entry = m_scrollStart * kColumns + cell;
    return entry < m_entryCount ? entry : -1;
}

const zk_wchar* FeGroupIngameMessageWriteWordSelect::GetCellText(zk_int32 cell) const {
    const zk_int32 entry = EntryOfCell(cell);
    if (entry < 0) return FeIngameMessageWriteDetail::kEmptyText;
    switch (m_mode) {
        case kChooseTemplate:
            return m_host->GetNthText(FeIngameMessageWords::kSentenceCategory, entry);
        case kChooseCategory:
            return m_host->GetNthText(FeIngameMessageWords::kWordCategoryCategory, entry);
        // Words are fetched by id, because m_words holds the ids of the chosen category's words;
        // the other lists are fetched by position. The index is in range since Fill took
        // m_entryCount from m_words in this mode.
        case kChooseWord:
            return m_host->GetText(FeIngameMessageWords::kWordCategory, m_words[entry]);
        case kChooseConjunction:
            return m_host->GetNthText(FeIngameMessageWords::kConjunctionCategory, entry);
        default:
            return FeIngameMessageWriteDetail::kEmptyText;
    }
}

bool FeGroupIngameMessageWriteWordSelect::IsCellUsable(zk_int32 cell) const {
    return IsEntryUsable(EntryOfCell(cell));
}

FeIngameMessageWords::DownLink FeGroupIngameMessageWriteWordSelect::GetDownLink(zk_int32 cell) const {
    return cell >= 0 && cell < kCells ? m_links[cell] : FeIngameMessageWords::DownLink{};
}

// Recomputes everything that hangs on the list: entry count, scroll limit, down links, focus,
// preview and drawn texts. It has to run again whenever the mode, m_words or the start row
// changes, and in this order, since each step uses the ones before it.
void FeGroupIngameMessageWriteWordSelect::Fill() {
    switch (m_mode) {
        case kChooseTemplate:
            m_entryCount = m_host->CountTexts(FeIngameMessageWords::kSentenceCategory);
            break;
        case kChooseCategory:
            m_entryCount = m_host->CountTexts(FeIngameMessageWords::kWordCategoryCategory);
            break;
        case kChooseConjunction:
            m_entryCount = m_host->CountTexts(FeIngameMessageWords::kConjunctionCategory);
            break;
        case kChooseWord:
            m_entryCount = static_cast<zk_int32>(m_words.size());
            break;
        default:
            m_entryCount = 0;
            break;
    }
    // A negative count is treated as an empty list.
    if (m_entryCount < 0) m_entryCount = 0;
    m_scrollRows = FeIngameMessageWords::ScrollRows(m_entryCount);
    // The new list may be shorter than the one the start row was set for.
    if (m_scrollStart > m_scrollRows) m_scrollStart = m_scrollRows;
    const zk_int32 first = m_scrollStart * kColumns;
    // The links are worked out ahead for the present start row, so MoveCursor may use them only
    // until that row changes. The callback reads m_entryCount and the mode, which are both settled
    // here.
    for (zk_int32 cell = 0; cell < kCells; ++cell)
        m_links[cell] = FeIngameMessageWords::DownLinkOf(
            cell, first, m_entryCount, [this](zk_int32 entry) { return IsEntryUsable(entry); });
    if (m_cursor >= kCells) m_cursor = 0;
    // Focusing again, even on the same cell, renews the preview from the new list.
    Focus(m_cursor);
    DrawCells();
}

// The caption component itself, used for colouring; DrawCells goes one kCaption deeper to reach
// its text. Null without a scene or for a cell outside the grid.
FeComponentBase* FeGroupIngameMessageWriteWordSelect::CellCaption(zk_int32 cell) const {
    if (m_scene == nullptr || cell < 0 || cell >= kCells) return nullptr;
    using namespace FeIngameMessageWriteDetail;
    const FrontendEx::ComponentPath path{
        2010240, 2010241, 2010241, kCellColumns[cell % kColumns], kCellRows[1 + cell / kColumns], kCaption};
    return FrontendEx::SceneObjProxy(m_scene, path).Get();
}

void FeGroupIngameMessageWriteWordSelect::DrawCells() {
    if (m_scene == nullptr) return;
    using namespace FeIngameMessageWriteDetail;
    // Cells past the end of the list are written too, with the empty text; otherwise they would
    // keep showing entries of a longer list.
    for (zk_int32 cell = 0; cell < kCells; ++cell) {
        const FrontendEx::ComponentPath path{
            2010240,  2010241, 2010241, kCellColumns[cell % kColumns], kCellRows[1 + cell / kColumns],
            kCaption, kCaption};
        FrontendEx::SceneObjProxy(m_scene, path).Text.SetText(GetCellText(cell));
    }
    DrawFocus();
}

// Colours every cell, not just the new one, so the cell that lost the focus gets its plain colour
// back. The button objects live just for this call and hold no state between draws.
void FeGroupIngameMessageWriteWordSelect::DrawFocus() {
    if (m_scene == nullptr) return;
    for (zk_int32 cell = 0; cell < kCells; ++cell) {
        const FeObjectWriteWordSelectButton button(
            kFirstButton + cell, static_cast<zk_uint32>(cell % kColumns),
            static_cast<zk_uint32>(cell / kColumns), this, nullptr, CellCaption(cell));
        button.ApplyFocusColour(cell == m_cursor);
    }
}

// Checks the range of the cell but not whether it holds an entry: focusing an empty cell gives an
// empty preview. MoveCursor therefore tests the entry before it calls this.
void FeGroupIngameMessageWriteWordSelect::Focus(zk_int32 cell) {
    if (cell < 0 || cell >= kCells) return;
    m_cursor = cell;
    const zk_int32 button = kFirstButton + cell;
    // The preview follows the focused entry; a scroll refreshes it even on the same button.
    m_lastFocused = button;
    FeIngameMessageWriteDetail::CopyText(m_preview, kPreviewCapacity, GetCellText(cell));
    DrawFocus();
}

void FeGroupIngameMessageWriteWordSelect::SetCursor(zk_int32 cell) {
    Focus(cell);
}

// Moves the window over the list, not the cursor's cell, so the entry under the cursor changes:
// with three columns, cell 4 goes from entry 4 to entry 7 when the start row goes from 0 to 1. A
// list that fits the grid, or a start outside 0 to m_scrollRows, leaves everything as it is.
void FeGroupIngameMessageWriteWordSelect::Scroll(zk_int32 rows) {
    const zk_int32 start = m_scrollStart + rows;
    if (m_entryCount <= kCells || start < 0 || start > m_scrollRows) return;
    m_scrollStart = start;
    // A short last row may leave the cursor's cell empty: it goes back to the last entry.
    while (m_cursor > 0 && EntryOfCell(m_cursor) < 0) --m_cursor;
    using namespace FeIngameMessageWriteDetail;
    const zk_uint32 label = rows < 0 ? kLabelScrollUp : kLabelScrollDown;
    const zk_float32 length = ScrollAnimationLength(label);
    // No scene, no list component or a label without length all end here, and the list is refilled
    // at once. The negated test also catches a length that is not a number.
    if (!(length > 0.0f)) {
        Fill();
        return;
    }
    // The texts are refilled when the animation ends.
    m_scrolling = rows < 0 ? 1 : 2;
    // m_scrolling is now nonzero, 1 for up and 2 for down, and Update counts this time up to the
    // length before it refills the list.
    m_scrollTime = 0.0f;
    m_scrollLength = length;
    if (m_scene != nullptr)
        FrontendEx::SceneObjProxy(m_scene, FrontendEx::ComponentPath{kListFrame, 2010241})
            .Frame.PlayAnimation(label, 0, 0.0f);
}

// Zero means there is nothing to animate, which Scroll takes as the order to refill at once.
zk_float32 FeGroupIngameMessageWriteWordSelect::ScrollAnimationLength(zk_uint32 label) const {
    if (m_scene == nullptr) return 0.0f;
    const FeComponentBase* list =
        FrontendEx::SceneObjProxy(m_scene,
                                  FrontendEx::ComponentPath{FeIngameMessageWriteDetail::kListFrame, 2010241})
            .Get();
    return list != nullptr ? list->GetLabelLength(label) : 0.0f;
}

zk_float32 FeGroupIngameMessageWriteWordSelect::GetScrollPosition() const {
    if (m_scrolling == 0 || !(m_scrollLength > 0.0f)) return 0.0f;
    const zk_float32 position = m_scrollTime / m_scrollLength;
    return position < 1.0f ? position : 1.0f;
}

// While the list scrolls, the base update gets empty input. The down links and the drawn texts
// still belong to the old start row, so a cursor move in that time would follow stale links.
void FeGroupIngameMessageWriteWordSelect::Update(zk_float32 frameTime, const FeMenuInput& input) {
    if (m_scrolling == 0) {
        FeGroupBase::Update(frameTime, input);
        return;
    }
    // A negative frame time counts as zero, so the scroll can't run backwards.
    m_scrollTime += frameTime > 0.0f ? frameTime : 0.0f;
    if (m_scrollTime >= m_scrollLength) {
        m_scrolling = 0;
        // The refill brings texts, links and preview in line with the start row that Scroll
        // already set; the settled label then ends the movement on screen.
        Fill();
        if (m_scene != nullptr)
            FrontendEx::SceneObjProxy(
                m_scene, FrontendEx::ComponentPath{FeIngameMessageWriteDetail::kListFrame, 2010241})
                .Frame.PlayAnimation(FeIngameMessageWriteDetail::kLabelSettled, 0, 0.0f);
    }
    // The frame that ends the scroll still passes empty input; real input returns with the next
    // update.
    FeGroupBase::Update(frameTime, FeMenuInput{});
}

void FeGroupIngameMessageWriteWordSelect::OnClose() {
    // A scroll cut short still leaves the list filled for its start row.
    if (m_scrolling != 0) {
        m_scrolling = 0;
        Fill();
    }
    if (m_scene == nullptr) return;
    FrontendEx::SceneObjProxy frame(m_scene,
                                    FrontendEx::ComponentPath{FeIngameMessageWriteDetail::kListFrame});
    // A list frame that is already at rest gets no closing animation.
    const FeComponentBase* component = frame.Get();
    if (component != nullptr && !component->IsPlayingLabel(FeIngameMessageWriteDetail::kLabelRest))
        frame.Frame.PlayAnimation(FeIngameMessageWriteDetail::kLabelListClose, 0, 0.0f);
}

// Takes one direction per call, in the order left, right, up, down, so left wins when several bits
// are set. Right needs a usable neighbour, and down follows the link that Fill stored. Left and up
// may stop on a category that can't be used; OnDecide then ignores it.
void FeGroupIngameMessageWriteWordSelect::MoveCursor(zk_uint32 bits) {
    const zk_int32 column = m_cursor % kColumns;
    const zk_int32 row = m_cursor / kColumns;
    zk_int32 next = m_cursor;
    if (bits & FeInputBit::kLeft) {
        if (column > 0) next = m_cursor - 1;
    } else if (bits & FeInputBit::kRight) {
        if (column < kColumns - 1 && IsCellUsable(m_cursor + 1)) next = m_cursor + 1;
    } else if (bits & FeInputBit::kUp) {
        // On the first row, up scrolls and keeps the cursor's cell; down does the same on the last
        // row.
        if (row == 0) {
            Scroll(-1);
            return;
        }
        next = m_cursor - kColumns;
    } else if (bits & FeInputBit::kDown) {
        if (row == kCells / kColumns - 1) {
            Scroll(1);
            return;
        }
        const FeIngameMessageWords::DownLink link = m_links[m_cursor];
        // A negative link means there is no cell to go down to from here.
        if (link.cell < 0) return;
        next = link.cell;
    }
    // An unchanged cursor needs no redraw, and a cell without an entry can't take the focus.
    if (next != m_cursor && EntryOfCell(next) >= 0) Focus(next);
}

void FeGroupIngameMessageWriteWordSelect::OnDirectionDefault(const FeMenuInput& input) {
    // Repeat bits count as well, so a held key keeps moving the cursor.
    MoveCursor(input.pressed | input.repeat);
}

void FeGroupIngameMessageWriteWordSelect::HandleInput(zk_float32 frameTime, bool suspended,
                                                      const FeMenuInput& input) {
    if (suspended) return;
    // The wheel scrolls the list a row at a time (it is not among the base's hooks).
    const zk_uint32 bits = input.pressed | input.repeat;
    if (bits & FeInputBit::kWheelUp) {
        Scroll(-1);
    } else if (bits & FeInputBit::kWheelDown) {
        Scroll(1);
    }
    DispatchInput(frameTime, input);
}

// An empty or unusable cell is ignored without a sound. A template, word or conjunction ends the
// choice and closes the select; a category leads on to its words.
void FeGroupIngameMessageWriteWordSelect::OnDecide() {
    const zk_int32 entry = EntryOfCell(m_cursor);
    if (!IsEntryUsable(entry)) return;
    switch (m_mode) {
        case kChooseTemplate:
            m_chosenTemplate = entry;
            m_mode = kTemplateChosen;
            break;
        // Not a final choice. The button is noted before the cursor is reset, so that cancelling
        // the word list, or a later Begin, can return to it. Then the word list is built from the
        // ids that have a text.
        case kChooseCategory:
            // The category is the entry under the cursor (scrolling included).
            m_categoryButton = GetFocusedButton();
            m_words = FeIngameMessageWords::BuildWordIds(entry, [this](zk_int32 id) {
                return m_host->HasText(FeIngameMessageWords::kWordCategory, id);
            });
            // The mode must change before Fill, which counts m_words in word mode and the
            // categories otherwise.
            m_mode = kChooseWord;
            m_scrollStart = 0;
            m_cursor = 0;
            Fill();
            break;
        case kChooseWord:
            // The result is the word's id, not its place in the list; templates and conjunctions
            // are reported by place.
            m_chosenWord = m_words[entry];
            m_mode = kWordChosen;
            break;
        case kChooseConjunction:
            m_chosenConjunction = entry;
            m_mode = kConjunctionChosen;
            break;
        default:
            return;
    }
    m_host->PlaySound(FeIngameMessageWriteDetail::kSoundDecide);
    // After a category the mode is kChooseWord, which still counts as choosing, so the select
    // stays open.
    if (!IsChoosing()) Close();
}

// In the word list this goes one step back to the categories and leaves the select open; from any
// other list it ends the choice as kCancelled. The page calls it too, for its own cancel and for
// clicks off the list's frame.
void FeGroupIngameMessageWriteWordSelect::OnCancel() {
    m_host->PlaySound(FeIngameMessageWriteDetail::kSoundCancel);
    if (m_mode == kChooseWord) {
        m_mode = kChooseCategory;
        m_words.clear();
        m_scrollStart = 0;
        m_cursor = m_categoryButton - kFirstButton;
        Fill();
        return;
    }
    m_mode = kCancelled;
    Close();
}

// ---------------------------------------------------------------- writing page

FeGroupIngameMessageWrite::FeGroupIngameMessageWrite(FeInGameMenuWarehouse* warehouse,
                                                     FeGroupIngameMessageWriteWordSelect* select,
                                                     FeIngameMessagePageHost* host)
    : m_warehouse(warehouse), m_select(select), m_host(host) {
    // Same ownership rule as in the select. The select itself is never deleted here, and it may be
    // null, in which case no list can be opened.
    if (m_host == nullptr) {
        m_host = new FeIngameMessagePageHost(warehouse);
        m_ownsHost = true;
    }
}

FeGroupIngameMessageWrite::~FeGroupIngameMessageWrite() {
    // The page's own scene goes with it.
    if (GetLayoutScene() != nullptr) ReleaseLayout();
    if (m_ownsHost) delete m_host;
}

// False without a select, so code that got true may use m_select with no null test of its own.
bool FeGroupIngameMessageWrite::IsSelectOpen() const {
    return m_select != nullptr && m_select->IsActiveNext();
}

const zk_wchar* FeGroupIngameMessageWrite::GetLineText(zk_int32 line) const {
    return line >= 0 && line < 3 ? m_lines[line] : FeIngameMessageWriteDetail::kEmptyText;
}

zk_int32 FeGroupIngameMessageWrite::GetHelpId() const {
    return m_draft.HelpId(IsSelectOpen(), NetGetPlayerMessageService());
}

void FeGroupIngameMessageWrite::Update(zk_float32 frameTime, const FeMenuInput& input) {
    // While the word select is open it takes the input; the page only applies its result. The
    // frame it closed in counts as open, so its closing key never reaches the page too.
    // A click while the select is open closes it, unless it is on the list's frame.
    if (IsSelectOpen() && (input.pressed & FeInputBit::kPointerButton1) &&
        RegionAt(input.pointerX, input.pointerY) != kRegionListFrame)
        m_select->OnCancel();
    // Take a click that has just closed the select above: IsSelectOpen is now false, but
    // m_selectWasOpen still holds last frame's true. The base gets empty input, so the same click
    // can't go on to cancel the page as well.
    const bool selectHadInput = IsSelectOpen() || m_selectWasOpen;
    FeGroupBase::Update(frameTime, selectHadInput ? FeMenuInput{} : input);
    // Noted after the base update, so a select opened during it counts as open for the next frame.
    m_selectWasOpen = IsSelectOpen();
}

void FeGroupIngameMessageWrite::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    if (suspended) return;
    // A held delete key repeating without a new press asks for clearing everything.
    const zk_uint32 key = FeIngameMessageDraft::kDeleteKey;
    // The real masks are kept, because the draft tells a held repeat from a fresh press by them;
    // OnButton800 stores a different set. The deletion itself waits for AfterInput.
    if (!(input.pressed & key) && (input.repeat & key) && (input.held & key) && !IsSelectOpen()) {
        m_deleteRequest = true;
        m_keyMasks[0] = input.pressed;
        m_keyMasks[1] = input.repeat;
        m_keyMasks[2] = input.held;
    }
    // A click uses up the input and skips DispatchInput. AfterInput is called by hand so that a
    // changed draft, the send button and the texts are still brought up to date in this frame.
    if (HandlePointer(input)) {
        AfterInput(frameTime);
        return;
    }
    DispatchInput(frameTime, input);
}

// The first hit wins, from the parts to the frames, so where areas overlap a part is reported and
// not the frame around it. Parts return their index, 0 to 4. The send button counts only while
// shown, and the list's frame only while the select is open.
zk_int32 FeGroupIngameMessageWrite::RegionAt(zk_float32 x, zk_float32 y) {
    using namespace FeIngameMessageWriteDetail;
    using FrontendEx::ComponentPath;
    using FrontendEx::SceneObjProxy;
    if (GetLayoutScene() == nullptr) return kRegionNone;
    for (zk_uint32 k = 0; k < 5; ++k)
        if (SceneObjProxy(&m_scene, ComponentPath{2010241, 2010241, kFirstPartRegion + k}).HitTest(x, y))
            return static_cast<zk_int32>(k);
    if (m_sendShown && SceneObjProxy(&m_scene, ComponentPath{kSendButton, kSendButton}).HitTest(x, y))
        return kRegionSend;
    if (IsSelectOpen() && SceneObjProxy(&m_scene, ComponentPath{2010240, kFirstPartRegion}).HitTest(x, y))
        return kRegionListFrame;
    if (SceneObjProxy(&m_scene, ComponentPath{2010241, kFirstPartRegion}).HitTest(x, y))
        return kRegionPageFrame;
    return kRegionNone;
}

// A click on the send button while the draft can't be sent cancels, as does one outside the page.
// The page's frame counts as decide although it names no part, so it acts on the part where the
// cursor already stands.
FeGroupIngameMessageWrite::Click FeGroupIngameMessageWrite::ClickAction(zk_int32 region, bool sendable) {
    if (region == kRegionSend && sendable) return Click::kSend;
    if (region == kRegionSend || region == kRegionListFrame || region == kRegionNone) return Click::kCancel;
    return Click::kDecide;
}

bool FeGroupIngameMessageWrite::PointAt(zk_int32 region) {
    const PlayerMessageContent& c = m_draft.GetContent();
    const zk_int32 column = m_draft.GetColumn();
    const zk_int32 line = m_draft.GetLine();
    switch (region) {
        case 0:
            m_draft.SetCursor(0, 0);
            break;
        case 1:
            m_draft.SetCursor(0, 1);
            break;
        case 2:
            m_draft.SetCursor(0, 2);
            break;
        // A word's region stands for its template while that is not set.
        case 3:
            m_draft.SetCursor(c.template1 != PlayerMessageContent::kNone ? 1 : 0, 0);
            break;
        case 4:
            m_draft.SetCursor(c.template2 != PlayerMessageContent::kNone ? 1 : 0, 2);
            break;
        default:
            return false;
    }
    return column != m_draft.GetColumn() || line != m_draft.GetLine();
}

bool FeGroupIngameMessageWrite::HandlePointer(const FeMenuInput& input) {
    const bool click = (input.pressed & FeInputBit::kPointerButton1) != 0;
    // A pointer lying still is ignored; otherwise it would pull the cursor back after each move by
    // key.
    if (!click && !(input.held & FeInputBit::kPointerMoved)) return false;
    const zk_int32 region = RegionAt(input.pointerX, input.pointerY);
    // Hovering moves the cursor but returns false, so keys pressed in the same frame are still
    // dispatched.
    if (!click) {
        if (PointAt(region)) m_host->PlaySound(kSoundMove);
        return false;
    }
    switch (ClickAction(region, m_draft.IsSendable(NetGetPlayerMessageService()))) {
        case Click::kSend:
            Send();
            break;
        case Click::kCancel:
            OnCancel();
            break;
        case Click::kDecide:
            // The cursor goes to the clicked part first, because OnDecide acts on the cursor.
            PointAt(region);
            OnDecide();
            break;
    }
    return true;
}

// Notes what is awaited and for which line before the select starts. The scene has to be lent
// before Begin, which draws the list at once. Without a select nothing is noted, so the page
// doesn't wait for an answer that can't come.
void FeGroupIngameMessageWrite::OpenSelect(zk_int32 mode, Pending pending) {
    if (m_select == nullptr) return;
    m_pending = pending;
    m_pendingLine = m_draft.GetLine();
    m_select->SetScene(&m_scene);
    m_select->Begin(mode, m_draft.TemplateOfCursorLine());
}

void FeGroupIngameMessageWrite::OnDecide() {
    m_host->PlaySound(FeIngameMessageWriteDetail::kSoundDecide);
    // A result not yet applied blocks a new choice, which would otherwise overwrite m_pending and
    // m_pendingLine.
    if (m_pending != kPendingNone || IsSelectOpen()) return;
    switch (m_draft.ActionAtCursor()) {
        case FeIngameMessageDraft::Action::kChooseTemplate:
            OpenSelect(FeGroupIngameMessageWriteWordSelect::kChooseTemplate, kPendingTemplate);
            break;
        case FeIngameMessageDraft::Action::kChooseWord:
            // A word needs its line's template first.
            if (m_draft.TemplateOfCursorLine() == PlayerMessageContent::kNone) break;
            OpenSelect(FeGroupIngameMessageWriteWordSelect::kChooseCategory, kPendingWord);
            break;
        case FeIngameMessageDraft::Action::kChooseConjunction:
            OpenSelect(FeGroupIngameMessageWriteWordSelect::kChooseConjunction, kPendingConjunction);
            break;
        case FeIngameMessageDraft::Action::kSend:
            Send();
            break;
        case FeIngameMessageDraft::Action::kNone:
            break;
    }
}

void FeGroupIngameMessageWrite::OnCancel() {
    // An open select takes the cancel, and the page stays.
    if (IsSelectOpen()) {
        m_select->OnCancel();
        return;
    }
    m_host->PlaySound(FeIngameMessageWriteDetail::kSoundCancel);
    Close();
}

void FeGroupIngameMessageWrite::OnButton400() {
    if (!IsSelectOpen()) Send();
}

// Just files the request; AfterInput carries it out once any finished choice is in the draft.
void FeGroupIngameMessageWrite::OnButton800() {
    if (IsSelectOpen()) return;
    m_deleteRequest = true;
    // A fresh press removes the part under the cursor (only a repeat counts as the third mask).
    m_keyMasks[0] = FeIngameMessageDraft::kDeleteKey;
    m_keyMasks[1] = FeIngameMessageDraft::kDeleteKey;
    m_keyMasks[2] = 0;
}

void FeGroupIngameMessageWrite::OnDirectionDefault(const FeMenuInput& input) {
    const zk_uint32 bits = input.pressed | input.repeat;
    // Only direction bits reach the draft, and the sound plays only if the cursor moved.
    if (m_draft.Move(bits & FeInputBit::kDirections)) m_host->PlaySound(kSoundMove);
}

// An incomplete draft gives the cancel sound and keeps the page open; a service that allows no
// posting also closes the page. A successful post closes the whole in-game menu. If the post
// fails, page and draft stay as they are, so the player can send again.
void FeGroupIngameMessageWrite::Send() {
    NetPlayerMessageService* service = NetGetPlayerMessageService();
    if (!m_draft.IsComplete()) {
        m_host->PlaySound(FeIngameMessageWriteDetail::kSoundCancel);
        return;
    }
    // Without an online service nothing is sent.
    if (service == nullptr) return;
    if (!service->MayPost()) {
        m_host->PlaySound(FeIngameMessageWriteDetail::kSoundCancel);
        Close();
        return;
    }
    if (service->Post(m_draft.GetContent())) {
        ++m_menuCloseRequests;
        m_host->CloseInGameMenu();
    }
}

// DrawTexts shows these buffers, not the draft, so this must follow each change of the draft's
// content. The two halves are composed separately, with no conjunction and no second template, so
// that each fills just its own line.
void FeGroupIngameMessageWrite::RebuildLines() {
    const PlayerMessageContent& c = m_draft.GetContent();
    const zk_int16 none = PlayerMessageContent::kNone;
    m_host->ComposeMessage(c.template1, c.word1, PlayerMessageContent::kNoConjunction, none, none, m_lines[0],
                           kLineCapacity);
    if (c.conjunction != PlayerMessageContent::kNoConjunction)
        FeIngameMessageWriteDetail::CopyText(
            m_lines[1], kLineCapacity,
            m_host->GetNthText(FeIngameMessageWords::kConjunctionCategory, c.conjunction));
    else
        m_lines[1][0] = 0;
    m_host->ComposeMessage(c.template2, c.word2, PlayerMessageContent::kNoConjunction, none, none, m_lines[2],
                           kLineCapacity);
}

// Runs after input and does nothing until a request is pending and the select has closed with a
// final mode.
void FeGroupIngameMessageWrite::ApplySelection() {
    if (m_select == nullptr || m_pending == kPendingNone || IsSelectOpen() || m_select->IsChoosing()) return;
    // The choice belongs to the line it was asked for, wherever the cursor is by now.
    m_draft.SetCursor(m_draft.GetColumn(), m_pendingLine);
    switch (m_select->GetMode()) {
        case FeGroupIngameMessageWriteWordSelect::kTemplateChosen:
            m_draft.ApplyTemplate(m_select->GetChosenTemplate());
            break;
        case FeGroupIngameMessageWriteWordSelect::kWordChosen:
            m_draft.ApplyWord(m_select->GetChosenWord());
            break;
        case FeGroupIngameMessageWriteWordSelect::kConjunctionChosen:
            m_draft.ApplyConjunction(m_select->GetChosenConjunction());
            break;
        default:
            break;  // cancelled: nothing changes
    }
    // Cleared after a cancel too; left set, it would make OnDecide refuse every further choice.
    m_pending = kPendingNone;
    RebuildLines();
}

// The order matters: the choice goes into the draft first, then a deletion, and only then is the
// draft tested for sending and drawn. The button and the texts thus show the result of both.
void FeGroupIngameMessageWrite::AfterInput(zk_float32 frameTime) {
    (void)frameTime;
    ApplySelection();
    if (m_deleteRequest) {
        m_deleteRequest = false;
        if (m_draft.Delete(m_keyMasks[0], m_keyMasks[1], m_keyMasks[2])) {
            m_host->PlaySound(FeIngameMessageWriteDetail::kSoundCancel);
            RebuildLines();
        }
    }
    // RegionAt reads this flag as well, so a hidden send button can't be hit.
    m_sendShown = m_draft.IsSendable(NetGetPlayerMessageService());
    DrawTexts();
}

void FeGroupIngameMessageWrite::DrawTexts() {
    using namespace FeIngameMessageWriteDetail;
    using FrontendEx::ComponentPath;
    using FrontendEx::SceneObjProxy;
    if (GetLayoutScene() == nullptr) return;
    for (zk_uint32 line = 0; line < 3; ++line)
        SceneObjProxy(&m_scene, ComponentPath{2010241, 2010241, 2010182 + line, kCaption})
            .Text.SetText(m_lines[line]);
    // The help is a pair of neighbouring texts: help - 1 goes to the first caption and help to the
    // second.
    const zk_int32 help = GetHelpId();
    const zk_int32 menu = FeIngameMessagePageHost::kInGameMenuCategory;
    SceneObjProxy(&m_scene, ComponentPath{2010241, 2010237, 2010181, kCaption})
        .Text.SetText(m_host->GetText(menu, help - 1));
    SceneObjProxy(&m_scene, ComponentPath{2010241, 2010237, 2010182, kCaption})
        .Text.SetText(m_host->GetText(menu, help));
    SceneObjProxy(&m_scene, ComponentPath{kSendButton}).Visible.SetVisible(m_sendShown);
}

void FeGroupIngameMessageWrite::OnOpen() {
    // The layout is made anew on each opening (closing gives it up).
    if (GetLayoutScene() == nullptr && m_warehouse != nullptr)
        SetLayoutScene(m_warehouse->CreateLinkedScene(kLayoutNumber));
    m_scene.GetFrameCtrl().PlayAnimation(FeIngameMessageWriteDetail::kLabelOpen, 0, 0.0f);
    FrontendEx::SceneObjProxy(
        &m_scene, FrontendEx::ComponentPath{2010241, 2010241, 2010181, FeIngameMessageWriteDetail::kCaption})
        .Text.SetText(m_host->GetText(FeIngameMessagePageHost::kInGameMenuCategory,
                                      FeIngameMessageWriteDetail::kTitleText));
    const zk_uint32 send = FeIngameMessageWriteDetail::kSendButton;
    FrontendEx::SceneObjProxy(&m_scene, FrontendEx::ComponentPath{send, send, send, send})
        .Text.SetText(m_host->GetText(FeIngameMessagePageHost::kWin32OnlyCategory,
                                      FeIngameMessageWriteDetail::kSendLabelText));
    // Must come before OpenSelect: it blanks every list cell, and would wipe the entries the
    // select writes there.
    SetUpListCells();
    m_draft.ClearAll();
    m_pending = kPendingNone;
    m_deleteRequest = false;
    m_sendShown = false;
    RebuildLines();
    // Comes last, since it draws into the layout and takes its line from the cleared draft. The
    // player thus starts directly in the template list.
    OpenSelect(FeGroupIngameMessageWriteWordSelect::kChooseTemplate, kPendingTemplate);
}

void FeGroupIngameMessageWrite::SetUpListCells() {
    using namespace FeIngameMessageWriteDetail;
    if (GetLayoutScene() == nullptr) return;
    // Every cell starts empty; the rows scrolling in (0 and 8) rest, the shown ones hold frame 28.
    for (zk_uint32 column : kCellColumns)
        for (zk_int32 row = 0; row < 9; ++row) {
            // Columns and rows come from the same tables the select draws with, so both address
            // the same cells.
            const FrontendEx::ComponentPath cell{2010240, 2010241, 2010241, column, kCellRows[row]};
            FrontendEx::SceneObjProxy(
                &m_scene, FrontendEx::ComponentPath::Append(FrontendEx::ComponentPath::Append(cell, kCaption),
                                                            kCaption))
                .Text.SetText(kEmptyText);
            FrontendEx::SceneObjProxy background(&m_scene, FrontendEx::ComponentPath::Append(cell, 2010253));
            if (row == 0 || row == 8)
                background.Frame.PlayAnimation(kLabelRest, 0, 0.0f);
            else
                background.Frame.SetFrame(28.0f, 0);
        }
}

// The pending request is dropped before the select closes, so no result of it can reach the
// emptied draft. The layout goes last because the select draws through this page's scene.
void FeGroupIngameMessageWrite::OnClose() {
    m_sendShown = false;
    m_draft.ClearAll();
    m_pending = kPendingNone;
    RebuildLines();
    if (IsSelectOpen()) m_select->Close();
    if (GetLayoutScene() != nullptr) ReleaseLayout();
}
