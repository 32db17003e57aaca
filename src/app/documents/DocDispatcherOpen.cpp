// Opening, creating and closing documents.
#include <algorithm>
#include <exception>
#include <memory>

#include "app/core/Command.h"
#include "app/core/Shell.h"
#include "app/documents/DocDispatcher.h"
#include "app/core/Shell.h"
#include "app/save/SaveCommands.h"
#include "dialogs/page/GoToWnd.h"
#include "document/layout/PagePainter.h"
#include "document/model/Doc.h"
#include "document/model/DocStatistics.h"
#include "document/undo/Operation.h"
#include "editing/fields/FieldUpdate.h"
#include "formats/read/DocLoad.h"
#include "formats/read/PostLoad.h"
#include "formats/write/rtf/RtfWriter.h"
#include "document/model/DocSelection.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/PathNames.h"
#include "foundation/ui/MessageBox.h"
#include "platform/files/Files.h"
#include "platform/ui/Forms.h"

namespace {

std::string FillIn(std::string text, const std::string& value) {
    // The search goes on behind the inserted value, so a file name that itself contains "%s" is
    // left as it is and cannot keep the loop running.
    for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + value.size()))
        text.replace(at, 2, value);
    return text;
}

// The document's window as a form of the window classes, when it has one.
platform::ui::Form* WindowOf(const TDoc& doc) { return dynamic_cast<platform::ui::Form*>(doc.Form); }

void RenewCaptions() {
    Shell().UpdateDocCaptions();
}

void RequestUI() {
    Shell().RequestUpdateUI();
}

// A loaded document is shown and edited like a new one; it keeps the name
// the load gave it.
void PrepareLoadedDocument(TDoc& doc) {
    // OpenRareviVize comes here with a document loaded earlier, so the flags are set outright;
    // calling this twice does no more than calling it once.
    doc.SetFlag(dfScreenUpdates, true);
    for (int32_t n : {dfNoViewUpdate, dfNoFitZoom, dfNoRelayout, dfNoViewLayout, dfNoCaretScroll})
        doc.SetFlag(n, false);
    // OpenDocument reads this mark later: a document still untitled is asked about when its file
    // is opened again.
    if (!doc.Flag(dfRestoredSafeCopy)) doc.SetFlag(dfUntitled, false);
}

} // namespace

void AddToRecentLists(const std::string& name) {
    TOptionsHolder& holder = OptionsHolder();
    const int keep = Options.General.DocsToKeep;
    holder.RecentDocs.Add(name, keep);
    const size_t slash = name.find_last_of('/');
    // The folder keeps its final slash: "/home/u/notes.rtf" adds "/home/u/". A name without a
    // slash adds no folder.
    if (slash != std::string::npos) holder.OpenDocFiles.Add(name.substr(0, slash + 1), keep);
    GetCommandManager().Flags |= cfRecentStale;
}

// Asks and, on Yes, saves, but leaves the closing to the caller. Any answer other than Yes or No
// keeps the document open.
bool ConfirmCloseDocument(TDoc& doc) {
    // The Rarevi Vize is never asked about, since CloseDocument only hides its window and its
    // changes stay in memory.
    if (!doc.Modified || doc.Flag(dfRareviVize)) return true;
    // Opening a header or footer and leaving it as it was is no change worth a question.
    constexpr int32_t kHeaderFooterOperation = 53;
    // This holds only while that operation is the sole one; a second operation of any kind brings
    // the question back.
    if (doc.UndoList.size() == 1 && doc.UndoList.front()->Kind == kHeaderFooterOperation) return true;
    // Brought to the front first, so the user sees the document the question is about.
    GetDocDispatcher().ActivateDocument(&doc);
    std::string name = doc.FileName;
    if (name.empty()) doc.MakeDefaultName(name);
    switch (ShowOptionalMessage(FillIn("Document \"%s\" has been modified. Save changes?", FileNameOf(name)),
                                mkConfirmation, 6)) {
    case mrYes:
        // A save that does not finish returns something other than scSaved, and the document stays
        // open with its changes.
        return DocSave(doc) == scSaved;
    case mrNo:
        return true;
    default:
        return false;
    }
}

// Shows the message itself, so callers simply give up on false. With 99 documents listed one more
// may open, with 100 none.
bool TDocDispatcher::CanOpenMore() const {
    if (int32_t(Docs.size()) < MaxOpenDocuments) return true;
    ShowInfo(FillIn("In order to spare your system resources and to ensure that editing in Velmoria remains fluid, no "
                    "more than %s documents can be opened together. Please close some of the presently opened "
                    "documents before opening or creating any new document.",
                    std::to_string(MaxOpenDocuments)));
    return false;
}

TDoc* TDocDispatcher::ActivateIfOpen(const std::string& fileName) {
    TDoc* doc = FindDocByFileName(fileName, true);
    if (doc) ActivateDocument(doc);
    return doc;
}

bool TDocDispatcher::OpenFile(const std::string& name) {
    // Projects go before the limit test because loading one closes the open documents first; a
    // full list must not stop it.
    if (IsDocProjectFile(name)) return LoadProject(name);
    if (!CanOpenMore()) return false;
    // Documents reopened from the last run stay out of the recent lists, so a start does not
    // reorder them.
    return OpenDocument(name, kDetectDocFormat, (Flags & ddfReopening) ? (odfNormalOpen | odfNotRecent) : odfNormalOpen);
}

bool TDocDispatcher::OpenRareviVize() {
    TDoc* bank = RareviVizeDoc ? RareviVizeDoc() : nullptr;
    if (!bank || !bank->Form) return false;
    if (HasDoc(bank)) {
        ActivateDocument(bank);
        return true;
    }
    // The bank was loaded when it was made; it is shown as a document
    // just opened is, in the view the setting names when it was made.
    PrepareLoadedDocument(*bank);
    // Goes to ListDocument and not AttachNewDocument: the bank must stay out of owned_, or
    // CloseDocument would free a document that the clipboard manager keeps. OpenedCount does not
    // rise either.
    ListDocument(bank, ActiveDoc);
    return true;
}

// The file loads into a document that is not listed yet. Only after a successful load is an older
// copy closed and the new document listed, so a failed load leaves Docs as it was.
bool TDocDispatcher::OpenDocument(const std::string& name, int32_t format, uint8_t flags) {
    // Compared before the path is resolved, since resolving could turn this special name into a
    // path in the working folder.
    if (name == RareviVizeOpenName()) return OpenRareviVize();
    TDoc* previouslyActive = ActiveDoc;
    const std::string fullName = name.empty() ? name : ResolveCommandLinePath(name);

    // The copy being edited goes only once the one from disk has loaded:
    // a file that cannot be read any more must not cost the user both.
    TDoc* replaced = nullptr;
    if (TDoc* open = FindDocByFileName(fullName, false)) {
        ActivateDocument(open);
        // Nothing is asked during start-up, nor when the open document is unmodified, has a name
        // of its own and is no restored Safe Copy, as there is then nothing to revert.
        const bool quiet = (Flags & ddfStartingUp) ||
                           (!open->Modified && !open->Flag(dfUntitled) && !open->Flag(dfRestoredSafeCopy));
        bool revert = false;
        if (!quiet) {
            const std::string text = "You are trying to open \"" + fullName +
                                     "\". This document is already being edited in Velmoria.\rDo you want to ignore "
                                     "all possible changes made to the currently open document and revert to the "
                                     "version of \"" + fullName + "\" that was last saved on your hard drive?";
            revert = ShowOptionalMessage(text, mkConfirmation, 1) == mrYes;
        }
        if (!revert) {
            // The user did ask for this file, so it still moves up in the recent lists although
            // nothing was loaded.
            if (!(flags & odfNotRecent)) AddToRecentLists(fullName);
            return false;
        }
        replaced = open;
    }

    // A reverted document takes the place of its old copy, so it must work even with 100 documents
    // open.
    if (!replaced && !(flags & odfRestoringSafeCopy) && !CanOpenMore()) return false;

    // The unique_ptr frees the document on every early return below; release() gives it up only
    // when it is about to be listed.
    auto doc = std::make_unique<TDoc>(false);
    doc->ViewMode = Options.ViewMode;
    if (flags & odfRestoringSafeCopy) doc->SetFlag(dfRestoredSafeCopy, true);
    Flags |= ddfLoading;
    bool loaded = false;
    // A file on disk wins over the built-in template of the same name. A missing file with any
    // other name also goes to LoadDocument, which then fails and reports it.
    if (platform::FileExists(fullName) || !IsBuiltinTemplateName(fullName)) {
        TDocOpeningOptions options;
        options.FileName = fullName;
        options.Format = format;
        // Setting 0 serves only to get the current flags. They are put back after the load, so
        // read-only does not carry over to the next file.
        const uint16_t saved = SetDocOpenFlags(0);
        SetDocOpenFlags((flags & odfReadOnly) ? uint16_t(saved | dofReadOnly) : saved);
        loaded = LoadDocument(*doc, options);
        SetDocOpenFlags(saved);
    } else {
        loaded = LoadBuiltinTemplate(fullName, *doc);
    }
    Flags &= uint16_t(~ddfLoading);
    if (!loaded) return false;  // the load has said why

    PrepareLoadedDocument(*doc);
    // Opening a file sends nothing over the network until the user agrees;
    // the answer is asked once and kept for the documents that follow.
    FetchWebLinkedPicturesWithConsent(*doc, [&](int32_t web) {
        return ShowMessageBox("\"" + fullName + "\" shows " + std::to_string(web) +
                                  (web == 1 ? " picture" : " pictures") +
                                  " from the web. Download pictures from the web for documents?\r\r"
                                  "The answer is kept; it can be changed in the options.",
                              mkConfirmation, mbYes | mbNo) == mrYes;
    });
    // The writing time and typed characters of earlier sessions carry on.
    RestoreEditStatistics(*doc);
    if (replaced) {
        CloseDocument(replaced, true);
        // Closing the old copy may have freed the document previouslyActive points to, so the
        // pointer is taken again from what CloseDocument left active.
        previouslyActive = ActiveDoc;
    }
    if (!(flags & (odfRestoringSafeCopy | odfNotRecent))) AddToRecentLists(fullName);
    TDoc* opened = doc.release();
    // Read before AttachNewDocument raises the count: 1 means exactly one document was made before
    // this one.
    const bool firstSinceStart = OpenedCount == 1;
    AttachNewDocument(opened, previouslyActive);

    // The empty document a start made goes when the first real one arrives.
    if (firstSinceStart && Options.General.NewDocAtStartUp && !Docs.empty() && Docs.front() != opened) {
        TDoc* first = Docs.front();
        // Only an untouched document goes: one that is untitled, unmodified and without an undo
        // step. Anything the user has typed keeps it open.
        if (first->Flag(dfUntitled) && !first->Modified && first->UndoIndex < 0) CloseDocument(first, true);
    }
    return true;
}

// The template's main text is written as RTF into memory and loaded from there into a fresh
// document, so the template itself is not changed.
bool TDocDispatcher::NewDocument(const std::string& templateName, int32_t format, bool templateGiven) {
    if (!CanOpenMore()) return false;
    TDoc* previouslyActive = ActiveDoc;
    auto doc = std::make_unique<TDoc>(false);
    doc->ViewMode = Options.ViewMode;

    const std::string name = templateGiven ? templateName : DefaultTemplateName(format);
    TDoc* templ = GetTemplateDoc(name);
    if (!templ) return false;
    // Decides who frees the template: an open one stays with the dispatcher, any other belongs to
    // this method and is deleted once its text is written.
    const bool templOpen = HasDoc(templ);
    std::string rtf;
    TFragment whole;
    MainTextRange(*templ, whole);
    bool ok = WriteRtfToString(*templ, whole, rtf);
    // Format and name are copied now because the template may be deleted before they are used.
    int32_t templFormat = templ->Format;
    std::string templFileName = templ->FileName;
    if (!templOpen) delete templ;
    if (ok) {
        TDocOpeningOptions options;
        options.Mode = 1;
        options.Format = dfmtRtf;
        // The options only point into rtf, so the string must stay alive and unchanged until
        // LoadDocument returns.
        options.Buffer = rtf.data();
        options.Length = int32_t(rtf.size());
        ok = LoadDocument(*doc, options);
    }
    if (!ok) return false;

    // A given template passes on its own format, or RTF if that cannot be saved; otherwise the
    // requested format holds.
    doc->Format = templateGiven ? (IsSaveableFormat(templFormat) ? templFormat : dfmtRtf) : format;
    doc->FileName.clear();
    doc->FinishInit();
    std::string newName;
    doc->MakeDefaultName(newName);
    // The default name takes the template's extension: with "Letter.docx" as template, a default
    // name "Document1.rtf" becomes "Document1.docx". This happens only if the template found has
    // the file name that was asked for.
    if (templateGiven && FileNameOf(templFileName) == FileNameOf(templateName)) {
        const size_t dot = templFileName.find_last_of('.');
        const size_t newDot = newName.find_last_of('.');
        if (dot != std::string::npos && newDot != std::string::npos)
            newName = newName.substr(0, newDot) + templFileName.substr(dot);
    }
    doc->FileName = newName;
    TDoc* made = doc.release();
    AttachNewDocument(made, previouslyActive);
    // Dates, authors and the like in the template show this document's.
    RefreshFields(*made, nullptr, nullptr);
    // Must follow the field refresh, which can count as a change. Otherwise closing an untouched
    // new document could ask about saving, and OpenDocument might not recognize the empty start
    // document.
    ClearUndo(*made);
    made->SetModified(false);
    return true;
}

void TDocDispatcher::AttachNewDocument(TDoc* doc, TDoc* previouslyActive) {
    // Being in owned_ is what makes CloseDocument free the document later.
    owned_.insert(doc);
    ++OpenedCount;
    ListDocument(doc, previouslyActive);
}

void TDocDispatcher::ListDocument(TDoc* doc, TDoc* previouslyActive) {
    // Must come before ActivateDocument, which ignores a document that is not in Docs.
    Docs.push_back(doc);
    GetCommandManager().Flags |= cfWindowListStale;
    if (platform::ui::Form* window = WindowOf(*doc)) {
        window->Show();
        // The remembered maximized state applies only when no document was active before; windows
        // opened beside others keep their size.
        if (Options.Maximize && !previouslyActive) window->SetWindowState(platform::ui::wsMaximized);
        window->BringToFront();
    }
    ActivateDocument(doc);
    RenewCaptions();
}

void TDocDispatcher::ActivateDocument(TDoc* doc) {
    if (!doc || !HasDoc(doc)) return;
    if (platform::ui::Form* window = WindowOf(*doc)) window->BringToFront();
    if (ActiveDoc != doc) {
        ActiveDoc = doc;
        GetCommandManager().Flags |= cfWindowListStale;
    }
    // Requested even if the document was active already, so callers can count on a refresh of the
    // interface.
    RequestUI();
}

// The order matters: side by side ends while both documents still exist, then the references go,
// then the document is freed, and only then is another one activated.
void TDocDispatcher::CloseDocument(TDoc* doc, bool noQuestions) {
    if (!doc) return;
    if (SideBySideOn() && (SyncPair[0] == doc || SyncPair[1] == doc)) {
        try {
            SideBySide(nullptr, nullptr);
        } catch (const std::exception&) {
            // Leaving the view must not keep the document from closing.
        }
        // Repeated here in case SideBySide threw halfway: the pair must not keep a pointer to a
        // document about to be freed.
        SyncScrolling = false;
        SyncPair[0] = SyncPair[1] = nullptr;
        Flags &= uint16_t(~ddfSideBySide);
    }
    // Must be read before owned_.erase below, after which the answer would always be false and the
    // document would never be freed.
    const bool owned = owned_.count(doc) != 0;
    if (HasDoc(doc) && Docs.size() == 1) {
        // The last window leaves its state in Options.Maximize, from which ListDocument sets the
        // next first window. A window that is not active does not count.
        if (platform::ui::Form* window = WindowOf(*doc))
            if (window->Active()) Options.Maximize = window->GetWindowState() == platform::ui::wsMaximized;
    }
    std::erase(Docs, doc);
    owned_.erase(doc);
    GetCommandManager().Flags |= cfWindowListStale;
    GetCommandManager().ForgetDoc(doc);
    ForgetGoToDocument(doc);
    // Cleared before the delete, so code that runs meanwhile finds no dying document as the active
    // one. It also lets the last document in the list take over below; closing an inactive
    // document changes nothing here.
    if (ActiveDoc == doc) ActiveDoc = nullptr;
    if (owned) {
        if (noQuestions) doc->SetFlag(dfClosing, true);
        delete doc;
    } else if (doc->Flag(dfRareviVize)) {
        // The Rarevi Vize lives on: its window only goes out of sight.
        if (platform::ui::Form* window = WindowOf(*doc)) window->Hide();
    }
    if (!ActiveDoc && !Docs.empty()) ActivateDocument(Docs.back());
    if (Docs.empty()) {
        ActiveDoc = nullptr;
        Shell().UpdateUI();
    }
    RenewCaptions();
    RequestUI();
}

bool TDocDispatcher::QueryCloseDocument(TDoc& doc) {
    // A document with a window closes the way the window's close box
    // closes it: the window asks, then hands the document back here.
    if (platform::ui::Form* window = WindowOf(doc)) {
        window->Close();
        // The list tells whether the window really closed. The document may be freed by now, so
        // its address is only compared, not followed.
        return !HasDoc(&doc);
    }
    if (!ConfirmCloseDocument(doc)) return false;
    CloseDocument(&doc, false);
    return true;
}

// CloseDocument takes each document off Docs, owned or not, and so ends the loop. Docs shrinks on
// every pass, which would break a loop running over its iterators.
void TDocDispatcher::CloseAll() {
    while (!Docs.empty()) CloseDocument(Docs.back(), true);
}

void TDocDispatcher::ReformatAll() {
    Shell().PushStatus();
    for (TDoc* doc : Docs) {
        // A drag or selection by the mouse ends: the lines it runs over go.
        if (platform::ui::Form* window = WindowOf(*doc)) window->Perform(platform::ui::WM_CANCELMODE);
        Reformat(*doc);
    }
    Shell().PopStatus();
}

// Minimized windows and documents without a window are passed over.
void TDocDispatcher::RelayoutAll() {
    for (TDoc* doc : Docs) {
        if (platform::ui::Form* window = WindowOf(*doc))
            if (window->GetWindowState() == platform::ui::wsMinimized) continue;
        if (!doc->Form) continue;
        const platform::Rect client = doc->Form->ClientRect();
        doc->Form->CalcTextArea(doc->Form->LayoutControls(client));
        // Screen updates are held back while the current zoom is applied again to the new text
        // area. PopFlag brings back the earlier setting, whatever it was, so each push needs its
        // pop.
        doc->PushFlagOff(dfScreenUpdates);
        doc->SetZoom(doc->Zoom);
        doc->Form->RefreshRulers();
        doc->PopFlag();
        doc->Form->RecreateCaret();
    }
    Shell().UpdateUI();
}
