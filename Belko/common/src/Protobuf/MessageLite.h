// The base of every protocol message: the runtime's virtual operations in slot order, the parse
// and serialise entry points, the wire-format helpers the message classes share, and the fatal
// check of a merge into itself.
#pragma once

#include <exception>

#include "Belko/common/src/Protobuf/CodedStream.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace google_custom_ns {
namespace protobuf {

// What a failed fatal check raises, carrying the check's text.
class FatalException : public std::exception {
public:
    FatalException(const char* file, int line, const char* message);
    const char* what() const noexcept override { return m_message; }
    const char* GetFilename() const { return m_file; }
    int GetLine() const { return m_line; }

private:
    const char* m_file;
    int m_line;
    char m_message[256];
};

class MessageLite {
public:
    virtual ~MessageLite() {}
    virtual void Clear() = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool MergePartialFromCodedStream(io::CodedInputStream* input) = 0;
    virtual int ByteSize() const = 0;
    virtual void SerializeWithCachedSizes(io::CodedOutputStream* output) const = 0;
    virtual int GetCachedSize() const = 0;

    // Clears, parses the whole array, and succeeds only when the input was consumed to its end
    // and every required field is present.
    bool ParseFromArray(const void* data, int size);
    // The same without the required-field check.
    bool ParsePartialFromArray(const void* data, int size);
    // False when size is below ByteSize.
    bool SerializeToArray(void* data, int size) const;
};

namespace internal {

class WireFormatLite {
public:
    enum WireType {
        WIRETYPE_VARINT = 0,
        WIRETYPE_FIXED64 = 1,
        WIRETYPE_LENGTH_DELIMITED = 2,
        WIRETYPE_START_GROUP = 3,
        WIRETYPE_END_GROUP = 4,
        WIRETYPE_FIXED32 = 5,
    };

    static constexpr zk_uint32 MakeTag(int fieldNumber, WireType type) {
        return static_cast<zk_uint32>(fieldNumber) << 3 | static_cast<zk_uint32>(type);
    }
    static WireType GetTagWireType(zk_uint32 tag) { return static_cast<WireType>(tag & 7); }
    static int GetTagFieldNumber(zk_uint32 tag) { return static_cast<int>(tag >> 3); }

    // Skips the field whose tag was just read; a group to its matching end, under the stream's
    // recursion limit. False for malformed input or an end-group tag.
    static bool SkipField(io::CodedInputStream* input, zk_uint32 tag);
    // Reads a length and a nested message bounded by it, under the recursion limit.
    static bool ReadMessage(io::CodedInputStream* input, MessageLite* message);
    // Reads a group body up to the end-group tag of fieldNumber, under the recursion limit.
    static bool ReadGroup(int fieldNumber, io::CodedInputStream* input, MessageLite* message);
};

// Stops with FatalException when condition fails: "CHECK failed: <text>: ".
void CheckOrRaise(bool condition, const char* text, const char* file, int line);

}  // namespace internal
}  // namespace protobuf
}  // namespace google_custom_ns
