#pragma once
// Fix-ups after a reader has filled a document: what any reader produced
// is brought into the shape the model expects. In order: picture bullets
// carried in the "_PictureBullets" bookmark, the caret a Word file keeps in
// a bookmark, a Normal style, style formats as differences, heading outline
// levels and style lists, lists rebuilt from old per-paragraph numbering,
// list level indents that are set, linked pictures from their local files,
// and the note reference styles turned into note number fields.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/styles/Formats.h"

class TDoc;
class TDocObject;

// A character style as a reader found it: its name, its formatting and the
// value the reader wrote into character attribute caCharStyle for it.
struct TImportedStyle {
    std::string Name;
    TCharFormat CharFormat{};
    int32_t Value = -1;
};

struct TPostLoadState {
    int32_t Format = 0;
    bool StyleFormatsAreDeltas = true;  // false: the reader stored complete style formats
    bool ListTableRead = false;
    int32_t CaretPar = 0;
    int32_t CaretOffset = 0;
    // The reader's character styles, in the order read.
    std::vector<TImportedStyle> CharStyles;
};

// The caret a Word file keeps in a bookmark named "_CursorPos_<par>_<offset>":
// true for such a name (exact case); parts that are no number give 0.
bool ParseCaretBookmarkName(std::string_view name, int32_t& par, int32_t& offset);

void RunPostLoadFixUps(TDoc& doc, TPostLoadState& state);

// A picture whose top and bottom thirds are all white (what other programs
// leave as the result of a linked picture they could not show).
bool IsBlankPicture(TDocObject& picture);

// The address of the web page that content being pasted comes from, for
// the loads inside the scope: relative picture addresses resolve against
// it, and the page's pictures are fetched as the page showed them (with
// the download setting on). Without one, a load reads local pictures only.
class TLinkedPictureBase {
public:
    explicit TLinkedPictureBase(const std::string& baseUrl);
    ~TLinkedPictureBase();
    TLinkedPictureBase(const TLinkedPictureBase&) = delete;
    TLinkedPictureBase& operator=(const TLinkedPictureBase&) = delete;

private:
    const std::string* previous_;
    std::string base_;
};

// Told while the web pictures of a load download (all of them at once):
// Begin with their number, Step every few milliseconds with how many have
// ended (false stops the rest: they stay links), End when the wait is
// over. The program shows progress and lets Esc stop; without a watch the
// load waits up to the time limit (DnldImgsFromWeb_TimeLimit).
struct TPictureFetchWatch {
    std::function<void(int32_t pictures)> Begin;
    std::function<bool(int32_t done, int32_t pictures)> Step;
    std::function<void()> End;
};
TPictureFetchWatch SetPictureFetchWatch(TPictureFetchWatch watch);

// Linked pictures of the document on the web that it does not show yet
// (0 with the download setting off). Opening a file fetches none of them:
// the program asks the user first.
int32_t CountWebLinkedPictures(TDoc& doc);
// Fetches them, each address once, within the download caps, after the
// user agreed for this document; nothing with the setting off. Returns the
// pictures placed.
int32_t FetchWebLinkedPictures(TDoc& doc);
// The web pictures of an opened document with the user's word, asked
// once: `ask` (given the number of pictures) is called only while the
// question has not been answered; the answer is kept in DnldImgsFromWeb,
// so a "no" stops every later fetch and a "yes" lets later documents fetch
// without asking, for as long as the setting stands. Without `ask` (no one
// to ask) nothing is fetched and nothing is stored. Returns the pictures placed.
int32_t FetchWebLinkedPicturesWithConsent(TDoc& doc, const std::function<bool(int32_t pictures)>& ask);
