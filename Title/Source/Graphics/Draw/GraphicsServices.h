// What graphics and game code ask of the draw device and the framework draw system that the
// application runs: the device and its lock, the screen's size and place on the back buffer, the
// frame's draw context, and the framework draw system with its post-effect services and its scene
// slot. The application's subsystem object answers (it registers itself, and every object that
// takes its place, before any game code runs); null while no application is linked in, and then
// callers treat every answer as "none".
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"

namespace ZKGR {
class ZKDrawDevice;
}
class GXFilterServices;
class IDrawContext;
struct ViewParam;

class GraphicsServices {
public:
    virtual ~GraphicsServices() {}

    // The draw device, or null.
    virtual ZKGR::ZKDrawDevice* GetDrawDevice() const = 0;
    virtual void LockDrawSystem() = 0;
    virtual void UnlockDrawSystem() = 0;
    virtual zk_int32 GetScreenWidth() const = 0;
    virtual zk_int32 GetScreenHeight() const = 0;
    // Where the screen starts on the back buffer.
    virtual zk_int32 GetViewportOffsetX() const = 0;
    virtual zk_int32 GetViewportOffsetY() const = 0;
    // The context the frame records into, or null.
    virtual IDrawContext* GetFrameContext() const = 0;
    // The framework draw system and what its post-effects draw through, or null.
    virtual RaveloDrawSystem* GetFrameworkDrawSystem() const = 0;
    virtual GXFilterServices* GetFrameworkFilterServices() const = 0;
    // Slot 0: the scene drawn each frame and its view (both stay the caller's; null: none).
    virtual void SetFrameworkDrawScene(const RaveloDrawSystem::IDrawScene* scene, const ViewParam* view) = 0;
    // One frame of the scene from the view on the context (null: the frame's context).
    virtual void DrawFrameworkScene(IDrawContext* context, const RaveloDrawSystem::IDrawScene* scene,
                                    const ViewParam& view) = 0;
};

GraphicsServices* GetGraphicsServices();
// The application's; the caller keeps the object alive while it is set.
void SetGraphicsServices(GraphicsServices* services);
