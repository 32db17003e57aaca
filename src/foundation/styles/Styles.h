#pragma once
// Paragraph styles. A paragraph names its style by index (paragraph-format
// word 13) in its document's style list. A style stores only the attributes
// it defines; everything else is NotSet and comes from the style it is based
// on when its effective format is resolved.
//
// Names are UTF-8.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/styles/Formats.h"

class TStyleList;
class TDoc;

// State the document readers keep with a style while they read a style
// table; nothing else looks at it and Assign leaves it alone.
struct TStyleReaderWork {
    int32_t CharStyleNumber = -1; // -1: the entry is not a character style
    int32_t Aux[4] = {0, 0, 0, 0};
    std::string Text;
};

class TStyle {
public:
    explicit TStyle(TStyleList* owner);
    TStyle(TStyleList* owner, const TStyle& source); // CreateCopy
    TStyle(const TStyle&) = delete;
    TStyle& operator=(const TStyle&) = delete;

    TStyleList* Owner;
    int32_t FileNumber = -1;
    int32_t BuiltInType = -1;
    std::string Name;
    std::string DisplayName;
    int32_t BasedOn = -1;
    int32_t Next = -1;
    int32_t HotKey = 0;
    TCharFormat CharFormat;
    TParFormat ParFormat;
    TStyleReaderWork ReaderWork;

    // Copies type, based-on, next, names, hot key and both formats; keeps
    // owner, file number and the reader's work area.
    void Assign(const TStyle& source);
    std::string Describe(bool withBase) const;
    bool IsHeading() const { return BuiltInType >= 1 && BuiltInType <= 9; }
    bool HasList() const { return ParFormat[paList] != 0 && ParFormat[paList] != NotSet; }
    bool UsesLowerCaseName() const;
};

// Flags of GetEffectiveStyleFormat.
enum : uint32_t {
    esfFromNotSet = 1,   // start from NotSet instead of the document defaults
    esfKeepLanguage = 2,
    esfListIndents = 4,  // take the indents from the style's list level
};

// The style's formats with everything it inherits along its based-on chain.
// Either output may be nullptr. A based-on cycle met on the way is broken
// (the style that closes it loses its based-on) so resolution always ends.
void GetEffectiveStyleFormat(TStyle& style, TCharFormat* charFormat, TParFormat* parFormat, uint32_t flags);
void OverlayCharFormat(TCharFormat& target, const TCharFormat& source);
void OverlayParFormat(TParFormat& target, const TParFormat& source);
// Formats with every attribute NotSet: applied as they are, they change nothing.
TCharFormat UnsetCharFormat();
TParFormat UnsetParFormat();

class TImportStylesInfo {
public:
    uint8_t Mode = 0;               // 1 replace same-named styles, 0 keep them
    const TStyleList* Source = nullptr;
    std::vector<int32_t> Selected;
    std::vector<int32_t> Added;
    std::vector<int32_t> Replaced;
    bool OnlySelected = false;
};

class TStyleList {
public:
    explicit TStyleList(TDoc* doc = nullptr);
    ~TStyleList();
    TStyleList(const TStyleList&) = delete;
    TStyleList& operator=(const TStyleList&) = delete;

    TDoc* Doc;

    int Count() const { return static_cast<int>(styles_.size()); }
    TStyle& operator[](int i) { return *styles_[i]; }
    const TStyle& operator[](int i) const { return *styles_[i]; }
    TStyle* Style(int i) { return i >= 0 && i < Count() ? styles_[i].get() : nullptr; }
    const TStyle* Style(int i) const { return i >= 0 && i < Count() ? styles_[i].get() : nullptr; }

    // Takes ownership; word 13 becomes the style's index.
    TStyle& Add(std::unique_ptr<TStyle> style);
    TStyle& Add(); // a fresh style of this list
    void Clear();
    void Assign(const TStyleList& source);
    void DeleteStyle(int index);
    // All or nothing: false (destination unchanged) on Cancel or any error.
    bool ImportStyles(TImportStylesInfo& info, bool prompt);

    int FindByName(const std::string& name) const;
    int FindByDisplayName(const std::string& name) const;
    int FindByType(int32_t builtInType) const;
    int FindByHotKey(int32_t key) const;
    bool HasHotKey(int32_t key) const { return key != 0 && FindByHotKey(key) != -1; }
    int FindListStyle(int32_t ignored, int32_t list, int32_t level) const;
    void GetAncestors(int index, std::vector<int32_t>& out);
    void GetDescendants(int index, std::vector<int32_t>& out, bool recursive) const;
    void GetDisplayNames(std::vector<std::pair<std::string, int32_t>>& out) const;

    // Makes every based-on and next a valid index or -1 and cuts every
    // based-on cycle (the style that closes a cycle gets -1). Returns the
    // number of references it had to change. Readers call it on what they
    // read; resolution, ancestors, deletion and import call it too.
    int RepairReferences();

private:
    std::vector<std::unique_ptr<TStyle>> styles_;
};

inline constexpr int BuiltInStyleCount = 92;
// Canonical names (written to files) and display names, by built-in type.
const char* BuiltInStyleName(int type);
const char* BuiltInStyleDisplayName(int type);

class TStyleManager {
public:
    // arialFontIndex: the font-table index of Arial, the font of "Normal".
    explicit TStyleManager(int32_t arialFontIndex = 0);
    TStyleList& DefaultList() { return defaultList_; }
    const TStyleList& DefaultList() const { return defaultList_; }
    bool BuiltInTypesFrozen = false;

    void UpdateBuiltInTypes(TStyleList& list) const;
    void EnsureNormalStyle(TStyleList& list) const;
    // UpdateBuiltInTypes without a manager (never frozen).
    static void ApplyBuiltInTypes(TStyleList& list);

private:
    TStyleList defaultList_;
};

// Neighbours a style description and list indents need. A describer
// replaces the standard format description (the styles dialog may want its
// own); the hot-key text comes from the hot-key manager and the list-level
// indents from the list definitions, which install theirs when they exist.
// Until then a description has no hot-key line and list indents stay.
using TFormatDescriber = std::function<std::string(const TCharFormat&, const TParFormat&, const std::string& separator,
                                                   bool defaultsForUnset)>;
using THotKeyTexter = std::function<std::string(int32_t key)>;
// (list word, level) -> the level's first-line and left indent; false when unknown.
using TListLevelIndents = std::function<bool(int32_t list, int32_t level, int32_t& firstIndent, int32_t& leftIndent)>;
void SetStyleFormatDescriber(TFormatDescriber describer);
void SetStyleHotKeyTexter(THotKeyTexter texter);
void SetStyleListLevelIndents(TListLevelIndents indents);
