// The DCX stream: reads a DCX file's header, picks the decompression stream its profile names,
// and serves the uncompressed bytes as an input stream or copies them into a caller's buffer or
// output stream, whole or step by step.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/Compression/ZKCompressor.h"
#include "ClassLibrary/IO/Compression/ZKDecompressionStream.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKOutputStream;
}

namespace ZKCM {
namespace ZKSimpleDecompressionUtility {

// Results of AutoProfileDecStream::Decompress besides the negative ZKCompressorStatus codes.
enum DecompressProgress : zk_int32 {
    kDecompressFinished = 1,
    kDecompressCallAgain = 0,
};

// Reads DCX files: the "DCX\0" layout (header, DCS, DCP, DCA, data) and the DCP-first layout (DCP,
// DCS, fill to the profile's alignment, data). All header numbers are big-endian and read field
// by field; every declared size is checked against what the input still holds before anything is
// allocated or skipped, so a malformed header is refused (error -1000) and never read past.
//
// Cost: the header's scratch lives on the calling thread's temporary heap; only the copy of the
// DCA section (the seek table of Edge data) and the work buffer of stream-to-stream transfers
// (65536 bytes by default, 128-byte aligned) come from the stream's heap. The decompression
// stream is kept from file to file while the algorithm and level stay the same, so its buffers
// and zlib state are built once. One thread uses an object at a time.
//
// Typical use: Initialize(heap); Begin(source, size, nullptr); allocate GetUncompressedSize()
// bytes; SetOutputBuffer(block, size); Decompress(false) until it answers 1; End(); Finish().
class AutoProfileDecStream : public ZKDecompressionStream {
public:
    AutoProfileDecStream();
    ~AutoProfileDecStream() override;

    // The input-stream operations forward to the decompression stream and take over its error;
    // without one they answer -1, false, 0 and 0.
    void SetError(zk_int32 code) override { m_error = code; }
    zk_int32 GetError() override { return m_error; }
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    bool HasMoreData() override;
    zk_uint32 GetRemainingSize() override;
    zk_uint64 Skip(zk_uint64 count) override;
    // Closes the decompression stream (taking over its error) and frees the DCA copy; the
    // decompression stream object stays for the next file.
    void Close() override;
    bool IsOpen() override;

    // Reads the header from the input's current position and opens the decompression stream on
    // the data. False when the input is not open or this stream already is; a refused header
    // answers false with the error -1000 and leaves nothing open. The attribute is used for the
    // DCP-first layout only (the DCX layout carries its own); it must outlive the transfer.
    bool Open(ZKIO::ZKInputStream* input, const ZKCompressionAttribute* attribute) override;
    // Without a decompression stream: the "DCS" tag and two zero counts.
    ZKCompressionResult* GetResult(ZKCompressionResult* out) override;
    bool IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) override;
    bool SetProfile(const ZKCompressionProfile* profile) override;
    bool GetProfile(ZKCompressionProfile* out) override;

    // Forgets the decompression stream pointer and sets the heap (the system heap when null).
    // Call before the first Begin and again after Reset or Finish. True when a heap was obtained.
    bool Initialize(ZKKR::ZKAllocator* heap);

    // Stream mode: input and output open; the work buffer (workSize, 65536 when 0) comes from the
    // heap; a failed allocation closes again and answers false.
    bool Begin(ZKIO::ZKInputStream* input, ZKIO::ZKOutputStream* output, zk_uint32 workSize,
               const ZKCompressionAttribute* attribute);
    // Buffer mode: destination and size non-zero.
    bool Begin(ZKIO::ZKInputStream* input, void* destination, zk_uint32 size, const ZKCompressionAttribute* attribute);
    // The same over a caller's block of compressed bytes (read in place).
    bool Begin(const void* source, zk_uint32 sourceSize, ZKIO::ZKOutputStream* output, zk_uint32 workSize,
               const ZKCompressionAttribute* attribute);
    bool Begin(const void* source, zk_uint32 sourceSize, void* destination, zk_uint32 size,
               const ZKCompressionAttribute* attribute);
    // Open only, no destination yet: the caller learns the sizes from the header first.
    bool Begin(ZKIO::ZKInputStream* input, const ZKCompressionAttribute* attribute);
    bool Begin(const void* source, zk_uint32 sourceSize, const ZKCompressionAttribute* attribute);

    // Choose the destination afterwards: allowed while the stream is open, or while no
    // destination has been set yet.
    bool SetOutputStream(ZKIO::ZKOutputStream* output, zk_uint32 workSize);
    bool SetOutputBuffer(void* destination, zk_uint32 size);

    // The two sizes stated in the file's DCS section (0 before any header was read).
    zk_uint32 GetUncompressedSize() const;
    zk_uint32 GetCompressedSize() const;
    // Bytes delivered and compressed bytes taken so far (GetResult's counts).
    zk_uint32 GetProducedSize();
    zk_uint32 GetConsumedSize();

    // Moves data to the destination: all of it, or one pass when singleStep is true. Answers 1
    // when finished (everything closed), 0 to be called again, kCompressorFailed (-65536) when a
    // stream failed or the data ended short of the size the header states, kCompressorOutputTooSmall
    // (-65535) when a destination buffer (or an output stream that takes nothing) fills before the
    // data ends (both close everything), and kCompressorNoDestination (-65528) when none is set
    // (nothing closed).
    // A pass that yields nothing answers 0 once; a second such pass in a row is an error, so a
    // caller repeating until 1 always stops.
    zk_int32 Decompress(bool singleStep);

    // Frees the work buffer, forgets the destination, closes this stream and the memory stream.
    void End();
    // Closes, destroys the decompression stream and forgets the heap (and the work buffer).
    void Reset();
    // Reset, and also closes the memory stream and forgets the destination.
    void Finish();

private:
    // Opens the embedded memory stream over a caller's block (below 2 GiB).
    bool OpenMemoryStream(const void* source, zk_uint32 sourceSize);
    bool ReadHeader(ZKIO::ZKInputStream* input, const ZKCompressionAttribute* attribute);
    void DestroyStream();
    void FreeAttribute();
    void FreeWorkBuffer();
    bool AllocateWorkBuffer(zk_uint32 workSize);
    bool HasDestination() const { return m_output != nullptr || m_destination != nullptr; }
    bool ReachedStatedSize();
    zk_int32 FinishAtEnd();
    zk_int32 Fail(zk_int32 result);

    ZKDecompressionStream* m_stream = nullptr;
    ZKKR::ZKAllocator* m_heap = nullptr;
    zk_uint8 m_result[12];        // the file's DCS section as stored (big-endian)
    zk_uint8* m_attribute = nullptr;  // the DCA copy (DCX layout), on m_heap
    ZKKR::ZKAllocator* m_attributeHeap = nullptr;
    zk_int32 m_error = 0;
    ZKIO::ZKOutputStream* m_output = nullptr;
    zk_uint8* m_workBuffer = nullptr;     // stream mode
    zk_uint8* m_destination = nullptr;    // buffer mode
    zk_uint32 m_fill = 0;                 // stream mode: bytes in the work buffer; buffer mode: bytes still wanted
    zk_uint32 m_written = 0;              // stream mode: bytes of the work buffer already written
    zk_uint32 m_workSize = 0;
    bool m_stalled = false;               // the last pass moved nothing
    ZKIO::ZKMemoryInputStream m_memoryStream;
};

}  // namespace ZKSimpleDecompressionUtility
}  // namespace ZKCM
