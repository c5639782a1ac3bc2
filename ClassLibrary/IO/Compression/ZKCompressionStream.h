// The interface of every compressing output stream.
#pragma once

#include "ClassLibrary/IO/Compression/ZKCompressionProfile.h"
#include "ClassLibrary/IO/ZKPseudoAsyncOutputStream.h"

namespace ZKCM {

// Compresses what is written to it into another output stream, which it attaches to with Open and
// never owns. Keeps no error code of its own: SetError does nothing and GetError answers the
// attached stream's code (-1 when detached). Close finishes the compressed data, flushes (but
// does not close) the attached stream and detaches; the stream can then be opened again.
class ZKCompressionStream : public ZKIO::ZKPseudoAsyncOutputStream {
public:
    // False when already attached, when output is null or not open, or when buffers cannot be
    // had. Resets both byte counts and forgets the attribute of the last Close.
    virtual bool Open(ZKIO::ZKOutputStream* output) = 0;
    // "DCS", the uncompressed and the compressed byte counts since Open; answers result (null
    // writes nothing).
    virtual ZKCompressionResult* GetResult(ZKCompressionResult* result) = 0;
    // True only for a non-null "DCP" profile of this stream's algorithm whose level (1 to 9)
    // equals the stream's, and only when flag is false.
    virtual bool IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) = 0;
    // While detached, takes the level of a compatible profile; false otherwise.
    virtual bool SetProfile(const ZKCompressionProfile* profile) = 0;
    // Writes a profile that describes the stream; false for a null destination.
    virtual bool GetProfile(ZKCompressionProfile* profile) = 0;
    // The seek table built at the last Close, or null (none yet, or reset by Open). Valid until
    // the next Open or the destruction of the stream.
    virtual const ZKCompressionAttribute* GetAttribute() = 0;
};

}  // namespace ZKCM
