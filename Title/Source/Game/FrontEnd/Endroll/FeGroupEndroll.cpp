/*
 * Scrolls the credits by moving one position down a column of measured blocks and drawing what
 * lies between it and the view height below. OnOpen builds the blocks and derives the speed; after
 * that each frame passes its input first, then AfterInput advances the position, drops blocks that
 * have left, loads those coming in and places the rest. The ring holds indices into the block
 * list, so both are emptied together on closing. Reaching the end closes the group from inside
 * AfterInput, and the owner learns of it through IsOpen.
 */
#include "Title/Source/Game/FrontEnd/Endroll/FeGroupEndroll.h"

#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollWorld.h"

namespace FeGroupEndrollDetail {
// Measures through the world the roll draws on.
class WorldMeasurer : public FeEndrollCredits::Measurer {
public:
    // Borrows the world and lives only on OnOpen's stack while the blocks are built.
    explicit WorldMeasurer(FeEndrollWorld& world) : m_world(world) {}
    zk_int32 Measure(const std::u16string& text, zk_int32 kind) override { return m_world.Measure(text, kind); }

private:
    FeEndrollWorld& m_world;
};
constexpr zk_int32 kFrameWindow = 60;
}  // namespace FeGroupEndrollDetail

void FeGroupEndroll::OnOpen() {
    m_world.PlayLabel(kOpenLabel);
    FeGroupEndrollDetail::WorldMeasurer measurer(m_world);
    m_blocks = m_credits.BuildBlocks(m_world.GetRegion(), measurer);
    zk_float32 total = 0.0f;
    for (const FeEndrollBlock& block : m_blocks) total += static_cast<zk_float32>(block.height);
    // The extra 400 keeps the end above zero even without blocks. With 1000 blocks of height 24
    // the end is 24400 and the speed about 60.8 per second.
    m_end = total + 400.0f;
    m_viewHeight = m_world.GetScreenHeight();
    m_head = m_tail = 0;
    m_world.HideAll();
    m_position = 0.0f;
    m_speed = m_end / 401.0f;
    m_world.StartMusic(kMusicNumber);
    m_delay = 3.0f;
    m_samples = 0;
    m_average = 0.0f;
    m_skip = false;
    m_open = true;
}

void FeGroupEndroll::HandleInput(zk_uint32 pressed) {
    // The press is only latched here; the next AfterInput acts on it and clears it.
    if (m_world.GetPlaythrough() > 1 && (pressed & kSkipBit) != 0) m_skip = true;
}

zk_int32 FeGroupEndroll::FindBlockAt(zk_float32 position) const {
    for (zk_size_t i = 0; i < m_blocks.size(); ++i) {
        const zk_float32 top = static_cast<zk_float32>(m_blocks[i].top);
        // The bottom edge belongs to the next block: top 100 and height 24 match 100 up to but not
        // including 124. A block of height 0 is never found.
        if (top <= position && position < top + static_cast<zk_float32>(m_blocks[i].height))
            return static_cast<zk_int32>(i);
    }
    return -1;
}

bool FeGroupEndroll::InRing(zk_int32 block) const {
    for (zk_int32 at = m_head; at != m_tail; at = (at + 1) % kRingSize)
        if (m_ring[at].block == block) return true;
    return false;
}

void FeGroupEndroll::DropBlocksAbove() {
    while (m_head != m_tail) {
        const FeEndrollBlock& block = m_blocks[m_ring[m_head].block];
        // Ring entries stand in block order, so the first one still in view ends the search.
        // Clearing the entry also lets go of its text.
        if (m_position <= static_cast<zk_float32>(block.top) + static_cast<zk_float32>(block.height)) break;
        m_ring[m_head] = RingEntry{};
        m_head = (m_head + 1) % kRingSize;
    }
}

void FeGroupEndroll::AddBlocksInView() {
    const zk_int32 first = FindBlockAt(m_position);
    if (first < 0) return;
    for (zk_size_t i = static_cast<zk_size_t>(first); i < m_blocks.size(); ++i) {
        // Stopping here relies on tops that rise with the index. At position 100 with a view
        // height of 720, the first block with a top of 820 or more ends the loop.
        if (static_cast<zk_float32>(m_blocks[i].top) >= m_position + m_viewHeight) break;
        const zk_int32 block = static_cast<zk_int32>(i);
        if (InRing(block)) continue;
        // Equal head and tail mean empty, so the ring holds one fewer than its size.
        if ((m_tail + 1) % kRingSize == m_head) {
            // Counts attempts, not distinct blocks: one that finds no room is tried and counted
            // again on each frame.
            ++m_skippedBlocks;
            continue;
        }
        m_ring[m_tail].block = block;
        m_ring[m_tail].text = m_credits.LoadBlockText(m_blocks[i], m_world.GetRegion());
        m_tail = (m_tail + 1) % kRingSize;
    }
}

void FeGroupEndroll::PlaceAll() {
    // Slots are dealt out afresh each frame in ring order, so a text moves to a lower slot once a
    // block above it in its column leaves.
    zk_int32 used[2] = {0, 0};
    for (zk_int32 at = m_head; at != m_tail; at = (at + 1) % kRingSize) {
        const FeEndrollBlock& block = m_blocks[m_ring[at].block];
        const zk_float32 x = FeEndrollCredits::KindX(block.kind);
        const zk_float32 y = static_cast<zk_float32>(block.top) - m_position;
        if (block.kind == 0 || block.kind == 1) {
            zk_int32& slot = used[block.kind];
            if (slot >= kSlotsPerColumn) {
                ++m_skippedBlocks;
                continue;
            }
            m_world.ShowSlot(block.kind, slot, m_ring[at].text, x, y);
            ++slot;
        } else {
            m_world.ShowComponent(block.kind, x, y);
        }
    }
    // The slots used last frame but not this one are emptied and hidden.
    for (zk_int32 column = 0; column < 2; ++column) {
        for (zk_int32 n = used[column]; n < m_usedSlots[column]; ++n) m_world.HideSlot(column, n);
        m_usedSlots[column] = used[column];
    }
}

void FeGroupEndroll::AfterInput(zk_float32 elapsed) {
    if (!m_open) return;
    zk_int32 n = m_samples + 1;
    if (n > FeGroupEndrollDetail::kFrameWindow) n = FeGroupEndrollDetail::kFrameWindow;
    // The newest frame weighs one part in n. At n = 60, an average of 0.016 and a frame of 0.076
    // give (0.076 + 59 * 0.016) / 60 = 0.017, so one slow frame hardly makes the roll jump.
    m_average = (elapsed + static_cast<zk_float32>(n - 1) * m_average) / static_cast<zk_float32>(n);
    m_samples = n;
    zk_float32 step = 0.0f;
    if (m_delay > 0.0f)
        m_delay -= m_average;
    else
        step = m_speed * m_average;
    // A skip works during the opening delay too, since it sets the position directly.
    if (m_skip) {
        m_position = m_end;
        m_skip = false;
    }
    m_position += step;
    if (m_position < 0.0f) m_position = 0.0f;
    if (m_position > m_end) m_position = m_end;
    DropBlocksAbove();
    AddBlocksInView();
    if (m_position >= m_end) {
        // OnClose does not hide anything itself, so the pictures and slots have to be hidden
        // first.
        m_world.HideAll();
        OnClose();
        return;
    }
    PlaceAll();
}

void FeGroupEndroll::OnClose() {
    // Makes a second close do nothing, so the label and the music stop are sent once per opening.
    if (!m_open) return;
    m_world.PlayLabel(kCloseLabel);
    m_world.StopMusic();
    m_blocks.clear();
    m_head = m_tail = 0;
    m_usedSlots[0] = m_usedSlots[1] = 0;
    m_skip = false;
    m_open = false;
}

void FeGroupEndroll::Abort() {
    m_world.HideAll();
    OnClose();
}
