// One record of the connection table: sender's signal to a receiver's reflected handler. Both
// ends are held weakly, so a connection never keeps a window alive; a purge drops it once either
// end has died.
#pragma once

#include "GuiFramework/GUIMsgReceiver.h"
#include "GuiFramework/GUISignal.h"
#include "GuiFramework/TGUIObjectWeakPtr.h"

namespace ZKRF {
class MethodOverloadSet;
}

namespace GuiFramework {

struct GUISignalConnection {
    TGUIObjectWeakPtr<GUIObject> sender;
    const GUISignal* signal;
    TGUIObjectWeakPtr<GUIMsgReceiver> receiver;
    ZKRF::MethodOverloadSet* method;
    zk_int32 userValue;
    zk_int32 passInfo;

    bool EndsAlive() const { return sender.IsValid() && receiver.IsValid(); }
};

}  // namespace GuiFramework
