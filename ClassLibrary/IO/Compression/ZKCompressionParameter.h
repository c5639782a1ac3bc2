// The token view of a compression parameter text such as "algorithm=deflate;level=1".
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKCM {

// Cuts a parameter text into at most kMaxTokens tokens at runs of "; \t\r\n" (leading separators
// skipped), and each token at runs of '=' into a key and a value (further pieces ignored; a
// missing piece is empty). Points into the caller's text, which must outlive the view; costs one
// pass over the text and no allocation.
class ZKCompressionParameter {
public:
    static constexpr zk_uint32 kMaxTokens = 5;

    // A piece of the text, compared by length and bytes.
    struct Piece {
        const char* text = "";
        zk_uint32 length = 0;

        bool IsEmpty() const { return length == 0; }
        bool Equals(const char* other) const;
        bool EqualsIgnoringCase(const char* other) const;
        // Leading white space, an optional sign, then decimal digits up to the first other
        // character; no digits give 0. Saturates at the 32-bit signed range.
        zk_int32 ToInteger() const;
    };

    struct Token {
        bool present = false;
        Piece key;
        Piece value;
    };

    // A null text is taken as empty. Only the first maxTokens tokens (at most kMaxTokens) are cut.
    ZKCompressionParameter(const char* text, zk_uint32 maxTokens);

    // index counts from 0; a token beyond those present is empty and not present.
    const Token& GetToken(zk_uint32 index) const;

    // The head every provider requires: token 1 is "algorithm" = algorithm, token 2 has the key
    // "level" and a value that, taken as unsigned, is at most 9 (level 0 passes).
    bool ParseHead(const char* algorithm, zk_uint8& level) const;

private:
    Token m_tokens[kMaxTokens];
    Token m_missing;
};

}  // namespace ZKCM
