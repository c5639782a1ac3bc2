// The message a player composes on the writing page: template 1 with word 1, optionally a
// conjunction and template 2 with word 2, and the page's cursor over its 3 x 3 grid (column 0 the
// template or conjunction, 1 the word, 2 "go on" or send). The rules of what is complete, where
// the cursor goes on each direction, what a delete removes and which help line shows live here;
// the page only draws them. The word lists of the word select are made by FeIngameMessageWords.
//
// Contract: main thread only; every operation is O(1) but BuildWordIds (O(100)).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Online/NetPlayerMessageService.h"

class FeIngameMessageDraft {
public:
    // What decide at the cursor opens.
    enum class Action { kNone, kChooseTemplate, kChooseWord, kChooseConjunction, kSend };
    static constexpr zk_uint32 kDeleteKey = 0x800;
    static constexpr zk_int32 kHelpOpenSelect = 2509041;
    static constexpr zk_int32 kHelpEmpty = 2509001;
    static constexpr zk_int32 kHelpNotSendable = 2509011;
    static constexpr zk_int32 kHelpSendable = 2509021;
    static constexpr zk_int32 kHelpOnSend = 2509031;

    const PlayerMessageContent& GetContent() const { return m_content; }
    zk_int32 GetColumn() const { return m_column; }
    zk_int32 GetLine() const { return m_line; }
    void SetCursor(zk_int32 column, zk_int32 line);

    // Template 1 and word 1, and either no second half at all or all of it.
    bool IsComplete() const;
    // Complete, and the service (when there is one) lets the player post.
    bool IsSendable(const NetPlayerMessageService* service) const;
    // Template 1, the conjunction or template 2 is set.
    bool HasAnything() const;

    Action ActionAtCursor() const;
    // The template whose word the cursor's line edits (for the word select's category rule).
    zk_int32 TemplateOfCursorLine() const;

    // A finished selection of the word select, applied from the cursor's line.
    void ApplyTemplate(zk_int32 position);
    void ApplyWord(zk_int32 wordId);
    void ApplyConjunction(zk_int32 position);

    // One direction (bits 1 up, 2 down, 4 left, 8 right); true when the cursor moved.
    bool Move(zk_uint32 direction);
    // The delete request with the input record's three key masks; true when something was
    // removed (the page plays sound 3 and rebuilds its texts).
    bool Delete(zk_uint32 firstMask, zk_uint32 secondMask, zk_uint32 thirdMask);
    void ClearAll();

    zk_int32 HelpId(bool wordSelectOpen, const NetPlayerMessageService* service) const;

private:
    void ToLineZeroEnd();

    PlayerMessageContent m_content;
    zk_int32 m_column = 0;
    zk_int32 m_line = 0;
};

namespace FeIngameMessageWords {
inline constexpr zk_int32 kSentenceCategory = 14;
inline constexpr zk_int32 kWordCategoryCategory = 15;
inline constexpr zk_int32 kWordCategory = 16;
inline constexpr zk_int32 kConjunctionCategory = 17;
inline constexpr zk_int32 kVisibleEntries = 21;
// The word ids of category c: (c + 1) x 1000 + 10 n for n = 0..99 that have a text.
template <class HasText>
std::vector<zk_int32> BuildWordIds(zk_int32 category, HasText&& hasText) {
    std::vector<zk_int32> ids;
    if (category < 0) return ids;
    for (zk_int32 n = 0; n < 100; ++n) {
        const zk_int32 id = (category + 1) * 1000 + 10 * n;
        if (hasText(id)) ids.push_back(id);
    }
    return ids;
}
// Rows the list can scroll by: none up to 21 entries, else (count - 22) / 3 + 1.
inline zk_int32 ScrollRows(zk_int32 count) { return count < 22 ? 0 : (count - 22) / 3 + 1; }
// Category 9 serves only templates 6-9.
inline bool IsCategoryUsable(zk_int32 category, zk_int32 templatePosition) {
    return category != 9 || (templatePosition >= 6 && templatePosition <= 9);
}
// The downward link of a shown cell (0-20, three to a row) of the list whose first cell shows
// entry firstEntry: the cell below when its entry exists and is usable; when that entry does not
// exist, the rightmost usable cell of the next row that has an entry, with the grid's 512 flag;
// else none (-1). The bottom row has none (scrolling takes over there).
struct DownLink {
    zk_int32 cell = -1;
    zk_uint32 flags = 0;
};
inline constexpr zk_uint32 kLinkToNearest = 512;
template <class Usable>
DownLink DownLinkOf(zk_int32 cell, zk_int32 firstEntry, zk_int32 count, Usable&& usable) {
    DownLink link;
    if (cell < 0 || cell >= kVisibleEntries - 3) return link;
    const zk_int32 below = cell + 3;
    if (firstEntry + below < count) {
        if (usable(firstEntry + below)) link.cell = below;
        return link;
    }
    const zk_int32 rowStart = (below / 3) * 3;
    for (zk_int32 c = rowStart + 2; c >= rowStart; --c) {
        if (firstEntry + c < count && usable(firstEntry + c)) {
            link.cell = c;
            link.flags = kLinkToNearest;
            break;
        }
    }
    return link;
}
}  // namespace FeIngameMessageWords
