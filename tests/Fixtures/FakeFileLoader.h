// A loader that answers the transfer tasks' open and close requests from a script, writing their
// status words by atomic exchange as the loader threads do. Answers come at once, or are held until
// the test (or another thread) calls AnswerPending.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "ClassLibrary/Resource/CacheableFileLoader.h"

namespace ZKTest {

class FakeFileLoader : public ZKRSD::CacheableFileLoader {
public:
    struct OpenRecord {
        std::u16string path;
        zk_int32 readMode;
        zk_int32 patchFlag;
    };

    // Each open takes the next scripted answer (true: opened); with none left, defaultOpen.
    std::deque<bool> openAnswers;
    bool defaultOpen = true;
    // The loader status a refused open leaves (15: the open failed; 16, 17, 18: the loader's errors).
    zk_uint32 refusalStatus = 15;
    // Set on every open answered: the disk cache device holds the file.
    void* diskCacheEntry = nullptr;
    // Held answers wait for AnswerPending.
    bool answerImmediately = true;

    bool RequestOpen(const ZKRSD::FileOpenRequest& request) override;
    bool RequestClose(const ZKRSD::FileCloseRequest& request) override;
    // Answers every held request; answers how many.
    size_t AnswerPending();

    std::vector<OpenRecord> Opens();
    int CloseCount() const { return m_closes.load(); }

private:
    struct Held {
        bool isOpen;
        ZKRSD::FileOpenRequest open;
        ZKRSD::FileCloseRequest close;
        bool answer;
    };
    void Answer(const Held& held);

    std::mutex m_mutex;
    std::vector<OpenRecord> m_opens;
    std::deque<Held> m_held;
    std::atomic<int> m_closes{0};
};

}  // namespace ZKTest
