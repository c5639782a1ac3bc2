// The common part of layouters: a layout item that watches an owner window (children attached to
// it after the layouter exists are offered to AddWindow, and removed again when they close) and
// keeps its own rectangle, margins and spacing (read once from the system metrics). While the
// owner is minimised, rectangles handed to SetRect are ignored. Main thread only.
#pragma once

#include "GuiFramework/GUILayoutItem.h"
#include "GuiFramework/GUISignalInfo.h"
#include "GuiFramework/TGUIObjectPtr.h"
#include "GuiFramework/TGUIObjectWeakPtr.h"

namespace GuiFramework {

class GUIWindowBase;

class GUILayouter : public GUILayoutItem {
public:
    // Metric indices of the margins and the spacing.
    static constexpr zk_int32 kTopMarginMetric = 9, kLeftMarginMetric = 8, kRightMarginMetric = 10,
                              kBottomMarginMetric = 11, kSpacingMetric = 5;

    // Lays out the owner's children: rect is (0, 0) and the owner's client size.
    explicit GUILayouter(GUIWindowBase* owner);
    ~GUILayouter() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Drops owner, parent and system.
    void OnDestroy() override;

    GUISystem* GetSystem() const override { return m_system.Get(); }
    TGUI_SIZE<zk_int32> GetMinSize() const override { return RectSize(); }
    TGUI_SIZE<zk_int32> GetMaxSize() const override { return RectSize(); }
    TGUI_SIZE<zk_int32> GetPreferredSize() const override { return RectSize(); }
    void SetRect(const TGUI_RECT<zk_int32>& rect) override;
    TGUI_RECT<zk_int32> GetRect() const override;
    bool RefersTo(const GUIObject* object) const override { return object == this; }

    // --- What a concrete layouter does. ---
    virtual void OnResize(const TGUI_SIZE<zk_int32>& size);
    // 1 when the window was added.
    virtual zk_int32 AddWindow(GUIWindowBase* window);
    virtual void RemoveItem(const GUIObject* object);

    // --- Reflected handlers. ---
    // The owner's "signalOnAddChild": top-level and unmanaged children are left alone.
    void OnOwnerAddChild(TGUIObjectWeakPtr<GUIWindowBase> child);
    void OnOwnerMoved(TGUI_RECT<zk_int32> newRect, TGUI_RECT<zk_int32> oldRect);
    // A placed child's "signalPreClose".
    void OnChildClose(GUISignalInfo info);

    // Null once the owner is gone.
    GUIWindowBase* GetOwner() const;
    const TGUI_RECT<zk_int16>& GetStoredRect() const { return m_rect; }
    zk_int16 GetTopMargin() const { return m_topMargin; }
    zk_int16 GetLeftMargin() const { return m_leftMargin; }
    zk_int16 GetRightMargin() const { return m_rightMargin; }
    zk_int16 GetBottomMargin() const { return m_bottomMargin; }
    zk_int16 GetSpacing() const { return m_spacing; }

protected:
    TGUI_SIZE<zk_int32> RectSize() const { return TGUI_SIZE<zk_int32>{m_rect.Width(), m_rect.Height()}; }

    TGUIObjectWeakPtr<GUIWindowBase> m_owner;
    TGUIObjectWeakPtr<GUILayouter> m_parent;
    TGUIObjectPtr<GUISystem> m_system;
    TGUI_RECT<zk_int16> m_rect;
    zk_int16 m_topMargin;
    zk_int16 m_leftMargin;
    zk_int16 m_rightMargin;
    zk_int16 m_bottomMargin;
    zk_int16 m_spacing;
};

}  // namespace GuiFramework
