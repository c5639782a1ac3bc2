/*
 * Turns typing, keys, the wheel and spin drags into changes of the range data, and shows the
 * resulting value as text. The spin state works out signed step counts from pointer positions and
 * frame times; the box passes them through StepBy, which rewrites the text and posts the signal
 * when the value changed. Typed text takes another path, ApplyTypedText, and stays as typed until
 * Enter or the loss of focus. A drag lasts from OnLButtonDown to OnLButtonUp: pointer moves step
 * it by notches until OnSpinningUpdate sees the auto-repeat start, after which only frames do.
 */
#include "GuiFramework/GUINumericEditBox.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIInvoker0.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUIRangeDataBase.h"
#include "GuiFramework/GUISystem.h"

namespace GuiFramework {

GUISignal GUINumericEditBox::signalOnValueChanged = {"signalOnValueChanged", 0};

// The first two rows step by 0, so they act as a delay before the repeat changes the value. The
// last row is never left, because Advance checks the row index as well as the repeats.
const GUISpinSpeed GUISpinState::kSpeeds[GUISpinState::kRowCount] = {
    {1, 0, 20, 2.0f},       {1, 0, 5, 0.1f},        {20, 1, 40, 0.1f},
    {80, 1, 80, 0.025f},    {80, 4, 120, 0.025f},   {80, 16, 160, 0.025f},
    {2147483647, 16, 2147483647, 0.025f},
};

namespace GUINumericEditBoxDetail {
// Right and bottom edges are outside: a rectangle from 188 to 200 contains x 188 but not 200.
bool Inside(const TGUI_RECT<zk_int32>& rect, zk_int32 x, zk_int32 y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}
// The state keeps 16-bit positions: a captured pointer far outside is held at the limit.
zk_int32 ClampY(zk_int32 y) { return y < -32768 ? -32768 : y > 32767 ? 32767 : y; }
}  // namespace GUINumericEditBoxDetail

// --- Spin state. ---

void GUISpinState::Start(zk_int32 y) {
    y = GUINumericEditBoxDetail::ClampY(y);
    *this = GUISpinState{};
    anchorY = pressY = lastY = static_cast<zk_int16>(y);
}

// Widened before the multiplication, since the last row's distance times a percentage overflows 32
// bits. A distance of 40 at 150 percent gives 60.
zk_int64 GUISpinState::ScaledDistance(zk_int32 row, zk_int32 scalePercent) {
    return static_cast<zk_int64>(kSpeeds[row].distance) * scalePercent / 100;
}

zk_int32 GUISpinState::Move(zk_int32 y, bool autoRepeat, zk_int32 scalePercent) {
    y = GUINumericEditBoxDetail::ClampY(y);
    if (autoRepeat) {
        // Negative only when y lies strictly between the last position and the press point, that
        // is, when the pointer came back without crossing it.
        if ((static_cast<zk_int64>(lastY) - y) * (static_cast<zk_int64>(pressY) - y) < 0) {
            const zk_int64 d = pressY > y ? static_cast<zk_int64>(pressY) - y : static_cast<zk_int64>(y) - pressY;
            // Drops every row whose predecessor's distance already covers d. At 100 percent, level
            // 4 with d = 30 falls to 3 (30 <= 80), then to 2 (30 <= 40), and stops there because
            // 30 > 5. Level 1 is the floor, so the initial two-second wait does not come back
            // within the drag.
            while (d > 0 && speedLevel > 1 && d <= ScaledDistance(speedLevel - 1, scalePercent)) {
                --speedLevel;
                elapsed = 0.0f;
                repeatCount = 0;
            }
        }
    } else if (y != lastY) {
        // The hold starts again wherever the pointer stops.
        elapsed = 0.0f;
        repeatCount = 0;
        speedLevel = 0;
    }
    // Kept up to date in both modes: Advance takes direction and distance from it.
    lastY = static_cast<zk_int16>(y);
    const zk_int32 dy = y - anchorY;
    // The anchor moves by whole notches only, so the remainder counts towards the next one. 45
    // pixels down return -2 and leave 5; exactly 20 return 0, as the test is strict.
    if (dy > kNotch) {
        const zk_int32 n = dy / kNotch;
        anchorY = static_cast<zk_int16>(anchorY + n * kNotch);
        return -n;
    }
    if (dy < -kNotch) {
        const zk_int32 n = -dy / kNotch;
        anchorY = static_cast<zk_int16>(anchorY - n * kNotch);
        return n;
    }
    return 0;
}

zk_int32 GUISpinState::Advance(zk_float32 seconds, zk_int32 scalePercent, bool& autoRepeat) {
    // Time left over from earlier frames is carried along, so the repeat rate does not depend on
    // the frame rate. From a fresh press held 50 pixels away at 100 percent, 2.15 seconds pass
    // rows 0 and 1 and leave about 0.05 for row 2, with a sum of 0.
    elapsed += seconds;
    zk_int32 sum = 0;
    for (zk_int32 attempt = 0;; ++attempt) {
        if (attempt == kMaxRepeatsPerUpdate) {
            elapsed = 0.0f;
            break;
        }
        const zk_int32 row = speedLevel < 0 ? 0 : speedLevel >= kRowCount ? kRowCount - 1 : speedLevel;
        const GUISpinSpeed& speed = kSpeeds[row];
        // Written as a negation so that a NaN time ends the loop too.
        if (!(elapsed > speed.interval)) break;
        elapsed -= speed.interval;
        sum += lastY < pressY ? speed.step : -speed.step;
        ++repeatCount;
        const zk_int64 distance = lastY > pressY ? lastY - pressY : pressY - lastY;
        // Both conditions must hold: a pointer resting near the press point stays on row 0, which
        // never steps, however long the button is down.
        if (repeatCount >= speed.repeats && distance > ScaledDistance(row, scalePercent) && row < kRowCount - 1) {
            autoRepeat = true;
            repeatCount = 0;
            speedLevel = static_cast<zk_int16>(row + 1);
        }
    }
    return sum;
}

// --- Box. ---

GUINumericEditBox::GUINumericEditBox(GUIRangeDataBase* rangeData, const GUIString& name)
    : GUIEditBox(name), m_spinState(nullptr), m_rangeData(rangeData), m_numericState(0) {}

// The delegated constructor has set all members before Create runs. Virtual calls made from this
// body reach this class's overrides, not those of a class derived from it.
GUINumericEditBox::GUINumericEditBox(GUIWindowBase* parent, GUIRangeDataBase* rangeData, const GUIString& name,
                                     const GUIWindowCreateInfo& info)
    : GUINumericEditBox(rangeData, name) {
    Create(parent, info);
}

GUINumericEditBox::GUINumericEditBox(GUIWindowBase* parent, GUIRangeDataBase* rangeData, const GUIString& name,
                                     zk_int32 lineCount, zk_uint32 style)
    : GUINumericEditBox(rangeData, name) {
    Create(parent, DefaultCreateInfo(parent != nullptr ? parent->GetSystem() : nullptr, lineCount, style));
}

GUINumericEditBox::~GUINumericEditBox() {
    GUINumericEditBox::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUINumericEditBox::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUINumericEditBox>();
}

// With the range data gone first, the refresh, step and typed-text paths do nothing if the rest of
// the teardown reaches them. A drag still running is disconnected before its state is freed.
void GUINumericEditBox::OnDestroy() {
    m_rangeData.Reset();
    if (m_spinState != nullptr) {
        ConnectSpinning(false);
        GUIDelete(m_spinState);
        m_spinState = nullptr;
    }
    m_numericState &= ~(kSpinning | kAutoRepeat);
    GUIEditBox::OnDestroy();
}

// Without system tables, 100 leaves the distances of the speed table as they are.
zk_int32 GUINumericEditBox::ScalePercent() const {
    const GUISystem* system = GetSystem();
    return system != nullptr && system->HasTables() ? system->GetMetric(GUISystem::kMetricScale) : 100;
}

// Multiplied before dividing to keep the fraction: a client area of 200 x 20 gives x from 188 to
// 200.
TGUI_RECT<zk_int32> GUINumericEditBox::GetSpinRect() const {
    const TGUI_RECT<zk_int16>& client = GetLocalClientRect();
    const zk_int32 width = client.Width(), height = client.Height();
    return TGUI_RECT<zk_int32>{width - height * 6 / 10, 0, width, height};
}

zk_int32 GUINumericEditBox::OnCreate() {
    if (GUIEditBox::OnCreate() == 0) return 0;
    if (!m_rangeData) return 0;
    // Text, scrolling and the caret stay left of the spin area.
    const TGUI_RECT<zk_int32> spin = GetSpinRect();
    // Added to the margin already set, not replacing it, and held to the 16 bits the setter is
    // given.
    const zk_int32 margin = GetMarginRight() + spin.Width();
    SetMarginRight(static_cast<zk_uint16>(margin < 0 ? 0 : margin > 0xFFFF ? 0xFFFF : margin));
    RefreshText();
    return 1;
}

void GUINumericEditBox::RefreshText() {
    if (m_rangeData) {
        ZKTX::ZKWString text(ZKTX::GetStringSystemAllocator());
        m_rangeData->GetValueString(text);
        SetText(text.c_str(), 0);
    }
    m_numericState &= ~kEdited;
}

void GUINumericEditBox::ApplyRangeValue() {
    RefreshText();
    if (GUISystem* system = GetSystem())
        system->PostSignal(GUIPostedSignal::Make<GUIInvoker0>(this, &signalOnValueChanged));
}

// The edited mark is set even when the range data refuses the text, so leaving the box puts the
// real value back. The text itself is not rewritten here, which would disturb a half-typed number.
void GUINumericEditBox::ApplyTypedText() {
    m_numericState |= kEdited;
    if (!m_rangeData) return;
    ZKTX::ZKWString text(ZKTX::GetStringSystemAllocator());
    GetText(text);
    if (m_rangeData->SetValueFromString(text.c_str()))
        if (GUISystem* system = GetSystem())
            system->PostSignal(GUIPostedSignal::Make<GUIInvoker0>(this, &signalOnValueChanged));
}

void GUINumericEditBox::NotifyEditChanged() { ApplyTypedText(); }

// The refresh replaces whatever the range data did not take with its current value.
void GUINumericEditBox::NotifyReturnPressed() {
    ApplyTypedText();
    RefreshText();
}

// Nothing is redrawn or posted when StepValue reports no change, as for a frame that made no
// steps.
void GUINumericEditBox::StepBy(zk_int32 steps, bool fast) {
    if (m_rangeData && m_rangeData->StepValue(steps, fast ? 1u : 0u)) ApplyRangeValue();
}

zk_int32 GUINumericEditBox::OnKillFocus() {
    const zk_int32 result = GUIEditBox::OnKillFocus();
    m_numericState &= ~kWheelArmed;
    if ((m_numericState & kEdited) != 0) RefreshText();
    return result;
}

zk_int32 GUINumericEditBox::OnKeyDown(const GUIKeyEvent& event) {
    if (event.virtualKey == kKeyUp || event.virtualKey == kKeyDown) {
        StepBy(event.virtualKey == kKeyUp ? 1 : -1, (event.flags & GUIKeyEvent::kCtrl) != 0);
        return 1;
    }
    return GUIEditBox::OnKeyDown(event);
}

// The sign is turned round: a wheel movement of 1 steps the value by -1. An unarmed box returns 0
// and leaves the value alone.
zk_int32 GUINumericEditBox::OnMouseWheel(const GUIPointerState* pointer) {
    GUIEditBox::OnMouseWheel(pointer);
    if ((m_numericState & kWheelArmed) == 0 || pointer == nullptr) return 0;
    StepBy(-pointer->wheel, (pointer->flags & GUIPointerState::kCtrl) != 0);
    return 1;
}

zk_int32 GUINumericEditBox::OnRButtonDown(const GUIPointerState* pointer) {
    m_numericState |= kWheelArmed;
    return GUIEditBox::OnRButtonDown(pointer);
}

// Connecting and disconnecting must name the same sender, signal, receiver and method. The method
// is looked up by its string, so renaming the handler means changing it here as well.
void GUINumericEditBox::ConnectSpinning(bool connect) {
    GUISystem* system = GetSystem();
    if (system == nullptr) return;
    ZKRF::MethodOverloadSet* method = GetRuntimeClass()->FindMethod("OnSpinningUpdate");
    if (connect)
        system->Connect(system, &GUISystem::signalOnUpdate, this, method, 0, 0);
    else
        system->Disconnect(system, &GUISystem::signalOnUpdate, this, method);
}

zk_int32 GUINumericEditBox::OnLButtonDown(const GUIPointerState* pointer) {
    if ((m_numericState & kSpinning) != 0) return 1;
    m_numericState |= kWheelArmed;
    if (pointer == nullptr) return 1;
    const TGUI_RECT<zk_int32> spin = GetSpinRect();
    if (!GUINumericEditBoxDetail::Inside(spin, pointer->x, pointer->y)) return GUIEditBox::OnLButtonDown(pointer);
    // Capture comes first: without it, moves and the release outside the box would not arrive, and
    // the drag could not end properly.
    if (SetCapture(GUICAPTURE_CLIENT) == 0) return 1;
    if (m_spinState == nullptr) m_spinState = GUINew<GUISpinState>();
    if (m_spinState == nullptr) {
        // Without room for the drag's state there is no drag.
        ReleaseCapture();
        return 1;
    }
    m_numericState |= kSpinning;
    m_spinState->Start(pointer->y);
    ConnectSpinning(true);
    return 1;
}

zk_int32 GUINumericEditBox::OnMouseMove(const GUIPointerState* pointer) {
    if (pointer == nullptr) return GUIEditBox::OnMouseMove(pointer);
    if ((m_numericState & kSpinning) != 0 && m_spinState != nullptr) {
        const bool autoRepeat = (m_numericState & kAutoRepeat) != 0;
        // Called while auto-repeating too, although its steps are then ignored, because it tracks
        // the pointer and slows the repeat down.
        const zk_int32 steps = m_spinState->Move(pointer->y, autoRepeat, ScalePercent());
        if (steps != 0 && !autoRepeat) StepBy(steps, (pointer->flags & GUIPointerState::kCtrl) != 0);
        return 1;
    }
    if (GUINumericEditBoxDetail::Inside(GetSpinRect(), pointer->x, pointer->y)) {
        SetCursorId(kSpinCursor);
        return 1;
    }
    SetCursorId(kTextCursor);
    return GUIEditBox::OnMouseMove(pointer);
}

void GUINumericEditBox::OnSpinningUpdate(zk_float32 seconds) {
    if (m_spinState == nullptr || (m_numericState & kSpinning) == 0) return;
    bool autoRepeat = (m_numericState & kAutoRepeat) != 0;
    const zk_int32 sum = m_spinState->Advance(seconds, ScalePercent(), autoRepeat);
    // Only ever set here; the bit lasts until the drag ends, even when the speed falls back.
    if (autoRepeat) m_numericState |= kAutoRepeat;
    StepBy(sum, false);
}

// The bits are cleared before the calls below, so a handler reached from them finds no drag
// running.
void GUINumericEditBox::EndSpin() {
    m_numericState &= ~(kSpinning | kAutoRepeat);
    if (m_spinState != nullptr) {
        GUIDelete(m_spinState);
        m_spinState = nullptr;
    }
    ConnectSpinning(false);
    ReleaseCapture();
}

zk_int32 GUINumericEditBox::OnLButtonUp(const GUIPointerState* pointer) {
    if ((m_numericState & kSpinning) == 0) return GUIEditBox::OnLButtonUp(pointer);
    EndSpin();
    return 1;
}

void GUINumericEditBox::Draw(GUIDrawContext& context) {
    GUIEditBox::Draw(context);
    // Lifts any clip the edit box's drawing left behind, which could cut off the spin area beside
    // the text.
    context.SetClip(nullptr);
    const GUISystem* system = GetSystem();
    if (system == nullptr || !system->HasTables()) return;
    const zk_uint32 color = system->GetColor(1);
    context.FillShadedRect(GetSpinRect(), color, (color >> 24) < 0xFFu ? 1 : 0);
}

}  // namespace GuiFramework
