// The XML archive saver: every saver operation becomes an element of an indented UTF-16 XML
// document whose root is "xml" with one child "document" of type "zk2_serialize".
#pragma once

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Serialize/Archive/ZKArchiveSaver.h"
#include "ClassLibrary/Serialize/Xml/ZKXmlWriter.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKWriter;
}

namespace ZKSZD {

// Writes through ZKUT::ZKXmlWriter (indentation 2, line breaks on) over the serializer's output.
// Element names and pointer type names are escaped with dotted forms (".lt;" for "<" and so on)
// because class names may hold characters XML names cannot. Primitive values are decimal or
// "%lf" text in a "value" attribute, buffers two lower-case hexadecimal digits per byte. There is
// no counting pass and no bulk byte form. A short write leaves the run with 4; a temporary string
// the heap cannot hold with 9. Each element costs a few small writes and one name string.
class ZKXmlArchiveSaver : public ZKSZ::ZKArchiveSaver {
public:
    ZKXmlArchiveSaver(ZKIO::ZKWriter* output, ZKSZ::ZKSerializer* serializer);
    ~ZKXmlArchiveSaver() override;

    ZKSZ_ARCHIVE_PRIMITIVES(ZKSZ_ARCHIVE_SAVE_OVERRIDE)
    void BeginWideString(const zk_wchar* name, const zk_wchar* text) override;
    void BeginNarrowString(const zk_wchar* name, const char* text) override;
    void BeginPointerRef(const zk_wchar* typeName, zk_uint32 id) override;
    void BeginPointer(const zk_wchar* typeName, zk_uint32 id) override;
    void BeginSized(const zk_wchar* name, zk_uint32 count) override;
    void BeginObject(const zk_wchar* className, zk_uint32 version) override;
    void Begin(const zk_wchar* name) override;
    void EndObject(const zk_wchar* className, zk_uint32 version) override;
    void End(const zk_wchar* name) override;
    void BeginDocument(const ZKSZ::ArchiveHeader& header) override;
    void EndDocument() override;
    bool SetCountingMode(bool) override { return false; }
    bool IsCounting() override { return false; }
    void SkipNextName() override {}
    void ReserveObject(zk_uint32, zk_uint32) override {}
    bool PrefersBulkBytes() override { return false; }
    void SaveBuffer(const void* data, zk_uint32 size) override;

    // The characters XML names cannot hold and the dotted forms that stand for them in names.
    struct NameForm {
        zk_wchar character;
        const zk_wchar* form;
        zk_int32 length;
    };
    static constexpr zk_int32 kNameFormCount = 5;
    static const NameForm kNameForms[kNameFormCount];

    // Appends name with the five dotted replacements (double quote, "&", "'", "<", ">").
    static void EscapeName(const zk_wchar* name, ZKTX::ZKWString& result);

    // The element name of a primitive type: its reflected name ("zk_int32", "bool", ...).
    template <class T>
    static const zk_wchar* PrimitiveName() {
        const zk_wchar* name = ZKRF::GetRuntimeClassOf<T>()->GetWideName();
        return name != nullptr ? name : u"";
    }

    zk_int32 GetLineCount() const { return m_lines; }
    zk_int32 GetDepth() const { return m_depth; }

private:
    // Leaves the run with 4 unless ok.
    void Check(bool ok);
    // Opens the element named by the escaped name.
    void StartEscaped(const zk_wchar* name);
    void Close();
    // An element named by the primitive type, with the formatted value, closed at once.
    void SaveFormatted(const zk_wchar* typeName, const zk_wchar* format, ...);
    void StartPointer(const zk_wchar* typeName, const zk_wchar* idName, zk_uint32 id);

    ZKUT::ZKXmlWriter m_writer;
    zk_int32 m_lines;
    zk_int32 m_depth;
    ZKKR::ZKAllocator* m_heap;
};

}  // namespace ZKSZD
