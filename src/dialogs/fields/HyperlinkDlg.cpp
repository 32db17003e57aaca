/*
 * Builds and runs the dialog that inserts, edits or removes a hyperlink, then applies the answer
 * to the document. The form's constructor finds the link at hand or a likely target near the
 * caret, and moves the document's selection so that it covers the text to be linked. OK goes
 * through AcceptTarget, which checks the typed target and splits it at "#" into target and
 * bookmark before the form may close. ExecuteHyperlinkDialog then reads the form's results and
 * runs the matching operation, or collapses a selection the dialog made when the user cancels.
 */
#include "dialogs/fields/HyperlinkDlg.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "dialogs/BookmarkDlg.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "document/model/TextAccess.h"
#include "document/model/Words.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/fields/FieldTable.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/UrlUtils.h"
#include "foundation/ui/MessageBox.h"
#include "platform/text/CodePages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

namespace {

// The form's constructor looks at this once to enable the button for other documents, so services
// have to be set before the dialog is built.
THyperlinkDlgServices g_services;
THyperlinkShownHook g_shown;

constexpr uint8_t kMissingBookmarkMessage = 32;  // optional message: link to a bookmark that is not there
constexpr uint8_t kHyperlinkUndoCaption = 46;

// The result is UTF-8, so its size counts bytes and not characters.
std::string RangeText(TDoc& doc, const TFragment& range) {
    return platform::Utf16ToUtf8(GetFragmentWideText(doc, range, false));
}

// Selects the range with the caret at its end (the anchor at its start).
void SelectWithCaret(TDoc& doc, const TDocPos& start, const TDocPos& end) {
    // Select takes the end as offset first and paragraph second, the reverse of the start. With
    // equal start and end the function leaves a plain caret, which the cancel path relies on.
    Select(doc, start.Par, start.Offset, 0, end.Offset, end.Par);
    TSelectionState& state = SelectionStateOf(doc);
    state.AnchorPar = start.Par;
    state.AnchorOffset = start.Offset;
    doc.Caret.Par = end.Par;
    doc.Caret.Offset = end.Offset;
}

// The cast matters because isxdigit is undefined for negative values, and bytes of non-ASCII UTF-8
// text are negative where char is signed.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The extension after the text's last ".": short, or one the AutoCorrect
// list knows as a file's.
bool LooksLikeFileName(const std::string& text) {
    // "notes.doc" gives "doc" and passes by length alone; "notes." gives an empty extension and
    // fails. Longer ones must be in the list, and "DOCX" is looked up as "docx", so only
    // lower-case entries can match.
    const size_t dot = text.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = text.substr(dot + 1);
    if (!ext.empty() && ext.size() <= 3) return true;
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::vector<std::string>& known = OptionsHolder().FileExts;
    return !ext.empty() && std::find(known.begin(), known.end(), ext) != known.end();
}

}  // namespace

// The order of the steps counts: the controls come first, then the search for a link, which may
// change the selection, and last the text box, which is filled from whatever is selected by then.
THyperlinkForm::THyperlinkForm(Component* owner, TDoc& doc, TField* edited) : TStdDlgForm(owner), doc_(doc) {
    Name = "HyperlinkForm";
    SetHelpContext(8150);
    SetPosition(poScreenCenter);
    Label* textLbl = Place<Label>(this, this, 12, 12, 120, 16);
    textLbl->SetText("&Text to display:");
    TextEdt = Place<Edit>(this, this, 132, 9, 336, 21);
    textLbl->SetFocusControl(TextEdt);
    Label* tipLbl = Place<Label>(this, this, 12, 40, 120, 16);
    tipLbl->SetText("&ScreenTip:");
    TipEdt = Place<Edit>(this, this, 132, 37, 336, 21);
    tipLbl->SetFocusControl(TipEdt);
    Label* urlLbl = Place<Label>(this, this, 12, 72, 456, 32);
    urlLbl->SetAutoSize(false);
    urlLbl->SetWordWrap(true);
    urlLbl->SetBounds(12, 72, 456, 32);
    urlLbl->SetText("Enter the name of the &file, bookmark, or Internet address to create a hyperlink to:");
    URLEdt = Place<Edit>(this, this, 12, 106, 456, 21);
    urlLbl->SetFocusControl(URLEdt);
    Label* note = Place<Label>(this, this, 12, 138, 240, 64);
    note->SetAutoSize(false);
    note->SetWordWrap(true);
    note->SetBounds(12, 138, 240, 64);
    note->SetText("Or use the right-hand buttons to choose a file or document bookmark to create a hyperlink to.");
    FileBtn = Place<Button>(this, this, 264, 136, 204, 24);
    FileBtn->SetText("&File...");
    FileBtn->OnClick = [this](Component*) { ChooseFileBtnClick(); };
    BookmarkBtn = Place<Button>(this, this, 264, 166, 204, 24);
    BookmarkBtn->SetText("&Bookmark from the active document...");
    BookmarkBtn->OnClick = [this](Component*) { BookmarkBtnClick(); };
    Bookmark2Btn = Place<Button>(this, this, 264, 196, 204, 24);
    Bookmark2Btn->SetText("Book&mark from another document...");
    Bookmark2Btn->OnClick = [this](Component*) { Bookmark2BtnClick(); };
    Bookmark2Btn->SetEnabled(bool(g_services.ChooseBookmarkInOtherDocument));
    RelPathChkBx = Place<CheckBox>(this, this, 12, 232, 300, 20);
    RelPathChkBx->SetText("S&uggest relative file paths");
    RelPathChkBx->SetChecked(Options.Internal.InsHLink_RelPaths);
    // The option changes at the click, so it keeps its new value even when the dialog is
    // cancelled. RelativeToDocument reads it when a file is chosen; a target already in the box is
    // not converted.
    RelPathChkBx->OnClick = [this](Component*) { Options.Internal.InsHLink_RelPaths = RelPathChkBx->Checked(); };
    RmvBtn = Place<Button>(this, this, 12, 266, 110, 24);
    RmvBtn->SetText("&Deactivate");
    RmvBtn->OnClick = [this](Component*) { RmvBtnClick(); };

    // The link to edit: the one given, else the innermost at the caret.
    const int32_t fragments = doc.Selection ? doc.Selection->Count() : 0;
    // A link whose range cannot be found is dropped, and the dialog then works as an insertion.
    // The caret is searched only when no link was given and there is exactly one selection
    // fragment.
    TFragment linkRange{};
    if (edited) {
        if (!GetFieldRange(doc, *edited, linkRange)) edited = nullptr;
    } else if (fragments == 1) {
        edited = FieldAtCaret(doc, &linkRange, ftHyperlink);
        if (edited && !GetFieldRange(doc, *edited, linkRange)) edited = nullptr;
    }
    edited_ = edited;
    // Must be read before any SelectWithCaret below, since it tells the cancel path whether the
    // selection was the user's or the dialog's.
    hadSelection_ = HasSelection(doc);
    if (edited_) {
        SetText("Edit Hyperlink");
        // With the whole link selected, the block further down reads the link's visible text as if
        // the user had selected it.
        SelectWithCaret(doc, linkRange.Start, linkRange.End);
        std::string target, location, tip;
        ParseHyperlinkField(edited_->Instruction, target, location, tip);
        TipEdt->SetText(tip);
        // Target and bookmark are joined the way AcceptTarget splits them: an empty target with
        // location "Intro" shows as "#Intro".
        URLEdt->SetText(location.empty() ? target : target + "#" + location);
    } else {
        SetText("Insert Hyperlink");
        RmvBtn->SetVisible(false);
        if (fragments == 1 && HasSelection(doc)) {
            // The paragraph's end stays out of the link.
            TFragment f = doc.Selection->Items(0);
            const TPar* par = doc.Par(f.End.Par);
            if (par && f.End.Offset >= par->Text.Size && f.End.Offset > 0 &&
                CompareDocPos(f.Start, f.End) < 0) {
                // With a Text.Size of 6, an end offset of 6 becomes 5. If the selection started at
                // 5 it is now empty, which is why HasSelection is asked again below.
                --f.End.Offset;
                SelectWithCaret(doc, f.Start, f.End);
            }
        }
        if (fragments == 1) {
            // A web or mail address, else a file path, at the selection's
            // start or the caret fills the target.
            const bool selected = HasSelection(doc);
            const TDocPos at = selected ? doc.Selection->Items(0).Start : doc.Caret;
            // The address test comes first; the file path is tried only when it finds nothing,
            // shown by a length of zero or less.
            TDocSpan token = LinkTokenAt(doc, at);
            if (token.Length <= 0) token = FilePathAt(doc, at);
            if (token.Length > 0) {
                // Without a selection the token found gets selected, so it becomes both the target
                // and the displayed text.
                if (!selected) {
                    TFragment f;
                    SpanToFragment(token, f);
                    SelectWithCaret(doc, f.Start, f.End);
                    URLEdt->SetText(RangeText(doc, f));
                } else if (CompareDocPos(doc.Selection->Items(0).Start, token.Pos) == 0) {
                    URLEdt->SetText(RangeText(doc, doc.Selection->Items(0)));
                }
            }
        }
    }
    if (HasSelection(doc)) {
        // Has to precede the test for mixed formats, which reads SelCharFormat.
        UpdateSelectionFormat(doc);
        const TFragment f = doc.Selection->Items(0);
        // Objects, fields, tabs, paragraph ends or mixed formats cannot be
        // typed in the box: the selection itself stays the link's text.
        locked_ = doc.Selection->Count() != 1 || f.Start.Par != f.End.Par || RangeContainsControlChar(doc, f) ||
                  CharFormatHasUnset(SelectionStateOf(doc).SelCharFormat);
        if (locked_) {
            TextEdt->SetText(LockedSelectionText);
            TextEdt->SetEnabled(false);
            TextEdt->SetColor(clBtnFace);
        } else {
            // Kept for comparison after OK: the link's text is replaced only if the box then holds
            // something else.
            shownText_ = RangeText(doc, f);
            TextEdt->SetText(shownText_);
            if (edited_) {
                std::string target, location, tip;
                ParseHyperlinkField(edited_->Instruction, target, location, tip);
                // A link that shows its own target gets an empty box, which AcceptTarget fills
                // from the new target. Changing "a.doc" to "b.doc" therefore changes the visible
                // text too, while an unchanged "a.doc" equals shownText_ and replaces nothing.
                if (shownText_ == target) TextEdt->SetText("");
            }
        }
    }
    RebuildFieldTable(doc);
    BookmarkBtn->SetEnabled(!BookmarkNameList(doc).empty());

    SetClientSize(480, 340);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    SetActiveControl(URLEdt);
}

// Returns the path unchanged when the option is off or the document has no file name to be
// relative to.
std::string THyperlinkForm::RelativeToDocument(const std::string& path) const {
    if (!Options.Internal.InsHLink_RelPaths || doc_.FileName.empty()) return path;
    const std::filesystem::path folder = std::filesystem::path(doc_.FileName).parent_path();
    // Works on the path text alone, without touching the disk. From a document in "/docs/a",
    // "/docs/b/y.doc" becomes "../b/y.doc". The result is empty when no relative form exists, as
    // between two drives, and the full path is kept.
    const std::filesystem::path rel = std::filesystem::path(path).lexically_relative(folder);
    return rel.empty() ? path : rel.string();
}

void THyperlinkForm::ChooseFileBtnClick() {
    OpenDialog dialog(this);
    dialog.Title = "Link to File";
    dialog.Filter = "All Files (*.*)|*.*";
    dialog.Options |= ofPathMustExist | ofFileMustExist;
    if (!doc_.FileName.empty()) dialog.InitialDir = std::filesystem::path(doc_.FileName).parent_path().string();
    if (!dialog.Execute() || dialog.FileName.empty()) return;
    URLEdt->SetText(RelativeToDocument(dialog.FileName));
}

void THyperlinkForm::BookmarkBtnClick() {
    std::string name;
    // The leading "#" marks a bookmark of this document for AcceptTarget.
    if (ExecuteBookmarkDialog(doc_, name)) URLEdt->SetText("#" + name);
}

void THyperlinkForm::Bookmark2BtnClick() {
    if (!g_services.ChooseBookmarkInOtherDocument) return;
    std::string file, bookmark;
    if (g_services.ChooseBookmarkInOtherDocument(file, bookmark))
        URLEdt->SetText(RelativeToDocument(file) + "#" + bookmark);
}

// Sets the modal result directly, so AcceptTarget is not run and an empty or odd target cannot
// hold up the removal. Removed is what tells this result from an ordinary OK.
void THyperlinkForm::RmvBtnClick() {
    if (!edited_) return;
    Removed = true;
    SetModalResult(kModalOk);
}

// Returns true only after Instruction and DisplayText are set. Any refusal returns false, and the
// user must press OK again, which repeats all the checks.
bool THyperlinkForm::AcceptTarget() {
    auto stay = [this] {
        if (URLEdt->CanFocus()) URLEdt->SetFocus();
        return false;
    };
    std::string text = URLEdt->GetText();
    if (text.empty()) {
        ShowInfo("Please specify the file or Web page name you want to associate your hyperlink with.");
        return stay();
    }
    // Only a bookmark of this document is looked up; one named after a file, as in "a.doc#Intro",
    // is accepted without a check.
    if (text[0] == '#' && !BookmarkExists(doc_, text.substr(1))) {
        const uint16_t answer = ShowOptionalMessage(
            "The \"" + text.substr(1) +
                "\" bookmark could not be found in this document.\r\rClick \"Yes\" if you still want to create a "
                "hyperlink to this non-existent bookmark.\r\rClick \"No\" to choose a target from the existing "
                "bookmarks.",
            mkConfirmation, kMissingBookmarkMessage);
        if (answer == mrCancel) return stay();
        // "No" opens the bookmark list but still refuses this OK, so that the user sees the newly
        // chosen target before confirming it.
        if (answer == mrNo) {
            stay();
            BookmarkBtnClick();
            return false;
        }
    }
    // An empty display text falls back to the target, without the leading "#": "#Intro" shows as
    // "Intro". A locked box is left alone because it holds only a placeholder.
    if (!locked_ && TextEdt->GetText().empty()) TextEdt->SetText(text[0] == '#' ? text.substr(1) : text);
    std::string target = text, location;
    // The search starts at 1 because a leading "#" is handled apart. "a.doc#Intro" splits into
    // "a.doc" and "Intro"; "#Intro" gives an empty target, meaning this document.
    const size_t hash = text.find('#', 1);
    if (hash != std::string::npos || text[0] == '#') {
        const size_t at = text[0] == '#' ? 0 : hash;
        // The file name test sees the whole text, "#" included. "plan#2.doc" ends in "doc" and
        // brings up the question, since it would split into "plan" and "2.doc". In "a.doc#Intro"
        // the part after the dot is "doc#Intro", too long to pass as a short extension.
        if (at > 0 && !LooksLikeUrl(text) && LooksLikeFileName(text)) {
            const std::string before = text.substr(0, at), after = text.substr(at + 1);
            if (ShowMessageBox("This hyperlink targets what looks like a filename. The target name contains the "
                               "character \"#\" which is reserved by hyperlinks to flag bookmarks. Accordingly, any "
                               "string of text following this \"#\" will be treated by Velmoria as a bookmark within "
                               "a document.\r\rIs it your intention to create a hyperlink to a bookmark named \"" +
                                   after + "\" within a document called \"" + before + "\"?",
                               mkConfirmation, mbYes | mbNo) != mrYes)
                return stay();
        }
        location = text.substr(at + 1);
        target = text.substr(0, at);
    }
    if (!LooksLikeUrl(target)) {
        // From the end: the last "%" with two hexadecimal digits after it.
        for (size_t i = target.size(); i-- > 0;) {
            // The length test comes before the digits are read, so a "%" in the last two places is
            // skipped without reading past the end. In "my%20file.doc" the match is "%20", which
            // the message quotes.
            if (target[i] != '%' || i + 2 >= target.size() || !IsHex(target[i + 1]) || !IsHex(target[i + 2]))
                continue;
            if (ShowMessageBox("This hyperlink targets what looks like a filename containing characters encoded in a "
                               "hexadecimal format (\"" +
                                   target.substr(i, 3) +
                                   "\"). Hyperlinks to such files might not work correctly.\r\rAre you sure that you "
                                   "want to create this hyperlink?",
                               mkConfirmation, mbYes | mbNo) != mrYes)
                return stay();
            // One question is enough, however many encoded characters the name has.
            break;
        }
    }
    Instruction = BuildHyperlinkField(target, location, TipEdt->GetText());
    DisplayText = locked_ ? std::string() : TextEdt->GetText();
    return true;
}

void THyperlinkForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    // Only OK is held back. Resetting the modal result keeps the dialog open; other buttons go
    // straight to the base class.
    if (b && b->Kind == dbkOK && !AcceptTarget()) {
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// Returns true only when an operation was committed, so OK on a link left unchanged can still give
// false.
bool ExecuteHyperlinkDialog(TDoc& doc, TField* edited) {
    THyperlinkForm form(nullptr, doc, edited);
    if (g_shown) g_shown(form);
    const bool ok = form.ShowModal() == kModalOk;
    if (!ok) {
        // A word the dialog selected goes back to a caret at its end.
        if (!form.HadSelectionAtOpening() && HasSelection(doc)) {
            const TFragment f = doc.Selection->Items(doc.Selection->Count() - 1);
            SelectWithCaret(doc, f.End, f.End);
        }
        return false;
    }
    if (form.Removed) {
        TField* field = form.Edited();
        void* args[] = {field};
        ExecuteOperation(doc, okRemoveHyperlink, args);
        return doc.Flag(dfCommitted);
    }
    std::string instruction = form.Instruction;
    if (TField* field = form.Edited()) {
        SetCaptionOverride(doc, kHyperlinkUndoCaption);
        void* args[] = {field, &instruction};
        ExecuteOperation(doc, okEditField, args);
        // Read at once, because the text replacement below runs another operation and reads the
        // same flag for its own result.
        bool changed = doc.Flag(dfCommitted);
        SetCaptionOverride(doc, 255);
        TFragment range{};
        // The range is fetched anew because the instruction has just been edited.
        if (!form.TextLocked() && form.DisplayText != form.ShownText() && !form.DisplayText.empty() &&
            GetFieldRange(doc, *field, range)) {
            // The new text replaces the link's whole text; the link stays
            // around it, and both undo as one step.
            SelectWithCaret(doc, range.Start, range.End);
            TMemory bytes;
            bytes.Append(form.DisplayText.data(), int32_t(form.DisplayText.size()));
            // Inserting must overwrite the selected link text whatever the user's setting is. The
            // option is global, so the old value is put back afterwards.
            const bool replaceSel = Options.Edit.ReplaceSel;
            Options.Edit.ReplaceSel = true;
            doc.PushFlag(dfKeyboardLanguageOff);
            doc.PushFlag(dfKeepSpanningField);
            doc.PushFlag(dfLinkCoversReplaced);
            SetCaptionOverride(doc, kHyperlinkUndoCaption);
            uint16_t flags = 0;
            void* typed[] = {&bytes, &flags};
            ExecuteOperation(doc, okInsertChar, typed);
            const bool replaced = doc.Flag(dfCommitted);
            SetCaptionOverride(doc, 255);
            // The count must match the three PushFlag calls above.
            doc.PopFlags(3);
            Options.Edit.ReplaceSel = replaceSel;
            // Joined only if both operations were committed; a single one is already one undo
            // step.
            if (replaced && changed) LinkLastOperation(doc);
            changed = changed || replaced;
        }
        return changed;
    }
    std::string display = form.DisplayText;
    const bool several = doc.Selection && doc.Selection->Count() > 1;
    // The null pointer means that no typed text is passed, as for a locked box.
    void* args[] = {&instruction, (form.TextLocked() || several || display.empty()) ? nullptr : &display};
    ExecuteOperation(doc, okMakeHyperlink, args);
    return doc.Flag(dfCommitted);
}

void SetHyperlinkDlgServices(THyperlinkDlgServices services) { g_services = std::move(services); }

// Hands back the previous hook so that the caller can restore it.
THyperlinkShownHook SetHyperlinkShownHook(THyperlinkShownHook hook) {
    THyperlinkShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
