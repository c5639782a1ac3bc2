// The list a combo box pops up: a top-level list box that reports the item picked by the pointer
// or a keyboard step through "signalOnItemSelected" and closes itself. It also closes when another
// window becomes active, but only once it has been the active window itself, so the activation
// change that opening it causes does not close it at once. It is never reopened. Main thread only.
#pragma once

#include "GuiFramework/GUIListBox.h"

namespace GuiFramework {

class GUIDropDownList : public GUIListBox {
public:
    // dropState bits.
    static constexpr zk_uint32 kActivated = 0x1u;

    // Posted on the list: one TGUIObjectPtr<GUIListBoxItem>, which keeps the item alive until the
    // signal has been delivered, after the list has gone.
    static GUISignal signalOnItemSelected;

    explicit GUIDropDownList(const GUIString& name);
    GUIDropDownList(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info);
    // At (0, 0), sized for 8 lines ScaleSize(200) wide plus margins and the style's frame.
    GUIDropDownList(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 extra);
    ~GUIDropDownList() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Leaves the window manager's activation signal, then the list box's own.
    void OnDestroy() override;

    // The row's item, null outside the rows.
    GUIListBoxItem* GetItem(zk_int32 index) const { return ItemAt(index); }
    // Reflected handler of the window manager's "signalOnChangeActiveWindow".
    void OnActiveWindowChanged(TGUIObjectWeakPtr<GUIWindowBase> newActive, TGUIObjectWeakPtr<GUIWindowBase> oldActive);

    // Posts the item and closes; -1 and indexes without an item are ignored.
    void OnItemChosen(zk_int32 index) override;
    // The list box's own, then the connection to the activation signal.
    zk_int32 OnCreate() override;

    zk_uint32 GetDropState() const { return m_dropState; }

private:
    zk_uint32 m_dropState;
};

}  // namespace GuiFramework
