#include "ClassLibrary/Serialize/Archive/ZKXmlArchiveSaver.h"

#include <cstdarg>

#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializer.h"

namespace ZKSZD {

ZKXmlArchiveSaver::ZKXmlArchiveSaver(ZKIO::ZKWriter* output, ZKSZ::ZKSerializer* serializer)
    : ZKArchiveSaver(serializer),
      m_writer(output, serializer->GetHeap()),
      m_lines(0),
      m_depth(0),
      m_heap(serializer->GetHeap()) {
    m_writer.SetLineBreaks(true);
    m_writer.SetIndent(2);
}

ZKXmlArchiveSaver::~ZKXmlArchiveSaver() {}

const ZKXmlArchiveSaver::NameForm ZKXmlArchiveSaver::kNameForms[kNameFormCount] = {
    {u'\'', u".apos;", 6}, {u'"', u".quot;", 6}, {u'&', u".amp;", 5}, {u'<', u".lt;", 4}, {u'>', u".gt;", 4}};

void ZKXmlArchiveSaver::EscapeName(const zk_wchar* name, ZKTX::ZKWString& result) {
    if (name == nullptr) return;
    for (; *name != 0; ++name) {
        const NameForm* replacement = nullptr;
        for (const NameForm& form : kNameForms)
            if (form.character == *name) replacement = &form;
        if (replacement != nullptr)
            result.append(replacement->form, static_cast<zk_size_t>(replacement->length));
        else
            result += *name;
    }
}

void ZKXmlArchiveSaver::Check(bool ok) {
    if (!ok) m_serializer->Fail(ZKSZ::kSerializeWriteFailed);
}

void ZKXmlArchiveSaver::StartEscaped(const zk_wchar* name) {
    ZKTX::ZKWString escaped(m_heap);
    if (!ZKKR::TransactionPoint([&] { EscapeName(name, escaped); })) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    Check(m_writer.StartElement(escaped.c_str()));
    ++m_lines;
    ++m_depth;
}

void ZKXmlArchiveSaver::Close() {
    Check(m_writer.EndElement());
    ++m_lines;
    --m_depth;
}

// ---- Primitives -------------------------------------------------------------------------------

void ZKXmlArchiveSaver::SaveFormatted(const zk_wchar* typeName, const zk_wchar* format, ...) {
    zk_wchar text[70];
    va_list args;
    va_start(args, format);
    ZKTX::FormatStringV(text, sizeof text / sizeof text[0], format, args);
    va_end(args);
    Check(m_writer.StartElement(typeName));
    Check(m_writer.WriteAttribute(u"value", static_cast<const zk_wchar*>(text)));
    Check(m_writer.EndElement());
    ++m_lines;
}

void ZKXmlArchiveSaver::Save(const bool* value) {
    SaveFormatted(PrimitiveName<bool>(), u"%d", static_cast<zk_int32>(*value ? 1 : 0));
}
void ZKXmlArchiveSaver::Save(const zk_wchar* value) {
    SaveFormatted(PrimitiveName<zk_wchar>(), u"%d", static_cast<zk_int32>(static_cast<zk_uint16>(*value)));
}
void ZKXmlArchiveSaver::Save(const zk_float64* value) { SaveFormatted(PrimitiveName<zk_float64>(), u"%lf", *value); }
void ZKXmlArchiveSaver::Save(const zk_float32* value) {
    SaveFormatted(PrimitiveName<zk_float32>(), u"%lf", static_cast<zk_float64>(*value));
}
void ZKXmlArchiveSaver::Save(const char* value) {
    SaveFormatted(PrimitiveName<char>(), u"%d", static_cast<zk_int32>(static_cast<signed char>(*value)));
}
void ZKXmlArchiveSaver::Save(const zk_uint64* value) {
    SaveFormatted(PrimitiveName<zk_uint64>(), u"%I64d", static_cast<zk_int64>(*value));
}
void ZKXmlArchiveSaver::Save(const zk_uint32* value) {
    SaveFormatted(PrimitiveName<zk_uint32>(), u"%d", static_cast<zk_int32>(*value));
}
void ZKXmlArchiveSaver::Save(const zk_uint16* value) {
    SaveFormatted(PrimitiveName<zk_uint16>(), u"%d", static_cast<zk_int32>(*value));
}
void ZKXmlArchiveSaver::Save(const zk_uint8* value) {
    SaveFormatted(PrimitiveName<zk_uint8>(), u"%d", static_cast<zk_int32>(*value));
}
void ZKXmlArchiveSaver::Save(const zk_int64* value) { SaveFormatted(PrimitiveName<zk_int64>(), u"%I64d", *value); }
void ZKXmlArchiveSaver::Save(const zk_int32* value) { SaveFormatted(PrimitiveName<zk_int32>(), u"%d", *value); }
void ZKXmlArchiveSaver::Save(const zk_int16* value) {
    SaveFormatted(PrimitiveName<zk_int16>(), u"%d", static_cast<zk_int32>(*value));
}
void ZKXmlArchiveSaver::Save(const zk_int8* value) {
    SaveFormatted(PrimitiveName<zk_int8>(), u"%d", static_cast<zk_int32>(*value));
}

// ---- Elements ---------------------------------------------------------------------------------

void ZKXmlArchiveSaver::BeginWideString(const zk_wchar* name, const zk_wchar* text) {
    StartEscaped(name);
    Check(m_writer.WriteAttribute(u"value", text != nullptr ? text : u""));
}

void ZKXmlArchiveSaver::BeginNarrowString(const zk_wchar* name, const char* text) {
    StartEscaped(name);
    Check(m_writer.WriteAttribute(u"value", text != nullptr ? text : ""));
}

void ZKXmlArchiveSaver::StartPointer(const zk_wchar* typeName, const zk_wchar* idName, zk_uint32 id) {
    ZKTX::ZKWString escaped(m_heap);
    if (!ZKKR::TransactionPoint([&] { EscapeName(typeName, escaped); }))
        m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    Check(m_writer.StartElement(u"pointer"));
    ++m_lines;
    ++m_depth;
    Check(m_writer.WriteAttribute(u"type", escaped.c_str()));
    Check(m_writer.WriteAttribute(idName, static_cast<zk_int32>(id)));
}

void ZKXmlArchiveSaver::BeginPointerRef(const zk_wchar* typeName, zk_uint32 id) { StartPointer(typeName, u"ref_id", id); }

void ZKXmlArchiveSaver::BeginPointer(const zk_wchar* typeName, zk_uint32 id) { StartPointer(typeName, u"id", id); }

void ZKXmlArchiveSaver::BeginSized(const zk_wchar* name, zk_uint32 count) {
    StartEscaped(name);
    Check(m_writer.WriteAttribute(u"size", static_cast<zk_int32>(count)));
}

void ZKXmlArchiveSaver::BeginObject(const zk_wchar* className, zk_uint32 version) {
    StartEscaped(className);
    Check(m_writer.WriteAttribute(u"version", static_cast<zk_int32>(version)));
}

void ZKXmlArchiveSaver::Begin(const zk_wchar* name) { StartEscaped(name); }

void ZKXmlArchiveSaver::EndObject(const zk_wchar*, zk_uint32) { Close(); }

void ZKXmlArchiveSaver::End(const zk_wchar*) { Close(); }

void ZKXmlArchiveSaver::BeginDocument(const ZKSZ::ArchiveHeader&) {
    m_writer.StartElement(u"xml");
    m_writer.StartElement(u"document");
    m_writer.WriteAttribute(u"type", u"zk2_serialize");
    m_lines += 2;
    m_depth += 2;
}

void ZKXmlArchiveSaver::EndDocument() {
    m_writer.EndElement();
    m_writer.EndElement();
    m_lines += 2;
    m_depth -= 2;
}

void ZKXmlArchiveSaver::SaveBuffer(const void* data, zk_uint32 size) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    ZKTX::ZKWString text(m_heap);
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    const bool built = ZKKR::TransactionPoint([&] {
        text.resize(static_cast<zk_size_t>(size) * 2);
        for (zk_uint32 i = 0; i < size; ++i) {
            text[2 * i] = kDigits[bytes[i] >> 4];
            text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
        }
    });
    if (!built) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    Check(m_writer.StartElement(u"buffer"));
    Check(m_writer.WriteAttribute(u"value", text.c_str()));
    Check(m_writer.EndElement());
    ++m_lines;
}

}  // namespace ZKSZD
