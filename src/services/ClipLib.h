#pragma once
// The clip library: a folder tree of reusable content on disk, document
// files (text clips) and picture files (graphic clips). The program keeps
// no file of its own for it: it scans the folders into memory and rescans
// when it needs fresh data, comparing the new tree with the old one so that
// the user interface rebuilds only as far as something changed. Two caches
// serve the user interface: the small icons of file types and the 40 x 40
// thumbnails of clips.
//
// Paths are UTF-8 with "/" between folders; a folder's path ends with "/".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Bitmap.h"

// What tells a clip file's content apart from an earlier one: its
// modification time to the nanosecond and its size. (A time of day alone
// would take a clip rewritten on another day at the same hour for the old
// one and keep its stale thumbnail.)
struct TClipStamp {
    int64_t Time = 0;
    uint64_t Size = 0;
    friend bool operator==(const TClipStamp&, const TClipStamp&) = default;
};
// The stamp of a file now; all zero when it cannot be read.
TClipStamp ClipStampOf(const std::string& path);

struct TClipEntry {
    std::string Name;   // file name, no folder
    TClipStamp Stamp;
};

// Folders below the root deeper than this are not scanned (a deep tree
// cannot make the scan recurse without end).
inline constexpr int kMaxClipFolderDepth = 32;

class TClipLibFolder {
public:
    explicit TClipLibFolder(TClipLibFolder* parent = nullptr) : Parent(parent) {}
    TClipLibFolder(const TClipLibFolder&) = delete;
    TClipLibFolder& operator=(const TClipLibFolder&) = delete;

    std::string Name;   // the folder's own name (for the root the root folder's)
    std::string Path;   // full path, ending with "/"
    TClipLibFolder* Parent = nullptr;
    // Sorted by name; in the root the other folders first, then "Images"
    // and "Symbols" (those present, in that order).
    std::vector<std::unique_ptr<TClipLibFolder>> Subfolders;
    // Sorted by name without regard to case.
    std::vector<TClipEntry> Clips;

    // Reads the folder and every folder below it. The root (a folder
    // without parent) first gets itself and its "Images" folder created
    // when missing. Hidden entries (names starting with ".") and links to
    // folders are left out; unreadable folders contribute nothing.
    void Scan(const std::string& path);
    // This folder when its path is `path` (letter case ignored), else the
    // first match below it, the subfolders searched from the last.
    TClipLibFolder* FindByPath(const std::string& path);
    // The clip of that file name; nullptr when absent.
    const TClipEntry* FindClip(const std::string& name) const;
    bool IsRoot() const { return Parent == nullptr; }

private:
    void ScanLevel(const std::string& path, int depth);
};

// False for the root; else whether the folder's top-level ancestor (the
// folder itself when it is top-level) is "Images" / "Symbols" (any case).
bool IsInImagesFolder(const TClipLibFolder* folder);
bool IsInSymbolsFolder(const TClipLibFolder* folder);

// The clip's name as shown: its file name without folder and extension.
std::string ClipDisplayName(const std::string& fileName);
// Whether a clip file is a picture (by its extension).
bool IsPictureClip(const std::string& fileName);

// 0 unchanged, 1 only clip lists changed, 2 the folder structure changed.
enum : int { ccUnchanged = 0, ccClipsChanged = 1, ccFoldersChanged = 2 };
int CompareClipFolders(const TClipLibFolder& newer, const TClipLibFolder& older);
// Gives every folder of `older` the clip list of its counterpart in
// `newer` (the two trees have the same structure).
void MoveClipLists(TClipLibFolder& newer, TClipLibFolder& older);

// One find of CollectClips: a clip's full path or a folder's path (ending
// with "/"), with the folder it lies in (or is).
struct TClipMatch {
    std::string Path;
    TClipLibFolder* Folder = nullptr;
};
enum : int { cmClipsAnywhere = 1, cmFolders = 2, cmClipsOfCurrentFolder = 3 };
// Visits the folder and then its subfolders in list order. Folders mode:
// folders whose name starts with the prefix; clip modes: clips (of each
// folder from the last) whose display name starts with it, in the current
// folder mode only those of `currentFolder`. Letter case is ignored; an
// empty prefix matches everything.
void CollectClips(TClipLibFolder& folder, const std::string& prefix, int mode, std::vector<TClipMatch>& list,
                  const std::string& currentFolder = {});

// The library's root folder: "Clip Library" in the program documents folder.
std::string ClipLibraryRootPath();
// Said when a clip is to be added but the library has no folder (no
// documents folder could be found to hold it).
inline constexpr const char* NoClipLibraryFolderText =
    "The clip cannot be added: the Clip Library has no folder, because no documents folder was found to hold it.";

class TClipLibrary {
public:
    explicit TClipLibrary(std::string rootPath = ClipLibraryRootPath());
    // Scans the root again and keeps the old tree unless the folders
    // changed: unchanged → the new scan is dropped; only clips changed →
    // the old folders take the new clip lists (folder objects held by the
    // user interface stay valid); folders changed (or no tree yet) → the
    // new tree replaces the old one. When anything changed the thumbnails
    // of changed clips are dropped. Returns ccUnchanged, ccClipsChanged or
    // ccFoldersChanged.
    int Rescan();
    TClipLibFolder* Root() { return root_.get(); }
    const std::string& RootPath() const { return rootPath_; }

private:
    std::string rootPath_;
    std::unique_ptr<TClipLibFolder> root_;
};

// Counts every replacement of the program's folder tree (a rescan that
// changed the folders, the library freed or replaced): a holder of folder
// objects compares it with the count it built from before touching them.
uint64_t ClipTreeGeneration();

// The program's clip library, made on first use; FreeClipLibrary drops it.
TClipLibrary& ClipLibrary();
bool HasClipLibrary();
void FreeClipLibrary();
// Makes the program's library one rooted at `root` (tests).
void UseClipLibraryAt(const std::string& root);

// The small icons of clip files, one per file type: a file shares the icon
// of the last file of the same extension looked up, except icon files,
// which each get their own.
class TClipIconCache {
public:
    using TIconSource = std::function<platform::Bitmap(const std::string& path)>;
    // The desktop's file-type icon at 16 x 16 unless told otherwise (tests).
    explicit TClipIconCache(TIconSource source = {});
    const platform::Bitmap* GetIcon(const std::string& file);
    size_t Count() const { return icons_.size(); }

private:
    TIconSource source_;
    std::unordered_map<std::string, std::unique_ptr<platform::Bitmap>> icons_;  // by lower-cased path
    std::unordered_map<std::string, const platform::Bitmap*> byExtension_;
};

inline constexpr int32_t kClipThumbnailSide = 40;

// The thumbnails of clips, kept for the whole run and dropped only when a
// clip's stamp changes.
class TInlinePreviewCache {
public:
    // Fills `bitmap` with the clip's thumbnail (40 x 40): a picture scaled
    // down to fit (30 pixels inside "Symbols") and centred on white, or the
    // first character of a document clip's first paragraph in its font.
    // A clip that cannot be read (or an empty document) gives a white
    // bitmap and is not cached, so the next request tries again. Returns
    // whether a thumbnail was made.
    bool GetThumbnail(const std::string& clipPath, const TClipLibFolder* folder, platform::Bitmap& bitmap);
    // "name\nSize: WxH pixels" for a cached picture clip; empty otherwise.
    std::string GetHint(const std::string& clipPath) const;
    // Drops the thumbnails of clips whose stamp in the library differs from
    // the one they were made with; returns how many went.
    int DropChanged(TClipLibFolder& root);
    bool IsCached(const std::string& clipPath) const;
    size_t Count() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

    // Told whenever thumbnails were dropped (the panel redraws its preview).
    std::function<void()> OnDropped;

private:
    struct TEntry {
        uint32_t Size = 0;      // width * 65536 + height; 0 for document clips
        TClipStamp Stamp;
        platform::Bitmap Image;
    };
    int DropIn(TClipLibFolder& folder);
    std::unordered_map<std::string, TEntry> entries_;  // by lower-cased path
};

// The one thumbnail cache of the run.
TInlinePreviewCache& InlinePreviewCache();

// Scales a bitmap down to width x height by averaging the source pixels
// each target pixel covers (24-bit result). Used for thumbnails and
// previews.
platform::Bitmap ShrinkBitmapSmooth(const platform::Bitmap& source, int32_t width, int32_t height);
// The size a picture of width x height takes when its larger side is cut
// to `largest` (halves round to the even neighbour, both sides at least 2);
// pictures that fit keep their size.
void FitClipPicture(int32_t width, int32_t height, int32_t largest, int32_t& outWidth, int32_t& outHeight);

// Reads a clip picture into a bitmap of its own size; false when the file
// is unreadable, no picture or damaged. Metafiles are drawn at their frame
// size (at most `maxSide` on the larger side, keeping proportions).
bool LoadClipPicture(const std::string& path, platform::Bitmap& picture, int32_t maxSide = 2048);
