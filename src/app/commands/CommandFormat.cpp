// The paragraph and font commands and the parameter commands that set a
// style, an outline level or a font attribute. Each builds a format in
// which only the words to change are set and hands it to the document's
// formatting operation, so one command is one undo step; in Format Brush
// mode the brush-aware ones edit the brush's formats instead.
#include "app/commands/CommandFormat.h"
#include "app/board/StylePanel.h"
#include "app/core/Shell.h"
#include "dialogs/lists/ListFormatDlg.h"
#include "dialogs/lists/ListManager.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/core/CommandIds.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/model/Section.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/StructureSubOperations.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/lists/ListNumbering.h"
#include "editing/lists/ListOperations.h"
#include "editing/operations/FormatParagraph.h"
#include "document/model/AutoList.h"
#include "document/model/DocObjectList.h"
#include "document/model/DocObjects.h"
#include "document/model/Par.h"
#include "document/undo/TagEdit.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/Managers.h"
#include "foundation/text/Languages.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/system/Clipboard.h"

namespace {

// Sound events.
enum : int32_t { seAlignLeft = 4000, seBullets = 4100, seBold = 4200, seItalic = 4220, seUnderline = 4240 };

// Colour value that means "no colour".
constexpr int32_t NoColor = int32_t(0xFF000000u);

void RepaintToolbars() { RepaintToolbarsAndPalette(); }

// The toggle of an on/off word: a mixed value turns it on; in the brush an
// off value becomes "not part of the brush".
int32_t Toggle(int32_t current, bool brush) {
    // A mixed selection reads as NotSet, so the first press makes all of it on, whatever the
    // single paragraphs or characters had.
    if (current == NotSet) return 1;
    // In the brush the word therefore goes round three values: NotSet to 1, 1 to 0, 0 back to
    // NotSet. In a document it only swaps 0 and 1, because a NotSet word would leave the text
    // unchanged instead of turning the attribute off.
    if (brush && current == 0) return NotSet;
    return current == 0 ? 1 : 0;
}

// The underline kind of an underline command.
int32_t UnderlineStyleOfCommand(int32_t id) {
    switch (id) {
    case cmFontUnderline: return ulSingle;
    case cmFontWordUnderline: return ulWords;
    case cmFontDoubleUnderline: return ulDouble;
    case cmFontDottedUnderline: return ulDotted;
    case cmFontDashUnderline: return ulDash;
    case cmFontDashDotUnderline: return ulDotDash;
    case cmFontWaveUnderline: return ulWave;
    case cmFontLongDashUnderline: return ulLongDash;
    // cmFontDoubleWaveUnderline arrives here, as would any id without a case of its own, so a new
    // underline command needs a case above.
    default: return ulDoubleWave;
    }
}

void RunFontOperation(TDoc& doc, TCharFormat& format, uint8_t flags) {
    // The operation finds its arguments by position. The first slot is where the paragraph
    // commands put their fragment; font commands leave it null. The format and flags go in by
    // address, so both have to live until ExecuteOperation returns.
    void* args[] = {nullptr, nullptr, &format, &flags};
    ExecuteOperation(doc, okFormatFont, args);
}

void StepFont(TDoc& doc, int32_t attribute, int32_t step) {
    // The attribute picks what is stepped (caSize, caSpacing or caPosition), although the
    // operation kind speaks of the size alone. For caSize the step has several ranges of meaning;
    // see the font scaling command.
    void* args[] = {&attribute, &step};
    ExecuteOperation(doc, okStepFontSize, args);
}

bool HasSetWords(const TParFormat& f) { return !IsParFormatUnset(f); }
bool HasSetWords(const TCharFormat& f) { return !IsCharFormatUnset(f); }

// The list of the paragraphs' common format, or nullptr.
TAutoList* CurrentList(const TDoc& doc, const TParFormat& current) {
    // NotSet means that the paragraphs differ in their list and 0 that they have none. Neither
    // gives one list to work on, so callers get nullptr for both and have to test for it.
    const int32_t handle = current[paList];
    return handle == NotSet || handle == 0 ? nullptr : ListOfHandle(doc, handle);
}

// Every paragraph of the caret's story from `from` on that has the list
// (and, when level is set, that level): one whole-paragraph fragment each.
std::unique_ptr<TCompoundFragment> ListParagraphs(const TDoc& doc, const TAutoList& list, int32_t from,
                                                  int32_t level) {
    auto out = std::make_unique<TCompoundFragment>();
    const int32_t story = doc.StoryOf(doc.Caret.Par);
    // The range is cut to the caret's story at both ends, so a caller may pass 0 for "from the
    // start" even when the story begins later. The end is also held to the document's last
    // paragraph.
    const int32_t last = std::min(doc.StoryEnd(story), doc.ParCount() - 1);
    int32_t n = 0;
    for (int32_t p = std::max(from, doc.StoryStart(story)); p <= last; ++p) {
        const TParFormat& f = doc.Par(p)->Format;
        if (f[paList] != list.Handle) continue;
        // Both levels go through UsedLevel before they are compared, so two different stored
        // levels count as equal when the list uses the same level for them.
        if (level != NotSet && list.UsedLevel(f[paListLevel]) != list.UsedLevel(level)) continue;
        // The fragment grows by one item before that item is filled, and n counts only the
        // matches. Matching paragraphs 3, 5 and 8 give items 0, 1 and 2.
        out->SetCount(n + 1);
        MakeFragment(p, 0, p, ParLength(doc, p), out->Items(n));
        ++n;
    }
    // No match gives nullptr and not an empty compound fragment, so callers test the pointer
    // before they select or format anything.
    return n ? std::move(out) : nullptr;
}

// Whether the selection holds at most one paragraph.
bool AtMostOneParagraph(const TDoc& doc) {
    // Without a selection the command concerns the caret's paragraph alone, which counts as one.
    if (!HasSelection(doc)) return true;
    TFragment bounds;
    doc.Selection->Bounds(bounds);
    return bounds.Start.Par == bounds.End.Par;
}

// The bullet picture goes to the clipboard as a copied picture does: a
// passing document holding only the picture, selected, is copied, so the
// clipboard gets every form Copy gives (RTF, the picture, ...).
void CopyBulletPicture(TDocPicture& picture) {
    auto holder = std::make_unique<TDoc>(true);
    holder->PushFlag(dfNoWindow);
    holder->FinishInit();
    CloneObject(*holder, picture);
    TPar& par = *holder->Par(0);
    // The tag refers to the object through the size of the object list, read after CloneObject;
    // the picture has to be cloned before the tag is inserted.
    InsertParagraphTag(par.Content, 0, tkPicture, int32_t(holder->Objects.size()));
    // The plain text is derived from the tagged content, so it is rebuilt after the insertion and
    // before anything selects or copies the paragraph.
    BuildPlainText(par.Content, par.Text);
    undo_tags::Touch(par);
    holder->Selection->Reset();
    // Selects positions 0 to 1 of paragraph 0, which is just the picture's tag.
    holder->Selection->SetSingle(0, 0, 0, 1);
    TCommandManager& commands = GetCommandManager();
    // Copy works on the command manager's target document, so the target is switched to the holder
    // for this one command. It has to be put back before the function ends, because the holder is
    // destroyed there and the pointer would dangle.
    TDoc* const saved = commands.FTargetDoc;
    commands.FTargetDoc = holder.get();
    commands.Execute(cmEditCopy);
    commands.FTargetDoc = saved;
}

} // namespace

// ---- Shared state ---------------------------------------------------------------------------

TFormatBrushState& FormatBrush() {
    // One state for the whole program, created at the first call. Commands and the pointer mode
    // hook all read and change this same object.
    static TFormatBrushState state;
    return state;
}

void InstallPointerModes() {
    // The set of hooks that this call hands back is installed again below with only PointerMode
    // replaced, so its other members are kept.
    TSelectionHooks hooks = SetSelectionHooks({});
    hooks.PointerMode = [](TPointerModeState& state) {
        const TFormatBrushState& brush = FormatBrush();
        switch (brush.Tool) {
        case ptFormatBrush:
            state.Mode = pmFormatBrush;
            // A brush whose character format was not filled hands over NotSet for each attribute,
            // so stale words in CharFormat do not reach the pointer mode.
            for (int i = 0; i < CharAttributeCount; ++i) state.BrushFormat[i] = brush.CharFilled ? brush.CharFormat[i] : NotSet;
            return true;
        case ptHighlight:
            state.Mode = pmHighlight;
            state.HighlightColor = Options.Internal.HiliteCol;
            return true;
        case ptFontColor:
            state.Mode = pmFontColor;
            state.FontColor = Options.Internal.FontCol;
            return true;
        // With another tool the hook returns false and leaves the state as it was.
        default: return false;
        }
    };
    SetSelectionHooks(hooks);
}

bool EditsFormatBrush(int32_t id) {
    const TFormatBrushState& brush = FormatBrush();
    // An id edits the brush only while the brush tool is active and BrushAware accepts it. For
    // other ids the commands below go on to work on the document, even in brush mode.
    return brush.Tool == ptFormatBrush && brush.BrushAware && brush.BrushAware(id);
}

void RepaintToolbarsAndPalette() {
    // Either hook may be empty, and calling an empty std::function throws, so each is tested by
    // itself.
    const TCommandDialogs& dialogs = CommandDialogs();
    if (dialogs.RepaintToolbars) dialogs.RepaintToolbars();
    if (dialogs.RepaintFormatPalette) dialogs.RepaintFormatPalette();
}

void DropBrushStyleName() {
    // The brush carries either a style name or direct formats. One set word in the character or
    // the paragraph format is enough to drop the name, so callers store their new format first and
    // call this afterwards. ExecuteStyleParamCommand keeps the other half of the rule by clearing
    // both formats when it stores a name.
    if (HasSetWords(FormatBrush().CharFormat) || HasSetWords(TParFormatClipboard.Format))
        TParFormatClipboard.StyleName.clear();
}

// ---- Paragraph commands ------------------------------------------------------------------------

void TCommandManager::ExecuteParagraphCommand(int32_t id) {
    TDoc* target = TargetDoc();
    if (!target) return;
    TDoc& doc = *target;
    AccumulateEditingTime(doc);
    // The flag holds for the whole command and is cleared at the end of the function. The cases
    // therefore leave with break; a return inside the switch would leave the flag set.
    doc.SetFlag(dfKeepPendingFormat, true);
    // The selection state has to be brought up to date before SelParFormat is read below, since
    // toggles and list lookups decide by it.
    UpdateSelectionFormat(doc);
    std::unique_ptr<TCompoundFragment> pars = SelectionOrCaretParagraph(doc);

    const bool brush = EditsFormatBrush(id);
    TParFormat fresh = UnsetParFormat();
    TParFormat current = SelectionStateOf(doc).SelParFormat;
    // In the brush, toggles compare with the brush's own words, and fresh starts as a full copy of
    // them. The end of the function stores fresh as a whole, so words the command does not touch
    // survive.
    if (brush) current = fresh = TParFormatClipboard.Format;

    auto step = [&](uint8_t variant, int32_t amount) {
        // The step runs on the document at once, as its own operation. Emptying fresh afterwards
        // leaves no words for the code after the switch to apply, so the step stays one undo step.
        void* args[] = {pars.get(), nullptr, &variant, &amount};
        ExecuteOperation(doc, okStepParagraphFormat, args);
        fresh = UnsetParFormat();
    };
    // A word that the command turns on, or off when the brush already has it.
    auto setOrClear = [&](int32_t word, int32_t value) {
        fresh[word] = brush && current[word] == value ? NotSet : value;
    };

    // A case sets own when it has done its work itself or has nothing to do. Otherwise the code
    // after the switch stores fresh in the brush or applies it to the paragraphs.
    bool own = false;
    switch (id) {
    case cmStyleApply:
        // The style highlighted on the Styles page, applied to the selection.
        if (TStylePanel* panel = StylePanel()) panel->ApplyHighlighted();
        own = true;
        break;
    case cmStyleNew: case cmStyleModify: case cmStyleDelete: case cmStyleImport:
        if (TStylePanel* panel = StylePanel()) panel->EditStyles(id);
        own = true;
        break;
    case cmListPageSelect: case cmListPageInclude: case cmListPageNewFormat: case cmListPageUseTemplate:
    case cmListPageEdit: case cmListPageRemove:
        if (TListManager* page = ListPageIfExists()) page->RunCommand(id);
        own = true;
        break;
    case cmStyleUpdate:
        if (TStylePanel* panel = StylePanel()) panel->UpdateHighlightedFromSelection();
        own = true;
        break;
    case cmStyleSelectParagraphs:
        if (TStylePanel* panel = StylePanel()) panel->SelectStyleParagraphs();
        own = true;
        break;
    case cmParagraphDialog: {
        // The dialog starts from the current format and edits fresh in place. When it is cancelled
        // or not installed, own keeps the unedited copy from being applied.
        fresh = current;
        const uint32_t flags = brush ? 3 : SelectionHasListStyle(doc) ? 2 : 0;
        const auto& dialog = CommandDialogs().ExecuteParagraphFormatDialog;
        if (!dialog || !dialog(doc, fresh, flags, brush ? 10100 : 10000)) own = true;
        break;
    }
    case cmParCopyFormat:
        SetParFormatClipboard(current, std::string());
        Shell().RequestUpdateUI();
        DropBrushStyleName();
        FormatBrush().ClipboardsChanged = true;
        own = true;
        break;
    case cmParPasteFormat:
        // With an empty clipboard fresh keeps its starting value; outside the brush that has no
        // set words, so no operation runs.
        if (TParFormatClipboard.Filled) fresh = TParFormatClipboard.Format;
        break;
    case cmParStyleList:
        if (const auto& activate = CommandDialogs().ActivateCommandControl) activate(cmParamStyle);
        own = true;
        break;
    case cmParAlignLeft: case cmParAlignCenter: case cmParAlignRight: case cmParAlignJustify:
        // The value and the sound both come from the distance to cmParAlignLeft: an id two past it
        // gives alignment 2 and event 4002. The ids, the alignment values and the events have to
        // keep the same order.
        setOrClear(paAlignment, id - cmParAlignLeft);
        PlayEvent(seAlignLeft + (id - cmParAlignLeft));
        break;
    case cmParIncreaseIndent: step(spLeftIndent, 360); break;
    case cmParDecreaseIndent: step(spLeftIndent, -360); break;
    case cmParIncreaseOutdent: step(spLeftIndentKeepFirst, 360); break;
    case cmParDecreaseOutdent: step(spLeftIndentKeepFirst, -360); break;
    case cmParToggleFirstLineIndent:
        // A mixed, zero or negative first line indent becomes 720, and any positive one becomes 0.
        // So 720 goes to 0, and a hanging indent of -360 goes to 720.
        fresh[paFirstIndent] = current[paFirstIndent] == NotSet || current[paFirstIndent] <= 0 ? 720 : 0;
        // The indents go together; the left one stays where it is.
        fresh[paLeftIndent] = current[paLeftIndent];
        break;
    case cmParSingleSpacing: case cmParOneAndHalfSpacing: case cmParDoubleSpacing: {
        const int32_t spacing = id == cmParSingleSpacing ? 240 : id == cmParOneAndHalfSpacing ? 360 : 480;
        // Spacing and its multiple flag only make sense as a pair, so they are set together and,
        // when the brush already holds exactly this spacing, taken out together.
        if (brush && current[paLineSpacing] == spacing && current[paLineSpacingMultiple] == 1) {
            fresh[paLineSpacing] = fresh[paLineSpacingMultiple] = NotSet;
        } else {
            fresh[paLineSpacing] = spacing;
            fresh[paLineSpacingMultiple] = 1;
        }
        break;
    }
    // Only an exact 240 is switched off. A space of 120, or a mixed one, first becomes 240, and
    // the next press makes it 0.
    case cmParToggleSpaceBefore: fresh[paSpaceBefore] = current[paSpaceBefore] == 240 ? 0 : 240; break;
    case cmParToggleSpaceAfter: fresh[paSpaceAfter] = current[paSpaceAfter] == 240 ? 0 : 240; break;
    case cmParToggleSpaceBeforeAfter: {
        // Both spaces have to be 240 for the command to clear them. With 240 before and 0 after,
        // both become 240, so the two never end up different.
        const int32_t both = current[paSpaceBefore] == 240 && current[paSpaceAfter] == 240 ? 0 : 240;
        fresh[paSpaceBefore] = fresh[paSpaceAfter] = both;
        break;
    }
    // The variant alone gives the direction here, so the amount is 0.
    case cmParDecreaseSpaceBefore: step(spSpaceBeforeLess, 0); break;
    case cmParIncreaseSpaceBefore: step(spSpaceBeforeMore, 0); break;
    case cmParDecreaseSpaceAfter: step(spSpaceAfterLess, 0); break;
    case cmParIncreaseSpaceAfter: step(spSpaceAfterMore, 0); break;
    case cmParResetFormat: {
        uint8_t variant = 0;
        void* args[] = {pars.get(), nullptr, &variant};
        ExecuteOperation(doc, okResetFormat, args);
        break;
    }
    case cmParKeepWithNext: case cmParKeepLinesTogether: case cmParPageBreakBefore: case cmParWidowControl: {
        // The format word is found by the command's distance from cmParKeepWithNext, so these four
        // ids and the four words have to stay in the same order.
        const int32_t word = paKeepWithNext + (id - cmParKeepWithNext);
        fresh[word] = Toggle(current[word], brush);
        break;
    }
    case cmParTabs: {
        int32_t none = NotSet;
        ExecuteWithParam(209100, &none);
        break;
    }
    case cmParStyleDialog: {
        // The dialog commits its style-list change as one operation itself.
        if (const auto& dialog = CommandDialogs().ExecuteStyleListDialog) dialog(doc);
        own = true;
        break;
    }
    case cmParUpdateStyle: {
        int32_t style = -1;
        void* args[] = {&style};
        ExecuteOperation(doc, okUpdateStyle, args);
        break;
    }
    case cmListStartNew: case cmListResumePrevious: {
        TAutoList* list = CurrentList(doc, current);
        if (!list || brush) {
            own = true;
            break;
        }
        TAutoList* target = nullptr;
        if (id == cmListStartNew) {
            // The copy has the same levels as the old list but is a list of its own in the
            // document, which is what lets its numbering begin anew. The document takes ownership,
            // and target points at the stored list.
            auto copy = std::make_unique<TAutoList>();
            copy->Assign(*list);
            target = &AddDocList(doc, std::move(copy));
        } else {
            // The nearest earlier paragraph of another list that matches
            // this one apart from its start numbers.
            TFragment bounds;
            pars->Bounds(bounds);
            const int32_t storyStart = doc.StoryStart(doc.StoryOf(bounds.Start.Par));
            // The search goes backwards and stops at the first match or at the start of the story,
            // so lists in other stories are never joined. Paragraphs without a list and those of
            // the current list are skipped.
            for (int32_t p = bounds.Start.Par - 1; p >= storyStart && !target; --p) {
                const int32_t handle = doc.Par(p)->Format[paList];
                if (handle == 0 || handle == NotSet || handle == list->Handle) continue;
                if (TAutoList* other = ListOfHandle(doc, handle); other && SameAutoList(*other, *list, true))
                    target = other;
            }
        }
        if (!target) {
            own = true;
            break;
        }
        if (AtMostOneParagraph(doc)) {
            // With one paragraph, the command reaches beyond it. For a list in paragraphs 3, 5 and
            // 8 with the caret in 5, starting anew moves 5 and 8 to the new list and leaves 3,
            // while resuming moves all three to the earlier list.
            const int32_t from = id == cmListStartNew ? doc.Caret.Par : 0;
            if (auto runs = ListParagraphs(doc, *list, from, NotSet)) {
                TParFormat f = UnsetParFormat();
                f[paList] = target->Handle;
                void* args[] = {runs.get(), nullptr, &f};
                ExecuteOperation(doc, okFormatParagraphs, args);
            }
            own = true;
        } else {
            // With several paragraphs selected, just these change their list, through the common
            // code after the switch.
            fresh[paList] = target->Handle;
        }
        break;
    }
    case cmListSelectWhole: case cmListSelectLevel: {
        own = true;
        TAutoList* list = CurrentList(doc, current);
        if (!list) break;
        auto runs = ListParagraphs(doc, *list, 0, id == cmListSelectLevel ? current[paListLevel] : NotSet);
        // ListParagraphs takes NotSet to mean any level. With mixed levels selected that would
        // pick the whole list, so the result is dropped and the selection stays as it is.
        if (id == cmListSelectLevel && current[paListLevel] == NotSet) runs.reset();
        if (!runs) break;
        doc.Selection->Assign(*runs);
        // The caret moves to the end of the last fragment so that it agrees with the new
        // selection. Only then is the selection format computed again, because the interface
        // update that follows shows it.
        doc.Caret = doc.Selection->Last->End;
        UpdateSelectionFormat(doc);
        doc.Repaint();
        Shell().RequestUpdateUI();
        break;
    }
    case cmListBullets: case cmListNumbering: case cmListOutline: {
        own = true;
        if (brush || !CheckListNotStyleControlled(doc)) break;
        // The kind is the distance from cmListBullets: 0 for bullets, 1 for numbers, 2 for an
        // outline.
        const int32_t kind = id - cmListBullets;
        const auto& gallery = CommandDialogs().DefaultListTemplate;
        const TAutoList* model = gallery ? gallery(kind) : nullptr;
        const TAutoList* list = CurrentList(doc, current);
        const int32_t level = current[paListLevel];
        // Whether the paragraphs have a list of this kind already.
        bool already = false;
        // Bullets and numbers are judged at one level, so a selection with mixed levels does not
        // count as having them. An outline is judged by the list as a whole, and there the level
        // does not matter.
        if (list && level != NotSet) {
            if (kind == 0) already = list->LevelIsBullet(level);
            else if (kind == 1) already = list->LevelIsNumbered(level);
        }
        if (kind == 2) already = list && !list->SingleLevel;
        // The command is a toggle: used on paragraphs that already have this kind of list, it
        // removes the list. cfForceListApply makes it apply the template even then.
        if (model && ((Flags & cfForceListApply) || !already)) {
            // A matching list of the document is used again when there is one; only otherwise is
            // the template copied in. This keeps repeated use from adding a new list each time.
            TAutoList* apply = FindMatchingList(doc, *model, pars.get());
            if (!apply) {
                auto copy = std::make_unique<TAutoList>();
                if (kind == 0) copy->AssignToDoc(*model, doc);
                else copy->Assign(*model);
                apply = &AddDocList(doc, std::move(copy));
            }
            void* args[] = {apply};
            ExecuteOperation(doc, okApplyList, args);
        } else {
            ExecuteOperation(doc, okRemoveListFormatting);
        }
        if (kind == 0) PlayEvent(seBullets);
        break;
    }
    case cmParListDialog:
        if (const auto& dialog = CommandDialogs().ExecuteListFormatDialog) dialog(doc);
        own = true;
        break;
    case cmListDecreaseBulletSize: case cmListIncreaseBulletSize: {
        own = true;
        TAutoList* list = CurrentList(doc, current);
        if (!list || brush) break;
        // Direct list formatting cannot override a style's list.
        if (IsStyleList(doc, *list)) {
            ShowMessageBox("The \"" + GetCommandHint(id) +
                               "\" command formats lists directly. Accordingly, it cannot be used on the selected "
                               "bullets/numbers because these are style-controlled.",
                           mkInformation, mbOK);
            break;
        }
        // Gives 0 for the decrease command and 1 when the increase command is the next id, so the
        // two have to stay neighbours.
        uint8_t direction = uint8_t(id - cmListDecreaseBulletSize);
        void* args[] = {&direction};
        ExecuteOperation(doc, okListLevelsFormat, args);
        break;
    }
    case cmListConvertToManual:
        if (TAutoList* list = CurrentList(doc, current)) {
            void* args[] = {list};
            ExecuteOperation(doc, okConvertToManualList, args);
        }
        own = true;
        break;
    case cmListPromote: step(spListLevelUp, 0); break;
    case cmListDemote: step(spListLevelDown, 0); break;
    case cmListRemoveBullets:
        ExecuteOperation(doc, okRemoveListFormatting);
        own = true;
        break;
    case cmListBulletSymbol: case cmListBulletPicture: {
        own = true;
        TAutoList* list = CurrentList(doc, current);
        const int32_t level = current[paListLevel];
        // The choosers change one level of one list, so a mixed level leaves nothing definite to
        // edit.
        if (!list || level == NotSet || brush || !CheckListNotStyleControlled(doc)) break;
        // The level's new bullet goes into a copy: the list changes only
        // when the user picked one.
        auto copy = std::make_unique<TAutoList>();
        copy->Assign(*list);
        TListLevel& changed = copy->Level(level);
        if (!(id == cmListBulletSymbol ? ChooseBulletSymbolFor(changed) : ChooseBulletPictureFor(changed, doc))) break;
        // When all of the list's items at this level are selected, the list itself is changed from
        // the copy. Otherwise the copy becomes a new list for the selection alone, and the
        // unselected items keep their old bullet. In the first case the copy is only lent to the
        // operation and freed here; in the second the document owns it.
        if (IsListFullySelected(doc, *list, level)) {
            void* args[] = {list, copy.get()};
            ExecuteOperation(doc, okListFormat, args);
        } else {
            void* args[] = {&AddDocList(doc, std::move(copy))};
            ExecuteOperation(doc, okApplyList, args);
        }
        break;
    }
    case cmListBulletPictureToClipboard: {
        own = true;
        TAutoList* list = CurrentList(doc, current);
        const int32_t level = current[paListLevel];
        TDocPicture* picture = list && level != NotSet ? list->Level(level).PictureBullet : nullptr;
        if (picture && picture->Image) CopyBulletPicture(*picture);
        break;
    }
    case cmListEditFormat: {
        own = true;
        // One item picked: the dialog works on its whole list.
        const bool single = doc.SelectedListItems.size() == 1;
        // The flag is passed to the list dialog through the command manager and is meant for this
        // one nested command, so it is cleared as soon as Execute returns.
        if (single) Flags |= cfWholeListDialog;
        Execute(cmParListDialog);
        if (single) Flags &= ~uint32_t(cfWholeListDialog);
        break;
    }
    default:
        break;
    }

    if (!own) {
        if (brush) {
            TParFormatClipboard.Format = fresh;
            TParFormatClipboard.Filled = true;
            Shell().RequestUpdateUI();
            DropBrushStyleName();
        } else {
            // Fresh is first reduced against the current format. If no word is left set, no
            // operation runs, so a command that changes nothing adds no undo step.
            StripParFormat(fresh, current);
            if (HasSetWords(fresh)) {
                void* args[] = {pars.get(), nullptr, &fresh};
                ExecuteOperation(doc, okFormatParagraphs, args);
            }
        }
    }
    doc.SetFlag(dfKeepPendingFormat, false);
    // This flag is not set in this function; it is cleared here so that it lasts for at most one
    // paragraph command.
    doc.SetFlag(dfNoCaretScroll, false);
}

// ---- Font commands -------------------------------------------------------------------------------

void TCommandManager::ExecuteFontCommand(int32_t id) {
    TDoc* target = TargetDoc();
    if (!target) return;
    TDoc& doc = *target;
    AccumulateEditingTime(doc);
    UpdateSelectionFormat(doc);
    TFormatBrushState& brushState = FormatBrush();
    const bool brushMode = brushState.Tool == ptFormatBrush;
    const bool brush = EditsFormatBrush(id);
    const TCharFormat& docFormat = SelectionStateOf(doc).SelCharFormat;
    const TCharFormat current = brushMode ? brushState.CharFormat : docFormat;
    TCharFormat fresh = brush ? brushState.CharFormat : UnsetCharFormat();
    uint8_t flags = 0;

    auto toggle = [&](int32_t word) { fresh[word] = Toggle(current[word], brush); };
    auto tailRules = [&](int32_t word) {
        // Acts only when the toggle before it has turned the word on, so it has to be called after
        // toggle. The excluded attributes are written as 0, not left NotSet, because NotSet would
        // let text keep, say, double strikeout beside the new strikeout.
        if (fresh[word] != 1) return;
        switch (word) {
        case caStrike: fresh[caDoubleStrike] = 0; break;
        case caDoubleStrike: fresh[caStrike] = 0; break;
        case caSmallCaps: fresh[caAllCaps] = 0; break;
        case caAllCaps: fresh[caSmallCaps] = 0; break;
        case caShadow: fresh[caEmboss] = fresh[caEngrave] = 0; break;
        default: break;
        }
    };

    bool own = false;
    switch (id) {
    case cmFontDialog: {
        fresh = current;
        fresh[caLanguage] = NotSet;
        const auto& dialog = CommandDialogs().ExecuteFontFormatDialog;
        if (!dialog || !dialog(fresh, brushMode ? 1u : 0u, brushMode ? 9100 : 9000)) own = true;
        break;
    }
    case cmFontCopyFormat:
        // Takes the selection's format and not current, which in brush mode is the brush's own
        // format and would only copy the brush onto itself.
        brushState.CharFormat = docFormat;
        brushState.CharFilled = true;
        Shell().RequestUpdateUI();
        DropBrushStyleName();
        brushState.ClipboardsChanged = true;
        own = true;
        break;
    case cmFontPasteFormat:
        if (brushState.CharFilled) fresh = brushState.CharFormat;
        break;
    case cmFontNameList: case cmFontSizeList:
        if (const auto& activate = CommandDialogs().ActivateCommandControl)
            activate(id == cmFontNameList ? cmParamFontName : cmParamFontSize);
        own = true;
        break;
    case cmFontSymbolFace: {
        const std::string symbol = "Symbol";
        // The parameter travels as an untyped pointer and ExecuteFontParamCommand casts it back to
        // a std::string, so it has to point at exactly that type. The local string outlives the
        // call.
        ExecuteWithParam(cmParamFontName, &symbol);
        own = true;
        break;
    }
    case cmFontBold: toggle(caBold); PlayEvent(seBold); break;
    case cmFontItalic: toggle(caItalic); PlayEvent(seItalic); break;
    case cmFontUnderline: case cmFontWordUnderline: case cmFontDoubleUnderline: case cmFontDottedUnderline:
    case cmFontDashUnderline: case cmFontDashDotUnderline: case cmFontWaveUnderline: case cmFontLongDashUnderline:
    case cmFontDoubleWaveUnderline: {
        const int32_t style = UnderlineStyleOfCommand(id);
        const int32_t c = current[caUnderline];
        // A mixed underline takes the command's kind. Otherwise the same kind is switched off and
        // another one replaced: on single underlined text the double command gives double, and a
        // second press gives none. In the brush, "none" goes back to NotSet.
        if (c == NotSet) fresh[caUnderline] = style;
        else if (brush && c == 0) fresh[caUnderline] = NotSet;
        else fresh[caUnderline] = c == style ? 0 : style;
        PlayEvent(seUnderline);
        break;
    }
    case cmFontStrikeout: toggle(caStrike); tailRules(caStrike); break;
    case cmFontDoubleStrikeout: toggle(caDoubleStrike); tailRules(caDoubleStrike); break;
    case cmFontSuperscript: case cmFontSubscript: {
        const int32_t position = id == cmFontSuperscript ? 1 : 2;
        const int32_t c = current[caVertPos];
        if (brush && c == 0) fresh[caVertPos] = NotSet;
        else fresh[caVertPos] = c == position ? 0 : position;
        // Superscript is 1 and subscript 2. Superscript on subscript text changes 2 to 1 directly,
        // used again it gives 0, and a mixed position takes the command's value.
        break;
    }
    case cmFontSmallCaps: toggle(caSmallCaps); tailRules(caSmallCaps); break;
    case cmFontAllCaps: toggle(caAllCaps); tailRules(caAllCaps); break;
    case cmFontShadow: toggle(caShadow); tailRules(caShadow); break;
    case cmFontShrink: StepFont(doc, caSize, -2); own = true; break;
    case cmFontGrow: StepFont(doc, caSize, 2); own = true; break;
    case cmFontShrinkToPredefined: StepFont(doc, caSize, -2000); own = true; break;
    case cmFontGrowToPredefined: StepFont(doc, caSize, 2000); own = true; break;
    case cmFontScaling: {
        int32_t percent = Options.Internal.LastFntScaleFactor;
        const auto& dialog = CommandDialogs().ExecuteFontScalingDialog;
        // The percentage is remembered only once the dialog is accepted, so a cancelled dialog
        // leaves the last factor as it was.
        if (dialog && dialog(percent) && percent > 0) {
            Options.Internal.LastFntScaleFactor = percent;
            // A scale is sent as 2000 plus the percentage, so 150 percent becomes 2150. Zero has
            // to be kept out above, because a plain 2000 is the step of cmFontGrowToPredefined.
            StepFont(doc, caSize, percent + 2000);
        }
        own = true;
        break;
    }
    case cmFontShrinkPageCount: {
        int32_t none = 0;
        void* args[] = {&none};
        ExecuteOperation(doc, okShrinkPageCount, args);
        own = true;
        break;
    }
    case cmFontResetFormat: {
        uint8_t variant = 1;
        void* args[] = {nullptr, nullptr, &variant};
        ExecuteOperation(doc, okResetFormat, args);
        own = true;
        break;
    }
    case cmFontCompress: StepFont(doc, caSpacing, -2); own = true; break;
    case cmFontExpand: StepFont(doc, caSpacing, 2); own = true; break;
    case cmFontOffsetUp: StepFont(doc, caPosition, 1); own = true; break;
    case cmFontOffsetDown: StepFont(doc, caPosition, -1); own = true; break;
    case cmFontLanguage:
        // The language chooser sets the selection's language as one
        // operation that Undo names "Language".
        if (const auto& dialog = CommandDialogs().ExecuteLanguageDialog) dialog(doc);
        own = true;
        break;
    case cmFontDefaultLanguage:
        if (const auto& dialog = CommandDialogs().ExecuteDefaultLanguageDialog) dialog(doc);
        own = true;
        break;
    case cmFontClearLanguageHistory:
        LangManager().ClearHistory();
        break;
    case cmFontApplyHighlight:
        // Selected text that already has this highlight loses it; without a selection the colour
        // is always set. NoColor is a real value that removes the highlight, whereas NotSet would
        // leave the text as it is.
        fresh[caHighlight] = HasSelection(doc) && current[caHighlight] == Options.Internal.HiliteCol
                                 ? NoColor
                                 : Options.Internal.HiliteCol;
        flags |= ffClearSelection;
        break;
    case cmFontApplyColor:
        fresh[caColor] = HasSelection(doc) && current[caColor] == Options.Internal.FontCol ? NoColor
                                                                                         : Options.Internal.FontCol;
        // Unlike highlighting, which always passes ffClearSelection, the font colour passes it
        // only when nothing is selected.
        if (!HasSelection(doc)) flags |= ffClearSelection;
        break;
    default:
        break;
    }

    if (!own) {
        if (brush) {
            brushState.CharFormat = fresh;
            brushState.CharFilled = true;
            Shell().RequestUpdateUI();
            RepaintToolbars();
            DropBrushStyleName();
        } else {
            StripCharFormat(fresh, docFormat);
            // The dialog's or the pasted format may carry a language, but font commands must not
            // change it. It is cleared before the test, so that a language alone does not start an
            // operation.
            fresh[caLanguage] = NotSet;
            if (HasSetWords(fresh)) RunFontOperation(doc, fresh, flags);
        }
    }
}

// ---- Parameter commands: styles and font attributes ---------------------------------------------

void TCommandManager::ExecuteStyleParamCommand(int32_t id, const void* param) {
    TDoc* target = TargetDoc();
    if (!target || !param) return;
    TDoc& doc = *target;
    AccumulateEditingTime(doc);
    if (id == cmParamTabsDialog) {
        if (const auto& dialog = CommandDialogs().ExecuteTabsDialog) dialog(doc, *static_cast<const int32_t*>(param));
        return;
    }
    if (id == cmParamOutlineLevel) {
        const int32_t level = *static_cast<const int32_t*>(param);
        // Levels outside 0 to 9 are ignored before anything is built.
        if (level < 0 || level > 9) return;
        std::unique_ptr<TCompoundFragment> pars = SelectionOrCaretParagraph(doc);
        TParFormat f = UnsetParFormat();
        f[paOutlineLevel] = level;
        UpdateSelectionFormat(doc);
        // Nothing runs when the whole selection already has the level. A mixed selection reads as
        // NotSet, differs from every valid level and so goes on.
        if (SelectionStateOf(doc).SelParFormat[paOutlineLevel] == level) return;
        void* args[] = {pars.get(), nullptr, &f};
        ExecuteOperation(doc, okFormatParagraphs, args);
        return;
    }
    if (id != cmParamStyle || !doc.Styles) return;

    const std::string& name = *static_cast<const std::string*>(param);
    UpdateSelectionFormat(doc);
    const int32_t currentStyle = SelectionStateOf(doc).SelParFormat[paStyle];
    const bool brush = EditsFormatBrush(id);
    if (brush) {
        // The brush carries the style by name alone.
        TParFormatClipboard.StyleName = name;
        TParFormatClipboard.Format = UnsetParFormat();
        FormatBrush().CharFormat = UnsetCharFormat();
        RepaintToolbars();
        return;
    }
    // The display name is tried first and the internal name second, so when two styles compete for
    // the same text the one displayed under it wins.
    int32_t found = doc.Styles->FindByDisplayName(name);
    if (found < 0) found = doc.Styles->FindByName(name);
    auto info = std::make_unique<TFormatStyleListInfo>();
    if (found < 0) {
        if (name.empty()) {
            // A blank name with a mixed selection returns without a message; the warning appears
            // only when the selection has one common style.
            if (currentStyle != NotSet) ShowMessageBox("Style name cannot be blank.", mkWarning, mbOK);
            return;
        }
        const uint16_t answer = ShowOptionalMessage(
            "Style with name \"" + name +
                "\" is absent from the document style list.\rAdd as new style to the document style list using "
                "the formatting of the selected text?",
            mkConfirmation, 9);
        if (answer != mrYes) return;
        // A new style from the selection's formats, based on its style; the
        // style list change and the style's use are one operation.
        const TSelectionState& state = SelectionStateOf(doc);
        // The new style goes into a copy of the list. The document's own list stays as it is until
        // the operation takes the copy over, so adding and using the style can be undone together.
        info->Styles = std::make_unique<TStyleList>(&doc);
        info->Styles->Assign(*doc.Styles);
        TStyle& style = info->Styles->Add();
        found = info->Styles->Count() - 1;
        style.Name = style.DisplayName = name;
        style.CharFormat = state.SelCharFormat;
        style.ParFormat = state.SelParFormat;
        // The selection's paragraph format names the old style, so the word is pointed at the new
        // style's own index, the last in the list.
        style.ParFormat[paStyle] = found;
        const TStyle* base = currentStyle == NotSet ? nullptr : doc.Styles->Style(currentStyle);
        // A selection with mixed styles has no base, and the new style is then based on style 0.
        style.BasedOn = base ? currentStyle : 0;
        // A base that is followed by itself gives a new style followed by itself. With base 3, a
        // Next of 3 becomes the new index, while a Next of 5 is taken over as 5.
        style.Next = !base || base->Next == currentStyle ? found : base->Next;
        if (StyleManager) StyleManager->UpdateBuiltInTypes(*info->Styles);
    }
    // For an existing style the info holds just its index and no style list, so the operation
    // applies the style without replacing the list.
    info->Current = found;
    // Ownership passes to the operation with release, so the info must not be used or freed here
    // afterwards.
    void* args[] = {info.release()};
    ExecuteOperation(doc, okFormatStyleList, args);
    if (StyleManager) StyleManager->UpdateBuiltInTypes(*doc.Styles);
}

void TCommandManager::ExecuteFontParamCommand(int32_t id, const void* param) {
    TDoc* target = TargetDoc();
    if (!target || !param) return;
    TDoc& doc = *target;
    AccumulateEditingTime(doc);
    UpdateSelectionFormat(doc);
    TFormatBrushState& brushState = FormatBrush();
    const bool brush = EditsFormatBrush(id);
    TCharFormat fresh = brush ? brushState.CharFormat : UnsetCharFormat();
    auto number = [param]() { return *static_cast<const int32_t*>(param); };
    // Callers pass -1 for "no choice", which leaves the attribute out of the format.
    auto orUnset = [](int32_t v) { return v == -1 ? NotSet : v; };
    switch (id) {
    case cmParamFontName: {
        const std::string& name = *static_cast<const std::string*>(param);
        // The font manager starts from a font and changes its name. In the document that is the
        // selection's font, or 0 when the fonts are mixed. In the brush it is 0, or NotSet for an
        // empty name, which stands for no font in the brush.
        int32_t font = brush ? (name.empty() ? NotSet : 0) : SelectionStateOf(doc).SelCharFormat[caFont];
        if (!brush && font == NotSet) font = 0;
        // A name the font manager cannot resolve (it says why) changes nothing.
        if (!FontManager || !FontManager->ChangeFontName(font, name)) font = NotSet;
        fresh[caFont] = font;
        break;
    }
    case cmParamFontSize: {
        // Sizes the formats cannot hold are left alone rather than clamped.
        const int32_t size = number();
        // Sizes 2 and 2000 are still accepted; 1 or 2001 gives NotSet. In the document the text
        // then keeps its size, and in the brush the size is taken out.
        fresh[caSize] = size >= 2 && size <= 2000 ? size : NotSet;
        break;
    }
    case cmParamFontColor: fresh[caColor] = orUnset(number()); break;
    case cmParamUnderlineStyle: fresh[caUnderline] = orUnset(number()); break;
    case cmParamUnderlineColor: fresh[caUnderlineColor] = orUnset(number()); break;
    // An unknown id leaves before the brush or the document is touched.
    default: return;
    }
    if (brush) {
        brushState.CharFormat = fresh;
        brushState.CharFilled = true;
        Shell().RequestUpdateUI();
        DropBrushStyleName();
        return;
    }
    // The same ending as in ExecuteFontCommand: only words that differ from the selection should
    // remain, and without any no operation runs.
    StripCharFormat(fresh, SelectionStateOf(doc).SelCharFormat);
    fresh[caLanguage] = NotSet;
    if (HasSetWords(fresh)) RunFontOperation(doc, fresh, 0);
}
