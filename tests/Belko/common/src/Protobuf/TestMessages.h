// Message classes written by hand in the shape the message classes take, for the runtime's tests
// and fuzz target: one with every field kind the protocol uses (a required field, a singular
// uint64, a sub-message, a group and repeated fields among them) and one without fields.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Belko/common/src/Protobuf/MessageLite.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace ProtobufTestMessages {

using google_custom_ns::protobuf::MessageLite;
using google_custom_ns::protobuf::internal::WireFormatLite;
namespace io = google_custom_ns::protobuf::io;

// Test messages have no allocator of their own: their names and copies use the system heap.
inline ZKTX::ZKString TypeName(const char* name) {
    return ZKTX::ZKString(std::strlen(name), name, 0, GetSystemHeapAllocator());
}

class Empty : public MessageLite {
public:
    ZKTX::ZKString GetTypeName() const override { return TypeName("ProtobufTestMessages.Empty"); }
    MessageLite* New() const override { return new Empty(); }
    void CheckTypeAndMergeFrom(const MessageLite&) override {}
    void Clear() override {}
    bool IsInitialized() const override { return true; }
    bool MergePartialFromCodedStream(io::CodedInputStream* input) override {
        for (;;) {
            const zk_uint32 tag = input->ReadTag();
            if (tag == 0) return true;
            if (WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_END_GROUP) return true;
            if (!WireFormatLite::SkipField(input, tag)) return false;
        }
    }
    int ByteSize() const override { return 0; }
    void SerializeWithCachedSizes(io::CodedOutputStream*) const override {}
    int GetCachedSize() const override { return 0; }
};

// Fields: 1 int32 required, 2 uint32, 3 uint64, 4 bool, 5 float, 6 string, 7 bytes, 8 sub-message
// (Every), 9 repeated uint32, 10 group (Every, field 10 of wire types 3 and 4), 11 repeated
// sub-message.
class Every : public MessageLite {
public:
    Every() { Clear(); }
    Every(const Every&) = delete;

    ZKTX::ZKString GetTypeName() const override { return TypeName("ProtobufTestMessages.Every"); }
    MessageLite* New() const override { return new Every(); }
    void CheckTypeAndMergeFrom(const MessageLite& other) override { MergeFrom(static_cast<const Every&>(other)); }

    void Clear() override {
        i32 = 0;
        u32 = 0;
        u64 = 0;
        flag = false;
        f32 = 0;
        text.clear();
        blob.clear();
        child.reset();
        numbers.clear();
        group.reset();
        children.clear();
        has = 0;
    }
    bool IsInitialized() const override {
        if ((has & 1) == 0) return false;
        if (child && !child->IsInitialized()) return false;
        if (group && !group->IsInitialized()) return false;
        for (const auto& c : children)
            if (!c->IsInitialized()) return false;
        return true;
    }

    bool MergePartialFromCodedStream(io::CodedInputStream* input) override {
        for (;;) {
            const zk_uint32 tag = input->ReadTag();
            if (tag == 0) return true;
            const int number = WireFormatLite::GetTagFieldNumber(tag);
            const WireFormatLite::WireType type = WireFormatLite::GetTagWireType(tag);
            bool ok = true;
            if (number == 1 && type == 0) {
                zk_uint32 v;
                ok = input->ReadVarint32(&v);
                i32 = static_cast<zk_int32>(v);
                has |= 1;
            } else if (number == 2 && type == 0) {
                ok = input->ReadVarint32(&u32);
                has |= 2;
            } else if (number == 3 && type == 0) {
                ok = input->ReadVarint64(&u64);
                has |= 4;
            } else if (number == 4 && type == 0) {
                zk_uint64 v;
                ok = input->ReadVarint64(&v);
                flag = v != 0;
                has |= 8;
            } else if (number == 5 && type == 5) {
                zk_uint32 bits;
                ok = input->ReadLittleEndian32(&bits);
                std::memcpy(&f32, &bits, 4);
                has |= 16;
            } else if ((number == 6 || number == 7) && type == 2) {
                zk_uint32 length;
                const zk_uint8* data = nullptr;
                ok = input->ReadVarint32(&length) && length <= 0x7FFFFFFFu &&
                     input->GetDirect(&data, static_cast<int>(length));
                if (ok) (number == 6 ? text : blob).assign(reinterpret_cast<const char*>(data), length);
                has |= number == 6 ? 32 : 64;
            } else if (number == 8 && type == 2) {
                if (!child) child.reset(new Every());
                ok = WireFormatLite::ReadMessage(input, child.get());
                has |= 128;
            } else if (number == 9 && type == 0) {
                zk_uint32 v;
                ok = input->ReadVarint32(&v);
                if (ok) numbers.push_back(v);
            } else if (number == 9 && type == 2) {
                // Packed: one block of varints.
                zk_uint32 length;
                ok = input->ReadVarint32(&length) && length <= 0x7FFFFFFFu &&
                     static_cast<int>(length) <= input->BytesUntilLimit();
                if (ok) {
                    const io::CodedInputStream::Limit limit = input->PushLimit(static_cast<int>(length));
                    while (ok && input->BytesUntilLimit() > 0) {
                        zk_uint32 v;
                        ok = input->ReadVarint32(&v);
                        if (ok) numbers.push_back(v);
                    }
                    input->PopLimit(limit);
                }
            } else if (number == 10 && type == 3) {
                if (!group) group.reset(new Every());
                ok = WireFormatLite::ReadGroup(10, input, group.get());
                has |= 256;
            } else if (number == 11 && type == 2) {
                children.emplace_back(new Every());
                ok = WireFormatLite::ReadMessage(input, children.back().get());
            } else if (type == WireFormatLite::WIRETYPE_END_GROUP) {
                return true;
            } else {
                ok = WireFormatLite::SkipField(input, tag);
            }
            if (!ok) return false;
        }
    }

    int ByteSize() const override {
        int size = 0;
        if (has & 1) size += 1 + io::CodedOutputStream::VarintSize32SignExtended(i32);
        if (has & 2) size += 1 + io::CodedOutputStream::VarintSize32(u32);
        if (has & 4) size += 1 + io::CodedOutputStream::VarintSize64(u64);
        if (has & 8) size += 2;
        if (has & 16) size += 5;
        if (has & 32) size += 1 + io::CodedOutputStream::VarintSize32(zk_uint32(text.size())) + int(text.size());
        if (has & 64) size += 1 + io::CodedOutputStream::VarintSize32(zk_uint32(blob.size())) + int(blob.size());
        if ((has & 128) && child) {
            const int n = child->ByteSize();
            size += 1 + io::CodedOutputStream::VarintSize32(zk_uint32(n)) + n;
        }
        for (const zk_uint32 v : numbers) size += 1 + io::CodedOutputStream::VarintSize32(v);
        if ((has & 256) && group) size += 2 + group->ByteSize();
        for (const auto& c : children) {
            const int n = c->ByteSize();
            size += 1 + io::CodedOutputStream::VarintSize32(zk_uint32(n)) + n;
        }
        cached = size;
        return size;
    }

    void SerializeWithCachedSizes(io::CodedOutputStream* out) const override {
        if (has & 1) {
            out->WriteTag(WireFormatLite::MakeTag(1, WireFormatLite::WIRETYPE_VARINT));
            out->WriteVarint32SignExtended(i32);
        }
        if (has & 2) {
            out->WriteTag(WireFormatLite::MakeTag(2, WireFormatLite::WIRETYPE_VARINT));
            out->WriteVarint32(u32);
        }
        if (has & 4) {
            out->WriteTag(WireFormatLite::MakeTag(3, WireFormatLite::WIRETYPE_VARINT));
            out->WriteVarint64(u64);
        }
        if (has & 8) {
            out->WriteTag(WireFormatLite::MakeTag(4, WireFormatLite::WIRETYPE_VARINT));
            out->WriteVarint32(flag ? 1 : 0);
        }
        if (has & 16) {
            zk_uint32 bits;
            std::memcpy(&bits, &f32, 4);
            out->WriteTag(WireFormatLite::MakeTag(5, WireFormatLite::WIRETYPE_FIXED32));
            out->WriteLittleEndian32(bits);
        }
        for (int n = 6; n <= 7; ++n) {
            if (!(has & (n == 6 ? 32 : 64))) continue;
            const std::string& s = n == 6 ? text : blob;
            out->WriteTag(WireFormatLite::MakeTag(n, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
            out->WriteVarint32(zk_uint32(s.size()));
            out->WriteRaw(s.data(), int(s.size()));
        }
        if ((has & 128) && child) {
            out->WriteTag(WireFormatLite::MakeTag(8, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
            out->WriteVarint32(zk_uint32(child->GetCachedSize()));
            child->SerializeWithCachedSizes(out);
        }
        for (const zk_uint32 v : numbers) {
            out->WriteTag(WireFormatLite::MakeTag(9, WireFormatLite::WIRETYPE_VARINT));
            out->WriteVarint32(v);
        }
        if ((has & 256) && group) {
            out->WriteTag(WireFormatLite::MakeTag(10, WireFormatLite::WIRETYPE_START_GROUP));
            group->SerializeWithCachedSizes(out);
            out->WriteTag(WireFormatLite::MakeTag(10, WireFormatLite::WIRETYPE_END_GROUP));
        }
        for (const auto& c : children) {
            out->WriteTag(WireFormatLite::MakeTag(11, WireFormatLite::WIRETYPE_LENGTH_DELIMITED));
            out->WriteVarint32(zk_uint32(c->GetCachedSize()));
            c->SerializeWithCachedSizes(out);
        }
    }
    int GetCachedSize() const override { return cached; }

    void MergeFrom(const Every& from) {
        google_custom_ns::protobuf::internal::CheckOrRaise(&from != this, "(&from) != (this)", "TestMessages", 1);
        if (from.has & 1) i32 = from.i32;
        if (from.has & 2) u32 = from.u32;
        numbers.insert(numbers.end(), from.numbers.begin(), from.numbers.end());
        has |= from.has & 3;
    }

    std::vector<zk_uint8> Serialize() const {
        std::vector<zk_uint8> out(static_cast<size_t>(ByteSize()));
        AbortUnless(SerializeToArray(out.data(), int(out.size())));
        return out;
    }

    zk_int32 i32;
    zk_uint32 u32;
    zk_uint64 u64;
    bool flag;
    float f32;
    std::string text, blob;
    std::unique_ptr<Every> child;
    std::vector<zk_uint32> numbers;
    std::unique_ptr<Every> group;
    std::vector<std::unique_ptr<Every>> children;
    zk_uint32 has;
    mutable int cached = 0;

private:
    static void AbortUnless(bool ok) {
        if (!ok) std::abort();
    }
};

}  // namespace ProtobufTestMessages
