/*
 * Turns a list's visible amount, total and position into timeline frames for the layout parts.
 * Setup measures the track and the thumb's travel limit, SetTotal derives the scales from them,
 * and SetThumb applies m_thumbScale to a position. The whole and the float position are kept side
 * by side, so each setter updates both. Changed lengths reach the thumb only through SetTotal,
 * which is why Setup ends by calling it.
 */
#include "Title/Source/Game/FrontEnd/FeScrollBar.h"

#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"

namespace FeScrollBarDetail {
// Halves go up: 2.4 gives 2 and 2.5 gives 3.
zk_int32 Round(float position) { return static_cast<zk_int32>(position + 0.5f); }
// A part's value: its timeline held at that frame.
void SetValue(FeComponentBase* part, float value) { part->SetFrame(value, true); }
float Measure(const FeComponentBase* part) { return part->GetLabelLength(FeScrollBar::kMeasureLabel); }
}  // namespace FeScrollBarDetail

void FeScrollBar::Setup(FeComponentBase* base, FeComponentBase* body, FeComponentBase* thumb, FeComponentBase* top,
                        FeComponentBase* bottom, zk_uint32 visible) {
    m_base = base;
    m_body = body;
    m_thumb = thumb;
    m_top = top;
    m_bottom = bottom;
    m_visible = visible;
    if (m_body != nullptr) m_body->SetPlaying(true);
    if (m_thumb != nullptr) m_thumb->SetPlaying(true);
    if (m_top != nullptr && m_bottom != nullptr && m_body != nullptr && m_thumb != nullptr) {
        float x = 0.0f, topY = 0.0f, bottomY = 0.0f;
        m_top->GetPosition(x, topY);
        m_bottom->GetPosition(x, bottomY);
        const float span = bottomY - topY;
        FeScrollBarDetail::SetValue(m_thumb, 1.0f);
        FeScrollBarDetail::SetValue(m_body, 1.0f);
        m_trackLength = FeScrollBarDetail::Measure(m_body);
        // End marks that coincide (or are upside down) leave no span to divide by: the thumb then
        // may not travel past its own length rather than take an infinite limit.
        const float share = span > 0.0f ? (span - kEndMarkAllowance) / span : 0.0f;
        // The added 1 matches the one in SetTotal's travel, since position 0 sits at frame 1; the
        // two are compared there.
        m_travelLimit = FeScrollBarDetail::Measure(m_thumb) * share + 1.0f;
        m_unitScale = 0.0f;
        m_thumbScale = 0.0f;
    }
    SetTotal(m_total);
}

void FeScrollBar::SetTotal(zk_uint32 total) {
    m_total = total;
    if (m_visible < total) {
        if (m_base != nullptr) {
            FeScrollBarDetail::SetValue(m_base, 0.0f);
            m_base->PlayLabel(kAnimationUsable, false, 0.0f);
        }
        if (m_body != nullptr) {
            m_unitScale = m_trackLength / static_cast<float>(total);
            m_thumbScale = m_unitScale;
            const float travel = m_unitScale * static_cast<float>(total - m_visible) + 1.0f;
            // With a track of 100, 10 visible of 50 and a limit of 41, the unit is 2 and travel is
            // 2 * 40 + 1 = 81. That exceeds the limit, so the thumb's scale drops to 41 / 81 * 2,
            // about 1.01, and position 40 lands near frame 41.5 instead of 81.
            if (travel >= m_travelLimit && travel > 0.0f) {
                m_thumbScale = (m_travelLimit / travel) * m_unitScale;
                m_shrunk = 1;
                FeScrollBarDetail::SetValue(m_body, m_trackLength + 1.0f);
            } else {
                m_shrunk = 0;
                FeScrollBarDetail::SetValue(m_body, travel);
            }
        }
        // A shorter list pulls the position back to total itself; a smaller position is kept and
        // only redrawn with the new scale.
        if (m_positionF >= static_cast<float>(total)) {
            SetPosition(static_cast<zk_int32>(total));
        } else {
            SetThumb(m_positionF);
            m_position = FeScrollBarDetail::Round(m_positionF);
        }
        return;
    }
    if (m_base != nullptr) {
        FeScrollBarDetail::SetValue(m_base, 0.0f);
        m_base->PlayLabel(kAnimationNotUsable, false, 0.0f);
    }
    m_positionF = 0.0f;
    SetThumb(0.0f);
    m_position = 0;
}

void FeScrollBar::SetPosition(zk_int32 position) {
    m_position = position;
    SetThumb(static_cast<float>(position));
    // The float position reads the whole number as unsigned, as the lists hand it over.
    m_positionF = static_cast<float>(static_cast<zk_uint32>(position));
}

void FeScrollBar::SetPositionF(float position) {
    m_positionF = position;
    SetThumb(position);
    m_position = FeScrollBarDetail::Round(position);
}

bool FeScrollBar::IsAtEnd() const {
    // Widened to 64 bits because adding a signed and an unsigned 32-bit value would turn a
    // negative position into a huge one.
    return static_cast<zk_int64>(m_position) + static_cast<zk_int64>(m_visible) >= static_cast<zk_int64>(m_total);
}

void FeScrollBar::SetThumb(float position) const {
    if (m_thumb != nullptr) FeScrollBarDetail::SetValue(m_thumb, m_thumbScale * position + 1.0f);
}
