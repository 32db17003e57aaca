/*
 * Runs the windows for managing, editing and choosing from address books, for entering one address
 * and for importing addresses from CSV. Each window is wrapped in a function that builds the form,
 * calls its test hook, shows it modally and takes the result from the form's fields after OK. The
 * book window serves as editor and as chooser, and works on entries in memory; EditAddressBook
 * writes them back. List changes follow one path: alter the entries, normalise, clear the list
 * box, refresh. The last book, address and CSV layout are remembered in the options.
 */
#include "services/envelopes/AddressBookDialogs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/OptionalMessages.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileOps.h"
#include "platform/system/Desktop.h"
#include "platform/system/Shell.h"
#include "platform/text/Unicode.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

namespace {

// Called after a form is built and before it is shown; an empty hook is skipped.
TAddressBookShownHooks g_hooks;
// True while the Address Books window is up. TEditAddrBookFrm reads it in its constructor to leave
// out the button that would open that window a second time.
bool g_manageOpen = false;

// These texts stand in a list as ordinary items when there is nothing to show. Code that maps an
// item index to a book or an entry must therefore check it against the vector, not against the
// item count.
constexpr char kNoBooks[] = "(No Address Books available)";
constexpr char kNoAddresses[] = "(No Addresses in this Address Book)";
constexpr uint8_t kDeleteAddressesMessage = 21;

Button* MakeButton(Component* owner, Control* parent, const char* text, int x, int y, int w = 100) {
    auto* b = Place<Button>(owner, parent, x, y, w, 25);
    b->SetText(text);
    return b;
}

void AddLabel(Component* owner, Control* parent, const char* text, int x, int y, int w = 200) {
    Place<Label>(owner, parent, x, y, w, 16)->SetText(text);
}

// The address in the memo's form (lines joined by "\n") and back.
std::string MemoText(const std::string& address) {
    std::string s = address;
    for (size_t at; (at = s.find("\r\n")) != std::string::npos;) s.replace(at, 2, "\n");
    return s;
}

// Compares whole paths without regard to case and trailing slashes, so it serves for book files as
// well as folders. AddressBookFolder() ends in "/" while parent_path() does not, and the two must
// still match.
bool SameFolder(const std::string& a, const std::string& b) {
    auto norm = [](std::string s) {
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    };
    return platform::SameTextNoCaseUtf8(norm(a), norm(b));
}

// Sorts by the name the user sees, not by path, so books from subfolders mix with the others. The
// list boxes are filled in this same order, which lets an item index be used as an index into
// Books.
void SortBooks(std::vector<std::string>& books) {
    std::sort(books.begin(), books.end(), [](const std::string& a, const std::string& b) {
        return platform::CompareTextUtf8(AddressBookDisplayName(a), AddressBookDisplayName(b), true) < 0;
    });
}

}  // namespace

// Joins the memo's lines with CR LF for storage. {"A", "", "B"} becomes "A", a line of one space,
// and "B"; {"A", ""} becomes just "A".
std::string AddressFromMemoLines(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // An empty line ends an entry in the book file, so one inside the address is stored as a
        // space. The last line is left empty and its line break is trimmed below.
        if (line.empty() && i + 1 < lines.size()) line = " ";
        if (i) out += "\r\n";
        out += line;
    }
    while (out.size() >= 2 && out.substr(out.size() - 2) == "\r\n") out.resize(out.size() - 2);
    return out;
}

// ---- Address Books -------------------------------------------------------------------------

TManageAddrBookFrm::TManageAddrBookFrm(Component* owner) : TFormEx(owner) {
    Name = "ManageAddrBookFrm";
    SetText("Address Books");
    SetPosition(poScreenCenter);
    SetBorderStyle(bsDialog);
    SetHelpContext(36500);
    AddLabel(this, this, "&Address Books:", 8, 8);
    AvailLstBx = Place<ListBox>(this, this, 8, 26, 260, 200);
    AvailLstBx->OnDblClick = [this](Component*) { EditBtnClick(); };
    AddLabel(this, this, "Folder:", 8, 236);
    FldrEdt = Place<Edit>(this, this, 8, 254, 260, 21);
    FldrEdt->SetReadOnly(true);
    FldrEdt->SetColor(ResolveColor(clBtnFace));
    ViewBtn = MakeButton(this, this, "&View...", 278, 251);
    ViewBtn->OnClick = [this](Component*) { ViewBtnClick(); };
    NewBtn = MakeButton(this, this, "&New...", 278, 26);
    NewBtn->OnClick = [this](Component*) { NewBtnClick(); };
    EditBtn = MakeButton(this, this, "&Edit...", 278, 58);
    EditBtn->OnClick = [this](Component*) { EditBtnClick(); };
    DelBtn = MakeButton(this, this, "&Delete", 278, 90);
    DelBtn->OnClick = [this](Component*) { DelBtnClick(); };
    CloseBtn = MakeButton(this, this, "Close", 278, 201);
    CloseBtn->SetCancel(true);
    CloseBtn->SetModalResult(kModalCancel);
    // The folder is scanned again when the window becomes active, so books changed meanwhile in
    // another program show up.
    OnActivate = [this](Component*) { Refresh(); };
    SetClientSize(386, 286);
    ScaleToDpi();
    Refresh();
}

// Rebuilds the list from the folder and tries to keep the selection by name, since indexes shift
// when books come and go.
void TManageAddrBookFrm::Refresh() {
    const std::string folder = AddressBookFolder();
    FldrEdt->SetText(folder);
    FldrEdt->SetHint(folder);
    std::error_code ec;
    // The result is not checked: when the folder cannot be made, the scan finds no books and the
    // placeholder is shown.
    std::filesystem::create_directory(folder, ec);
    // Must be read before ClearItems, which removes the item it names.
    const std::string selected = AvailLstBx->ItemIndex() >= 0 ? AvailLstBx->Item(AvailLstBx->ItemIndex()) : "";
    Books = FindAddressBooks();
    SortBooks(Books);
    AvailLstBx->ClearItems();
    for (const std::string& b : Books) AvailLstBx->AddItem(AddressBookDisplayName(b));
    if (Books.empty()) AvailLstBx->AddItem(kNoBooks);
    // -1 while just the placeholder is listed, so the Edit and Delete handlers, which test the
    // index, return at once.
    int select = Books.empty() ? -1 : 0;
    for (int i = 0; i < int(Books.size()); ++i)
        if (AvailLstBx->Item(i) == selected) select = i;
    AvailLstBx->SetItemIndex(select);
    AvailLstBx->SetEnabled(!Books.empty());
    EditBtn->SetEnabled(!Books.empty());
    DelBtn->SetEnabled(!Books.empty());
}

void TManageAddrBookFrm::ViewBtnClick() {
    std::error_code ec;
    std::filesystem::create_directories(AddressBookFolder(), ec);
    platform::OpenWithDesktop(AddressBookFolder());
}

// Asks for a file name until the file lies directly in the books' folder or the user cancels. A
// file chosen elsewhere, or in a subfolder, is refused and its name is offered again.
void TManageAddrBookFrm::NewBtnClick() {
    const std::string folder = AddressBookFolder();
    std::string name = NewAddressBookFileName();
    for (;;) {
        SaveDialog dialog(nullptr);
        dialog.Title = "Create New Address Book";
        dialog.Filter = "Text Files (*.txt)|*.txt";
        dialog.Options |= ofPathMustExist;
        dialog.InitialDir = folder;
        dialog.FileName = name;
        if (!dialog.Execute()) return;
        std::filesystem::path chosen(dialog.FileName);
        // FindAddressBooks looks for "*.txt" and would not list a book with another extension:
        // "Family.doc" becomes "Family.txt".
        chosen.replace_extension(".txt");
        if (!SameFolder(chosen.parent_path().string(), folder)) {
            ShowInfo("All Address Books should be saved to their assigned folder:\r\"" + folder + "\"");
            name = chosen.filename().string();
            continue;
        }
        std::string error;
        // An existing book is left untouched and merely selected below; just a new one is created,
        // as an empty file.
        if (!std::filesystem::exists(chosen) && !platform::WriteFileAtomically(chosen.string(), "").Ok) {
            ShowError("Cannot create the address book \"" + chosen.string() + "\".");
            return;
        }
        // Books must be read again before the new file can be found in it.
        Refresh();
        for (int i = 0; i < int(Books.size()); ++i)
            if (SameFolder(Books[size_t(i)], chosen.string())) AvailLstBx->SetItemIndex(i);
        return;
    }
}

void TManageAddrBookFrm::EditBtnClick() {
    const int i = AvailLstBx->ItemIndex();
    if (i < 0 || i >= int(Books.size())) return;
    // The file may have been rewritten or not; the list is refreshed either way.
    EditAddressBook(Books[size_t(i)]);
    Refresh();
}

void TManageAddrBookFrm::DelBtnClick() {
    const int i = AvailLstBx->ItemIndex();
    if (i < 0 || i >= int(Books.size())) return;
    if (ShowMessageBox("Are you sure that you want to delete the selected Address Book?", mkConfirmation,
                       mbYes | mbNo) != mrYes)
        return;
    std::string error;
    if (!platform::MoveToTrash(Books[size_t(i)], &error)) {
        ShowError("The address book could not be moved to the trash.\r\r" + error);
        return;
    }
    Refresh();
    // Refresh falls back to the first book because the deleted name is gone. This selects the book
    // that moved into its place instead, or the last one: deleting index 4 of 5 leaves 4 books and
    // selects index 3.
    AvailLstBx->SetItemIndex(Books.empty() ? -1 : std::min(i, int(Books.size()) - 1));
}

void ShowAddressBooksDialog() {
    TManageAddrBookFrm form(nullptr);
    // Set before the hook and ShowModal, so that an editor opened from within this window already
    // sees it.
    g_manageOpen = true;
    if (g_hooks.Manage) g_hooks.Manage(form);
    form.ShowModal();
    g_manageOpen = false;
}

bool AddressBooksDialogOpen() { return g_manageOpen; }

// Returns true just when books exist at the time of the call. After the offer it returns false
// even if the user has made a book in the window, so the caller does not go on with its command.
bool CheckAddressBooksExist() {
    if (!FindAddressBooks().empty()) return true;
    if (ShowMessageBox("No address books are currently available.\rCreating Address Books is easy with the Address "
                       "Book Editor.\rWould you like to launch the Address Book Editor right now?",
                       mkConfirmation, mbYes | mbNo) == mrYes)
        ShowAddressBooksDialog();
    return false;
}

// ---- The editor and chooser ----------------------------------------------------------------

TEditAddrBookFrm::TEditAddrBookFrm(Component* owner, bool chooser, bool multiSelect, const std::string& book,
                                   const std::string& excluded)
    : TStdDlgForm(owner), Chooser(chooser), MultiSelect(chooser && multiSelect), Book(book), Excluded(excluded) {
    // The two uses share the address list and the memo. The chooser adds the book combo and may
    // select several entries; the editor adds the New, Modify, Delete and Import buttons and has
    // MultiSelect off whatever was passed. Members of the other use stay null, which is why
    // RefreshAddressList tests the buttons first.
    Name = "EditAddrBookFrm";
    SetPosition(poScreenCenter);
    SetHelpContext(36500);
    SetText(!chooser ? "Edit Address Book - " + AddressBookDisplayName(book)
                     : MultiSelect ? "Choose Addresses" : "Choose Address From Address Book");
    int top = 8;
    if (chooser) {
        AddLabel(this, this, "Address &Book:", 8, top);
        BookCmbBx = new ComboBox(this, csDropDownList);
        BookCmbBx->SetParent(this);
        BookCmbBx->SetBounds(8, top + 18, 420, 21);
        BookCmbBx->OnChange = [this](Component*) {
            // FillBookCombo sets the index itself and reads the book at its end; without this test
            // a change event could read it in between.
            if (updating_) return;
            const int i = BookCmbBx->ItemIndex();
            Book = i >= 0 && i < int(Books.size()) ? Books[size_t(i)] : "";
            ReadCurrentBook();
        };
        top += 50;
    }
    AddLabel(this, this, "&Addresses:", 8, top);
    AddLabel(this, this, "&Selected Address:", 220, top);
    const int listHeight = MultiSelect ? 200 : 232;
    AddrLstBx = Place<ListBox>(this, this, 8, top + 18, 200, listHeight);
    AddrLstBx->SetMultiSelect(MultiSelect);
    // A click changes which address the memo shows and which buttons are enabled, so the whole
    // refresh runs; its own changes to the selection are kept out by updating_.
    AddrLstBx->OnClick = [this](Component*) {
        if (!updating_) RefreshAddressList();
    };
    // In the chooser a double click counts as OK, but not on an empty list, where the placeholder
    // is no entry.
    AddrLstBx->OnDblClick = [this](Component*) {
        if (Chooser) {
            if (!SelectedEntries().empty()) SetModalResult(kModalOk);
        } else {
            EditBtnClick();
        }
    };
    AddrLstBx->OnKeyDown = [this](Component*, uint16_t& key, ShiftState shift) {
        // Ctrl+A works in the multiple chooser alone. SetSelected is followed by a refresh of our
        // own, to bring the memo and buttons into line with the new selection.
        if (MultiSelect && key == 'A' && (shift & ssCtrl)) {
            for (int i = 0; i < int(Entries.size()); ++i) AddrLstBx->SetSelected(i, true);
            RefreshAddressList();
            key = 0;
        }
    };
    AddrMemo = Place<Memo>(this, this, 220, top + 18, 208, chooser ? listHeight : 120);
    AddrMemo->SetReadOnly(true);
    if (MultiSelect) {
        HintLbl = Place<Label>(this, this, 8, top + 24 + listHeight, 420, 32);
        HintLbl->SetWordWrap(true);
        HintLbl->SetText("Hold Ctrl then click addresses to make multiple selections. Press Ctrl+A to select all addresses.");
    }
    if (!chooser) {
        NewBtn = MakeButton(this, this, "&New...", 220, top + 146, 100);
        NewBtn->OnClick = [this](Component*) { NewBtnClick(); };
        EditBtn = MakeButton(this, this, "&Modify...", 328, top + 146, 100);
        EditBtn->OnClick = [this](Component*) { EditBtnClick(); };
        DelBtn = MakeButton(this, this, "&Delete", 220, top + 178, 100);
        DelBtn->OnClick = [this](Component*) { DelBtnClick(); };
        AddBtn = MakeButton(this, this, "Import Addresses \xE2\x96\xBE", 328, top + 178, 100);
        AddMenu = new PopupMenu(this);
        auto* fromBook = new MenuItem(AddMenu);
        fromBook->SetCaption("From another &Velmoria Address Book...");
        fromBook->OnClick = [this](Component*) { ImportFromBook(); };
        AddMenu->Items()->Add(fromBook);
        auto* fromCsv = new MenuItem(AddMenu);
        fromCsv->SetCaption("From a CSV file...");
        fromCsv->OnClick = [this](Component*) { ImportFromCsv(); };
        AddMenu->Items()->Add(fromCsv);
        AddBtn->OnClick = [this](Component*) {
            const platform::Point p = AddBtn->ClientToScreen({0, AddBtn->Height()});
            AddMenu->Popup(p.x, p.y);
        };
    }
    if (!g_manageOpen) {
        EditMailListBtn = MakeButton(this, this, "&Manage Address Books...", 8, top + 250 + (MultiSelect ? 32 : 0), 170);
        EditMailListBtn->OnClick = [this](Component*) { ManageBooksClick(); };
    }
    SetClientSize(436, top + 290 + (MultiSelect ? 32 : 0));
    ScaleToDpi();
    // The dialog buttons have to exist before the first read below, because RefreshAddressList
    // enables or disables OK according to the entries.
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();

    if (chooser) FillBookCombo();
    else ReadCurrentBook();
    // The last address may come from another book or be gone by now; SelectTitle then leaves the
    // first entry selected.
    const std::string last = Options.Internal.Envelopes.LastAddr;
    if (chooser && !last.empty()) SelectTitle(last);
}

// Scans the folder, leaves out the excluded book, and selects again the book that was selected
// before. If that one is gone the first book is taken, and with no books Book becomes empty. It
// ends by reading whichever book was settled on.
void TEditAddrBookFrm::FillBookCombo() {
    updating_ = true;
    // On the first call the combo has no items, so the name comes from Book, the book given to the
    // constructor.
    const std::string selected = BookCmbBx->ItemIndex() >= 0 ? BookCmbBx->Item(BookCmbBx->ItemIndex())
                                                             : AddressBookDisplayName(Book);
    Books.clear();
    for (const std::string& b : FindAddressBooks())
        if (Excluded.empty() || !SameFolder(b, Excluded)) Books.push_back(b);
    SortBooks(Books);
    BookCmbBx->ClearItems();
    for (const std::string& b : Books) BookCmbBx->AddItem(AddressBookDisplayName(b));
    if (Books.empty()) {
        BookCmbBx->AddItem(kNoBooks);
        BookCmbBx->SetItemIndex(0);
        BookCmbBx->SetEnabled(false);
        Book.clear();
    } else {
        int select = 0;
        for (int i = 0; i < int(Books.size()); ++i)
            if (AddressBookDisplayName(Books[size_t(i)]) == selected) select = i;
        BookCmbBx->SetEnabled(true);
        BookCmbBx->SetItemIndex(select);
        Book = Books[size_t(select)];
    }
    // Cleared before the read, which runs its own refresh with updating_ set.
    updating_ = false;
    ReadCurrentBook();
}

// Replaces the entries and the report together, so that ReadReport describes the book now in
// Entries. An empty Book gives an empty list and no error.
void TEditAddrBookFrm::ReadCurrentBook() {
    Entries.clear();
    ReadReport = {};
    if (!Book.empty()) {
        ReadReport = ReadAddressBook(Book, Entries);
        if (ReadReport.Failed) ShowError("Cannot read the address book \"" + Book + "\".\r\r" + ReadReport.Error);
    }
    // Without this a new book with as many entries as the old one would take the in-place branch
    // of RefreshAddressList and inherit the old selection.
    AddrLstBx->ClearItems();
    RefreshAddressList();
}

// Returns indexes into Entries in ascending order; DelBtnClick depends on that order. The
// placeholder is never among them, because an empty Entries returns first.
std::vector<int> TEditAddrBookFrm::SelectedEntries() const {
    std::vector<int> out;
    if (Entries.empty()) return out;
    if (!MultiSelect) {
        const int i = AddrLstBx->ItemIndex();
        if (i >= 0 && i < int(Entries.size())) out.push_back(i);
        return out;
    }
    for (int i = 0; i < int(Entries.size()); ++i)
        if (AddrLstBx->Selected(i)) out.push_back(i);
    return out;
}

// Brings the list box, memo and buttons into line with Entries. Call it after each change of the
// entries or the selection; if the entries were reordered, clear the list box first.
void TEditAddrBookFrm::RefreshAddressList() {
    updating_ = true;
    const bool empty = Entries.empty();
    if (empty) {
        AddrLstBx->ClearItems();
        AddrLstBx->AddItem(Chooser && Books.empty() ? kNoBooks : kNoAddresses);
        AddrLstBx->SetItemIndex(-1);
    } else if (AddrLstBx->ItemCount() == int(Entries.size())) {
        // With an unchanged count the titles are set in place, which keeps the selection. This is
        // the path taken on a click.
        for (int i = 0; i < int(Entries.size()); ++i) AddrLstBx->SetItem(i, Entries[size_t(i)].Title);
    } else {
        AddrLstBx->ClearItems();
        for (const TEnvAddress& e : Entries) AddrLstBx->AddItem(e.Title);
    }
    if (!empty) {
        // A filled list has at least one entry selected: the first when there was no index, and in
        // a multiple list the current item when clicks have cleared the selection.
        if (AddrLstBx->ItemIndex() < 0 || AddrLstBx->ItemIndex() >= int(Entries.size())) AddrLstBx->SetItemIndex(0);
        if (MultiSelect && AddrLstBx->SelCount() == 0) AddrLstBx->SetSelected(AddrLstBx->ItemIndex(), true);
    }
    AddrLstBx->SetEnabled(!empty);
    const std::vector<int> selected = SelectedEntries();
    // The memo shows an address just when it is clear which one is meant. With three entries
    // selected it is empty and disabled.
    const bool one = !empty && (!MultiSelect || selected.size() == 1);
    const int shown = !MultiSelect ? AddrLstBx->ItemIndex() : selected.empty() ? -1 : selected[0];
    AddrMemo->SetText(one && shown >= 0 ? MemoText(Entries[size_t(shown)].Address) : "");
    AddrMemo->SetEnabled(one);
    if (EditBtn) EditBtn->SetEnabled(one);
    if (DelBtn) DelBtn->SetEnabled(!empty);
    if (Chooser && Buttons && Buttons->ButtonsByKind[dbkOK]) Buttons->ButtonsByKind[dbkOK]->SetEnabled(!empty);
    updating_ = false;
}

// Looks for the exact title and takes the first match. When there is none, the selection stays as
// it was and the refresh still runs.
void TEditAddrBookFrm::SelectTitle(const std::string& title) {
    for (int i = 0; i < int(Entries.size()); ++i) {
        if (Entries[size_t(i)].Title != title) continue;
        updating_ = true;
        // Multiple selection is kept item by item, so the others have to be cleared along with
        // setting this one.
        if (MultiSelect)
            for (int k = 0; k < int(Entries.size()); ++k) AddrLstBx->SetSelected(k, k == i);
        AddrLstBx->SetItemIndex(i);
        updating_ = false;
        break;
    }
    RefreshAddressList();
}

// The new address goes into Entries alone; the book file changes when the editor is closed with
// OK. If the title is taken by another address, NormaliseAddressList numbers it, so the entry is
// searched for afterwards rather than assumed to be at the end.
void TEditAddrBookFrm::NewBtnClick() {
    std::string title, address;
    if (!ExecuteEditAddress(title, address, nullptr, false)) return;
    Entries.push_back({title, address});
    NormaliseAddressList(Entries);
    // Normalising may reorder the entries or drop a repeat, so the old item index no longer means
    // the same entry.
    AddrLstBx->ClearItems();
    RefreshAddressList();
    // A numbered title is found by its address.
    for (const TEnvAddress& e : Entries)
        if (platform::SameTextNoCaseUtf8(e.Address, address) &&
            (e.Title == title || e.Title.rfind(title + " (", 0) == 0)) {
            SelectTitle(e.Title);
            break;
        }
}

void TEditAddrBookFrm::EditBtnClick() {
    // This handler also serves the double click on the list, and does nothing while Ctrl or Shift
    // is held.
    if (platform::HeldKeysAndButtons() & (platform::kKeyControl | platform::kKeyShift)) return;
    const std::vector<int> selected = SelectedEntries();
    if (selected.size() != 1) return;
    TEnvAddress& e = Entries[size_t(selected[0])];
    // The dialog works on copies, so the entry is untouched when it is cancelled.
    std::string title = e.Title, address = e.Address;
    if (!ExecuteEditAddress(title, address, nullptr, false)) return;
    e = {title, address};
    NormaliseAddressList(Entries);
    AddrLstBx->ClearItems();
    RefreshAddressList();
    SelectTitle(title);
}

void TEditAddrBookFrm::DelBtnClick() {
    const std::vector<int> selected = SelectedEntries();
    if (selected.empty()) return;
    if (ShowOptionalMessage("Are you sure that you want to delete the selected address(es)?", mkConfirmation,
                            kDeleteAddressesMessage) != mrYes)
        return;
    // Erases from the highest index down. Going up, erasing 1 would shift the entry at 3 to 2, and
    // the next erase would hit the wrong one.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) Entries.erase(Entries.begin() + *it);
    AddrLstBx->ClearItems();
    RefreshAddressList();
    // Selects the entry that moved up into the freed place, or the last one: after deleting index
    // 4 of 5, min(4, 3) gives 3.
    if (!Entries.empty()) SelectTitle(Entries[size_t(std::min(selected.back(), int(Entries.size()) - 1))].Title);
}

void TEditAddrBookFrm::ImportFromBook() {
    std::vector<std::string> books = FindAddressBooks();
    // The book being edited is taken out, as importing it into itself would add just repeats.
    books.erase(std::remove_if(books.begin(), books.end(), [this](const std::string& b) { return SameFolder(b, Book); }),
                books.end());
    if (books.empty()) {
        ShowInfo("Sorry but no other Velmoria Address Book is available. Note that you can only import addresses "
                 "from proprietary Velmoria Address Books.");
        return;
    }
    TEnvAddressList chosen;
    // The same form opens a second time as a multiple chooser, with this book excluded from its
    // combo.
    if (!ChooseAddresses(Book, chosen, true)) return;
    // Appended behind the present entries, so on a clash of titles the imported one gets the
    // number.
    Entries.insert(Entries.end(), chosen.begin(), chosen.end());
    NormaliseAddressList(Entries);
    AddrLstBx->ClearItems();
    RefreshAddressList();
}

void TEditAddrBookFrm::ImportFromCsv() {
    OpenDialog dialog(nullptr);
    dialog.Title = "Open CSV File";
    dialog.Filter = "Comma Separated Values Files (*.csv)|*.csv";
    dialog.DefaultExt = "csv";
    dialog.Options |= ofPathMustExist | ofFileMustExist;
    if (!dialog.Execute()) return;
    TEnvAddressList imported;
    if (!ImportAddressesFromCSV(dialog.FileName, imported) || imported.empty()) return;
    Entries.insert(Entries.end(), imported.begin(), imported.end());
    NormaliseAddressList(Entries);
    AddrLstBx->ClearItems();
    RefreshAddressList();
    // Counts the addresses taken from the file. Those that repeat an entry already in the book
    // were dropped by NormaliseAddressList, so the list may have grown by less.
    ShowInfo("Imported " + std::to_string(imported.size()) + " address(es).");
}

void TEditAddrBookFrm::ManageBooksClick() {
    ShowAddressBooksDialog();
    if (Chooser) FillBookCombo();
    else ReadCurrentBook();
}

// Returns true when the book was written. Cancelling the editor, declining the question about
// losses and a failed write all return false; the last one also shows an error.
bool EditAddressBook(const std::string& path) {
    TEditAddrBookFrm form(nullptr, false, false, path, "");
    if (g_hooks.Editor) g_hooks.Editor(form);
    if (form.ShowModal() != kModalOk) return false;
    // A book that lost entries on reading is written only when the user agrees.
    if (!ConfirmAddressBookRewrite(path, form.ReadReport)) return false;
    std::string error;
    if (!WriteAddressBook(path, form.Entries, &error)) {
        ShowError("The address book \"" + AddressBookDisplayName(path) + "\" could not be saved.\r\r" + error);
        return false;
    }
    return true;
}

// Appends the chosen entries to `chosen` in list order; what the caller already had there stays.
// An empty `excluded` offers all books.
bool ChooseAddresses(const std::string& excluded, TEnvAddressList& chosen, bool multiSelect) {
    TEditAddrBookFrm form(nullptr, true, multiSelect, Options.Internal.Envelopes.LastAddrBook, excluded);
    if (g_hooks.Editor) g_hooks.Editor(form);
    if (form.ShowModal() != kModalOk) return false;
    const std::vector<int> selected = form.SelectedEntries();
    // The form is about to go, so its entries can be moved out. SelectedEntries was called before,
    // while they were whole.
    for (int i : selected) chosen.push_back(std::move(form.Entries[size_t(i)]));
    Options.Internal.Envelopes.LastAddrBook = form.Book;
    // With several chosen no single title could be selected again next time, so the earlier
    // LastAddr is kept.
    if (selected.size() == 1) Options.Internal.Envelopes.LastAddr = chosen.back().Title;
    return !selected.empty();
}

// ---- One address ---------------------------------------------------------------------------

TEditAddrForm::TEditAddrForm(Component* owner, const std::string& title, const std::string& address, bool showBook)
    : TStdDlgForm(owner), ShowBook(showBook) {
    Name = "EditAddrForm";
    SetText(title.empty() ? "New Address" : "Modify Address");
    SetPosition(poScreenCenter);
    int top = 8;
    if (showBook) {
        AddLabel(this, this, "Address &Book:", 8, top);
        BookCmbBx = new ComboBox(this, csDropDownList);
        BookCmbBx->SetParent(this);
        BookCmbBx->SetBounds(8, top + 18, 400, 21);
        Books = FindAddressBooks();
        SortBooks(Books);
        for (const std::string& b : Books) BookCmbBx->AddItem(AddressBookDisplayName(b));
        if (Books.empty()) BookCmbBx->AddItem(kNoBooks);
        int select = 0;
        // When the last used book is not found, the first one stays selected.
        for (int i = 0; i < int(Books.size()); ++i)
            if (SameFolder(Books[size_t(i)], Options.Internal.Envelopes.LastAddrBook)) select = i;
        BookCmbBx->SetItemIndex(select);
        BookCmbBx->SetEnabled(!Books.empty());
        top += 50;
    }
    AddLabel(this, this, "Address &Title (e.g., \"Milky Way Co.\" or \"My Home Address\"):", 8, top, 400);
    AddrNameEdt = Place<Edit>(this, this, 8, top + 18, 400, 21);
    AddrNameEdt->SetMaxLength(int(kMaxAddressTitle));
    AddrNameEdt->SetText(title);
    AddLabel(this, this, "&Address:", 8, top + 48);
    AddrMemo = Place<Memo>(this, this, 8, top + 66, 240, 110);
    AddrMemo->SetMaxLength(int(kMaxAddressText));
    AddrMemo->SetText(MemoText(address));
    auto* example = Place<Label>(this, this, 260, top + 66, 148, 110);
    example->SetWordWrap(true);
    example->SetText("For example:\n\nMilky Way Co.\n1 Star Street\nSpringfield 12345");
    SetClientSize(416, top + 220);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    // Without a book there is nowhere to put the address, so OK is off from the start.
    if (showBook && Books.empty() && Buttons->ButtonsByKind[dbkOK]) Buttons->ButtonsByKind[dbkOK]->SetEnabled(false);
}

// Checks the fields before the base class handles the button. On an empty title or address the
// modal result is reset and the base class is not called, so the window stays open with the focus
// in the field to fill. Other buttons go straight to the base class.
void TEditAddrForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        std::string text = AddrMemo->GetText();
        // An address made of line breaks alone counts as empty. Spaces are not removed, so a line
        // of one space passes.
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }), text.end());
        if (AddrNameEdt->GetText().empty()) {
            ShowInfo("Please specify address title.");
            AddrNameEdt->SetFocus();
            SetModalResult(kModalNone);
            return;
        }
        if (text.empty()) {
            ShowInfo("Please specify address.");
            AddrMemo->SetFocus();
            SetModalResult(kModalNone);
            return;
        }
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// Title and address go in as the starting text and are replaced on OK alone; on Cancel the
// caller's strings are unchanged. `book` is set just when showBook is true, and is empty if no
// book is available.
bool ExecuteEditAddress(std::string& title, std::string& address, std::string* book, bool showBook) {
    TEditAddrForm form(nullptr, title, address, showBook);
    if (g_hooks.Address) g_hooks.Address(form);
    if (form.ShowModal() != kModalOk) return false;
    title = form.AddrNameEdt->GetText();
    address = AddressFromMemoLines(form.AddrMemo->Lines());
    if (book && showBook) {
        const int i = form.BookCmbBx->ItemIndex();
        *book = i >= 0 && i < int(form.Books.size()) ? form.Books[size_t(i)] : "";
    }
    return true;
}

// ---- CSV import ----------------------------------------------------------------------------

TCSVImportForm::TCSVImportForm(Component* owner, TCsvTable table, TCsvChoice choice)
    : TStdDlgForm(owner), Table(std::move(table)), Choice(std::move(choice)) {
    Name = "CSVImportForm";
    SetText("Import Addresses from CSV File");
    SetPosition(poScreenCenter);
    AddLabel(this, this, "&Select items to import:", 8, 8);
    FieldsLstBx = Place<ListBox>(this, this, 8, 26, 180, 262);
    FieldsLstBx->SetCheckable(true);
    for (const std::string& c : Table.Columns) FieldsLstBx->AddItem(c);
    // The ticks are set before OnItemCheck is connected. Otherwise ApplyCheckedFields could
    // replace the layout in Choice with the default one while the list is being filled.
    for (int i = 0; i < int(Table.Columns.size()); ++i)
        FieldsLstBx->SetItemChecked(i, std::find(Choice.Selected.begin(), Choice.Selected.end(),
                                                 Table.Columns[size_t(i)]) != Choice.Selected.end());
    FieldsLstBx->OnItemCheck = [this](ListBox*, int) { ApplyCheckedFields(); };
    AddLabel(this, this, "Drag the items to arrange the address lines:", 198, 8, 300);
    TemplateBox = Place<PaintBox>(this, this, 198, 26, 320, 150);
    TemplateBox->OnPaint = [this](Component*, platform::DeviceContext& dc) { Paint(dc); };
    // With fewer than two columns there is nothing to arrange, so no drag starts.
    TemplateBox->OnMouseDown = [this](Component*, MouseButton button, ShiftState, int x, int y) {
        if (button != mbLeft || Choice.Selected.size() < 2) return;
        // Boxes are kept in unscrolled coordinates; the mouse position is shifted by the scroll
        // position before they are compared.
        const int sx = x + (TemplateScroll ? TemplateScroll->Position() : 0);
        for (size_t i = 0; i < Boxes.size(); ++i)
            if (sx >= Boxes[i].left && sx < Boxes[i].right && y >= Boxes[i].top && y < Boxes[i].bottom) {
                dragging_ = int(i);
                dragMoved_ = false;
                // No real target is -1, so the first move always differs from it and repaints.
                dragLine_ = dragPos_ = -1;
            }
    };
    TemplateBox->OnMouseMove = [this](Component*, ShiftState, int x, int y) {
        if (dragging_ < 0) return;
        dragMoved_ = true;
        int line, pos;
        TargetAt(x, y, line, pos);
        // Repaints when the target changes, not on each mouse move.
        if (line != dragLine_ || pos != dragPos_) {
            dragLine_ = line;
            dragPos_ = pos;
            TemplateBox->Invalidate();
        }
    };
    TemplateBox->OnMouseUp = [this](Component*, MouseButton, ShiftState, int x, int y) {
        const int column = dragging_;
        const bool moved = dragMoved_;
        // The drag is ended before the drop, so the repaint that follows shows neither a
        // highlighted box nor an insertion mark. A press without a move changes nothing in the
        // layout.
        dragging_ = -1;
        dragLine_ = dragPos_ = -1;
        if (column >= 0 && moved) DropColumnAt(size_t(column), x, y);
        else TemplateBox->Invalidate();
    };
    TemplateScroll = Place<ScrollBar>(this, this, 198, 176, 320, ScrollBarExtent());
    TemplateScroll->OnChange = [this](Component*) { TemplateBox->Invalidate(); };
    AddLabel(this, this, "Sa&mple imported address:", 198, 196, 300);
    SampleMemo = Place<Memo>(this, this, 198, 214, 320, 74);
    SampleMemo->SetReadOnly(true);
    SetClientSize(526, 330);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    Relayout();
}

// Takes the ticked columns in list order and gives them a fresh template of matching length. Any
// arrangement made by dragging is lost here, since the old template belongs to another set of
// columns.
void TCSVImportForm::ApplyCheckedFields() {
    Choice.Selected.clear();
    for (int i = 0; i < FieldsLstBx->ItemCount(); ++i)
        if (FieldsLstBx->ItemChecked(i)) Choice.Selected.push_back(FieldsLstBx->Item(i));
    Choice.Template = TickedColumnsTemplate(Choice.Selected.size());
    Relayout();
}

// Works out the boxes, the scroll range, the sample and the state of OK from Choice. It must run
// after each change of Choice, because painting and hit testing use Boxes and Choice side by side
// by index.
void TCSVImportForm::Relayout() {
    platform::DeviceContext dc;
    dc.SelectFont(MakeFontHandle(TemplateBox->Font()));
    LineHeight = dc.TextExtent("Ag").cy + 2;
    Boxes.clear();
    int range = 0;
    for (size_t i = 0; i < Choice.Selected.size(); ++i) {
        // The template holds one digit per selected column, the address line it goes on. With a
        // LineHeight of 16, digit '2' puts the top at 2 * 20 + 10 = 50.
        const int line = i < Choice.Template.size() ? Choice.Template[i] - '0' : 0;
        platform::Rect r;
        r.top = line * (LineHeight + 4) + 10;
        r.bottom = r.top + LineHeight;
        const bool newLine = i == 0 || Choice.Template[i] != Choice.Template[i - 1];
        // A column on the same line as the one before it follows 4 pixels to its right. A text 46
        // wide makes the first box 10 to 60, and the next starts at 64.
        r.left = newLine ? 10 : Boxes.back().right + 4;
        r.right = r.left + dc.TextExtent(Choice.Selected[i]).cx + 4;
        range = std::max(range, int(r.right) + 10);
        Boxes.push_back(r);
    }
    // At least the width of the paint box, so the frame that Paint draws from Max() fills the box
    // even when the columns are few.
    TemplateScroll->SetParams(0, 0, std::max(range, TemplateBox->Width()));
    TemplateScroll->SetPageSize(TemplateBox->Width());
    TemplateScroll->SetVisible(range > TemplateBox->Width());
    // The sample: the first record imported.
    const std::vector<bool> imported = ImportedRecords(Table, Choice);
    // Records that will not be imported are passed over. If none is left, `sample` ends at the
    // size of the flags and the sample text stays empty.
    size_t sample = 0;
    while (sample < imported.size() && !imported[sample]) ++sample;
    std::string text = Choice.Selected.empty() || sample >= Table.Records.size()
                           ? ""
                           : FormatCsvRecord(ChosenValues(Table, sample, Choice.Selected), Choice.Template);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    SampleMemo->SetText(MemoText(text));
    if (Buttons && Buttons->ButtonsByKind[dbkOK]) Buttons->ButtonsByKind[dbkOK]->SetEnabled(!Choice.Selected.empty());
    TemplateBox->Invalidate();
}

void TCSVImportForm::TargetAt(int x, int y, int& line, int& position) const {
    const double exact = double(y - 10) / double(LineHeight + 4);
    line = std::clamp(int(std::nearbyint(exact)), 0, kMaxTemplateLine);
    const int sx = x + (TemplateScroll ? TemplateScroll->Position() : 0);
    position = 0;
    // Counts the boxes whose middle is at or left of the mouse. For boxes 10 to 60 and 64 to 120
    // the middles are 35 and 92, so x = 70 gives position 1. The dragged box is counted like the
    // others.
    for (size_t i = 0; i < Boxes.size(); ++i)
        if (Choice.Template[i] - '0' == line && (Boxes[i].left + Boxes[i].right) / 2 <= sx) ++position;
}

void TCSVImportForm::DropColumnAt(size_t column, int x, int y) {
    int line, pos;
    TargetAt(x, y, line, pos);
    // Choice is changed in place, so the boxes are out of date until Relayout has run.
    MoveTemplateColumn(Choice, column, line, pos);
    Relayout();
}

void TCSVImportForm::Paint(platform::DeviceContext& dc) {
    const int w = TemplateBox->Width(), h = TemplateBox->Height();
    const int off = TemplateScroll ? TemplateScroll->Position() : 0;
    dc.FillRect({0, 0, w, h}, platform::SolidBrush(0xFFFFFF));
    dc.FrameRect({0, 0, w, h}, platform::SolidBrush(ResolveColor(clBtnShadow)));
    const int range = TemplateScroll ? TemplateScroll->Max() : w;
    // Frames six lines: with a LineHeight of 16 the bottom is 130, and the sixth line's box runs
    // from 110 to 126.
    dc.FrameRect({6 - off, 6, range - 6 - off, 6 * LineHeight + 34}, platform::SolidBrush(ResolveColor(clBtnShadow)));
    dc.SelectFont(MakeFontHandle(TemplateBox->Font()));
    dc.SetBkMode(platform::BkMode::Transparent);
    for (size_t i = 0; i < Boxes.size(); ++i) {
        const platform::Rect r{Boxes[i].left - off, Boxes[i].top, Boxes[i].right - off, Boxes[i].bottom};
        // Highlighted once the mouse has moved; a mere press leaves the box as it was.
        const bool dragged = int(i) == dragging_ && dragMoved_;
        dc.FillRect(r, platform::SolidBrush(ResolveColor(dragged ? clHighlight : clWindow)));
        dc.FrameRect(r, platform::SolidBrush(ResolveColor(clWindowText)));
        dc.SetTextColor(ResolveColor(dragged ? clHighlightText : clWindowText));
        dc.TextOut(r.left + 2, r.top + 1, Choice.Selected[i]);
    }
    if (dragging_ >= 0 && dragLine_ >= 0) {
        // Ends at the right edge of the last box before the target position. For dragPos_ 2 that
        // is the second box on the line; for 0 the mark stays at the left margin.
        int x = 8;
        int seen = 0;
        for (size_t i = 0; i < Boxes.size(); ++i)
            if (Choice.Template[i] - '0' == dragLine_ && seen++ < dragPos_) x = Boxes[i].right + 1;
        const int top = dragLine_ * (LineHeight + 4) + 7;
        dc.InvertRect({x - off, top, x - off + 2, top + LineHeight + 6});
    }
}

// Replaces `imported` on OK. It returns false, leaving the list alone, when the file cannot be
// loaded as CSV or the window is cancelled. True does not promise any addresses, so ImportFromCsv
// also checks for an empty list.
bool ImportAddressesFromCSV(const std::string& path, TEnvAddressList& imported) {
    TCsvTable table;
    if (!LoadCsvFile(path, table)) {
        ShowInfo(NotCsvMessage(path));
        return false;
    }
    // Must come before the table is moved into the form. The stored names and template are the
    // starting choice for this file's columns.
    TCsvChoice choice = InitialCsvChoice(table, Options.Internal.Envelopes.CSVNames, Options.Internal.Envelopes.CSVTemplate);
    TCSVImportForm form(nullptr, std::move(table), std::move(choice));
    if (g_hooks.CsvImport) g_hooks.CsvImport(form);
    if (form.ShowModal() != kModalOk) return false;
    // Uses the form's own table and choice, as the local ones have been moved from.
    imported = ImportCsvAddresses(form.Table, form.Choice);
    // Names and template are stored together, since the digits of the template belong to the names
    // by position.
    Options.Internal.Envelopes.CSVNames = StoredCsvNames(form.Choice.Selected);
    Options.Internal.Envelopes.CSVTemplate = form.Choice.Template;
    return true;
}

// Returns the hooks that were set before, so a caller can put them back.
TAddressBookShownHooks SetAddressBookShownHooks(TAddressBookShownHooks hooks) {
    return std::exchange(g_hooks, std::move(hooks));
}
