// The Sfx system's graphics-resource manager: the framework's tables and geometry sets, with
// textures and models found by id in the system's Sfx resources and the draw groups taken from
// the system's settings (the first four of its eight draw-group ids). Look-ups cost an id-table
// search; the rest is O(1). Main thread only.
#pragma once

#include "SfxFramework/Source/Graphics/FXCGGraphicsResourceManager.h"

class SfxSystem;
namespace Flver {
class FlverModelData;
}

class SfxFxGraphicsResourceManager : public FX4CG::FXCGGraphicsResourceManager {
public:
    // The system is not owned; none: the base's answers.
    explicit SfxFxGraphicsResourceManager(SfxSystem* system) : m_system(system) {}

    // The 2D texture of the id with a reference for the caller; empty for an unknown id, a texture
    // that is not 2D, or without the system's resources.
    void FindTexture(TextureRef* out, zk_int32 id) override;
    // The model of the id, or none (not counted: the model appearances hold it through its binder).
    Flver::FlverModelData* FindModel(zk_int32 id) const;
    // The system's draw-group id of the number (0 to 3).
    zk_int32 GetDrawGroup(zk_int32 kind) override;
    SfxSystem* GetSystem() const { return m_system; }

private:
    SfxSystem* m_system;
};
