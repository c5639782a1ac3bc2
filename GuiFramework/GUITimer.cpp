/*
 * The connection made in the constructor drives OnUpdate, which adds up frame time and posts
 * signalOnElapsed through the system's queue.
 */
#include "GuiFramework/GUITimer.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIInvoker1.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISystem.h"

namespace GuiFramework {

GUISignal GUITimer::signalOnElapsed = {"signalOnElapsed", kGUISignalPeriodic};

GUITimer::GUITimer(GUISystem* system, zk_float32 interval, zk_int32 repeatCount)
    : m_interval(interval), m_elapsed(0.0f), m_system(system), m_remaining(repeatCount) {
    if (system != nullptr)
        system->Connect(system, &GUISystem::signalOnUpdate, this, GetRuntimeClassOf()->FindMethod("OnUpdate"), 0, 0);
}

GUITimer::~GUITimer() {
    GUITimer::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUITimer::GetRuntimeClassOf() {
    return ZKRF::GetRuntimeClassOf<GUITimer>();
}

ZKRF::ZKRuntimeClass* GUITimer::GetRuntimeClass() const {
    return GetRuntimeClassOf();
}

void GUITimer::OnDestroy() {
    m_system.Reset();
}

void GUITimer::OnUpdate(zk_float32 seconds) {
    // Tested before any time is added, so a timer created with count 0 ends on its first update
    // without firing.
    if (m_remaining == 0) {
        EndLife();
        return;
    }
    m_elapsed += seconds;
    if (m_elapsed < m_interval) return;
    if (GUISystem* system = m_system.Get())
        system->PostSignal(GUIPostedSignal::Make<GUIInvoker1<zk_float32>>(this, &signalOnElapsed, m_elapsed));
    // Time beyond the interval is dropped, not carried over: with interval 0.5 and frames of 0.3,
    // the second frame posts 0.6 and counting restarts from 0.
    m_elapsed = 0.0f;
    if (m_remaining != -1) --m_remaining;
}

}  // namespace GuiFramework
