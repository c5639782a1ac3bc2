// What a layouter places: anything with a system, a size (minimum, maximum and preferred are the
// same here: the current size) and a rectangle it can be moved to, in the owner window's client
// coordinates. An item whose size changes posts "signalOnSizeChanged" (new size, old size) so the
// layouter holding it can re-stack. Main thread only.
#pragma once

#include "GuiFramework/GUIMsgReceiver.h"
#include "GuiFramework/GUISignal.h"
#include "GuiFramework/TGUI_RECT.h"
#include "GuiFramework/TGUI_SIZE.h"

namespace GuiFramework {

class GUISystem;

class GUILayoutItem : public GUIMsgReceiver {
public:
    // (new size, old size): two TGUI_SIZE<int>.
    static GUISignal signalOnSizeChanged;

    GUILayoutItem() = default;
    ~GUILayoutItem() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    virtual GUISystem* GetSystem() const = 0;
    virtual TGUI_SIZE<zk_int32> GetMinSize() const = 0;
    virtual TGUI_SIZE<zk_int32> GetMaxSize() const = 0;
    virtual TGUI_SIZE<zk_int32> GetPreferredSize() const = 0;
    virtual void SetRect(const TGUI_RECT<zk_int32>& rect) = 0;
    virtual TGUI_RECT<zk_int32> GetRect() const = 0;
    // True when the object designates this item (a window adapter: its window).
    virtual bool RefersTo(const GUIObject* object) const = 0;
};

}  // namespace GuiFramework
