#pragma once
// The List Gallery: the program-wide collection of ready-made list
// formats. It is a hidden document whose lists are the entries, in display
// order, grouped into three kind lists (simple bulleted, simple numbered,
// outline) with a default entry each. It is loaded on first need from the
// settings (long string "ListGallery") or built from the built-in resource
// lists/LSTGAL, stays in memory and is written back with the settings.
//
// The defaults and the modified mark are option fields (Internal:
// DefBulList, DefNumList, DefOutlList, LstGal_Modified).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/model/AutoList.h"

class TDoc;
class TSettingsStorage;

enum TListKind : int32_t { lkBulleted = 0, lkNumbered = 1, lkOutline = 2 };
inline constexpr int32_t ListKindCount = 3;
// "simple bulleted", "simple numbered", "outline" ("" for other numbers).
const char* ListKindName(int32_t kind);

struct TListGallery {
    std::unique_ptr<TDoc> Doc;                 // the entries are Doc->Lists
    std::vector<TAutoList*> Kinds[ListKindCount];
};

// The gallery; Doc is null until LoadListGallery ran.
TListGallery& ListGallery();
// Makes sure the gallery exists (nothing when it is loaded). useDefault
// skips the stored gallery and builds the built-in one.
void LoadListGallery(bool useDefault = false);
// Frees the gallery (the next load reads the store again).
void FreeListGallery();
// Frees it, resets the defaults to 0 and builds the built-in gallery; the
// modified mark is cleared.
void RestoreDefaultListGallery();

// The default index of a kind (the option field), and its entry
// (loading the gallery first); nullptr for a kind out of range.
int32_t& ListGalleryDefaultIndex(int32_t kind);
TAutoList* ListGalleryDefaultEntry(int32_t kind);
bool IsListGalleryDefault(const TAutoList* entry);
// Index of the entry in its kind list, -1 when it is not an entry.
int32_t ListGalleryKindIndex(const TAutoList* entry);

// The first entry equal to the list (start numbers compared); -1 none.
int32_t FindIdenticalGalleryEntry(const TAutoList& list);
// A copy of the list (picture bullets copied into the gallery document)
// placed after the last entry of its kind; returns the entry.
TAutoList& InsertListGalleryEntry(const TAutoList& list);
// Deletes an entry; the default entry of a kind is never deleted (false).
bool DeleteListGalleryEntry(TAutoList* entry);
// Moves an entry one place left (-1) or right (+1) within its kind;
// false when it cannot move.
bool MoveListGalleryEntry(TAutoList* entry, int32_t direction);
void SetListGalleryDefault(TAutoList* entry);
// Sets the modified mark.
void MarkListGalleryModified();

// The nine levels of a built-in gallery list, read afresh from the
// resource (65552 all bullets, 65551 all decimal); false when absent.
bool ReadBuiltInListLevels(int32_t listId, TAutoList& out);

// The stored form: the gallery as compact RTF with every list in its list
// table and no line breaks. Written only when the gallery was loaded.
bool ListGalleryStoredText(std::string& out);
void WriteListGallery(TSettingsStorage& store);

// Where the stored gallery is read from; empty: the options holder's store.
void SetListGalleryStore(std::function<TSettingsStorage*()> store);
// The picture files for picture-bullet entries when the gallery is built
// from the resource (the clip library's "Bullets" and "Checkmarks"
// folders, in its order). Empty: no picture entries.
void SetListGalleryPictureFiles(std::function<std::vector<std::string>()> files);
