#include "ClassLibrary/Core/System/ZKStdOutputStreamImpl.h"

#include <gtest/gtest.h>

#include <future>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "ClassLibrary/Core/System/ZKRuntime.h"

namespace ZKStdOutputStreamTest {

using ZKSY::StdIStreamAdapter;
using ZKSY::StdOStreamAdapter;

TEST(StdStreamAdapter, NarrowAndWideWritesCountBytes) {
    std::ostringstream narrow;
    StdOStreamAdapter<std::ostream> narrowAdapter(&narrow);
    EXPECT_EQ(narrowAdapter.Write("hello", 5), 5u);
    EXPECT_EQ(narrow.str(), "hello");

    std::wostringstream wide;
    StdOStreamAdapter<std::wostream> wideAdapter(&wide);
    const zk_wchar text[] = u"abcd";
    EXPECT_EQ(wideAdapter.Write(text, 7), 7u);  // the odd last byte is dropped
    EXPECT_EQ(wide.str(), L"abc");

    // A surrogate pair is one character; a lone half becomes the replacement character.
    wide.str(L"");
    const zk_wchar pair[] = {0xD83D, 0xDE00, 0xD800, u'x'};
    wideAdapter.Write(pair, sizeof(pair));
    EXPECT_EQ(wide.str(), std::wstring(L"\U0001F600\uFFFDx"));

    // Failures show in the stream's own state only.
    std::ostringstream closed;
    closed.setstate(std::ios_base::badbit);
    StdOStreamAdapter<std::ostream> closedAdapter(&closed);
    EXPECT_EQ(closedAdapter.Write("x", 1), 1u);
    EXPECT_EQ(closedAdapter.GetError(), 0);
}

TEST(StdStreamAdapter, ReadsAnswerTheSizeAskedFor) {
    std::istringstream narrow("abc");
    StdIStreamAdapter<std::istream> narrowAdapter(&narrow);
    char buffer[16] = {};
    EXPECT_EQ(narrowAdapter.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    EXPECT_EQ(narrowAdapter.Read(buffer, 10), 10);  // one byte was left
    EXPECT_TRUE(narrow.eof());
    EXPECT_TRUE(narrow.fail());

    std::wistringstream wide(L"xy\U0001F600z");
    StdIStreamAdapter<std::wistream> wideAdapter(&wide);
    zk_wchar units[8] = {};
    EXPECT_EQ(wideAdapter.Read(units, 9), 9);  // four units
    EXPECT_EQ(std::u16string(units, 4), std::u16string(u"xy\U0001F600"));
    EXPECT_EQ(wideAdapter.Read(units, 2), 2);
    EXPECT_EQ(units[0], u'z');
}

TEST(StdStreamAdapter, SkipAndFixedAnswers) {
    std::wistringstream wide(L"0123456789");
    StdIStreamAdapter<std::wistream> input(&wide);
    EXPECT_EQ(input.Skip(6), 6u);  // three characters
    zk_wchar unit = 0;
    input.Read(&unit, 2);
    EXPECT_EQ(unit, u'3');
    EXPECT_EQ(input.GetRemainingSize(), 0xFFFFFFFFu);
    EXPECT_TRUE(input.HasMoreData());
    EXPECT_TRUE(input.IsOpen());
    EXPECT_FALSE(input.ReadExact(&unit, 2));
    EXPECT_EQ(input.GetError(), -2);
    input.SetError(0);
    EXPECT_FALSE(input.GetLastResult(nullptr, nullptr));
    EXPECT_EQ(input.GetError(), -2);

    std::ostringstream narrow;
    StdOStreamAdapter<std::ostream> output(&narrow);
    EXPECT_EQ(output.GetWritableSize(), 0xFFFFFFFFu);
    EXPECT_FALSE(output.WriteExact("x", 1));
    EXPECT_EQ(output.GetError(), -2);
    EXPECT_TRUE(narrow.str().empty());
}

// A buffer whose synchronisation fails.
struct FailingSyncBuffer : std::stringbuf {
    int sync() override { return -1; }
};

TEST(StdStreamAdapter, FlushMarksAFailedSynchronisation) {
    FailingSyncBuffer buffer;
    std::ostream stream(&buffer);
    StdOStreamAdapter<std::ostream> adapter(&stream);
    adapter.Flush();
    EXPECT_TRUE(stream.bad());
}

TEST(StdStreamObjects, AcquireSharesOneLockBetweenNarrowAndWide) {
    std::ostringstream narrow;
    std::wostringstream wide;
    ZKSY::ZKStdOutputStreamImpl object(narrow, wide);
    ZKIO::ZKOutputStream* stream = object.Acquire(-1, true);
    ASSERT_NE(stream, nullptr);
    stream->Write(u"hi", 4);
    EXPECT_EQ(wide.str(), L"hi");

    // Another thread trying without a wait gets nothing, narrow or wide, until the release.
    auto tryAcquire = [&] {
        return std::async(std::launch::async, [&] {
                   ZKIO::ZKOutputStream* narrowTry = object.Acquire(0, false);
                   if (narrowTry != nullptr) object.Release();
                   return narrowTry;
               }).get();
    };
    EXPECT_EQ(tryAcquire(), nullptr);
    object.Release();
    ZKIO::ZKOutputStream* afterRelease = tryAcquire();
    EXPECT_NE(afterRelease, nullptr);
    EXPECT_NE(afterRelease, stream);  // the narrow adapter
}

TEST(StdStreamObjects, RuntimeObjectsStandOverTheProcessStreams) {
    ZKSY::ZKStdOutputStream* out = ZKSYD::GetStandardOutputObject();
    ASSERT_EQ(out, ZKSYD::GetStandardOutputObject());
    auto* narrow = static_cast<StdOStreamAdapter<std::ostream>*>(out->Acquire(-1, false));
    EXPECT_EQ(narrow->GetStream(), &std::cout);
    out->Release();
    auto* wideErr = static_cast<StdOStreamAdapter<std::wostream>*>(ZKSYD::GetStandardErrorObject()->Acquire(-1, true));
    EXPECT_EQ(wideErr->GetStream(), &std::wcerr);
    ZKSYD::GetStandardErrorObject()->Release();
    auto* in = static_cast<StdIStreamAdapter<std::istream>*>(ZKSYD::GetStandardInputObject()->Acquire(-1, false));
    EXPECT_EQ(in->GetStream(), &std::cin);
    ZKSYD::GetStandardInputObject()->Release();
}

}  // namespace ZKStdOutputStreamTest
