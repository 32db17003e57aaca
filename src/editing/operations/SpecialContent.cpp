// Symbols, page numbering, envelopes and hand hyphenation.
#include "editing/operations/SpecialContent.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string_view>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "document/model/ParTags.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/Refresh.h"
#include "editing/fields/FieldTable.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/Typing.h"
#include "editing/structure/HeaderFooterEditing.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CharTables.h"
#include "foundation/text/CodePages.h"

namespace {

// Character set "default": the face as it is, no code page chosen.
constexpr int32_t kDefaultCharset = 1;

TCharFormat NothingSet() {
    TCharFormat f;
    for (int i = 0; i < CharAttributeCount; ++i) f[i] = NotSet;
    return f;
}

bool Covers(int32_t fontIndex, char16_t c) {
    const std::vector<uint16_t>& codes = FontManager->CoveredCharsOf(fontIndex);
    return std::find(codes.begin(), codes.end(), uint16_t(c)) != codes.end();
}

}  // namespace

// --- A font for a character -------------------------------------------------------------

std::string FindFontForChar(TDoc& doc, char16_t c, const TCharFormat& format) {
    if (!FontManager) return {};
    TFontManager& fm = *FontManager;
    std::set<int32_t> tried;
    auto fits = [&](int32_t index) {
        if (index < 0 || !fm.Entry(index) || !tried.insert(index).second) return false;
        return Covers(index, c);
    };
    auto nameOf = [&](int32_t index) { return fm.Entry(index)->GetFaceName(fm.Families); };

    if (fits(format[caFont])) return nameOf(format[caFont]);
    // The fonts the text already uses: the last paragraph first, each from its start.
    for (int32_t par = doc.ParCount(); par-- > 0;) {
        const TMemory& content = doc.Par(par)->Content;
        for (int32_t off = 0; off < content.Size;) {
            if (!IsTagAt(content, off)) {
                ++off;
                continue;
            }
            const uint8_t* tag = content.Data + off;
            if (TagKindAt(tag) == caFont && fits(TagValueAt(tag))) return nameOf(TagValueAt(tag));
            off += ParTagSize;
        }
    }
    std::vector<std::string> names = {"Arial", "Times New Roman", "Symbol"};
    names.insert(names.end(), fm.FavouriteFonts.begin(), fm.FavouriteFonts.end());
    for (const TFontFamily& family : fm.Families) names.push_back(family.Name);
    for (const std::string& name : names) {
        const int32_t index = fm.FontIndex(name, kDefaultCharset, false);
        if (fits(index)) return nameOf(index);
    }
    return {};
}

// --- Symbols ------------------------------------------------------------------------------

namespace {

TCharFormat gTypingFormatBefore{};

// One symbol at the caret or over the selection.
void InsertOneSymbol(TDoc& doc, char16_t c, const std::string& fontName, uint8_t mode) {
    if (doc.Flag(dfInsertingSymbol) && doc.Flag(dfKeyboardLanguageOff)) {
        doc.PushFlag(dfPlainCharFormats);
        UpdateFormatState(doc, doc.Caret, true);
        doc.PopFlag();
    }
    uint32_t codePage = 0;
    if (mode == 1) {
        TMemory text;
        text.AppendByte(uint8_t(c));
        TypeText(doc, text, 0);
        codePage = CharsetToCodePage(uint8_t(LocaleCharset(uint16_t(doc.TypingFormat[caLanguage]), true)));
    } else {
        codePage = CodePageOfChar(c, kCodePageNotSet);
        if (codePage == 0 || codePage == kCodePageNotSet) {
            codePage = 0;
            // Typed as UTF-16: the text path makes it a special-character
            // or Unicode-character tag in the typing format.
            TMemory text;
            text.AppendByte(uint8_t(c & 0xFF));
            text.AppendByte(uint8_t(c >> 8));
            TypeText(doc, text, ifWideText);
        } else {
            const std::string bytes = WideToCodePage(std::u16string(1, c), codePage);
            TMemory text;
            for (char b : bytes) text.AppendByte(uint8_t(b));
            TypeText(doc, text, 0);
        }
    }
    doc.SetFlag(dfKeyboardLanguageOff, false);
    if (!doc.PostActions->Selection->IsCaret() && !FragmentIsEmpty(doc.PostActions->Selection->Items(0))) return;
    const TDocPos end = doc.PostActions->Caret;
    if (end.Offset < 1) return;
    TFragment range{end, end};
    range.Start.Offset = end.Offset - 1;
    if (c >= 0xE000 && c <= 0xF8FF) {
        auto* field = new TField;
        field->Kind = fkField;
        field->Type = ftSymbol;
        field->Instruction = BuildSymbolField(int32_t(c), fontName);
        InsertFieldMarks(doc, field, range.Start, range.End);
    }
    if (FontManager && !fontName.empty()) {
        TCharFormat f = NothingSet();
        const int32_t charset = codePage ? int32_t(CodePageToCharset(codePage)) : kDefaultCharset;
        f[caFont] = FontManager->FontIndex(fontName, charset, false);
        if (f[caFont] >= 0) FormatFont(doc, nullptr, &range, f, 0);
    }
    doc.Caret = end;
    doc.PostActions->Caret = end;
}

}  // namespace

bool InsertSymbol(TDoc& doc, char16_t code, const std::string& fontName, uint8_t mode) {
    if (code == 0) return false;
    gTypingFormatBefore = doc.TypingFormat;
    doc.SetFlag(dfInsertingSymbol, true);
    const int32_t count = doc.Selection->Count();
    if (count > 1 && Options.Edit.ReplaceSel) {
        // Each fragment in turn becomes the selection, the last first, so
        // that the earlier ones keep their positions.
        TCompoundFragment all;
        all.Assign(*doc.Selection);
        for (int32_t i = count; i-- > 0;) {
            const TFragment f = all.Items(i);
            doc.Selection->Reset();
            doc.Selection->SetSingle(f.Start.Par, f.Start.Offset, f.End.Par, f.End.Offset);
            doc.Caret = f.End;
            InsertOneSymbol(doc, code, fontName, mode);
            MergePostActions(doc);
        }
    } else {
        InsertOneSymbol(doc, code, fontName, mode);
    }
    doc.PostActions->Caret = doc.Caret;
    doc.PostActions->Selection->Reset();
    doc.PostActions->Selection->SetSingle(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
    MergePostActions(doc);
    doc.SetFlag(dfInsertingSymbol, false);
    return true;
}

// --- Page numbers and hyphenation settings -------------------------------------------------

bool SetPageNumbers(TDoc& doc, const TPageNumbering& numbering) {
    TFragment range{};
    TSection* owner = nullptr;
    if (EditedHeaderFooterSlot(doc, &owner) >= 0 && owner) {
        MakeFragment(owner->FirstPar, 0, owner->FirstPar, 0, range);
    } else if (HasSelection(doc)) {
        range = doc.Selection->Items(0);
    } else {
        range.Start = range.End = doc.Caret;
    }
    const size_t n = doc.SectionsOfRange(range).size();
    if (n == 0) return false;
    auto step = std::make_unique<TFormatPageNumberOperation>(doc, range, std::vector<TPageNumbering>(n, numbering));
    step->Redo();
    doc.PostActions->Caret = doc.Caret;
    doc.PostActions->Selection->Assign(*doc.Selection);
    RefreshMergePostActions(doc);
    AddSubOperation(doc, std::move(step));
    return true;
}

bool SetHyphenationOptions(TDoc& doc, const THyphenationOptions& options) {
    auto step = std::make_unique<TChangeHyphOptionsOperation>(doc, options);
    step->Redo();
    doc.PostActions->Caret = doc.Caret;
    doc.PostActions->Selection->Assign(*doc.Selection);
    RefreshMergePostActions(doc);
    AddSubOperation(doc, std::move(step));
    return true;
}

// --- Installation ---------------------------------------------------------------------------

namespace {
template <class T>
T* Arg(TOperationArgs args, size_t i) {
    return i < args.size() ? static_cast<T*>(args[i]) : nullptr;
}
}  // namespace

void InstallSpecialContentWorkers() {
    SetOperationWorker(okInsertSymbol, {[](TDoc& doc, TOperationArgs a) {
                                            auto* code = Arg<char16_t>(a, 0);
                                            auto* font = Arg<std::string>(a, 1);
                                            auto* mode = Arg<uint8_t>(a, 2);
                                            if (!code) return false;
                                            return InsertSymbol(doc, *code, font ? *font : std::string(),
                                                                mode ? *mode : 0);
                                        },
                                        {},
                                        [](TDoc& doc, TOperationArgs, bool) {
                                            doc.TypingFormat = gTypingFormatBefore;
                                        }});
    SetOperationWorker(okPageNumbers, {[](TDoc& doc, TOperationArgs a) {
                                           auto* numbering = Arg<TPageNumbering>(a, 0);
                                           return numbering && SetPageNumbers(doc, *numbering);
                                       },
                                       [](TDoc& doc, TOperationArgs) {
                                           // The page numbers shown by fields follow the new numbering.
                                           TFragment all;
                                           WholeRange(doc, all);
                                           TFieldTypeSet set = PageDependentFieldTypes() | FieldTypes({ftPage});
                                           void* args[] = {nullptr, &all, &set};
                                           ExecuteOperation(doc, okUpdateFields, args);
                                           if (doc.Flag(dfCommitted)) LinkLastOperation(doc);
                                       },
                                       {}});
    SetOperationWorker(okHyphenationOptions, {[](TDoc& doc, TOperationArgs a) {
                                                  auto* options = Arg<THyphenationOptions>(a, 0);
                                                  return options && SetHyphenationOptions(doc, *options);
                                              },
                                              {},
                                              {}});
}
