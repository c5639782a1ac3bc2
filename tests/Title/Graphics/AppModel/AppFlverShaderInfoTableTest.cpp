/*
 * Checks the table that turns shader XML into records found by name, and the replacer that swaps
 * one shader group for another. The table tests load XML text and read the records back through
 * the fixture. The replacer test works on groups it counts references for by hand, so that the
 * references the replacer takes and gives back show up in the count.
 */
#include "Title/Source/Graphics/AppModel/AppFlverShaderInfoTable.h"

#include <gtest/gtest.h>

#include <string>

#include "Framework/Resource/FileLoadingTestSupport.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelShaderReplacer.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

namespace AppFlverShaderInfoTableTest {

class ShaderInfoTableTest : public ::testing::Test {
protected:
    // The result is true even for text that does not parse, so a test must look records up to know
    // that they were read.
    bool Load(const std::string& xml) { return table.Load(xml.data(), xml.size(), 0); }
    // A missing name fails the test but still returns a default record, so the caller's later
    // checks run too.
    AppFlverShaderInfoRecord Find(const std::u16string& name) {
        AppFlverShaderInfoRecord record;
        EXPECT_TRUE(table.Find(name.c_str(), record)) << std::string(name.begin(), name.end());
        return record;
    }

    // Declared ahead of the table, which allocates from it: members are destroyed in reverse
    // order, so the heap outlives the table.
    FileLoadingTestSupport::AppHeaps heaps;
    FileLoadingTestSupport::AppHeap temp{kAppHeapTemp, "TempHeap", 1 << 20};
    AppFlverShaderInfoTable table{heaps.global.Allocator()};
};

TEST_F(ShaderInfoTableTest, ReadsShaderRecordsAndDecodesTheirModes) {
    ASSERT_TRUE(Load(
        "<?xml version=\"1.0\"?>\n<Root><ShaderList>"
        "<Shader Name=\"M_None\" VS=\"V1\" PS=\"P1\" EnvLitMode=\"none\" ClothMatching=\"TRUE\"/>"
        "<Shader Name=\"M_Sh\" EnvLitMode=\"sh\" ClothMatching=\"1\"/>"
        "<Shader Name=\"M_Hemi\" EnvLitMode=\"HEMI\" ClothMatching=\"yes\"/>"
        "<shader name=\"M_Gi\" envlitmode=\"gi\"/>"
        "<Shader Name=\"M_Foo\" EnvLitMode=\"Foo\"/>"
        "<Shader Name=\"M_Absent\"/>"
        "<Other Name=\"M_Other\"/>"
        "<Shader Name=\"A\" VS=\"first\"/><Shader Name=\"a\" VS=\"second\"/>"
        "</ShaderList><NotAList><Shader Name=\"M_Hidden\"/></NotAList>"
        "<shaderlist><Shader Name=\"M_Second_List\" PS=\"P2\"/></shaderlist></Root>"));
    struct Case {
        std::u16string name;
        zk_int32 mode;
        bool cloth;
    };
    // The modes are none 0, sh 1, hemi 2 and gi 3, in any letter case; an unknown or absent mode
    // gives 2. For the cloth flag "TRUE" and "1" count as true, while "yes" does not.
    const Case cases[] = {{u"M_None", 0, true}, {u"m_sh", 1, true},   {u"M_Hemi", 2, false},
                          {u"M_Gi", 3, false},  {u"M_Foo", 2, false}, {u"M_Absent", 2, false}};
    for (const Case& c : cases) {
        const AppFlverShaderInfoRecord r = Find(c.name);
        EXPECT_EQ(r.envLitMode, c.mode) << std::string(c.name.begin(), c.name.end());
        EXPECT_EQ(r.clothMatching, c.cloth) << std::string(c.name.begin(), c.name.end());
    }
    const AppFlverShaderInfoRecord none = Find(u"M_NONE");
    EXPECT_EQ(std::u16string(none.vertexProgram), u"V1");
    EXPECT_EQ(std::u16string(none.pixelProgram), u"P1");
    // "A" and "a" are the same key, and the first record wins.
    EXPECT_EQ(std::u16string(Find(u"a").vertexProgram), u"first");
    EXPECT_EQ(std::u16string(Find(u"M_Second_List").pixelProgram), u"P2");
    AppFlverShaderInfoRecord record;
    EXPECT_FALSE(table.Find(u"M_Other", record));
    EXPECT_FALSE(table.Find(u"M_Hidden", record));
    // Six mode records, "A" and "M_Second_List" make 8; the duplicate "a" adds none.
    EXPECT_EQ(table.GetCount(), 8u);

    // A document that does not parse empties the table and still reports success.
    EXPECT_TRUE(Load("<Root><ShaderList><Shader Name=\"X\"/></ShaderList><!x></Root>"));
    // X stood before the broken markup and is dropped all the same.
    EXPECT_FALSE(table.Find(u"X", record));
    EXPECT_EQ(table.GetCount(), 0u);
}

TEST_F(ShaderInfoTableTest, LongNamesKeepTheirFirst39Characters) {
    const std::string name39(39, 'N');
    ASSERT_TRUE(Load("<Root><ShaderList><Shader Name=\"" + name39 + "XYZ\" PS=\"" + std::string(50, 'p') +
                     "\"/></ShaderList></Root>"));
    // Differs from the stored name after character 39 and is still found, so names that share
    // their first 39 characters are one name to the table.
    const std::u16string query = std::u16string(39, u'N') + u"123456";
    ASSERT_EQ(query.size(), 45u);
    const AppFlverShaderInfoRecord r = Find(query);
    EXPECT_EQ(std::u16string(r.name), std::u16string(39, u'N'));
    EXPECT_EQ(std::u16string(r.pixelProgram), std::u16string(39, u'p'));
}

TEST(AppFlverModelShaderReplacerTest, ReplacesListedGroupsAndPassesOthersThroughOnlyWhenAsked) {
    AppFlverShaderSystem system;
    AppFlverShaderGroup* dry = new AppFlverShaderGroup(&system);
    AppFlverShaderGroup* wet = new AppFlverShaderGroup(&system);
    AppFlverShaderGroup* other = new AppFlverShaderGroup(&system);
    // A new group starts at a count of 0, so this is the test's own reference.
    dry->AddRef();
    wet->AddRef();
    other->AddRef();
    dry->SetName(u"Flver_Dry");
    wet->SetName(u"Flver_Wet");
    other->SetName(u"Flver_Other");
    {
        // Lives in an inner scope so that its destructor has run before the count is checked
        // again.
        AppFlverModelShaderReplacer replacer(nullptr);
        replacer.Add(u"FLVER_DRY", wet);
        EXPECT_EQ(wet->GetRefCount(), 2);
        EXPECT_EQ(replacer.Replace(nullptr), nullptr);
        EXPECT_EQ(replacer.Replace(dry), wet);
        // Passing unlisted groups through is the default.
        EXPECT_EQ(replacer.Replace(other), other);
        replacer.SetPassThrough(false);
        EXPECT_EQ(replacer.Replace(other), nullptr);
        EXPECT_EQ(replacer.Replace(dry), wet);
    }
    // Back to the test's own reference: the replacer gave up its one, and the Replace calls that
    // returned wet added none.
    EXPECT_EQ(wet->GetRefCount(), 1);
    dry->Unref();
    wet->Unref();
    other->Unref();
}

}  // namespace AppFlverShaderInfoTableTest
