/*
 * Edits one parameter of the preview character through a bar, by keys or by pointer. m_current
 * mirrors the parameter's value: each step or drag changes m_current, writes it through m_param
 * and lets PlaceBar redraw the knob. HandleInput offers the input to the pointer first and turns
 * to the keys only when the pointer did not take it. SetUp picks the parameter, and OnOpen then
 * reads and saves its value so that OnCancel can put it back. The math functions at the top hold
 * no state.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingHorizontalGauge.h"

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPageCommands.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingWarehouse.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuide.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"

using FrontendEx::ComponentPath;
using FrontendEx::SceneObjProxy;

// ---- FeCharaMakingGaugeMath

zk_float32 FeCharaMakingGaugeMath::Clamp(zk_float32 value, zk_float32 minimum, zk_float32 maximum) {
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return value;
}

// The amount is a share of the range, not a value. In a range of 0 to 200, a step of 0.1 from 190
// aims at 210 and stops at 200.
zk_float32 FeCharaMakingGaugeMath::Step(zk_float32 current, zk_float32 amount, zk_float32 minimum, zk_float32 maximum) {
    return Clamp(current + amount * (maximum - minimum), minimum, maximum);
}

zk_float32 FeCharaMakingGaugeMath::DragFraction(zk_float32 pointerX, zk_float32 barLeft, zk_float32 barWidth) {
    // Written as a negated test so that a NaN width is caught as well as zero and negative ones,
    // before the division.
    if (!(barWidth > 0.0f)) return 0.0f;
    return Clamp((pointerX - barLeft) / barWidth, 0.0f, 1.0f);
}

// In a range of -100 to 100, a fraction of 0.25 gives -100 + 0.25 * 200 = -50.
zk_float32 FeCharaMakingGaugeMath::ValueAt(zk_float32 fraction, zk_float32 minimum, zk_float32 maximum) {
    return Clamp(minimum + fraction * (maximum - minimum), minimum, maximum);
}

bool FeCharaMakingGaugeMath::KnobPercent(zk_float32 current, zk_float32 minimum, zk_float32 maximum,
                                         zk_float32& percent) {
    // Guards the division; percent is left untouched when the range is empty. The result is not
    // clamped, so the caller must pass a value inside the range.
    if (!(maximum > minimum)) return false;
    percent = 100.0f * (current - minimum) / (maximum - minimum);
    return true;
}

// ---- FeGroupCharaMakingHorizontalGauge

FeGroupCharaMakingHorizontalGauge::FeGroupCharaMakingHorizontalGauge(FeCharaMakingWarehouse* warehouse,
                                                                     FrontendEx::FexLayoutSceneProxy* layout)
    : m_warehouse(warehouse), m_layout(layout), m_param(warehouse != nullptr ? &warehouse->GetPreview() : nullptr, 0) {}

SceneObjProxy FeGroupCharaMakingHorizontalGauge::At(const ComponentPath& path) const {
    return SceneObjProxy(m_layout, path);
}

void FeGroupCharaMakingHorizontalGauge::SetUp(const zk_wchar* title, const zk_wchar* firstLabel,
                                              const zk_wchar* secondLabel, zk_int32 editIndex) {
    m_title.assign(title != nullptr ? title : u"");
    m_firstLabel.assign(firstLabel != nullptr ? firstLabel : u"");
    m_secondLabel.assign(secondLabel != nullptr ? secondLabel : u"");
    m_editIndex = editIndex;
    // The index has to be set before the value is read, because GetValue, GetMin and GetMax work
    // on the chosen parameter.
    m_param.SetIndex(editIndex);
    m_current = m_param.GetValue();
    m_param.SetSavedValue(m_current);
    WriteTexts();
    m_current = FeCharaMakingGaugeMath::Clamp(m_current, m_param.GetMin(), m_param.GetMax());
    m_param.SetValue(m_current);
    PlaceBar();
}

void FeGroupCharaMakingHorizontalGauge::WriteTexts() {
    At({kFramePart, kTextPart, kTextPart, SceneObjProxy::kCaptionId}).Text.SetText(m_title.c_str());
    At({kFramePart, kLabelPart, kTextPart, SceneObjProxy::kCaptionId}).Text.SetText(m_firstLabel.c_str());
    At({kFramePart, kLabelPart, kLabelPart, SceneObjProxy::kCaptionId}).Text.SetText(m_secondLabel.c_str());
}

void FeGroupCharaMakingHorizontalGauge::PlaceBar() {
    zk_float32 percent = 0.0f;
    if (!FeCharaMakingGaugeMath::KnobPercent(m_current, m_param.GetMin(), m_param.GetMax(), percent)) return;
    // SetRatio is given a share from 0 to 1: the value 50 in a range of 0 to 200 is 25 percent and
    // is passed as 0.25.
    At({kFramePart, kBarPart}).Frame.SetRatio(percent / 100.0f);
}

void FeGroupCharaMakingHorizontalGauge::OnFirstOpen() {
    WriteTexts();
    At({kFramePart, kBarPart, kConfirmPart, kTextPart, kTextPart}).Text.SetTextId(FeTextId{0, 204});
}

void FeGroupCharaMakingHorizontalGauge::OnOpen() {
    At({kFramePart}).Frame.PlayAnimation(102, 0, 0.0f);
    // Reading and saving again here means a cancel returns to the value at this opening, even if
    // the parameter changed after SetUp.
    m_current = m_param.GetValue();
    m_param.SetSavedValue(m_current);
    m_dragging = 0;
    if (m_warehouse != nullptr) {
        if (FrontendEx::FexMenuWindow* window = m_warehouse->GetTopPageWindow())
            window->ShowHelp(FrontendEx::FexKeyGuide(FeTextId{3, 12030110}, FeTextId{}));
    }
}

void FeGroupCharaMakingHorizontalGauge::OnClose() {
    FexGroupList::OnClose();
    At({kFramePart}).Frame.PlayAnimation(104, 0, 0.0f);
    m_dragging = 0;
}

// Nothing is written here, since each step or drag has already stored its value through m_param.
void FeGroupCharaMakingHorizontalGauge::OnDecide() {
    PlaySoundNumber(kSoundDecide);
    Close();
}

void FeGroupCharaMakingHorizontalGauge::OnCancel() {
    PlaySoundNumber(kSoundCancel);
    // m_current is restored together with the parameter, so the PlaceBar call that follows in
    // HandleInput draws the restored value.
    m_current = m_param.GetSavedValue();
    m_param.SetValue(m_current);
    Close();
}

const FrontendEx::FexCommandList* FeGroupCharaMakingHorizontalGauge::GetCommandList() const {
    // An empty list while a modal job is held keeps the cancel binding from reaching this page.
    if (GetModalJob() != nullptr) return &m_noCommands;
    FeCharaMakingPageCommands::AddCancelBinding(m_commands, const_cast<FeGroupCharaMakingHorizontalGauge*>(this));
    return &m_commands;
}

void FeGroupCharaMakingHorizontalGauge::StepBy(zk_float32 amount) {
    const zk_float32 before = m_current;
    m_current = FeCharaMakingGaugeMath::Step(m_current, amount, m_param.GetMin(), m_param.GetMax());
    m_param.SetValue(m_current);
    // A key held at the end of the range leaves the value unchanged and so makes no sound.
    if (m_current != before) PlaySoundNumber(kSoundChanged);
}

bool FeGroupCharaMakingHorizontalGauge::HandlePointer(const FeMenuInput& input) {
    SceneObjProxy confirm = At({kFramePart, kBarPart, kConfirmPart});
    SceneObjProxy bar = At({kFramePart, kBarHitPart});
    const bool click = (input.pressed & FeInputBit::kPointerButton1) != 0;
    const bool onBar = bar.HitTest(input.pointerX, input.pointerY);
    // Set before the confirm test below, so a click where both parts overlap starts a drag and
    // does not decide.
    if (onBar && click) m_dragging = 1;
    if (m_dragging == 0 && confirm.HitTest(input.pointerX, input.pointerY)) {
        // Checking the current animation first keeps a resting pointer from restarting it on every
        // frame.
        if (bar.Frame.GetCurrentAnimation() == 107) bar.Frame.PlayAnimation(103, 0, 0.0f);
        if (confirm.Frame.GetCurrentAnimation() != 106) confirm.Frame.PlayAnimation(106, 0, 0.0f);
        if (click) {
            OnDecide();
            return true;
        }
    }
    if (onBar) {
        if (confirm.Frame.GetCurrentAnimation() == 106) confirm.Frame.PlayAnimation(103, 0, 0.0f);
        if (bar.Frame.GetCurrentAnimation() != 107) bar.Frame.PlayAnimation(107, 0, 0.0f);
    }
    // The pressed bit is included so that the knob jumps to the pointer on the very frame of the
    // click.
    const bool clickHeld = ((input.pressed | input.held) & FeInputBit::kPointerButton1) != 0;
    // The pointer may leave the bar during a drag; the fraction then stays at 0 or 1 until the
    // button is released.
    if (m_dragging != 0 && clickHeld) {
        const FrontendEx::FexVector2 left = FrontendEx::GetScreenValue(bar.Position);
        const FrontendEx::FexVector2 size = FrontendEx::GetScreenValue(bar.Size);
        const zk_float32 fraction = FeCharaMakingGaugeMath::DragFraction(input.pointerX, left.x, size.x);
        const zk_float32 value = FeCharaMakingGaugeMath::ValueAt(fraction, m_param.GetMin(), m_param.GetMax());
        // A drag that changes nothing does not take the input, so HandleInput still passes it on
        // to the keys.
        if (value == m_current) return false;
        m_current = value;
        m_param.SetValue(m_current);
        return true;
    }
    m_dragging = 0;
    // A click on the bar or on confirm has returned by now, so this one fell outside both and
    // closes the page as a cancel.
    if (click) {
        OnCancel();
        return true;
    }
    return false;
}

void FeGroupCharaMakingHorizontalGauge::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    if (suspended) {
        FexGroupList::HandleInput(frameTime, suspended, input);
        return;
    }
    if (HandlePointer(input)) {
        // The base still gets its frame, but with blank input, so a click that was used here
        // cannot act a second time.
        FexGroupList::HandleInput(frameTime, false, FeMenuInput());
        PlaceBar();
        return;
    }
    FexGroupList::HandleInput(frameTime, false, input);
    // The frame time is the share of the range to move: 0.02 seconds in a range of 0 to 200 moves
    // 4. Left wins when both bits are set.
    if (input.repeat & FeInputBit::kLeft)
        StepBy(-frameTime);
    else if (input.repeat & FeInputBit::kRight)
        StepBy(frameTime);
    PlaceBar();
}
