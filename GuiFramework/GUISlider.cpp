/*
 * Turns pointer input and setter calls into one clamped integer and posts a signal when it
 * changes. UpdateTrack derives the track from the client size and the system's metrics when the
 * window is created or its layout changes; the groove, the hit tests, the pointer mapping and the
 * knob all follow from that rectangle. The pointer handlers share the dragging and hot bits and
 * the value the drag began with. Handlers and setters compare the value before and after, so
 * setting the same value posts nothing.
 */
#include "GuiFramework/GUISlider.h"

#include <algorithm>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIInvoker1.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIWindowPainter.h"

namespace GuiFramework {

GUISignal GUISlider::signalOnSliderMoved = {"signalOnSliderMoved", 0};

namespace GUISliderDetail {
constexpr zk_int32 kEdgeMetric = 4, kSpacingMetric = 5, kMarginLeft = 8, kMarginTop = 9, kMarginRight = 10,
                   kMarginBottom = 11, kKnobWidthMetric = 26, kTrackHeightMetric = 27;
constexpr zk_int32 kDragTolerance = 100;
constexpr zk_int32 kDefaultWidth = 200;
constexpr zk_int32 kValueRoom = 6;

// Builds the creation record for a track of default width. The client height is the two vertical
// margins plus the track height, with the default metrics 2 + 2 + 16 = 20. Without a parent, a
// system or its tables there is nothing to measure with, and the rectangle stays empty.
GUIWindowCreateInfo SizedInfo(GUIWindowBase* parent, zk_uint32 style, zk_uint32 extra) {
    GUIWindowCreateInfo info{{0, 0, 0, 0}, style, extra};
    GUISystem* system = parent != nullptr ? parent->GetSystem() : nullptr;
    if (system == nullptr || !system->HasTables()) return info;
    zk_int32 height = system->GetMetric(kMarginTop) + system->GetMetric(kMarginBottom) +
                      system->GetMetric(kTrackHeightMetric);
    if ((extra & GUISlider::kExtraValueRoom) != 0) height += system->GetMetric(kSpacingMetric) + system->ScaleSize(kValueRoom);
    const TGUI_RECT<zk_int32> outer =
        GUIWindowBase::AdjustWindowRect(system, TGUI_RECT<zk_int32>{0, 0, system->ScaleSize(kDefaultWidth), height}, style);
    info.rect = TGUI_RECT<zk_int16>{0, 0, static_cast<zk_int16>(outer.right - outer.left),
                                    static_cast<zk_int16>(outer.bottom - outer.top)};
    return info;
}
}  // namespace GUISliderDetail

GUISlider::GUISlider(const GUIString& name)
    : GUIWindowBase(name),
      m_trackRect{0, 0, 0, 0},
      m_rangeMin(0),
      m_rangeMax(1),
      m_value(0),
      m_dragStartValue(0),
      m_sliderState(0) {}

GUISlider::GUISlider(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info) : GUISlider(name) {
    Create(parent, info);
}

GUISlider::GUISlider(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 extra)
    : GUISlider(name) {
    Create(parent, GUISliderDetail::SizedInfo(parent, style, extra));
}

GUISlider::~GUISlider() {
    GUISlider::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUISlider::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUISlider>();
}

void GUISlider::OnDestroy() { GUIWindowBase::OnDestroy(); }

// Falls back to 0 without tables. UpdateTrack then gives a track of zero height, which no press
// can hit.
zk_int32 GUISlider::Metric(zk_int32 index) const {
    const GUISystem* system = GetSystem();
    return system != nullptr && system->HasTables() ? system->GetMetric(index) : 0;
}

zk_int32 GUISlider::GetKnobWidth() const { return Metric(GUISliderDetail::kKnobWidthMetric); }
zk_int32 GUISlider::GetTrackHeight() const { return Metric(GUISliderDetail::kTrackHeightMetric); }

// With the default metrics (margins 2, track height 16) a client 200 wide gives the track {2, 2,
// 198, 18}.
void GUISlider::UpdateTrack() {
    using namespace GUISliderDetail;
    const zk_int32 clientWidth = m_clientRect.right - m_clientRect.left;
    const zk_int32 top = Metric(kMarginTop);
    m_trackRect = TGUI_RECT<zk_int16>{static_cast<zk_int16>(Metric(kMarginLeft)), static_cast<zk_int16>(top),
                                      static_cast<zk_int16>(clientWidth - Metric(kMarginRight)),
                                      static_cast<zk_int16>(top + GetTrackHeight())};
}

// Half a knob is cut from each end so that the knob, centred on a groove position, stays within
// the track. The track {2, 2, 198, 18} with knob width 8 and edge 1 gives {6, 9, 194, 11}.
TGUI_RECT<zk_int32> GUISlider::GetGrooveRect() const {
    const zk_int32 half = GetKnobWidth() / 2;
    const zk_int32 middle = m_trackRect.top + (m_trackRect.bottom - m_trackRect.top) / 2;
    const zk_int32 edge = Metric(GUISliderDetail::kEdgeMetric);
    return TGUI_RECT<zk_int32>{m_trackRect.left + half, middle - edge, m_trackRect.right - half, middle + edge};
}

zk_int32 GUISlider::Clamped(zk_int64 value) const {
    if (value < m_rangeMin) return m_rangeMin;
    if (value > m_rangeMax) return m_rangeMax;
    return static_cast<zk_int32>(value);
}

void GUISlider::ValueFromPoint(zk_int32 x) {
    const TGUI_RECT<zk_int32> groove = GetGrooveRect();
    const zk_int64 w = static_cast<zk_int64>(groove.right) - groove.left;
    if (w < 2) return;
    // Points beyond the groove's ends give the ends' values anyway; holding them there keeps the
    // product of a groove position and a full 32-bit span within 64 bits.
    const zk_int64 d = std::clamp<zk_int64>(static_cast<zk_int64>(x) - groove.left, 0, w - 1);
    const zk_int64 span = static_cast<zk_int64>(m_rangeMax) - m_rangeMin;
    // Adding half the divisor rounds to the nearest value, halves upwards. With a range of 0 to 10
    // and a groove 101 wide, d = 25 gives (500 + 100) / 200 = 3 and d = 24 gives 580 / 200 = 2.
    // The last pixel, d = w - 1, gives exactly the maximum.
    m_value = Clamped((2 * d * span + (w - 1)) / (2 * (w - 1)) + m_rangeMin);
}

bool GUISlider::InTrack(zk_int32 x, zk_int32 y, zk_int32 grow) const {
    return x >= m_trackRect.left - grow && x < m_trackRect.right + grow && y >= m_trackRect.top - grow &&
           y < m_trackRect.bottom + grow;
}

// Only queues the signal. Handlers run when the router delivers, by when the value may have moved
// on, so the record carries its own copy of both values. Without a system the change goes
// unannounced.
void GUISlider::Announce(zk_int32 previous, zk_int32 reason) {
    GUISystem* system = GetSystem();
    if (system == nullptr) return;
    const MOVE_INFO info{m_value, previous, reason};
    system->PostSignal(GUIPostedSignal::Make<GUIInvoker1<MOVE_INFO>>(this, &signalOnSliderMoved, info));
}

zk_int32 GUISlider::OnLButtonDown(const GUIPointerState* pointer) {
    if ((m_sliderState & kDragging) != 0 || !InTrack(pointer->x, pointer->y, 0)) return 1;
    m_sliderState |= kHot;
    if (SetCapture(GUICAPTURE_CLIENT) == 0) return 1;
    m_sliderState |= kDragging;
    // Stored before the press moves the knob, so snapping back undoes that first jump as well.
    m_dragStartValue = m_value;
    const zk_int32 before = m_value;
    ValueFromPoint(pointer->x);
    if (m_value != before) Announce(before, kMovedByUser);
    return 1;
}

zk_int32 GUISlider::OnMouseMove(const GUIPointerState* pointer) {
    if ((m_sliderState & kDragging) == 0) {
        if (InTrack(pointer->x, pointer->y, 0))
            m_sliderState |= kHot;
        else
            m_sliderState &= ~kHot;
        return 1;
    }
    const zk_int32 before = m_value;
    const GUISystem* system = GetSystem();
    const zk_int32 tolerance = system != nullptr && system->HasTables() ? system->ScaleSize(GUISliderDetail::kDragTolerance) : 0;
    if (InTrack(pointer->x, pointer->y, tolerance)) {
        ValueFromPoint(pointer->x);
        m_sliderState |= kHot;
    } else {
        // Clamped again because SetRange may have moved the limits since the press.
        m_value = Clamped(m_dragStartValue);
        m_sliderState &= ~kHot;
    }
    if (m_value != before) Announce(before, kMovedByUser);
    return 1;
}

zk_int32 GUISlider::OnLButtonUp(const GUIPointerState*) {
    if ((m_sliderState & kDragging) != 0) {
        ReleaseCapture();
        m_sliderState &= ~kDragging;
    }
    return 1;
}

// Leaves the dragging bit alone, so a captured drag goes on outside the window.
zk_int32 GUISlider::OnMouseLeave(const GUIPointerState*) {
    m_sliderState &= ~kHot;
    return 1;
}

zk_int32 GUISlider::OnLayoutChanged() {
    UpdateTrack();
    return 1;
}

zk_int32 GUISlider::OnCreate() {
    UpdateTrack();
    return 1;
}

zk_int32 GUISlider::PreCreate(GUIWindowCreateInfo& info) {
    info.style &= ~(GUIWS_CAPTION | GUIWS_THICKFRAME);
    return 1;
}

void GUISlider::Draw(GUIDrawContext& context) {
    GUIWindowPainter* painter = GetPainter();
    if (painter == nullptr) return;
    const TGUI_RECT<zk_int32> groove = GetGrooveRect();
    const zk_int64 w = static_cast<zk_int64>(groove.right) - groove.left;
    const zk_int64 span = static_cast<zk_int64>(m_rangeMax) - m_rangeMin;
    // A range of one value would divide by zero, so its knob stays at the left end. With w = 188,
    // a range of 0 to 10 and value 5 the offset is 187 * 5 / 10 = 93.
    const zk_int64 offset = span > 0 ? (w - 1) * (static_cast<zk_int64>(m_value) - m_rangeMin) / span : 0;
    // Measured from the track's edge, not the groove's: the groove starts half a knob further in,
    // which puts the knob's centre on the groove position.
    const zk_int32 left = m_trackRect.left + static_cast<zk_int32>(offset);
    const TGUI_RECT<zk_int32> knob{left, m_trackRect.top, left + GetKnobWidth(), m_trackRect.bottom};
    const zk_int32 flags = m_state + ((m_sliderState & kHot) != 0 ? GUIWindowPainter::kFlagHot : 0);
    painter->DrawSlider(context, knob, groove, &flags);
}

bool GUISlider::SetRange(zk_int32 minimum, zk_int32 maximum) {
    if (!IsAlive() || maximum < minimum) return false;
    m_rangeMin = minimum;
    m_rangeMax = maximum;
    const zk_int32 before = m_value;
    // The new limits must be stored first, since Clamped reads them. A value already inside stays
    // and posts nothing.
    m_value = Clamped(m_value);
    if (m_value != before) Announce(before, kMovedByRange);
    return true;
}

bool GUISlider::SetValue(zk_int32 value, bool clamp) {
    if (!IsAlive()) return false;
    if (!clamp && (value < m_rangeMin || value > m_rangeMax)) return false;
    const zk_int32 before = m_value;
    m_value = Clamped(value);
    if (m_value != before) Announce(before, kMovedBySetValue);
    return true;
}

}  // namespace GuiFramework
