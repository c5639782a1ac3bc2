// The scene interface the application's scene manager drives; the game's scenes implement it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Input/AppMouseEvent.h"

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
