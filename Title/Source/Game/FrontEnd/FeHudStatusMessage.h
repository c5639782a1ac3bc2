// The status message the HUD shows on its second event message: of the local player's status
// texts, a new one takes over when nothing is shown, when it has a higher priority, or when the
// shown one has been up for more than kHoldSeconds; each shows for kShowSeconds.
//
// Contract: main thread only; the text is copied onto the heap given at construction. Step is
// O(entries x text length).
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"

class FeHudStatusMessage {
public:
    static constexpr zk_float32 kHoldSeconds = 0.5f;
    static constexpr zk_float32 kShowSeconds = 2.0f;

    struct Entry {
        zk_int32 priority;
        const zk_wchar* text;
        zk_uint8 flag;
    };

    // What the caller does on the event message this frame.
    enum class Action { kNone, kShow, kClose };

    explicit FeHudStatusMessage(ZKKR::ZKAllocator* heap);

    // Walks the entries unless suppressed, then times the current message: kShow when it has just
    // taken over (show GetText for kShowSeconds), kClose once it has been up kShowSeconds (it is
    // emptied then).
    Action Step(zk_float32 dt, const Entry* entries, zk_uint32 count, bool suppressed);

    bool HasText() const { return !m_text.empty(); }
    const zk_wchar* GetText() const { return m_text.c_str(); }
    zk_int32 GetPriority() const { return m_priority; }
    zk_uint8 GetFlag() const { return m_flag; }
    zk_float32 GetTime() const { return m_time; }

private:
    zk_int32 m_priority = 0;
    zk_uint8 m_flag = 0;
    ZKTX::ZKWString m_text;
    zk_float32 m_time = 0.0f;
};
