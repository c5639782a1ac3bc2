// Writes RSA public keys as the online client reads them: PEM text ("RSA PUBLIC KEY") around the
// DER form of PKCS #1 (a sequence of the modulus and the public exponent, both integers), built
// byte by byte so that tests and fuzz seeds can also write what no key generator would: a
// negative or even modulus, an exponent above the modulus, lengths that claim more than is there,
// the other PEM label. The moduli are made from a counter, not found as products of primes: the
// public operations never ask.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// A DER length: short form below 128, else the long form in as few bytes as it takes.
inline Bytes DerLength(zk_size_t length) {
    if (length < 0x80) return {static_cast<zk_uint8>(length)};
    Bytes digits;
    for (zk_size_t n = length; n != 0; n >>= 8) digits.insert(digits.begin(), static_cast<zk_uint8>(n & 0xFF));
    digits.insert(digits.begin(), static_cast<zk_uint8>(0x80 | digits.size()));
    return digits;
}

// One DER element of the tag around the content.
inline Bytes DerElement(zk_uint8 tag, const Bytes& content) {
    Bytes out = {tag};
    const Bytes length = DerLength(content.size());
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// A DER integer of the big-endian magnitude: a zero byte goes first when the top bit is set, so
// the integer stays positive, unless asNegative asks for it to be read as a negative number.
inline Bytes DerInteger(Bytes magnitude, bool asNegative = false) {
    if (magnitude.empty()) magnitude.push_back(0);
    if ((magnitude[0] & 0x80) != 0 && !asNegative) magnitude.insert(magnitude.begin(), 0);
    return DerElement(0x02, magnitude);
}

// The PKCS #1 public key record of the two integers.
inline Bytes DerRsaPublicKey(const Bytes& modulus, const Bytes& exponent) {
    Bytes content = DerInteger(modulus);
    const Bytes e = DerInteger(exponent);
    content.insert(content.end(), e.begin(), e.end());
    return DerElement(0x30, content);
}

// Base64 of the bytes in lines of 64 characters, each ending in a line feed.
inline std::string Base64Lines(const Bytes& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    std::string line;
    for (zk_size_t at = 0; at < bytes.size(); at += 3) {
        const zk_uint32 b0 = bytes[at];
        const zk_uint32 b1 = at + 1 < bytes.size() ? bytes[at + 1] : 0;
        const zk_uint32 b2 = at + 2 < bytes.size() ? bytes[at + 2] : 0;
        const zk_uint32 group = b0 << 16 | b1 << 8 | b2;
        line += kDigits[group >> 18 & 63];
        line += kDigits[group >> 12 & 63];
        line += at + 1 < bytes.size() ? kDigits[group >> 6 & 63] : '=';
        line += at + 2 < bytes.size() ? kDigits[group & 63] : '=';
        if (line.size() == 64) {
            text += line + "\n";
            line.clear();
        }
    }
    if (!line.empty()) text += line + "\n";
    return text;
}

// The PEM block of the label around the DER bytes.
inline std::string PemBlock(const std::string& label, const Bytes& der) {
    return "-----BEGIN " + label + "-----\n" + Base64Lines(der) + "-----END " + label + "-----\n";
}

// The PEM text the client loads for the modulus and exponent (big-endian magnitudes).
inline std::string WriteRsaPublicKeyPem(const Bytes& modulus, const Bytes& exponent) {
    return PemBlock("RSA PUBLIC KEY", DerRsaPublicKey(modulus, exponent));
}

// A modulus of the bits (a multiple of 8) with its top bit set and odd, its other bytes from a
// counter started at the seed: the same bytes on every call.
inline Bytes TestRsaModulus(zk_uint32 bits, zk_uint32 seed) {
    Bytes modulus(bits / 8, 0);
    zk_uint32 state = seed * 2654435761u + 1;
    for (zk_uint8& b : modulus) {
        state = state * 1103515245u + 12345u;
        b = static_cast<zk_uint8>(state >> 16);
    }
    if (!modulus.empty()) {
        modulus.front() |= 0x80;
        modulus.back() |= 0x01;
    }
    return modulus;
}

inline Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Named seed texts for the public key reader's fuzz target: keys of every size class the client
// meets (too small for a padded block, the usual sizes, past what the public operations take),
// hostile numbers, damaged PEM and DER, and the key the other label wraps.
inline std::vector<std::pair<std::string, Bytes>> RsaPublicKeySeedTexts() {
    const Bytes f4 = {0x01, 0x00, 0x01};
    const Bytes n2048 = TestRsaModulus(2048, 1);
    const std::string good = WriteRsaPublicKeyPem(n2048, f4);
    std::vector<std::pair<std::string, Bytes>> seeds = {
        {"key-2048", TextBytes(good)},
        {"key-1024-exponent-3", TextBytes(WriteRsaPublicKeyPem(TestRsaModulus(1024, 2), {0x03}))},
        {"key-4096", TextBytes(WriteRsaPublicKeyPem(TestRsaModulus(4096, 3), f4))},
        // 32 bytes: no room for a padded block.
        {"key-256-too-small", TextBytes(WriteRsaPublicKeyPem(TestRsaModulus(256, 4), f4))},
        {"key-16392-too-large", TextBytes(WriteRsaPublicKeyPem(TestRsaModulus(16392, 5), f4))},
        {"key-even-modulus", TextBytes(WriteRsaPublicKeyPem(Bytes(128, 0x80), f4))},
        {"key-exponent-1", TextBytes(WriteRsaPublicKeyPem(TestRsaModulus(1024, 6), {0x01}))},
        {"key-exponent-above-modulus", TextBytes(WriteRsaPublicKeyPem(TestRsaModulus(512, 7), TestRsaModulus(1024, 8)))},
        {"key-zero-exponent", TextBytes(WriteRsaPublicKeyPem(TestRsaModulus(1024, 9), {}))},
        {"key-wide-exponent-4096", TextBytes(WriteRsaPublicKeyPem(TestRsaModulus(4096, 10), TestRsaModulus(128, 11)))},
        {"key-crlf", {}},
        {"key-truncated", TextBytes(good.substr(0, good.size() / 2))},
        {"key-no-end-line", TextBytes(good.substr(0, good.find("-----END")))},
        {"key-bad-base64", {}},
        {"key-header-only", TextBytes("-----BEGIN RSA PUBLIC KEY-----\n-----END RSA PUBLIC KEY-----\n")},
        {"key-other-label", TextBytes(PemBlock("PUBLIC KEY", DerRsaPublicKey(n2048, f4)))},
        {"key-two-blocks", TextBytes(good + WriteRsaPublicKeyPem(TestRsaModulus(1024, 12), f4))},
        {"key-text-before", TextBytes("Server key follows.\n" + good)},
    };
    {
        // The negative modulus: its top bit set and no zero byte before it.
        Bytes content = DerInteger(n2048, true);
        const Bytes e = DerInteger(f4);
        content.insert(content.end(), e.begin(), e.end());
        seeds.push_back({"key-negative-modulus", TextBytes(PemBlock("RSA PUBLIC KEY", DerElement(0x30, content)))});
    }
    {
        // The sequence claims 64 bytes more than it holds.
        Bytes der = DerRsaPublicKey(TestRsaModulus(1024, 13), f4);
        der[2] = static_cast<zk_uint8>(der[2] + 64);
        seeds.push_back({"key-sequence-too-long", TextBytes(PemBlock("RSA PUBLIC KEY", der))});
    }
    {
        // Trailing bytes after the record, inside the PEM.
        Bytes der = DerRsaPublicKey(TestRsaModulus(1024, 14), f4);
        der.insert(der.end(), {0x05, 0x00, 0xFF});
        seeds.push_back({"key-trailing-der", TextBytes(PemBlock("RSA PUBLIC KEY", der))});
    }
    for (auto& [name, bytes] : seeds) {
        if (name == "key-crlf") {
            std::string text;
            for (char c : good) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
            bytes = TextBytes(text);
        } else if (name == "key-bad-base64") {
            std::string text = good;
            text[40] = '*';
            text[41] = '!';
            bytes = TextBytes(text);
        }
    }
    return seeds;
}

}  // namespace ZKTest
