#include "formats/read/PostLoad.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/undo/Operation.h"
#include "editing/operations/DeleteText.h"
#include "foundation/Managers.h"
#include "foundation/Seams.h"
#include "foundation/styles/Styles.h"
#include "document/model/FieldInstruction.h"
#include "foundation/graphics/FontTableLink.h"
#include "foundation/storage/Options.h"
#include "foundation/text/UrlUtils.h"
#include "platform/files/Files.h"
#include "platform/net/HttpDownload.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/system/AtomicFile.h"
#include "platform/text/Unicode.h"

namespace {

constexpr uint8_t kIncludePictureField = 67;

int32_t NumberOrZero(std::string_view s) {
    if (s.empty() || s.size() > 9) return 0;
    int32_t n = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// --- Field marks ---------------------------------------------------------------
//
// A field mark's value is the field's place in the document's field table
// (from 1). Until the field table keeps positions of its own, the fix-ups
// find the marks in the text and keep the values in step when they take a
// field out.

// The offset of the first tag at or after `off` (text bytes are never 0);
// the buffer's size when there is none.
int32_t NextTag(const TMemory& c, int32_t off) {
    while (off < c.Size && !IsTagAt(c, off)) ++off;
    return std::min(off, c.Size);
}

struct TMarkAt {
    int32_t Par = -1;
    int32_t Offset = -1;  // buffer offset of the tag
};

int32_t MarkOf(const TDoc& doc, const TField* field) {
    for (size_t i = 0; i < doc.FieldTable.size(); ++i)
        if (doc.FieldTable[i].get() == field) return int32_t(i + 1);
    return 0;
}

const TField* FieldOfMark(const TDoc& doc, int32_t mark) {
    return mark >= 1 && size_t(mark) <= doc.FieldTable.size() ? doc.FieldTable[size_t(mark - 1)].get() : nullptr;
}

bool FindFieldMarks(const TDoc& doc, int32_t mark, TMarkAt& start, TMarkAt& end) {
    start = end = TMarkAt{};
    for (int32_t p = 0; p < doc.ParCount(); ++p) {
        const TMemory& c = doc.Par(p)->Content;
        for (int32_t off = NextTag(c, 0); off < c.Size;) {
            const uint8_t kind = TagKindAt(c.Data + off);
            if (IsFieldMarkKind(kind) && TagValueAt(c.Data + off) == mark) {
                if (kind == tkFieldStart && start.Par < 0) start = {p, off};
                if (kind == tkFieldEnd && start.Par >= 0) {
                    end = {p, off};
                    return true;
                }
            }
            off = NextTag(c, off + ParTagSize);
        }
    }
    return false;
}

void Touch(TPar& par) {
    par.Flags &= uint8_t(~pfNormalized);
    par.Invalidate();
}

// Takes a field out of the document: its marks leave the text, the field
// leaves the field table and the bookmarks, and the marks of the fields
// behind it follow their new places.
void RemoveField(TDoc& doc, const TField* field) {
    const int32_t mark = MarkOf(doc, field);
    if (!mark) return;
    for (auto& par : doc.Paragraphs) {
        TMemory& c = par->Content;
        bool touched = false;
        for (int32_t off = NextTag(c, 0); off < c.Size;) {
            uint8_t* tag = c.Data + off;
            if (IsFieldMarkKind(TagKindAt(tag))) {
                const int32_t v = TagValueAt(tag);
                if (v == mark) {
                    c.Delete(off, ParTagSize);
                    touched = true;
                    off = NextTag(c, off);
                    continue;
                }
                if (v > mark) {
                    SetTagValueAt(tag, v - 1);
                    touched = true;
                }
            }
            off = NextTag(c, off + ParTagSize);
        }
        if (touched) Touch(*par);
    }
    std::erase(doc.Bookmarks, field);
    doc.FieldTable.erase(doc.FieldTable.begin() + (mark - 1));
    doc.SetFlag(dfFieldTableDirty, true);
}

TField* FindBookmark(const TDoc& doc, std::string_view name) {
    for (TField* b : doc.Bookmarks)
        if (b && b->Instruction == name) return b;
    return nullptr;
}

// --- 1. Picture bullets -------------------------------------------------------------

// Characters (text bytes and character tags) between two buffer offsets of
// one paragraph leave it; attribute tags and other fields' marks stay, so
// the text behind keeps its format.
void DeleteCharsBetween(TPar& par, int32_t from, int32_t to) {
    TMemory& c = par.Content;
    to = std::min(to, c.Size);
    for (int32_t off = from; off < to;) {
        if (!IsTagAt(c, off)) {
            c.Delete(off, 1);
            --to;
            continue;
        }
        if (IsCharacterKind(TagKindAt(c.Data + off))) {
            c.Delete(off, ParTagSize);
            to -= ParTagSize;
            continue;
        }
        off += ParTagSize;
    }
    BuildPlainText(c, par.Text);
    Touch(par);
}

void PictureBullets(TDoc& doc) {
    TField* bookmark = FindBookmark(doc, "_PictureBullets");
    if (!bookmark) return;
    TMarkAt start, end;
    if (!FindFieldMarks(doc, MarkOf(doc, bookmark), start, end)) {
        RemoveField(doc, bookmark);
        return;
    }
    std::vector<TDocPicture*> pictures;
    {
        const TMemory& c = doc.Par(start.Par)->Content;
        const int32_t stop = end.Par == start.Par ? end.Offset : c.Size;
        for (int32_t off = NextTag(c, start.Offset); off < stop;) {
            if (TagKindAt(c.Data + off) == tkPicture) {
                const int32_t n = TagValueAt(c.Data + off);
                if (n >= 1 && size_t(n) <= doc.Objects.size())
                    if (auto* picture = dynamic_cast<TDocPicture*>(doc.Objects[size_t(n - 1)].get()))
                        pictures.push_back(picture);
            }
            off = NextTag(c, off + ParTagSize);
        }
    }
    for (auto& list : doc.Lists) {
        if (!list) continue;
        const int32_t used = list->SingleLevel ? 1 : ListLevelCount;
        for (int32_t l = 0; l < used; ++l) {
            TListLevel& level = list->Levels[l];
            if (level.PictureIndex >= 0 && size_t(level.PictureIndex) < pictures.size())
                level.PictureBullet = pictures[size_t(level.PictureIndex)];
        }
    }
    // The pictures stay in the document's objects for the levels; the text
    // that carried them goes.
    const int32_t startChar = doc.Par(start.Par)->BufferOffsetToChar(start.Offset);
    const int32_t endChar = doc.Par(end.Par)->BufferOffsetToChar(end.Offset);
    if (start.Par == end.Par) {
        if (endChar > startChar) DeleteCharsBetween(*doc.Par(start.Par), start.Offset, end.Offset);
    } else {
        BeginOperation(doc, nullptr);  // nothing of the load is undone
        DeleteRange(doc, TDocPos{start.Par, startChar, 0, 0}, TDocPos{end.Par, endChar, 0, 0}, 0);
        EndOperationScope(doc);
    }
    RemoveField(doc, bookmark);
}

// --- 2. The caret of a Word file ------------------------------------------------------

void CaretFromBookmark(TDoc& doc, TPostLoadState& state) {
    for (auto it = doc.Bookmarks.rbegin(); it != doc.Bookmarks.rend(); ++it) {
        if (!*it || (*it)->Instruction.compare(0, 11, "_CursorPos_") != 0) continue;
        ParseCaretBookmarkName((*it)->Instruction, state.CaretPar, state.CaretOffset);
        RemoveField(doc, *it);
        return;
    }
}

// --- 4., 5. Styles --------------------------------------------------------------------

// Complete style formats become differences against the style they are
// based on (or the program's defaults).
void StripStyleFormats(TStyleList& styles) {
    const int n = styles.Count();
    std::vector<TCharFormat> chars(static_cast<size_t>(n));
    std::vector<TParFormat> pars(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) GetEffectiveStyleFormat(styles[i], &chars[size_t(i)], &pars[size_t(i)], esfFromNotSet);
    for (int i = 0; i < n; ++i) {
        const int base = styles[i].BasedOn;
        TCharFormat c = base >= 0 && base < n ? chars[size_t(base)] : DefaultCharFormat;
        TParFormat p = base >= 0 && base < n ? pars[size_t(base)] : DefaultParFormat;
        p[paStyle] = NotSet;
        p[paList] = NotSet;
        StripCharFormat(styles[i].CharFormat, c);
        StripParFormat(styles[i].ParFormat, p);
    }
}

// The handle of the document's list whose file list numbers hold `number`
// (searched from the last list); 0 when none does.
int32_t ListOfFileNumber(const TDoc& doc, int32_t number) {
    for (size_t i = doc.Lists.size(); i-- > 0;) {
        const TAutoList* list = doc.Lists[i].get();
        if (list && std::find(list->OverrideNumbers.begin(), list->OverrideNumbers.end(), number) !=
                        list->OverrideNumbers.end())
            return list->Handle;
    }
    return 0;
}

void FixStyles(TDoc& doc, const TPostLoadState& state) {
    TStyleList& styles = *doc.Styles;
    const bool fileListNumbers = (state.Format == dfmtRtf || state.Format == dfmtEncrypted) && state.ListTableRead;
    for (int i = styles.Count() - 1; i >= 0; --i) {
        TStyle& s = styles[i];
        s.CharFormat[caLanguage] = NotSet;
        if (s.IsHeading()) s.ParFormat[paOutlineLevel] = s.BuiltInType - 1;
        if (s.ParFormat[paList] == NotSet) {
            s.ParFormat[paList] = 0;
            continue;
        }
        // An RTF style names its list by the file's override number.
        if (fileListNumbers && s.ParFormat[paList] != 0) s.ParFormat[paList] = ListOfFileNumber(doc, s.ParFormat[paList]);
        if (s.HasList() && (s.ParFormat[paListLevel] < 0 || s.ParFormat[paListLevel] > 8))
            s.ParFormat[paListLevel] = 0;
    }
    for (auto& par : doc.Paragraphs) {
        const TStyle* s = styles.Style(par->Format[paStyle]);
        if (!s) continue;
        if (s->HasList()) {
            par->Format[paList] = s->ParFormat[paList];
            par->Format[paListLevel] = s->ParFormat[paListLevel];
        }
        if (s->IsHeading()) par->Format[paOutlineLevel] = s->ParFormat[paOutlineLevel];
    }
}

// --- 6. Lists from old paragraph numbering ----------------------------------------------
//
// Older writers number every paragraph on its own: each arrives with a
// single-level list of its own whose level text is the text before, the
// number and the text after. Consecutive numbered paragraphs become one
// list (a multi-level one when levels below the first occur), and bullet
// lists that are alike become one.

struct TLevelParts {
    std::u16string Before, After;
};

TLevelParts SplitLevelText(const std::u16string& text) {
    size_t at = 0;
    while (at < text.size() && text[at] >= ListLevelCount) ++at;
    if (at == text.size()) return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

void ListsFromParagraphNumbering(TDoc& doc) {
    auto& lists = doc.Lists;
    const size_t n = lists.size();
    std::vector<std::array<TLevelParts, ListLevelCount>> parts(n);
    std::vector<int32_t> target(n, -1);  // the list each list is merged into
    // Every numbered paragraph has a list of its own: look them up by handle.
    std::unordered_map<int32_t, int32_t> byHandle;
    for (size_t i = n; i-- > 0;)
        if (lists[i]) byHandle[lists[i]->Handle] = int32_t(i);
    auto indexOfHandle = [&](int32_t handle) -> int32_t {
        if (handle == 0 || handle == NotSet) return -1;
        const auto it = byHandle.find(handle);
        return it == byHandle.end() ? -1 : it->second;
    };
    for (size_t i = 0; i < n; ++i) {
        if (!lists[i]) continue;
        lists[i]->SingleLevel = 1;
        for (int32_t l = 0; l < ListLevelCount; ++l) {
            TListLevel& level = lists[i]->Levels[l];
            parts[i][size_t(l)] = SplitLevelText(level.LevelText);
            level.LevelText = parts[i][size_t(l)].Before + parts[i][size_t(l)].After;
        }
    }

    for (int32_t story = 0; story < StoryCount; ++story) {
        int32_t current = -1;
        for (int32_t p = doc.StoryStart(story); p < doc.StoryStart(story) + doc.StoryParCount[story]; ++p) {
            TPar& par = *doc.Par(p);
            const int32_t own = indexOfHandle(par.Format[paList]);
            if (own < 0) {
                current = -1;
                continue;
            }
            const int32_t lv = par.Format[paListLevel];
            const int32_t level = lv >= 0 && lv < ListLevelCount ? lv : 0;
            if (own != current && target[size_t(own)] < 0 &&
                (level > 0 || !ListFormatIsBullet(lists[size_t(own)]->Levels[0].NumberFormat))) {
                if (current >= 0) {
                    lists[size_t(current)]->Levels[level] = lists[size_t(own)]->Levels[level];
                    parts[size_t(current)][size_t(level)] = parts[size_t(own)][size_t(level)];
                    par.Format[paList] = lists[size_t(current)]->Handle;
                    target[size_t(own)] = current;
                } else {
                    current = own;
                }
            }
            if (level > 0 && current >= 0) lists[size_t(current)]->SingleLevel = 0;
        }
    }

    std::vector<size_t> bulletLists;  // the single-level bullet lists kept so far
    for (size_t i = 0; i < n; ++i) {
        if (!lists[i] || target[i] >= 0) continue;
        target[i] = int32_t(i);
        TAutoList& list = *lists[i];
        if (!list.SingleLevel) {
            for (int32_t l = 1; l < ListLevelCount; ++l) {
                if (!list.Levels[l].LevelText.empty()) continue;
                list.Levels[l] = list.Levels[l - 1];
                parts[i][size_t(l)] = parts[i][size_t(l - 1)];
                int32_t& left = list.Levels[l].ParFormat[paLeftIndent];
                if (left != NotSet) left += 720;
                list.Levels[l].WorkValue = 1;  // shows the level above in front
            }
        }
        const int32_t used = list.SingleLevel ? 1 : ListLevelCount;
        for (int32_t l = 0; l < used; ++l) {
            TListLevel& level = list.Levels[l];
            if (ListFormatIsNumber(level.NumberFormat)) {
                TLevelParts& p = parts[i][size_t(l)];
                if (p.Before.empty() && p.After.empty() && level.NumberFormat != lnfNone) p.After = u".";
                std::u16string text = l > 0 && level.WorkValue ? list.Levels[l - 1].LevelText : std::u16string();
                text += p.Before;
                text += char16_t(l);
                text += p.After;
                if (text.size() > 255) text.resize(255);
                level.LevelText = std::move(text);
            }
        }
        for (TListLevel& level : list.Levels) level.WorkValue = 0;
        // A single-level bullet list like an earlier one is that list.
        if (list.SingleLevel && list.Levels[0].NumberFormat >= lnfFirstBullet) {
            for (const size_t k : bulletLists)
                if (SameAutoList(*lists[k], list, false)) {
                    target[i] = int32_t(k);
                    break;
                }
            if (target[i] == int32_t(i)) bulletLists.push_back(i);
        }
    }

    auto merged = [&](int32_t handle) {
        const int32_t i = indexOfHandle(handle);
        return i < 0 ? handle : lists[size_t(target[size_t(i)])]->Handle;
    };
    for (auto& par : doc.Paragraphs) par->Format[paList] = merged(par->Format[paList]);
    if (doc.Styles)
        for (int s = 0; s < doc.Styles->Count(); ++s) {
            int32_t& list = (*doc.Styles)[s].ParFormat[paList];
            list = merged(list);
        }
    std::vector<TOwned<TAutoList>> kept;
    for (size_t i = 0; i < n; ++i)
        if (lists[i] && target[i] == int32_t(i)) kept.push_back(std::move(lists[i]));
    lists = std::move(kept);
}

// --- 7. List levels ---------------------------------------------------------------------

void FixListLevels(TDoc& doc) {
    for (auto& list : doc.Lists) {
        if (!list) continue;
        const int32_t used = list->SingleLevel ? 1 : ListLevelCount;
        for (int32_t l = 0; l < used; ++l) {
            TListLevel& level = list->Levels[l];
            for (const int w : {paFirstIndent, paLeftIndent})
                if (level.ParFormat[w] == NotSet) level.ParFormat[w] = 0;
            // A bullet of a symbol font is kept in the font's own range.
            if (ListFormatIsBullet(level.NumberFormat) && !level.LevelText.empty() && level.LevelText[0] <= 0xFF &&
                level.CharFormat[caFont] != NotSet && IsSymbolFontEntry(level.CharFormat[caFont]))
                level.LevelText[0] = char16_t(0xF000 + level.LevelText[0]);
        }
    }
}

// --- 8. Linked pictures -------------------------------------------------------------------
//
// An INCLUDEPICTURE field names a picture file and may carry the picture
// as its result. A field whose picture is missing or blank gets it from the
// local file it names; its instruction names the file by its full address.
// Local files are read only inside the document's own folder (or, for
// content pasted from a page on this machine, the page's folder), after
// ".." and symbolic links are resolved: a document cannot make us read
// what lies elsewhere. Pictures on the web are fetched during the load
// only for content pasted from a web page; for a file, only when the user
// agrees afterwards (FetchWebLinkedPictures), and never with the setting
// off.

constexpr uint64_t kMaxLinkedPictureBytes = uint64_t(64) << 20;
constexpr int64_t kMaxBlankTestPixels = int64_t(16) << 20;

thread_local const std::string* LinkedPictureBase = nullptr;

std::string PercentDecoded(const std::string& text) {
    auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The path of a "file:" address on this machine; empty for another host.
bool FileUrlPath(const std::string& address, std::string& path) {
    std::string rest = address.substr(address.find(':') + 1);
    if (rest.compare(0, 2, "//") == 0) {
        const size_t slash = rest.find('/', 2);
        const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        // Another machine's share is never read as a path of ours.
        if (!host.empty() && host != "localhost") return false;
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    path = PercentDecoded(rest);
    return true;
}

std::string SchemeOfAddress(const std::string& address) {
    TURLComponents url;
    std::string joined;
    ResolveRelativeUrl("", address, url, joined);
    std::string scheme = url.Scheme;
    for (char& c : scheme) c = char(std::tolower(uint8_t(c)));
    return scheme;
}

// The folder local pictures may come from: the pasted page's, else the document's.
std::string PictureFolder(const TDoc& doc) {
    std::string path;
    if (LinkedPictureBase && SchemeOfAddress(*LinkedPictureBase) == "file" && FileUrlPath(*LinkedPictureBase, path)) {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    const size_t slash = doc.FileName.rfind('/');
    return slash == std::string::npos ? std::string() : doc.FileName.substr(0, slash + 1);
}

// True when the file, links and ".." resolved, lies inside the folder.
bool InsideFolder(const std::string& file, const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    const std::filesystem::path realFile = std::filesystem::canonical(file, ec);
    if (ec) return false;
    const std::filesystem::path realFolder = std::filesystem::canonical(folder, ec);
    if (ec) return false;
    const std::filesystem::path rel = realFile.lexically_relative(realFolder);
    return !rel.empty() && *rel.begin() != ".." && rel.is_relative();
}

// The local file an address names: a "file:" address on this machine, or a
// path (relative ones from the picture folder); empty for anything else.
std::string LocalPictureFile(const TDoc& doc, const std::string& address) {
    const std::string scheme = SchemeOfAddress(address);
    std::string path;
    if (scheme == "file") {
        if (!FileUrlPath(address, path)) return {};
    } else if (scheme.empty()) {
        path = address;
    } else {
        return {};  // the web, or a drive letter of another system
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty()) return {};
    if (path[0] != '/') {
        const std::string folder = PictureFolder(doc);
        if (folder.empty()) return {};
        path = folder + path;
    }
    return path;
}

bool IsWebAddress(const std::string& address) {
    const std::string scheme = SchemeOfAddress(address);
    return scheme == "http" || scheme == "https";
}

// A picture file loaded as a picture of the document; nullptr when there
// is no such regular file or it is no picture a loader reads.
std::unique_ptr<TDocPicture> LoadLinkedPicture(TDoc& doc, const std::string& path) {
    if (path.empty() || !platform::FileExists(path)) return nullptr;
    if (!InsideFolder(path, PictureFolder(doc))) return nullptr;
    const uint64_t size = platform::FileSize(path);
    if (size == platform::kInvalidFileSize || size == 0 || size > kMaxLinkedPictureBytes) return nullptr;
    std::string bytes, error;
    if (!platform::ReadWholeFile(path, bytes)) return nullptr;
    TLoadedPicture loaded;
    if (LoadPicture(bytes, TPictureType::Unknown, loaded, error) != TPictureLoadResult::Loaded) return nullptr;
    return CreatePicture(&doc, std::move(loaded));
}

} // namespace

bool IsBlankPicture(TDocObject& picture) {
    TDocObjectImage* image = picture.Image.get();
    if (!image) return true;
    image->SetPacked(false);
    platform::Bitmap rendered;
    const platform::Bitmap* pixels = nullptr;
    if (image->Kind == TDocObjectImage::ikBitmap && image->Bitmap) {
        pixels = image->Bitmap.get();
    } else if (image->Kind == TDocObjectImage::ikMetafile && image->Metafile) {
        platform::Size size{};
        picture.GetPixelSize(size);
        const int32_t w = std::clamp(size.cx, 1, 2000), h = std::clamp(size.cy, 1, 2000);
        if (!rendered.SetSize(w, h)) return false;
        rendered.Fill(0xFFFFFF);
        {
            platform::DeviceContext dc(rendered);
            image->Metafile->Play(dc, platform::Rect{0, 0, w, h});
        }
        pixels = &rendered;
    } else {
        return false;  // kept bytes no loader reads: not ours to replace
    }
    const int32_t w = pixels->Width(), h = pixels->Height();
    if (int64_t(w) * h > kMaxBlankTestPixels) return false;  // too large to look at: kept as it is
    auto whiteRow = [&](int32_t y) {
        for (int32_t x = 0; x < w; ++x)
            if ((pixels->Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
        return true;
    };
    // The middle third is left out: a placeholder often carries a small mark there.
    for (int32_t y = 0; y < h / 3; ++y)
        if (!whiteRow(y)) return false;
    for (int32_t y = h - h / 3; y < h; ++y)
        if (!whiteRow(y)) return false;
    return true;
}

namespace {

// A picture for the field: it takes the blank picture's place, or the
// field's first character's.
void PlaceLinkedPicture(TDoc& doc, TPar& par, int32_t first, bool hasChar, int32_t objectIndex,
                        std::unique_ptr<TDocPicture> picture) {
    TMemory& c = par.Content;
    if (objectIndex >= 0) {
        // The blank picture's place in the objects goes to the new one.
        doc.Objects[size_t(objectIndex)] = MakeOwned<TDocObject>(picture.release());
    } else {
        doc.Objects.push_back(MakeOwned<TDocObject>(picture.release()));
        if (hasChar) c.Delete(first, IsTagAt(c, first) ? ParTagSize : 1);
        InsertParagraphTag(c, first, tkPicture, int32_t(doc.Objects.size()));
        BuildPlainText(c, par.Text);
    }
    Touch(par);
}

std::unique_ptr<TDocPicture> PictureFromBytes(TDoc& doc, const std::string& bytes) {
    if (bytes.empty()) return nullptr;
    TLoadedPicture loaded;
    std::string error;
    if (LoadPicture(bytes, TPictureType::Unknown, loaded, error) != TPictureLoadResult::Loaded) return nullptr;
    return CreatePicture(&doc, std::move(loaded));
}

// What one pass over the fields does with web addresses.
enum class TWebPictures { Leave, Fetch };

TPictureFetchWatch g_fetchWatch;
// The program shows the wait and lets Esc stop it.
DECLARE_SEAM("SetPictureFetchWatch", g_fetchWatch.Step);

TPictureFetchWatch& FetchWatch() { return g_fetchWatch; }

// The pictures at the addresses, fetched at once within the time limit,
// while the watch shows how far it got and may stop it. Only those that
// arrived whole are in the map.
std::unordered_map<std::string, std::string> FetchWebPictures(const std::vector<std::string>& addresses) {
    std::unordered_map<std::string, std::string> fetched;
    if (addresses.empty()) return fetched;
    const TPictureFetchWatch& watch = FetchWatch();
    if (watch.Begin) watch.Begin(int32_t(addresses.size()));
    platform::HttpDownloadLimits limits;
    limits.MaxBytes = kMaxLinkedPictureBytes;
    const platform::HttpBatchResult batch = platform::HttpDownloadAll(
        addresses, limits, Options.LoadSave.DnldImgsFromWeb_TimeLimit, [&watch](size_t done, size_t total) {
            return !watch.Step || watch.Step(int32_t(done), int32_t(total));
        });
    if (watch.End) watch.End();
    for (size_t i = 0; i < addresses.size(); ++i)
        if (batch.Results[i].Ok) fetched.emplace(addresses[i], batch.Bodies[i]);
    return fetched;
}

int32_t PictureFieldsPass(TDoc& doc, TWebPictures web, bool rewrite, int32_t* pending,
                          const std::unordered_map<std::string, std::string>& fetched,
                          std::vector<std::string>* addresses);

// Every INCLUDEPICTURE field without a picture of its own (or with a blank
// one) gets its picture: from a local file in the picture folder, or with
// Fetch from the web, each address fetched once. Returns the pictures
// placed; `pending` (when given) counts the web pictures left.
int32_t ResolvePictureFields(TDoc& doc, TWebPictures web, bool rewrite, int32_t* pending) {
    std::unordered_map<std::string, std::string> fetched;  // address -> bytes (empty: failed)
    if (web == TWebPictures::Fetch && Options.LoadSave.DnldImgsFromWeb) {
        // Every address first, then all of them at once within one time
        // limit: a slow server costs the paste that limit, not a wait per
        // picture, and the user can stop it.
        int32_t wanted = 0;
        std::vector<std::string> addresses;
        PictureFieldsPass(doc, TWebPictures::Leave, false, &wanted, fetched, &addresses);
        fetched = FetchWebPictures(addresses);
    }
    return PictureFieldsPass(doc, web, rewrite, pending, fetched, nullptr);
}

int32_t PictureFieldsPass(TDoc& doc, TWebPictures web, bool rewrite, int32_t* pending,
                          const std::unordered_map<std::string, std::string>& fetched,
                          std::vector<std::string>* addresses) {
    int32_t placed = 0;
    const std::string base = LinkedPictureBase ? *LinkedPictureBase : std::string();
    for (size_t i = doc.FieldTable.size(); i-- > 0;) {
        TField* field = doc.FieldTable[i].get();
        if (!field || field->Kind != fkField || field->Type != kIncludePictureField) continue;
        TMarkAt start, end;
        if (!FindFieldMarks(doc, int32_t(i + 1), start, end)) continue;
        // The field's first character, and the picture it is.
        TPar& par = *doc.Par(start.Par);
        TMemory& c = par.Content;
        const int32_t limit = end.Par == start.Par ? end.Offset : c.Size;
        int32_t first = start.Offset + ParTagSize;
        while (first < limit && IsTagAt(c, first) && !IsCharacterKind(TagKindAt(c.Data + first))) first += ParTagSize;
        const bool hasChar = first < limit;
        int32_t objectIndex = -1;
        if (hasChar && IsTagAt(c, first) && TagKindAt(c.Data + first) == tkPicture) {
            const int32_t v = TagValueAt(c.Data + first);
            if (v >= 1 && size_t(v) <= doc.Objects.size() && dynamic_cast<TDocPicture*>(doc.Objects[size_t(v - 1)].get()))
                objectIndex = v - 1;
        }
        if (objectIndex >= 0 && !IsBlankPicture(*doc.Objects[size_t(objectIndex)])) continue;

        std::string address;
        for (const std::string& word : SplitFieldInstruction(field->Instruction))
            if (!word.empty() && word[0] != '\\') {
                address = word;
                break;
            }
        if (address.empty()) continue;
        if (!base.empty()) {
            TURLComponents url;
            std::string absolute;
            ResolveRelativeUrl(base, address, url, absolute);
            if (!absolute.empty()) address = absolute;
        }
        std::unique_ptr<TDocPicture> picture;
        if (IsWebAddress(address)) {
            if (rewrite) field->Instruction = "INCLUDEPICTURE \"" + EscapeFieldArgument(address) + "\"";
            if (!Options.LoadSave.DnldImgsFromWeb) continue;
            if (web == TWebPictures::Leave) {
                if (pending) ++*pending;
                if (addresses && std::find(addresses->begin(), addresses->end(), address) == addresses->end())
                    addresses->push_back(address);
                continue;
            }
            const auto it = fetched.find(address);
            if (it == fetched.end()) continue;  // not fetched: it stays a link
            picture = PictureFromBytes(doc, it->second);
        } else {
            const std::string path = LocalPictureFile(doc, address);
            if (rewrite) field->Instruction = "INCLUDEPICTURE \"" + EscapeFieldArgument(path.empty() ? address : path) + "\"";
            picture = LoadLinkedPicture(doc, path);
        }
        if (!picture) continue;
        PlaceLinkedPicture(doc, par, first, hasChar, objectIndex, std::move(picture));
        ++placed;
    }
    return placed;
}

void ResolveLinkedPictures(TDoc& doc) {
    // Content pasted from a web page brings its pictures as the page showed
    // them; a file waits for the user's word.
    const bool pastedFromWeb = LinkedPictureBase && IsWebAddress(*LinkedPictureBase);
    ResolvePictureFields(doc, pastedFromWeb ? TWebPictures::Fetch : TWebPictures::Leave, true, nullptr);
    // Links of pasted content point where they pointed on their page.
    if (!LinkedPictureBase) return;
    for (const auto& field : doc.FieldTable) {
        if (!field || field->Kind != fkField || field->Type != ftHyperlink) continue;
        std::string target, location, tooltip;
        ParseHyperlinkField(field->Instruction, target, location, tooltip);
        if (target.empty()) continue;
        TURLComponents url;
        std::string absolute;
        ResolveRelativeUrl(*LinkedPictureBase, target, url, absolute);
        if (!absolute.empty() && absolute != target) field->Instruction = BuildHyperlinkField(absolute, location, tooltip);
    }
}

// --- 9. Note reference styles -------------------------------------------------------------
//
// Other writers mark a note's number by the "Footnote Reference" (or
// "Endnote Reference") character style. Each run of that style becomes a
// field: the note reference it stands at, or a note number mark.

// The run of tags (attribute tags and field marks) that ends at offset.
int32_t TagGroupStart(const TMemory& c, int32_t offset) {
    while (IsTagBefore(c, offset) && !IsCharacterKind(TagKindAt(c.Data + offset - ParTagSize))) offset -= ParTagSize;
    return offset;
}

// Where a run that reaches the paragraph's end ends: before its closing
// paragraph mark (or section break), else at the buffer's end.
int32_t RunEndAtParagraphEnd(const TMemory& c) {
    int32_t last = -1;
    for (int32_t off = 0; off < c.Size;) {
        if (!IsTagAt(c, off)) {
            last = off++;
            continue;
        }
        if (IsCharacterKind(TagKindAt(c.Data + off))) last = off;
        off += ParTagSize;
    }
    if (last < 0 || !IsTagAt(c, last) || TagKindAt(c.Data + last) != tkSpecialChar) return c.Size;
    const int32_t v = TagValueAt(c.Data + last);
    return v == scParagraphEnd || v == scSectionBreak ? last : c.Size;
}

// Puts the reference style around the number of a note text paragraph:
// every note mark character, or else the first superscript run of the
// paragraph that opens a note.
bool MarkNoteNumbers(TDoc& doc, TPar& par, int32_t value) {
    TMemory& c = par.Content;
    std::vector<int32_t> marks;
    bool opensNote = false;
    int32_t superFrom = -1, superTo = -1;
    for (int32_t off = NextTag(c, 0); off < c.Size;) {
        const uint8_t kind = TagKindAt(c.Data + off);
        const int32_t v = TagValueAt(c.Data + off);
        if (kind == tkSpecialChar && v == scNoteMark) marks.push_back(off);
        if (kind == tkFieldStart)
            if (const TField* f = FieldOfMark(doc, v); f && f->Kind == fkNoteText) opensNote = true;
        if (kind == caVertPos && superTo < 0) {
            if (v == 1 && superFrom < 0) superFrom = off;
            else if (v != 1 && superFrom >= 0) superTo = off;
        }
        off = NextTag(c, off + ParTagSize);
    }
    if (!marks.empty()) {
        for (size_t i = marks.size(); i-- > 0;) {
            InsertParagraphTag(c, marks[i] + ParTagSize, caCharStyle, -1);
            InsertParagraphTag(c, marks[i], caCharStyle, value);
        }
        return true;
    }
    if (!opensNote || superFrom < 0) return false;
    if (superTo < 0) superTo = RunEndAtParagraphEnd(c);
    InsertParagraphTag(c, superTo, caCharStyle, -1);
    InsertParagraphTag(c, superFrom, caCharStyle, value);
    return true;
}

// Turns the runs of the reference styles in one paragraph into fields.
bool NoteStyleRunsToFields(TDoc& doc, TPar& par, int32_t footValue, int32_t endValue) {
    TMemory& c = par.Content;
    bool touched = false;
    int32_t style = -1;  // the character style in force
    for (int32_t off = NextTag(c, 0); off < c.Size;) {
        const uint8_t kind = TagKindAt(c.Data + off);
        const int32_t v = TagValueAt(c.Data + off);
        if (kind != caCharStyle) {
            off = NextTag(c, off + ParTagSize);
            continue;
        }
        const bool starts = v != style && v != NotSet && (v == footValue || v == endValue);
        style = v;
        if (!starts) {
            off = NextTag(c, off + ParTagSize);
            continue;
        }
        // A note reference that starts in the tags right before the run is
        // the run's field; else the run is a note number mark.
        TField* field = nullptr;
        int32_t mark = 0, startAt = off;
        for (int32_t t = TagGroupStart(c, off); t < off; t += ParTagSize) {
            if (TagKindAt(c.Data + t) != tkFieldStart) continue;
            const int32_t m = TagValueAt(c.Data + t);
            const TField* f = FieldOfMark(doc, m);
            if (f && f->Kind == fkNoteReference) field = doc.FieldTable[size_t(m - 1)].get(), mark = m, startAt = t;
        }
        int32_t from = off + ParTagSize;
        if (field) {
            // Its old end goes; the run's end is the field's end now.
            for (int32_t t = NextTag(c, from); t < c.Size;) {
                if (TagKindAt(c.Data + t) == tkFieldEnd && TagValueAt(c.Data + t) == mark) {
                    c.Delete(t, ParTagSize);
                    break;
                }
                t = NextTag(c, t + ParTagSize);
            }
            if (!field->AutoNumber) {
                // A custom mark: the field takes in the superscript it stands in.
                int32_t superAt = -1;
                bool blocked = false;
                for (int32_t t = NextTag(c, 0); t < startAt;) {
                    const uint8_t k = TagKindAt(c.Data + t);
                    if (k == caVertPos) superAt = TagValueAt(c.Data + t) == 1 ? t : -1, blocked = false;
                    else if (IsFieldMarkKind(k) && superAt >= 0) blocked = true;
                    t = NextTag(c, t + ParTagSize);
                }
                if (superAt >= 0 && !blocked && superAt < startAt) {
                    c.Delete(startAt, ParTagSize);
                    InsertParagraphTag(c, superAt, tkFieldStart, mark);
                }
            }
        } else {
            auto owned = MakeOwned(new TField());
            owned->Kind = fkNoteNumberMark;
            doc.FieldTable.push_back(std::move(owned));
            mark = int32_t(doc.FieldTable.size());
            InsertParagraphTag(c, off, tkFieldStart, mark);
            from += ParTagSize;
        }
        // The run ends at the next other character style, the next field
        // mark or the paragraph's end (its mark stays outside).
        int32_t endAt = RunEndAtParagraphEnd(c);
        for (int32_t t = NextTag(c, from); t < endAt;) {
            const uint8_t k = TagKindAt(c.Data + t);
            if (IsFieldMarkKind(k) || (k == caCharStyle && TagValueAt(c.Data + t) != v)) {
                endAt = t;
                break;
            }
            t = NextTag(c, t + ParTagSize);
        }
        InsertParagraphTag(c, endAt, tkFieldEnd, mark);
        touched = true;
        off = NextTag(c, from);
    }
    return touched;
}

void NoteReferenceStyles(TDoc& doc, const TPostLoadState& state) {
    const TImportedStyle* found[2] = {nullptr, nullptr};
    for (const TImportedStyle& s : state.CharStyles) {
        if (s.Value < 0) continue;  // -1 is "no character style" in the text
        if (!found[0] && platform::SameTextNoCaseUtf8(s.Name, "Footnote Reference")) found[0] = &s;
        if (!found[1] && platform::SameTextNoCaseUtf8(s.Name, "Endnote Reference")) found[1] = &s;
    }
    if (found[0]) doc.FootnoteRefFormat = found[0]->CharFormat;
    if (found[1]) doc.EndnoteRefFormat = found[1]->CharFormat;
    if ((!found[0] && !found[1]) || doc.StoryParCount[stFootnotes] + doc.StoryParCount[stEndnotes] == 0) return;
    const int32_t footValue = found[0] ? found[0]->Value : NotSet;
    const int32_t endValue = found[1] ? found[1]->Value : NotSet;

    std::vector<TPar*> touched;
    for (const int32_t story : {int32_t(stFootnotes), int32_t(stEndnotes)}) {
        const int32_t value = story == stFootnotes ? footValue : endValue;
        if (value == NotSet) continue;
        for (int32_t p = doc.StoryStart(story); p < doc.StoryStart(story) + doc.StoryParCount[story]; ++p)
            if (MarkNoteNumbers(doc, *doc.Par(p), value)) touched.push_back(doc.Par(p));
    }
    for (auto& par : doc.Paragraphs)
        if (NoteStyleRunsToFields(doc, *par, footValue, endValue)) touched.push_back(par.get());
    for (TPar* par : touched) {
        Touch(*par);
        par->NormalizeTags();
    }
    doc.SetFlag(dfFieldTableDirty, true);
}

} // namespace

bool ParseCaretBookmarkName(std::string_view name, int32_t& par, int32_t& offset) {
    if (name.compare(0, 11, "_CursorPos_") != 0) return false;
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = name.find('_', from);
        parts.push_back(name.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    if (parts.size() != 4) return false;
    par = NumberOrZero(parts[2]);
    offset = NumberOrZero(parts[3]);
    return true;
}

void RunPostLoadFixUps(TDoc& doc, TPostLoadState& state) {
    // Both change the text, so they come before the styles are looked at.
    PictureBullets(doc);
    if (state.Format == dfmtDoc) CaretFromBookmark(doc, state);
    if (doc.Styles) {
        if (StyleManager) StyleManager->EnsureNormalStyle(*doc.Styles);
        else TStyleManager::ApplyBuiltInTypes(*doc.Styles);
        if (!state.StyleFormatsAreDeltas) StripStyleFormats(*doc.Styles);
        FixStyles(doc, state);
    }
    if ((state.Format == dfmtRtf || state.Format == dfmtDoc || state.Format == dfmtEncrypted) &&
        !state.ListTableRead && !doc.Lists.empty())
        ListsFromParagraphNumbering(doc);
    FixListLevels(doc);
    ResolveLinkedPictures(doc);
    // Readers leave the format tags as the file gave them; the document keeps
    // them tidy (one tag a kind and place), as every later read would make
    // them. Doing it here keeps a loaded document as its first save sees it.
    for (auto& par : doc.Paragraphs)
        if (par) par->NormalizeTags();
    NoteReferenceStyles(doc, state);
}

TPictureFetchWatch SetPictureFetchWatch(TPictureFetchWatch watch) {
    TPictureFetchWatch previous = std::move(FetchWatch());
    FetchWatch() = std::move(watch);
    return previous;
}

TLinkedPictureBase::TLinkedPictureBase(const std::string& baseUrl) : previous_(LinkedPictureBase), base_(baseUrl) {
    LinkedPictureBase = base_.empty() ? nullptr : &base_;
}
TLinkedPictureBase::~TLinkedPictureBase() { LinkedPictureBase = previous_; }

int32_t CountWebLinkedPictures(TDoc& doc) {
    int32_t pending = 0;
    ResolvePictureFields(doc, TWebPictures::Leave, false, &pending);
    return pending;
}

int32_t FetchWebLinkedPictures(TDoc& doc) {
    if (!Options.LoadSave.DnldImgsFromWeb) return 0;
    return ResolvePictureFields(doc, TWebPictures::Fetch, false, nullptr);
}

int32_t FetchWebLinkedPicturesWithConsent(TDoc& doc, const std::function<bool(int32_t pictures)>& ask) {
    const int32_t pending = CountWebLinkedPictures(doc);  // 0 once the answer was no
    if (pending <= 0) return 0;
    if (!Options.LoadSave.DnldImgsFromWeb_Asked) {
        if (!ask) return 0;
        const bool yes = ask(pending);
        Options.LoadSave.DnldImgsFromWeb = yes;
        Options.LoadSave.DnldImgsFromWeb_Asked = true;
        if (!yes) return 0;
    }
    return FetchWebLinkedPictures(doc);
}
