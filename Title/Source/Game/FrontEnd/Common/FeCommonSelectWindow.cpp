/*
 * Runs a message dialog with no button, one button or two options, stepped by Update through
 * opening, open, closing and closed. Open and OpenWithTexts settle the kind and the cancel rule,
 * then hand the request to Show, which picks one of two frames and fills it. A choice, a cancel or
 * a timeout stores m_result at once and passes through closing to Finish, while CloseWindow goes
 * straight to closed. Show takes the menu-state category; Finish, CloseWindow or the destructor
 * gives it back.
 */
#include "Title/Source/Game/FrontEnd/Common/FeCommonSelectWindow.h"

#include "Title/Source/Game/FrontEnd/Common/FeCommonWindowInput.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextFormat.h"

namespace FeCommonSelectWindowDetail {
// A text given directly wins over its message id; no id and no text is the empty text.
const zk_wchar* TextOf(const zk_wchar* direct, const FeTextId& id) {
    if (direct != nullptr) return direct;
    if (id.category == 0 && id.id == 0) return u"";
    return id.GetText();
}
}  // namespace FeCommonSelectWindowDetail

FeCommonSelectWindow::~FeCommonSelectWindow() {
    if (m_category.Holds()) m_category.Set(Manager(), kMenuStateCategory, false);
}

FeManager* FeCommonSelectWindow::Manager() const { return FeCommonWindowInput::ManagerOr(m_manager); }

FeComponentBase* FeCommonSelectWindow::FrameElement() const {
    return FeCommonWindowInput::FindPath(*this, {m_frameInUse});
}

// Prefixes the path with the frame in use, so the same ids serve both frames. The frame counts as
// one of the ten places, and ids beyond the tenth are dropped; the longest path here uses six.
FeComponentBase* FeCommonSelectWindow::Under(std::initializer_list<zk_uint32> path) const {
    zk_uint32 ids[10] = {m_frameInUse};
    zk_uint32 length = 1;
    for (zk_uint32 id : path) {
        if (length == 10) break;
        ids[length++] = id;
    }
    return FeCommonWindowInput::FindPath(*this, ids, length);
}

// True from the moment the frame is put on its disappear label, whether or not that animation has
// ended; false when there is no frame.
bool FeCommonSelectWindow::IsAtCloseLabel() const {
    const FeComponentBase* frame = FrameElement();
    return frame != nullptr && FeHudElement::CurrentLabel(frame) == kLabelDisappear;
}

void FeCommonSelectWindow::Open(const FeCommonSelectRequest& request) {
    // A window without buttons takes no input in its open state, so only CloseWindow or a
    // countdown ends it.
    if (request.optionCount <= 0) {
        m_kind = kNoButton;
        m_cancelAllowed = 0;
    } else if (request.optionCount == 1) {
        // A single button can always be cancelled, whatever the request's cancelAllowed says.
        m_kind = kOneButton;
        m_cancelAllowed = 1;
    } else {
        m_kind = kTwoOptions;
        // A cursor of 1 means the first option and any other value the second.
        m_cursor = request.initialCursor;
        m_cancelAllowed = request.cancelAllowed;
    }
    m_state = kOpening;
    m_result = 0;
    Show(request);
}

// Sets the same kind, cancel rule and state that Open gives a request with one option. The number
// is visible only with a nonzero accent.
void FeCommonSelectWindow::OpenWithTexts(const zk_wchar* message, const zk_wchar* buttonText, zk_int32 number,
                                         zk_int32 accent) {
    FeCommonSelectRequest request;
    request.messageText = message;
    request.option1Text = buttonText;
    request.optionCount = 1;
    request.number = number;
    request.accent = accent;
    request.cancelAllowed = 1;
    m_kind = kOneButton;
    m_cancelAllowed = 1;
    m_state = kOpening;
    m_result = 0;
    Show(request);
}

void FeCommonSelectWindow::Show(const FeCommonSelectRequest& request) {
    using FeHudElement::Play;
    using FeHudElement::SetHidden;
    // The copy keeps the caller's text pointers, not their characters. A countdown reads them
    // again on its updates, so those texts must outlive it.
    m_request = request;
    const bool alternate = request.frameVariant == 1;
    // This has to be settled before the lookups below, since FrameElement and Under start from it.
    // Variant 1 takes the alternate frame, any other value the plain one.
    m_frameInUse = alternate ? kFrameAlt : kFrame;
    Play(FrameElement(), kLabelAppear);
    // The frame not in use is put at rest, so an earlier opening with the other variant does not
    // leave it at its last label.
    Play(FeCommonWindowInput::FindPath(*this, {alternate ? kFrame : kFrameAlt}), kLabelRest, true);
    GetSceneFrameCtrl().PlayAnimation(alternate ? kLabelAccent : kLabelPlain, 0, 0.0f);
    Play(Under({kMessageArea}), request.accent != 0 ? kLabelAccent : kLabelPlain);
    FeComponentBase* number = Under({kMessageArea, kSingleArea, kNumber});
    SetHidden(number, request.accent == 0);
    if (number != nullptr) {
        zk_wchar digits[16];
        FormatTextWithNumber(digits, 16, u"%d", request.number);
        FeHudElement::SetText(Under({kMessageArea, kSingleArea, kNumber, kCaption}), digits);
    }
    // The first flag is set by every opening.
    SetHidden(Under({kButtonBase, kFirstFlagElement}), true);
    // The two flags work in opposite senses: a set secondFlag hides its element, while a set
    // thirdFlag shows its own.
    SetHidden(Under({kSecondFlagElement}), request.secondFlag != 0);
    SetHidden(Under({kButtonBase, kThirdFlagElement}), request.thirdFlag == 0);
    // Two nested choices pick the layout: the button base tells no button from some, and the
    // button area tells one button from two options.
    Play(Under({kButtonBase}), m_kind == kNoButton ? kLabelAccent : kLabelPlain);
    Play(Under({kButtonBase, kButtonArea}), m_kind == kOneButton ? kLabelAccent : kLabelPlain);
    SetTexts(request);
    PlayCursorLabels();
    Play(Under({kButtonBase, kButtonArea, kSingleArea, kSingleButton}), kLabelUnderCursor);
    m_category.Set(Manager(), kMenuStateCategory, true);
}

void FeCommonSelectWindow::SetTexts(const FeCommonSelectRequest& request) {
    using FeCommonSelectWindowDetail::TextOf;
    const zk_wchar* message = TextOf(request.messageText, request.message);
    zk_wchar formatted[kMessageCapacity];
    // The number goes in before the tags are expanded, and the cast drops the fraction: 9.8
    // seconds shows as 9. The buffer is declared outside this block because message still points
    // at it afterwards.
    if (request.timed != 0) {
        // The text is a message file's: only its integer conversion takes the number.
        FormatTextWithNumber(formatted, kMessageCapacity, message, static_cast<zk_int64>(request.timeSeconds));
        message = formatted;
    }
    FeMessageRepository* repository = FeMessageRepository::Current();
    if (repository != nullptr) {
        repository->ExpandTags(message, m_message, kMessageCapacity);
    } else {
        zk_size_t n = 0;
        // The loop stops one short of the capacity to leave room for the terminator, so a longer
        // message is cut.
        for (; n + 1 < kMessageCapacity && message[n] != 0; ++n) m_message[n] = message[n];
        m_message[n] = 0;
    }
    FeHudElement::SetText(Under({kMessageArea, kCaption}), m_message);
    // The first option's text goes to both the single button and the first of two, so the texts
    // need not know which area is on show.
    const zk_wchar* first = TextOf(request.option1Text, request.option1);
    FeHudElement::SetText(Under({kButtonBase, kButtonArea, kSingleArea, kSingleLabel, kCaption}), first);
    FeHudElement::SetText(Under({kButtonBase, kButtonArea, kOptionArea, kFirstLabel, kCaption}), first);
    FeHudElement::SetText(Under({kButtonBase, kButtonArea, kOptionArea, kSecondLabel, kCaption}),
                          TextOf(request.option2Text, request.option2));
}

void FeCommonSelectWindow::PlayCursorLabels() {
    const bool first = m_cursor == 1;
    FeHudElement::Play(Under({kButtonBase, kButtonArea, kOptionArea, kFirstButton}),
                       first ? kLabelUnderCursor : kLabelShown);
    FeHudElement::Play(Under({kButtonBase, kButtonArea, kOptionArea, kSecondButton}),
                       first ? kLabelShown : kLabelUnderCursor);
}

void FeCommonSelectWindow::SetCursor(zk_uint8 cursor) {
    // An unchanged cursor returns early, so the button labels are not started again. The sound is
    // left to the caller.
    if (m_kind != kTwoOptions || cursor == m_cursor) return;
    m_cursor = cursor;
    PlayCursorLabels();
}

// Closing by code skips the closing state: it neither waits for a button animation nor for the
// keys to be let go.
void FeCommonSelectWindow::CloseWindow() {
    FeComponentBase* frame = FrameElement();
    // A frame already on its disappear label is left alone, so the animation does not start over.
    if (FeHudElement::CurrentLabel(frame) != kLabelDisappear) FeHudElement::Play(frame, kLabelDisappear);
    m_state = kClosed;
    m_result = kByCode;
    m_category.Set(Manager(), kMenuStateCategory, false);
    SetLayer(0);
}

// Both frames are reset by their own ids, because m_frameInUse names only the one last shown.
void FeCommonSelectWindow::Close() {
    FeSceneBase::Close();
    FeComponentBase* frame = FeCommonWindowInput::FindPath(*this, {kFrame});
    FeComponentBase* alternate = FeCommonWindowInput::FindPath(*this, {kFrameAlt});
    FeHudElement::Play(frame, kLabelRest, true);
    FeHudElement::Play(alternate, kLabelRest, true);
}

// m_result is left as it is, so the choice can still be read once the window is closed.
void FeCommonSelectWindow::Finish() {
    FeHudElement::Play(FrameElement(), kLabelDisappear);
    m_state = kClosed;
    m_request = FeCommonSelectRequest{};
    m_category.Set(Manager(), kMenuStateCategory, false);
    SetLayer(0);
}

void FeCommonSelectWindow::Update(zk_float32 dt) {
    using namespace FeCommonWindowInput;
    using FeHudElement::IsPlaying;
    const Frame frame = Read(m_manager);
    // With m_keepRunning set the window stays visible and live through the return phase. Otherwise
    // it is hidden and nothing below runs, so the countdown pauses too.
    if (!m_keepRunning) {
        const bool returning = frame.phase == kReturnPhase;
        FeHudElement::SetHidden(FeHudElement::Root(*this), returning);
        if (returning) return;
    }
    if (m_request.timed != 0) {
        // The time is tested before this frame's dt is taken off, so the update that brings it
        // under the limit still writes its text and the next one ends the window. A timeout counts
        // as a cancel even where cancelling by key is not allowed.
        if (m_request.timeSeconds < kCountdownEnd) {
            m_request = FeCommonSelectRequest{};
            m_result = kCancelled;
            m_state = kClosing;
        } else {
            m_request.timeSeconds -= dt;
            SetTexts(m_request);
        }
    }
    FeComponentBase* first = Under({kButtonBase, kButtonArea, kOptionArea, kFirstButton});
    FeComponentBase* second = Under({kButtonBase, kButtonArea, kOptionArea, kSecondButton});
    FeComponentBase* single = Under({kButtonBase, kButtonArea, kSingleArea, kSingleButton});
    switch (m_state) {
        case kOpening:
            // Keys and pointer are first looked at in the open state, so presses made while the
            // frame appears choose nothing.
            if (!IsPlaying(FrameElement(), kLabelAppear)) m_state = kOpen;
            break;
        case kOpen:
            if (m_kind == kOneButton) {
                // The decide key works wherever the pointer is; a pointer press counts only on the
                // button.
                if ((frame.pressed & kDecide) != 0 || (frame.pointerPressed != 0 && PointerOn(single, frame))) {
                    m_result = kSingle;
                    FeHudElement::Play(single, kLabelPressed);
                    m_state = kClosing;
                    RequestCommandSound({kDecideSound});
                } else if (m_cancelAllowed != 0 && (frame.pressed & kCancel) != 0) {
                    m_result = kCancelled;
                    m_state = kClosing;
                    RequestCommandSound({kCancelSound});
                }
            } else if (m_kind == kTwoOptions) {
                FeComponentBase* underCursor = m_cursor == 1 ? first : second;
                FeComponentBase* other = m_cursor == 1 ? second : first;
                // With two options, up and down do the same thing: each switches to the other one.
                // The title's extra cursor bits count only while the title is active.
                const zk_uint64 moves = kCursorUp | kCursorDown | (frame.titleActive ? kTitleCursor : 0);
                // The order of these tests settles presses in one frame: deciding beats moving,
                // and moving beats cancelling. A pointer press chooses only the option under the
                // cursor. With the cursor at 1, moving the pointer onto the second option sets it
                // to 0, and a press there on a later update gives kSecond.
                if ((frame.pressed & kDecide) != 0 || (frame.pointerPressed != 0 && PointerOn(underCursor, frame))) {
                    m_result = m_cursor == 1 ? kFirst : kSecond;
                    FeHudElement::Play(underCursor, kLabelPressed);
                    m_state = kClosing;
                    RequestCommandSound({kDecideSound});
                } else if ((frame.pressed & moves) != 0) {
                    SetCursor(m_cursor == 1 ? 0 : 1);
                    RequestCommandSound({kCursorSound});
                } else if (frame.pointerMoved != 0 && PointerOn(other, frame)) {
                    SetCursor(m_cursor == 1 ? 0 : 1);
                    RequestCommandSound({kCursorSound});
                } else if ((frame.pressed & kCancel) != 0) {
                    if (m_cancelAllowed != 0) {
                        m_result = kCancelled;
                        m_state = kClosing;
                    } else {
                        // Where cancelling is not allowed, the key moves the cursor to the second
                        // option and the window stays open; the cancel sound plays either way.
                        SetCursor(0);
                    }
                    RequestCommandSound({kCancelSound});
                }
            }
            break;
        // The result is already stored; this state only delays the end. After a cancel or a
        // timeout no button has been set to its pressed label by that step, so normally just the
        // held keys keep the window here.
        case kClosing: {
            // A choice of the second option closes without waiting for its 108.
            const bool waiting = m_kind == kOneButton ? IsPlaying(single, kLabelPressed)
                                                      : IsPlaying(first, kLabelPressed) && !IsPlaying(second, kLabelPressed);
            if (waiting) break;
            // The choosing key must be let go first, so its release never reaches the next window.
            if ((frame.held & (kDecide | kCancel)) != 0) break;
            Finish();
            break;
        }
        default:
            break;
    }
}
