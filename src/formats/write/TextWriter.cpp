#include "formats/write/TextWriter.h"

#include <algorithm>
#include <new>

#include "document/model/AutoList.h"
#include "document/model/ParTags.h"
#include "document/model/TextAccess.h"
#include "formats/write/WriterOutput.h"
#include "platform/text/CodePages.h"

namespace {

void WriteWide(TSaveContext& ctx, std::u16string_view text) {
    for (char16_t c : text) WriteOutputWord(ctx, uint16_t(c));
}

const TAutoList* ListOfPar(const TDoc& doc, const TPar& par) {
    const int32_t handle = par.Format[paList];
    if (handle == 0 || handle == NotSet) return nullptr;
    for (const auto& list : doc.Lists)
        if (list && list->Handle == handle) return list.get();
    return nullptr;
}

void WriteListLabel(TSaveContext& ctx, bool utf16, const TPar& par) {
    const TAutoList* list = ListOfPar(*ctx.Doc, par);
    if (!list || !par.LabelPar) return;
    std::u16string label;
    if (ListFormatIsBullet(list->Level(par.Format[paListLevel]).NumberFormat)) {
        label = u"*";
    } else {
        label = par.GetListLabelText();
        // The label text carries the space that stands for its follow
        // character; the writer puts exactly one space after the label.
        if (!label.empty() && label.back() == u' ') label.pop_back();
        if (label.empty()) return;
    }
    label += u' ';
    if (utf16) {
        WriteWide(ctx, label);
    } else {
        const std::string bytes = platform::Utf16ToBytes(label, platform::SystemAnsiCodePage());
        WriteOutputBlock(ctx, bytes.data(), int32_t(bytes.size()));
    }
}

// The ANSI form of a special code; empty for codes that write nothing.
const char* AnsiStandIn(uint8_t code, bool oneLine) {
    switch (code) {
    case 2: case 3: case 4: case 5: case 6: case 7: return oneLine ? " " : "\r\n";
    case scPageBreak: return oneLine ? " " : "\f";
    case scTab: return oneLine ? " " : "\t";
    case scPicture: case scOleObject: case scNonBreakingSpace:
    case scEnSpace: case scEmSpace: case scQuarterEmSpace: return " ";
    case scNonBreakingHyphen: return "-";
    case scEmDash: return oneLine ? "-" : "\x97";
    case scEnDash: return oneLine ? "-" : "\x96";
    case scOptionalHyphen: return oneLine ? "-" : "";
    case scUnicodeChar: return "?";
    default: return "";
    }
}

}  // namespace

void WritePlainParagraph(TSaveContext& ctx, bool utf16, int32_t parIndex, int32_t from, int32_t to, bool whole) {
    TPar* par = ctx.Doc->Par(parIndex);
    if (!par) return;
    from = std::clamp(from, 0, par->Text.Size);
    to = std::clamp(to, from, par->Text.Size);
    if (!ctx.ToMemory && whole) WriteListLabel(ctx, utf16, *par);
    if (from == to) return;

    if (utf16) {
        TDocSpan span{};
        MakeDocPos(parIndex, from, span.Pos);
        span.Length = to - from;
        WriteWide(ctx, GetSpanWideText(*ctx.Doc, span, false));
        return;
    }
    const bool oneLine = (ctx.Flags & sfOneLine) != 0;
    const uint8_t* text = par->Text.Data;
    for (int32_t k = from; k < to;) {
        int32_t run = k;
        while (run < to && text[run] >= 32) ++run;
        if (run > k) {
            WriteOutputBlock(ctx, text + k, run - k);
            k = run;
            continue;
        }
        const char* standIn = AnsiStandIn(text[k], oneLine);
        for (const char* c = standIn; *c; ++c) WriteOutputByte(ctx, uint8_t(*c));
        ++k;
    }
}

uint8_t WritePlainText(TSaveContext& ctx, bool utf16) {
    try {
        ctx.ProgressPos = 0;
        TDoc& doc = *ctx.Doc;
        TFragment range = ctx.Range;
        const int32_t firstPar = std::max(range.Start.Par, 0);
        const int32_t lastPar = std::min(range.End.Par, doc.ParCount() - 1);
        if (lastPar < firstPar) {
            if (!ctx.ToMemory) FlushOutput(ctx);
            return srSaved;
        }
        // A reader that sees the byte-order mark reads the file back as
        // UTF-16 whatever its content looks like; the clipboard's text in
        // memory is UTF-16 by its format and takes no mark.
        if (utf16 && !ctx.ToMemory) WriteOutputWord(ctx, 0xFEFF);

        // The file ends with the text, not with the last paragraph's mark.
        bool lastWhole = false;
        const TPar* last = doc.Par(lastPar);
        int32_t endOffset = range.End.Par > lastPar ? last->Text.Size : range.End.Offset;
        if (!ctx.ToMemory && endOffset == last->Text.Size && endOffset > 0) {
            --endOffset;
            lastWhole = true;
        }

        if (firstPar == lastPar) {
            const bool whole = range.Start.Offset == 0 && (lastWhole || endOffset == last->Text.Size);
            WritePlainParagraph(ctx, utf16, firstPar, range.Start.Offset, endOffset, whole);
        } else {
            for (int32_t p = firstPar; p <= lastPar; ++p) {
                const TPar* par = doc.Par(p);
                if (p == firstPar) {
                    WritePlainParagraph(ctx, utf16, p, range.Start.Offset, par->Text.Size, range.Start.Offset == 0);
                } else if (p == lastPar) {
                    WritePlainParagraph(ctx, utf16, p, 0, endOffset, lastWhole || endOffset == par->Text.Size);
                    break;
                } else {
                    WritePlainParagraph(ctx, utf16, p, 0, par->Text.Size, true);
                }
                ctx.ProgressPos += 1;
                StepSavingProgress(ctx);
            }
        }
        if (!ctx.ToMemory) FlushOutput(ctx);
        return srSaved;
    } catch (const ESaveAborted&) {
        return srFailed;
    } catch (const std::bad_alloc&) {
        return srFailed;
    }
}
