/*
 * Exercises a vector whose capacity is a template argument and which panics instead of growing.
 * The tests cover shifting on insert and erase, the panic text of each misuse, and the lifetime of
 * elements that own something. PanicText runs a call and returns its panic message, so a test can
 * go on to check that the vector was left as it was.
 */
#include "ClassLibrary/Core/Util/ZKFixedVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Fixtures/PanicText.h"

namespace ZKFixedVectorTest {

using ZKTest::PanicText;
using ZKUT::ZKFixedVector;

std::vector<int> Items(const ZKFixedVector<int, 4>& vector) { return std::vector<int>(vector.begin(), vector.end()); }

TEST(ZKFixedVector, InsertAndEraseShiftTheRest) {
    ZKFixedVector<int, 4> vector;
    vector.push_back(1);
    vector.push_back(3);
    // insert returns the position of the new element, and erase below returns the position of the
    // element that moved into the gap.
    EXPECT_EQ(*vector.insert(vector.begin() + 1, 2), 2);
    vector.insert(vector.end(), 4);
    EXPECT_EQ(Items(vector), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(vector.full());
    EXPECT_EQ(*vector.erase(vector.begin()), 2);
    EXPECT_EQ(Items(vector), (std::vector<int>{2, 3, 4}));
    vector.erase(vector.end() - 1);
    vector.pop_back();
    EXPECT_EQ(Items(vector), (std::vector<int>{2}));
    // Inserting an element of the vector itself copies it before anything moves.
    vector.push_back(5);
    vector.insert(vector.begin(), vector[1]);
    EXPECT_EQ(Items(vector), (std::vector<int>{5, 2, 5}));
}

TEST(ZKFixedVector, ContractViolationsPanic) {
    ZKFixedVector<int, 2> vector;
    // The vector is still empty here, so begin() equals end() and the erase on the next line has
    // no element to name.
    EXPECT_EQ(PanicText([&] { vector.back(); }), "access to an out of range.");
    EXPECT_EQ(PanicText([&] { vector.erase(vector.begin()); }), "Not a valid iterator.");
    vector.push_back(1);
    vector.push_back(2);
    EXPECT_EQ(PanicText([&] { vector.push_back(3); }), "out of memory.");
    EXPECT_EQ(PanicText([&] { vector.insert(vector.begin(), 0); }), "out of memory.");
    EXPECT_EQ(PanicText([&] { (void)vector[2]; }), "access to an out of range.");
    int elsewhere = 0;
    // Iterators are plain pointers, so an address outside the vector compiles and has to be caught
    // at run time.
    EXPECT_EQ(PanicText([&] { vector.erase(&elsewhere); }), "Not a valid iterator.");
    EXPECT_EQ(PanicText([&] { vector.erase(vector.end()); }), "Not a valid iterator.");
    EXPECT_EQ(vector.size(), 2u);
}

// Elements with owners of their own are constructed, moved and destroyed exactly once each.
TEST(ZKFixedVector, OwningElementsAreDestroyedOnce) {
    auto counter = std::make_shared<int>(0);
    {
        ZKFixedVector<std::shared_ptr<int>, 3> vector;
        vector.push_back(counter);
        vector.emplace_back(counter);
        vector.insert(vector.begin(), counter);
        // One reference for counter itself and one for each of the three elements.
        EXPECT_EQ(counter.use_count(), 4);
        vector.erase(vector.begin() + 1);
        EXPECT_EQ(counter.use_count(), 3);
        ZKFixedVector<std::shared_ptr<int>, 3> copy(vector);
        EXPECT_EQ(counter.use_count(), 5);
        // Self-assignment must not destroy the elements before copying them, so the count stays at
        // 5.
        const auto& self = copy;
        copy = self;
        EXPECT_EQ(counter.use_count(), 5);
    }
    EXPECT_EQ(counter.use_count(), 1);
    ZKFixedVector<std::string, 2> texts;
    texts.emplace_back(40, 'x');
    texts.insert(texts.begin(), std::string(30, 'y'));
    EXPECT_EQ(texts[0], std::string(30, 'y'));
    EXPECT_EQ(texts[1], std::string(40, 'x'));
}

}  // namespace ZKFixedVectorTest
