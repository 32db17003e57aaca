/*
 * Saves a document as an EPUB book, after a dialog that collects its metadata, cover, margins and
 * font choices. SaveAsEbookCommand proposes a file name, takes the metadata remembered for the
 * document or builds defaults, shows TEbookForm, then applies the cover to the document, writes
 * the book and remembers the metadata. The form's preview applies the cover in the same way,
 * writes to a temporary file and undoes the change. The margin and font settings go straight into
 * Options.LoadSave, which the command restores on Cancel. Metadata is kept as tagged binary
 * records, whose layout EncodeEbookMeta and DecodeEbookMeta must agree on.
 */
#include "app/save/EbookCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <algorithm>
#include <map>
#include <system_error>
#include <vector>

#include "dialogs/files/ExtDialogs.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/model/Doc.h"
#include "document/model/DocObjectList.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "document/model/ParTags.h"
#include "editing/fields/FieldTable.h"
#include "editing/operations/FormatParagraph.h"
#include "editing/operations/Typing.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/HeaderFooterEditing.h"
#include "editing/structure/InsertPicture.h"
#include "editing/structure/OwnOperation.h"
#include "editing/styles/StyleApplication.h"
#include "foundation/graphics/pictures/PictureRegistry.h"
#include "platform/gdi/DeviceContext.h"
#include "formats/write/DocSave.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/TextUtils.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/ui/MessageBox.h"
#include "platform/system/Folders.h"
#include "platform/system/Shell.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
namespace fs = std::filesystem;

namespace {

TEbookCommandHooks g_hooks;
constexpr uint8_t kFormatPictureKind = 37;  // "format picture"

// These tags are part of the stored metadata: DecodeEbookMeta reads exactly three characters for a
// tag, and changing one loses the values already stored under it. The index also selects the
// label, the edit box and the member that Field returns, so the order must stay in step with
// kLabels and Field.
const char* const kTags[10] = {"TTL", "AUT", "SUB", "DSC", "PBL", "IDN", "CVR", "RHT", "PRC", "DAT"};
const char* const kLabels[10] = {"Book &title:", "&Author:",     "&Subject:",         "&Description:",
                                 "&Publisher:",  "Ide&ntifier:", "&Coverage:",        "&Rights:",
                                 "Pr&ice:",      "Publication dat&e:"};

// Turns an index into the matching member, so that the form and the two metadata functions can
// loop over the fields. Callers must keep i within 0 to 9, and the pointer is valid only as long
// as o is.
std::u16string* Field(TSaveDocAsEbook_Options& o, int i) {
    std::u16string* fields[10] = {&o.Title,     &o.Author,     &o.Subject,  &o.Description, &o.Publisher,
                                  &o.Identifier, &o.Coverage, &o.Rights, &o.Price,       &o.Date};
    return fields[i];
}
const std::u16string& Field(const TSaveDocAsEbook_Options& o, int i) {
    return *Field(const_cast<TSaveDocAsEbook_Options&>(o), i);
}

// The metadata remembered for each exported document, by its file name;
// the options holder keeps the list between sessions.
std::map<std::string, std::vector<uint8_t>>& Remembered() { return OptionsHolder().EbookMeta; }
// A view, not a copy: it must not outlive the vector or a change to it. The length comes along, so
// zero bytes inside the records do not cut it short.
std::string_view BlobText(const std::vector<uint8_t>& blob) {
    return std::string_view(reinterpret_cast<const char*>(blob.data()), blob.size());
}

// Preview books live until the program ends.
struct TPreviewFiles {
    std::vector<std::string> Files;
    ~TPreviewFiles() {
        for (const std::string& f : Files) {
            // With an error_code, remove reports a failure instead of throwing, so a book that is
            // already gone does not stop the remaining removals.
            std::error_code ec;
            fs::remove(f, ec);
        }
    }
};
TPreviewFiles& PreviewFiles() {
    static TPreviewFiles files;
    return files;
}

std::u16string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[16];
    // tm counts years from 1900 and months from 0, so 99 and 0 come out as 1999-01. The text has
    // ten characters for a four-digit year, which the fixed copy below relies on.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return std::u16string(text, text + 10);
}

std::string ProposedName(const TDoc& doc) {
    fs::path name = doc.FileName.empty() ? fs::path("Untitled") : fs::path(doc.FileName);
    // With UseDocFolder set, or for a document without a name, just the last part of the name is
    // kept and put in the default folder. If that is /books, /work/plan.doc becomes
    // /books/plan.epub; without the option it becomes /work/plan.epub.
    if (Options.LoadSave.UseDocFolder || doc.FileName.empty()) name = fs::path(GetDefaultDocFolder()) / name.filename();
    name.replace_extension(".epub");
    return name.string();
}

bool ChooseFile(std::string& fileName) {
    if (g_hooks.ChooseFile) return g_hooks.ChooseFile(fileName);
    return ChooseSaveFile(fileName, "Save Document As eBook...", "epub", "eBook (*.epub)|*.epub");
}


// A square of the window colour, the size of a cover box item.
platform::Bitmap SquareBitmap(int32_t size) {
    platform::Bitmap b(size, size, 32);
    platform::DeviceContext dc(b);
    dc.FillRect(platform::Rect{0, 0, size, size}, platform::SolidBrush(ResolveColor(clWindow)));
    return b;
}

// The picture of a document object as a bitmap; false when it has none.
bool ObjectBitmap(TDocObject& object, platform::Bitmap& out) {
    if (!object.Image) return false;
    const std::string& png = object.Image->GetPngData();
    if (png.empty()) return false;
    TLoadedPicture loaded;
    std::string error;
    if (LoadPicture(png, TPictureType::Unknown, loaded, error) != TPictureLoadResult::Loaded ||
        loaded.Kind != TLoadedPicture::Bitmap || loaded.Image.IsEmpty())
        return false;
    out = std::move(loaded.Image);
    return true;
}

// A picture file read as a picture object that belongs to no document's
// text; nullptr when it is no picture (nothing is shown).
std::unique_ptr<TDocPicture> ReadCoverFile(TDoc& doc, const std::string& fileName) {
    // 64u << 20 is 67,108,864 bytes. The size is tested before the file is read, so a larger file
    // is not pulled into memory.
    constexpr uint64_t kMaxCoverBytes = 64u << 20;
    std::error_code ec;
    if (!fs::is_regular_file(fileName, ec)) return nullptr;
    const uint64_t size = fs::file_size(fileName, ec);
    if (ec || size == 0 || size > kMaxCoverBytes) return nullptr;
    std::ifstream in(fileName, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A different length means that the read stopped early or the file changed after its size was
    // taken; such bytes are not decoded.
    if (bytes.size() != size) return nullptr;
    TLoadedPicture loaded;
    std::string error;
    if (LoadPicture(bytes, TPictureType::Unknown, loaded, error) != TPictureLoadResult::Loaded) return nullptr;
    return CreatePicture(&doc, std::move(loaded));
}

bool ChooseCoverFile(std::string& fileName) {
    if (g_hooks.ChooseCoverFile) return g_hooks.ChooseCoverFile(fileName);
    OpenDialog dialog(nullptr);
    dialog.Title = "Open Picture";
    dialog.FileName = fileName;
    if (fileName.empty()) dialog.InitialDir = platform::SpecialFolderPath(platform::SpecialFolder::Pictures, false);
    dialog.Filter = "All pictures|*.bmp;*.emf;*.wmf;*.jpg;*.jpeg;*.gif;*.png;*.tif;*.tiff;*.pcx;*.tga|"
                    "All files (*.*)|*.*";
    dialog.Options |= ofFileMustExist;
    if (!dialog.Execute()) return false;
    fileName = dialog.FileName;
    return true;
}

}  // namespace

bool IsValidEbookDate(std::u16string_view date) {
    // Short forms are padded on a copy, so that one check serves the three: "1999" becomes
    // "1999-01-01" and "1999-02" becomes "1999-02-01".
    std::u16string d(date);
    if (d.size() == 4) d += u"-01-01";
    else if (d.size() == 7) d += u"-01";
    if (d.size() != 10 || d[4] != u'-' || d[7] != u'-') return false;
    // Digits are tested one by one, so signs and spaces are refused. For "1999-13-01" the month
    // reads 1, then 1 * 10 + 3 = 13, above 12, and the date is rejected.
    auto number = [&](size_t from, size_t count, int low, int high) {
        int v = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (d[i] < u'0' || d[i] > u'9') return false;
            v = v * 10 + (d[i] - u'0');
        }
        return v >= low && v <= high;
    };
    return number(0, 4, 1, 9999) && number(5, 2, 1, 12) && number(8, 2, 1, 31);
}

// Writes one record for a filled field: the tag, the byte length as four bytes, low byte first,
// then the UTF-16 text, also low byte first. A title "Hi" gives TTL, 04 00 00 00, 48 00 69 00, 11
// bytes in all. Empty fields are left out and decode as empty. Writing byte by byte keeps the
// result independent of the machine's byte order.
std::string EncodeEbookMeta(const TSaveDocAsEbook_Options& options) {
    std::string blob;
    for (int i = 0; i < 10; ++i) {
        const std::u16string& text = Field(options, i);
        if (text.empty()) continue;
        blob += kTags[i];
        const uint32_t n = uint32_t(text.size() * 2);
        for (int b = 0; b < 4; ++b) blob += char(uint8_t(n >> (8 * b)));
        for (char16_t c : text) {
            blob += char(uint8_t(c));
            blob += char(uint8_t(c >> 8));
        }
    }
    return blob;
}

TSaveDocAsEbook_Options DecodeEbookMeta(std::string_view blob) {
    TSaveDocAsEbook_Options o;
    size_t at = 0;
    while (at + 7 <= blob.size()) {
        const std::string_view tag = blob.substr(at, 3);
        uint32_t n = 0;
        for (int b = 0; b < 4; ++b) n |= uint32_t(uint8_t(blob[at + 3 + size_t(b)])) << (8 * b);
        at += 7;
        // The loop condition guaranteed the seven bytes just skipped, so at is no larger than
        // blob.size() and the subtraction cannot wrap.
        if (n > blob.size() - at) break;  // damaged: keep what came before
        // An unknown tag matches nothing and is stepped over by its length, so the records after
        // it are still read. If a tag occurs twice, the later text wins.
        for (int i = 0; i < 10; ++i)
            if (tag == kTags[i]) {
                std::u16string text;
                // The condition k + 1 < n drops an odd last byte instead of reading past the
                // record. With n = 4, k takes 0 and 2.
                for (size_t k = 0; k + 1 < n; k += 2)
                    text += char16_t(uint8_t(blob[at + k]) | uint16_t(uint8_t(blob[at + k + 1])) << 8);
                *Field(o, i) = text;
            }
        at += n;
    }
    return o;
}

TEbookCommandHooks SetEbookCommandHooks(TEbookCommandHooks hooks) {
    TEbookCommandHooks old = std::move(g_hooks);
    g_hooks = std::move(hooks);
    return old;
}

TEbookForm::TEbookForm(Component* owner) : TStdDlgForm(owner) {
    Name = "EbookForm";
    SetText("Save As eBook");
    SetHelpContext(37610);
    SetPosition(poScreenCenter);
    auto* intro = new Label(this);
    intro->SetParent(this);
    intro->SetBounds(12, 10, 408, 32);
    intro->SetWordWrap(true);
    intro->SetText("Please specify basic information about your eBook.\rAll fields are optional except for the \"Book title\".");
    for (int i = 0; i < 10; ++i) {
        auto* label = new Label(this);
        label->SetParent(this);
        label->SetBounds(12, 43 + i * 26, 120, 21);
        label->SetText(kLabels[i]);
        Edits[i] = new Edit(this);
        Edits[i]->Name = std::string(kTags[i]) + "Edt";
        Edits[i]->SetParent(this);
        Edits[i]->SetBounds(140, 40 + i * 26, 280, 21);
        label->SetFocusControl(Edits[i]);
    }
    auto* coverLabel = new Label(this);
    coverLabel->SetParent(this);
    coverLabel->SetBounds(12, 310, 120, 21);
    coverLabel->SetText("Co&ver image:");
    CoverCmbBx = new ComboBox(this, csOwnerDrawFixed);
    CoverCmbBx->Name = "CoverCmbBx";
    CoverCmbBx->SetParent(this);
    CoverCmbBx->ItemHeight = ThumbnailSize;
    CoverCmbBx->SetBounds(140, 302, ThumbnailSize + 40, ThumbnailSize + 8);
    CoverCmbBx->SetDropDownCount(3);
    coverLabel->SetFocusControl(CoverCmbBx);
    // Items are painted from Covers, so the box and Covers must keep the same order and length. An
    // index without an entry, such as -1 for no selection, gets just the background.
    CoverCmbBx->OnDrawItem = [this](Control*, int index, platform::DeviceContext& dc, const platform::Rect& r, uint8_t) {
        dc.FillRect(r, platform::SolidBrush(ResolveColor(clWindow)));
        if (index < 0 || size_t(index) >= Covers.size()) return;
        const platform::Bitmap& t = Covers[size_t(index)].Thumbnail;
        if (t.IsEmpty()) return;
        const int32_t x = r.left + (r.Width() - t.Width()) / 2, y = r.top + (r.Height() - t.Height()) / 2;
        dc.DrawBitmap(x, y, t);
    };
    CoverCmbBx->OnSelect = [this](Component*) { CoverCmbBxChange(); };
    MargChkBx = new CheckBox(this);
    MargChkBx->Name = "MargChkBx";
    MargChkBx->SetParent(this);
    MargChkBx->SetBounds(12, 382, 200, 21);
    MargChkBx->SetText("Save page &margins");
    MargSetupBtn = new Button(this);
    MargSetupBtn->Name = "MargSetupBtn";
    MargSetupBtn->SetParent(this);
    MargSetupBtn->SetBounds(220, 380, 90, 25);
    MargSetupBtn->SetText("Set&up...");
    MargSetupBtn->OnClick = [](Component*) { ExecuteEbookMarginsDialog(); };
    auto* fontLabel = new Label(this);
    fontLabel->SetParent(this);
    fontLabel->SetBounds(12, 415, 120, 21);
    fontLabel->SetText("&Fonts:");
    FntCmbBx = new ComboBox(this, csDropDownList);
    FntCmbBx->Name = "FntCmbBx";
    FntCmbBx->SetParent(this);
    FntCmbBx->SetBounds(140, 412, 170, 21);
    FntCmbBx->SetItems({"Don't save", "Save, but don't embed", "Save and embed"});
    fontLabel->SetFocusControl(FntCmbBx);
    EmbedExBtn = new Button(this);
    EmbedExBtn->Name = "EmbedExBtn";
    EmbedExBtn->SetParent(this);
    EmbedExBtn->SetBounds(320, 411, 100, 25);
    EmbedExBtn->SetText("E&xceptions...");
    EmbedExBtn->OnClick = [](Component*) { ExecuteEbookEmbedDialog(); };
    // The boxes show the options; the handlers run once so the buttons agree.
    MargChkBx->SetChecked(Options.LoadSave.EbookSaveMarg);
    // A stored value above 2 shows entry 1, "Save, but don't embed", and the FntCmbBxClick call
    // below then writes 1 back to the options.
    FntCmbBx->SetItemIndex(Options.LoadSave.EbookFntSave <= 2 ? Options.LoadSave.EbookFntSave : 1);
    MargChkBx->OnClick = [this](Component*) { MargChkBxClick(); };
    FntCmbBx->OnChange = [this](Component*) { FntCmbBxClick(); };
    FntCmbBx->OnSelect = [this](Component*) { FntCmbBxClick(); };
    MargChkBxClick();
    FntCmbBxClick();
    PreviewBtn = new Button(this);
    PreviewBtn->SetParent(this);
    PreviewBtn->Name = "PreviewBtn";
    PreviewBtn->SetBounds(12, 446, 200, 25);
    PreviewBtn->SetText("Previe&w in eBook Reader...");
    PreviewBtn->OnClick = [this](Component*) { PreviewBtnClick(); };
    SetClientSize(432, 480);
    ScaleToDpi();
    Buttons->PlaceButtons();
    if (Buttons->ButtonsByKind[dbkOK]) Buttons->ButtonsByKind[dbkOK]->SetText("Save");
    SetActiveControl(Edits[0]);
}

// The form keeps a bare pointer and does not own the document, which must outlive its use here. A
// null document leaves just the two special entries in the cover box.
void TEbookForm::SetDoc(TDoc* doc) {
    Doc = doc;
    FillCoverBox(doc ? GetAvailableCovers(*doc) : std::vector<TAvailableCover>{});
}

void TEbookForm::MakeCoverThumbnail(TEbookCoverEntry& entry, TDocObject* picture) {
    entry.Thumbnail = SquareBitmap(ThumbnailSize);
    platform::Bitmap source;
    if (!picture || !ObjectBitmap(*picture, source)) return;
    // The longer side fills the box, two pixels in from each edge.
    const int32_t box = ThumbnailSize - 4;
    const int32_t w = source.Width(), h = source.Height();
    // With a box of 60, a 300 by 200 picture becomes 60 by 40, and a 200 by 300 one 40 by 60. The
    // product is taken in 64 bits so that it cannot overflow, and max keeps a very flat picture,
    // such as 1000 by 3, one pixel high.
    const int32_t tw = w >= h ? box : std::max(1, int32_t(int64_t(w) * box / h));
    const int32_t th = w >= h ? std::max(1, int32_t(int64_t(h) * box / w)) : box;
    const int32_t x = (ThumbnailSize - tw) / 2, y = (ThumbnailSize - th) / 2;
    platform::DeviceContext dc(entry.Thumbnail);
    dc.StretchDrawBitmap(platform::Rect{x, y, x + tw, y + th}, source, platform::Rect{0, 0, w, h});
}

// Rebuilds Covers and the box together in one order: None at 0, then the document's pictures, Load
// last. CoverCmbBxChange relies on Load being last and looks for a file entry right before it.
void TEbookForm::FillCoverBox(const std::vector<TAvailableCover>& candidates) {
    Covers.clear();
    CoverCmbBx->ClearItems();
    // The two special entries show their words centred on the square.
    auto special = [this](TEbookCoverEntry::TKind kind, std::vector<std::u16string> lines) {
        TEbookCoverEntry e;
        e.Kind = kind;
        e.Thumbnail = SquareBitmap(ThumbnailSize);
        platform::DeviceContext dc(e.Thumbnail);
        dc.SelectFont(MakeFontHandle(Font()));
        dc.SetBkMode(platform::BkMode::Transparent);
        dc.SetTextColor(ResolveColor(clWindowText));
        int32_t height = 0;
        for (const auto& l : lines) height += dc.TextExtentW(l).cy;
        int32_t y = (ThumbnailSize - height) / 2;
        for (const auto& l : lines) {
            const platform::Size size = dc.TextExtentW(l);
            dc.TextOutW((ThumbnailSize - size.cx) / 2, y, l);
            y += size.cy;
        }
        return e;
    };
    Covers.push_back(special(TEbookCoverEntry::ckNone, {u"(None)"}));
    // None stays selected unless a candidate is flagged, and the last flagged one wins. If the
    // second of three pictures is flagged, selected is 2, as None takes 0.
    int selected = 0;
    for (const TAvailableCover& c : candidates) {
        TEbookCoverEntry e;
        e.Kind = TEbookCoverEntry::ckPicture;
        e.Cover = c;
        MakeCoverThumbnail(e, c.Object);
        Covers.push_back(std::move(e));
        if (c.Selected) selected = int(Covers.size()) - 1;
    }
    Covers.push_back(special(TEbookCoverEntry::ckLoad, {u"Load", u"from", u"file..."}));
    // Indexed by Kind, so the order must follow the TKind values. Pictures get an empty text
    // because OnDrawItem paints their thumbnails.
    const char* names[] = {"(None)", "", "", "Load from file..."};
    for (const TEbookCoverEntry& e : Covers) CoverCmbBx->AddItem(names[e.Kind]);
    CoverCmbBx->SetItemIndex(selected);
    // OpenedCover stands for what the document had when the box was filled, ChosenCover for what
    // the user picks; while they are equal, ApplyCoverChoice leaves the document alone.
    OpenedCover = selected;
    ChosenCover = selected;
}

void TEbookForm::CoverCmbBxChange() {
    const int index = CoverCmbBx->ItemIndex();
    if (index < 0 || size_t(index) >= Covers.size()) return;
    if (Covers[size_t(index)].Kind != TEbookCoverEntry::ckLoad) {
        ChosenCover = index;
        return;
    }
    // The box keeps the last choice until a picture has been read.
    CoverCmbBx->SetItemIndex(ChosenCover);
    if (!Doc) return;
    // A loaded file sits right before Load if there is one. Its name is offered again and its
    // entry reused, so the box holds at most one file entry.
    const int fileEntry = index - 1;
    std::string fileName = Covers[size_t(fileEntry)].Kind == TEbookCoverEntry::ckFile ? Covers[size_t(fileEntry)].FileName : "";
    if (!ChooseCoverFile(fileName)) return;
    // This picture serves just the thumbnail and is freed when the method ends; the entry keeps
    // the file name, and ApplyCoverChoice reads the file again.
    const std::unique_ptr<TDocPicture> picture = ReadCoverFile(*Doc, fileName);
    if (!picture) {
        ShowMessageBox("Cannot open file \"" + fileName + "\".", mkError, mbOK);
        return;
    }
    int at = fileEntry;
    if (Covers[size_t(at)].Kind != TEbookCoverEntry::ckFile) {
        at = index;
        // The new entry takes Load's index and pushes Load one further: with None and two
        // pictures, the file gets 3 and Load moves to 4. The insertion can move the vector's
        // storage, so the reference e is taken only afterwards.
        Covers.insert(Covers.begin() + at, TEbookCoverEntry{});
        CoverCmbBx->ClearItems();
        const char* names[] = {"(None)", "", "", "Load from file..."};
        for (const TEbookCoverEntry& e : Covers) CoverCmbBx->AddItem(names[e.Kind]);
        if (OpenedCover >= at) ++OpenedCover;
    }
    TEbookCoverEntry& e = Covers[size_t(at)];
    e.Kind = TEbookCoverEntry::ckFile;
    e.FileName = fileName;
    MakeCoverThumbnail(e, picture.get());
    ChosenCover = at;
    CoverCmbBx->SetItemIndex(at);
    CoverCmbBx->Invalidate();
}

// Marks the choice in the document with the "_ebook_cover" bookmark: an empty range at the start
// for None, or a range around a picture already in the text. A picture from a file is inserted as
// a new first paragraph instead. Without a document, or with the choice unchanged, it returns
// false before touching anything. PreviewBtnClick uses the result to decide whether there is a
// change to undo.
bool TEbookForm::ApplyCoverChoice() {
    const int chosen = ChosenCover;
    if (!Doc || chosen < 0 || size_t(chosen) >= Covers.size() || chosen == OpenedCover) return false;
    const TEbookCoverEntry& e = Covers[size_t(chosen)];
    if (e.Kind == TEbookCoverEntry::ckLoad) return false;
    TDoc& doc = *Doc;
    std::unique_ptr<TDocPicture> loaded;
    if (e.Kind == TEbookCoverEntry::ckFile) {
        loaded = ReadCoverFile(doc, e.FileName);
        if (!loaded) return false;  // checked by the validation; gone since
    }
    if (doc.EditedHeaderFooter) EditHeaderFooter(doc, nullptr, 0, nullptr);
    TOwnOperation op(doc, kFormatPictureKind);
    // The old bookmark is looked up in a freshly rebuilt table and removed first, so the new
    // choice replaces it. A cover from a file therefore gets no bookmark at all.
    RebuildFieldTable(doc);
    if (TField* old = FindBookmark(doc, "_ebook_cover")) RemoveFieldMarks(doc, *old);
    const TDocPos start{0, 0, 0, 0};
    doc.Caret = start;
    doc.Selection->Reset();
    doc.Selection->SetSingle(0, 0, 0, 0);
    auto bookmark = [&](const TFragment& range) {
        auto field = std::make_unique<TField>();
        field->Kind = fkBookmark;
        field->Instruction = "_ebook_cover";
        InsertFieldAround(doc, std::move(field), range, mpFirst, mpLast);
    };
    if (e.Kind == TEbookCoverEntry::ckNone) {
        bookmark(TFragment{start, start});
    } else if (e.Kind == TEbookCoverEntry::ckPicture) {
        // The position was recorded when the box was filled; if a different object stands there
        // now, no bookmark is set. The object takes one offset, so for offset 5 the range runs
        // from 5 to 6.
        const TDocPos at{e.Cover.Paragraph, e.Cover.Offset, 0, 0};
        if (ObjectAt(doc, at) != e.Cover.Object) return false;
        bookmark(TFragment{at, TDocPos{at.Par, at.Offset + 1, 0, 0}});
    } else {
        // A new first paragraph, centred, holding the picture fitted to
        // the page: the export finds it as the book's cover there.
        loaded->Fitted = 1;
        FitObjectToPage(doc, *loaded);
        // One past the current count, taken before AddObject: with four objects the tag below
        // refers to number 5. Fitting also has to come first, as the move leaves loaded null.
        const int32_t number = int32_t(doc.Objects.size()) + 1;
        AddObject(doc, std::move(loaded));
        doc.PushFlag(dfInPaste);
        UpdateFormatState(doc, start, true);
        // The paragraph break goes in first and pushes the old text down. The picture tag then
        // goes in at the same position, before the break, so it stands alone in the new first
        // paragraph.
        TMemory cr;
        cr.Append("\r", 1);
        InsertText(doc, cr, start, 0);
        UpdateFormatState(doc, start, true);
        TMemory content;
        AppendParagraphTag(content, tkPicture, number);
        InsertContent(doc, content, start, 0, doc.StoryOf(0), 0);
        doc.PopFlag();
        // Starts from an unset format, so just the alignment is asked for. It is applied after
        // ApplyStyle, so that the centring lies on top of the style.
        TParFormat centred = UnsetParFormat();
        centred[paAlignment] = 1;
        // Body text, whatever the old first paragraph was.
        const TFragment first{start, TDocPos{0, 1, 0, 0}};
        ApplyStyle(doc, nullptr, &first, nullptr, nullptr, true, 0);
        FormatParagraphs(doc, nullptr, &first, centred);
    }
    doc.Caret = start;
    doc.Selection->Reset();
    doc.Selection->SetSingle(0, 0, 0, 0);
    // Finish stands first, so it is called in either case; for a document with dfNoWindow the
    // result is true whatever Finish reports.
    return op.Finish() || doc.Flag(dfNoWindow);
}

void TEbookForm::SetOptions(const TSaveDocAsEbook_Options& options) {
    for (int i = 0; i < 10; ++i) Edits[i]->SetTextW(Field(options, i));
}

TSaveDocAsEbook_Options TEbookForm::CollectEbookOptions() const {
    TSaveDocAsEbook_Options o;
    for (int i = 0; i < 10; ++i) *Field(o, i) = Edits[i]->GetTextW();
    return o;
}

// Runs for both OK and the preview and stops at the first problem. The cover file is tested for
// presence alone: its content was read when it was chosen and is read again by ApplyCoverChoice.
bool TEbookForm::ValidateEbookForm() {
    const TSaveDocAsEbook_Options o = CollectEbookOptions();
    if (o.Title.empty()) {
        Edits[0]->SetFocus();
        ShowInfo("Please specify book title.");
        return false;
    }
    if (!o.Date.empty() && !IsValidEbookDate(o.Date)) {
        Edits[9]->SetFocus();
        ShowInfo("Publication date must be in the form YYYY, YYYY-MM, or YYYY-MM-DD.");
        return false;
    }
    if (ChosenCover >= 0 && size_t(ChosenCover) < Covers.size()) {
        const TEbookCoverEntry& e = Covers[size_t(ChosenCover)];
        std::error_code ec;
        if (e.Kind == TEbookCoverEntry::ckFile && !fs::is_regular_file(e.FileName, ec)) {
            ShowMessageBox("Cannot open file \"" + e.FileName + "\".", mkError, mbOK);
            return false;
        }
    }
    return true;
}

void TEbookForm::PreviewBtnClick() {
    if (!Doc || !ValidateEbookForm()) return;
    const std::string file = MakeTempFileName(".epub");
    // The name is registered before anything is written, so a partly written book is removed at
    // exit too.
    PreviewFiles().Files.push_back(file);
    // The cover choice goes into the book and out of the document again.
    const bool changed = ApplyCoverChoice();
    const bool written = SaveDocAsEbook(*Doc, file, CollectEbookOptions());
    // The undo comes before the write result is tested, so a failed preview also takes the cover
    // out again. ClearRedo then keeps the preview's change from being redone.
    if (changed && !Doc->Flag(dfNoWindow)) {
        UndoOperations(*Doc, true);
        ClearRedo(*Doc);
    }
    if (!written) {
        ShowMessageBox(WriteErrorText(file), mkError, mbOK);
        return;
    }
    // Opened by the desktop's reader from an argument vector, never a shell.
    if (!platform::OpenWithDesktop(file))
        ShowInfo("Sorry, but Velmoria cannot detect an EPUB reader in your system, or there are problems with running it.");
}

void TEbookForm::MargChkBxClick() {
    Options.LoadSave.EbookSaveMarg = MargChkBx->Checked();
    MargSetupBtn->SetEnabled(MargChkBx->Checked());
}

void TEbookForm::FntCmbBxClick() {
    const int i = FntCmbBx->ItemIndex();
    // An index of -1 leaves the stored value alone. The button follows the option, and 2 is "Save
    // and embed", the one choice that the exceptions matter for.
    if (i >= 0 && i <= 2) Options.LoadSave.EbookFntSave = uint8_t(i);
    EmbedExBtn->SetVisible(Options.LoadSave.EbookFntSave == 2);
}

void TEbookForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK && !ValidateEbookForm()) {
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// Accepts a finite number of zero or more that fills the whole text. from_chars expects a point
// whatever the locale, so the comma is replaced first and "1,5" is read as 1.5. "2cm" stops before
// the end and fails, as do an empty text and leading spaces; "inf" parses, and isfinite turns it
// down.
bool IsValidEbookMargin(std::string_view text) {
    const std::string t = ReplaceChar(text, ',', '.');
    double v = 0;
    const char* end = t.data() + t.size();
    const auto r = std::from_chars(t.data(), end, v);
    return !t.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(v) && v >= 0;
}

namespace {
// EbookMargUnit stores the index, so inserting or moving a unit would change the meaning of
// settings already saved; a new one belongs at the end.
const char* const kMarginUnits[6] = {"%", "in", "cm", "em", "pt", "px"};
}

TEbookPgMargForm::TEbookPgMargForm(Component* owner) : TStdDlgForm(owner) {
    Name = "EbookPgMargForm";
    SetText("Page margins");
    SetPosition(poScreenCenter);
    auto field = [this](Edit*& edit, const char* name, const char* label, int y) {
        auto* l = new Label(this);
        l->SetParent(this);
        l->SetBounds(12, y + 3, 90, 21);
        l->SetText(label);
        edit = new Edit(this);
        edit->Name = name;
        edit->SetParent(this);
        edit->SetBounds(110, y, 140, 21);
        l->SetFocusControl(edit);
    };
    field(TopEdt, "TopEdt", "&Top:", 12);
    field(LeftEdt, "LeftEdt", "&Left:", 42);
    field(RightEdt, "RightEdt", "&Right:", 72);
    field(BottomEdt, "BottomEdt", "&Bottom:", 102);
    auto* unitLabel = new Label(this);
    unitLabel->SetParent(this);
    unitLabel->SetBounds(12, 147, 90, 21);
    unitLabel->SetText("&Units:");
    UnitCmbBx = new ComboBox(this, csDropDownList);
    UnitCmbBx->Name = "UnitCmbBx";
    UnitCmbBx->SetParent(this);
    UnitCmbBx->SetBounds(110, 144, 140, 21);
    UnitCmbBx->SetItems({kMarginUnits, kMarginUnits + 6});
    unitLabel->SetFocusControl(UnitCmbBx);
    SetClientSize(265, 268);
    ScaleToDpi();
    Buttons->PlaceButtons();
    SetActiveControl(TopEdt);
}

void TEbookPgMargForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK)
        for (Edit* e : {TopEdt, LeftEdt, RightEdt, BottomEdt})
            if (!IsValidEbookMargin(e->GetText())) {
                e->SetFocus();
                ShowWarning("The specified number is invalid.");
                SetModalResult(kModalNone);
                return;
            }
    TStdDlgForm::DlgButtonClick(sender);
}

bool ExecuteEbookMarginsDialog() {
    TLoadSaveOptions& o = Options.LoadSave;
    TEbookPgMargForm form(nullptr);
    // A stored unit outside the table falls back to 2, "cm". The margins are kept as text with a
    // decimal point, so a typed "1,5" is saved as "1.5".
    form.UnitCmbBx->SetItemIndex(o.EbookMargUnit <= 5 ? o.EbookMargUnit : 2);
    form.TopEdt->SetText(LocalizeDecimalSeparator(o.EbookMargT));
    form.LeftEdt->SetText(LocalizeDecimalSeparator(o.EbookMargL));
    form.RightEdt->SetText(LocalizeDecimalSeparator(o.EbookMargR));
    form.BottomEdt->SetText(LocalizeDecimalSeparator(o.EbookMargB));
    if (g_hooks.SubShown) g_hooks.SubShown(form);
    if (form.ShowModal() != kModalOk) return false;
    if (form.UnitCmbBx->ItemIndex() >= 0) o.EbookMargUnit = uint8_t(form.UnitCmbBx->ItemIndex());
    o.EbookMargT = ReplaceChar(form.TopEdt->GetText(), ',', '.');
    o.EbookMargL = ReplaceChar(form.LeftEdt->GetText(), ',', '.');
    o.EbookMargR = ReplaceChar(form.RightEdt->GetText(), ',', '.');
    o.EbookMargB = ReplaceChar(form.BottomEdt->GetText(), ',', '.');
    return true;
}

TEbookEmbedForm::TEbookEmbedForm(Component* owner) : TStdDlgForm(owner) {
    Name = "EbookEmbedForm";
    SetText("Font Embedding Exceptions");
    SetPosition(poScreenCenter);
    auto* label = new Label(this);
    label->SetParent(this);
    label->SetBounds(12, 10, 214, 32);
    label->SetWordWrap(true);
    label->SetText("Check the boxes for the &fonts that should never be embedded in your eBooks:");
    LstBx = new ListBox(this);
    LstBx->Name = "LstBx";
    LstBx->SetParent(this);
    LstBx->SetBounds(12, 46, 214, 240);
    LstBx->SetMultiSelect(true);
    label->SetFocusControl(LstBx);
    SetClientSize(238, 335);
    ScaleToDpi();
    Buttons->PlaceButtons();
    SetActiveControl(LstBx);
}

bool ExecuteEbookEmbedDialog() {
    std::vector<std::string> names;
    if (FontManager) {
        std::vector<std::pair<std::string, int32_t>> fonts;
        FontManager->FillFontList(fonts);
        for (auto& f : fonts) names.push_back(f.first);
    }
    std::vector<std::string> exceptions;
    const std::string& ex = Options.LoadSave.EbookFntEmbedEx;
    // "A||B" gives A from 0 to 1, then at moves to 3 and B runs to the end. An empty list makes
    // one pass with an empty name, which is skipped.
    for (size_t at = 0; at <= ex.size();) {
        const size_t bar = ex.find("||", at);
        const std::string name = ex.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        if (!name.empty()) exceptions.push_back(name);
        if (bar == std::string::npos) break;
        at = bar + 2;
    }
    // An exception whose font is not installed here stays on the list.
    for (const std::string& e : exceptions)
        if (std::find(names.begin(), names.end(), e) == names.end()) names.push_back(e);
    // Sorting comes first because unique drops only adjacent duplicates. The loop below uses an
    // index in names as the index in the list box, so both must keep this order.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    TEbookEmbedForm form(nullptr);
    form.LstBx->SetItems(names);
    for (int i = 0; i < int(names.size()); ++i)
        if (std::find(exceptions.begin(), exceptions.end(), names[size_t(i)]) != exceptions.end())
            form.LstBx->SetSelected(i, true);
    if (g_hooks.SubShown) g_hooks.SubShown(form);
    if (form.ShowModal() != kModalOk) return false;
    std::string lines;
    for (int i = 0; i < form.LstBx->ItemCount(); ++i)
        if (form.LstBx->Selected(i)) lines += (lines.empty() ? "" : "\r\n") + form.LstBx->Item(i);
    // The list is built anew from the ticked items: unticking a name removes it, and with nothing
    // ticked the joined text is empty.
    Options.LoadSave.EbookFntEmbedEx = LineBreaksToBars(lines);
    return true;
}

void RunKindleConverter(const std::string& fileName) {
    const fs::path converter = fs::path(platform::ExecutableFolder()) / "kindlegen";
    std::error_code ec;
    // Having no converter is a normal case: the book is already written, so the function returns
    // without a message. The file name is passed as an argument of its own and needs no quoting
    // for spaces.
    if (!fs::is_regular_file(converter, ec)) return;
    platform::Launch({converter.string(), fileName});
}

// Returns 0 when the book is written, 1 when the user cancels either dialog and 2 when writing
// fails. The metadata is remembered only after a successful write.
uint8_t SaveAsEbookCommand(TDoc& doc) {
    std::string fileName = ProposedName(doc);
    if (!ChooseFile(fileName)) return 1;
    // A document without a file name is remembered under the name of the book, so the key can be
    // formed only after the file has been chosen.
    const std::string key = doc.FileName.empty() ? fileName : doc.FileName;
    TSaveDocAsEbook_Options defaults;
    const auto known = Remembered().find(key);
    if (known != Remembered().end()) {
        defaults = DecodeEbookMeta(BlobText(known->second));
    } else {
        defaults = EbookOptionsOf(doc, fileName);
        if (defaults.Author.empty()) defaults.Author = CodePageToWide(Options.General.UsrName, 65001);
        defaults.Description = doc.DocProps.Comments;
        defaults.Date = Today();
        // Only the publisher and the rights carry over from the last book.
        const auto last = Remembered().find(Options.LoadSave.Ebook_LastSavedDoc);
        if (last != Remembered().end()) {
            const TSaveDocAsEbook_Options previous = DecodeEbookMeta(BlobText(last->second));
            defaults.Publisher = previous.Publisher;
            defaults.Rights = previous.Rights;
        }
    }
    // The dialogs change these at once; Cancel puts them back.
    const TLoadSaveOptions kept = Options.LoadSave;
    auto restore = [&] {
        TLoadSaveOptions& o = Options.LoadSave;
        o.EbookSaveMarg = kept.EbookSaveMarg;
        o.EbookMargUnit = kept.EbookMargUnit;
        o.EbookMargL = kept.EbookMargL;
        o.EbookMargR = kept.EbookMargR;
        o.EbookMargT = kept.EbookMargT;
        o.EbookMargB = kept.EbookMargB;
        o.EbookFntSave = kept.EbookFntSave;
        o.EbookFntEmbedEx = kept.EbookFntEmbedEx;
    };
    TEbookForm form(nullptr);
    form.SetDoc(&doc);
    form.SetOptions(defaults);
    if (g_hooks.Shown) g_hooks.Shown(form);
    if (form.ShowModal() != kModalOk) {
        restore();
        return 1;
    }
    // Must come before the write, because the cover reaches the book through the document. Unlike
    // in the preview, the change is not undone. The texts collected next have passed
    // ValidateEbookForm, as OK is refused otherwise.
    form.ApplyCoverChoice();
    const TSaveDocAsEbook_Options options = form.CollectEbookOptions();
    if (!SaveDocAsEbook(doc, fileName, options)) {
        ShowMessageBox(WriteErrorText(fileName), mkError, mbOK);
        return 2;
    }
    const std::string blob = EncodeEbookMeta(options);
    // Replaces an earlier entry for the same key. Recording the key as the last saved one makes
    // this entry the source of publisher and rights for the next document without metadata of its
    // own.
    Remembered()[key].assign(blob.begin(), blob.end());
    Options.LoadSave.Ebook_LastSavedDoc = key;
    RunKindleConverter(fileName);
    return 0;
}
