#include "ClassLibrary/Core/Text/WideTokenizer.h"

WideTokenizer::WideTokenizer(zk_uint32 length, const zk_wchar* text, const zk_wchar* delimiterSet)
    : cursor(text), delimiters(delimiterSet), remaining(length) {
    if (text == nullptr) {
        remaining = 0;
    } else if (length == 0) {
        while (text[remaining] != 0) ++remaining;
    }
}

bool WideTokenizer::IsDelimiter(zk_wchar c) const {
    if (c == 0) return true;
    for (const zk_wchar* d = delimiters; *d != 0; ++d)
        if (*d == c) return true;
    return false;
}

bool WideTokenizer::SkipDelimiters() {
    if (delimiters == nullptr || cursor == nullptr) return false;
    while (remaining != 0 && IsDelimiter(*cursor)) {
        ++cursor;
        --remaining;
    }
    return remaining != 0;
}

zk_uint32 WideTokenizer::ScanToken() {
    zk_uint32 length = 0;
    while (remaining != 0 && !IsDelimiter(*cursor)) {
        ++cursor;
        --remaining;
        ++length;
    }
    return length;
}

WideTokenizer::Token WideTokenizer::NextToken() {
    if (!SkipDelimiters()) return Token{0, nullptr};
    const zk_wchar* start = cursor;
    const zk_uint32 length = ScanToken();
    return Token{length, start};
}
