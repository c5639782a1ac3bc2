// The material-definition schema: a hand-assembled file read into the schema classes and written
// back byte for byte (and the fixture writer producing the same bytes), the value type names, short
// roots, typed lists that refuse a chunk of another class, and items past the declared members.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Fixtures/MtdWriter.h"
#include "KWLibBin/MtlDataBin.h"
#include "KWTestSupport.h"

using namespace KWLibBin;
using namespace ns_MtlDataBin;
using KWTestSupport::Bytes;
using KWTestSupport::OutputBuffer;

namespace MtdSchemaTest {

// A little-endian MTD image assembled field by field, with zero pad bytes. Begin and End bracket a
// chunk; End patches its size word.
class MtdImage {
public:
    MtdImage& Begin(std::uint32_t id, std::uint32_t count) {
        Align();
        starts.push_back(Size());
        image.Header(false, 0, id, count);
        return *this;
    }
    MtdImage& End() {
        const std::size_t start = starts.back();
        starts.pop_back();
        const std::uint32_t size = static_cast<std::uint32_t>(Size() - start - 8);
        for (int i = 0; i < 4; ++i) bytes[start + 4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
        return *this;
    }
    MtdImage& TextItem(const char* text) {
        U8(0xA3).Align().Le32(static_cast<std::uint32_t>(std::strlen(text)));
        return Text(text);
    }
    // A type code, then a count word (chunk lists, arrays).
    MtdImage& Counted(std::uint8_t code, std::uint32_t count) { return U8(code).Align().Le32(count); }
    MtdImage& Align() {
        image.PadTo((Size() + 3) & ~std::size_t{3}, 0);
        return *this;
    }
    MtdImage& U8(std::uint8_t v) {
        image.U8(v);
        return *this;
    }
    MtdImage& Le32(std::uint32_t v) {
        image.Le32(v);
        return *this;
    }
    MtdImage& Text(const char* text) {
        image.Text(text);
        return *this;
    }
    std::size_t Size() const { return image.Size(); }

    KWTestSupport::Image image;
    Bytes& bytes = image.bytes;

private:
    std::vector<std::size_t> starts;
};

// A parameter chunk "g_SpecularPower" of type "float" with one float 40.0.
void AppendSpecularPower(MtdImage& image) {
    image.Begin(kParamChunkId, 4).TextItem("g_SpecularPower").TextItem("float");
    image.Counted(0x04, 1).Begin(kValueF32ChunkId, 1).Counted(0xCA, 1).Le32(0x42200000).End();
    image.Counted(0x04, 0).End();
}

// Root, header ("MTD ", version 1), material "Sample.fx" with one data set "default" holding the
// parameter above and one texture map "g_Diffuse" (3, -4).
Bytes HandAssembledMtd() {
    MtdImage image;
    image.Begin(kRootChunkId, 3);
    image.U8(0x01).Begin(kHeaderChunkId, 2).Counted(0xB0, 4).Text("MTD ").U8(0x34).Align().Le32(1).End();
    image.U8(0x01).Begin(kMaterialChunkId, 4).TextItem("Sample.fx").TextItem("");
    image.Counted(0x03, 1).Begin(kDataSetChunkId, 4).TextItem("default");
    image.Counted(0x03, 1);
    AppendSpecularPower(image);
    image.Counted(0x03, 1).Begin(kTexmapChunkId, 3).TextItem("g_Diffuse");
    image.U8(0x35).Align().Le32(3).U8(0x35).Align().Le32(static_cast<std::uint32_t>(-4)).End();
    image.Counted(0x04, 0).End();  // data set
    image.Counted(0x04, 0).End();  // material
    image.Counted(0x04, 0).End();  // root
    return image.bytes;
}

std::string TextOf(const CTextMember& text) {
    return text.GetStore().GetLength() > 0 ? std::string(text.GetElements(), static_cast<std::size_t>(text.GetCount()))
                                           : std::string();
}

bool ReadRoot(CMTDRootChunk& root, Bytes& image) {
    CMemoryStream stream(image.data(), static_cast<std::int32_t>(image.size()));
    return root.Read(stream);
}

}  // namespace MtdSchemaTest

using namespace MtdSchemaTest;

TEST(MtdSchema, HandAssembledFileReadsIntoTheSchemaAndWritesBackTheSameBytes) {
    Bytes image = HandAssembledMtd();
    CMTDRootChunk root;
    ASSERT_TRUE(ReadRoot(root, image));
    ASSERT_NE(root.GetHeader(), nullptr);
    EXPECT_EQ(std::memcmp(root.GetHeader()->signature.GetElements(), "MTD ", 4), 0);
    EXPECT_EQ(root.GetHeader()->version.value, 1u);
    CMTDMaterialChunk* material = root.GetMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(TextOf(material->shaderText), "Sample.fx");
    ASSERT_EQ(material->dataSets.GetCount(), 1);
    CMTDDataSetChunk* set = material->dataSets.GetTypedChunk(0);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->params.GetCount(), 1);
    CMTDParamChunk* param = set->params.GetTypedChunk(0);
    EXPECT_EQ(TextOf(param->name), "g_SpecularPower");
    EXPECT_EQ(FindValueType(param->typeName.GetElements()), 8);
    auto* value = dynamic_cast<CMTDValueF32Chunk*>(param->values.GetChunkAt(0));
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->values.GetCount(), 1);
    EXPECT_EQ(value->values.GetElements()[0], 40.0f);
    CMTDTexmapChunk* texmap = set->texmaps.GetTypedChunk(0);
    ASSERT_NE(texmap, nullptr);
    EXPECT_EQ(TextOf(texmap->name), "g_Diffuse");
    EXPECT_EQ(texmap->firstInteger.value, 3);
    EXPECT_EQ(texmap->secondInteger.value, -4);

    OutputBuffer out(image.size(), 0);
    ASSERT_TRUE(root.Write(out.stream));
    EXPECT_EQ(out.Written(), image);

    // The fixture writer, built on the same classes, gives exactly the hand-made bytes.
    ZKTest::MtdDescription description;
    description.shader = "Sample.fx";
    description.params = {{"g_SpecularPower", "float", ZKTest::MtdParam::kF32, {40.0}}};
    description.texmaps = {{"g_Diffuse", 3, -4}};
    EXPECT_EQ(ZKTest::WriteMtd(description), image);
}

TEST(MtdSchema, ValueTypeNamesMapToTheirIndexCaseSensitively) {
    const char* names[] = {"bool", "bool2", "bool3", "bool4", "int", "int2", "int3", "int4", "float", "float2", "float3", "float4"};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(FindValueType(names[i]), i) << names[i];
    for (const char* other : {"Float", "float5", "floa", "", " bool"}) EXPECT_EQ(FindValueType(other), -1) << other;
}

TEST(MtdSchema, ChunkIdsCreateTheirSchemaClassesAndOtherIdsPlainChunks) {
    const std::uint32_t ids[] = {0, 1, 2, 3, 4, 0x1000, 0x1001, 0x1002, 0x2000, 5, 0x1003};
    for (std::uint32_t id : ids) {
        std::unique_ptr<CChunk> chunk(CreateMtdChunk(id));
        ASSERT_NE(chunk, nullptr);
        EXPECT_EQ(chunk->GetId(), id);
        EXPECT_NE(dynamic_cast<CChunkExt*>(chunk.get()), nullptr);
        EXPECT_EQ(dynamic_cast<CMTDChunk*>(chunk.get()) != nullptr, id != 5 && id != 0x1003) << id;
        EXPECT_FALSE(chunk->IsBigEndian());
    }
    EXPECT_NE(dynamic_cast<CMTDValueS32Chunk*>(std::unique_ptr<CChunk>(CreateMtdChunk(0x1001)).get()), nullptr);
    EXPECT_NE(dynamic_cast<CMTDTexmapChunk*>(std::unique_ptr<CChunk>(CreateMtdChunk(0x2000)).get()), nullptr);
}

TEST(MtdSchema, ShortRootsKeepAnEmptyHeaderOrMaterial) {
    // Count 0: nothing read, an empty header and an empty material. Made for reading, the root's
    // header holds four signature bytes until then.
    MtdImage none;
    none.Begin(kRootChunkId, 0).End();
    CMTDRootChunk root;
    root.DetachManager();
    EXPECT_EQ(root.GetHeader()->signature.GetCount(), 4);
    ASSERT_TRUE(ReadRoot(root, none.bytes));
    ASSERT_NE(root.GetHeader(), nullptr);
    ASSERT_NE(root.GetMaterial(), nullptr);
    EXPECT_EQ(root.GetMaterial()->dataSets.GetCount(), 0);
    EXPECT_EQ(root.GetMaterial()->shaderText.GetCount(), 0);
    EXPECT_EQ(root.GetItemCount(), 0);
    EXPECT_EQ(root.GetHeader()->signature.GetCount(), 0);

    // Count 1: the header is read, the material stays empty (even after a full file was read).
    Bytes full = HandAssembledMtd();
    ASSERT_TRUE(ReadRoot(root, full));
    MtdImage one;
    one.Begin(kRootChunkId, 1);
    one.U8(0x01).Begin(kHeaderChunkId, 2).Counted(0xB0, 4).Text("MTD ").U8(0x34).Align().Le32(7).End();
    one.End();
    ASSERT_TRUE(ReadRoot(root, one.bytes));
    EXPECT_EQ(root.GetHeader()->version.value, 7u);
    EXPECT_EQ(root.GetMaterial()->dataSets.GetCount(), 0);
    EXPECT_EQ(root.GetMaterial()->shaderText.GetCount(), 0);
}

TEST(MtdSchema, AChunkOfAnotherClassInATypedMemberFailsTheWholeRead) {
    // A texture map where a parameter belongs.
    MtdImage wrongList;
    wrongList.Begin(kRootChunkId, 2);
    wrongList.U8(0x01).Begin(kHeaderChunkId, 0).End();
    wrongList.U8(0x01).Begin(kMaterialChunkId, 3).TextItem("x.fx").TextItem("");
    wrongList.Counted(0x03, 1).Begin(kDataSetChunkId, 2).TextItem("default").Counted(0x03, 1);
    wrongList.Begin(kTexmapChunkId, 1).TextItem("g_Diffuse").End();
    wrongList.End().End().End();
    // A material where the header belongs.
    MtdImage wrongSingle;
    wrongSingle.Begin(kRootChunkId, 1).U8(0x01).Begin(kMaterialChunkId, 0).End().End();

    for (Bytes* image : {&wrongList.bytes, &wrongSingle.bytes}) {
        CMTDRootChunk root;
        EXPECT_FALSE(ReadRoot(root, *image));
        // A failed read leaves the root cleared, with its empty header and material.
        ASSERT_NE(root.GetHeader(), nullptr);
        ASSERT_NE(root.GetMaterial(), nullptr);
        EXPECT_EQ(root.GetMaterial()->dataSets.GetCount(), 0);
    }
}

TEST(MtdSchema, ItemsPastTheLastMemberAreReadAndLeftAlone) {
    // A parameter with a fifth item (a U32).
    MtdImage image;
    image.Begin(kParamChunkId, 5).TextItem("g_X").TextItem("int");
    image.Counted(0x04, 1).Begin(kValueS32ChunkId, 1).Counted(0xC5, 1).Le32(9).End();
    image.Counted(0x04, 0);
    image.U8(0x34).Align().Le32(0xDEADBEEF);
    image.End();
    CMTDParamChunk param;
    CMemoryStream stream(image.bytes.data(), static_cast<std::int32_t>(image.bytes.size()));
    ASSERT_TRUE(param.Read(stream));
    EXPECT_EQ(stream.Tell(), static_cast<std::int32_t>(image.Size()));
    ASSERT_EQ(param.GetSlotCount(), 5);
    auto* extra = dynamic_cast<CL_ITEM_U32*>(param.GetItem(4));
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->value, 0xDEADBEEFu);
    EXPECT_EQ(TextOf(param.name), "g_X");
    // Clear drops the extra item and keeps the members and the id.
    param.Clear();
    EXPECT_EQ(param.GetSlotCount(), 4);
    EXPECT_EQ(param.GetId(), kParamChunkId);
}
