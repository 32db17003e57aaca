#include "editing/structure/InsertFile.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocHost.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/Refresh.h"
#include "document/undo/SectionSubOperations.h"
#include "document/undo/SubOperation.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/lists/ListOperations.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/FormatPage.h"
#include "editing/operations/FormatParagraph.h"
#include "editing/operations/Typing.h"
#include "editing/structure/DocCopy.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/Sections.h"
#include "foundation/graphics/FontTableLink.h"
#include "foundation/storage/DocFormatNumbers.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/Seams.h"

namespace {
TInsertFileHooks gInsertHooks;

constexpr uint8_t kInsertFileKind = 18;  // "insert file"
constexpr uint8_t kInsertClipKind = 58;  // "Insert Clip"

bool InsertingClip() { return gInsertHooks.InsertingClip && gInsertHooks.InsertingClip(); }

// The format an inserted clip takes so that it reads as part of the text
// it went into: the size and language of the text there, and its values
// for every attribute the clip leaves at the default. The font follows the
// text's when both are of one character set, and that is no symbol set
// (a symbol clip would show other characters), unless the clip keeps its
// font. Mixed attributes of the clip stay as they are.
TCharFormat AdaptedClipFormat(const TCharFormat& clip, const TCharFormat& typing, bool keepFont) {
    TCharFormat f = clip;
    for (int i = 0; i < CharAttributeCount; ++i)
        if (i != caFont && clip[i] != NotSet && clip[i] == DefaultCharFormat[i]) f[i] = typing[i];
    f[caSize] = typing[caSize];
    f[caLanguage] = typing[caLanguage];
    f[caFont] = clip[caFont];
    if (!keepFont && clip[caFont] != NotSet && typing[caFont] != NotSet) {
        const int32_t set = CharsetOfEntry(clip[caFont]);
        if (set == CharsetOfEntry(typing[caFont]) && set != SymbolCharset) f[caFont] = typing[caFont];
    }
    return f;
}

// The paragraph format inserted clip paragraphs take: the clip's own, with
// the insertion paragraph's where the clip's is the default. Indents go as
// a pair, and so do line spacing and its kind, taken from the insertion
// paragraph when the clip sets them apart from the default. Style and tab
// stops are the clip's paragraphs' own and stay.
TParFormat AdaptedClipParFormat(const TParFormat& clip, const TParFormat& here) {
    TParFormat f = clip;
    f[paStyle] = NotSet;
    f[paTabTable] = NotSet;
    auto differs = [&](int a) { return clip[a] != NotSet && clip[a] != DefaultParFormat[a]; };
    for (const auto& pair : {std::pair{paFirstIndent, paLeftIndent}, std::pair{paLineSpacing, paLineSpacingMultiple}}) {
        if (differs(pair.first) || differs(pair.second)) {
            f[pair.first] = here[pair.first];
            f[pair.second] = here[pair.second];
        }
    }
    for (int i = 0; i < ParAttributeCount; ++i) {
        if (i == paStyle || i == paTabTable || i == paFirstIndent || i == paLeftIndent || i == paLineSpacing ||
            i == paLineSpacingMultiple)
            continue;
        if (clip[i] != NotSet && clip[i] == DefaultParFormat[i]) f[i] = here[i];
    }
    return f;
}

// The open document of that name, when the file should come from it: not
// while a header or footer is edited or a clip inserted.
TDoc* OpenSource(const TDoc& doc, const std::string& fileName) {
    if (fileName.empty() || doc.EditedHeaderFooter || InsertingClip()) return nullptr;
    for (TDoc* open : GetDocHost().OpenDocs())
        if (open && open->FileName == fileName) return open;
    return nullptr;
}
// The document's only section takes a source's section setup, each part
// as a step of the open operation.
void TakeSectionSetup(TDoc& doc, const TSectionSetup& setup) {
    const TSectionFormatting& f = setup.Formatting;
    const TFragment all{TDocPos{0, 0, 0, 0}, TDocPos{0, std::max(ParLength(doc, 0) - 1, 0), 0, 0}};
    FormatSections(doc, nullptr, &all, f.Format);
    ChangePageParams(doc, f.PageParams, all);
    auto headers = std::make_unique<TChangeSectHeadersOperation>(doc, *doc.Sections.front(), f.HeaderFooter);
    headers->Redo();
    AddSubOperation(doc, std::move(headers));
    FormatNotes(doc, all, f.FootnoteOptions, f.EndnoteOptions, setup.FootnoteRef, setup.EndnoteRef);
}
}  // namespace

bool RunInsertion(TDoc& doc, uint8_t kind, const std::function<void()>& work) {
    doc.BeginChange();
    doc.SetFlag(dfCommitted, false);
    auto op = std::make_unique<TOperation>(doc, kind);
    const size_t openDepth = doc.OpenOperations.size();
    BeginOperation(doc, op.get());
    try {
        work();
    } catch (const std::exception& e) {
        // Whatever went in goes out again: the document stays as it was.
        while (doc.OpenOperations.size() > openDepth) doc.OpenOperations.pop_back();
        BeginOperation(doc, nullptr);
        op->Rollback();
        EndOperationScope(doc);
        op.reset();
        MergePostActions(doc);
        RefreshAfterChangeNow(doc);
        doc.EndChange();
        ShowError(std::string("The operation could not be completed:\r") + e.what() +
                  "\rThe document has not been changed.");
        return false;
    }
    EndOperationScope(doc);
    bool committed = false;
    if (!op->IsEmpty() && !doc.Flag(dfNoWindow)) {
        op->SaveFieldResultsAfter();
        RefreshAfterChangeNow(doc);
        CommitOperation(doc, std::move(op));
        doc.SetFlag(dfCommitted, true);
        doc.SetFlag(dfPristine, false);
        doc.SetFlag(dfFieldTableDirty, true);
        committed = true;
    }
    op.reset();
    doc.EndChange();
    return committed;
}

TDocPos InsertionPoint(TDoc& doc) {
    TDocPos at = doc.Caret;
    if (HasSelection(doc)) {
        TFragment bounds;
        doc.Selection->Bounds(bounds);
        if (Options.Edit.ReplaceSel) {
            TDocPos caret = bounds.Start;
            DeleteRange(doc, bounds.Start, bounds.End, ifBackward, &caret);
            at = caret;
        } else {
            at = bounds.End;
        }
    }
    at.Offset = std::clamp(at.Offset, 0, std::max(ParLength(doc, at.Par) - 1, 0));
    return at;
}

void SetInsertFileHooks(const TInsertFileHooks& hooks) { gInsertHooks = hooks; }
const TInsertFileHooks& GetInsertFileHooks() { return gInsertHooks; }

bool InsertFile(TDoc& doc, const std::string& fileName, int32_t format) {
    const TDocCopyHooks& copy = GetDocCopyHooks();
    if (!copy.LoadFile) return false;
    const bool clip = InsertingClip();
    const int32_t story = doc.StoryOf(doc.Caret.Par);

    TDoc* open = OpenSource(doc, fileName);
    // With several fragments replaced, the file goes into each of them,
    // the last first so that the earlier ones stay where they are.
    std::vector<TFragment> targets;
    if (HasSelection(doc) && doc.Selection->Count() >= 2 && Options.Edit.ReplaceSel && open != &doc) {
        for (int32_t i = 0; i < doc.Selection->Count(); ++i) targets.push_back(doc.Selection->Items(i));
        std::sort(targets.begin(), targets.end(), [](const TFragment& a, const TFragment& b) {
            return a.Start.Par != b.Start.Par ? a.Start.Par > b.Start.Par : a.Start.Offset > b.Start.Offset;
        });
    }

    // The source is read before anything changes (once for each target,
    // as each insertion takes its copy's fields and sections): a file that
    // cannot be read leaves the document and its undo list as they were.
    std::vector<std::unique_ptr<TDoc>> sources;
    for (size_t n = 0; n < std::max<size_t>(targets.size(), 1); ++n) {
        auto hidden = std::make_unique<TDoc>(true);
        if (story != stMain || doc.EditedHeaderFooter) hidden->SetFlag(dfLoadIntoSubStory, true);
        bool loaded = false;
        if (open && copy.WriteWhole && copy.LoadRtf) {
            std::string rtf;
            loaded = copy.WriteWhole(*open, rtf) && copy.LoadRtf(*hidden, rtf);
        } else {
            loaded = copy.LoadFile(*hidden, fileName, format);
        }
        if (!loaded) return false;
        sources.push_back(std::move(hidden));
    }

    bool inserted = false;
    auto insertOnce = [&](TDoc& source, bool smartSpaces) {
        std::vector<TField*> adopted;
        TBroughtNotes notes;
        TMemory content;
        int32_t breaks = 0;
        if (source.Format == dfmtText) {
            // Plain text is typed: it takes the format at the insertion
            // point, and the language typed text takes here.
            TMemory text;
            PlainTextOfDocument(source, text);
            if (!text.Size) return;
            const TDocPos at = InsertionPoint(doc);
            UpdateFormatState(doc, at, true);
            const TCharFormat typing = doc.TypingFormat;
            if (doc.DefaultLanguage) doc.TypingFormat[caLanguage] = doc.DefaultLanguage;
            doc.PushFlag(dfInPaste);
            InsertText(doc, text, at, ifWideText);
            doc.PopFlag();
            doc.TypingFormat = typing;
            inserted = true;
            return;
        }
        TBroughtNotes* withNotes = story == stMain && !doc.EditedHeaderFooter ? &notes : nullptr;
        // A file inserted into an empty document brings its page and
        // section setup, when it holds that setup whole.
        TSectionSetup setup;
        const bool empty = doc.ParCount() == 1 && ParLength(doc, 0) <= 1 && doc.Sections.size() == 1;
        TSectionSetup* wanted = withNotes && empty && !clip ? &setup : nullptr;
        if (!InsertDocument(doc, source, false, content, breaks, adopted, false, withNotes, true, wanted)) {
            for (TField* f : adopted) DropFieldSlot(doc, f);
            return;
        }
        if (setup.Taken) TakeSectionSetup(doc, setup);
        const TDocPos at = InsertionPoint(doc);
        UpdateFormatState(doc, at, true);
        if (!adopted.empty()) AddSubOperation(doc, std::make_unique<TKeepFieldsOperation>(doc, adopted));
        uint16_t flags = 0;
        if (smartSpaces) flags |= ifSmartSpaces;
        doc.PushFlag(dfInPaste);
        const TCharFormat typing = doc.TypingFormat;
        const TParFormat here = doc.Par(at.Par)->Format;
        const TDocPos end = InsertContent(doc, content, at, flags, doc.StoryOf(at.Par), breaks);
        if (doc.DefaultLanguage && (at.Par != end.Par || at.Offset != end.Offset)) {
            // The language this document gives the text it takes in.
            TCharFormat language;
            for (int i = 0; i < CharAttributeCount; ++i) language[i] = NotSet;
            language[caLanguage] = doc.DefaultLanguage;
            TFragment range{at, end};
            if (range.End.Offset == 0 && range.End.Par > range.Start.Par) {
                --range.End.Par;
                range.End.Offset = std::max(ParLength(doc, range.End.Par) - 1, 0);
            }
            FormatFont(doc, nullptr, &range, language, 0);
        }
        if (clip && !(gInsertHooks.KeepClipFormats && gInsertHooks.KeepClipFormats())) {
            TFragment whole, range{at, end};
            MainTextRange(source, whole);
            TCharFormat common{};
            RangeCharFormat(source, whole, common, false);
            // A caret at a paragraph's start ends the one before.
            if (range.End.Offset == 0 && range.End.Par > range.Start.Par) {
                --range.End.Par;
                range.End.Offset = std::max(ParLength(doc, range.End.Par) - 1, 0);
            }
            const TCharFormat adapted =
                AdaptedClipFormat(common, typing, gInsertHooks.KeepClipFont && gInsertHooks.KeepClipFont());
            if (range.Start.Par != range.End.Par || range.Start.Offset != range.End.Offset)
                FormatFont(doc, nullptr, &range, adapted, 0);
            if (at.Par != end.Par) {
                TParFormat common{};
                RangeParFormat(source, whole, common, false);
                FormatParagraphs(doc, nullptr, &range, AdaptedClipParFormat(common, here));
            }
        }
        if (withNotes) InsertBroughtNotes(doc, notes);
        const TFragment range{at, end};
        MergeInsertedLists(doc, &range);
        doc.PopFlag();
        inserted = true;
    };
    RunInsertion(doc, clip ? kInsertClipKind : kInsertFileKind, [&] {
        if (targets.empty()) {
            insertOnce(*sources[0], Options.Edit.WiseCutPaste && !clip);
            return;
        }
        const TOperationHooks& ops = GetOperationHooks();
        if (ops.ProgressStart)
            ops.ProgressStart(int32_t(targets.size()),
                              std::string("Performing ") + (clip ? "Insert Clip" : "insert file") + " ...");
        for (size_t n = 0; n < targets.size(); ++n) {
            const TFragment& t = targets[n];
            doc.Selection->Reset();
            doc.Selection->SetSingle(t.Start.Par, t.Start.Offset, t.End.Par, t.End.Offset);
            doc.Caret = t.End;
            insertOnce(*sources[n], false);
            if (ops.ProgressStep) ops.ProgressStep();
        }
        if (ops.ProgressEnd) ops.ProgressEnd();
    });
    if (inserted && clip && doc.Flag(dfCommitted)) {
        // The clip's fields show what they stand for here: the fields of
        // the story it went into are updated, as a step undone with it.
        const int32_t now = doc.StoryOf(doc.Caret.Par);
        const int32_t first = doc.StoryStart(now);
        const int32_t last = first + doc.StoryParCount[now] - 1;
        if (last >= first) {
            TFragment range{TDocPos{first, 0, 0, 0}, TDocPos{last, std::max(ParLength(doc, last) - 1, 0), 0, 0}};
            TFieldTypeSet types = AutoUpdatedFieldTypes();
            void* args[] = {nullptr, &range, &types};
            SetCaptionOverride(doc, kInsertClipKind);
            ExecuteOperation(doc, okUpdateFields, args);
            SetCaptionOverride(doc, 255);
            if (doc.Flag(dfCommitted)) LinkLastOperation(doc);
        }
    }
    if (inserted && !clip && gInsertHooks.FileInserted) gInsertHooks.FileInserted(fileName);
    return inserted;
}

// What the program's start fills here.
DECLARE_SEAM("TInsertFileHooks.InsertingClip", gInsertHooks.InsertingClip);
DECLARE_SEAM("TInsertFileHooks.FileInserted", gInsertHooks.FileInserted);
DECLARE_SEAM("TInsertFileHooks.PictureInserted", gInsertHooks.PictureInserted);
DECLARE_SEAM("TInsertFileHooks.KeepClipFont", gInsertHooks.KeepClipFont);
DECLARE_SEAM("TInsertFileHooks.KeepClipFormats", gInsertHooks.KeepClipFormats);
