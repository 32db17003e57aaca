/*
 * Turns a delimited contacts export into address book entries. Text is parsed into a table of
 * named columns and equally long records, and a choice pairs column names with one line digit
 * each. That choice comes from remembered text or from known contacts headings and can be
 * rearranged by moving a column. The import then picks the records, lays each one out by the
 * digits and takes a title from the first line. No state is kept between calls, but the choice
 * must keep its names and digits equal in number.
 */
#include "services/envelopes/CsvImport.h"

#include <algorithm>
#include <filesystem>

#include "platform/system/AtomicFile.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"

namespace {

const char* const kEnglish[] = {"Name", "Home Street", "Home City", "Home Postal Code", "Home State",
                                "Home Country/Region"};
// Must all be present for the French layout to be picked; kFrenchChosen is what then gets
// imported, without the department and with the postal code before the town.
const char* const kFrench[] = {"Nom", "Rue (domicile)", "Ville (domicile)", "Code postal (domicile)",
                               "Département (domicile)", "Pays/région (domicile)"};
const char* const kFrenchChosen[] = {"Nom", "Rue (domicile)", "Code postal (domicile)", "Ville (domicile)",
                                     "Pays/région (domicile)"};

bool HasColumn(const TCsvTable& t, const std::string& name) {
    return std::find(t.Columns.begin(), t.Columns.end(), name) != t.Columns.end();
}

// Accepts "||" and line breaks alike by turning the first into the second, so "Nom||Rue" gives two
// names. Empty pieces and a trailing CR are dropped.
std::vector<std::string> SplitStoredNames(const std::string& stored) {
    std::vector<std::string> names;
    std::string text = stored;
    for (size_t at; (at = text.find("||")) != std::string::npos;) text.replace(at, 2, "\n");
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(start, end - start);
        if (!name.empty() && name.back() == '\r') name.pop_back();
        if (!name.empty()) names.push_back(name);
        start = end + 1;
    }
    return names;
}

}  // namespace

// Walks the text once as a small state machine. The table is emptied first and filled only after
// the checks pass, so a false result leaves it empty.
bool ParseCsvText(std::string_view text, const std::string& listSeparator, TCsvTable& table) {
    table = {};
    auto isSeparator = [&](char c) { return c == ',' || c == ';' || (!listSeparator.empty() && c == listSeparator[0]); };
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool inQuotes = false, fieldQuoted = false, anyContent = false, firstHasSeparator = false;
    // anyContent tells a blank line from one holding a lone separator or an empty quoted field:
    // the blank line is skipped, the others become rows.
    auto endRow = [&] {
        if (anyContent) {
            row.push_back(field);
            if (rows.empty()) firstHasSeparator = row.size() > 1;
            rows.push_back(std::move(row));
        }
        row.clear();
        field.clear();
        anyContent = fieldQuoted = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at the field's start; later in an unquoted value it is
        // an ordinary character.
        if (c == '"' && field.empty() && !fieldQuoted) {
            inQuotes = fieldQuoted = anyContent = true;
        } else if (isSeparator(c)) {
            row.push_back(std::move(field));
            field.clear();
            fieldQuoted = false;
            anyContent = true;
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one line end, and a lone CR or LF also ends the row.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRow();
        } else {
            field += c;
            anyContent = true;
        }
    }
    if (inQuotes) return false;
    // Stores a last line that has no line break; after a final break this adds nothing.
    endRow();
    if (rows.size() < 2 || !firstHasSeparator) return false;
    table.Columns = std::move(rows[0]);
    for (size_t r = 1; r < rows.size(); ++r) {
        // Short rows are padded with empty values and long ones cut, so a column index found in
        // Columns is valid in each record.
        rows[r].resize(table.Columns.size());
        table.Records.push_back(std::move(rows[r]));
    }
    return true;
}

// A failed read returns before the table is touched, while text that does not parse leaves it
// empty.
bool LoadCsvFile(const std::string& path, TCsvTable& table) {
    std::string bytes;
    if (!platform::ReadRegularFile(path, bytes, kMaxCsvBytes)) return false;
    return ParseCsvText(DecodeTextFile(bytes), platform::LocaleListSeparator(), table);
}

std::string NotCsvMessage(const std::string& path) {
    return "Velmoria cannot import addresses from \"" + std::filesystem::path(path).filename().string() +
           "\" because it is not a valid CSV file, or it contains no information to import.";
}

bool IsValidTemplate(const std::string& tmpl, size_t columns) {
    if (tmpl.size() != columns) return false;
    for (size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] < '0' || tmpl[i] > '0' + kMaxTemplateLine) return false;
        if (i == 0 ? tmpl[i] != '0' : tmpl[i] < tmpl[i - 1]) return false;
    }
    return true;
}

// The first column gets a line of its own, the middle ones go in pairs and the last starts a new
// line: five columns give "01123". Digits stop at kMaxTemplateLine, so with many columns the last
// may share a line.
std::string TickedColumnsTemplate(size_t n) {
    std::string t;
    for (size_t i = 0; i < n; ++i) {
        if (i == 0) t += '0';
        else if (i + 1 < n) t += char('0' + std::min<size_t>(kMaxTemplateLine, (i + 1) / 2));
        else t += char(std::min<int>(t.back() + 1, '0' + kMaxTemplateLine));
    }
    return t;
}

// Pairs the columns from the very first, so six give "001122".
std::string RebuiltTemplate(size_t n) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += char('0' + std::min<size_t>(kMaxTemplateLine, i / 2));
    return t;
}

TCsvChoice InitialCsvChoice(const TCsvTable& table, const std::string& rememberedNames,
                            const std::string& rememberedTemplate) {
    TCsvChoice c;
    const std::vector<std::string> names = SplitStoredNames(rememberedNames);
    // One missing column rejects the whole remembered choice; names are compared exactly,
    // including case. An unfit template alone does not, as it is replaced.
    if (!names.empty() && std::all_of(names.begin(), names.end(), [&](const std::string& n) { return HasColumn(table, n); })) {
        c.Selected = names;
        c.Template = IsValidTemplate(rememberedTemplate, names.size()) ? rememberedTemplate : RebuiltTemplate(names.size());
        return c;
    }
    if (std::all_of(std::begin(kEnglish), std::end(kEnglish), [&](const char* n) { return HasColumn(table, n); })) {
        c.Selected.assign(std::begin(kEnglish), std::end(kEnglish));
        c.Template = "011223";
    } else if (std::all_of(std::begin(kFrench), std::end(kFrench), [&](const char* n) { return HasColumn(table, n); })) {
        c.Selected.assign(std::begin(kFrenchChosen), std::end(kFrenchChosen));
        c.Template = "01223";
    }
    return c;
}

std::string StoredCsvNames(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += (i ? "||" : "") + names[i];
    return out;
}

// Returns one value per selected name, keeping step with the template digits. An unknown name or
// record gives an empty value, and of columns with equal names the first is used.
std::vector<std::string> ChosenValues(const TCsvTable& table, size_t record, const std::vector<std::string>& selected) {
    std::vector<std::string> values;
    for (const std::string& name : selected) {
        auto it = std::find(table.Columns.begin(), table.Columns.end(), name);
        const size_t col = size_t(it - table.Columns.begin());
        values.push_back(it != table.Columns.end() && record < table.Records.size() ? table.Records[record][col] : "");
    }
    return values;
}

// Builds the text with line breaks first, then drops empty lines. With "011223", the values Ann,
// Main 1, Oslo, 0150, empty, Norway give the lines "Ann", "Main 1 Oslo", "0150" and "Norway". A
// template shorter than the values gives an empty result.
std::string FormatCsvRecord(const std::vector<std::string>& values, const std::string& tmpl) {
    if (values.empty() || tmpl.size() < values.size()) return {};
    std::string text(size_t(tmpl[0] - '0'), '\n');
    text += values[0];
    for (size_t i = 1; i < values.size(); ++i) {
        // The digit difference is the number of line breaks: 0 stays on the line, 1 starts the
        // next, and 2 leaves one line between, whose blank saves it from being dropped below.
        const int k = tmpl[i] - tmpl[i - 1];
        for (int b = 0; b < k; ++b) {
            if (b > 0) text += ' ';  // a skipped line holds one blank
            text += '\n';
        }
        if (!values[i].empty()) {
            if (!text.empty() && text.back() != '\n' && text.back() != ' ') text += ' ';
            text += values[i];
        }
    }
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Values may hold line breaks of their own (quoted fields).
        std::string line = text.substr(start, end - start);
        // Removing CR turns a CR LF inside a value into a plain line break, so the output does not
        // get doubled CRs.
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        if (!line.empty()) out += line + "\r\n";
        start = end + 1;
    }
    return out;
}

std::vector<bool> ImportedRecords(const TCsvTable& table, const TCsvChoice& choice) {
    std::vector<bool> imported(table.Records.size(), true);
    // Returning here for short choices also guarantees that v[0] and v.begin() + 1 below are
    // valid.
    if (choice.Selected.size() < 4) return imported;
    bool any = false;
    for (size_t r = 0; r < table.Records.size(); ++r) {
        const std::vector<std::string> v = ChosenValues(table, r, choice.Selected);
        const bool onlyFirst = !v[0].empty() && std::all_of(v.begin() + 1, v.end(), [](const std::string& s) { return s.empty(); });
        imported[r] = !onlyFirst;
        any = any || imported[r];
    }
    if (!any) std::fill(imported.begin(), imported.end(), true);
    return imported;
}

TEnvAddressList ImportCsvAddresses(const TCsvTable& table, const TCsvChoice& choice) {
    TEnvAddressList list;
    if (choice.Selected.empty()) return list;
    const std::vector<bool> imported = ImportedRecords(table, choice);
    for (size_t r = 0; r < table.Records.size(); ++r) {
        if (!imported[r]) continue;
        TEnvAddress a;
        a.Address = FormatCsvRecord(ChosenValues(table, r, choice.Selected), choice.Template);
        const size_t end = a.Address.find("\r\n");
        // A record with nothing to show still makes an entry, titled by its place in the file
        // counting records left out, such as "Address 3". Otherwise the title is the first line,
        // taken before the final line break is trimmed.
        a.Title = a.Address.empty() ? "Address " + std::to_string(r + 1) : a.Address.substr(0, end);
        // Addresses end without a line break, as the books keep them.
        while (!a.Address.empty() && (a.Address.back() == '\n' || a.Address.back() == '\r')) a.Address.pop_back();
        list.push_back(std::move(a));
    }
    return list;
}

// Removes the column and inserts it again, changing names and digits together so that they stay
// paired and the digits never decrease. An index out of range or unequal lengths leave the choice
// as it was.
void MoveTemplateColumn(TCsvChoice& c, size_t from, int targetLine, int position) {
    if (from >= c.Selected.size() || c.Template.size() != c.Selected.size()) return;
    targetLine = std::clamp(targetLine, 0, kMaxTemplateLine);
    auto lineOf = [&](size_t i) { return c.Template[i] - '0'; };
    if (lineOf(from) == targetLine) {
        // Its own place counts among the line's columns before the point.
        int before = 0;
        for (size_t i = 0; i < from; ++i) before += lineOf(i) == targetLine;
        if (before < position) --position;
    }
    std::string name = c.Selected[from];
    c.Selected.erase(c.Selected.begin() + long(from));
    c.Template.erase(c.Template.begin() + long(from));
    size_t at = c.Selected.size();
    bool below = true;
    // Finds the first column on the target line or a later one. If there is none, the column goes
    // to the end, which keeps the digits in order.
    for (size_t i = 0; i < c.Selected.size(); ++i)
        if (lineOf(i) >= targetLine) {
            below = false;
            at = i;
            break;
        }
    if (!below) {
        size_t onLine = 0;
        for (size_t i = at; i < c.Selected.size() && lineOf(i) == targetLine; ++i) ++onLine;
        // A position beyond the line's columns means its end, and a negative one its start. If the
        // line has no columns, onLine is 0 and the column goes just before the next line's.
        at += std::min<size_t>(size_t(std::max(position, 0)), onLine);
    }
    c.Selected.insert(c.Selected.begin() + long(at), name);
    c.Template.insert(c.Template.begin() + long(at), char('0' + targetLine));
    const int first = lineOf(0);
    for (char& d : c.Template) d = char(d - first);
}
