// Wiring menu items to commands and bringing them up to date before a
// menu shows.
#include "app/menus/MenuWiring.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/core/Shell.h"
#include "app/menus/HotKeys.h"
#include "document/model/Doc.h"
#include "document/model/AutoList.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/ParObjectLink.h"
#include "document/undo/Operation.h"
#include "editing/fields/FieldTable.h"
#include "editing/lists/ListNumbering.h"
#include "editing/structure/Hyperlinks.h"
#include "foundation/graphics/PopupMenus.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/FileUtils.h"
#include "foundation/UtilsStartup.h"
#include "foundation/Seams.h"
#include "platform/ui/Menus.h"

namespace pu = platform::ui;

namespace {

bool InRange(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

bool IsOneOf(int32_t id, std::initializer_list<int32_t> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Without a tab, find gives npos and substr returns the whole caption.
std::string WithoutKeyText(const std::string& caption) { return caption.substr(0, caption.find('\t')); }

// The menu item is part of a popup menu (its root belongs to one).
bool InPopupMenu(const pu::MenuItem& item) {
    // Submenus may be nested to any depth, so the climb goes on until an item has no parent; the
    // popup test is made on the owner of that root item.
    const pu::MenuItem* top = &item;
    while (top->Parent()) top = top->Parent();
    return dynamic_cast<const pu::PopupMenu*>(top->Owner()) != nullptr;
}

// Checked in the main menu only: the view toggles of popup menus hide or
// show the thing they sit on, so a check there tells nothing.
bool CheckedInMainMenuOnly(int32_t tag) {
    return IsOneOf(tag, {6000, 6020, 6060, 6065, 6080, 6081, 6100, 6140, 8100, 8101, 8110});
}

// UpdateItem copies the command's checked state to these items in main and popup menus alike. A
// tag in none of its check lists keeps whatever check mark the item already has.
bool ChecksItsState(int32_t tag) {
    return IsOneOf(tag, {290, 825, 828, 875, 3485, 3486, 4534, 4535, 6130, 6131, 6250, 6270, 6280, 6400, 6500,
                         7000, 7200, 7300, 7340, 9320, 9321, 9322}) ||
           InRange(tag, 700, 706) || InRange(tag, 6040, 6042) || InRange(tag, 6120, 6125) ||
           InRange(tag, 6170, 6174) || InRange(tag, 6520, 6528) || InRange(tag, 6560, 6564);
}

// The field's type name; a style or bookmark reference adds what it refers
// to, which tells apart the many such fields of a document.
std::string FieldMenuDescription(const TDoc& doc, const TField& field) {
    // For types other than style and bookmark references, and for a style reference in a document
    // without a style table, the type name alone is returned. With a target of Intro the result is
    // the type name followed by - "Intro".
    std::string description = FieldTypeName(field);
    std::string target;
    if (field.Type == ftStyleRef && doc.Styles) {
        int32_t style = -1;
        bool number = false;
        ParseStyleRefField(*doc.Styles, field.Instruction, style, number, target);
    } else if (field.Type == ftRef) {
        bool hyperlink = false, relative = false;
        ParseRefField(field.Instruction, hyperlink, relative, target);
    } else {
        return description;
    }
    return description + " - \"" + target + "\"";
}

std::string OtherDocName(const TDoc* active) {
    // The first document that is not the active one wins, so the answer is unambiguous only with
    // two documents open, which is the case UpdateItem asks for. The folder is cut off at the last
    // slash.
    for (const TDoc* doc : Shell().Docs())
        if (doc != active) {
            const size_t slash = doc->FileName.find_last_of('/');
            return slash == std::string::npos ? doc->FileName : doc->FileName.substr(slash + 1);
        }
    return {};
}

// The fields of a kind over the selection, or the one at the caret.
std::vector<TField*> FieldsAtCaret(TDoc& doc, uint8_t kind) {
    std::vector<TField*> fields;
    // A selection takes precedence: when it holds no field of the kind the list stays empty, and
    // the caret is not tried. Without a selection the list has one entry at most.
    if (HasSelection(doc)) FieldsInFragment(doc, *doc.Selection, kind, fields);
    else if (TField* f = FieldAt(doc, doc.Caret, nullptr, TFieldTypeSet{}, AnyFieldType, kind)) fields.push_back(f);
    return fields;
}

// A reference with no note text attached counts as a footnote, so it still adds one entry to the
// kinds that captions are built from.
uint8_t NoteKindOfReference(const TField& ref) { return ref.NoteText ? ref.NoteText->NoteKind : uint8_t(nkFootnote); }

// The notes the note commands act on: the note texts the caret or the
// selection is in, else the notes of the references at the caret.
std::vector<TField*> NotesAtCaret(TDoc& doc) {
    std::vector<TField*> notes = FieldsAtCaret(doc, fkNoteText);
    // References are looked at only when no note text was found. Those without a note text are
    // skipped, so there can be fewer notes than references.
    if (notes.empty())
        for (TField* ref : FieldsAtCaret(doc, fkNoteReference))
            if (ref->NoteText) notes.push_back(ref->NoteText);
    return notes;
}

// 0 all footnotes, 1 all endnotes, 2 mixed (and 0 for none).
int32_t NoteMix(const std::vector<uint8_t>& kinds) {
    // The first kind is the candidate and one differing entry makes the result 2: {1, 1} gives 1,
    // {0, 1} gives 2. An empty list gives the same 0 as footnotes, so a caller that must tell them
    // apart has to test for emptiness itself.
    int32_t mix = kinds.empty() ? 0 : kinds.front();
    for (uint8_t k : kinds)
        if (k != mix) return 2;
    return mix;
}

std::string Counted(const std::string& caption, size_t count) { return caption + " (" + std::to_string(count) + ")"; }

// "&Footnote" / "&Footnotes (2)" / "&Footnotes && Endnotes (3)" and the
// same of references.
std::string NoteCaption(const std::vector<uint8_t>& kinds, bool references) {
    // The count is left out for exactly one entry of a single kind. An empty list therefore reads
    // "&Footnotes (0)", and {0, 1, 0} reads "&Footnotes && Endnotes (3)", where the doubled
    // ampersand shows as one.
    const int32_t mix = NoteMix(kinds);
    const std::string suffix = references ? " Reference" : "";
    if (mix == 2)
        return Counted(references ? "&Footnote && Endnote References" : "&Footnotes && Endnotes", kinds.size());
    const std::string one = std::string(mix == 1 ? "&Endnote" : "&Footnote") + suffix;
    return kinds.size() == 1 ? one : Counted(one + "s", kinds.size());
}

size_t SelectedPictureCount(const TDoc& doc) {
    std::vector<TSelectedObject> objects;
    SelectedObjects(doc, &objects);
    // The selection can hold other objects too; the cast to TDocPicture picks out the pictures.
    return size_t(std::count_if(objects.begin(), objects.end(),
                                [](const TSelectedObject& o) { return dynamic_cast<TDocPicture*>(o.Object) != nullptr; }));
}

// The captions and visibility that follow the note references, notes,
// fields and pictures at the caret. False for other tags.
bool UpdateCaretItem(pu::MenuItem& item, TDoc* doc) {
    // Returning true tells UpdateItem that the tag is dealt with, and it then skips its own chain
    // of cases. The enabled state has been set before this call.
    const int32_t tag = item.Command;
    if (InRange(tag, 5055, 5061) || tag == 150224 || tag == 150225) {
        // Both lists stay empty without a document, which hides the items whose visibility is set
        // below and gives the two header captions a count of 0.
        std::vector<uint8_t> refKinds, noteKinds;
        if (doc) {
            for (const TField* ref : FieldsAtCaret(*doc, fkNoteReference)) refKinds.push_back(NoteKindOfReference(*ref));
            for (const TField* note : NotesAtCaret(*doc)) noteKinds.push_back(note->NoteKind);
        }
        // NotesAtCaret falls back to references, so its result can't tell whether the caret is
        // inside a note or on its reference. This separate count can, and 5060 and 5061 depend on
        // it.
        const size_t textsAtCaret = doc ? FieldsAtCaret(*doc, fkNoteText).size() : 0;
        const int32_t notes = NoteMix(noteKinds);
        const bool several = noteKinds.size() > 1;
        switch (tag) {
        case 5055: case 5056:
            // The tag's offset is the note kind: 5055 shows for one footnote reference, 5056 for
            // one endnote reference. With two or more references both are hidden.
            item.SetVisible(refKinds.size() == 1 && refKinds[0] == tag - 5055);
            break;
        case 5057:
            item.SetVisible(!noteKinds.empty() && notes == nkEndnote);
            item.SetCaption(several ? "&Convert to Footnotes" : "&Convert to Footnote");
            break;
        case 5058:
            // The emptiness test matters here, because NoteMix also gives 0 when there are no
            // notes and the item would otherwise show.
            item.SetVisible(!noteKinds.empty() && notes == nkFootnote);
            item.SetCaption(several ? "Co&nvert to Endnotes" : "Co&nvert to Endnote");
            break;
        case 5059: item.SetVisible(notes == 2); break;
        case 5060: case 5061:
            // Shown when the caret or selection is in exactly one note text of the kind given by
            // the offset: 0 for 5060, 1 for 5061. On a mere reference textsAtCaret is 0 and both
            // are hidden.
            item.SetVisible(textsAtCaret == 1 && noteKinds.size() == 1 && noteKinds[0] == tag - 5060);
            break;
        case 150224: item.SetCaption(NoteCaption(refKinds, true)); break;
        default: item.SetCaption(NoteCaption(noteKinds, false)); break;
        }
        return true;
    }
    switch (tag) {
    case 150200: {
        const size_t pictures = doc ? SelectedPictureCount(*doc) : 0;
        item.SetCaption(pictures == 1 ? "Pic&ture" : Counted("Pic&tures", pictures));
        return true;
    }
    case 150210: {
        // The conditional yields a temporary format in both cases, and binding it to a const
        // reference keeps it alive to the end of this block.
        const TParFormat& par = doc ? SelectionStateOf(*doc).SelParFormat : TParFormat{};
        // Both NotSet and 0 mean there is no list to look up. The list is then null, kind becomes
        // 0 and the caption falls to the bulleted wording.
        const TAutoList* list = doc && par[paList] != NotSet && par[paList] != 0 ? ListOfHandle(*doc, par[paList]) : nullptr;
        const int32_t kind = list ? list->Kind() : 0;
        item.SetCaption(kind == 2   ? "Outline &List"
                        : kind == 1 ? "Simple Numbered &List"
                                    : "Simple Bulleted &List");
        return true;
    }
    case 150220: {
        std::vector<TField*> fields = doc ? FieldsAtCaret(*doc, fkField) : std::vector<TField*>{};
        // With no field the caption stays as it was, but the tag still counts as handled. Past
        // this line doc can't be null, since fields are found only in a document.
        if (fields.empty()) return true;
        const std::string name = EscapeMenuCaption(FieldMenuDescription(*doc, *fields.front()));
        // Several fields are named after the first one, followed by their number, as in "&Fields
        // (name) (3)".
        item.SetCaption(fields.size() == 1 ? "&Field (" + name + ")" : Counted("&Fields (" + name + ")", fields.size()));
        return true;
    }
    default: return false;
    }
}

void UpdateItem(pu::MenuItem& item, bool popup) {
    TCommandManager& m = GetCommandManager();
    const int32_t tag = item.Command;
    // A submenu header that carries only its picture's id (150000 on) or
    // names a folder of a generated list runs nothing itself and stays
    // open to the user.
    const bool header = CommandGroupOf(tag) == cgNone && (item.Count() > 0 || (tag >= 150000 && tag < cmFirstParam));
    // A header short-circuits the test, so the manager isn't asked about a tag that belongs to no
    // command group.
    const bool enabled = header || m.IsEnabled(tag);
    item.SetEnabled(enabled);
    const bool keys = Options.Internal.ShowHotKeys;
    if (UpdateCaretItem(item, m.TargetDoc())) return;
    if (ChecksItsState(tag) || InRange(tag, 15650, 15653)) {
        item.SetChecked(m.IsChecked(tag));
    } else if (CheckedInMainMenuOnly(tag)) {
        // In a popup menu the check is cleared, not just left alone, so a mark set earlier doesn't
        // stay.
        item.SetChecked(!popup && m.IsChecked(tag));
    } else if (tag == 3840 || tag == 3860) {
        const bool undo = tag == 3840;
        std::string caption;
        TDoc* doc = m.TargetDoc();
        if (enabled && doc) {
            // UndoIndex points at the operation to undo and the next index at the one to redo:
            // with UndoIndex 4, undo names operation 4 and redo operation 5. If there is no
            // operation at that index, the caption uses the plain word "operation".
            const TOperation* op = OperationAt(*doc, undo ? doc->UndoIndex : doc->UndoIndex + 1);
            const std::string name = op ? OperationName(op->Kind) : "operation";
            caption = std::string(undo ? "&Undo " : "&Redo ") + EscapeMenuCaption(name);
            // The caption was built anew, which drops the key text added when the menu was wired,
            // so it has to be appended again.
            if (keys) caption = CaptionWithHotKey(caption, tag);
        } else {
            caption = undo ? "No operation to undo" : "No operation to redo";
        }
        item.SetCaption(caption);
    } else if (InRange(tag, 1000, 1099)) {
        // The format a new document takes by default, in popup menus only.
        item.SetDefault(popup && tag == 1000 + Options.NewDoc_Index);
    } else if (tag == 5200) {
        item.SetDefault(true);
    } else if (tag == 15000) {
        TDoc* doc = m.TargetDoc();
        std::vector<TSelectedObject> objects;
        item.SetDefault(popup && enabled && doc && SelectedObjects(*doc, &objects));
    } else if (IsMenuMarkerTag(tag)) {
        // Markers only hold a place in the menu and are kept out of sight.
        // RemoveRedundantSeparators relies on this when it looks past them.
        item.SetVisible(false);
    } else if (tag == 811) {
        const auto& language = CommandDialogs().SpellcheckLanguageName;
        item.SetCaption(NoSpellcheckerCaption(language ? language() : std::string()));
    } else if (tag == 814) {
        const auto& ignored = CommandDialogs().HasIgnoredWords;
        // The callback may be unset, and the item is then hidden.
        item.SetVisible(ignored && ignored());
    } else if (IsOneOf(tag, {349, 350, 150315, 150320})) {
        item.SetVisible(!OptionsHolder().InsertPictureFiles.Items.empty());
    } else if (tag == 880) {
        item.SetVisible(enabled);
    } else if (tag == 6220) {
        item.SetVisible(!(m.Flags & cfOtherToolbarPopup));
    } else if (tag == 150325) {
        item.SetVisible(!(m.Flags & cfOtherToolbarPopup));
    } else if (tag == 150330) {
        // This tag takes its visibility from command 880 instead of its own state. Several tags
        // below do the same with other commands, so a group disappears together with the commands
        // it stands for.
        item.SetVisible(m.IsEnabled(880));
    } else if (InRange(tag, 15050, 15057)) {
        item.SetVisible(enabled);
    } else if (tag == 150205) {
        item.SetVisible(m.IsEnabled(15050));
    } else if (tag == 150215) {
        item.SetVisible(m.IsEnabled(9340) || m.IsEnabled(9341));
    } else if (tag == 150310 || tag == 150311) {
        item.SetVisible(m.IsEnabled(15650));
    } else if (tag == 4510 || tag == 4511) {
        const TDoc* doc = m.TargetDoc();
        item.SetVisible(doc && !doc->Bookmarks.empty());
    } else if (tag == 9361) {
        TDoc* doc = m.TargetDoc();
        item.SetVisible(enabled);
        if (enabled && doc)
            item.SetCaption("Select List Le&vel " +
                            std::to_string(SelectionStateOf(*doc).SelParFormat[paListLevel] + 1));
    } else if (tag == 150222) {
        TDoc* doc = m.TargetDoc();
        const size_t links = doc ? SelectedHyperlinks(*doc).size() : 0;
        // Any count other than one takes the plural form, so no links reads "&Hyperlinks (0)".
        item.SetCaption(links == 1 ? "&Hyperlink" : "&Hyperlinks (" + std::to_string(links) + ")");
    } else if (tag == cmWindowSideBySide) {
        TDoc* active = Shell().ActiveDoc();
        std::string caption;
        // The partner can be named only when exactly two documents are open; with any other number
        // the caption ends in dots. While the mode is on, the item offers to close it whatever the
        // number.
        if (Shell().SideBySideOn()) caption = "Close Side by Side";
        else if (Shell().Docs().size() == 2)
            caption = "View Side by Side With \"" + EscapeMenuCaption(OtherDocName(active)) + "\"";
        else caption = "View Side by Side With ...";
        item.SetCaption(keys ? CaptionWithHotKey(caption, tag) : caption);
    } else if (tag == cmToolsInstallPortable) {
        // a portable copy installs onto the PC, an installed one onto a removable drive
        item.SetCaption(CaptionWithHotKey(IsPortableCopyRunning() ? "Install to PC..." : "Install to Removable Drive...", tag));
    }
}

void UpdateTree(pu::MenuItem& parent, bool popup) {
    for (int i = 0; i < parent.Count(); ++i) {
        pu::MenuItem* item = parent.Items(i);
        // Submenus are updated before their header. An item with command 0 is left untouched
        // itself, but its submenu is still visited.
        if (item->Count() > 0) UpdateTree(*item, popup);
        if (item->Command != 0) UpdateItem(*item, popup);
    }
}

// While this is empty no command has a picture, and ImagesOfTree sets a null list.
TMenuImageSource g_menuImages;

// With on false each command item gets a null list and index -1, which removes its picture. With
// missingOnly, items that already have a picture keep it, so a refresh before showing only fills
// gaps.
void ImagesOfTree(pu::MenuItem& parent, bool on, bool missingOnly = false) {
    for (int i = 0; i < parent.Count(); ++i) {
        pu::MenuItem* item = parent.Items(i);
        if (item->Count() > 0) ImagesOfTree(*item, on, missingOnly);
        // This test comes after the recursion, so skipping a header doesn't skip its submenu.
        if (item->Command == 0 || item->IsSeparator() || (missingOnly && item->HasImage())) continue;
        int index = -1;
        const platform::ImageList* list = on && g_menuImages ? g_menuImages(item->Command, index) : nullptr;
        item->SetImage(list, index);
    }
}

void WireTree(pu::MenuItem& parent) {
    for (int i = parent.Count(); i-- > 0;) {
        pu::MenuItem* item = parent.Items(i);
        if (item->Count() > 0) WireTree(*item);
        const int32_t tag = item->Command;
        if (tag == 0) continue;
        // A handler set earlier is kept. The lambda captures nothing and reads the command from
        // the sender at click time, so a later change of the item's command takes effect without
        // wiring again.
        if (!item->OnClick) item->OnClick = [](pu::Component* sender) {
            if (auto* clicked = dynamic_cast<pu::MenuItem*>(sender)) MenuItemClick(*clicked);
        };
        // Removing the old key text first makes it possible to wire a menu repeatedly: the key is
        // replaced, not added a second time. It also clears the key text when ShowHotKeys is off.
        std::string caption = WithoutKeyText(item->Caption());
        if (Options.Internal.ShowHotKeys && !InRange(tag, cmWindowActivate1, cmWindowActivate9))
            caption = CaptionWithHotKey(caption, tag);
        item->SetCaption(caption);
    }
}

} // namespace

bool IsMenuMarkerTag(int32_t tag) { return IsOneOf(tag, {1250, 1251, 1300, 1301, 90300, 90301}); }

std::string CaptionWithHotKey(const std::string& caption, int32_t command) {
    const std::vector<THotKey> keys = GetHotKeyManager().GetKeysForCommand(command);
    if (keys.empty()) return caption;
    return caption + "\t" + THotKeyManager::HotKeyToText(keys.front());
}

void WireMenu(pu::MenuItem* root) {
    if (!root) return;
    WireTree(*root);
    ImagesOfTree(*root, true);
}

TMenuImageSource SetMenuImageSource(TMenuImageSource source) {
    // The old source is moved out before the new one is stored, so the caller can put it back
    // later by passing the returned value in.
    TMenuImageSource previous = std::move(g_menuImages);
    g_menuImages = std::move(source);
    return previous;
}

void SetMenuImages(pu::MenuItem* root, bool on) {
    if (root) ImagesOfTree(*root, on);
}

// The toolbars give the menus their pictures.
DECLARE_SEAM("SetMenuImageSource", g_menuImages);

void UpdateMenu(pu::MenuItem* root, bool popup) {
    if (!root) return;
    // The order matters: captions change in UpdateTree, and accelerators can be compared only once
    // they are final.
    UpdateTree(*root, popup);
    // Items made or changed since the menu was wired get their pictures too.
    ImagesOfTree(*root, true, true);
    // The loop runs from the last item down to index 1, so the first item is not adjusted and
    // keeps its letter; a later item that clashes gives way. Only the root's direct items are
    // treated, not those of submenus.
    for (int i = root->Count(); i-- > 1;) AssignUniqueAccelerator(*root->Items(i));
}

namespace {

// The upper-cased letter after the first single "&", or 0.
char AcceleratorOf(const std::string& caption) {
    // The bound leaves a character to read after the ampersand, so one at the very end is ignored.
    // "Cu&t" gives T, and "A && &B" skips the doubled pair and gives B.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return char(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

} // namespace

void AssignUniqueAccelerator(pu::MenuItem& item) {
    const pu::MenuItem* parent = item.Parent();
    const char own = AcceleratorOf(item.Caption());
    // An item without an accelerator isn't given one; only an existing letter that clashes is
    // replaced.
    if (!parent || !own) return;
    std::string used;
    // Hidden siblings count as well, so a letter stays taken while its item is invisible.
    for (int i = 0; i < parent->Count(); ++i)
        if (parent->Items(i) != &item)
            if (const char a = AcceleratorOf(parent->Items(i)->Caption())) used += a;
    if (used.find(own) == std::string::npos) return;
    const std::string caption = item.Caption();
    // The caption is rebuilt without its single ampersands while doubled ones are kept whole:
    // "&Save && Close" becomes "Save && Close".
    std::string plain;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            plain += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            plain += "&&";
            ++i;
        }
    }
    // When there is no tab, find gives npos and the minimum falls back to the full length. The
    // limit keeps the accelerator out of the key text.
    const size_t end = std::min(plain.find('\t'), plain.size());
    for (size_t i = 0; i < end; ++i) {
        if (plain[i] == '&') {
            ++i;  // a literal ampersand
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(plain[i]);
        // The limit to ASCII keeps the ampersand from landing inside a multi-byte character.
        // Letters in used are upper case, so the candidate is raised before comparing: for "&Copy"
        // with C taken and O free, the result is "C&opy".
        if (c < 0x80 && std::isalnum(c) && used.find(char(std::toupper(c))) == std::string::npos) {
            plain.insert(i, "&");
            break;
        }
    }
    // If the search found no free character, this stores the caption without any accelerator.
    item.SetCaption(plain);
}

void MenuItemClick(pu::MenuItem& item) {
    TCommandManager& m = GetCommandManager();
    // The answer is kept in a local, so the item isn't read again after the command has run, when
    // the menu may have been rebuilt.
    const bool popup = InPopupMenu(item);
    if (popup) m.Flags |= cfFromPopupMenu;
    m.Execute(item.Command);
    if (popup) m.Flags &= ~uint32_t(cfFromPopupMenu);
}

void RemoveRedundantSeparators(pu::MenuItem* item) {
    if (!item) return;
    // Only hidden markers are disregarded. A hidden ordinary item still counts as a neighbour, so
    // a separator beside it can stay.
    auto counts = [](const pu::MenuItem* i) { return i->Visible() || !IsMenuMarkerTag(i->Command); };
    // Going backwards keeps the indexes of the items still to be visited valid after a Delete.
    for (int i = item->Count(); i-- > 0;) {
        pu::MenuItem* sep = item->Items(i);
        if (!sep->IsSeparator()) continue;
        const pu::MenuItem* before = nullptr;
        for (int k = i - 1; k >= 0 && !before; --k)
            if (counts(item->Items(k))) before = item->Items(k);
        bool after = false;
        for (int k = i + 1; k < item->Count() && !after; ++k) after = counts(item->Items(k));
        // In A, separator, separator, B the second separator goes because its neighbour before is
        // a separator, and the first then stands between A and B and stays. In A, separator,
        // separator the last goes first, which leaves the other with nothing after it, so it goes
        // too.
        if (!before || !after || before->IsSeparator()) item->Delete(i);
    }
}
