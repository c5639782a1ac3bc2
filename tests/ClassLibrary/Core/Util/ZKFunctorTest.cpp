/*
 * Checks functors made from member functions and free functions: calling, copying, releasing and
 * binding a first argument.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Util/ZKFunctor.h"

namespace {

struct Counter {
    int total = 0;
    int Add(int n) { return total += n; }
    void Tag(int phantomType, int code) { total = phantomType * 100 + code; }
};

int g_lastFree = 0;
int RecordFree(int value) { return g_lastFree = value; }

}  // namespace

TEST(ZKFunctorTest, HandlersCallWithTheirArgumentsAndCopiesAreIndependent) {
    Counter counter;
    ZKUT::ZKFunctor<int, ZKUT::ZKDefaultFunctorModel, int> add =
        ZKUT::ZKFunctor<int, ZKUT::ZKDefaultFunctorModel, int>::FromMember(&counter, &Counter::Add);
    EXPECT_EQ(add(3), 3);
    ZKUT::ZKFunctor<int, ZKUT::ZKDefaultFunctorModel, int> copy = add;
    // Releasing one functor must not disturb its copy. Both call the same Counter, so after add(3)
    // the copy's 4 brings the total to 7.
    add.Release();
    EXPECT_TRUE(add.IsEmpty());
    EXPECT_EQ(copy(4), 7);

    auto free = ZKUT::ZKFunctor<int, ZKUT::ZKDefaultFunctorModel, int>::FromFunction(&RecordFree);
    EXPECT_EQ(free(9), 9);
    EXPECT_EQ(g_lastFree, 9);
}

TEST(ZKFunctorTest, EmptyFunctorDoesNothingAndBinderPassesTheBoundFirst) {
    ZKUT::ZKFunctor<int, ZKUT::ZKDefaultFunctorModel, int> empty;
    // With no handler the call returns a zero result instead of failing.
    EXPECT_EQ(empty(5), 0);

    Counter counter;
    auto tag = ZKUT::ZKFunctor<void, ZKUT::ZKDefaultFunctorModel, int, int>::FromMember(&counter, &Counter::Tag);
    ZKUT::ZKFunctor<void, ZKUT::ZKDefaultFunctorModel, int> bound = ZKUT::BindFirst(tag, 2);
    tag.Release();  // the binder holds its own clone
    bound(17);
    // The bound 2 arrives as the first argument and 17 as the second, giving 2 * 100 + 17; swapped
    // they would give 1702.
    EXPECT_EQ(counter.total, 217);
}
