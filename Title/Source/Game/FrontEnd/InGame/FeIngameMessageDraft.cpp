/*
 * Holds a two-part message draft and a cursor on a 3 x 3 grid that change together: applying a
 * choice stores it and moves the cursor on, deleting clears a part and moves it to where filling
 * resumes. The Apply methods for templates and words take the half they edit from the cursor's
 * line, so the cursor must stay put between opening a choice and applying it. Completeness and
 * help lines are worked out from the content on each call.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeIngameMessageDraft.h"

namespace FeIngameMessageDraftDetail {
constexpr zk_int16 kNone = PlayerMessageContent::kNone;
constexpr zk_uint8 kNoConjunction = PlayerMessageContent::kNoConjunction;
}  // namespace FeIngameMessageDraftDetail

// A target outside the grid is ignored, not clamped, so both coordinates stay within 0-2.
void FeIngameMessageDraft::SetCursor(zk_int32 column, zk_int32 line) {
    if (column < 0 || column > 2 || line < 0 || line > 2) return;
    m_column = column;
    m_line = line;
}

bool FeIngameMessageDraft::IsComplete() const {
    using namespace FeIngameMessageDraftDetail;
    const PlayerMessageContent& c = m_content;
    if (c.template1 == kNone || c.word1 == kNone) return false;
    // The first half alone is enough here; a conjunction without template 2, or the reverse, falls
    // through and fails.
    if (c.conjunction == kNoConjunction && c.template2 == kNone) return true;
    return c.conjunction != kNoConjunction && c.template2 != kNone && c.word2 != kNone;
}

bool FeIngameMessageDraft::IsSendable(const NetPlayerMessageService* service) const {
    return IsComplete() && (service == nullptr || service->MayPost());
}

bool FeIngameMessageDraft::HasAnything() const {
    using namespace FeIngameMessageDraftDetail;
    return m_content.template1 != kNone || m_content.conjunction != kNoConjunction || m_content.template2 != kNone;
}

FeIngameMessageDraft::Action FeIngameMessageDraft::ActionAtCursor() const {
    switch (m_line * 3 + m_column) {
        case 0: return Action::kChooseTemplate;
        case 1: return Action::kChooseWord;
        case 2: return Action::kChooseConjunction;
        case 3: return Action::kChooseConjunction;
        case 5: return Action::kChooseTemplate;
        case 6: return Action::kChooseTemplate;
        case 7: return Action::kChooseWord;
        case 8: return Action::kSend;
        default: return Action::kNone;
    }
}

zk_int32 FeIngameMessageDraft::TemplateOfCursorLine() const {
    return m_line == 0 ? m_content.template1 : m_content.template2;
}

void FeIngameMessageDraft::ApplyTemplate(zk_int32 position) {
    if (m_line == 0) {
        m_content.template1 = static_cast<zk_int16>(position);
        // The word goes with its old template, because which word categories are usable depends on
        // the template.
        m_content.word1 = FeIngameMessageDraftDetail::kNone;
        SetCursor(1, 0);
    } else {
        m_content.template2 = static_cast<zk_int16>(position);
        m_content.word2 = FeIngameMessageDraftDetail::kNone;
        SetCursor(1, 2);
    }
}

void FeIngameMessageDraft::ApplyWord(zk_int32 wordId) {
    if (m_line == 2) {
        m_content.word2 = static_cast<zk_int16>(wordId);
        SetCursor(2, 2);
    } else {
        m_content.word1 = static_cast<zk_int16>(wordId);
        // Without a conjunction the cursor rests on "go on", which opens that choice; otherwise it
        // goes to the existing one.
        if (m_content.conjunction == FeIngameMessageDraftDetail::kNoConjunction)
            SetCursor(2, 0);
        else
            SetCursor(0, 1);
    }
}

void FeIngameMessageDraft::ApplyConjunction(zk_int32 position) {
    m_content.conjunction = static_cast<zk_uint8>(position);
    if (m_content.template2 == FeIngameMessageDraftDetail::kNone)
        SetCursor(2, 1);
    else
        SetCursor(0, 2);
}

bool FeIngameMessageDraft::Move(zk_uint32 direction) {
    using namespace FeIngameMessageDraftDetail;
    const zk_int32 column = m_column;
    const zk_int32 line = m_line;
    const bool t1 = m_content.template1 != kNone;
    const bool t2 = m_content.template2 != kNone;
    const bool conj = m_content.conjunction != kNoConjunction;
    if (direction & 4) {  // left
        if (m_column == 1)
            m_column = 0;
        else if (m_column == 2)
            m_column = m_line == 1 ? 0 : 1;
        else if (m_line == 2)
            SetCursor(0, 1);
        else if (m_line == 1)
            SetCursor(t1 ? 1 : 0, 0);
    } else if (direction & 8) {  // right
        if (m_line == 0) {
            if (m_column == 0) {
                if (t1)
                    m_column = 1;
                else if (conj || t2)
                    SetCursor(0, 1);
            } else if (m_column == 1) {
                if (conj || t2)
                    SetCursor(0, 1);
                else
                    m_column = 2;
            }
        } else if (m_line == 1) {
            if (m_column == 0) {
                if (t2)
                    SetCursor(0, 2);
                else if (conj)
                    m_column = 2;
            }
        } else {
            if (m_column == 0 && t2)
                m_column = 1;
            else if (m_column == 1)
                m_column = 2;
        }
    } else if (direction & 1) {  // up
        // Vertical moves land in column 0, so they never enter a word cell whose template is
        // missing.
        if (m_line > 0) SetCursor(0, m_line - 1);
    } else if (direction & 2) {  // down
        if (m_line < 2) SetCursor(0, m_line + 1);
    }
    return column != m_column || line != m_line;
}

void FeIngameMessageDraft::ToLineZeroEnd() {
    SetCursor(m_content.template1 != FeIngameMessageDraftDetail::kNone ? 2 : 0, 0);
}

bool FeIngameMessageDraft::Delete(zk_uint32 firstMask, zk_uint32 secondMask, zk_uint32 thirdMask) {
    using namespace FeIngameMessageDraftDetail;
    // With the delete key in the third mask, the whole draft is cleared, provided the second mask
    // has the key and the first does not. Without it there, only the part at the cursor goes and
    // the other masks are not read.
    if (thirdMask & kDeleteKey) {
        if (!(secondMask & kDeleteKey) || (firstMask & kDeleteKey)) return false;
        // Read before ClearAll, after which the answer would be lost.
        const bool had = HasAnything();
        ClearAll();
        return had;
    }
    PlayerMessageContent& c = m_content;
    const zk_int32 column = m_column == 2 ? 0 : m_column;
    if (m_line == 0) {
        if (column == 0) {
            if (c.template1 == kNone && c.word1 == kNone) return false;
            c.template1 = kNone;
            c.word1 = kNone;
            SetCursor(0, 0);
        } else {
            if (c.word1 == kNone) return false;
            c.word1 = kNone;
            SetCursor(1, 0);
        }
    } else if (m_line == 1) {
        if (c.conjunction == kNoConjunction) return false;
        c.conjunction = kNoConjunction;
        if (c.template2 != kNone)
            SetCursor(0, 1);
        else
            ToLineZeroEnd();
    } else if (column == 0) {
        if (c.template2 == kNone && c.word2 == kNone) return false;
        c.template2 = kNone;
        c.word2 = kNone;
        // The remaining conjunction's "go on" cell is where template 2 can be chosen again.
        if (c.conjunction != kNoConjunction)
            SetCursor(2, 1);
        else
            ToLineZeroEnd();
    } else {
        if (c.word2 == kNone) return false;
        c.word2 = kNone;
        SetCursor(1, 2);
    }
    return true;
}

void FeIngameMessageDraft::ClearAll() {
    m_content = PlayerMessageContent{};
    SetCursor(0, 0);
}

zk_int32 FeIngameMessageDraft::HelpId(bool wordSelectOpen, const NetPlayerMessageService* service) const {
    using namespace FeIngameMessageDraftDetail;
    if (wordSelectOpen) return kHelpOpenSelect;
    if (!HasAnything()) return kHelpEmpty;
    // Tested before IsSendable, so on the send cell a full two-part message gets this line even
    // when the service refuses posting.
    if (m_content.word1 != kNone && m_content.conjunction != kNoConjunction && m_content.word2 != kNone &&
        m_column == 2 && m_line == 2)
        return kHelpOnSend;
    return IsSendable(service) ? kHelpSendable : kHelpNotSendable;
}
