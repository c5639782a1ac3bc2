// A graph of values against time over a sliding window, and its plotted series. The graph keeps
// the clock (seconds, advanced by AdvanceTime) and the window length; a line takes one sample per
// clock value at the graph's clock and drops the samples that fell out of the window, keeping the
// last one before the window start so the series reaches the window's left edge. Each line keeps
// its running minimum and maximum, recomputed over the samples left only when a dropped sample
// held one of them. AddSample costs O(samples dropped), or O(samples) when it recomputes.
// A line holds a weak reference to its graph: once the graph's life ends the line ignores every
// sample. Only the bookkeeping lives here; nothing lays out or draws a graph. Main thread only.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "GuiFramework/GUIWidget.h"
#include "GuiFramework/TGUIObjectWeakPtr.h"

class GUITimeGraph : public GuiFramework::GUIWidget {
public:
    static constexpr zk_float32 kDefaultWindowLength = 1.0f;

    explicit GUITimeGraph(const GuiFramework::GUIString& name);
    GUITimeGraph(GuiFramework::GUIWindowBase* parent, const GuiFramework::GUIString& name,
                 const GuiFramework::GUIWindowCreateInfo& info);
    ~GUITimeGraph() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // clock := clock + seconds, summed in double precision.
    void AdvanceTime(zk_float32 seconds);
    zk_float32 GetClock() const { return m_clock; }
    // Samples older than clock - length leave the lines.
    void SetWindowLength(zk_float32 seconds) { m_windowLength = seconds; }
    zk_float32 GetWindowLength() const { return m_windowLength; }

private:
    zk_float32 m_clock;
    zk_float32 m_windowLength;
};

class GUITimeGraphLine : public GuiFramework::GUIObject {
public:
    struct Sample {
        zk_float32 time;
        zk_float32 value;
    };
    typedef ZKUT::PODVector<Sample> SampleArray;

    // The samples live on the GUI's container heap.
    explicit GUITimeGraphLine(GUITimeGraph* graph);
    ~GUITimeGraphLine() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Lets the graph and the samples go.
    void OnDestroy() override;

    // Adds the value at the graph's clock (replacing the sample of an equal clock); nothing without
    // a live graph. A sample the heap has no room for is left out.
    void AddSample(zk_float32 value);

    GUITimeGraph* GetGraph() const { return m_graph.IsValid() ? m_graph.Get() : nullptr; }
    const SampleArray& GetSamples() const { return m_samples; }
    // +3.4028235e38 and -3.4028235e38 while no sample was added.
    zk_float32 GetMinimum() const { return m_minimum; }
    zk_float32 GetMaximum() const { return m_maximum; }

private:
    void RecomputeRange();

    GuiFramework::TGUIObjectWeakPtr<GUITimeGraph> m_graph;
    SampleArray m_samples;
    zk_float32 m_minimum;
    zk_float32 m_maximum;
};
