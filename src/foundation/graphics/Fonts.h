#pragma once
// The font table, the installed families and the cache of ready-made device
// fonts.
//
// Character formats name their font by an index (character-format word 0)
// into one process-wide font table that only grows, so indexes kept in
// documents, undo records and the clipboard stay valid for the whole run.
// TFontManager owns the table, the families, the rules that map a face the
// system lacks to one it has, and the shared fonts: one device font with
// its metrics and the widths of all 256 byte codes for every combination of
// font, height, weight, slant, strike, underline kind and character scale
// the layout asks for. Everything runs on the user-interface thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/graphics/FontTableLink.h"
#include "foundation/styles/Formats.h"
#include "platform/fonts/Font.h"

namespace platform {
class DeviceContext;
}

// One installed outline font family.
struct TFontFamily {
    std::string Name;
    int32_t Charset = 0;          // the first character set enumerated for it
    uint8_t PitchAndFamily = 0;
    bool HasEntry = false;        // used while binding the table
};

// One entry of the font table.
struct TRegFont {
    bool Installed = false;
    int32_t Family = -1;          // index in the family list; -1 not installed
    int32_t Id = 0;               // entries of one face in other charsets share it
    std::string Name;             // the face name as documents give it
    int32_t RequestedCharset = 0; // may be NotSet for names the system lacks
    int32_t Charset = 0;          // used when a font is made (low byte)
    // Pitch and family as documents describe the face (0: not known). A
    // face that is not installed falls back to one of the same kind.
    uint8_t PitchAndFamily = 0;
    // The character codes the face covers, read on first need.
    std::unique_ptr<std::vector<uint16_t>> CoveredChars;

    // Copies everything but the covered characters.
    void Assign(const TRegFont& other);
    // The installed family's name, else the entry's name.
    std::string GetFaceName(const std::vector<TFontFamily>& families) const;
};

// A device font made for a character format at a device height.
class TSharedFont {
public:
    TSharedFont(const TCharFormat& format, int32_t height, platform::DeviceContext* dc, bool quiet);

    platform::FontHandle Handle;
    TCharFormat Format{};         // word 1 holds the device height
    platform::TextMetrics Metrics;
    int32_t UpperExtent = 0;      // line extent above and below the baseline (pixels)
    int32_t LowerExtent = 0;
    int32_t Widths[256] = {};     // advance widths of byte codes, device units
    int32_t UseCount = 0;

    int32_t TextWidth(std::string_view ansi) const;
};

// The logical font of a format (word 1 = the device height).
platform::LogicalFont CharFormatToLogFont(const TCharFormat& format);
// Two formats give the same device font at these heights.
bool SameFontKey(const TCharFormat& a, const TCharFormat& b, int32_t heightA, int32_t heightB);

class TFontManager : public TFontTableView {
public:
    // Start-up: on a portable copy (programFolder given) the font files in
    // that folder and below become private fonts; then the families are
    // read, the table bound, the screen fonts registered and the three
    // well-known faces looked up. The default character format takes Times
    // New Roman. The manager installs itself as the text model's font table.
    explicit TFontManager(const std::string& portableProgramFolder = {});
    ~TFontManager() override;
    TFontManager(const TFontManager&) = delete;
    TFontManager& operator=(const TFontManager&) = delete;

    // Fields in this order.
    std::vector<std::string> PrivateFontFiles;
    bool FontSelected = false;
    std::vector<std::unique_ptr<TSharedFont>> SharedFonts;
    std::vector<std::string> SubstitutedNames;   // asked for ...
    std::vector<std::string> SubstitutedFaces;   // ... and what the system used
    int32_t NextId = 0;
    int32_t Arial = -1;
    int32_t TimesNewRoman = -1;
    int32_t Symbol = -1;
    std::vector<std::string> FavouriteFonts;     // settings value FontHistory
    std::vector<TFontFamily> Families;           // sorted by name
    std::vector<std::unique_ptr<TRegFont>> FontTable;

    int32_t FontIndex(std::string_view name, int32_t charset, bool retryShortName);
    int32_t FontIndexForCharset(int32_t fontId, int32_t charset);
    // Records the pitch and family a document gives for the face of an
    // entry, on every entry of that face that has none yet.
    void NoteFontKind(int32_t fontIndex, uint8_t pitchAndFamily);
    int32_t FamilyIndex(std::string_view name) const;
    int32_t FindFontByName(std::string_view name) const;
    std::string ResolveSubstitute(std::string_view name, bool chainOnly) const;
    bool ChangeFontName(int32_t& fontIndex, const std::string& name);
    // Each entry: name and family index.
    void FillFontList(std::vector<std::pair<std::string, int32_t>>& list) const;
    void EnumFamilies();
    void BindFontTable();
    void RegisterScreenFonts();
    void SelectFont(const TCharFormat& format, int32_t height, platform::DeviceContext* dc, bool select = true,
                    bool quiet = false);
    void SortSharedFonts();
    void Refresh();

    // The table entry of an index (nullptr outside the table).
    const TRegFont* Entry(int32_t index) const;
    std::string FaceNameOf(int32_t index) const;
    // The characters the entry's face covers, read once from the font the
    // entry makes (GetFontCharCodes) and kept with the entry.
    const std::vector<uint16_t>& CoveredCharsOf(int32_t index);

    // The text model's view of the table.
    int32_t FontIdOf(int32_t fontIndex) const override;
    int32_t CharsetOf(int32_t fontIndex) const override;

    // The character set of the user locale's ANSI code page.
    static int32_t DefaultCharset();

private:
    int32_t FindFamilySorted(std::string_view name) const;
    const TFontTableView* previousView_ = nullptr;
};

// The manager the program uses (made with the other Foundation managers;
// nullptr before and after).
extern TFontManager* FontManager;
// The shared font made current last (not owned; nullptr after Refresh).
extern TSharedFont* CurrentFont;

// After Refresh the open documents are reformatted and an open symbol
// dialog refills its font list; those windows register here.
using TFontRefreshListener = std::function<void()>;
void SetFontRefreshListener(TFontRefreshListener listener);
