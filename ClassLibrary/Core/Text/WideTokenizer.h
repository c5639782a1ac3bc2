// Walks a counted 16-bit string from the front and hands out its tokens (maximal runs of
// characters not in the delimiter set) as views into the string. NUL always counts as a
// delimiter. It copies and allocates nothing; the string and the set must outlive it.
//
// Contract: a small value; copies advance independently. Each character costs a linear search
// of the delimiter set.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class WideTokenizer {
public:
    struct Token {
        zk_uint32 length;
        const zk_wchar* text;
    };

    WideTokenizer() = default;
    WideTokenizer(const zk_wchar* text, zk_uint32 length, const zk_wchar* delimiterSet)
        : cursor(text), delimiters(delimiterSet), remaining(text != nullptr ? length : 0) {}
    // Length 0 with a string takes the length up to its NUL.
    WideTokenizer(zk_uint32 length, const zk_wchar* text, const zk_wchar* delimiterSet);

    // Consumes the delimiters at the cursor; true when a token follows. Null cursor or set: false,
    // nothing changes.
    bool SkipDelimiters();
    // Consumes the token at the cursor and answers its length; only after SkipDelimiters answered
    // true.
    zk_uint32 ScanToken();
    // The next token, or {0, null}.
    Token NextToken();

    const zk_wchar* cursor = nullptr;
    const zk_wchar* delimiters = nullptr;
    zk_uint32 remaining = 0;

private:
    bool IsDelimiter(zk_wchar c) const;
};
