/*
 * Keeps the List Gallery as a hidden document whose lists are the entries, and indexes them by
 * kind. The document is loaded on demand from the settings store or, failing that, from the
 * built-in resource, and is written back as RTF text. Entries are owned by the document, while the
 * per-kind vectors hold plain pointers into it, so both must change together and in the same
 * order. Each kind's default is stored in the options as a position, which has to be worked out
 * again whenever entries move.
 */
#include "dialogs/lists/ListGallery.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "document/model/Doc.h"
#include "document/model/DocObjectList.h"
#include "document/model/DocObjects.h"
#include "foundation/graphics/pictures/PictureRegistry.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/storage/SettingsStorage.h"
#include "formats/read/DocLoad.h"
#include "formats/write/rtf/RtfWriter.h"
#include "platform/Resources.h"

namespace {

constexpr char kResourceName[] = "lists/LSTGAL";
constexpr char kStoreName[] = "ListGallery";

TListGallery g_gallery;
std::function<TSettingsStorage*()> g_store;
std::function<std::vector<std::string>()> g_pictureFiles;

// Reads from the caller's buffer without copying it first, so the text must outlive the call. Mode
// and Format are preset to RTF.
bool LoadRtf(TDoc& doc, std::string_view text) {
    TDocOpeningOptions o;
    o.Mode = 1;
    o.Format = dfmtRtf;
    o.Buffer = text.data();
    o.Length = int32_t(text.size());
    return LoadDocument(doc, o);
}

// One above the highest handle in use, so a new entry never shares one; a document without lists
// gives 1.
int32_t NextHandle(const TDoc& doc) {
    int32_t h = 0;
    for (const auto& l : doc.Lists)
        if (l) h = std::max(h, l->Handle);
    return h + 1;
}

int32_t IndexInDoc(const TDoc& doc, const TAutoList* list) {
    for (size_t i = 0; i < doc.Lists.size(); ++i)
        if (doc.Lists[i].get() == list) return int32_t(i);
    return -1;
}

// Clamped so that the result can index Kinds directly: a Kind() of -1 counts as kind 0.
int32_t KindOf(const TAutoList& list) { return std::clamp(list.Kind(), 0, ListKindCount - 1); }

// Rebuilds the index from scratch in document order. Needed after the document is replaced, since
// the old pointers would dangle.
void BuildKindLists() {
    for (auto& k : g_gallery.Kinds) k.clear();
    if (!g_gallery.Doc) return;
    for (const auto& l : g_gallery.Doc->Lists)
        if (l) g_gallery.Kinds[KindOf(*l)].push_back(l.get());
}

// A file that can't be opened gives the same empty string as an empty file; the caller skips both.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One entry per picture file, a copy of the first entry with the picture
// as level 1's bullet, placed before the seventh bulleted entry.
void AddPictureEntries(TDoc& doc) {
    if (!g_pictureFiles || doc.Lists.empty()) return;
    // Counts the bulleted entries after the first one. With seven bulleted entries at the front
    // this gives 6, the index of the seventh, and the new entries go in before it.
    size_t at = 0;
    for (size_t i = 1; i < doc.Lists.size(); ++i)
        if (doc.Lists[i] && KindOf(*doc.Lists[i]) == lkBulleted) ++at;
    at = std::min(at, doc.Lists.size());
    // The reference names the list object, not its slot in the vector, so it stays good when the
    // insertions below shift the slots.
    const TAutoList& first = *doc.Lists[0];
    for (const std::string& file : g_pictureFiles()) {
        const std::string bytes = ReadFileBytes(file);
        if (bytes.empty()) continue;
        TLoadedPicture loaded;
        std::string error;
        if (LoadPicture(bytes, TPictureType::Unknown, loaded, error) != TPictureLoadResult::Loaded) continue;
        if (loaded.Kind != TLoadedPicture::Bitmap || loaded.Image.Width() <= 0 || loaded.Image.Height() <= 0)
            continue;
        const int32_t w = loaded.Image.Width(), h = loaded.Image.Height();
        auto picture = CreatePicture(&doc, std::move(loaded));
        if (!picture) continue;
        picture->Width = doc.BasePixelsToTwips(w);
        picture->Height = doc.BasePixelsToTwips(h);
        // Taken now because the picture is moved into the document on the next line.
        const int32_t widthTwips = picture->Width;
        auto& object = AddObject(doc, std::move(picture));
        auto list = std::make_unique<TAutoList>();
        list->Assign(first);
        TListLevel& level = list->Levels[0];
        level.PictureBullet = static_cast<TDocPicture*>(&object);
        int32_t& fi = level.ParFormat[paFirstIndent];
        int32_t& li = level.ParFormat[paLeftIndent];
        if (fi != NotSet && li != NotSet) {
            // The hanging indent must hold the picture plus 5 percent. For a picture 400 twips
            // wide, need is 420: a first indent of -360 becomes -450 and a left indent of 720
            // becomes 810. Their sum stays 360, so the bullet keeps its place and only the text
            // moves right.
            const int32_t need = int32_t(std::lround(widthTwips * 1.05));
            while (-fi < need) {
                fi -= 90;
                li += 90;
            }
        }
        list->Handle = NextHandle(doc);
        doc.Lists.insert(doc.Lists.begin() + std::ptrdiff_t(at), MakeOwned(list.release()));
        ++at;
    }
}

// The installed store is asked for on every call and may be absent or return null; the options'
// own storage is used then.
TSettingsStorage& Store() {
    if (g_store)
        if (TSettingsStorage* s = g_store()) return *s;
    return OptionsHolder().GetSettingsStorage();
}

}  // namespace

const char* ListKindName(int32_t kind) {
    switch (kind) {
    case lkBulleted: return "simple bulleted";
    case lkNumbered: return "simple numbered";
    case lkOutline: return "outline";
    default: return "";
    }
}

TListGallery& ListGallery() { return g_gallery; }

// Does nothing once a gallery is loaded, so callers may call it freely. The first pass tries the
// stored text unless useDefault is set; a second pass runs only when a kind came out empty, and
// then takes the built-in entries. Picture entries are added only to the built-in gallery.
void LoadListGallery(bool useDefault) {
    if (g_gallery.Doc) return;
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto doc = std::make_unique<TDoc>(true);
        std::string text;
        if (!useDefault) {
            TSettingsStorage& store = Store();
            text = store.ReadLongString(kStoreName, "");
        }
        bool loaded = !text.empty() && LoadRtf(*doc, text);
        if (!loaded) {
            // A fresh document, because a failed read may have left parts of the stored text in
            // the first one.
            doc = std::make_unique<TDoc>(true);
            LoadRtf(*doc, platform::ResourceData(kResourceName));
            AddPictureEntries(*doc);
            Options.Internal.LstGal_Modified = false;
        }
        g_gallery.Doc = std::move(doc);
        BuildKindLists();
        for (int k = 0; k < ListKindCount; ++k) {
            int32_t& d = ListGalleryDefaultIndex(k);
            // A remembered position may be past the end of a shorter gallery; it falls back to the
            // first entry.
            if (d < 0 || size_t(d) >= g_gallery.Kinds[k].size()) d = 0;
        }
        const bool complete = std::all_of(std::begin(g_gallery.Kinds), std::end(g_gallery.Kinds),
                                          [](const auto& k) { return !k.empty(); });
        // With the built-in gallery there is nothing further to fall back on, so it is kept even
        // if a kind is empty.
        if (complete || useDefault) return;
        // A stored gallery that lacks a kind is replaced by the built-in one.
        FreeListGallery();
        for (int k = 0; k < ListKindCount; ++k) ListGalleryDefaultIndex(k) = 0;
        useDefault = true;
    }
}

// Every entry pointer handed out earlier is invalid after this. The index is cleared as well, so
// that it holds no dangling pointers.
void FreeListGallery() {
    for (auto& k : g_gallery.Kinds) k.clear();
    g_gallery.Doc.reset();
}

void RestoreDefaultListGallery() {
    // Must come first: LoadListGallery returns at once while a document is present.
    FreeListGallery();
    for (int k = 0; k < ListKindCount; ++k) ListGalleryDefaultIndex(k) = 0;
    LoadListGallery(true);
}

// Returns a reference into the options, so assigning to it changes the remembered default itself.
// An unknown kind gets a scratch variable, set back to 0 on each call, so writes to it are lost.
int32_t& ListGalleryDefaultIndex(int32_t kind) {
    static int32_t none = 0;
    switch (kind) {
    case lkBulleted: return Options.Internal.DefBulList;
    case lkNumbered: return Options.Internal.DefNumList;
    case lkOutline: return Options.Internal.DefOutlList;
    default: none = 0; return none;
    }
}

TAutoList* ListGalleryDefaultEntry(int32_t kind) {
    if (kind < 0 || kind >= ListKindCount) return nullptr;
    LoadListGallery(false);
    const auto& list = g_gallery.Kinds[kind];
    if (list.empty()) return nullptr;
    const int32_t d = ListGalleryDefaultIndex(kind);
    return list[d >= 0 && size_t(d) < list.size() ? size_t(d) : 0];
}

// Unlike ListGalleryDefaultEntry this never loads the gallery; without one, nothing is the
// default.
bool IsListGalleryDefault(const TAutoList* entry) {
    if (!entry || !g_gallery.Doc) return false;
    const int32_t k = KindOf(*entry);
    const auto& list = g_gallery.Kinds[k];
    const int32_t d = ListGalleryDefaultIndex(k);
    return d >= 0 && size_t(d) < list.size() && list[size_t(d)] == entry;
}

// The position within the entry's own kind, or -1 for null or a list that isn't in the gallery.
// The entry is dereferenced to find its kind, so it must still be alive.
int32_t ListGalleryKindIndex(const TAutoList* entry) {
    if (!entry) return -1;
    const auto& list = g_gallery.Kinds[KindOf(*entry)];
    const auto it = std::find(list.begin(), list.end(), entry);
    return it == list.end() ? -1 : int32_t(it - list.begin());
}

// The result indexes the gallery document's lists across all kinds; it isn't a position within a
// kind as ListGalleryKindIndex returns.
int32_t FindIdenticalGalleryEntry(const TAutoList& list) {
    if (!g_gallery.Doc) return -1;
    const auto& lists = g_gallery.Doc->Lists;
    for (size_t i = 0; i < lists.size(); ++i)
        if (lists[i] && SameAutoList(*lists[i], list, false)) return int32_t(i);
    return -1;
}

// The copy goes in as the last of its kind, so the positions of existing entries, the default's
// included, stay valid. With entries of kinds 0, 0, 1, 2, a new one of kind 1 lands at index 3.
TAutoList& InsertListGalleryEntry(const TAutoList& source) {
    LoadListGallery(false);
    TDoc& doc = *g_gallery.Doc;
    auto copy = std::make_unique<TAutoList>();
    copy->AssignToDoc(source, doc);
    copy->ListId = 0;
    const int32_t kind = KindOf(*copy);
    // After the last entry passed before the first entry of a higher kind.
    size_t at = 0;
    while (at < doc.Lists.size() && (!doc.Lists[at] || KindOf(*doc.Lists[at]) <= kind)) ++at;
    copy->Handle = NextHandle(doc);
    TAutoList* entry = copy.get();
    doc.Lists.insert(doc.Lists.begin() + std::ptrdiff_t(at), MakeOwned(copy.release()));
    g_gallery.Kinds[kind].push_back(entry);
    return *entry;
}

// The default entry is refused. On success the entry is destroyed and the caller's pointer must
// not be used again.
bool DeleteListGalleryEntry(TAutoList* entry) {
    if (!g_gallery.Doc || !entry || IsListGalleryDefault(entry)) return false;
    const int32_t kind = KindOf(*entry);
    auto& list = g_gallery.Kinds[kind];
    const auto it = std::find(list.begin(), list.end(), entry);
    const int32_t at = IndexInDoc(*g_gallery.Doc, entry);
    if (it == list.end() || at < 0) return false;
    // The default is remembered by pointer because its position may shift: with the default at 3,
    // deleting entry 1 makes it 2.
    TAutoList* def = ListGalleryDefaultEntry(kind);
    list.erase(it);
    g_gallery.Doc->Lists.erase(g_gallery.Doc->Lists.begin() + at);
    ListGalleryDefaultIndex(kind) = std::max(0, ListGalleryKindIndex(def));
    return true;
}

// Swaps the entry with its neighbour of the same kind; direction is -1 or 1. False at either end,
// or for a list that isn't in the gallery.
bool MoveListGalleryEntry(TAutoList* entry, int32_t direction) {
    if (!g_gallery.Doc || !entry || (direction != -1 && direction != 1)) return false;
    const int32_t kind = KindOf(*entry);
    auto& list = g_gallery.Kinds[kind];
    const int32_t i = ListGalleryKindIndex(entry);
    const int32_t j = i + direction;
    if (i < 0 || j < 0 || size_t(j) >= list.size()) return false;
    TAutoList* def = ListGalleryDefaultEntry(kind);
    TAutoList* other = list[size_t(j)];
    std::swap(list[size_t(i)], list[size_t(j)]);
    // The two change places in the document's lists too, so the stored
    // order is the shown order.
    auto& lists = g_gallery.Doc->Lists;
    const int32_t a = IndexInDoc(*g_gallery.Doc, entry), b = IndexInDoc(*g_gallery.Doc, other);
    if (a >= 0 && b >= 0) std::swap(lists[size_t(a)], lists[size_t(b)]);
    // The default stays with its entry, not its position: if the default at 2 is swapped with
    // entry 1, the index becomes 1.
    ListGalleryDefaultIndex(kind) = std::max(0, ListGalleryKindIndex(def));
    return true;
}

void SetListGalleryDefault(TAutoList* entry) {
    const int32_t i = ListGalleryKindIndex(entry);
    if (i >= 0) ListGalleryDefaultIndex(KindOf(*entry)) = i;
}

// Inserting, deleting, moving and choosing a default don't set this flag themselves, so the caller
// has to. Loading the built-in gallery clears it.
void MarkListGalleryModified() { Options.Internal.LstGal_Modified = true; }

// Parses the resource into a temporary document on each call, so the result ignores the user's
// gallery and doesn't need it loaded. When no list has the id, out is left untouched.
bool ReadBuiltInListLevels(int32_t listId, TAutoList& out) {
    TDoc doc(true);
    if (!LoadRtf(doc, platform::ResourceData(kResourceName))) return false;
    for (const auto& l : doc.Lists)
        if (l && l->ListId == listId) {
            out.Assign(*l);
            return true;
        }
    return false;
}

bool ListGalleryStoredText(std::string& out) {
    out.clear();
    if (!g_gallery.Doc) return false;
    TDoc& doc = *g_gallery.Doc;
    const uint8_t before = doc.Flag(dfAllListsUsed);
    doc.SetFlag(dfAllListsUsed, true);
    std::string text;
    const bool ok = WriteRtfSettingsValue(doc, text);
    // Put back before the result is checked, so a failed write leaves the flag as it was too.
    doc.SetFlag(dfAllListsUsed, before != 0);
    if (!ok) return false;
    // The stored text holds no line breaks: each paragraph mark the
    // compact writer ends with a backslash and a line break becomes \par.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n')) {
            // The space ends the control word; without it a following letter would be read as part
            // of it, as in \pard.
            out += "\\par ";
            ++i;
            // A CR LF pair after the backslash counts as one break, so all three characters become
            // a single \par.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return true;
}

void WriteListGallery(TSettingsStorage& store) {
    std::string text;
    // Kept so that the caller's RootPath is the same after the write; the source store's is
    // restored likewise below.
    const std::string root = store.RootPath;
    if (!ListGalleryStoredText(text)) {
        // Not loaded: the stored text stays as it is, and an export to
        // another store copies it unchanged.
        TSettingsStorage& from = Store();
        if (&from == &store) return;
        const std::string fromRoot = from.RootPath;
        text = from.ReadLongString(kStoreName, "");
        from.RootPath = fromRoot;
        // With nothing stored, the target keeps whatever it already holds.
        if (text.empty()) return;
    }
    store.WriteLongString(kStoreName, text);
    store.RootPath = root;
}

void SetListGalleryStore(std::function<TSettingsStorage*()> store) { g_store = std::move(store); }
void SetListGalleryPictureFiles(std::function<std::vector<std::string>()> files) {
    g_pictureFiles = std::move(files);
}
