// The Sfx system's graphics-resource manager: the framework's tables and geometry sets, with the
// draw groups taken from the system's settings (the first four of its eight draw-group ids).
// O(1) per call; main thread only.
#pragma once

#include "SfxFramework/Source/Graphics/FXCGGraphicsResourceManager.h"

class SfxSystem;

class SfxFxGraphicsResourceManager : public FX4CG::FXCGGraphicsResourceManager {
public:
    // The system is not owned; none: the base's answers.
    explicit SfxFxGraphicsResourceManager(SfxSystem* system) : m_system(system) {}

    // The system's draw-group id of the number (0 to 3).
    zk_int32 GetDrawGroup(zk_int32 kind) override;
    SfxSystem* GetSystem() const { return m_system; }

private:
    SfxSystem* m_system;
};
