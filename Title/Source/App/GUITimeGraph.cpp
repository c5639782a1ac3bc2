/*
 * Keeps the clock and sample bookkeeping of a sliding-window graph. Callers move the graph's clock
 * forward, and each line stamps its values with that clock and trims them by the graph's window
 * length, both read through a weak reference. AddSample widens the running range, stores the
 * value, then drops old samples from the front.
 */
#include "Title/Source/App/GUITimeGraph.h"

#include <cfloat>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIAllocators.h"

GUITimeGraph::GUITimeGraph(const GuiFramework::GUIString& name)
    : GUIWidget(name), m_clock(0.0f), m_windowLength(kDefaultWindowLength) {}

GUITimeGraph::GUITimeGraph(GuiFramework::GUIWindowBase* parent, const GuiFramework::GUIString& name,
                           const GuiFramework::GUIWindowCreateInfo& info)
    : GUITimeGraph(name) {
    Create(parent, info);
}

GUITimeGraph::~GUITimeGraph() {
    GUITimeGraph::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUITimeGraph::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUITimeGraph>(); }

void GUITimeGraph::AdvanceTime(zk_float32 seconds) {
    m_clock = static_cast<zk_float32>(static_cast<zk_float64>(m_clock) + static_cast<zk_float64>(seconds));
}

// The reversed extremes let the first finite value replace both: a first sample of 3 gives minimum
// 3 and maximum 3.
GUITimeGraphLine::GUITimeGraphLine(GUITimeGraph* graph)
    : m_graph(graph), m_samples(GuiFramework::GUIContainerAllocator), m_minimum(FLT_MAX), m_maximum(-FLT_MAX) {}

GUITimeGraphLine::~GUITimeGraphLine() {
    // The qualified call releases the graph reference and the samples before the object is marked
    // as no longer alive.
    GUITimeGraphLine::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUITimeGraphLine::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUITimeGraphLine>();
}

void GUITimeGraphLine::OnDestroy() {
    m_graph = nullptr;
    m_samples.Deallocate();
    GUIObject::OnDestroy();
}

void GUITimeGraphLine::AddSample(zk_float32 value) {
    if (!m_graph.IsValid()) return;
    const zk_float32 now = m_graph->GetClock();
    const zk_float32 windowStart = now - m_graph->GetWindowLength();
    if (m_maximum < value) m_maximum = value;
    if (value < m_minimum) m_minimum = value;
    if (!m_samples.empty() && m_samples.back().time == now) {
        m_samples.back().value = value;
        return;
    }
    if (!m_samples.TryPushBack(Sample{now, value})) return;
    const zk_size_t count = m_samples.size();
    if (count <= 2) return;
    // The first sample from the second on inside the window; the one before it stays first.
    zk_size_t inside = 1;
    while (inside < count && m_samples[inside].time < windowStart) ++inside;
    // With a window start of 2.0 and times 0.5, 1.2, 1.9 and 2.4, the scan stops at index 3, so
    // two samples go and 1.9 stays first.
    const zk_size_t dropped = inside - 1;
    if (dropped == 0) return;
    bool heldExtreme = false;
    // Exact comparison is enough because the extremes are copies of sample values, not computed
    // numbers.
    for (zk_size_t i = 0; i < dropped; ++i)
        if (m_samples[i].value == m_minimum || m_samples[i].value == m_maximum) heldExtreme = true;
    m_samples.erase(m_samples.begin(), m_samples.begin() + dropped);
    if (heldExtreme) RecomputeRange();
}

void GUITimeGraphLine::RecomputeRange() {
    m_maximum = -FLT_MAX;
    m_minimum = FLT_MAX;
    for (const Sample& sample : m_samples) {
        if (m_maximum < sample.value) m_maximum = sample.value;
        if (sample.value < m_minimum) m_minimum = sample.value;
    }
}
