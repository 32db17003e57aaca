/*
 * Shows a dialog that describes a conversion of many documents, then runs it and reports the
 * counts. BatchConvert fills the controls from Options and the default folders, shows the form
 * modally and, after OK, stores the subfolder and format choices back. DlgButtonClick keeps the
 * dialog open until Job describes a run that finds files; BatchConvert then calls Job again for
 * the run itself. The tables of types, masks and targets tie control indexes to the strings that
 * go into the job.
 */
#include "app/save/BatchConvForm.h"

#include "app/core/Shell.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/PathUtils.h"
#include "foundation/ui/MessageBox.h"
#include "platform/files/Files.h"
#include "platform/system/FolderDialog.h"

using namespace platform::ui;

namespace {

// Empty until SetBatConvShownHook fills it; BatchConvert tests it first, since calling an empty
// std::function throws.
TBatConvShownHook g_shown;

// Runs parallel to kMasks and TypeChkBx: index i means the same type in the three, so a type must
// be added or moved in all of them together.
const char* const kTypeNames[6] = {"RTF", "DOC", "DOCX", "ODT", "COD", "TXT"};
const char* const kMasks[6] = {"*.rtf", "*.doc", "*.docx", "*.odt", "*.cod", "*.txt"};
// The formats written; encrypted documents need a password per run, which
// this dialog does not ask for yet.
const char* const kTargets[] = {"RTF", "DOC", "DOCX", "TXT", "HTML"};

}  // namespace

TBatConvForm::TBatConvForm(Component* owner) : TStdDlgForm(owner) {
    Name = "BatConvForm";
    SetText("Batch Conversion");
    SetPosition(poScreenCenter);
    Label* l = new Label(this);
    l->SetParent(this);
    l->SetBounds(8, 8, 400, 16);
    l->SetText("Convert all documents of the following types:");
    for (int i = 0; i < 6; ++i) {
        TypeChkBx[size_t(i)] = new CheckBox(this);
        TypeChkBx[size_t(i)]->SetParent(this);
        // Steps of 70 leave 4 pixels between the boxes; the sixth starts at 8 + 5 * 70 = 358 and
        // ends at 424, inside the client width of 444.
        TypeChkBx[size_t(i)]->SetBounds(8 + i * 70, 28, 66, 20);
        TypeChkBx[size_t(i)]->SetText(kTypeNames[i]);
    }
    auto folderRow = [this](int y, const std::string& caption, Edit*& edit, const std::string& title) {
        Label* label = new Label(this);
        label->SetParent(this);
        label->SetBounds(8, y + 3, 100, 16);
        label->SetText(caption);
        edit = new Edit(this);
        edit->SetParent(this);
        edit->SetBounds(110, y, 250, 21);
        edit->SetReadOnly(true);
        Button* browse = new Button(this);
        browse->SetParent(this);
        browse->SetBounds(366, y, 70, 22);
        browse->SetText("Browse...");
        // The handler runs long after folderRow has returned, when its reference parameters are
        // gone, so it captures copies: target for the control pointer, and the title text.
        Edit* target = edit;
        browse->OnClick = [target, title](Component*) {
            std::string folder = target->GetText();
            if (platform::ChooseFolder(title, folder)) target->SetText(folder);
        };
    };
    folderRow(56, "from folder:", SrcPathEdt, "Choose a folder with documents to convert:");
    SubFoldChkBx = new CheckBox(this);
    SubFoldChkBx->SetParent(this);
    SubFoldChkBx->SetBounds(110, 82, 250, 20);
    SubFoldChkBx->SetText("include subfolders");
    Label* to = new Label(this);
    to->SetParent(this);
    to->SetBounds(8, 113, 100, 16);
    to->SetText("to the format:");
    DestFmtCmbBx = new ComboBox(this, csDropDownList);
    DestFmtCmbBx->SetParent(this);
    DestFmtCmbBx->SetBounds(110, 110, 120, 21);
    for (const char* t : kTargets) DestFmtCmbBx->AddItem(t);
    folderRow(140, "to folder:", DestPathEdt, "Choose a folder to save converted documents to:");
    SetClientSize(444, 210);
    ScaleToDpi();
    Buttons->PlaceButtons();
}

TBatchConversionJob TBatConvForm::Job() const {
    TBatchConversionJob job;
    job.SourceFolder = SrcPathEdt->GetText();
    job.DestFolder = DestPathEdt->GetText();
    job.Subfolders = SubFoldChkBx->Checked();
    for (int i = 0; i < 6; ++i)
        if (TypeChkBx[size_t(i)]->Checked()) job.Masks.push_back(kMasks[i]);
    // The index is -1 when nothing is selected; that, like an index past the table, falls back to
    // entry 0, RTF, so kTargets is not read out of bounds.
    const int chosen = DestFmtCmbBx->ItemIndex();
    BatchTargetFormat(kTargets[chosen >= 0 && chosen < int(std::size(kTargets)) ? chosen : 0], job.Format, job.Flags,
                      job.Extension);
    return job;
}

void TBatConvForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        // The checks run for OK alone. A failed one sets kModalNone and returns before the base
        // class sees the click, so the dialog stays open for another choice.
        const TBatchConversionJob job = Job();
        if (job.Masks.empty()) {
            ShowMessageBox("Please choose at least one document type to convert.", mkInformation, mbOK);
            SetModalResult(kModalNone);
            return;
        }
        Files = ListBatchFiles(job);
        if (Files.empty()) {
            ShowMessageBox("Sorry, but the specified source folder does not contain document files of the requested type.",
                           mkInformation, mbOK);
            SetModalResult(kModalNone);
            return;
        }
    }
    TStdDlgForm::DlgButtonClick(sender);
}

TBatConvShownHook SetBatConvShownHook(TBatConvShownHook hook) {
    TBatConvShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}

void BatchConvert() {
    TBatConvForm form(nullptr);
    form.SrcPathEdt->SetText(GetCurrentFolder());
    form.SubFoldChkBx->SetChecked(Options.LoadSave.BatConv_InclSubFldrs);
    // A stored name that matches no target leaves 0, so RTF is shown; a stored "TXT" gives 3.
    // Because the name is stored and not the index, reordering kTargets keeps the user's choice.
    int chosen = 0;
    for (int i = 0; i < int(std::size(kTargets)); ++i)
        if (Options.LoadSave.BatConv_DestFmt == kTargets[i]) chosen = i;
    form.DestFmtCmbBx->SetItemIndex(chosen);
    form.DestPathEdt->SetText(GetDefaultDocFolder());
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return;
    Options.LoadSave.BatConv_InclSubFldrs = form.SubFoldChkBx->Checked();
    Options.LoadSave.BatConv_DestFmt = form.DestFmtCmbBx->Item(form.DestFmtCmbBx->ItemIndex());
    TBatchConversionJob job = form.Job();
    job.Progress = [](int32_t n, int32_t m, const std::string& name) {
        Shell().SetStatusText("Converting document " + std::to_string(n) + " of " + std::to_string(m) + " (" + name +
                              ") ...");
    };
    const TBatchConversionResult r = RunBatchConversion(job);
    Shell().SetStatusText(std::string());
    std::string summary = "Converted " + std::to_string(r.Converted) + " of " + std::to_string(r.Files) + " documents.";
    if (r.Failed) summary += " " + std::to_string(r.Failed) + " could not be converted.";
    ShowMessageBox(summary, r.Failed ? mkWarning : mkInformation, mbOK);
}
