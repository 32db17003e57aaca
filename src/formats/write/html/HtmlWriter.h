#pragma once
// The HTML writer: the paragraphs of a save's range as one web page in
// UTF-8 - a head with title, author, keywords and one CSS rule for the
// paragraphs' most frequent formats; a body with a p element per
// paragraph, runs as span/b/i/s/u/sup/sub, links for hyperlinks,
// bookmarks and notes, pictures as img elements pointing to picture files
// beside the page, and the notes collected at the end.
//
// TDoc's save calls it for a save with sfHtml. Every document value goes
// through the shared escaping (HtmlEscape.h): document text never becomes
// markup, and links of other schemes than web, mail, file and in-page ones
// are written as plain text.
#include <cstdint>
#include <map>
#include <string>

#include "formats/write/DocSave.h"

class TDocObject;

// A picture's target for one export, made by Save As Web Page.
struct THtmlPicture {
    std::string FileName;    // file part in the picture folder ("Img00001.png")
    std::string SourceFile;  // the converted file to copy there; empty: the writer converts
};

// What Save As Web Page hands to the writer for one save. Without one, the
// document's own properties give title, author and keywords, and the
// writer names and converts the pictures itself.
struct THtmlExport {
    std::u16string Title;
    std::u16string Author;
    std::u16string Keywords;
    std::map<const TDocObject*, THtmlPicture> Pictures;
    int32_t PictureCount = -1;    // -1: count the document's pictures
    std::string BackgroundFile;   // converted background picture to copy; empty: none
    std::string BackgroundName;   // its file part beside the page
    bool Clipboard = false;       // a fragment for the clipboard (StartFragment/EndFragment marks)
    // Where a page in memory puts its pictures, which it names by file URLs
    // (the clipboard's page); empty: a page in memory has no pictures.
    std::string PictureFolder;
};

// Installs the export for the saves inside the scope.
class THtmlExportScope {
public:
    explicit THtmlExportScope(const THtmlExport* exportInfo);
    ~THtmlExportScope();
    THtmlExportScope(const THtmlExportScope&) = delete;
    THtmlExportScope& operator=(const THtmlExportScope&) = delete;

private:
    const THtmlExport* previous_;
};

// Result srSaved or srFailed (after its message). A picture that cannot be
// written fails the save: a page that names a missing picture is not saved
// as if it were whole.
uint8_t WriteHtml(TSaveContext& ctx);

// The page of a range as UTF-8 in memory; for the clipboard with the
// fragment marks and its pictures (symbol glyphs included) as files of the
// program's clipboard folder, named by file URLs, else without pictures.
// Text of an encrypted document passes `pictureFiles` false: nothing of it
// is written to disk in clear, its pictures are left out.
bool WriteHtmlToString(TDoc& doc, const TFragment& range, bool clipboard, std::string& html, bool pictureFiles = true);

// The clipboard's "HTML Format": a header of byte offsets (StartHTML,
// EndHTML, StartFragment, EndFragment, ten digits each) in front of the
// page; the fragment is what stands between the page's StartFragment and
// EndFragment comments.
std::string MakeClipboardHtmlFormat(const std::string& html);
