// AES in CWC mode (Carter-Wegman + counter) on a caller-owned context: counter-mode encryption
// under a 128-, 192- or 256-bit AES key and an 11-byte nonce, with a 16-byte tag that authenticates
// header data and ciphertext. No library offers the mode, so the hash is ours: a polynomial in the
// hash key modulo 2^127 - 1 over 96-bit blocks of the zero-padded header data followed by the
// zero-padded ciphertext, plus the length term (header bytes) * 2^64 + (ciphertext bytes) — byte
// counts, not bits. The tag is the enciphered hash XOR the enciphered counter-0 block; the
// keystream starts at counter 1.
//
// One message: CwcStartMessage, any number of CwcAuthenticateHeader calls, then the data (CwcEncrypt
// or CwcDecrypt, or the two halves CwcCryptData and CwcAuthenticateData, in any number of calls),
// then CwcComputeTag. Costs one AES block per 16 data bytes and one 127-bit modular
// multiplication per 12 hashed bytes. Every routine answers 0 on success.
#pragma once

#include "Belko/common/src/Security/AesCore.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Cypher {

constexpr zk_uint32 kCwcNonceSize = 11;
constexpr zk_uint32 kCwcTagSize = 16;

// Where a message stands: nothing started, header data being hashed, data being hashed.
enum CwcPhase : zk_uint32 { kCwcPhaseIdle = 0, kCwcPhaseHeader = 1, kCwcPhaseData = 2 };

// Plain data; all zero is "not keyed". Wipe it (OPENSSL_cleanse) before its memory is reused.
struct CwcContext {
    Belko::Security::AesKeySchedule aes;
    zk_uint64 hashKey[2];         // z < 2^127, low word first
    zk_uint8 counter[16];         // 0x80, the nonce, a 32-bit big-endian block counter
    zk_uint8 keystream[16];       // the current keystream block
    zk_uint32 keystreamUsed;      // its bytes already used (16: the next byte needs a new block)
    zk_uint8 hashInput[12];       // the 96-bit hash block being filled
    zk_uint32 hashInputFill;
    zk_uint64 accumulator[2];     // the hash so far, < 2^127, low word first
    zk_uint32 phase;              // CwcPhase
    zk_uint64 headerBytes;
    zk_uint64 cipheredBytes;
    zk_uint64 hashedBytes;        // ciphertext bytes hashed
};

// Keys the context (16, 24 or 32 key bytes; -1 for anything else or a missing pointer): clears it,
// expands the AES key and derives the hash key. The context is then keyed but has no message.
int CwcSetKey(CwcContext* context, const zk_uint8* key, zk_uint32 length);

// Starts a message under an 11-byte nonce: counter 0, counts and hash cleared. -1 when the
// context is not keyed.
int CwcStartMessage(CwcContext* context, const zk_uint8* nonce);

// Feeds header data (associated data) into the hash; any length, in any number of calls. -1 when
// no message is started or data has already been hashed (header data comes first).
int CwcAuthenticateHeader(CwcContext* context, const zk_uint8* data, zk_uint32 length);

// Feeds ciphertext into the hash, after zero-padding the last header block the first time. -1
// when no message is started.
int CwcAuthenticateData(CwcContext* context, const zk_uint8* data, zk_uint32 length);

// XORs the data with the keystream in place, continuing where the last call stopped. -1 when no
// message is started.
int CwcCryptData(CwcContext* context, zk_uint8* data, zk_uint32 length);

// In place: encrypt ciphers then hashes, decrypt hashes then ciphers. -1 as the halves answer.
int CwcEncrypt(CwcContext* context, zk_uint8* data, zk_uint32 length);
int CwcDecrypt(CwcContext* context, zk_uint8* data, zk_uint32 length);

// Writes the first tagLength (at most 16) bytes of the message's tag. Answers -1 when data was
// ciphered and the ciphered and hashed counts differ (nothing written), 1 when data was hashed
// but none ciphered (the tag is written), 0 otherwise; also -1 when no message is started or
// tagLength is over 16. The message stays open: asking again gives the same tag.
int CwcComputeTag(CwcContext* context, zk_uint8* tag, zk_uint32 tagLength);

// Gives a started message another nonce while no data has been ciphered yet. The hash does not
// depend on the nonce, so a message hashed once can have its tag computed under several nonces
// (two AES blocks each) and be deciphered under the one that matched. -1 when no message is
// started, data has already been ciphered or the nonce is missing.
int CwcRestartNonce(CwcContext* context, const zk_uint8* nonce);

// Compares two tags in time independent of where they differ. Every tag check goes through here.
bool CwcTagsEqual(const zk_uint8* a, const zk_uint8* b, zk_uint32 length);

}  // namespace Cypher
