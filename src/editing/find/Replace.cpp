// The replacement step: the found occurrence is rewritten from the
// replacement pattern. Text written in the pattern replaces the pieces of
// the found text that the pattern does not use; groups the pattern names
// stay where they are, move or are copied with their formatting.
#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/DocSelection.h"
#include "document/model/ParTags.h"
#include "document/undo/MoveTextOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "document/undo/TextSubOperations.h"
#include "editing/find/Search.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/FormatParagraph.h"
#include "editing/operations/Typing.h"
#include "editing/styles/StyleApplication.h"
#include "foundation/storage/Memory.h"
#include "foundation/styles/Styles.h"

namespace {

// A missing paragraph counts as having length 0.
int32_t Len(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    return p ? p->Text.Size : 0;
}
bool Before(const TDocPos& a, const TDocPos& b) { return CompareDocPos(a, b) < 0; }
TDocPos Pos(int32_t par, int32_t off) { return TDocPos{par, off, 0, 0}; }

// A position at a paragraph's end is the start of the next one.
TDocPos Normal(const TDoc& doc, TDocPos p) {
    // Moves on by a single paragraph. With a paragraph 3 of length 5, (3,5) becomes (4,0), while
    // the end of the document's last paragraph stays as it is.
    if (p.Offset >= Len(doc, p.Par) && doc.Par(p.Par + 1)) return Pos(p.Par + 1, 0);
    return p;
}

// One edit: the range [rs, re) was replaced by text that ends at c.
struct TEdit {
    // rs and re are positions in the text before the edit, c is one in the text after it.
    TDocPos rs, re, c;
};

// Where p stands after the edit.
void Shift(const TDoc& doc, TDocPos& p, const TEdit& e) {
    // The removal is applied first, then the insertion. With rs (2,3), re (2,6) and c (2,8), a p
    // of (2,10) drops to (2,7) and then rises to (2,12). A p inside the removed range, or equal to
    // rs, ends up at c, so text inserted exactly at p lands in front of it.
    if (Before(p, e.rs)) return;
    TDocPos c = Normal(doc, e.c);
    if (!Before(e.re, p)) {
        p = e.rs;
    } else if (p.Par == e.re.Par) {
        // Text after re joins the paragraph of rs: with rs (2,3) and re (4,1), (4,6) becomes
        // (2,8).
        p = Pos(e.rs.Par, e.rs.Offset + p.Offset - e.re.Offset);
    } else {
        p.Par -= e.re.Par - e.rs.Par;
    }
    // What stands in the paragraph of rs moves along with the end of the new text. Later
    // paragraphs shift only by the number of breaks inserted.
    if (p.Par == e.rs.Par)
        p = Pos(c.Par, p.Offset + c.Offset - e.rs.Offset);
    else
        p.Par += c.Par - e.rs.Par;
}

// A pending piece still stands where it was found, a placed one is part of the new text, and a
// gone one is deleted or about to be.
enum TPieceState : uint8_t { psPending, psPlaced, psGone };

struct TPiece {
    // Kept up to date by Record while the piece is pending.
    TDocPos s, e;
    // Tells which part of the find pattern matched here. PieceOf compares this pointer with the
    // group a reference names.
    const TToken* token;
    TPieceState state = psPending;
};

// The character the text insertion turns back into a special code.
char16_t InsertableChar(uint16_t code) {
    switch (code) {
    // Duplicate relies on this value to see where its copy starts a new paragraph.
    case scParagraphEnd: return 13;
    case scColumnBreak: return 15;
    case scLineBreak: return 11;
    case scPageBreak: return 12;
    case scTab: return 9;
    case scNonBreakingSpace: return 160;
    case scNonBreakingHyphen: return 16;
    case scEmDash: return 151;
    case scEnDash: return 150;
    case scOptionalHyphen: return 31;
    case scEnSpace: return 0x2002;
    case scEmSpace: return 0x2003;
    case scQuarterEmSpace: return 0x2005;
    default: return char16_t(code);
    }
}

// Inserts text written with InsertableChar at `at`; returns the position
// after it. Break and hyphen codes become their special characters there.
TDocPos InsertCodedText(TDoc& doc, const std::u16string& text, TDocPos at) {
    if (text.empty()) return at;
    TMemory m;
    // Append counts bytes, not characters.
    m.Append(text.data(), int32_t(text.size() * sizeof(char16_t)));
    return InsertText(doc, m, at, ifWideText);
}

// Builds the new text in place, from left to right. ip_ is the end of what is finished, and the
// pending pieces are found text that still waits to be used or deleted. Each change to the text
// goes through Record, which keeps the pending pieces valid and collects the edits for the caller.
class TReplacer {
public:
    TReplacer(TDoc& doc, const TFindResult& found) : doc_(doc) {
        TFragment r = found.Range();
        foundStart_ = r.Start;
        foundEnd_ = r.End;
    }

    // Runs the replacement pattern; returns the range of the new text.
    TFragment Run() {
        // Has to come before the first edit, because the tokens hold positions in the unedited
        // text.
        CollectPieces();
        // The match with its surrounding context, as the search stored it. Its format is read now,
        // while the text still exists, and WriteText gives it to typed text.
        const TFragment& whole = DocSearchStateOf(doc_).LastMatch;
        RangeCharFormat(doc_, whole, foundFormat_, false);
        ip_ = Normal(doc_, foundStart_);
        const TDocPos newStart = ip_;
        doc_.Selection->Reset();
        const auto& items = ReplacePattern.Items;
        for (size_t i = 0; i < items.size();) {
            const TToken& t = *items[i];
            if (t.Kind == tkChar && t.Code != pcClipboard) {
                std::u16string text;
                // Neighbouring characters are gathered so that they go in as one edit. The loop
                // advances i itself, hence the continue below.
                while (i < items.size() && items[i]->Kind == tkChar && items[i]->Code != pcClipboard)
                    text += InsertableChar(items[i++]->Code);
                WriteText(text);
                continue;
            }
            if (t.Kind == tkChar) {
                PasteClipboard();
            } else if (t.Kind == tkGroupRef) {
                PlaceGroup(t);
            }
            ++i;
        }
        // Only now is it known which pieces the pattern left unused.
        DeleteLeftovers();
        TFragment out{newStart, ip_};
        return out;
    }

    // The edits in the order they were made, each in the positions valid just before it.
    const std::vector<TEdit>& Edits() const { return edits_; }
    TDocPos InsertionPoint() const { return ip_; }

private:
    TDoc& doc_;
    TDocPos foundStart_{}, foundEnd_{};
    TDocPos ip_{};
    TCharFormat foundFormat_{};
    std::vector<TPiece> pieces_;
    std::vector<TEdit> edits_;

    void CollectPieces() {
        // When the pattern names the whole match, the match is a single piece and is not split
        // into items.
        if (FindPattern.ReferencedByReplace) {
            pieces_.push_back({Normal(doc_, foundStart_), Normal(doc_, foundEnd_), &FindPattern});
            return;
        }
        const TToken& root = FindPattern;
        // Only items between the two splits belong to the found text. With five items, Split1 = 1
        // and Split2 = 4, pieces come from items 1, 2 and 3.
        size_t from = root.Split1 != NoSplit ? size_t(std::max(root.Split1, 0)) : 0;
        size_t to = root.Split2 != NoSplit ? size_t(std::max(root.Split2, 0)) : root.Items.size();
        for (size_t k = from; k < std::min(to, root.Items.size()); ++k) {
            const TToken& item = *root.Items[k];
            TDocPos s = Pos(item.StartPar, item.StartOffset), e = Pos(item.EndPar, item.EndOffset);
            // An item that matched nothing gets no piece, so a reference to it finds none.
            if (!Before(s, e)) continue;
            pieces_.push_back({Normal(doc_, s), Normal(doc_, e), &item});
        }
    }

    static bool Referenced(const TPiece& p) { return p.token->ReferencedByReplace != 0; }

    void Record(const TEdit& e) {
        edits_.push_back(e);
        for (TPiece& p : pieces_) {
            // A piece that starts exactly at e.rs is shifted too, which keeps it behind text
            // inserted at the insertion point. Placed pieces are left alone.
            if (p.state != psPending || Before(p.s, e.rs)) continue;
            Shift(doc_, p.s, e);
            Shift(doc_, p.e, e);
        }
    }

    // The furthest end of the pending pieces that follow the insertion
    // point and that the pattern does not use; they go with new text.
    TDocPos EndOfUnusedPieces() {
        TDocPos end = ip_;
        for (TPiece& p : pieces_) {
            if (p.state != psPending || Before(p.s, ip_)) continue;
            // Stops at the first piece the pattern still needs. For unused A, unused B and used C,
            // the end is that of B.
            if (Referenced(p)) break;
            if (Before(end, p.e)) end = p.e;
            // Marked here because WriteText deletes up to the returned end right away.
            p.state = psGone;
        }
        return end;
    }

    void WriteText(const std::u16string& text) {
        TDocPos end = EndOfUnusedPieces();
        const TDocPos at = ip_;
        UpdateFormatState(doc_, at, true);
        if (Before(at, end)) DeleteRange(doc_, at, end, 0);
        TDocPos c = InsertCodedText(doc_, text, at);
        // With empty text there is no range to format.
        if (Before(at, c)) {
            TFragment range{at, c};
            FormatFont(doc_, nullptr, &range, foundFormat_, ffClearSelection);
        }
        // Deletion and insertion are recorded as one edit, since the new text takes the place of
        // the old.
        Record({at, end, c});
        ip_ = Normal(doc_, c);
    }

    void PasteClipboard() {
        const auto& hooks = GetSearchHooks();
        if (!hooks.PasteClipboard) return;
        const TDocPos at = ip_;
        // The flag is set only while the hook runs.
        doc_.PushFlag(dfPasteInOpenOperation);
        TDocPos c = hooks.PasteClipboard(doc_, at);
        doc_.PopFlag();
        // A pure insertion: unused pieces after it stay pending for later text or for
        // DeleteLeftovers.
        Record({at, at, c});
        ip_ = Normal(doc_, c);
    }

    TPiece* PieceOf(const TToken& ref) {
        // Index -1 stands for the whole match. Other negative indexes become huge as size_t and
        // fail the bounds test.
        const TToken* target = ref.GroupIndex == -1 ? &FindPattern
                               : size_t(ref.GroupIndex) < FindPattern.Groups.size()
                                   ? FindPattern.Groups[size_t(ref.GroupIndex)]
                                   : nullptr;
        for (TPiece& p : pieces_)
            if (p.token == target) return &p;
        return nullptr;
    }

    void PlaceGroup(const TToken& ref) {
        TPiece* piece = PieceOf(ref);
        if (!piece || !Before(piece->s, piece->e)) return;  // an empty group adds nothing
        if (piece->state == psPlaced) {
            Duplicate(*piece);
            return;
        }
        if (piece->state == psGone) return;
        // The first pending piece in document order decides whether the group already stands in
        // the right place.
        TPiece* next = nullptr;
        for (TPiece& p : pieces_)
            if (p.state == psPending && (!next || Before(p.s, next->s))) next = &p;
        // Nothing pending comes before it, so the insertion point just steps over it and no edit
        // is made. If an unused piece stood in front, the group would be moved ahead of that piece
        // instead.
        if (next == piece) {
            piece->state = psPlaced;
            ip_ = piece->e;
            return;
        }
        // Moved with its formatting to the insertion point.
        TFragment source{piece->s, piece->e};
        auto op = std::make_unique<TMoveTextOperation>(doc_, source, ip_);
        // Undo is the call that carries out the move here. Afterwards the operation's source
        // fields tell where the text now stands, and they have to be read before op is handed over
        // below.
        op->Undo();
        TDocPos ns = Pos(op->SourceStartPar, op->SourceStartOffset);
        TDocPos ne = Pos(op->SourceEndPar, op->SourceEndOffset);
        AddSubOperation(doc_, std::move(op));
        MarkRewrapFrom(doc_, std::min(source.Start.Par, ns.Par));
        // Set before Record, so that the two edits do not shift the moved piece itself.
        piece->state = psPlaced;
        // A move is a removal followed by an insertion, the second in positions valid after the
        // first. Moving (0,6)-(0,9) to (0,2) takes a piece at (0,4) to (0,7), while one at (0,9)
        // goes to (0,6) and back to (0,9).
        Record({source.Start, source.End, source.Start});
        Record({ns, ns, ne});
        piece->s = ns;
        piece->e = ne;
        ip_ = Normal(doc_, ne);
    }

    // A piece already placed is used again: its text is copied to the
    // insertion point, each run with the format it has.
    void Duplicate(const TPiece& piece) {
        std::u16string text;
        std::vector<TDocPos> sources;
        for (TDocPos p = piece.s; Before(p, piece.e);) {
            if (p.Offset >= Len(doc_, p.Par)) {
                p = Pos(p.Par + 1, 0);
                continue;
            }
            TPar& par = *doc_.Par(p.Par);
            par.BuildWideText();
            uint16_t c = reinterpret_cast<const char16_t*>(par.WideText->Data)[p.Offset];
            // These are left out of both text and sources, so that the two lists keep matching
            // indexes.
            if (c != scPicture && c != scOleObject && c != scSectionBreak && c != scNoteMark) {
                text += InsertableChar(c);
                sources.push_back(p);
            }
            ++p.Offset;
        }
        if (text.empty()) return;
        std::vector<TCharFormat> formats;
        // Read before the insertion, while the source positions still hold.
        for (const TDocPos& s : sources) {
            TCharFormat f{};
            FormatOfChar(*doc_.Par(s.Par), s.Offset, f);
            formats.push_back(f);
        }
        const TDocPos at = ip_;
        UpdateFormatState(doc_, at, true);
        TDocPos c = InsertCodedText(doc_, text, at);
        Record({at, at, c});
        // The copy is one character per source character, paragraph marks
        // included, so each run's place follows from its index.
        TDocPos runStart = at;
        size_t runFirst = 0;
        TDocPos cur = at;
        // Runs one step past the last character to close the last run. Formats A, A, B are applied
        // as characters 0-1 at k = 2 and character 2 at k = 3.
        for (size_t k = 0; k <= formats.size(); ++k) {
            bool endRun = k == formats.size() || !(formats[k] == formats[runFirst]);
            if (endRun && k > runFirst) {
                TFragment range{runStart, cur};
                FormatFont(doc_, nullptr, &range, formats[runFirst], ffClearSelection);
                runStart = cur;
                runFirst = k;
            }
            if (k == formats.size()) break;
            // The inserted paragraph mark, 13, moves the next character to the start of a new
            // paragraph.
            cur = text[k] == 13 ? Pos(cur.Par + 1, 0) : Pos(cur.Par, cur.Offset + 1);
        }
        ip_ = Normal(doc_, c);
    }

    void DeleteLeftovers() {
        // The remaining pieces are deleted as one span, from the earliest start to the latest end.
        TDocPos first{}, last{};
        bool any = false;
        for (TPiece& p : pieces_) {
            if (p.state != psPending) continue;
            if (!any || Before(p.s, first)) first = p.s;
            if (!any || Before(last, p.e)) last = p.e;
            any = true;
            p.state = psGone;
        }
        if (!any) return;
        TDocPos caret = first;
        DeleteRange(doc_, first, last, 0, &caret);
        Record({first, last, first});
        // An insertion point at or after the deleted span is no longer valid and takes the
        // position DeleteRange was given to update.
        if (!Before(ip_, first)) ip_ = Normal(doc_, caret);
    }
};

void ShiftFragments(const TDoc& doc, TCompoundFragment& fragments, const std::vector<TEdit>& edits) {
    for (int32_t i = 0; i < fragments.Count(); ++i) {
        TFragment& f = fragments.Items(i);
        // An unset fragment has no positions to move.
        if (f.Start.Par == NotSet) continue;
        // Replayed in the order they were made, because each edit is expressed in the text its
        // predecessor left.
        for (const TEdit& e : edits) {
            Shift(doc, f.Start, e);
            Shift(doc, f.End, e);
        }
        // The end stays inside the document.
        if (f.End.Par >= doc.ParCount()) f.End = Pos(doc.ParCount() - 1, Len(doc, doc.ParCount() - 1));
        if (f.Start.Par >= doc.ParCount()) f.Start = f.End;
    }
}

void ApplyReplaceFormat(TDoc& doc, const TSearchFormat& format, const TFragment& range) {
    // The style goes first, so that the explicit attributes below are applied on top of it. An
    // unknown style name is passed over.
    if (!format.StyleName.empty() && doc.Styles) {
        int style = doc.Styles->FindByDisplayName(format.StyleName);
        if (style >= 0) ApplyStyle(doc, nullptr, &range, nullptr, nullptr, false, style);
    }
    bool par = false;
    for (int32_t v : format.ParFormat.Values)
        if (v != NotSet) par = true;
    if (par) FormatParagraphs(doc, nullptr, &range, format.ParFormat);
    if (format.HasCharFormat()) FormatFont(doc, nullptr, &range, format.CharFormat, ffClearSelection);
}

}  // namespace

TDocPos ReplaceMatch(TDoc& doc, const TSearchOptions& options, const TFindResult& found) {
    TOperation* op = CurrentOperation(doc);
    // Compared at the end to see whether the replacement recorded any step.
    const size_t stepsBefore = op ? op->SubOperations.size() : 0;
    // An empty replacement with a format keeps the text and only formats it. An empty one without
    // a format deletes the found text.
    const bool formatOnly = ReplacePattern.Items.empty() && options.ReplaceFormatInUse();
    TFragment newText = found.Range();
    TDocPos ip = newText.Start;
    if (!formatOnly) {
        doc.PushFlag(dfReplacing);
        TReplacer replacer(doc, found);
        newText = replacer.Run();
        ip = replacer.InsertionPoint();
        TDocSearchState& state = DocSearchStateOf(doc);
        // The search scope and the search origin have to follow the text through the edits, or the
        // next search would use outdated positions.
        ShiftFragments(doc, state.SearchRange, replacer.Edits());
        if (doc.HasSearchOrigin()) ShiftFragments(doc, *doc.SearchOrigin, replacer.Edits());
        doc.PopFlag();
    }
    if (options.ReplaceFormatInUse() && !FragmentIsEmpty(newText)) {
        ApplyReplaceFormat(doc, options.ReplaceFormat, newText);
        // No text was rewritten, so the insertion point is put behind the formatted text.
        if (formatOnly) ip = newText.End;
    }
    op = CurrentOperation(doc);
    // A replacement can leave the text untouched, for instance when it consists only of a
    // reference to the whole match. The null step then keeps the operation from gaining nothing.
    if (op && op->SubOperations.size() == stepsBefore)
        AddSubOperation(doc, std::make_unique<TNullOperation>(doc, std::min(ip.Par, doc.ParCount() - 1)));
    // Paragraph numbers are capped because the replacement may have removed the last paragraphs.
    MarkRewrapFrom(doc, std::min(newText.Start.Par, doc.ParCount() - 1));
    doc.PostActions->Caret = ip;
    doc.PostActions->Selection->Reset();
    // Leaves an empty selection at the insertion point.
    doc.PostActions->Selection->SetSingle(ip.Par, ip.Offset, ip.Par, ip.Offset);
    MergePostActions(doc);
    doc.Caret = ip;
    return ip;
}
