#pragma once
// The e-book export: a document written as an EPUB 2.0.1 package - the
// stored "mimetype" entry first, META-INF/container.xml, an OPF 2.0
// package document, an NCX table of contents, one XHTML 1.1 file per
// chapter (EpubChapters.h cuts them), the style sheet and the pictures.
//
// An open document ends the export as it was (the export splits paragraphs
// at page breaks and page pictures and takes that back). The package is built
// in memory and written to a temporary file that is renamed over the
// target, so a failed export leaves an older book as it was and no partial
// file behind.
#include <cstdint>
#include <string>
#include <vector>

class TDoc;
class TDocObject;

// The metadata of the book; any field may be empty.
struct TSaveDocAsEbook_Options {
    std::u16string Title;
    std::u16string Author;
    std::u16string Subject;
    std::u16string Description;
    std::u16string Publisher;
    std::u16string Identifier;
    std::u16string Coverage;
    std::u16string Rights;
    std::u16string Price;
    std::u16string Date;
};

// The metadata a book gets without asking: the document's title (else the
// file's name without its folder and extension), author and subject.
TSaveDocAsEbook_Options EbookOptionsOf(const TDoc& doc, const std::string& fileName);

// Writes the book to fileName. False when any part of it could not be
// made or the file could not be written; no message is shown (the callers
// tell the user with WriteErrorText).
bool SaveDocAsEbook(TDoc& doc, const std::string& fileName, const TSaveDocAsEbook_Options& options);
// The package SaveDocAsEbook writes, in memory; false (and `package`
// empty) when any part of it could not be made.
bool MakeEbookPackage(TDoc& doc, const TSaveDocAsEbook_Options& options, std::string& package);

// One picture of the main text that the book may take as its cover.
struct TAvailableCover {
    bool Selected = false;       // the one the next export takes
    TDocObject* Object = nullptr;
    int32_t Paragraph = 0;
    int32_t Offset = 0;          // plain-text offset of its character
};

// A picture zoomed to fit the page, or one of at least 200 x 200 pixels
// at 96 dpi as it is shown.
bool IsCoverCandidate(const TDocObject* object);

// The cover candidates of the main text in document order. The
// "_ebook_cover" bookmark decides which one is selected: over a picture it
// is that picture (appended when it is no candidate), empty or over
// anything else none is. Without the bookmark the first candidate is
// selected. The export takes the selected entry as its cover.
std::vector<TAvailableCover> GetAvailableCovers(TDoc& doc);

// "Anonymous"-free sort name for opf:file-as: "Surname, Given Middle".
std::string AuthorFileAs(const std::string& name);
