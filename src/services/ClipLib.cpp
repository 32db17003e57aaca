/*
 * Reads a folder of clip files into a tree, searches it, and makes the icons and thumbnails shown
 * for the clips. TClipLibrary::Rescan scans into a fresh tree, has CompareClipFolders grade the
 * difference, and then either moves the new clip lists into the old nodes or replaces the tree. It
 * then lets the shared thumbnail cache drop pictures whose file stamp differs. Folder pointers
 * survive a change of clips but not a change of folders, which the generation number reports for
 * the shared library.
 */
#include "services/ClipLib.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/model/TextAccess.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/pictures/PictureRegistry.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/PathNames.h"
#include "foundation/text/SystemFolders.h"
#include "formats/read/DocLoad.h"
#include "platform/desktop/FileTypeIcon.h"
#include "platform/files/Files.h"
#include "platform/fonts/Font.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "platform/text/Unicode.h"

namespace fs = std::filesystem;

namespace {

// Clip files larger than this are not read for a thumbnail.
constexpr uint64_t kMaxClipBytes = uint64_t(64) << 20;
constexpr char kImagesFolder[] = "Images";
constexpr char kSymbolsFolder[] = "Symbols";

// The key under which names sort and prefixes match: lower case, cheaply
// for the plain ASCII names most clips have.
std::string FoldKey(const std::string& text) {
    // One byte of 0x80 or more sends the whole text through the Unicode mapping.
    bool ascii = true;
    for (unsigned char c : text)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) return platform::ToLowerUtf8(text);
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool StartsWithFolded(const std::string& text, const std::string& foldedPrefix) {
    if (foldedPrefix.empty()) return true;
    const std::string key = FoldKey(text);
    // The prefix must already have gone through FoldKey; only the text is folded here. A text
    // shorter than the prefix does not match: "ca" against "cat" compares unequal.
    return key.compare(0, foldedPrefix.size(), foldedPrefix) == 0;
}

std::string Extension(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // A dot in a folder's name is no extension: "old.pics/cat" gives an empty string,
    // "old.pics/Cat.JPG" gives "jpg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return FoldKey(name.substr(dot + 1));
}

struct TPictureExtension {
    const char* Ext;
    TPictureType Type;
};
constexpr TPictureExtension kPictureExtensions[] = {
    {"bmp", TPictureType::Bmp},   {"emf", TPictureType::Emf},   {"wmf", TPictureType::Wmf},
    {"jpg", TPictureType::Jpeg},  {"jpeg", TPictureType::Jpeg}, {"gif", TPictureType::Gif},
    {"png", TPictureType::Png},   {"tif", TPictureType::Tiff},  {"tiff", TPictureType::Tiff},
    {"pcd", TPictureType::PhotoCd}, {"pcx", TPictureType::Pcx}, {"tga", TPictureType::Targa},
};

// Leaves `type` untouched when the extension is not in the table.
bool PictureTypeOfClip(const std::string& name, TPictureType& type) {
    const std::string ext = Extension(name);
    for (const TPictureExtension& e : kPictureExtensions)
        if (ext == e.Ext) {
            type = e.Type;
            return true;
        }
    return false;
}

bool ReadClipBytes(const std::string& path, std::string& bytes) {
    const uint64_t size = platform::FileSize(path);
    // The size is checked before reading, so an oversized file costs no memory; exactly 64 MB
    // still passes. An empty file reads successfully, which is why callers test for empty bytes
    // themselves.
    if (size == platform::kInvalidFileSize || size > kMaxClipBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

const TClipLibFolder* TopLevelOf(const TClipLibFolder* folder) {
    // The root lies in no top-level folder and gives nullptr, as does a null folder. For
    // root/Symbols/Arrows the climb stops at Symbols, the last folder below the root.
    if (!folder || folder->IsRoot()) return nullptr;
    while (folder->Parent && !folder->Parent->IsRoot()) folder = folder->Parent;
    return folder;
}

// Sorts by the folded name, exact name second so the order is total.
template <class T, class Name>
void SortByName(std::vector<T>& items, Name name) {
    // Names are folded once for each item instead of at each comparison. The index beside the key
    // lets the comparison fetch the exact name, so the items must stay in place until the sort is
    // over and are moved only then.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) keys.emplace_back(FoldKey(name(items[i])), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return name(items[a.second]) < name(items[b.second]);
    });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const auto& k : keys) sorted.push_back(std::move(items[k.second]));
    items = std::move(sorted);
}

TClipStamp StampOf(const std::string& path) {
    TClipStamp stamp;
    // A fresh stamp is returned on failure, so nothing half filled in gets out and two unreadable
    // files compare equal.
    if (!platform::GetFileStamp(path, stamp.Time, stamp.Size)) return TClipStamp{};
    return stamp;
}

std::unique_ptr<TClipLibrary> g_library;
// Goes up when the shared library's folder nodes are replaced or freed. Code that keeps a
// TClipLibFolder pointer can compare numbers to learn that it no longer holds.
uint64_t g_treeGeneration = 1;

} // namespace

TClipStamp ClipStampOf(const std::string& path) { return StampOf(path); }

// ---- Folders -----------------------------------------------------------------

void TClipLibFolder::Scan(const std::string& path) {
    if (IsRoot() && !path.empty()) {
        // Failures are left to the listing: it then finds what exists.
        std::string images = path;
        if (images.back() != '/') images += '/';
        // Made before the listing, so that a new library already shows the folder on its first
        // scan.
        ForceFolders(images + kImagesFolder + "/");
    }
    ScanLevel(path, 0);
}

void TClipLibFolder::ScanLevel(const std::string& path, int depth) {
    Path = path;
    // The last slash is taken off so that the name is the last part of the path, then put back:
    // "/docs/Clip Library/" gives the name "Clip Library" and keeps its path. Other methods rely
    // on Path ending in a slash when they append a clip's name.
    if (!Path.empty() && Path.back() == '/' && Path.size() > 1) Path.pop_back();
    Name = FileNameOf(Path);
    Path += '/';
    Subfolders.clear();
    Clips.clear();

    std::error_code ec;
    fs::directory_iterator it(fs::path(Path), fs::directory_options::none, ec);
    // A folder that cannot be opened stays in the tree with empty lists. An error part way through
    // the listing below keeps the entries read so far.
    if (ec) return;
    std::vector<std::unique_ptr<TClipLibFolder>> folders;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& entry = *it;
        std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code typeError;
        // The status of the entry itself, not of what a link points to; the branches below depend
        // on telling the two apart.
        const fs::file_status own = entry.symlink_status(typeError);
        if (typeError) continue;
        if (fs::is_directory(own)) {
            // The root has depth 0, so folders down to kMaxClipFolderDepth are listed and deeper
            // ones are left out.
            if (depth + 1 > kMaxClipFolderDepth) continue;
            auto folder = std::make_unique<TClipLibFolder>(this);
            folder->ScanLevel(Path + name, depth + 1);
            folders.push_back(std::move(folder));
        } else if (fs::is_regular_file(own) || (fs::is_symlink(own) && fs::is_regular_file(entry.status(typeError)))) {
            // A link to a file is a clip; a link to a folder is not
            // followed, so the tree cannot loop.
            Clips.push_back(TClipEntry{name, StampOf(Path + name)});
        }
    }
    auto folderName = [](const std::unique_ptr<TClipLibFolder>& f) -> const std::string& { return f->Name; };
    SortByName(folders, folderName);
    if (IsRoot()) {
        // The built-in folders come last, "Images" before "Symbols".
        std::unique_ptr<TClipLibFolder> builtIn[2];
        for (auto& f : folders) {
            // The first match is taken. Where the file system tells case apart, a second folder
            // such as "images" keeps its sorted place.
            if (!builtIn[0] && platform::SameTextNoCaseUtf8(f->Name, kImagesFolder)) builtIn[0] = std::move(f);
            else if (!builtIn[1] && platform::SameTextNoCaseUtf8(f->Name, kSymbolsFolder)) builtIn[1] = std::move(f);
        }
        // Moving a folder out left a null in the list, which has to go before the two are
        // appended. Animals, Images, Symbols, Trees becomes Animals, Trees, Images, Symbols.
        std::erase_if(folders, [](const auto& f) { return !f; });
        for (auto& f : builtIn)
            if (f) folders.push_back(std::move(f));
    }
    Subfolders = std::move(folders);
    // CompareClipFolders pairs clips and folders by index, so two scans of an unchanged folder
    // must list them in the same order. The directory listing promises no order, the sort does.
    SortByName(Clips, [](const TClipEntry& c) -> const std::string& { return c.Name; });
}

TClipLibFolder* TClipLibFolder::FindByPath(const std::string& path) {
    // Letter case is ignored, but the slash at the end counts: a path without it finds nothing.
    if (platform::SameTextNoCaseUtf8(Path, path)) return this;
    for (auto it = Subfolders.rbegin(); it != Subfolders.rend(); ++it)
        if (TClipLibFolder* found = (*it)->FindByPath(path)) return found;
    return nullptr;
}

// The match is exact, letter case included. The pointer leads into Clips and is good only until
// that list is scanned again or moved.
const TClipEntry* TClipLibFolder::FindClip(const std::string& name) const {
    for (const TClipEntry& c : Clips)
        if (c.Name == name) return &c;
    return nullptr;
}

bool IsInImagesFolder(const TClipLibFolder* folder) {
    const TClipLibFolder* top = TopLevelOf(folder);
    return top && platform::SameTextNoCaseUtf8(top->Name, kImagesFolder);
}

bool IsInSymbolsFolder(const TClipLibFolder* folder) {
    const TClipLibFolder* top = TopLevelOf(folder);
    return top && platform::SameTextNoCaseUtf8(top->Name, kSymbolsFolder);
}

std::string ClipDisplayName(const std::string& fileName) {
    std::string name = FileNameOf(fileName);
    const size_t dot = name.find_last_of('.');
    // Only the last extension goes: "cat.tar.gz" shows as "cat.tar". A dot in first place is kept,
    // or ".cat" would have no name left.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

bool IsPictureClip(const std::string& fileName) {
    TPictureType type;
    return PictureTypeOfClip(fileName, type);
}

// Returns the strongest change in the whole branch. A different folder name or folder count ends
// the comparison at once, while a change of clips is only noted, because a subfolder further on
// may still turn out to differ in its folders.
int CompareClipFolders(const TClipLibFolder& newer, const TClipLibFolder& older) {
    if (!platform::SameTextNoCaseUtf8(newer.Name, older.Name) || newer.Subfolders.size() != older.Subfolders.size())
        return ccFoldersChanged;
    int result = ccUnchanged;
    if (newer.Clips.size() != older.Clips.size()) result = ccClipsChanged;
    for (size_t i = newer.Subfolders.size(); i-- > 0;) {
        const int sub = CompareClipFolders(*newer.Subfolders[i], *older.Subfolders[i]);
        if (sub == ccFoldersChanged) return ccFoldersChanged;
        if (sub == ccClipsChanged) result = ccClipsChanged;
    }
    // Reached with ccUnchanged only when both lists have the same length, so the index fits both.
    // A clip replaced under the same name is noticed by its stamp.
    if (result == ccUnchanged)
        for (size_t i = newer.Clips.size(); i-- > 0;)
            if (newer.Clips[i].Name != older.Clips[i].Name || !(newer.Clips[i].Stamp == older.Clips[i].Stamp))
                return ccClipsChanged;
    return result;
}

void MoveClipLists(TClipLibFolder& newer, TClipLibFolder& older) {
    // The nodes of the older tree stay where they are, so pointers to folders remain good; only
    // their clip lists are replaced. The newer tree is left without its lists and is fit only to
    // be thrown away.
    older.Clips = std::move(newer.Clips);
    const size_t n = std::min(newer.Subfolders.size(), older.Subfolders.size());
    for (size_t i = 0; i < n; ++i) MoveClipLists(*newer.Subfolders[i], *older.Subfolders[i]);
}

void CollectClips(TClipLibFolder& folder, const std::string& prefix, int mode, std::vector<TClipMatch>& list,
                  const std::string& currentFolder) {
    // Folded once here, as StartsWithFolded expects.
    const std::string key = FoldKey(prefix);
    // The tree is walked with an explicit stack in the visiting order.
    std::vector<TClipLibFolder*> pending{&folder};
    while (!pending.empty()) {
        TClipLibFolder* f = pending.back();
        pending.pop_back();
        if (mode == cmFolders) {
            // The start folder is tested too, not just those below it.
            if (StartsWithFolded(f->Name, key)) list.push_back({f->Path, f});
        } else if (mode == cmClipsAnywhere ||
                   (mode == cmClipsOfCurrentFolder && platform::SameTextNoCaseUtf8(f->Path, currentFolder))) {
            // Clips are added from last to first, so a folder's matches stand in reverse order of
            // name.
            for (size_t i = f->Clips.size(); i-- > 0;)
                if (StartsWithFolded(ClipDisplayName(f->Clips[i].Name), key))
                    list.push_back({f->Path + f->Clips[i].Name, f});
        }
        // Pushed from last to first so that the first subfolder is on top: with A and B, A and its
        // whole branch are visited before B.
        for (size_t i = f->Subfolders.size(); i-- > 0;) pending.push_back(f->Subfolders[i].get());
    }
}

// ---- The library ---------------------------------------------------------------

std::string ClipLibraryRootPath() {
    // The documents folder the settings worked out (the program's own in a
    // portable copy), else the standard one.
    std::string documents = OptionsHolder().Startup.ProgramDocumentsFolder;
    if (documents.empty()) documents = GetProgramFolder(pfkDocuments);
    // With neither folder known the result is empty, and a library on an empty path scans nothing.
    if (documents.empty()) return {};
    if (documents.back() != '/') documents += '/';
    return documents + "Clip Library/";
}

TClipLibrary::TClipLibrary(std::string rootPath) : rootPath_(std::move(rootPath)) {}

int TClipLibrary::Rescan() {
    auto scanned = std::make_unique<TClipLibFolder>();
    if (!rootPath_.empty()) scanned->Scan(rootPath_);
    // The first scan has nothing to compare with and counts as changed folders, so the caller
    // builds its view from scratch.
    int result = ccFoldersChanged;
    if (!root_) {
        root_ = std::move(scanned);
    } else {
        result = CompareClipFolders(*scanned, *root_);
        // Folders are the same in both trees here, so the lists pair up node by node. The old
        // nodes are kept on purpose: replacing the tree would break folder pointers without a new
        // generation number.
        if (result == ccClipsChanged) MoveClipLists(*scanned, *root_);
        else if (result == ccFoldersChanged) root_ = std::move(scanned);
    }
    // Other TClipLibrary objects do not touch the number, which speaks for the shared library
    // alone.
    if (result == ccFoldersChanged && this == g_library.get()) ++g_treeGeneration;
    // Done after the tree is up to date, since the cached stamps are compared with those in root_.
    if (result != ccUnchanged) InlinePreviewCache().DropChanged(*root_);
    return result;
}

TClipLibrary& ClipLibrary() {
    if (!g_library) g_library = std::make_unique<TClipLibrary>();
    return *g_library;
}

bool HasClipLibrary() { return g_library != nullptr; }
void FreeClipLibrary() {
    // The folder nodes go with the library, hence the new number. The next call of ClipLibrary
    // makes a new one.
    g_library.reset();
    ++g_treeGeneration;
}
void UseClipLibraryAt(const std::string& root) {
    // Replaces a library already in use. The new one has no tree until its first Rescan.
    g_library = std::make_unique<TClipLibrary>(root);
    ++g_treeGeneration;
}
uint64_t ClipTreeGeneration() { return g_treeGeneration; }

// ---- Icons ---------------------------------------------------------------------

TClipIconCache::TClipIconCache(TIconSource source) : source_(std::move(source)) {
    // An empty function means the platform's file type icon at 16 pixels.
    if (!source_) source_ = [](const std::string& path) { return platform::FileTypeIcon(path, 16); };
}

const platform::Bitmap* TClipIconCache::GetIcon(const std::string& file) {
    const std::string key = platform::ToLowerUtf8(file);
    if (auto it = icons_.find(key); it != icons_.end()) return it->second.get();
    const std::string ext = Extension(file);
    // Files of one type share the icon of the first one asked for: after a.doc, b.doc gets the
    // same bitmap without a call to the source. An "ico" file is left out because its picture is
    // its own.
    if (ext != "ico")
        if (auto it = byExtension_.find(ext); it != byExtension_.end()) return it->second;
    auto icon = std::make_unique<platform::Bitmap>(source_(file));
    const platform::Bitmap* result = icon.get();
    icons_[key] = std::move(icon);
    // A plain pointer to a bitmap that icons_ owns. The bitmap sits behind a unique_ptr and keeps
    // its address while the map grows; removing an entry from icons_ would leave this one
    // dangling.
    byExtension_[ext] = result;
    return result;
}

// ---- Thumbnails ----------------------------------------------------------------

platform::Bitmap ShrinkBitmapSmooth(const platform::Bitmap& source, int32_t width, int32_t height) {
    const int32_t sw = source.Width(), sh = source.Height();
    // The size is raised to at least 1 by 1, which also keeps the divisions below from dividing by
    // zero.
    platform::Bitmap out(std::max(width, 1), std::max(height, 1), 24);
    if (sw <= 0 || sh <= 0) return out;
    width = out.Width();
    height = out.Height();
    // Each target pixel averages the source block it covers (at least one pixel).
    for (int32_t y = 0; y < height; ++y) {
        const int32_t y0 = int32_t(int64_t(y) * sh / height);
        const int32_t y1 = std::max(y0 + 1, int32_t(int64_t(y + 1) * sh / height));
        for (int32_t x = 0; x < width; ++x) {
            // Neighbouring blocks meet without gap or overlap when shrinking: 5 columns to 2 gives
            // columns 0 to 1 and 2 to 4. The product is taken in 64 bits because x * sw can pass
            // the 32-bit range.
            const int32_t x0 = int32_t(int64_t(x) * sw / width);
            const int32_t x1 = std::max(x0 + 1, int32_t(int64_t(x + 1) * sw / width));
            uint64_t r = 0, g = 0, b = 0, n = 0;
            for (int32_t sy = y0; sy < y1 && sy < sh; ++sy)
                for (int32_t sx = x0; sx < x1 && sx < sw; ++sx) {
                    const platform::ColorRef c = source.Pixel(sx, sy);
                    r += platform::ColorRed(c);
                    g += platform::ColorGreen(c);
                    b += platform::ColorBlue(c);
                    ++n;
                }
            if (n) out.SetPixel(x, y, platform::MakeColor(uint8_t(r / n), uint8_t(g / n), uint8_t(b / n)));
        }
    }
    return out;
}

void FitClipPicture(int32_t width, int32_t height, int32_t largest, int32_t& outWidth, int32_t& outHeight) {
    outWidth = width;
    outHeight = height;
    // The longer side decides, so the proportions stay. A picture that already fits is not
    // enlarged, and a limit of 0 or less means no limit.
    const int32_t side = std::max(width, height);
    if (side <= largest || largest <= 0) return;
    const double factor = double(side) / double(largest);
    // nearbyint rounds halves to the even neighbour in the default mode.
    outWidth = std::max(2, int32_t(std::nearbyint(width / factor)));
    // With a limit of 30, 60x5 has factor 2 and becomes 30x2, as 2.5 rounds to the even 2. 300x5
    // has factor 10 and 0.5 would round to 0; the lower bound of 2 keeps the picture visible.
    outHeight = std::max(2, int32_t(std::nearbyint(height / factor)));
}

bool LoadClipPicture(const std::string& path, platform::Bitmap& picture, int32_t maxSide) {
    TPictureType type = TPictureType::Unknown;
    // The extension is the gate: a file whose name is not that of a picture is not even read.
    // `picture` is set only on success.
    if (!PictureTypeOfClip(path, type)) return false;
    std::string bytes;
    if (!ReadClipBytes(path, bytes) || bytes.empty()) return false;
    // The content decides where it tells; the extension names the types
    // that carry no signature.
    const TPictureType detected = DetectPictureType(bytes);
    if (detected != TPictureType::Unknown) type = detected;
    TLoadedPicture loaded;
    std::string error;
    if (LoadPicture(bytes, type, loaded, error) != TPictureLoadResult::Loaded) return false;
    // A bitmap is handed over at its full size; maxSide limits only the metafile branch, where the
    // size to draw at has to be chosen.
    if (loaded.Kind == TLoadedPicture::Bitmap) {
        if (loaded.Image.IsEmpty()) return false;
        picture = std::move(loaded.Image);
        return true;
    }
    if (loaded.Kind != TLoadedPicture::Metafile || !loaded.Picture.CanPlay()) return false;
    int32_t w = loaded.Frame.cx, h = loaded.Frame.cy;
    if (w <= 0 || h <= 0) return false;
    // The sizes go in by value, so the same variables can take the result.
    FitClipPicture(w, h, maxSide, w, h);
    platform::Bitmap bitmap(w, h, 24);
    // A metafile paints only where its records draw, so the rest needs a background first.
    bitmap.Fill(platform::MakeColor(255, 255, 255));
    {
        // The inner block ends the device context before the bitmap it draws on is moved away.
        platform::DeviceContext dc(bitmap);
        loaded.Picture.Play(dc, platform::Rect{0, 0, w, h});
    }
    picture = std::move(bitmap);
    return true;
}

namespace {

// The character a special-character code stands for in a thumbnail;
// control codes become a space.
char16_t SpecialCharShown(uint8_t code) {
    switch (code) {
    case scEmDash: return u'\u2014';
    case scEnDash: return u'\u2013';
    case scNonBreakingHyphen: return u'-';
    default: return u' ';
    }
}

// Draws the first character of a document clip's first paragraph; false
// when the clip does not load or that paragraph holds no character.
bool DrawDocumentThumbnail(const std::string& path, platform::Bitmap& bitmap) {
    std::string bytes;
    // The upper bound is there because the length is passed to the loader as a 32-bit signed
    // number.
    if (!ReadClipBytes(path, bytes) || bytes.empty() || bytes.size() > size_t(INT32_MAX)) return false;
    // An encrypted clip would ask for its password just to be drawn small.
    TFormatProbe probe;
    // The probe gets at most the first 64 KB as its start, besides the whole. These are views into
    // `bytes`, as is the loader's buffer below, so `bytes` must outlive the loading.
    probe.Start = std::string_view(bytes).substr(0, size_t(64) << 10);
    probe.Size = bytes.size();
    probe.Whole = bytes;
    const int32_t docFormat = DetectDocFormat(probe);
    if (docFormat == dfmtEncrypted) return false;
    TDoc doc(true);
    TDocOpeningOptions open;
    open.Mode = 1;  // from memory, so a damaged clip shows no message
    open.Format = docFormat;
    open.Buffer = bytes.data();
    open.Length = int32_t(bytes.size());
    if (!LoadDocument(doc, open) || doc.Paragraphs.empty()) return false;
    const TPar& par = *doc.Paragraphs[0];
    int32_t found = -1;
    char16_t shown = 0;
    // Goes through the first paragraph's text until one character can be shown. A tag that is
    // neither a special nor a Unicode character is passed over, so a paragraph of pictures alone
    // ends with found at -1.
    for (int32_t k = 0; k < par.Text.Size && found < 0; ++k) {
        const uint8_t b = par.Text.Data[k];
        if (b == scParagraphEnd || b == scSectionBreak) break;
        const int32_t offset = par.CharToBufferOffset(k);
        if (IsTagAt(par.Content, offset)) {
            const uint8_t kind = TagKindAt(par.Content.Data + offset);
            const int32_t value = TagValueAt(par.Content.Data + offset);
            if (kind == tkSpecialChar) shown = SpecialCharShown(uint8_t(value));
            else if (kind == tkUnicodeChar) shown = char16_t(value & 0xFFFF);
            else continue;  // pictures, objects and the like
        } else if (b < 32) {
            shown = SpecialCharShown(b);
        } else {
            shown = CharAt(doc, 0, k);
        }
        found = k;
    }
    if (found < 0) return false;
    TCharFormat format{};
    ParCharFormatAt(doc, 0, found + 1, format);
    // Black on white stands in when there is no color manager.
    TColor text = 0, background = platform::MakeColor(255, 255, 255);
    if (TColorManager* colors = GetColorManager()) {
        text = colors->CurrentPalette()[csAutoText].Color;
        background = colors->CurrentPalette()[csPageBackground].Color;
    }
    // A color set in the clip wins over the palette's; the mask keeps its low 24 bits.
    if (uint32_t(format[caColor]) != clAutoColor) text = TColor(format[caColor]) & 0xFFFFFF;
    format[caSize] = -24;  // 18 points at 96 pixels an inch
    platform::LogicalFont logFont = CharFormatToLogFont(format);
    if (logFont.CharSet == 0xFF) logFont.CharSet = platform::kDefaultCharset;
    // Nothing has been drawn before this point, so the early returns leave the bitmap as it came.
    bitmap.Fill(background);
    platform::DeviceContext dc(bitmap);
    dc.SelectFont(platform::Font::Create(logFont));
    dc.SetTextColor(text);
    dc.SetBkMode(platform::BkMode::Transparent);
    const std::u16string one(1, shown);
    const platform::Size extent = dc.TextExtentW(one);
    // Centred by the measured size. A character larger than the square gets a negative start and
    // is cut evenly on both sides.
    dc.TextOutW((kClipThumbnailSide - extent.cx) / 2, (kClipThumbnailSide - extent.cy) / 2, one);
    return true;
}

} // namespace

bool TInlinePreviewCache::GetThumbnail(const std::string& clipPath, const TClipLibFolder* folder,
                                       platform::Bitmap& bitmap) {
    const std::string key = platform::ToLowerUtf8(clipPath);
    // A hit is returned without looking at the file. Its freshness rests on DropChanged, which
    // Rescan calls after a change.
    if (auto it = entries_.find(key); it != entries_.end()) {
        bitmap = it->second.Image;
        return true;
    }
    bitmap = platform::Bitmap(kClipThumbnailSide, kClipThumbnailSide, 24);
    const platform::ColorRef white = platform::MakeColor(255, 255, 255);
    bitmap.Fill(white);
    TEntry entry;
    // Taken before the file is read: if the file changes meanwhile, the entry carries the older
    // stamp and the next rescan that sees the change drops it.
    entry.Stamp = ClipStampOf(clipPath);
    if (!IsPictureClip(clipPath)) {
        if (!DrawDocumentThumbnail(clipPath, bitmap)) {
            bitmap.Fill(white);
            // A failure is not cached, so the next call tries the file again; the caller gets a
            // white square.
            return false;
        }
    } else {
        platform::Bitmap picture;
        if (!LoadClipPicture(clipPath, picture)) return false;
        // The folder matters only for this limit: clips anywhere below "Symbols" are drawn at 30
        // pixels at most. The cache key is the path alone.
        const int32_t largest = IsInSymbolsFolder(folder) ? 30 : kClipThumbnailSide;
        int32_t w = 0, h = 0;
        FitClipPicture(picture.Width(), picture.Height(), largest, w, h);
        platform::DeviceContext dc(bitmap);
        const int32_t x = (kClipThumbnailSide - w) / 2, y = (kClipThumbnailSide - h) / 2;
        if (w != picture.Width() || h != picture.Height()) {
            platform::Bitmap small = ShrinkBitmapSmooth(picture, w, h);
            dc.DrawBitmap(x, y, small);
        } else {
            dc.DrawBitmap(x, y, picture);
        }
        // Width in the high 16 bits, height in the low: 640x480 is stored as 640 * 65536 + 480 =
        // 41943520. Each side is held to 65535 so that neither spills into the other half.
        // Document clips leave Size at 0.
        entry.Size = uint32_t(std::min(picture.Width(), 65535)) * 65536u + uint32_t(std::min(picture.Height(), 65535));
    }
    entry.Image = bitmap;
    entries_[key] = std::move(entry);
    return true;
}

std::string TInlinePreviewCache::GetHint(const std::string& clipPath) const {
    auto it = entries_.find(platform::ToLowerUtf8(clipPath));
    // Reads only what GetThumbnail has cached, so a clip not drawn yet has no hint, and neither
    // has a document clip.
    if (it == entries_.end() || it->second.Size == 0) return {};
    return FileNameOf(clipPath) + "\nSize: " + std::to_string(it->second.Size >> 16) + "x" +
           std::to_string(it->second.Size & 0xFFFF) + " pixels";
}

bool TInlinePreviewCache::IsCached(const std::string& clipPath) const {
    return entries_.count(platform::ToLowerUtf8(clipPath)) != 0;
}

int TInlinePreviewCache::DropIn(TClipLibFolder& folder) {
    int dropped = 0;
    for (size_t i = folder.Subfolders.size(); i-- > 0;) dropped += DropIn(*folder.Subfolders[i]);
    for (size_t i = folder.Clips.size(); i-- > 0;) {
        // Path and name must join to the same lower-case text that GetThumbnail used as its key,
        // or the entry is not found.
        auto it = entries_.find(platform::ToLowerUtf8(folder.Path + folder.Clips[i].Name));
        if (it != entries_.end() && !(it->second.Stamp == folder.Clips[i].Stamp)) {
            entries_.erase(it);
            ++dropped;
        }
    }
    return dropped;
}

int TInlinePreviewCache::DropChanged(TClipLibFolder& root) {
    if (entries_.empty()) return 0;
    const int dropped = DropIn(root);
    // Called at most once for the whole tree, after the entries are gone, so a listener that asks
    // for a thumbnail again gets a new drawing.
    if (dropped && OnDropped) OnDropped();
    return dropped;
}

TInlinePreviewCache& InlinePreviewCache() {
    // Made on first use and shared by all TClipLibrary objects; the keys are full paths, so
    // different roots do not collide.
    static TInlinePreviewCache cache;
    return cache;
}
