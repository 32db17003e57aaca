#pragma once
// The one floating "Find / Replace" window: it holds the search options,
// the search and replacement formats and the two text histories, compiles
// the patterns, runs the engine against the active document, decides what
// part of the document is searched (selection, remainder, whole text),
// asks before wrapping round, turns every replacement into one undoable
// "Find/Replace" operation and reports the outcome.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editing/find/Search.h"
#include "foundation/ui/FormEx.h"
#include "foundation/ui/ProgramControls.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TDoc;

enum TFindAction : uint8_t { faFindNext = 0, faReplace = 1, faReplaceAll = 3, faNone = 4 };

// The operation kind of every replacement ("Find/Replace").
inline constexpr uint8_t FindReplaceOperationKind = 23;
// The optional messages of the continuation questions.
inline constexpr uint8_t OptMsgRelaunchSearch = 19;
inline constexpr uint8_t OptMsgSearchRemainder = 37;
// The sound of a successful Find Next.
inline constexpr int32_t TextFoundEvent = 2500;
// Find & Select All stops at this many ranges.
inline constexpr int32_t MaxFoundRanges = 32767;

class TFindReplaceForm : public TFloatingNonModalForm {
public:
    explicit TFindReplaceForm(platform::ui::Component* owner);
    ~TFindReplaceForm() override;

    // --- Controls ------------------------------------------------------------------
    platform::ui::PageControl* PageControl;
    platform::ui::TabSheet* FindPage;
    platform::ui::TabSheet* ReplacePage;
    platform::ui::Panel* Panel;
    platform::ui::Label* FindLbl;
    TComboBoxW* FindCmbBx;
    platform::ui::SpeedButton* AddSymbToFindSpdBtn;
    platform::ui::CheckBox* FindFmtChkBx;
    platform::ui::Panel* FindFmtPanel;
    platform::ui::Label* ReplaceLbl;
    TComboBoxW* ReplaceCmbBx;
    platform::ui::SpeedButton* AddSymbToRplcSpdBtn;
    platform::ui::CheckBox* RplcFmtChkBx;
    platform::ui::Panel* RplcFmtPanel;
    platform::ui::Button* FindNextBtn;
    platform::ui::Button* FindAllBtn;
    platform::ui::Button* RplcBtn;
    platform::ui::Button* RplcAllBtn;
    platform::ui::SpeedButton* MoreLessSpdBtn;
    platform::ui::Button* CloseBtn;
    platform::ui::Panel* OptPanel;
    platform::ui::CheckBox* WholeWordsChkBx;
    platform::ui::CheckBox* MatchChkBx;
    platform::ui::CheckBox* WildcardChkBx;
    platform::ui::Label* DirectionLbl;
    platform::ui::ComboBox* DirectionCmbBx;
    platform::ui::Label* SearchScopeLbl;
    platform::ui::Label* SearchScopeLbl2;
    platform::ui::RadioButton* SelRadBtn;
    platform::ui::RadioButton* WholeDocRadBtn;
    platform::ui::PopupMenu* SymbolMenu;
    platform::ui::Panel* FormatBars[2] = {nullptr, nullptr};

    // --- State ---------------------------------------------------------------------
    bool LayoutDone = true;
    uint8_t LastAction = faNone;
    int32_t WrapCount = 0;
    bool HasFound = false;
    bool HasReplaced = false;
    uint8_t Page = 0;
    uint8_t Expanded = 0;
    uint8_t SearchFlags = 0;
    TSearchFormat FindFormat;
    TSearchFormat ReplaceFormat;

    // --- Entry points ------------------------------------------------------------
    void ShowPage(uint8_t page);
    void RepeatFind(uint8_t kind);
    bool CompileFind(bool silent);
    bool CompileReplace();
    bool FindNext();
    // The commands that find the next or previous occurrence without the
    // window: the direction holds for this call only; a pattern that does
    // not compile opens the window.
    bool FindNextInDirection(bool backward);
    void ReplaceOne();
    void FindAll(bool replace);

    // --- Scope ---------------------------------------------------------------------
    uint8_t DetermineScope(TDoc& doc);
    bool ScopeChoiceApplies(TDoc& doc);
    void PrepareScope(TDoc& doc);
    void UpdateScopeDisplay();
    bool AskToContinue(TDoc& doc);
    void ReturnToOrigin(TDoc& doc);

    // --- Layout and the rest ---------------------------------------------------------
    void AddToHistory(TComboBoxW& combo, const std::u16string& text);
    void RefreshHistories();
    void UpdateLayout(bool resize);
    void UpdateFormatHints();
    void CreateFormatBar(int index);
    // The "Add special symbol" menu for a box (built afresh) and what
    // choosing one of its entries does.
    void BuildSymbolMenu(bool forFind);
    void InsertSymbol(TComboBoxW& box, char16_t letter);
    // The options as the engine reads them.
    TSearchOptions SearchOptions() const;

    // Settings: restored before the first show, stored at exit.
    void LoadSettings();
    void SaveSettings();

    // The document searched: the active document unless a source is set.
    static void SetDocumentSource(std::function<TDoc*()> source);
    static TDoc* SearchedDocument();
    // The command manager runs the format buttons' commands (ids in Tag)
    // through this; it edits FindFormat or ReplaceFormat and relayouts.
    static void SetFormatCommandRunner(std::function<void(int32_t command)> runner);

private:
    void BuildControls();
    void OptionControlChange(platform::ui::Component* sender);
    void FindTextChanged(TComboBoxW& box);
    void FinishFound(TDoc& doc, const TFindResult& r);
    bool ReplaceOperation(TDoc& doc, const TFindResult& r, const TSearchOptions& options);
    bool ReachesProtectedMark(TDoc& doc, const TFragment& range, bool formatOnly, bool* noteEnd = nullptr);
    void TextRange(TDoc& doc, TFragment& range);
    bool QuestionsSuppressed() const;
};

// The one instance, made on first use; nullptr before that for the second.
TFindReplaceForm& FindReplaceForm();
TFindReplaceForm* FindReplaceFormIfExists();
void FreeFindReplaceForm();
// Commands 3640 and 3641: the window on the Find or the Replace page.
void ShowFindReplace(uint8_t page);
