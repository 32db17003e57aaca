/*
 * Creates, finds, follows and dissolves hyperlinks, which are fields in the document's FieldTable
 * whose instruction holds a target, a location (a bookmark name) and a tooltip. Changes to the
 * text arrive through the operation workers installed at the end, and most of them leave the
 * resulting caret in PostActions and merge it. Following a link splits by target: a bare location
 * jumps within the document, a web address goes to the opener, and a file path is resolved first.
 * The link history holds plain pointers to fields it does not own, so its entries are tested
 * against FieldTable before they are used. LinkHistoryIndex ties the history functions together:
 * it names the entry that going back visits next, and is -1 when there is none.
 */
#include "editing/structure/Hyperlinks.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Caret.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/TextAccess.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/Typing.h"
#include "editing/fields/FieldTable.h"
#include "editing/structure/Bookmarks.h"
#include "editing/structure/FieldMarks.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/UrlUtils.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"

namespace {

// Replaced as a whole by SetHyperlinkServices. Its callback is tested before the call, so
// following links also works while no services are set.
THyperlinkServices gServices;

constexpr int32_t kClickUrlEvent = 10140;
constexpr uint8_t kDeadLinksQuestion = 38;

// Compares addresses only and never looks into `f`, so it may be asked about a pointer whose field
// is already gone. Callers must ask before they dereference a pointer kept from earlier.
bool InTable(const TDoc& doc, const TField* f) {
    return std::any_of(doc.FieldTable.begin(), doc.FieldTable.end(), [&](const TOwned<TField>& o) { return o.get() == f; });
}

bool IsHyperlink(const TField& f) { return f.Kind == fkField && f.Type == ftHyperlink; }

// Underline and colour are the only attributes with a value; the rest stay NotSet, so the result
// describes a partial change and not a complete font. The options are read on each call, so a
// changed setting shows in links made afterwards.
TCharFormat HyperlinkFormat() {
    TCharFormat f;
    for (int i = 0; i < CharAttributeCount; ++i) f[i] = NotSet;
    f[caUnderline] = Options.Edit.HLinkULine ? ulSingle : ulNone;
    f[caColor] = Options.Edit.HLinkColor;
    return f;
}

void Bytes(const std::string& s, TMemory& m) {
    m.Clear();
    m.Append(s.data(), int32_t(s.size()));
}

std::string UnableToOpen(const std::string& target) {
    std::string text = "Unable to open \"%s\".\rHyperlink might be associated with an obsolete file.";
    text.replace(text.find("%s"), 2, target);
    return text;
}

}  // namespace

void SetHyperlinkServices(const THyperlinkServices& services) { gServices = services; }

// Finds the innermost link around `pos`. Ranges are half-open: a link over offsets 4 to 9 is found
// at 4 and at 8, but not at 9. A later candidate replaces the best one only when it lies within
// it, so the order of FieldTable does not matter for nested links.
TField* HyperlinkAt(TDoc& doc, const TDocPos& pos) {
    TField* best = nullptr;
    TFragment bestRange{};
    for (const auto& f : doc.FieldTable) {
        if (!f || !IsHyperlink(*f)) continue;
        TFragment r;
        if (!FindFieldRange(doc, *f, r)) continue;
        if (CompareDocPos(r.Start, pos) > 0 || CompareDocPos(pos, r.End) >= 0) continue;
        if (best && (CompareDocPos(r.Start, bestRange.Start) < 0 || CompareDocPos(r.End, bestRange.End) > 0)) continue;
        best = f.get();
        bestRange = r;
    }
    return best;
}

// Without a selection this gives the link at the caret, or an empty list. With one it gives the
// links that touch any selected fragment, in FieldTable order, which need not be text order.
std::vector<TField*> SelectedHyperlinks(TDoc& doc) {
    std::vector<TField*> out;
    if (!HasSelection(doc)) {
        if (TField* f = HyperlinkAt(doc, doc.Caret)) out.push_back(f);
        return out;
    }
    for (const auto& f : doc.FieldTable) {
        if (!f || !IsHyperlink(*f)) continue;
        TFragment r;
        if (!FindFieldRange(doc, *f, r)) continue;
        for (int32_t i = 0; i < doc.Selection->Count(); ++i)
            if (IntersectFragments(nullptr, r, doc.Selection->Items(i))) {
                out.push_back(f.get());
                // One link may touch several fragments of a multiple selection; stopping at the
                // first hit keeps it from being listed twice.
                break;
            }
    }
    return out;
}

// Makes one link per selected fragment, or a single one at the caret. Selected text is kept when
// `displayText` is empty; otherwise the display text replaces it in every fragment. With neither a
// selection nor a display text, the instruction itself becomes the visible text.
void InsertHyperlink(TDoc& doc, const std::string& instruction, const std::string& displayText) {
    std::vector<TFragment> fragments;
    const bool selected = HasSelection(doc);
    if (selected)
        for (int32_t i = 0; i < doc.Selection->Count(); ++i) fragments.push_back(doc.Selection->Items(i));
    else
        fragments.push_back(TFragment{doc.Caret, doc.Caret});
    TDocPos caret = doc.Caret;
    // Runs from the last fragment to the first, so that typing into one does not shift the
    // positions of those still to come. It also means that `caret` finally holds the end of the
    // first fragment.
    for (size_t i = fragments.size(); i-- > 0;) {
        TFragment range = fragments[i];
        if (!selected || !displayText.empty()) {
            // The display text is typed over the fragment (or at the caret)
            // in the format there; it becomes the link's text.
            TMemory text;
            Bytes(displayText.empty() ? instruction : displayText, text);
            doc.PushFlag(dfKeepSpanningField);
            // The option is global, so it is switched off just for this edit and put back before
            // the next fragment. An early exit added in between would have to restore it and pop
            // the flag as well.
            const bool wise = Options.Edit.WiseCutPaste;
            Options.Edit.WiseCutPaste = false;
            TDocPos end;
            if (FragmentIsEmpty(range)) {
                UpdateFormatState(doc, range.Start, false);
                end = InsertText(doc, text, range.Start, 0);
            } else {
                ReplaceText(doc, range.Start, range.End, text, 0);
                // ReplaceText is not asked for an end position here; the caret it leaves in
                // PostActions serves as the end of the new text.
                end = doc.PostActions->Caret;
            }
            Options.Edit.WiseCutPaste = wise;
            doc.PopFlag();
            // The old end belonged to the replaced text. The field marks and the link format below
            // must enclose what was just typed.
            range.End = end;
        }
        auto field = std::make_unique<TField>();
        field->Kind = fkField;
        field->Type = ftHyperlink;
        field->Instruction = instruction;
        InsertFieldAround(doc, std::move(field), range, mpLast, mpLast);
        FormatFont(doc, nullptr, &range, HyperlinkFormat(), 0);
        caret = range.End;
    }
    doc.PostActions->Selection->Reset();
    doc.PostActions->Selection->SetSingle(caret.Par, caret.Offset, caret.Par, caret.Offset);
    doc.PostActions->Caret = caret;
    MergePostActions(doc);
}

// Takes the field away but leaves its text. The range has to be read first, because it is found
// through the field and RemoveFieldMarks dissolves that. Callers handle the caret and the merging
// of the post actions.
void RemoveHyperlink(TDoc& doc, TField& field) {
    TFragment range;
    if (!FindFieldRange(doc, field, range) || !RemoveFieldMarks(doc, field)) return;
    if (FragmentIsEmpty(range)) return;
    // The former link's text looks like its surroundings again.
    TCharFormat around;
    // The format to copy comes from before the link, else from behind it, else from the paragraph
    // style. A link at offsets 4 to 9 takes the first way. One at 0 to 9 takes the second if the
    // paragraph goes on, but the third if ParLength is 10, since 9 >= 10 - 1. A link that runs
    // into a later paragraph counts as reaching the end.
    const bool atParStart = range.Start.Offset == 0;
    const bool toParEnd = range.End.Par > range.Start.Par || range.End.Offset >= ParLength(doc, range.End.Par) - 1;
    if (!atParStart) {
        ParCharFormatAt(doc, range.Start.Par, range.Start.Offset, around);
    } else if (!toParEnd) {
        ParCharFormatAt(doc, range.End.Par, range.End.Offset + 1, around);
    } else {
        // The link fills the paragraph, so no neighbouring text can serve as a model. The default
        // format stands when the paragraph or its style cannot be found.
        around = DefaultCharFormat;
        const TPar* p = doc.Par(range.Start.Par);
        if (p && doc.Styles)
            if (TStyle* s = doc.Styles->Style(p->Format[paStyle])) GetEffectiveStyleFormat(*s, &around, nullptr, 0);
    }
    TCharFormat only;
    for (int i = 0; i < CharAttributeCount; ++i) only[i] = NotSet;
    only[caUnderline] = around[caUnderline];
    only[caColor] = around[caColor];
    FormatFont(doc, nullptr, &range, only, 0);
}

// Selection and caret are copied before the first removal and written back after the last one, so
// that the user's selection outlasts the formatting steps. Entries that are null or no longer in
// FieldTable are passed over.
void DeactivateHyperlinks(TDoc& doc, const std::vector<TField*>& links) {
    const TDocPos caret = doc.Caret;
    TCompoundFragment selection;
    selection.Assign(*doc.Selection);
    for (size_t i = links.size(); i-- > 0;)
        if (links[i] && InTable(doc, links[i])) RemoveHyperlink(doc, *links[i]);
    doc.PostActions->Selection->Assign(selection);
    doc.PostActions->Caret = caret;
    MergePostActions(doc);
}

// Makes each link show its own address as text. Target "notes.rtf" with location "ch2" becomes
// "notes.rtf#ch2", and a location alone becomes "#ch2". A link that cannot be changed is skipped
// and the others still get their turn.
void HyperlinksToUrl(TDoc& doc, const std::vector<TField*>& links) {
    for (size_t i = links.size(); i-- > 0;) {
        TField* f = links[i];
        TFragment range;
        if (!f || !InTable(doc, f) || !FindFieldRange(doc, *f, range)) continue;
        std::string target, location, tooltip;
        ParseHyperlinkField(f->Instruction, target, location, tooltip);
        std::string text = target;
        if (!location.empty()) text += "#" + location;
        if (RangeCoversNoteEnd(doc, range)) {
            ShowInfo("Sorry, but this action is not possible when the selection includes the last paragraph mark of a "
                     "footnote/endnote.");
            continue;
        }
        // A link without an address, or one already showing it, is left alone, so no edit is made
        // for it.
        if (text.empty() || GetRangeText(doc, range) == text) continue;
        TMemory bytes;
        Bytes(text, bytes);
        // These three flags are taken off together by PopFlags(3) at the end of the loop body, so
        // the count must follow any change here.
        doc.PushFlag(dfKeyboardLanguageOff);
        doc.PushFlag(dfKeepSpanningField);
        doc.PushFlag(dfLinkCoversReplaced);
        // The link survives around its new text: its marks (and those of
        // fields inside it) come out while the text is replaced.
        std::vector<TDetachedMark> marks = DetachMarks(doc, range.Start, range.End);
        // DeleteRange may adjust `start`, and everything after it uses the adjusted position. If
        // text at 5 to 12 gives way to eight characters, `start` is 5 and `end` is 13.
        TDocPos start = range.Start;
        DeleteRange(doc, range.Start, range.End, 0, &start);
        UpdateFormatState(doc, start, true);
        TDocPos end = InsertText(doc, bytes, start, 0);
        // Marks of fields that were inside go back empty, inside the link.
        for (const TDetachedMark& m : marks)
            if (m.Field == f && !m.End) ReattachMark(doc, m, start);
        // The order of the three loops keeps the nesting: the link's start mark first, then both
        // marks of the inner fields at the same position, and the link's end mark last, behind the
        // new text.
        for (const TDetachedMark& m : marks)
            if (m.Field != f) ReattachMark(doc, m, start);
        for (const TDetachedMark& m : marks)
            if (m.Field == f && m.End) ReattachMark(doc, m, end);
        doc.PopFlags(3);
    }
}

// A link is dead when it has no target and names a bookmark that FindBookmark does not know. Links
// in headers and footers are left out. True means the links are now selected; false means there
// were none or the user declined.
bool SelectDeadHyperlinks(TDoc& doc) {
    std::vector<TFragment> dead;
    for (const auto& f : doc.FieldTable) {
        if (!f || !IsHyperlink(*f)) continue;
        std::string target, location, tooltip;
        ParseHyperlinkField(f->Instruction, target, location, tooltip);
        TFragment r;
        if (!target.empty() || location.empty() || FindBookmark(doc, location) || !FindFieldRange(doc, *f, r)) continue;
        if (doc.StoryOf(r.Start.Par) == stHeadersFooters) continue;
        dead.push_back(r);
    }
    if (dead.empty()) return false;
    const std::string question =
        "One or several hyperlinks in this document are referring to bookmarks that no longer exist. Would you like "
        "Velmoria to select these hyperlinks?\r\rWhen they are selected, you can deactivate, or delete them all at one "
        "go.\r\rIf you want to deal with these hyperlinks one by one, do no forget to format the multiple selection in "
        "any suitable way first so that you do not lose track of the hyperlinks.";
    if (ShowOptionalMessage(question, mkConfirmation, kDeadLinksQuestion) != mrYes) return false;
    // The collected links lie outside headers and footers, so editing one has to end before they
    // can be selected.
    if (doc.EditedHeaderFooter) EditHeaderFooter(doc, nullptr, 0, nullptr);
    // FieldTable order is not text order, and `dead.front()` is used below as the first link in
    // the text.
    std::sort(dead.begin(), dead.end(), [](const TFragment& a, const TFragment& b) { return CompareDocPos(a.Start, b.Start) < 0; });
    doc.Selection->SetCount(int32_t(dead.size()));
    for (size_t i = 0; i < dead.size(); ++i) doc.Selection->Items(int32_t(i)) = dead[i];
    doc.Selection->Normalize();
    UpdateSelectionFormat(doc);
    doc.PushFlag(dfNoViewUpdate);
    // The caret goes to the start of the first dead link's paragraph, not to the link itself. It
    // is assigned directly, so the selection made above is not collapsed as it would be by
    // SetCaret with scfCollapse.
    doc.Caret = TDocPos{dead.front().Start.Par, 0, 0, 0};
    doc.PopFlag();
    ScrollCaretIntoView(doc, 0);
    doc.Repaint();
    return true;
}

// Handles three kinds of link in turn: a location in this document, a web address, and a file.
// Only the last asks the user through the opener, and only there can a link fail before the opener
// is called.
TOpenTargetResult FollowHyperlink(TDoc& doc, TField& field) {
    std::string target, location, tooltip;
    ParseHyperlinkField(field.Instruction, target, location, tooltip);
    if (target.empty() && !location.empty()) {
        GoToBookmark(doc, location, false, &field);
        return otrActivated;
    }
    PlayEvent(kClickUrlEvent);
    const bool fileTarget = !LooksLikeUrl(target) || target.find("file://") != std::string::npos;
    if (!fileTarget) return OpenUrlOrFile(location.empty() ? target : target + "#" + location);

    std::string path = target;
    if (path.compare(0, 7, "file://") == 0) {
        std::string local = FileUrlToPath(path);
        // When the URL yields no local path, the text stays as it was and goes through the checks
        // below unchanged.
        if (!local.empty()) path = local;
    }
    // Nothing from a document may pass for an option of the opener, and a
    // relative path means the document's folder, never the program's
    // current one.
    if (path.empty() || path[0] == '-') {
        ShowMessageBox(UnableToOpen(target), mkError, mbOK);
        return otrFailed;
    }
    // No leading slash and no colon means a relative path. With the document at
    // "/docs/work/a.rtf", the target "../img/p.png" becomes "/docs/img/p.png". An unsaved document
    // has no folder to start from, so the link fails with the message.
    if (path[0] != '/' && path.find(':') == std::string::npos) {
        if (doc.FileName.empty()) {
            ShowMessageBox(UnableToOpen(target), mkError, mbOK);
            return otrFailed;
        }
        std::filesystem::path folder = std::filesystem::path(doc.FileName).parent_path();
        path = (folder / path).lexically_normal().string();
    }
    // A document names the file, not the user: ask before the desktop opens it.
    TOpenTargetResult result = OpenUrlOrFile(path, true);
    // The location was not part of the path given to the opener, so the jump is made here, in the
    // document that the callback returns for the file. It is left out when opening did not
    // succeed.
    if (!location.empty() && gServices.ActivateOpenDocument && (result == otrActivated || result == otrOpenedHere))
        if (TDoc* other = gServices.ActivateOpenDocument(path)) GoToBookmark(*other, location, false, nullptr);
    return result;
}

// Records a followed link as the newest entry and drops those ahead of the index. With four
// entries and index 1, the list is cut to two, the new link becomes entry 2, and the index is 2.
// With index -1 the whole list is replaced. Following the current entry again adds nothing.
void AddToLinkHistory(TDoc& doc, TField& field) {
    if (doc.Flag(dfLinkHistoryMoving)) return;
    const int32_t i = doc.LinkHistoryIndex;
    if (i >= 0 && i < int32_t(doc.LinkHistory.size()) && doc.LinkHistory[size_t(i)] == &field) return;
    doc.LinkHistory.resize(size_t(i + 1));
    doc.LinkHistory.push_back(&field);
    doc.LinkHistoryIndex = i + 1;
}

// Puts the caret at the start of the link last followed, then lowers the index. After following
// entry 2, going back shows link 2 and leaves the index at 1, so that going forward finds entry 2
// again.
void LinkHistoryBack(TDoc& doc) {
    if (doc.EditedHeaderFooter) EditHeaderFooter(doc, nullptr, 0, nullptr);
    int32_t& i = doc.LinkHistoryIndex;
    // `i` refers to the document's own index, so clamping it and stepping over vanished fields are
    // lasting changes, even when no entry is left to visit.
    i = std::min(i, int32_t(doc.LinkHistory.size()) - 1);
    while (i >= 0 && !InTable(doc, doc.LinkHistory[size_t(i)])) --i;
    if (i < 0) return;
    TFragment r;
    if (FindFieldRange(doc, *doc.LinkHistory[size_t(i)], r)) SetCaret(doc, r.Start, scfCollapse);
    --i;
}

// Follows the next entry again, whereas going back only moves the caret to a link. Entries whose
// field has gone are stepped over for good.
void LinkHistoryForward(TDoc& doc) {
    int32_t& i = doc.LinkHistoryIndex;
    const int32_t n = int32_t(doc.LinkHistory.size());
    while (i + 1 < n && !InTable(doc, doc.LinkHistory[size_t(i + 1)])) ++i;
    if (i + 1 >= n) return;
    TField& next = *doc.LinkHistory[size_t(i + 1)];
    // While the flag is set, AddToLinkHistory returns at once. Otherwise following the entry could
    // cut off the rest of the list that is being walked through.
    doc.SetFlag(dfLinkHistoryMoving, true);
    if ((next.Type == ftPageRef || next.Type == ftNoteRef) && FieldHasHyperlinkSwitch(next)) FollowLinkField(doc, next, 0);
    else FollowHyperlink(doc, next);
    doc.SetFlag(dfLinkHistoryMoving, false);
    ++i;
}

// Follows any field that acts as a link. Page and note references count only with their hyperlink
// switch. A note reference leads to the start of the note's text, and nothing moves when the note
// or its range is not found. `noteScrollMode` matters for that case alone.
void FollowLinkField(TDoc& doc, TField& field, int32_t noteScrollMode) {
    if (field.Kind != fkField) return;
    if (field.Type == ftHyperlink) {
        FollowHyperlink(doc, field);
        return;
    }
    if (!FieldHasHyperlinkSwitch(field)) return;
    if (field.Type == ftPageRef) {
        bool hyperlink = false, other = false;
        std::string bookmark;
        ParseRefField(field.Instruction, hyperlink, other, bookmark);
        GoToBookmark(doc, bookmark, false, nullptr);
    } else if (field.Type == ftNoteRef) {
        TField* ref = ResolveNoteRefField(field, doc);
        TFragment r;
        if (ref && ref->NoteText && FindFieldRange(doc, *ref->NoteText, r)) {
            SetCaret(doc, r.Start, scfCollapse);
            ScrollCaretIntoView(doc, noteScrollMode);
        }
    }
}

// Looks for the same entry that LinkHistoryBack would visit, but leaves the index untouched, so it
// can be asked at any time. The two must skip entries by the same rule.
bool CanGoBackInLinkHistory(const TDoc& doc) {
    const int32_t last = std::min(doc.LinkHistoryIndex, int32_t(doc.LinkHistory.size()) - 1);
    for (int32_t i = last; i >= 0; --i)
        if (InTable(doc, doc.LinkHistory[size_t(i)])) return true;
    return false;
}

bool CanGoForwardInLinkHistory(const TDoc& doc) {
    // The lower bound of 0 keeps the conversion to size_t from turning a negative index into a
    // huge one.
    for (size_t i = size_t(std::max(doc.LinkHistoryIndex + 1, 0)); i < doc.LinkHistory.size(); ++i)
        if (InTable(doc, doc.LinkHistory[i])) return true;
    return false;
}

// Builds the address just as HyperlinksToUrl does, so a link converted there no longer counts as
// showing other text. The comparison is exact, and a link without an address gives false.
bool HyperlinkShowsOtherText(TDoc& doc, const TField& field) {
    TFragment range;
    if (!InTable(doc, &field) || !FindFieldRange(doc, field, range)) return false;
    std::string target, location, tooltip;
    ParseHyperlinkField(field.Instruction, target, location, tooltip);
    std::string address = target;
    if (!location.empty()) address += "#" + location;
    return !address.empty() && GetRangeText(doc, range) != address;
}

void InstallHyperlinkWorkers() {
    // The arguments are untyped pointers: first the instruction, which is required, then an
    // optional display text, both std::string. They are only read during the call.
    SetOperationWorker(okMakeHyperlink, {[](TDoc& doc, TOperationArgs a) {
                                             if (a.empty() || !a[0]) return false;
                                             const std::string* display =
                                                 a.size() > 1 ? static_cast<const std::string*>(a[1]) : nullptr;
                                             InsertHyperlink(doc, *static_cast<const std::string*>(a[0]),
                                                             display ? *display : std::string());
                                             return true;
                                         },
                                         {},
                                         {}});
    SetOperationWorker(okRemoveHyperlink, {[](TDoc& doc, TOperationArgs a) {
                                               TField* f = !a.empty() ? static_cast<TField*>(a[0]) : nullptr;
                                               if (!f) f = HyperlinkAt(doc, doc.Caret);
                                               // Link ranges exclude their end, so a caret behind a
                                               // selected link finds nothing. The start of the
                                               // first selected fragment is then tried.
                                               if (!f && HasSelection(doc)) f = HyperlinkAt(doc, doc.Selection->Items(0).Start);
                                               if (!f || !InTable(doc, f)) return false;
                                               const TDocPos caret = doc.Caret;
                                               RemoveHyperlink(doc, *f);
                                               doc.PostActions->Caret = caret;
                                               MergePostActions(doc);
                                               return true;
                                           },
                                           {},
                                           {}});
    // Returns a list by value: the caller's when one is passed, else the links in the selection or
    // at the caret. The workers below capture this helper by copy because they outlive this
    // function.
    auto listOf = [](TDoc& doc, TOperationArgs a) {
        if (!a.empty() && a[0]) return *static_cast<const std::vector<TField*>*>(a[0]);
        return SelectedHyperlinks(doc);
    };
    SetOperationWorker(okDeactivateHyperlinks, {[listOf](TDoc& doc, TOperationArgs a) {
                                                    DeactivateHyperlinks(doc, listOf(doc, a));
                                                    return true;
                                                },
                                                {},
                                                {}});
    SetOperationWorker(okHyperlinksToUrl, {[listOf](TDoc& doc, TOperationArgs a) {
                                               HyperlinksToUrl(doc, listOf(doc, a));
                                               return true;
                                           },
                                           {},
                                           {}});
}
