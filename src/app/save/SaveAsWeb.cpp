#include "app/save/SaveAsWeb.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/save/SaveCommands.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/ParTags.h"
#include "formats/write/html/HtmlWriter.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CodePages.h"
#include "foundation/ui/MessageBox.h"

using namespace platform::ui;

namespace {

TSaveAsWebShownHook g_shown;

const char* const kFormatNames[] = {"PNG", "GIF", "JPEG", "Use optimal format"};

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HasExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

// A plain file name: no folder part, nothing the file system refuses.
bool IsValidFileName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || uint8_t(c) < 32) return false;
    return true;
}

template <typename T>
T* Place(Component* owner, Control* parent, int x, int y, int w, int h) {
    T* c = new T(owner);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    return c;
}

Label* AddLabel(Component* owner, Control* parent, int x, int y, const std::string& text) {
    Label* l = Place<Label>(owner, parent, x, y, 120, 16);
    l->SetText(text);
    return l;
}

}  // namespace

TSaveAsWebForm::TSaveAsWebForm(Component* owner, TDoc& doc) : TStdDlgForm(owner), Doc(doc) {
    Name = "SaveAsWebForm";
    SetText("Save As Web Page");
    SetPosition(poScreenCenter);
    int y = 8;
    auto row = [&](const std::string& label, Edit*& edit) {
        AddLabel(this, this, 8, y + 3, label);
        edit = Place<Edit>(this, this, 130, y, 300, 21);
        y += 28;
    };
    row("File name:", HTMLFileNameEdt);
    row("Title:", TitleEdt);
    row("Author:", AuthorEdt);
    row("Keywords:", KeywordsEdt);
    SepFldrChkBx = Place<CheckBox>(this, this, 8, y, 420, 20);
    SepFldrChkBx->SetText("Store pictures in a separate folder");
    SepFldrChkBx->OnClick = [this](Component*) { SepFldrChkBxClick(); };
    y += 28;
    ImgLstBx = Place<ListBox>(this, this, 8, y, 200, 120);
    ImgLstBx->OnClick = [this](Component*) { UpdateImageControls(); };
    AddLabel(this, this, 220, y, "Picture file name:");
    ImgFileNameEdt = Place<Edit>(this, this, 220, y + 18, 210, 21);
    ImgFileNameEdt->OnExit = [this](Component*) { ImgFileNameEdtExit(); };
    AddLabel(this, this, 220, y + 46, "Format:");
    ImgFmtCmbBx = Place<ComboBox>(this, this, 220, y + 64, 210, 21);
    for (int i = 0; i < 3; ++i) ImgFmtCmbBx->AddItem(kFormatNames[i]);
    ImgFmtCmbBx->OnSelect = [this](Component*) { ImgFmtCmbBxClick(); };
    ImgNumChkBx = Place<CheckBox>(this, this, 220, y + 94, 210, 20);
    ImgNumChkBx->SetText("Number pictures from 1");
    ImgNumChkBx->OnClick = [this](Component*) { ImgNumChkBxClick(); };
    y += 128;
    AddLabel(this, this, 8, y + 3, "Format of all pictures:");
    DefImgFmtCmbBx = Place<ComboBox>(this, this, 130, y, 300, 21);
    for (const char* n : kFormatNames) DefImgFmtCmbBx->AddItem(n);
    DefImgFmtCmbBx->OnSelect = [this](Component*) { DefImgFmtCmbBxClick(); };
    y += 32;
    SetClientSize(440, y + 40);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    if (Buttons->ButtonsByKind[dbkOK]) Buttons->ButtonsByKind[dbkOK]->SetText("Save");
    Buttons->PlaceButtons();
}

TSaveAsWebForm::~TSaveAsWebForm() = default;

std::string TSaveAsWebForm::PageFolder() const {
    const std::string name = HTMLFileNameEdt->GetText();
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string TSaveAsWebForm::FilePart(const TImageInfo& image) const { return NameOf(image.FileName); }

void TSaveAsWebForm::Init(const std::string& fileName) {
    HTMLFileNameEdt->SetText(fileName);
    std::string title = WideToUtf8(Doc.DocProps.Title);
    if (title.empty()) Doc.TitleFromText(std::string(), true, title);
    TitleEdt->SetText(title);
    KeywordsEdt->SetText(Options.SaveAsWeb.KWrds.empty() ? WideToUtf8(Doc.DocProps.Keywords) : Options.SaveAsWeb.KWrds);
    AuthorEdt->SetText(Options.SaveAsWeb.Author.empty() ? WideToUtf8(Doc.DocProps.Author) : Options.SaveAsWeb.Author);
    SepFldrChkBx->SetChecked(Options.SaveAsWeb.SepFldr);
    CollectWebPictures();
    ApplyFormatToAll(Options.SaveAsWeb.DefImgFmt <= wifOptimal ? Options.SaveAsWeb.DefImgFmt : uint8_t(wifPng));
    if (!Images.empty()) ImgLstBx->SetItemIndex(0);
    UpdateImageControls();
}

void TSaveAsWebForm::CollectWebPictures() {
    Images.clear();
    int32_t& index = Options.Internal.SavePict_Web_Index;
    const bool restart = Options.SaveAsWeb.RestartImgNum || Options.SaveAsWeb.SepFldr;
    if (restart) index = 1;
    const std::string folder = PageFolder();
    for (int story : {int(stMain), int(stFootnotes), int(stEndnotes)}) {
        const int32_t first = Doc.StoryStart(story);
        for (int32_t p = first; p < first + Doc.StoryParCount[story]; ++p) {
            const TPar* par = Doc.Par(p);
            if (!par) continue;
            const TMemory& c = par->Content;
            for (int32_t off = 0; off + ParTagSize <= c.Size;) {
                if (!IsTagAt(c, off)) {
                    ++off;
                    continue;
                }
                const uint8_t kind = TagKindAt(c.Data + off);
                const int32_t v = TagValueAt(c.Data + off);
                off += ParTagSize;
                if ((kind != tkPicture && kind != tkOleObject) || v < 1 || size_t(v) > Doc.Objects.size()) continue;
                TDocObject* object = Doc.Objects[size_t(v - 1)].get();
                if (!object || !object->Image) continue;
                const bool seen = std::any_of(Images.begin(), Images.end(),
                                              [&](const auto& i) { return &i->Object == object; });
                if (seen) continue;
                auto info = std::make_unique<TImageInfo>(*object);
                info->FileName = NextImageName(folder, index, restart) + "png";
                Images.push_back(std::move(info));
            }
        }
    }
    RefreshList();
}

void TSaveAsWebForm::RefreshList() {
    const int selected = ImgLstBx->ItemIndex();
    ImgLstBx->ClearItems();
    for (const auto& image : Images) ImgLstBx->AddItem(FilePart(*image));
    if (selected >= 0 && selected < ImgLstBx->ItemCount()) ImgLstBx->SetItemIndex(selected);
}

void TSaveAsWebForm::ApplyFormatToAll(uint8_t format) {
    Options.SaveAsWeb.DefImgFmt = format;
    for (auto& image : Images) image->SetFormat(format);
    RefreshList();
}

void TSaveAsWebForm::ImgFileNameEdtExit() {
    const int selected = ImgLstBx->ItemIndex();
    if (selected < 0 || size_t(selected) >= Images.size()) return;
    TImageInfo& image = *Images[size_t(selected)];
    std::string typed = ImgFileNameEdt->GetText();
    if (!HasExtension(typed)) typed += std::string(".") + WebImageExtension(image.Format);
    if (typed != FilePart(image)) {
        if (!IsValidFileName(typed)) {
            ShowWarning("Velmoria could not create file\r\"" + typed +
                        "\".\rProbably the filename is too long, or contains invalid characters.");
            UpdateImageControls();
            return;
        }
        const std::string folder = image.FileName.substr(0, image.FileName.size() - FilePart(image).size());
        image.FileName = folder + typed;
        // Another picture of that name moves to the next free number.
        for (auto& other : Images) {
            if (other.get() == &image || Lower(FilePart(*other)) != Lower(typed)) continue;
            int32_t& index = Options.Internal.SavePict_Web_Index;
            for (int tries = 0; tries < 100000; ++tries) {
                other->FileName = NextImageName(folder, index, false) + WebImageExtension(other->Format);
                const bool clash = std::any_of(Images.begin(), Images.end(), [&](const auto& i) {
                    return i.get() != other.get() && Lower(FilePart(*i)) == Lower(FilePart(*other));
                });
                if (!clash) break;
            }
        }
        RefreshList();
    }
    UpdateImageControls();
}

void TSaveAsWebForm::ImgNumChkBxClick() {
    Options.SaveAsWeb.RestartImgNum = ImgNumChkBx->Checked();
    if (Options.SaveAsWeb.RestartImgNum) {
        const std::string folder = PageFolder();
        int32_t index = 1;
        for (auto& image : Images)
            image->FileName = NextImageName(folder, index, true) + WebImageExtension(image->Format);
        RefreshList();
    }
    UpdateImageControls();
}

void TSaveAsWebForm::SepFldrChkBxClick() {
    Options.SaveAsWeb.SepFldr = SepFldrChkBx->Checked();
    if (Options.SaveAsWeb.SepFldr && !Options.SaveAsWeb.RestartImgNum) {
        ImgNumChkBx->SetChecked(true);  // numbers the pictures from 1
        Options.SaveAsWeb.RestartImgNum = false;
    }
    UpdateImageControls();
}

void TSaveAsWebForm::ImgFmtCmbBxClick() {
    const int selected = ImgLstBx->ItemIndex();
    const int format = ImgFmtCmbBx->ItemIndex();
    if (selected < 0 || size_t(selected) >= Images.size() || format < 0 || format > 2) return;
    Images[size_t(selected)]->SetFormat(uint8_t(format));
    RefreshList();
    UpdateImageControls();
}

void TSaveAsWebForm::DefImgFmtCmbBxClick() {
    const int format = DefImgFmtCmbBx->ItemIndex();
    if (format < 0 || format > 3) return;
    ApplyFormatToAll(uint8_t(format));
    UpdateImageControls();
}

void TSaveAsWebForm::UpdateImageControls() {
    const bool any = !Images.empty();
    ImgLstBx->SetEnabled(any);
    ImgFileNameEdt->SetEnabled(any);
    ImgFmtCmbBx->SetEnabled(any);
    DefImgFmtCmbBx->SetItemIndex(Options.SaveAsWeb.DefImgFmt <= 3 ? Options.SaveAsWeb.DefImgFmt : 0);
    ImgNumChkBx->SetEnabled(!Options.SaveAsWeb.SepFldr);
    const int selected = ImgLstBx->ItemIndex();
    if (selected < 0 || size_t(selected) >= Images.size()) return;
    ImgFileNameEdt->SetText(FilePart(*Images[size_t(selected)]));
    ImgFmtCmbBx->SetItemIndex(Images[size_t(selected)]->Format);
}

bool TSaveAsWebForm::CommitFields() {
    Options.SaveAsWeb.KWrds = KeywordsEdt->GetText();
    Options.SaveAsWeb.Author = AuthorEdt->GetText();
    return !HTMLFileNameEdt->GetText().empty();
}

void TSaveAsWebForm::BuildExport(THtmlExport& info) const {
    info.Title = Utf8ToWide(TitleEdt->GetText());
    info.Author = Utf8ToWide(AuthorEdt->GetText());
    info.Keywords = Utf8ToWide(KeywordsEdt->GetText());
    info.PictureCount = int32_t(Images.size());
    for (const auto& image : Images)
        info.Pictures[&image->Object] = THtmlPicture{FilePart(*image), image->ChosenFile()};
}

void TSaveAsWebForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        ImgFileNameEdtExit();
        if (!CommitFields()) {
            SetModalResult(kModalNone);
            return;
        }
    }
    TStdDlgForm::DlgButtonClick(sender);
}

TSaveAsWebShownHook SetSaveAsWebShownHook(TSaveAsWebShownHook hook) {
    TSaveAsWebShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}

namespace {

uint8_t SaveWithExport(TDoc& doc, const std::string& fileName, const THtmlExport& info) {
    THtmlExportScope scope(&info);
    return DocSaveToFileName(doc, fileName, 1) == scSaved ? scSaved : scFailed;
}

std::string PageNameOf(const TDoc& doc) {
    std::string name = doc.FileName;
    if (name.empty()) return "page.htm";
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    return name + ".htm";
}

}  // namespace

uint8_t SaveDocAsWebPageTo(TDoc& doc, const std::string& fileName) {
    TSaveAsWebForm form(nullptr, doc);
    form.Init(fileName);
    THtmlExport info;
    form.BuildExport(info);
    return SaveWithExport(doc, fileName, info);
}

uint8_t SaveDocAsWebPage(TDoc& doc) {
    const TOptions saved = Options;
    TSaveAsWebForm form(nullptr, doc);
    form.Init(PageNameOf(doc));
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) {
        // Nothing the dialog changed stays.
        Options = saved;
        return scCancelled;
    }
    THtmlExport info;
    form.BuildExport(info);
    return SaveWithExport(doc, form.HTMLFileNameEdt->GetText(), info);
}
