// The application's model renderer of the effect model appearances, which the application's Sfx
// system makes (RaveloSfxSystem::CreateFlverModelRenderer): it binds the application's model data
// and model control over the appearance's model and draws one instance per Draw through a
// short-lived control on the temporary heap.
//
// Made, initialised and released on the main thread; Draw may run on the thread that replays the
// render list and touches only the renderer's own objects and its temporary control. Every object
// the renderer owns comes from the allocator it was made with.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "SfxFramework/Source/Model/SfxFlverModelRenderer.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelInstanceParam.h"

class AppFlverModelCtrl;
class AppFlverModelData;

class RaveloSfxFlverModelRenderer : public SfxFlverModelRenderer {
public:
    // The name the model data is set up under.
    static const char16_t* const kModelName;

    explicit RaveloSfxFlverModelRenderer(ZKKR::ZKAllocator* allocator);
    ~RaveloSfxFlverModelRenderer() override;

    // Model data over the model, a control bound to it and the instance record handed to the
    // control; false, with everything released, when any of them cannot be had.
    bool Initialize(SfxSystem* source, Flver::FlverModelData* model) override;
    // The instance record, then the control, then the model data.
    void Release() override;
    // Steps the control by value; 0 without a control, else 1.
    zk_int32 SetModelState(zk_float32 value) override;
    // One instance on the render context's draw context through a temporary control bound to the
    // model data: nothing without model data or a draw context.
    void Draw(GXDrawExecContext* renderContext, const SfxModelInstanceRecord& record) override;
    void SetWorldMatrix(const Matrix44& world) override;
    void SetFlags(zk_int32 flags) override;
    void SetOption(zk_int32 option) override { m_option = option; }
    void QueryModel(Vector4* extent, const Matrix44* world) override;

    AppFlverModelData* GetModelData() const { return m_modelData; }
    AppFlverModelCtrl* GetControl() const { return m_control; }
    const InstanceTransform* GetInstanceRecord() const { return m_instance; }
    const zk_uint8* GetFlagBytes() const { return m_flags; }
    zk_int32 GetOption() const { return m_option; }

private:
    AppFlverModelData* m_modelData = nullptr;
    AppFlverModelCtrl* m_control = nullptr;
    InstanceTransform* m_instance = nullptr;
    zk_uint8 m_flags[4] = {1, 1, 1, 1};
    zk_int32 m_option = 0;
};
