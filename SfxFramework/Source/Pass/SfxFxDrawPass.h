// The draw pass: each entity draw becomes a callback command in the frame's render context under
// the sort key of a draw group, replayed later by the render list. SubmitEntity routes a draw
// entity by the system's detail settings and the entity's parameters (distance, switch and
// three-part rules) and rejects what must not be drawn. Everything a callback reads lives in the
// render context's per-frame memory. O(1) per entity.
#pragma once

#include "SfxFramework/Source/Pass/FXCGDrawPass.h"

class GXDrawCommandList;
class GXDrawExecContext;
class SfxSystemPassInterface;
namespace FX4CG {
class FXCGDrawContext;
}

class SfxFxDrawPass : public FX4CG::FXCGDrawPass {
public:
    // What a recorded entity callback reads (per-frame memory, 8-byte aligned): the data block (or
    // none), the system, the final draw-group id (0xFFFF: none), the draw argument, and the draw
    // context.
    struct ParameterBlock {
        void* data;
        SfxSystemPassInterface* system;
        zk_uint16 groupId;
        zk_uint16 drawArgument;
        FX4CG::FXCGDrawContext* drawContext;
    };
    static constexpr zk_uint16 kNoGroup = 0xFFFF;

    // drawArgument: 0 for the main view, 1 for the second view. sceneSwitch: the flag of the
    // system's Draw; detailSwitch: true when the system's draw detail switch is clear.
    SfxFxDrawPass(GXDrawCommandList* renderContext, FX4CG::FXCGDrawContext* drawContext, const zk_int32* groupIds,
                  zk_int32 drawArgument, SfxSystemPassInterface* system, bool sceneSwitch, bool detailSwitch);

    void Begin() override;
    void* PushEntity(FX4CG::FXCGEntity* entity, zk_uint32 value, zk_uint32 size) override;
    void End() override;
    void PushEntityCommand(FX4CG::FXCGEntity* entity, zk_uint32 value, bool last) override;
    bool DrawEntity(FX4CG::FXCGDrawEntity* entity, zk_int32 group, const Vector4* position, zk_float32 depth) override;
    bool CopyData(const void* source, zk_uint32 size) override;
    void* Allocate(zk_uint32 size) override;
    bool IsVisible(const Vector4* box) override;

    // size bytes of per-frame memory handed to the entity's Draw (a host's frame record); none
    // when the memory is not available or the entity was not recorded.
    void* DrawEntityWithParams(FX4CG::FXCGDrawEntity* entity, zk_int32 group, const Vector4* position,
                               zk_float32 depth, zk_uint32 size);
    static zk_float32 GetNoDepthValue() { return -1000000.0f; }

    // The callback the render list replays: builds the entity's draw context and its own shader
    // context on the stack from the replay state and calls the entity's Draw.
    static void DrawEntityCallback(GXDrawExecContext* context, zk_uintptr entity, zk_uintptr block);

private:
    bool SubmitEntity(FX4CG::FXCGDrawEntity* entity, zk_int32 group, const Vector4* position, zk_float32 depth,
                      void* data, bool groupRules);
    ParameterBlock* TakeParameterBlock();

    GXDrawCommandList* m_renderContext;
    FX4CG::FXCGDrawContext* m_drawContext;
    zk_int32 m_groupIds[8];
    zk_int32 m_drawArgument;
    SfxSystemPassInterface* m_system;
    bool m_sceneSwitch;
    bool m_detailSwitch;
};
