// Envelopes: where an envelope goes on the paper for each way of feeding
// it, the order of copies, the sizes and the checks of the request; the
// envelopes built into documents, found again at the caret, and printed to
// PDF and read back with the poppler tools.
#include "services/envelopes/Envelopes.h"
#include "services/print/PrinterPaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>

#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/Units.h"
#include "foundation/ui/MessageBox.h"
#include "platform/print/Printer.h"
#include "services/print/PrintDocument.h"
#include "support/TestSupport.h"

namespace {

TEST(EnvelopeFeed, OffsetsPlaceTheEnvelopeWhereTheTrayTakesIt) {
    // The free space is 1001 - 400 = 601 across and 2001 - 300 = 1701 down. Method 1 takes half of
    // the width, 300, and method 2 all of it. Method 4 takes half of the height, 850. Methods 3
    // and 5 lie at the top or at 1701, and the face that picks the far end is up for 3 but down
    // for 5.
    struct Case {
        int32_t method;
        bool faceUp;
        int32_t x, y;
    };
    // paper 1001 x 2001 pixels, envelope 400 x 300: halves truncate
    const Case cases[] = {
        {0, false, 0, 0},   {0, true, 0, 0},     {1, false, 300, 0},    {1, true, 300, 0},
        {2, false, 601, 0}, {3, true, 0, 1701},  {3, false, 0, 0},      {4, false, 0, 850},
        {4, true, 0, 850},  {5, false, 0, 1701}, {5, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " face up " << c.faceUp);
        const platform::Point p = EnvelopeFeedOffset(c.method, c.faceUp, 1001, 2001, 400, 300);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
    // an envelope larger than the paper: the half of a negative free space
    // truncates toward zero too
    EXPECT_EQ(EnvelopeFeedOffset(1, false, 100, 100, 201, 50).x, -50);
    // Methods 0 to 2 give orientation 0, the methods from 3 on give 1.
    for (int32_t m = 0; m < kEnvelopeFeedMethods; ++m) EXPECT_EQ(EnvelopeFeedOrientation(m), m >= 3 ? 1 : 0);
    // Turning depends on the method and on the shape. An envelope wider than high is turned for
    // method 1 but not for method 4, and one that is already higher than wide is not turned for
    // method 0.
    EXPECT_TRUE(EnvelopeTurnedForFeed(1, 13680, 5940));
    EXPECT_FALSE(EnvelopeTurnedForFeed(4, 13680, 5940));
    EXPECT_FALSE(EnvelopeTurnedForFeed(0, 5940, 13680));
}

TEST(EnvelopeFeed, CopiesCollatedOrNot) {
    // The arguments are the first and last page, both included, the number of copies and whether
    // to collate. Collated copies repeat the whole range, the others repeat each page in place.
    // Zero copies still print once, and a first page of -1, the value for nothing found, gives an
    // empty order.
    EXPECT_EQ(EnvelopePrintOrder(0, 2, 2, true), (std::vector<int32_t>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(EnvelopePrintOrder(0, 2, 2, false), (std::vector<int32_t>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(EnvelopePrintOrder(4, 5, 1, false), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(EnvelopePrintOrder(3, 3, 0, true), (std::vector<int32_t>{3}));
    EXPECT_TRUE(EnvelopePrintOrder(-1, -1, 1, true).empty());
}

TEST(EnvelopeSizes, PresetsAreWiderThanHighAndCustomSizesMatchNone) {
    const int ten = kFirstEnvelopePreset + 1;
    // Sizes are in twips, 1440 to the inch: 9 1/2 in * 1440 = 13680 and 4 1/8 in * 1440 = 5940.
    EXPECT_EQ(EnvelopeSizeOfPreset(ten).Width, 13680);
    EXPECT_EQ(EnvelopeSizeOfPreset(ten).Height, 5940);
    EXPECT_EQ(EnvelopePresetName(ten), "#10 Envelope, 9 1/2 x 4 1/8 in");
    EXPECT_EQ(EnvelopePresetName(kLastEnvelopePreset), "Italian Envelope, 230 x 110 mm");
    EXPECT_EQ(EnvelopePresetName(9), "custom");
    EXPECT_EQ(EnvelopePresetOf(13680, 5940), ten);
    // Here both sides are 10 twips off and swapped, which still matches; the next check is 60
    // twips off in height and does not.
    EXPECT_EQ(EnvelopePresetOf(5950, 13670), ten);     // turned, within 20 twips
    EXPECT_EQ(EnvelopePresetOf(13680, 6000), -1);      // custom
    EXPECT_EQ(EnvelopePresetOf(11905, 16838), -1);     // a sheet is no envelope
    // Each preset must lead back to its own number. A new preset whose size lies within the
    // tolerance of an earlier one, in either direction, could be taken for that one and fail here.
    for (int p = kFirstEnvelopePreset; p <= kLastEnvelopePreset; ++p) {
        const TEnvelopeSize s = EnvelopeSizeOfPreset(p);
        EXPECT_GE(s.Width, s.Height) << p;
        EXPECT_EQ(EnvelopePresetOf(s.Width, s.Height), p) << p;
    }
    // The custom entry has no size of its own, so its width is 0.
    EXPECT_EQ(EnvelopeSizeOfPreset(kCustomPagePreset).Width, 0);
}

TEST(EnvelopeRequest, ChecksNameTheBoxToFix) {
    // Box names the field the user has to correct, and ebNone means the request can go ahead. What
    // is required depends on the mode: a single envelope needs the delivery text, several need at
    // least one chosen address, and envelopes already in the document need neither.
    struct Case {
        const char* what;
        TEnvelopeMode mode;
        const char* delivery;
        int addresses;
        const char* ret;
        bool omit;
        TEnvelopeBox box;
    };
    // White space and line breaks alone do not count as a delivery address. In the third row "Ann"
    // is typed but ignored, since that mode looks at the chosen addresses. An empty return address
    // is accepted when it is to be omitted.
    const Case cases[] = {
        {"no delivery address", emSingle, " \r\n ", 0, "Bob", false, ebDelivery},
        {"a delivery address", emSingle, "Ann", 0, "Bob", false, ebNone},
        {"nobody chosen", emMultiple, "Ann", 0, "Bob", false, ebAddressCount},
        {"two chosen", emMultiple, "", 2, "Bob", false, ebNone},
        {"no return address", emSingle, "Ann", 0, "", false, ebReturn},
        {"return address omitted", emSingle, "Ann", 0, "", true, ebNone},
        {"envelopes of the document need nothing", emSelected, "", 0, "", false, ebNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEnvelopeRequest r;
        r.Mode = c.mode;
        r.Delivery = c.delivery;
        for (int i = 0; i < c.addresses; ++i) r.Addresses.push_back({"T" + std::to_string(i), "A"});
        const TEnvelopeCheck check = CheckEnvelopeRequest(r, c.ret, c.omit);
        EXPECT_EQ(check.Box, c.box);
        EXPECT_EQ(check.Ok(), c.box == ebNone);
        // A message comes exactly when a box is named, so a caller can rely on either one.
        EXPECT_EQ(check.Message.empty(), c.box == ebNone);
    }
    TEnvelopeRequest none;
    none.Mode = emMultiple;
    EXPECT_EQ(CheckEnvelopeRequest(none, "x", false).Message,
              "No addresses are currently selected. Please select addresses and try again.");
}

TEST(EnvelopeRequest, ReturnAddressKeepsItsLinesInTheSettings) {
    // Both kinds of line break are stored as "||" and come back as "\r\n". A bare "\n" therefore
    // does not survive the round trip as it was, while "\r\n" does.
    EXPECT_EQ(ReturnAddressToStored("Bob\r\nOld Lane\nTown"), "Bob||Old Lane||Town");
    EXPECT_EQ(ReturnAddressFromStored("Bob||Old Lane||Town"), "Bob\r\nOld Lane\r\nTown");
    EXPECT_EQ(ReturnAddressFromStored(ReturnAddressToStored("a\r\nb")), "a\r\nb");
    TEnvelopeOptions o;
    o.RetAddr = "Bob||Lane";
    // The options hold the stored form, and this call turns it back into lines. The omit flag wins
    // over a stored address, which stays in the options.
    EXPECT_EQ(EnvelopeReturnAddress(o), "Bob\r\nLane");
    o.OmitRetAddr = true;
    EXPECT_EQ(EnvelopeReturnAddress(o), "");
    TEnvelopeRequest r;
    r.Mode = emMultiple;
    r.Delivery = "ignored";
    r.Addresses = {{"A", "Ann"}, {"B", "Ben"}};
    // For several envelopes the typed delivery text is left out and the address texts are taken in
    // list order, without their names. Envelopes selected in a document bring their own text, so
    // that mode yields none.
    EXPECT_EQ(EnvelopeDeliveries(r), (std::vector<std::string>{"Ann", "Ben"}));
    r.Mode = emSelected;
    EXPECT_TRUE(EnvelopeDeliveries(r).empty());
}

TEST(EnvelopeAddressBooks, AnAddressIsFoundWhateverItsLetterCase) {
    testing_support::TempDir dir;
    const std::string a = (dir / "a.txt").string(), b = (dir / "b.txt").string();
    // The first line is the name of the entry and the rest is the address that gets compared. The
    // stream is a temporary, so the file is closed before it is read.
    std::ofstream(a) << "Ann\r\nAnn Smith\r\n1 Long Road\r\n";
    std::ofstream(b) << "Ben\r\nBen Jones\r\n";
    EXPECT_TRUE(AddressInBooks({a, b}, "ann smith\r\n1 LONG ROAD"));
    EXPECT_TRUE(AddressInBooks({a, b}, "Ben Jones\r\n"));
    // The whole address has to match: "Ann Smith" is just the first of its two lines. A line break
    // at the end makes no difference, as the check above shows, and a book that cannot be found
    // counts as one without addresses.
    EXPECT_FALSE(AddressInBooks({a, b}, "Ann Smith"));
    EXPECT_FALSE(AddressInBooks({}, "Ann Smith"));
    EXPECT_FALSE(AddressInBooks({(dir / "missing.txt").string()}, "Ann Smith"));
    const std::string text = OfferToAddAddressText("Ann Smith");
    EXPECT_NE(text.find("\r\rAnn Smith\r\r"), std::string::npos);
}

std::string RunCommand(const std::string& command) { return testing_support::CommandOutput(command); }

// A word and its box as pdftotext reports it, in points from the top left corner of the sheet, so
// y grows downward.
struct Word {
    std::string text;
    double x0, y0, x1, y1;
};

// Every sheet's words with their boxes in points.
std::vector<std::vector<Word>> SheetWords(const std::string& pdf) {
    const std::string xml = RunCommand("pdftotext -bbox '" + pdf + "' -");
    std::vector<std::vector<Word>> sheets;
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    size_t at = 0;
    // Each round cuts out one page element and collects the words inside it, so a blank sheet
    // still adds an empty list and the index stays the sheet number. If a closing tag is missing,
    // the end is npos, the rest of the text is taken and the next search ends the loop.
    while ((at = xml.find("<page ", at)) != std::string::npos) {
        const size_t end = xml.find("</page>", at);
        const std::string body = xml.substr(at, end - at);
        std::vector<Word> words;
        for (std::sregex_iterator it(body.begin(), body.end(), word), stop; it != stop; ++it)
            words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                             std::stod((*it)[4])});
        sheets.push_back(words);
        at = end;
    }
    return sheets;
}

// Returns the first word that matches exactly, or null. The pointer refers into the given vector,
// which has to outlive it.
const Word* FindWord(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

// pdfinfo's "Page N size" lines, as "684 x 297 pts".
std::vector<std::string> SheetSizes(const std::string& pdf) {
    // With a page range pdfinfo prints one size line per page, which is the form the pattern
    // expects. The upper limit just has to be at least the number of sheets.
    const std::string info = RunCommand("pdfinfo -f 1 -l 999 '" + pdf + "'");
    std::vector<std::string> sizes;
    const std::regex line(R"re(Page +[0-9]+ size: +([0-9.]+ x [0-9.]+) pts)re");
    for (std::sregex_iterator it(info.begin(), info.end(), line), stop; it != stop; ++it) sizes.push_back((*it)[1]);
    return sizes;
}

// Runs the envelope code against global options, print setup, hooks and message presenter that
// SetUp replaces and TearDown puts back. Messages and offered addresses are collected in the
// fixture instead of reaching a user, and printing goes to PDF files in a temporary folder.
class EnvelopeDocTest : public structure_test::StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        saved_ = Options.Internal.Envelopes;
        savedSetup_ = EnvelopePrintSetup();
        savedHooks_ = EnvelopePrintHooks();
        // The defaults are set so that the user's own envelope size, feed method and return
        // address cannot change the results.
        Options.Internal.Envelopes = TEnvelopeOptions{};
        EnvelopePrintHooks() = TEnvelopePrintHooks{};
        // This hook and the presenter below hold a pointer to the fixture, so both have to be
        // taken out again before it is destroyed.
        EnvelopePrintHooks().OfferToAddAddress = [this](const std::string& a) { offered.push_back(a); };
        EnvelopePrintSetup() = TEnvelopePrintSetup{};
        EnvelopePrintSetup().PrinterName = platform::print::kPdfPrinterName;
        savedPresenter_ = SetMessagePresenter([this](const TMessageRequest& r) {
            messages.push_back(r.Text);
            // Answering with the default button keeps a message from blocking the test.
            return DefaultMessageResult(r.Buttons);
        });
    }
    void TearDown() override {
        // Goes first, because the presenter still points at this fixture.
        SetMessagePresenter(std::move(savedPresenter_));
        EnvelopePrintHooks() = savedHooks_;
        EnvelopePrintSetup() = savedSetup_;
        Options.Internal.Envelopes = saved_;
        CurrentFont = nullptr;
        StructureTest::TearDown();
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    void Relayout() {
        // The old layout is dropped and the whole document laid out anew. Pages and their lines
        // are read after this, since building envelopes changes the text and the sections.
        ClearLayout(*doc);
        RepaginateAll(*doc);
    }
    void CaretToEnd() {
        const int32_t last = doc->StoryEnd(stMain);
        // The length less one is the last caret position in the paragraph; the lower bound of 0
        // covers a length of 0.
        PlaceCaret(last, std::max(0, ParLength(*doc, last) - 1));
    }
    // A page of body text with the envelopes of these addresses after it.
    void DocumentWithEnvelopes(const std::vector<std::string>& deliveries) {
        Load("\\pard Body text\\par");
        CaretToEnd();
        ASSERT_TRUE(BuildEnvelopes(*doc, false, deliveries, "Bob Jones"));
        Relayout();
        // The body text takes page 0, so the first envelope is on page 1, the second on page 2 and
        // so on.
        ASSERT_EQ(doc->Pages.size(), deliveries.size() + 1);
    }
    // Takes a page number counted from 0 and needs an up-to-date layout. Lines without a paragraph
    // are passed over, and a page that has none with a paragraph gives -1.
    int32_t FirstParOfPage(int32_t page) {
        for (const TLine* line : doc->Pages[size_t(page)]->BodyLines)
            if (line && line->Par) return line->Par->Index;
        return -1;
    }

    testing_support::TempDir dir_;
    std::vector<std::string> messages, offered;
    TEnvelopeOptions saved_;
    TEnvelopePrintSetup savedSetup_;
    TEnvelopePrintHooks savedHooks_;
    TMessagePresenter savedPresenter_;
};

TEST_F(EnvelopeDocTest, SeveralEnvelopesAreAddedAsOneUndoStep) {
    Load("\\pard Body text\\par");
    CaretToEnd();
    const std::string before = Written();
    ASSERT_TRUE(BuildEnvelopes(*doc, false, {"Ann Smith\r\n1 Long Road", "Ben Jones", "Cy Wu"}, "Bob\r\nLane"));
    Relayout();
    ASSERT_EQ(doc->Pages.size(), 4u);
    // Page 0 is the body text and keeps its own section; the three envelopes follow.
    for (int32_t page = 1; page <= 3; ++page) {
        const TSection* s = doc->SectionOfPage(page);
        ASSERT_NE(s, nullptr);
        // The default envelope size applies here: 6 1/2 in * 1440 = 9360 and 3 5/8 in * 1440 =
        // 5220 twips.
        EXPECT_EQ(doc->PageSectionOfSection(s)->PageParams.Width, 9360);
        EXPECT_EQ(doc->PageSectionOfSection(s)->PageParams.Height, 5220);
    }
    // the envelopes in list order, each on its own page
    const std::string text = Written();
    EXPECT_LT(text.find("Ann Smith"), text.find("Ben Jones"));
    EXPECT_LT(text.find("Ben Jones"), text.find("Cy Wu"));
    // one undo takes all three away
    ExpectExactUndoRedo(before);
}

TEST(EnvelopeFonts, StoredRtfLosesItsLineBreaksButNotItsMeaning) {
    struct Case {
        const char* rtf;
        const char* stored;
    };
    // A line break that ends a control word becomes a space if the next character would otherwise
    // be read as part of it: "\fs24" followed by "5" would turn into "\fs245". Before a backslash
    // no space is needed. If a space already follows, it is text, so a second one has to stand
    // before it as the delimiter. Elsewhere the break simply goes.
    const Case cases[] = {
        {"{\\rtf1\r\n{\\fonttbl}\r\n}", "{\\rtf1{\\fonttbl}}"},
        {"\\par\r\nText", "\\par Text"},            // the break ended the control word
        {"\\fs24\n\n5", "\\fs24 5"},
        {"\\li-5\r\n-", "\\li-5 -"},
        {"\\par\r\n\\pard", "\\par\\pard"},
        {"\\par\r\n text", "\\par  text"},
        {"\\\\par\r\nText", "\\\\parText"},        // an escaped backslash: "par" is text
        {"a\r\nb", "ab"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RtfWithoutLineBreaks(c.rtf), c.stored) << c.rtf;
}

TEST_F(EnvelopeDocTest, AnAddressFontIsStoredAndUsedByTheNextEnvelope) {
    Options.Internal.Envelopes.AddrFont = "{\\rtf1 not a template}";
    // The callback stands in for the font dialog. Its comma expression records the call and then
    // returns false, which means Cancel. Here 36 is the built-in type of the style that the
    // delivery address uses, as the end of this test shows.
    bool asked = false;
    // Cancel stores nothing; a broken template gives way to the built-in one
    EXPECT_FALSE(EditEnvelopeAddressFont(36, [&](TCharFormat&) { return asked = true, false; }));
    EXPECT_TRUE(asked);
    const std::string builtin = Options.Internal.Envelopes.AddrFont;
    EXPECT_NE(builtin.find("\\rtf"), std::string::npos);
    ASSERT_TRUE(EditEnvelopeAddressFont(36, [](TCharFormat& f) {
        f[caSize] = 44;
        return true;
    }));
    const std::string stored = Options.Internal.Envelopes.AddrFont;
    // The stored text has to fit on one line, which is what RtfWithoutLineBreaks is for.
    EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);
    // Reads the stored template back as a document, so the new size has to survive both the
    // writing and the removal of line breaks.
    std::unique_ptr<TDoc> fonts = LoadEnvelopeAddressFonts();
    ASSERT_TRUE(fonts);
    EXPECT_EQ(fonts->Styles->Style(fonts->Styles->FindByType(36))->CharFormat[caSize], 44);
    Load("\\pard Body\\par");
    CaretToEnd();
    // The return address is empty and there is one delivery line, so the last paragraph of the
    // main text is the delivery address.
    ASSERT_TRUE(BuildEnvelopes(*doc, false, {"Ann"}, ""));
    const int32_t last = doc->StoryEnd(stMain);
    EXPECT_EQ(Plain(last), "Ann");
    // The paragraph holds the index of its style in this document, not the built-in type, so the
    // style is looked up first.
    const TStyle* style = doc->Styles->Style(doc->Par(last)->Format[paStyle]);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->BuiltInType, 36);
    EXPECT_EQ(style->CharFormat[caSize], 44);
}

TEST_F(EnvelopeDocTest, EnvelopesAreFoundAtTheCaretOrTheSelection) {
    DocumentWithEnvelopes({"Ann Smith", "Ben Jones"});
    // the caret in the body text of a document with envelopes: the caret goes
    // to the end of the main text and the last envelope is found
    PlaceCaret(0, 2);
    // This call just looks at the caret, while LocateEnvelopes goes on to try the end of the main
    // text and moves the caret there. Page 0 is the body and pages 1 and 2 are the envelopes, so
    // the last one is 2.
    EXPECT_FALSE(FindEnvelopesAtCaret(*doc).Found());
    TEnvelopePages found = LocateEnvelopes(*doc);
    EXPECT_EQ(found.First, 2);
    EXPECT_EQ(found.Last, 2);
    EXPECT_EQ(doc->Caret.Par, doc->StoryEnd(stMain));
    // a selection over both envelope pages
    const int32_t last = doc->StoryEnd(stMain);
    // The selection ends before the first character of the last paragraph, and that page still
    // counts.
    SelectRange(FirstParOfPage(1), 0, last, 0);
    found = LocateEnvelopes(*doc);
    EXPECT_EQ(found.First, 1);
    EXPECT_EQ(found.Last, 2);
    // a selection in the body text finds none and leaves the caret
    SelectRange(0, 0, 0, 4);
    // A selection is taken as the user's choice, so there is no fallback to the last envelope as
    // there is for a bare caret.
    EXPECT_FALSE(LocateEnvelopes(*doc).Found());
    EXPECT_EQ(doc->Caret.Par, 0);
    // a document without envelopes
    Load("\\pard one\\par\\page two\\par");
    // Envelopes are reported by page number, so the newly loaded text needs a layout first.
    Relayout();
    PlaceCaret(0, 1);
    EXPECT_FALSE(LocateEnvelopes(*doc).Found());
    EXPECT_EQ(doc->Caret.Par, 0);
}

TEST_F(EnvelopeDocTest, EnvelopesPrintOnTheirPaperWhereTheFeedMethodPutsThem) {
    struct Case {
        const char* name;
        int32_t width, height;  // the envelope, twips
        int32_t feed;
        bool faceUp;
        const char* size;       // of the sheet, points
        double paperW, paperH;
    };
    // The sheet sizes are the envelope's twips divided by 20: 13680 / 20 = 684 and 5940 / 20 = 297
    // points. For feeds 1 and 2 the two numbers are swapped.
    const Case cases[] = {
        // #10 on its own paper: fed long edge first it lies along the
        // paper; fed short edge first it is turned a quarter
        {"#10 feed 4", 13680, 5940, 4, false, "684 x 297", 684, 297},
        {"#10 feed 1", 13680, 5940, 1, false, "297 x 684", 297, 684},
        // the 6 3/4 envelope has no paper of the PDF printer's list: it
        // prints on its own size, as a form added for the job
        {"6 3/4 feed 4", 9360, 5220, 4, false, "468 x 261", 468, 261},
        {"6 3/4 feed 1", 9360, 5220, 1, false, "261 x 468", 261, 468},
        {"6 3/4 feed 5 face down", 9360, 5220, 5, false, "468 x 261", 468, 261},
        {"6 3/4 feed 3 face up", 9360, 5220, 3, true, "468 x 261", 468, 261},
        {"6 3/4 feed 2", 9360, 5220, 2, false, "261 x 468", 261, 468},
    };
    // Prints one envelope with the given size and feed and returns the path of the PDF. It leaves
    // its values in the global options and the print setup, so each call sets all that it depends
    // on.
    auto print = [&](const std::string& name, int32_t width, int32_t height, int32_t feed, bool faceUp) {
        TEnvelopeOptions& o = Options.Internal.Envelopes;
        o.Width = width;
        o.Height = height;
        o.FeedMethod = uint8_t(feed);
        o.FeedFace = faceUp;
        o.RetAddr = "Bob Jones";
        std::string file = name;
        // Names such as "6 3/4 feed 4" contain a slash, which would be read as a folder in the
        // path.
        std::replace(file.begin(), file.end(), '/', '-');
        EnvelopePrintSetup().OutputFile = File(file + ".pdf");
        offered.clear();
        TEnvelopeRequest r;
        r.Delivery = "Ann Smith\r\n1 Long Road";
        EXPECT_TRUE(PrintEnvelopes(nullptr, r)) << (messages.empty() ? "" : messages.back());
        // The printing state has to be cleared by the time the call returns, or it would carry
        // over to the next job.
        EXPECT_FALSE(IsPrinting());
        // The address is in no address book, so it is offered exactly once, with its line breaks
        // unchanged.
        EXPECT_EQ(offered, std::vector<std::string>{r.Delivery});
        return EnvelopePrintSetup().OutputFile;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // the same envelope with its corner on the paper's corner, as laid out
        const auto reference = SheetWords(print(std::string(c.name) + " at the corner", c.width, c.height, 3, false));
        ASSERT_EQ(reference.size(), 1u);
        const std::string file = print(c.name, c.width, c.height, c.feed, c.faceUp);
        EXPECT_EQ(SheetSizes(file), std::vector<std::string>{c.size});
        EXPECT_TRUE(AddedPrinterForms().empty()) << "forms added for the job go with it";
        const auto sheets = SheetWords(file);
        ASSERT_EQ(sheets.size(), 1u);
        const double w = c.width / 20.0, h = c.height / 20.0;
        const bool turned = c.feed < 3;
        // The width and height of the envelope as it lies on the paper, swapped when it is turned.
        const double ew = turned ? h : w, eh = turned ? w : h;
        double ox = 0, oy = 0;
        // The same offsets as in the first test of this file, in points. In these rows the paper
        // is as large as the envelope on it, so each comes to 0, for example 261 - 261 for feed 2;
        // a row with larger paper would give other values.
        if (c.feed == 1) ox = (c.paperW - ew) / 2;
        if (c.feed == 2) ox = c.paperW - ew;
        if (c.feed == 4) oy = (c.paperH - eh) / 2;
        if ((c.feed == 5 && !c.faceUp) || (c.feed == 3 && c.faceUp)) oy = c.paperH - eh;
        for (const char* name : {"Ann", "Bob", "Road"}) {
            SCOPED_TRACE(name);
            const Word* ref = FindWord(reference[0], name);
            const Word* got = FindWord(sheets[0], name);
            ASSERT_TRUE(ref && got);
            if (!turned) {
                EXPECT_NEAR(got->x0, ox + ref->x0, 2);
                EXPECT_NEAR(got->y0, oy + ref->y0, 2);
            } else {
                // the envelope's top edge runs along the paper's left edge:
                // across the envelope is up the paper, down it is across
                EXPECT_NEAR(got->x0, ox + ref->y0, 2);
                // The turned text reads upward, so a word starts at its lower edge and y1 is
                // compared. On the #10 envelope the delivery address starts 0.4 * 684 = 273.6
                // points across, which puts that edge at 684 - 273.6 = 410.4.
                EXPECT_NEAR(got->y1, oy + w - ref->x0, 2);
            }
        }
        // the addresses start at their share of the envelope's width: the
        // delivery address 40 % across, the return address 10 %
        EXPECT_NEAR(FindWord(reference[0], "Ann")->x0, 0.4 * w, 3);
        EXPECT_NEAR(FindWord(reference[0], "Bob")->x0, 0.1 * w, 3);
        // A smaller y is higher up: the return address stands above the delivery address.
        EXPECT_LT(FindWord(reference[0], "Bob")->y0, FindWord(reference[0], "Ann")->y0);
    }
}

TEST_F(EnvelopeDocTest, CopiesOfSeveralEnvelopesPrintCollatedOrNot) {
    struct Case {
        bool collate;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {true, {"Ann", "Ben", "Cy", "Ann", "Ben", "Cy"}},
        {false, {"Ann", "Ann", "Ben", "Ben", "Cy", "Cy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collate);
        // Without a return address the first word on a sheet is the first name of the delivery
        // address, which is what the order is read from.
        Options.Internal.Envelopes.OmitRetAddr = true;
        EnvelopePrintSetup().OutputFile = File(c.collate ? "collated.pdf" : "uncollated.pdf");
        // Two copies of three envelopes make six sheets in either order.
        EnvelopePrintSetup().Copies = 2;
        EnvelopePrintSetup().Collate = c.collate;
        TEnvelopeRequest r;
        r.Mode = emMultiple;
        r.Addresses = {{"1", "Ann Smith"}, {"2", "Ben Jones"}, {"3", "Cy Wu"}};
        offered.clear();
        ASSERT_TRUE(PrintEnvelopes(nullptr, r));
        EXPECT_TRUE(offered.empty());  // only a single envelope offers its address
        std::vector<std::string> got;
        // A blank sheet adds an empty string, so it shows up as a wrong entry in the comparison.
        for (const auto& words : SheetWords(EnvelopePrintSetup().OutputFile))
            got.push_back(words.empty() ? "" : words.front().text);
        EXPECT_EQ(got, c.order);
    }
}

TEST_F(EnvelopeDocTest, SelectedEnvelopesOfADocumentPrintAndNothingElse) {
    DocumentWithEnvelopes({"Ann Smith", "Ben Jones", "Cy Wu"});
    const int32_t zoom = doc->Zoom;
    // Ends one character into the second envelope. Both touched pages print in full, while the
    // body on page 0 and the third envelope on page 3 stay out.
    SelectRange(FirstParOfPage(1), 0, FirstParOfPage(2), 1);
    EnvelopePrintSetup().OutputFile = File("selected.pdf");
    TEnvelopeRequest r;
    r.Mode = emSelected;
    ASSERT_TRUE(PrintEnvelopes(doc.get(), r));
    // Printing works on the user's open document, so its zoom has to be the same afterwards.
    EXPECT_EQ(doc->Zoom, zoom);
    std::vector<std::string> got;
    for (const auto& words : SheetWords(EnvelopePrintSetup().OutputFile)) {
        ASSERT_FALSE(words.empty());
        // A sheet with neither name, such as the body text or the third envelope, becomes "?" and
        // fails the comparison.
        got.push_back(FindWord(words, "Ann") ? "Ann" : FindWord(words, "Ben") ? "Ben" : "?");
    }
    EXPECT_EQ(got, (std::vector<std::string>{"Ann", "Ben"}));
    EXPECT_TRUE(offered.empty());
}

TEST_F(EnvelopeDocTest, APrinterThatCannotBeUsedPrintsNothingAndSaysSo) {
    struct Case {
        const char* printer;
        const char* file;
    };
    // An unknown printer and the PDF printer without an output file fail in the same way: one
    // message, no offer to store the address and no printing state left behind.
    const Case cases[] = {
        {"No Such Printer 4711", ""},
        {platform::print::kPdfPrinterName, ""},  // the PDF choice without a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        messages.clear();
        offered.clear();
        EnvelopePrintSetup().PrinterName = c.printer;
        EnvelopePrintSetup().OutputFile = c.file;
        TEnvelopeRequest r;
        r.Delivery = "Ann";
        EXPECT_FALSE(PrintEnvelopes(nullptr, r));
        ASSERT_EQ(messages.size(), 1u);
        // rfind from position 0 tests whether the text starts with this sentence; what follows it
        // may differ by cause.
        EXPECT_EQ(messages[0].rfind("Cannot initialize printer.", 0), 0u) << messages[0];
        EXPECT_TRUE(offered.empty());
        EXPECT_FALSE(IsPrinting());
    }
    // a cancelled dialog prints nothing and says nothing
    messages.clear();
    // Returning false stands for Cancel. The setup still names the PDF printer without a file, so
    // the absence of a message also shows that the dialog is asked before the printer is tried.
    EnvelopePrintHooks().RunPrintDialog = [](TEnvelopePrintSetup&) { return false; };
    TEnvelopeRequest r;
    r.Delivery = "Ann";
    EXPECT_FALSE(PrintEnvelopes(nullptr, r));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(offered.empty());
}

}  // namespace
