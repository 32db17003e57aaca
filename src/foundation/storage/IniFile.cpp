#include "foundation/storage/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>
#include <sstream>

#include "foundation/ui/MessageBox.h"
#include "platform/system/AtomicFile.h"
#include "platform/text/Unicode.h"

namespace {

// Section and value names match without regard to case.
std::string NameKey(const std::string& name) { return platform::ToLowerUtf8(name); }

// Signed decimal, the whole text; false for anything else or out of range.
bool ParseInt32(const std::string& text, int32_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        if (v > static_cast<int64_t>(INT32_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// A value or name must stay on its line: a line break in it would end the
// line early and the rest would read as a line of its own (even a section
// header). Line breaks become spaces.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

}  // namespace

const std::string* TIniFileGroup::Find(const std::string& name) const {
    std::string key = NameKey(name);
    auto it = std::lower_bound(Names.begin(), Names.end(), key,
                               [](const std::pair<std::string, int32_t>& entry, const std::string& k) {
                                   return NameKey(entry.first) < k;
                               });
    if (it == Names.end() || NameKey(it->first) != key) return nullptr;
    if (it->second < 0 || static_cast<size_t>(it->second) >= Values.size()) return nullptr;
    return &Values[static_cast<size_t>(it->second)];
}

TIniFile::TIniFile(const std::string& fileName, bool writeMode) : FileName(fileName), WriteMode(writeMode) {
    if (WriteMode) return;
    std::string bytes;
    // A file that cannot be read gives an empty store; the options holder
    // has told the user already when the file is missing.
    if (platform::ReadWholeFile(FileName, bytes)) Parse(bytes);
}

void TIniFile::LoadText(const std::string& bytes) {
    if (WriteMode) return;
    Lines.clear();
    Groups_.clear();
    CurrentGroup = nullptr;
    Parse(bytes);
}

TIniFile::~TIniFile() {
    // A writing store that nobody saved saves itself here; a failure can
    // only be shown, not returned.
    if (WriteMode && !Saved_ && !UpdateFile())
        ShowMessageBox(LastError_, mkError, mbOK);
}

void TIniFile::Parse(const std::string& bytes) {
    // Raw sections as they come: name, then its lines.
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    std::map<std::string, size_t> byName;
    std::vector<std::string>* current = nullptr;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() <= 2) continue;
        // "[=" is a value named "[" (the 27th slot of a recent-file list),
        // never a section: key paths do not begin with "=".
        if (line[0] == '[' && line[1] != '=') {
            std::string name = line.substr(1, line.size() - 2);
            auto [it, added] = byName.emplace(NameKey(name), sections.size());
            if (added) sections.push_back({name, {}});
            current = &sections[it->second].second;
        } else if (current) {
            current->push_back(std::move(line));
        }
    }
    // `Lines` holds the sorted section names; groups follow the same order.
    // Keys are folded once: folding in every comparison would make a large
    // file slow to load.
    std::vector<std::pair<std::string, size_t>> order;
    for (const auto& [folded, index] : byName) order.emplace_back(folded, index);
    for (const auto& [folded, index] : order) {
        auto group = std::make_unique<TIniFileGroup>();
        std::vector<std::pair<std::string, size_t>> keys;
        for (const std::string& line : sections[index].second) {
            size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            keys.emplace_back(NameKey(line.substr(0, eq)), keys.size());
            group->Names.emplace_back(line.substr(0, eq), static_cast<int32_t>(group->Values.size()));
            group->Values.push_back(line.substr(eq + 1));
        }
        // Stable: of a name given twice the first in the file comes first.
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<std::string, int32_t>> sorted;
        sorted.reserve(keys.size());
        for (const auto& key : keys) sorted.push_back(std::move(group->Names[key.second]));
        group->Names = std::move(sorted);
        Lines.push_back(sections[index].first);
        Groups_.push_back(std::move(group));
    }
}

static std::vector<std::string>::const_iterator FindSection(const std::vector<std::string>& lines,
                                                           const std::string& name) {
    std::string key = NameKey(name);
    auto it = std::lower_bound(lines.begin(), lines.end(), key,
                               [](const std::string& entry, const std::string& k) { return NameKey(entry) < k; });
    if (it != lines.end() && NameKey(*it) == key) return it;
    return lines.end();
}

bool TIniFile::KeyExists(const std::string& name) {
    if (WriteMode) return false;
    return FindSection(Lines, RootPath + name) != Lines.end();
}

void TIniFile::OpenKey(const std::string& name) {
    if (WriteMode) {
        if (!Lines.empty()) Lines.emplace_back();
        Lines.push_back("[" + OneLine(RootPath + name) + "]");
        Changed_ = true;
        return;
    }
    auto it = FindSection(Lines, RootPath + name);
    CurrentGroup = it == Lines.end() ? nullptr : Groups_[static_cast<size_t>(it - Lines.begin())].get();
}

std::string TIniFile::ReadString(const std::string& name, const std::string& defaultValue) {
    if (!CurrentGroup) return defaultValue;
    const std::string* value = CurrentGroup->Find(name);
    return value ? *value : defaultValue;
}

bool TIniFile::ReadBool(const std::string& name, bool defaultValue) {
    if (!CurrentGroup) return defaultValue;
    const std::string* value = CurrentGroup->Find(name);
    if (!value) return defaultValue;
    return *value == "1";
}

int32_t TIniFile::ReadInteger(const std::string& name, int32_t minValue, int32_t maxValue, int32_t defaultValue) {
    int32_t n = defaultValue;
    if (CurrentGroup)
        if (const std::string* value = CurrentGroup->Find(name); value && !ParseInt32(*value, n)) n = defaultValue;
    // The default comes back as it is, even outside the range: callers use
    // out-of-range defaults to learn that nothing was stored.
    if (n == defaultValue) return n;
    return std::clamp(n, minValue, std::max(minValue, maxValue));
}

void TIniFile::WriteBool(const std::string& name, bool value) { WriteString(name, value ? "1" : "0"); }

void TIniFile::WriteInteger(const std::string& name, int32_t value) { WriteString(name, std::to_string(value)); }

void TIniFile::WriteString(const std::string& name, const std::string& value) {
    if (!WriteMode) return;
    Lines.push_back(OneLine(name) + "=" + OneLine(value));
    Changed_ = true;
}

std::string TIniFile::Text() const {
    if (!WriteMode) return {};
    std::string text;
    for (const std::string& line : Lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool TIniFile::UpdateFile() {
    LastError_.clear();
    if (!WriteMode) return true;
    std::string bytes = Text();
    bool ok;
    std::string reason;
    if (Writer_) {
        ok = Writer_(FileName, bytes);
    } else {
        platform::AtomicWriteResult r = platform::WriteFileAtomically(FileName, bytes, 0600);
        ok = r.Ok;
        reason = r.Error;
    }
    Saved_ = true;  // tried: the destructor does not try again
    if (!ok) {
        LastError_ = "Cannot create file \"" + FileName + "\".";
        if (!reason.empty()) LastError_ += "\r" + reason;
        return false;
    }
    Changed_ = false;
    return true;
}
