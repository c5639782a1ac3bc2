// A receiver whose whole purpose is one handler: "Invoke" with no arguments, reflected through the
// virtual slot, so a connection to "Invoke" runs whatever the subclass's Invoke does.
#pragma once

#include "GuiFramework/GUIMsgReceiver.h"

namespace GuiFramework {

class GUICallbackObjectBase : public GUIMsgReceiver {
public:
    GUICallbackObjectBase() = default;
    ~GUICallbackObjectBase() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    virtual void Invoke();
};

}  // namespace GuiFramework
