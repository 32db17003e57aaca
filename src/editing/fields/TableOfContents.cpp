/*
 * Builds a table of contents from the heading paragraphs and takes one apart again. Insertion
 * deletes a table found at the position, walks down the headings and types one paragraph per
 * heading in front of them, with a hyperlink and a page reference field set over it. Finally it
 * wraps the whole in a TOC field and a bookmark. Each typed paragraph pushes the remaining
 * headings down, so scan index and scan end are corrected along the way. Page numbers are typed as
 * "?" and get their values from a later field update.
 */
#include "editing/fields/TableOfContents.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "document/model/TextAccess.h"
#include "document/undo/Operation.h"
#include "document/undo/StructureSubOperations.h"
#include "document/undo/SubOperation.h"
#include "editing/fields/FieldState.h"
#include "editing/fields/FieldTable.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/FormatParagraph.h"
#include "editing/operations/Typing.h"
#include "editing/structure/Bookmarks.h"
#include "editing/structure/FieldMarks.h"
#include "editing/styles/StyleApplication.h"
#include "foundation/Managers.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"
#include "platform/text/CodePages.h"

namespace {

constexpr int32_t kTocTitleType = 91;
constexpr int32_t kFirstTocType = 19;       // TOC n = heading type + 18
// Counts positions in the heading's text; the list label in front of it is not included.
constexpr int32_t kEntryTextLimit = 256;

TTocHooks gHooks;

using field_detail::Pos;

// The result -1 for a missing paragraph or style lies below both the heading types and the TOC
// types, so the callers' range tests reject it without a case of their own.
int32_t StyleTypeOf(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    const TStyle* s = p && doc.Styles ? doc.Styles->Style(p->Format[paStyle]) : nullptr;
    return s ? s->BuiltInType : -1;
}

int32_t StyleOfType(const TDoc& doc, int32_t type) { return doc.Styles ? doc.Styles->FindByType(type) : -1; }

// Types text at pos as UTF-16 with the keyboard's language left alone;
// returns the caret after it.
TDocPos TypeAt(TDoc& doc, const TDocPos& pos, const std::u16string& text, bool marksByCaller = false) {
    TMemory m;
    // InsertText gets raw bytes, so the size is in bytes: the two characters "?" and paragraph end
    // make 4.
    m.Append(text.data(), int32_t(text.size() * sizeof(char16_t)));
    doc.PushFlag(dfKeyboardLanguageOff);
    if (marksByCaller) doc.PushFlag(dfFieldMarksByCaller);
    const TDocPos after = InsertText(doc, m, pos, ifWideText);
    // The number popped must match the flags pushed above: two when the caller looks after the
    // field marks, otherwise one.
    doc.PopFlags(marksByCaller ? 2 : 1);
    return after;
}

void SetParagraphStyle(TDoc& doc, int32_t par, int32_t style) {
    // A style missing from the list arrives here as -1, and the paragraph keeps the style it has.
    if (style < 0) return;
    TFragment r;
    MakeFragment(par, 0, par, 0, r);
    ApplyStyle(doc, nullptr, &r, nullptr, nullptr, true, style);
}

// The heading's text as an entry shows it: breaks and tabs as spaces (none
// at the start), note marks, pictures and optional hyphens left out.
std::u16string EntryText(TDoc& doc, int32_t h) {
    const TPar* par = doc.Par(h);
    // The number of a numbered heading is not part of its text bytes, so the label is put in
    // front.
    std::u16string out = par->GetListLabelText();
    // Size counts the paragraph end, which must not get into the entry. A heading of 300
    // characters has Size 301 and gives min(300, 256) = 256.
    const int32_t count = std::min(par->Text.Size - 1, kEntryTextLimit);
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t c = par->Text.Data[k];
        switch (c) {
        case scColumnBreak: case scLineBreak: case scPageBreak: case scTab:
            if (k > 0) out += u' ';
            break;
        case scNoteMark: case scPicture: case scOleObject: case scOptionalHyphen: case scSectionBreak: break;
        case scNonBreakingSpace: out += char16_t(0xA0); break;
        case scNonBreakingHyphen: out += char16_t(0x2011); break;
        case scEmDash: out += char16_t(0x2014); break;
        case scEnDash: out += char16_t(0x2013); break;
        case scEnSpace: case scEmSpace: case scQuarterEmSpace: out += u' '; break;
        // Remaining control codes become a space. scUnicodeChar is exempt because it stands for a
        // character that CharAt has to read.
        default: out += c < 32 && c != scUnicodeChar ? u' ' : CharAt(doc, h, k); break;
        }
    }
    return out;
}

// The first bookmark whose start mark is in the paragraph.
TField* BookmarkStartingIn(TDoc& doc, int32_t par) {
    for (TField* f : FieldsByPosition(doc))
        if (f->Kind == fkBookmark && f->Range.Start.Par == par) return f;
    return nullptr;
}

// The field is allocated with new and not owned here; callers in this code pass it straight to
// InsertFieldMarks and keep no pointer.
TField* NewField(uint8_t kind, uint8_t type, std::string instruction) {
    auto* f = new TField;
    f->Kind = kind;
    f->Type = type;
    f->Instruction = std::move(instruction);
    return f;
}

// The heading's bookmark, made over its text (after leading breaks) when it has none.
std::string HeadingBookmark(TDoc& doc, int32_t h) {
    // A bookmark already starting in the heading is reused, so a rebuilt table links to the same
    // name and two tables can share it.
    if (TField* b = BookmarkStartingIn(doc, h)) return b->Instruction;
    const TPar* par = doc.Par(h);
    int32_t start = 0;
    while (start < par->Text.Size - 1 && par->Text.Data[start] >= 2 && par->Text.Data[start] <= 8) ++start;
    TFragment text;
    // The range leaves out the paragraph end. One leading break and five letters give Size 7,
    // start 1 and end 6. A numbered heading without text has Size 1 and gets an empty range at 0.
    MakeFragment(h, start, h, std::max(par->Text.Size - 1, start), text);
    const std::string name = ProposeBookmarkName(doc, text);
    InsertFieldMarks(doc, NewField(fkBookmark, 0, name), text.Start, text.End);
    return name;
}

// The text width the page numbers align to: the first column's when the
// section has several.
int32_t TableTextWidth(TDoc& doc, int32_t par) {
    TSection* s = doc.SectionOf(par);
    // A width of 0 makes SetRightTabs leave the paragraphs as they are.
    if (!s) return 0;
    if (s->Format.ColumnCount > 1) {
        TColumnRect r{};
        s->ColumnGeometry(0, r);
        return r.Width;
    }
    // From the margins: the stored width is refreshed only when a view lays
    // the section out, and a document without one (the dialog's sample)
    // would keep another page's.
    const TPageParams& p = s->PageParams;
    return std::max(0, p.Width - p.LeftMargin - p.RightMargin);
}

// Gives each paragraph from first to last a single right tab stop at width. A stop is packed into
// 32 bits: position in the low 24, alignment in the next 4 (2 is right), leader in the top 4.
// Width 9000 with leader 1 gives 0x12002328.
void SetRightTabs(TDoc& doc, int32_t first, int32_t last, int32_t width, int32_t leader) {
    if (!TabManager || width <= 0) return;
    for (int32_t p = first; p <= last; ++p) {
        const TPar* par = doc.Par(p);
        const TTabTable* own = TabManager->Table(par->Format[paTabTable]);
        int32_t l = leader;
        // A negative leader means none was chosen: the paragraph's last own stop supplies it, or 1
        // when there is no stop.
        if (l < 0) l = own && own->Count() > 0 ? int32_t(uint32_t((*own)[own->Count() - 1]) >> 28) : 1;
        if (own && own->Count() == 1) {
            const uint32_t stop = uint32_t((*own)[0]);
            // A paragraph whose one stop is right-aligned, has this leader and lies at or beyond
            // the width is left alone, which avoids a needless formatting step.
            if (((stop >> 24) & 15) == 2 && int32_t(stop & 0xFFFFFF) >= width && int32_t(stop >> 28) == l) continue;
        }
        TTabTable table;
        table.Add(int32_t(uint32_t(width) | 2u << 24 | uint32_t(l & 15) << 28));
        TParFormat format;
        // With the other values NotSet, the formatting touches nothing but the tab table.
        std::fill(std::begin(format.Values), std::end(format.Values), NotSet);
        format[paTabTable] = TabManager->InternTable(table);
        TFragment r;
        MakeFragment(p, 0, p, 0, r);
        FormatParagraphs(doc, nullptr, &r, format);
    }
}

// The plain name comes first, then numbers from 2: with the base name and "_2" taken, the result
// ends in "_3".
std::string FreeTableBookmarkName(TDoc& doc) {
    const std::string base = "_Table_Of_Contents";
    if (!BookmarkExists(doc, base)) return base;
    for (int32_t n = 2;; ++n)
        if (!BookmarkExists(doc, base + "_" + std::to_string(n))) return base + "_" + std::to_string(n);
}

// Options of an old table taken from its text: right-aligned numbers when
// its first entry has a right tab stop and a tab, numbers when it holds a page reference.
void OptionsFromOldTable(TDoc& doc, const TFragment& table, TGenerateTOC_Options& options) {
    // Stays false when no entry paragraph is found or the first one has no right stop or no tab
    // character. Title paragraphs are passed over, and the loop ends after the first entry.
    options.RightAlign = false;
    for (int32_t p = table.Start.Par; p <= table.End.Par; ++p) {
        const int32_t type = StyleTypeOf(doc, p);
        if (type < kFirstTocType || type > kFirstTocType + 8) continue;
        const TPar* par = doc.Par(p);
        const TTabTable* tabs = TabManager ? TabManager->Table(par->Format[paTabTable]) : nullptr;
        const bool hasTab = std::find(par->Text.Data, par->Text.Data + par->Text.Size, uint8_t(scTab)) !=
                            par->Text.Data + par->Text.Size;
        if (tabs && hasTab)
            for (int i = 0; i < tabs->Count(); ++i)
                if (((uint32_t((*tabs)[i]) >> 24) & 15) == 2) {
                    options.RightAlign = true;
                    options.TabLeader = int8_t(uint32_t((*tabs)[i]) >> 28);
                }
        break;
    }
    options.PageNum = false;
    for (TField* f : FieldsByPosition(doc))
        if (f->Kind == fkField && f->Type == ftPageRef && DocPosInFragment(f->Range.Start, table)) options.PageNum = true;
}

// Redefines the TOC styles from the old table's paragraphs, so manual
// formatting of the title and the entries survives an update.
void KeepManualFormatting(TDoc& doc, const TFragment& table) {
    std::vector<int32_t> done;
    TCompoundFragment saved;
    // The style is redefined from what is selected, so selection and caret are moved onto sample
    // paragraphs and put back at the end; repainting is off meanwhile to keep this out of sight.
    saved.Assign(*doc.Selection);
    const TDocPos caret = doc.Caret;
    doc.PushFlag(dfNoSelectionRepaint);
    for (int32_t p = table.Start.Par; p <= table.End.Par; ++p) {
        const int32_t type = StyleTypeOf(doc, p);
        const bool title = type == kTocTitleType;
        if (!title && (type < kFirstTocType || type > kFirstTocType + 8)) continue;
        // The first paragraph of a style decides its new definition; later ones with other
        // formatting are ignored.
        if (std::find(done.begin(), done.end(), type) != done.end()) continue;
        done.push_back(type);
        // The lower of 1 and the paragraph length keeps the sample range inside a paragraph that
        // has no characters.
        doc.Selection->SetSingle(p, 0, p, title ? 0 : std::min(1, ParLength(doc, p)));
        doc.Caret = Pos(p, 0);
        UpdateStyle(doc, doc.Par(p)->Format[paStyle]);
    }
    doc.PopFlag();
    doc.Selection->Assign(saved);
    doc.Caret = caret;
}

// The styles a source offers for import: all of them for the style source,
// else TOC Title and TOC 1 .. TOC levels.
std::vector<int32_t> StylesToImport(const TStyleList& source, bool all, int32_t levels) {
    // Holds indexes into the source list, not style types. With 3 levels the types 91 and 19 to 21
    // qualify.
    std::vector<int32_t> out;
    for (int i = 0; i < source.Count(); ++i) {
        const int32_t t = source[i].BuiltInType;
        if (all || t == kTocTitleType || (t >= kFirstTocType && t < kFirstTocType + levels)) out.push_back(i);
    }
    return out;
}

int32_t EffectiveLeftIndent(TStyle& style) {
    TParFormat pars;
    GetEffectiveStyleFormat(style, nullptr, &pars, 0);
    return pars[paLeftIndent] == NotSet ? 0 : pars[paLeftIndent];
}

// Makes the TOC styles still missing from the built-in definitions; true when any was made.
bool AddMissingTocStyles(TStyleList& list, int32_t levels) {
    bool added = false;
    const TStyleList* builtIn = StyleManager ? &StyleManager->DefaultList() : nullptr;
    auto builtInStyle = [&](int32_t type) -> const TStyle* {
        const int i = builtIn ? builtIn->FindByType(type) : -1;
        return i >= 0 ? &(*builtIn)[i] : nullptr;
    };
    auto named = [&](int32_t type) -> TStyle& {
        TStyle& s = list.Add();
        s.Name = BuiltInStyleName(type);
        s.DisplayName = BuiltInStyleDisplayName(type);
        s.BuiltInType = type;
        added = true;
        return s;
    };
    if (list.FindByType(kTocTitleType) < 0) {
        TStyle& s = named(kTocTitleType);
        if (const TStyle* b = builtInStyle(kTocTitleType)) {
            // Just the formats are copied from the built-in style. BasedOn and Next are indexes
            // into its own list and would point at unrelated styles here.
            s.CharFormat = b->CharFormat;
            s.ParFormat = b->ParFormat;
        }
        s.BasedOn = -1;
        s.Next = -1;
    }
    for (int32_t n = 1; n <= levels; ++n) {
        const int32_t type = kFirstTocType + n - 1;
        if (list.FindByType(type) >= 0) continue;
        const int prev = n >= 2 ? list.FindByType(type - 1) : -1;
        const int normal = list.FindByName("Normal");
        int32_t indent = 0;
        TStyle* before = prev >= 0 ? &list[prev] : nullptr;
        // Each level is indented 240 more than the one above it. With "Normal" at 0 and no TOC
        // styles present, levels 1 to 3 get 0, 240 and 480.
        if (before) indent = EffectiveLeftIndent(*before) + 240;
        else if (normal >= 0) indent = EffectiveLeftIndent(list[normal]) + 240 * (n - 1);
        TStyle& s = named(type);
        if (before) {
            s.BasedOn = before->BasedOn;
            s.CharFormat = before->CharFormat;
            s.ParFormat = before->ParFormat;
            s.Next = before->Next;
        } else {
            s.BasedOn = normal >= 0 ? normal : -1;
            s.Next = -1;
        }
        // Must come after the copy above, which brings the indent of the previous level along.
        s.ParFormat[paLeftIndent] = indent;
    }
    for (int i = 0; i < list.Count(); ++i) {
        // A style's paStyle has to equal its own index, which added styles do not have yet. TOC
        // styles without a Next get themselves as the following style.
        list[i].ParFormat[paStyle] = i;
        if (list[i].Next < 0 && list[i].BuiltInType >= kFirstTocType && list[i].BuiltInType < kFirstTocType + 9)
            list[i].Next = i;
    }
    return added;
}

TFragment TableRange(TDoc& doc, TField& toc) {
    TFragment r{};
    GetFieldRange(doc, toc, r);
    return r;
}

}  // namespace

void SetTocHooks(const TTocHooks& hooks) { gHooks = hooks; }

TField* TableOfContentsAt(TDoc& doc, const TDocPos& pos) {
    // Stepping back one character lets a caret right behind a table still find it. At offset 0 the
    // position itself is tested.
    TDocPos before = pos;
    before.Offset = std::max(before.Offset - 1, 0);
    return FieldAt(doc, before, nullptr, {}, ftToc, fkField);
}

void ApplyDocumentTemplate(TDoc& doc, TDoc* styleSource, TDoc* tocTemplate, const TTocRequest& request,
                           TDoc* defaultTemplate) {
    if (!doc.Styles) return;
    // All changes go into a copy of the style list. The document gets it through FormatStyleList
    // at the end, and if nothing changed the copy is dropped without a step.
    auto copy = std::make_unique<TStyleList>(&doc);
    copy->Assign(*doc.Styles);
    bool changed = false;
    const int32_t levels = std::clamp(request.Options.Levels, 1, 9);
    // The order matters. The style source comes first, the table template may then replace TOC
    // styles it brought, and the default template just fills gaps. During an update no source
    // replaces, so styles already in the document keep their definitions.
    struct TSource {
        TDoc* Doc;
        bool All;
        bool Replace;
    } sources[] = {
        {styleSource, true, !request.Update},
        {tocTemplate, false, !request.Update},
        {defaultTemplate, false, false},
    };
    for (const TSource& s : sources) {
        if (!s.Doc || s.Doc == &doc || !s.Doc->Styles) continue;
        TImportStylesInfo info;
        info.Source = s.Doc->Styles.get();
        info.Mode = s.Replace ? 1 : 0;
        for (int32_t i : StylesToImport(*s.Doc->Styles, s.All, levels)) {
            const TStyle& st = (*s.Doc->Styles)[i];
            // The name is looked up in the copy, not in the document, so styles brought by an
            // earlier source count as present.
            if (s.Replace || copy->FindByName(st.Name) < 0) info.Selected.push_back(i);
        }
        info.OnlySelected = true;
        if (info.Selected.empty()) continue;
        if (copy->ImportStyles(info, false) && (!info.Added.empty() || !info.Replaced.empty())) changed = true;
    }
    if (changed) {
        // Imported styles naming a list that is not one of this document's lose it.
        for (int i = 0; i < copy->Count(); ++i) {
            int32_t& list = (*copy)[i].ParFormat[paList];
            // List numbers are 1-based and 0 means no list: with 3 lists, 1 to 3 stay and 4
            // becomes 0.
            if (list != 0 && list != NotSet && (list < 0 || size_t(list) > doc.Lists.size())) list = 0;
        }
    }
    // Runs after the imports so that built-in definitions are used just for styles no source
    // supplied.
    if (AddMissingTocStyles(*copy, levels)) changed = true;
    if (!changed) return;
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->Styles = std::move(copy);
    FormatStyleList(doc, nullptr, nullptr, std::move(info));
}

void RemoveTableOfContents(TDoc& doc, TField& toc) {
    // The range has to be taken before RemoveField, since it is what the links and page references
    // are found by afterwards.
    const TFragment table = TableRange(doc, toc);
    RemoveField(doc, toc);
    // The matching fields are gathered before any is converted, because the conversion changes the
    // fields being walked through.
    std::vector<TField*> inside;
    for (TField* f : FieldsByPosition(doc))
        if (f->Kind == fkField && (f->Type == ftPageRef || f->Type == ftHyperlink) &&
            CompareDocPos(f->Range.Start, table.Start) >= 0 && CompareDocPos(f->Range.Start, table.End) < 0)
            inside.push_back(f);
    FieldsToText(doc, inside);
}

int32_t InsertTableOfContents(TDoc& doc, TTocRequest& request) {
    RebuildFieldTable(doc);
    TGenerateTOC_Options& options = request.Options;
    TDocPos pos = HasSelection(doc) ? doc.Selection->Items(0).Start : doc.Caret;
    // A table is built in the main text alone; elsewhere 0 is returned before anything is changed.
    if (doc.StoryOf(pos.Par) != stMain) return 0;
    std::string oldInstruction;
    bool oldFound = false;
    if (TField* old = TableOfContentsAt(doc, pos)) {
        oldFound = true;
        const TFragment table = TableRange(doc, *old);
        oldInstruction = old->Instruction;
        if (request.Update) {
            // Formatting and options are read from the old paragraphs, so this has to precede
            // their deletion. What the text shows is read last and overrides the alignment and
            // page number settings parsed from the instruction.
            KeepManualFormatting(doc, table);
            ParseTocField(oldInstruction, options);
            OptionsFromOldTable(doc, table, options);
        }
        // The old table's text goes; its fields and bookmark go with it.
        const int32_t first = table.Start.Par, last = std::max(table.End.Par, first);
        DeleteText(doc, nullptr, Pos(first, 0), Pos(last, ParLength(doc, last)), 0);
        // The old position may lie in deleted text, so the table's first paragraph takes its place
        // as the start of the scan.
        pos = Pos(first, 0);
    }
    // Done after the old instruction is parsed, since that can bring a level count of its own.
    options.Levels = std::clamp(options.Levels, 1, 9);

    // The headings from the position down, to the end of the main text or
    // to the next table of contents.
    int32_t scanEnd = doc.StoryEnd(stMain);
    for (TField* f : FieldsByPosition(doc))
        if (f->Kind == fkField && f->Type == ftToc && f->Range.Start.Par > pos.Par) {
            // The end is inclusive, hence the paragraph before the next table. Fields come in text
            // order, so the first match is the nearest one.
            scanEnd = std::min(scanEnd, f->Range.Start.Par - 1);
            break;
        }

    int32_t count = 0;
    int32_t tableStart = pos.Par;
    int32_t entry = -1;  // the empty paragraph at the end of the table
    int32_t added = 0;  // paragraphs the table added in front of the headings still to scan
    // The end is recomputed with each pass because it moves down with the paragraphs added.
    // Without that the last headings would be missed.
    for (int32_t h = pos.Par; h <= scanEnd + added; ++h) {
        const int32_t type = StyleTypeOf(doc, h);
        if (type < 1 || type > options.Levels) continue;
        const TPar* hp = doc.Par(h);
        // An empty heading gives no entry unless it is numbered, in which case its label serves as
        // the text.
        if (hp->Text.Size <= 1 && !hp->IsNumbered()) continue;
        // Styles and the table's paragraph are prepared at the first usable heading, so a scan
        // that finds none adds neither.
        if (entry < 0) {
            TDoc* tocTemplate = !options.Template.empty() && !request.Update && gHooks.TemplateDoc
                                    ? gHooks.TemplateDoc(options.Template)
                                    : nullptr;
            TDoc* defaultTemplate = gHooks.DefaultTemplateDoc ? gHooks.DefaultTemplateDoc(doc) : nullptr;
            ApplyDocumentTemplate(doc, request.StyleSource, tocTemplate, request, defaultTemplate);
            // A paragraph for the table in front of the position's paragraph;
            // the marks at that paragraph's start stay with it.
            const int32_t at = pos.Par;
            // Read after the styles were applied, as it is an index into the list now in use.
            // Typing the paragraph end can change the style of the paragraph pushed down, so it is
            // compared and set again below.
            const int32_t ownStyle = doc.Par(at)->Format[paStyle];
            DetachFieldMarks(doc, Pos(at, 0), Pos(at, 0), false);
            TypeAt(doc, Pos(at, 0), u"\r", true);
            // The new paragraph may have taken over a heading's style from the split; index 0
            // replaces it, so the empty paragraph behind the table is not left as a heading.
            SetParagraphStyle(doc, at, 0);
            if (doc.Par(at + 1)->Format[paStyle] != ownStyle) SetParagraphStyle(doc, at + 1, ownStyle);
            ReattachFieldMarks(doc, Pos(at + 1, 0), Pos(at + 1, 0));
            // The heading just found has moved down by one. With the position and the first
            // heading at 5, the new paragraph is 5 and the heading 6; after its entry is typed the
            // heading is 7 and the empty paragraph 6.
            ++h;
            ++added;
            entry = at;
            tableStart = at;
            if (options.ShowTitle) {
                TypeAt(doc, Pos(entry, 0), platform::BytesToUtf16(options.Title, 1252) + u"\r");
                SetParagraphStyle(doc, entry, StyleOfType(doc, kTocTitleType));
                ++entry;
                ++h;
                ++added;
                // The title is counted too, so a title and four headings return 5.
                ++count;
            }
        }
        // The entry: the heading's text, then its page number, linked to its bookmark.
        const std::string name = HeadingBookmark(doc, h);
        std::u16string text = EntryText(doc, h);
        if (options.PageNum) text += std::u16string(options.RightAlign ? u"\t" : u" ") + u"?";
        text += u"\r";
        TypeAt(doc, Pos(entry, 0), text);
        // The paragraph end is not counted. "Intro", a tab and "?" give a paragraph length of 8
        // and an entryLength of 7, so the page reference covers 6 to 7, just the "?".
        const int32_t entryLength = ParLength(doc, entry) - 1;
        if (options.PageNum) {
            const TDocPos q = Pos(entry, entryLength - 1);
            InsertFieldMarks(doc, NewField(fkField, ftPageRef, "PAGEREF " + name), q, Pos(entry, entryLength));
        }
        // Set after the page reference and over the whole entry, so the link encloses it.
        InsertFieldMarks(doc, NewField(fkField, ftHyperlink, BuildHyperlinkField("", name, "")), Pos(entry, 0),
                         Pos(entry, entryLength));
        // Heading type 2 maps to 19 + 2 - 1 = 20, the type of TOC 2.
        SetParagraphStyle(doc, entry, StyleOfType(doc, kFirstTocType + type - 1));
        ++count;
        ++entry;
        ++h;
        ++added;
    }
    if (count == 0) return 0;

    // At this point entry is the empty paragraph behind the table, so the last table paragraph is
    // the one before it.
    const int32_t tableLast = entry - 1;
    TFragment table;
    MakeFragment(tableStart, 0, tableLast, std::max(ParLength(doc, tableLast) - 1, 0), table);
    // The resets have to precede the tab stops, which are set directly on the paragraphs and could
    // otherwise be lost.
    ResetFormat(doc, nullptr, &table, 0);
    ResetFormat(doc, nullptr, &table, 1);
    if (options.PageNum && options.RightAlign)
        SetRightTabs(doc, tableStart, tableLast, TableTextWidth(doc, tableStart), options.TabLeader);
    TGenerateTOC_Options built = options;
    // An update keeps the old instruction word for word instead of building one from the options
    // that were read.
    const std::string instruction = request.Update && oldFound ? oldInstruction : BuildTocField(built);
    InsertFieldMarks(doc, NewField(fkField, ftToc, instruction), table.Start, table.End);
    // When an old table was replaced, the empty paragraph is taken out again; otherwise each
    // update would leave one more behind the table. The last paragraph of the main text is kept.
    if (oldFound && doc.Par(entry) && ParLength(doc, entry) == 1 && entry < doc.StoryEnd(stMain))
        DeleteText(doc, nullptr, Pos(entry, 0), Pos(entry, 1), 0);
    InsertFieldMarks(doc, NewField(fkBookmark, 0, FreeTableBookmarkName(doc)), table.Start, table.End);
    doc.Selection->Reset();
    doc.PostActions->Selection->Reset();
    // Set in the document and in the post actions alike, so that finishing the operation does not
    // bring back an older caret. The follow-up relies on it to find the new table.
    doc.Caret = table.End;
    doc.PostActions->Caret = table.End;
    MergePostActions(doc);
    return count;
}
