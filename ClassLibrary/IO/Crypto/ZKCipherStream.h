// The stream interfaces of the cipher framework: each is a stream of the class library that is
// attached to another stream with Open.
#pragma once

#include "ClassLibrary/IO/ZKPseudoAsyncInputStream.h"
#include "ClassLibrary/IO/ZKPseudoAsyncOutputStream.h"

namespace ZKCR {

// A cipher stream never owns the stream it is attached to and keeps no error code of its own:
// SetError does nothing and GetError answers the attached stream's code, or -1 when detached.

// Writes ciphertext into a target output stream.
class ZKEncryptionStream : public ZKIO::ZKPseudoAsyncOutputStream {
public:
    // False when a target is already attached, the target is null or not open.
    virtual bool Open(ZKIO::ZKOutputStream* target) = 0;
    // The bytes this stream accounts for since Open (its cipher says which).
    virtual zk_uint32 GetProcessedSize() = 0;
};

// Reads plaintext from a ciphertext source.
class ZKDecryptionStream : public ZKIO::ZKPseudoAsyncInputStream {
public:
    virtual bool Open(ZKIO::ZKInputStream* source) = 0;
};

// Reads plaintext from a seekable ciphertext source; positions are plaintext offsets.
class ZKSeekableDecryptionStream : public ZKIO::ZKSeekableInputStream {
public:
    virtual bool Open(ZKIO::ZKSeekableInputStream* source) = 0;
};

}  // namespace ZKCR
