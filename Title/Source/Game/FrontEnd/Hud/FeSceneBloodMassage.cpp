/*
 * Runs a message window from opening to closed as a small state machine on m_state. The open
 * functions fill the texts, reset the buttons and take a menu-state category that depends on the
 * mode. Update waits for the appear animation, hands input to UpdateOpen, then waits for the
 * pressed button and the disappear animation. UpdateOpen stores the outcome in m_result, and
 * Commit sends an erase or a rating to the server only when the first choice was taken.
 * CloseWindow skips the button stage and gives the category back at once, while the other ways out
 * hold it until the disappear animation ends.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneBloodMassage.h"

#include "Title/Source/Game/FrontEnd/Ex/FexMenuMode.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeTextUtility.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace FeSceneBloodMassageDetail {

using FrontendEx::ComponentPath;
constexpr zk_uint32 kCaption = 99990002;
constexpr zk_int32 kPlainCategory = 5;
constexpr zk_int32 kRatingCategory = 6;
constexpr zk_int32 kChangeSound = 1;
constexpr zk_int32 kCommitSound = 2;

// The window's body, the parts only rating windows show, and its texts.
const ComponentPath kBody{1100013, 1100011, 1100006};
// The first entry is the holder under which both choice buttons and the rating text sit; the plain
// text and the OK button are on another branch of the body.
const ComponentPath kRatingParts[] = {
    {1100013, 1100011, 1100006, 1100019}, {1100013, 1100012}, {1100013, 1100011, 1100004},
    {1100013, 1100011, 1100005}, {1100013, 1100011, 1100003},
};
const ComponentPath kPlainText{1100013, 1100011, 1100006, 1100006, 1100006, kCaption};
const ComponentPath kRatingText{1100013, 1100011, 1100006, 1100019, 1100001, kCaption};
const ComponentPath kHeader{1100013, 1100011, 1100004, kCaption};
const ComponentPath kRatingCount{1100013, 1100011, 1100005, kCaption};
const ComponentPath kQuestion{1100013, 1100012, kCaption};

// A button's label sits two levels below its holder, and its caption text one level below that
// label.
ComponentPath LabelOf(const ComponentPath& holder) {
    return ComponentPath::Append(ComponentPath::Append(holder, 1100015), 1100014);
}
ComponentPath CaptionOf(const ComponentPath& holder) { return ComponentPath::Append(LabelOf(holder), kCaption); }

}  // namespace FeSceneBloodMassageDetail

// The path is a function-local static, built on first use and alive from then on, so the loops
// below may keep its address.
const FrontendEx::ComponentPath& FeSceneBloodMassage::FirstChoicePath() {
    static const FrontendEx::ComponentPath path{1100013, 1100011, 1100006, 1100019, 1100007};
    return path;
}
const FrontendEx::ComponentPath& FeSceneBloodMassage::DeclinePath() {
    static const FrontendEx::ComponentPath path{1100013, 1100011, 1100006, 1100019, 1100008};
    return path;
}
const FrontendEx::ComponentPath& FeSceneBloodMassage::OkPath() {
    static const FrontendEx::ComponentPath path{1100013, 1100011, 1100006, 1100006, 1100008};
    return path;
}

FeSceneBloodMassage::FeSceneBloodMassage(FeManager* manager) : m_manager(manager) {}

FeSceneBloodMassage::~FeSceneBloodMassage() {
    // A window that goes while open gives its category back.
    if (m_category.Holds()) m_category.Set(Manager(), m_category.Get(), false);
}

FeManager* FeSceneBloodMassage::Manager() const { return m_manager != nullptr ? m_manager : GetFeManager(); }

void FeSceneBloodMassage::SetRatingPartsVisible(bool visible) {
    for (const FrontendEx::ComponentPath& part : FeSceneBloodMassageDetail::kRatingParts) At(part).Visible.SetVisible(visible);
}

// Gives the two choices opposite looks. A disabled first choice can still be the selected one, so
// m_firstSelected alone does not say that it may be confirmed; UpdateOpen checks the label too.
void FeSceneBloodMassage::SelectFirst(bool first) {
    m_firstSelected = first;
    // A rated message's choice keeps its disabled look while the cursor moves over it.
    FrontendEx::SceneObjProxy firstChoice = At(FirstChoicePath());
    if (firstChoice.Frame.GetCurrentAnimation() != kLabelDisabled)
        firstChoice.Frame.PlayAnimation(first ? kLabelSelected : kLabelUnselected, 0, 0.0f);
    At(DeclinePath()).Frame.PlayAnimation(first ? kLabelUnselected : kLabelSelected, 0, 0.0f);
}

// m_messageId keeps its earlier value here, which does no harm because a plain window never
// reaches Commit.
void FeSceneBloodMassage::OpenPlain(const zk_wchar* text) {
    using namespace FeSceneBloodMassageDetail;
    m_state = kOpening;
    m_mode = kModePlain;
    m_result = kResultOk;
    m_timer = 0.0f;
    PlayAnimation(kLabelAppear, 0);
    SetRatingPartsVisible(false);
    At(DeclinePath()).Frame.PlayAnimation(kLabelSelected, 0, 0.0f);
    m_firstSelected = false;
    // A message longer than the window's buffer is cut rather than read past.
    zk_wchar message[kMessageCapacity + 1] = {};
    // The length test comes first, so text[128] is never read and message[128] stays zero as the
    // terminator. A text of 200 characters gives length 128, a null text gives 0.
    zk_uint32 length = 0;
    if (text != nullptr)
        while (length < kMessageCapacity && text[length] != 0) {
            message[length] = text[length];
            ++length;
        }
    At(kPlainText).Text.SetText(message, length);
    At(CaptionOf(OkPath())).Text.SetTextId(FeTextId{0, 800});
    // The body is played at label 122 for plain windows and at 112 for rating windows, so each
    // open function must set it again when the scene is reused.
    At(kBody).Frame.PlayAnimation(kLabelDisabled, 0, 0.0f);
    for (const FrontendEx::ComponentPath* holder : {&FirstChoicePath(), &DeclinePath(), &OkPath()})
        At(LabelOf(*holder)).Frame.PlayAnimation(kLabelNormal, 0, 0.0f);
    m_category.Set(Manager(), kPlainCategory, true);
}

void FeSceneBloodMassage::OpenOwn(const zk_wchar* text, zk_int32 messageId, zk_int32 ratingCount) {
    OpenRating(kModeOwn, text, messageId, ratingCount);
}

void FeSceneBloodMassage::OpenRead(const zk_wchar* text, zk_int32 messageId, zk_int32 ratingCount) {
    OpenRating(kModeRead, text, messageId, ratingCount);
}

void FeSceneBloodMassage::OpenRating(zk_int32 mode, const zk_wchar* text, zk_int32 messageId, zk_int32 ratingCount) {
    using namespace FeSceneBloodMassageDetail;
    m_state = kOpening;
    m_mode = mode;
    m_result = kResultOk;
    m_timer = 0.0f;
    m_messageId = messageId;
    PlayAnimation(kLabelAppear, 0);
    SetRatingPartsVisible(true);
    // This must come before SelectFirst, which leaves a disabled label alone. Without it, a choice
    // disabled for the previous message would stay disabled for this one.
    At(FirstChoicePath()).Frame.PlayAnimation(kLabelUnselected, 0, 0.0f);
    SelectFirst(false);
    const FrontendEx::SceneObjProxy textField = At(kRatingText);
    zk_wchar fitted[512] = {};
    // The size passed is in characters, not bytes. A null text is shown as an empty one.
    WrapTextToButton(textField.Get(), fitted, sizeof(fitted) / sizeof(fitted[0]), text != nullptr ? text : u"");
    textField.Text.SetText(fitted);
    At(kHeader).Text.SetTextId(FeTextId{0, 805});
    zk_wchar count[7] = {};
    WriteDigits(count, 7, ratingCount, true, true);
    At(kRatingCount).Text.SetText(count);
    // Own messages use question 804 and first choice 802, read messages 803 and 801. The decline
    // caption is the same text, 800, that a plain window puts on its OK button.
    const bool own = mode == kModeOwn;
    At(kQuestion).Text.SetTextId(FeTextId{0, own ? 804 : 803});
    At(CaptionOf(FirstChoicePath())).Text.SetTextId(FeTextId{0, own ? 802 : 801});
    At(CaptionOf(DeclinePath())).Text.SetTextId(FeTextId{0, 800});
    At(kBody).Frame.PlayAnimation(kLabelNormal, 0, 0.0f);
    for (const FrontendEx::ComponentPath* holder : {&FirstChoicePath(), &DeclinePath(), &OkPath()})
        At(LabelOf(*holder)).Frame.PlayAnimation(kLabelNormal, 0, 0.0f);
    // Done last, because the label set here is what later marks the choice as refused. Own
    // messages are not checked, and without a server the choice stays enabled although Commit then
    // does nothing.
    if (mode == kModeRead) {
        const NetSvrManager* server = NetGetSvrManager();
        if (server != nullptr && !server->CanEvaluateBloodMessage(zk_uint32(messageId)))
            At(FirstChoicePath()).Frame.PlayAnimation(kLabelDisabled, 0, 0.0f);
    }
    m_category.Set(Manager(), kRatingCategory, true);
}

// The category is picked from m_mode, so it has to be given back before m_mode is cleared. With
// the mode gone, IsOpen is false for the plain, own and read modes while the disappear animation
// still plays.
void FeSceneBloodMassage::CloseWindow() {
    m_category.Set(Manager(), m_mode == kModePlain ? FeSceneBloodMassageDetail::kPlainCategory
                                                   : FeSceneBloodMassageDetail::kRatingCategory,
                   false);
    PlayAnimation(kLabelDisappear, 0);
    m_mode = kModeNone;
    m_state = kClosing;
    m_result = kResultClosed;
}

void FeSceneBloodMassage::Update(zk_float32 dt) {
    const FeLayoutSceneLinked* layout = GetLayoutScene();
    switch (m_state) {
        case kOpening:
            // A missing layout counts as a finished animation, so the window can't hang in this
            // state. The timer restarts here, so the display time does not include the appear
            // animation.
            if (layout == nullptr || !layout->IsPlayingLabel(kLabelAppear)) {
                m_state = kOpen;
                m_timer = 0.0f;
            }
            break;
        case kOpen:
            UpdateOpen(dt);
            break;
        // Waits until none of the three buttons plays its pressed label. A timeout arrives here
        // with no button pressed, so it normally goes straight on to the disappear animation.
        case kClosingButtons: {
            bool pressing = false;
            for (const FrontendEx::ComponentPath* holder : {&FirstChoicePath(), &DeclinePath(), &OkPath()})
                pressing = pressing || At(*holder).Frame.IsPlaying(kLabelPressed);
            if (!pressing) {
                PlayAnimation(kLabelDisappear, 0);
                m_state = kClosing;
            }
            break;
        }
        case kClosing:
            if (layout == nullptr || !layout->IsPlayingLabel(kLabelDisappear)) {
                m_state = kClosed;
                // CloseWindow has already given the category back by the time it gets here, hence
                // the test.
                if (m_category.Holds()) m_category.Set(Manager(), m_category.Get(), false);
            }
            break;
        default:
            break;
    }
}

void FeSceneBloodMassage::UpdateOpen(zk_float32 dt) {
    m_timer += dt;
    FeManager* manager = Manager();
    const AppPadState* input = m_manager != nullptr ? m_manager->GetCurrentInputState() : GetFeInputState();
    const zk_uint64 pressed = input != nullptr ? input->pressed : 0;
    // The pointer counts over a button; a click there decides.
    const FePointerState* pointer = manager != nullptr ? manager->GetPointerState() : nullptr;
    bool overOk = false, overFirst = false, overDecline = false, clicked = false;
    if (pointer != nullptr && pointer->IsEnabled()) {
        const zk_float32 x = static_cast<zk_float32>(pointer->GetX());
        const zk_float32 y = static_cast<zk_float32>(pointer->GetY());
        // Only the buttons of the current mode are tested, so a click elsewhere decides nothing.
        overOk = m_mode == kModePlain && At(OkPath()).HitTest(x, y);
        overFirst = m_mode != kModePlain && At(FirstChoicePath()).HitTest(x, y);
        overDecline = m_mode != kModePlain && At(DeclinePath()).HitTest(x, y);
        clicked = (pointer->GetPressedWord() & kClickBit) != 0 && (overOk || overFirst || overDecline);
    }
    const bool decide = (pressed & kDecideBit) != 0 || clicked;
    const bool cancel = (pressed & kCancelBit) != 0;
    if (decide || cancel) {
        // Menu mode 7's end: the pad and key state are cleared so the press goes no further.
        if (FrontendEx::FexMenuModeApplication* application = FrontendEx::GetFexMenuModeApplication())
            application->ResetInputState();
        // Cancel moves to the decline choice first, so it never erases or rates, even when decide
        // is pressed in the same frame. In a plain window it has the same result as OK.
        if (cancel) SelectFirst(false);
        if (m_mode == kModePlain) {
            At(OkPath()).Frame.PlayAnimation(kLabelPressed, 0, 0.0f);
            m_result = kResultOk;
        } else if (m_firstSelected) {
            // The window stays open and its timer keeps running, so the player can still decline
            // or let it time out.
            if (At(FirstChoicePath()).Frame.GetCurrentAnimation() == kLabelDisabled) {
                // Rated already: the choice only answers with its sound.
                PlaySoundNumber(kDisabledSound);
                return;
            }
            At(FirstChoicePath()).Frame.PlayAnimation(kLabelPressed, 0, 0.0f);
            m_result = kResultFirst;
        } else {
            At(DeclinePath()).Frame.PlayAnimation(kLabelPressed, 0, 0.0f);
            m_result = kResultDeclined;
        }
        // Leaving kOpen before the commit means one opening sends at most one request.
        m_state = kClosingButtons;
        if (m_result == kResultFirst) Commit();
        PlaySoundNumber(FeSceneBloodMassageDetail::kCommitSound);
        return;
    }
    if (m_mode != kModePlain) {
        // Testing m_firstSelected plays the sound only on a real change, not on each frame the
        // pointer rests on a button. A pointer left on the first choice takes the selection back
        // the frame after a right press.
        if (m_firstSelected && ((pressed & kRightBit) != 0 || overDecline)) {
            SelectFirst(false);
            PlaySoundNumber(FeSceneBloodMassageDetail::kChangeSound);
        } else if (!m_firstSelected && ((pressed & kLeftBit) != 0 || overFirst)) {
            SelectFirst(true);
            PlaySoundNumber(FeSceneBloodMassageDetail::kChangeSound);
        }
    }
    const zk_float32 limit =
        manager != nullptr ? manager->GetTimeSettingSeconds(kMessageTimeSetting, kDefaultMessageSeconds) : kDefaultMessageSeconds;
    // Decisions return earlier, so a press on the last frame wins over the timeout. Moving between
    // the choices does not restart the timer.
    if (m_autoClose && m_timer > limit) {
        m_state = kClosingButtons;
        m_result = kResultTimedOut;
    }
}

// Uses the mode and message id stored by OpenRating, so it must run before either changes. Without
// a server the request is dropped and the window still closes.
void FeSceneBloodMassage::Commit() {
    NetSvrManager* server = NetGetSvrManager();
    if (server == nullptr) return;
    if (m_mode == kModeOwn) server->RemoveBloodMessage(zk_uint32(m_messageId));
    if (m_mode == kModeRead) server->EvaluateBloodMessage(zk_uint32(m_messageId));
}
