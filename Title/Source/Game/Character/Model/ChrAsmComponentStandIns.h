// A component the assembly controller creates and steps, until its subsystem lands: the target
// that renders the character into a picture of its own for menus. It keeps what it is told. Main
// thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class ChrAsmCtrl;
class IDrawContext;

// Stand-in for: preview target
// Keeps what it was started with, the redraws asked for and its updates. While started enabled
// and the controller's model is complete, Draw draws the model's passes into the frame it is
// given (the real target renders them into a texture of its own).
class ChrAsmPreviewTarget {
public:
    ChrAsmPreviewTarget(ZKKR::ZKAllocator* allocator, ChrAsmCtrl* controller)
        : m_allocator(allocator), m_controller(controller) {}
    // Stop, then stores the values; true.
    bool Start(zk_uint8 enabled, zk_int32 width, zk_int32 height, zk_uint8 doubleResolution);
    // Both running flags (the picture pulses) cleared, the targets released.
    void Stop();
    void ReleaseTargets() { created = false; }
    void Disable() {
        created = false;
        picturePulses[0] = picturePulses[1] = 0;
    }
    void RequestRedraw() {
        ++redrawRequests;
        picturePulses[1] = 0;
    }
    void Update(zk_float32 frameTime);
    void Draw(IDrawContext* context);
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    zk_uint8 enabled = 0;
    bool created = false;
    zk_int32 width = 0;
    zk_int32 height = 0;
    zk_uint8 doubleResolution = 0;
    zk_uint8 picturePulses[2] = {0, 0};
    zk_int32 redrawRequests = 0;
    zk_int32 updates = 0;
    zk_int32 draws = 0;

private:
    ZKKR::ZKAllocator* m_allocator;
    ChrAsmCtrl* m_controller;
};
