#include "app/clipboard/ClipboardManager.h"

#include "app/core/Command.h"
#include "app/core/Shell.h"
#include "app/documents/DocDispatcher.h"
#include "app/clipboard/RareviVize.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "document/model/DocObjectList.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "document/model/ParTags.h"
#include "document/undo/Operation.h"
#include "editing/operations/Typing.h"
#include "document/undo/ExecuteOperation.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "editing/structure/DocCopy.h"
#include "editing/fields/FieldTable.h"
#include "formats/read/DocLoad.h"
#include "formats/read/PostLoad.h"
#include "formats/write/DocSave.h"
#include "formats/write/html/HtmlWriter.h"
#include "foundation/graphics/pictures/PictureRegistry.h"
#include "foundation/storage/DocFormatNumbers.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/FileUtils.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/files/Files.h"
#include "platform/system/PercentCodec.h"
#include "services/ClipDrag.h"

namespace {

TClipboardManager* gManager = nullptr;

// MIME types on offer and the format each stands for; a format offered
// under several types is listed once, at its first.
struct TMimeFormat {
    const char* Mime;
    int32_t Format;
};
constexpr TMimeFormat kMimeFormats[] = {
    {"text/rtf", cfRtf},
    {"application/rtf", cfRtf},
    {"text/plain;charset=utf-8", cfUnicodeText},
    {"text/plain", cfUnicodeText},
    {"image/png", cfBitmap},
    {"image/x-emf", cfEnhMetaFile},
    {"text/uri-list", cfHDrop},
    {"text/x-moz-url", cfFileGroupDescriptor},
    {"text/html", cfHtml},
    {platform::kColumnBlockFormat, cfColumnBlock},
    {platform::kNonWholeWordsFormat, cfNonWholeWords},
    {kClipLibraryMime, cfClipLibrary},
};
constexpr char kSourceUrlMime[] = "text/x-moz-url-priv";
constexpr char kSecretHintMime[] = "x-kde-passwordManagerHint";

struct TRegisteredName {
    const char* Name;
    int32_t Format;
};
constexpr TRegisteredName kRegistered[] = {
    {"Rich Text Format", cfRtf},  {"FileGroupDescriptor", cfFileGroupDescriptor},
    {"FileContents", cfFileContents}, {"HTML Format", cfHtml},
    {"Column Block", cfColumnBlock}, {"Non-whole Words", cfNonWholeWords},
};

// Formats tried in turn when the chosen one holds no data.
constexpr int32_t kFallbackOrder[] = {cfText, cfUnicodeText, cfRtf, cfEnhMetaFile, cfBitmap};

int32_t FormatOfMime(const std::string& mime) {
    for (const TMimeFormat& entry : kMimeFormats)
        if (mime == entry.Mime) return entry.Format;
    return 0;
}

bool IsTextFormat(int32_t format) {
    return format == cfText || format == cfUnicodeText || format == cfRtf || format == cfFileGroupDescriptor;
}

// UTF-8 to UTF-16 little-endian; a byte no sequence explains becomes
// U+FFFD, so any bytes read as text.
std::string Utf8ToUtf16(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size() * 2);
    auto put = [&out](uint32_t unit) {
        out.push_back(char(unit & 0xFF));
        out.push_back(char(unit >> 8));
    };
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        uint32_t c = s[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        uint32_t cp = extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
        bool ok = extra >= 0 && i + size_t(extra) < n + (extra == 0 ? 1 : 0);
        if (extra == 0) cp = c;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (ok && extra > 0) {
            static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
            if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ok = false;
        }
        if (!ok) {
            put(0xFFFD);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
        i += size_t(extra) + 1;
    }
    return out;
}

// The link formats come as UTF-16 from some programs and UTF-8 from
// others; an address is ASCII, so a zero second byte tells them apart.
std::string LinkText(const std::string& bytes) {
    size_t start = 0;
    bool wide = false;
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) start = 2, wide = true;
    else if (bytes.size() >= 2 && bytes[1] == '\0') wide = true;
    std::string out;
    if (!wide) return bytes;
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        const uint32_t unit = uint8_t(bytes[i]) | uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (unit < 0x80) {
            out.push_back(char(unit));
        } else if (unit < 0x800) {
            out.push_back(char(0xC0 | (unit >> 6)));
            out.push_back(char(0x80 | (unit & 0x3F)));
        } else {
            // Surrogates and other wide units: an address holds none that
            // matter, and a lone surrogate must not make invalid UTF-8.
            const uint32_t c = (unit >= 0xD800 && unit <= 0xDFFF) ? 0xFFFD : unit;
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The first line of a link format, without control characters and
// trimmed of spaces.
std::string FirstLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (uint8_t(c) < 0x20) break;
        line.push_back(c);
    }
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

void CutAtZero(std::string& bytes) {
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
}

}  // namespace

int32_t RegisteredClipFormat(const std::string& name) {
    for (const TRegisteredName& entry : kRegistered)
        if (name == entry.Name) return entry.Format;
    return 0;
}

TClipboardManager* ClipboardManager() { return gManager; }
void SetClipboardManager(TClipboardManager* manager) {
    gManager = manager;
    // The command manager's paste test reads whichever manager is set by then.
    TPasteTest paste;
    paste.ReadingDrag = [] { return gManager && gManager->ReadingDrag(); };
    paste.Pasteable = []() -> std::optional<bool> {
        if (!gManager || !gManager->OpenClipboardFormats(0)) return std::nullopt;
        const bool pasteable = gManager->HasPasteableContent();
        gManager->CloseClipboardFormats();
        return pasteable;
    };
    SetPasteTest(std::move(paste));
}

TClipboardManager::TClipboardManager() = default;
TClipboardManager::~TClipboardManager() = default;

bool TClipboardManager::OpenClipboardFormats(int32_t timeoutMs) {
    if (open_) return true;
    listed_.clear();
    offered_.clear();
    if (pasting_) {
        // A paste from the history sees the item's one format only.
        listed_.push_back(pasting_->Format);
        open_ = true;
        return true;
    }
    if (drag_) {
        for (const platform::ClipboardItem& item : *drag_) offered_.push_back(item.Format);
    } else {
        offered_ = platform::ClipboardFormats(timeoutMs == 0);
    }
    for (const std::string& mime : offered_) {
        const int32_t format = FormatOfMime(mime);
        if (format == 0 || Listed(format)) continue;
        if (format == cfFileGroupDescriptor) {
            // A link descriptor counts only from a drop, and only when it
            // names an address.
            std::string bytes;
            if (!drag_ || !RawData(mime, bytes) || FirstLine(LinkText(bytes)).empty()) continue;
        }
        if (format == cfClipLibrary) {
            // Only a drag of this run's clip library panel: another running
            // copy's token differs, and the clipboard never carries one.
            std::string bytes;
            if (!drag_ || !RawData(mime, bytes) || !IsOwnClipDrag(bytes)) continue;
        }
        listed_.push_back(format);
    }
    open_ = true;
    return true;
}

void TClipboardManager::CloseClipboardFormats() { open_ = false; }

bool TClipboardManager::Listed(int32_t format) const {
    return std::find(listed_.begin(), listed_.end(), format) != listed_.end();
}

bool TClipboardManager::RawData(const std::string& mime, std::string& out) const {
    out.clear();
    if (drag_) {
        for (const platform::ClipboardItem& item : *drag_)
            if (item.Format == mime) {
                out = item.Data;
                return true;
            }
        return false;
    }
    return platform::ClipboardData(mime, out);
}

bool TClipboardManager::GetFormatData(int32_t format, std::string& out) const {
    out.clear();
    if (!Listed(format)) return false;
    if (pasting_) return pasting_->LoadData(out) && !out.empty();
    for (const std::string& mime : offered_) {
        if (FormatOfMime(mime) != format) continue;
        if (RawData(mime, out) && !out.empty()) {
            if (out.size() > kMaxPasteBytes) break;
            return true;
        }
    }
    out.clear();
    return false;
}

bool TClipboardManager::GetFormatDataWithFallback(int32_t& format, std::string& out) const {
    if (GetFormatData(format, out)) return true;
    for (int32_t other : kFallbackOrder)
        if (GetFormatData(other, out)) {
            format = other;
            return true;
        }
    return false;
}

int32_t TClipboardManager::ContentKind() {
    if (Listed(cfRtf)) return ckRtf;
    bool text = false;
    for (int32_t format : listed_) {
        switch (format) {
        case cfText:
        case cfUnicodeText: text = true; break;
        case cfBitmap:
        case cfMetafilePict:
        case cfDib:
        case cfEnhMetaFile: return ckPicture;
        case cfHDrop: return ckFiles;
        case cfFileGroupDescriptor:
            if (drag_) return ckText;
            break;
        default: break;
        }
    }
    return text ? ckText : ckNothing;
}

int32_t TClipboardManager::TextPasteFormat() const {
    for (int32_t format : listed_) {
        if (format == cfText || format == cfUnicodeText || (drag_ && format == cfFileGroupDescriptor)) {
            std::string bytes;
            if (!drag_ && !GetFormatData(format, bytes)) continue;
            if (format == cfText && Listed(cfUnicodeText)) return cfUnicodeText;
            return format;
        }
    }
    return -1;
}

int32_t TClipboardManager::BestPasteFormat() {
    switch (ContentKind()) {
    case ckText: return TextPasteFormat();
    case ckRtf: return cfRtf;
    case ckFiles: return cfHDrop;
    default:
        if (Listed(cfBitmap)) return cfBitmap;
        if (!drag_ || Listed(cfEnhMetaFile)) return cfEnhMetaFile;
        if (Listed(cfDib)) return cfDib;
        return cfMetafilePict;
    }
}

int32_t TClipboardManager::BestPasteFormat(bool unformatted, int32_t requested) {
    if (unformatted) return TextPasteFormat();
    if (requested != cfAutomatic && Listed(requested)) return requested;
    return BestPasteFormat();
}

bool TClipboardManager::HasNamedFormat(const std::string& name) {
    const int32_t format = RegisteredClipFormat(name);
    return format != 0 && Listed(format);
}

std::string TClipboardManager::HtmlSourceUrl() const {
    if (pasting_) return pasting_->SourceUrl;
    if (!Listed(cfHtml)) return {};
    std::string bytes;
    if (!RawData(kSourceUrlMime, bytes)) return {};
    return FirstLine(LinkText(bytes));
}

bool TClipboardManager::IsSecret() const {
    if (std::find(offered_.begin(), offered_.end(), kSecretHintMime) == offered_.end()) return false;
    std::string hint;
    RawData(kSecretHintMime, hint);
    return hint.rfind("secret", 0) == 0;
}

bool TClipboardManager::ContentChanged() {
    if (IsSecret()) return false;
    int32_t format = BestPasteFormat();
    if (format == cfDib) format = cfBitmap;
    if (format == cfMetafilePict) format = cfEnhMetaFile;
    std::string copy;
    GetFormatDataWithFallback(format, copy);
    if (format == cfText || format == cfUnicodeText) CutAtZero(copy);
    else if (!IsTextFormat(format) && format != cfBitmap && format != cfEnhMetaFile) copy.clear();
    const bool same = format == lastContentFormat_ && format != cfHDrop && copy == lastContent_;
    lastContentFormat_ = format;
    lastContent_ = std::move(copy);
    return !same;
}

bool TClipboardManager::ReadPasteData(TDoc& target, bool asText, int32_t requested, TPasteData& data) {
    DropAdoptedFields(target, data);
    data.Content.Clear();
    data.Breaks = 0;
    int32_t format = asText ? TextPasteFormat()
                     : (requested != cfAutomatic && Listed(requested)) ? requested
                                                                       : BestPasteFormat();
    data.Format = format;
    if (format < 0) return false;
    if (IsTextFormat(format)) {
        if (!ReadText(target, format, data)) return false;
        // The fallback order may have handed over a picture instead.
        if (requested == cfAutomatic && !IsTextFormat(format)) return ReadPicture(target, format, data);
        return true;
    }
    return ReadPicture(target, format, data);
}

bool TClipboardManager::ReadText(TDoc& target, int32_t& format, TPasteData& data) {
    std::string bytes;
    if (format == cfFileGroupDescriptor) {
        if (!GetFormatData(format, bytes)) return false;
        const std::string address = FirstLine(LinkText(bytes));
        if (address.empty()) return false;
        data.Content.Append(address.data(), int32_t(address.size()));
        return true;
    }
    if (!GetFormatDataWithFallback(format, bytes)) return false;
    data.Format = format;
    if (format == cfText || format == cfUnicodeText) {
        // The clipboard's text is UTF-8; the paste takes it as UTF-16.
        CutAtZero(bytes);
        const std::string wide = Utf8ToUtf16(bytes);
        data.Format = cfUnicodeText;
        data.Content.Append(wide.data(), int32_t(wide.size()));
        return !wide.empty();
    }
    if (format != cfRtf) return true;  // a picture: read by the caller
    auto loaded = std::make_unique<TDoc>(true);
    if (target.Flag(dfColumnBlockBuffer) || target.StoryOf(target.Caret.Par) != stMain)
        loaded->SetFlag(dfLoadIntoSubStory, true);
    TDocOpeningOptions options;
    options.Mode = 1;
    options.Format = dfmtRtf;
    options.Buffer = bytes.data();
    options.Length = int32_t(bytes.size());
    {
        // Content from a web page resolves its pictures against the page's address.
        TLinkedPictureBase base(HtmlSourceUrl());
        if (!LoadDocument(*loaded, options) || options.Format != dfmtRtf) return false;
    }
    // Fields come along as fields, as they do when a file is inserted; a
    // column block is cut into rows, which take their fields as text.
    const bool fieldsToText = HasNamedFormat(ColumnBlockFormat);
    int32_t breaks = 0;
    if (!InsertDocument(target, *loaded, fieldsToText, data.Content, breaks, data.Adopted)) {
        DropAdoptedFields(target, data);
        return false;
    }
    data.Format = cfDocumentContent;
    data.Breaks = breaks;
    if (const TPar* last = loaded->Par(loaded->StoryParCount[stMain] - 1)) {
        data.HasLastParFormat = true;
        data.LastParFormat = last->Format;
    }
    return true;
}

bool TClipboardManager::ReadPicture(TDoc& target, int32_t format, TPasteData& data) {
    data.Content.Clear();
    std::string bytes;
    const TPictureType type = format == cfBitmap || format == cfDib ? TPictureType::Png
                              : format == cfEnhMetaFile            ? TPictureType::Emf
                                                                   : TPictureType::Unknown;
    if (type == TPictureType::Unknown || !GetFormatData(format, bytes)) return false;
    // Through the checked readers: a block whose header promises more than
    // it holds, or a size beyond the caps, pastes nothing.
    TLoadedPicture loaded;
    std::string error;
    if (DetectPictureType(bytes) != type) return false;
    if (LoadPicture(bytes, type, loaded, error) != TPictureLoadResult::Loaded) return false;
    std::unique_ptr<TDocPicture> picture = CreatePicture(&target, std::move(loaded));
    if (!picture) return false;
    AddObject(target, std::move(picture));
    AppendParagraphTag(data.Content, tkPicture, int32_t(target.Objects.size()));
    data.Format = format;
    data.Breaks = 0;
    return true;
}

std::vector<std::string> TClipboardManager::DroppedFiles() {
    std::vector<std::string> files;
    std::string list;
    if (!GetFormatData(cfHDrop, list)) return files;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line.rfind("file://", 0) != 0) continue;
        std::string path = line.substr(7);
        // file://host/path: only local files.
        if (path.empty()) continue;
        if (path[0] != '/') {
            const size_t slash = path.find('/');
            if (slash == std::string::npos || path.compare(0, slash, "localhost") != 0) continue;
            path = path.substr(slash);
        }
        std::string decoded;
        if (!platform::PercentUnescape(path, decoded) || decoded.find('\0') != std::string::npos) continue;
        files.push_back(decoded);
    }
    return files;
}

namespace {

constexpr char kRtfMime[] = "text/rtf";
constexpr char kRtfAltMime[] = "application/rtf";
constexpr char kTextMime[] = "text/plain;charset=utf-8";
constexpr char kPngMime[] = "image/png";
constexpr char kEmfMime[] = "image/x-emf";
constexpr char kHtmlMime[] = "text/html";

// A range of the document written to memory in a document format; empty
// when the writer fails or writes nothing.
std::string SaveRange(TDoc& doc, const TFragment& range, int32_t format, uint8_t flags) {
    TMemory block;
    TDocSavingOptions options;
    options.ToMemory = 1;
    options.Range = range;
    options.Format = format;
    options.Target = &block;
    options.Flags = uint8_t(sfCopy | flags);
    if (SaveDocToFile(doc, options) != srSaved || block.Size <= 0) return {};
    return std::string(reinterpret_cast<const char*>(block.Data), size_t(block.Size));
}

// The range as UTF-8 text; written as UTF-16 so that no character is lost
// to a code page.
std::string RangeText(TDoc& doc, const TFragment& range) {
    const std::string wide = SaveRange(doc, range, dfmtText, sfUtf16);
    std::u16string units(wide.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(uint8_t(wide[2 * i]) | uint16_t(uint8_t(wide[2 * i + 1])) << 8);
    return WideToUtf8(units);
}

// The fragments of the selection, in document order; none for a caret.
std::vector<TFragment> SelectedFragments(const TDoc& doc) {
    std::vector<TFragment> list;
    if (!doc.Selection || !HasSelection(doc)) return list;
    for (int32_t i = 0; i < doc.Selection->Count(); ++i) {
        const TFragment& f = doc.Selection->Items(i);
        if (f.Start.Par != f.End.Par || f.Start.Offset != f.End.Offset) list.push_back(f);
    }
    std::sort(list.begin(), list.end(), [](const TFragment& a, const TFragment& b) {
        return a.Start.Par != b.Start.Par ? a.Start.Par < b.Start.Par : a.Start.Offset < b.Start.Offset;
    });
    return list;
}

// The picture's PNG when the range is one picture or object character.
std::string ObjectPng(const TDoc& doc, const TFragment& range) {
    if (!IsObjectRange(doc, range)) return {};
    TDocObject* object = ObjectAt(doc, range.Start);
    if (!object || !object->Image) return {};
    return object->Image->GetPngData();
}

// The picture's enhanced metafile when the range is one metafile picture;
// the image is unpacked only for the time it takes.
std::string ObjectEmf(const TDoc& doc, const TFragment& range) {
    if (!IsObjectRange(doc, range)) return {};
    TDocObject* object = ObjectAt(doc, range.Start);
    if (!object || !object->Image || object->Image->Kind != TDocObjectImage::ikMetafile) return {};
    TDocObjectImage& image = *object->Image;
    const bool packed = image.Packed != 0;
    image.SetPacked(false);
    std::string bytes = image.Metafile ? image.Metafile->RawBytes() : std::string();
    image.SetPacked(packed);
    // A Windows metafile is not what the format promises.
    constexpr char kEmfSignature[] = " EMF";
    if (bytes.size() < 44 || bytes.compare(40, 4, kEmfSignature) != 0) return {};
    return bytes;
}

// Several fragments gathered into a hidden document, each its own
// paragraphs, so that they are written as one range; nullptr when a
// fragment cannot be copied.
std::unique_ptr<TDoc> Collect(TDoc& source, const std::vector<TFragment>& fragments, TFragment& range) {
    // The collector has the source's page settings, so that what is
    // written of it describes the page the text came from. It is a
    // passing document, not the bank.
    std::unique_ptr<TDoc> collector = std::move(TRareviVize(&source).Doc);
    collector->SetFlag(dfRareviVize, false);
    collector->PushFlag(dfNoWindow);
    BeginOperation(*collector, nullptr);
    TDocPos at{0, 0, 0, 0};
    bool copied = true;
    for (size_t i = 0; i < fragments.size() && copied; ++i) {
        std::unique_ptr<TDoc> copy = CopyRangeToHiddenDoc(source, fragments[i], false);
        if (!copy) {
            copied = false;
            break;
        }
        TMemory content;
        int32_t breaks = 0;
        std::vector<TField*> adopted;
        // Every fragment but the last ends with a paragraph break.
        if (InsertDocument(*collector, *copy, true, content, breaks, adopted, i + 1 < fragments.size()))
            at = InsertContent(*collector, content, at, 0, stMain, breaks);
    }
    EndOperationScope(*collector);
    if (!copied) return nullptr;
    const int32_t last = collector->StoryEnd(stMain);
    range = TFragment{TDocPos{collector->StoryStart(stMain), 0, 0, 0}, TDocPos{last, ParLength(*collector, last) - 1, 0, 0}};
    return collector;
}

// The addresses of the hyperlinks, one a line: the list's link when it
// holds one, else every link the fragments touch; a link to a bookmark
// adds "#" and the bookmark.
std::string HyperlinkAddresses(TDoc& doc, const std::vector<TField*>& list) {
    std::vector<TField*> links;
    if (list.size() == 1) {
        links = list;
    } else if (doc.Selection) {
        FieldsInFragment(doc, *doc.Selection, fkField, links, ftHyperlink);
    }
    std::string text;
    for (const TField* link : links) {
        if (!link || link->Type != ftHyperlink) continue;
        std::string target, location, tooltip;
        ParseHyperlinkField(link->Instruction, target, location, tooltip);
        if (!location.empty()) target += "#" + location;
        if (target.empty()) continue;
        if (!text.empty()) text += "\r\n";
        text += target;
    }
    return text;
}

// Renders one MIME type of the fragments; empty when it gives no data.
std::string RenderFormat(TDoc& doc, const std::vector<TFragment>& fragments, const std::string& mime,
                         const TClipCopyOptions& options = {}) {
    if (fragments.empty()) return {};
    if (options.WithoutRtf && (mime == kRtfMime || mime == kRtfAltMime)) return {};
    const bool single = fragments.size() == 1;
    const bool block = doc.Selection && doc.Selection->Block != 0;
    if (mime == kRtfMime || mime == kRtfAltMime) {
        if (!single) {
            TFragment range{};
            std::unique_ptr<TDoc> collector = Collect(doc, fragments, range);
            if (!collector) return {};
            // The writer names a section's page only for a range that
            // reaches the section's end: the collector's whole text, its
            // last mark too, carries the page the fragments came from. A
            // reader takes that mark as the end of the text, not as a
            // break, so the fragments paste as they are.
            range.End.Offset = ParLength(*collector, range.End.Par);
            return SaveRange(*collector, range, dfmtRtf, 0);
        }
        std::string rtf = SaveRange(doc, fragments[0], dfmtRtf, 0);
        // A reader takes the last paragraph of RTF as open, so a range that
        // took its last paragraph mark would paste joined to the paragraph
        // after it: an empty paragraph after the mark keeps the break.
        const size_t close = rtf.rfind('}');
        if (RangeEndsWithBreak(fragments[0]) && close != std::string::npos) rtf.insert(close, "\\pard\\par ");
        return rtf;
    }
    if (mime == kPngMime) return single ? ObjectPng(doc, fragments[0]) : std::string();
    if (mime == kEmfMime) return single ? ObjectEmf(doc, fragments[0]) : std::string();
    if (mime == kTextMime) {
        if (options.Hyperlinks) return HyperlinkAddresses(doc, *options.Hyperlinks);
        if (single && IsObjectRange(doc, fragments[0])) return {};
        std::string text;
        for (size_t i = 0; i < fragments.size(); ++i) {
            if (i > 0) text += "\r\n";
            text += RangeText(doc, fragments[i]);
        }
        return text;
    }
    if (mime == kHtmlMime) {
        // The page is written from whole paragraphs: the selection is
        // gathered into a document of its own first, so the page holds
        // just what was selected.
        if (single && IsObjectRange(doc, fragments[0])) return {};
        TFragment range{};
        std::unique_ptr<TDoc> collector = Collect(doc, fragments, range);
        std::string html;
        // an encrypted document's pictures never go to disk in clear
        if (!collector || !WriteHtmlToString(*collector, range, true, html, doc.Format != dfmtEncrypted)) return {};
        return html;
    }
    if (mime == platform::kColumnBlockFormat) return block ? std::string(1, '\0') : std::string();
    if (mime == platform::kNonWholeWordsFormat) {
        const bool whole = !block && single && AllWholeWordRanges(doc, *doc.Selection);
        return whole ? std::string() : std::string(1, '\0');
    }
    return {};
}

constexpr const char* kOfferedMimes[] = {kRtfMime, kRtfAltMime, kEmfMime, kPngMime, kTextMime, kHtmlMime,
                                         platform::kColumnBlockFormat, platform::kNonWholeWordsFormat};

}  // namespace

std::vector<platform::ClipboardItem> SelectionClipItems(TDoc& doc, const TClipCopyOptions& options) {
    std::vector<platform::ClipboardItem> items;
    const std::vector<TFragment> fragments = SelectedFragments(doc);
    if (fragments.empty()) return items;
    // Writers read the flag to write only what the range needs.
    const bool wasSaving = doc.Flag(dfSavingSelection) != 0;
    doc.SetFlag(dfSavingSelection, true);
    std::string rtf;
    for (const char* mime : kOfferedMimes) {
        std::string data = mime == std::string(kRtfAltMime) ? rtf : RenderFormat(doc, fragments, mime, options);
        if (mime == std::string(kRtfMime)) rtf = data;
        if (!data.empty()) items.push_back({mime, std::move(data)});
    }
    doc.SetFlag(dfSavingSelection, wasSaving);
    // Markers alone are no content.
    const bool content = std::any_of(items.begin(), items.end(), [](const platform::ClipboardItem& item) {
        return item.Format != platform::kColumnBlockFormat && item.Format != platform::kNonWholeWordsFormat;
    });
    if (!content) items.clear();
    return items;
}

bool TClipboardManager::CopySelection(TDoc& doc) {
    TClipCopyOptions options;
    options.WithoutRtf = CopyWithoutRtf;
    if (!HyperlinkList.empty()) options.Hyperlinks = &HyperlinkList;
    const std::vector<platform::ClipboardItem> items = SelectionClipItems(doc, options);
    if (items.empty() || !platform::PutClipboardItems(items)) return false;
    SourceFormat = doc.Format;
    return true;
}

namespace {

// One format of the document's selection.
std::string RenderSelection(TDoc& doc, const std::string& mime) {
    const std::vector<TFragment> fragments = SelectedFragments(doc);
    const bool wasSaving = doc.Flag(dfSavingSelection) != 0;
    doc.SetFlag(dfSavingSelection, true);
    std::string out = RenderFormat(doc, fragments, mime);
    doc.SetFlag(dfSavingSelection, wasSaving);
    return out;
}

}  // namespace

bool TClipboardManager::RenderSelectionFormat(TDoc& doc, const std::string& mime, std::string& out) {
    out = RenderSelection(doc, mime);
    return !out.empty();
}

void TClipboardManager::PutText(const std::string& utf8) {
    if (utf8.empty()) return;
    platform::PutClipboardText(utf8);
}

namespace {

void (*gPreviousSelectionChanged)(TDoc& doc) = nullptr;

void OfferSelectionAsPrimary(TDoc& doc) {
    if (gPreviousSelectionChanged) gPreviousSelectionChanged(doc);
    if (!HasSelection(doc)) return;
    TDoc* source = &doc;
    platform::OfferPrimarySelection(source, [source] {
        // The document may have closed since; the text is its selection as
        // it is at the request.
        return Shell().HasDoc(source) ? RenderSelection(*source, kTextMime) : std::string();
    });
}

}  // namespace

void InstallPrimarySelection() {
    TSelectionHooks hooks = SetSelectionHooks({});
    if (hooks.SelectionChanged != OfferSelectionAsPrimary) {
        gPreviousSelectionChanged = hooks.SelectionChanged;
        hooks.SelectionChanged = OfferSelectionAsPrimary;
    }
    SetSelectionHooks(hooks);
}

bool TClipboardManager::CanClose() {
    // The bank keeps what it collected across runs. A bank that cannot be
    // written (the save said why) neither keeps the program open for ever
    // nor is dropped without the user's word.
    if (rareviVize_ && !rareviVize_->SaveIfModified() &&
        ShowMessageBox("The Rarevi Vize could not be saved. Close Velmoria anyway and lose its changes?", mkWarning,
                       mbYes | mbNo) != mrYes)
        return false;
    if (SourceFormat == dfmtEncrypted && platform::ClipboardOwnedByUs()) {
        const uint16_t answer = ShowOptionalMessage(
            "The clipboard holds unencrypted data copied from an encrypted document. Do you want to leave "
            "that data available to other applications?",
            mkWarning, 12);
        if (answer == mrCancel) return false;
        if (answer == mrNo) {
            platform::ClearClipboard();
            SourceFormat = -1;
        }
    }
    return true;
}

// --- Clipboard history --------------------------------------------------------

// The sound of an append to the Rarevi Vize, also when it collects.
constexpr int32_t kAppendingToRareviVizeSound = 2380;

namespace {

constexpr size_t kDisplayChars = 75;

// UTF-16 little-endian bytes as units.
std::u16string Units(const std::string& bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(uint8_t(bytes[2 * i]) | uint16_t(uint8_t(bytes[2 * i + 1])) << 8);
    return units;
}

void TrimLeading(std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] <= 32) ++i;
    text.erase(0, i);
}

// The menu's caption for a clipboard text: its first line, trimmed,
// quoted, with "..." when the text goes on beyond the caption's length.
std::u16string CaptionOfText(const std::string& utf8) {
    std::string bytes = utf8;
    CutAtZero(bytes);
    const std::u16string whole = Units(Utf8ToUtf16(bytes));
    std::u16string text = whole.substr(0, kDisplayChars);
    TrimLeading(text);
    size_t cut = text.find(u'\r');
    if (cut == std::u16string::npos) cut = text.find(u'\n');
    if (cut != std::u16string::npos) text.resize(cut);
    TrimLeading(text);
    while (!text.empty() && text.back() <= 32) text.pop_back();
    if (text.empty()) return text;
    if (whole.size() > kDisplayChars) text += u"...";
    return u"\"" + text + u"\"";
}

std::u16string Ascii16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

TClipHistoryItem::TClipHistoryItem(TClipboardManager& manager, int32_t format) : Format(format) {
    std::string data;
    int32_t found = format;
    if (!manager.GetFormatDataWithFallback(found, data)) {
        Format = kNoClipData;
        return;
    }
    Format = found;
    if (manager.OwnsEncryptedData()) {
        // Copied from an encrypted document: never written out in clear.
        memory_ = std::move(data);
    } else {
        FileName = CreateTempFileExclusive(".tmp");
        if (FileName.empty() || !platform::WriteWholeFile(FileName, data)) {
            if (!FileName.empty()) platform::WipeFileNoFollow(FileName);
            FileName.clear();
            Format = kNoClipData;
            return;
        }
    }
    std::string text;
    if (manager.Listed(cfUnicodeText) && manager.GetFormatData(cfUnicodeText, text)) DisplayText = CaptionOfText(text);
    else if (manager.Listed(cfText) && manager.GetFormatData(cfText, text)) DisplayText = CaptionOfText(text);
    if (DisplayText.empty()) {
        ++manager.ClipCounter;
        const bool picture = Format == cfBitmap || Format == cfDib || Format == cfEnhMetaFile ||
                             manager.Listed(cfBitmap) || manager.Listed(cfDib);
        DisplayText = Ascii16("Clip " + std::to_string(manager.ClipCounter) + (picture ? " (picture)" : ""));
    }
    SourceUrl = manager.HtmlSourceUrl();
}

TClipHistoryItem::~TClipHistoryItem() {
    if (!FileName.empty()) platform::WipeFileNoFollow(FileName);
    std::fill(memory_.begin(), memory_.end(), '\0');
}

bool TClipHistoryItem::LoadData(std::string& out) const {
    out.clear();
    if (Format == kNoClipData) return false;
    if (FileName.empty()) {
        out = memory_;
    } else {
        std::ifstream in(FileName, std::ios::binary);
        if (!in) return false;
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return false;
    }
    if (IsTextFormat(Format)) CutAtZero(out);
    return true;
}

bool TClipboardManager::OwnsEncryptedData() const {
    return SourceFormat == dfmtEncrypted && platform::ClipboardOwnedByUs();
}

TRareviVize* TClipboardManager::GetRareviVize() {
    if (!rareviVize_) rareviVize_ = LoadRareviVize();
    return rareviVize_.get();
}

TDoc* TClipboardManager::RareviVizeDoc() const { return rareviVize_ ? rareviVize_->Doc.get() : nullptr; }

bool TClipboardManager::RareviVizeShown() const { return rareviVize_ && Shell().HasDoc(rareviVize_->Doc.get()); }

void TClipboardManager::ForgetRareviVize() { rareviVize_.reset(); }

namespace {

// The paragraph format of the default template's "Normal" style (of the
// plain-text template for plain text), and, when it names none, no list;
// false when the template has no such style.
bool NormalParagraphFormat(bool plainText, TParFormat& format) {
    // The dispatcher, not the shell: the built-in templates answer before
    // any window, where the shell would still be the do-nothing one.
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TDoc* templ = dispatcher.GetTemplateDoc(plainText ? PlainTemplateName : NormalTemplateName);
    if (!templ) return false;
    format = UnsetParFormat();
    bool found = false;
    if (templ->Styles) {
        const int index = templ->Styles->FindByName("Normal");
        if (TStyle* normal = templ->Styles->Style(index)) {
            GetEffectiveStyleFormat(*normal, nullptr, &format, 0);
            // A list handle of the template means nothing here; no list does.
            if (normal->HasList()) format[paList] = format[paListLevel] = NotSet;
            else format[paList] = 0;
            format[paStyle] = NotSet;
            format[paInTable] = NotSet;
            found = true;
        }
    }
    if (!dispatcher.HasDoc(templ)) delete templ;
    return found;
}

// The format given to the paragraphs of a range as one operation.
void FormatParagraphsOf(TDoc& bank, TFragment range, TParFormat& format) {
    if (CompareDocPos(range.End, range.Start) < 0) std::swap(range.Start, range.End);
    void* args[] = {nullptr, &range, &format};
    ExecuteOperation(bank, okFormatParagraphs, args);
}

}  // namespace

void TClipboardManager::CollectIntoRareviVize() {
    if (pasting_ || drag_ || IsSecret() || OwnsEncryptedData() || !HasPasteableContent()) return;
    TRareviVize& rareviVize = *GetRareviVize();
    TDoc& bank = *rareviVize.Doc;
    // A copy made in the bank itself is not collected into it again.
    if (Shell().ActiveDoc() == &bank && platform::ClipboardOwnedByUs()) return;
    const bool wasEmpty = rareviVize.IsEmpty();
    const bool plainText = IsTextContent();
    const bool wasOpen = open_;
    CloseClipboardFormats();
    bank.EditedHeaderFooter = nullptr;
    const int32_t last = bank.StoryEnd(stMain);
    const TDocPos end{last, std::max(0, ParLength(bank, last) - 1), 0, 0};
    const bool atEnd = !HasSelection(bank) && bank.Caret.Par == end.Par && bank.Caret.Offset == end.Offset;
    bool toEnd = true;
    if (!atEnd && !wasEmpty) {
        const uint16_t answer = ShowOptionalMessage(
            "Velmoria is about to paste clipboard data into the Rarevi Vize.\r\rPress \"Yes\" if you want the "
            "clipboard data to be appended to the current Rarevi Vize contents.\r\rPress \"No\" if you want the "
            "clipboard data to be inserted into the Rarevi Vize at its current insertion point.",
            mkConfirmation, 33);
        if (answer != mrYes && answer != mrNo) {
            if (wasOpen) OpenClipboardFormats(0);
            return;
        }
        toEnd = answer == mrYes;
    }
    if (toEnd) {
        bank.Selection->Reset();
        bank.Caret = end;
        bank.Selection->SetSingle(end.Par, end.Offset, end.Par, end.Offset);
    }
    TPlayEventSink sounds = SetPlayEventSink({});
    const size_t before = bank.UndoList.size();
    // What is collected starts a paragraph of its own.
    if (!wasEmpty && !HasSelection(bank)) {
        TMemory breakChar;
        breakChar.AppendByte(0x0D);
        uint16_t flags = 0;
        void* args[] = {&breakChar, &flags};
        ExecuteOperation(bank, okInsertChar, args);
    }
    // The break, the paragraph format and the paste undo together.
    auto linkNew = [&bank, before](size_t stepBefore) {
        if (stepBefore > before && bank.UndoList.size() > stepBefore) LinkLastOperation(bank);
    };
    // Formatted collecting gives the caret paragraph and the paragraphs the
    // paste brings the template's "Normal" layout: what is collected reads
    // alike whatever page it came from.
    TParFormat normal;
    const bool normalise = !Options.Edit.RareviVizeCollectsPlainText && NormalParagraphFormat(plainText, normal);
    if (normalise) {
        const size_t formatBefore = bank.UndoList.size();
        FormatParagraphsOf(bank, TFragment{bank.Caret, bank.Caret}, normal);
        linkNew(formatBefore);
    }
    const TDocPos pasteStart = HasSelection(bank) ? bank.Selection->Items(0).Start : bank.Caret;
    const size_t pasteBefore = bank.UndoList.size();
    Paste(bank, Options.Edit.RareviVizeCollectsPlainText, cfAutomatic);
    linkNew(pasteBefore);
    if (normalise && bank.UndoList.size() > pasteBefore) {
        const size_t formatBefore = bank.UndoList.size();
        FormatParagraphsOf(bank, TFragment{pasteStart, bank.Caret}, normal);
        linkNew(formatBefore);
    }
    SetPlayEventSink(std::move(sounds));
    if (bank.UndoList.size() > before) {
        bank.SetModified(true);
        PlayEvent(kAppendingToRareviVizeSound);
    }
    if (wasOpen) OpenClipboardFormats(0);
}

void TClipboardManager::AddToHistory(int32_t docsToKeep) {
    if (docsToKeep <= 0 || pasting_ || IsSecret()) return;
    auto item = std::make_unique<TClipHistoryItem>(*this, BestPasteFormat());
    if (item->Format == TClipHistoryItem::kNoClipData) return;
    history_.insert(history_.begin(), std::move(item));
    ++HistoryVersion;
    TrimHistory(docsToKeep);
}

void TClipboardManager::WatchClipboard(int32_t docsToKeep, bool mayCollect) {
    if (open_ || pasting_ || drag_) return;
    const uint32_t change = platform::ClipboardChangeCount();
    if (watched_ && change == watchedChange_) return;
    watched_ = true;
    watchedChange_ = change;
    if (!OpenClipboardFormats(0)) return;
    if (ContentChanged()) {
        // While a modal window holds the main one, nothing is collected.
        if (RareviVizeCollects) {
            if (mayCollect) CollectIntoRareviVize();
        } else {
            AddToHistory(docsToKeep);
        }
    }
    CloseClipboardFormats();
}

void TClipboardManager::TrimHistory(int32_t docsToKeep) {
    const size_t keep = size_t(std::max(docsToKeep, 0));
    if (history_.size() <= keep) return;
    history_.resize(keep);
    ++HistoryVersion;
}

bool TClipboardManager::PasteFromHistory(TDoc& doc, int32_t index) {
    if (index < 0 || size_t(index) >= history_.size()) return false;
    const bool wasOpen = open_;
    CloseClipboardFormats();
    TClipHistoryItem* item = history_[size_t(index)].get();
    pasting_ = item;
    const bool text = item->Format == cfText || item->Format == cfUnicodeText;
    Paste(doc, text, cfAutomatic);
    pasting_ = nullptr;
    CloseClipboardFormats();
    if (wasOpen) OpenClipboardFormats(0);
    std::rotate(history_.begin(), history_.begin() + index, history_.begin() + index + 1);
    ++HistoryVersion;
    return true;
}
