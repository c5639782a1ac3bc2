/*
 * Binds an effect's model to the application's model data and control, and draws single instances
 * of it. Initialize builds three owned objects (model data, a lasting control and an instance
 * record) and succeeds only with all of them. SetModelState and SetWorldMatrix act on the lasting
 * control, whereas Draw makes its own control for each call and takes placement and look from the
 * record it is given. Both controls share the model data and the instance record, so these must
 * outlive any control bound to them.
 */
#include "Title/Source/Game/Sfx/RaveloSfxFlverModelRenderer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKCorners.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelDraw.h"
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace RaveloSfxFlverModelRendererDetail {

// Answers null when there is no allocator or no memory, so callers test the result. Arguments are
// passed by value. The object must go back through Unmake with the same allocator.
template <class T, class... Args>
T* Make(ZKKR::ZKAllocator* allocator, Args... args) {
    if (allocator == nullptr) return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(T), alignof(T));
    return memory != nullptr ? new (memory) T(args...) : nullptr;
}

// Takes the pointer by reference and clears it, which makes a second call harmless.
template <class T>
void Unmake(ZKKR::ZKAllocator* allocator, T*& object) {
    if (object == nullptr) return;
    object->~T();
    allocator->Free(object);
    object = nullptr;
}

// The control's draw of one request outside any pass, with the record's colour, blend mode and
// draw flag, as the model layer draws a template.
void DrawControl(AppFlverModelCtrl& control, IDrawContext* context, const SfxModelInstanceRecord& record,
                 zk_uint8 blendMode) {
    AppFlverModelData* data = control.GetModelData();
    if (data == nullptr || data->GetFlver(0) == nullptr) return;
    ModelDrawRequest request{};
    request.head.colour = record.colour;
    request.params = control.GetDrawParams();
    // Has to follow the copy of the control's parameters, which would overwrite it.
    request.params.blendModeOverride = blendMode;
    // The switch is set only for a real offset: 0.25 and 0 turn it on, while 0 and 0 keep the
    // control's own parameters.
    if (record.uOffset != 0.0f || record.vOffset != 0.0f) {
        request.params.textureOffset[0] = record.uOffset;
        request.params.textureOffset[1] = record.vOffset;
        request.params.textureOffsetSwitch = 1;
    }
    request.settings = data->GetDrawSettings();
    request.settings.noSecondTarget = record.drawFlag == 0 ? 1 : 0;
    request.passKind = RaveloDrawPassContext::kScenePass;
    request.passSubKind = 2;
    control.DrawRequest(context, nullptr, request);
}

}  // namespace RaveloSfxFlverModelRendererDetail

const char16_t* const RaveloSfxFlverModelRenderer::kModelName = u"?謎?";

RaveloSfxFlverModelRenderer::RaveloSfxFlverModelRenderer(ZKKR::ZKAllocator* allocator)
    : SfxFlverModelRenderer(allocator) {}

RaveloSfxFlverModelRenderer::~RaveloSfxFlverModelRenderer() {
    // Inside a destructor this runs this class's Release, whatever a derived class overrides.
    Release();
}

bool RaveloSfxFlverModelRenderer::Initialize(SfxSystem* source, Flver::FlverModelData* model) {
    using namespace RaveloSfxFlverModelRendererDetail;
    // Lets the renderer be initialised again without leaking the objects of the previous model.
    Release();
    SfxFlverModelRenderer::Initialize(source, model);
    m_modelData = Make<AppFlverModelData>(m_allocator, m_allocator);
    bool bound = false;
    if (m_modelData != nullptr && model != nullptr &&
        m_modelData->InitFromModels(kModelName, model, nullptr, nullptr)) {
        m_control = Make<AppFlverModelCtrl>(m_allocator, m_allocator);
        // A control that could not be made counts as bound here, but the final check still rejects
        // it.
        bound = m_control == nullptr || m_control->SetModelData(m_modelData);
    }
    if (bound) {
        m_instance = Make<InstanceTransform>(m_allocator);
        if (m_instance != nullptr && m_control != nullptr) m_control->SetInstanceTransform(m_instance);
    }
    // The one test of success. Any earlier failure has left a pointer null or the data unloaded,
    // and whatever was made is released below.
    if (m_modelData != nullptr && m_control != nullptr && m_instance != nullptr && m_modelData->IsLoaded())
        return true;
    Release();
    return false;
}

void RaveloSfxFlverModelRenderer::Release() {
    using namespace RaveloSfxFlverModelRendererDetail;
    // The control lets go of the record before the record goes.
    if (m_control != nullptr) m_control->SetInstanceTransform(nullptr);
    Unmake(m_allocator, m_instance);
    Unmake(m_allocator, m_control);
    // The control bound to this data is already gone by now, so nothing of this renderer still
    // refers to it.
    if (m_modelData != nullptr) m_modelData->Release();
    Unmake(m_allocator, m_modelData);
}

zk_int32 RaveloSfxFlverModelRenderer::SetModelState(zk_float32 value) {
    if (m_control == nullptr) return 0;
    m_control->Update(value);
    return 1;
}

void RaveloSfxFlverModelRenderer::Draw(GXDrawExecContext* renderContext,
                                       const SfxModelInstanceRecord& record) {
    using namespace RaveloSfxFlverModelRendererDetail;
    if (m_modelData == nullptr || m_instance == nullptr || renderContext == nullptr ||
        renderContext->drawContext == nullptr)
        return;
    // Falls back to the renderer's own allocator when there is no temporary heap. The same choice
    // must free the control at the end.
    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    if (temporary == nullptr) temporary = m_allocator;
    AppFlverModelCtrl* control = Make<AppFlverModelCtrl>(temporary, temporary);
    if (control == nullptr) return;
    if (control->SetModelData(m_modelData)) {
        // The record is reused from draw to draw, so without given rows it is reset; otherwise the
        // previous instance's rows would carry over. Two draws of one renderer must therefore not
        // overlap.
        if (record.rowsGiven != 0) {
            m_instance->Set(record.instanceRows, record.instanceScale);
        } else {
            *m_instance = InstanceTransform();
        }
        control->SetWorldMatrix(record.world);
        control->UpdateMatrices();
        control->SetInstanceTransform(m_instance);
        DrawControl(*control, renderContext->drawContext, record, SfxModelBlendMode(record.blendSelector));
        // Unhooks the shared record before the temporary control is destroyed, since the record
        // lives on.
        control->SetInstanceTransform(nullptr);
    }
    Unmake(temporary, control);
}

void RaveloSfxFlverModelRenderer::SetWorldMatrix(const Matrix44& world) {
    if (m_control == nullptr) return;
    m_control->SetWorldMatrix(world);
    m_control->UpdateMatrices();
}

void RaveloSfxFlverModelRenderer::SetFlags(zk_int32 flags) {
    // Lowest byte first: 0x01000100 gives 0, 1, 0, 1.
    for (int i = 0; i < 4; ++i) m_flags[i] = static_cast<zk_uint8>(static_cast<zk_uint32>(flags) >> (8 * i));
}

// Gives the half size of a box centred on the model's origin that holds its placed bounds. The
// extent is left untouched when an input or the model is missing.
void RaveloSfxFlverModelRenderer::QueryModel(Vector4* extent, const Matrix44* world) {
    if (extent == nullptr || world == nullptr || m_modelData == nullptr) return;
    const Flver::FlverModelData* flver = m_modelData->GetFlver(0);
    if (flver == nullptr) return;
    Matrix44 placed = *world;
    // Drops the translation, so only rotation and scale affect the extent and not where the effect
    // stands.
    placed.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 low;
    Vector4 high;
    // The larger absolute side counts on each axis: bounds of -1 to 3 along x under an identity
    // matrix give 3, not 2.
    TransformBox(&low, &high, &flver->GetBoundsMin(), &flver->GetBoundsMax(), &placed);
    *extent =
        Vector4{std::max(std::fabs(low.x), std::fabs(high.x)), std::max(std::fabs(low.y), std::fabs(high.y)),
                std::max(std::fabs(low.z), std::fabs(high.z)), 0.0f};
}
