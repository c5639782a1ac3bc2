// Shared by the session library's tests: a log-capture callback with a search helper, and a
// fixture that installs it with a manual clock and the library's start-up registration, and
// shuts down what a test left running.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Platform/Steam/SteamTesting.h"

namespace JTTestSupport {

struct LogLine {
    zk_int32 level;
    std::u16string text;
};

// Records every library message while it exists; safe to read while library threads log.
class LogCapture {
public:
    LogCapture() { ZKJT::SetLogCallback(&Receive, this); }
    ~LogCapture() { ZKJT::SetLogCallback(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // Lines that contain the part (at the level, when one is given).
    int Count(const std::u16string& part, zk_int32 level = 0) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        int count = 0;
        for (const LogLine& line : m_lines)
            if ((level == 0 || line.level == level) && line.text.find(part) != std::u16string::npos) ++count;
        return count;
    }
    bool Has(const std::u16string& exact, zk_int32 level) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const LogLine& line : m_lines)
            if (line.level == level && line.text == exact) return true;
        return false;
    }
    std::size_t Size() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines.size();
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    static void Receive(zk_int32 level, const zk_wchar* message, void* context) {
        LogCapture* self = static_cast<LogCapture*>(context);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_lines.push_back({level, std::u16string(message)});
    }

    mutable std::mutex m_mutex;
    std::vector<LogLine> m_lines;
};

inline std::u16string Text(const ZKTX::ZKWString& text) { return std::u16string(text.c_str()); }

class SessionLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        RegisterTessaline2Module();
        ZKKR::SetClock(&clock);
        plat::steam::testing::Reset();
    }
    void TearDown() override {
        ZKJT::JTEventManager::Finalize();
        ZKJTD::PlayerDataManager::Stop();
        ZKKR::SetClock(nullptr);
    }

    ZKKR::ZKManualClock clock{1000000000ull};
    LogCapture log;
};

}  // namespace JTTestSupport
