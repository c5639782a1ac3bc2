// The network message banner: up to five messages wait in order; the first shows, blinking with
// a period P, until it has been up longer than its display time L and the blink is near its
// start or end, then the next comes. A message marked done leaves sooner (time setting 8 in place
// of 9). A shown now-loading screen or a screen fade drops every message.
//
// Contract: owned by the common operator; main thread only; O(5) per call. Serials come from one
// counter of the process, modulo 65535. The banner copies each text (cut to kTextCapacity).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeManager;

class FeSceneCommonNetworkMessage : public FrontendEx::FexScene {
public:
    static constexpr zk_int32 kCapacity = 5;
    static constexpr zk_size_t kTextCapacity = 256;
    static constexpr zk_int32 kSerialModulo = 65535;
    static constexpr zk_uint32 kBlink = 99992544;
    static constexpr zk_uint32 kCaption = 99990002;
    static constexpr zk_float32 kDefaultPeriod = 0.85f;
    static constexpr zk_float32 kDefaultDoneTime = 2.55f;
    static constexpr zk_float32 kDefaultTime = 6.8f;

    explicit FeSceneCommonNetworkMessage(FeManager* manager = nullptr) : m_manager(manager) {}

    // Queues the text (the oldest leaves first when five wait); answers its serial.
    zk_int32 Add(const zk_wchar* text);
    void MarkDone(zk_int32 serial);
    void Update(zk_float32 dt) override;

    zk_int32 GetCount() const { return m_count; }
    // The queued message's serial and text (index below GetCount).
    zk_int32 GetSerial(zk_int32 index) const { return m_queue[index].serial; }
    const zk_wchar* GetText(zk_int32 index) const { return m_queue[index].text; }
    bool IsDone(zk_int32 index) const { return m_queue[index].done != 0; }
    zk_float32 GetTimer() const { return m_timer; }
    // For tests: the process's serial counter.
    static void SetLastSerial(zk_int32 serial);

private:
    struct Message {
        zk_wchar text[kTextCapacity] = {};
        zk_int32 serial = 0;
        zk_uint8 done = 0;
    };
    void RemoveFirst();
    zk_float32 Setting(zk_int32 id, zk_float32 fallback) const;
    FeManager* Manager() const;

    FeManager* m_manager;
    Message m_queue[kCapacity];
    zk_int32 m_count = 0;
    zk_float32 m_timer = 0.0f;
};
