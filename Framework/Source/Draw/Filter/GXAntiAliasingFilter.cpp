/*
 * Smooths jagged edges by copying the frame into a texture and drawing it back through an FXAA
 * pixel program. Record runs first and packs the tunable parameters into a command on the draw
 * list; Draw later unpacks that command, finds the programs, copies the screen, uploads constants
 * and draws one quad. The mode and the four parameters therefore keep their recorded values, while
 * the multiplier is read from the object again at draw time.
 */
#include "Framework/Source/Draw/Filter/GXAntiAliasingFilter.h"

#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterRecord.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"

GXAntiAliasingFilter::GXAntiAliasingFilter(GXFilterServices* services) : m_services(services) {}

GXAntiAliasingFilter::~GXAntiAliasingFilter() { m_prepared = 0; }

const zk_wchar* GXAntiAliasingFilter::PixelProgramName(zk_int32 mode) {
    switch (mode) {
        case 0: return kFXAAPs;
        case 1: return kFXAA3Ps;
        case 2: return kFXAA3HQPs;
        default: return nullptr;
    }
}

void GXAntiAliasingFilter::RegisterTunables(MetaInfoRegistry& registry) {
    zk_int32 group = -1;
    if (!registry.AddGroup(&group, "Fxaa")) return;
    // The numbers are the modes PixelProgramName switches on, so a new choice needs a case there
    // too; without one Draw finds no name and returns.
    static const MetaInfoChoice kModes[] = {{u"Fxaa2", 0}, {u"Fxaa3", 1}, {u"Fxaa3HQ", 2}};
    registry.AddComboParameter(group, "AA MODE", &mode, 3, kModes, 1);
    registry.AddParameter(group, "Alpha", MetaInfoFloat(&alpha, 0.0f, 1.0f, 0.01f, 1.0f), 1, 1, 1);
    registry.AddParameter(group, "ReduceMin", MetaInfoFloat(&reduceMin, 0.0f, 1.0f, 0.00078125f, 1.0f), 1, 1, 1);
    registry.AddParameter(group, "ReduceMul", MetaInfoFloat(&reduceMul, 0.0f, 1.0f, 0.0078125f, 1.0f), 1, 1, 1);
    registry.AddParameter(group, "SpanMax", MetaInfoFloat(&spanMax, 0.0f, 32.0f, 0.1f, 1.0f), 1, 1, 1);
    registry.SetGroupFlag(group);
}

bool GXAntiAliasingFilter::Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey) {
    // Written as "not greater than zero" so that a NaN product is refused as well.
    if (list == nullptr || !(multiplier * alpha > 0.0f) || enabled == 0) return false;
    const FxaaDrawCommand command{alpha, reduceMin, reduceMul, spanMax, mode};
    return GXFilterRecord::RecordDraw(list, this, key, subKey, command);
}

void GXAntiAliasingFilter::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    const auto* command = GXFilterRecord::Unpack<FxaaDrawCommand>(passRecord);
    if (context == nullptr || context->drawContext == nullptr || command == nullptr || m_services == nullptr) return;
    const zk_wchar* pixelName = PixelProgramName(command->mode);
    if (pixelName == nullptr) return;
    ZKGR::ZKPixelShader* pixel = m_services->FindPixelShader(pixelName);
    ZKGR::ZKVertexShader* vertex = m_services->FindVertexShader(kFXAAVs);
    if (pixel == nullptr || vertex == nullptr) return;

    IDrawContext* draw = context->drawContext;
    // Name and value pairs; the count passed on is the number of pairs, here 4 for 8 entries.
    const zk_uint32 states[] = {GXFilterStates::kDepthTest,         0, GXFilterStates::kAlphaBlend, 0,
                                GXFilterStates::kAlphaTest, 0, GXFilterStates::kCull,         GXFilterStates::kCullNone};
    draw->SetRenderStates(states, 4);
    // Must come before the quad: the pass samples this copy while it writes over the current
    // target.
    m_services->CopyScreenToTexture(draw);
    MarkerScope marker(draw, 16, 112);

    ZKGR::ZKTexture2D* screen = m_services->GetScreenTexture();
    // A missing texture or a zero size counts as 1, which keeps the reciprocals below finite.
    const zk_float32 w = screen != nullptr && screen->GetWidth() != 0 ? zk_float32(screen->GetWidth()) : 1.0f;
    const zk_float32 h = screen != nullptr && screen->GetHeight() != 0 ? zk_float32(screen->GetHeight()) : 1.0f;
    const zk_float32 a = command->alpha * multiplier;
    const zk_float32 size[4] = {w, h, 1.0f / w, 1.0f / h};
    draw->SetVertexShaderConstantF(32, 1, size);
    draw->SetPixelShaderConstantF(32, 1, size);
    // Register 33 takes the three FXAA parameters and the final alpha, register 34 two texels and
    // half a texel. For a 1920 wide screen, 2 / w is about 0.00104 and 0.5 / w about 0.00026.
    const zk_float32 params[8] = {command->reduceMin, command->reduceMul, command->spanMax, a,
                                  2.0f / w,           2.0f / h,           0.5f / w,         0.5f / h};
    draw->SetPixelShaderConstantF(33, 2, params);
    // Applied a second time because the screen copy ran in between and could have left other
    // states behind.
    draw->SetRenderStates(states, 4);

    // Mode 1 fades through the blend factor; the other modes receive alpha just as a constant.
    // With a = 0.5 the byte is 127 and the multiplication repeats it in all four channels,
    // 0x7F7F7F7F, so the result is 127/255 filtered image plus 128/255 of the frame. At 1 or more
    // blending stays off, which also keeps the byte conversion in range.
    if (command->mode == 1 && a < 1.0f) {
        const auto byte = static_cast<zk_uint32>(static_cast<zk_uint8>(a * 255.0f));
        const zk_uint32 blend[] = {GXFilterStates::kAlphaBlend, 1,
                                   GXFilterStates::kBlendOp,          GXFilterStates::kBlendOpAdd,
                                   GXFilterStates::kSrcBlend,         GXFilterStates::kFactorBlendFactor,
                                   GXFilterStates::kDestBlend,        GXFilterStates::kFactorInvBlendFactor,
                                   GXFilterStates::kBlendFactor,      byte * 0x01010101u};
        draw->SetRenderStates(blend, 5);
    }

    draw->SetTexture(0, screen);
    // Clamping stops samples beyond the border from wrapping to the opposite edge, and linear
    // filtering lets the program read between texels.
    const zk_uint32 sampler[] = {GXFilterStates::kAddressU,  GXFilterStates::kAddressClamp, GXFilterStates::kAddressV,      GXFilterStates::kAddressClamp,
                                 GXFilterStates::kMinFilter, GXFilterStates::kFilterLinear,    GXFilterStates::kMagFilter,     GXFilterStates::kFilterLinear,
                                 GXFilterStates::kMaxAnisotropy, 1};
    draw->SetSamplerStates(0, sampler, 5);
    draw->SetVertexShader(vertex);
    draw->SetPixelShader(pixel);
    m_services->DrawFullScreenQuad(draw, 0.0f, 0.0f, 1.0f, 1.0f);
}
