#include "GuiFramework/GUIScrollBarUtil.h"

#include <algorithm>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIDrawContext.h"

namespace GuiFramework {

namespace GUIScrollBarUtilDetail {
// A stretch [from, to) along a bar, spanning the bar's whole thickness.
struct Along {
    zk_int32 start, end, acrossStart, acrossEnd;
};
TGUI_RECT<zk_int32> Stretch(bool vertical, zk_int32 from, zk_int32 to, const Along& bar) {
    if (vertical) return TGUI_RECT<zk_int32>{bar.acrossStart, from, bar.acrossEnd, to};
    return TGUI_RECT<zk_int32>{from, bar.acrossStart, to, bar.acrossEnd};
}
bool Inside(const TGUI_RECT<zk_int32>& r, const TGUI_POINT<zk_int32>& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
}  // namespace GUIScrollBarUtilDetail

GUIScrollBarUtil::GUIScrollBarUtil(zk_int32 vertical)
    : m_vertical(vertical != 0 ? 1 : 0),
      m_position(0),
      m_fraction(0.0f),
      m_rangeMin(0),
      m_rangeMax(0),
      m_pageSize(1),
      m_barRect{0, 0, 0, 0},
      m_dragStartPosition(0),
      m_dragAnchor{0, 0},
      m_scrollState(0) {}

GUIScrollBarUtil::~GUIScrollBarUtil() {
    GUIScrollBarUtil::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIScrollBarUtil::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIScrollBarUtil>();
}

void GUIScrollBarUtil::OnDestroy() {}

zk_int32 GUIScrollBarUtil::GetMaxPosition() const {
    const zk_int64 last = static_cast<zk_int64>(m_rangeMax) - m_pageSize + 1;
    return last < m_rangeMin ? m_rangeMin : static_cast<zk_int32>(last);
}

zk_int64 GUIScrollBarUtil::PositionCount() const {
    return static_cast<zk_int64>(m_rangeMax) - m_rangeMin + 1 - m_pageSize;
}

bool GUIScrollBarUtil::SetRange(const GUIScrollRangeInfo& range) {
    constexpr zk_int32 keep = GUIScrollRangeInfo::kKeep;
    if (range.minimum == m_rangeMin && range.maximum == m_rangeMax && range.page == m_pageSize) return false;
    const zk_int32 minimum = range.minimum == keep ? m_rangeMin : range.minimum;
    zk_int32 maximum = range.maximum == keep ? m_rangeMax : range.maximum;
    zk_int64 page = range.page == keep ? m_pageSize : range.page;
    if (page <= 0) page = 1;
    if (maximum < minimum) maximum = minimum;
    const zk_int64 count = static_cast<zk_int64>(maximum) - minimum + 1;
    if (page > count) page = count;
    // A range of the whole 32-bit line counts more units than a page can hold: the page stays.
    const zk_int32 storedPage = static_cast<zk_int32>(std::min<zk_int64>(page, 0x7FFFFFFF));
    if (minimum == m_rangeMin && maximum == m_rangeMax && storedPage == m_pageSize) return false;
    m_rangeMin = minimum;
    m_rangeMax = maximum;
    m_pageSize = storedPage;
    m_position = std::clamp(m_position, m_rangeMin, GetMaxPosition());
    DropFractionAtEnds();
    return true;
}

bool GUIScrollBarUtil::SetPosition(zk_int32 position) {
    const zk_int32 clamped = std::clamp(position, m_rangeMin, GetMaxPosition());
    if (clamped == m_position) return false;
    m_position = clamped;
    DropFractionAtEnds();
    return true;
}

void GUIScrollBarUtil::DropFractionAtEnds() {
    // A drag's fraction that points beyond an end would push the thumb out of its track.
    if ((m_position == m_rangeMin && m_fraction < 0.0f) || (m_position == GetMaxPosition() && m_fraction > 0.0f))
        m_fraction = 0.0f;
}

void GUIScrollBarUtil::GetMetrics(zk_int32& thickness, zk_int32& boxLength, zk_int32& trackLength,
                                  zk_int32& thumbLength) const {
    const zk_int32 width = m_barRect.right - m_barRect.left;
    const zk_int32 height = m_barRect.bottom - m_barRect.top;
    thickness = m_vertical != 0 ? width : height;
    const zk_int32 length = m_vertical != 0 ? height : width;
    boxLength = thickness;
    trackLength = length - 2 * boxLength;
    if (trackLength <= 0) {
        boxLength = length / 2;
        trackLength = 0;
    }
    const zk_int64 count = static_cast<zk_int64>(m_rangeMax) - m_rangeMin + 1;
    const zk_int64 thumb = count > 0 ? static_cast<zk_int64>(trackLength) * m_pageSize / count : 0;
    thumbLength = static_cast<zk_int32>(std::max<zk_int64>(thumb, kMinThumb));
}

void GUIScrollBarUtil::GetParts(TGUI_RECT<zk_int32>& firstBox, TGUI_RECT<zk_int32>& secondBox,
                                TGUI_RECT<zk_int32>& thumb) const {
    using namespace GUIScrollBarUtilDetail;
    zk_int32 t = 0, b = 0, n = 0, m = 0;
    GetMetrics(t, b, n, m);
    const bool vertical = m_vertical != 0;
    const Along bar = vertical ? Along{m_barRect.top, m_barRect.bottom, m_barRect.left, m_barRect.right}
                               : Along{m_barRect.left, m_barRect.right, m_barRect.top, m_barRect.bottom};
    firstBox = Stretch(vertical, bar.start, bar.start + b, bar);
    secondBox = Stretch(vertical, bar.end - b, bar.end, bar);
    thumb = TGUI_RECT<zk_int32>{0, 0, 0, 0};
    if (n <= kMinTrackForThumb) return;
    const zk_int64 positions = PositionCount();
    zk_int32 offset = 0;
    if (positions > 0)
        offset = static_cast<zk_int32>(static_cast<zk_float64>(n - m) *
                                       (static_cast<zk_float64>(static_cast<zk_int64>(m_position) - m_rangeMin) + m_fraction) /
                                       static_cast<zk_float64>(positions));
    const zk_int32 from = bar.start + b + offset;
    thumb = Stretch(vertical, from, from + m, bar);
}

void GUIScrollBarUtil::SetBarRect(const TGUI_RECT<zk_int32>& rect) {
    const zk_int16 left = static_cast<zk_int16>(rect.left), top = static_cast<zk_int16>(rect.top);
    // Normalised: an inverted rectangle is an empty bar, never one of negative thickness.
    m_barRect = TGUI_RECT<zk_int16>{left, top, std::max(left, static_cast<zk_int16>(rect.right)),
                                    std::max(top, static_cast<zk_int16>(rect.bottom))};
}

void GUIScrollBarUtil::GetPosInfo(GUIScrollPosInfo& info) const {
    info.position = m_position;
    info.fraction = m_fraction;
    if (static_cast<zk_int64>(m_rangeMax) - m_rangeMin + 1 == m_pageSize)
        info.state = GUIScrollPosInfo::kFits;
    else
        info.state = IsDragging() ? GUIScrollPosInfo::kDragging : GUIScrollPosInfo::kIdle;
}

bool GUIScrollBarUtil::DragTo(const TGUI_POINT<zk_int32>& point) {
    zk_int32 t = 0, b = 0, n = 0, m = 0;
    GetMetrics(t, b, n, m);
    const zk_int64 travel = static_cast<zk_int64>(n) - m;
    if (travel <= 0) return false;
    const zk_int64 units = PositionCount();
    const zk_int64 a = m_vertical != 0 ? m_dragAnchor.y : m_dragAnchor.x;
    const zk_int64 p = m_vertical != 0 ? point.y : point.x;
    const zk_int32 oldPosition = m_position;
    const zk_float32 oldFraction = m_fraction;
    // A drag of the whole travel already reaches the far end from any start; holding the distance
    // there keeps the products within 64 bits for any pointer position and range.
    const zk_int64 distance = std::min(p > a ? p - a : a - p, travel);
    // The rounded number of whole units, and what is left of a unit.
    const zk_int64 k = (distance * 2 * units + travel) / (2 * travel);
    const zk_float32 rest = static_cast<zk_float32>(distance * units - travel * k) / static_cast<zk_float32>(travel);
    zk_int64 position = p > a ? m_dragStartPosition + k : m_dragStartPosition - k;
    zk_float32 fraction = p > a ? rest : -rest;
    const zk_int64 last = GetMaxPosition();
    if (position < m_rangeMin || (position == m_rangeMin && fraction < 0.0f)) fraction = 0.0f;
    if (position > last || (position == last && fraction > 0.0f)) fraction = 0.0f;
    position = std::clamp<zk_int64>(position, m_rangeMin, last);
    m_position = static_cast<zk_int32>(position);
    m_fraction = fraction;
    return m_position != oldPosition || m_fraction != oldFraction;
}

bool GUIScrollBarUtil::OnLButtonDown(const TGUI_POINT<zk_int32>& point) {
    using GUIScrollBarUtilDetail::Inside;
    const TGUI_RECT<zk_int32> bar{m_barRect.left, m_barRect.top, m_barRect.right, m_barRect.bottom};
    if (IsDragging() || !Inside(bar, point)) return false;
    m_scrollState |= kDragging;
    m_dragStartPosition = m_position;
    TGUI_RECT<zk_int32> first{0, 0, 0, 0}, second{0, 0, 0, 0}, thumb{0, 0, 0, 0};
    GetParts(first, second, thumb);
    if (Inside(thumb, point)) {
        m_dragAnchor = point;
        return true;
    }
    m_dragAnchor = TGUI_POINT<zk_int32>{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    DragTo(point);
    return true;
}

bool GUIScrollBarUtil::OnMouseMove(const TGUI_POINT<zk_int32>& point) {
    return IsDragging() && DragTo(point);
}

bool GUIScrollBarUtil::OnLButtonUp(const TGUI_POINT<zk_int32>& point) {
    if (!IsDragging()) return false;
    DragTo(point);
    m_scrollState &= ~kDragging;
    m_fraction = 0.0f;
    return true;
}

bool GUIScrollBarUtil::OnMouseLeave(const TGUI_POINT<zk_int32>&) { return true; }

void GUIScrollBarUtil::Draw(GUIDrawContext& context) {
    const TGUI_RECT<zk_int32> bar{m_barRect.left, m_barRect.top, m_barRect.right, m_barRect.bottom};
    if (bar.IsEmpty()) return;
    context.FillRect(bar, kBarColor, 0);
    const zk_uint32 light1 = GUIDrawContext::ScaleColor(kBaseColor, 1.4f, 1.0f);
    const zk_uint32 light2 = GUIDrawContext::ScaleColor(kBaseColor, 1.2f, 1.0f);
    const zk_uint32 dark1 = GUIDrawContext::ScaleColor(kBaseColor, 0.7f, 1.0f);
    const zk_uint32 dark2 = GUIDrawContext::ScaleColor(kBaseColor, 0.5f, 1.0f);
    TGUI_RECT<zk_int32> first{0, 0, 0, 0}, second{0, 0, 0, 0}, thumb{0, 0, 0, 0};
    GetParts(first, second, thumb);
    const zk_uint32 boxColors[4] = {light1, light2, dark1, dark2};
    // Bright to dim across the bar.
    const zk_uint32 thumbVertical[4] = {light1, dark2, light1, dark2};
    const zk_uint32 thumbHorizontal[4] = {light1, light1, dark2, dark2};
    for (const TGUI_RECT<zk_int32>* box : {&first, &second})
        if (!box->IsEmpty()) context.FillGradientRect(*box, boxColors, 0);
    if (!thumb.IsEmpty()) context.FillGradientRect(thumb, m_vertical != 0 ? thumbVertical : thumbHorizontal, 0);
    for (const TGUI_RECT<zk_int32>* shape : {&thumb, &first, &second})
        if (!shape->IsEmpty()) context.DrawFrame(*shape, 1, kFrameColor, 0, GUIDrawContext::kFrameRaised);
}

}  // namespace GuiFramework
