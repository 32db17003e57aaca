#pragma once
// The "Symbols & Characters" window: a font's characters in a map with its
// Unicode subsets, a strip of favourite symbols in their own fonts, the code
// in decimal or hexadecimal, and the typographic special characters, each
// inserted into the active document. The same window, run modally, is the
// symbol picker of the footnote and bullet dialogs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/symbols/CharMap.h"
#include "foundation/ui/FormEx.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"

class TDoc;

// What the window needs of the program around it; members may stay empty.
struct TInsertSymbolServices {
    std::function<TDoc*()> ActiveDoc;
    std::function<void(int32_t command)> RunCommand;
    // The hot key of a symbol as text ("" none); Change asks for a new one.
    std::function<std::string(const std::string& font, int32_t code)> SymbolHotKeyText;
    std::function<void(const std::string& font, int32_t code)> ChangeSymbolHotKey;
    // The hot key text of a command ("" none), for the special characters.
    std::function<std::string(int32_t command)> CommandHotKeyText;
    // The favourites as "font<Tab>code" lines: read when the window is made,
    // written back when it is freed.
    std::function<std::vector<std::string>()> LoadFavourites;
    std::function<void(const std::vector<std::string>& lines)> SaveFavourites;
    // Export: the clip document saved under the file name in the clip
    // library's "Symbols" folder (true when the clip is there afterwards),
    // and a command run on a document of the window's own (the special
    // characters' commands and the copy to the clipboard).
    std::function<bool(TDoc& clip, const std::string& fileName)> AddToClipLibrary;
    std::function<void(TDoc& doc, int32_t command)> RunCommandOn;
};
void SetInsertSymbolServices(TInsertSymbolServices services);

// One row of the special characters page.
struct TSpecSymbol {
    char16_t Char;
    const char* Name;
    int32_t Command;
};
inline constexpr int SpecSymbolCount = 22;
extern const TSpecSymbol SpecSymbols[SpecSymbolCount];

// The clip library file of a symbol: "Font (#00169).rtf". The font name is
// outside input, so "/" and control characters become "_" and a leading "."
// does too: the file stays in the Symbols folder, visible.
std::string SymbolClipFileName(const std::string& fontName, int32_t code);
// The same for a special character row ("1/4 Em Space" gives "1_4 Em Space.rtf").
std::string SpecialClipFileName(const std::string& rowName);

// Favourites as the settings keep them: "font\tcode" lines.
struct TFavSymbol {
    std::string Font;
    uint16_t Code;
    friend bool operator==(const TFavSymbol&, const TFavSymbol&) = default;
};
std::vector<TFavSymbol> ParseFavSymbols(const std::vector<std::string>& lines);
std::vector<std::string> FavSymbolLines(const std::vector<TFavSymbol>& favourites);

class TInsertSymbolForm : public TFormEx, public TCharMapOwner {
public:
    explicit TInsertSymbolForm(platform::ui::Component* owner);
    ~TInsertSymbolForm() override;

    platform::ui::PageControl* Pages = nullptr;
    platform::ui::TabSheet* MapSheet = nullptr;
    platform::ui::TabSheet* SpecSymbTabSheet = nullptr;
    platform::ui::Label* FontLbl = nullptr;
    platform::ui::ComboBox* FontCmbBx = nullptr;
    platform::ui::Label* SubsetLbl = nullptr;
    platform::ui::ComboBox* SubsetCmbBx = nullptr;
    TCharMap* CharMap = nullptr;
    platform::ui::Label* FavLbl = nullptr;
    platform::ui::Button* AddToFavBtn = nullptr;
    platform::ui::Button* DelFavBtn = nullptr;
    TCharMap* FavCharMap = nullptr;
    platform::ui::Label* CodeLbl = nullptr;
    platform::ui::Edit* CodeEdt = nullptr;
    platform::ui::RadioButton* DecRadBtn = nullptr;
    platform::ui::RadioButton* HexRadBtn = nullptr;
    platform::ui::Label* HotKeyLbl = nullptr;
    platform::ui::Edit* HotKeyEdt = nullptr;
    platform::ui::Button* HotKeyBtn = nullptr;
    platform::ui::ListBox* SpecSymbLstBx = nullptr;
    platform::ui::Button* ClipBtn = nullptr;
    platform::ui::Button* CopyBtn = nullptr;
    platform::ui::Button* InsertBtn = nullptr;
    platform::ui::Button* CloseBtn = nullptr;

    // 0 the window, 1 picking a symbol of a font, 2 picking a character.
    uint8_t PickerMode = 0;
    bool Hex = false;

    // Shows a font's code: the map's font and selection, the boxes, page 1.
    void ShowSymbol(const std::string& fontName, int32_t code);
    void RefreshFontList();
    std::vector<TFavSymbol> Favourites() const;
    void SetFavourites(const std::vector<TFavSymbol>& favourites);

    void FontCmbBxChange();
    void SubsetCmbBxChange();
    void CharMapDblClick(TCharMap* map);
    void AddToFavBtnClick();
    void DelFavBtnClick();
    void CodeEdtChange();
    void RadBtnClick(bool hex);
    void SpecSymbLstBxDblClick();
    // "Add to Clip Library" (true) and "Send to Clipboard" (false): the
    // current symbol or special character as a small document.
    void ExportBtnClick(bool toClipLibrary);
    void InsertBtnClick();
    void CloseBtnClick();
    // The symbol Insert would take: its font and code (false: none).
    bool CurrentSymbol(std::string& font, int32_t& code) const;
    void UpdateButtons();

    // TCharMapOwner
    int32_t CodeBoxNumber() const override;
    bool HexCodes() const override { return Hex; }
    void ShowCode(const std::string& text) override;
    void FillSubsets(const std::vector<std::pair<std::string, int32_t>>& items) override;
    void SelectSubset(int32_t range) override;
    TCharMap* ActiveMap() const override { return active_; }
    void SetActiveMap(TCharMap* map) override { active_ = map; }
    void SelectionChanged() override { UpdateButtons(); }

private:
    void Insert(TCharMap* clicked);
    // The map whose selection is the typed code, with the symbol's font and
    // code; nullptr when there is none (after the messages Insert shows).
    TCharMap* TypedSymbol(TCharMap* clicked, std::string& font, int32_t& code);
    bool OfferSearch(int32_t code, const std::string& codeText);
    void SelectFontItem();
    void ReloadFavourites();
    TCharMap* active_ = nullptr;
    std::vector<TFavSymbol> favourites_;
    std::vector<std::pair<std::string, int32_t>> subsets_;
    bool updating_ = false;
};

// The window, made on first use; brought to the front when shown.
void ShowInsertSymbolWindow();
TInsertSymbolForm* InsertSymbolFormIfExists();
// Frees the window (at exit, and between tests).
void FreeInsertSymbolWindow();
// Runs the window as a picker: the chosen code (0 on Cancel); on OK
// fontName is the chosen symbol's font. codes: the only codes offered
// (empty: the font's). Afterwards the window is as it was before.
int32_t ChooseSymbol(std::string& fontName, int32_t initialCode, const std::vector<uint16_t>& codes, uint8_t mode);

// Called with the window before it shows modally (tests drive it from here).
using TInsertSymbolShownHook = std::function<void(TInsertSymbolForm& form)>;
TInsertSymbolShownHook SetInsertSymbolShownHook(TInsertSymbolShownHook hook);
