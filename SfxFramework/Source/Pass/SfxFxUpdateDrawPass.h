// The single-threaded update pass: every pushed entity becomes a command of the frame's command
// buffer, replayed on the main thread right after the walk in key order (2 x the replay group,
// plus 1 for commands pushed as last). Draws record nothing. O(1) per push.
#pragma once

#include "SfxFramework/Source/Command/SfxCommandBuffer.h"
#include "SfxFramework/Source/Pass/FXCGDrawPass.h"

namespace FX4CG {
class FXCGDrawContext;
}

class SfxFxUpdateDrawPass : public FX4CG::FXCGDrawPass {
public:
    // The buffer records the commands; the draw context is every command's context; groupIds are
    // the system's eight draw-group ids (copied).
    SfxFxUpdateDrawPass(SfxCommandBuffer* buffer, FX4CG::FXCGDrawContext* drawContext, const zk_int32* groupIds);

    void Begin() override {}
    void* PushEntity(FX4CG::FXCGEntity* entity, zk_uint32 value, zk_uint32 size) override;
    void End() override {}
    void PushEntityCommand(FX4CG::FXCGEntity* entity, zk_uint32 value, bool last) override;
    bool DrawEntity(FX4CG::FXCGDrawEntity*, zk_int32, const Vector4*, zk_float32) override { return true; }
    bool CopyData(const void* source, zk_uint32 size) override;
    void* Allocate(zk_uint32 size) override;
    bool IsVisible(const Vector4*) override { return true; }

    // The command routine: the entity's Draw with the context's current pair.
    static void RunCommand(void* data, void* entity, void* context);

private:
    zk_uint32 BaseKey() const { return 2u * static_cast<zk_uint32>(m_groupIds[3]); }

    SfxCommandBuffer* m_buffer;
    FX4CG::FXCGDrawContext* m_drawContext;
    zk_int32 m_groupIds[8];
};
