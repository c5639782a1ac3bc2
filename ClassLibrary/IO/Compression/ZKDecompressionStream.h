// The interfaces of every decompressing input stream, plain and seekable.
#pragma once

#include "ClassLibrary/IO/Compression/ZKCompressionProfile.h"
#include "ClassLibrary/IO/ZKPseudoAsyncInputStream.h"

namespace ZKCM {

// Reads compressed bytes from another input stream, which it attaches to with Open and never
// owns, and delivers them uncompressed. SetError does nothing; GetError answers the attached
// stream's code (-1 when detached), or kStreamErrorFailure when that is 0 but the data was corrupt
// or cut short, so a failure never reads as a clean end. Read answers -1 once the data has ended,
// failed or been cut short, and stays at -1 until the stream is closed and opened again.
class ZKDecompressionStream : public ZKIO::ZKPseudoAsyncInputStream {
public:
    // False when already attached, when input is null or not open, when buffers cannot be had, or
    // when the algorithm needs a seek table that attribute does not give. The attribute is not
    // copied and must outlive the attachment; algorithms that need none ignore it.
    virtual bool Open(ZKIO::ZKInputStream* input, const ZKCompressionAttribute* attribute) = 0;
    // "DCS", the uncompressed and the compressed byte counts; answers result (null writes nothing).
    virtual ZKCompressionResult* GetResult(ZKCompressionResult* result) = 0;
    // As for compression streams.
    virtual bool IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) = 0;
    virtual bool SetProfile(const ZKCompressionProfile* profile) = 0;
    virtual bool GetProfile(ZKCompressionProfile* profile) = 0;
};

// A decompressing stream that can be positioned at any uncompressed offset, over a seekable input
// whose position 0 is the start of the compressed data. Seek with a seek table costs one input
// seek and the decoding of at most one block; without one it decodes again from the start.
// Seeking from the end (origin 2) is refused.
class ZKSeekableDecompressionStream : public ZKIO::ZKSeekableInputStream {
public:
    virtual bool Open(ZKIO::ZKSeekableInputStream* input, const ZKCompressionAttribute* attribute) = 0;
    virtual ZKCompressionResult* GetResult(ZKCompressionResult* result) = 0;
    virtual bool IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) = 0;
    virtual bool SetProfile(const ZKCompressionProfile* profile) = 0;
    virtual bool GetProfile(ZKCompressionProfile* profile) = 0;
};

}  // namespace ZKCM
