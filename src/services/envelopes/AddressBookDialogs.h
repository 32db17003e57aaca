#pragma once
// The address book dialogs: the list of books (Address Books), the editor
// of one book that also serves as the chooser of addresses, the dialog of
// one address, and the import of addresses from a CSV file.
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/FormEx.h"
#include "services/envelopes/AddressBook.h"
#include "services/envelopes/CsvImport.h"

namespace platform::ui {
class Button;
class ComboBox;
class Edit;
class Label;
class ListBox;
class Memo;
class Panel;
class PaintBox;
class PopupMenu;
class ScrollBar;
}  // namespace platform::ui

class TManageAddrBookFrm : public TFormEx {
public:
    explicit TManageAddrBookFrm(platform::ui::Component* owner);
    platform::ui::ListBox* AvailLstBx = nullptr;
    platform::ui::Edit* FldrEdt = nullptr;
    platform::ui::Button* ViewBtn = nullptr;
    platform::ui::Button* NewBtn = nullptr;
    platform::ui::Button* EditBtn = nullptr;
    platform::ui::Button* DelBtn = nullptr;
    platform::ui::Button* CloseBtn = nullptr;
    std::vector<std::string> Books;

    void Refresh();
    void NewBtnClick();
    void EditBtnClick();
    void DelBtnClick();
    void ViewBtnClick();
};

class TEditAddrBookFrm : public TStdDlgForm {
public:
    TEditAddrBookFrm(platform::ui::Component* owner, bool chooser, bool multiSelect, const std::string& book,
                     const std::string& excluded);
    platform::ui::ComboBox* BookCmbBx = nullptr;
    platform::ui::ListBox* AddrLstBx = nullptr;
    platform::ui::Label* HintLbl = nullptr;
    platform::ui::Memo* AddrMemo = nullptr;
    platform::ui::Button* NewBtn = nullptr;
    platform::ui::Button* EditBtn = nullptr;
    platform::ui::Button* DelBtn = nullptr;
    platform::ui::Button* AddBtn = nullptr;
    platform::ui::Button* EditMailListBtn = nullptr;
    platform::ui::PopupMenu* AddMenu = nullptr;

    bool Chooser = false;
    bool MultiSelect = false;
    std::string Book;        // the current book, empty when none
    std::string Excluded;    // a book left out of the list
    std::vector<std::string> Books;
    TEnvAddressList Entries;
    TAddressBookReadReport ReadReport;

    void FillBookCombo();
    void ReadCurrentBook();
    void RefreshAddressList();
    // Selects the entry with this title (the only selection).
    void SelectTitle(const std::string& title);
    std::vector<int> SelectedEntries() const;
    void NewBtnClick();
    void EditBtnClick();
    void DelBtnClick();
    void ImportFromBook();
    void ImportFromCsv();
    void ManageBooksClick();

private:
    bool updating_ = false;
};

class TEditAddrForm : public TStdDlgForm {
public:
    TEditAddrForm(platform::ui::Component* owner, const std::string& title, const std::string& address,
                  bool showBook);
    platform::ui::ComboBox* BookCmbBx = nullptr;
    platform::ui::Edit* AddrNameEdt = nullptr;
    platform::ui::Memo* AddrMemo = nullptr;
    std::vector<std::string> Books;
    bool ShowBook = false;
    void DlgButtonClick(platform::ui::Component* sender) override;
};

// The memo's lines as an address: empty lines inside become a single
// blank, so that the book keeps the entry whole.
std::string AddressFromMemoLines(const std::vector<std::string>& lines);

class TCSVImportForm : public TStdDlgForm {
public:
    TCSVImportForm(platform::ui::Component* owner, TCsvTable table, TCsvChoice choice);
    platform::ui::ListBox* FieldsLstBx = nullptr;
    platform::ui::PaintBox* TemplateBox = nullptr;
    platform::ui::ScrollBar* TemplateScroll = nullptr;
    platform::ui::Memo* SampleMemo = nullptr;
    TCsvTable Table;
    TCsvChoice Choice;

    // The box of each chosen column on the painted template.
    std::vector<platform::Rect> Boxes;
    int LineHeight = 16;
    void ApplyCheckedFields();
    void Relayout();
    // Drops chosen column `column` at template point (x, y), as the mouse does.
    void DropColumnAt(size_t column, int x, int y);

private:
    void Paint(platform::DeviceContext& dc);
    int dragging_ = -1;
    bool dragMoved_ = false;
    int dragLine_ = -1, dragPos_ = -1;
    void TargetAt(int x, int y, int& line, int& position) const;
};

void ShowAddressBooksDialog();
bool AddressBooksDialogOpen();
// Edits the book; writes it when the user confirms (and agrees to what a
// damaged book loses).
bool EditAddressBook(const std::string& path);
// The chooser: on OK the chosen entries, the remembered book and address.
bool ChooseAddresses(const std::string& excluded, TEnvAddressList& chosen, bool multiSelect);
bool ExecuteEditAddress(std::string& title, std::string& address, std::string* book, bool showBook);
// Loads the file, shows the import; the imported entries, or none.
bool ImportAddressesFromCSV(const std::string& path, TEnvAddressList& imported);
// True when a book exists; otherwise offers to open the Address Books dialog.
bool CheckAddressBooksExist();

// Called with the dialogs before they show (tests drive them from here).
struct TAddressBookShownHooks {
    std::function<void(TManageAddrBookFrm&)> Manage;
    std::function<void(TEditAddrBookFrm&)> Editor;
    std::function<void(TEditAddrForm&)> Address;
    std::function<void(TCSVImportForm&)> CsvImport;
};
TAddressBookShownHooks SetAddressBookShownHooks(TAddressBookShownHooks hooks);
