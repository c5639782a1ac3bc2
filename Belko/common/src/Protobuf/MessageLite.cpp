/*
 * Drives the parsing and serialising of messages, skips or reads nested wire data, and runs
 * one-time initialisers. Both array parsers share one routine that clears the message, merges the
 * stream into it and then checks how the input ended; nested messages and groups go back into the
 * same merge. Serialising takes two passes: ByteSize settles the sizes, then
 * SerializeWithCachedSizes writes by them, so a message must not change in between. The
 * once-guards share one recursive lock but keep their state each in its own object.
 */
#include "Belko/common/src/Protobuf/MessageLite.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace google_custom_ns {
namespace protobuf {

// Only the pointer to the file name is kept, so the name must outlive the exception. The message
// is copied and cut at 255 characters.
FatalException::FatalException(const char* file, int line, const char* message) : m_file(file), m_line(line) {
    std::snprintf(m_message, sizeof(m_message), "%s", message);
}

namespace MessageLiteDetail {

bool Parse(MessageLite* message, const void* data, int size, bool requireInitialized) {
    // Clearing comes before the argument check, so even a rejected call leaves the message empty.
    message->Clear();
    // A null pointer with size 0 is accepted and parses as an empty message.
    if (size < 0 || (data == nullptr && size != 0)) return false;
    io::CodedInputStream input(static_cast<const zk_uint8*>(data), size);
    if (!message->MergePartialFromCodedStream(&input)) return false;
    // A merge can also return true at an end-group tag, as ReadGroup needs; at the top level that
    // is no valid end.
    if (!input.ConsumedEntireMessage() || !input.ExpectAtEnd()) return false;
    // When only required fields are absent the result is false, but the fields already parsed stay
    // in the message.
    return !requireInitialized || message->IsInitialized();
}

}  // namespace MessageLiteDetail

bool MessageLite::ParseFromArray(const void* data, int size) {
    return MessageLiteDetail::Parse(this, data, size, true);
}

bool MessageLite::ParsePartialFromArray(const void* data, int size) {
    return MessageLiteDetail::Parse(this, data, size, false);
}

bool MessageLite::SerializeToArray(void* data, int size) const {
    // Also brings the cached sizes up to date, which the write below relies on.
    const int needed = ByteSize();
    if (size < needed || (data == nullptr && needed != 0)) return false;
    // Bounded by the needed size, not by the caller's, so spare room behind the message is outside
    // the stream.
    io::CodedOutputStream output(static_cast<zk_uint8*>(data), needed);
    SerializeWithCachedSizes(&output);
    return !output.HadError() && output.ByteCount() == needed;
}

ZKTX::ZKString MessageLite::InitializationErrorString() const {
    static const char kText[] = "(cannot determine missing fields for lite message)";
    // sizeof counts the terminating zero, which must not become part of the string.
    return ZKTX::ZKString(sizeof(kText) - 1, kText, 0, GetSystemHeapAllocator());
}

zk_uint8* MessageLite::SerializeWithCachedSizesToArray(zk_uint8* target) const {
    // Nothing is recomputed here: the caller must have run ByteSize since the last change.
    const int size = GetCachedSize();
    io::CodedOutputStream output(target, size < 0 ? 0 : size);
    SerializeWithCachedSizes(&output);
    return target + output.ByteCount();
}

bool MessageLite::SerializeToString(ZKTX::ZKString* output) const {
    if (output == nullptr) return false;
    const int size = ByteSize();
    output->clear();
    if (size < 0) return false;
    output->resize(static_cast<zk_size_t>(size));
    // Returns before the first character's address is taken, as an empty string has none to write
    // to.
    if (size == 0) return true;
    if (SerializeToArray(&(*output)[0], size)) return true;
    output->clear();
    return false;
}

namespace MessageLiteDetail {

// One lock for every guard: a run may pass another guard (one package's defaults make the
// other's), so the lock is taken again by the thread that holds it.
std::recursive_mutex& OnceLock() {
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace MessageLiteDetail

void GoogleOnceInit(ProtobufOnceType* once, Closure* closure) {
    // The acquire load pairs with the release store at the end: a thread that sees 2 also sees
    // everything the run wrote, without taking the lock.
    if (once->state.load(std::memory_order_acquire) == 2) return;
    std::lock_guard<std::recursive_mutex> guard(MessageLiteDetail::OnceLock());
    // Looked at again under the lock, since another thread may have finished the run while this
    // one waited. A state of 1 can be met only by the running thread, as others are held at the
    // lock.
    if (once->state.load(std::memory_order_relaxed) != 0) return;  // done, or running on this thread
    once->state.store(1, std::memory_order_relaxed);
    try {
        closure->Run();
    } catch (...) {
        once->state.store(0, std::memory_order_relaxed);
        throw;
    }
    once->state.store(2, std::memory_order_release);
}

void GoogleOnceInit(ProtobufOnceType* once, void (*function)()) {
    // The closure lives on the stack, so it must not delete itself.
    internal::FunctionClosure0 closure(function, false);
    GoogleOnceInit(once, &closure);
}

namespace internal {

void FunctionClosure0::Run() {
    // Both members are copied first, because they are gone once the object deletes itself.
    const bool selfDeleting = m_selfDeleting;
    const FunctionType function = m_function;
    if (selfDeleting) delete this;
    function();
}

void VerifyVersion(int headerVersion, int minLibraryVersion, const char* filename) {
    char message[256];
    if (kProtobufVersion < minLibraryVersion) {
        std::snprintf(message, sizeof(message),
                      "This program needs version %d of the protocol-message runtime, but this runtime is version %d.",
                      minLibraryVersion, kProtobufVersion);
        throw FatalException(filename, 0, message);
    }
    if (headerVersion < kMinHeaderVersionForLibrary) {
        std::snprintf(message, sizeof(message),
                      "This program was built for version %d of the protocol-message runtime, which this runtime "
                      "(version %d) no longer serves.",
                      headerVersion, kProtobufVersion);
        throw FatalException(filename, 0, message);
    }
}

bool WireFormatLite::SkipField(io::CodedInputStream* input, zk_uint32 tag) {
    switch (GetTagWireType(tag)) {
        case WIRETYPE_VARINT: {
            zk_uint64 ignored = 0;
            return input->ReadVarint64(&ignored);
        }
        case WIRETYPE_FIXED64: return input->Skip(8);
        case WIRETYPE_LENGTH_DELIMITED: {
            int length = 0;
            if (!input->ReadVarintSize(&length)) return false;
            return input->Skip(length);
        }
        case WIRETYPE_START_GROUP: {
            if (!input->IncrementRecursionDepth()) return false;
            for (;;) {
                const zk_uint32 inner = input->ReadTag();
                if (inner == 0) return false;  // the group never ends
                // Inner groups are used up by the recursive call, so an end tag seen here must
                // close this group. A group opened by tag 19 (field 2) ends with tag 20; tag 28
                // (field 3) makes the skip fail.
                if (GetTagWireType(inner) == WIRETYPE_END_GROUP) {
                    input->DecrementRecursionDepth();
                    return GetTagFieldNumber(inner) == GetTagFieldNumber(tag);
                }
                if (!SkipField(input, inner)) return false;
            }
        }
        case WIRETYPE_END_GROUP: return false;
        case WIRETYPE_FIXED32: return input->Skip(4);
        default: return false;
    }
}

bool WireFormatLite::ReadMessage(io::CodedInputStream* input, MessageLite* message) {
    int length = 0;
    if (!input->ReadVarintSize(&length)) return false;
    if (length > input->BytesUntilLimit()) return false;
    if (!input->IncrementRecursionDepth()) return false;
    const io::CodedInputStream::Limit limit = input->PushLimit(length);
    // The second test refuses a nested message that stopped at an end-group tag before its length
    // was used up.
    const bool ok = message->MergePartialFromCodedStream(input) && input->ConsumedEntireMessage();
    input->PopLimit(limit);
    input->DecrementRecursionDepth();
    return ok;
}

bool WireFormatLite::ReadGroup(int fieldNumber, io::CodedInputStream* input, MessageLite* message) {
    if (!input->IncrementRecursionDepth()) return false;
    // With no length to bound it, the body ends where the merge meets an end-group tag, which must
    // carry this field's number.
    const bool ok = message->MergePartialFromCodedStream(input) &&
                    input->LastTagWas(MakeTag(fieldNumber, WIRETYPE_END_GROUP));
    input->DecrementRecursionDepth();
    return ok;
}

void CheckOrRaise(bool condition, const char* text, const char* file, int line) {
    if (condition) return;
    char message[256];
    std::snprintf(message, sizeof(message), "CHECK failed: %s: ", text);
    throw FatalException(file, line, message);
}

}  // namespace internal
}  // namespace protobuf
}  // namespace google_custom_ns
