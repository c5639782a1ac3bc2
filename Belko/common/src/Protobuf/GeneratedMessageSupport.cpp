/*
 * Reads, sizes and writes the string, packed, nested and group fields of messages, and formats
 * text entries. A string field starts at one shared empty string, so the string helpers compare
 * addresses before they write, clear or free: a field gets its own string only when MutableString
 * is asked for it. Writing needs sizes settled beforehand, because WriteMessage emits the nested
 * message's cached size as its length. The merge check builds its failure under a process-wide
 * mutex and throws after letting go of it.
 */
#include "Belko/common/src/Protobuf/GeneratedMessageSupport.h"

#include <cstdio>

#include "Belko/common/src/Protobuf/ProtobufGlue.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace google_custom_ns {
namespace protobuf {
namespace internal {

ZKTX::ZKString* GetEmptyString() {
    // An empty string holds no buffer, so its release at exit frees nothing of any heap.
    static ZKTX::ZKString empty(GetProtobufAllocator());
    return &empty;
}

ZKTX::ZKString* MutableString(ZKTX::ZKString** field, ZKKR::ZKAllocator* heap) {
    // The test is by address, not by content: a field that owns an empty string keeps that string
    // and its storage.
    if (*field != GetEmptyString()) return *field;
    ZKTX::ZKString* made = new (std::align_val_t(alignof(ZKTX::ZKString)), heap) ZKTX::ZKString(heap);
    // The field changes only once the string exists, so after a failed allocation it still holds a
    // pointer that DestroyString accepts.
    if (made != nullptr) *field = made;
    return made;
}

void DestroyString(ZKTX::ZKString* value, ZKKR::ZKAllocator* heap) {
    if (value == nullptr || value == GetEmptyString()) return;
    ZKKR::DeleteObject(value, heap);
}

void ClearString(ZKTX::ZKString* value) {
    if (value != nullptr && value != GetEmptyString()) value->clear();
}

bool ReadString(io::CodedInputStream* input, ZKTX::ZKString** field, ZKKR::ZKAllocator* heap) {
    int length = 0;
    const zk_uint8* data = nullptr;
    if (!input->ReadVarintSize(&length)) return false;
    // The bytes are fetched before the string is made, so a length that runs past the input leaves
    // the field as it was.
    if (!input->GetDirect(&data, length)) return false;
    ZKTX::ZKString* value = MutableString(field, heap);
    if (value == nullptr) return false;
    // A zero length gets here too, and leaves the field with its own empty string instead of the
    // sentinel.
    value->assign(reinterpret_cast<const char*>(data), static_cast<zk_size_t>(length));
    return true;
}

// One packed run of varints: its length, then values until the run ends. A run longer than
// what is left of the message fails without reading.
template <typename T, bool (io::CodedInputStream::*ReadOne)(T*)>
bool ReadPackedVarintRun(io::CodedInputStream* input, RepeatedField<T>* values) {
    int length = 0;
    if (!input->ReadVarintSize(&length)) return false;
    if (length > input->BytesUntilLimit()) return false;
    // The pushed limit makes BytesUntilLimit count this run alone. For the bytes 03 01 96 01 the
    // length is 3; the loop appends 1, then 150, and stops at zero bytes left.
    const io::CodedInputStream::Limit limit = input->PushLimit(length);
    bool ok = true;
    while (ok && input->BytesUntilLimit() > 0) {
        T value = 0;
        // A failed read appends nothing, but values appended earlier in the run stay in the field.
        ok = (input->*ReadOne)(&value) && values->Add(value);
    }
    // Popped on failure as well, so the enclosing message's limit is back in force either way.
    input->PopLimit(limit);
    return ok;
}

bool ReadPackedUint32(io::CodedInputStream* input, RepeatedField<zk_uint32>* values) {
    return ReadPackedVarintRun<zk_uint32, &io::CodedInputStream::ReadVarint32>(input, values);
}

bool ReadPackedUint64(io::CodedInputStream* input, RepeatedField<zk_uint64>* values) {
    return ReadPackedVarintRun<zk_uint64, &io::CodedInputStream::ReadVarint64>(input, values);
}

int StringSize(const ZKTX::ZKString& value) {
    const zk_uint32 length = static_cast<zk_uint32>(value.size());
    // Must agree with what WriteString emits after its tag: 300 characters need a 2-byte length,
    // 302 in all.
    return io::CodedOutputStream::VarintSize32(length) + static_cast<int>(length);
}

void WriteString(int fieldNumber, const ZKTX::ZKString& value, io::CodedOutputStream* output, const char* file) {
    // Checked before the tag goes out, so an oversized string writes nothing; the casts to int
    // below depend on this bound.
    CheckOrRaise(value.size() <= 0x7FFFFFFFu, "value.size() <= kint32max", file, __LINE__);
    output->WriteTag(WireFormatLite::MakeTag(fieldNumber, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
    output->WriteVarint32(static_cast<zk_uint32>(value.size()));
    output->WriteRaw(value.data(), static_cast<int>(value.size()));
}

void WriteMessage(int fieldNumber, const MessageLite& value, io::CodedOutputStream* output) {
    output->WriteTag(WireFormatLite::MakeTag(fieldNumber, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
    // ByteSize must have run on the nested message since its last change, or this length will not
    // match the bytes that follow.
    output->WriteVarint32(static_cast<zk_uint32>(value.GetCachedSize()));
    value.SerializeWithCachedSizes(output);
}

void WriteGroup(int fieldNumber, const MessageLite& value, io::CodedOutputStream* output) {
    // A group carries no length; its two tags bracket the body. Field 1 opens with tag 11 and
    // closes with tag 12, the one ReadGroup looks for.
    output->WriteTag(WireFormatLite::MakeTag(fieldNumber, WireFormatLite::WIRETYPE_START_GROUP));
    value.SerializeWithCachedSizes(output);
    output->WriteTag(WireFormatLite::MakeTag(fieldNumber, WireFormatLite::WIRETYPE_END_GROUP));
}

void ReleaseFatalCheckMessage(FatalCheckRecord* record) {
    // The temporary takes over the buffer and frees it at the end of the statement; clear() could
    // keep the capacity.
    std::string().swap(record->message);
}

void MergeCheck(bool notSelf, const char* file, int line) {
    if (notSelf) return;
    ZKKR::ZKPlainLightMutex* mutex = GetCheckMutex();
    if (mutex != nullptr) mutex->Lock(ZKKR::kSyncInfinite);
    FatalCheckRecord record;
    record.message = "CHECK failed: (&from) != (this): ";
    // The exception copies the text into its own array, so the record can be released before the
    // throw. Unlocking first as well means a handler runs without the mutex held.
    FatalException failure(file, line, record.message.c_str());
    ReleaseFatalCheckMessage(&record);
    if (mutex != nullptr) mutex->Unlock();
    throw failure;
}

void AppendTextEntry(std::string* text, const char* name, const char* typeTag, bool showTypeTags) {
    // The separator depends on the text being empty, so the first entry has no comma: two entries
    // without tags read a:1,b:2.
    if (!text->empty()) text->push_back(',');
    text->append(name);
    if (showTypeTags) text->append(typeTag);
    text->push_back(':');
}

void AppendTextUint32(std::string* text, bool present, zk_uint32 value) {
    if (present) text->append(std::to_string(value));
}

void AppendTextString(std::string* text, bool present, const ZKTX::ZKString& value) {
    if (!present) return;
    // A present empty string reads "" while an absent one leaves nothing after the colon.
    text->push_back('"');
    text->append(value.data(), value.size());
    text->push_back('"');
}

void AppendTextBytes(std::string* text, bool present, const ZKTX::ZKString& value) {
    // Writes the number of bytes, not the bytes: a 5-byte value reads 5.
    if (present) text->append(std::to_string(value.size()));
}

}  // namespace internal
}  // namespace protobuf
}  // namespace google_custom_ns
