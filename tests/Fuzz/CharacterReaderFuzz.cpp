// The UTF-8 and code-page 932 character readers over arbitrary bytes: every read ends, reads stay
// inside their buffers, and a reader at the end of its input stops answering text.
//
// Input: one control byte, then the text. Bit 0 of the control byte picks the encoding (0 UTF-8,
// 1 code page 932); bits 1-7 pick the size of the raw reads.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ClassLibrary/IO/ZKCharacterInputStreamReader.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"

namespace {

// Each call either consumes source bytes or ends; more calls than bytes (plus slack) is a hang.
void CheckBounded(size_t& calls, size_t limit) {
    if (++calls > limit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const zk_uint8 encoding = (data[0] & 1) != 0 ? 3 : 0;
    const zk_uint32 readSize = 1 + (data[0] >> 1) * 9;  // odd and even sizes, up to 1144 bytes
    const zk_uint8* text = data + 1;
    const zk_uint32 length = static_cast<zk_uint32>(size - 1);
    const size_t limit = length + 8;

    // Raw reads of decoded text, with a guard byte after the buffer.
    {
        ZKIO::ZKMemoryInputStream source(text, length);
        ZKIO::ZKCharacterInputStreamReader reader(&source, encoding);
        static zk_uint8 buffer[1145 + 1];
        size_t calls = 0;
        for (;;) {
            CheckBounded(calls, limit);
            buffer[readSize] = 0xA5;
            const zk_int32 n = reader.Read(buffer, readSize);
            if (n < 0 || static_cast<zk_uint32>(n) > readSize || (n & 1) != 0) std::abort();
            if (buffer[readSize] != 0xA5) std::abort();
            if (n == 0) break;
        }
    }
    // Lines of decoded text until the reader fails, and units one at a time.
    {
        ZKIO::ZKMemoryInputStream source(text, length);
        ZKIO::ZKCharacterInputStreamReader reader(&source, encoding);
        zk_wchar line[16 + 2 + 1];
        size_t calls = 0;
        for (;;) {
            CheckBounded(calls, limit);
            line[18] = 0xA5A5;
            const zk_int32 n = reader.ReadUntilAny(line, 16, u"\n;", true);
            if (line[18] != 0xA5A5 || n > 17) std::abort();
            if (n < 0) break;
        }
    }
    {
        ZKIO::ZKMemoryInputStream source(text, length);
        ZKIO::ZKCharacterInputStreamReader reader(&source, encoding);
        size_t calls = 0;
        do {
            CheckBounded(calls, limit);
            reader.ReadWChar();
        } while (!reader.HasFailed());
    }
    return 0;
}
