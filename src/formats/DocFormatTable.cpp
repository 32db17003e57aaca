#include "formats/DocFormatTable.h"

#include <array>
#include <cctype>
#include <exception>
#include <string>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "formats/read/FormatProbes.h"
#include "formats/read/TextReader.h"
#include "formats/read/docx/DocxReader.h"
#include "formats/read/odt/OdtReader.h"
#include "formats/read/rtf/RtfReader.h"
#include "formats/read/word/WordReader.h"
#include "formats/read/wri/WriReader.h"
#include "formats/write/DocSave.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/ui/MessageBox.h"

namespace {

bool ReadRtfFormat(TDoc& doc, TReaderInput& input) {
    TRtfReadOptions options;
    options.FileName = input.FromFile ? input.FileName : std::string();
    TRtfReadResult result;
    const bool ok = ReadRtf(doc, input.Bytes.data(), input.Bytes.size(), options, &result);
    input.CaretPar = result.CaretPar;
    input.CaretOffset = result.CaretOffset;
    input.OrigFormat = result.OrigFormat;
    input.StyleFormatsAreDeltas = result.StyleFormatsAreDeltas;
    input.ListTableRead = result.ListTableRead;
    input.CharStyles = std::move(result.CharStyles);
    return ok;
}

// A text file's lines start from the template's first character and
// paragraph formats, its font in the character set of the system's
// locale; the template's default language is the document's.
TPlainTextOptions TemplateTextFormats(TDoc& doc, const TDoc& templ) {
    TPlainTextOptions options;
    if (templ.ParCount() == 0) return options;
    TCharFormat format = DefaultCharFormat;
    CharFormatAt(templ, TDocPos{0, 0, 0, 0}, format);
    if (FontManager && format[caFont] != NotSet)
        format[caFont] = FontManager->FontIndexForCharset(format[caFont], TFontManager::DefaultCharset());
    if (templ.DefaultLanguage) format[caLanguage] = templ.DefaultLanguage;
    else format[caLanguage] = DefaultCharFormat[caLanguage];
    doc.DefaultLanguage = templ.DefaultLanguage;
    options.CharFormat = format;
    options.ParFormat = templ.Par(0)->Format;
    return options;
}

bool ReadTextFormat(TDoc& doc, TReaderInput& input) {
    try {
        if (input.TemplateDoc) return ReadPlainText(doc, input.Bytes, TemplateTextFormats(doc, *input.TemplateDoc));
        return ReadPlainText(doc, input.Bytes);
    } catch (const std::exception&) {
        if (input.FromFile) ShowMessageBox("Error opening document \"" + input.FileName + "\".", mkError, mbOK);
        return false;
    }
}

// Word files, and password-protected packages, which the Word reader
// refuses with the message for encrypted documents. The quick test reads
// only streams in whole sectors; small files keep their Word stream in the
// mini stream, which the compound-file layer finds.
bool LooksLikeWordOrProtectedFile(const TFormatProbe& probe) {
    return LooksLikeWordFile(probe) || IsWordDocumentFile(probe.Whole) || IsEncryptedPackageFile(probe.Whole);
}

// Detection order: the formats with the surest signatures first; an
// encrypted document's container is recognised before what it holds, and
// RTF, whose test is the loosest, comes last before plain text. Encrypted
// documents hold RTF: the load decrypts them and reads the RTF row's way.
// Documents in OpenDocument and Windows Write are saved as RTF.
std::array<TDocFormatRow, 7>& Rows() {
    static std::array<TDocFormatRow, 7> rows{{
        {dfmtWrite, "Windows Write", "WRI", "wri", LooksLikeWriteFile, ReadWri, WriteRtfFormat, false},
        {dfmtEncrypted, "Encrypted Document", "COD", "cod", LooksLikeEncryptedFile, nullptr, WriteEncryptedFormat, true},
        {dfmtOdt, "OpenDocument ODF", "ODT", "odt", LooksLikeOdtFile, ReadOdt, WriteRtfFormat, false},
        {dfmtDocx, "MS Word DOCX", "DOCX", "docx", LooksLikeDocxFile, ReadDocx, WriteDocxFormat, true},
        {dfmtDoc, "MS Word DOC", "DOC", "doc", LooksLikeWordOrProtectedFile, ReadWordDoc, WriteWordFormat, true},
        {dfmtRtf, "Rich Text Format", "RTF", "rtf", LooksLikeRtfFile, ReadRtfFormat, WriteRtfFormat, true},
        {dfmtText, "Plain Text", "TXT", "txt", nullptr, ReadTextFormat, WriteTextFormat, true},
    }};
    return rows;
}

TDocFormatRow* FindRow(int32_t number) {
    for (TDocFormatRow& row : Rows())
        if (row.Number == number) return &row;
    return nullptr;
}

}  // namespace

std::span<const TDocFormatRow> DocFormatRows() { return Rows(); }

int32_t SaveableFormatOfFileName(const std::string& fileName) {
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return -1;
    std::string ext = fileName.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(uint8_t(c)));
    for (const TDocFormatRow& row : Rows())
        if (row.Saveable && ext == row.Extension) return row.Number;
    return -1;
}

const TDocFormatRow* FindDocFormat(int32_t number) { return FindRow(number); }

TDocReader SetDocReader(int32_t format, TDocReader reader) {
    TDocFormatRow* row = FindRow(format);
    if (!row) return nullptr;
    TDocReader previous = row->Reader;
    row->Reader = reader;
    return previous;
}
