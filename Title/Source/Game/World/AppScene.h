// The scene interface the scene manager drives, and the mouse event record the window procedure
// hands to the application, the input object and the scene.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// One translated mouse message. Kinds: 0 left down, 1 left up, 2 left double click, 3 right down,
// 4 right double click, 5 right up, 6 middle down, 7 middle double click, 8 middle up, 9 move,
// 10 wheel. Flags: 1 left drag, 2 right drag, 4 Shift held, 8 Control held.
struct AppMouseEvent {
    zk_int32 kind;
    zk_uint32 flags;
    zk_int32 x;
    zk_int32 y;
    zk_int32 wheel;  // +1 towards the user, -1 away
};

// The draw context and draw device are the draw system's; the application only passes them on.
// The context is the frame's (null while no draw system runs).
class IDrawContext;
typedef IDrawContext AppDrawContext;
class AppDrawDevice;

// A scene: what the application runs between start-up and shutdown. The manager calls Prepare
// once before the first Initialize; Initialize enters the scene, Finalize leaves it.
class AppScene {
public:
    virtual ~AppScene() {}
    virtual void Initialize() = 0;
    virtual void Update(zk_float32 frameTime) = 0;
    virtual void Draw(AppDrawContext* context) = 0;
    virtual void PreDraw(AppDrawDevice* device) = 0;
    virtual void Finalize() = 0;
    // Whether the application may close now; asked once per frame while a close is requested.
    virtual bool CanClose() = 0;
    virtual void Prepare() = 0;
    virtual void OnMouseEvent(const AppMouseEvent& event) = 0;
};
