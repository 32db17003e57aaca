#pragma once
// The one object through which the program looks at the clipboard, or at
// the data of a drop in progress: it lists the formats on offer, tells what
// kind of content they make, chooses the format to paste, reads it into
// content the document takes, notices when the clipboard changed, and at
// the main window's close guards data copied from an encrypted document.
//
// Formats are numbers: the standard ones the paste tells apart
// (TClipFormat) and registered ones for the program's own names. The
// clipboard offers MIME types; the table in the implementation maps them.
// The paste operation reads the manager through its TPasteSource seam.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editing/operations/Paste.h"
#include "foundation/storage/Memory.h"
#include "platform/system/Clipboard.h"

class TDoc;
class TField;
class TRareviVize;

// Standard format numbers beyond those of the paste.
enum : int32_t {
    cfMetafilePict = 3,
    cfDib = 8,
    cfPalette = 9,
    cfLocale = 16,
};

// Registered formats, numbered in the order they are registered.
enum : int32_t {
    cfRtf = 0xC001,
    cfFileGroupDescriptor,  // a link dragged from another program
    cfFileContents,
    cfHtml,
    cfColumnBlock,
    cfNonWholeWords,
    cfClipLibrary,
};

// What the clipboard holds (ContentKind).
enum : int32_t { ckNothing = 0, ckText = 1, ckRtf = 2, ckPicture = 3, ckFiles = 4 };

// Largest clipboard block read for a paste; bigger content pastes nothing.
inline constexpr size_t kMaxPasteBytes = size_t(256) << 20;

class TClipboardManager;

// One snapshot of the clipboard for the history: the data of one format,
// kept in a private temporary file (wiped when the item goes), or in
// memory only while the data came from an encrypted document, so that it
// never reaches the disk in clear.
class TClipHistoryItem {
public:
    // Takes the snapshot of the open clipboard for `format` (which may
    // change to the fallback that holds data); Format is kNoClipData when
    // nothing could be kept.
    TClipHistoryItem(TClipboardManager& manager, int32_t format);
    ~TClipHistoryItem();
    TClipHistoryItem(const TClipHistoryItem&) = delete;
    TClipHistoryItem& operator=(const TClipHistoryItem&) = delete;

    // The stored bytes (text cut at its first zero); false when the file
    // is gone or unreadable.
    bool LoadData(std::string& out) const;

    static constexpr int32_t kNoClipData = int32_t(0x80000000u);
    std::string FileName;       // empty for an item kept in memory
    int32_t Format = kNoClipData;
    std::u16string DisplayText;
    std::string SourceUrl;

private:
    std::string memory_;        // the data of an item never written out
};

class TClipboardManager : public TPasteSource {
public:
    TClipboardManager();
    ~TClipboardManager() override;

    // Lists the formats on offer. A time-out of 0 is a quick check that
    // answers from the formats seen at the clipboard's last change; any
    // other asks the clipboard now. Pair every success with
    // CloseClipboardFormats. Returns true at once when already open.
    bool OpenClipboardFormats(int32_t timeoutMs);
    void CloseClipboardFormats();
    bool IsOpen() const { return open_; }
    const std::vector<int32_t>& ListedFormats() const { return listed_; }

    bool Listed(int32_t format) const;
    // The bytes of a listed format (from the drop when one is in progress);
    // false when it is not listed or holds nothing.
    bool GetFormatData(int32_t format, std::string& out) const;
    // The data of the format, or of the first listed format of the fallback
    // order that holds data (format then names it); false when none does.
    bool GetFormatDataWithFallback(int32_t& format, std::string& out) const;

    int32_t ContentKind() override;
    bool HasPasteableContent() { return ContentKind() != ckNothing; }
    bool IsTextContent() { return ContentKind() == ckText; }
    int32_t BestPasteFormat();
    int32_t TextPasteFormat() const;  // -1 when none
    static bool IsPictureFormat(int32_t format) { return format == cfEnhMetaFile || format == cfBitmap; }
    // No locale travels with the clipboard's text here.
    uint32_t ClipboardLocale() const { return 0; }
    // The address the HTML on offer came from; empty when unknown.
    std::string HtmlSourceUrl() const;
    // Whether the content differs from the content seen at the last call
    // (file lists always count as changed; content marked secret by a
    // password manager is neither compared nor remembered). Clipboard open.
    bool ContentChanged();

    // Reads the chosen format into content for `target`: text as UTF-16,
    // a dragged link's address, or tagged document content (RTF, pictures).
    // False, with nothing inserted, when the data is missing or damaged.
    bool ReadPasteData(TDoc& target, bool asText, int32_t requested, TPasteData& data) override;

    // Puts text on the clipboard (nothing for an empty text).
    void PutText(const std::string& utf8);
    // Replaces the clipboard's content with the document's selection in
    // every format offered for it (see SelectionClipItems); false, with the
    // clipboard left as it was, when nothing could be rendered or there is
    // no clipboard. Remembers the document's format in SourceFormat.
    bool CopySelection(TDoc& doc);
    // The one format of the selection a drag asks for (a MIME type of
    // SelectionClipItems); false when it gives no data.
    bool RenderSelectionFormat(TDoc& doc, const std::string& mime, std::string& out);
    // The main window's close check; false refuses the close.
    bool CanClose();

    // Document format of the selection the program last put on the clipboard.
    int32_t SourceFormat = -1;
    // Set by the commands around one copy (see TClipCopyOptions).
    bool CopyWithoutRtf = false;
    std::vector<TField*> HyperlinkList;

    // Clipboard history, newest first, at most DocsToKeep items (0 keeps
    // none). AddToHistory snapshots the open clipboard; content a password
    // manager marks secret is never recorded.
    void AddToHistory(int32_t docsToKeep);
    // Pastes the item at the index into the document and moves it to the
    // top; false for an index out of range.
    bool PasteFromHistory(TDoc& doc, int32_t index);
    void ClearHistory() {
        history_.clear();
        ++HistoryVersion;
    }
    // Counts every change of the history (the menu rebuilds on a change).
    uint32_t HistoryVersion = 0;
    // The idle watch: records the clipboard when it changed since the last
    // call (one counter check when it did not); a collecting bank takes it
    // only when `mayCollect` (the main window is enabled).
    void WatchClipboard(int32_t docsToKeep, bool mayCollect = true);
    void TrimHistory(int32_t docsToKeep);
    const std::vector<std::unique_ptr<TClipHistoryItem>>& History() const { return history_; }
    // Numbers the captions of items without text; never reset.
    uint32_t ClipCounter = 0;
    // Whether the clipboard holds data the program copied from an
    // encrypted document.
    bool OwnsEncryptedData() const;

    // The Rarevi Vize, loaded or made on first use; HasRareviVize tells
    // whether it was, without making it.
    TRareviVize* GetRareviVize();
    bool HasRareviVize() const { return rareviVize_ != nullptr; }
    // The bank's document; nullptr until the bank is made.
    TDoc* RareviVizeDoc() const;
    // The bank's window is shown: its document is among the open ones.
    bool RareviVizeShown() const;
    // Frees the bank without saving it (tests start afresh).
    void ForgetRareviVize();
    // While on (never at a start), each new clipboard content goes into
    // the Rarevi Vize instead of the history.
    bool RareviVizeCollects = false;
    // Pastes the open clipboard's content at the end of the bank (as
    // plain text when the option asks), unless it came from an encrypted
    // document: the bank is saved in clear.
    void CollectIntoRareviVize();

    // A drop in progress: while set, every reader looks at these items
    // instead of the clipboard (the drop target sets it before opening and
    // clears it after closing).
    void SetDragData(const std::vector<platform::ClipboardItem>* items) { drag_ = items; }
    bool ReadingDrag() const { return drag_ != nullptr; }

    // TPasteSource
    bool Open(int32_t timeoutMs) override { return OpenClipboardFormats(timeoutMs); }
    void Close() override { CloseClipboardFormats(); }
    bool HasFormat(int32_t format) override { return Listed(format); }
    bool HasNamedFormat(const std::string& name) override;
    int32_t BestPasteFormat(bool unformatted, int32_t requested) override;
    std::vector<std::string> DroppedFiles() override;

private:
    bool RawData(const std::string& mime, std::string& out) const;
    bool IsSecret() const;
    bool ReadText(TDoc& target, int32_t& format, TPasteData& data);
    bool ReadPicture(TDoc& target, int32_t format, TPasteData& data);

    bool open_ = false;
    std::vector<int32_t> listed_;
    std::vector<std::string> offered_;  // MIME types on offer, in their order
    const std::vector<platform::ClipboardItem>* drag_ = nullptr;
    std::vector<std::unique_ptr<TClipHistoryItem>> history_;
    std::unique_ptr<TRareviVize> rareviVize_;
    const TClipHistoryItem* pasting_ = nullptr;  // read instead of the clipboard
    uint32_t watchedChange_ = 0;
    bool watched_ = false;
    int32_t lastContentFormat_ = 0;
    std::string lastContent_;
};

// How a copy departs from the full set of formats: no RTF (a plain-text or
// picture clip), and the addresses of hyperlinks as the text in place of
// the text they show (the link's Copy command): the list's link when it
// holds one, else every link in the selection.
struct TClipCopyOptions {
    bool WithoutRtf = false;
    const std::vector<TField*>* Hyperlinks = nullptr;
};

// The selection of the document rendered in the order it is offered:
// RTF, then a picture's metafile (EMF) and PNG when the selection is one
// picture or else the
// text, then the markers of a column block and of text that is not made
// of whole words. A format that renders nothing is left out. Several
// fragments are copied as one text, each fragment its own paragraphs
// (their fields as text).
std::vector<platform::ClipboardItem> SelectionClipItems(TDoc& doc, const TClipCopyOptions& options = {});

// From now on a selection made in any document becomes the desktop's
// primary selection too (what a middle click pastes in another program),
// as plain text rendered when another program asks for it.
void InstallPrimarySelection();

// The registered number of a format name ("Column Block", ...); 0 when the
// name is none of ours.
int32_t RegisteredClipFormat(const std::string& name);

// The program's one clipboard manager (nullptr until created).
TClipboardManager* ClipboardManager();
void SetClipboardManager(TClipboardManager* manager);
