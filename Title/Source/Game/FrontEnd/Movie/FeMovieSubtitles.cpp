/*
 * Reads subtitle rows by id and walks through them as the movie's time advances. Start picks the
 * language's first row, and each Advance rewinds if time went back, shows the current row, then
 * moves on once it has ended.
 */
#include "Title/Source/Game/FrontEnd/Movie/FeMovieSubtitles.h"

#include <cstring>

#include "Framework/Source/Resource/ParamTable.h"

bool ReadFeMovieTextRow(const ParamTable& table, zk_int32 id, FeMovieTextRow& row) {
    if (!table.IsLoaded() || !ParamTable::CheckImage(table.GetData(), table.GetSize())) return false;
    const zk_int32 index = table.FindRowIndex(static_cast<zk_uint32>(id));
    if (index < 0) return false;
    const zk_uint8* data = static_cast<const zk_uint8*>(table.FindRow(static_cast<zk_uint32>(id)));
    // A row cut off by the end of the image is refused before any byte is copied.
    if (data == nullptr || table.BytesFrom(data) < FeMovieTextRow::kSize) return false;
    std::memcpy(&row.start, data, 4);
    std::memcpy(&row.end, data + 4, 4);
    std::memcpy(&row.textId, data + 8, 4);
    return true;
}

void FeMovieSubtitleCursor::Start(zk_int32 languageIndex) {
    m_active = true;
    m_lastTime = 0.0f;
    // Language 2 starts at row 2001.
    m_firstId = languageIndex * 1000 + 1;
    m_currentId = m_firstId;
}

void FeMovieSubtitleCursor::Stop(Talk* talk) {
    m_active = false;
    m_currentId = 0;
    m_firstId = 0;
    m_lastTime = 0.0f;
    if (talk != nullptr && !talk->IsIdle()) talk->Close();
}

void FeMovieSubtitleCursor::Advance(zk_float32 t, const ParamTable& table, Talk& talk) {
    if (!m_active) return;
    FeMovieTextRow row;
    if (t < m_lastTime) {
        // Back from the row before the current one to the last that starts at or before t; ids
        // never go below the first, and a missing row restarts at the first.
        zk_int32 id = m_currentId - 1;
        zk_int32 found = m_firstId;
        while (id >= m_firstId) {
            if (!ReadFeMovieTextRow(table, id, row)) break;
            if (row.start <= t) {
                found = id;
                break;
            }
            --id;
        }
        m_currentId = found;
    }
    m_lastTime = t;
    if (!ReadFeMovieTextRow(table, m_currentId, row)) return;
    // Waiting for idle keeps a shown row from restarting every frame. A row from 10 to 14 first
    // met at 11 is shown for 3 seconds.
    if (row.start <= t && t <= row.end && talk.IsIdle()) {
        if (row.end - t > 0.0f) talk.Show(row.textId, row.end - t);
    }
    // At most one row is passed per call, so a jump forward catches up over several frames.
    if (t >= row.end) {
        if (!talk.IsIdle()) talk.Close();
        ++m_currentId;
    }
}
