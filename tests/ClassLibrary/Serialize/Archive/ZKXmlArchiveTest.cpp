// The XML archive: the document the saver writes, its loading on the parser thread, the errors of
// the loader and its bounds on texts taken from the file, and an early end of a loader.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeHeap.h"
#include "ClassLibrary/Serialize/Archive/ZKXmlArchiveLoader.h"
#include "ClassLibrary/Serialize/Archive/ZKXmlArchiveSaver.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/SerializeTestClasses.h"
#include "Fixtures/XmlArchiveIO.h"
#include "Fixtures/XmlText.h"

namespace ZKXmlArchiveTest {

using ZKTest::Bar;
using ZKTest::BufferHeap;
using ZKTest::Holder;
using ZKTest::Primitives;

// A value and a string: the document's worked shape.
class Note {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Note)
    static constexpr zk_uint32 kClassVersion = 1;
    template <class Archive>
    void Transfer(Archive& archive) {
        ZKSZ::SerializeValue(archive, value);
        ZKSZ::SerializeWideString(archive, text);
    }
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) { Transfer(archive); }
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) { Transfer(archive); }
    zk_int32 value = 0;
    ZKTX::ZKWString text;
};

// A raw block saved with SerializeBuffer, and a value after it.
class Blob {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Blob)
    template <class Archive>
    void Transfer(Archive& archive) {
        ZKSZ::SerializeBuffer(archive, data, size);
        ZKSZ::SerializeValue(archive, after);
    }
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) { Transfer(archive); }
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) { Transfer(archive); }
    void* data = nullptr;
    zk_uint32 size = 0;
    zk_int32 after = 0;
};

void RegisterClasses() {
    static const bool registered = [] {
        ZKTest::RegisterSerializeTestClasses();
        ZKRF::NameClass<Note>(ZKRF_NAMES("Note"));
        ZKRF::NameClass<Blob>(ZKRF_NAMES("Blob"));
        return true;
    }();
    (void)registered;
}

typedef std::function<void(ZKSZD::ZKXmlArchiveLoader&)> Steps;

std::vector<std::uint8_t> Utf16(const std::u16string& text) {
    const std::string bytes = ZKTest::EncodeXmlText(text, ZKTest::XmlEncoding::kUtf16LittleEndian);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::u16string Document(const std::u16string& content) {
    return u"<xml><document type=\"zk2_serialize\">" + content + u"</document></xml>";
}

class XmlArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterClasses(); }

    // Runs steps against a loader over the text (the header already read unless header is false)
    // and answers the run's error code, or -1 when ReadHeader was false.
    zk_int32 Drive(const std::u16string& text, const Steps& steps,
                   bool header = true) {
        const std::vector<std::uint8_t> bytes = Utf16(text);
        ZKIO::ZKMemoryInputStream stream(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
        ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(1, &reader, heap.get());
        zk_int32 code = 0;
        {
            ZKSZD::ZKXmlArchiveLoader loader(&reader, serializer);
            EXPECT_TRUE(loader.HasParserThread());
            try {
                ZKSZ::ArchiveHeader read = {7, 7};
                if (header && !loader.ReadHeader(read)) {
                    code = -1;
                } else {
                    steps(loader);
                    code = serializer->GetErrorCode();
                }
            } catch (const ZKSZD::ZKSerializeAbort&) {
                code = serializer->GetErrorCode();
            }
        }
        ZKSZ::DestroySerializer(serializer);
        return code;
    }

    BufferHeap heap{4 << 20};
};

TEST_F(XmlArchiveTest, WorkedExampleIsWrittenLineByLineAndLoadsBack) {
    Note note;
    note.value = 5;
    note.text = u"hi";
    const ZKTest::SavedArchive saved = ZKTest::SaveXml(note, heap.get());
    ASSERT_EQ(saved.code, 0);
    EXPECT_EQ(ZKTest::XmlBytesAsText(saved.bytes),
              u"<xml>\r\n"
              u"  <document type=\"zk2_serialize\">\r\n"
              u"    <Note version=\"1\">\r\n"
              u"      <zk_int32 value=\"5\" />\r\n"
              u"      <ZKString value=\"hi\" />\r\n"
              u"    </Note>\r\n"
              u"  </document>\r\n"
              u"</xml>\r\n");
    Note loaded;
    ASSERT_EQ(ZKTest::LoadXml(saved.bytes, loaded, heap.get()), 0);
    EXPECT_EQ(loaded.value, 5);
    EXPECT_TRUE(loaded.text == u"hi");
}

// Loading the shared child as one object is a framework test over every kind.
TEST_F(XmlArchiveTest, PointersTakeIdThenRefIdAndTextIsEscaped) {
    Holder holder(heap.get());
    Bar child;
    holder.name = u"a <name> & 'more'";
    holder.first = &child;
    holder.second = &child;
    holder.children.push_back(nullptr);
    const ZKTest::SavedArchive saved = ZKTest::SaveXml(holder, heap.get());
    ASSERT_EQ(saved.code, 0);
    const std::u16string text = ZKTest::XmlBytesAsText(saved.bytes);
    for (const char16_t* element :
         {u"      <pointer type=\"Bar\" id=\"1\">\r\n        <Bar version=\"2\">\r\n",
          u"      <pointer type=\"Bar\" ref_id=\"1\" />\r\n", u"        <pointer type=\"Bar\" id=\"0\" />\r\n",
          u"<ZKString value=\"a &lt;name&gt; &amp; &apos;more&apos;\" />"}) {
        EXPECT_NE(text.find(element), std::u16string::npos) << std::string(element, element + 30);
    }
    Holder loaded(heap.get());
    ASSERT_EQ(ZKTest::LoadXml(saved.bytes, loaded, heap.get()), 0);
    EXPECT_TRUE(loaded.name == holder.name);
    ZKTest::FreeLoadedChildren(loaded, heap.get());
}

TEST_F(XmlArchiveTest, HandWrittenDocumentLoadsInEveryEncoding) {
    const std::u16string text = Document(
        u"<Holder version=\"1\"><zk_int32 value=\"-3\"/><ZKString value=\"a &lt;b&gt;\"/>"
        u"<pointer type=\"Bar\" id=\"1\"><Bar version=\"2\"><zk_int32 value=\"41\"/></Bar></pointer>"
        u"<pointer type=\"Bar\" ref_id=\"1\"/>"
        u"<ZKVector size=\"2\"><pointer type=\"Bar\" id=\"0\"/><pointer type=\"Bar\" ref_id=\"1\"/></ZKVector>"
        u"<ZKVector type=\"zk_uint8\" size=\"2\">9 250</ZKVector></Holder>");
    for (ZKTest::XmlEncoding encoding : {ZKTest::XmlEncoding::kNarrow, ZKTest::XmlEncoding::kUtf16LittleEndianWithMark,
                                         ZKTest::XmlEncoding::kUtf16BigEndianWithMark}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        const std::string bytes = ZKTest::EncodeXmlText(text, encoding);
        Holder loaded(heap.get());
        ASSERT_EQ(ZKTest::LoadXml(bytes.data(), bytes.size(), loaded, heap.get()), 0);
        EXPECT_EQ(loaded.value, -3);
        EXPECT_TRUE(loaded.name == u"a <b>");
        ASSERT_NE(loaded.first, nullptr);
        EXPECT_EQ(loaded.first->value, 41);
        EXPECT_EQ(loaded.second, loaded.first);
        ASSERT_EQ(loaded.children.size(), 2u);
        EXPECT_EQ(loaded.children[0], nullptr);
        EXPECT_EQ(loaded.children[1], loaded.first);
        ASSERT_EQ(loaded.bytes.size(), 2u);
        EXPECT_EQ(loaded.bytes[0], 9);
        EXPECT_EQ(loaded.bytes[1], 250);
        ZKTest::FreeLoadedChildren(loaded, heap.get());
    }
}

TEST_F(XmlArchiveTest, ClassNamesTakeDottedFormsAndLoadBack) {
    ZKTest::Pair<int> pair;
    pair.left = 1;
    pair.right = -2;
    const ZKTest::SavedArchive saved = ZKTest::SaveXml(pair, heap.get());
    ASSERT_EQ(saved.code, 0);
    EXPECT_NE(ZKTest::XmlBytesAsText(saved.bytes).find(u"<Pair.lt;int.gt; version=\"1\">"), std::u16string::npos);
    ZKTest::Pair<int> loaded;
    ASSERT_EQ(ZKTest::LoadXml(saved.bytes, loaded, heap.get()), 0);
    EXPECT_EQ(loaded.left, 1);
    EXPECT_EQ(loaded.right, -2);

    zk_wchar name[] = u"a.quot;b.amp;c.apos;d.lt;e.gt;.f.lt";
    const zk_int32 length = ZKSZD::ZKXmlArchiveLoader::UnescapeName(name, 35);
    EXPECT_EQ(std::u16string(name, static_cast<std::size_t>(length)), u"a\"b&c'd<e>.f.lt");
}

TEST_F(XmlArchiveTest, PrimitivesKeepTheirValues) {
    Primitives values;
    values.flag = true;
    values.unit = 0xFFFF;
    values.wide = -1234.5;
    values.narrowFloat = std::numeric_limits<zk_float32>::infinity();
    values.letter = static_cast<char>(-5);
    values.u64 = std::numeric_limits<zk_uint64>::max();
    values.u32 = 0x80000000u;
    values.u16 = 65535;
    values.u8 = 200;
    values.i64 = std::numeric_limits<zk_int64>::min();
    values.i32 = -7;
    values.i16 = -32768;
    values.i8 = -128;
    values.text = "narrow \x82\xa0 <text>";  // a code page 932 character and escaped ones
    const ZKTest::SavedArchive saved = ZKTest::SaveXml(values, heap.get());
    ASSERT_EQ(saved.code, 0);
    const std::u16string text = ZKTest::XmlBytesAsText(saved.bytes);
    for (const char16_t* element :
         {u"<bool value=\"1\" />", u"<zk_wchar value=\"65535\" />", u"<zk_float64 value=\"-1234.500000\" />",
          u"<zk_float32 value=\"+inf\" />", u"<zk_char value=\"-5\" />", u"<zk_uint64 value=\"-1\" />",
          u"<zk_uint32 value=\"-2147483648\" />", u"<zk_uint8 value=\"200\" />",
          u"<zk_int64 value=\"-9223372036854775808\" />"}) {
        EXPECT_NE(text.find(element), std::u16string::npos) << std::string(element, element + 12);
    }
    Primitives loaded;
    ASSERT_EQ(ZKTest::LoadXml(saved.bytes, loaded, heap.get()), 0);
    EXPECT_TRUE(loaded.flag);
    EXPECT_EQ(loaded.unit, 0xFFFF);
    EXPECT_EQ(loaded.wide, -1234.5);
    EXPECT_EQ(loaded.narrowFloat, std::numeric_limits<zk_float32>::infinity());
    EXPECT_EQ(loaded.letter, static_cast<char>(-5));
    EXPECT_EQ(loaded.u64, std::numeric_limits<zk_uint64>::max());
    EXPECT_EQ(loaded.u32, 0x80000000u);
    EXPECT_EQ(loaded.u16, 65535);
    EXPECT_EQ(loaded.u8, 200);
    EXPECT_EQ(loaded.i64, std::numeric_limits<zk_int64>::min());
    EXPECT_EQ(loaded.i32, -7);
    EXPECT_EQ(loaded.i16, -32768);
    EXPECT_EQ(loaded.i8, -128);
    EXPECT_EQ(std::string(loaded.text.c_str()), "narrow \x82\xa0 <text>");

    // Values beyond the type keep their low bits; a 64-bit overflow saturates; nan stays nan;
    // real numbers are read in every form the standard conversion knows, hexadecimal included.
    zk_uint8 low = 0;
    zk_int64 big = 0;
    zk_float64 notANumber = 0;
    zk_float64 reals[4] = {};
    EXPECT_EQ(Drive(Document(u"<zk_uint8 value=\" 258\"/><zk_int64 value=\"99999999999999999999\"/>"
                             u"<zk_float64 value=\"nan\"/><zk_float64 value=\"-0x1.8p1\"/>"
                             u"<zk_float64 value=\"0X1Ap-1x\"/><zk_float64 value=\"0x\"/><zk_float64 value=\"-1e999\"/>"),
                    [&](ZKSZD::ZKXmlArchiveLoader& loader) {
                        loader.Load(&low);
                        loader.Load(&big);
                        loader.Load(&notANumber);
                        for (zk_float64& real : reals) loader.Load(&real);
                    }),
              0);
    EXPECT_EQ(low, 2);
    EXPECT_EQ(big, std::numeric_limits<zk_int64>::max());
    EXPECT_TRUE(std::isnan(notANumber));
    EXPECT_EQ(reals[0], -3.0);
    EXPECT_EQ(reals[1], 13.0);
    EXPECT_EQ(reals[2], 0.0);
    EXPECT_EQ(reals[3], -std::numeric_limits<zk_float64>::infinity());
}

TEST_F(XmlArchiveTest, BufferIsLowerCaseHexadecimal) {
    unsigned char bytes[] = {0x0A, 0xFF};
    Blob blob;
    blob.data = bytes;
    blob.size = 2;
    const ZKTest::SavedArchive saved = ZKTest::SaveXml(blob, heap.get());
    ASSERT_EQ(saved.code, 0);
    EXPECT_NE(ZKTest::XmlBytesAsText(saved.bytes).find(u"<buffer value=\"0aff\" />"), std::u16string::npos);
    Blob loaded;
    ASSERT_EQ(ZKTest::LoadXml(saved.bytes, loaded, heap.get()), 0);
    ASSERT_EQ(loaded.size, 2u);
    EXPECT_EQ(static_cast<unsigned char*>(loaded.data)[0], 0x0A);
    EXPECT_EQ(static_cast<unsigned char*>(loaded.data)[1], 0xFF);
    heap->Free(loaded.data);

    // An empty block is an empty text; the load replaces the variable's block with one of its own
    // and goes on with the value after it.
    Blob empty;
    empty.after = 9;
    const ZKTest::SavedArchive none = ZKTest::SaveXml(empty, heap.get());
    ASSERT_EQ(none.code, 0);
    EXPECT_NE(ZKTest::XmlBytesAsText(none.bytes).find(u"<buffer size=\"0\">\r\n        <buffer value=\"\" />"),
              std::u16string::npos);
    Blob reloaded;
    reloaded.size = 5;
    reloaded.data = heap->AllocateAligned(8, 1);
    ASSERT_EQ(ZKTest::LoadXml(none.bytes, reloaded, heap.get()), 0);
    EXPECT_EQ(reloaded.size, 0u);
    EXPECT_EQ(reloaded.after, 9);
    ASSERT_NE(reloaded.data, nullptr);
    heap->Free(reloaded.data);

    // Upper-case digits are no digits here; a text of the wrong length is refused.
    unsigned char read[2] = {1, 1};
    EXPECT_EQ(Drive(Document(u"<buffer value=\"0AFF\"/>"), [&](auto& loader) { loader.LoadBuffer(read, 2); }), 0);
    EXPECT_EQ(read[0], 0);
    EXPECT_EQ(read[1], 0);
    EXPECT_EQ(Drive(Document(u"<buffer value=\"0aff0\"/>"), [&](auto& loader) { loader.LoadBuffer(read, 2); }), 8);
}

TEST_F(XmlArchiveTest, SizedTextItemsLoadAsElementsOfTheirType) {
    std::vector<zk_int32> values;
    zk_uint32 count = 0;
    zk_int16 after = 0;
    // A container of count items from the text, then a value after it.
    const auto load = [&](const std::u16string& size, const std::u16string& text) {
        values.clear();
        after = 0;
        return Drive(Document(u"<ZKVector type=\"zk_int32\" size=\"" + size + u"\">" + text +
                              u"</ZKVector><zk_int16 value=\"9\"/>"),
                     [&](ZKSZD::ZKXmlArchiveLoader& loader) {
                         loader.BeginSized(u"ZKVector", count);
                         for (zk_uint32 i = 0; i < count; ++i) {
                             zk_int32 value = 0;
                             loader.Load(&value);
                             values.push_back(value);
                         }
                         loader.End(u"ZKVector");
                         loader.Load(&after);
                     });
    };
    EXPECT_EQ(load(u"3", u"1 2  3"), 0);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(values, (std::vector<zk_int32>{1, 2, 3}));
    EXPECT_EQ(after, 9);

    // The parser hands texts over in chunks of 2048 units. 1000 items in 1999 units load whole; a
    // text of 3892 units is refused rather than split into wrong items at a chunk's end (and its
    // rest taken for what follows); unread, it is skipped with its element.
    std::u16string ones, numbers;
    for (int i = 1; i <= 1000; ++i) {
        const std::string digits = std::to_string(i);
        ones += i > 1 ? u" 1" : u"1";
        numbers += (i > 1 ? u" " : u"") + std::u16string(digits.begin(), digits.end());
    }
    EXPECT_EQ(load(u"1000", ones), 0);
    EXPECT_EQ(values, std::vector<zk_int32>(1000, 1));
    EXPECT_EQ(after, 9);
    EXPECT_EQ(load(u"1000", numbers), 8);
    EXPECT_TRUE(values.empty());

    zk_uint32 version = 0;
    EXPECT_EQ(Drive(Document(u"<Foo version=\"1\"><ZKVector type=\"zk_int32\" size=\"1000\">" + numbers +
                             u"</ZKVector></Foo><zk_int16 value=\"9\"/>"),
                    [&](ZKSZD::ZKXmlArchiveLoader& loader) {
                        loader.BeginObject(u"Foo", version);
                        loader.EndObject(u"Foo", version);
                        loader.Load(&after);
                    }),
              0);
    EXPECT_EQ(after, 9);
}

TEST_F(XmlArchiveTest, UnreadChildrenAreSkippedByTheirParent) {
    zk_uint32 version = 0;
    zk_int32 first = 0, next = 0;
    // The unread text's two billion items are passed over with it, not one by one.
    EXPECT_EQ(Drive(Document(u"<Foo version=\"1\"><zk_int32 value=\"5\"/><extra><deep a=\"1\"/></extra>"
                             u"<many type=\"zk_int32\" size=\"2000000000\">1 2</many>"
                             u"<zk_int32 value=\"6\"/></Foo><zk_int32 value=\"7\"/>"),
                    [&](ZKSZD::ZKXmlArchiveLoader& loader) {
                        loader.BeginObject(u"Foo", version);
                        loader.Load(&first);
                        loader.EndObject(u"Foo", version);
                        loader.Load(&next);
                    }),
              0);
    EXPECT_EQ(version, 1u);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(next, 7);
}

TEST_F(XmlArchiveTest, PointerElementsReadIdOrRefId) {
    zk_wchar type[16];
    zk_uint32 id = 0, ref = 0;
    EXPECT_EQ(Drive(Document(u"<pointer type=\"P.lt;a.gt;\" id=\"4\"/><ZKSharedPtr type=\"Q\" ref_id=\"-1\"/>"),
                    [&](ZKSZD::ZKXmlArchiveLoader& loader) {
                        // The escaped form must fit the buffer: 10 units and a terminator.
                        EXPECT_EQ(loader.BeginPointer(type, 11, id), 0);
                        loader.End(type);
                        EXPECT_TRUE(std::u16string(type) == u"P<a>");
                        loader.BeginPointer(type, 16, ref);
                        loader.End(type);
                    }),
              0);
    EXPECT_EQ(id, 4u);
    EXPECT_EQ(ref, 0xFFFFFFFFu);
    EXPECT_TRUE(std::u16string(type) == u"Q");
}

TEST_F(XmlArchiveTest, LoaderErrors) {
    const std::u16string longName(1025, u'n');
    const std::u16string longType(1025, u't');
    zk_int32 value = 0;
    zk_uint32 number = 0;
    zk_wchar type[8];
    ZKTX::ZKWString string;
    const Steps loadInt = [&](auto& loader) { loader.Load(&value); };
    const Steps beginObject = [&](auto& loader) { loader.BeginObject(u"Foo", number); };
    const Steps beginSized = [&](auto& loader) { loader.BeginSized(u"v", number); };
    const Steps pointer = [&](auto& loader) { loader.BeginPointer(type, 8, number); };
    const Steps wideString = [&](auto& loader) { loader.BeginWideString(u"s", string); };
    const std::u16string fullName(1024, u'n');
    const Steps beginFull = [&](auto& loader) { loader.Begin(fullName.c_str()); };
    const struct {
        std::u16string content;
        const Steps* steps;
        zk_int32 code;
    } cases[] = {
        {u"<zk_int16 value=\"1\"/>", &loadInt, 1},
        {u"<zk_int32/>", &loadInt, 8},
        {u"<zk_int32 value=\"" + std::u16string(32, u'1') + u"\"/>", &loadInt, 8},
        {u"<zk_int32 value=\"" + std::u16string(31, u'0') + u"\"/>", &loadInt, 0},
        {u"<" + longName + u" value=\"1\"/>", &loadInt, 8},
        {u"<" + fullName + u"/>", &beginFull, 0},
        {u"<" + longName + u"/>", &beginFull, 8},
        {u"<Bar version=\"1\"/>", &beginObject, 1},
        {u"<Foo/>", &beginObject, 8},
        {u"<Foo version=\"0000000000000001\"/>", &beginObject, 8},
        {u"<v/>", &beginSized, 8},
        {u"<v size=\"000000000000003\"/>", &beginSized, 0},
        {u"<pointer type=\"Bar\"/>", &pointer, 8},
        {u"<pointer type=\"Bar\" id=\"0000000000000001\"/>", &pointer, 8},
        {u"<pointer type=\"Bar\" ref_id=\"0000000000000001\"/>", &pointer, 8},
        {u"<pointer type=\"Bar\" ref_id=\"000000000000001\"/>", &pointer, 0},
        {u"<object type=\"Bar\" id=\"1\"/>", &pointer, 1},
        {u"<" + longName + u" type=\"Bar\" id=\"1\"/>", &pointer, 8},
        {u"<pointer type=\"Abcdefgh\" id=\"1\"/>", &pointer, 8},
        {u"<pointer type=\"Abcdefg\" id=\"1\"/>", &pointer, 0},
        {u"<s/>", &wideString, 8},
        {u"<t/>", &wideString, 1},
        // A "type" too long for the name's room makes the element unusable.
        {u"<v type=\"" + longType + u"\" size=\"1\">5</v>", &beginSized, 0},
        {u"", &loadInt, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.content.begin(), c.content.begin() + std::min<std::size_t>(c.content.size(), 40)));
        EXPECT_EQ(Drive(Document(c.content), *c.steps), c.code);
    }

    // The items of a text whose type did not fit are refused.
    EXPECT_EQ(Drive(Document(u"<v type=\"" + longType + u"\" size=\"1\">5</v>"),
                    [&](auto& loader) {
                        loader.BeginSized(u"v", number);
                        loader.Load(&value);
                    }),
              8);
    // A syntax error in the middle ends the run with 8 rather than a wait.
    EXPECT_EQ(Drive(Document(u"<zk_int32 value=\"1\"/><zk_int32 &bad;/>"),
                    [&](auto& loader) {
                        loader.Load(&value);
                        loader.Load(&value);
                    }),
              8);
}

TEST_F(XmlArchiveTest, HeaderNeedsXmlThenASerializeDocument) {
    const Steps none = [](auto&) {};
    for (const char16_t* text :
         {u"<zk2><document type=\"zk2_serialize\"/></zk2>", u"<xml><doc type=\"zk2_serialize\"/></xml>",
          u"<xml><document type=\"zk2_serialise\"/></xml>", u"<xml><document type=\"zk2_serialize0000\"/></xml>",
          u"<xml><document/></xml>", u"<xml/>", u""}) {
        SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
        EXPECT_EQ(Drive(text, none), -1);
    }
    EXPECT_EQ(Drive(u"<xml><document type=\"zk2_serialize\"/></xml>", none), 0);
    // A root or document name beyond the name's room is no header either.
    const std::u16string longName(1025, u'x');
    EXPECT_EQ(Drive(u"<" + longName + u"><document type=\"zk2_serialize\"/></" + longName + u">", none), -1);
    EXPECT_EQ(Drive(u"<xml><" + longName + u" type=\"zk2_serialize\"/></xml>", none), -1);

    // Through the run: ReadHeader false is code 5.
    const std::vector<std::uint8_t> bytes = Utf16(u"<zk2/>");
    ZKTest::Foo foo;
    EXPECT_EQ(ZKTest::LoadXml(bytes, foo, heap.get()), ZKSZ::kSerializeBeginFailed);
}

TEST_F(XmlArchiveTest, EarlyDestructionLetsTheParserRunOut) {
    std::u16string many;
    for (int i = 0; i < 3000; ++i) many += u"<zk_int32 value=\"1\"/>";
    zk_int32 value = 0;
    zk_uint32 count = 0;
    // Before any read, after the header and one element, and inside a text of many items: each
    // destructor returns (a wait for the loading thread would never end).
    EXPECT_EQ(Drive(Document(many), [](auto&) {}, false), 0);
    EXPECT_EQ(Drive(Document(many), [&](auto& loader) { loader.Load(&value); }), 0);
    EXPECT_EQ(Drive(Document(u"<v type=\"zk_int32\" size=\"100000\">1 2 3</v>" + many),
                    [&](auto& loader) {
                        loader.BeginSized(u"v", count);
                        loader.Load(&value);
                    }),
              0);
    EXPECT_EQ(count, 100000u);
    EXPECT_EQ(value, 1);
}

}  // namespace ZKXmlArchiveTest
