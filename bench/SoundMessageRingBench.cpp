// Four threads post 10,000 mixed sound commands and one reader drains them: the message ring
// against a mutex-guarded std::deque holding the same messages.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYRingBuffer.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace SoundMessageRingBench {

constexpr int kThreads = 4;
constexpr int kMessages = 10000;

// The mix the game posts most: volumes (12, 16), positions (24), listener frames (48).
const zk_uint16 kSizes[] = {12, 16, 24, 48};

struct Message {
    std::array<zk_uint8, 48> bytes;
};

Message MakeMessage(int i) {
    Message message{};
    zk_uint16 size = kSizes[i % 4];
    ZKLY::LYMessageHeader header{ZKLY::kLYMessageTag, size, static_cast<zk_uint8>(1 + i % 5), static_cast<zk_uint8>(i % 20)};
    std::memcpy(message.bytes.data(), &header, sizeof(header));
    return message;
}

void BM_MessageRing(benchmark::State& state) {
    ZKLY::LYMessageRingBuffer ring;
    ring.Initialize(0xA0000, ZKKR::GetDefaultHeap());
    std::vector<Message> messages;
    for (int i = 0; i < kMessages; ++i) messages.push_back(MakeMessage(i));
    for (auto _ : state) {
        std::vector<std::thread> posters;
        for (int t = 0; t < kThreads; ++t) {
            posters.emplace_back([&, t] {
                for (int i = t; i < kMessages; i += kThreads) ring.Post(messages[i].bytes.data());
            });
        }
        zk_uint8 buffer[ZKLY::kLYMaxMessageSize];
        int drained = 0;
        while (drained < kMessages) {
            // The sound thread reads the used size without the lock, as its cycle does.
            if (ring.GetUsedSize() == 0) continue;
            zk_uint32 size = ring.PeekMessageSize();
            if (size == 0) continue;
            ring.ReadMessage(buffer, sizeof(buffer));
            benchmark::DoNotOptimize(buffer[6]);
            ++drained;
        }
        for (std::thread& poster : posters) poster.join();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_MessageRing)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_MutexDeque(benchmark::State& state) {
    std::mutex mutex;
    std::deque<Message> queue;
    std::vector<Message> messages;
    for (int i = 0; i < kMessages; ++i) messages.push_back(MakeMessage(i));
    for (auto _ : state) {
        std::vector<std::thread> posters;
        for (int t = 0; t < kThreads; ++t) {
            posters.emplace_back([&, t] {
                for (int i = t; i < kMessages; i += kThreads) {
                    std::lock_guard<std::mutex> guard(mutex);
                    queue.push_back(messages[i]);
                }
            });
        }
        int drained = 0;
        while (drained < kMessages) {
            Message message;
            {
                std::lock_guard<std::mutex> guard(mutex);
                if (queue.empty()) continue;
                message = queue.front();
                queue.pop_front();
            }
            benchmark::DoNotOptimize(message.bytes[6]);
            ++drained;
        }
        for (std::thread& poster : posters) poster.join();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_MutexDeque)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace SoundMessageRingBench
