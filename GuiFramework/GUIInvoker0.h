// The invoker of a signal without arguments.
#pragma once

#include "GuiFramework/GUIInvoker.h"

namespace GuiFramework {

class GUIInvoker0 : public GUIInvoker {
public:
    bool Invoke(ZKRF::ZKMethodInvokeContext& context, GUISignalInfo info) override {
        return Attempt(context, info) || Attempt(context);
    }
    bool InvokeNoInfo(ZKRF::ZKMethodInvokeContext& context) override { return Attempt(context); }
};

}  // namespace GuiFramework
