#pragma once
// Address books: plain text files of named postal addresses in one folder
// of the program's documents (and its subfolders). An entry is a title line
// followed by its address lines; entries are separated by empty lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kMaxAddressTitle = 128;    // characters
inline constexpr size_t kMaxAddressText = 512;     // characters, line breaks included
// Books are small; a bigger file is not an address book.
inline constexpr size_t kMaxAddressBookBytes = 16u * 1024u * 1024u;

struct TEnvAddress {
    std::string Title;    // UTF-8
    std::string Address;  // UTF-8, lines separated by CR LF
    friend bool operator==(const TEnvAddress&, const TEnvAddress&) = default;
};
using TEnvAddressList = std::vector<TEnvAddress>;

// What a read left out or shortened, so that nobody rewrites a book
// without being told what it will lose.
struct TAddressBookReadReport {
    int Dropped = 0;       // entries without a title or without an address
    int CutTitles = 0;
    int CutAddresses = 0;
    bool Failed = false;   // the file exists but could not be read
    std::string Error;
    bool Changed() const { return Dropped || CutTitles || CutAddresses; }
};

// Text files from other programs (books, contacts exports): UTF-8 with or
// without a byte-order mark, else the desktop's ANSI code page; as UTF-8.
std::string DecodeTextFile(std::string_view bytes);

// The folder of the books (with a trailing "/").
std::string AddressBookFolder();
// Every book: "*.txt" in the folder and below, subfolders first.
std::vector<std::string> FindAddressBooks();
// The display name of a book: its file name without folder and extension.
std::string AddressBookDisplayName(const std::string& path);

// Reads the book's text (UTF-8 with or without a byte-order mark, else the
// desktop's ANSI code page) into entries, appended to the list; the list is
// then normalised. A missing file reads as an empty book.
TAddressBookReadReport ReadAddressBook(const std::string& path, TEnvAddressList& list);
TAddressBookReadReport ParseAddressBook(std::string_view text, TEnvAddressList& list);
// Sorts by title (case and locale as the user reads them), drops repeated
// entries and numbers titles that clash ("Smith (2)").
void NormaliseAddressList(TEnvAddressList& list);
// The book's text as it is written: CR LF line ends, UTF-8.
std::string FormatAddressBook(const TEnvAddressList& list);
// Writes the book whole, so that a failed write leaves the old file; false
// with the reason in `error`.
bool WriteAddressBook(const std::string& path, const TEnvAddressList& list, std::string* error = nullptr);
// The message that tells what rewriting a book read with `report` loses;
// empty when it loses nothing.
std::string AddressBookLossText(const std::string& path, const TAddressBookReadReport& report);
// Asks before a book read with `report` is written again; true to write.
bool ConfirmAddressBookRewrite(const std::string& path, const TAddressBookReadReport& report);

// The first free "My Address Book %d.txt" of the folder.
std::string NewAddressBookFileName();
