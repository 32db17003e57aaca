#pragma once
// Envelopes: for one addressee, for several chosen from the address books,
// or the envelope pages that already stand in a document. An envelope is a
// page of its own in a section of the envelope's size, made by the
// document's envelope operation; this unit builds them, finds them again,
// prints them with the way the envelope goes into the printer, and offers
// to keep a new delivery address in an address book.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/storage/Options.h"
#include "foundation/styles/Formats.h"
#include "platform/gdi/GdiTypes.h"
#include "services/envelopes/AddressBook.h"

class TDoc;

enum TEnvelopeMode : uint8_t { emSingle = 0, emMultiple = 1, emSelected = 2 };

// What the dialog asks for: the mode, the typed delivery address (single)
// or the chosen addresses (multiple).
struct TEnvelopeRequest {
    TEnvelopeMode Mode = emSingle;
    std::string Delivery;        // CR LF between lines
    TEnvAddressList Addresses;   // several addressees, in list order
};

// The stored return address ("||" between lines) as the envelope's text
// (CR LF between lines), and back.
std::string ReturnAddressFromStored(const std::string& stored);
std::string ReturnAddressToStored(const std::string& text);
// The return address an envelope gets: empty when it is omitted.
std::string EnvelopeReturnAddress(const TEnvelopeOptions& options);

// The delivery addresses the request makes envelopes for.
std::vector<std::string> EnvelopeDeliveries(const TEnvelopeRequest& request);

// Appends an envelope per delivery address at the caret (in order); every
// envelope after the first is undone and redone with the one before it.
// forPrinting: the document serves printing only, so its first, empty
// section becomes the first envelope. False when an envelope could not be
// made (nothing more is tried).
bool BuildEnvelopes(TDoc& doc, bool forPrinting, const std::vector<std::string>& deliveries,
                    const std::string& returnAddress);

// The envelope sizes: the predefined envelope papers, wider than high.
struct TEnvelopeSize {
    int32_t Width = 0, Height = 0;  // twips, Width >= Height
};
TEnvelopeSize EnvelopeSizeOfPreset(int preset);
// The preset (kFirstEnvelopePreset..kLastEnvelopePreset) an envelope size
// matches within 20 twips either way round; -1 for a custom size.
int EnvelopePresetOf(int32_t width, int32_t height);
// The landscape name of a preset ("#10 Envelope 9 1/2 x 4 1/8 in").
std::string EnvelopePresetName(int preset);

// Feed methods 0..5: the envelope goes in at the left, the centre or the
// right of the tray, short edge first (0..2, portrait) or long edge first
// (3..5, landscape); face up or down.
inline constexpr int kEnvelopeFeedMethods = 6;
// 0 portrait, 1 landscape.
int32_t EnvelopeFeedOrientation(int32_t method);
// Where the envelope's corner goes on the paper, in device pixels, for a
// paper of physW x physH and an envelope of w x h as it lies on the paper.
platform::Point EnvelopeFeedOffset(int32_t method, bool faceUp, int32_t physW, int32_t physH, int32_t w, int32_t h);
// True when an envelope wider than high goes on paper of this feed method
// turned a quarter, so that it lies along the paper (short edge first).
bool EnvelopeTurnedForFeed(int32_t method, int32_t pageWidth, int32_t pageHeight);

// The pages printed, in order, for copies of the pages first..last:
// collated every copy prints all of them in turn, otherwise every page is
// printed as often as there are copies before the next.
std::vector<int32_t> EnvelopePrintOrder(int32_t first, int32_t last, int32_t copies, bool collate);

// The checks before printing or adding envelopes; each failure names the
// box that gets the focus.
enum TEnvelopeBox : uint8_t { ebNone, ebDelivery, ebAddressCount, ebReturn };
struct TEnvelopeCheck {
    TEnvelopeBox Box = ebNone;
    std::string Message;
    bool Ok() const { return Box == ebNone; }
};
TEnvelopeCheck CheckEnvelopeRequest(const TEnvelopeRequest& request, const std::string& returnText, bool omitReturn);

// The envelope pages at the caret: those of the single selection's
// paragraphs, or of the caret's page without one, when one of those
// paragraphs is an address; none outside the main text.
struct TEnvelopePages {
    int32_t First = -1, Last = -1;
    bool Found() const { return First >= 0 && Last >= First; }
};
TEnvelopePages FindEnvelopesAtCaret(TDoc& doc);
// As the dialog opens: the envelopes at the caret; when there are none, no
// selection and the document has envelope pages, the caret goes to the end
// of the main text and they are looked for there.
TEnvelopePages LocateEnvelopes(TDoc& doc);
// Whether the paragraph is a delivery or a return address.
bool IsEnvelopeAddressParagraph(const TDoc& doc, int32_t par);

// The envelope printer, its copies and collation for this run of the
// program (kept apart from document printing).
struct TEnvelopePrintSetup {
    std::string PrinterName;  // empty: the default printer
    std::string OutputFile;   // PDF for "Print to PDF" or print to file
    int32_t Copies = 1;
    bool Collate = true;
};
TEnvelopePrintSetup& EnvelopePrintSetup();

// What envelope printing needs from the windows; empty members are skipped.
struct TEnvelopePrintHooks {
    // The printer and copies dialog; fills the setup, false when cancelled.
    std::function<bool(TEnvelopePrintSetup& setup)> RunPrintDialog;
    std::function<void()> TakeScreenSnapshot;
    std::function<void()> FreeScreenSnapshot;
    std::function<void(bool enabled)> EnableMainWindow;
    std::function<void()> RelayoutAll;
    // After a single-address envelope was printed or added.
    std::function<void(const std::string& address)> OfferToAddAddress;
};
TEnvelopePrintHooks& EnvelopePrintHooks();

// Prints the envelopes of the request: made in a document of their own
// (single and multiple), or the pages found in the active document. True
// when every page reached the printer; every failure has been shown.
bool PrintEnvelopes(TDoc* active, const TEnvelopeRequest& request);

// "Add to Document": leaves a header or footer being edited, puts the caret
// at the end of the main text and appends the envelopes there; a single
// envelope then offers to keep its address. False when none was made.
bool AddEnvelopesToDocument(TDoc& doc, const TEnvelopeRequest& request);

// The address-font template (styles 36 and 37 carry the two addresses'
// character formats): the stored one, else the built-in one, which then
// becomes the stored one. Null when neither loads.
std::unique_ptr<TDoc> LoadEnvelopeAddressFonts();
// RTF text on one line: its line breaks go, and a control word that one
// ended keeps its end (a space) where text follows.
std::string RtfWithoutLineBreaks(const std::string& rtf);
// Runs `fontDialog` on the character format of the address style
// (36 delivery, 37 return); on OK the template is stored again as RTF
// without line breaks. False on Cancel or when the template cannot be
// loaded or written.
bool EditEnvelopeAddressFont(int32_t styleType, const std::function<bool(TCharFormat& format)>& fontDialog);

// After a single envelope: asks to keep an address that no address book
// holds (letter case aside) in one of them.
void OfferToAddEnvelopeAddress(const std::string& address);

// The message OfferToAddEnvelopeAddress asks.
std::string OfferToAddAddressText(const std::string& address);
// True when one of the books holds the address, letter case aside.
bool AddressInBooks(const std::vector<std::string>& books, const std::string& address);
