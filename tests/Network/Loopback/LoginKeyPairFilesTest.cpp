// The sample folder's login key pair: written with its private half readable by its owner alone,
// kept when it matches, made afresh when it does not, and read back only from a file no one else
// can read.
#include "Fixtures/LoginKeyPairFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>


namespace LoginKeyPairFilesTest {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

mode_t ModeOf(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

class LoginKeyPairFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/LoginKeyPairFilesXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        publicPath = dir + "/" + ZKTest::kLoginPublicKeyFile;
        privatePath = dir + "/" + ZKTest::kLoginPrivateKeyFile;
    }
    void TearDown() override {
        std::remove(publicPath.c_str());
        std::remove(privatePath.c_str());
        rmdir(dir.c_str());
    }
    std::string dir, publicPath, privatePath;
};

TEST_F(LoginKeyPairFilesTest, ThePairIsWrittenPrivateHalfOwnerOnlyAndKeptWhenItMatches) {
    ASSERT_TRUE(ZKTest::WriteLoginKeyPair(dir));
    EXPECT_EQ(0600u, ModeOf(privatePath));
    EXPECT_EQ(0644u, ModeOf(publicPath));
    const std::string publicPem = Read(publicPath);
    const std::string privatePem = Read(privatePath);
    EXPECT_EQ(0u, publicPem.find("-----BEGIN RSA PUBLIC KEY-----"));
    EXPECT_TRUE(ZKTest::LoginKeyPairMatches(publicPem, privatePem));

    // Written again: the same pair, narrowed again once someone widened it.
    ASSERT_EQ(0, chmod(privatePath.c_str(), 0644));
    ASSERT_TRUE(ZKTest::WriteLoginKeyPair(dir));
    EXPECT_EQ(publicPem, Read(publicPath));
    EXPECT_EQ(privatePem, Read(privatePath));
    EXPECT_EQ(0600u, ModeOf(privatePath));

    // A public half of another pair: a fresh pair replaces both.
    std::string otherPublic, otherPrivate;
    ASSERT_TRUE(ZKTest::MakeLoginKeyPair(&otherPublic, &otherPrivate));
    EXPECT_FALSE(ZKTest::LoginKeyPairMatches(otherPublic, privatePem));
    std::ofstream(publicPath, std::ios::binary | std::ios::trunc) << otherPublic;
    ASSERT_TRUE(ZKTest::WriteLoginKeyPair(dir));
    EXPECT_NE(privatePem, Read(privatePath));
    EXPECT_NE(otherPublic, Read(publicPath));
    EXPECT_TRUE(ZKTest::LoginKeyPairMatches(Read(publicPath), Read(privatePath)));
}

TEST_F(LoginKeyPairFilesTest, ThePrivateHalfIsReadOnlyFromAFileOfItsOwnerThatHoldsAKey) {
    std::string pem, error;
    EXPECT_FALSE(ZKTest::ReadLoginPrivateKey(dir, &pem, &error));
    EXPECT_NE(std::string::npos, error.find("is missing"));
    ASSERT_TRUE(ZKTest::WriteLoginKeyPair(dir));
    ASSERT_TRUE(ZKTest::ReadLoginPrivateKey(dir, &pem, &error)) << error;
    EXPECT_EQ(Read(privatePath), pem);

    for (mode_t mode : {mode_t(0640), mode_t(0604)}) {
        ASSERT_EQ(0, chmod(privatePath.c_str(), mode));
        EXPECT_FALSE(ZKTest::ReadLoginPrivateKey(dir, &pem, &error)) << mode;
        EXPECT_NE(std::string::npos, error.find("must be mode 0600")) << mode;
    }
    ASSERT_EQ(0, chmod(privatePath.c_str(), 0600));
    // The public half where the private one should be is no private key.
    std::ofstream(privatePath, std::ios::binary | std::ios::trunc) << Read(publicPath);
    EXPECT_FALSE(ZKTest::ReadLoginPrivateKey(dir, &pem, &error));
    EXPECT_NE(std::string::npos, error.find("holds no 2048-bit RSA private key"));
    EXPECT_TRUE(pem.empty());
}

}  // namespace LoginKeyPairFilesTest
