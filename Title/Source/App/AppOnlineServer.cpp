/*
 * Chooses the login server and hands its settings to the online layer. TakeOption stores a valid
 * command-line HOST:PORT in the Detail globals; Configure prefers that pair to the configuration,
 * so it must run afterwards or it misses the option. Each offline outcome hands over default-made
 * settings too, so none from an earlier call stay in force. The globals have no lock.
 */
#include "Title/Source/App/AppOnlineServer.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Network/Server/NetSvrLoginManager.h"

namespace AppOnlineServer {

namespace Detail {
bool g_override = false;
std::string g_host;
zk_uint16 g_port = 0;

bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool ValidHost(const std::string& host) {
    if (host.empty() || host.size() > 63) return false;
    for (char c : host)
        if (!IsHostCharacter(c)) return false;
    return true;
}

// Five digits at most keep the value within 99999, so the sum cannot overflow before the range
// test. "00080" gives 80, while "0", "65536" and "+80" are refused. The port is written only on
// success.
bool ParsePort(const std::string& text, zk_uint16& port) {
    if (text.empty() || text.size() > 5) return false;
    zk_uint32 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + zk_uint32(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    port = zk_uint16(value);
    return true;
}

// The key file's bytes, at most kMaxKeyBytes; empty when missing, empty or too long.
std::vector<zk_uint8> ReadKeyFile() {
    std::string folder = plat::win32::NativePath(plat::win32::GetHeadlessOptions().titleDir);
    if (folder.empty()) folder = ".";
    std::ifstream file(folder + "/" + kPublicKeyFile, std::ios::binary);
    if (!file) return {};
    // One byte more than the limit is asked for, so that a file too long shows itself: 8192 bytes
    // are accepted, a count of 8193 is refused.
    std::vector<zk_uint8> bytes(kMaxKeyBytes + 1);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::streamsize got = file.gcount();
    if (got <= 0 || zk_size_t(got) > kMaxKeyBytes) return {};
    bytes.resize(zk_size_t(got));
    return bytes;
}
}  // namespace Detail

bool ParseHostPort(const std::string& text, std::string& host, zk_uint16& port) {
    // Splitting at the last colon leaves an earlier one in the name, where ValidHost refuses it:
    // "::1:80" gives the host "::1" and fails.
    const zk_size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string name = text.substr(0, colon);
    zk_uint16 number = 0;
    if (!Detail::ValidHost(name) || !Detail::ParsePort(text.substr(colon + 1), number)) return false;
    // Written only after both parts passed, so a malformed text leaves the caller's host and port
    // as they were.
    host = name;
    port = number;
    return true;
}

bool TakeOption(const std::vector<std::u16string>& arguments, std::string& error) {
    for (zk_size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != kOption) continue;
        if (i + 1 >= arguments.size()) {
            error = "--online-server needs HOST:PORT";
            return false;
        }
        const std::string value = plat::win32::NativePath(arguments[i + 1]);
        if (!ParseHostPort(value, Detail::g_host, Detail::g_port)) {
            error = "--online-server takes HOST:PORT (a host name or address and a port 1 to 65535), not \"" + value + "\"";
            return false;
        }
        Detail::g_override = true;
        // Steps over the value just taken. When the option is repeated, the last pair wins.
        ++i;
    }
    return true;
}

bool HasOverride() { return Detail::g_override; }

bool LooksLikePublicKey(const std::vector<zk_uint8>& pem) {
    static constexpr char kBegin[] = "-----BEGIN RSA PUBLIC KEY-----";
    static constexpr char kEnd[] = "-----END RSA PUBLIC KEY-----";
    const std::string text(pem.begin(), pem.end());
    // The begin line must start at the first byte, so a leading blank line or byte-order mark
    // fails. sizeof counts the terminating zero, hence the minus 1.
    if (text.compare(0, sizeof kBegin - 1, kBegin) != 0) return false;
    return text.find(kEnd) != std::string::npos;
}

void Configure(const ZKSY::SettingsTable& title) {
    NetSvrLoginSettings settings;
    if (Detail::g_override) {
        settings.host = Detail::g_host;
        settings.port = Detail::g_port;
    } else {
        const std::string host = plat::win32::NativePath(std::u16string(title.Get(u"Network.LoginServerHost", u"").c_str()));
        const zk_int32 port = title.GetInt(u"Network.LoginServerPort", NetSvrLoginSettings::kDefaultPort);
        if (!host.empty()) {
            // The range is tested on the signed 32-bit number, before the cast: 65537 would
            // otherwise become port 1. With an empty host the port is not looked at.
            if (!Detail::ValidHost(host) || port < 1 || port > 65535) {
                AppLog::Line("online: the configuration's Network.LoginServerHost or Network.LoginServerPort is not a "
                             "host and port; the game stays offline");
                NetSvrSetLoginSettings(NetSvrLoginSettings());
                return;
            }
            settings.host = host;
            settings.port = zk_uint16(port);
        }
    }
    // Reached only from the configuration, since an override's host has passed ValidHost and is
    // not empty.
    if (settings.host.empty()) {
        NetSvrSetLoginSettings(settings);
        AppLog::Line("online: no game server configured; offline play");
        return;
    }
    settings.publicKeyPem = Detail::ReadKeyFile();
    if (!LooksLikePublicKey(settings.publicKeyPem)) {
        AppLog::Line((std::string("online: the title folder's \"") + kPublicKeyFile +
                      "\" is missing or not an RSA public key; the game stays offline").c_str());
        NetSvrSetLoginSettings(NetSvrLoginSettings());
        return;
    }
    AppLog::Line(("online: game server " + settings.host + ":" + std::to_string(settings.port)).c_str());
    NetSvrSetLoginSettings(settings);
}

}  // namespace AppOnlineServer
