// What the generated message classes share: the empty-string sentinel and the string fields built
// on it, the wire reads and writes of strings and packed values, the merge check with its
// fatal-check record, and the text-form entries.
#pragma once

#include <string>

#include "Belko/common/src/Protobuf/MessageLite.h"
#include "Belko/common/src/Protobuf/RepeatedField.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace google_custom_ns {
namespace protobuf {
namespace internal {

// The one empty string every unset string field points at. Made on first use on the runtime's
// heap, released at process exit, never written to.
ZKTX::ZKString* GetEmptyString();

// The field's own string, replacing the sentinel by a new empty string on heap first; null (the
// field left at the sentinel) when heap can not serve it.
ZKTX::ZKString* MutableString(ZKTX::ZKString** field, ZKKR::ZKAllocator* heap);
// Releases a string that is not the sentinel: its characters to its own heap, the object to heap.
void DestroyString(ZKTX::ZKString* value, ZKKR::ZKAllocator* heap);
// Empties a string that is not the sentinel, keeping its storage.
void ClearString(ZKTX::ZKString* value);

// A length and that many bytes into the field (made on demand); false for malformed input or
// when the string can not be made.
bool ReadString(io::CodedInputStream* input, ZKTX::ZKString** field, ZKKR::ZKAllocator* heap);
// One block of varints under a length, each appended.
bool ReadPackedUint32(io::CodedInputStream* input, RepeatedField<zk_uint32>* values);
bool ReadPackedUint64(io::CodedInputStream* input, RepeatedField<zk_uint64>* values);
// The tag-less size of a string value: its length's varint and its bytes.
int StringSize(const ZKTX::ZKString& value);
// A string longer than 2^31-1 bytes is a fatal check naming file.
void WriteString(int fieldNumber, const ZKTX::ZKString& value, io::CodedOutputStream* output, const char* file);
void WriteMessage(int fieldNumber, const MessageLite& value, io::CodedOutputStream* output);
void WriteGroup(int fieldNumber, const MessageLite& value, io::CodedOutputStream* output);

// The runtime's record of a failed fatal check: its text, in a string that holds up to 15
// characters without a buffer of its own.
struct FatalCheckRecord {
    std::string message;
};
// Frees the text's buffer when it outgrew the inline capacity and leaves the text empty.
void ReleaseFatalCheckMessage(FatalCheckRecord* record);
// The merge routines' check that a message is not merged into itself: raises FatalException
// "CHECK failed: (&from) != (this): " naming file and line when notSelf fails.
void MergeCheck(bool notSelf, const char* file, int line);

// One entry of a text form: the name, the type tag when the settings show them, ":", and the
// value when present.
void AppendTextEntry(std::string* text, const char* name, const char* typeTag, bool showTypeTags);
void AppendTextUint32(std::string* text, bool present, zk_uint32 value);
void AppendTextString(std::string* text, bool present, const ZKTX::ZKString& value);
void AppendTextBytes(std::string* text, bool present, const ZKTX::ZKString& value);

}  // namespace internal
}  // namespace protobuf
}  // namespace google_custom_ns
