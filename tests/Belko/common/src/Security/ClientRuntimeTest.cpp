/*
 * Tests the runtime services behind the client's security code: the replaceable allocators, the
 * start and stop of the security runtime, random bytes and the time helpers. These work on
 * process-wide state, so the tests put it back: RuntimeScope resets the security runtime and
 * random source, ClockScope the clock, and the heap tests end with DestroyClientHeap. Injected
 * sources, heaps and clocks are locals passed by pointer, which is why they must be withdrawn
 * before a later test runs. Expected values come from an independent generator or from fixed
 * dates.
 */
#include "Belko/common/src/Security/ClientRuntime.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Belko/common/src/Security/CWCObject.h"
#include "Belko/common/src/Security/RSAObject.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ClientRuntimeTest {

using namespace Belko;

// An MT19937 word source, so RandomBytes can be checked against the standard generator.
class TwisterSource : public Security::RandomWordSource {
public:
    explicit TwisterSource(zk_uint32 seed) : m_generator(seed) {}
    // The generator's result type may be wider than 32 bits, hence the cast. The count lets a test
    // check how many words a request used.
    zk_uint32 NextWord() override {
        ++calls;
        return static_cast<zk_uint32>(m_generator());
    }
    int calls = 0;

private:
    std::mt19937 m_generator;
};

// A fresh, uninitialised security runtime for each test, with the OS source back afterwards.
struct RuntimeScope {
    RuntimeScope() { Security::DestroySecurityRuntime(); }
    ~RuntimeScope() {
        // The source goes back first because a test's injected source is a local declared after
        // the scope, so it is already gone when this destructor runs.
        Security::SetRandomWordSource(nullptr);
        Security::FinalizeSecurity();
        Security::DestroySecurityRuntime();
    }
};

TEST(ClientRuntime, HeapStartsOnTheSystemHeapAndIsMadeAgainAfterDestruction) {
    EXPECT_EQ(System::GetClientAllocator(), GetSystemHeapAllocator());
    EXPECT_EQ(System::GetMessageAllocator(), GetSystemHeapAllocator());
    // Slot 1 is what GetMessageAllocator answers with, and slot 0 serves GetClientAllocator. The
    // change stays in the shared heap until DestroyClientHeap; the next access then builds it
    // again with the system heap.
    System::GetClientHeap()->allocators[1] = ZKKR::GetFallbackHeap();
    EXPECT_EQ(System::GetMessageAllocator(), ZKKR::GetFallbackHeap());
    System::DestroyClientHeap();
    EXPECT_EQ(System::GetMessageAllocator(), GetSystemHeapAllocator());
}

TEST(ClientRuntime, InitialiseAndFinaliseAnswerByState) {
    RuntimeScope scope;
    // Finalizing answers false when there is nothing to finalize, both before the first start and
    // after a completed stop, and no RSA object can be made while the runtime is down.
    EXPECT_FALSE(Security::FinalizeSecurity());
    EXPECT_EQ(Security::CreateRSAObject(), nullptr);
    ASSERT_TRUE(Security::InitializeSecurity(true));
    Security::RSAObject* kept = Security::CreateRSAObject();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(ZKKR::GetAllocatorOf(kept), System::GetClientAllocator());
    // A second start changes nothing: the object stays listed.
    EXPECT_TRUE(Security::InitializeSecurity(false));
    EXPECT_EQ(Security::GetRSAObjectCount(), 1u);

    Security::RSAObject* dropped = Security::CreateRSAObject();
    ASSERT_NE(dropped, nullptr);
    Security::ReleaseRSAObject(dropped);
    Security::ReleaseRSAObject(dropped);  // no longer listed: nothing
    EXPECT_EQ(Security::GetRSAObjectCount(), 1u);

    // One object is still listed here, so this also checks that finalizing empties the list
    // without a release beforehand.
    EXPECT_TRUE(Security::FinalizeSecurity());
    EXPECT_EQ(Security::GetRSAObjectCount(), 0u);
    EXPECT_FALSE(Security::IsSecurityInitialized());
    EXPECT_FALSE(Security::FinalizeSecurity());
}

TEST(ClientRuntime, RandomBytesTakeLittleEndianWordsAndTheTopOfALastWord) {
    RuntimeScope scope;
    struct Case {
        zk_uint32 count;
        int words;
    };
    // The word count is the byte count divided by four and rounded up: 11 bytes take 3 words, and
    // 0 bytes take none.
    for (const Case c : {Case{0, 0}, Case{4, 1}, Case{6, 2}, Case{11, 3}, Case{16, 4}}) {
        TwisterSource source(1234);
        Security::SetRandomWordSource(&source);
        // The extra byte is a guard at index count; it must keep its 0xEE, and it is removed
        // before the comparison below.
        std::vector<zk_uint8> out(c.count + 1, 0xEE);
        ASSERT_TRUE(Security::RandomBytes(c.count, out.data()));
        EXPECT_EQ(source.calls, c.words) << c.count;
        EXPECT_EQ(out[c.count], 0xEE) << "wrote past the count " << c.count;

        std::mt19937 oracle(1234);
        std::vector<zk_uint8> expected;
        // Rebuilds the expected bytes from the same seed. A full word is taken from its lowest
        // byte up. A last word of which only two bytes are wanted starts at i = 2, giving the
        // shifts 16 and 24; with three wanted the shifts are 8, 16 and 24.
        for (zk_uint32 left = c.count; left > 0;) {
            const zk_uint32 word = static_cast<zk_uint32>(oracle());
            const zk_uint32 take = left < 4 ? left : 4;
            for (zk_uint32 i = 4 - take; i < 4; ++i) expected.push_back(static_cast<zk_uint8>(word >> (8 * i)));
            left -= take;
        }
        out.pop_back();
        EXPECT_EQ(out, expected) << c.count;
    }
    // Six bytes: the last two are the two most significant of the second word.
    TwisterSource source(7);
    Security::SetRandomWordSource(&source);
    zk_uint8 six[6];
    ASSERT_TRUE(Security::RandomBytes(6, six));
    std::mt19937 oracle(7);
    // Skips the first word, which filled bytes 0 to 3.
    oracle();
    const zk_uint32 second = static_cast<zk_uint32>(oracle());
    EXPECT_EQ(six[4], static_cast<zk_uint8>(second >> 16));
    EXPECT_EQ(six[5], static_cast<zk_uint8>(second >> 24));
}

TEST(ClientRuntime, RandomBytesWithoutAnInjectedSourceComeFromTheSystem) {
    RuntimeScope scope;
    std::vector<zk_uint8> a(64, 0), b(64, 0);
    ASSERT_TRUE(Security::RandomBytes(64, a.data()));
    ASSERT_TRUE(Security::RandomBytes(64, b.data()));
    // Two independent 64-byte draws agree with a chance of 1 in 2^512, so equality means the
    // source is not random.
    EXPECT_NE(a, b);
}

// Counts the blocks asked of the system heap through it.
class CountingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingHeap() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    // Only allocations made through this override are counted; whatever else the base forwards
    // passes without a count.
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        ++blocks;
        return ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    int blocks = 0;
};

TEST(ClientRuntime, KeyedCipherContextLivesOnClientAllocatorZero) {
    // The object is made on the system heap before the slot is replaced, so the one block counted
    // below is the context that SetKey allocates.
    Security::CWCObject* object = new (GetSystemHeapAllocator()) Security::CWCObject();
    object->AddRef();
    CountingHeap heap;
    System::GetClientHeap()->allocators[0] = &heap;
    const zk_uint8 key[16] = {1, 2, 3};
    ASSERT_TRUE(object->SetKey(key, 16));
    EXPECT_EQ(heap.blocks, 1);
    const zk_uint8 nonce[11] = {};
    EXPECT_TRUE(object->StartMessage(nonce));
    // The object must go while the counting heap still exists, since its context came from there.
    // Destroying the client heap afterwards drops the pointer to this local.
    EXPECT_EQ(object->Unref(), 0);
    System::DestroyClientHeap();
}

// The time helpers run on a manual clock.
struct ClockScope {
    explicit ClockScope(zk_uint64 fileTime) : clock(1000, fileTime) { ZKKR::SetClock(&clock); }
    ~ClockScope() { ZKKR::SetClock(nullptr); }
    ZKKR::ZKManualClock clock;
};

// The file time of 1 January 1970: 11644473600 seconds after 1601, in units of 100 nanoseconds.
constexpr zk_uint64 kEpoch = 116444736000000000ull;

TEST(ClientRuntime, CurrentTimeCountsSecondsSince1970AndIsZeroBeforeIt) {
    {
        // The last term is one unit short of a full second, so the result shows that fractions are
        // cut off, not rounded up.
        ClockScope scope(kEpoch + 1700000000ull * 10000000ull + 9999999ull);
        EXPECT_EQ(System::CurrentTimeSeconds(), 1700000000u);
        EXPECT_EQ(System::SecondsSince(1700000100u), -100);
        // The clock now stands at 1700000005, and 1700000005 - 1699999990 gives 15.
        scope.clock.AdvanceMilliseconds(5000);
        EXPECT_EQ(System::SecondsSince(1699999990u), 15);
    }
    ClockScope before(kEpoch - 10000000ull);
    EXPECT_EQ(System::CurrentTimeSeconds(), 0u);
    // With the clock before 1970 there is no current time, so the difference is 0, not -5.
    EXPECT_EQ(System::SecondsSince(5), 0);
}

TEST(ClientRuntime, AddSecondsCarriesIntoEveryLargerField) {
    ZKUT::ZKDateTime start;
    ASSERT_TRUE(start.SetFromFields(2026, 12, 31, 23, 59, 50, 0, false));
    // 23:59:50 plus 15 seconds is 00:00:05 on the next day, which here carries through minute,
    // hour, day and month into the year.
    const ZKUT::ZKDateTime later = System::AddSecondsToDateTime(start, 15);
    EXPECT_EQ(later.GetYear(), 2027);
    EXPECT_EQ(later.GetMonth(), 1);
    EXPECT_EQ(later.GetDay(), 1);
    EXPECT_EQ(later.GetHour(), 0);
    EXPECT_EQ(later.GetMinute(), 0);
    EXPECT_EQ(later.GetSecond(), 5);
    EXPECT_FALSE(later.IsUniversal());
    const ZKUT::ZKDateTime back = System::AddSecondsToDateTime(later, -15);
    EXPECT_EQ(System::CompareDateTime(back, start), 0);
    EXPECT_EQ(System::CompareDateTime(start, later), -1);
    EXPECT_EQ(System::CompareDateTime(later, start), 1);
    // Leaving the storable years gives no time rather than a wrapped one.
    EXPECT_EQ(System::AddSecondsToDateTime(start, 0x7FFFFFFFFFFFFFFFll).GetFileTime(), 0u);
    // Going back 182500 days from 2026 lands in about 1527, before file times begin in 1601, so
    // the answer is the zero time.
    EXPECT_EQ(System::AddSecondsToDateTime(start, -500ll * 365 * 86400).GetFileTime(), 0u);
}

}  // namespace ClientRuntimeTest
