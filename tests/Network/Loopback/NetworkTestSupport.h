// What every online-transport test needs: Winsock started with the host table in place of the
// resolver, the manual clock, and the log lines of every level captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "Fixtures/LoggingCapture.h"
#include "Platform/Kernel/WinsockTesting.h"

namespace NetworkTest {

class NetworkFixture : public ::testing::Test {
protected:
    NetworkFixture() {
        plat::winsock::WSADATA data;
        EXPECT_EQ(plat::winsock::WSAStartup(0x0202, &data), 0);
        plat::winsock::testing::Reset();
        plat::winsock::testing::InstallHostTable();
        ZKKR::SetClock(&clock);
        ZKLG::ZKCategory* root = session.Repository()->GetRootCategory();
        root->RemoveAllAppenders();
        root->SetLevel(ZKLG::ZKLogLevel::DEBUG);
        appender = new (ZKLG::GetLogManager()->GetAllocator()) ZKTest::CaptureAppender(&log, u"capture");
        session.Repository()->AddAppender(appender);
        root->AddAppender(appender);
    }
    ~NetworkFixture() override {
        ZKKR::SetClock(nullptr);
        plat::winsock::testing::Reset();
        plat::winsock::WSACleanup();
    }
    // The messages logged since the last call, at or above the level.
    std::vector<std::u16string> Lines(zk_int32 level = ZKLG::ZKLogLevel::DEBUG) {
        std::vector<std::u16string> lines;
        for (const auto& e : log.Take())
            if (e.level >= level) lines.push_back(e.message);
        return lines;
    }
    static bool Has(const std::vector<std::u16string>& lines, const std::u16string& text) {
        for (const auto& line : lines)
            if (line.find(text) != std::u16string::npos) return true;
        return false;
    }

    // Wall time in 2023, so the seconds since 1970 can be read.
    ZKKR::ZKManualClock clock{1000000000ull, 133444736000000000ull};
    ZKTest::LoggingSession session;
    ZKTest::CaptureLog log;
    ZKTest::CaptureAppender* appender = nullptr;
};

}  // namespace NetworkTest
