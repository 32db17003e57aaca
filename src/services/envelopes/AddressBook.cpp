/*
 * Reads, tidies and writes address books as plain text. Bytes are first decoded to UTF-8 and split
 * into lines; runs of non-empty lines become entries, with over-long parts cut and counted in a
 * report. Each parsed list then goes through the normalising step, which sorts it, drops repeats
 * and numbers clashing titles. Writing turns the entries back into lines. The report has to be
 * kept from the read to the rewrite, because the question asked before saving is built from its
 * counts.
 */
#include "services/envelopes/AddressBook.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "platform/system/AtomicFile.h"
#include "platform/text/CodePages.h"
#include "platform/text/Unicode.h"

namespace {

// Decodes each sequence by hand instead of just checking its shape. C3 A9 gives 3 from the lead
// byte, then 3 << 6 | 0x29 = 0xE9, which is at least 0x80 and so passes. A sequence that runs past
// the end of the text fails.
bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = uint8_t(s[i]);
        size_t n = 0;
        uint32_t value = 0, least = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, value = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, value = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, value = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (s.size() - i <= n) return false;
        for (size_t k = 1; k <= n; ++k) {
            const uint8_t b = uint8_t(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            value = value << 6 | (b & 0x3F);
        }
        // `least` turns down characters written with more bytes than they need: C0 80 decodes to
        // 0, below 0x80. Surrogates and values above 0x10FFFF are no characters either.
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return false;
        i += n + 1;
    }
    return true;
}

// The first `max` characters of UTF-8 text.
std::string CutCharacters(const std::string& s, size_t max, bool& cut) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Continuation bytes are not counted, so the cut falls before a lead byte and never inside
        // a character. With max 1, the bytes C3 A4 62 are cut to C3 A4.
        if ((uint8_t(s[i]) & 0xC0) == 0x80) continue;
        if (chars == max) {
            cut = true;
            return s.substr(0, i);
        }
        ++chars;
    }
    return s;
}

// Takes CR, LF and CR LF as line ends. "A\r\n\r\nB" gives "A", "" and "B"; the empty line must
// survive, as it separates entries. A line end at the very end of the text adds no extra empty
// line.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            if (i < text.size() || start < text.size()) lines.emplace_back(text.substr(start, i - start));
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    return lines;
}

// A title "Smith (2)": the base without the number, when it has one.
std::string TitleBase(const std::string& title) {
    // Four characters or fewer, such as " (2)", would leave an empty base, so the title is
    // returned whole.
    if (title.size() <= 4 || title.back() != ')') return title;
    size_t i = title.size() - 1;
    size_t digits = 0;
    while (i > 0 && std::isdigit(static_cast<unsigned char>(title[i - 1]))) --i, ++digits;
    // For "Smith (2)" i stops at 7, the first digit, and the base is the first 5 characters.
    // "Smith(2)" has no space before the bracket and stays as it is.
    if (digits == 0 || i < 2 || title[i - 1] != '(' || title[i - 2] != ' ') return title;
    return title.substr(0, i - 2);
}

}  // namespace

std::string DecodeTextFile(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return platform::Utf16ToUtf8(platform::BytesToUtf16(bytes, platform::SystemAnsiCodePage()));
}

std::string AddressBookFolder() { return GetProgramFolder(pfkDocuments) + "Address Books/"; }

std::vector<std::string> FindAddressBooks() {
    std::vector<std::string> list;
    FindFilesRecursive(AddressBookFolder(), "*.txt", list, false);
    return list;
}

std::string AddressBookDisplayName(const std::string& path) { return std::filesystem::path(path).stem().string(); }

TAddressBookReadReport ParseAddressBook(std::string_view text, TEnvAddressList& list) {
    TAddressBookReadReport report;
    const std::vector<std::string> lines = SplitLines(DecodeTextFile(text));
    size_t i = 0;
    while (i < lines.size()) {
        while (i < lines.size() && lines[i].empty()) ++i;
        if (i >= lines.size()) break;
        bool cut = false;
        TEnvAddress entry;
        entry.Title = CutCharacters(lines[i++], kMaxAddressTitle, cut);
        if (cut) ++report.CutTitles;
        std::string address;
        while (i < lines.size() && !lines[i].empty()) {
            // CR LF counts as two characters towards kMaxAddressText.
            if (!address.empty()) address += "\r\n";
            address += lines[i++];
        }
        cut = false;
        entry.Address = CutCharacters(address, kMaxAddressText, cut);
        if (cut) ++report.CutAddresses;
        if (entry.Title.empty() || entry.Address.empty()) {
            ++report.Dropped;
            continue;
        }
        list.push_back(std::move(entry));
    }
    NormaliseAddressList(list);
    return report;
}

TAddressBookReadReport ReadAddressBook(const std::string& path, TEnvAddressList& list) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // Entries the caller already had in the list are still normalised, as they are after a
        // successful read.
        NormaliseAddressList(list);
        return {};
    }
    std::string bytes, error;
    if (!platform::ReadRegularFile(path, bytes, kMaxAddressBookBytes, &error)) {
        TAddressBookReadReport report;
        report.Failed = true;
        report.Error = error;
        return report;
    }
    return ParseAddressBook(bytes, list);
}

// Entries are taken in list order, so the earlier of two clashing entries keeps its title. Callers
// that append to a list thereby keep the titles already there and number the newcomers.
void NormaliseAddressList(TEnvAddressList& list) {
    auto less = [](const std::string& a, const std::string& b) { return platform::CompareTextUtf8(a, b, true) < 0; };
    // Titles in the order the index sorts them; each title once.
    std::vector<std::pair<std::string, size_t>> index;  // title, entry
    auto find = [&](const std::string& title) {
        auto it = std::lower_bound(index.begin(), index.end(), title,
                                   [&](const auto& e, const std::string& t) { return less(e.first, t); });
        // Neither title sorts before the other: they clash even when their bytes differ.
        return it != index.end() && !less(title, it->first) ? it : index.end();
    };
    auto insert = [&](const std::string& title, size_t entry) {
        auto it = std::lower_bound(index.begin(), index.end(), title,
                                   [&](const auto& e, const std::string& t) { return less(e.first, t); });
        index.insert(it, {title, entry});
    };
    for (size_t k = 0; k < list.size(); ++k) {
        TEnvAddress& e = list[k];
        auto found = find(e.Title);
        if (found == index.end()) {
            insert(e.Title, k);
            continue;
        }
        // A repeat gets no place in the index, which is what leaves it out of the sorted list
        // below.
        if (platform::SameTextNoCaseUtf8(list[found->second].Address, e.Address)) continue;  // a repeat
        // Numbering starts from the base, so a second "Smith (2)" with another address becomes
        // "Smith (3)" and not "Smith (2) (2)".
        const std::string base = TitleBase(e.Title);
        for (int n = 2;; ++n) {
            std::string numbered = base + " (" + std::to_string(n) + ")";
            if (find(numbered) == index.end()) {
                e.Title = numbered;
                insert(numbered, k);
                break;
            }
        }
    }
    TEnvAddressList sorted;
    sorted.reserve(index.size());
    // An entry is in the index at most once, so it can be moved out of the old list.
    for (const auto& [title, entry] : index) sorted.push_back(std::move(list[entry]));
    list = std::move(sorted);
}

std::string FormatAddressBook(const TEnvAddressList& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        // The empty line goes between entries; an empty line inside an address would split the
        // entry on the next read, which is why AddressFromMemoLines fills such lines with a space.
        if (i) out += "\r\n";
        out += list[i].Title + "\r\n";
        for (const std::string& line : SplitLines(list[i].Address)) out += line + "\r\n";
    }
    return out;
}

bool WriteAddressBook(const std::string& path, const TEnvAddressList& list, std::string* error) {
    platform::AtomicWriteResult r = platform::WriteFileAtomically(path, FormatAddressBook(list), 0644, 0755);
    if (!r.Ok && error) *error = r.Error;
    return r.Ok;
}

std::string AddressBookLossText(const std::string& path, const TAddressBookReadReport& report) {
    if (!report.Changed()) return {};
    std::string text = "The address book \"" + AddressBookDisplayName(path) + "\" holds entries Velmoria cannot keep as they are:\r";
    // With Dropped 1 and CutTitles 3 this adds "one entry without..." and "3 titles longer...". A
    // count of 0 adds nothing.
    auto line = [&](int n, const char* one, const char* many) {
        if (n == 1) text += std::string("\r") + one;
        else if (n > 1) text += "\r" + std::to_string(n) + many;
    };
    line(report.Dropped, "one entry without a title or without an address will be left out;",
         " entries without a title or without an address will be left out;");
    line(report.CutTitles, "one title longer than 128 characters will be shortened;",
         " titles longer than 128 characters will be shortened;");
    line(report.CutAddresses, "one address longer than 512 characters will be shortened;",
         " addresses longer than 512 characters will be shortened;");
    text += "\r\rSave the address book anyway?";
    return text;
}

bool ConfirmAddressBookRewrite(const std::string& path, const TAddressBookReadReport& report) {
    const std::string text = AddressBookLossText(path, report);
    if (text.empty()) return true;
    return ShowMessageBox(text, mkConfirmation, mbYes | mbCancel) == mrYes;
}

std::string NewAddressBookFileName() {
    const std::string folder = AddressBookFolder();
    std::error_code ec;
    // Takes the lowest free number: with books 1 and 3 present the result is number 2. Nothing is
    // created here, so the name is just a proposal.
    for (int n = 1;; ++n) {
        std::string path = folder + "My Address Book " + std::to_string(n) + ".txt";
        if (!std::filesystem::exists(path, ec)) return path;
    }
}
