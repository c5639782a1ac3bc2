/*
 * Plays the loader's side of open and close requests. A request is recorded and given its answer
 * under the mutex, then either queued or passed to Answer, which writes the status words through
 * the pointers the request carries; those must stay valid until a queued request is answered.
 */
#include "Fixtures/FakeFileLoader.h"

#include "ClassLibrary/Resource/TransferTask.h"

namespace ZKTest {

bool FakeFileLoader::RequestOpen(const ZKRSD::FileOpenRequest& request) {
    Held held{true, request, ZKRSD::FileCloseRequest{}, defaultOpen};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_opens.push_back(OpenRecord{std::u16string(request.path->c_str()), request.readMode, request.patchFlag});
        if (!openAnswers.empty()) {
            // The scripted answer is taken when the request arrives, so later script changes don't
            // affect held opens.
            held.answer = openAnswers.front();
            openAnswers.pop_front();
        }
        if (!answerImmediately) {
            m_held.push_back(held);
            return true;
        }
    }
    // The lock is released first, since the opened callback may make another request and the mutex
    // is not recursive.
    Answer(held);
    return true;
}

bool FakeFileLoader::RequestClose(const ZKRSD::FileCloseRequest& request) {
    Held held{false, ZKRSD::FileOpenRequest{}, request, true};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!answerImmediately) {
            m_held.push_back(held);
            return true;
        }
    }
    Answer(held);
    return true;
}

void FakeFileLoader::Answer(const Held& held) {
    using ZKRSD::TransferTask;
    if (held.isOpen) {
        if (diskCacheEntry != nullptr) *held.open.diskCacheEntry = diskCacheEntry;
        if (held.answer) {
            held.open.openStatus->exchange(TransferTask::kOpenSucceeded, std::memory_order_acq_rel);
            held.open.task->CallOpenedCallback();
        } else {
            held.open.loaderStatus->exchange(refusalStatus, std::memory_order_acq_rel);
        }
        // Cleared last, so a thread that reads 0 with acquire order also sees the status.
        held.open.outstanding->exchange(0, std::memory_order_acq_rel);
    } else {
        m_closes.fetch_add(1);
        held.close.openStatus->exchange(TransferTask::kCloseSucceeded, std::memory_order_acq_rel);
        held.close.outstanding->exchange(0, std::memory_order_acq_rel);
    }
}

size_t FakeFileLoader::AnswerPending() {
    std::deque<Held> held;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Requests made while answering go into the emptied queue and wait for the next call.
        held.swap(m_held);
    }
    for (const Held& h : held) Answer(h);
    return held.size();
}

std::vector<FakeFileLoader::OpenRecord> FakeFileLoader::Opens() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opens;
}

}  // namespace ZKTest
