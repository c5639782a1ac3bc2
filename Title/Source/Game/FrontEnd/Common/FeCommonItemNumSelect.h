// The number box the quantity dialogs drive: the item's text, a second text, the count and its
// maximum, placed beside the anchor the dialog gives (right of it with the side byte set, left
// otherwise), with its guide caption.
//
// Contract: owned by the common operator; a dialog only borrows it. Main thread only; O(1) per
// call. Every operation is virtual so the dialogs' tests can record them.
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeCommonItemNumSelect : public FrontendEx::FexScene {
public:
    static constexpr zk_uint32 kBox = 80060007;
    static constexpr zk_uint32 kBody = 80060006;
    static constexpr zk_uint32 kItemText = 80060000;
    static constexpr zk_uint32 kSecondText = 80060001;
    static constexpr zk_uint32 kCount = 80060002;
    static constexpr zk_uint32 kMaximum = 80060005;
    static constexpr zk_uint32 kCaption = 99990002;
    static constexpr zk_int32 kGuideText = 204;
    static constexpr zk_uint32 kLabelRight = 110;
    static constexpr zk_uint32 kLabelLeft = 111;
    static constexpr zk_float32 kRightOffsetX = -55.45f;
    static constexpr zk_float32 kLeftOffsetX = -497.45f;
    static constexpr zk_float32 kOffsetY = -177.15f;

    // The anchor and side the box is placed by.
    virtual void SetPlacement(zk_uint8 side, zk_float32 x, zk_float32 y);
    virtual void SetFirstText(const zk_wchar* text);
    virtual void SetSecondText(const zk_wchar* text);
    virtual void SetValue(zk_int32 count, zk_int32 maximum);
    virtual void Place();
    virtual void Open();
    virtual void CloseBox();
    virtual bool IsClosed() const { return m_closed != 0; }
    // Whether the point lies on the element at the path of ids in the box's layout.
    virtual bool HitTestPart(const zk_uint32* path, zk_uint32 depth, zk_float32 x, zk_float32 y) const;

    zk_uint8 GetSide() const { return m_side; }
    zk_float32 GetAnchorX() const { return m_x; }
    zk_float32 GetAnchorY() const { return m_y; }

private:
    zk_uint8 m_closed = 1;
    zk_uint8 m_side = 1;
    zk_float32 m_x = 0.0f;
    zk_float32 m_y = 0.0f;
};
