// The regulation and word-filter keys come only from the configuration: 32 hexadecimal digits, in
// either case, become the 16 key bytes; anything else leaves no key. Neither key is ever logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Fixtures/EncryptedRegulationWriter.h"
#include "Fixtures/ScopedEnv.h"
#include "Fixtures/SealedBlockWriter.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Title/Source/App/AppEntry.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Regulation/WordCheckerFileCap.h"

namespace DataKeyTest {

using ZKTest::Bytes;

// The key bytes that "00112233445566778899AaBbCcDdEeFf" spells.
constexpr zk_uint8 kKey[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                               0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

class ProbeFileCap : public WordCheckerFileCap {
public:
    using WordCheckerFileCap::WordCheckerFileCap;
    void Complete(Bytes bytes) { OnReadComplete(bytes.data(), bytes.size(), nullptr); }
};

// Whether each key the defaults hook took opens what was sealed under kKey.
void ExpectKeys(bool expected, const char* what) {
    RegulationResourceObject regulation(u"title:/enc_regulation.bnd.dcx", ZKKR::GetFallbackHeap());
    const Bytes file = ZKTest::WriteEncryptedRegulation(
        kKey, ZKTest::WriteVersionedRegulation({{"A.param", ZKTest::MakeRegulationParamTable(2, 1)}}, 1));
    EXPECT_EQ(regulation.Decode(file.data(), static_cast<zk_uint32>(file.size()), true, true), expected) << what;
    auto* cap = new (ZKKR::GetFallbackHeap()) ProbeFileCap(u"title:/NGWord/English/win32OnlyNgWord.bin", ZKKR::GetFallbackHeap());
    cap->AddReference();
    cap->Complete(ZKTest::WriteSealedBlock(kKey, 1, Bytes(8, 'w')));
    EXPECT_EQ(cap->GetLoadState(), expected ? kResourceLoadLoaded : kResourceLoadFailed) << what;
    cap->Release();
}

// A key that is set but is not 32 hexadecimal digits is refused: the start-up records why (naming
// where the key came from, never the key) and the run ends before the application starts; an
// empty setting is no key at all.
TEST(DataKeys, OnlyThirtyTwoHexDigitsBecomeTheKeysAndNeitherIsLogged) {
    const ZKTest::ScopedEnv saveKey("GREYVAULT2_SAVE_KEY", nullptr);
    enum Outcome { kTaken, kRefused, kNone };
    const std::pair<const char*, Outcome> cases[] = {
        {"00112233445566778899AaBbCcDdEeFf", kTaken},
        {"00112233445566778899AaBbCcDdEeFf\r\n", kTaken},
        {"00112233445566778899AaBbCcDdEeF", kRefused},
        {"00112233445566778899AaBbCcDdEeFf0", kRefused},
        {"00112233445566778899AaBbCcDdEeFg", kRefused},
        {"", kNone},
    };
    for (const auto& c : cases) {
        RegulationResourceObject::SetRegulationKey(nullptr);
        WordCheckerFileCap::SetWordFilterKey(nullptr);
        AppLog::ClearStartupFailure();
        {
            const ZKTest::ScopedEnv regulationKey("GREYVAULT2_REGULATION_KEY", c.first);
            const ZKTest::ScopedEnv filterKey("GREYVAULT2_WORDFILTER_KEY", c.first);
            ZKSY::SettingsTable properties(ZKKR::GetFallbackHeap());
            AppLog::SetEnabled(true);  // the default: every line reaches standard output
            testing::internal::CaptureStdout();
            EXPECT_EQ(AppEntry::ApplicationDefaults(&properties, nullptr), 1);
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_EQ(log.find("00112233"), std::string::npos) << log;
            EXPECT_EQ(log.find("no regulation key configured") != std::string::npos, c.second == kNone) << c.first;
            const std::string failure = AppLog::GetStartupFailure();
            EXPECT_EQ(failure.find("00112233"), std::string::npos) << failure;
            if (c.second == kRefused) {
                EXPECT_EQ(failure,
                          "the regulation key in the environment variable GREYVAULT2_REGULATION_KEY is not 32 "
                          "hexadecimal digits")
                    << c.first;
            } else {
                EXPECT_TRUE(failure.empty()) << failure;
            }
        }
        EXPECT_EQ(RegulationResourceObject::HasRegulationKey(), c.second == kTaken) << c.first;
        ExpectKeys(c.second == kTaken, c.first);
    }
    AppLog::ClearStartupFailure();
    RegulationResourceObject::SetRegulationKey(nullptr);
    WordCheckerFileCap::SetWordFilterKey(nullptr);
}

}  // namespace DataKeyTest
