/*
 * Builds small documents from short marked-up strings and turns a whole document into one string,
 * so that a test can compare the state before a step with the state after its undo. Fill hands
 * each text to SetText, which writes the paragraph's Content first and derives Text from it. Plain
 * and Snapshot take the document as const and only report on it, with Hex and Ints as their number
 * formatters. A snapshot is meant for comparison and for reading in a failure message, not for
 * loading back.
 */
#pragma once
// Builders and a whole-document snapshot for the undo tests.
#include <cstdio>
#include <string>
#include <string_view>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "foundation/styles/Styles.h"

namespace undo_test {

// Text with "*" toggling bold and "/" toggling italic as attribute tags,
// then a paragraph-mark tag.
inline void SetText(TPar& par, std::string_view text, bool mark = true) {
    // Whatever the paragraph held is dropped first. "a*b*" then gives the byte a, a bold tag of 1,
    // the byte b, a bold tag of 0 and the mark. There is no escape, so "*" and "/" cannot appear
    // as text.
    par.Content.Clear();
    bool bold = false, italic = false;
    for (char c : text) {
        if (c == '*') {
            bold = !bold;
            AppendParagraphTag(par.Content, caBold, bold ? 1 : 0);
        } else if (c == '/') {
            italic = !italic;
            AppendParagraphTag(par.Content, caItalic, italic ? 1 : 0);
        } else {
            par.Content.AppendByte(uint8_t(c));
        }
    }
    if (mark) AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
    // Text is derived from Content, so this has to follow the last append, the mark included.
    // Otherwise Plain and Snapshot would report the old text.
    BuildPlainText(par.Content, par.Text);
    par.Invalidate();
}

// A document with a window's undo behaviour (its operations are kept) and
// one main-story paragraph per text.
inline void Fill(TDoc& doc, std::initializer_list<std::string_view> texts) {
    doc.SetFlag(dfNoWindow, false);
    bool first = true;
    for (std::string_view t : texts) {
        // Paragraph 0 must exist already: the first text replaces its content and only the later
        // ones append. An empty list adds no paragraph.
        TPar& p = first ? *doc.Par(0) : doc.AppendParagraph(stMain);
        SetText(p, t);
        first = false;
    }
    doc.UpdateSections();
}

// The plain text of a paragraph without its mark.
inline std::string Plain(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    // A paragraph that does not exist and an empty one both give an empty string.
    if (!p) return "";
    std::string s(reinterpret_cast<const char*>(p->Text.Data), size_t(p->Text.Size));
    if (!s.empty() && s.back() == char(scParagraphEnd)) s.pop_back();
    return s;
}

inline std::string Hex(const uint8_t* d, int32_t n) {
    std::string s;
    // Two hex digits and the terminator take three of the four bytes.
    char b[4];
    for (int32_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", d[i]);
        s += b;
    }
    return s;
}

// Takes anything that can be indexed and whose elements are numbers. The caller keeps n within the
// element count. Values 1 and 0 give "1,0,", with a comma after the last one too.
template <class T>
std::string Ints(const T& v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(v[i]) + ",";
    return s;
}

// Everything the steps can change, as text, so that a failed comparison
// shows what differs.
inline std::string Snapshot(const TDoc& doc) {
    std::string s;
    for (const auto& p : doc.Paragraphs) {
        // Tags compare by kind and value: the third byte of an attribute
        // tag is whatever the grown buffer held.
        TMemory content;
        content.SetData(p->Content.Data, p->Content.Size);
        for (int32_t off = 0; off < content.Size;)
            if (content.Data[off] == 0 && off + ParTagSize <= content.Size) {
                // Special characters keep their third byte, so a difference there still fails the
                // comparison.
                if (TagKindAt(content.Data + off) != tkSpecialChar) content.Data[off + 2] = 0;
                off += ParTagSize;
            } else {
                // A zero byte too near the end for a whole tag is stepped over like text, which
                // keeps the reads and the write inside the buffer.
                ++off;
            }
        s += "P" + std::to_string(p->Index) + ":" + Hex(content.Data, content.Size) + "|" +
             Hex(p->Text.Data, p->Text.Size) + "|" + Ints(p->Format, ParAttributeCount) + "\n";
    }
    s += "stories:" + Ints(doc.StoryParCount, StoryCount) + "\n";
    for (const auto& sec : doc.Sections) {
        const TPageParams& pp = sec->PageParams;
        s += "S" + std::to_string(sec->Handle) + ":" + std::to_string(sec->Format.BreakKind) + "," +
             std::to_string(sec->Format.ColumnCount) + "," + std::to_string(pp.Width) + "x" +
             std::to_string(pp.Height) + "," + std::to_string(pp.Orientation) + "," +
             std::to_string(pp.LeftMargin) + "," + std::to_string(pp.RightMargin) + "," +
             std::to_string(pp.TopMargin) + "," + std::to_string(pp.BottomMargin) + "," +
             std::to_string(pp.HeaderDistance) + "," + std::to_string(pp.FooterDistance) + "," +
             std::to_string(pp.MirrorMargins) + ",pn" + std::to_string(sec->PageNumberFormat) + "/" +
             std::to_string(sec->PageNumberStart) + ",fn" + std::to_string(sec->FootnoteOptions.Position) + "/" +
             std::to_string(sec->FootnoteOptions.NumberFormat) + ",en" +
             std::to_string(sec->EndnoteOptions.Position) + ",hf";
        // Only the presence of each header or footer is recorded here.
        for (TField* f : sec->HeaderFooter) s += f ? "x" : "-";
        s += "\n";
    }
    s += "tabs:" + std::to_string(doc.DefaultTabWidth) + "\nstyles:";
    // A document without a style sheet gives an empty list.
    for (int i = 0; doc.Styles && i < doc.Styles->Count(); ++i) s += (*doc.Styles)[i].Name + ",";
    s += "\nhyph:" + std::to_string(doc.AutoHyphenate) + "," + std::to_string(doc.HyphenateCaps) + "," +
         std::to_string(doc.HyphenationZone) + "," + std::to_string(doc.ConsecutiveHyphenLimit) + "\n";
    s += "refs:" + Ints(doc.FootnoteRefFormat, CharAttributeCount) + Ints(doc.EndnoteRefFormat, CharAttributeCount) + "\n";
    for (const auto& f : doc.FieldTable)
        if (!f) s += "F-\n";  // the empty slot of a field taken out
        else s += "F" + std::to_string(f->Kind) + "," + std::to_string(f->Type) + "," + f->Instruction + "," +
             std::to_string(f->NoteKind) + "\n";
    for (const auto& o : doc.Objects) {
        // A picture is represented by its packed size, so two images of equal size look the same
        // here.
        s += "O" + std::to_string(o->Width) + "x" + std::to_string(o->Height) + "," + std::to_string(o->ScaleX) +
             "," + std::to_string(o->ScaleY) + "," + std::to_string(o->Fitted) + ",img" +
             (o->Image ? std::to_string(o->Image->PackedSize()) : std::string("none")) + "\n";
    }
    for (const auto& l : doc.Lists) {
        s += "L" + std::to_string(l->SingleLevel);
        for (const TListLevel& lv : l->Levels) s += ";" + std::to_string(lv.StartAt) + ":" + Ints(lv.CharFormat, CharAttributeCount);
        s += "\n";
    }
    return s;
}

}  // namespace undo_test
