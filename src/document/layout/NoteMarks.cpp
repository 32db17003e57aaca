#include "document/layout/NoteMarks.h"

#include "document/layout/LayoutState.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"

namespace {

TField* FieldOfValue(const TDoc& doc, int32_t value) {
    if (value < 1 || size_t(value) > doc.FieldTable.size()) return nullptr;
    return doc.FieldTable[size_t(value - 1)].get();
}

// A note reference, or the reference of a note text.
TField* ReferenceOf(TField* field) {
    if (!field) return nullptr;
    if (field->Kind == fkNoteReference) return field->NoteText ? field : nullptr;
    if (field->Kind == fkNoteText) return field->Reference;
    return nullptr;
}

}  // namespace

TField* NoteReferenceOfMark(const TPar& par, int32_t offset) {
    if (!par.Doc) return nullptr;
    const TDoc& doc = *par.Doc;
    const TMemory& c = par.Content;
    // the tags right before the mark: attributes and field marks, among
    // them the start of the reference (or of the note text in a note)
    for (int32_t at = offset; IsTagBefore(c, at); at -= ParTagSize) {
        const uint8_t* tag = c.Data + at - ParTagSize;
        const uint8_t kind = TagKindAt(tag);
        if (IsCharacterKind(kind)) break;
        if (kind == tkFieldStart)
            if (TField* ref = ReferenceOf(FieldOfValue(doc, TagValueAt(tag)))) return ref;
    }
    // in a note's own text: the note text the paragraph belongs to
    const int32_t story = doc.StoryOf(par.Index);
    if (story != stFootnotes && story != stEndnotes) return nullptr;
    for (const auto& owned : doc.FieldTable) {
        TField* f = owned.get();
        if (f && f->Kind == fkNoteText && f->Range.Start.Par <= par.Index && par.Index <= f->Range.End.Par)
            if (TField* ref = ReferenceOf(f)) return ref;
    }
    return nullptr;
}

namespace {

// The characters a reference with a custom mark holds: the mark itself.
std::string CustomMarkText(const TDoc& doc, const TField& ref) {
    int32_t value = 0;
    for (size_t i = 0; i < doc.FieldTable.size() && !value; ++i)
        if (doc.FieldTable[i].get() == &ref) value = int32_t(i + 1);
    const TPar* par = value ? doc.Par(ref.Range.Start.Par) : nullptr;
    if (!par) return {};
    const TMemory& c = par->Content;
    std::string text;
    bool inside = false;
    for (int32_t off = 0; off < c.Size;) {
        if (!IsTagAt(c, off)) {
            if (inside) text += char(c.Data[off]);
            ++off;
            continue;
        }
        const uint8_t kind = TagKindAt(c.Data + off);
        const int32_t v = TagValueAt(c.Data + off);
        if (IsFieldMarkKind(kind) && v == value) {
            if (kind == tkFieldEnd && inside) break;
            inside = kind == tkFieldStart;
        } else if (inside && IsCharacterKind(kind)) {
            const uint8_t plain = PlainCharOfTag(kind, v);
            if (plain >= 32) text += char(plain);
        }
        off += ParTagSize;
    }
    return text;
}

}  // namespace

bool NoteMarkText(const TPar& par, int32_t offset, std::string& text) {
    const TField* ref = NoteReferenceOfMark(par, offset);
    if (!ref) return false;
    // a note with a custom mark shows that mark in its own text too
    std::string shown = ref->AutoNumber || !par.Doc ? ref->NumberText : CustomMarkText(*par.Doc, *ref);
    if (shown.empty()) return false;
    text = std::move(shown);
    return true;
}

TField* NoteReferenceOfFieldEnd(const TPar& par, int32_t value, bool& endnote) {
    if (!par.Doc) return nullptr;
    TField* f = FieldOfValue(*par.Doc, value);
    if (!f || f->Kind != fkNoteReference || !f->NoteText) return nullptr;
    endnote = f->NoteText->NoteKind == nkEndnote;
    return f;
}

namespace {
// A SYMBOL field shows its character in the font its instruction names,
// not in the font of the text around it.
bool SymbolFieldFont(const TPar& par, int32_t value, std::string& fontName) {
    if (!par.Doc) return false;
    const TField* f = FieldOfValue(*par.Doc, value);
    if (!f || f->Kind != fkField || f->Type != ftSymbol) return false;
    int32_t code = 0;
    ParseSymbolField(f->Instruction, code, fontName);
    return !fontName.empty();
}
} // namespace

void InstallNoteMarkLinks() {
    TLineLayoutLinks links = GetLineLayoutLinks();
    links.NoteMarkText = &NoteMarkText;
    links.NoteReferenceOf = &NoteReferenceOfFieldEnd;
    links.SymbolFieldFont = &SymbolFieldFont;
    SetLineLayoutLinks(links);
}
