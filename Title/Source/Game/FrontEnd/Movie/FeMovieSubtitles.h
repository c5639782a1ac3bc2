// The prologue's subtitles: rows of "MovieTextParam" (start and end in movie seconds, the subtitle
// text id) read by id, and the cursor that shows them in the demo talk window as the movie's clock
// passes them. Row ids are language index x 1000 + 1, + 2, ...; a movie that goes back moves the
// cursor back to the last row that starts at or before the new time. Rows come from outside: a
// table or row that does not hold the 12 bytes read is "no row".
//
// Contract: main thread only; Advance is O(1) but a rewind (O(rows passed)).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ParamTable;

struct FeMovieTextRow {
    static constexpr zk_size_t kSize = 12;
    zk_float32 start = 0.0f;
    zk_float32 end = 0.0f;
    zk_int32 textId = 0;
};

// False when the table's image is unsound or has no whole row of the id.
bool ReadFeMovieTextRow(const ParamTable& table, zk_int32 id, FeMovieTextRow& row);

// The draw system's frame setting while a movie is open: 1 unless it was 0; on closing the saved
// value comes back, at most 4.
namespace FeMovieFrameSetting {
inline zk_uint32 WhileOpen(zk_uint32 saved) { return saved != 0 ? 1u : 0u; }
inline zk_uint32 AfterClose(zk_uint32 saved) { return saved < 4u ? saved : 4u; }
}  // namespace FeMovieFrameSetting

class FeMovieSubtitleCursor {
public:
    // The front end's demo talk window.
    class Talk {
    public:
        virtual ~Talk() = default;
        virtual bool IsIdle() const = 0;
        virtual void Show(zk_int32 textId, zk_float32 seconds) = 0;
        virtual void Close() = 0;
    };

    // Active from the first row of the language.
    void Start(zk_int32 languageIndex);
    // Inactive; closes a talk that is not idle.
    void Stop(Talk* talk);
    // One frame at movie time t.
    void Advance(zk_float32 t, const ParamTable& table, Talk& talk);

    bool IsActive() const { return m_active; }
    zk_int32 GetCurrentId() const { return m_currentId; }
    zk_int32 GetFirstId() const { return m_firstId; }
    zk_float32 GetLastTime() const { return m_lastTime; }

private:
    bool m_active = false;
    zk_int32 m_currentId = 0;
    zk_int32 m_firstId = 0;
    zk_float32 m_lastTime = 0.0f;
};
