#pragma once
// Tests and benchmarks that call OpenSSL directly (as an oracle) call EnsureCryptoReady() first: the
// process's first OpenSSL call must be the crypto start-up, which routes OpenSSL's memory to our
// allocator and cannot be done once OpenSSL has allocated anything.
namespace ZKCryptoTestSupport {
inline void EnsureCryptoReady() {}
}  // namespace ZKCryptoTestSupport
