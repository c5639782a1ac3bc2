// The model renderers of the effect model appearances. An appearance that shows a FLVER model
// gets one renderer from the Sfx system (SfxSystem::CreateFlverModelRenderer) and calls it to
// load, place and draw the model: SfxFlverModelRenderer is the neutral base, which accepts every
// call and draws nothing; the application's form of the system makes the application's renderer,
// which draws the model through the application's model data and model control.
//
// A renderer is made, initialised and released on the main thread; Draw may run on the thread
// that replays the render list and touches only the renderer's own objects. Every object a
// renderer owns comes from the allocator it was made with.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Flver {
class FlverModelData;
}
class GXDrawExecContext;
class SfxSystem;

// One drawn instance: the draw parameters an appearance hands the renderer's Draw.
struct alignas(16) SfxModelInstanceRecord {
    Matrix44 world = Matrix44::Identity();  // rows, translation in the last row
    Vector4 instanceRows[3] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    zk_float32 uOffset = 0.0f;  // the model's two extra parameters (texture offset)
    zk_float32 vOffset = 0.0f;
    zk_uint32 colour = 0xFFFFFFFFu;  // ARGB, A in the top byte
    zk_float32 instanceScale = 0.0f;
    zk_uint8 drawFlag = 0;
    zk_uint8 rowsGiven = 0;
    zk_uint8 blendSelector = 0;
};

// The model blend mode of an appearance's blend selector: 1 -> 0, 2 -> 2, 3 and 5 -> 5, 4 -> 4,
// any other value -> 255 (no blend override).
zk_uint8 SfxModelBlendMode(zk_uint8 selector);

class SfxFlverModelRenderer {
public:
    explicit SfxFlverModelRenderer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    virtual ~SfxFlverModelRenderer() = default;
    SfxFlverModelRenderer(const SfxFlverModelRenderer&) = delete;
    SfxFlverModelRenderer& operator=(const SfxFlverModelRenderer&) = delete;

    // Keeps both values; true.
    virtual bool Initialize(SfxSystem* source, Flver::FlverModelData* model);
    virtual void Release() {}
    // The model's per-frame step value (the appearances pass their current time). 0 here.
    virtual zk_int32 SetModelState(zk_float32 value);
    virtual void Draw(GXDrawExecContext* renderContext, const SfxModelInstanceRecord& record);
    virtual void SetWorldMatrix(const Matrix44& world);
    virtual void SetFlags(zk_int32 flags);
    virtual void SetOption(zk_int32 option);
    // The model's extent about the origin of world: per axis the larger distance of the model's
    // box, placed by world without its translation, from that origin. Nothing is written without
    // a model.
    virtual void QueryModel(Vector4* extent, const Matrix44* world);

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    SfxSystem* GetSource() const { return m_source; }
    Flver::FlverModelData* GetModel() const { return m_model; }

protected:
    ZKKR::ZKAllocator* m_allocator;
    SfxSystem* m_source = nullptr;
    Flver::FlverModelData* m_model = nullptr;
};
