// The right button of the document window: the pointer tools' own uses of
// it, then the caret or selection moved to the place clicked when needed,
// and one popup menu composed of the parts that fit the place.
#include "docwindow/DocFormPopup.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "app/core/Command.h"
#include "app/core/Shell.h"
#include "app/menus/MenuWiring.h"
#include "app/commands/SpellingCommands.h"
#include "docwindow/DocForm.h"
#include "docwindow/HitTest.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Caret.h"
#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldTypes.h"
#include "document/model/Par.h"
#include "document/model/Sentences.h"
#include "document/model/TextAccess.h"
#include "editing/fields/FieldTable.h"
#include "editing/operations/DocumentSpellcheck.h"
#include "editing/operations/SpellingSetup.h"
#include "editing/structure/FieldMarks.h"
#include "foundation/Managers.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/Languages.h"
#include "foundation/graphics/PopupMenus.h"
#include "platform/ui/Menus.h"
#include "proofing/AutoCorrect.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"

using platform::Point;
using namespace platform::ui;

namespace {

// The index is the bit number in the parts mask, so this order also fixes the order of the parts
// in a popup. ComposePopupItems names bits 4 (HLINK) and 5 (TOC) in its joining rule, so moving an
// entry here means changing that function and the part flags too.
const char* const kPartNames[] = {"CLIPBRD", "TXTFMT", "OBJ", "FIELD", "HLINK", "TOC", "NOTEREF", "NOTE", "LIST"};

// Each part is read once and kept.
const std::vector<TMenuResourceItem>& PartItems(int bit) {
    // A std::map keeps its nodes in place, so the reference returned for one part stays valid when
    // another part is loaded later.
    static std::map<int, TMenuResource> parts;
    auto it = parts.find(bit);
    if (it == parts.end()) {
        TMenuResource menu;
        const std::string_view bytes = PopupMenuResourceBytes(kPartNames[bit]);
        LoadMenuFromData(menu, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        it = parts.emplace(bit, std::move(menu)).first;
    }
    return it->second.Items;
}

// Generated items go in front of the item carrying one of these tags, and the marker itself stays
// in the list. GeneratedItemAction relies on that: it finds out what a submenu is for by meeting
// the marker again.
constexpr int32_t kSuggestionMarker = 812, kAutoCorrectMarker = 818, kLanguageMarker = 820;
constexpr int32_t kNoSpellcheckerItem = 811;

// What a generated item (negative tag) of a menu does: the suggestions
// replace the word, the AutoCorrect submenu's items add an entry, the
// Language submenu's items set the word's language.
using TGeneratedItemAction = void (*)(int32_t tag);
// Suggestions and dictionaries are tagged -1 - index: index 3 becomes -4, and -1 - (-4) gives 3
// back. The shift gives index 0 the tag -1 instead of 0, which AddItems would treat as an item
// without a command.
void ChooseSuggestionTag(int32_t tag) { ChooseSuggestion(-1 - tag); }
void ChooseAutoCorrectTag(int32_t tag) { ChooseAutoCorrectTarget(-1 - tag); }
// A language is tagged with its negated id and needs no shift, as LanguageItems lets only ids
// above zero through.
void ChooseLanguageTag(int32_t tag) { ChooseWordLanguage(-tag); }
void AddToDictionaryTag(int32_t tag) { AddCheckedWordToDictionary(-1 - tag); }
void EditDictionaryTag(int32_t tag) { EditDictionaryOfCheckedWord(-1 - tag); }

constexpr int32_t kAddToDictionary = 816, kEditDictionary = 817;

// The submenu of `parent`: "Add to Dictionary" and "Edit Dictionary" hold
// one item per user dictionary.
TGeneratedItemAction GeneratedItemAction(int32_t parent, const std::vector<TMenuResourceItem>& items,
                                         TGeneratedItemAction outer) {
    // These two submenus are known by their parent's tag, because DictionaryItems replaces their
    // whole content and leaves no marker to look for.
    if (parent == kAddToDictionary) return AddToDictionaryTag;
    if (parent == kEditDictionary) return EditDictionaryTag;
    // Only the direct items are searched, so a marker deeper down decides for its own submenu and
    // not for this one.
    for (const TMenuResourceItem& item : items) {
        if (item.Tag == kAutoCorrectMarker) return ChooseAutoCorrectTag;
        if (item.Tag == kLanguageMarker) return ChooseLanguageTag;
    }
    // A submenu without a marker inherits the meaning of the menu around it.
    return outer;
}

// Builds the menu tree depth first. The owner stays the same at every depth while the parent
// changes, and the action for negative tags is chosen anew for each submenu on the way down.
void AddItems(MenuItem& parent, const std::vector<TMenuResourceItem>& items, Component* owner,
              TGeneratedItemAction generated) {
    TCommandManager& commands = GetCommandManager();
    for (const TMenuResourceItem& source : items) {
        auto* item = new MenuItem(owner);
        item->SetCaption(source.Caption);
        item->Command = source.Tag;
        item->SetChecked(source.Checked);
        // The order of the tests matters: an item with children just opens its submenu and gets no
        // handler, whatever its tag. A separator or an item with tag 0 falls through all three
        // cases and gets none either.
        if (!source.Items.empty()) {
            AddItems(*item, source.Items, owner, GeneratedItemAction(source.Tag, source.Items, generated));
        } else if (source.Tag < 0) {
            // The handler keeps the tag by value, since the item list it was read from need not
            // outlive the building of the menu.
            const int32_t tag = source.Tag;
            item->OnClick = [generated, tag](Component*) { generated(tag); };
        } else if (!item->IsSeparator() && source.Tag) {
            // The enabled state is read once, while the menu is built, so the caret and selection
            // must already be in their final place.
            item->SetEnabled(commands.IsEnabled(source.Tag));
            const int32_t id = source.Tag;
            item->OnClick = [id](Component*) { GetCommandManager().Execute(id); };
        }
        parent.Add(item);
    }
}

} // namespace

std::unique_ptr<PopupMenu> BuildPopupMenu(const std::vector<TMenuResourceItem>& items) {
    auto menu = std::make_unique<PopupMenu>(Shell().MainWindow());
    // Parent 0 matches neither dictionary tag, so negative tags at the top level mean suggestions
    // unless a marker beside them says otherwise.
    AddItems(*menu->Items(), items, menu.get(), GeneratedItemAction(0, items, ChooseSuggestionTag));
    // A spelling menu opens on its first suggestion.
    if (!items.empty() && items[0].Tag < 0 && menu->Items()->Count() > 0) menu->ActiveItem = menu->Items()->Items(0);
    return menu;
}

namespace {

// Empty until SetPopupShower fills it; while it is empty ShowPopup opens the real menu.
TPopupShower& Shower() {
    static TPopupShower shower;
    return shower;
}

constexpr int32_t kThesaurus = 880, kThesaurusSeparator = 150330;

// The thesaurus and its separator show only where the thesaurus can be
// used: greyed in every popup, it would promise what this system lacks.
void DropUnusableItems(std::vector<TMenuResourceItem>& items, bool thesaurus) {
    if (thesaurus) return;
    std::erase_if(items, [](const TMenuResourceItem& item) {
        return item.Tag == kThesaurus || item.Tag == kThesaurusSeparator;
    });
    // Submenus are cleaned after the erase, so the recursion visits just the items that stay.
    for (TMenuResourceItem& item : items) DropUnusableItems(item.Items, thesaurus);
}

// The list is taken by value because unusable items are removed from it before it is shown.
void ShowPopup(std::vector<TMenuResourceItem> items, Point screen) {
    DropUnusableItems(items, GetCommandManager().IsEnabled(kThesaurus));
    // A shower that is set receives the already filtered items and the screen point, and no menu
    // is built at all.
    if (Shower()) {
        Shower()(items, screen);
        return;
    }
    // The menu is a temporary of this statement and is destroyed as soon as Popup returns.
    BuildPopupMenu(items)->Popup(screen.x, screen.y);
}

bool IsTextZone(uint8_t zone) {
    return zone == hzBody || zone == hzAbove || zone == hzRightOfLine || zone == hzBelow;
}

// Only paragraph and offset count. Positions built here with NotSet as their page therefore equal
// hit positions that carry a real page.
bool SamePos(const TDocPos& a, const TDocPos& b) { return a.Par == b.Par && a.Offset == b.Offset; }

// The paragraphs of the selection (or the caret's) share one list.
bool SelectionHasList(const TDoc& doc) {
    // Without a selection both ends are the caret, so the loop below runs zero times and the
    // caret's paragraph alone decides.
    TFragment bounds{doc.Caret, doc.Caret};
    if (HasSelection(doc)) doc.Selection->Bounds(bounds);
    const TPar* first = doc.Par(bounds.Start.Par);
    if (!first || first->Format[paList] == 0) return false;
    for (int32_t par = bounds.Start.Par + 1; par <= bounds.End.Par; ++par) {
        const TPar* p = doc.Par(par);
        if (p && p->Format[paList] != first->Format[paList]) return false;
    }
    return true;
}

// The spelling menu takes the place of the text's own only while misspelt
// words are checked and shown as the user types.
bool SpellingMenuAllowed(const TDoc& doc) {
    constexpr uint32_t both = sfCheckAsYouType | sfUnderlineMisspellings;
    return !doc.PrintPreview && (uint32_t(Options.Flags2) & both) == both;
}

// The word last checked at the caret is one the spelling menu is for:
// misspelt or doubled, or of a language without a spellchecker.
bool CheckedWordIsFlagged() {
    const TCaretWordCheck& w = LastCaretWord();
    return w.WordSpan.Length > 0 && (w.WordMisspelled || w.WordNoEngine) && w.WordLanguage != NoProofingLanguage;
}

// A caret put by the click on a flagged word: its check is what the menu shows.
bool CaretIsOnFlaggedWord(TDoc& doc) {
    // The settings and command 15650 are asked before the word check, so LastCaretWord keeps its
    // earlier content when either rules the spelling menu out.
    if (!SpellingMenuAllowed(doc) || GetCommandManager().IsEnabled(15650)) return false;
    CheckWordAtCaret(doc);
    // Both ends of the word count: a word at offset 5 with length 4 accepts a caret from 5 to 9,
    // so a click just behind its last letter still finds it.
    const TDocSpan& word = LastCaretWord().WordSpan;
    return CheckedWordIsFlagged() && word.Pos.Par == doc.Caret.Par && word.Pos.Offset <= doc.Caret.Offset &&
           doc.Caret.Offset <= word.Pos.Offset + word.Length;
}

// A selection that is exactly one flagged word (a double click, then the
// right button): the caret goes to its end for the check and back when the
// selection is something else.
bool SelectionIsMisspelledWord(TDoc& doc) {
    if (!SpellingMenuAllowed(doc) || !HasSelection(doc) || doc.Selection->Count() != 1) return false;
    const TFragment sel = doc.Selection->Items(0);
    // The selection has to lie in one paragraph and hold at least one character, or the length
    // comparison below would have no meaning.
    if (sel.Start.Par != sel.End.Par || sel.End.Offset <= sel.Start.Offset) return false;
    const TDocPos before = doc.Caret;
    // A selection from 10 to 14 matches only a word that starts at 10 and is 4 long. On success
    // the caret stays at the end of the selection and LastCaretWord holds the word for
    // ComposeSpellingItems; on failure the caret goes back, but the last check is still the one
    // made here.
    GoTo(doc, sel.End.Par, sel.End.Offset, 0, 0);
    CheckWordAtCaret(doc);
    const TDocSpan& word = LastCaretWord().WordSpan;
    if (CheckedWordIsFlagged() && word.Pos.Par == sel.Start.Par && word.Pos.Offset == sel.Start.Offset &&
        word.Length == sel.End.Offset - sel.Start.Offset)
        return true;
    GoTo(doc, before.Par, before.Offset, 0, 0);
    return false;
}

// Just the addresses are compared and the field itself is not read, so a kept pointer can be
// tested even after its field has been destroyed.
bool IsFieldOf(const TDoc& doc, const TField* field) {
    return std::any_of(doc.FieldTable.begin(), doc.FieldTable.end(),
                       [field](const auto& owned) { return owned.get() == field; });
}

std::vector<TFragment> SelectionRanges(const TDoc& doc) {
    std::vector<TFragment> ranges;
    if (HasSelection(doc))
        for (int32_t i = 0; i < doc.Selection->Count(); ++i) ranges.push_back(doc.Selection->Items(i));
    return ranges;
}

// Equal needs the same number of ranges in the same order; the form of std::equal with both end
// iterators compares the lengths as well.
bool SameRanges(const std::vector<TFragment>& a, const std::vector<TFragment>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TFragment& x, const TFragment& y) {
        return SamePos(x.Start, y.Start) && SamePos(x.End, y.End);
    });
}

// The hit test's lists (gathered over the selection when the pointer is in
// it), with the field whose part the popup shows first.
TPointerFields HitFields(const TDocHitInfo& hit, TField* chosen) {
    TPointerFields lists{hit.Fields, hit.Hyperlinks, hit.Tocs, hit.NoteReferences, hit.NoteTexts};
    if (chosen) {
        auto& fields = lists.Fields;
        // Erasing before inserting keeps the chosen field from appearing twice: {A, B} with B
        // chosen becomes {B, A}.
        fields.erase(std::remove(fields.begin(), fields.end(), chosen), fields.end());
        fields.insert(fields.begin(), chosen);
    }
    // The reference under the pointer is put in front only when the list lacks it; if it is there
    // already, the order stays as it is.
    if (hit.NoteReference &&
        std::find(lists.NoteRefs.begin(), lists.NoteRefs.end(), hit.NoteReference) == lists.NoteRefs.end())
        lists.NoteRefs.insert(lists.NoteRefs.begin(), hit.NoteReference);
    return lists;
}

// The fields at the position the spelling menu is for: the innermost of
// each kind there; with the position inside the selection every one of
// that kind overlapping the selection, the one at the position first (the
// note texts in the order of their references). A table of contents is
// only ever the one at the position.
TPointerFields SpellingMenuFields(TDoc& doc, const TDocPos& pos) {
    // The table is rebuilt before the lookups, so that the bare pointers collected below belong to
    // the fields it holds now.
    RebuildFieldTable(doc);
    // Hyperlinks and tables of contents are left out of the first lookup because each has a list
    // and a menu part of its own. The filter given to fill for lists.Fields repeats the same rule
    // for the gathered ones.
    TFieldTypeSet linksAndTocs;
    linksAndTocs.set(ftHyperlink);
    linksAndTocs.set(ftToc);
    TField* field = FieldAt(doc, pos, nullptr, linksAndTocs, AnyFieldType, fkField);
    TField* toc = FieldAt(doc, pos, nullptr, {}, ftToc, fkField);
    TField* link = FieldAt(doc, pos, nullptr, {}, ftHyperlink, fkField);
    TField* reference = FieldAt(doc, pos, nullptr, {}, AnyFieldType, fkNoteReference);
    TField* note = FieldAt(doc, pos, nullptr, {}, AnyFieldType, fkNoteText);
    TPointerFields lists;
    if (toc) lists.Tocs.push_back(toc);
    // This also guards the uses of doc.Selection in fill, which run only when a selection exists.
    const bool gathered = HasSelection(doc) && DocPosInSelection(pos, *doc.Selection);
    // Puts the field at the position first and then the others once each: with B at the position
    // and A, B, C in the selection the list becomes B, A, C. The filter is not applied to the
    // field at the position, since its lookup has already picked the type.
    auto fill = [&](std::vector<TField*>& list, TField* at, uint8_t kind, bool (*wanted)(const TField&)) {
        if (at) list.push_back(at);
        if (!gathered) return;
        std::vector<TField*> all;
        FieldsInFragment(doc, *doc.Selection, kind, all);
        for (TField* f : all)
            if (f && f != at && wanted(*f)) list.push_back(f);
    };
    fill(lists.Fields, field, fkField, [](const TField& f) { return f.Type != ftHyperlink && f.Type != ftToc; });
    fill(lists.Hyperlinks, link, fkField, [](const TField& f) { return f.Type == ftHyperlink; });
    fill(lists.NoteRefs, reference, fkNoteReference, [](const TField&) { return true; });
    fill(lists.Notes, note, fkNoteText, [](const TField&) { return true; });
    // Sorting gives up the rule that the field at the position comes first, for notes alone.
    // Without gathering the list has one entry at most and needs no sorting.
    if (gathered) SortNoteTexts(lists.Notes);
    return lists;
}

// The caret and the selection ranges are stored with the lists as the key by which
// WindowPointerFields later knows them to be current. The caret must therefore be back in its
// final place before this is called.
void KeepPopupFields(TDocForm& form, TDoc& doc, TPointerFields lists) {
    form.PopupFields = std::make_shared<TPointerFields>(std::move(lists));
    form.PopupFieldsCaret = doc.Caret;
    form.PopupFieldsSelection = SelectionRanges(doc);
}

} // namespace

uint32_t SpellingMenuParts(const TPointerFields& lists) {
    uint32_t parts = 0;
    if (!lists.Fields.empty()) parts |= ppField;
    if (!lists.Hyperlinks.empty()) parts |= ppHyperlink;
    if (!lists.Tocs.empty()) parts |= ppToc;
    // A note reference hides the note part: with both lists filled, only ppNoteReference is set.
    if (!lists.NoteRefs.empty()) parts |= ppNoteReference;
    else if (!lists.Notes.empty()) parts |= ppNote;
    return parts;
}

// Gives the fields the last popup was opened for as long as the caret and selection have not
// changed since, and the caret's own fields otherwise. Commands chosen from the popup so act on
// what was under the pointer.
TPointerFields WindowPointerFields(TDoc& doc) {
    TDocForm* form = DocFormOf(doc);
    if (!form || !form->PopupFields || !SamePos(form->PopupFieldsCaret, doc.Caret) ||
        !SameRanges(form->PopupFieldsSelection, SelectionRanges(doc)))
        return CaretFields(doc);
    const TPointerFields& kept = *form->PopupFields;
    // The kept pointers own nothing, so each must still be in the document's field table; a single
    // one missing discards all the lists.
    for (const auto* list : {&kept.Fields, &kept.Hyperlinks, &kept.Tocs, &kept.NoteRefs, &kept.Notes})
        for (const TField* f : *list)
            if (!IsFieldOf(doc, f)) return CaretFields(doc);
    // A popup over plain text keeps five empty lists, and these count as nothing kept.
    const bool any = !kept.Fields.empty() || !kept.Hyperlinks.empty() || !kept.Tocs.empty() ||
                     !kept.NoteRefs.empty() || !kept.Notes.empty();
    return any ? kept : CaretFields(doc);
}

std::vector<TMenuResourceItem> ComposePopupItems(uint32_t parts) {
    std::vector<TMenuResourceItem> items;
    bool any = false;
    for (int bit = 0; bit < 9; ++bit) {
        if (!(parts & (1u << bit))) continue;
        // A hyperlink part follows a field part without a separator, and a table of contents
        // follows either of them the same way. Clipboard, field and hyperlink together give the
        // clipboard items, a separator, then the field and hyperlink items in one group.
        const bool joined = (bit == 4 && (parts & ppField)) || (bit == 5 && (parts & (ppField | ppHyperlink)));
        if (any && !joined) items.push_back(TMenuResourceItem{"-", 0, true, {}});
        const std::vector<TMenuResourceItem>& part = PartItems(bit);
        // The items are copied, so later changes to the composed list do not reach the parts kept
        // by PartItems.
        items.insert(items.end(), part.begin(), part.end());
        any = true;
    }
    return items;
}

namespace {
// Read anew on each call, unlike the parts in PartItems, as the callers change captions and insert
// items in the result.
std::vector<TMenuResourceItem> ResourceItems(std::string_view name) {
    TMenuResource menu;
    const std::string_view bytes = PopupMenuResourceBytes(name);
    LoadMenuFromData(menu, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return std::move(menu.Items);
}

// A suggestion as a caption: "&" would mark an accelerator.
std::string CaptionSafe(const std::string& text) {
    // Doubling makes the menu show the character itself: "R&D" becomes "R&&D".
    std::string s;
    for (char c : text) {
        if (c == '&') s += '&';
        s += c;
    }
    return s;
}

// Puts the generated items before the marker item, searched through the
// submenus too; nothing when the marker is missing.
bool InsertBeforeMarker(std::vector<TMenuResourceItem>& items, int32_t marker,
                        const std::vector<TMenuResourceItem>& generated) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        // A marker counts only when it has no children. The function returns right after the
        // insertion, which leaves the iterator invalid for any further step.
        if (it->Tag == marker && it->Items.empty()) {
            items.insert(it, generated.begin(), generated.end());
            return true;
        }
        if (InsertBeforeMarker(it->Items, marker, generated)) return true;
    }
    return false;
}

// The suggestions as items tagged -1 - index.
std::vector<TMenuResourceItem> SuggestionItems(const TCaretWordCheck& w) {
    // The index refers to w.Suggestions and is looked up again in LastCaretWord when the item is
    // chosen, so the tags hold only until another word is checked.
    std::vector<TMenuResourceItem> items;
    for (size_t i = 0; i < w.Suggestions.size(); ++i)
        items.push_back(TMenuResourceItem{CaptionSafe(w.Suggestions[i]), -1 - int32_t(i), true, {}});
    return items;
}

constexpr size_t kRecentLanguagesShown = 6;

// The first recent languages, then the spellchecker's when they do not
// hold it; each tagged -id, the spellchecker's checked.
std::vector<TMenuResourceItem> LanguageItems(const TCaretWordCheck& w) {
    const TLangManager& langs = LangManager();
    // The language of the engine that checked the word is preferred to the word's own, and it is
    // the one that gets the check mark.
    const int32_t own = w.WordEngine ? w.WordEngine->Lcid : w.WordLanguage;
    std::vector<int32_t> ids;
    for (int32_t id : langs.History()) {
        // The limit counts the accepted ids, so skipped history entries use up no place. The
        // word's language is added after the limit: six recent ones without it make seven items.
        if (ids.size() == kRecentLanguagesShown) break;
        if (id > 0 && id != NotSet) ids.push_back(id);
    }
    if (own > 0 && own != NotSet && std::find(ids.begin(), ids.end(), own) == ids.end()) ids.push_back(own);
    std::vector<TMenuResourceItem> items;
    for (int32_t id : ids) {
        TMenuResourceItem item{CaptionSafe(langs.LanguageName(id)), -id, true, {}};
        item.Checked = id == own;
        items.push_back(std::move(item));
    }
    return items;
}

// With more than one user dictionary "Add to Dictionary" and "Edit
// Dictionary" offer each by its file name (tagged -1 - index); with one,
// editing says that a window follows.
void DictionaryItems(std::vector<TMenuResourceItem>& items, const TCaretWordCheck& w) {
    const TSpellchecker* engine = w.WordEngine;
    // Without an engine there are no dictionaries to list, and both items stay as the resource has
    // them.
    if (!engine) return;
    const size_t count = engine->EditableLexiconPaths.size();
    for (TMenuResourceItem& item : items) {
        if (item.Tag != kAddToDictionary && item.Tag != kEditDictionary) continue;
        if (count == 1 && item.Tag == kEditDictionary) item.Caption += "...";
        if (count < 2) continue;
        // From two dictionaries on, the item turns into a submenu, and whatever children the
        // resource gave it are dropped.
        item.Items.clear();
        for (size_t i = 0; i < count; ++i) {
            std::string name = engine->EditableLexiconPaths[i].Path;
            // Both kinds of slash are accepted, and only the last extension goes:
            // "dicts/my.words.dic" is shown as "my.words". A name whose only dot is its first
            // character keeps it, or nothing would be left to show.
            if (const size_t slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
            if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
            item.Items.push_back(TMenuResourceItem{EscapeMenuCaption(name), -1 - int32_t(i), true, {}});
        }
    }
}

// Cut, Copy, Paste and Delete with their hot keys, for a selected word.
std::vector<TMenuResourceItem> SelectionItems() {
    // The list starts with a separator because it is appended behind the spelling items.
    std::vector<TMenuResourceItem> items{TMenuResourceItem{"-", 0, true, {}}};
    TCommandManager& commands = GetCommandManager();
    for (int32_t id : {3420, 3340, 3360, 3200})
        items.push_back(TMenuResourceItem{CaptionWithHotKey(commands.GetMenuCaption(id, true), id), id, true, {}});
    return items;
}
} // namespace

std::vector<TMenuResourceItem> ComposeSpellingItems() {
    const TCaretWordCheck& w = LastCaretWord();
    // An empty result tells WMRButtonDown to fall back to the ordinary popup, so the cases that
    // offer no spelling return an empty list and not a partial menu.
    if (w.WordSpan.Length <= 0) return {};
    // A missing spellchecker is reported only for a word with a real language; a misspelt word
    // takes precedence over it.
    const bool noEngine = !w.WordMisspelled && w.WordNoEngine && w.WordLanguage > 0 && w.WordLanguage != NotSet &&
                          w.WordLanguage != NoProofingLanguage;
    if (!w.WordMisspelled && !noEngine) return {};
    // A doubled word has its own menu and leaves here, before any suggestions or languages are put
    // in.
    if (w.WordDoubled) {
        std::vector<TMenuResourceItem> items = ResourceItems("DBLDWRD");
        DictionaryItems(items, w);
        return items;
    }
    std::vector<TMenuResourceItem> items =
        ResourceItems(noEngine ? "NOSPELLCHECKER" : w.Suggestions.empty() ? "MSPLTWRD_NOSUGG" : "MSPLTWRD");
    if (noEngine) {
        const std::string caption = NoSpellcheckerCaption(LangManager().LanguageName(w.WordLanguage));
        for (TMenuResourceItem& item : items)
            if (item.Tag == kNoSpellcheckerItem) item.Caption = caption;
    }
    DictionaryItems(items, w);
    const std::vector<TMenuResourceItem> suggestions = SuggestionItems(w);
    // The same items with the same tags go in twice. What a click does depends on the submenu they
    // end up in: beside the first marker they replace the word, beside the second they make an
    // AutoCorrect entry.
    InsertBeforeMarker(items, kSuggestionMarker, suggestions);
    InsertBeforeMarker(items, kAutoCorrectMarker, suggestions);
    InsertBeforeMarker(items, kLanguageMarker, LanguageItems(w));
    return items;
}

void ChooseSuggestion(int32_t index) {
    const TCaretWordCheck& w = LastCaretWord();
    TDoc* doc = GetCommandManager().TargetDoc();
    if (!doc || index < 0 || size_t(index) >= w.Suggestions.size()) return;
    // The text is copied first, because w refers to the shared result of the last check, which
    // replacing the word could change.
    const std::string text = w.Suggestions[size_t(index)];
    ReplaceCheckedWord(*doc, text);
}

void ChooseAutoCorrectTarget(int32_t index) {
    const TCaretWordCheck& w = LastCaretWord();
    // An AutoCorrect entry needs both halves, so an empty word ends here just as an index outside
    // the suggestions does.
    if (index < 0 || size_t(index) >= w.Suggestions.size() || w.WordText.empty()) return;
    // AutoCorrect keeps one entry per language family, as its lists do.
    AutocorrectManager().GetLangOptions(w.WordLanguage).SetReplacePair(w.WordText, w.Suggestions[size_t(index)]);
    // The engines take the AutoCorrect pairs in when they start.
    GetSpellcheckManager()->RestartEngines();
}

void ChooseWordLanguage(int32_t lcid) {
    TDoc* doc = GetCommandManager().TargetDoc();
    // The language enters the history only when the word really took it, and the history in turn
    // feeds the next Language submenu.
    if (!doc || !SetCheckedWordLanguage(*doc, lcid)) return;
    LangManager().AddToHistory(lcid);
}

// The previous shower is handed back so that a caller can restore it; passing an empty one brings
// the real menu back.
TPopupShower SetPopupShower(TPopupShower shower) {
    TPopupShower previous = std::move(Shower());
    Shower() = std::move(shower);
    return previous;
}

// Works in stages: tools with a use of their own for the button finish early, then the loop brings
// the caret or selection to the click, and last the items are composed and shown. The fields are
// kept in the form before the menu opens, since its commands look them up.
void TDocForm::WMRButtonDown(Point client, uintptr_t keys) {
    if (const auto& hide = CommandHooks().HideCaretPopups) hide();
    if (!IsViewReady()) return;
    // The word being typed gets its verdict before the menu asks for it.
    CheckPendingWord(*doc_);
    const int32_t tool = PointerToolNow();
    if (tool == dptMagnifyingGlass) {
        ZoomAtPoint(client, false, keys);
        return;
    }
    if (tool == dptFormatPicker) {
        GetCommandManager().Execute(700);
        return;
    }
    // The hand tool pans only in print preview. Elsewhere it goes on, runs command 700 below and
    // still gets a popup.
    if (tool == dptEasyHand && doc_->PrintPreview) {
        StartPan(client);
        return;
    }
    Perform(WM_CANCELMODE);
    if (tool == dptEasyHand) GetCommandManager().Execute(700);
    TDoc& doc = *doc_;
    // The flag is held while the focus is set, so that the view does not scroll to the caret; the
    // hit tests below still use the client point of the click.
    doc.PushFlag(dfNoCaretScroll);
    SetFocus();
    doc.PopFlags(1);
    // The caret or the selection goes to the place first; a few rounds at
    // most, each from a fresh hit test.
    uint32_t parts = 0;
    bool spellingMenu = false;
    TDocHitInfo hit;
    // A round that moves something starts over, so the parts are always worked out from the state
    // after the move. The limit of four ends the loop even if the caret or selection does not
    // settle.
    for (int round = 0; round < 4; ++round) {
        spellingMenu = false;
        HitTest(client, hit);
        if (!IsTextZone(hit.Zone) || doc.IsOutsideEditScope(hit.Pos.Par)) {
            TField* hf = nullptr;
            if (doc.EditedHeaderFooter && (hit.Zone == hzHeader || hit.Zone == hzFooter)) {
                const int32_t page = hit.Pos.Page;
                // The page index comes from the hit test, so both its range and an empty page slot
                // are checked before the header or footer is taken.
                if (page >= 0 && size_t(page) < doc.Pages.size() && doc.Pages[size_t(page)])
                    hf = hit.Zone == hzHeader ? doc.Pages[size_t(page)]->Header : doc.Pages[size_t(page)]->Footer;
            }
            // No popup opens outside the text unless the click is on another header or footer than
            // the one being edited. That one is then entered, and the next round tests the place
            // again.
            if (!hf || hf == doc.EditedHeaderFooter) return;
            SelectHeaderFooter(doc, hf, hit.Pos.Page);
            continue;
        }
        // Kept for the spelling menu, which looks up the fields at this place after the loop; a
        // field hit below replaces it with the character cell.
        RightClickPos = hit.Pos;
        parts = ppClipboard;
        bool again = false;
        TField* field = nullptr;
        for (TField* f : hit.Fields)
            if (f && f->Kind == fkField && f->Type != ftSymbol) {
                field = f;
                break;
            }
        if (field && hit.CellPos.Par >= 0) {
            const TDocPos cell{hit.CellPos.Par, hit.CellPos.Offset, NotSet, 0};
            // A click on a field outside the selection first drops the selection, and the next
            // round sees the place without one.
            if (HasSelection(doc) && !DocPosInSelection(cell, *doc.Selection)) {
                SetCaret(doc, cell, scfCollapse);
                continue;
            }
            // Another round is worth it only if the caret really landed on the cell. If it cannot
            // stand there, the field menu opens from where the caret is.
            if (!HasSelection(doc) && !SamePos(doc.Caret, cell)) {
                MoveCaretTo(cell);
                if (SamePos(doc.Caret, cell)) continue;
            }
            RightClickPos = cell;
            parts |= ppField;
        }
        if (!hit.Hyperlinks.empty()) parts |= ppHyperlink;
        if (!hit.Tocs.empty()) parts |= ppToc;
        if (!hit.NoteReferences.empty() || hit.NoteReference) parts |= ppNoteReference;
        if (!hit.NoteTexts.empty()) parts |= ppNote;
        const TDocPos cell{hit.CellPos.Par, hit.CellPos.Offset, NotSet, 0};
        // The field case is tested first, so a field inside a selection gets neither the object
        // part nor the text format or spelling one.
        if (parts & ppField) {
            // The field's own commands are what the place offers.
        } else if (hit.InSelection) {
            if (hit.OnObject && IsObjectSelected(doc)) parts |= ppObject;
            else if (SelectionIsMisspelledWord(doc)) spellingMenu = true;
            else parts |= ppTextFormat;
        } else if (hit.OnObject) {
            // An object takes up one character: at offset 7 it is selected exactly when the single
            // range runs from 7 to 8. Any other selection is replaced by that one, and another
            // round tests the result.
            const TCompoundFragment& sel = *doc.Selection;
            const bool exactly = sel.Count() == 1 && SamePos(sel.Items(0).Start, cell) &&
                                 sel.Items(0).End.Par == cell.Par && sel.Items(0).End.Offset == cell.Offset + 1;
            if (exactly) {
                parts |= ppObject;
            } else {
                Select(doc, cell.Par, cell.Offset, 0, cell.Offset + 1, cell.Par);
                MoveCaretTo(cell);
                again = true;
            }
        } else if (HasSelection(doc) || !SamePos(doc.Caret, hit.Pos)) {
            SetCaret(doc, hit.Pos, scfCollapse);
            // If the caret could not be put on the clicked position, repeating would change
            // nothing, so the text commands are offered right away.
            again = SamePos(doc.Caret, hit.Pos);
            if (!again) parts |= ppTextFormat;
        } else {
            parts |= ppTextFormat;
        }
        if (again) continue;
        break;
    }
    // The mask is still empty if each round was spent on entering a header or footer, and then
    // there is nothing to show.
    if (!parts) return;
    if (SelectionHasList(doc)) parts |= ppList;
    PopupParts = parts;
    std::vector<TMenuResourceItem> items;
    // A flagged word under a caret put there by the click, or selected
    // whole, offers its spelling in place of the text's own commands.
    Point at = client;
    // A selected word was already judged inside the loop, so this test is left to a bare caret. It
    // checks the word, and ComposeSpellingItems reads that result next.
    if (!spellingMenu && (parts & ppTextFormat) && !(parts & ppField) && !HasSelection(doc))
        spellingMenu = CaretIsOnFlaggedWord(doc);
    if (spellingMenu) items = ComposeSpellingItems();
    if (!items.empty()) {
        if (HasSelection(doc)) {
            const std::vector<TMenuResourceItem> selection = SelectionItems();
            items.insert(items.end(), selection.begin(), selection.end());
        }
        // The menu opens just below the word's end, clear of its line.
        const TDocSpan word = LastCaretWord().WordSpan;
        const TDocPos clicked = doc.Caret;
        // The caret visits the word's end only to be measured and then returns. It must be back
        // before KeepPopupFields records it, or WindowPointerFields would find a different caret
        // and drop the kept lists.
        GoTo(doc, word.Pos.Par, word.Pos.Offset + word.Length, 0, 0);
        ComputeCaretXY(doc);
        const platform::Rect r = CaretRect(doc);
        at = DocToClient(Point{r.left, r.bottom + 1});
        GoTo(doc, clicked.Par, clicked.Offset, 0, 0);
        TPointerFields fields = SpellingMenuFields(doc, RightClickPos);
        // The parts are worked out from the lists before these are moved into the form. The list
        // part is carried over from the mask, as the fields say nothing about it.
        const std::vector<TMenuResourceItem> rest = ComposePopupItems(SpellingMenuParts(fields) | (parts & ppList));
        KeepPopupFields(*this, doc, std::move(fields));
        if (!rest.empty()) items.push_back(TMenuResourceItem{"-", 0, true, {}});
        items.insert(items.end(), rest.begin(), rest.end());
    } else {
        items = ComposePopupItems(parts);
        TField* chosen = nullptr;
        // The same choice as in the loop, the first ordinary field that is no symbol, so that the
        // field commands and the composed menu speak of one field.
        if (parts & ppField)
            for (TField* f : hit.Fields)
                if (f && f->Kind == fkField && f->Type != ftSymbol) {
                    chosen = f;
                    break;
                }
        KeepPopupFields(*this, doc, HitFields(hit, chosen));
    }
    if (!HasSelection(doc)) ShowCaret();
    Shell().RequestUpdateUI();
    ShowPopup(items, ClientToScreen(at));
}

void TDocForm::PopupAtCaret() {
    if (!IsViewReady()) return;
    TDoc& doc = *doc_;
    ComputeCaretXY(doc);
    const TCaretState& c = CaretStateOf(doc);
    // The click is simulated a pixel right of the caret and halfway down it: a height of 16 gives
    // Y + 8, and a height of 0 or 1 still gives Y + 1. From there on everything runs as for a real
    // right click.
    WMRButtonDown(DocToClient(Point{c.X + 1, c.Y + std::max<int32_t>(1, c.Height / 2)}), MK_RBUTTON);
}

void TDocForm::WMContextMenu() {
    if (!IsViewReady()) return;
    TDoc& doc = *doc_;
    if (HasSelection(doc) && !DocPosInSelection(doc.Caret, *doc.Selection)) {
        // One character before the end of the selection's last range.
        const TFragment last = doc.Selection->Items(doc.Selection->Count() - 1);
        // A caret at the selection's end would make the simulated click fall outside the selection
        // and collapse it. With the last range ending at offset 12 the caret goes to 11; an end at
        // offset 0 stays at 0.
        GoTo(doc, last.End.Par, std::max(last.End.Offset - 1, 0), 0, 0);
    }
    PopupAtCaret();
}

// Windows can send the second of two quick presses as a double click, so the magnifying glass must
// zoom here too or it would miss that press.
void TDocForm::WMRButtonDblClk(Point client, uintptr_t keys) {
    if (PointerToolNow() == dptMagnifyingGlass) ZoomAtPoint(client, false, keys);
}

namespace {

// The characters of a paragraph from..to as they read (marks and tags left out).
std::u16string PlainText(TDoc& doc, int32_t par, int32_t from, int32_t to) {
    std::u16string s;
    if (!doc.Par(par)) return s;
    // The range is clipped to the paragraph first, so callers may pass ends beyond it; an empty or
    // reversed range gives an empty text.
    to = std::min(to, ParLength(doc, par));
    from = std::max(from, 0);
    if (from >= to) return s;
    const std::u16string text =
        GetRangeWideText(doc, TFragment{TDocPos{par, from, NotSet, 0}, TDocPos{par, to, NotSet, 0}}, false);
    for (char16_t ch : text)
        if (ch >= 32 || ch == u'\t') s += ch;
    return s;
}

std::u16string Trimmed(const std::u16string& s) {
    const size_t a = s.find_first_not_of(u" \t\r\n");
    // Text of blanks alone ends here, since substr would throw when given npos as its start.
    if (a == std::u16string::npos) return {};
    const size_t b = s.find_last_not_of(u" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The sentence a bookmark begins in, cut at the end of its paragraph and
// after 128 characters, with the paragraph's list label when the sentence
// opens the paragraph.
std::string BookmarkText(TDoc& doc, const std::string& name) {
    TField* bookmark = FindBookmark(doc, name);
    TFragment range;
    // The bookmark's name behind a "#" stands in when the bookmark or its range cannot be found,
    // and again below when the text comes out empty.
    if (!bookmark || !FindFieldRange(doc, *bookmark, range)) return "#" + name;
    const TFragment sentence = SentenceAt(doc, range.Start);
    const int32_t par = sentence.Start.Par;
    const int32_t end = sentence.End.Par == par ? sentence.End.Offset : ParLength(doc, par);
    std::u16string text = PlainText(doc, par, sentence.Start.Offset, end);
    if (sentence.Start.Offset == 0)
        if (const TPar* p = doc.Par(par)) {
            // The label gets a space unless it already ends in a blank, so "1." before "Scope"
            // reads "1. Scope". It is added before the cut and so counts towards the 128
            // characters.
            std::u16string label = p->GetListLabelText();
            if (!label.empty() && label.back() != u' ' && label.back() != u'\t') label += u' ';
            text = label + text;
        }
    text = Trimmed(text);
    if (text.size() > 128) text.resize(128);
    return text.empty() ? "#" + name : WideToUtf8(text);
}

} // namespace

// Looks for a link first, then for a note, and for the gap between pages only outside the editable
// text. An empty string means that there is no hint.
std::string TDocForm::HintTextAt(Point client) {
    TDoc& doc = *doc_;
    if (doc.MouseTracking() || PointerToolNow() != dptNormal) return {};
    TDocHitInfo hit;
    HitTest(client, hit);
    if (IsTextZone(hit.Zone) && !doc.IsOutsideEditScope(hit.Pos.Par)) {
        TField* link = hit.Hyperlinks.empty() ? nullptr : hit.Hyperlinks.front();
        // A cross-reference field counts as a link if it has the hyperlink switch. Note references
        // are passed over here because they show the text of their note further down.
        if (!link)
            for (TField* f : hit.Fields)
                if (f && f->Kind == fkField && f->Type != ftNoteRef && FieldHasHyperlinkSwitch(*f)) {
                    link = f;
                    break;
                }
        if (link) {
            std::string target, location, text;
            if (link->Type == ftHyperlink) {
                ParseHyperlinkField(link->Instruction, target, location, text);
            } else {
                bool hyperlink = false, relative = false;
                ParseRefField(link->Instruction, hyperlink, relative, location);
            }
            // The link's own text wins. Otherwise target "a.htm" with location "top" reads
            // "a.htm#top", a target alone is shown as it is, and a location alone is shown as the
            // text at that bookmark.
            if (text.empty()) {
                if (location.empty()) text = target;
                else if (!target.empty()) text = target + "#" + location;
                else text = BookmarkText(doc, location);
            }
            if (Options.Edit.CtrlClkToFollowHLink) {
                // With Ctrl+Click turned on, a selection anywhere in the document suppresses the
                // hint for links.
                if (HasSelection(doc)) return {};
                if (!text.empty()) text += "\r\rUse Ctrl+Click to follow hyperlink";
            }
            return text;
        }
        TField* reference = hit.NoteReference;
        if (!reference)
            for (TField* f : hit.Fields)
                if (f && f->Kind == fkField && f->Type == ftNoteRef && FieldHasHyperlinkSwitch(*f)) {
                    reference = ResolveNoteRefField(*f, doc);
                    break;
                }
        TFragment range;
        if (reference && reference->NoteText && FindFieldRange(doc, *reference->NoteText, range)) {
            std::u16string text;
            // The length is tested before each paragraph, so a long note is read no further than
            // the paragraph that passes 1024 characters.
            for (int32_t par = range.Start.Par; par <= range.End.Par && text.size() <= 1024; ++par) {
                const int32_t from = par == range.Start.Par ? range.Start.Offset : 0;
                const int32_t to = par == range.End.Par ? range.End.Offset : ParLength(doc, par);
                if (par > range.Start.Par) text += u'\r';
                text += PlainText(doc, par, from, to);
            }
            text = Trimmed(text);
            // The dots come on top of the 1024 characters, and blanks at either end were trimmed
            // before counting.
            if (text.size() > 1024) return WideToUtf8(text.substr(0, 1024)) + "...";
            return WideToUtf8(text);
        }
        return {};
    }
    if (hit.OnPageGap)
        return Options.View.HideWhiteSpace ? "Double-click to show white space" : "Double-click to hide white space";
    return {};
}
