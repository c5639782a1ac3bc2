/*
 * Shows pages of policy text in a scrolling box and takes the player's answer through two buttons
 * or a single one. Close stores the text box's height and position, which Open needs to lay out
 * the pages. With two buttons, Update only scrolls until the end of the text is reached and then
 * enables them; with one, the player can answer at once. Decide records the answer, the closing
 * animation runs, and the final state tells which button it was. The scroll position is 0 at the
 * top and falls to visible height minus total height at the end.
 */
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitleUserPolicy.h"

#include <algorithm>

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeScrollBar.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Game/Input/AppPadState.h"

namespace FeSceneTitleUserPolicyDetail {

constexpr zk_int32 kMenuCategory = 23;
constexpr zk_int32 kAgreeHeader = 2000040001;
constexpr zk_int32 kAcknowledgeHeader = 2000050001;
constexpr zk_int32 kPromptGreyed = 2000040101;
constexpr zk_int32 kPromptEnabled = 2000040102;
constexpr zk_int32 kPromptAcknowledge = 2000050101;
constexpr zk_int32 kFirstButtonText = 2000040003;
constexpr zk_int32 kSecondButtonText = 2000040004;
constexpr zk_int32 kSingleButtonText = 2000050002;
constexpr zk_uint32 kFirstButtonTextId = 17010014;
constexpr zk_uint32 kSecondButtonTextId = 17010015;
constexpr zk_uint32 kSingleButtonTextId = 17010017;

const zk_wchar* MenuText(zk_int32 number) {
    return FeTextId{kMenuCategory, number}.GetText();
}

zk_uint32 Length(const zk_wchar* text) {
    return FeHudElement::TextLength(text);
}

// Counts line feeds, not lines: a page of one unbroken line gives 0, and LayOutTexts drops it.
zk_uint32 CountLineFeeds(const std::u16string& text) {
    return static_cast<zk_uint32>(std::count(text.begin(), text.end(), u'\n'));
}

}  // namespace FeSceneTitleUserPolicyDetail

FeSceneTitleUserPolicy::FeSceneTitleUserPolicy() = default;

FeSceneTitleUserPolicy::~FeSceneTitleUserPolicy() = default;

// Takes the ids as an array, which SetButtonsEnabled needs for its paths of four and six ids. Null
// without a layout.
FeComponentBase* FeSceneTitleUserPolicy::FindPath(const zk_uint32* ids, zk_uint32 count) const {
    const FeLayoutSceneLinked* layout = GetLayoutScene();
    return layout != nullptr ? layout->FindComponentByPath(ids, count) : nullptr;
}

FeComponentBase* FeSceneTitleUserPolicy::TextBox() const {
    return FeHudElement::Find(*this, kRootId, kTextBoxId, kTextId);
}

void FeSceneTitleUserPolicy::Close() {
    using namespace FeSceneTitleUserPolicyDetail;
    FeSceneBase::Close();
    if (!HasLayout()) return;
    PushHide();
    PlayAnimation(kLabelAppear, 0);
    FeHudElement::SetText(TextBox(), u"");
    FeHudElement::SetText(FeHudElement::Find(*this, kRootId, kSecondTextId, kTextId), u"");
    FeHudElement::SetText(FeHudElement::Find(*this, kRootId, kPromptId, kTextId), MenuText(kPromptGreyed));
    FeHudElement::SetText(FeHudElement::Find(*this, kRootId, kButtonAreaId, kAgreeButtonsId, kFirstButtonTextId),
                          MenuText(kFirstButtonText));
    FeHudElement::SetText(FeHudElement::Find(*this, kRootId, kButtonAreaId, kAgreeButtonsId, kSecondButtonTextId),
                          MenuText(kSecondButtonText));
    FeHudElement::SetText(FeHudElement::Find(*this, kRootId, kButtonAreaId, kSingleButtonsId, kSingleButtonTextId),
                          MenuText(kSingleButtonText));
    m_visibleHeight = static_cast<zk_int32>(ReadTextBoxHeight());
    // Redraw adds its shift to this stored position rather than to the box's current one, so
    // repeated scrolling does not add up errors.
    if (FeComponentBase* box = TextBox()) box->GetPosition(m_textX, m_textY);
}

void FeSceneTitleUserPolicy::OnDetach(ZKKR::ZKAllocator* allocator) {
    // The scroll bar was set up with objects of the layout, so it goes before the base detaches.
    ReleaseParts();
    FeSceneBase::OnDetach(allocator);
}

// A missing box or a failed measurement gives 0; LayOutTexts then finds no page of at least height
// 1 and keeps none.
zk_int32 FeSceneTitleUserPolicy::MeasureTextHeight(const zk_wchar* text) const {
    FeComponentBase* box = TextBox();
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (box == nullptr || !box->MeasureTextRect(text, rect)) return 0;
    return static_cast<zk_int32>(rect[3] - rect[1]);
}

// Answers 0 without a text box; with a visible height of 0, Redraw puts no page into the box.
zk_float32 FeSceneTitleUserPolicy::ReadTextBoxHeight() const {
    FeComponentBase* box = TextBox();
    float width = 0.0f;
    float height = 0.0f;
    if (box != nullptr) box->GetSize(width, height);
    return height;
}

bool FeSceneTitleUserPolicy::Open(const std::vector<std::u16string>& pages, zk_int32 mode) {
    using namespace FeSceneTitleUserPolicyDetail;
    if (!HasLayout()) return false;
    // Set before SetButtonsEnabled runs, because that picks the buttons and the prompt by the
    // mode.
    m_mode = mode;
    m_choice = 0;
    m_cursor = 0;
    // The new text and the scroll position are in place before PopHide takes off the hide count,
    // so the scene does not appear with the previous text.
    LayOutTexts(pages);
    PopHide();
    PlayAnimation(kLabelAppear, 0);
    FeComponentBase* header = FeHudElement::Find(*this, kRootId, kHeaderId, kTextId);
    FeComponentBase* area = FeHudElement::Find(*this, kRootId, kButtonAreaId);
    // Every mode other than kModeAcknowledge counts as the two-button one. The area's label
    // follows the mode, while SetButtonsEnabled sets the state of the buttons themselves.
    if (m_mode != kModeAcknowledge) {
        FeHudElement::SetText(header, MenuText(kAgreeHeader));
        FeHudElement::Play(area, kLabelEnabled);
        SetButtonsEnabled(false);
        m_state = kReading;
    } else {
        FeHudElement::SetText(header, MenuText(kAcknowledgeHeader));
        FeHudElement::Play(area, kLabelDisabled);
        SetButtonsEnabled(true);
        m_state = kChoosing;
    }
    return true;
}

void FeSceneTitleUserPolicy::LayOutTexts(const std::vector<std::u16string>& pages) {
    using namespace FeSceneTitleUserPolicyDetail;
    // ReleaseParts drops both helpers when the scene finishes, so each opening makes them again if
    // needed.
    if (!m_warehouse) m_warehouse = std::make_unique<FeWarehouseBase>(GetFeManager());
    if (!m_scrollBar) m_scrollBar = std::make_unique<FeScrollBar>();
    m_pages.clear();
    m_texts.clear();
    // The entries below keep c_str pointers into m_texts. Without this reserve a growing vector
    // could move the strings and leave those pointers dangling.
    m_texts.reserve(pages.size() < kMaxPages ? pages.size() : kMaxPages);
    m_totalHeight = 0;
    // The height of a lone space is taken off each page: with a blank of 20, a page measured at
    // 500 counts as 480, and one measured at 20 is dropped.
    const zk_int32 blank = MeasureTextHeight(u" ");
    for (const std::u16string& page : pages) {
        const zk_uint32 lines = CountLineFeeds(page);
        const zk_int32 height = MeasureTextHeight(page.c_str()) - blank;
        // Only pages that are kept count towards the total: a dropped page is never drawn, and
        // counting it would leave a stretch at the end that can never be scrolled into view.
        if (lines == 0 || height < 1 || m_pages.full()) continue;
        const zk_uint32 packedHeight = static_cast<zk_uint32>(height > 0xFFFF ? 0xFFFF : height);
        m_texts.push_back(page);
        PolicyPageEntry entry;
        entry.text = m_texts.back().c_str();
        // Line count in the low 16 bits, height in the high 16: 12 lines and height 480 give
        // 0x01E0000C. Both are capped at 0xFFFF so that neither spills into the other half.
        entry.lineAndHeight = (lines > 0xFFFF ? 0xFFFFu : lines) | (packedHeight << 16);
        m_pages.push_back(entry);
        // Adds the capped height, the same one the entry holds, so that the total agrees with the
        // pages.
        m_totalHeight += static_cast<zk_int32>(packedHeight);
    }
    m_totalHeight += kTotalMargin;
    m_position = 0;
    Redraw();
    m_scrollBar->Setup(FeHudElement::Find(*this, kRootId, kScrollBaseId),
                       FeHudElement::Find(*this, kRootId, kScrollBaseId, kScrollFrameId, kScrollThumbId),
                       FeHudElement::Find(*this, kRootId, kScrollBaseId, kScrollFrameId, kScrollThumbId),
                       FeHudElement::Find(*this, kRootId, kScrollBaseId, kScrollFrameId, kScrollTopId),
                       FeHudElement::Find(*this, kRootId, kScrollBaseId, kScrollFrameId, kScrollBottomId),
                       static_cast<zk_uint32>(m_visibleHeight > 0 ? m_visibleHeight : 0));
    m_scrollBar->SetTotal(static_cast<zk_uint32>(m_totalHeight));
    // Redraw already passed a position, but before Setup and SetTotal; it is given again now that
    // the bar has its range.
    m_scrollBar->SetPosition(-m_position);
}

void FeSceneTitleUserPolicy::Redraw() {
    using namespace FeSceneTitleUserPolicyDetail;
    zk_uint32 index = 0;
    zk_int32 offset = m_position;
    // Skips the pages that lie wholly above the view. With heights 300 and 400 and position -350,
    // the first page ends at -50 and is skipped, so drawing starts at page 1 with offset -50. At
    // exactly -300 the first page is still kept.
    while (index < m_pages.size() && offset + m_pages[index].GetHeight() < 0) {
        offset += m_pages[index].GetHeight();
        ++index;
    }
    m_textOffset = static_cast<zk_float32>(offset);
    m_buffer[0] = 0;
    zk_uint32 length = 0;
    zk_int32 shownHeight = 0;
    for (; index < m_pages.size() && shownHeight < m_visibleHeight; ++index) {
        const zk_uint32 pageLength = Length(m_pages[index].text);
        // A page is copied whole or not at all, and the check leaves room for the terminating
        // zero. The first page that does not fit ends the loop.
        if (length + pageLength + 2 > kBufferCapacity - 1) break;
        std::copy(m_pages[index].text, m_pages[index].text + pageLength, m_buffer + length);
        length += pageLength;
        m_buffer[length] = 0;
        shownHeight += m_pages[index].GetHeight();
    }
    if (FeComponentBase* box = TextBox()) {
        // The text box's local translation carries the shift; the base position is where Close
        // found it.
        const float columns[4][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
                                     {m_textX, m_textY + m_textOffset, 0.0f}};
        box->SetLocalMatrixColumns(columns, true);
        FeHudElement::SetText(box, m_buffer);
    }
    // The bar counts downwards in positive numbers, so position -400 is passed as 400.
    if (m_scrollBar) m_scrollBar->SetPosition(-m_position);
}

FeSceneTitleUserPolicy::ScrollInput FeSceneTitleUserPolicy::ReadScrollInput() {
    ScrollInput input;
    if (!m_warehouse) return input;
    m_warehouse->ClearInput();
    m_warehouse->ReadHeldInput(0.0f, false);
    const FeMenuInput& menu = m_warehouse->GetMenuInput();
    // Pressed and held are merged, so a wheel bit counts whichever of the two words carries it.
    const zk_uint32 words = menu.pressed | menu.held;
    input.wheelUp = (words & FeInputBit::kWheelUp) != 0 ? 1 : 0;
    input.wheelDown = (words & FeInputBit::kWheelDown) != 0 ? 1 : 0;
    const bool pointerHeld = (menu.held & FeInputBit::kPointerButton1) != 0;
    FeComponentBase* top = FeHudElement::Find(*this, kRootId, kScrollBaseId, kScrollFrameId, kScrollTopId);
    FeComponentBase* bottom = FeHudElement::Find(*this, kRootId, kScrollBaseId, kScrollFrameId, kScrollBottomId);
    const AppPadState* state = GetFeInputState();
    // The arrows act for as long as the pointer button is held over them, not just on the first
    // press.
    bool up = pointerHeld && top != nullptr && top->HitTest(menu.pointerX, menu.pointerY);
    bool down = pointerHeld && bottom != nullptr && bottom->HitTest(menu.pointerX, menu.pointerY);
    // The bound actions are read from the pad state directly and count the same as the arrow under
    // the pointer.
    for (zk_int32 bit : kUpActions) up = up || (state != nullptr && state->IsDown(bit));
    for (zk_int32 bit : kDownActions) down = down || (state != nullptr && state->IsDown(bit));
    input.upHeld = up ? 1 : 0;
    input.downHeld = down ? 1 : 0;
    return input;
}

// Answers whether the end of the text is in view; Update enables the buttons on that answer.
bool FeSceneTitleUserPolicy::ApplyScroll(const ScrollInput& input) {
    // Text that fits counts as read to the end at once. The early return also keeps the lower
    // bound below 0, as std::clamp needs its bounds in order.
    if (m_visibleHeight >= m_totalHeight) return true;
    zk_int32 step = 0;
    if (input.wheelUp != 0)
        step = kWheelStep;
    else if (input.wheelDown != 0)
        step = -kWheelStep;
    // Wheel and held input add up, so opposite directions partly cancel; within each kind, up wins
    // over down.
    if (input.upHeld != 0)
        step += kHeldStep;
    else if (input.downHeld != 0)
        step -= kHeldStep;
    if (step == 0) return m_position <= m_visibleHeight - m_totalHeight;
    const zk_int32 lowest = m_visibleHeight - m_totalHeight;
    // With visible height 600 and total 1000 the lowest position is -400: from -390, a step of -20
    // stops at -400 and the end is reached.
    m_position = std::clamp(m_position + step, lowest, 0);
    Redraw();
    return m_position <= lowest;
}

bool FeSceneTitleUserPolicy::Scroll() {
    return ApplyScroll(ReadScrollInput());
}

void FeSceneTitleUserPolicy::SetButtonsEnabled(bool on) {
    using namespace FeSceneTitleUserPolicyDetail;
    m_buttonsEnabled = on ? 1 : 0;
    const zk_uint32 label = on ? kLabelEnabled : kLabelDisabled;
    if (m_mode != kModeAcknowledge) {
        for (zk_uint32 button : {kFirstButtonId, kSecondButtonId}) {
            const zk_uint32 object[4] = {kRootId, kButtonAreaId, kAgreeButtonsId, button};
            const zk_uint32 inner[6] = {kRootId, kButtonAreaId, kAgreeButtonsId, button, kButtonInnerId,
                                        kButtonInnerPartId};
            FeHudElement::Play(FindPath(object, 4), kLabelShown);
            FeHudElement::Play(FindPath(inner, 6), label);
        }
    } else {
        const zk_uint32 inner[6] = {kRootId, kButtonAreaId, kSingleButtonsId, kSingleButtonId, kButtonInnerId,
                                    kButtonInnerPartId};
        FeHudElement::Play(FindPath(inner, 6), label);
    }
    // The single-button mode has one prompt whatever the state; with two buttons the prompt
    // changes when they become enabled.
    const zk_int32 prompt =
        m_mode == kModeAcknowledge ? kPromptAcknowledge : (on ? kPromptEnabled : kPromptGreyed);
    FeHudElement::SetText(FeHudElement::Find(*this, kRootId, kPromptId, kTextId), MenuText(prompt));
}

FeMenuInput FeSceneTitleUserPolicy::ReadChoiceInput() {
    if (!m_warehouse) return FeMenuInput{};
    m_warehouse->ReadInput(0.0f, true);
    // Returned as a copy, because ReadScrollInput clears and refills the same reader on the next
    // update.
    return m_warehouse->GetMenuInput();
}

// Without a layout this is false, so the closing state ends on its next update instead of waiting.
bool FeSceneTitleUserPolicy::IsClosePlaying() const {
    return HasLayout() && FeHudElement::IsPlaying(FeHudElement::Root(*this), kLabelDisappear);
}

void FeSceneTitleUserPolicy::HandleChoiceInput(const FeMenuInput& input) {
    const bool two = m_mode != kModeAcknowledge;
    if ((input.pressed & FeInputBit::kPointerButton1) != 0) {
        // A click on a button decides it directly.
        const zk_uint32 path = two ? kAgreeButtonsId : kSingleButtonsId;
        // In the single-button mode the loop below stops after the first id and the second is not
        // looked at.
        const zk_uint32 buttons[2] = {two ? kFirstButtonId : kSingleButtonId, kSecondButtonId};
        for (zk_int32 i = 0; i < (two ? 2 : 1); ++i) {
            FeComponentBase* button = FeHudElement::Find(*this, kRootId, kButtonAreaId, path, buttons[i]);
            if (button != nullptr && button->HitTest(input.pointerX, input.pointerY)) {
                Decide(i);
                return;
            }
        }
    }
    // Left and right choose a fixed button instead of stepping. With a single button the cursor
    // stays at the 0 that Open set.
    if (two && (input.repeat & FeInputBit::kLeft) != 0) m_cursor = 0;
    if (two && (input.repeat & FeInputBit::kRight) != 0) m_cursor = 1;
    // A click that hit no button also gets here, so a decide press in the same frame still counts
    // for the button under the cursor.
    if ((input.pressed & FeInputBit::kDecide) != 0) Decide(m_cursor);
}

void FeSceneTitleUserPolicy::Decide(zk_int32 cursor) {
    // Only the first answer after Open counts, and none is taken while the text is still being
    // read or the scene is closing.
    if (m_state != kChoosing || m_choice != 0) return;
    // Cursor 0 gives choice 1; the second button, cursor 1, gives choice 2. 0 is kept for no
    // choice yet.
    m_choice = cursor == 0 ? 1 : 2;
}

void FeSceneTitleUserPolicy::Update(zk_float32 dt) {
    (void)dt;
    FeTitleContext* context = FeTitleContext::Get();
    // A window above stops everything here, the closing steps included; without a context the
    // scene simply runs on.
    if (context != nullptr && context->GetTopSceneLayer(false) > 1) return;
    switch (m_state) {
    case kReading:
        if (Scroll()) {
            SetButtonsEnabled(true);
            // The cursor starts on the second button. Choice input is first read on the next
            // update, so the input that ended the scrolling cannot also decide.
            m_cursor = 1;
            m_state = kChoosing;
        }
        break;
    case kChoosing:
        // Scrolling stays possible while choosing, but its answer is ignored: going back up does
        // not disable the buttons again.
        Scroll();
        HandleChoiceInput(ReadChoiceInput());
        if (m_choice != 0) {
            PlayAnimation(kLabelDisappear, 0);
            m_state = kClosing;
        }
        break;
    case kClosing:
        // The scene is hidden only after the closing animation has ended; hiding it earlier would
        // cut the animation short.
        if (IsClosePlaying()) break;
        PushHide();
        PlayAnimation(kLabelRest, 1);
        m_state = m_choice == 1 ? kFinishedFirst : kFinishedOther;
        ReleaseParts();
        break;
    default:
        break;
    }
}

void FeSceneTitleUserPolicy::Finish() {
    // The closing state may have hidden the scene already. Testing the count keeps a second hide
    // from being added, which the single PopHide in Open would not take off.
    if (HasLayout() && GetHideCount() == 0) {
        PushHide();
        PlayAnimation(kLabelRest, 1);
    }
    ReleaseParts();
}

// May run more than once, as resetting an empty pointer does nothing. Afterwards the input readers
// answer with empty input until LayOutTexts makes the parts again.
void FeSceneTitleUserPolicy::ReleaseParts() {
    m_warehouse.reset();
    m_scrollBar.reset();
}
