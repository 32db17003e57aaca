/*
 * Turns a request for envelopes into sections of a document and prints the resulting pages on
 * paper that suits their size. The request's addresses become a list of texts, the build step runs
 * the document's envelope operation once per non-empty text, and printing walks a page range
 * through one print job. That range comes either from a document made just for the job or from
 * pages recognised by their address styles in the open one. Return address, feed method and
 * address fonts are read from the global envelope options, while printer, copies and window
 * callbacks sit in two objects that last for the whole run. Printing changes the document's zoom,
 * flags and colours, so these are saved first and put back before any error is shown.
 */
#include "services/envelopes/Envelopes.h"

#include <algorithm>
#include <memory>

#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Section.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/structure/DocCopy.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/SystemUtils.h"
#include "foundation/text/Units.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/Resources.h"
#include "platform/print/Printer.h"
#include "platform/text/Unicode.h"
#include "services/envelopes/AddressBookDialogs.h"
#include "services/print/PrintDocument.h"
#include "services/print/PrinterPaper.h"
#include "foundation/Seams.h"

namespace {

// This number and the next are compared with a style's built-in type, so address paragraphs are
// recognised by it and not by the style's name or its place in the style table.
constexpr int32_t kAddressStyle = 36;
constexpr int32_t kReturnStyle = 37;
constexpr uint8_t kMsgAddEnvelopeAddress = 13;

// Runs f when the scope is left, on early returns too. Guards in one scope run in reverse order of
// declaration, so a guard must be declared after the objects its lambda uses. Don't copy one: each
// copy would run f again.
template <typename F>
struct TScopeExit {
    F f;
    ~TScopeExit() { f(); }
};
// Lets the braces at the place of use deduce F, which is needed because a lambda's type cannot be
// written out.
template <typename F>
TScopeExit(F) -> TScopeExit<F>;

// Takes off trailing breaks only: "A\r\nB\r\n" becomes "A\r\nB". Inner breaks and trailing spaces
// stay.
std::string TrimBreaks(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

// The page that shows a line of the paragraph: its first (or last) one.
int32_t PageOfParagraph(const TDoc& doc, int32_t par, bool last) {
    int32_t found = -1;
    for (size_t p = 0; p < doc.Pages.size(); ++p)
        for (const TLine* line : doc.Pages[p]->BodyLines)
            if (line && line->Par && line->Par->Index == par) {
                // For a paragraph running over pages 2 to 4 this returns 2. With last set the loop
                // goes on, and found ends at 4.
                if (!last) return int32_t(p);
                found = int32_t(p);
            }
    // Still -1 when no laid-out line belongs to the paragraph; callers test for that before they
    // index Pages.
    return found;
}

bool PageHasAddress(const TDoc& doc, int32_t page) {
    if (page < 0 || page >= int32_t(doc.Pages.size())) return false;
    for (const TLine* line : doc.Pages[size_t(page)]->BodyLines)
        if (line && line->Par && IsEnvelopeAddressParagraph(doc, line->Par->Index)) return true;
    return false;
}

}  // namespace

std::string RtfWithoutLineBreaks(const std::string& rtf) {
    // Plain ASCII ranges, independent of the locale, because RTF control words use only these
    // letters.
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Whether out ends in a control word ("\par", "\fs24", "\li-5"): a
    // line break ended it, so a letter or digit after the break must not
    // run into it.
    auto endsInControlWord = [&](const std::string& out) {
        // Reads backwards through the digits, an optional minus and the letters. For "\li-5" it
        // passes 5, then -, then li, and i stops at the l with the backslash just before it.
        size_t i = out.size();
        while (i > 0 && digit(out[i - 1])) --i;
        if (i > 0 && out[i - 1] == '-') --i;
        const size_t lettersEnd = i;
        while (i > 0 && letter(out[i - 1])) --i;
        // No letters means no control word, and letters without a backslash before them are
        // ordinary text. A hex escape such as "\'e4" also ends here, since an apostrophe precedes
        // the e.
        if (i == lettersEnd || i == 0 || out[i - 1] != '\\') return false;
        // an escaped backslash ("\\par") is text
        size_t slashes = 0;
        for (size_t k = i; k > 0 && out[k - 1] == '\\'; --k) ++slashes;
        // An odd run leaves one backslash to start the control word; in an even run they pair up
        // as escaped backslashes and the letters are text.
        return slashes % 2 == 1;
    };
    std::string out;
    out.reserve(rtf.size());
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        // A run of breaks is handled as one, so CR LF or several empty lines add at most one
        // space.
        size_t next = i;
        while (next < rtf.size() && (rtf[next] == '\r' || rtf[next] == '\n')) ++next;
        const char after = next < rtf.size() ? rtf[next] : '\0';
        // "\par", a break and "Text" give "\par Text", while a following "\fs24" needs no space
        // because its backslash ends the word before it. A following space gets a second one,
        // since a reader swallows the first as the end of the control word.
        if (endsInControlWord(out) && (letter(after) || digit(after) || after == '-' || after == ' ')) out += ' ';
        // The loop's own increment then lands on the first character after the breaks.
        i = next - 1;
    }
    return out;
}

std::string ReturnAddressFromStored(const std::string& stored) {
    std::string s = stored;
    // Marker and replacement are both two characters long, so stepping by 2 passes exactly the
    // break just written. "A||||B" gives two breaks, that is, an empty line.
    for (size_t at = 0; (at = s.find("||", at)) != std::string::npos; at += 2) s.replace(at, 2, "\r\n");
    return s;
}

std::string ReturnAddressToStored(const std::string& text) {
    std::string s;
    for (size_t i = 0; i < text.size(); ++i) {
        // CR LF has to be tested before the single characters, or it would be stored as two line
        // ends. "A\r\nB\nC" becomes "A||B||C".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            s += "||";
            ++i;
        } else if (text[i] == '\n' || text[i] == '\r') {
            s += "||";
        } else {
            s += text[i];
        }
    }
    return s;
}

std::string EnvelopeReturnAddress(const TEnvelopeOptions& options) {
    return options.OmitRetAddr ? std::string() : ReturnAddressFromStored(options.RetAddr);
}

// A request for selected pages yields an empty list, because its envelopes already stand in the
// document.
std::vector<std::string> EnvelopeDeliveries(const TEnvelopeRequest& request) {
    std::vector<std::string> out;
    if (request.Mode == emSingle) {
        out.push_back(request.Delivery);
    } else if (request.Mode == emMultiple) {
        for (const TEnvAddress& a : request.Addresses) out.push_back(a.Address);
    }
    return out;
}

// The first envelope goes in at the caret the caller has set; later ones move the caret to the end
// of the main text themselves. The result is true once one address that is not empty after
// trimming has been handed to the operation.
bool BuildEnvelopes(TDoc& doc, bool forPrinting, const std::vector<std::string>& deliveries,
                    const std::string& returnAddress) {
    bool first = true;
    for (const std::string& delivery : deliveries) {
        // Fresh copies in each pass: the operation receives their addresses as untyped pointers,
        // so nothing done to them there carries over to the next envelope.
        std::string d = TrimBreaks(delivery), r = returnAddress;
        // Skipped before first is cleared, so with the addresses "", "A" and "B" it is A that
        // takes the empty section of a printing document.
        if (d.empty()) continue;
        // A document made for printing starts with its one empty section,
        // which the first envelope takes; later ones follow in sections of
        // their own.
        uint8_t keep = forPrinting && first ? 1 : 0;
        if (!first) {
            // each envelope follows the one before, at the end of the main text
            const int32_t last = doc.StoryEnd(stMain);
            // The clamp keeps the offset at 0 when the last paragraph has length 0.
            const TDocPos end{last, std::max(0, ParLength(doc, last) - 1), 0, 0};
            doc.Caret = end;
            if (doc.Selection) {
                doc.Selection->Reset();
                doc.Selection->SetSingle(end.Par, end.Offset, end.Par, end.Offset);
            }
        }
        // Cleared before each operation so that the test after it speaks of this operation and not
        // of an earlier one. Linking starts with the second envelope; linking the first would tie
        // it to whatever was done before the envelopes.
        doc.SetFlag(dfCommitted, false);
        void* args[] = {&d, &r, &keep};
        ExecuteOperation(doc, okEnvelope, args);
        if (!first && doc.Flag(dfCommitted)) LinkLastOperation(doc);
        first = false;
    }
    return !first;
}

TEnvelopeSize EnvelopeSizeOfPreset(int preset) {
    if (preset < kFirstEnvelopePreset || preset > kLastEnvelopePreset) return {};
    const TPredefinedPageInfo& p = PredefinedPages[size_t(preset)];
    // The table may hold a paper upright: 5940 x 13680 twips comes back as 13680 x 5940. A preset
    // outside the envelope range gives 0 x 0.
    return {std::max(p.Width, p.Height), std::min(p.Width, p.Height)};
}

int EnvelopePresetOf(int32_t width, int32_t height) { return FindEnvelopePreset(width, height); }

std::string EnvelopePresetName(int preset) {
    if (preset < kFirstEnvelopePreset || preset > kLastEnvelopePreset) return "custom";
    // "Name, ^a^ x ^b^ unit": the two marked dimensions change places
    const std::string name = PredefinedPages[size_t(preset)].Name;
    std::vector<size_t> marks;
    for (size_t i = 0; i < name.size(); ++i)
        if (name[i] == '^') marks.push_back(i);
    // Only four marks enclose two dimensions. A name with any other number keeps its order and
    // just loses the carets.
    if (marks.size() != 4) {
        std::string plain;
        for (char c : name)
            if (c != '^') plain += c;
        return plain;
    }
    // Each dimension lies between a pair of marks, and the + 1 and - 1 leave the carets out.
    // "Name, ^4^ x ^9^ in" is put together again as "Name, 9 x 4 in".
    const std::string a = name.substr(marks[0] + 1, marks[1] - marks[0] - 1);
    const std::string between = name.substr(marks[1] + 1, marks[2] - marks[1] - 1);
    const std::string b = name.substr(marks[2] + 1, marks[3] - marks[2] - 1);
    return name.substr(0, marks[0]) + b + between + a + name.substr(marks[3] + 1);
}

int32_t EnvelopeFeedOrientation(int32_t method) { return method >= 3 ? 1 : 0; }

// Portrait methods move the envelope along x and ignore the face; landscape methods move it along
// y. On paper 2550 pixels wide an envelope 1237 wide starts at 656 when centred (1313 / 2, cut)
// and at 1313 when fed at the right.
platform::Point EnvelopeFeedOffset(int32_t method, bool faceUp, int32_t physW, int32_t physH, int32_t w,
                                   int32_t h) {
    // integer division truncates toward zero, as the halves must
    switch (method) {
    case 0: return {0, 0};
    case 1: return {(physW - w) / 2, 0};
    case 2: return {physW - w, 0};
    // Left and right change ends with the face: with paper 2550 high and an envelope 1237 high,
    // method 3 gives y = 1313 face up and 0 face down, and method 5 the reverse.
    case 3: return faceUp ? platform::Point{0, physH - h} : platform::Point{0, 0};
    case 4: return {0, (physH - h) / 2};
    case 5: return faceUp ? platform::Point{0, 0} : platform::Point{0, physH - h};
    default: return {0, 0};
    }
}

bool EnvelopeTurnedForFeed(int32_t method, int32_t pageWidth, int32_t pageHeight) {
    // An envelope that is already higher than wide fits the upright paper without turning, and
    // landscape methods have their paper turned instead.
    return EnvelopeFeedOrientation(method) == 0 && pageWidth > pageHeight;
}

// Pages 0 to 1 in two copies give 0, 1, 0, 1 collated and 0, 0, 1, 1 otherwise. A copy count below
// 1 counts as 1; a negative first page or a reversed range gives an empty order.
std::vector<int32_t> EnvelopePrintOrder(int32_t first, int32_t last, int32_t copies, bool collate) {
    std::vector<int32_t> order;
    if (first < 0 || last < first) return order;
    copies = std::max(1, copies);
    if (collate) {
        for (int32_t c = 0; c < copies; ++c)
            for (int32_t p = first; p <= last; ++p) order.push_back(p);
    } else {
        for (int32_t p = first; p <= last; ++p)
            for (int32_t c = 0; c < copies; ++c) order.push_back(p);
    }
    return order;
}

// The first failing check decides the message, so a missing delivery address is reported before a
// missing return address. Selected pages pass without any check, as their text is already in the
// document.
TEnvelopeCheck CheckEnvelopeRequest(const TEnvelopeRequest& request, const std::string& returnText, bool omitReturn) {
    auto blank = [](const std::string& s) {
        return s.find_first_not_of(" \t\r\n") == std::string::npos;
    };
    if (request.Mode == emSingle && blank(request.Delivery)) return {ebDelivery, "Please specify delivery address."};
    if (request.Mode == emMultiple && request.Addresses.empty())
        return {ebAddressCount, "No addresses are currently selected. Please select addresses and try again."};
    if (request.Mode != emSelected && !omitReturn && blank(returnText))
        return {ebReturn, "Please specify return address, or check the \"Omit\" box."};
    return {};
}

bool IsEnvelopeAddressParagraph(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    // A missing paragraph, style table or style makes the answer false, so callers may pass an
    // index without checking it first.
    if (!p || !doc.Styles) return false;
    const TStyle* s = doc.Styles->Style(p->Format[paStyle]);
    return s && (s->BuiltInType == kAddressStyle || s->BuiltInType == kReturnStyle);
}

TEnvelopePages FindEnvelopesAtCaret(TDoc& doc) {
    TEnvelopePages found;
    if (doc.EditedHeaderFooter || doc.StoryOf(doc.Caret.Par) != stMain) return found;
    int32_t firstPar, lastPar, firstPage, lastPage;
    // A non-empty selection decides the range by itself. It may have been made backwards, hence
    // the min and max of its two ends.
    if (HasSingleSelection(doc) && doc.Selection->Count() == 1 && !FragmentIsEmpty(doc.Selection->Items(0))) {
        const TFragment& f = doc.Selection->Items(0);
        firstPar = std::min(f.Start.Par, f.End.Par);
        lastPar = std::max(f.Start.Par, f.End.Par);
        firstPage = PageOfParagraph(doc, firstPar, false);
        lastPage = PageOfParagraph(doc, lastPar, true);
    } else {
        firstPage = lastPage = PageOfParagraph(doc, doc.Caret.Par, false);
        if (firstPage < 0) return found;
        // Starting values that any real paragraph replaces; if no line on the page has one, the
        // range stays reversed and the scan below does not run.
        firstPar = doc.ParCount();
        lastPar = -1;
        for (const TLine* line : doc.Pages[size_t(firstPage)]->BodyLines)
            if (line && line->Par) {
                firstPar = std::min(firstPar, int32_t(line->Par->Index));
                lastPar = std::max(lastPar, int32_t(line->Par->Index));
            }
    }
    // Also catches an end of the selection that no page shows: its page is -1, which is either
    // negative as the first page or smaller than the first as the last.
    if (firstPage < 0 || lastPage < firstPage) return found;
    // One address paragraph is enough to accept the whole page range, so First to Last can include
    // pages that hold no address.
    for (int32_t par = firstPar; par <= lastPar; ++par)
        if (IsEnvelopeAddressParagraph(doc, par)) {
            found.First = firstPage;
            found.Last = lastPage;
            return found;
        }
    return found;
}

TEnvelopePages LocateEnvelopes(TDoc& doc) {
    TEnvelopePages found = FindEnvelopesAtCaret(doc);
    if (found.Found() || doc.StoryOf(doc.Caret.Par) != stMain || doc.EditedHeaderFooter) return found;
    // Moving the caret would destroy the user's selection, so a document with one is left as it
    // is.
    if (HasSelection(doc)) return found;
    bool anyEnvelope = false;
    // Starts from the back and stops at the first hit, which is quick when the envelopes stand at
    // the end of the document.
    for (int32_t page = int32_t(doc.Pages.size()) - 1; page > 0 && !anyEnvelope; --page)
        anyEnvelope = PageHasAddress(doc, page);
    if (!anyEnvelope) return found;
    const int32_t last = doc.StoryEnd(stMain);
    const TDocPos end{last, std::max(0, ParLength(doc, last) - 1), 0, 0};
    // From here on the caret has moved, even if the second search finds no address on the last
    // page.
    doc.Caret = end;
    doc.Selection->Reset();
    doc.Selection->SetSingle(end.Par, end.Offset, end.Par, end.Offset);
    return FindEnvelopesAtCaret(doc);
}

TEnvelopePrintSetup& EnvelopePrintSetup() {
    // One object for the whole run, created at the first call. Callers get a reference, so what
    // the print dialog changes is still there for the next job.
    static TEnvelopePrintSetup setup;
    return setup;
}

TEnvelopePrintHooks& EnvelopePrintHooks() {
    static TEnvelopePrintHooks hooks;
    return hooks;
}

namespace {

// One envelope print job: the paper of the page's size, turned as the feed
// method says, and each page at its place on that paper.
class TEnvelopeRun {
public:
    // Holds references only: the document and the job must outlive the run.
    TEnvelopeRun(TDoc& doc, platform::print::PrintJob& job) : doc_(doc), job_(job) {}

    bool PrintPage(int32_t pageIndex) {
        // A page that does not exist counts as done, so the job goes on; false is kept for printer
        // failures, which stop it.
        if (pageIndex < 0 || pageIndex >= int32_t(doc_.Pages.size())) return true;
        TPage& page = *doc_.Pages[size_t(pageIndex)];
        int32_t w = page.PageWidth, h = page.PageHeight;
        // A page without a size of its own takes that of the section that governs its page
        // settings; without such a section it is skipped.
        if (w <= 0 || h <= 0) {
            const TSection* s = doc_.SectionOfPage(pageIndex);
            const TSection* ps = s ? doc_.PageSectionOfSection(s) : nullptr;
            if (!ps) return true;
            w = ps->PageParams.Width;
            h = ps->PageParams.Height;
        }
        // The paper is set again only when the size changes, and always before the sheet starts.
        // The size is remembered after success only.
        if (!paperKnown_ || w != lastW_ || h != lastH_) {
            if (!SetEnvelopePaper(w, h)) return false;
            lastW_ = w;
            lastH_ = h;
            paperKnown_ = true;
        }
        const TEnvelopeOptions& o = Options.Internal.Envelopes;
        const bool turned = EnvelopeTurnedForFeed(o.FeedMethod, w, h);
        // Must follow SetEnvelopePaper, which sets the output zoom and the paper that the pixel
        // sizes and the physical size depend on.
        const int32_t pw = doc_.TwipsToPixelsX(w), ph = doc_.TwipsToPixelsY(h);
        const platform::Size physical = job_.PhysicalSize();
        // Width and height are swapped for a turned envelope, because the offset is worked out for
        // the envelope as it lies on the paper.
        const platform::Point at = EnvelopeFeedOffset(o.FeedMethod, o.FeedFace, physical.cx, physical.cy,
                                                      turned ? ph : pw, turned ? pw : ph);
        // The feed offset counts from the paper's edge, so this is subtracted when painting: an
        // envelope due at 656 with an offset of 50 is painted at 606.
        const platform::Point offset = job_.PhysicalOffset();
        if (!job_.StartSheet()) return false;
        platform::DeviceContext& dc = job_.Dc();
        dc.SetBkMode(platform::BkMode::Transparent);
        ClearCurrentFont();
        if (turned) {
            // short edge first: the envelope's top edge runs along the
            // paper's left edge
            dc.RotateQuarterLeft(at.x - offset.x, at.y - offset.y, pw);
            // Painted at 0, 0 because the rotation already carries the position on the paper;
            // adding it here would shift the page twice.
            page.Paint(dc, 0, 0, PaintAllParagraphs);
            dc.ClearRotation();
        } else {
            page.Paint(dc, at.x - offset.x, at.y - offset.y, PaintAllParagraphs);
        }
        return job_.EndSheet();
    }

private:
    // the next text painted selects its font afresh on the printer
    static void ClearCurrentFont() { CurrentFont = nullptr; }

    bool SetEnvelopePaper(int32_t w, int32_t h) {
        // The printer's list is fetched once per job, even when the envelopes differ in size.
        if (!papersKnown_) {
            papers_ = platform::print::PrinterPaperSizes(job_.PrinterName());
            papersKnown_ = true;
        }
        // The paper is looked up upright, short side as width; the feed method's orientation is
        // applied only when the paper is put.
        const int32_t shortSide = std::min(w, h), longSide = std::max(w, h);
        const int32_t envShort = TwipsToTenthMm(shortSide), envLong = TwipsToTenthMm(longSide);
        const TClosestPaper closest = ChooseClosestPrinterPaper(papers_, envShort, envLong);
        // the paper used, in twips
        int32_t a = TenthMmToTwips(closest.Size.Width), b = TenthMmToTwips(closest.Size.Height);
        // A printer that takes sizes of its own making (a PDF file, most
        // CUPS queues) prints an envelope no paper of its list matches on
        // its own size: on a larger paper the address would sit where the
        // feed method puts an envelope in the tray, not on the envelope.
        const bool matches = std::abs(closest.Size.Width - envShort) < 10 && std::abs(closest.Size.Height - envLong) < 10;
        // a paper listed within a tenth of a millimetre is the envelope's own size
        if (closest.NoneLargeEnough || (!matches && job_.TakesCustomSizes()) ||
            (std::abs(a - shortSide) <= 6 && std::abs(b - longSide) <= 6)) {
            // The envelope's exact size replaces the listed one in three cases: no paper is large
            // enough, the printer takes custom sizes and the nearest paper is 1 mm or more off on
            // a side, or the paper is the same size but for rounding. A listed side of 5941 twips
            // thus becomes 5940 again.
            a = shortSide;
            b = longSide;
        }
        const int32_t orientation = EnvelopeFeedOrientation(Options.Internal.Envelopes.FeedMethod);
        if (!PutPrinterPaper(job_, a, b, orientation)) return false;
        // Zoom is a percentage of the document's base resolution: 600 dpi over 96 gives 625. The
        // lower bound of 1 keeps a zero base from being a divisor.
        const int32_t r = std::max(1, doc_.BasePixelsPerInch);
        doc_.SetOutputZoom(MulDiv(job_.ResolutionY(), 100, r), MulDiv(job_.ResolutionX(), 100, r));
        return true;
    }

    TDoc& doc_;
    platform::print::PrintJob& job_;
    bool paperKnown_ = false;
    int32_t lastW_ = 0, lastH_ = 0;
    bool papersKnown_ = false;
    std::vector<platform::print::PaperSize> papers_;
};

}  // namespace

// Runs in a fixed order: dialog, printer, pages, then the job itself. A cancelled dialog returns
// false without a message.
bool PrintEnvelopes(TDoc* active, const TEnvelopeRequest& request) {
    TEnvelopePrintHooks& hooks = EnvelopePrintHooks();
    if (hooks.TakeScreenSnapshot) hooks.TakeScreenSnapshot();
    // Set up before the dialog so that a cancel, an error and a finished job all release the
    // snapshot.
    TScopeExit freeSnapshot{[&] {
        if (hooks.FreeScreenSnapshot) hooks.FreeScreenSnapshot();
    }};
    TEnvelopePrintSetup& setup = EnvelopePrintSetup();
    if (hooks.RunPrintDialog && !hooks.RunPrintDialog(setup)) return false;

    // Declared before the guard below, so the added forms are deleted while the job object still
    // exists and after the printing block has ended the job.
    platform::print::PrintJob job;
    TScopeExit dropForms{[&] { DeleteAddedPrinterForms(job); }};
    const std::string printer = setup.PrinterName.empty() ? platform::print::DefaultPrinterName() : setup.PrinterName;
    if (!job.Open(printer, setup.OutputFile)) {
        ShowError(job.Error() == "Cannot initialize printer." ? job.Error()
                                                              : "Cannot initialize printer.\r\r" + job.Error());
        return false;
    }

    // The pages: those found in the active document, or a document of
    // their own made for printing.
    std::unique_ptr<TDoc> made;
    TDoc* doc = active;
    // An empty range until one of the branches below fills it.
    int32_t first = 0, last = -1;
    if (request.Mode == emSelected) {
        if (!active) return false;
        const TEnvelopePages pages = FindEnvelopesAtCaret(*active);
        if (!pages.Found()) {
            ShowError("There are no envelopes selected in the document.");
            return false;
        }
        first = pages.First;
        last = pages.Last;
    } else {
        made = std::make_unique<TDoc>(true);
        made->FinishInit();
        // False when no address is left after trimming, which also covers an empty list.
        if (!BuildEnvelopes(*made, true, EnvelopeDeliveries(request), EnvelopeReturnAddress(Options.Internal.Envelopes))) {
            ShowError("The envelopes could not be made.");
            return false;
        }
        // the envelope document is laid out like a window's
        made->SetFlag(dfNoWindow, false);
        ClearLayout(*made);
        // The pages exist only after this, so the last page is counted afterwards.
        RepaginateAll(*made);
        doc = made.get();
        last = int32_t(doc->Pages.size()) - 1;
        if (last < 0) {
            ShowError("The envelopes could not be laid out.");
            return false;
        }
    }
    if (!doc || last < first) return false;

    job.SetDocumentName("Velmoria - Envelopes");
    // Taken before the run sets the printer's zoom; with selected pages this is the user's own
    // document, which must look the same afterwards.
    const TSavedDocZoom zoom = SaveDocZoom(*doc);
    doc->PushFlag(dfNoViewLayout);
    doc->PushFlag(dfRenderForOutput);
    TColorManager* colors = GetColorManager();
    // Remembered now, since after the switch the colour manager could no longer tell whether
    // scheme colours have to come back.
    const bool schemeColors = colors && colors->UsingUserPalette();
    if (schemeColors) colors->UseDefaultColors();
    if (hooks.EnableMainWindow) hooks.EnableMainWindow(false);
    SetPrinting(true);
    bool ok = true;
    std::string error;
    {
        // Runs at the closing brace, before ok is tested below, so a failure while ending the job
        // still counts. A started job is ended even after an error, but an earlier error text is
        // kept. The two flags popped match the two pushed above, so a further push needs the count
        // raised. The main window is enabled again before any message appears.
        TScopeExit cleanUp{[&] {
            if (job.IsStarted() && !job.End() && ok) {
                ok = false;
                error = job.Error();
            }
            SetPrinting(false);
            if (schemeColors) colors->UseSchemeColors();
            RestoreDocZoom(*doc, zoom);
            doc->PopFlags(2);
            if (hooks.EnableMainWindow) hooks.EnableMainWindow(true);
            if (hooks.RelayoutAll) hooks.RelayoutAll();
        }};
        TEnvelopeRun run(*doc, job);
        if (!job.Start()) {
            ok = false;
            error = job.Error();
        }
        for (int32_t page : EnvelopePrintOrder(first, last, setup.Copies, setup.Collate)) {
            // Also stops before the first page when the job could not be started.
            if (!ok) break;
            if (!run.PrintPage(page)) {
                ok = false;
                error = job.Error();
            }
        }
    }
    if (!ok) {
        ShowError("The envelopes were not printed.\r\r" +
                  (error.empty() ? std::string("The printer reported an error.") : error));
        return false;
    }
    // Only a single, typed address can be new to the address books; the others were chosen from
    // them or already stand in the document.
    if (request.Mode == emSingle) {
        if (hooks.OfferToAddAddress) hooks.OfferToAddAddress(request.Delivery);
        else OfferToAddEnvelopeAddress(request.Delivery);
    }
    return true;
}

bool AddEnvelopesToDocument(TDoc& doc, const TEnvelopeRequest& request) {
    // Leaves the header or footer first, because the caret is about to be placed in the main text.
    if (doc.EditedHeaderFooter) EditHeaderFooter(doc, nullptr, 0, nullptr);
    const int32_t last = doc.StoryEnd(stMain);
    const TDocPos end{last, std::max(0, ParLength(doc, last) - 1), 0, 0};
    // The first envelope is built at the caret, so it has to stand at the end before
    // BuildEnvelopes runs. It stays there even when no envelope is made.
    doc.Caret = end;
    if (doc.Selection) {
        doc.Selection->Reset();
        doc.Selection->SetSingle(end.Par, end.Offset, end.Par, end.Offset);
    }
    if (!BuildEnvelopes(doc, false, EnvelopeDeliveries(request), EnvelopeReturnAddress(Options.Internal.Envelopes)))
        return false;
    if (request.Mode == emSingle) {
        TEnvelopePrintHooks& hooks = EnvelopePrintHooks();
        if (hooks.OfferToAddAddress) hooks.OfferToAddAddress(request.Delivery);
        else OfferToAddEnvelopeAddress(request.Delivery);
    }
    return true;
}

std::unique_ptr<TDoc> LoadEnvelopeAddressFonts() {
    const auto loader = GetDocCopyHooks().LoadRtf;
    if (!loader) return nullptr;
    // A template counts only if it has both address styles, so callers can look either of them up.
    auto usable = [](const TDoc& t) {
        return t.Styles && t.Styles->FindByType(kAddressStyle) >= 0 && t.Styles->FindByType(kReturnStyle) >= 0;
    };
    // A reference to the option itself: the assignment at the end replaces the stored template.
    std::string& text = Options.Internal.Envelopes.AddrFont;
    if (!text.empty()) {
        auto t = std::make_unique<TDoc>(true);
        if (loader(*t, text) && usable(*t)) return t;
    }
    const std::string builtin(platform::ResourceData("templates/ENVADDRFNT.rtf"));
    // A new document for the second try, so nothing of a stored text that loaded only in part is
    // mixed in.
    auto t = std::make_unique<TDoc>(true);
    if (builtin.empty() || !loader(*t, builtin) || !usable(*t)) return nullptr;
    text = builtin;
    return t;
}

bool EditEnvelopeAddressFont(int32_t styleType, const std::function<bool(TCharFormat& format)>& fontDialog) {
    if (!fontDialog) return false;
    std::unique_ptr<TDoc> fonts = LoadEnvelopeAddressFonts();
    if (!fonts) {
        ShowError("The address fonts cannot be loaded.");
        return false;
    }
    TStyle* style = fonts->Styles->Style(fonts->Styles->FindByType(styleType));
    if (!style) return false;
    // The dialog works on a copy inside a temporary template, so Cancel changes nothing, and the
    // options change only once the new RTF has been written.
    TCharFormat format = style->CharFormat;
    if (!fontDialog(format)) return false;
    style->CharFormat = format;
    // the stored text is read by older copies too: written in full
    const bool compact = Options.LoadSave.SuperCmpctSave;
    // A global save option, switched off for this one write and put back before the result is
    // tested, so the failure path restores it too.
    Options.LoadSave.SuperCmpctSave = false;
    TFragment all;
    WholeRange(*fonts, all);
    std::string rtf;
    const bool written = WriteRtfToString(*fonts, all, rtf);
    Options.LoadSave.SuperCmpctSave = compact;
    if (!written || rtf.empty()) {
        ShowError("The address fonts cannot be stored.");
        return false;
    }
    Options.Internal.Envelopes.AddrFont = RtfWithoutLineBreaks(rtf);
    return true;
}

std::string OfferToAddAddressText(const std::string& address) {
    return "You have just created an envelope with the following delivery address:\r\r" + address +
           "\r\rThis address is absent from your Velmoria Address Book(s).\rWould you like to add it to one of your "
           "Address Books?";
}

// Only the wanted text is trimmed; entries are compared as they are read. Books are searched from
// the last to the first, and the first match ends the search.
bool AddressInBooks(const std::vector<std::string>& books, const std::string& address) {
    const std::string wanted = TrimBreaks(address);
    for (auto it = books.rbegin(); it != books.rend(); ++it) {
        TEnvAddressList list;
        ReadAddressBook(*it, list);
        for (const TEnvAddress& a : list)
            if (platform::SameTextNoCaseUtf8(a.Address, wanted)) return true;
    }
    return false;
}

void OfferToAddEnvelopeAddress(const std::string& address) {
    const std::string text = TrimBreaks(address);
    // The question is asked only for an address that is not empty and not yet in a book, so the
    // books are read before anything is shown.
    if (text.empty() || AddressInBooks(FindAddressBooks(), text)) return;
    if (ShowOptionalMessage(OfferToAddAddressText(text), mkConfirmation, kMsgAddEnvelopeAddress) != mrYes) return;
    if (!CheckAddressBooksExist()) return;
    std::string title, entered = text, book;
    // The dialog may change the text and picks the book; without a book there is nowhere to write.
    if (!ExecuteEditAddress(title, entered, &book, true) || book.empty()) return;
    TEnvAddressList list;
    // The whole file is rewritten below, so its present entries must be read first; after a failed
    // read, writing would leave only the new address.
    const TAddressBookReadReport report = ReadAddressBook(book, list);
    if (report.Failed) {
        ShowError(report.Error.empty() ? "Cannot read \"" + book + "\"." : report.Error);
        return;
    }
    // Asked before the list is touched, so a refusal leaves the book as it was.
    if (!ConfirmAddressBookRewrite(book, report)) return;
    list.push_back({title, entered});
    // Done after the new entry is added, so that it is brought into the same form as the rest.
    NormaliseAddressList(list);
    std::string error;
    if (!WriteAddressBook(book, list, &error)) ShowError(error.empty() ? "Cannot write \"" + book + "\"." : error);
}

// What the program's start fills here.
DECLARE_SEAM("TEnvelopePrintHooks.OfferToAddAddress", EnvelopePrintHooks().OfferToAddAddress);
