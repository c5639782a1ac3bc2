// Base of the particle appearances: the look of one effect particle. The particle draw object
// calls Update every frame and Draw from the draw pass; the framework derives its drawing classes
// from the library's appearances. The base only keeps the appearance's parameter block (shared,
// read-only, not owned).
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBounds.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix34;

namespace FFX {

struct FXParticleDrawData;
struct FXParamBlock;

class FXParticleAppearance {
public:
    explicit FXParticleAppearance(const FXParamBlock* block) : m_block(block) {}
    virtual ~FXParticleAppearance();
    // Answers the box of what will be drawn.
    virtual FXBounds Update(FXParticleDrawData* data, const zk_float32* values) = 0;
    virtual void Draw(void* context, FXParticleDrawData* data, const zk_float32* values) = 0;
    // A command the draw object does not handle itself, with its record; answers whether it was
    // taken (the base takes none).
    virtual bool Command(zk_int32 id, const void* record);
    // The world matrix command: the particle's stored state moved by m.
    virtual void ApplyMatrix(FXParticleDrawData* data, const Matrix34& m) = 0;

    const FXParamBlock* GetBlock() const { return m_block; }

protected:
    const FXParamBlock* m_block;
};

}  // namespace FFX
