// Four threads post 10,000 mixed sound commands and one reader drains them: the message ring
// against a mutex-guarded std::deque holding the same messages.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "BenchCheck.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYRingBuffer.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace SoundMessageRingBench {

constexpr int kThreads = 4;
constexpr int kMessages = 10000;

// The mix the game posts most: volumes (12, 16), positions (24), listener frames (48).
const zk_uint16 kSizes[] = {12, 16, 24, 48};

struct Message {
    // Sized for the largest entry of kSizes. Post gets only a pointer, with the length in the
    // header, so a larger size would need a larger array.
    std::array<zk_uint8, 48> bytes;
};

// The result depends only on i, so every run posts the same mix. For i = 7 the size is kSizes[3] =
// 48 and the last two header fields are 3 and 7. Bytes after the header stay zero.
Message MakeMessage(int i) {
    Message message{};
    zk_uint16 size = kSizes[i % 4];
    ZKLY::LYMessageHeader header{ZKLY::kLYMessageTag, size, static_cast<zk_uint8>(1 + i % 5), static_cast<zk_uint8>(i % 20)};
    std::memcpy(message.bytes.data(), &header, sizeof(header));
    return message;
}

// One round: the posters' messages through the ring; answers the bytes the reader took out.
zk_uint64 RingRound(ZKLY::LYMessageRingBuffer& ring, const std::vector<Message>& messages) {
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            // The stride equals the length of kSizes, so each poster sends a single size: thread 0
            // only 12-byte messages, thread 3 only 48-byte ones. The t is captured by value
            // because the loop changes it while posters run.
            for (int i = t; i < kMessages; i += kThreads) ring.Post(messages[i].bytes.data());
        });
    }
    zk_uint8 buffer[ZKLY::kLYMaxMessageSize];
    int drained = 0;
    zk_uint64 bytes = 0;
    while (drained < kMessages) {
        // The sound thread reads the used size without the lock, as its cycle does.
        if (ring.GetUsedSize() == 0) continue;
        // Peeked before the read takes the message out. The size belongs to the message read next
        // only because this is the sole reader.
        zk_uint32 size = ring.PeekMessageSize();
        if (size == 0) continue;
        // A failed read still counts as drained but adds no bytes, so it shows up as a shortfall
        // in the returned total.
        if (ring.ReadMessage(buffer, sizeof(buffer))) bytes += size;
        benchmark::DoNotOptimize(buffer[6]);
        ++drained;
    }
    for (std::thread& poster : posters) poster.join();
    return bytes;
}

// The bytes of the messages, as their headers give them.
zk_uint64 PostedBytes(const std::vector<Message>& messages) {
    zk_uint64 bytes = 0;
    for (const Message& message : messages) {
        ZKLY::LYMessageHeader header;
        std::memcpy(&header, message.bytes.data(), sizeof(header));
        bytes += header.size;
    }
    return bytes;
}

void BM_MessageRing(benchmark::State& state) {
    ZKLY::LYMessageRingBuffer ring;
    // 655,360 bytes, more than twice the 250,000 message bytes of a round (2,500 of each size).
    ring.Initialize(0xA0000, ZKKR::GetDefaultHeap());
    std::vector<Message> messages;
    for (int i = 0; i < kMessages; ++i) messages.push_back(MakeMessage(i));
    ZKBench::Require(RingRound(ring, messages) == PostedBytes(messages) && ring.GetUsedSize() == 0,
                     "the reader takes every posted message out of the ring whole");
    for (auto _ : state) benchmark::DoNotOptimize(RingRound(ring, messages));
    state.SetItemsProcessed(state.iterations() * kMessages);
}
// Real time, because the posting runs on other threads, which the main thread's CPU time would
// leave out.
BENCHMARK(BM_MessageRing)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Same split and drain count as RingRound, with thread start and join inside the round too, so the
// two timings differ by the queue. Each push and pop copies the full 48 bytes, whatever the
// message's size.
zk_uint64 DequeRound(std::mutex& mutex, std::deque<Message>& queue, const std::vector<Message>& messages) {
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
    zk_uint64 bytes = 0;
    while (drained < kMessages) {
        Message message;
        {
            std::lock_guard<std::mutex> guard(mutex);
            // Leaving the scope drops the lock, so the posters can get in between polls.
            if (queue.empty()) continue;
            message = queue.front();
            queue.pop_front();
        }
        ZKLY::LYMessageHeader header;
        std::memcpy(&header, message.bytes.data(), sizeof(header));
        bytes += header.size;
        benchmark::DoNotOptimize(message.bytes[6]);
        ++drained;
    }
    for (std::thread& poster : posters) poster.join();
    return bytes;
}

void BM_MutexDeque(benchmark::State& state) {
    std::mutex mutex;
    std::deque<Message> queue;
    std::vector<Message> messages;
    for (int i = 0; i < kMessages; ++i) messages.push_back(MakeMessage(i));
    // This untimed round must leave the queue empty, as the timed rounds reuse it.
    ZKBench::Require(DequeRound(mutex, queue, messages) == PostedBytes(messages) && queue.empty(),
                     "the reader takes every posted message out of the queue");
    for (auto _ : state) benchmark::DoNotOptimize(DequeRound(mutex, queue, messages));
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_MutexDeque)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace SoundMessageRingBench
