#include "document/model/FieldTypes.h"

const char* const FieldTypeNames[FieldTypeCount] = {
    "?", "?", "BOOKMARK", "REF", "XE", "FTNREF", "SET", "IF", "INDEX", "TC",
    "STYLEREF", "RD", "SEQ", "TOC", "INFO", "TITLE", "SUBJECT", "AUTHOR", "KEYWORDS", "COMMENTS",
    "LASTSAVEDBY", "CREATEDATE", "SAVEDATE", "PRINTDATE", "REVNUM", "EDITTIME", "NUMPAGES", "NUMWORDS", "NUMCHARS", "FILENAME",
    "TEMPLATE", "DATE", "TIME", "PAGE", "=", "QUOTE", "?", "PAGEREF", "ASK", "FILLIN",
    "?", "NEXT", "NEXTIF", "SKIPIF", "MERGEREC", "DDE", "DDEAUTO", "?", "PRINT", "EQ",
    "?", "MACROBUTTON", "AUTONUMOUT", "AUTONUMLGL", "AUTONUM", "?", "LINK", "SYMBOL", "EMBED", "MERGEFIELD",
    "USERNAME", "USERINITIALS", "USERADDRESS", "BARCODE", "DOCVARIABLE", "SECTION", "SECTIONPAGES", "INCLUDEPICTURE", "INCLUDETEXT", "FILESIZE",
    "FORMTEXT", "FORMCHECKBOX", "NOTEREF", "TOA", "TA", "MERGESEQ", "?", "PRIVATE", "DATABASE", "AUTOTEXT",
    "COMPARE", "ADDIN", "?", "FORMDROPDOWN", "ADVANCE", "DOCPROPERTY", "?", "?", "HYPERLINK", "AUTOTEXTLIST",
    "LISTNUM", "?",
};

std::string_view FieldTypeNameOf(int32_t type) {
    if (type < 0 || type >= FieldTypeCount) return {};
    std::string_view name = FieldTypeNames[type];
    return name == "?" ? std::string_view() : name;
}

namespace {
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
}  // namespace

int32_t FieldTypeFromName(std::string_view name) {
    if (name.empty() || name == "?") return -1;
    for (int32_t t = 0; t < FieldTypeCount; ++t) {
        std::string_view entry = FieldTypeNames[t];
        if (entry.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < entry.size() && same; ++i) same = AsciiUpper(name[i]) == entry[i];
        if (same) return t;
    }
    return -1;
}
