#pragma once
// What a paragraph needs to know of the objects its tags name. Tag values
// are 32-bit, so section breaks, fields and objects are named by handles
// that the document hands out; the document installs a view that resolves
// them. Until one is installed, no field is known (every field mark counts
// as a plain field of no particular type), no section is found and no
// paragraph is numbered.
#include <cstdint>

class TPar;
class TSection;

// Field kinds as the tags' fields carry them.
enum TTagFieldKind : int32_t {
    fkField = 0,         // a field with a field type
    fkBookmark = 1,
    fkNoteText = 2,
    fkNoteReference = 3,
    fkNoteNumberMark = 4,
};

inline constexpr int32_t FieldTypeSymbol = 57;

struct TTagFieldFacts {
    int32_t Kind = fkField;
    int32_t FieldType = -1;
};

inline bool IsNoteFieldKind(int32_t kind) {
    return kind == fkNoteText || kind == fkNoteReference || kind == fkNoteNumberMark;
}

class TParObjectView {
public:
    virtual ~TParObjectView() = default;
    // Facts of the field named by a field mark's value; false when unknown.
    virtual bool FieldFacts(const TPar& par, int32_t value, TTagFieldFacts& facts) const = 0;
    // The section named by a section break's value, or nullptr.
    virtual TSection* SectionOf(const TPar& par, int32_t value) const = 0;
    // The paragraph's list level has a numbering (not a bullet) format.
    virtual bool LevelIsNumbered(const TPar& /*par*/) const { return false; }
    // The follow-character kind of the paragraph's list level (2: nothing follows the label).
    virtual int32_t LabelFollowKind(const TPar& /*par*/) const { return 0; }
};

inline constexpr int32_t LabelFollowNothing = 2;

// Installs the view (nullptr restores the stand-in); returns the previous one.
const TParObjectView* SetParObjectView(const TParObjectView* view);
const TParObjectView* GetParObjectView();
