#pragma once
// Addresses from a comma-separated file (a contacts export): the file's
// columns, the chosen ones arranged into address lines by a template of
// one line digit per column, and the addresses the records make.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/envelopes/AddressBook.h"

inline constexpr int kMaxTemplateLine = 5;
inline constexpr size_t kMaxCsvBytes = 64u * 1024u * 1024u;

struct TCsvTable {
    std::vector<std::string> Columns;
    std::vector<std::vector<std::string>> Records;  // each as long as Columns
};

// Splits the text into fields: ",", ";" and the first character of
// `listSeparator` separate them; a field may be quoted ("..."), a doubled
// quote inside standing for one, separators and line breaks inside being
// part of the value. Lines empty outside quotes are skipped. False for text
// that is no CSV table: fewer than two lines, a first line without a
// separator, or a quote left open.
bool ParseCsvText(std::string_view text, const std::string& listSeparator, TCsvTable& table);
// The same from a file (UTF-8 with or without a byte-order mark, else the
// desktop's ANSI code page); false when it cannot be read or is no table.
bool LoadCsvFile(const std::string& path, TCsvTable& table);
// The message of a file that cannot be imported.
std::string NotCsvMessage(const std::string& path);

// A template is one digit "0".."5" per chosen column, never decreasing,
// the first "0".
bool IsValidTemplate(const std::string& tmpl, size_t columns);
// The template given when the columns ticked change ("011223" for six).
std::string TickedColumnsTemplate(size_t columns);
// The template replacing a remembered one that does not fit its columns.
std::string RebuiltTemplate(size_t columns);

struct TCsvChoice {
    std::vector<std::string> Selected;  // column names in import order
    std::string Template;
};
// The first choice for a file: the remembered one when all its columns are
// there, else the English or French contacts columns, else nothing.
// `rememberedNames` has one name per line ("||" between them as stored).
TCsvChoice InitialCsvChoice(const TCsvTable& table, const std::string& rememberedNames,
                            const std::string& rememberedTemplate);
// The remembered form of the chosen names.
std::string StoredCsvNames(const std::vector<std::string>& names);

// The values of the chosen columns of one record.
std::vector<std::string> ChosenValues(const TCsvTable& table, size_t record, const std::vector<std::string>& selected);
// One record's address: lines by the template, values on a line joined by
// a blank, empty lines left out, each line ended by CR LF.
std::string FormatCsvRecord(const std::vector<std::string>& values, const std::string& tmpl);
// Which records are imported: with four or more chosen columns a record
// with only its first chosen column filled is left out, unless that would
// leave none.
std::vector<bool> ImportedRecords(const TCsvTable& table, const TCsvChoice& choice);
TEnvAddressList ImportCsvAddresses(const TCsvTable& table, const TCsvChoice& choice);

// Moves chosen column `from` to line `targetLine` at `position` among that
// line's columns (as a drop on the painted template does); lines are then
// renumbered so that the first column is on line 0.
void MoveTemplateColumn(TCsvChoice& choice, size_t from, int targetLine, int position);
