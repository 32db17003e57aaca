// Field instructions come from documents as they are: any bytes split into
// words and read by every field parser without reading outside the text,
// and what a builder writes splits back into the words it was built from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    SplitFieldInstruction(text);
    std::string a, b, c;
    ParseHyperlinkField(text, a, b, c);
    TGenerateTOC_Options toc;
    ParseTocField(text, toc);
    if (toc.Levels < 1 || toc.Levels > 9) std::abort();
    int32_t code = 0;
    ParseSymbolField(text, code, a);
    static TStyleList styles;
    if (styles.Count() == 0) styles.Add().Name = "Normal";
    int32_t index = 0;
    bool flag = false, other = false;
    ParseStyleRefField(styles, text, index, flag, a);
    ParseRefField(text, flag, other, a);
    ParseNoteRefField(text, flag, other, a);
    GetDatePicture(text);
    FieldNumberStyle(text, 255);

    TField field;
    field.Instruction = std::string(text);
    field.Type = size ? data[0] : 0;
    FieldTypeName(field);
    FieldHasHyperlinkSwitch(field);
    ApplyFieldCase(field, field.Instruction);
    FormatFieldNumber(field, int32_t(size) * 977, 0);

    // Any text as a hyperlink's target and tooltip comes back unchanged
    // (a target spelled like the switches themselves cannot).
    std::string target(text.substr(0, text.find('@')));
    if (target == "\\l" || target == "\\o") return 0;
    std::string built = BuildHyperlinkField(target, "", text);
    ParseHyperlinkField(built, a, b, c);
    if (a != target || c != text) std::abort();
    return 0;
}
