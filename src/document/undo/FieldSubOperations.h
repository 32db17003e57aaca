#pragma once
// Steps that change fields: their two marks in the text, their instruction
// or name, their type, and whether notes are footnotes or endnotes.
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/undo/SubOperation.h"

class TField;

enum TFieldMarkFlags : uint8_t { fmStart = 1, fmEnd = 2 };

// Alternates between "marks in the text" (applied) and "marks out". With
// both marks the field itself leaves the field table while its marks are
// out, and this step owns it then.
class TInsDelFieldOperation : public TSubOperation {
public:
    // mark: the value the field's mark tags carry.
    TInsDelFieldOperation(TDoc& doc, bool applied, TField& field, int32_t mark);
    ~TInsDelFieldOperation() override;
    uint8_t Applied;
    TField* Field;
    uint8_t Marks = fmStart | fmEnd;
    int32_t StartPar = 0, StartOffset = 0, StartTagIndex = 0;
    int32_t EndPar = 0, EndOffset = 0, EndTagIndex = 0;
    int32_t Mark;
    void Undo() override;

private:
    bool RemoveMark(int32_t par, int32_t offset, uint8_t kind, int32_t& tagIndex);
    void InsertMark(int32_t par, int32_t offset, uint8_t kind, int32_t tagIndex);
    TOwned<TField> held_{nullptr, [](TField*) {}};
    size_t heldIndex_ = 0;
};

class TEditFieldOperation : public TSubOperation {
public:
    TEditFieldOperation(TDoc& doc, TField& field, std::string text)
        : TSubOperation(doc), Field(&field), Text(std::move(text)) {}
    TField* Field;
    std::string Text;
    void Undo() override;
};

class TChangeFieldPropsOperation : public TSubOperation {
public:
    TChangeFieldPropsOperation(TDoc& doc, TField& field, uint8_t type, std::string text)
        : TSubOperation(doc), Field(&field), Type(type), Text(std::move(text)) {}
    TField* Field;
    uint8_t Type;
    std::string Text;
    void Undo() override;
};

class TConvertNotesOperation : public TSubOperation {
public:
    TConvertNotesOperation(TDoc& doc, std::vector<TField*> notes) : TSubOperation(doc), Notes(std::move(notes)) {}
    std::vector<TField*> Notes;  // note texts
    void Undo() override;
};
