// The vertical scroll bar of menu lists and message windows: five layout parts (the whole bar, the
// body whose length follows the amounts, the thumb that follows the position, and the two end
// marks it is measured by) driven from the visible amount, the total amount and a position. It
// takes no input: its owner sets the position and asks whether the list can scroll or is at its
// end.
//
// The parts are layout components: a part's value is the frame its timeline is held at, its
// measure the length of its label 100, and its active mark its playing flag.
//
// Contract: main thread only; a plain record that owns none of its parts (any part may be absent:
// the operations that need it skip it).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeComponentBase;

class FeScrollBar {
public:
    // Animations of the whole bar: the list scrolls, or everything fits.
    static constexpr zk_uint32 kAnimationUsable = 112;
    static constexpr zk_uint32 kAnimationNotUsable = 122;
    // The end marks' distance less this is the span the thumb may cover.
    static constexpr float kEndMarkAllowance = 12.05f;
    // The label whose length a part's measure is.
    static constexpr zk_uint32 kMeasureLabel = 100;

    void Setup(FeComponentBase* base, FeComponentBase* body, FeComponentBase* thumb, FeComponentBase* top,
               FeComponentBase* bottom, zk_uint32 visible);
    void SetTotal(zk_uint32 total);
    void SetPosition(zk_int32 position);
    void SetPositionF(float position);
    float GetPosition() const { return m_positionF; }
    zk_int32 GetIntPosition() const { return m_position; }
    bool IsAtEnd() const;
    bool CanScroll() const { return m_visible < m_total; }

    zk_uint32 GetVisible() const { return m_visible; }
    zk_uint32 GetTotal() const { return m_total; }
    float GetUnitScale() const { return m_unitScale; }
    float GetThumbScale() const { return m_thumbScale; }
    bool IsShrunk() const { return m_shrunk != 0; }
    float GetTrackLength() const { return m_trackLength; }
    float GetTravelLimit() const { return m_travelLimit; }

private:
    void SetThumb(float position) const;

    FeComponentBase* m_base = nullptr;
    FeComponentBase* m_body = nullptr;
    FeComponentBase* m_thumb = nullptr;
    FeComponentBase* m_top = nullptr;
    FeComponentBase* m_bottom = nullptr;
    zk_uint32 m_visible = 0;
    zk_uint32 m_total = 0;
    float m_unitScale = 0.0f;
    float m_thumbScale = 0.0f;
    zk_int32 m_position = 0;
    float m_positionF = 0.0f;
    zk_uint8 m_shrunk = 0;
    float m_trackLength = 0.0f;
    float m_travelLimit = 0.0f;
};
