#include "app/clipboard/RareviVize.h"

#include <algorithm>
#include <vector>

#include "app/clipboard/ClipboardManager.h"
#include "app/commands/CommandEditTyping.h"
#include "app/core/CommandIds.h"
#include "app/core/Shell.h"
#include "app/documents/DocDispatcher.h"
#include "app/save/SaveCommands.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/fields/FieldTable.h"
#include "editing/lists/ListOperations.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/FormatPage.h"
#include "editing/operations/FormatParagraph.h"
#include "foundation/styles/Styles.h"
#include "editing/operations/Typing.h"
#include "editing/structure/DocCopy.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/HeaderFooterEditing.h"
#include "editing/structure/StoryInsert.h"
#include "document/model/AutoList.h"
#include "editing/lists/ListNumbering.h"
#include "document/undo/StructureSubOperations.h"
#include "foundation/styles/Styles.h"
#include "editing/structure/Sections.h"
#include "editing/styles/StyleApplication.h"
#include "document/layout/Caret.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"
#include "foundation/storage/DocFormatNumbers.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/UiServices.h"
#include "platform/files/Files.h"
#include "platform/ui/Forms.h"

namespace {

constexpr const char* kTitle = "Rarevi Vize";
constexpr const char* kTemplateName = "Rarevi Vize.rtf";
constexpr uint8_t kTextInputKind = 15;
constexpr uint8_t kDeleteTextKind = 20;

enum : int32_t {
    seAppend = 2380,
    seCutTo = 2385,
    seEmpty = 2400,
    sePasteFrom = 2420,
};

// The bank is an ordinary document with a window of its own (hidden until
// the user shows it), in the view the setting names.
std::unique_ptr<TDoc> NewBankDocument() {
    auto doc = std::make_unique<TDoc>(false);
    doc->ViewMode = Options.ViewMode;
    return doc;
}

// Makes a document the bank; without a window (no window classes) it still
// keeps its undo steps as a window's document does, since it is edited like one.
void MakeBank(TDoc& doc) {
    doc.FileName = kTitle;
    doc.Format = dfmtRtf;
    doc.SetFlag(dfRareviVize, true);
    doc.SetFlag(dfNoWindow, false);
}

TFragment MainTextWithoutFinalMark(const TDoc& doc) {
    const int32_t first = doc.StoryStart(stMain), last = doc.StoryEnd(stMain);
    return TFragment{TDocPos{first, 0, 0, 0}, TDocPos{last, std::max(0, ParLength(doc, last) - 1), 0, 0}};
}

bool IsEmptyRange(const TFragment& r) { return r.Start.Par == r.End.Par && r.Start.Offset == r.End.Offset; }

// The text a document takes in gets the language it gives such text.
void GiveLanguage(TDoc& copy, int32_t language) {
    if (!language) return;
    TCharFormat format;
    for (int i = 0; i < CharAttributeCount; ++i) format[i] = NotSet;
    format[caLanguage] = language;
    TFragment all{};
    MainTextRange(copy, all);
    BeginOperation(copy, nullptr);
    FormatFont(copy, nullptr, &all, format, 0);
    EndOperationScope(copy);
}

// The content of the range of `source` ready to go into `target`; false
// when the copy could not be made (nothing to insert counts as made).
bool ContentFor(TDoc& target, TDoc& source, const TFragment& range, bool subStory, TMemory& content,
                int32_t& breaks, std::vector<TField*>& adopted) {
    std::unique_ptr<TDoc> copy = CopyRangeToHiddenDoc(source, range, subStory);
    if (!copy) return false;
    GiveLanguage(*copy, target.DefaultLanguage);
    InsertDocument(target, *copy, false, content, breaks, adopted);
    return true;
}

// Inserts ready content at the caret of the open operation, with the
// fields it brought, and merges the lists it brought.
void InsertAtCaret(TDoc& doc, TMemory& content, int32_t breaks, std::vector<TField*>& adopted, uint16_t flags) {
    if (content.Size == 0) {
        for (TField* f : adopted) DropFieldSlot(doc, f);
        adopted.clear();
        return;
    }
    const TDocPos start = HasSelection(doc) ? doc.Selection->Items(0).Start : doc.Caret;
    if (!adopted.empty()) AddSubOperation(doc, std::make_unique<TKeepFieldsOperation>(doc, adopted));
    adopted.clear();
    InsertContentAtCaret(doc, content, breaks, flags);
    TFragment range{start, doc.PendingActions->Caret};
    if (range.End.Par < range.Start.Par || (range.End.Par == range.Start.Par && range.End.Offset < range.Start.Offset))
        std::swap(range.Start, range.End);
    MergeInsertedLists(doc, &range);
}

TClipboardManager* Manager() { return ClipboardManager(); }

// The bank's own template when there is one, else the built-in one every
// new document starts from; the caller frees it unless it is open.
TDoc* BankTemplate() {
    TShell& shell = Shell();
    const std::string folder = shell.TemplatesFolder();
    const bool own = shell.FindDocByFileName(kTemplateName) ||
                     (!folder.empty() && platform::FileExists(folder + kTemplateName));
    return shell.GetTemplateDoc(own ? kTemplateName : NormalTemplateName);
}

// The template's style sheet becomes the bank's. The lists its styles name
// belong to the template: each gets one copy of the bank's own, and every
// style naming it points to that copy.
void TakeTemplateStyles(TDoc& bank, TDoc& templ) {
    if (!templ.Styles || !bank.Styles) return;
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->Styles = std::make_unique<TStyleList>(&bank);
    info->Styles->Assign(*templ.Styles);
    std::vector<std::pair<int32_t, int32_t>> copied;  // template handle, bank handle
    for (int i = 0; i < info->Styles->Count(); ++i) {
        TStyle& style = (*info->Styles)[i];
        if (!style.HasList()) continue;
        const int32_t handle = style.ParFormat[paList];
        auto done = std::find_if(copied.begin(), copied.end(), [&](const auto& p) { return p.first == handle; });
        if (done == copied.end()) {
            const TAutoList* from = ListOfHandle(templ, handle);
            if (!from) {
                style.ParFormat[paList] = 0;  // a list the template does not have
                continue;
            }
            auto copy = std::make_unique<TAutoList>();
            copy->AssignToDoc(*from, bank);
            copied.emplace_back(handle, AddDocListStep(bank, std::move(copy)).Handle);
            done = copied.end() - 1;
        }
        style.ParFormat[paList] = done->second;
    }
    FormatStyleList(bank, nullptr, nullptr, std::move(info));
}

// An emptied bank takes the template's page, section, style sheet and first
// paragraph formats again (inside the open operation).
void ApplyTemplateFormats(TDoc& bank) {
    TDoc* templ = BankTemplate();
    if (!templ) return;
    if (!templ->Sections.empty()) {
        const TSection& from = *templ->Sections[0];
        const int32_t last = bank.StoryEnd(stMain);
        const TFragment main{TDocPos{bank.StoryStart(stMain), 0, 0, 0}, TDocPos{last, ParLength(bank, last), 0, 0}};
        FormatSections(bank, nullptr, &main, from.Format);
        ChangePageParams(bank, from.PageParams, main);
    }
    TakeTemplateStyles(bank, *templ);
    if (const TPar* first = templ->Par(templ->StoryStart(stMain))) {
        TParFormat format = first->Format;
        // A style of another name (or none) at that index is not the template's.
        const TStyle* own = templ->Styles ? templ->Styles->Style(format[paStyle]) : nullptr;
        const TStyle* here = bank.Styles ? bank.Styles->Style(format[paStyle]) : nullptr;
        if (!own || !here || own->Name != here->Name) format[paStyle] = 0;
        const int32_t par = bank.StoryStart(stMain);
        const TFragment range{TDocPos{par, 0, 0, 0}, TDocPos{par, ParLength(bank, par), 0, 0}};
        FormatParagraphs(bank, nullptr, &range, format);
        TCharFormat chars{};
        ParCharFormatAt(*templ, templ->StoryStart(stMain), 0, chars);
        if (bank.DefaultLanguage) chars[caLanguage] = bank.DefaultLanguage;
        FormatFont(bank, nullptr, &range, chars, 0);
        // A built-in style (a heading) gives its own look again.
        const int32_t style = bank.Par(par)->Format[paStyle];
        const TStyle* applied = bank.Styles && style != NotSet ? bank.Styles->Style(style) : nullptr;
        if (applied && applied->BuiltInType > 0) ApplyStyle(bank, nullptr, &range, nullptr, nullptr, true, style);
    }
    if (!Shell().HasDoc(templ)) delete templ;
}

// The note texts (their references went with the text) and the headers and
// footers the bank held go too, inside the open operation.
void DeleteNotesAndHeaders(TDoc& bank) {
    if (bank.ParCount() <= bank.StoryParCount[stMain]) return;
    bank.EditedHeaderFooter = nullptr;
    bank.UpdateSections();
    TField* const none[6] = {};
    for (auto& section : bank.Sections)
        if (std::any_of(std::begin(section->HeaderFooter), std::end(section->HeaderFooter),
                        [](const TField* f) { return f != nullptr; }))
            SetSectionHeaders(bank, *section, none);
    DeleteStoriesAfterMain(bank);
}

// What the emptied bank says about itself: nothing of what it held; its
// author, when it names one, is the user.
void ClearProperties(TDoc& bank) {
    TDocProps& props = bank.DocProps;
    props.Title.clear();
    props.Subject.clear();
    props.Keywords.clear();
    props.Comments.clear();
    if (!props.Author.empty()) props.Author = Utf8ToWide(Options.General.UsrName);
}

// The bank's document starts from the template's main text.
void LoadFromTemplate(TDoc& doc) {
    TDoc* templ = BankTemplate();
    std::string rtf;
    const auto& hooks = GetDocCopyHooks();
    if (templ && hooks.WriteWhole && hooks.LoadRtf && hooks.WriteWhole(*templ, rtf)) hooks.LoadRtf(doc, rtf);
    if (templ && !Shell().HasDoc(templ)) delete templ;
}

}  // namespace

std::string GetRareviVizeFileName() {
    // The documents folder the settings worked out (the program's own in a
    // portable copy), else the standard one.
    std::string folder = OptionsHolder().Startup.ProgramDocumentsFolder;
    if (folder.empty()) folder = GetProgramFolder(pfkDocuments);
    if (folder.empty()) return {};
    if (folder.back() != '/') folder += '/';
    return folder + kTemplateName;
}

TRareviVize::TRareviVize(TDoc* pageSource) : PageSource(pageSource) {
    if (pageSource) {
        // A collector for one copy or one print is never shown.
        Doc = std::make_unique<TDoc>(true);
        Doc->FinishInit();
        const int32_t par = HasSelection(*pageSource) ? pageSource->Selection->Items(0).Start.Par : pageSource->Caret.Par;
        const TSection* from = pageSource->SectionOf(par);
        // A new document has one section: the page settings hold for all of it.
        if (from)
            for (auto& section : Doc->Sections) section->PageParams = from->PageParams;
    } else {
        Doc = NewBankDocument();
        LoadFromTemplate(*Doc);
        if (Doc->ParCount() == 0) Doc->FinishInit();
    }
    MakeBank(*Doc);
}

TRareviVize::TRareviVize(std::unique_ptr<TDoc> loaded) : Doc(std::move(loaded)) {
    MakeBank(*Doc);
    Doc->Modified = 0;
}

TRareviVize::~TRareviVize() {
    if (Doc) Doc->SetFlag(dfClosing, true);
}

std::unique_ptr<TRareviVize> LoadRareviVize() {
    const std::string file = GetRareviVizeFileName();
    if (!file.empty() && platform::FileExists(file)) {
        std::unique_ptr<TDoc> loaded = NewBankDocument();
        TDocOpeningOptions options;
        options.FileName = file;
        if (LoadDocument(*loaded, options)) return std::make_unique<TRareviVize>(std::move(loaded));
        // A file that cannot be read (the load said why) leaves the bank as
        // the template makes it.
    }
    return std::make_unique<TRareviVize>(nullptr);
}

bool TRareviVize::IsEmpty() const { return Doc->ParCount() == 1 && ParLength(*Doc, 0) <= 1; }

bool TRareviVize::CanEmpty() const {
    if (!IsEmpty()) return true;
    const TPar* par = Doc->Par(0);
    return par && par->Format[paList] != 0 && par->Format[paList] != NotSet;
}

int32_t TRareviVize::AppendSelection(TDoc& source) {
    TDoc& bank = *Doc;
    std::vector<TFragment> fragments;
    if (HasSelection(source)) {
        for (int32_t i = 0; i < source.Selection->Count(); ++i) fragments.push_back(source.Selection->Items(i));
    }
    const bool block = source.Selection->Block != 0;
    int32_t appended = 0;
    for (size_t i = 0; i < fragments.size(); ++i) {
        const TFragment& f = fragments[i];
        if (IsEmptyRange(f)) continue;
        // The extra line breaks of a column selection: one for every
        // following row that is empty.
        int32_t extra = 0;
        if (block)
            for (size_t k = i + 1; k < fragments.size() && IsEmptyRange(fragments[k]); ++k) ++extra;
        std::unique_ptr<TDoc> copy = CopyRangeToHiddenDoc(source, f, false);
        if (!copy) break;
        GiveLanguage(*copy, bank.DefaultLanguage);
        if (bank.EditedHeaderFooter) bank.EditedHeaderFooter = nullptr;

        bank.BeginChange();
        auto op = std::make_unique<TOperation>(bank, kTextInputKind);
        BeginOperation(bank, op.get());
        TMemory content;
        int32_t breaks = 0;
        std::vector<TField*> adopted;
        InsertDocument(bank, *copy, false, content, breaks, adopted);
        copy.reset();
        const int32_t last = bank.StoryEnd(stMain);
        bank.Selection->Reset();
        bank.Caret = TDocPos{last, std::max(0, ParLength(bank, last) - 1), 0, 0};
        bank.Selection->SetSingle(bank.Caret.Par, bank.Caret.Offset, bank.Caret.Par, bank.Caret.Offset);
        if (bank.Caret.Offset > 0) {
            TMemory text;
            for (int32_t k = 0; k <= extra; ++k) text.AppendByte(0x0D);
            TypeText(bank, text, 0);
            bank.Caret = bank.PendingActions->Caret;
            bank.Selection->Reset();
            bank.Selection->SetSingle(bank.Caret.Par, bank.Caret.Offset, bank.Caret.Par, bank.Caret.Offset);
        }
        UpdateFormatState(bank, bank.Caret, true);
        InsertAtCaret(bank, content, breaks, adopted, Options.Edit.WiseCutPaste ? uint16_t(ifSmartSpaces) : 0);
        EndOperationScope(bank);
        if (!op->IsEmpty()) {
            RefreshAfterChangeNow(bank);
            CommitOperation(bank, std::move(op));
            bank.SetFlag(dfCommitted, true);
            bank.SetModified(true);
        }
        op.reset();
        bank.EndChange();
        ++appended;
    }
    return appended;
}

bool TRareviVize::PasteInto(TDoc& target) {
    TDoc& bank = *Doc;
    const TFragment range = MainTextWithoutFinalMark(bank);
    const bool subStory = target.StoryOf(target.Caret.Par) != stMain;
    const int32_t count = target.Selection->Count();
    const bool multiple = count > 1 && Options.Edit.ReplaceSel;
    if (!multiple) {
        TMemory content;
        int32_t breaks = 0;
        std::vector<TField*> adopted;
        if (!ContentFor(target, bank, range, subStory, content, breaks, adopted)) return false;
        UpdateSelectionFormat(target);
        UpdateFormatState(target, target.Caret, false);
        InsertAtCaret(target, content, breaks, adopted, Options.Edit.WiseCutPaste ? uint16_t(ifSmartSpaces) : 0);
        return true;
    }
    TCompoundFragment kept;
    kept.Assign(*target.Selection);
    const auto& hooks = GetOperationHooks();
    if (hooks.ProgressStart) hooks.ProgressStart(count, "Performing paste ...");
    target.Selection->Reset();
    // From the last fragment, so that the earlier ones keep their place.
    for (int32_t i = count - 1; i >= 0; --i) {
        const TFragment f = kept.Items(i);
        TMemory content;
        int32_t breaks = 0;
        std::vector<TField*> adopted;
        if (!ContentFor(target, bank, range, subStory, content, breaks, adopted)) break;
        DeleteText(target, nullptr, f.Start, f.End, 0);
        target.Selection->Reset();
        target.Caret = f.Start;
        target.Selection->SetSingle(f.Start.Par, f.Start.Offset, f.Start.Par, f.Start.Offset);
        UpdateFormatState(target, f.Start, true);
        InsertAtCaret(target, content, breaks, adopted, 0);
        if (hooks.ProgressStep) hooks.ProgressStep();
    }
    if (hooks.ProgressEnd) hooks.ProgressEnd();
    // Undo gives back the whole multiple selection.
    if (TOperation* op = CurrentOperation(target)) op->SelectionBefore->Assign(kept);
    return true;
}

void TRareviVize::Empty() {
    if (!CanEmpty()) return;
    TDoc& bank = *Doc;
    bank.BeginChange();
    auto op = std::make_unique<TOperation>(bank, kDeleteTextKind);
    BeginOperation(bank, op.get());
    const TFragment text = MainTextWithoutFinalMark(bank);
    if (!IsEmptyRange(text)) DeleteText(bank, nullptr, text.Start, text.End, 0);
    DeleteNotesAndHeaders(bank);
    ApplyTemplateFormats(bank);
    // Fields that still hold the start of the text (an empty hyperlink,
    // a bookmark) go with it.
    for (int guard = 0; guard < 1000; ++guard) {
        TField* f = FieldAt(bank, TDocPos{bank.StoryStart(stMain), 0, 0, 0}, nullptr, TFieldTypeSet{}, 0);
        if (!f) break;
        RemoveField(bank, *f);
    }
    bank.Selection->Reset();
    bank.Caret = TDocPos{bank.StoryStart(stMain), 0, 0, 0};
    bank.Selection->SetSingle(bank.Caret.Par, 0, bank.Caret.Par, 0);
    ClearProperties(bank);
    EndOperationScope(bank);
    bool committed = false;
    if (!op->IsEmpty()) {
        RefreshAfterChangeNow(bank);
        CommitOperation(bank, std::move(op));
        bank.SetFlag(dfCommitted, true);
        bank.SetModified(true);
        committed = true;
    }
    op.reset();
    bank.EndChange();
    // A list the last paragraph kept goes too, undone with the emptying:
    // an empty bank is a plain paragraph.
    const TPar* par = bank.Par(bank.StoryStart(stMain));
    if (par && par->Format[paList] != 0 && par->Format[paList] != NotSet) {
        const size_t before = bank.UndoList.size();
        RemoveList(bank);
        if (committed && bank.UndoList.size() > before) LinkLastOperation(bank);
    }
}

bool TRareviVize::SaveIfModified() {
    if (!Doc->Modified) return true;
    Doc->SetFlag(dfRareviVizeSavingItself, true);
    const uint8_t result = DocSave(*Doc);
    Doc->SetFlag(dfRareviVizeSavingItself, false);
    return result == scSaved;
}

void ShowRareviVize() {
    if (!Manager()) return;
    Shell().OpenDocument(RareviVizeOpenName(), kDetectDocFormat, 0);
}

void SwitchRareviVizeWindow() {
    TClipboardManager* manager = Manager();
    if (manager && manager->RareviVizeShown()) Shell().CloseDocument(manager->RareviVizeDoc(), false);
    else ShowRareviVize();
}

void InstallRareviVize() {
    TOperationWorker worker;
    worker.Run = [](TDoc& doc, TOperationArgs) {
        TClipboardManager* manager = Manager();
        TRareviVize* bank = manager ? manager->GetRareviVize() : nullptr;
        return bank && !bank->IsEmpty() && bank->PasteInto(doc);
    };
    SetOperationWorker(okPasteFromRareviVize, std::move(worker));
    TSaveServices services = SaveServices();
    services.RareviVizeFileName = GetRareviVizeFileName;
    SetSaveServices(std::move(services));
}

bool ExecuteRareviVizeCommand(TDoc* target, int32_t id) {
    TClipboardManager* manager = Manager();
    switch (id) {
    case cmRareviVizeAppend:
    case cmRareviVizeCutTo: {
        if (!target || !manager || !HasSelection(*target)) return true;
        TRareviVize* bank = manager->GetRareviVize();
        if (!bank || target == bank->Doc.get()) return true;
        if (id == cmRareviVizeAppend) {
            if (bank->AppendSelection(*target) > 0) PlayEvent(seAppend);
            return true;
        }
        // Nothing is deleted unless it reached the bank.
        if (bank->AppendSelection(*target) == 0) return true;
        TPlayEventSink sink = SetPlayEventSink({});
        DeleteSelectedText(*target);
        SetPlayEventSink(std::move(sink));
        if (!HasSelection(*target)) PlayEvent(seCutTo);
        return true;
    }
    case cmRareviVizeEmpty:
        if (manager && manager->HasRareviVize()) manager->GetRareviVize()->Empty();
        PlayEvent(seEmpty);
        return true;
    case cmRareviVizePaste:
        if (target && manager) {
            TRareviVize* bank = manager->GetRareviVize();
            if (bank && !bank->IsEmpty() && target != bank->Doc.get()) {
                ExecuteOperation(*target, okPasteFromRareviVize);
                PlayEvent(sePasteFrom);
            }
        }
        return true;
    case cmRareviVizeCollects:
        if (manager) manager->RareviVizeCollects = !manager->RareviVizeCollects;
        Shell().RequestUpdateUI();
        return true;
    case cmRareviVizeCollectsPlainText:
        Options.Edit.RareviVizeCollectsPlainText = !Options.Edit.RareviVizeCollectsPlainText;
        Shell().RequestUpdateUI();
        return true;
    default:
        return false;
    }
}
