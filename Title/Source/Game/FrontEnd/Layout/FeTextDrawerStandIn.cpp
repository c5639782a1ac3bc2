/*
 * Adapts a text drawer to plain integers and float arrays. Init binds the drawer to the context
 * and begins a batch, the setters and draws then act on that drawer, and Flush ends the batch.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeTextDrawerStandIn.h"

FeTextDrawer::~FeTextDrawer() = default;

bool FeTextDrawer::Init(zk_int32 faceId, const Matrix44* transform) {
    if (!m_drawer.Initialize(m_context)) return false;
    return m_drawer.Begin(faceId, transform);
}

void FeTextDrawer::Flush() {
    // The check lets Flush be called after an Init that failed to begin a batch.
    if (m_drawer.IsBegun()) m_drawer.End();
}

void FeTextDrawer::SetColor(zk_uint32 argb) { m_drawer.SetColour(argb); }

void FeTextDrawer::SetHAlign(zk_int32 alignment) {
    // Values other than 1 and 2, such as -1 or 7, fall back to left.
    m_drawer.SetHAlign(alignment == 1 ? TextDrawer::kCentre : alignment == 2 ? TextDrawer::kRight : TextDrawer::kLeft);
}

void FeTextDrawer::SetVAlign(zk_int32 alignment) {
    // Unknown values fall back to top in the same way.
    m_drawer.SetVAlign(alignment == 1 ? TextDrawer::kMiddle : alignment == 2 ? TextDrawer::kBottom : TextDrawer::kTop);
}

void FeTextDrawer::SetShadow(bool on) { m_drawer.SetShadow(on); }
void FeTextDrawer::SetBold(bool on) { m_drawer.SetBold(on); }
void FeTextDrawer::SetShadowOffset(zk_float32 x, zk_float32 y) { m_drawer.SetShadowOffset(x, y); }
void FeTextDrawer::SetScale(zk_float32 x, zk_float32 y) { m_drawer.SetScale(x, y); }

void FeTextDrawer::Measure(zk_float32 out[4], const zk_wchar* text) {
    const TextDrawerRect r = m_drawer.MeasureText(text);
    out[0] = r.left;
    out[1] = r.top;
    out[2] = r.right;
    out[3] = r.bottom;
}

void FeTextDrawer::DrawInRect(const zk_float32 rect[4], const zk_wchar* text) {
    if (text == nullptr || text[0] == 0) return;
    m_drawer.DrawTextInRect(TextDrawerRect{rect[0], rect[1], rect[2], rect[3]}, text);
}
