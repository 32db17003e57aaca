#pragma once
// The field marks the structure operations place and take out: bookmarks,
// hyperlinks, notes and headers/footers are fields whose two marks stand
// in the text and whose objects live in the document's field table. A
// mark's value names its field by its slot in the table (from 1), as the
// readers and writers number them; a field that leaves the table leaves
// its slot empty.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/Field.h"
#include "document/model/Positions.h"
#include "document/undo/SubOperation.h"

class TDoc;

TField* FieldOfMark(const TDoc& doc, int32_t value);
// 0 when the field is not in the table.
int32_t MarkOfField(const TDoc& doc, const TField* field);

// Where the field's marks stand now, found in the text (start mark to end
// mark); false when either is missing.
bool FindFieldRange(const TDoc& doc, const TField& field, TFragment& range);

// Where a new mark goes among the marks and attribute tags already at a
// position: in front of all of them, or behind all of them.
enum TMarkPlace : uint8_t { mpFirst = 0, mpLast = 1 };

// Puts a new field into the table and its marks around range, as one step
// of the open operation (undo takes both out and holds the field). Returns
// the field.
TField* InsertFieldAround(TDoc& doc, std::unique_ptr<TField> field, const TFragment& range, TMarkPlace startPlace,
                         TMarkPlace endPlace);
// Takes both marks and the field out of the table, as one step; the text
// between them stays. False when its marks are not found.
bool RemoveFieldMarks(TDoc& doc, TField& field);

// One mark taken out of the text while the text around it changes; the
// field stays in the table.
struct TDetachedMark {
    TField* Field;
    bool End;
    TDocPos Pos;
};
// Takes out every mark standing from start to end (both included), each as
// its own step, in text order.
std::vector<TDetachedMark> DetachMarks(TDoc& doc, const TDocPos& start, const TDocPos& end);
// Puts one mark back at pos, behind the marks already there, as a step.
void ReattachMark(TDoc& doc, const TDetachedMark& mark, const TDocPos& pos);
// Whether both marks of the mark's field are in the list.
bool BothMarksDetached(const std::vector<TDetachedMark>& marks, const TField* field);

// A copy of a field of another document, appended to the target's table
// (links to other fields are not copied); returns its mark value.
int32_t AdoptFieldCopy(TDoc& target, const TField& source);

// Fields that came into the table with inserted content: undo takes them
// out of the table (this step holds them), redo puts them back.
class TKeepFieldsOperation : public TSubOperation {
public:
    TKeepFieldsOperation(TDoc& doc, std::vector<TField*> fields) : TSubOperation(doc), Fields(std::move(fields)) {}
    ~TKeepFieldsOperation() override;
    std::vector<TField*> Fields;
    void Undo() override;
    void Redo() override;

private:
    std::vector<std::pair<size_t, std::unique_ptr<TField>>> held_;
};
// Frees a field that never reached the text; its slot stays empty.
void DropFieldSlot(TDoc& doc, TField* field);
