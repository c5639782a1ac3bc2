// The login server's RSA pair as the sample title folder holds it: the public half for the game's
// login (PKCS #1 PEM, "RSA PUBLIC KEY") and the private half for the loopback game server program
// ("RSA PRIVATE KEY", mode 0600, readable by its owner alone). Made from the OS random source by
// the folder's writer; no pair is ever built in, printed or logged.
#pragma once

#include <string>

namespace ZKTest {

inline constexpr const char* kLoginPublicKeyFile = "LoginServerPublicKey.pem";
inline constexpr const char* kLoginPrivateKeyFile = "LoginServerPrivateKey.pem";

// A fresh 2048-bit pair; false when it cannot be made.
bool MakeLoginKeyPair(std::string* publicPem, std::string* privatePem);
// True when the private PEM holds a 2048-bit RSA key whose public half is the public PEM.
bool LoginKeyPairMatches(const std::string& publicPem, const std::string& privatePem);
// Writes the pair into the folder (which must exist), keeping a matching pair already there:
// the private half is created with mode 0600 and set to it, the public half 0644. False when a
// file cannot be written.
bool WriteLoginKeyPair(const std::string& folder);
// The folder's private half. False, with the reason in error, when the file is missing, can be
// read by anyone but its owner, or holds no 2048-bit RSA private key.
bool ReadLoginPrivateKey(const std::string& folder, std::string* privatePem, std::string* error);

}  // namespace ZKTest
