// The application's effect model renderer over a model loaded through the fake FLVER factory:
// set-up and release, the model's extent, and a draw whose colour, blend, texture offset and
// instance rows reach the model's materials.
#include "Title/Source/Game/Sfx/RaveloSfxFlverModelRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace RaveloSfxFlverModelRendererTest {

// What a material was asked to draw with.
struct Drawn {
    // Values are copied out during the draw, not kept as pointers, so the tests can check them
    // after the draw has returned.
    zk_uint8 blendOverride;
    zk_float32 textureOffset[2];
    zk_uint8 textureOffsetSwitch;
    bool instanceActive;
    zk_float32 instanceScale;
};

class ProbeMaterial : public ZKTest::FakeFlverMaterial {
public:
    // Takes down what the draw context carries at the moment the material is begun. The record is
    // stored before the answer false is given, so it exists for every call.
    bool Begin(zk_int32, FlverModelDC* dc) override {
        // The cast is unchecked: this material may only be begun by code that passes the
        // application's own draw context.
        auto* app = static_cast<AppFlverModelDC*>(dc);
        // Zeroed first, so a draw without parameters reads as offset 0 with the switch off.
        Drawn d{};
        d.blendOverride = app->blendOverride;
        if (app->params != nullptr) {
            d.textureOffset[0] = app->params->textureOffset[0];
            d.textureOffset[1] = app->params->textureOffset[1];
            d.textureOffsetSwitch = app->params->textureOffsetSwitch;
        }
        // Both the instance parameter and its transform may be null; either case counts as
        // inactive with scale 0.
        const InstanceTransform* t =
            app->instanceParam != nullptr ? app->instanceParam->GetTransform() : nullptr;
        d.instanceActive = t != nullptr && t->active != 0;
        d.instanceScale = t != nullptr ? t->value : 0.0f;
        drawn->push_back(d);
        return false;
    }
    // Points into the list of the factory that made the material. It must be set before Begin, and
    // the factory must still exist when the material is drawn.
    std::vector<Drawn>* drawn = nullptr;
};

class ProbeFactory : public ZKTest::FakeFlverResourceFactory {
public:
    // Gives the same material type for every description and ties each one to the single list, so
    // draws of all the model's materials appear there in order.
    MdlMaterial* CreateMaterial(const Flver::FlverMaterialDesc&) override {
        auto* material = new ProbeMaterial;
        material->drawn = &drawn;
        return material;
    }
    std::vector<Drawn> drawn;
};

class RaveloRenderer : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        // The shader system is shared by the whole process, so the earlier one is kept and put
        // back in TearDown. The test's own is in place before the model and its materials are
        // loaded.
        m_previousShaders = AppFlverShaderSystem::Current();
        AppFlverShaderSystem::SetCurrent(&m_shaders);
        factory = std::make_unique<ProbeFactory>();
        ZKTest::Binder4Writer w;
        w.AddEntry("N:\\model\\o1000.flv", ZKTest::WriteFlver(ZKTest::MakeRichFlver()));
        // Kept in a member rather than a local, so the bytes the model is loaded from last as long
        // as the model does.
        m_binder = w.Build();
        m_model = std::make_unique<AppFlverModelData>(nullptr);
        ASSERT_TRUE(m_model->Load(u"o1000", factory.get(), m_binder.bytes.data(), m_binder.bytes.size()));
        flver = m_model->GetFlver(0);
    }
    void TearDown() override {
        // The order matters: the model goes before the factory that made its materials, and both
        // go before the base class takes the device down.
        m_model->Release();
        m_model.reset();
        // The factory's declaration cache lives on the device.
        factory.reset();
        AppFlverShaderSystem::SetCurrent(m_previousShaders);
        GraphicsDeviceTest::TearDown();
    }

    std::unique_ptr<ProbeFactory> factory;
    // Belongs to the loaded model and is valid only until TearDown releases it.
    Flver::FlverModelData* flver = nullptr;

private:
    AppFlverShaderSystem m_shaders;
    AppFlverShaderSystem* m_previousShaders = nullptr;
    ZKTest::Binder4File m_binder;
    std::unique_ptr<AppFlverModelData> m_model;
};

TEST_F(RaveloRenderer, SetsUpOverTheModelAndReleasesEverything) {
    RaveloSfxFlverModelRenderer renderer(ZKKR::GetDefaultHeap());
    EXPECT_EQ(renderer.GetOption(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(renderer.GetFlagBytes()[i], 1);
    ASSERT_TRUE(renderer.Initialize(nullptr, flver));
    ASSERT_NE(renderer.GetModelData(), nullptr);
    EXPECT_EQ(renderer.GetModelData()->GetFlver(0), flver);
    ASSERT_NE(renderer.GetControl(), nullptr);
    EXPECT_EQ(renderer.GetControl()->GetModelData(), renderer.GetModelData());
    ASSERT_NE(renderer.GetInstanceRecord(), nullptr);
    // The instance record starts as an identity with value 1, so a model drawn without rows of its
    // own is not changed by it.
    EXPECT_EQ(renderer.GetInstanceRecord()->value, 1.0f);
    EXPECT_EQ(renderer.GetInstanceRecord()->rows[1].y, 1.0f);
    // Answers 1 while there is a control to pass the state to, and 0 once Release has dropped it.
    EXPECT_EQ(renderer.SetModelState(0.5f), 1);
    // The lowest byte comes first: 0x04030201 gives 1 in the first flag and 4 in the last.
    renderer.SetFlags(0x04030201);
    EXPECT_EQ(renderer.GetFlagBytes()[0], 1);
    EXPECT_EQ(renderer.GetFlagBytes()[3], 4);

    renderer.Release();
    EXPECT_EQ(renderer.GetModelData(), nullptr);
    EXPECT_EQ(renderer.GetControl(), nullptr);
    EXPECT_EQ(renderer.GetInstanceRecord(), nullptr);
    EXPECT_EQ(renderer.SetModelState(0.5f), 0);

    // Without a model nothing is kept and nothing is drawn.
    EXPECT_FALSE(renderer.Initialize(nullptr, nullptr));
    EXPECT_EQ(renderer.GetModelData(), nullptr);
    GXDrawPassTestSupport::LoggingContext context;
    GXDrawExecContext exec(&context);
    // Drawing after a failed set-up must be harmless, since the renderer then has no control to
    // draw with.
    renderer.Draw(&exec, SfxModelInstanceRecord{});
    EXPECT_TRUE(factory->drawn.empty());
}

TEST_F(RaveloRenderer, TheExtentIsTheModelBoxAboutThePlacementsOrigin) {
    RaveloSfxFlverModelRenderer renderer(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(renderer.Initialize(nullptr, flver));
    const Vector4& low = flver->GetBoundsMin();
    const Vector4& high = flver->GetBoundsMax();
    // Twice the size, moved: the translation does not count.
    Matrix44 world = Matrix44::Identity();
    world.row[0].x = world.row[1].y = world.row[2].z = 2.0f;
    world.row[3] = Vector4{100.0f, 200.0f, 300.0f, 1.0f};
    Vector4 extent{};
    renderer.QueryModel(&extent, &world);
    // Each axis takes the larger distance from the origin to either side of the box, times the
    // scale. A side from -1 to 3 at scale 2 would give 6, and the movement by 100 adds nothing.
    EXPECT_FLOAT_EQ(extent.x, 2.0f * std::max(std::fabs(low.x), std::fabs(high.x)));
    EXPECT_FLOAT_EQ(extent.y, 2.0f * std::max(std::fabs(low.y), std::fabs(high.y)));
    EXPECT_FLOAT_EQ(extent.z, 2.0f * std::max(std::fabs(low.z), std::fabs(high.z)));
}

TEST_F(RaveloRenderer, ADrawHandsTheRecordToTheModelsMaterials) {
    RaveloSfxFlverModelRenderer renderer(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(renderer.Initialize(nullptr, flver));
    GXDrawPassTestSupport::LoggingContext context;
    GXDrawExecContext exec(&context);

    SfxModelInstanceRecord record;
    record.world.row[3] = Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    record.uOffset = 0.25f;
    record.vOffset = -0.5f;
    // Selector 3 reaches the material as blend override 5, so the selector is translated on the
    // way, not passed on as it is.
    record.blendSelector = 3;
    record.rowsGiven = 1;
    record.instanceScale = 2.0f;
    renderer.Draw(&exec, record);
    ASSERT_FALSE(factory->drawn.empty());
    // Refers to an element of the list, so it must not be used once the list is cleared further
    // down.
    const Drawn& given = factory->drawn.back();
    EXPECT_EQ(given.blendOverride, 5);
    EXPECT_EQ(given.textureOffsetSwitch, 1);
    // Exact comparison is right here because 0.25 and -0.5 have exact binary forms and should
    // arrive unchanged.
    EXPECT_EQ(given.textureOffset[0], 0.25f);
    EXPECT_EQ(given.textureOffset[1], -0.5f);
    EXPECT_TRUE(given.instanceActive);
    EXPECT_EQ(given.instanceScale, 2.0f);

    // No offsets, no rows, selector 0: no offset switch, identity rows, no blend override.
    factory->drawn.clear();
    renderer.Draw(&exec, SfxModelInstanceRecord{});
    ASSERT_FALSE(factory->drawn.empty());
    // 255 stands for no override, which keeps it apart from the real blend values such as the 5
    // above.
    EXPECT_EQ(factory->drawn.back().blendOverride, 255);
    EXPECT_EQ(factory->drawn.back().textureOffsetSwitch, 0);
    EXPECT_FALSE(factory->drawn.back().instanceActive);

    // No render context: nothing.
    factory->drawn.clear();
    // Uses the record that drew successfully before, so the null context is the only reason that
    // nothing is drawn.
    renderer.Draw(nullptr, record);
    EXPECT_TRUE(factory->drawn.empty());
}

}  // namespace RaveloSfxFlverModelRendererTest
