// Shared set-up of the movie-layer tests: a manual shared clock, COM initialised and the graph
// class registered, a scratch folder for movie files, and a renderer that records what it gets.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/RawVideoWriter.h"
#include "Platform/Com/ComTesting.h"
#include "Platform/DShow/DShow.h"
#include "Platform/DShow/DShowTesting.h"

namespace DShowTestSupport {

// Takes RGB24 video and keeps a copy of every sample.
class RecordingRenderer : public CBaseVideoRenderer {
public:
    explicit RecordingRenderer(HRESULT accept = S_OK) : CBaseVideoRenderer(kClsid, u"Recorder", nullptr, nullptr), m_accept(accept) {}

    HRESULT CheckMediaType(const CMediaType* type) override {
        if (type == nullptr) return E_POINTER;
        if (m_accept != S_OK) return m_accept;
        return *type->Type() == MEDIATYPE_Video && *type->Subtype() == MEDIASUBTYPE_RGB24 ? S_OK : E_FAIL;
    }
    HRESULT SetMediaType(const CMediaType* type) override {
        const auto* header = reinterpret_cast<const VIDEOINFOHEADER*>(type->Format());
        width = header->bmiHeader.biWidth;
        height = header->bmiHeader.biHeight;
        return S_OK;
    }
    HRESULT DoRenderSample(IMediaSample* sample) override {
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        std::lock_guard<std::mutex> lock(mutex);
        samples.emplace_back(bytes, bytes + sample->GetActualDataLength());
        return S_OK;
    }
    std::vector<std::vector<BYTE>> Samples() {
        std::lock_guard<std::mutex> lock(mutex);
        return samples;
    }

    LONG width = 0;
    LONG height = 0;

private:
    static constexpr CLSID kClsid = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
    HRESULT m_accept;
    std::mutex mutex;
    std::vector<std::vector<BYTE>> samples;
};

class MovieLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKKR::SetClock(&clock);
        plat::com::testing::Reset();
        plat::dshow::testing::Reset();
        RegisterDShowClasses();
        m_liveBefore = plat::com::testing::LiveObjectCount();
        char pattern[] = "/tmp/zkmovie-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = std::string(made) + "/";
    }

    void TearDown() override {
        EXPECT_EQ(plat::com::testing::LiveObjectCount(), m_liveBefore);
        EXPECT_EQ(plat::dshow::testing::LiveGraphCount(), 0);
        ZKKR::SetClock(nullptr);
        nftw(folder.c_str(), RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
    }

    // Writes bytes to a file of the scratch folder; answers its wide path.
    std::u16string WriteFile(const std::string& name, const std::vector<zk_uint8>& bytes) {
        const std::string path = folder + name;
        EXPECT_TRUE(ZKTest::WriteFileBytes(path, bytes));
        return std::u16string(path.begin(), path.end());  // mkdtemp names are ASCII
    }

    // Moves the shared clock on and lets the streaming threads catch up.
    void Advance(double seconds) {
        clock.Advance(static_cast<zk_uint64>(seconds * 1e9 + 0.5));
        ASSERT_TRUE(plat::dshow::testing::WaitDelivered());
    }

    ZKKR::ZKManualClock clock;
    std::string folder;

private:
    static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }
    int32_t m_liveBefore = 0;
};

}  // namespace DShowTestSupport
