// The XML text parser over arbitrary bytes (8-bit, or UTF-16 in either order as the first two bytes
// choose): every parse ends with one of its result codes, reports at most one error, and every
// name, attribute and text it hands over stays within its limits and its buffers; a chunk that says
// more follows is followed by the rest of its text before any other event.
//
// Each input is parsed twice: with reads of the parser's full buffer, and with short reads of an
// odd size taken from the input's length, so chunk ends fall inside wide units.
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/IO/ZKInputStreamReader.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/Serialize/Xml/ZKSaxParser.h"

namespace {

// A memory stream whose reads deliver at most limit bytes.
class ShortReadStream : public ZKIO::ZKMemoryInputStream {
public:
    ShortReadStream(const void* data, zk_uint32 size, zk_uint32 limit) : ZKMemoryInputStream(data, size), m_limit(limit) {}
    zk_int32 Read(void* buffer, zk_uint32 size) override {
        return ZKMemoryInputStream::Read(buffer, size < m_limit ? size : m_limit);
    }

private:
    zk_uint32 m_limit;
};

class CheckingListener : public ZKUT::ZKSaxEventListener {
public:
    int errors = 0;
    zk_uint32 sum = 0;
    // A chunk said more follows: the next event must be another chunk of the same text.
    bool textOpen = false;
    bool cdataOpen = false;

    void ExpectNoOpenText() const {
        if (textOpen || cdataOpen) std::abort();
    }
    zk_int32 EndDocument() override {
        ExpectNoOpenText();
        return 0;
    }

    void Touch(const zk_wchar* text, zk_int32 length, zk_int32 limit) {
        if (length < 0 || length > limit) std::abort();
        for (zk_int32 i = 0; i < length; ++i) sum += text[i];
    }
    zk_int32 StartElement(const zk_wchar* name, zk_int32 nameLength, const ZKUT::ZKSaxAttribute* attributes,
                          zk_int32 count) override {
        ExpectNoOpenText();
        if (nameLength < 1 || count < 0 || count > ZKUT::ZKSaxParser::kMaxAttributes) std::abort();
        zk_int32 total = nameLength;
        Touch(name, nameLength, 2048);
        for (zk_int32 i = 0; i < count; ++i) {
            Touch(attributes[i].name, attributes[i].nameLength, 2048);
            Touch(attributes[i].value, attributes[i].valueLength, 2048);
            total += attributes[i].nameLength + attributes[i].valueLength;
        }
        if (total > 2048) std::abort();
        return 0;
    }
    zk_int32 Characters(const zk_wchar* text, zk_int32 length, bool more) override {
        if (cdataOpen) std::abort();
        Touch(text, length, 2048);
        if (more && length != 2048) std::abort();
        textOpen = more;
        return 0;
    }
    zk_int32 EndElement(const zk_wchar* name, zk_int32 nameLength) override {
        ExpectNoOpenText();
        if (nameLength < 1) std::abort();
        Touch(name, nameLength, 2048);
        return 0;
    }
    zk_int32 StartCData() override {
        ExpectNoOpenText();
        return 0;
    }
    zk_int32 CData(const zk_wchar* text, zk_int32 length, bool more) override {
        if (textOpen) std::abort();
        Touch(text, length, 2048);
        if (more && length != 2048) std::abort();
        cdataOpen = more;
        return 0;
    }
    zk_int32 EndCData() override {
        ExpectNoOpenText();
        return 0;
    }
    zk_int32 Error(zk_int32 code, const char* message) override {
        if (code != ZKUT::kSaxSyntaxError || message == nullptr || ++errors > 1) std::abort();
        return 0;
    }
};

void ParseOnce(ZKIO::ZKInputStream& stream) {
    ZKIO::ZKInputStreamReader reader(&stream);
    ZKUT::ZKSaxParser* parser = new ZKUT::ZKSaxParser(&reader);  // on the heap, so overruns show
    CheckingListener listener;
    parser->SetListener(&listener);
    const zk_int32 result = parser->Parse();
    if (result != ZKUT::kSaxSuccess && result != ZKUT::kSaxSyntaxError) std::abort();
    if ((result == ZKUT::kSaxSyntaxError) != (listener.errors == 1)) std::abort();
    delete parser;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const zk_uint32 length = static_cast<zk_uint32>(size);
    {
        ZKIO::ZKMemoryInputStream stream(data, length);
        ParseOnce(stream);
    }
    {
        ShortReadStream stream(data, length, 1 + 2 * (length % 97));
        ParseOnce(stream);
    }
    return 0;
}
