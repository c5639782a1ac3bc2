/*
 * Exercises what a FLVER material binds before its meshes are drawn: texture slots with their
 * samplers, parameters read from MTD definitions, the container that finds definitions by name,
 * and the shaders chosen in Begin. The fixture supplies a counting heap and a sampler table, which
 * it installs in the global ModelTextureSettings for the length of a test. The table keeps one
 * block on that heap, so a live count of 1 means that everything else was given back.
 */
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/MallocFace.h"
#include "Fixtures/MtdWriter.h"
#include "Framework/Source/Draw/Context/SamplerStateTable.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "KWLibBin/Mtd/MTDDocument.h"
#include "ModelTestSupport.h"
#include "Title/Source/Graphics/Model/FlverMaterial.h"
#include "Title/Source/Graphics/Model/MaterialData.h"
#include "Title/Source/Graphics/Model/MaterialParam.h"

using ModelTestSupport::FakeModelDC;
using ModelTestSupport::FakeShaderGroup;
using ModelTestSupport::RecordingContext;

namespace {

// The cast relies on zk_wchar being 16 bits wide like char16_t.
ZKTX::ZKWString W(const char16_t* text) { return ZKTX::ZKWString(reinterpret_cast<const zk_wchar*>(text)); }

// Stands for a texture that has a reference count but no device object. Tests create it on the
// stack and take a reference first, so releases by the slots cannot bring the count down to zero.
class NullTexture : public MdlTexture {
public:
    NullTexture() : MdlTexture(nullptr) {}
    Texture* GetTextureObject() const override { return nullptr; }
};

// Makes a depth bias for "g_DepthBias", a type-one selector for "g_TypeOne", else nothing.
class TestSolver : public MaterialParamSolver {
public:
    // Differs from a plain dummy only in its answer to SelectsTypeOne, which moves the material
    // type from 0 to 1.
    class TypeOne : public MaterialParamDummy {
    public:
        using MaterialParamDummy::MaterialParamDummy;
        bool SelectsTypeOne() const override { return true; }
    };
    MaterialParam* CreateTexmapParam(const MTD::MTDTexmapAccessorConst&, const MTD::MTDDocument&,
                                     ZKKR::ZKAllocator*) override {
        return nullptr;
    }
    MaterialParam* CreateParam(const MTD::MTDParamAccessorConst& param, const MTD::MTDDocument&,
                               ZKKR::ZKAllocator* allocator) override {
        MaterialParamValue value;
        // A definition value that cannot be read gives no parameter, the same result as an unknown
        // name.
        if (!value.Read(param)) return nullptr;
        if (value.name == W(u"g_DepthBias")) {
            // Takes the integer view of the first component, so the definition has to store the
            // value as an integer, as kS32 does.
            return MaterialParam::Create<MaterialParamDepthBias>(allocator, value.name,
                                                                 static_cast<zk_uint32>(value.components[0].i));
        }
        if (value.name == W(u"g_TypeOne")) return MaterialParam::Create<TypeOne>(allocator, value.name);
        return nullptr;
    }
};

// Writes a definition with one parameter that holds one value. The type text is "int" for kS32 and
// "float" for any other kind.
std::vector<std::uint8_t> MtdWith(const std::string& param, ZKTest::MtdParam::ValueKind kind, double value,
                                  const std::string& shader = "N:\\shader\\Skin.fx") {
    ZKTest::MtdDescription d;
    d.shader = shader;
    d.params.push_back({param, kind == ZKTest::MtdParam::kS32 ? "int" : "float", kind, {value}});
    return ZKTest::WriteMtd(d);
}

class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(table.Init(&heap));
        // Slots take their sampler table and quality from this global, so it must be set before
        // the first SetTexture. TearDown resets it before releasing the table, so it doesn't keep
        // pointing at a released one.
        ModelTextureSettings::Current() = ModelTextureSettings{&table, 16, 0};
    }
    void TearDown() override {
        ModelTextureSettings::Current() = ModelTextureSettings{};
        table.Release();
    }
    // Declared before the table and therefore destroyed after it, since the table's memory comes
    // from this heap.
    ZKTest::MallocFace heap{GetSystemHeapAllocator()};
    SamplerStateTable table;
};

TEST_F(MaterialTest, SlotSamplersFollowAddressCodesAnisotropyAndFilterSetting) {
    NullTexture texture;
    texture.AddRef();
    struct Case {
        zk_uint8 address[2];
        zk_uint32 u, v;
    };
    // Address codes 1 to 5 become modes 0 to 4, and 0 as well as the unknown 9 fall back to mode
    // 0. The pair {5, 2} thus gives 4 and 1.
    const Case cases[] = {{{0, 1}, 0, 0}, {{5, 2}, 4, 1}, {{3, 4}, 2, 3}, {{9, 0}, 0, 0}};
    for (const Case& c : cases) {
        FlverMaterialTextureSlots slots;
        slots.SetTexture(2, 0, &texture, nullptr, c.address);
        const auto& slot = slots.GetSlot(0);
        // Each slot prepares four samplers, one per quality step, which share addressing and
        // magnification. With the setting at 16, handle 1 allows an anisotropy of 2 and handle 3
        // one of 8.
        for (const SamplerStateDesc* h : slot.handles) {
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(h->AddressU(), c.u);
            EXPECT_EQ(h->AddressV(), c.v);
            EXPECT_EQ(h->AddressW(), 0u);
            EXPECT_EQ(h->MagFilter(), 2u);
        }
        EXPECT_EQ(slot.handles[0]->MinFilter(), 2u);
        EXPECT_EQ(slot.handles[0]->MaxAnisotropy(), 1u);
        EXPECT_EQ(slot.handles[3]->MinFilter(), 3u);
        EXPECT_EQ(slot.handles[1]->MaxAnisotropy(), 2u);
        EXPECT_EQ(slot.handles[3]->MaxAnisotropy(), 8u);
    }

    // The setting acts as an upper limit: at 1, the handles that otherwise allow more are held to
    // 1 as well.
    ModelTextureSettings::Current().anisotropy = 1;
    FlverMaterialTextureSlots low;
    low.SetTexture(0, 0, &texture, nullptr, nullptr);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(low.GetSlot(0).handles[i]->MaxAnisotropy(), 1u);

    // Filter settings 0 to 3 pick the handle of the same number, and 4 to 7 all pick handle 2.
    const int expected[] = {0, 1, 2, 3, 2, 2, 2, 2};
    for (int q = 0; q < 8; ++q) EXPECT_EQ(FlverMaterialTextureSlots::HandleIndexForFilter(q), expected[q]) << q;

    RecordingContext context;
    FakeModelDC parameters(&context);
    // Changed after the slot was filled, yet Bind uses handle 2, so the choice among the four is
    // made at bind time.
    ModelTextureSettings::Current().textureFilter = 7;
    low.Bind(&parameters);
    ASSERT_EQ(context.samplerDescs.size(), 1u);
    EXPECT_EQ(context.samplerDescs[0].second, low.GetSlot(0).handles[2]);
    EXPECT_EQ(texture.GetRefCount(), 2);  // ours and the one slot still alive; the others gave theirs back
}

TEST_F(MaterialTest, SlotSamplersGoIntoTheRunningDrawSystemsTable) {
    plat::d3d9::testing::Reset();
    NullTexture texture;
    texture.AddRef();
    {
        DrawSystem system;
        DrawSystemCreationParams params;
        params.width = 64;
        params.height = 64;
        params.windowed = 1;
        ASSERT_TRUE(system.Initialize(params));
        SamplerStateTable* running = system.GetSamplerStateTable();
        FlverMaterialTextureSlots slots;
        slots.SetTexture(0, 0, &texture, nullptr, nullptr);
        for (const SamplerStateDesc* h : slots.GetSlot(0).handles) {
            ASSERT_NE(h, nullptr);
            // Looking up an equal description in the table returns the same pointer, which shows
            // that the handle came from this table. The table in the settings stays empty while a
            // draw system is running.
            EXPECT_EQ(running->GetHandle(*h), h);
        }
        EXPECT_EQ(table.GetCount(), 0);
        system.Finalize();
    }
    plat::d3d9::testing::Reset();
}

TEST_F(MaterialTest, SlotsReplaceRemoveAndBindTransformsThroughOneScatteredCall) {
    NullTexture a, b;
    a.AddRef();
    b.AddRef();
    FlverMaterialTextureSlots slots;
    const zk_float32 scale[2] = {2.0f, 0.5f};
    slots.SetTexture(16, 0, &a, nullptr, nullptr);  // ignored
    slots.SetTexture(1, 0, &a, scale, nullptr);
    slots.SetTexture(3, 2, &b, nullptr, nullptr);
    // Sampler 1 already has a slot, so the count stays at 2. A null scale means no change, not a
    // reset to 1.
    slots.SetTexture(1, 1, &b, nullptr, nullptr);  // replaces texture and type, keeps the scale
    ASSERT_EQ(slots.GetCount(), 2u);
    // Only the test's own reference to a is left, because the replaced slot released it. b has the
    // test's reference and one for each of its two slots.
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(b.GetRefCount(), 3);
    EXPECT_EQ(slots.GetSlot(0).scale[0], 2.0f);
    EXPECT_EQ(slots.GetTexture(5), nullptr);

    RecordingContext context;
    FakeModelDC parameters(&context);
    // The register is this base plus the sampler number, so samplers 1 and 3 write registers 11
    // and 13. Both masks are indexed by sampler, too.
    parameters.textureTransformRegister = 10;
    parameters.textureTransformMask = 1u << 1 | 1u << 3;
    parameters.textureReplaceMask = 1u << 3;
    parameters.textureOffsets[1][0] = 1.0f;
    parameters.textureOffsets[3][1] = 0.25f;
    slots.Bind(&parameters);
    ASSERT_EQ(context.scattered.size(), 2u);
    EXPECT_EQ(context.scattered[0].reg, 11u);
    // The first two values are the scale, the last two the offset. (1 - scale) / 2 keeps the
    // texture centred: -0.5 for scale 2 and 0.25 for scale 0.5. The user offset is multiplied by
    // the scale, so 1.0 adds 2.0 to the first.
    EXPECT_EQ(context.scattered[0].v, (std::vector<zk_float32>{2.0f, 0.5f, -0.5f + 2.0f, 0.25f}));
    EXPECT_EQ(context.scattered[1].reg, 13u);
    EXPECT_EQ(context.scattered[1].v, (std::vector<zk_float32>{1.0f, 1.0f, 0.0f, 0.25f}));

    context.textures.clear();
    // Bit 2 admits only slots of texture type 2. That is sampler 3; sampler 1 was switched to type
    // 1 above.
    parameters.textureTypeMask = 1 << 2;
    parameters.textureTransformRegister = -1;
    slots.Bind(&parameters);
    ASSERT_EQ(context.textures.size(), 1u);
    EXPECT_EQ(context.textures[0].first, 3);

    // A null texture removes the slot and the remaining one moves up to index 0. For a sampler
    // without a slot, such as 7 below, the same call throws.
    slots.SetTexture(1, 0, nullptr, nullptr, nullptr);
    ASSERT_EQ(slots.GetCount(), 1u);
    EXPECT_EQ(slots.GetSlot(0).sampler, 3u);
    EXPECT_EQ(b.GetRefCount(), 2);
    EXPECT_ANY_THROW(slots.SetTexture(7, 0, nullptr, nullptr, nullptr));
}

TEST_F(MaterialTest, ParametersApplyDepthBiasAndRenderStatesAndConstants) {
    RecordingContext context;
    FakeModelDC parameters(&context);
    MaterialParamDepthBias bias(W(u"b"), 16777215u);
    bias.Apply(&context, &parameters, nullptr);
    ASSERT_EQ(context.renderStates.size(), 2u);
    EXPECT_EQ(context.renderStates[0].first, 56);
    // Render states carry 32-bit integers, so the float is passed by its bits and has to be cast
    // back here. State 55 is minus a tenth of the value: 16777215 gives -1677721.5.
    EXPECT_FLOAT_EQ(std::bit_cast<zk_float32>(context.renderStates[0].second), -2.0f);
    EXPECT_EQ(context.renderStates[1].first, 55);
    EXPECT_FLOAT_EQ(std::bit_cast<zk_float32>(context.renderStates[1].second), -1677721.5f);

    context.renderStates.clear();
    // An index of -1 means there is no state to set, and Apply does nothing.
    MaterialParamRenderState none(W(u"r"), -1, 5), some(W(u"r"), 22, 5);
    none.Apply(&context, &parameters, nullptr);
    some.Apply(&context, &parameters, nullptr);
    EXPECT_EQ(context.renderStates, (std::vector<std::pair<zk_int32, zk_uint32>>{{22, 5}}));

    // Integer components are converted to floats and the unused ones filled with zero, so two
    // values still make a full register. Of the two parameters below, the one built with 1 uploads
    // the constant and the one built with 2 does not.
    MaterialParamValue ints;
    ints.componentType = 0;
    ints.componentCount = 2;
    ints.components[0].i = 3;
    ints.components[1].i = -4;
    MaterialParamConstant pixel(W(u"c"), 1, 7, ints);
    MaterialParamConstant other(W(u"c"), 2, 7, ints);
    pixel.Apply(&context, &parameters, nullptr);
    other.Apply(&context, &parameters, nullptr);
    ASSERT_EQ(context.constants.size(), 1u);
    EXPECT_EQ(context.constants[0].reg, 7u);
    EXPECT_EQ(context.constants[0].v, (std::vector<zk_float32>{3.0f, -4.0f, 0.0f, 0.0f}));

    // The clone is allocated from the given heap and carries the converted floats. Destroy must
    // return that block for the live count to drop back to 1.
    MaterialParam* copy = pixel.Clone(&heap);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<MaterialParamConstant*>(copy)->components[1], -4.0f);
    MaterialParam::Destroy(copy);
    EXPECT_EQ(heap.live, 1);  // the sampler table's block
}

TEST_F(MaterialTest, DefinitionValuesKeepTheirRawBytes) {
    ZKTest::MtdDescription d;
    d.params.push_back({"g_Bytes", "bool3", ZKTest::MtdParam::kU8, {1, 0, 200}});
    d.params.push_back({"g_Ints", "int2", ZKTest::MtdParam::kS32, {-5, 6}});
    const auto bytes = ZKTest::WriteMtd(d);
    MTD::MTDDocument document;
    ASSERT_TRUE(document.Load(bytes.data(), bytes.size()));
    MaterialParamValue value;
    ASSERT_TRUE(value.Read(document.GetParam(0)));
    EXPECT_EQ(value.componentCount, 3);
    EXPECT_EQ(value.componentType, 0);
    // Each byte is widened without a sign, so 200 stays 200 and does not become -56.
    EXPECT_EQ(value.components[2].i, 200);
    EXPECT_EQ(value.components[1].i, 0);
    // The same object is read into again; name and components are those of the second parameter
    // afterwards.
    ASSERT_TRUE(value.Read(document.GetParam(1)));
    EXPECT_EQ(value.components[0].i, -5);
    EXPECT_EQ(value.name, W(u"g_Ints"));
}

TEST_F(MaterialTest, ContainerKeysCaseInsensitiveFirstLoadedWinsAndSkipsOtherFiles) {
    TestSolver solver;
    ZKTest::Binder4Writer writer;
    writer.AddEntry("N:\\mtd\\Skin.mtd", MtdWith("g_DepthBias", ZKTest::MtdParam::kS32, 100));
    // Has the same key as the entry before it once case is ignored, so it is dropped, and the
    // value found later is 100, not 200.
    writer.AddEntry("N:\\mtd\\SKIN.MTD", MtdWith("g_DepthBias", ZKTest::MtdParam::kS32, 200));
    // Holds a valid definition, so only its extension keeps it out. The next entry has the right
    // extension but cannot be parsed. That leaves two of the five entries.
    writer.AddEntry("N:\\mtd\\Other.txt", MtdWith("g_DepthBias", ZKTest::MtdParam::kS32, 1));
    writer.AddEntry("N:\\mtd\\Broken.mtd", ZKTest::Bytes{1, 2, 3});
    writer.AddEntry("N:\\mtd\\Typed.Mtd", MtdWith("g_TypeOne", ZKTest::MtdParam::kF32, 1));
    const ZKTest::Binder4File binder = writer.Build();
    BinderMemoryReader reader(nullptr);
    ASSERT_TRUE(reader.Open(binder.bytes.data(), static_cast<zk_uint32>(binder.bytes.size())));
    {
        MaterialDataContainer container(&heap);
        EXPECT_EQ(container.LoadFromBinder(reader, &solver, false), 2);
        EXPECT_EQ(container.GetCount(), 2u);
        // The lookup ignores directory, extension and case; a bare name such as "typed" works as
        // well.
        MaterialData* skin = container.Find(W(u"c:\\anything\\sKiN.mtd"));
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->GetName(), W(u"Skin"));
        EXPECT_EQ(skin->GetShaderName(), W(u"Skin"));
        ASSERT_EQ(skin->GetParams().size(), 1u);
        EXPECT_EQ(static_cast<MaterialParamDepthBias*>(skin->GetParams()[0])->value, 100u);
        EXPECT_EQ(container.Find(W(u"Other")), nullptr);
        EXPECT_EQ(container.Find(W(u"Broken")), nullptr);

        // Material types: 0 without data, 1 for a type-one parameter, 4 with flag 1 as well.
        MaterialData* typed = container.Find(W(u"typed"));
        ASSERT_NE(typed, nullptr);
        FlverMaterial material(&heap, W(u"m"));
        EXPECT_EQ(material.GetMaterialType(), 0);
        material.SetMaterialData(typed);
        EXPECT_EQ(material.GetMaterialType(), 1);
        material.flags[1] = 1;
        // The data is set again after the flag has changed, before the type is read. Flag 1
        // without a type-one parameter gives 3, and without any data the type is 0 even though the
        // flag is still set.
        material.SetMaterialData(typed);
        EXPECT_EQ(material.GetMaterialType(), 4);
        material.SetMaterialData(skin);
        EXPECT_EQ(material.GetMaterialType(), 3);
        material.SetMaterialData(nullptr);
        EXPECT_EQ(material.GetMaterialType(), 0);
    }
    EXPECT_EQ(heap.live, 1);
}

TEST_F(MaterialTest, BeginBindsShadersAndParametersOrRefuses) {
    TestSolver solver;
    const auto bytes = MtdWith("g_DepthBias", ZKTest::MtdParam::kS32, 0);
    MaterialData* data = MaterialData::Create(&heap);
    data->AddRef();
    ASSERT_TRUE(data->Parse(bytes.data(), static_cast<zk_uint32>(bytes.size()), &solver));
    const ZKTest::Bytes junk{0, 1, 2};
    // A failed parse keeps what was read before: the depth bias from the first parse is still
    // applied by Begin further down.
    EXPECT_FALSE(data->Parse(junk.data(), 3, &solver));

    RecordingContext context;
    FakeModelDC parameters(&context);
    FlverMaterial material(&heap, W(u"m"));
    EXPECT_FALSE(material.Begin(1, &parameters));  // no shader group
    FakeShaderGroup group, replacement;
    material.SetShaderGroup(&group);
    material.SetMaterialData(data);
    ASSERT_TRUE(material.Begin(2, &parameters));
    EXPECT_EQ(group.variants, std::vector<zk_int32>{2});
    // The pixel shader is set before the vertex shader, and the variant number reaches the group
    // unchanged.
    EXPECT_EQ(context.shaders, (std::vector<const void*>{group.pair.pixelShader, group.pair.vertexShader}));
    EXPECT_EQ(context.renderStates.size(), 2u);  // the depth bias applied

    // An override in the parameters takes precedence over the material's own group. It is asked
    // for a variant, but a pair without a pixel shader makes Begin refuse.
    parameters.shaderGroupOverride = &replacement;
    replacement.pair.pixelShader = nullptr;
    EXPECT_FALSE(material.Begin(0, &parameters));
    EXPECT_EQ(replacement.variants.size(), 1u);

    // End clears both cull switches, so settings made during one material's run do not carry over
    // to the next.
    parameters.mirrorCull = parameters.noCull = 1;
    material.End(&parameters);
    EXPECT_EQ(parameters.mirrorCull, 0);
    EXPECT_EQ(parameters.noCull, 0);
    // Makes the material release its reference, so that the Unref below is the last one and frees
    // the data.
    material.SetMaterialData(nullptr);
    EXPECT_EQ(data->Unref(), 0);
    EXPECT_EQ(heap.live, 1);
}

}  // namespace
