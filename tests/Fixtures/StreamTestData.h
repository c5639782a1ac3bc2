// Data for the stream and compression tests, and a reader that drains a stream.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/IO/ZKInputStream.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// One draw of a seeded generator a byte: does not compress.
inline Bytes RandomData(zk_size_t size, zk_uint32 seed) { return SeededBytes(size, seed, DataKind::kRandom); }

// Reads in pieces of piece bytes until the stream ends; fails the test when it answers 0 more than
// a few times in a row (the stream would make a caller's loop spin) or when it never ends.
inline Bytes ReadAll(ZKIO::ZKInputStream* stream, zk_uint32 piece) {
    Bytes out;
    Bytes buffer(piece);
    int zeros = 0;
    for (int calls = 0; calls < 100000; ++calls) {
        const zk_int32 got = stream->Read(buffer.data(), piece);
        if (got < 0) return out;
        if (got == 0 && ++zeros > 2) {
            ADD_FAILURE() << "Read keeps answering 0";
            return out;
        }
        out.insert(out.end(), buffer.begin(), buffer.begin() + got);
    }
    ADD_FAILURE() << "the stream never ended";
    return out;
}

}  // namespace ZKTest
