// The find and replace patterns are typed by the user: any text compiles
// or is refused without reading outside it, a refused pattern leaves no
// tree, and a compiled pair finds and replaces inside a small document
// whose undo gives back exactly the text it had.
//
// Input: one byte of search flags, then the find pattern and, after the
// first line feed, the replacement (UTF-8).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "document/undo/Operation.h"
#include "editing/find/Search.h"
#include "editing/find/SearchPattern.h"
#include "platform/text/CodePages.h"

namespace {

void SetText(TPar& par, std::string_view text) {
    par.Content.Clear();
    for (char c : text) {
        if (c == '~')
            AppendParagraphTag(par.Content, tkSpecialChar, scOptionalHyphen);
        else if (c == '#')
            AppendParagraphTag(par.Content, tkUnicodeChar, 0x0416);
        else if (c == '[')
            AppendParagraphTag(par.Content, tkFieldStart, 0);
        else if (c == ']')
            AppendParagraphTag(par.Content, tkFieldEnd, 0);
        else
            par.Content.AppendByte(uint8_t(c));
    }
    AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
    BuildPlainText(par.Content, par.Text);
    par.Invalidate();
}

std::string Text(const TDoc& doc) {
    std::string s;
    for (const auto& p : doc.Paragraphs) s.append(reinterpret_cast<const char*>(p->Text.Data), size_t(p->Text.Size));
    return s;
}

// What one input leaves behind is given back before the next: a run whose
// allocations outlive it makes libFuzzer look for leaks after every input.
struct TForgetAfterInput {
    const std::unique_ptr<TDoc>& Doc;
    ~TForgetAfterInput() {
        if (Doc) ForgetDocSearchState(*Doc);
        FindPattern.Clear();
        ReplacePattern.Clear();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096) return 0;
    std::unique_ptr<TDoc> doc;
    TForgetAfterInput forget{doc};
    TSearchOptions options = TSearchOptions::FromFlags(data[0]);
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t split = rest.find('\n');
    std::u16string find = platform::Utf8ToUtf16(rest.substr(0, split));
    std::u16string replace = split == std::string_view::npos ? u"" : platform::Utf8ToUtf16(rest.substr(split + 1));

    bool findOk = CompileFindPattern(find, options);
    if (!findOk && !FindPattern.Items.empty()) std::abort();
    bool replaceOk = findOk && CompileReplacePattern(replace, options);
    if (findOk && !replaceOk && !ReplacePattern.Items.empty()) std::abort();
    if (!findOk) return 0;

    doc = std::make_unique<TDoc>(true);
    doc->SetFlag(dfNoWindow, false);
    SetText(*doc->Par(0), "The cat sat on the mat, a c~at with 12 #ears.");
    SetText(doc->AppendParagraph(stMain), "[Field text] and caterpillars: a-b, \"quoted\".");
    SetText(doc->AppendParagraph(stMain), "");
    doc->UpdateSections();
    const std::string before = Text(*doc);

    TDocPos pos{0, 0, 0, 0};
    TFindResult r;
    FindFrom(*doc, options, pos, TDocPos{2, 1, 0, 0}, r);
    if (!r.Found) return 0;
    TFragment range = r.Range();
    if (CompareDocPos(range.Start, range.End) >= 0 || !doc->Par(range.End.Par) ||
        range.End.Offset > doc->Par(range.End.Par)->Text.Size)
        std::abort();
    if (!replaceOk) return 0;
    // The last mark of the text is never replaced (the dialog refuses it).
    if (range.End.Par == 2) return 0;
    auto op = std::make_unique<TOperation>(*doc, 23);
    BeginOperation(*doc, op.get());
    ReplaceMatch(*doc, options, r);
    EndOperationScope(*doc);
    if (op->IsEmpty()) std::abort();
    CommitOperation(*doc, std::move(op));
    UndoOperations(*doc, false);
    if (Text(*doc) != before) std::abort();
    return 0;
}
