// A horizontal slider window: a knob dragged along a groove picks an integer in [minimum,
// maximum]. Every change of the value is announced by "signalOnSliderMoved" with a MOVE_INFO that
// says whether the user (0), a range change (1) or the program (2) caused it. A press on the track
// captures the pointer; dragging farther than ScaleSize(100) from the track snaps the value back
// to where the drag began until the pointer returns. The release never announces anything.
#pragma once

#include "GuiFramework/GUIWindowBase.h"

namespace GuiFramework {

class GUISlider : public GUIWindowBase {
public:
    struct MOVE_INFO {
        zk_int32 value;
        zk_int32 previousValue;
        // 0 the pointer, 1 SetRange clamped the value, 2 SetValue.
        zk_int32 reason;
    };
    enum MoveReason : zk_int32 { kMovedByUser = 0, kMovedByRange = 1, kMovedBySetValue = 2 };
    // sliderState bits.
    static constexpr zk_uint32 kDragging = 0x1u, kHot = 0x2u;
    // Bit of the extra word that reserves a line of room below the track (nothing is drawn there).
    static constexpr zk_uint32 kExtraValueRoom = 0x8u;

    static GUISignal signalOnSliderMoved;

    explicit GUISlider(const GUIString& name);
    // Creates the window at once.
    GUISlider(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info);
    // Creates the window at once at (0, 0), sized for the track (ScaleSize(200) wide).
    GUISlider(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 extra);
    ~GUISlider() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void OnDestroy() override;

    zk_int32 OnMouseMove(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonDown(const GUIPointerState* pointer) override;
    zk_int32 OnLButtonUp(const GUIPointerState* pointer) override;
    zk_int32 OnMouseLeave(const GUIPointerState* pointer) override;
    zk_int32 OnLayoutChanged() override;
    zk_int32 OnCreate() override;
    zk_int32 PreCreate(GUIWindowCreateInfo& info) override;
    void Draw(GUIDrawContext& context) override;

    // False, changing nothing, on a dead slider or maximum < minimum.
    bool SetRange(zk_int32 minimum, zk_int32 maximum);
    // False on a dead slider, and for a value outside the range unless clamp is set.
    bool SetValue(zk_int32 value, bool clamp);
    zk_int32 GetValue() const { return m_value; }
    zk_int32 GetRangeMin() const { return m_rangeMin; }
    zk_int32 GetRangeMax() const { return m_rangeMax; }
    zk_uint32 GetSliderState() const { return m_sliderState; }
    const TGUI_RECT<zk_int16>& GetTrackRect() const { return m_trackRect; }

    zk_int32 GetKnobWidth() const;
    zk_int32 GetTrackHeight() const;
    // The groove inside the track, in client coordinates.
    TGUI_RECT<zk_int32> GetGrooveRect() const;
    // Recomputes the track from the client rectangle and the metrics.
    void UpdateTrack();
    // The value nearest to x on the groove, clamped into the range; nothing on a groove narrower
    // than 2 pixels.
    void ValueFromPoint(zk_int32 x);

private:
    zk_int32 Metric(zk_int32 index) const;
    zk_int32 Clamped(zk_int64 value) const;
    bool InTrack(zk_int32 x, zk_int32 y, zk_int32 grow) const;
    void Announce(zk_int32 previous, zk_int32 reason);

    TGUI_RECT<zk_int16> m_trackRect;
    zk_int32 m_rangeMin;
    zk_int32 m_rangeMax;
    zk_int32 m_value;
    zk_int32 m_dragStartValue;
    zk_uint32 m_sliderState;
};

}  // namespace GuiFramework
