#pragma once
// The e-book export: a document written as an EPUB 2.0.1 package - the
// stored "mimetype" entry first, META-INF/container.xml, an OPF 2.0
// package document, an NCX table of contents, one XHTML 1.1 file per
// chapter (EpubChapters.h cuts them), the style sheet and the pictures.
//
// The export reads the document and never changes it. The package is built
// in memory and written to a temporary file that is renamed over the
// target, so a failed export leaves an older book as it was and no partial
// file behind.
#include <cstdint>
#include <string>

class TDoc;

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

// "Anonymous"-free sort name for opf:file-as: "Surname, Given Middle".
std::string AuthorFileAs(const std::string& name);
