/*
 * Edits one colour that is held twice, as RGBA and as HSV, through rows of label, bar and edit
 * box. Dragging a bar, typing in a box and the increase and decrease commands each store one field
 * and then recompute the other representation, so the two stay in step. The edit mode picks which
 * triplet rows 0 to 2 show; row 3 is alpha in both modes. Text the selector writes itself raises
 * no edit signal, which keeps typing and refreshing from feeding each other. Layout fills the
 * rectangles that hit testing and drawing later read.
 */
#include "GuiFramework/GUIColorSelector.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Text/ZKWideNumber.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIEditBox.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIPopupMenu.h"
#include "GuiFramework/GUIPopupMenuItem.h"
#include "GuiFramework/GUIRenderImplBase.h"
#include "GuiFramework/GUISystem.h"
#include "GuiFramework/GUIVertex.h"
#include "GuiFramework/GUIWindowPainter.h"

namespace GuiFramework {

namespace GUIColorSelectorDetail {

// Indexes for GetMetric. The first six are sizes; the last three hold the starting edit mode and
// number formats that OnCreate reads.
enum : zk_int32 {
    kMetricControlEdge = 4,
    kMetricSpacing = 5,
    kMetricUnit = 6,
    kMetricRowTop = 9,
    kMetricEditGap = 10,
    kMetricRowBottom = 11,
    kMetricEditMode = 28,
    kMetricValueFormat = 29,
    kMetricAlphaFormat = 30,
};
// Indexes for SysColor.
enum : zk_int32 { kColorWindowFrame = 1, kColorControlFrame = 8 };

// Below this a maximum or a spread counts as zero, which keeps RGBToHSV from dividing by it.
constexpr zk_float64 kEpsilon = 1.1920928955078125e-7;  // 2^-23
// One third and two thirds of a turn as single-precision constants.
constexpr zk_float32 kThird = 0.33333334f, kTwoThirds = 0.6666667f;
constexpr zk_float32 kIntStep = 1.0f / 255.0f;

// The layout's inputs, read once per pass: H is the default font's height, u the layout unit, and
// m4 to m11 are the metrics with those indexes.
struct Quantities {
    zk_int32 H, u, m4, m5, m9, m10, m11;
};

// Without the tables everything is 0, so callers can do their arithmetic without a check of their
// own.
Quantities Measure(GUISystem* system) {
    Quantities q{0, 0, 0, 0, 0, 0, 0};
    if (system == nullptr || !system->HasTables()) return q;
    const GUIFont* font = system->GetFont(GUISystem::kFontDefault);
    // Capped before the cast, so a huge height cannot turn negative or swell the products built
    // from it.
    q.H = font != nullptr ? static_cast<zk_int32>(std::min<zk_uint32>(font->height, 0x7FFFu)) : 0;
    q.u = system->GetMetric(kMetricUnit);
    q.m4 = system->GetMetric(kMetricControlEdge);
    q.m5 = system->GetMetric(kMetricSpacing);
    q.m9 = system->GetMetric(kMetricRowTop);
    q.m10 = system->GetMetric(kMetricEditGap);
    q.m11 = system->GetMetric(kMetricRowBottom);
    return q;
}

// The width of everything except the bar: 24u up to the swatch's right edge, one H for the label,
// three H for the edit box, six gaps of m5 and the right margin m10. With u 4, H 16, m5 3 and m10
// 4 that is 96 + 64 + 18 + 4 = 182. LayoutControls places the columns by the same sum, so both
// must change together.
zk_int32 FixedWidth(const Quantities& q) { return 24 * q.u + 4 * q.H + q.m10 + 6 * q.m5; }

// Saturates instead of wrapping: 40000 becomes 32767, not a negative coordinate.
zk_int16 Narrow(zk_int64 v) {
    return static_cast<zk_int16>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

TGUI_RECT<zk_int16> Rect16(zk_int64 l, zk_int64 t, zk_int64 r, zk_int64 b) {
    return TGUI_RECT<zk_int16>{Narrow(l), Narrow(t), Narrow(r), Narrow(b)};
}

TGUI_RECT<zk_int32> Rect32(const TGUI_RECT<zk_int16>& r) { return TGUI_RECT<zk_int32>{r.left, r.top, r.right, r.bottom}; }

zk_float32 Clamp(zk_float32 v, zk_float32 high) {
    // NaN lands on the low end.
    return !(v >= 0.0f) ? 0.0f : v > high ? high : v;
}

// trunc(v), saturated to the int range; NaN gives 0.
zk_int32 TruncToInt(zk_float64 v) {
    // NaN is the one value that differs from itself.
    if (!(v == v)) return 0;
    // The range is tested before the cast, because converting a floating value that does not fit
    // an int is undefined.
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<zk_int32>(v);
}

// Clamped to 0..1, times 255, rounded to the nearest integer, halfway cases to even.
zk_uint32 ToByte(zk_float32 v) {
    const zk_float32 c = Clamp(v, 1.0f);
    return static_cast<zk_uint32>(std::nearbyint(static_cast<zk_float64>(c) * 255.0));
}

// Always opaque: (1, 0.5, 0) gives 0xFFFF8000.
zk_uint32 PackRGB(const zk_float32 rgb[3]) {
    return 0xFF000000u | (ToByte(rgb[0]) << 16) | (ToByte(rgb[1]) << 8) | ToByte(rgb[2]);
}

const zk_wchar* const kRGBLetters[4] = {u"R", u"G", u"B", u"A"};
const zk_wchar* const kHSVLetters[4] = {u"H", u"S", u"V", u"A"};
// Seven stops bound six gradients; the last repeats the first because hue is a circle.
constexpr zk_uint32 kHueColors[7] = {0xFFFF0000u, 0xFFFFFF00u, 0xFF00FF00u, 0xFF00FFFFu,
                                     0xFF0000FFu, 0xFFFF00FFu, 0xFFFF0000u};

}  // namespace GUIColorSelectorDetail

GUIColorSelector::GUIColorSelector(const GUIString& name) : GUIWidget(name) { InitFields(); }

// InitFields has to come before Create: run afterwards, it would wipe the modes and rectangles
// that OnCreate and the layout set.
GUIColorSelector::GUIColorSelector(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info)
    : GUIWidget(name) {
    InitFields();
    Create(parent, info);
}

GUIColorSelector::GUIColorSelector(GUIWindowBase* parent, const GUIString& name, zk_uint32 style,
                                   zk_uint32 controlStyle)
    : GUIWidget(name) {
    using namespace GUIColorSelectorDetail;
    InitFields();
    GUISystem* system = parent != nullptr ? parent->GetSystem() : nullptr;
    const zk_int32 unit = system != nullptr && system->HasTables() ? system->GetMetric(kMetricUnit) : 0;
    // The default width is counted in layout units. The client size is then grown by the style's
    // frame, and only the width and height of the result are used, placing the window at (0, 0).
    const TGUI_RECT<zk_int32> client = GetDefaultRect(system, kDefaultWidth * unit, controlStyle);
    const TGUI_RECT<zk_int32> window = GUIWidget::AdjustWindowRect(system, client, style);
    Create(parent, GUIWindowCreateInfo{Rect16(0, 0, window.Width(), window.Height()), style, controlStyle});
}

// Starts as transparent black. Both limits must begin nonzero, since formatting, parsing and
// drawing divide by them.
void GUIColorSelector::InitFields() {
    const TGUI_RECT<zk_int16> none{0, 0, 0, 0};
    for (zk_int32 i = 0; i < 4; ++i) {
        m_barRects[i] = none;
        m_labelRects[i] = none;
        m_editRects[i] = none;
        m_rgba[i] = 0.0f;
    }
    m_swatchRect = none;
    m_hsv[0] = m_hsv[1] = m_hsv[2] = 0.0f;
    m_lumLimit = 1;
    m_alphaLimit = 1;
    m_editMode = kModeHSV;
    m_valueFormat = kFormatFloat;
    m_alphaFormat = kFormatFloat;
    m_selectorState = 0;
}

GUIColorSelector::~GUIColorSelector() {
    GUIColorSelector::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIColorSelector::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUIColorSelector>(); }

// The box pointers are dropped before the base tears down; the code that uses them tests for null,
// so a late refresh just writes nothing.
void GUIColorSelector::OnDestroy() {
    for (auto& box : m_editBoxes) box.Reset();
    GUIWidget::OnDestroy();
}

// Checks against kLimits, the same list the menu is built from, so what is accepted and what is
// offered cannot drift apart.
bool GUIColorSelector::IsValidLimit(zk_int32 limit) {
    for (const zk_int8 allowed : kLimits)
        if (limit == allowed) return true;
    return false;
}

// Opaque black stands in when the system or its tables are missing.
zk_uint32 GUIColorSelector::SysColor(zk_int32 index) const {
    GUISystem* system = GetSystem();
    return system != nullptr && system->HasTables() ? system->GetColor(index) : 0xFF000000u;
}

// --- Colour. ---

void GUIColorSelector::SetColor32(zk_uint32 c) {
    if (!IsAlive()) return;
    // Alpha is the top byte, then red, green and blue: 0xFF804000 gives red 128/255, about 0.502,
    // green about 0.251, blue 0 and alpha 1.
    m_rgba[0] = static_cast<zk_float32>((c >> 16) & 0xFFu) / 255.0f;
    m_rgba[1] = static_cast<zk_float32>((c >> 8) & 0xFFu) / 255.0f;
    m_rgba[2] = static_cast<zk_float32>(c & 0xFFu) / 255.0f;
    m_rgba[3] = static_cast<zk_float32>(c >> 24) / 255.0f;
    RGBToHSV(m_rgba[0], m_rgba[1], m_rgba[2]);
    RefreshFields();
}

void GUIColorSelector::SetColorVector(const zk_float32 rgba[4]) {
    if (!IsAlive() || rgba == nullptr) return;
    // Stored without clamping, so components above 1 or below 0 are kept; GetColor32 clamps them
    // only in the packed result.
    for (zk_int32 i = 0; i < 4; ++i) m_rgba[i] = rgba[i];
    RGBToHSV(m_rgba[0], m_rgba[1], m_rgba[2]);
    RefreshFields();
}

zk_uint32 GUIColorSelector::GetColor32() const {
    using namespace GUIColorSelectorDetail;
    return (ToByte(m_rgba[3]) << 24) | (ToByte(m_rgba[0]) << 16) | (ToByte(m_rgba[1]) << 8) | ToByte(m_rgba[2]);
}

// Value is the largest component, saturation the spread divided by it, and hue a fraction of a
// turn counted from the dominant channel. For (0.2, 0.4, 0.8) value is 0.8, saturation 0.6 / 0.8 =
// 0.75, and hue (0.2 - 0.4) / 0.6 / 6 + 0.6667, about 0.611.
void GUIColorSelector::RGBToHSV(zk_float32 rf, zk_float32 gf, zk_float32 bf) {
    using namespace GUIColorSelectorDetail;
    const zk_float64 r = rf, g = gf, b = bf;
    const zk_float64 high = std::max(std::max(r, g), b);
    const zk_float64 low = std::min(std::min(r, g), b);
    // Stored before the early returns, so the value follows the colour even when hue and
    // saturation are kept.
    m_hsv[2] = static_cast<zk_float32>(high);
    // Black has no hue or saturation, grey no hue: they keep what they had.
    if (!(high >= kEpsilon)) return;
    m_hsv[1] = static_cast<zk_float32>((high - low) / high);
    const zk_float64 d = high - low;
    if (!(d >= kEpsilon)) return;
    zk_float64 hue;
    // These exact comparisons work because high is a copy of one of the three. On a tie the
    // earlier channel wins: yellow (1, 1, 0) takes the red case and gets 1/6.
    if (high == r)
        hue = (g - b) / d / 6.0;
    else if (high == g)
        hue = (b - r) / d / 6.0 + static_cast<zk_float64>(kThird);
    else
        hue = (r - g) / d / 6.0 + static_cast<zk_float64>(kTwoThirds);
    // Reds leaning towards blue come out negative: (1, 0, 0.5) gives -0.083, which wraps to about
    // 0.917. The next line drops a whole turn, so the hue stays below 1.
    if (hue < 0.0) hue += 1.0;
    hue -= std::trunc(hue);
    m_hsv[0] = static_cast<zk_float32>(hue);
}

void GUIColorSelector::HSVToRGB(zk_float32 hue, zk_float32 saturation, zk_float32 value, zk_float32 out[3]) {
    const zk_float32 h6 = hue * 6.0f;
    const zk_float32 whole = std::floor(h6);
    // A hue far outside 0..1 (or NaN) takes the last case; the fraction stays finite where it can.
    const zk_int32 i = whole >= -1.0f && whole <= 7.0f ? static_cast<zk_int32>(whole) : -1;
    const zk_float32 f = h6 - whole;
    const zk_float32 p = value * (1.0f - saturation);
    const zk_float32 q = value * (1.0f - f * saturation);
    const zk_float32 t = value * (1.0f - (1.0f - f) * saturation);
    zk_float32 r, g, b;
    switch (i) {
        // Sector 6 is a hue of exactly 1, the right end of the hue bar, and is the same red as
        // sector 0.
        case 0:
        case 6: r = value, g = t, b = p; break;
        case 1: r = q, g = value, b = p; break;
        case 2: r = p, g = value, b = t; break;
        case 3: r = p, g = q, b = value; break;
        case 4: r = t, g = p, b = value; break;
        // Sector 5 lands here together with the out of range hues.
        default: r = value, g = p, b = q; break;
    }
    out[0] = r;
    out[1] = g;
    out[2] = b;
}

// Writes only the first three components; alpha in m_rgba[3] is left alone.
void GUIColorSelector::HSVToRGB() { HSVToRGB(m_hsv[0], m_hsv[1], m_hsv[2], m_rgba); }

// --- Fields. ---

void GUIColorSelector::RefreshFields() {
    // Rows 0 to 2 take their text from the triplet being edited, and alpha follows in either mode.
    if (m_editMode == kModeRGB) {
        for (zk_uint32 i = 0; i < 3; ++i) SetFieldText(i, m_rgba[i]);
    } else if (m_editMode == kModeHSV) {
        for (zk_uint32 i = 0; i < 3; ++i) SetFieldText(i, m_hsv[i]);
    } else {
        return;
    }
    SetFieldText(3, m_rgba[3]);
}

// Hue and saturation stay within 0 to 1 whatever limit the menu set; the value row and the RGB
// rows share the luminance limit, and alpha has its own.
zk_float32 GUIColorSelector::GetFieldLimit(zk_uint32 field) const {
    if (m_editMode == kModeHSV && field < 2) return 1.0f;
    if (field == 3) return static_cast<zk_float32>(m_alphaLimit);
    return static_cast<zk_float32>(m_lumLimit);
}

void GUIColorSelector::SetFieldText(zk_uint32 field, zk_float32 value) {
    using namespace GUIColorSelectorDetail;
    if (field > 3) return;
    const zk_float32 limit = GetFieldLimit(field);
    ZKTX::ZKWString text(ZKTX::GetStringSystemAllocator());
    switch (FieldFormat(field)) {
        case kFormatFloat: text.format(u"%.3f", static_cast<zk_float64>(value)); break;
        case kFormatInt:
            // The scale makes the top of the range 256 times the limit, minus 1. Limit 1 scales by
            // 255, so 0.5 shows 128 after adding 0.5 and truncating; limit 2 scales by 255.5, so
            // 2.0 shows 511. ApplyFieldValue divides by the same factor, so the two must match.
            text.format(u"%d", TruncToInt(static_cast<zk_float64>(value * (256.0f - 1.0f / limit) + 0.5f)));
            break;
        case kFormatPercent: text.format(u"%d", TruncToInt(static_cast<zk_float64>(value * 100.0f + 0.5f))); break;
        default: break;
    }
    // Not notified: the selector wrote it, so no edit signal comes back.
    if (GUIEditBox* box = m_editBoxes[field].Get()) box->SetText(text.c_str(), 0);
}

zk_float32 GUIColorSelector::FieldValue(zk_uint32 field) const {
    if (field == 3) return m_rgba[3];
    return m_editMode == kModeRGB ? m_rgba[field] : m_hsv[field];
}

// Stores one field and recomputes the triplet that is not being edited. Alpha belongs to neither
// triplet, so it needs no conversion.
void GUIColorSelector::StoreFieldValue(zk_uint32 field, zk_float32 value) {
    if (field == 3) {
        m_rgba[3] = value;
    } else if (m_editMode == kModeRGB) {
        m_rgba[field] = value;
        RGBToHSV(m_rgba[0], m_rgba[1], m_rgba[2]);
    } else {
        m_hsv[field] = value;
        HSVToRGB();
    }
}

void GUIColorSelector::ApplyFieldValue(zk_uint32 field, zk_float32 value) {
    using namespace GUIColorSelectorDetail;
    if (field > 3) return;
    const zk_float32 limit = GetFieldLimit(field);
    // Undoes the scaling of SetFieldText before the range is applied. In integer format with limit
    // 1 a typed 128 becomes 128 / 255, about 0.502, while 300 becomes about 1.18 and is clamped to
    // 1.
    switch (FieldFormat(field)) {
        case kFormatInt: value = value / (256.0f - 1.0f / limit); break;
        case kFormatPercent: value = value / 100.0f; break;
        default: break;
    }
    // The typed text stays as it is, even when the value was clamped.
    StoreFieldValue(field, Clamp(value, limit));
}

void GUIColorSelector::OnEditChanged(GUISignalInfo info) {
    // The user value is the row number given at Connect. It is checked before the cast, because a
    // negative one would turn into a huge index.
    if (info.userValue < 0 || info.userValue > 3) return;
    const zk_uint32 field = static_cast<zk_uint32>(info.userValue);
    GUIEditBox* box = m_editBoxes[field].Get();
    if (box == nullptr) return;
    ZKTX::ZKWString text(ZKTX::GetStringSystemAllocator());
    box->GetText(text);
    // Clamped as a double first: a float conversion of a huge double would be undefined.
    const zk_float64 typed = ZKTX::WideToDouble(text.c_str());
    const zk_float64 bound = 1.0e9;
    // The negated test sends NaN to the lower bound, which ends up as 0 after the later clamp. The
    // bound lies far above the top of each format's range, so cutting there does not change a
    // valid entry.
    ApplyFieldValue(field, static_cast<zk_float32>(!(typed >= -bound) ? -bound : typed > bound ? bound : typed));
}

// --- Layout. ---

TGUI_RECT<zk_int32> GUIColorSelector::GetDefaultRect(GUISystem* system, zk_int32 wantedWidth, zk_uint32 controlStyle) {
    using namespace GUIColorSelectorDetail;
    // Gives the client size for a wanted width. The height is the rows plus the gaps between them
    // and the outer margins: with H 16, m5 3, m9 4 and m11 4 it is 64 + 9 + 8 = 81 for four rows,
    // or 48 + 6 + 8 = 62 without alpha.
    const Quantities q = Measure(system);
    const zk_int32 fixed = FixedWidth(q);
    // The bar never gets less than 50 units, so the result can be wider than requested: with a
    // fixed part of 182 and u 4, asking for 300 leaves 118, the bar takes 200, and the width
    // becomes 382.
    const zk_int32 barWidth = std::max(wantedWidth - fixed, 50 * q.u);
    const zk_int32 height = (controlStyle & kNoAlpha) != 0 ? 3 * q.H + 2 * q.m5 + q.m9 + q.m11
                                                           : 4 * q.H + 3 * q.m5 + q.m9 + q.m11;
    return TGUI_RECT<zk_int32>{0, 0, fixed + barWidth, height};
}

void GUIColorSelector::LayoutControls() {
    using namespace GUIColorSelectorDetail;
    const Quantities q = Measure(GetSystem());
    // A square of 20 units on each side, left of the label column.
    m_swatchRect = Rect16(4 * q.u, 10 * q.u, 24 * q.u, 30 * q.u);
    // The same minimum as in GetDefaultRect. In a narrower window the rows keep this width and run
    // past the right edge.
    const zk_int32 barWidth = std::max(GetLocalClientRect().Width() - FixedWidth(q), 50 * q.u);
    const zk_int32 labelX = 24 * q.u + 2 * q.m5;
    const zk_int32 barX = labelX + q.H + 2 * q.m5;
    const zk_int32 editX = barX + barWidth + 2 * q.m5;
    for (zk_int32 i = 0; i < 4; ++i) {
        // Rows repeat every H + m5 pixels: with H 16, m5 3 and m9 4 they start at 4, 23, 42 and
        // 61.
        const zk_int32 y = q.m9 + i * (q.H + q.m5);
        m_labelRects[i] = Rect16(labelX, y, labelX + q.H, y + q.H);
        // The bar is inset by m4 on all four sides of its cell, which leaves room for its frame
        // and for the marker that overhangs it.
        m_barRects[i] = Rect16(barX + q.m4, y + q.m4, barX + barWidth - q.m4, y + q.H - q.m4);
        m_editRects[i] = Rect16(editX, y, editX + 3 * q.H, y + q.H);
        if (GUIEditBox* box = m_editBoxes[i].Get()) {
            const TGUI_RECT<zk_int16>& r = m_editRects[i];
            box->SetWindowPos(r.left, r.top, r.Width(), r.Height());
        }
    }
    // The loop lays out four rows regardless, so the unused alpha row is emptied afterwards.
    if (!HasAlpha()) m_labelRects[3] = m_barRects[3] = m_editRects[3] = TGUI_RECT<zk_int16>{0, 0, 0, 0};
}

zk_int32 GUIColorSelector::OnLayoutChanged() {
    LayoutControls();
    return 1;
}

zk_int32 GUIColorSelector::OnCreate() {
    using namespace GUIColorSelectorDetail;
    // Returning 0 reports that creation failed; the tables checked next are needed for the modes
    // below.
    if (GUIWidget::OnCreate() == 0) return 0;
    GUISystem* system = GetSystem();
    if (system == nullptr || !system->HasTables()) return 0;
    const zk_int32 mode = system->GetMetric(kMetricEditMode);
    const zk_int32 valueFormat = system->GetMetric(kMetricValueFormat);
    const zk_int32 alphaFormat = system->GetMetric(kMetricAlphaFormat);
    // Settings outside their range fall back to fixed choices: RGB for the mode, integers for the
    // values and floats for alpha.
    m_editMode = mode == 0 || mode == 1 ? static_cast<zk_uint32>(mode) : kModeRGB;
    m_valueFormat = valueFormat >= 0 && valueFormat <= 2 ? static_cast<zk_uint32>(valueFormat) : kFormatInt;
    m_alphaFormat = alphaFormat >= 0 && alphaFormat <= 2 ? static_cast<zk_uint32>(alphaFormat) : kFormatFloat;
    for (zk_uint32 i = 0; i < FieldCount(); ++i) {
        m_editBoxes[i] = GUINew<GUIEditBox>(this, GUIString(), 1, static_cast<zk_uint32>(GUIWS_TRANSPARENT));
        // A box that could not open counts as missing: its field just shows no text.
        if (m_editBoxes[i] && !m_editBoxes[i]->IsOpen()) m_editBoxes[i].Reset();
        // The text must fit a row of the default font's height.
        if (GUIEditBox* box = m_editBoxes[i].Get()) box->SetVerticalMargins(0, 0);
    }
    // Runs again here because the boxes exist only now and still have to be moved into their rows.
    // The texts follow, once the modes and formats are known.
    LayoutControls();
    RefreshFields();
    // The row number travels with the connection as the user value, by which OnEditChanged finds
    // its field.
    for (zk_uint32 i = 0; i < FieldCount(); ++i)
        if (GUIEditBox* box = m_editBoxes[i].Get())
            system->Connect(box, &GUIEditBox::signalOnEditChanged, this, "OnEditChanged", 1,
                            static_cast<zk_int32>(i));
    return 1;
}

// --- Pointer input. ---

zk_int32 GUIColorSelector::OnLButtonDown(const GUIPointerState* pointer) {
    using namespace GUIColorSelectorDetail;
    if (IsDragging() || pointer == nullptr) return 1;
    const Quantities q = Measure(GetSystem());
    // Each bar reacts in a zone grown by m4 + m5, so zones of neighbouring rows overlap. With H
    // 16, m4 2, m5 3 and m9 4 the first covers y 1 to 22 and the second 20 to 41, so a press at 21
    // goes to the second.
    const zk_int32 grow = q.m4 + q.m5;
    zk_int32 hit = -1;
    for (zk_uint32 i = 0; i < FieldCount(); ++i) {
        const TGUI_RECT<zk_int16>& r = m_barRects[i];
        if (pointer->x >= r.left - grow && pointer->x < r.right + grow && pointer->y >= r.top - grow &&
            pointer->y < r.bottom + grow)
            hit = static_cast<zk_int32>(i);  // a later bar wins
    }
    // A drag starts only with the capture in hand, since it is the matching release that ends it.
    if (hit < 0 || SetCapture(GUICAPTURE_CLIENT) == 0) return 1;
    // The drag flag, the bar number and the focused field share one word. The old bar number is
    // masked out first, as or-ing 2 onto a leftover 1 would select bar 3.
    m_selectorState = (m_selectorState & ~kDragBarMask) | kDragging | (static_cast<zk_uint32>(hit) << kDragBarShift);
    // A plain click therefore already moves the value to the pointer.
    DragTo(pointer->x);
    return 1;
}

zk_int32 GUIColorSelector::OnMouseMove(const GUIPointerState* pointer) {
    GUIWidget::OnMouseMove(pointer);
    if (IsDragging() && pointer != nullptr) DragTo(pointer->x);
    return 1;
}

zk_int32 GUIColorSelector::OnLButtonUp(const GUIPointerState*) {
    if (IsDragging()) {
        ReleaseCapture();
        m_selectorState &= ~kDragging;
    }
    return 1;
}

void GUIColorSelector::DragTo(zk_int32 px) {
    const zk_uint32 bar = GetDraggedBar();
    const TGUI_RECT<zk_int16>& r = m_barRects[bar];
    // Held within the bar, so dragging past an end keeps the minimum or maximum.
    const zk_int32 x = std::max<zk_int32>(r.left, std::min<zk_int32>(px, r.right - 1));
    // Measured to the last pixel rather than the edge, so that pixel reaches the full value: for a
    // bar from 100 to 300, x 299 gives 199 / 199 = 1.
    const zk_int32 span = r.right - r.left - 1;
    // A bar one pixel wide (or none) has no positions between its ends.
    const zk_float32 t = span > 0 ? static_cast<zk_float32>(x - r.left) / static_cast<zk_float32>(span) : 0.0f;
    // The position is already within 0 to 1, so scaling it by the row's limit needs no further
    // clamp: halfway along with limit 2 is 1.0.
    zk_float32 value;
    if (bar == 3)
        value = t * static_cast<zk_float32>(m_alphaLimit);
    else if (m_editMode == kModeHSV && bar < 2)
        value = t;
    else
        value = t * static_cast<zk_float32>(m_lumLimit);
    if (m_editMode == kModeRGB) {
        m_rgba[bar] = value;
        RGBToHSV(m_rgba[0], m_rgba[1], m_rgba[2]);
    } else {
        if (bar == 3)
            m_rgba[3] = value;
        else
            m_hsv[bar] = value;
        HSVToRGB();
    }
    // Only this row's text is rewritten, because the other rows of the triplet being edited did
    // not change.
    SetFieldText(bar, value);
}

// --- Commands and the menu. ---

zk_int32 GUIColorSelector::OnCommand(const GUICommand& command) {
    using namespace GUIColorSelectorDetail;
    // A minimized selector shows no fields, so it leaves the commands to the base.
    if (HasState(GUISTATE_MINIMIZED)) return GUIWidget::OnCommand(command);
    if (command.code == GUICMD_NEXTFIELD) {
        // Steps through the rows in use and wraps: with four rows, 3 is followed by 0, with three
        // rows, 2 is.
        const zk_uint32 next = GetFocusedField() + 1 >= FieldCount() ? 0u : GetFocusedField() + 1;
        m_selectorState = (m_selectorState & ~kFocusMask) | (next << kFocusShift);
        return 1;
    }
    if (command.code != GUICMD_INCREASE && command.code != GUICMD_DECREASE) return GUIWidget::OnCommand(command);
    const zk_uint32 f = GetFocusedField();
    zk_float32 step = 0.0f, fast = 10.0f;
    switch (FieldFormat(f)) {
        case kFormatFloat: step = 0.001f, fast = 20.0f; break;
        case kFormatInt: step = kIntStep; break;
        case kFormatPercent: step = 0.01f; break;
        default: break;
    }
    // A nonzero dx asks for the coarse step: 0.001 becomes 0.02 in float format, 1/255 becomes
    // 10/255 for integers, and 0.01 becomes 0.1 for percent.
    if (command.dx != 0) step *= fast;
    if (command.code == GUICMD_DECREASE) step = -step;
    // Stops at the ends of the range; hue does so too and does not wrap round from 1 to 0.
    const zk_float32 value = Clamp(FieldValue(f) + step, GetFieldLimit(f));
    StoreFieldValue(f, value);
    SetFieldText(f, value);
    return 1;
}

// Builds the menu afresh on each click, so the ticks show the current modes, formats and limits.
// The alpha entries appear only when the selector has an alpha row.
zk_int32 GUIColorSelector::OnRButtonDown(const GUIPointerState* pointer) {
    if (IsDragging() || pointer == nullptr) return 1;
    GUISystem* system = GetSystem();
    if (system == nullptr) return 1;
    TGUIObjectPtr<GUIPopupMenuNode> root(GUINew<GUIPopupMenuNode>(system, GUIString::FromLiteral(u"Root"), kMenuRoot));
    if (!root) return 1;
    const auto addCheck = [](GUIPopupMenuNode* node, const GUIString& title, zk_int32 id, bool ticked) {
        // A submenu that could not be added arrives here as null, and its entries are then simply
        // left out.
        if (node == nullptr) return;
        GUIPopupMenuString* item = node->AddCheckString(title, id, -1);
        // Or-ed into the existing flags, so the item keeps those it was created with.
        if (item != nullptr && ticked) item->SetFlags(item->GetItemFlags() | GUIPopupMenuItem::kChecked);
    };
    // The limit itself is coded in the item's id as base plus limit; OnMenuCommand subtracts the
    // base to get it back.
    const auto addLimits = [&addCheck](GUIPopupMenuNode* node, zk_int32 base, zk_int8 current) {
        for (const zk_int8 n : kLimits) {
            ZKTX::ZKWString text(ZKTX::GetStringSystemAllocator());
            text.format(u"%d", static_cast<zk_int32>(n));
            addCheck(node, GUIString(text.c_str()), base + n, current == n);
        }
    };
    GUIPopupMenuNode* mode = root->AddNode(GUIString::FromLiteral(u"EditMode"), -1, -1);
    addCheck(mode, GUIString::FromLiteral(u"RGB"), kMenuRGB, m_editMode == kModeRGB);
    addCheck(mode, GUIString::FromLiteral(u"HSV"), kMenuHSV, m_editMode == kModeHSV);
    GUIPopupMenuNode* values = root->AddNode(GUIString::FromLiteral(u"View RGB/HSV"), -1, -1);
    addCheck(values, GUIString::FromLiteral(u"Float"), kMenuValueFloat, m_valueFormat == kFormatFloat);
    addCheck(values, GUIString::FromLiteral(u"Int"), kMenuValueInt, m_valueFormat == kFormatInt);
    if (HasAlpha()) {
        GUIPopupMenuNode* alpha = root->AddNode(GUIString::FromLiteral(u"View Alpha"), -1, -1);
        addCheck(alpha, GUIString::FromLiteral(u"Float"), kMenuAlphaFloat, m_alphaFormat == kFormatFloat);
        addCheck(alpha, GUIString::FromLiteral(u"Int"), kMenuAlphaInt, m_alphaFormat == kFormatInt);
    }
    addLimits(root->AddNode(GUIString::FromLiteral(u"Lum Limit"), -1, -1), kMenuLumLimitBase, m_lumLimit);
    if (HasAlpha())
        addLimits(root->AddNode(GUIString::FromLiteral(u"Alpha Limit"), -1, -1), kMenuAlphaLimitBase, m_alphaLimit);
    TGUIObjectPtr<GUIPopupMenu> menu(GUINew<GUIPopupMenu>(root.Get()));
    if (!menu) return 1;
    // The 1 x 1 rectangle at the click, in screen coordinates.
    TGUI_POINT<zk_int32> offset{0, 0};
    // Starting from zero, the call yields the amount that takes screen to client coordinates, so
    // subtracting it goes the other way. With the client origin at screen (200, 100) the offset is
    // (-200, -100), and a click at (10, 5) becomes (210, 105).
    ScreenToClientOffset(offset);
    const zk_int32 x = pointer->x - offset.x, y = pointer->y - offset.y;
    menu->Popup(this, this, TGUI_RECT<zk_int32>{x, y, x + 1, y + 1});
    return 1;
}

// Mode and format choices leave the switch and rewrite every field's text, while the limits return
// early.
zk_int32 GUIColorSelector::OnMenuCommand(zk_int32 itemId) {
    switch (itemId) {
        case kMenuRGB: m_editMode = kModeRGB; break;
        case kMenuHSV: m_editMode = kModeHSV; break;
        case kMenuValueFloat: m_valueFormat = kFormatFloat; break;
        case kMenuValueInt: m_valueFormat = kFormatInt; break;
        case kMenuAlphaFloat: m_alphaFormat = kFormatFloat; break;
        case kMenuAlphaInt: m_alphaFormat = kFormatInt; break;
        default: {
            // Only the limits the menu offers: any other (0 or negative above all) would divide by
            // zero or invert the ranges. A new limit neither clamps nor rewrites the fields.
            const zk_int32 lum = itemId - kMenuLumLimitBase, alpha = itemId - kMenuAlphaLimitBase;
            // The luminance range is tried first, so the two bases must lie far enough apart that
            // no id fits both.
            if (IsValidLimit(lum))
                m_lumLimit = static_cast<zk_int8>(lum);
            else if (IsValidLimit(alpha))
                m_alphaLimit = static_cast<zk_int8>(alpha);
            return 0;
        }
    }
    RefreshFields();
    return 0;
}

// --- Drawing. ---

void GUIColorSelector::Draw(GUIDrawContext& context) {
    using namespace GUIColorSelectorDetail;
    GUIWidget::Draw(context);
    const TGUI_RECT<zk_int32> swatch = Rect32(m_swatchRect);
    // The colour fills the inside, one pixel in, and the frame drawn next takes the border that
    // was left.
    DrawSwatch(context, TGUI_RECT<zk_int32>{swatch.left + 1, swatch.top + 1, swatch.right - 1, swatch.bottom - 1});
    context.DrawFrame(swatch, 1, SysColor(kColorWindowFrame), 0, GUIDrawContext::kFrameSunken);
    if (m_editMode == kModeRGB)
        DrawRGBBars(context);
    else if (m_editMode == kModeHSV)
        DrawHSVBars(context);
}

// Paints a two by two checkerboard of white and black and blends the colour over it, fading from
// fully opaque to its own alpha, so that transparency can be seen next to the pure colour.
void GUIColorSelector::DrawSwatch(GUIDrawContext& context, const TGUI_RECT<zk_int32>& r) const {
    const zk_uint32 c = GetColor32();
    const zk_int32 midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    context.FillRect(r, 0xFFFFFFFFu, 0);
    context.FillRect(TGUI_RECT<zk_int32>{r.left, r.top, midX, midY}, 0xFF000000u, 0);
    context.FillRect(TGUI_RECT<zk_int32>{midX, midY, r.right, r.bottom}, 0xFF000000u, 0);
    const zk_uint32 opaque = c | 0xFF000000u;
    const zk_uint32 colors[4] = {opaque, c, opaque, c};
    context.FillGradientRect(r, colors, GUIRenderImplBase::kBlendAlpha);
}

void GUIColorSelector::DrawLabels(GUIDrawContext& context, bool hsv) const {
    using namespace GUIColorSelectorDetail;
    GUISystem* system = GetSystem();
    // EndText is owed only after SetFont succeeded, so a missing font leaves the labels out and
    // returns here.
    if (system == nullptr || !system->HasTables() || !context.SetFont(system->GetFont(GUISystem::kFontDefault))) return;
    const zk_wchar* const* letters = hsv ? kHSVLetters : kRGBLetters;
    for (zk_uint32 i = 0; i < FieldCount(); ++i) context.DrawText(Rect32(m_labelRects[i]), letters[i]);
    context.EndText();
}

void GUIColorSelector::DrawBarFrame(GUIDrawContext& context, const TGUI_RECT<zk_int32>& bar) const {
    using namespace GUIColorSelectorDetail;
    // Drawn one pixel outside the bar, so it covers none of the gradient.
    context.DrawFrame(TGUI_RECT<zk_int32>{bar.left - 1, bar.top - 1, bar.right + 1, bar.bottom + 1}, 1,
                      SysColor(kColorWindowFrame), 0, GUIDrawContext::kFrameSunken);
}

void GUIColorSelector::DrawBar(GUIDrawContext& context, zk_uint32 field, zk_uint32 left, zk_uint32 right,
                               zk_float32 t, zk_float32 divisions) const {
    using namespace GUIColorSelectorDetail;
    const TGUI_RECT<zk_int32> bar = Rect32(m_barRects[field]);
    const GUIDrawContext::TexturedQuadColors quad{static_cast<zk_float32>(bar.left),
                                                  static_cast<zk_float32>(bar.top),
                                                  0.0f,
                                                  0.0f,
                                                  static_cast<zk_float32>(bar.right),
                                                  static_cast<zk_float32>(bar.bottom),
                                                  1.0f,
                                                  1.0f,
                                                  {left, right, left, right}};
    // The gradient, the frame and the marker go down in this order, so the marker stays on top.
    // The position t is a fraction of the bar, not the field's value; callers divide by the limit
    // first.
    context.DrawTexturedRectColors(quad, 0, nullptr, -1);
    DrawBarFrame(context, bar);
    DrawValueMarker(context, bar, t, divisions);
}

void GUIColorSelector::DrawValueMarker(GUIDrawContext& context, const TGUI_RECT<zk_int32>& bar, zk_float32 t,
                                       zk_float32 divisions) const {
    using namespace GUIColorSelectorDetail;
    const zk_float32 left = static_cast<zk_float32>(bar.left), right = static_cast<zk_float32>(bar.right);
    const zk_float32 top = static_cast<zk_float32>(bar.top), bottom = static_cast<zk_float32>(bar.bottom);
    const zk_float32 depth = context.GetDepth();
    // Uses the same end points as DragTo: for a bar from 100 to 300, t 1 gives 299 and t 0.5 gives
    // 199.5, cut to 199. The marker therefore sits under the pointer that set it.
    const zk_float32 x = std::trunc(left * (1.0f - t) + (right - 1.0f) * t);
    const zk_float32 middle = static_cast<zk_float32>((bar.top + bar.bottom) / 2);
    const zk_int32 n = TruncToInt(divisions);
    // Marks the whole numbers inside the range on the lower half of the bar: a limit of 4 puts
    // ticks at a quarter, half and three quarters for the values 1, 2 and 3, and a limit of 1
    // draws none.
    for (zk_int32 i = 1; i < n; ++i) {
        const zk_float32 k = static_cast<zk_float32>(i) / static_cast<zk_float32>(n);
        const zk_float32 xi = left * (1.0f - k) + right * k;
        const GUIVertex tick[2] = {{xi, middle, depth, 0xFFFFFFFFu, 0.0f, 0.0f, 0.0f},
                                   {xi, bottom, depth, 0xFFFFFFFFu, 0.0f, 0.0f, 0.0f}};
        context.DrawPrimitives(GUIRenderImplBase::kLineStrip, tick, 2, GUIRenderImplBase::kBlendReverseSubtract,
                               nullptr);
    }
    const auto outline = [&](zk_float32 dx, zk_float32 y0, zk_float32 y1, zk_uint32 color) {
        // Four corners and the first one again, since a line strip does not close by itself.
        const GUIVertex strip[5] = {{x + dx, y1, depth, color, 0.0f, 0.0f, 0.0f},
                                    {x - dx, y1, depth, color, 0.0f, 0.0f, 0.0f},
                                    {x - dx, y0, depth, color, 0.0f, 0.0f, 0.0f},
                                    {x + dx, y0, depth, color, 0.0f, 0.0f, 0.0f},
                                    {x + dx, y1, depth, color, 0.0f, 0.0f, 0.0f}};
        context.DrawPrimitives(GUIRenderImplBase::kLineStrip, strip, 5, 0, nullptr);
    };
    // Two nested outlines, the outer one black and a pixel larger on every side: around x 199 they
    // span 198 to 200 and 197 to 201.
    outline(1.0f, top, bottom, SysColor(kColorWindowFrame));
    outline(2.0f, top - 1.0f, bottom + 1.0f, 0xFF000000u);
}

void GUIColorSelector::DrawAlphaBar(GUIDrawContext& context) const {
    if (!HasAlpha()) return;
    const zk_float32 limit = static_cast<zk_float32>(m_alphaLimit);
    // Opaque black to white stands for the alpha range, and the division turns the stored value
    // into a position: alpha 1 with limit 2 sits in the middle.
    DrawBar(context, 3, 0xFF000000u, 0xFFFFFFFFu, m_rgba[3] / limit, limit);
}

void GUIColorSelector::DrawRGBBars(GUIDrawContext& context) const {
    DrawLabels(context, false);
    const zk_uint32 c = GetColor32() | 0xFF000000u;
    const zk_float32 limit = static_cast<zk_float32>(m_lumLimit);
    for (zk_uint32 i = 0; i < 3; ++i) {
        // Each bar runs from the current colour without its channel to the same colour with that
        // channel full. For 0xFF804020 the red bar, with shift 16, goes from 0xFF004020 to
        // 0xFFFF4020; green uses shift 8 and blue 0.
        const zk_uint32 shift = 16 - 8 * i;
        const zk_uint32 without = c & ~(0xFFu << shift);
        DrawBar(context, i, without, without | (0xFFu << shift), m_rgba[i] / limit, limit);
    }
    DrawAlphaBar(context);
}

void GUIColorSelector::DrawHSVBars(GUIDrawContext& context) const {
    using namespace GUIColorSelectorDetail;
    DrawLabels(context, true);
    // Hue: six gradients through the primaries and secondaries.
    const TGUI_RECT<zk_int32> hue = Rect32(m_barRects[0]);
    const zk_float32 left = static_cast<zk_float32>(hue.left);
    const zk_float32 width = static_cast<zk_float32>(hue.right - hue.left);
    // One quad blends only between its two ends, so the hue circle takes six, each starting at the
    // stop and position where the previous one finished.
    for (zk_int32 k = 0; k < 6; ++k) {
        const GUIDrawContext::TexturedQuadColors quad{left + width * static_cast<zk_float32>(k) / 6.0f,
                                                      static_cast<zk_float32>(hue.top),
                                                      0.0f,
                                                      0.0f,
                                                      left + width * static_cast<zk_float32>(k + 1) / 6.0f,
                                                      static_cast<zk_float32>(hue.bottom),
                                                      1.0f,
                                                      1.0f,
                                                      {kHueColors[k], kHueColors[k + 1], kHueColors[k], kHueColors[k + 1]}};
        context.DrawTexturedRectColors(quad, 0, nullptr, -1);
    }
    DrawBarFrame(context, hue);
    DrawValueMarker(context, hue, m_hsv[0], 1.0f);

    zk_float32 low[3], high[3];
    // The saturation bar's ends are the current hue and value at saturation 0 and 1. Hue 0 with
    // value 0.5 runs from grey 0xFF808080 to 0xFF800000. The value bar below is built the same
    // way, with value 0 and 1.
    HSVToRGB(m_hsv[0], 0.0f, m_hsv[2], low);
    HSVToRGB(m_hsv[0], 1.0f, m_hsv[2], high);
    DrawBar(context, 1, PackRGB(low), PackRGB(high), m_hsv[1], 1.0f);
    HSVToRGB(m_hsv[0], m_hsv[1], 0.0f, low);
    HSVToRGB(m_hsv[0], m_hsv[1], 1.0f, high);
    const zk_float32 limit = static_cast<zk_float32>(m_lumLimit);
    DrawBar(context, 2, PackRGB(low), PackRGB(high), m_hsv[2] / limit, limit);
    DrawAlphaBar(context);
}

TGUI_RECT<zk_int32> GUIColorSelector::GetCaptionSwatchRect() const {
    using namespace GUIColorSelectorDetail;
    const TGUI_RECT<zk_int16>& T = m_layout.titleRect;
    GUISystem* system = GetSystem();
    const zk_int32 m5 = system != nullptr && system->HasTables() ? system->GetMetric(kMetricSpacing) : 0;
    // The swatch ends 8 x m5 before whatever lies to its right: the minimize box if there is one,
    // else the close box, else the end of the title. A group box always uses the title's end.
    zk_int32 right = T.right - 8 * m5;
    if (!HasStyle(GUIWS_GROUPBOX)) {
        if (HasStyle(GUIWS_MINIMIZEBOX))
            right = m_layout.minimizeRect.left - 8 * m5;
        else if (HasStyle(GUIWS_CLOSEBOX))
            right = m_layout.closeRect.left - 8 * m5;
    }
    const zk_int32 h = T.bottom - T.top - 4;
    // One and a half times as wide as h: a title 24 high gives h 20 and a width of 30. With m5 3
    // and the right edge at 276 it spans 246 to 276, and 6 pixels stay free above and below.
    return TGUI_RECT<zk_int32>{right - 3 * h / 2, T.top + 2 * m5, right, T.bottom - 2 * m5};
}

void GUIColorSelector::DrawFrame(GUIDrawContext& context) {
    using namespace GUIColorSelectorDetail;
    // The base paints its frame first, so the swatch ends up on top of it.
    GUIWidget::DrawFrame(context);
    if (!HasStyle(GUIWS_GROUPBOX | GUIWS_CAPTION)) return;
    const TGUI_RECT<zk_int32> r = GetCaptionSwatchRect();
    context.DrawFrame(r, 1, SysColor(kColorControlFrame), 0, GUIDrawContext::kFrameSunken);
    const TGUI_RECT<zk_int32> inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (HasAlpha())
        DrawSwatch(context, inner);
    else
        context.FillRect(inner, GetColor32(), 0);
}

void GUIColorSelector::DrawFocusOverlay(GUIDrawContext& context) {
    if (HasState(GUISTATE_MINIMIZED)) return;
    // The highlighted row is the selector's own field number, the one that the next field command
    // advances and the increase and decrease commands change.
    GUIEditBox* box = m_editBoxes[GetFocusedField()].Get();
    GUIWindowPainter* painter = GetPainter();
    if (box == nullptr || !box->IsAlive() || painter == nullptr) return;
    const TGUI_RECT<zk_int16>& client = GetLocalClientRect();
    const TGUI_RECT<zk_int32> r = box->GetRect();
    // The box's rectangle is moved by the client area's origin: with that at (4, 20), a box at
    // (200, 4, 248, 20) is overlaid at (204, 24, 252, 40).
    painter->FillFocusOverlay(context, TGUI_RECT<zk_int32>{r.left + client.left, r.top + client.top,
                                                           r.right + client.left, r.bottom + client.top});
}

}  // namespace GuiFramework
