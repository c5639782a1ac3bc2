#include "ClassLibrary/IO/Compression/ZKSimpleDecompressionUtility.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/IO/Compression/ZKCompressorRegistry.h"
#include "ClassLibrary/IO/Compression/ZlibDecompressionStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"

namespace ZKCM {
namespace ZKSimpleDecompressionUtility {

namespace {

constexpr zk_uint32 kDcxHeaderSize = 24;
constexpr zk_uint32 kDcsSize = ZKCompressionResult::kSize;
constexpr zk_uint32 kProfileSize = ZKCompressionProfile::kSize;
constexpr zk_uint32 kAttributeHeadSize = ZKCompressionAttribute::kHeadSize;
// The smallest input that can hold a DCP-first header (profile and DCS), and a DCX-layout header
// (DCX head, DCS, profile and the DCA head).
constexpr zk_uint32 kMinimumInput = kProfileSize + kDcsSize;
constexpr zk_uint32 kMinimumDcxInput = kDcxHeaderSize + kDcsSize + kProfileSize + kAttributeHeadSize;
constexpr zk_uint32 kHighestVersion = 0x00010000;
constexpr zk_uint32 kDefaultWorkSize = 65536;
constexpr zk_uint32 kWorkAlignment = 128;

bool HasTag(const zk_uint8* bytes, const char (&tag)[5]) { return std::memcmp(bytes, tag, 4) == 0; }

// Reads exactly size bytes, looping over short reads; false when the input stops first.
bool ReadFully(ZKIO::ZKInputStream* input, void* buffer, zk_uint32 size) {
    zk_uint8* out = static_cast<zk_uint8*>(buffer);
    while (size != 0) {
        const zk_int32 count = input->Read(out, size);
        if (count <= 0) return false;
        out += count;
        size -= static_cast<zk_uint32>(count);
    }
    return true;
}

// Skips exactly count bytes that the input says it still holds; a skip the input cannot cover is
// refused before it is tried (a memory stream panics on skips of 2 GiB and more).
bool SkipFully(ZKIO::ZKInputStream* input, zk_uint64 count) {
    if (count == 0) return true;
    if (count > input->GetRemainingSize()) return false;
    return input->Skip(count) == count;
}

// Reads the profile that follows its first four bytes into a block of the thread's temporary
// heap: the 32 known bytes, then whatever a longer record announces, checked against the input.
const ZKCompressionProfile* ReadProfile(ZKIO::ZKInputStream* input, const zk_uint8* firstFour) {
    zk_uint8* profile = static_cast<zk_uint8*>(ZKKR::TemporaryHeapAllocate(kProfileSize));
    if (profile == nullptr) return nullptr;
    zk_uint32 done = 0;
    if (firstFour != nullptr) {
        std::memcpy(profile, firstFour, 4);
        done = 4;
    }
    if (!ReadFully(input, profile + done, kProfileSize - done)) return nullptr;
    const ZKCompressionProfile* view = reinterpret_cast<const ZKCompressionProfile*>(profile);
    if (!view->HasMagic()) return nullptr;
    const zk_uint32 size = view->GetRecordSize();
    if (size > kProfileSize) {
        const zk_uint32 extra = size - kProfileSize;
        if (extra > input->GetRemainingSize()) return nullptr;
        zk_uint8* longer = static_cast<zk_uint8*>(ZKKR::TemporaryHeapAllocate(size));
        if (longer == nullptr) return nullptr;
        std::memcpy(longer, profile, kProfileSize);
        if (!ReadFully(input, longer + kProfileSize, extra)) return nullptr;
        view = reinterpret_cast<const ZKCompressionProfile*>(longer);
    }
    return view;
}

}  // namespace

AutoProfileDecStream::AutoProfileDecStream() {
    ZKCompressionResult empty;
    empty.Set(0, 0);
    std::memcpy(m_result, empty.bytes, sizeof m_result);
}

AutoProfileDecStream::~AutoProfileDecStream() { Finish(); }

zk_int32 AutoProfileDecStream::Read(void* buffer, zk_uint32 size) {
    if (m_stream == nullptr) return -1;
    const zk_int32 count = m_stream->Read(buffer, size);
    m_error = m_stream->GetError();
    return count;
}

bool AutoProfileDecStream::HasMoreData() {
    if (m_stream == nullptr) return false;
    const bool more = m_stream->HasMoreData();
    m_error = m_stream->GetError();
    return more;
}

zk_uint32 AutoProfileDecStream::GetRemainingSize() {
    if (m_stream == nullptr) return 0;
    const zk_uint32 remaining = m_stream->GetRemainingSize();
    m_error = m_stream->GetError();
    return remaining;
}

zk_uint64 AutoProfileDecStream::Skip(zk_uint64 count) {
    if (m_stream == nullptr) return 0;
    const zk_uint64 skipped = m_stream->Skip(count);
    m_error = m_stream->GetError();
    return skipped;
}

void AutoProfileDecStream::Close() {
    if (m_stream != nullptr) {
        // Taken before closing: a detached decompression stream answers -1.
        m_error = m_stream->GetError();
        m_stream->Close();
    }
    FreeAttribute();
}

bool AutoProfileDecStream::IsOpen() { return m_stream != nullptr && m_stream->IsOpen(); }

bool AutoProfileDecStream::Open(ZKIO::ZKInputStream* input, const ZKCompressionAttribute* attribute) {
    if (input == nullptr || !input->IsOpen() || IsOpen()) return false;
    // A decompression stream left attached to an input that has since closed is detached, so that
    // it can be offered the next profile.
    Close();
    m_stalled = false;
    if (!ReadHeader(input, attribute)) {
        m_error = ZKIO::kStreamErrorDcxHeaderRefused;
        return false;
    }
    m_error = ZKIO::kStreamErrorNone;
    return true;
}

bool AutoProfileDecStream::ReadHeader(ZKIO::ZKInputStream* input, const ZKCompressionAttribute* attribute) {
    ZKKR::ZKTemporaryHeap scratch;
    if (input->GetRemainingSize() < kMinimumInput) return false;
    zk_uint8 head[kDcxHeaderSize];
    if (!ReadFully(input, head, 4)) return false;

    const ZKCompressionProfile* profile = nullptr;
    zk_uint8* copy = nullptr;  // the DCA section, DCX layout only
    zk_uint32 copySize = 0;
    ZKKR::ZKAllocator* heap = m_heap != nullptr ? m_heap : GetSystemHeapAllocator();
    auto refuse = [&]() {
        if (copy != nullptr) heap->Free(copy);
        return false;
    };

    if (HasTag(head, "DCP\0")) {
        profile = ReadProfile(input, head);
        if (profile == nullptr) return false;
        if (!ReadFully(input, m_result, kDcsSize) || !HasTag(m_result, "DCS\0")) return false;
        // The data starts at the next multiple of the profile's alignment after the header,
        // measured on the header's length taken as a 16-bit value.
        const zk_uint16 headerEnd = static_cast<zk_uint16>(profile->GetRecordSize() + kDcsSize);
        zk_uint32 alignment = profile->GetAlignment();
        if (alignment <= 1) alignment = 1;
        const zk_uint32 fill = (alignment - headerEnd % alignment) % alignment;
        if (!SkipFully(input, fill)) return false;
    } else {
        if (input->GetRemainingSize() < kMinimumDcxInput - 4) return false;
        if (!ReadFully(input, head + 4, kDcxHeaderSize - 4)) return false;
        if (!HasTag(head, "DCX\0") || LoadBigEndian32(head + 4) > kHighestVersion) return false;
        const zk_uint32 valueA = LoadBigEndian32(head + 16);
        const zk_uint32 valueB = LoadBigEndian32(head + 20);
        if (!ReadFully(input, m_result, kDcsSize) || !HasTag(m_result, "DCS\0")) return false;
        profile = ReadProfile(input, nullptr);
        if (profile == nullptr) return false;

        zk_uint8 attributeHead[kAttributeHeadSize];
        if (!ReadFully(input, attributeHead, kAttributeHeadSize)) return false;
        copySize = LoadBigEndian32(attributeHead + 4);
        // A section shorter than its own head cannot be a record, and one longer than the input
        // is cut short.
        if (copySize < kAttributeHeadSize || copySize - kAttributeHeadSize > input->GetRemainingSize()) return false;
        copy = static_cast<zk_uint8*>(heap->AllocateAligned(copySize, 8));
        if (copy == nullptr) return false;
        std::memcpy(copy, attributeHead, kAttributeHeadSize);
        if (!ReadFully(input, copy + kAttributeHeadSize, copySize - kAttributeHeadSize)) return refuse();
        attribute = ZKCompressionAttribute::FromBytes(copy);
        // The data begins B - A - (DCA size) bytes after the DCA section; a distance that points
        // back into the header is refused.
        const zk_int64 skip = zk_int64(valueB) - zk_int64(valueA) - zk_int64(copySize);
        if (skip < 0 || !SkipFully(input, zk_uint64(skip))) return refuse();
    }

    if (m_stream != nullptr && !m_stream->SetProfile(profile)) DestroyStream();
    if (m_stream == nullptr) m_stream = CreateDecompressionStream(profile, m_heap);
    if (m_stream == nullptr || !m_stream->Open(input, attribute)) return refuse();
    m_attribute = copy;
    m_attributeHeap = heap;
    return true;
}

ZKCompressionResult* AutoProfileDecStream::GetResult(ZKCompressionResult* out) {
    if (m_stream != nullptr) return m_stream->GetResult(out);
    if (out != nullptr) out->Set(0, 0);
    return out;
}

bool AutoProfileDecStream::IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) {
    return m_stream != nullptr && m_stream->IsCompatibleProfile(profile, flag);
}

bool AutoProfileDecStream::SetProfile(const ZKCompressionProfile* profile) {
    return m_stream != nullptr && m_stream->SetProfile(profile);
}

bool AutoProfileDecStream::GetProfile(ZKCompressionProfile* out) {
    return m_stream != nullptr && m_stream->GetProfile(out);
}

bool AutoProfileDecStream::Initialize(ZKKR::ZKAllocator* heap) {
    // A stream of an earlier file would otherwise be forgotten with its memory.
    if (m_stream != nullptr) Reset();
    FreeWorkBuffer();
    m_output = nullptr;
    m_heap = heap != nullptr ? heap : GetSystemHeapAllocator();
    return m_heap != nullptr;
}

bool AutoProfileDecStream::Begin(ZKIO::ZKInputStream* input, ZKIO::ZKOutputStream* output, zk_uint32 workSize,
                                 const ZKCompressionAttribute* attribute) {
    if (input == nullptr || output == nullptr || !input->IsOpen() || !output->IsOpen()) return false;
    if (!Open(input, attribute)) return false;
    FreeWorkBuffer();
    m_destination = nullptr;
    if (!AllocateWorkBuffer(workSize)) {
        Close();
        return false;
    }
    m_output = output;
    return true;
}

bool AutoProfileDecStream::Begin(ZKIO::ZKInputStream* input, void* destination, zk_uint32 size,
                                 const ZKCompressionAttribute* attribute) {
    if (input == nullptr || !input->IsOpen() || destination == nullptr || size == 0) return false;
    if (!Open(input, attribute)) return false;
    FreeWorkBuffer();
    m_output = nullptr;
    m_destination = static_cast<zk_uint8*>(destination);
    m_fill = size;
    return true;
}

bool AutoProfileDecStream::Begin(const void* source, zk_uint32 sourceSize, ZKIO::ZKOutputStream* output,
                                 zk_uint32 workSize, const ZKCompressionAttribute* attribute) {
    if (!OpenMemoryStream(source, sourceSize)) return false;
    if (!Begin(&m_memoryStream, output, workSize, attribute)) {
        m_memoryStream.Close();
        return false;
    }
    return true;
}

bool AutoProfileDecStream::Begin(const void* source, zk_uint32 sourceSize, void* destination, zk_uint32 size,
                                 const ZKCompressionAttribute* attribute) {
    if (!OpenMemoryStream(source, sourceSize)) return false;
    if (!Begin(&m_memoryStream, destination, size, attribute)) {
        m_memoryStream.Close();
        return false;
    }
    return true;
}

bool AutoProfileDecStream::Begin(ZKIO::ZKInputStream* input, const ZKCompressionAttribute* attribute) {
    if (input == nullptr || !input->IsOpen()) return false;
    return Open(input, attribute);
}

bool AutoProfileDecStream::Begin(const void* source, zk_uint32 sourceSize, const ZKCompressionAttribute* attribute) {
    if (!OpenMemoryStream(source, sourceSize)) return false;
    if (!Open(&m_memoryStream, attribute)) {
        m_memoryStream.Close();
        return false;
    }
    return true;
}

bool AutoProfileDecStream::OpenMemoryStream(const void* source, zk_uint32 sourceSize) {
    if (source == nullptr || sourceSize == 0 || sourceSize >= 0x80000000u) return false;
    // Left open by a transfer that was closed without End: nothing reads from it any more.
    if (m_memoryStream.IsOpen() && !IsOpen()) m_memoryStream.Close();
    return m_memoryStream.Open(source, sourceSize);
}

bool AutoProfileDecStream::SetOutputStream(ZKIO::ZKOutputStream* output, zk_uint32 workSize) {
    if (output == nullptr || (!IsOpen() && HasDestination())) return false;
    FreeWorkBuffer();
    m_destination = nullptr;
    if (!AllocateWorkBuffer(workSize)) return false;
    m_output = output;
    return true;
}

bool AutoProfileDecStream::SetOutputBuffer(void* destination, zk_uint32 size) {
    if (destination == nullptr || size == 0 || (!IsOpen() && HasDestination())) return false;
    FreeWorkBuffer();
    m_output = nullptr;
    m_destination = static_cast<zk_uint8*>(destination);
    m_fill = size;
    return true;
}

zk_uint32 AutoProfileDecStream::GetUncompressedSize() const { return LoadBigEndian32(m_result + 4); }

zk_uint32 AutoProfileDecStream::GetCompressedSize() const { return LoadBigEndian32(m_result + 8); }

zk_uint32 AutoProfileDecStream::GetProducedSize() {
    ZKCompressionResult result;
    return GetResult(&result)->GetUncompressedSize();
}

zk_uint32 AutoProfileDecStream::GetConsumedSize() {
    ZKCompressionResult result;
    return GetResult(&result)->GetCompressedSize();
}

zk_int32 AutoProfileDecStream::Decompress(bool singleStep) {
    if (!IsOpen()) return kDecompressFinished;
    if (!HasDestination()) return kCompressorNoDestination;
    if (!singleStep && m_output == nullptr && m_fill != 0) {
        // A whole-buffer read: zlib data in memory is decoded in one go, up to the size the header
        // states (so that nothing past it is written; data that holds more is left to the loop). The
        // stream is then left as the loop's first read, and reads on to the end, would leave it, so
        // the loop goes on as after that first read and meets the end at once.
        Zlib::ZlibDecompressionStream* zlib = dynamic_cast<Zlib::ZlibDecompressionStream*>(m_stream);
        const zk_uint32 stated = GetUncompressedSize();
        zk_uint32 produced = 0;
        if (zlib != nullptr && zlib->ReadWhole(m_destination, stated < m_fill ? stated : m_fill, produced) &&
            produced != 0) {
            // As after a read that delivered bytes; one that delivered none would have answered -1,
            // as the loop's first read now does.
            m_error = m_stream->GetError();
            m_destination += produced;
            m_fill -= produced;
            if (m_error != 0) return Fail(kCompressorFailed);
            m_stalled = false;
        }
    }
    for (;;) {
        bool movedNothing = false;
        if (m_output != nullptr) {
            if (m_written < m_fill) {
                const zk_uint32 taken = m_output->Write(m_workBuffer + m_written, m_fill - m_written);
                m_error = m_output->GetError();
                // An output that takes nothing and reports nothing would be offered the same bytes
                // for ever: it is full.
                if (m_error == 0 && taken == 0) return Fail(kCompressorOutputTooSmall);
                m_written += taken < m_fill - m_written ? taken : m_fill - m_written;
            } else {
                const zk_int32 count = Read(m_workBuffer, m_workSize);
                if (count < 0) return FinishAtEnd();
                m_fill = static_cast<zk_uint32>(count);
                m_written = 0;
                movedNothing = count == 0;
            }
        } else {
            if (m_fill == 0) {
                // The destination is full: finished only when the data ends here too.
                zk_uint8 probe;
                for (int attempt = 0; attempt < 2; ++attempt) {
                    const zk_int32 count = Read(&probe, 1);
                    if (count < 0) return FinishAtEnd();
                    if (count > 0) return Fail(kCompressorOutputTooSmall);
                }
                return Fail(kCompressorFailed);
            }
            const zk_int32 count = Read(m_destination, m_fill);
            if (count < 0) return FinishAtEnd();
            m_destination += count;
            m_fill -= static_cast<zk_uint32>(count);
            movedNothing = count == 0;
        }
        if (m_error != 0) return Fail(kCompressorFailed);
        if (movedNothing) {
            // A synchronous source that gives nothing twice in a row without ending cannot move on.
            if (m_stalled) return Fail(kCompressorFailed);
            m_stalled = true;
            return kDecompressCallAgain;
        }
        m_stalled = false;
        if (singleStep) return kDecompressCallAgain;
    }
}

zk_int32 AutoProfileDecStream::FinishAtEnd() {
    // The data ended: it must have reached the size the header states, without a stream error.
    const bool complete = m_error == 0 && GetProducedSize() >= GetUncompressedSize();
    if (!complete) {
        End();
        m_error = ZKIO::kStreamErrorFailure;
        return kCompressorFailed;
    }
    End();
    return kDecompressFinished;
}

zk_int32 AutoProfileDecStream::Fail(zk_int32 result) {
    const zk_int32 error = m_error;
    End();
    m_error = error != 0 ? error : ZKIO::kStreamErrorFailure;
    return result;
}

void AutoProfileDecStream::End() {
    FreeWorkBuffer();
    m_output = nullptr;
    m_destination = nullptr;
    m_fill = 0;
    m_written = 0;
    m_stalled = false;
    Close();
    if (m_memoryStream.IsOpen()) m_memoryStream.Close();
}

void AutoProfileDecStream::Reset() {
    Close();
    DestroyStream();
    FreeWorkBuffer();
    m_output = nullptr;
    m_heap = nullptr;
}

void AutoProfileDecStream::Finish() {
    Reset();
    if (m_memoryStream.IsOpen()) m_memoryStream.Close();
    m_destination = nullptr;
    m_fill = 0;
    m_written = 0;
}

void AutoProfileDecStream::DestroyStream() {
    if (m_stream == nullptr) return;
    ZKCM::DeleteObject(m_stream);
    m_stream = nullptr;
}

void AutoProfileDecStream::FreeAttribute() {
    if (m_attribute != nullptr) m_attributeHeap->Free(m_attribute);
    m_attribute = nullptr;
    m_attributeHeap = nullptr;
}

void AutoProfileDecStream::FreeWorkBuffer() {
    if (m_workBuffer != nullptr) {
        ZKKR::ZKAllocator* heap = m_heap != nullptr ? m_heap : GetSystemHeapAllocator();
        heap->Free(m_workBuffer);
    }
    m_workBuffer = nullptr;
    m_workSize = 0;
}

bool AutoProfileDecStream::AllocateWorkBuffer(zk_uint32 workSize) {
    if (workSize == 0) workSize = kDefaultWorkSize;
    ZKKR::ZKAllocator* heap = m_heap != nullptr ? m_heap : GetSystemHeapAllocator();
    m_workBuffer = static_cast<zk_uint8*>(heap->AllocateAligned(workSize, kWorkAlignment));
    if (m_workBuffer == nullptr) return false;
    m_workSize = workSize;
    m_fill = 0;
    m_written = 0;
    return true;
}

}  // namespace ZKSimpleDecompressionUtility
}  // namespace ZKCM
