/*
 * Chooses one text from the entries passed each frame, keeps its own copy and times it, so the
 * caller only has to react to the returned action.
 */
#include "Title/Source/Game/FrontEnd/FeHudStatusMessage.h"

FeHudStatusMessage::FeHudStatusMessage(ZKKR::ZKAllocator* heap) : m_text(heap) {}

FeHudStatusMessage::Action FeHudStatusMessage::Step(zk_float32 dt, const Entry* entries, zk_uint32 count,
                                                    bool suppressed) {
    if (!suppressed && entries != nullptr) {
        for (zk_uint32 i = 0; i < count; ++i) {
            const Entry& entry = entries[i];
            const zk_wchar* text = entry.text != nullptr ? entry.text : u"";
            if (entry.priority == m_priority && m_text == text) continue;
            // With priority 3 up for 0.2 s, another text of priority 3 waits until the time passes
            // 0.5 s, while one of priority 5 replaces it at once.
            if (m_text.empty() || m_priority < entry.priority || m_time > kHoldSeconds) {
                m_priority = entry.priority;
                m_flag = entry.flag;
                m_text = text;
                m_time = 0.0f;
            }
        }
    }
    if (m_text.empty()) return Action::kNone;
    const Action action = m_time == 0.0f ? Action::kShow : Action::kNone;
    m_time += dt;
    if (m_time >= kShowSeconds) {
        m_text.clear();
        m_priority = 0;
        m_time = 0.0f;
        return Action::kClose;
    }
    return action;
}
