// The base of every protocol message: the runtime's virtual operations in slot order, the parse
// and serialise entry points, the wire-format helpers the message classes share, the fatal check
// of a merge into itself, the runtime's version check and its once-guard.
#pragma once

#include <atomic>
#include <exception>

#include "Belko/common/src/Protobuf/CodedStream.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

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

// The declaration order of the virtual operations is their slot order; message classes rely on it.
class MessageLite {
public:
    virtual ~MessageLite() {}
    // "<package>.<class>" (or "<package>.<class>.<group>"), narrow, on the message's allocator.
    virtual ZKTX::ZKString GetTypeName() const = 0;
    // A message of the same class in the default state, from and on this message's allocator;
    // null when the allocation fails.
    virtual MessageLite* New() const = 0;
    virtual void Clear() = 0;
    virtual bool IsInitialized() const = 0;
    // A lite message cannot name its missing fields: a fixed text, narrow, on the system heap.
    virtual ZKTX::ZKString InitializationErrorString() const;
    // The class's MergeFrom with other taken as the same class.
    virtual void CheckTypeAndMergeFrom(const MessageLite& other) = 0;
    virtual bool MergePartialFromCodedStream(io::CodedInputStream* input) = 0;
    virtual int ByteSize() const = 0;
    virtual void SerializeWithCachedSizes(io::CodedOutputStream* output) const = 0;
    // Runs SerializeWithCachedSizes into target, which must hold GetCachedSize bytes; answers the
    // end of the bytes written.
    virtual zk_uint8* SerializeWithCachedSizesToArray(zk_uint8* target) const;
    virtual int GetCachedSize() const = 0;

    // Clears, parses the whole array, and succeeds only when the input was consumed to its end
    // and every required field is present.
    bool ParseFromArray(const void* data, int size);
    // The same without the required-field check.
    bool ParsePartialFromArray(const void* data, int size);
    // False when size is below ByteSize.
    bool SerializeToArray(void* data, int size) const;
    // Replaces output's characters by the serialised message; output keeps its heap and
    // encoding. False (output then empty) when the bytes cannot be written.
    bool SerializeToString(ZKTX::ZKString* output) const;
};

// A closure the once-guard runs: a plain function, not deleted after it runs.
class Closure {
public:
    virtual ~Closure() {}
    virtual void Run() = 0;
};

namespace internal {

class FunctionClosure0 : public Closure {
public:
    typedef void (*FunctionType)();
    FunctionClosure0(FunctionType function, bool selfDeleting) : m_function(function), m_selfDeleting(selfDeleting) {}
    void Run() override;

private:
    FunctionType m_function;
    bool m_selfDeleting;
};

// The runtime's version, and the oldest generated-code version it still serves.
constexpr int kProtobufVersion = 2005000;
constexpr int kMinHeaderVersionForLibrary = 2005000;

// Stops with FatalException, naming filename, when code generated for headerVersion needs a
// runtime of at least minLibraryVersion that this one is not, or when this runtime no longer
// serves headerVersion.
void VerifyVersion(int headerVersion, int minLibraryVersion, const char* filename);

}  // namespace internal

// Zero-initialised; 0 not run, 1 running, 2 done.
struct ProtobufOnceType {
    std::atomic<int> state{0};
};

// Runs closure (or function) the first time the guard is passed, once for the process; later
// passes, from any thread, return after that run ended. A run that throws leaves the guard unrun.
// A guard passed again by its own run returns at once.
void GoogleOnceInit(ProtobufOnceType* once, Closure* closure);
void GoogleOnceInit(ProtobufOnceType* once, void (*function)());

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
