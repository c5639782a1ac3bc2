// Turns the system's "signalOnUpdate" into a periodic "signalOnElapsed" (one float: the time
// accumulated since the last firing). It fires at most once per frame, on the first frame whose
// accumulated time reaches the interval. A repeat count of n fires n times and ends the timer's
// life on the next frame; -1 fires for ever.
#pragma once

#include "GuiFramework/GUIMsgReceiver.h"
#include "GuiFramework/GUISignal.h"
#include "GuiFramework/TGUIObjectPtr.h"

namespace GuiFramework {

class GUISystem;

class GUITimer : public GUIMsgReceiver {
public:
    static GUISignal signalOnElapsed;

    // Connects the system's "signalOnUpdate" to "OnUpdate" (null system: never updated).
    GUITimer(GUISystem* system, zk_float32 interval, zk_int32 repeatCount);
    ~GUITimer() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static ZKRF::ZKRuntimeClass* GetRuntimeClassOf();
    void OnDestroy() override;

    void OnUpdate(zk_float32 seconds);

    zk_float32 GetInterval() const { return m_interval; }
    zk_float32 GetElapsed() const { return m_elapsed; }
    void SetElapsed(zk_float32 elapsed) { m_elapsed = elapsed; }
    zk_int32 GetRemaining() const { return m_remaining; }
    GUISystem* GetSystem() const { return m_system.Get(); }

private:
    zk_float32 m_interval;
    zk_float32 m_elapsed;
    TGUIObjectPtr<GUISystem> m_system;
    zk_int32 m_remaining;
};

}  // namespace GuiFramework
