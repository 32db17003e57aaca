/*
 * Routes commands on fields, dates, bookmarks, notes and hyperlinks from one entry point,
 * ExecuteFieldsCommand, to the code that carries them out. It tries the command dialogs first,
 * then the services registered by command id, then the bookmark sort order; these also run without
 * a document. After that a document is required, and the field-list commands get their turn before
 * the switch at the end. Many edits are packed as an array of pointers and handed to
 * ExecuteOperation. Stepping through notes or bookmarks relies on a field table rebuilt just
 * before.
 */
#include "app/commands/CommandEditFields.h"

#include "app/core/Shell.h"
#include "dialogs/fields/DateTimeDlg.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/core/CommandIds.h"
#include "app/documents/DocDispatcher.h"
#include "app/save/SaveCommands.h"
#include "document/layout/Caret.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldTypes.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/fields/FieldTable.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/structure/Bookmarks.h"
#include "editing/structure/Hyperlinks.h"
#include "editing/structure/Notes.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CharTables.h"
#include "foundation/text/CodePages.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/StrEditForm.h"
#include "foundation/text/DateFormats.h"
#include "foundation/text/ShellOpen.h"
#include "foundation/ui/UiServices.h"
#include "editing/operations/Typing.h"
#include "document/model/FieldInstruction.h"

namespace {

// Keyed by command id. SetEditCommandService keeps empty functions out, so an entry found here can
// be called.
std::map<int32_t, TEditCommandService>& Services() {
    static std::map<int32_t, TEditCommandService> services;
    return services;
}

// The commands that open a dialog, a window or a service of their own.
constexpr int32_t ServiceIds[] = {
    3680, 3700,              // Save Selection As, Save Picture As
    4530, 4532, 4533,        // the bookmark panel
    4536,
    4930,                    // Field properties
    5100,                    // addresses
    5200, 5205, 5210, 5212, 5213,  // the clip library
};

// The commands whose dialog is a member of the command-dialog table (the
// table greys them while the member is empty); true when `id` is one.
bool RunCommandDialog(TDoc* doc, int32_t id) {
    const TCommandDialogs& d = CommandDialogs();
    // An empty dialog or a missing document makes the call do nothing, but RunCommandDialog still
    // reports the id as its own, which ends the dispatch.
    auto withDoc = [doc](const std::function<bool(TDoc&)>& dialog) {
        if (dialog && doc) dialog(*doc);
    };
    auto plain = [](const std::function<void()>& dialog) {
        if (dialog) dialog();
    };
    switch (id) {
    case cmEditInsertDateTime: withDoc(d.ExecuteDateTimeDialog); return true;
    case cmEditInsertSymbol: plain(d.ShowInsertSymbolWindow); return true;
    case cmEditInsertField: withDoc(d.ExecuteFieldDialog); return true;
    case cmEditGoTo: plain(d.ShowGoToWindow); return true;
    case cmHyperlinkInsert: case cmHyperlinkEdit: withDoc(d.ExecuteHyperlinkDialog); return true;
    case cmTocInsert: withDoc(d.ExecuteTOCDialog); return true;
    case cmNoteOptions: withDoc(d.ExecuteFootnoteDialog); return true;
    case cmEditAddressBooks: plain(d.ShowAddressBooksDialog); return true;
    case cmClipLibraryOptions: plain(d.ExecuteClipLibraryOptionsDialog); return true;
    default: return false;
    }
}

void InsertFieldOfType(TDoc& doc, uint8_t type) {
    // The empty instruction means that the field is inserted without switches.
    std::string instruction;
    void* args[] = {&type, &instruction};
    ExecuteOperation(doc, okInsertField, args);
}

// Insert File: every chosen file, or the first one only when it fills
// every fragment of a multiple selection.
void InsertFilesCommand(TDoc& doc) {
    const auto& dialog = CommandHooks().OpenDocumentDialog;
    if (!dialog) return;
    std::vector<std::string> files;
    int32_t format = 7;
    if (!dialog(files, format, nullptr) || files.empty()) return;
    // Several files would otherwise compete for the same fragments.
    if (doc.Selection->Count() > 1 && Options.Edit.ReplaceSel) files.resize(1);
    for (const std::string& file : files) Shell().InsertFileContent(doc, file);
    Shell().UpdateDocCaptions();
}

// A footnote or endnote at the caret; inside a note the caret goes to
// its reference instead.
void InsertNoteCommand(TDoc& doc, int32_t story) {
    // In a note no new note is made: the command only leads back to the reference, and returns
    // even when none can be found.
    if (InNoteStory(doc)) {
        const TField* note = FieldAt(doc, doc.Caret, nullptr, {}, AnyFieldType, fkNoteText);
        TFragment range{};
        if (note && note->Reference && GetFieldRange(doc, *note->Reference, range))
            GoTo(doc, range.Start.Par, range.Start.Offset, scfCollapse, 0);
        return;
    }
    TInsertNoteParams params;
    params.Story = story;
    void* args[] = {&params};
    ExecuteOperation(doc, okInsertNote, args);
}

// Update Fields: the selection, else the main text and the notes.
void UpdateFieldsCommand(TDoc& doc) {
    if (HasSelection(doc)) {
        // RefreshFields gets either the selection or a range; the other argument is null.
        RefreshFields(doc, doc.Selection.get(), nullptr);
        return;
    }
    TFragment range{};
    TextAndNotesRange(doc, range);
    RefreshFields(doc, nullptr, &range);
}

// Indexed by the case option; entry 0 stands for no switch and is never written out.
constexpr const char* CaseSwitches[5] = {"", "Upper", "Lower", "FirstCap", "Caps"};

TDateTimeFormatInfo& DateFormats() {
    // Stands in while the options hold no formats. Being static, it can be returned by reference,
    // and changes made to it last as long as the program runs.
    static TDateTimeFormatInfo fallback;
    return Options.DateTimeFormats ? *Options.DateTimeFormats : fallback;
}

// The field instruction of a date or time picture: the picture switch with
// the picture quoted, then the case switch when one is chosen.
}  // namespace

std::string DateFieldInstruction(const std::string& picture, uint8_t caseOption) {
    // With picture "yyyy" and case option 2 the result is \@ "yyyy" \* Lower, provided the
    // escaping leaves the picture as it is. Option 0, or one above 4, ends it after the closing
    // quote.
    std::string instruction = "\\@ \"" + EscapeFieldArgument(picture) + "\"";
    if (caseOption >= 1 && caseOption <= 4) instruction += std::string(" \\* ") + CaseSwitches[caseOption];
    return instruction;
}

namespace {

// Date (3540), Time (3560) and the drop-down's formats (4260-4300): the
// language at the caret chooses the pictures; the settings choose a field
// or the text of now.
void InsertDateTime(TDoc& doc, int32_t id) {
    // Language, formats and picture belong together: the index found below has a meaning only
    // within this language's list.
    const uint32_t lang = uint32_t(LanguageAt(doc, doc.Caret.Par, doc.Caret.Offset));
    TDateTimeFormatInfo& formats = DateFormats();
    const TLangDateTimeFormatInfo& info = formats.LangInfo(lang);
    // The drop-down's ids count up from 4260, so id 4262 is picture 2.
    const int32_t index = id == cmEditInsertDate   ? info.DefDateFmt
                          : id == cmEditInsertTime ? info.DefTimeFmt
                                                   : id - 4260;
    const std::string picture = info.Picture(index);
    // An index without a picture inserts nothing and plays no sound.
    if (picture.empty()) return;
    // A stored value above 4 has no case switch and is treated as 0.
    const uint8_t caseOption = formats.LastUsedDateTimeCaseFormat <= 4 ? formats.LastUsedDateTimeCaseFormat : 0;
    // The same insertion as the Date and Time dialog's.
    InsertDateTimeValue(doc, lang, index, picture, caseOption);
    PlayEvent(2460);
}

// New bookmark: a name proposed from the selection, asked for, checked,
// and the bookmark made around the selection.
void NewBookmarkCommand(TDoc& doc) {
    TFragment range{doc.Caret, doc.Caret};
    if (HasSelection(doc)) doc.Selection->Bounds(range);
    std::string name = ProposeBookmarkName(doc, range);
    // StrEditMaxLength is a global of the prompt. It is set back to 0 before the result is looked
    // at, so that cancelling does not leave the limit of 40 to the next prompt.
    StrEditMaxLength = 40;
    const bool ok = EditString(name, "New bookmark", [&doc](const std::string& text) { return BookmarkNameCheck(doc, text); });
    StrEditMaxLength = 0;
    if (!ok) return;
    // BookmarkNameCheck replaces spaces only in its own copy, so the accepted text is converted
    // again: "my mark" is stored as "my_mark".
    std::replace(name.begin(), name.end(), ' ', '_');
    TField* made = nullptr;
    void* args[] = {&name, &made};
    ExecuteOperation(doc, okInsertBookmark, args);
    // Brings the new bookmark into the field table before the user interface is updated.
    RebuildFieldTable(doc);
    Shell().UpdateUI();
}

bool Less(const TDocPos& a, const TDocPos& b) { return a.Par < b.Par || (a.Par == b.Par && a.Offset < b.Offset); }

// Previous/next footnote or endnote (5067-5070) and "go to" (5065, 5066):
// outside the note story the caret steps between reference marks; inside
// it, between note texts.
void GoToNote(TDoc& doc, int32_t id) {
    const int32_t story =
        id == cmNoteGoToFootnote || id == cmNotePreviousFootnote || id == cmNoteNextFootnote ? stFootnotes : stEndnotes;
    const std::vector<TField*> texts = ListNoteTexts(doc, story);
    if (texts.empty()) return;
    // Being in the other note story counts as outside: with the caret in an endnote, the footnote
    // commands work on footnote reference marks.
    const bool inStory = doc.StoryOf(doc.Caret.Par) == story;
    const bool forward = id == cmNoteNextFootnote || id == cmNoteNextEndnote;
    // The previous and next commands have the ids from 5067 up; the two "go to" commands lie
    // below.
    const bool step = id >= 5067;
    struct TNote {
        TFragment Text{};
        TFragment Reference{};
    };
    std::vector<TNote> notes;
    for (TField* t : texts) {
        TNote n;
        // Notes lacking a text range or a reference range are dropped, so the code below can use
        // both without testing.
        if (!GetFieldRange(doc, *t, n.Text)) continue;
        if (!t->Reference || !GetFieldRange(doc, *t->Reference, n.Reference)) continue;
        notes.push_back(n);
    }
    if (notes.empty()) return;
    std::sort(notes.begin(), notes.end(),
              [](const TNote& a, const TNote& b) { return Less(a.Reference.Start, b.Reference.Start); });
    const TDocPos caret = doc.Caret;
    int32_t current = -1;
    if (inStory) {
        // The end of a note's text still belongs to it, so a caret behind its last character is in
        // that note.
        for (size_t i = 0; i < notes.size(); ++i)
            if (!Less(caret, notes[i].Text.Start) && !Less(notes[i].Text.End, caret)) current = int32_t(i);
    } else {
        // Here the end is excluded: for a mark covering 7 to 8, a caret at 7 is on it and one at 8
        // is past it.
        for (size_t i = 0; i < notes.size(); ++i)
            if (!Less(caret, notes[i].Reference.Start) && Less(caret, notes[i].Reference.End)) current = int32_t(i);
    }
    // This is already the answer for "go to" when the caret is in a note or on a mark.
    int32_t target = current;
    if (step || current < 0) {
        // Takes the first note that starts after the caret. With marks at 10, 20 and 30 and the
        // caret at 25, that is 30.
        if (forward || (!step && current < 0)) {
            target = -1;
            for (size_t i = 0; i < notes.size(); ++i) {
                const TDocPos& at = inStory ? notes[i].Text.Start : notes[i].Reference.Start;
                if (Less(caret, at) && int32_t(i) != current) {
                    target = int32_t(i);
                    break;
                }
            }
            // A "go to" from behind the last note settles for that last note, whereas a step
            // forward finds nothing and the caret stays.
            if (target < 0 && !step) target = int32_t(notes.size()) - 1;
        } else {
            // From a known note the previous one is simply one index lower, and the first gives
            // -1, which ends the command below. Otherwise the nearest note starting before the
            // caret is taken: with marks at 10, 20 and 30 and the caret at 25, that is 20.
            target = current >= 0 ? current - 1 : -1;
            if (current < 0)
                for (size_t i = notes.size(); i-- > 0;) {
                    const TDocPos& at = inStory ? notes[i].Text.Start : notes[i].Reference.Start;
                    if (Less(at, caret)) {
                        target = int32_t(i);
                        break;
                    }
                }
        }
    }
    if (target < 0 || target >= int32_t(notes.size())) return;
    // Steps stay on the caret's side, mark to mark or text to text, while "go to" crosses over
    // from mark to text or back.
    const bool toReference = step ? !inStory : inStory;
    const TDocPos to = toReference ? notes[size_t(target)].Reference.Start : notes[size_t(target)].Text.Start;
    GoTo(doc, to.Par, to.Offset, scfCollapse, 0);
    ScrollCaretIntoView(doc, 0);
}

}  // namespace

// Passing an empty service removes the entry. ExecuteFieldsCommand looks into the map only for ids
// listed in ServiceIds, so a service under another id is not called from there.
void SetEditCommandService(int32_t id, TEditCommandService service) {
    if (service) Services()[id] = std::move(service);
    else Services().erase(id);
}

bool IsServiceCommand(int32_t id) { return std::find(std::begin(ServiceIds), std::end(ServiceIds), id) != std::end(ServiceIds); }

bool HasEditCommandService(int32_t id) { return Services().count(id) != 0; }

// Tells the user the reason itself and returns false, so the prompt calling it needs no message of
// its own. The text is passed as typed and not altered.
bool BookmarkNameCheck(TDoc& doc, const std::string& text) {
    if (text.empty()) {
        ShowInfo("Please specify a name for the bookmark.");
        return false;
    }
    std::string name = text;
    // Done before the test of characters, so that a space, which is turned into an underscore
    // anyway, is not refused.
    std::replace(name.begin(), name.end(), ' ', '_');
    for (const char ch : name) {
        // The cast keeps bytes above 127 from becoming negative table indexes where char is
        // signed.
        const uint8_t c = uint8_t(ch);
        if (c == '_') continue;
        if (CharClassTables[ccWordSeparators][c] || c == '"' || c == '\\' || c == '{' || c == '}') {
            ShowInfo("Sorry but bookmark names cannot contain the following character:\r\r" + std::string(1, ch));
            return false;
        }
    }
    // The name cannot be empty here, having passed the first test. "2nd" is refused, while "v2"
    // passes.
    if (name[0] >= '0' && name[0] <= '9') {
        ShowInfo("Sorry but bookmark names must begin with a letter.");
        return false;
    }
    // A bookmark made or removed since the last rebuild would otherwise be missed or wrongly
    // found.
    RebuildFieldTable(doc);
    if (FindBookmark(doc, name)) {
        Shell().UpdateUI();
        ShowInfo("Bookmark \"" + name + "\" already exists. Please choose another name.");
        return false;
    }
    return true;
}

void EditClipFile(const std::string& path) {
    // A file that is already open is brought forward instead of being opened a second time.
    if (TDoc* open = Shell().FindDocByFileName(path, true)) {
        Shell().ActivateDocument(open);
        return;
    }
    if (IsDocumentFileName(path)) {
        Shell().OpenFile(path);
        return;
    }
    // Pictures and anything else: the desktop's handler, asked about
    // first whenever the file could run something.
    OpenUrlOrFile(path, false);
}

bool ExecuteFieldsCommand(TDoc* doc, int32_t id) {
    if (RunCommandDialog(doc, id)) return true;
    if (IsServiceCommand(id)) {
        auto it = Services().find(id);
        // The service receives the document pointer as it is, null included. A listed id without a
        // service does nothing but still counts as handled.
        if (it != Services().end()) it->second(doc);
        return true;
    }
    if (id == cmBookmarkSortByName || id == cmBookmarkSortByLocation) {
        // The setting is the distance between the two ids, so sorting by name is stored as 0.
        Options.Internal.BkmkSort = uint8_t(id - cmBookmarkSortByName);
        // The sort order is one setting for all documents, so every open one has to sort its field
        // table again, not just the current one.
        for (TDoc* open : Shell().Docs())
            if (open) open->SetFlag(dfFieldTableNeedsSort, true);
        Shell().RequestUpdateUI();
        return true;
    }
    // Everything from here on dereferences the document; without one the command is reported as
    // not handled.
    if (!doc) return false;
    if (ExecuteFieldListCommand(*doc, id)) return true;
    switch (id) {
    case cmEditInsertDate:
    case cmEditInsertTime:
        InsertDateTime(*doc, id);
        return true;
    case cmEditInsertPageNumber: InsertFieldOfType(*doc, ftPage); return true;
    case cmEditInsertPageCount: InsertFieldOfType(*doc, ftNumPages); return true;
    case cmEditInsertFile: InsertFilesCommand(*doc); return true;
    case cmClipLibraryAdd: DocAddToClipLibrary(*doc); return true;
    case cmBookmarkPrevious: RebuildFieldTable(*doc); GoToPreviousBookmark(*doc); return true;
    case cmBookmarkNext: RebuildFieldTable(*doc); GoToNextBookmark(*doc); return true;
    case cmHyperlinkDeactivate: {
        void* args[] = {nullptr};
        ExecuteOperation(*doc, okDeactivateHyperlinks, args);
        return true;
    }
    case cmHyperlinkConvertToUrl: {
        void* args[] = {nullptr};
        ExecuteOperation(*doc, okHyperlinksToUrl, args);
        return true;
    }
    case cmBookmarkNew: NewBookmarkCommand(*doc); return true;
    case cmHyperlinkBack: LinkHistoryBack(*doc); return true;
    case cmHyperlinkForward: LinkHistoryForward(*doc); return true;
    case cmEditUpdateFields: UpdateFieldsCommand(*doc); return true;
    case cmNoteInsertFootnote: InsertNoteCommand(*doc, stFootnotes); return true;
    case cmNoteInsertEndnote: InsertNoteCommand(*doc, stEndnotes); return true;
    case cmNoteGoToFootnote: case cmNoteGoToEndnote: case cmNotePreviousFootnote: case cmNoteNextFootnote:
    case cmNotePreviousEndnote: case cmNoteNextEndnote:
        // GoToNote does not rebuild the table itself, so this has to come first for its note list
        // and ranges to be current.
        RebuildFieldTable(*doc);
        GoToNote(*doc, id);
        return true;
    default:
        // The drop-down's formats are a range of ids, not named cases: 4260 to 4300 give the
        // pictures 0 to 40.
        if (id >= 4260 && id <= 4300) {
            InsertDateTime(*doc, id);
            return true;
        }
        return false;
    }
}
