#pragma once
// Tab stops. A stop is one packed 32-bit value: bits 0-23 the position in
// twips from the paragraph's left edge (at least 15), bits 24-27 the type
// (0 left, 1 centred, 2 right, 3 decimal, 4 bar), bits 28-31 the leader
// (0 none, 1 dots, 2 hyphens, 3 line; readers may store higher codes).
//
// Paragraph formats do not hold tables: every distinct table is interned once
// in the tab manager and paragraph-format word 15 holds its index (-1 none),
// so thousands of paragraphs share one table and formats compare tables as
// one integer. Interned tables never change or go away while the program runs.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/styles/Formats.h"

enum TTabType : uint8_t { ttLeft = 0, ttCenter = 1, ttRight = 2, ttDecimal = 3, ttBar = 4 };
enum TTabLeader : uint8_t { tlNone = 0, tlDots = 1, tlHyphens = 2, tlLine = 3 };

struct TTabStopInfo {
    int32_t Position = 0;  // 0..16777215
    uint8_t Type = 0;
    uint8_t Leader = 0;
};

inline constexpr int32_t MinTabPosition = 15;
// "No further stop": every position bit set, type and leader 0.
inline constexpr int32_t TabEndMarker = 0x00FFFFFF;

int32_t PackTabStop(int32_t position, int32_t type, int32_t leader);
TTabStopInfo UnpackTabStop(int32_t packed);
inline int32_t TabPosition(int32_t packed) { return packed & 0x00FFFFFF; }
inline uint8_t TabType(int32_t packed) { return static_cast<uint8_t>((static_cast<uint32_t>(packed) >> 24) & 0x0F); }

// The most stops one table takes (the tabs dialog and the ruler refuse more
// with "The Number of Tab Positions in a Tab Table cannot exceed %d.").
extern int MaxTabStops;

class TTabTable {
public:
    TTabTable() = default;
    int Count() const { return static_cast<int>(stops_.size()); }
    int32_t operator[](int i) const { return stops_[i]; }
    const std::vector<int32_t>& Stops() const { return stops_; }

    // Ignored when the table is full or already holds the value; a position
    // below 15 is raised to 15.
    void Add(int32_t packed);
    void Clear() { stops_.clear(); }
    // The last stop at that position, whatever its type; -1.
    int IndexOfPosition(int32_t position) const;
    bool HasTabAt(int32_t position) const { return IndexOfPosition(position) != -1; }
    void DeleteAt(int32_t position);
    void Assign(const TTabTable& source) { stops_ = source.stops_; }
    // By position, smallest first.
    void Sort();
    // The first stop in table order that is not a bar tab and lies right of
    // the position (or at it, with inclusive); TabEndMarker when none.
    int32_t NextTab(int32_t position, bool inclusive) const;

    friend bool operator==(const TTabTable& a, const TTabTable& b) { return a.stops_ == b.stops_; }

private:
    friend class TTabManager;
    std::vector<int32_t> stops_;
};

class TTabManager {
public:
    TTabManager();

    // -1 for an empty table; else the index of the equal interned table,
    // interning a copy when there is none.
    int32_t InternTable(const TTabTable& table);
    const TTabTable* Table(int32_t index) const;
    int TableCount() const { return static_cast<int>(tables_.size()); }

    // Fills Effective() for a paragraph: its explicit stops (word 15) less the
    // bar tabs, then left stops every defaultTabInterval twips after the last
    // one up to 22 inches less its right indent (word 4).
    void PrepareParTabs(int32_t defaultTabInterval, const TParFormat& par);
    const TTabTable& Effective() const { return effective_; }

private:
    std::vector<std::unique_ptr<TTabTable>> tables_;
    TTabTable effective_;
    int32_t cachedTable_ = NotSet;
    int32_t cachedInterval_ = NotSet;
};
