/*
 * Draws generated FLVER models through FlverModelRenderer and compares the calls that reach the
 * draw context, as text and in order. The fixture writes a model image, loads it into one
 * reference-counted FlverModelData and takes its materials from a factory, while context,
 * parameters and materials write into a single shared log, so the order between them can be
 * compared too. Expected lines are built from the loaded model after Load, because buffer
 * addresses differ from run to run. Later tests reach the same drawing through ModelCtrl and
 * FlverModelDataAdapter, or send it to a recording D3D9 device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverMaterial.h"
#include "Title/Source/Graphics/Model/FlverModelDC.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelRenderer.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"
#include "Title/Source/Graphics/Model/ModelDataBase.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace FlverModelRendererTest {

using Flver::FlverModelData;

// Both the logged line and the expected line go through this function, so they agree whatever text
// form the standard library gives a pointer.
std::string P(const void* p) {
    std::ostringstream s;
    s << p;
    return s.str();
}

// Logs every call the renderer makes, in order, as text.
class LogContext : public IDrawContext {
public:
    // Values are written in decimal, so a state set to 0x1234 is logged as "rs 53=4660".
    void SetRenderState(zk_int32 index, zk_uint32 value) override { Log("rs " + std::to_string(index) + "=" + std::to_string(value)); }
    // Reports success, like the other overrides here that return a result, so these tests don't
    // exercise a failing bind or draw.
    bool SetIndices(ZKGR::ZKIndexBuffer* b) override {
        Log("indices " + P(b));
        return true;
    }
    bool SetStreamSource(zk_int32 stream, ZKGR::ZKVertexBuffer* b, zk_uint32 offset, zk_uint32 stride) override {
        Log("stream " + std::to_string(stream) + " " + P(b) + " " + std::to_string(offset) + " " + std::to_string(stride));
        return true;
    }
    bool SetVertexDeclaration(ZKGR::ZKVertexDeclaration* d) override {
        Log("decl " + P(d));
        return true;
    }
    // The six numbers keep the argument order: type, base, lowest index, highest index, start,
    // count. The count is in indices, not triangles, as the Draw helper of the fixture shows.
    bool DrawIndexedPrimitive(zk_int32 type, zk_int32 base, zk_uint32 minIndex, zk_uint32 maxIndex, zk_uint32 start,
                              zk_uint32 count) override {
        std::ostringstream s;
        s << "draw " << type << " " << base << " " << minIndex << " " << maxIndex << " " << start << " " << count;
        Log(s.str());
        return true;
    }
    // Public because LogModelDC and LogMaterial append here as well; one list for all of them is
    // what fixes the order of palettes and material runs relative to the draws.
    void Log(const std::string& line) { log.push_back(line); }
    std::vector<std::string> log;
};

// Takes the place of shader constants: the log receives only the range of each palette, while the
// matrices are copied aside so they can be compared with a tolerance after DrawInstance has
// returned. m_log is the pointer the base also gets, kept in its own type so Log can be called
// without a cast.
class LogModelDC : public FlverModelDC {
public:
    explicit LogModelDC(LogContext* context) : FlverModelDC(context), m_log(context) {}
    void SetBoneMatrices(zk_int32 first, zk_int32 count, const Matrix34* matrices) override {
        m_log->Log("palette " + std::to_string(first) + " " + std::to_string(count));
        // Copies count matrices starting at the pointer; the first argument is a register position
        // for the log and does not offset the source.
        palettes.emplace_back(matrices, matrices + count);
    }
    void SetPreviousBoneMatrices(zk_int32 first, zk_int32 count, const Matrix34* matrices) override {
        m_log->Log("previous " + std::to_string(first) + " " + std::to_string(count));
        previousPalettes.emplace_back(matrices, matrices + count);
    }
    void* GetParameterState() override { return nullptr; }
    std::vector<std::vector<Matrix34>> palettes;
    std::vector<std::vector<Matrix34>> previousPalettes;

private:
    LogContext* m_log;
};

// A drawable material that logs its runs into the context's log.
class LogMaterial : public MdlMaterial {
public:
    // The cast gives null when the parameters wrap another kind of context, such as the
    // DrawContext of the device test, and the material then stays silent. The returned flag tells
    // the renderer whether the meshes of this run may be drawn.
    bool Begin(zk_int32 variant, FlverModelDC* parameters) override {
        if (auto* log = dynamic_cast<LogContext*>(parameters->context)) log->Log(name + " begin " + std::to_string(variant));
        return drawable;
    }
    void End(FlverModelDC* parameters) override {
        if (auto* log = dynamic_cast<LogContext*>(parameters->context)) log->Log(name + " end");
    }
    FlverMaterialTextureSlots* GetTextureSlots() override { return nullptr; }
    // Indices of 8 and above read as 0 instead of running past the array.
    zk_uint8 GetFlag(zk_uint32 n) const override { return n < 8 ? flags[n] : 0; }
    std::string name;
    // Cleared by a test to make Begin refuse; the begin line is logged even then.
    bool drawable = true;
    zk_uint8 flags[8] = {};
};

// Keeps a plain pointer to each material it creates so that tests can change flags after the load.
// Nothing here deletes the materials, and the list keeps growing if one test loads several models.
class DrawableFactory : public ZKTest::FakeFlverResourceFactory {
public:
    MdlMaterial* CreateMaterial(const Flver::FlverMaterialDesc& desc) override {
        auto* m = new LogMaterial;
        // The name comes from the index in the file, so log lines such as "m1 begin 1" identify
        // the material whatever the order of creation.
        m->name = "m" + std::to_string(desc.index);
        made.push_back(m);
        return m;
    }
    std::vector<LogMaterial*> made;
};

// Compares all 12 elements one by one with an absolute tolerance of 1e-5, enough for the rounding
// of a matrix product with the small values used here.
bool Near(const Matrix34& a, const Matrix34& b) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (std::fabs(ModelMatrixMath::At(a, r, c) - ModelMatrixMath::At(b, r, c)) > 1e-5f) return false;
        }
    }
    return true;
}

// The offset sits in the fourth column, one component per row: Translation(1, 2, 3) has the rows
// (1,0,0,1), (0,1,0,2) and (0,0,1,3). In a product the right-hand matrix therefore acts first.
Matrix34 Translation(float x, float y, float z) {
    Matrix34 m = ModelMatrixMath::Identity();
    m.row[0].w = x;
    m.row[1].w = y;
    m.row[2].w = z;
    return m;
}

// Owns the factory, the image bytes and one reference to the model; the base class supplies
// m_device. The base SetUp has to run first because loading creates buffers and declarations on
// that device.
class FlverRender : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        m_factory = std::make_unique<DrawableFactory>();
        m_model = new (ZKKR::GetDefaultHeap()) FlverModelData(ZKKR::GetDefaultHeap());
        // This reference belongs to the fixture and is the one TearDown drops; adapters that a
        // test creates are counted separately.
        m_model->AddRef();
    }
    // Releases in the reverse order of SetUp: first the model, then the factory, and the device
    // last.
    void TearDown() override {
        ZKUT::DropRef(m_model);
        m_factory.reset();  // its declaration cache holds device objects
        GraphicsDeviceTest::TearDown();
    }
    // The bytes go into a member so they stay valid after the call, until the next Load or the end
    // of the test. Some tests call this repeatedly on the same model object.
    void Load(const ZKTest::FlverDescription& d) {
        m_image = ZKTest::WriteFlver(d);
        ASSERT_TRUE(m_model->Load(m_image.data(), m_image.size(), m_factory.get()));
    }
    // Looks the buffer up through the chunk of the face set, since several face sets can share one
    // index buffer.
    std::string Indices(zk_uint32 faceSet) const {
        return "indices " + P(m_model->GetIndexBuffers().GetFaceSet(faceSet).chunk->indexBuffer);
    }
    // k is the stream number and buffer the index in the model; the two differ for the skinned
    // mesh, where stream 0 reads buffer 1. The offset is expected to be 0.
    std::string Stream(zk_uint32 k, zk_uint32 buffer) const {
        const auto& b = m_model->GetVertexBuffers().Get(buffer);
        return "stream " + std::to_string(k) + " " + P(b.vertexBuffer) + " 0 " + std::to_string(b.vertexSize);
    }
    // The start index is the chunk's first index plus the face set's own. In the rich model face
    // set 0 starts at 0 with 3 indices and face set 1 at 3. The highest index comes from the
    // caller: 2 for a mesh of three vertices.
    std::string Draw(zk_uint32 faceSet, zk_uint32 maxIndex) const {
        const auto& f = m_model->GetIndexBuffers().GetFaceSet(faceSet);
        std::ostringstream s;
        s << "draw " << f.primitiveType << " 0 0 " << maxIndex << " " << f.chunk->firstIndex + f.firstIndex << " "
          << f.indexCount;
        return s.str();
    }

    std::unique_ptr<DrawableFactory> m_factory;
    FlverModelData* m_model = nullptr;
    std::vector<std::uint8_t> m_image;
};

TEST_F(FlverRender, RichModelIssuesExactlyTheExpectedStateAndDraws) {
    Load(ZKTest::MakeRichFlver());
    ASSERT_EQ(m_model->GetLevelCount(), 2u);
    LogContext context;
    LogModelDC parameters(&context);
    // Two different translations, so a palette built from the wrong bone would not compare equal.
    const Matrix34 bones[2] = {Translation(1, 2, 3), Translation(0, 0, 5)};
    Flver::FlverModelRenderer renderer;
    // Level 0 lies below the level count of 2 and the result is 1; the next test gets 0 when it
    // asks for level 2.
    EXPECT_EQ(renderer.DrawInstance(*m_model, &parameters, bones, nullptr), 1);

    const auto& decls = m_model->GetDeclarations();
    // The list of layout indices ends with -1; this one means layouts 0 and 1 together.
    const zk_int32 pair[3] = {0, 1, -1};
    ASSERT_NE(decls.FindCombined(pair), nullptr);
    // Per mesh the order is palette, fill mode, cull mode, indices, streams, declaration, draw.
    // The material's begin precedes its first mesh, and its end comes only when the next run
    // starts or the model is finished. The last line puts the fill mode back to 2.
    const std::vector<std::string> expected = {
        "rs 52=1", "rs 53=" + std::to_string(0x1234),
        // Rigid mesh without a bone list: one entry, its default bone.
        "m0 begin 0", "palette 0 1", "rs 1=2", "rs 0=0", Indices(0), Stream(0, 0),
        "decl " + P(decls.GetLayout(0).declaration), Draw(0, 2),
        // Skinned two-buffer mesh at level 0: palette size 1, the combined declaration.
        "m0 end", "m1 begin 1", "palette 0 1", "rs 1=2", "rs 0=0", Indices(1), Stream(0, 1), Stream(1, 2),
        "decl " + P(decls.FindCombined(pair)->declaration), Draw(1, 3),
        "m1 end", "rs 1=2"};
    EXPECT_EQ(context.log, expected);
    ASSERT_EQ(parameters.palettes.size(), 2u);
    EXPECT_TRUE(Near(parameters.palettes[0][0], bones[0]));
    // The rigid mesh uses the bone matrix as it is, but a skinned vertex must first be taken out
    // of the bind pose, so the inverse bind matrix is multiplied on the right.
    const Matrix34 skinned = ModelMatrixMath::Multiply(bones[0], m_model->GetInverseBindMatrices().matrices[0]);
    EXPECT_TRUE(Near(parameters.palettes[1][0], skinned));
    for (zk_uint32 i = 0; i < 3; ++i) EXPECT_GE(m_model->GetIndexBuffers().GetFaceSet(i).primitiveType, 3u);
}

TEST_F(FlverRender, LevelsGroupsWireframeAndCullRows) {
    Load(ZKTest::MakeRichFlver());
    const Matrix34 bones[2] = {ModelMatrixMath::Identity(), ModelMatrixMath::Identity()};
    Flver::FlverModelRenderer renderer;
    // Runs one draw with a fresh log and keeps only the draw, cull (0), fill (1) and palette
    // lines. rfind with position 0 can match only at the start, which makes it a prefix test. For
    // a single mesh the kept lines are palette, fill, cull, draw and the final fill.
    auto run = [&](zk_int32 level, zk_uint32 flags, zk_uint8 mirror, zk_uint8 noCull) {
        LogContext context;
        LogModelDC parameters(&context);
        parameters.level = level;
        parameters.drawFlags = flags;
        parameters.mirrorCull = mirror;
        parameters.noCull = noCull;
        const zk_int32 drawn = renderer.DrawInstance(*m_model, &parameters, bones, nullptr);
        std::vector<std::string> interesting;
        for (const std::string& line : context.log) {
            if (line.rfind("draw", 0) == 0 || line.rfind("rs 0=", 0) == 0 || line.rfind("rs 1=", 0) == 0 ||
                line.rfind("palette", 0) == 0) {
                interesting.push_back(line);
            }
        }
        return std::make_pair(drawn, interesting);
    };
    // At or above the level count: nothing at all.
    EXPECT_EQ(run(2, 4, 0, 0), std::make_pair(0, std::vector<std::string>{}));
    // Neither group flag: no mesh draws, solid fill is still restored.
    EXPECT_EQ(run(0, 0, 0, 0).second, std::vector<std::string>{"rs 1=2"});
    // Level 1 with the flagged group only: the skinned mesh's flagged face set, palette of the
    // whole bone list (0 counts as the list's length), cull code 2 through row 1 (mirrored) gives 1.
    const auto level1 = run(1, 2 | (1u << 7), 0, 0).second;
    // Draw(2, 3) is face set 2 with highest index 3. The level 0 draw of this mesh uses face set 1
    // and a palette of one entry instead of two.
    const std::vector<std::string> expected1 = {"palette 0 2", "rs 1=2", "rs 0=1", Draw(2, 3), "rs 1=2"};
    EXPECT_EQ(level1, expected1);
    // Entry 2 of the kept lines is the cull mode, after palette and fill. One face set yields 1
    // when mirrored, 0 with no-cull, even if mirrored as well, and 2 with neither.
    EXPECT_EQ(run(1, 2, 1, 0).second[2], "rs 0=1");  // the mirror switch as draw flag 7
    EXPECT_EQ(run(1, 2, 1, 1).second[2], "rs 0=0");  // no-cull wins
    EXPECT_EQ(run(1, 2, 0, 0).second[2], "rs 0=2");
    // Wireframe: every mesh in fill mode 1, solid restored after the model.
    const auto wire = run(0, 4 | 8, 0, 0).second;
    EXPECT_EQ(wire[1], "rs 1=1");
    EXPECT_EQ(wire.back(), "rs 1=2");
}

// Each topology code is offset by 3 to give the primitive type: code 0 draws with type 3, code 2
// with 5 and code 3 with 6. The model is loaded anew for each code.
TEST_F(FlverRender, HeaderSwitchClearAndTopologyCodesGiveTheirPrimitiveTypes) {
    for (std::uint8_t code = 0; code < 4; ++code) {
        ZKTest::FlverDescription d = ZKTest::MakeSimpleFlver();
        d.renderState52 = 0;
        // State 53 gets a non-zero value on purpose: with state 52 off, no line for it may appear,
        // whatever the header holds.
        d.renderState53 = 0x55;
        for (auto& f : d.faceSets) f.topology = code;
        Load(d);
        LogContext context;
        LogModelDC parameters(&context);
        const Matrix34 bones[1] = {ModelMatrixMath::Identity()};
        Flver::FlverModelRenderer().DrawInstance(*m_model, &parameters, bones, nullptr);
        ASSERT_FALSE(context.log.empty());
        EXPECT_EQ(context.log[0], "rs 52=0");
        int draws = 0;
        for (const std::string& line : context.log) {
            EXPECT_NE(line.rfind("rs 53=", 0), 0u) << line;
            if (line.rfind("draw ", 0) != 0) continue;
            ++draws;
            // The space after the number belongs to the prefix, so type 3 cannot match a longer
            // number such as 30.
            EXPECT_EQ(line.rfind("draw " + std::to_string(3 + code) + " ", 0), 0u) << line;
        }
        // Without this count the loop would also pass if nothing had been drawn. The conversion to
        // int prints the code as a number, where a uint8_t would come out as a character.
        EXPECT_GT(draws, 0) << int{code};
    }
}

// Builds three meshes in the order rigid, rigid, skinned that all refer to one material. The
// skinned one is a copy of mesh 0, so only its mode and bone list differ, and the added bone gives
// index 0 something to refer to.
ZKTest::FlverDescription TwoMeshesOneMaterial() {
    ZKTest::FlverDescription d = ZKTest::MakeSimpleFlver();
    ZKTest::FlverBoneDesc bone;
    bone.name = u"Root";
    d.bones = {bone};
    ZKTest::FlverMeshDesc skinned = d.meshes[0];
    skinned.skinningMode = 1;
    skinned.boneIndices = {0};
    d.meshes.push_back(d.meshes[0]);  // rigid again: one run
    d.meshes.push_back(skinned);     // same material, other mode: a new run
    return d;
}

// Three meshes give two runs. The two rigid ones share a begin with variant 0; the skinned one
// needs variant 1, so the same material is ended and begun again.
TEST_F(FlverRender, MaterialRunsFollowMaterialAndSkinningMode) {
    Load(TwoMeshesOneMaterial());
    LogContext context;
    LogModelDC parameters(&context);
    const Matrix34 bones[1] = {ModelMatrixMath::Identity()};
    Flver::FlverModelRenderer().DrawInstance(*m_model, &parameters, bones, nullptr);
    std::vector<std::string> runs;
    for (const std::string& line : context.log) {
        if (line.rfind("m0", 0) == 0) runs.push_back(line);
    }
    EXPECT_EQ(runs, (std::vector<std::string>{"m0 begin 0", "m0 end", "m0 begin 1", "m0 end"}));

    // A material that refuses to begin: its meshes draw nothing.
    m_factory->made[0]->drawable = false;
    // The same context is used for the second draw, so the lines of the first must go or their
    // draws would be found below.
    context.log.clear();
    Flver::FlverModelRenderer().DrawInstance(*m_model, &parameters, bones, nullptr);
    for (const std::string& line : context.log) EXPECT_NE(line.rfind("draw", 0), 0u) << line;
}

TEST_F(FlverRender, TwoBufferMeshWithoutCombinedDeclarationDrawsNothing) {
    ZKTest::FlverDescription d = ZKTest::MakeRichFlver();
    // With this bit set on both buffers of the skinned mesh, loading leaves no combined
    // declaration for layouts 0 and 1. The assertion below confirms that before the draw, so a
    // missing draw can be put down to the declaration.
    d.vertexBuffers[1].flags |= 1u << 29;
    d.vertexBuffers[2].flags |= 1u << 29;
    Load(d);
    const zk_int32 pair[3] = {0, 1, -1};
    ASSERT_EQ(m_model->GetDeclarations().FindCombined(pair), nullptr);
    LogContext context;
    LogModelDC parameters(&context);
    const Matrix34 bones[2] = {ModelMatrixMath::Identity(), ModelMatrixMath::Identity()};
    Flver::FlverModelRenderer().DrawInstance(*m_model, &parameters, bones, nullptr);
    int draws = 0;
    // Each comparison adds 1 for a draw line and 0 otherwise.
    for (const std::string& line : context.log) draws += line.rfind("draw", 0) == 0;
    EXPECT_EQ(draws, 1);  // only the one-buffer mesh
}

TEST_F(FlverRender, PaletteVariantsForPreviousAndBindPose) {
    Load(ZKTest::MakeRichFlver());
    // Current and previous poses move by different amounts, so a palette filled from the wrong
    // array would be noticed.
    const Matrix34 bones[2] = {Translation(1, 0, 0), Translation(0, 2, 0)};
    const Matrix34 previous[2] = {Translation(3, 0, 0), Translation(0, 4, 0)};
    // Refers into the loaded model, so it holds only as long as this test does not call Load
    // again.
    const Matrix34& inv0 = m_model->GetInverseBindMatrices().matrices[0];
    {
        // Variant 1 then 2 on the skinned mesh.
        LogContext context;
        LogModelDC parameters(&context);
        Flver::FlverModelRenderer().DrawInstance(*m_model, &parameters, bones, previous);
        // One previous palette per mesh, built by the same rule as the current one: the rigid mesh
        // takes the bone matrix alone, the skinned mesh multiplies it by the inverse bind matrix.
        ASSERT_EQ(parameters.previousPalettes.size(), 2u);
        EXPECT_TRUE(Near(parameters.previousPalettes[0][0], previous[0]));
        EXPECT_TRUE(Near(parameters.previousPalettes[1][0], ModelMatrixMath::Multiply(previous[0], inv0)));
    }
    {
        // Variant 3: material flag 2 without previous matrices gives an identity previous palette.
        for (LogMaterial* m : m_factory->made) m->flags[2] = 1;
        LogContext context;
        LogModelDC parameters(&context);
        Flver::FlverModelRenderer().DrawInstance(*m_model, &parameters, bones, nullptr);
        ASSERT_EQ(parameters.previousPalettes.size(), 2u);
        EXPECT_TRUE(Near(parameters.previousPalettes[1][0], ModelMatrixMath::Identity()));
        for (LogMaterial* m : m_factory->made) m->flags[2] = 0;
    }
    {
        // Variant 4: bind-pose palettes; a skinned mesh without auxiliary arrays takes the world.
        for (LogMaterial* m : m_factory->made) m->flags[1] = 1;
        LogContext context;
        LogModelDC parameters(&context);
        // Added with |= so that the default draw flags remain; flags without a group bit would
        // draw no mesh and leave the palettes empty.
        parameters.drawFlags |= 1u << 8;
        parameters.world = Translation(7, 8, 9);
        Flver::FlverModelRenderer().DrawInstance(*m_model, &parameters, bones, nullptr);
        // The bones passed in have no influence on these palettes. The rigid mesh gets the world
        // times the bind matrix of its bone, the skinned mesh only the world.
        ASSERT_EQ(parameters.palettes.size(), 2u);
        EXPECT_TRUE(Near(parameters.palettes[0][0],
                         ModelMatrixMath::Multiply(parameters.world, m_model->GetBindMatrices().matrices[0])));
        EXPECT_TRUE(Near(parameters.palettes[1][0], parameters.world));
    }
}

// Records the dummy queries it is handed.
class Collector : public ModelDummyPolyCollector {
public:
    // Keeps just the index, so nothing refers to the query once the call has returned.
    void Add(const DummyPolyMatrixQuery& q) override { indices.push_back(q.GetIndex()); }
    std::vector<zk_uint16> indices;
};

// Takes one adapter through ModelCtrl: assigning parts, looking up dummies, drawing and measuring
// scale. The control lives in an inner scope so that its references are gone before the final
// count of the adapter is read.
TEST_F(FlverRender, ControlDrawsPartsAndAnswersDummiesAndScale) {
    ZKTest::FlverDescription d = ZKTest::MakeRichFlver();
    ZKTest::FlverDummyDesc same = d.dummies[0];
    same.position[0] = 9;
    // The rich model brings dummies 0 and 1, so this copy becomes index 2. It shares its id with
    // index 0, which separates finding the first match from collecting all of them.
    d.dummies.push_back(same);  // a second dummy with id 100
    Load(d);
    FlverModelDataAdapter* adapter = FlverModelDataAdapter::Create(m_model, ZKKR::GetDefaultHeap());
    ASSERT_NE(adapter, nullptr);
    adapter->AddRef();
    {
        ModelCtrl control(ZKKR::GetDefaultHeap());
        DummyPolyMatrixQuery query;
        control.FindDummyPoly(query, 100);
        EXPECT_TRUE(query.IsEmpty());  // no part 0 yet

        ModelDataBase* const noModel[4] = {nullptr, adapter, nullptr, nullptr};
        // Without a part 0 the call returns false, yet the other parts are stored: part 1 can be
        // read back right afterwards.
        EXPECT_FALSE(control.SetModelData(noModel));
        EXPECT_EQ(control.GetPart(1), adapter);
        ModelDataBase* const parts[4] = {adapter, nullptr, nullptr, nullptr};
        ASSERT_TRUE(control.SetModelData(parts));
        ASSERT_NE(control.GetCurrentMatrices(), nullptr);

        control.FindDummyPoly(query, 100);
        ASSERT_FALSE(query.IsEmpty());
        EXPECT_EQ(query.GetIndex(), 0);
        control.FindDummyPoly(query, 555);
        EXPECT_TRUE(query.IsEmpty());
        // A miss also reports index 0, the same as a hit on the first dummy, so IsEmpty is what
        // tells them apart.
        EXPECT_EQ(query.GetIndex(), 0);
        Collector all, hundred;
        // An id of -1 collects every dummy. With 100 both matches arrive in index order, whereas
        // FindDummyPoly above stopped at index 0.
        control.CollectDummyPolys(-1, &all);
        control.CollectDummyPolys(100, &hundred);
        EXPECT_EQ(all.indices, (std::vector<zk_uint16>{0, 1, 2}));
        EXPECT_EQ(hundred.indices, (std::vector<zk_uint16>{0, 2}));

        LogContext context;
        LogModelDC parameters(&context);
        // Comes before the draw so that DrawPart has the rigid inverses to hand over through
        // auxiliary1.
        control.AllocateRigidMatrices();
        control.DrawPart(&parameters, 0, nullptr);
        EXPECT_EQ(parameters.auxiliary1, control.GetRigidInverses());
        EXPECT_FALSE(parameters.palettes.empty());
        context.log.clear();
        // There are four part slots, so 4 is one past the end, while 2 is in range but empty.
        // Neither may write a line, which is why the log was cleared just before.
        control.DrawPart(&parameters, 4, nullptr);
        control.DrawPart(&parameters, 2, nullptr);
        EXPECT_TRUE(context.log.empty());

        Matrix44 world;
        world.row[0] = Vector4{2, 0, 0, 0};
        world.row[1] = Vector4{0, 1, 0, 0};
        // The squared length is about 1.0008, within 0.001 of 1, so this axis alone would count as
        // unscaled; the first axis with length 2 decides the result.
        world.row[2] = Vector4{0, 0, 1.0004f, 0};
        world.row[3] = Vector4{0, 0, 0, 1};
        control.SetWorldMatrix(world);
        // The scale queries are read only after this call; it follows each SetWorldMatrix here.
        control.UpdateScaleInfo();
        EXPECT_TRUE(control.HasNonUnitScale());
        EXPECT_FLOAT_EQ(control.GetMaxAxisScale(), 2.0f);
        world.row[0] = Vector4{1.0004f, 0, 0, 0};
        control.SetWorldMatrix(world);
        control.UpdateScaleInfo();
        EXPECT_FALSE(control.HasNonUnitScale());
        // Compared exactly: within the tolerance the result is 1 itself, not the measured 1.0004.
        EXPECT_EQ(control.GetMaxAxisScale(), 1.0f);
        // The tolerance is on the squared length: 1.0007 is within 0.001 as a length, not squared.
        world.row[0] = Vector4{1.0007f, 0, 0, 0};
        control.SetWorldMatrix(world);
        control.UpdateScaleInfo();
        EXPECT_TRUE(control.HasNonUnitScale());
        // 1.0007 squared is about 1.0014 and so outside the tolerance, but the value reported is
        // the length and not its square.
        EXPECT_FLOAT_EQ(control.GetMaxAxisScale(), 1.0007f);
    }
    EXPECT_EQ(adapter->Unref(), 0);
}

TEST_F(FlverRender, BonelessModelGetsNoMatricesAndDrawsNothing) {
    Load(ZKTest::MakeSimpleFlver());
    FlverModelDataAdapter* adapter = FlverModelDataAdapter::Create(m_model, ZKKR::GetDefaultHeap());
    adapter->AddRef();
    {
        ModelCtrl control(ZKKR::GetDefaultHeap());
        ModelDataBase* const parts[4] = {adapter, nullptr, nullptr, nullptr};
        // Assigning a model without bones succeeds. Only the matrix array is absent, and DrawPart
        // then leaves before it writes anything to the log.
        ASSERT_TRUE(control.SetModelData(parts));
        EXPECT_EQ(control.GetCurrentMatrices(), nullptr);
        LogContext context;
        LogModelDC parameters(&context);
        control.DrawPart(&parameters, 0, nullptr);
        EXPECT_TRUE(context.log.empty());
    }
    EXPECT_EQ(adapter->Unref(), 0);
}

}  // namespace FlverModelRendererTest

namespace FlverModelRendererTest {

// A palette sink over the immediate context: the device call log is what is compared.
class DeviceModelDC : public FlverModelDC {
public:
    explicit DeviceModelDC(IDrawContext* context) : FlverModelDC(context) {}
    void SetBoneMatrices(zk_int32, zk_int32 count, const Matrix34* matrices) override {
        // A Matrix34 has three rows of four floats and each row fills one register, so a palette
        // of one matrix is logged as "SetVertexShaderConstantF(0, 3)". The first index is ignored
        // and every palette starts at register 0. The matrices must lie in memory without gaps.
        context->SetVertexShaderConstantF(0, static_cast<zk_uint32>(count) * 3, &matrices[0].row[0].x);
    }
    void* GetParameterState() override { return nullptr; }
};

// Runs the drawing through the real DrawContext, which shows how renderer values arrive in D3D9:
// state 1 with value 2 becomes FILLMODE SOLID, and state 0 with value 0 becomes CULLMODE NONE.
TEST_F(FlverRender, RichModelOnTheRecordingDevice) {
    Load(ZKTest::MakeRichFlver());
    DrawContext context(m_device);
    DeviceModelDC parameters(&context);
    const Matrix34 bones[2] = {ModelMatrixMath::Identity(), ModelMatrixMath::Identity()};
    auto* device = m_device->GetD3DDevice();
    device->BeginScene();
    // Logging starts after BeginScene and stops before EndScene, so the list holds only what
    // DrawInstance caused. Clearing removes anything left from loading.
    plat::d3d9::testing::SetCallLogging(true);
    plat::d3d9::testing::ClearCallLog();
    Flver::FlverModelRenderer().DrawInstance(*m_model, &parameters, bones, nullptr);
    plat::d3d9::testing::SetCallLogging(false);
    device->EndScene();
    // Rigid one-buffer mesh, then the skinned two-buffer mesh with its combined declaration; the
    // face sets share one index buffer, the second starting at index 3.
    const std::vector<std::string> expected = {
        "SetVertexShaderConstantF(0, 3)", "SetRenderState(FILLMODE, SOLID)", "SetRenderState(CULLMODE, NONE)",
        "SetIndices(indexbuffer#6)", "SetStreamSource(0, vertexbuffer#7, 0, 12)",
        "SetVertexDeclaration(declaration#10)", "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 3, 0, 1)",
        "SetVertexShaderConstantF(0, 3)", "SetRenderState(FILLMODE, SOLID)", "SetRenderState(CULLMODE, NONE)",
        "SetIndices(indexbuffer#6)", "SetStreamSource(0, vertexbuffer#8, 0, 12)",
        "SetStreamSource(1, vertexbuffer#9, 0, 12)", "SetVertexDeclaration(declaration#12)",
        "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 4, 3, 2)", "SetRenderState(FILLMODE, SOLID)"};
    EXPECT_EQ(plat::d3d9::testing::CallLog(), expected);
    // A D3D9 device holds references to whatever is bound, so the model's buffers and declaration
    // are unbound here, before TearDown releases the model.
    context.SetIndices(nullptr);
    context.SetStreamSource(0, nullptr, 0, 0);
    context.SetStreamSource(1, nullptr, 0, 0);
    context.SetVertexDeclaration(nullptr);
}

}  // namespace FlverModelRendererTest

namespace FlverModelRendererTest {

// Counts indexed draws from buffers and from memory.
class DrawCounter : public LogContext {
public:
    // Logs the highest vertex, the index count, the index format and the stride. The word "data"
    // appears only if both the index and the vertex pointer are set.
    bool DrawIndexedPrimitiveUP(zk_int32, zk_uint32, zk_uint32 maxVertex, zk_uint32 count, const void* indexData,
                                zk_int32 indexFormat, const void* vertexData, zk_uint32 stride) override {
        Log("up " + std::to_string(maxVertex) + " " + std::to_string(count) + " " + std::to_string(indexFormat) + " " +
            std::to_string(stride) + (indexData != nullptr && vertexData != nullptr ? " data" : " null"));
        return true;
    }
};

TEST_F(FlverRender, UserDataFlagDrawsFromMemoryOnlyWithCpuCopies) {
    const Matrix34 bones[1] = {ModelMatrixMath::Identity()};
    for (bool copies : {false, true}) {
        // Must come before Load, because the copies are made, or left out, while loading.
        m_model->SetKeepCpuCopies(copies);
        Load(ZKTest::MakeSimpleFlver());
        DrawCounter context;
        LogModelDC parameters(&context);
        parameters.drawFlags |= FlverModelDC::kDrawUserData;
        Flver::FlverModelRenderer().DrawInstance(*m_model, &parameters, bones, nullptr);
        std::vector<std::string> draws;
        for (const std::string& line : context.log) {
            if (line.rfind("draw", 0) == 0 || line.rfind("up", 0) == 0) draws.push_back(line);
        }
        if (copies) {
            // Highest vertex 2, 3 indices, index format 0 and a stride of 12 bytes. Without copies
            // the same flag falls back to the normal draw from buffers, expected below.
            EXPECT_EQ(draws, std::vector<std::string>{"up 2 3 0 12 data"});
        } else {
            EXPECT_EQ(draws, std::vector<std::string>{Draw(0, 2)});
        }
    }
}

TEST_F(FlverRender, ThreeBufferMeshLooksUpTheFirstTwoLayouts) {
    ZKTest::FlverDescription d = ZKTest::MakeRichFlver();
    ZKTest::FlverVertexBufferDesc third;
    third.flags = 2;
    // Refers to the layout appended a few lines further down; the rich model has layouts 0 and 1,
    // so the new one gets index 2.
    third.layoutIndex = 2;
    third.vertexCount = 4;
    d.vertexBuffers.push_back(third);
    std::vector<ZKTest::FlverLayoutMemberDesc> uv = ZKTest::FlverPositionLayout(2);
    uv[0].semantic = 5;
    d.layouts.push_back(uv);
    // The buffer was appended last, so its index is the size minus one: 3, after the buffers 0 to
    // 2 of the rich model. As the third entry in the mesh's list it goes to stream 2.
    d.meshes[1].vertexBuffers.push_back(static_cast<std::uint32_t>(d.vertexBuffers.size() - 1));
    Load(d);
    // The model combines all three layouts; the renderer asks for the first two only, finds none
    // and draws no face set of that mesh, though its three streams were set.
    const zk_int32 pair[3] = {0, 1, -1};
    const zk_int32 all[4] = {0, 1, 2, -1};
    ASSERT_NE(m_model->GetDeclarations().FindCombined(all), nullptr);
    ASSERT_EQ(m_model->GetDeclarations().FindCombined(pair), nullptr);
    LogContext context;
    LogModelDC parameters(&context);
    const Matrix34 bones[2] = {ModelMatrixMath::Identity(), ModelMatrixMath::Identity()};
    Flver::FlverModelRenderer().DrawInstance(*m_model, &parameters, bones, nullptr);
    int streams2 = 0, draws = 0;
    for (const std::string& line : context.log) {
        streams2 += line.rfind("stream 2 ", 0) == 0;
        draws += line.rfind("draw", 0) == 0;
    }
    // The streams are set before the declaration is looked up, so stream 2 appears in the log even
    // though this mesh draws nothing.
    EXPECT_EQ(streams2, 1);
    EXPECT_EQ(draws, 1);  // the one-buffer mesh
}

TEST_F(FlverRender, DummiesWithoutBoneMatricesUseTheIdentity) {
    // Bones but only rigid meshes; one dummy relative to bone 1, one with a negative reference bone.
    ZKTest::FlverDescription d = ZKTest::MakeSimpleFlver();
    ZKTest::FlverBoneDesc root;
    root.name = u"Root";
    // Parent and child links describe the same pair from both ends: bone 0 points to 1 as its
    // first child, and bone 1 names 0 as its parent.
    root.firstChild = 1;
    ZKTest::FlverBoneDesc child;
    child.name = u"Arm";
    child.parent = 0;
    child.translation[0] = 2;
    d.bones = {root, child};
    ZKTest::FlverDummyDesc relative;
    relative.referenceId = 1;
    relative.referenceBone = 1;
    relative.attachBone = 1;
    relative.boneRelative = 1;
    ZKTest::FlverDummyDesc loose;
    loose.referenceId = 2;
    loose.referenceBone = -1;
    loose.position[1] = 5;
    d.dummies = {relative, loose};
    Load(d);
    // The model builds inverse bind matrices for its bone-relative dummies even without skinning.
    ASSERT_EQ(m_model->GetInverseBindMatrices().count, 2u);
    FlverModelDataAdapter* adapter = FlverModelDataAdapter::Create(m_model, ZKKR::GetDefaultHeap());
    adapter->AddRef();
    BoneTransform pose[2] = {BoneTransform::Identity(), BoneTransform::Identity()};
    // Repeats the x offset of 2 that the bone has in the file, so pose and inverse bind cancel: +2
    // and -2 leave only the world's z offset of 10.
    pose[1].translation = Vector4{2, 0, 0, 1};
    const Matrix34 world = Translation(0, 0, 10);
    DummyPolyMatrixQuery query;
    adapter->FindDummyPoly(query, 1, world, pose);
    ASSERT_FALSE(query.IsEmpty());
    // world x pose(1) x inverse bind(1): the arm sits at its bind pose, so the world remains.
    EXPECT_TRUE(Near(query.GetTransform(), world));
    // With reference bone -1 no bone takes part and the transform is the world alone. The position
    // keeps its y of 5, since the world moves only z.
    adapter->FindDummyPoly(query, 2, world, pose);
    ASSERT_FALSE(query.IsEmpty());
    EXPECT_TRUE(Near(query.GetTransform(), world));
    EXPECT_FLOAT_EQ(query.GetPosition().y, 5.0f);
    // This lookup goes by index and not by id. Two dummies have the indices 0 and 1, so 2 is past
    // the end and the query is emptied, although FindDummyPoly has just found id 2.
    adapter->GetDummyPoly(query, 2, world, pose);
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_EQ(adapter->Unref(), 0);
}

}  // namespace FlverModelRendererTest
