// Chunks and items in memory: item ownership across declaring chunks, clones and equality, reload
// of released items, and the typed members a schema declares (with no manager attached).
#include <gtest/gtest.h>

#include "KWLibBin/CArrayItem.h"
#include "KWLibBin/CChunk.h"
#include "KWLibBin/CChunkItem.h"
#include "KWLibBin/CGenericItem.h"
#include "KWLibBin/CManagerClient.h"
#include "KWTestSupport.h"

using namespace KWLibBin;
using KWTestSupport::Bytes;
using KWTestSupport::Image;
using KWTestSupport::OutputBuffer;

namespace KWChunkTest {

// A chunk with one declared member, so ReleaseItem keeps it alive while another chunk declares it.
class DeclaringChunk : public CChunk {
public:
    explicit DeclaringChunk(CItem* member) : CChunk(1) {
        hasSchema = true;
        DeclareItem(member);
    }
};

// Nested chunks of id 50 are of this class.
class LeafChunk : public CChunkExt {
public:
    explicit LeafChunk(std::uint32_t chunkId) : CChunkExt(chunkId) {}
};

class TypedHolder : public CChunkExt {
public:
    TypedHolder() : CChunkExt(2), member(&leaf) {
        hasSchema = true;
        DeclareItem(&member);
    }
    CChunk* CreateChunk(std::uint32_t chunkId, bool forReading) override {
        return chunkId == 50 ? new LeafChunk(chunkId) : CChunkExt::CreateChunk(chunkId, forReading);
    }
    LeafChunk* leaf = nullptr;
    CL_ITEM_CHUNK_WRAPPER<LeafChunk> member;
};

// A chunk of three items: a text, a nested chunk holding a U32 array, and an S32.
CChunk* BuildSample() {
    CChunk* chunk = new CChunkExt(0x33);
    auto* text = new CL_ITEM_TEXT_VARIABLE;
    text->Assign("name", 4);
    chunk->AppendItem(text);
    auto* nestedItem = new CL_ITEM_CHUNK;
    CChunk* nested = new CChunkExt(0x44);
    nested->SetBigEndian(true);
    auto* array = new CL_ITEM_U32_ARRAY_VARIABLE;
    const unsigned int values[3] = {1, 2, 3};
    array->Assign(values, 3);
    nested->AppendItem(array);
    nestedItem->SetChunk(nested);
    chunk->AppendItem(nestedItem);
    auto* number = new CL_ITEM_S32;
    number->value = -9;
    chunk->AppendItem(number);
    return chunk;
}

// Allocation hooks that fail from the n-th allocation on, by answering null or by throwing.
class FailingHooks {
public:
    FailingHooks(int failFrom, bool throwing) : saved(g_Allocate) {
        remaining = failFrom;
        throws = throwing;
        g_Allocate = &Allocate;
    }
    ~FailingHooks() { g_Allocate = saved; }

private:
    static void* Allocate(std::size_t size) {
        if (remaining-- <= 0) {
            if (throws) throw std::bad_alloc();
            return nullptr;
        }
        return ::operator new[](size);
    }
    static int remaining;
    static bool throws;
    AllocateHook saved;
};
int FailingHooks::remaining = 0;
bool FailingHooks::throws = false;

}  // namespace KWChunkTest

using namespace KWChunkTest;

TEST(KWChunk, ReleaseItemDestroysOnlyItemsNoOtherChunkDeclares) {
    auto* shared = new CL_ITEM_S32;
    shared->value = 3;
    auto* first = new DeclaringChunk(shared);
    DeclaringChunk second(shared);
    EXPECT_EQ(shared->GetRefCount(), 2);
    first->ReleaseItem(0);
    EXPECT_EQ(first->GetItem(0), nullptr);
    EXPECT_EQ(second.GetItem(0), shared);
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(shared->value, 3);
    delete first;
    second.ReleaseItem(0);  // the last declaring chunk lets it go

    // A factory item (no declaring chunk) goes at once; the sanitizer build sees a double release.
    CChunk plain;
    plain.AppendItem(new CL_ITEM_U8);
    plain.ReleaseItem(0);
    EXPECT_EQ(plain.GetItem(0), nullptr);
    EXPECT_EQ(plain.GetSlotCount(), 1);
    plain.EraseItem(0);
    EXPECT_EQ(plain.GetSlotCount(), 0);
}

TEST(KWChunk, CloneIsEqualUntilOneValueChangesAndIdsCount) {
    std::unique_ptr<CChunk> source(BuildSample());
    std::unique_ptr<CChunk> copy(source->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(dynamic_cast<CChunkExt*>(copy.get()), nullptr);
    EXPECT_TRUE(copy->IsEqual(*source));
    // The nested array is a copy of its own.
    auto* nested = dynamic_cast<CL_ITEM_CHUNK*>(copy->GetItem(1));
    auto* array = dynamic_cast<CL_ITEM_U32_ARRAY_VARIABLE*>(nested->GetChunk()->GetItem(0));
    EXPECT_TRUE(nested->GetChunk()->IsBigEndian());
    array->SetAt(2, 4);
    EXPECT_FALSE(copy->IsEqual(*source));
    array->SetAt(2, 3);
    EXPECT_TRUE(copy->IsEqual(*source));
    copy->SetId(0x34);
    EXPECT_FALSE(copy->IsEqual(*source));
}

TEST(KWChunk, LoadItemReadsAReleasedItemAgainAndLeavesALoadedOneAlone) {
    std::unique_ptr<CChunk> sample(BuildSample());
    OutputBuffer out(256);
    ASSERT_TRUE(sample->Write(out.stream));
    Bytes image = out.Written();
    CMemoryStream in(image.data(), static_cast<std::int32_t>(image.size()));
    CChunk chunk;
    ASSERT_TRUE(chunk.Read(in));
    EXPECT_TRUE(chunk.IsEqual(*sample));

    KWTestSupport::RecordingStream recorder(in);
    EXPECT_TRUE(chunk.LoadItem(0, recorder));
    EXPECT_EQ(recorder.Calls(), 0);

    chunk.UnloadItems(true);
    auto* text = dynamic_cast<CL_ITEM_TEXT_VARIABLE*>(chunk.GetItem(0));
    EXPECT_FALSE(text->IsLoaded());
    EXPECT_TRUE(chunk.GetItem(2)->IsLoaded());
    // The nested chunk item passed the unload on to its chunk's items.
    auto* nested = dynamic_cast<CL_ITEM_CHUNK*>(chunk.GetItem(1));
    EXPECT_FALSE(nested->GetChunk()->GetItem(0)->IsLoaded());
    EXPECT_FALSE(chunk.IsEqual(*sample));

    ASSERT_TRUE(in.Seek(3, CStream::kSeekSet));
    EXPECT_TRUE(chunk.LoadItem(0, in));
    EXPECT_EQ(in.Tell(), 3);
    EXPECT_TRUE(text->IsLoaded());
    EXPECT_STREQ(text->GetElements(), "name");
    EXPECT_TRUE(nested->GetChunk()->LoadItem(0, in));
    EXPECT_TRUE(chunk.IsEqual(*sample));
}

TEST(KWChunk, TypedChunkMemberAcceptsOnlyItsDeclaredClass) {
    // A nested chunk of id 50 becomes a LeafChunk and lands in the typed place.
    Bytes good = Image().Header(false, 0, 2, 1).U8(0x01).PadTo(20).Header(false, 0, 50, 1).U8(0x10).U8(4).bytes;
    CMemoryStream goodStream(good.data(), static_cast<std::int32_t>(good.size()));
    TypedHolder holder;
    ASSERT_TRUE(holder.Read(goodStream));
    ASSERT_NE(holder.leaf, nullptr);
    EXPECT_EQ(holder.leaf, holder.member.GetChunk());
    EXPECT_EQ(holder.leaf->GetManager(), nullptr);

    // Another id gives a chunk of another class: refused, and the read fails.
    Bytes wrong = Image().Header(false, 0, 2, 1).U8(0x01).PadTo(20).Header(false, 0, 51, 0).bytes;
    CMemoryStream wrongStream(wrong.data(), static_cast<std::int32_t>(wrong.size()));
    EXPECT_FALSE(holder.Read(wrongStream));
    EXPECT_EQ(holder.leaf, nullptr);
    EXPECT_EQ(holder.member.GetChunk(), nullptr);
}

TEST(KWChunk, ArrayWrapperClearGivesAFreshValueOfTheRecordedCount) {
    Bytes img = Image().U8(0xC5).PadTo(4).Le32(3).Le32(1).Le32(2).Le32(3).bytes;
    CMemoryStream stream(img.data(), static_cast<std::int32_t>(img.size()));
    stream.Seek(1, CStream::kSeekSet);
    CArrayItemWrapper<int, CL_ITEM_S32_ARRAY_VARIABLE> wrapper;
    ASSERT_TRUE(wrapper.Skip(stream, nullptr, false));
    EXPECT_FALSE(wrapper.IsLoaded());
    wrapper.Clear();
    EXPECT_TRUE(wrapper.IsLoaded());
    EXPECT_EQ(wrapper.GetCount(), 3);
    EXPECT_EQ(wrapper.GetStore().GetLength(), 3);
    // Without a manager the client reads as its kind does.
    stream.Seek(1, CStream::kSeekSet);
    ASSERT_TRUE(wrapper.Read(stream, nullptr, false));
    EXPECT_EQ(wrapper.GetElements()[2], 3);

    CGenericStringItemWrapper<char, CL_ITEM_TEXT_VARIABLE> text;
    text.Assign("abcd", 4);
    text.Unload(true);
    text.Clear();
    EXPECT_TRUE(text.IsLoaded());
    EXPECT_EQ(text.GetStore().GetLength(), 5);
    EXPECT_EQ(text.GetElements()[4], 0);
}

TEST(KWChunk, AllocationFailureAnywhereInAReadFailsItAndLeavesTheChunkCleared) {
    std::unique_ptr<CChunk> sample(BuildSample());
    OutputBuffer out(256);
    ASSERT_TRUE(sample->Write(out.stream));
    Bytes image = out.Written();
    for (bool throwing : {false, true}) {
        bool succeeded = false;
        for (int failFrom = 0; !succeeded && failFrom < 200; ++failFrom) {
            CChunk chunk;
            CMemoryStream in(image.data(), static_cast<std::int32_t>(image.size()));
            {
                FailingHooks hooks(failFrom, throwing);
                succeeded = chunk.Read(in);
            }
            if (succeeded)
                EXPECT_TRUE(chunk.IsEqual(*sample));
            else
                EXPECT_EQ(chunk.GetSlotCount(), 0) << failFrom;
        }
        EXPECT_TRUE(succeeded) << throwing;
    }
}
