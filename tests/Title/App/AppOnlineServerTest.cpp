// Where the game logs in: the --online-server value and the key file's first check, and the
// settings the title folder's configuration and key file give the online layer.
#include "Title/Source/App/AppOnlineServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/Source/Network/Server/NetSvrLoginManager.h"

namespace AppOnlineServerTest {

TEST(AppOnlineServer, HostAndPortAreTakenOnlyWhenWhole) {
    struct Case {
        const char* text;
        bool taken;
        const char* host;
        zk_uint16 port;
    };
    const Case cases[] = {
        {"127.0.0.1:50001", true, "127.0.0.1", 50001},
        {"login.test:1", true, "login.test", 1},
        {"h:65535", true, "h", 65535},
        {"127.0.0.1", false, "", 0},
        {":50001", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:5x", false, "", 0},
        {"host:", false, "", 0},
        {"ho st:1", false, "", 0},
        {"host;rm:1", false, "", 0},
        {"a:b:1", false, "", 0},
        {"0123456789012345678901234567890123456789012345678901234567890123:1", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host = "unchanged";
        zk_uint16 port = 7;
        EXPECT_EQ(AppOnlineServer::ParseHostPort(c.text, host, port), c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        } else {
            EXPECT_EQ(host, "unchanged") << c.text;
        }
    }
}

TEST(AppOnlineServer, TheOptionNeedsAWellFormedValue) {
    std::string error;
    EXPECT_FALSE(AppOnlineServer::TakeOption({u"Greyvault2", u"--online-server"}, error));
    EXPECT_NE(error.find("HOST:PORT"), std::string::npos);
    EXPECT_FALSE(AppOnlineServer::TakeOption({u"Greyvault2", u"--online-server", u"nowhere"}, error));
    EXPECT_NE(error.find("\"nowhere\""), std::string::npos);
}

TEST(AppOnlineServer, OnlyAPkcs1PublicKeyBlockIsTaken) {
    auto bytes = [](const std::string& text) { return std::vector<zk_uint8>(text.begin(), text.end()); };
    EXPECT_TRUE(AppOnlineServer::LooksLikePublicKey(
        bytes("-----BEGIN RSA PUBLIC KEY-----\nMIIB\n-----END RSA PUBLIC KEY-----\n")));
    EXPECT_FALSE(AppOnlineServer::LooksLikePublicKey(bytes("")));
    EXPECT_FALSE(AppOnlineServer::LooksLikePublicKey(bytes("-----BEGIN PUBLIC KEY-----\nMIIB\n-----END PUBLIC KEY-----\n")));
    EXPECT_FALSE(AppOnlineServer::LooksLikePublicKey(
        bytes("-----BEGIN RSA PRIVATE KEY-----\nMIIE\n-----END RSA PRIVATE KEY-----\n")));
    EXPECT_FALSE(AppOnlineServer::LooksLikePublicKey(bytes("-----BEGIN RSA PUBLIC KEY-----\nMIIB\n")));
}

TEST(AppOnlineServer, TheConfigurationAndTheKeyFileMakeTheSettingsAndAnythingMissingLeavesThemEmpty) {
    ZKTest::DiskTestFolder folder;
    ASSERT_TRUE(plat::win32::ApplyHeadlessOptions({u"--title-dir", folder.WideNative("")}, nullptr));
    ZKSY::SettingsTable title(GetSystemHeapAllocator());
    title.Set(u"Network.LoginServerHost", u"login.test");
    title.Set(u"Network.LoginServerPort", u"4100");

    AppOnlineServer::Configure(title);  // no key file yet
    EXPECT_FALSE(NetSvrGetLoginSettings().IsComplete());

    const std::string pem = "-----BEGIN RSA PUBLIC KEY-----\nMIIB\n-----END RSA PUBLIC KEY-----\n";
    folder.Write("LoginServerPublicKey.pem", pem);
    AppOnlineServer::Configure(title);
    ASSERT_TRUE(NetSvrGetLoginSettings().IsComplete());
    EXPECT_EQ(NetSvrGetLoginSettings().host, "login.test");
    EXPECT_EQ(NetSvrGetLoginSettings().port, 4100);
    EXPECT_EQ(std::string(NetSvrGetLoginSettings().publicKeyPem.begin(), NetSvrGetLoginSettings().publicKeyPem.end()), pem);

    title.Set(u"Network.LoginServerHost", u"bad host");
    AppOnlineServer::Configure(title);
    EXPECT_FALSE(NetSvrGetLoginSettings().IsComplete());
    title.Set(u"Network.LoginServerHost", u"");
    AppOnlineServer::Configure(title);
    EXPECT_TRUE(NetSvrGetLoginSettings().host.empty());

    NetSvrSetLoginSettings(NetSvrLoginSettings());
    ASSERT_TRUE(plat::win32::ApplyHeadlessOptions({}, nullptr));
}

}  // namespace AppOnlineServerTest
