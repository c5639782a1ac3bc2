// What the flow's sub-states ask of the game around them: the front-end manager whose common
// select window they show, the message texts, the game's screen fade and the menu input of the
// frame. The default answers the running game's (no manager without a world, an empty input);
// the title's owner or a test hands sub-states its own.
//
// Contract: main thread only; every call is O(1) plus the service's own work.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeMenuInput.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class FeManager;

class FeFlowServices {
public:
    virtual ~FeFlowServices() = default;
    // The front end's manager; null: the window calls answer as without a common operator.
    virtual FeManager* GetFrontEnd();
    // Never null.
    virtual const zk_wchar* GetText(const FeTextId& text);
    virtual void StartFadeToOne(zk_float32 seconds, zk_uint8 mode);
    virtual void StartFadeToZero(zk_float32 seconds, zk_uint8 mode);
    virtual bool IsFading();
    // The input the groups of a job-running sub-state get this frame.
    virtual const FeMenuInput& GetFrameInput();

    // The running game's services.
    static FeFlowServices& GetDefault();
    // The services given, or the default for null.
    static FeFlowServices& Resolve(FeFlowServices* services) {
        return services != nullptr ? *services : GetDefault();
    }
};

// The common select window as the sub-states drive it: request 0 (whatever window is current) of
// the manager given; without a manager it reads as closed, its close as done and its result as 3.
namespace FeFlowWindow {
bool IsClosed(FeManager* manager);
bool IsCloseDone(FeManager* manager);
zk_int32 GetResult(FeManager* manager);
void Close(FeManager* manager);
void ClearResult(FeManager* manager);
// The message-only form (no choice): the window shows the text until it is closed by code.
zk_int32 OpenMessage(FeManager* manager, const zk_wchar* message, zk_int32 secondFlag, zk_int32 frameVariant);
}  // namespace FeFlowWindow
