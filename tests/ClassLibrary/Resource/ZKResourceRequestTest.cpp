/*
 * Checks the value and ownership rules that a resource request, the handles on its info and its
 * load event must keep. A request carries path, read range, flags and decrypt parameters by value.
 * A handle counts references on a ZKResourceInfo, and dropping the last one reaches the info
 * service. An event turns a key back into such a handle, or stays without one when the request was
 * refused. Infos, service and stream queue are set up by hand, so no file is read, and the
 * counters on the fakes show what the handles did.
 */
#include "ClassLibrary/Resource/ZKResourceRequest.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "ClassLibrary/Resource/ZKResourceLoadEvent.h"
#include "Fixtures/BufferHeap.h"
#include "ResourceTestSupport.h"

namespace ZKResourceRequestTest {

using namespace ResourceTestSupport;
using namespace ZKRS;

TEST(ZKResourceRequest, DefaultsMeanNoFlagsWholeFileAndAlignment128) {
    ZKResourceFileRequest request;
    // 0xFF stands for "no flags set", not for all of them: HasFlag must answer false for each bit
    // tried although the raw byte contains it. Code that tests request.flags with a plain mask
    // would see every flag on.
    EXPECT_EQ(request.flags, 0xFF);
    for (zk_uint8 bit : {0x01, 0x02, 0x04, 0x08, 0x80}) EXPECT_FALSE(request.HasFlag(bit)) << int(bit);
    EXPECT_EQ(request.cacheTag, -1);
    EXPECT_EQ(request.start, 0);
    EXPECT_EQ(request.end, 0);
    EXPECT_EQ(request.bufferSize, 0u);
    EXPECT_EQ(request.alignment, 0u);
    EXPECT_EQ(request.GetEffectiveAlignment(), 128u);
    EXPECT_EQ(request.keySize, 0u);
    EXPECT_EQ(request.key, ZKResourceKey());
    EXPECT_FALSE(request.IsValid());  // an empty path is never posted
    EXPECT_FALSE(ZKResourceStreamRequest().IsValid());

    // Assigning a real bit replaces the 0xFF default. Or-ing 0x80 into it would leave 0xFF, which
    // still reads as no flags.
    request.flags = 0x80;
    EXPECT_TRUE(request.HasFlag(kRequestFlagDcx));
    EXPECT_FALSE(request.HasFlag(kRequestFlagReadOriginal));
    request.alignment = 16;
    EXPECT_EQ(request.GetEffectiveAlignment(), 16u);
}

TEST(ZKResourceRequest, EndZeroReadsTheWholeFileWhateverTheStart) {
    struct Case {
        zk_int64 start, end, first, last;
    };
    // With a file of 500 bytes, {100, 0} gives 0 to 500, so the start counts only when an end is
    // set. {0, 700} stays 0 to 700: the range is not clamped to the file size here.
    const Case cases[] = {{0, 0, 0, 500}, {100, 0, 0, 500}, {10, 20, 10, 20}, {0, 700, 0, 700}};
    for (const Case& c : cases) {
        ZKResourceFileRequest request(u"a", nullptr);
        request.start = c.start;
        request.end = c.end;
        // Starting at -1, which no case expects, shows that GetReadRange writes both outputs.
        zk_int64 first = -1, last = -1;
        request.GetReadRange(500, first, last);
        EXPECT_EQ(first, c.first) << c.start << ":" << c.end;
        EXPECT_EQ(last, c.last) << c.start << ":" << c.end;
    }
}

void OnOpened(void*) {}

TEST(ZKResourceRequest, CopiesCarryEveryField) {
    int user = 0;
    ZKResourceStreamRequest request("title:/sound/a.fsb", &user);
    EXPECT_TRUE(request.path == u"title:/sound/a.fsb");
    EXPECT_TRUE(request.IsValid());
    request.key = ZKResourceKey{request.path.c_str(), 7, 9, nullptr};
    const zk_uint8 keyData[] = {1, 2, 3};
    // The three bytes must arrive in keyBytes with keySize following them, and the loop below
    // compares their content in both copies, not just the count.
    request.SetDecryptParameters(u"AES", u"mode=cbc", keyData, sizeof keyData);
    request.openedCallback = &OnOpened;
    request.loop = 1;
    request.flags = 0x08;

    ZKResourceStreamRequest copy(request);
    // Default construction followed by assignment exercises operator=, which a declaration with an
    // initializer would not. A field added to the request has to survive both ways of copying.
    ZKResourceStreamRequest assigned;
    assigned = request;
    for (const ZKResourceStreamRequest* r : {&copy, &assigned}) {
        EXPECT_TRUE(r->path == request.path);
        EXPECT_EQ(r->userData, &user);
        EXPECT_EQ(r->key.start, 7u);
        EXPECT_EQ(r->key.end, 9u);
        EXPECT_TRUE(r->decryptorText == u"AES");
        EXPECT_TRUE(r->decryptParameterText == u"mode=cbc");
        ASSERT_EQ(r->keyBytes.size(), 3u);
        EXPECT_EQ(std::memcmp(r->keyBytes.data(), keyData, 3), 0);
        EXPECT_EQ(r->keySize, 3u);
        EXPECT_EQ(r->openedCallback, &OnOpened);
        EXPECT_EQ(r->loop, 1);
        EXPECT_TRUE(r->HasFlag(kRequestFlagReadOriginal));
    }
}

TEST(ZKResourceRequest, AChainIsFreedWithItsOwner) {
    ZKTest::BufferHeap heap(16 * 1024, 5116);
    const zk_uint32 blocksBefore = heap->GetAllocatedBlockCount();
    {
        // The head lives on the stack and only its two successors take heap blocks, hence the
        // count of +2. Leaving the scope must free both through the head's destructor, the third
        // by way of the second.
        ZKRSD::ChainedFileRsrcRequest head(u"head", nullptr);
        head.next = new (heap.get()) ZKRSD::ChainedFileRsrcRequest(u"second", nullptr);
        head.next->next = new (heap.get()) ZKRSD::ChainedFileRsrcRequest(u"third", nullptr);
        EXPECT_EQ(heap->GetAllocatedBlockCount(), blocksBefore + 2);
        // If the copy kept the next pointer, both destructors would free the same two blocks.
        ZKRSD::ChainedFileRsrcRequest copy(head);
        EXPECT_EQ(copy.next, nullptr);  // the chain is not shared
    }
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocksBefore);
}

TEST(ZKResourceHandle, CopiesCountReferencesOncePerInfo) {
    FakeInfoService service;
    ZKResourceInfo info, otherInfo;
    ZKResourceFileHandle handle(&info);
    EXPECT_EQ(info.GetReferenceCount(), 1);
    ZKResourceFileHandle same(&info);
    EXPECT_EQ(info.GetReferenceCount(), 2);

    // Neither self-assignment nor assignment between two handles on one info may change the count
    // of 2. An assignment that released first and added afterwards could drop an info's last
    // reference on the way.
    ZKResourceFileHandle& alias = handle;
    handle = alias;
    handle = same;
    EXPECT_EQ(info.GetReferenceCount(), 2);
    EXPECT_TRUE(handle == same);

    ZKResourceFileHandle other(&otherInfo);
    // One reference moves across: info goes from 2 to 1 and otherInfo from 1 to 2.
    handle = other;
    EXPECT_EQ(info.GetReferenceCount(), 1);
    EXPECT_EQ(otherInfo.GetReferenceCount(), 2);
    EXPECT_TRUE(handle != same);

    same.Release();
    EXPECT_FALSE(same.IsValid());
    EXPECT_EQ(info.GetReferenceCount(), 0);
    EXPECT_EQ(service.releases.load(), 1);
    // otherInfo goes from 2 to 1 to 0, so these two calls add a single service release. The
    // service hears of an info once, at its last reference, not once per handle.
    handle.Release();
    other.Release();
    EXPECT_EQ(service.releases.load(), 2);
}

TEST(ZKResourceHandle, AnEmptyHandleAnswersNothing) {
    ZKResourceFileHandle empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetInfo(), nullptr);
    EXPECT_EQ(empty.GetKey(), ZKResourceKey());
    EXPECT_EQ(empty.GetFlags(), 0);
    EXPECT_FALSE(empty.IsDataAvailable());
    EXPECT_EQ(empty.GetData(ZKResourceHandle::kDataNow), nullptr);
    EXPECT_EQ(empty.GetDataSize(), 0u);
    // These calls have no result to compare; the test asks only that they return on a handle
    // without an info.
    empty.Cancel();
    empty.UnlockData();
    empty.Release();
    ZKResourceStreamHandle stream;
    EXPECT_FALSE(stream.ReleaseBuffer());
    stream.PauseStream();
}

TEST(ZKResourceHandle, DataIsReadThroughLocksOnceTheTransferFinished) {
    FakeInfoService service;
    ZKResourceInfo info;
    ZKResourceFileHandle handle(&info);
    char data[32];
    info.SetOutput(data, sizeof data);
    info.SetClientOwnsOutput();
    info.SetRequestFlags(0x04);
    EXPECT_EQ(handle.GetFlags(), 0x04);
    EXPECT_TRUE(handle.IsDataAvailable());
    // Data can count as available before the transfer is done. kDataIfFinished then answers null
    // and takes no lock, so a caller that got null has nothing to unlock, while kDataNow hands out
    // the buffer regardless.
    EXPECT_EQ(handle.GetData(ZKResourceHandle::kDataIfFinished), nullptr);
    EXPECT_EQ(info.GetOutputLockCount(), 0);
    EXPECT_EQ(handle.GetData(ZKResourceHandle::kDataNow), data);
    info.SetDone(true);
    EXPECT_EQ(handle.GetData(ZKResourceHandle::kDataIfFinished), data);
    // Waiting is tried only after SetDone(true), since nothing else in this test would end the
    // transfer.
    EXPECT_EQ(handle.GetData(ZKResourceHandle::kDataWait), data);
    EXPECT_EQ(info.GetOutputLockCount(), 3);
    // Each GetData that returned a pointer took one lock (now, if finished, wait), so three
    // unlocks balance them.
    for (int i = 0; i < 3; ++i) handle.UnlockData();
    EXPECT_FALSE(info.IsOutputLocked());
    EXPECT_EQ(handle.GetDataSize(), sizeof data);
    handle.Cancel();
    EXPECT_TRUE(info.IsCancelled());
}

TEST(ZKResourceHandle, AStreamHandleSteersItsQueue) {
    FakeInfoService service;
    FakeStreamQueue queue;
    ZKResourceInfo info;
    char a[4], b[4];
    info.SetStream(true);
    info.AppendOutput(a, 4);
    info.AppendOutput(b, 4);
    {
        ZKResourceStreamHandle handle(&info, &queue);
        EXPECT_EQ(info.GetStreamQueue(), &queue);
        handle.PauseStream();
        handle.ResumeStream();
        // Buffers go back in the order they were appended: a single release returns a, and
        // releasing all returns just the remaining b.
        EXPECT_TRUE(handle.ReleaseBuffer());
        EXPECT_EQ(queue.returned, std::vector<void*>{a});
        EXPECT_TRUE(info.ClientOwnsOutput());
        handle.ReleaseAllBuffers();
        EXPECT_EQ(queue.returned, (std::vector<void*>{a, b}));

        ZKResourceStreamHandle copy(handle);
        copy.Release();  // not the last reference: the stream goes on
        EXPECT_EQ(queue.cancelled, 0);
    }
    // The counters are read after the scope because the handle's destructor drops the last
    // reference there. That cancels the stream once and releases the info once.
    EXPECT_EQ(queue.paused, 1);
    EXPECT_EQ(queue.resumed, 1);
    EXPECT_EQ(queue.cancelled, 1);
    EXPECT_EQ(service.releases.load(), 1);
}

TEST(ZKResourceLoadEvent, AnEventHoldsItsOwnReferenceFoundByKey) {
    FakeInfoService service;
    ZKResourceInfo info;
    static const zk_wchar slotPath[] = u"title:/Map/M10.msb";
    info.SetKey(ZKResourceKey{slotPath, 0x10, 0x20, &info});
    service.infos.push_back(&info);
    int user = 0;
    // The path compares without case.
    ZKResourceFileLoadEvent event(ZKResourceKey{u"TITLE:/map/m10.MSB", 0x10, 0x20, &info}, kLoadResultComplete, &user);
    EXPECT_EQ(event.GetHandle().GetInfo(), &info);
    EXPECT_EQ(event.GetResult(), 1);
    EXPECT_EQ(event.GetUserData(), &user);
    EXPECT_EQ(info.GetReferenceCount(), 1);
    {
        ZKResourceFileLoadEvent copy(event);
        EXPECT_EQ(info.GetReferenceCount(), 2);
        ZKResourceFileLoadEvent assigned;
        assigned = event;
        EXPECT_EQ(info.GetReferenceCount(), 3);
        EXPECT_EQ(assigned.GetKey().start, 0x10u);
    }
    EXPECT_EQ(info.GetReferenceCount(), 1);
    // Path and info match, but the end is 0x21 instead of 0x20, so the lookup finds nothing and
    // the event's handle stays empty.
    ZKResourceFileLoadEvent mismatch(ZKResourceKey{slotPath, 0x10, 0x21, &info}, kLoadResultComplete, nullptr);
    EXPECT_FALSE(mismatch.GetHandle().IsValid());
    event.GetHandle().Release();
}

TEST(ZKResourceLoadEvent, ARefusedRequestGetsAnEventWithoutHandle) {
    FakeInfoService service;
    ZKResourceFileRequest request(u"title:/x.bin", reinterpret_cast<void*>(0x1234));
    // Never accepted: its key fields are still zero.
    ZKResourceFileLoadEvent event(request.key, kLoadResultNoSlot, request.userData);
    EXPECT_FALSE(event.GetHandle().IsValid());
    EXPECT_EQ(event.GetResult(), -248);
    EXPECT_EQ(event.GetUserData(), reinterpret_cast<void*>(0x1234));
    // A key that is still zero is not even looked up, yet the result and the user data reach the
    // receiver.
    EXPECT_EQ(service.lookups, 0);
    EXPECT_TRUE(IsLoadFinal(kLoadResultNoSlot));
}

TEST(ZKResourceLoadEvent, ResultCodesSayHowARequestEnds) {
    struct Case {
        zk_int32 code;
        bool succeeded, cancelled, final;
    };
    // The sign does not tell whether a request is over: 2, 3 and 6 are positive and not final, and
    // -247 is negative and not final either. Final also covers plain failures such as -245, which
    // neither succeeded nor were cancelled.
    const Case cases[] = {
        {1, true, false, true},     {2, false, false, false},   {3, false, false, false},
        {5, true, false, true},     {6, false, false, false},   {-245, false, false, true},
        {-247, false, false, false}, {-248, false, false, true}, {-250, false, false, true},
        {-255, false, true, true},  {-256, false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsLoadSucceeded(c.code), c.succeeded) << c.code;
        EXPECT_EQ(IsLoadCancelled(c.code), c.cancelled) << c.code;
        EXPECT_EQ(IsLoadFinal(c.code), c.final) << c.code;
        EXPECT_STRNE(GetLoadResultText(c.code), "unknown result") << c.code;
    }
    EXPECT_STREQ(GetLoadResultText(4), "unknown result");
}

TEST(ResourceModule, BuildsTheTransferLock) {
    ZKRF::RegisterReflectionModule();
    RegisterResourceModule();
    // A repeated registration must be harmless and leave the transfer mutex created.
    RegisterResourceModule();
    EXPECT_TRUE(GetResourceTransferMutex()->IsCreated());
}

}  // namespace ZKResourceRequestTest
