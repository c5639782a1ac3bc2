/*
 * Runs a small first-in, first-out queue of banner texts on one shared timer. Add copies a text in
 * and opens the banner if it is closed or closing; Update shows the front entry, ages it and
 * removes it, and plays the closing label once the queue is empty. MarkDone only shortens an
 * entry's time, so removal stays with Update.
 */
#include "Title/Source/Game/FrontEnd/Common/FeSceneCommonNetworkMessage.h"

#include <cmath>

#include "Title/Source/Game/FrontEnd/Common/FeCommonWindowInput.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeSceneCommonNetworkMessageDetail {
zk_int32& LastSerial() {
    static zk_int32 serial = 0;
    return serial;
}
}  // namespace FeSceneCommonNetworkMessageDetail

void FeSceneCommonNetworkMessage::SetLastSerial(zk_int32 serial) {
    FeSceneCommonNetworkMessageDetail::LastSerial() = serial;
}

FeManager* FeSceneCommonNetworkMessage::Manager() const { return FeCommonWindowInput::ManagerOr(m_manager); }

zk_int32 FeSceneCommonNetworkMessage::Add(const zk_wchar* text) {
    using FeCommonWindowInput::FindPath;
    // The caption is emptied before the banner opens, so the previous message is not seen until
    // Update writes the new one.
    if (IsAtLabel(kLabelRest) || IsAtLabel(kLabelDisappear)) {
        FeHudElement::SetText(FindPath(*this, {kBlink, kBlink, kBlink, kCaption}), u"");
        PlayAnimation(kLabelAppear, 0);
    }
    if (m_count == kCapacity) {
        for (zk_int32 i = 1; i < kCapacity; ++i) m_queue[i - 1] = m_queue[i];
        --m_count;
    }
    zk_int32& last = FeSceneCommonNetworkMessageDetail::LastSerial();
    // The counter starts at 0, so the first serial is 1; 65534 is followed by 0.
    last = (last + 1) % kSerialModulo;
    Message& message = m_queue[m_count++];
    message = Message{};
    zk_size_t n = 0;
    // At most 255 units are copied, which leaves room for the terminator. A null text still queues
    // an empty message.
    for (; text != nullptr && n + 1 < kTextCapacity && text[n] != 0; ++n) message.text[n] = text[n];
    message.text[n] = 0;
    message.serial = last;
    return last;
}

// A serial that has already left the queue matches nothing and is ignored.
void FeSceneCommonNetworkMessage::MarkDone(zk_int32 serial) {
    for (zk_int32 i = 0; i < m_count; ++i) {
        if (m_queue[i].serial == serial) m_queue[i].done = 1;
    }
}

void FeSceneCommonNetworkMessage::RemoveFirst() {
    for (zk_int32 i = 1; i < m_count; ++i) m_queue[i - 1] = m_queue[i];
    if (m_count > 0) --m_count;
    // The timer belongs to the front entry, so the next message starts its time from zero.
    m_timer = 0.0f;
}

zk_float32 FeSceneCommonNetworkMessage::Setting(zk_int32 id, zk_float32 fallback) const {
    const FeManager* manager = Manager();
    // The rows hold hundredths of a second.
    if (manager == nullptr || manager->GetTimeSetting(id) == nullptr) return fallback;
    // A row value of 85 gives 0.85; the fallbacks are already in seconds and are not scaled.
    return manager->GetTimeSettingSeconds(id, 0.0f) * 0.01f;
}

void FeSceneCommonNetworkMessage::Update(zk_float32 dt) {
    using FeCommonWindowInput::FindPath;
    if (m_count > 0) {
        m_timer += dt;
        const zk_float32 period = Setting(10, kDefaultPeriod);
        const Message& first = m_queue[0];
        FeHudElement::SetText(FindPath(*this, {kBlink, kBlink, kBlink, kCaption}), first.text);
        const zk_float32 shown = first.done != 0 ? Setting(8, kDefaultDoneTime) : Setting(9, kDefaultTime);
        FeManager* manager = Manager();
        FeManagerHost* host = manager != nullptr ? manager->GetHost() : nullptr;
        const bool dropped = (manager != nullptr && manager->IsNowLoadingShown()) ||
                             (host != nullptr && host->GetFadeValue() > 0.0f);
        if (dropped) {
            m_count = 0;
            m_timer = 0.0f;
        } else if (period > 0.0f) {
            // u is the place within the blink, from 0 up to 1. With a period of 0.85 and a time of
            // 6.8, a timer of 6.85 gives u of about 0.06 and the message leaves; at 7.1, u is
            // about 0.35 and it stays until u passes 0.7, near 7.4. The test on period also keeps
            // the division from zero.
            const zk_float32 u = std::fmod(m_timer, period) / period;
            if ((u < 0.1f || u > 0.7f) && m_timer > shown) RemoveFirst();
            FrontendEx::ComponentHolder blink(FindPath(*this, {kBlink, kBlink}));
            blink.Frame.SetRatio(1.0f - u);
        }
    }
    // This runs after the queue step, so a queue emptied above closes the banner in the same
    // update. The label test keeps the closing animation from restarting every frame.
    if (m_count == 0 && (IsAtLabel(kLabelShown) || IsAtLabel(kLabelAppear))) {
        PlayAnimation(kLabelDisappear, 0);
        m_timer = 0.0f;
    }
}
