// The messages players compose from fixed lists: up to two sentence templates (the n-th text of
// the sentence category), each with a word put in place of its first "<...>" tag, joined by a
// conjunction (the n-th text of the conjunction category). Built from the current message
// repository's texts into a caller's buffer of a given capacity, never past it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeMessageRepository;

struct FeComposedMessage {
    static constexpr zk_int32 kSentenceCategory = 14;
    static constexpr zk_int32 kWordCategory = 16;
    static constexpr zk_int32 kConjunctionCategory = 17;
    // A template index that names no template.
    static constexpr zk_uint16 kNoTemplate = 0xFFFF;
    // The bytes of a message's template data: four 16-bit little-endian values (template A,
    // template B, word A, word B), then the conjunction's index.
    static constexpr zk_size_t kTemplateDataSize = 9;

    zk_uint16 templateA = kNoTemplate;
    zk_uint16 templateB = kNoTemplate;
    zk_uint16 wordA = 0;
    zk_uint16 wordB = 0;
    zk_uint8 conjunction = 0;

    // False when the data is shorter than kTemplateDataSize (bytes after it are not read).
    bool Read(const zk_uint8* data, zk_size_t size);
};

// The template (the n-th present text of the sentence category) with its first "<...>" span
// replaced by the word's text; the empty text for kNoTemplate or a missing template. Answers the
// length written (out always terminated when capacity > 0).
zk_int32 InsertNameIntoTemplate(const FeMessageRepository& texts, zk_uint16 templateIndex, zk_uint16 wordId,
                                zk_wchar* out, zk_size_t capacity);
// Part A, the conjunction and part B, those not empty joined by one blank, cut to capacity - 1
// units and terminated, the rest of the buffer zeroed. Answers the joined length plus 1.
zk_int32 ComposeThreePartText(const FeMessageRepository& texts, const FeComposedMessage& message, zk_wchar* out,
                              zk_size_t capacity);
// Composes a message's template data with the current repository's texts; false (out empty) when
// there is no repository or the data is short.
bool ComposeMessageText(zk_wchar* out, zk_size_t capacity, const zk_uint8* data, zk_size_t size);
