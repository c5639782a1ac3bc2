/*
 * Fills short blocks with padding and buffers with initialisation vectors. Two factories turn the
 * codes of a cipher record into objects that hold no data, so one object can serve many calls.
 */
#include "ClassLibrary/IO/Crypto/ZKPaddingMode.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKCR {
namespace AES {

ZKPaddingMode* ZKPaddingMode::Create(zk_uint16 code, ZKKR::ZKAllocator* heap) {
    switch (code) {
        case 0:
            return new (heap) ZKNullPaddingMode;
        case 1:
            return new (heap) ZKPKCS5PaddingMode;
        default:
            return nullptr;
    }
}

bool ZKNullPaddingMode::Pad(zk_uint8* buffer, zk_uint32 count) const {
    if (buffer == nullptr || count == 0) return false;
    std::memset(buffer, 0, count);
    return true;
}

bool ZKPKCS5PaddingMode::Pad(zk_uint8* buffer, zk_uint32 count) const {
    if (buffer == nullptr || count == 0) return false;
    // The fill value is the count itself: a last block with 11 of its 16 bytes used needs count 5
    // and gets five bytes of 0x05. Counts up to 255 fit the byte.
    std::memset(buffer, static_cast<zk_uint8>(count), count);
    return true;
}

ZKIVGenerator* ZKIVGenerator::Create(zk_uint16 code, ZKKR::ZKAllocator* heap) {
    switch (code) {
        case 0:
            return new (heap) ZKNullIVGenerator;
        case 1:
            return new (heap) ZKMWCIVGenerator;
        default:
            return nullptr;
    }
}

bool ZKNullIVGenerator::Generate(zk_uint8* buffer, zk_uint32 count) const {
    if (buffer == nullptr || count == 0) return false;
    std::memset(buffer, 0, count);
    return true;
}

bool ZKMWCIVGenerator::Generate(zk_uint8* buffer, zk_uint32 count) const {
    if (buffer == nullptr || count == 0) return false;
    // The system source rather than OpenSSL's: an IV may be needed before the crypto library has
    // been set up, and its first call must be that set-up.
    zk_uint32 filled = 0;
    // getrandom may deliver fewer bytes than asked, so the loop goes on behind those already
    // filled.
    while (filled < count) {
        const ssize_t got = getrandom(buffer + filled, count - filled, 0);
        if (got < 0) {
            // A signal interrupted the call before it gave any bytes, so the same request is made
            // again. Other errors end the call, perhaps with the buffer partly filled.
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<zk_uint32>(got);
    }
    return true;
}

}  // namespace AES
}  // namespace ZKCR
