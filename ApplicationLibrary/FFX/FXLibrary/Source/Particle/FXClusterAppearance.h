// Base of the cluster appearances: the per-particle state and the vertices that give a cluster its
// look. The cluster draw object calls the slots in this order; the framework derives its drawing
// classes from the library's appearances and implements Draw. The base only keeps the appearance's
// parameter block (shared, read-only, not owned).
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBounds.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix34;

namespace FFX {

struct FXClusterDrawData;
struct FXParamBlock;

class FXClusterAppearance {
public:
    explicit FXClusterAppearance(const FXParamBlock* block) : m_block(block) {}
    virtual ~FXClusterAppearance();
    // The particle in slot from now lives in slot to (an expired particle's hole is filled).
    virtual void MoveParticle(zk_int32 to, zk_int32 from) = 0;
    // After the emitter added `emitted` newborn particles at the end of the live ones: the
    // per-particle state of the update; answers the box of what will be drawn.
    virtual FXBounds Update(FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) = 0;
    virtual void Draw(void* context, FXClusterDrawData* data, const zk_float32* values) = 0;
    // A query of the framework's; the library's appearances know no option and answer false.
    virtual bool QueryOption(zk_int32 option, void* value);
    // The whole cluster moved by m (the placement's relocation).
    virtual void Relocate(FXClusterDrawData* data, const Matrix34& m) = 0;

    const FXParamBlock* GetBlock() const { return m_block; }

protected:
    const FXParamBlock* m_block;
};

}  // namespace FFX
