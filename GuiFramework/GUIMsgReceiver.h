// A GUI object that can receive signals: the receiver of a connection. Handlers bound by name are
// its subclasses' reflected methods. Adds no fields and no operations.
#pragma once

#include "GuiFramework/GUIObject.h"

namespace GuiFramework {

class GUIMsgReceiver : public GUIObject {
public:
    GUIMsgReceiver() = default;
    ~GUIMsgReceiver() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};

}  // namespace GuiFramework
