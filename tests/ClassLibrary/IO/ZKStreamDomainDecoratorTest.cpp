/*
 * Exercises a window from a head to an end offset laid over a parent input stream. Positions in
 * the window count from its head, and moving the window moves the parent to head plus position. A
 * scripted parent filled with counting bytes lets the tests compare data and look at the parent's
 * own position, requests and closed flag. Tests that expect bytes first seek to 0, which puts the
 * parent at the window's head.
 */
#include "ClassLibrary/IO/ZKStreamDomainDecorator.h"

#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/IO/ScriptedStream.h"
#include "Fixtures/PanicText.h"

namespace ZKStreamDomainDecoratorTest {

using ZKTest::CountingBytes;
using ZKTest::ScriptedInputStream;

TEST(ZKStreamDomainDecorator, SeeksAreClampedToTheWindowAndMoveTheParent) {
    ScriptedInputStream parent(CountingBytes(300));
    ZKIO::ZKStreamDomainDecorator window(&parent, 100, 200);
    struct Case {
        zk_int64 offset;
        zk_int32 origin;
        zk_uint64 position;
    } cases[] = {
        {150, 0, 100}, {-10, 2, 90}, {-5, 0, 0}, {25, 1, 25}, {-30, 1, 0}, {10, 2, 100}, {INT64_MAX, 1, 100},
    };
    // The cases run in order on one window, since origin 1 starts from where the case before it
    // ended: -5 clamps to 0, 25 then moves to 25, and -30 clamps back to 0. INT64_MAX from
    // position 100 must stay at 100, so the sum may not wrap to a negative target.
    for (const Case& c : cases) {
        EXPECT_TRUE(window.Seek(c.offset, c.origin)) << c.offset << "," << c.origin;
        EXPECT_EQ(window.GetPosition(), c.position) << c.offset << "," << c.origin;
        EXPECT_EQ(parent.GetPosition(), 100 + c.position) << c.offset << "," << c.origin;
    }
    // An unknown origin is refused and leaves the position of the last case.
    EXPECT_FALSE(window.Seek(0, 3));
    EXPECT_EQ(window.GetPosition(), 100u);
}

TEST(ZKStreamDomainDecorator, ReadsAndSkipsStopAtTheWindowEnd) {
    ScriptedInputStream parent(CountingBytes(300));
    ZKIO::ZKStreamDomainDecorator window;
    EXPECT_TRUE(window.Init(&parent, 100, 200));
    ASSERT_TRUE(window.Seek(0, 0));
    EXPECT_EQ(window.GetRemainingSize(), 100u);
    char out[150];
    ASSERT_EQ(window.Read(out, 40), 40);
    EXPECT_EQ(std::string(out, 40), CountingBytes(300).substr(100, 40));
    // 40 of the 100 bytes are read, so the skip reports the 60 that were left, not the 1000 asked
    // for.
    EXPECT_EQ(window.Skip(1000), 60u);
    EXPECT_TRUE(window.IsAtEnd());
    EXPECT_EQ(window.Read(out, 150), 0);  // the parent is asked for nothing
    EXPECT_EQ(parent.requests.back(), 0u);
    EXPECT_EQ(parent.GetPosition(), 200u);
}

TEST(ZKStreamDomainDecorator, FailedParentReadKeepsThePosition) {
    ScriptedInputStream parent(CountingBytes(300));
    // Reads count from 0 here: the first one succeeds and the second fails.
    parent.failFromRead = 1;
    ZKIO::ZKStreamDomainDecorator window(&parent, 10, 20);
    ASSERT_TRUE(window.Seek(0, 0));
    char out[4];
    EXPECT_EQ(window.Read(out, 4), 4);
    EXPECT_EQ(window.Read(out, 4), -1);
    EXPECT_EQ(window.GetPosition(), 4u);
}

TEST(ZKStreamDomainDecorator, EmptyWindowIsAcceptedAndAnswersReadsWithMinusOne) {
    ScriptedInputStream parent(CountingBytes(100));
    ZKIO::ZKStreamDomainDecorator window;
    ASSERT_EQ(ZKTest::PanicText([&] { window.Init(&parent, 50, 50); }), "(no panic)");
    EXPECT_TRUE(window.Seek(0, 0));
    char out[4];
    // With no bytes in the window a read of 4 gives -1, unlike the 0 of a non-empty window read to
    // its end.
    EXPECT_EQ(window.Read(out, 4), -1);
    EXPECT_EQ(window.Read(out, 0), 0);
    EXPECT_EQ(window.Skip(4), 0u);
    EXPECT_TRUE(window.IsAtEnd());
    EXPECT_EQ(window.GetRemainingSize(), 0u);
    EXPECT_EQ(parent.GetPosition(), 50u);
}

TEST(ZKStreamDomainDecorator, WindowEndingBeforeItStartsPanics) {
    ScriptedInputStream parent(CountingBytes(100));
    EXPECT_EQ(ZKTest::PanicText([&] { ZKIO::ZKStreamDomainDecorator w(&parent, 60, 50); }),
              "Seek Head[60] Seek End[50]...");
}

TEST(ZKStreamDomainDecorator, CloseClosesTheParentAndForgetsTheWindow) {
    ScriptedInputStream parent(CountingBytes(100));
    ZKIO::ZKStreamDomainDecorator window(&parent, 10, 20);
    EXPECT_TRUE(window.IsOpen());
    EXPECT_TRUE(window.HasMoreData());
    EXPECT_EQ(window.GetAsyncAlignment(), 1u);
    window.Close();
    EXPECT_TRUE(parent.closed);
    // Both bounds fall back to 0, and from here on calls fail by their return value instead of
    // reaching the closed parent.
    EXPECT_EQ(window.GetHead(), 0u);
    EXPECT_EQ(window.GetEnd(), 0u);
    char out[4];
    EXPECT_EQ(window.Read(out, 4), -1);
    EXPECT_EQ(window.Skip(4), 0u);
    EXPECT_FALSE(window.Seek(0, 0));
    EXPECT_FALSE(window.IsOpen());
    EXPECT_FALSE(window.HasMoreData());
    EXPECT_FALSE(window.ReadExact(out, 1));
    EXPECT_EQ(window.GetAsyncAlignment(), 0u);
    EXPECT_EQ(window.GetError(), -1);
}

}  // namespace ZKStreamDomainDecoratorTest
