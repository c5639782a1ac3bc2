// Where the game logs in: the run's --online-server HOST:PORT, else the title folder's
// configuration ("Network.LoginServerHost", "Network.LoginServerPort"), with the server's public
// key from the title folder's "LoginServerPublicKey.pem". Nothing is built in: without a host or a
// usable key the game stays offline.
//
// Contract: main thread, at start-up. Reads at most one small file.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKSY {
class SettingsTable;
}

namespace AppOnlineServer {

inline constexpr const char16_t* kOption = u"--online-server";
inline constexpr const char* kPublicKeyFile = "LoginServerPublicKey.pem";
// A PEM text of a 2048-bit key is about 430 bytes; anything far beyond is no key of ours.
inline constexpr zk_size_t kMaxKeyBytes = 8192;

// HOST:PORT with a host of letters, digits, '.' and '-' (at most 63) and a port 1-65535.
bool ParseHostPort(const std::string& text, std::string& host, zk_uint16& port);
// Takes --online-server from the arguments; false with the reason when its value is missing or
// malformed.
bool TakeOption(const std::vector<std::u16string>& arguments, std::string& error);
// Whether the run named a server on its command line.
bool HasOverride();
// The text is a PEM block of an RSA public key in PKCS #1 form (the login checks the key itself).
bool LooksLikePublicKey(const std::vector<zk_uint8>& pem);
// Builds the login's settings from the override or the configuration and the title folder's key
// file, hands them to the online layer and says in one line what the game will do.
void Configure(const ZKSY::SettingsTable& title);

}  // namespace AppOnlineServer
