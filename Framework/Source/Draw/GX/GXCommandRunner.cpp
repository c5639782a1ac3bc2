/*
 * Walks key entries in array order and executes each entry's chain of packed commands against one
 * draw context. Run puts the stage, pass and sub-key of the entry's key into the GXDrawExecContext
 * and follows the chain: jumps continue elsewhere in memory, built-in opcodes pass a size check
 * and go to Dispatch, and higher ones go to the virtual HandleCustomCommand. Layer, view and
 * matrices stay in the context across commands and entries until something overwrites them.
 * Nothing here sorts, so the entries must arrive in replay order.
 */
#include "Framework/Source/Draw/GX/GXCommandRunner.h"

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/GX/GXDrawCommandPayloads.h"

namespace GXCommandRunnerHandlers {
using namespace GXDrawCommand;
namespace P = GXDrawCommandPayloads;

// The payload each built-in opcode reads. A command appended by hand with a shorter payload
// would be read past its end, so such a command is skipped.
zk_uint32 PayloadSizeOf(zk_uint8 op) {
    // Indexed by opcode, so the order must follow the opcode values; the draw item, for example,
    // is opcode 4. A new built-in opcode needs its size here, since a slot left out would be zero
    // and let any payload through the check in Run.
    static constexpr zk_uint32 kSizes[kFirstCustom] = {sizeof(P::RenderState),
                                                       sizeof(P::SamplerState),
                                                       sizeof(P::LayerStage),
                                                       sizeof(GXViewRecord),
                                                       sizeof(P::DrawItem),
                                                       sizeof(P::Texture),
                                                       sizeof(P::Constants),
                                                       sizeof(P::Constants),
                                                       sizeof(P::Primitive),
                                                       sizeof(P::PrimitiveUP),
                                                       sizeof(P::IndexedPrimitive),
                                                       sizeof(P::IndexedPrimitiveUP),
                                                       sizeof(P::Call),
                                                       sizeof(P::Call2)};
    return op < kFirstCustom ? kSizes[op] : 0;
}

void Dispatch(GXDrawExecContext* c, zk_uint8 op, void* payload) {
    IDrawContext* d = c->drawContext;
    switch (op) {
        case kSetRenderState: {
            const auto p = Load<P::RenderState>(payload);
            d->SetRenderState(p.index, p.value);
            break;
        }
        case kSetSamplerState: {
            const auto p = Load<P::SamplerState>(payload);
            d->SetSamplerState(p.sampler, p.index, p.value);
            break;
        }
        case kSetLayerStage: {
            const auto p = Load<P::LayerStage>(payload);
            // Layer keeps this value until the next such command, while Run sets stage again from
            // the key of each entry that has commands.
            c->layer = p.layer;
            c->stage = p.stage;
            break;
        }
        case kSetView:
            c->SetView(Load<GXViewRecord>(payload));
            break;
        case kDrawItem: {
            const auto p = Load<P::DrawItem>(payload);
            if (p.item != nullptr) p.item->Draw(c, p.words);
            break;
        }
        case kSetTexture: {
            const auto p = Load<P::Texture>(payload);
            d->SetTexture(p.sampler, p.texture);
            break;
        }
        case kSetPixelShaderConstantF: {
            const auto p = Load<P::Constants>(payload);
            d->SetPixelShaderConstantF(p.start, p.count, p.data);
            break;
        }
        case kSetVertexShaderConstantF: {
            const auto p = Load<P::Constants>(payload);
            d->SetVertexShaderConstantF(p.start, p.count, p.data);
            break;
        }
        case kDrawPrimitive: {
            const auto p = Load<P::Primitive>(payload);
            d->DrawPrimitive(p.type, p.startVertex, p.vertexCount);
            break;
        }
        case kDrawPrimitiveUP: {
            const auto p = Load<P::PrimitiveUP>(payload);
            d->DrawPrimitiveUP(p.type, p.vertexCount, p.data, p.stride);
            break;
        }
        case kDrawIndexedPrimitive: {
            const auto p = Load<P::IndexedPrimitive>(payload);
            d->DrawIndexedPrimitive(p.type, p.baseVertex, p.minIndex, p.maxIndex, p.startIndex, p.indexCount);
            break;
        }
        case kDrawIndexedPrimitiveUP: {
            const auto p = Load<P::IndexedPrimitiveUP>(payload);
            d->DrawIndexedPrimitiveUP(p.type, p.minVertex, p.maxVertex, p.indexCount, p.indexData, p.indexFormat,
                                      p.vertexData, p.stride);
            break;
        }
        case kCall: {
            const auto p = Load<P::Call>(payload);
            if (p.function != nullptr) p.function(c, p.userValue);
            break;
        }
        case kCall2: {
            const auto p = Load<P::Call2>(payload);
            if (p.function != nullptr) p.function(c, p.a, p.b);
            break;
        }
        default:
            break;
    }
}
}  // namespace GXCommandRunnerHandlers

GXDrawExecContext::GXDrawExecContext(IDrawContext* context) : drawContext(context) {
    // Identity matrices give handlers usable transforms even when no view command has been
    // replayed yet.
    const Matrix44 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    viewMatrix = projectionMatrix = viewProjectionMatrix = cameraMatrix = identity;
}

GXDrawExecContext::GXDrawExecContext(IDrawContext* context, ZKKR::ZKAllocator* linearAllocator)
    : GXDrawExecContext(context) {
    chunks.Init(nullptr, 2048);
    chunks.Reset(linearAllocator, 512);
}

void GXDrawExecContext::SetView(const GXViewRecord& record) {
    view = record;
    viewMatrix = view.GetViewMatrix();
    projectionMatrix = view.GetProjectionMatrix();
    // Vectors are rows here, so the left factor applies first: world to view, then view to
    // projection.
    viewProjectionMatrix = viewMatrix.Multiply(&projectionMatrix);
    // The record already carries the camera's world matrix, so no inverse is needed, unlike in
    // SetMatrices.
    cameraMatrix = view.world;
    if (drawContext != nullptr) {
        drawContext->SetViewMatrices(viewMatrix, projectionMatrix, static_cast<zk_int32>(view.width),
                                     static_cast<zk_int32>(view.height), view.fieldOfView, view.fieldOfView);
    }
}

void GXDrawExecContext::SetMatrices(const Matrix44& viewIn, const Matrix44& projection) {
    if (drawContext != nullptr) {
        // Only the matrices change; the viewport size and field of view are read back from the
        // draw context and passed in again. The view record also stays as SetView left it, so a
        // handler that reads view.width or view.world afterwards still gets the earlier view.
        drawContext->SetViewMatrices(viewIn, projection, drawContext->GetViewportWidth(),
                                     drawContext->GetViewportHeight(), drawContext->GetFieldOfView(),
                                     drawContext->GetFieldOfView());
    }
    viewMatrix = viewIn;
    projectionMatrix = projection;
    viewProjectionMatrix = viewIn.Multiply(&projection);
    cameraMatrix = Matrix44::Inverse(&viewIn);
}

bool GXCommandRunner::HandleCustomCommand(GXDrawExecContext*, zk_uint8, void*, zk_uint32) { return false; }

void GXCommandRunner::Run(GXDrawExecContext* context) {
    using namespace GXDrawCommand;
    for (zk_uint32 i = 0; i < m_count; ++i) {
        const GXDrawKeyEntry& entry = m_entries[i];
        // An entry without commands is skipped before the context is touched, so stage, pass and
        // sub-key keep the values of the entry before it.
        if (entry.command == nullptr) continue;
        context->stage = StageOf(entry.key);
        context->pass = PassOf(entry.key);
        context->subKey = SubKeyOf(entry.key);
        Header* command = entry.command;
        // The chain ends at a kEnd command or at a null pointer, which only a jump can produce.
        while (command != nullptr && command->opcode != kEnd) {
            if (command->opcode == kJump) {
                // A jump whose target could not be allocated ends the chain.
                command = Load<Header*>(command->Payload());
                continue;
            }
            // A command without payload is passed on as null. Custom handlers must expect that;
            // built-in ones never see it, because every size in the table is above zero.
            void* payload = command->PayloadSize() != 0 ? command->Payload() : nullptr;
            if (command->opcode < kFirstCustom) {
                // A payload that is too short skips only this command. The walk goes on, since the
                // step below relies on the header's size and not on the opcode.
                if (command->PayloadSize() >= GXCommandRunnerHandlers::PayloadSizeOf(command->opcode))
                    GXCommandRunnerHandlers::Dispatch(context, command->opcode, payload);
            } else {
                HandleCustomCommand(context, command->opcode, payload, command->PayloadSize());
            }
            // The size counts from the start of the header, so a command at offset 0 with size 24
            // puts the next header at 24. It must never be zero, or the loop would stay on the
            // same command.
            command = reinterpret_cast<Header*>(reinterpret_cast<zk_uint8*>(command) + command->size);
        }
    }
}
