#pragma once
// Documents for the find tests, written in a small markup: <u:XXXX> a
// Unicode character tag, <s:N> a special character tag, <f> and </f> field
// marks, <b> and </b> bold; every other byte is text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "document/undo/Operation.h"
#include "editing/find/Search.h"
#include "platform/text/CodePages.h"

namespace find_test {

inline void SetMarkup(TPar& par, std::string_view text) {
    par.Content.Clear();
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            std::string_view tag = text.substr(i + 1, close - i - 1);
            if (tag.substr(0, 2) == "u:")
                AppendParagraphTag(par.Content, tkUnicodeChar, int32_t(std::strtol(std::string(tag.substr(2)).c_str(), nullptr, 16)));
            else if (tag.substr(0, 2) == "s:")
                AppendParagraphTag(par.Content, tkSpecialChar, std::atoi(std::string(tag.substr(2)).c_str()));
            else if (tag == "f")
                AppendParagraphTag(par.Content, tkFieldStart, 0);
            else if (tag == "/f")
                AppendParagraphTag(par.Content, tkFieldEnd, 0);
            else if (tag == "b")
                AppendParagraphTag(par.Content, caBold, 1);
            else if (tag == "/b")
                AppendParagraphTag(par.Content, caBold, 0);
            i = close + 1;
            continue;
        }
        par.Content.AppendByte(uint8_t(text[i++]));
    }
    AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
    BuildPlainText(par.Content, par.Text);
    par.Invalidate();
}

// A document with a window's undo behaviour and one main-text paragraph per text.
inline std::unique_ptr<TDoc> MakeDoc(std::initializer_list<std::string_view> texts) {
    auto doc = std::make_unique<TDoc>(true);
    doc->SetFlag(dfNoWindow, false);
    bool first = true;
    for (std::string_view t : texts) {
        TPar& p = first ? *doc->Par(0) : doc->AppendParagraph(stMain);
        SetMarkup(p, t);
        first = false;
    }
    doc->UpdateSections();
    return doc;
}

inline std::string RangeText(const TFindResult& r) {
    if (!r.Found) return "none";
    return std::to_string(r.StartPar) + "." + std::to_string(r.StartOffset) + "-" + std::to_string(r.EndPar) + "." +
           std::to_string(r.EndOffset);
}

// The plain text of a paragraph without its mark, as UTF-8.
inline std::string ParText(TDoc& doc, int32_t par) {
    TPar& p = *doc.Par(par);
    p.BuildWideText();
    std::u16string w(reinterpret_cast<const char16_t*>(p.WideText->Data), size_t(p.Text.Size));
    if (!w.empty() && w.back() == scParagraphEnd) w.pop_back();
    return platform::Utf16ToUtf8(w);
}

inline std::string AllText(TDoc& doc) {
    std::string s;
    for (int32_t p = 0; p < doc.ParCount(); ++p) s += (p ? "|" : "") + ParText(doc, p);
    return s;
}

// Compiles and searches once from `from` (backward: the limit is `from`).
inline TFindResult FindOnce(TDoc& doc, const std::u16string& pattern, const TSearchOptions& options,
                            TDocPos from = {0, 0, 0, 0}) {
    TFindResult r;
    if (!CompileFindPattern(pattern, options)) {
        ADD_FAILURE() << "pattern does not compile: " << PatternError;
        return r;
    }
    TDocPos pos = from, limit = from;
    if (options.Backward) --pos.Offset;
    FindFrom(doc, options, pos, limit, r);
    return r;
}

// Replaces the first occurrence from the start as one "Find/Replace" operation.
inline bool ReplaceFirst(TDoc& doc, const std::u16string& find, const std::u16string& replace,
                         const TSearchOptions& options) {
    if (!CompileFindPattern(find, options) || !CompileReplacePattern(replace, options)) return false;
    TDocPos pos{0, 0, 0, 0};
    TFindResult r;
    FindFrom(doc, options, pos, pos, r);
    if (!r.Found) return false;
    auto op = std::make_unique<TOperation>(doc, 23);
    BeginOperation(doc, op.get());
    ReplaceMatch(doc, options, r);
    EndOperationScope(doc);
    CommitOperation(doc, std::move(op));
    return true;
}

inline TSearchOptions Opts(uint8_t flags) { return TSearchOptions::FromFlags(flags); }

}  // namespace find_test
