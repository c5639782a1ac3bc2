/*
 * Feeds a material with extension chains and definition files built in memory, then checks its
 * parameters and what a draw records. Begin decides whether the material draws and, if so, emits
 * constants and render states into a recording context; End follows a Begin that returned true.
 * Inputs such as time, group mask and pass flags reach the material through the draw context.
 * Blend, alpha reference and remapping rules are also tested directly on their parameter objects.
 * Appearance rows come from tables attached to a shader system, which the flicker curve reads.
 */
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/MallocFace.h"
#include "Fixtures/MaterialChainBuilder.h"
#include "Fixtures/MtdWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/Graphics/Model/ModelTestSupport.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/AppMaterialParamHairSpecular.h"

namespace AppFlverMaterialTest {

using ModelTestSupport::FakeShaderGroup;
using ModelTestSupport::RecordingContext;
using ZKTest::MaterialChainBuilder;

// Member order matters: the heap is built before the material that takes its address and is
// destroyed after it, and the same holds for the context and the draw context.
class AppMaterialTest : public ::testing::Test {
protected:
    AppMaterialTest() : material(&heap, ZKTX::ZKWString(u"m")) { material.SetShaderGroup(&group); }
    bool Walk(const std::vector<zk_uint8>& chain) { return material.SetExtendedChain(chain.data(), chain.size()); }
    AppMaterialParams& P() { return material.Params(); }
    // Compares the register number alone and returns the first match, so after two draws the
    // earlier value is found. The pointer leads into the recorder's list; use it before recording
    // more.
    const RecordingContext::Constant* FindPS(zk_uint32 reg) const {
        for (const auto& c : context.constants)
            if (c.reg == reg) return &c;
        return nullptr;
    }

    ZKTest::MallocFace heap{GetSystemHeapAllocator()};
    FakeShaderGroup group;
    AppFlverMaterial material;
    RecordingContext context;
    AppFlverModelDC dc{&context};
};

// A chain of one type-0 record. Its words are group index, flag bits, distance class and the free
// byte, which is 7 here.
std::vector<zk_uint8> TypeZero(std::uint32_t groupIndex, std::uint32_t flagBits, std::uint8_t distance) {
    MaterialChainBuilder b;
    b.Record(0).Word(groupIndex).Word(flagBits).Word(distance).Word(7);
    return b.Build();
}

TEST_F(AppMaterialTest, TypeZeroEndsTheChainAndClampsTheDistanceClass) {
    MaterialChainBuilder b;
    // 0x1F sets the five low bits, for the five flags expected below. The distance word 9 is above
    // the top class and comes back as 6.
    b.Record(0).Word(40).Word(0x1F).Word(9).Word(7);
    b.Record(2).Float(3.0f).Float(4.0f);
    ASSERT_TRUE(Walk(b.Build()));
    EXPECT_EQ(P().groupIndex, 40);
    EXPECT_EQ(P().distanceClass, 6);
    EXPECT_EQ(P().freeByte, 7);
    EXPECT_EQ(material.GetTypeSlot(), 7);
    EXPECT_TRUE(P().stencilRef2 && P().shadowMarkA && P().noShadowDepth && P().shadowMarkB && P().noPass2000);
    EXPECT_FALSE(P().Has(2));  // after the type-0 record
    EXPECT_EQ(P().uvFactor[0], 1.0f);
    // A null chain is refused through the result, whereas a chain with a faulty offset is accepted
    // up to the fault.
    EXPECT_FALSE(material.SetExtendedChain(nullptr, 0));
}

TEST_F(AppMaterialTest, RecordsFillTheirBlocksAndUnknownTypesAreSkipped) {
    MaterialChainBuilder b;
    b.Record(2).Float(3.0f).Float(4.0f);
    // Eight floats fill entries 0 to 7 of the block; the block is longer, and the entries after
    // them keep their defaults.
    b.Record(4, 100).Float(1).Float(2).Float(3).Float(4).Float(5).Float(6).Float(7).Float(8);
    b.Record(107).Float(9).Float(9);  // not a scroll record: skipped like any unknown type
    b.Record(55).Word(0);
    // The slot is the type minus 100, so 101 fills slot 1 and sets mask bit 1. The last three
    // words are columns 3, rows 4 and random 1.
    b.Record(101, 102).Float(0.5f).Float(0.25f).Float(2.0f).Word(3).Word(4).Word(1);
    b.Record(0x7FFFFFFF);
    b.Record(9).Float(5).Float(6);  // past the end marker
    ASSERT_TRUE(Walk(b.Build()));
    EXPECT_TRUE(P().Has(2));
    EXPECT_EQ(P().uvFactor[1], 4.0f);
    ASSERT_TRUE(P().Has(4));
    ASSERT_NE(P().blockB, nullptr);
    EXPECT_EQ(P().blockB[7], 8.0f);
    // A version-100 record leaves the later entries at their defaults.
    EXPECT_FLOAT_EQ(P().blockB[8], 0.02f);
    EXPECT_FLOAT_EQ(P().blockB[18], 0.3f);
    EXPECT_EQ(P().scrollMask, 1u << 1);
    EXPECT_EQ(P().scroll[1].columns, 3);
    EXPECT_EQ(P().scroll[1].random, 1);
    // Slot 7 exists in the array, but the 9s of the type-107 record must not have reached it.
    EXPECT_EQ(P().scroll[7].speedU, 0.0f);
    EXPECT_FALSE(P().Has(9));
}

TEST_F(AppMaterialTest, ChainWalkStopsAtOffsetsThatDoNotMoveForwardOrLeaveTheChain) {
    struct Case {
        const char* what;
        std::uint32_t next;
    };
    // Each chain: a type-2 record with the faulty next offset, then a type-9 record that must
    // never be read through it.
    for (const Case& c : {Case{"zero", 0}, Case{"past the end", 1000}, Case{"into the next record's middle", 0xFFFFFFF0u}}) {
        // A fresh material for each case, so that a block set by an earlier chain cannot satisfy
        // or spoil the checks.
        AppFlverMaterial m(&heap, ZKTX::ZKWString(u"m"));
        MaterialChainBuilder b;
        // 0xFFFFFFF0 is 16 short of wrapping in 32 bits: added to an offset at that width it would
        // land before it, and a bounds check made after the addition could pass.
        b.Record(2).Float(3.0f).Float(4.0f).Next(c.next);
        b.Record(9).Float(5).Float(6);
        const auto chain = b.Build();
        // A bad offset ends the walk without failing it: what was read before it stays set and the
        // result is still true.
        EXPECT_TRUE(m.SetExtendedChain(chain.data(), chain.size())) << c.what;
        EXPECT_TRUE(m.Params().Has(2)) << c.what;
        EXPECT_FALSE(m.Params().Has(9)) << c.what;
    }
    // A record cut short by the chain's end sets nothing, and the walk reads no byte past it.
    MaterialChainBuilder cut;
    // The record supplies one float where its version calls for more. The block must stay null
    // rather than be left partly filled.
    cut.Record(4, 104).Float(1);
    auto chain = cut.Build();
    EXPECT_TRUE(Walk(chain));
    EXPECT_FALSE(P().Has(4));
    EXPECT_EQ(P().blockB, nullptr);
}

TEST_F(AppMaterialTest, SetExtensionTakesABoundedView) {
    const auto chain = TypeZero(3, 0, 2);
    // The view carries the length with the pointer, which gives the walk its bound. It does not
    // own the bytes, so the chain has to outlive the call.
    AppMaterialChainView view{chain.data(), chain.size()};
    EXPECT_EQ(material.SetExtension(&view), 1);
    EXPECT_EQ(P().groupIndex, 3);
    EXPECT_EQ(material.SetExtension(nullptr), 0);
}

TEST_F(AppMaterialTest, GroupMaskDistanceAndPassFlagsDecideWhetherTheMaterialDraws) {
    // Group 40 lies beyond 32 bits, so a mask or shift cut to that width would lose it. The two
    // flag bits matter only to the pass loop at the end.
    ASSERT_TRUE(Walk(TypeZero(40, 0x4 | 0x10, 3)));
    dc.groupMask = 0;
    EXPECT_FALSE(material.Begin(0, &dc));
    dc.groupMask = zk_uint64{1} << 40;
    EXPECT_TRUE(material.Begin(0, &dc));
    material.End(&dc);
    // Every group but 40 is enabled, so the material's own bit is what counts and not a non-zero
    // mask.
    dc.groupMask = ~(zk_uint64{1} << 40);
    EXPECT_FALSE(material.Begin(0, &dc));

    dc.groupMask = ~zk_uint64{0};
    // The limit is inclusive: class 3 is refused at a minimum of 4 and drawn at a minimum of 3.
    dc.minDistanceClass = 4;
    EXPECT_FALSE(material.Begin(0, &dc));
    dc.minDistanceClass = 3;
    EXPECT_TRUE(material.Begin(0, &dc));
    material.End(&dc);
    for (zk_uint32 flag : {0x1000u, 0x2000u}) {
        // Group mask and distance already pass here, and the flag is assigned rather than added,
        // so each of the two flags must refuse the draw alone.
        dc.appFlags = flag;
        EXPECT_FALSE(material.Begin(0, &dc)) << flag;
    }
}

TEST_F(AppMaterialTest, StencilMarkingUsesReferenceTwoUnlessFlaggedOtherwise) {
    dc.appFlags = 4 | 2;
    ASSERT_TRUE(material.Begin(0, &dc));
    EXPECT_EQ(dc.depthMode, 1);
    // Searched from the back because the last write to a state is the one in force. No chain was
    // walked in this test, and the reference written is 1.
    auto ref = std::find_if(context.renderStates.rbegin(), context.renderStates.rend(),
                            [](auto& s) { return s.first == 12; });
    ASSERT_NE(ref, context.renderStates.rend());
    EXPECT_EQ(ref->second, 1u);
    material.End(&dc);
    EXPECT_EQ(context.renderStates.back(), (std::pair<zk_int32, zk_uint32>(9, 0)));
}

TEST_F(AppMaterialTest, ApplicationConstantsFromTheChain) {
    MaterialChainBuilder b;
    b.Record(2).Float(2.0f).Float(4.0f);
    b.Record(9).Float(5).Float(6);
    b.Record(11).Word(4).Word(2).Float(1.0f);
    ASSERT_TRUE(Walk(b.Build()));
    dc.time = 0.3f;  // phase 0.3 of 8 frames: frame 2, next 3, blend 0.4
    ASSERT_TRUE(material.Begin(0, &dc));
    const auto* uv = FindPS(43);
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(uv->v, (std::vector<zk_float32>{2.0f, 4.0f, -1.0f, -1.5f}));
    ASSERT_NE(FindPS(56), nullptr);
    EXPECT_EQ(FindPS(56)->v, (std::vector<zk_float32>{5, 6, 0, 0}));
    const auto* sheet = FindPS(106);
    const auto* next = FindPS(107);
    ASSERT_TRUE(sheet && next);
    // Eight frames stand in 4 columns and 2 rows. Phase 0.3 * 8 = 2.4 gives frame 2, column 2 of
    // row 0, so the offsets are 2/4 = 0.5 and 0. Frame 3 starts at 3/4 = 0.75.
    EXPECT_FLOAT_EQ(sheet->v[2], 0.5f);
    EXPECT_FLOAT_EQ(sheet->v[3], 0.0f);
    EXPECT_FLOAT_EQ(next->v[0], 0.75f);
    // The blend is what remains of 2.4 after the whole frame is taken off; that subtraction
    // magnifies rounding, hence the wider tolerance.
    EXPECT_NEAR(next->v[2], 0.4f, 1e-5f);
}

TEST(AppMaterialParams, AlphaReferenceOfZeroNeverDiscards) {
    RecordingContext context;
    AppFlverModelDC dc(&context);
    AppMaterialParamBlendMode blend(1);
    AppMaterialParamAlphaRef zero(0.0f, 0.0f);
    // The third component of the constant comes from this linked blend object, so the link has to
    // be made before Apply.
    zero.SetBlendMode(&blend);
    dc.appFlags = 0x100;
    zero.Apply(&context, &dc, &dc);
    ASSERT_EQ(context.constants.size(), 1u);
    EXPECT_EQ(context.constants[0].reg, 15u);
    // With flag 0x100 the reference travels as a shader constant. Zero is sent as -100, below any
    // alpha from 0 to 1, so a comparison against it cannot reject a pixel.
    EXPECT_EQ(context.constants[0].v, (std::vector<zk_float32>{-100.0f, 0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(context.renderStates.back(), (std::pair<zk_int32, zk_uint32>(3, 0)));

    // Fixed-function: a zero reference turns alpha testing off; another sets the reference.
    context.renderStates.clear();
    dc.appFlags = 0;
    zero.Apply(&context, &dc, &dc);
    EXPECT_EQ(context.renderStates, (std::vector<std::pair<zk_int32, zk_uint32>>{{3, 0}}));
    AppMaterialParamAlphaRef half(128.0f, 0.0f);
    // A scale of 255 leaves the reference as it is: 128 stays 128. State 3, the alpha test switch,
    // is turned on last, once the reference is in place.
    dc.alphaScale = 255;
    context.renderStates.clear();
    half.Apply(&context, &dc, &dc);
    EXPECT_EQ(context.renderStates, (std::vector<std::pair<zk_int32, zk_uint32>>{{4, 128}, {5, 6}, {3, 1}}));
}

TEST(AppMaterialParams, BlendModeRemapsByClass) {
    struct Case {
        zk_int32 blendClass, mode, expected;
    };
    // Class 0 keeps the mode. Class 1 raises 0 to 1, class 2 turns 1, 6 and 7 into 2, and class 3
    // turns 0 and 5 into 3. Mode 4 passes through classes 1 and 2 unchanged.
    for (const Case& c : {Case{0, 6, 6}, Case{1, 0, 1}, Case{1, 4, 4}, Case{2, 6, 2}, Case{2, 7, 2}, Case{2, 1, 2},
                          Case{2, 4, 4}, Case{3, 0, 3}, Case{3, 5, 3}})
        EXPECT_EQ(AppMaterialParamBlendMode::Remap(c.blendClass, c.mode), c.expected) << c.blendClass << "/" << c.mode;

    // Mode 6 in class 2 sets exactly what mode 2 sets, and restores what it saved.
    for (zk_uint32 flags : {0u, 2u, 0x200u}) {
        RecordingContext six, two;
        AppFlverModelDC a(&six), b(&two);
        a.blendClass = b.blendClass = 2;
        a.appFlags = b.appFlags = flags;
        AppMaterialParamBlendMode m6(6), m2(2);
        m6.Apply(&six, &a, &a);
        m6.Unapply(&six, &a, &a);
        m2.Apply(&two, &b, &b);
        m2.Unapply(&two, &b, &b);
        // Compared after Unapply, so the states written on the way out have to match as well as
        // those written on the way in.
        EXPECT_EQ(six.renderStates, two.renderStates) << flags;
        EXPECT_EQ(a.depthMode, b.depthMode) << flags;
    }
    // These queries receive no draw context, so they judge the mode as written: 6 counts as type
    // two even though class 2 would draw it as mode 2.
    EXPECT_TRUE(AppMaterialParamBlendMode(6).SelectsTypeTwo());
    EXPECT_TRUE(AppMaterialParamBlendMode(5).SelectsTypeOne());
    EXPECT_FALSE(AppMaterialParamBlendMode(1).SelectsTypeOne());
}

// Records the saves and restores of render states.
class StackContext : public RecordingContext {
public:
    // Neither override forwards to the base class; the list keeps just the order and the state
    // index.
    void PushRenderState(zk_int32 i) override { stack.push_back("push " + std::to_string(i)); }
    void PopRenderState(zk_int32 i) override { stack.push_back("pop " + std::to_string(i)); }
    std::vector<std::string> stack;
};

// Materials of one definition share its blend object, and render tasks draw them at once: each
// draw restores the states it saved itself, whatever another draw saved in between.
TEST(AppMaterialParams, BlendModeRestoresWhatItsOwnDrawSaved) {
    AppMaterialParamBlendMode shared(3);
    StackContext first, second;
    AppFlverModelDC a(&first), b(&second);
    a.appFlags = 0x800;  // saves colour writes of target 0
    b.appFlags = 0;      // mode 3: saves those of target 1
    shared.Apply(&first, &a, &a);
    shared.Apply(&second, &b, &b);
    // Both draws have applied before either one restores. If the shared object remembered the
    // saved index itself, the second Apply would replace 57 with 58 and this call would pop the
    // wrong state.
    shared.Unapply(&first, &a, &a);
    shared.Unapply(&second, &b, &b);
    EXPECT_EQ(first.stack, (std::vector<std::string>{"push 57", "push 8", "pop 8", "pop 57"}));
    EXPECT_EQ(second.stack, (std::vector<std::string>{"push 58", "push 8", "pop 8", "pop 58"}));
    EXPECT_EQ(a.depthMode, 1);
    EXPECT_EQ(b.depthMode, 2);

    // Separate-alpha draws switch it off again; an opaque draw saves nothing.
    AppMaterialParamBlendMode opaque(0);
    StackContext third;
    AppFlverModelDC c(&third);
    c.appFlags = 2;
    opaque.Apply(&third, &c, &c);
    opaque.Unapply(&third, &c, &c);
    EXPECT_TRUE(third.stack.empty());
    // State 26 is reset because of flag 2, independently of the blend mode: mode 0 pushed nothing,
    // so there is nothing to pop.
    EXPECT_EQ(third.renderStates.back(), (std::pair<zk_int32, zk_uint32>(26, 0)));
}

TEST_F(AppMaterialTest, SolverMakesTheApplicationParametersAndFeatures) {
    ZKTest::MtdDescription d;
    // Feature flags come from two sources: cloth and IBL from parts of this file name, mirror from
    // the bool parameter below.
    d.shader = "N:\\shader\\Flver_ColDifSpcClothIbl.fx";
    d.params.push_back({"g_BlendMode", "int", ZKTest::MtdParam::kS32, {6}});
    d.params.push_back({"g_AlphaRef", "int2", ZKTest::MtdParam::kS32, {0, 0}});
    d.params.push_back({"g_SpecularPower", "float", ZKTest::MtdParam::kF32, {12}});
    d.params.push_back({"g_FeatureMirror", "bool", ZKTest::MtdParam::kU8, {1}});
    d.params.push_back({"g_Unknown", "float", ZKTest::MtdParam::kF32, {1}});
    const auto bytes = ZKTest::WriteMtd(d);
    AppMtdMaterialParamSolver solver;
    MaterialData* data = MaterialData::Create(&heap);
    // The test holds its own reference and gives it back last, after the material has been
    // detached from the data.
    data->AddRef();
    ASSERT_TRUE(data->Parse(bytes.data(), static_cast<zk_uint32>(bytes.size()), &solver));
    // Five entries went in; g_Unknown makes no parameter and does not fail the parse.
    EXPECT_EQ(data->GetParams().size(), 4u);
    auto* specular = dynamic_cast<AppMaterialParamSpecular*>(data->FindParam(u"g_SpecularPower"));
    ASSERT_NE(specular, nullptr);
    EXPECT_EQ(specular->power, 12.0f);
    // The definition gives only the power, so the reflectance is the parameter's default.
    EXPECT_FLOAT_EQ(specular->baseReflectance, 0.04f);
    material.SetMaterialData(data);
    EXPECT_EQ(material.GetFlagWord(), AppFlverMaterial::kCloth | AppFlverMaterial::kIbl | AppFlverMaterial::kMirror);
    EXPECT_EQ(material.GetFlag(0), 1);
    // The alpha reference found its blend object: blendOn in PS 15.
    dc.appFlags = 0x100;
    ASSERT_TRUE(material.Begin(0, &dc));
    const auto* ps15 = FindPS(15);
    ASSERT_NE(ps15, nullptr);
    // The same constant as with a hand-linked blend object, but here the parse made the link. Mode
    // 6 is a blending mode, hence the 1.
    EXPECT_EQ(ps15->v, (std::vector<zk_float32>{-100.0f, 0.0f, 1.0f, 0.0f}));
    material.End(&dc);
    material.SetMaterialData(nullptr);
    data->Unref();
}

TEST(AppMaterialDistance, DrawLimitIsTheSystemsDistanceOfTheClass) {
    ZKTest::MallocFace heap{GetSystemHeapAllocator()};
    AppFlverShaderSystem system;
    AppFlverMaterial m(&heap, ZKTX::ZKWString(u"m"));
    m.SetShaderSystem(&system);
    const auto chain = TypeZero(0, 0, 3);
    ASSERT_TRUE(m.SetExtendedChain(chain.data(), chain.size()));
    // The chain supplies only class 3; the distance of 20 comes from the system, which must be set
    // on the material first.
    EXPECT_EQ(m.GetDrawLimit(), 20.0f);
}

// Packs three floats in the order scale, low, high as 12 raw bytes in the host's byte order. The
// flicker curve is read from rows of this layout.
ZKTest::ParamTableRow CurveRow(zk_uint32 id, zk_float32 scale, zk_float32 low, zk_float32 high) {
    ZKTest::ParamTableRow row;
    row.id = id;
    for (zk_float32 f : {scale, low, high}) {
        zk_uint8 b[4];
        std::memcpy(b, &f, 4);
        row.data.insert(row.data.end(), b, b + 4);
    }
    return row;
}

TEST(AppAppearanceRows, RowsOnlyFromAttachedLoadedTables) {
    AppFlverShaderSystem system;
    EXPECT_EQ(system.GetEmissiveRow(5).data, nullptr);  // no tables attached
    ZKTest::ParamTableDescription d;
    d.rows = {CurveRow(5, 1, 2, 3)};
    const auto file = ZKTest::WriteParamTable(d);
    AppChrAppearanceTables tables;
    tables.emissive.SetData(file.bytes.data(), file.bytes.size());
    system.SetAppearanceTables(&tables);
    const AppAppearanceRow row = system.GetEmissiveRow(5);
    ASSERT_NE(row.data, nullptr);
    // The row points into the file's own bytes, not into a copy, so the buffer must outlive the
    // tables and any row taken from them.
    EXPECT_EQ(row.data, file.bytes.data() + file.dataOffsets[0]);
    // The size reaches from the row's data to the end of the file. It bounds a read and does not
    // tell the length of the row's own fields.
    EXPECT_EQ(row.size, file.bytes.size() - file.dataOffsets[0]);
    EXPECT_EQ(system.GetEmissiveRow(6).data, nullptr);    // no such row
    EXPECT_EQ(system.GetWetAspectRow(5).data, nullptr);   // that table is not loaded
    EXPECT_EQ(system.GetPhantomRow(5).data, nullptr);
    system.SetAppearanceTables(nullptr);
    EXPECT_EQ(system.GetEmissiveRow(5).data, nullptr);
}

TEST_F(AppMaterialTest, FlickerScalesTheEmissiveByItsRowsCurve) {
    AppFlverShaderSystem system;
    material.SetShaderSystem(&system);
    ZKTest::ParamTableDescription d;
    // Minimum and maximum 0.5: the noise cannot move the value. Row 9 ranges 0..2.
    d.rows = {CurveRow(7, 1.0f, 0.5f, 0.5f), CurveRow(9, 3.0f, 0.0f, 2.0f),
              CurveRow(11, std::numeric_limits<zk_float32>::infinity(), 0.0f, 2.0f),
              CurveRow(12, 1.0e30f, 0.0f, 2.0f)};
    const auto file = ZKTest::WriteParamTable(d);
    AppChrAppearanceTables tables;
    tables.emissive.SetData(file.bytes.data(), file.bytes.size());
    system.SetAppearanceTables(&tables);
    const auto emissive = [](std::uint32_t id, std::uint32_t instancePhase) {
        MaterialChainBuilder b;
        // After four floats come five words: the second is the row id of the curve, the last turns
        // on a phase for each instance.
        b.Record(8, 101).Float(1).Float(1).Float(1).Float(1).Word(0).Word(id).Word(0).Word(0).Word(instancePhase);
        b.Record(10).Float(1).Float(1).Float(1).Float(1);
        return b.Build();
    };
    ASSERT_TRUE(Walk(emissive(7, 0)));
    EXPECT_FALSE(material.NeedsInstanceSetup());
    ASSERT_TRUE(material.Begin(0, &dc));
    ASSERT_TRUE(FindPS(77) && FindPS(78));
    // The chain's colours are all 1, so both constants show the flicker factor itself: 1 * 0.5 =
    // 0.5.
    EXPECT_EQ(FindPS(77)->v, (std::vector<zk_float32>{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(FindPS(78)->v, (std::vector<zk_float32>{0.5f, 0.5f, 0.5f, 0.5f}));
    material.End(&dc);

    // The turbulence is scaled into 0..1, so the value stays inside the row's range.
    ASSERT_TRUE(Walk(emissive(9, 1)));
    EXPECT_TRUE(material.NeedsInstanceSetup());
    for (zk_float32 t : {0.0f, 0.37f, 1.9f, 12.5f}) {
        dc.time = t;
        // The instance id changes along with the time, from 0 up to 12500, so the range is checked
        // for different phases too.
        dc.instanceId = static_cast<zk_int32>(t * 1000);
        const zk_float32 v = material.FlickerValue(dc);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 2.0f);
    }
    // No row for the id, or a curve the noise cannot take: 1.
    ASSERT_TRUE(Walk(emissive(8, 0)));
    EXPECT_EQ(material.FlickerValue(dc), 1.0f);
    ASSERT_TRUE(Walk(emissive(11, 0)));
    EXPECT_EQ(material.FlickerValue(dc), 1.0f);
    ASSERT_TRUE(Walk(emissive(12, 0)));
    EXPECT_EQ(material.FlickerValue(dc), 1.0f);
    system.SetAppearanceTables(nullptr);
}

TEST_F(AppMaterialTest, TextureScrollRecordsMoveTheirChannelsOffsets) {
    MaterialChainBuilder b;
    b.Record(100).Float(0.1f).Float(0.0f);                                    // channel 0, scrolling
    b.Record(101, 102).Float(0).Float(0).Float(1.0f).Word(4).Word(2).Word(0); // channel 3, flip-book
    b.Record(107).Float(5.0f).Float(5.0f);                                    // skipped
    ASSERT_TRUE(Walk(b.Build()));
    // Mask bits follow the record's slot, not the channel: type 101 sets bit 1 although its
    // offsets land in channel 3.
    EXPECT_EQ(P().scrollMask, 0x3u);
    dc.time = 6.0f;  // flip-book frame 6 of 4 x 2
    ASSERT_TRUE(material.Begin(0, &dc));
    // Scrolling is speed times time: 0.1 * 6 = 0.6.
    EXPECT_FLOAT_EQ(dc.textureOffsets[0][0], 0.6f);
    EXPECT_EQ(dc.textureOffsets[0][1], 0.0f);
    // One frame a second for 6 seconds is frame 6. With 4 columns that is column 2, row 1, so the
    // offsets are 2/4 and 1/2.
    EXPECT_EQ(dc.textureOffsets[3][0], 0.5f);
    EXPECT_EQ(dc.textureOffsets[3][1], 0.5f);
    EXPECT_EQ(dc.textureTransformMask, 0x3u);
    // Only the flip-book's bit is set here; the scrolling record appears in the transform mask
    // alone.
    EXPECT_EQ(dc.textureReplaceMask, 0x2u);
}

TEST_F(AppMaterialTest, SolverMakesHairAndRimLightingFromTheWholeDefinition) {
    ZKTest::MtdDescription d;
    d.shader = "N:\\shader\\Flver_HairIbl.fx";
    d.params.push_back({"g_HairSpecularOffset", "float2", ZKTest::MtdParam::kF32, {1, 2}});
    d.params.push_back({"g_HairSpecularPower", "float2", ZKTest::MtdParam::kF32, {3, 5}});
    d.params.push_back({"g_RimLightingIntensity", "float", ZKTest::MtdParam::kF32, {0.5f}});
    const auto bytes = ZKTest::WriteMtd(d);
    AppMtdMaterialParamSolver solver;
    MaterialData* data = MaterialData::Create(&heap);
    data->AddRef();
    ASSERT_TRUE(data->Parse(bytes.data(), static_cast<zk_uint32>(bytes.size()), &solver));
    bool hair = false, rim = false;
    // Looked up by type, because one hair object gathers several entries of the definition: the
    // power pair 3 and 5 ends up in values 6 and 7.
    for (MaterialParam* p : data->GetParams()) {
        if (auto* h = dynamic_cast<AppMaterialParamHairSpecular*>(p)) {
            hair = true;
            EXPECT_EQ(h->GetValues()[6], 3.0f);
            EXPECT_EQ(h->GetValues()[7], 5.0f);
        }
        rim = rim || dynamic_cast<AppMaterialParamRimLighting*>(p) != nullptr;
    }
    EXPECT_TRUE(hair);
    EXPECT_TRUE(rim);
    // The parameters found above belong to the data, so this reference is dropped only after the
    // last look at them.
    data->Unref();
}

}  // namespace AppFlverMaterialTest
