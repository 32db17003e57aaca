#pragma once
// The state of one Word document write, shared by the text, property,
// table and picture parts of the writer. Every stream is built in memory;
// character positions (CPs) count characters from the start of the text.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/Doc.h"
#include "foundation/styles/Formats.h"
#include "formats/write/DocSave.h"

class TDocObject;
class TField;
class TPar;
class TSection;

namespace word_write {

// Little-endian appends and patches.
inline void Put8(std::string& s, uint32_t v) { s.push_back(char(v & 0xFF)); }
inline void Put16(std::string& s, uint32_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
inline void Set16(std::string& s, size_t at, uint32_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char((v >> 8) & 0xFF);
}
inline void Set32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A property change: its operation code, then its operand.
inline void Sprm8(std::string& s, uint16_t op, int32_t v) {
    Put16(s, op);
    Put8(s, uint32_t(v));
}
inline void Sprm16(std::string& s, uint16_t op, int32_t v) {
    Put16(s, op);
    Put16(s, uint32_t(v));
}
inline void Sprm32(std::string& s, uint16_t op, int32_t v) {
    Put16(s, op);
    Put32(s, uint32_t(v));
}

constexpr uint32_t kTextStart = 1536;
constexpr size_t kPage = 512;
// A paragraph exception this long goes to the data stream.
constexpr size_t kHugePapx = 481;

// Story kinds, also the index of the story's field PLC.
enum : int { skMain = 0, skFootnotes = 1, skEndnotes = 2, skHeaders = 3 };

// One formatted disk page being filled: character (CHPX) or paragraph
// (PAPX) exceptions from the top down, the run limits from the bottom up.
struct TFkpPage {
    bool Paragraph = false;
    std::string Bytes = std::string(kPage, '\0');
    std::vector<uint32_t> Limits;        // crun + 1 file positions once a run is in
    std::vector<uint8_t> Offsets;        // per run: exception offset / 2, 0 none
    std::vector<std::string> Stored;     // per run: its exception (for sharing)
    int32_t Top = 0;
    int32_t Free = 0;
    void Reset(bool paragraph);
    // False when the run does not fit; the page is unchanged then.
    bool Add(uint32_t start, uint32_t end, const std::string& exception);
    std::string Finish();   // the page's 512 bytes
};

class TWordWriter {
public:
    explicit TWordWriter(TSaveContext& ctx);
    // The compound file's bytes; throws std::exception on any failure.
    std::string Build();

    // --- Text (WordWriter.cpp) ----------------------------------------------------
    uint32_t FcMac() const { return uint32_t(Word.size()); }
    uint32_t Cp() const { return (FcMac() - kTextStart) / (Unicode ? 2 : 1); }
    void WriteChar(char16_t c);
    void WriteBytes(std::string_view bytes);
    // Writes the range as text of the current story; returns the characters written.
    uint32_t WriteRange(const TFragment& range);
    void WriteParGroup(int32_t first, int32_t last, const TFragment& range);
    void WriteParagraph(int32_t index, int32_t from, int32_t to, bool lastOfRange);
    void WriteText();
    void WritePieceTable();
    void SetFibPair(size_t at, uint32_t fc, uint32_t lcb);
    // Appends a table to the table stream and records it in the FIB.
    void AddTable(size_t fibAt, const std::string& bytes);

    // --- Properties (WordWriterProps.cpp) -----------------------------------------
    void FlushCharRun();
    std::string BuildRunChpx() const;
    std::string BuildChpx(const TCharFormat& f) const;
    std::string BuildPapx(const TParFormat& f, bool styleMode, int32_t styleIndex) const;
    std::string BuildTabChanges(const TParFormat& f, bool styleMode, int32_t styleIndex) const;
    std::string ParagraphException(const TPar& par, bool allowHuge);
    void AddParRun(const TPar& par, uint32_t start, bool lastOfRange, uint32_t trailingEnds);
    void WriteExtraParMark(int32_t parIndex);
    void AddChpxRun(uint32_t start, uint32_t end, const std::string& x);
    void AddPapxRun(uint32_t start, uint32_t end, const std::string& x);
    std::string MoveHugePapx(const std::string& x);
    void WriteSpecialChar(char16_t c, const std::string& extraSprms = {});
    void WriteBinTables();
    void FlushPages(const std::string& pages, size_t fibFc, size_t fibCount, uint32_t firstFc);

    // --- Styles, fonts, lists (WordWriterTables.cpp) --------------------------------
    void NumberFonts();
    int32_t WordFont(int32_t font) const;
    void NumberStyles();
    int32_t StyleIstd(int32_t styleIndex) const;
    void WriteStyleSheet();
    void WriteFontTable();
    void CollectPictureBullets();
    void WriteLists();
    const TAutoList* ListOfHandle(int32_t handle) const;

    // --- Structure (WordWriterStories.cpp) --------------------------------------------
    void FieldMark(bool start, int32_t value, const TPar& par, int32_t afterOffset, const TCharFormat& current);
    void FieldMarkOf(bool start, const TField* field, const TPar& par, int32_t afterOffset, const TCharFormat& current);
    bool WriteNotes(int kind);
    bool WriteHeaders();
    void WriteSections();
    void WriteNotePlcs();
    void WriteBookmarks();
    void WriteFieldPlcs();
    std::string SectionSprms(const TSection& s, const TSection* previous) const;
    bool StoryRange(const TField& field, TFragment& range);

    // --- Pictures, properties (WordWriterPictures.cpp) ------------------------------
    void WritePicture(TDocObject& object, bool bullet);
    std::string PictureData(TDocObject& object);
    void WriteDop();
    void WriteAssocAndSummary();
    std::string SummaryBytes() const;

    TSaveContext& Ctx;
    TDoc& Doc;
    std::string Word, Table, Data;
    bool HasData = false;
    std::string Fib = std::string(kTextStart, '\0');
    bool Unicode = false;
    int StoryKind = skMain;
    uint32_t StoryStartCp = 0;
    uint32_t CodePage = 1252;
    bool InNoteMark = false;
    bool NoteMarkIsEndnote = false;

    // Run state of the paragraph group being written.
    TCharFormat BaseChar{};
    TParFormat BasePar{};
    int32_t GroupStyle = 0;
    TCharFormat CurChar{};
    uint32_t RunStart = kTextStart;

    TFkpPage ChpPage, PapPage;
    std::string ChpPages, PapPages;
    std::vector<std::pair<std::string, uint32_t>> HugeMoved;

    std::vector<std::pair<uint32_t, const TSection*>> SectionEnds;
    std::vector<const TField*> OpenFields;
    struct TNoteSet {
        std::vector<uint32_t> RefCps, TextCps;
        std::vector<uint16_t> RefKinds;
        std::vector<const TField*> Texts;
    } Notes[2];
    struct TFieldPlc {
        std::vector<uint32_t> Cps;
        std::vector<uint16_t> Descriptors;
    } FieldPlcs[4];
    struct TBookmark {
        std::u16string Name;
        uint32_t Start = 0;
        int32_t EndIndex = -1;
        const TField* Field = nullptr;
    };
    std::vector<TBookmark> Bookmarks;
    std::vector<uint32_t> BookmarkEnds;
    std::vector<uint32_t> HeaderCps;
    uint32_t CcpText = 0, CcpFtn = 0, CcpHdd = 0, CcpEdn = 0;
    uint32_t TextEnd = kTextStart;   // fcMac: the file position after the last text byte

    // Word numbers: fonts by font-table index (-1 none) in writing order,
    // styles by style index, and the three character styles added for notes.
    std::vector<int32_t> FontNumbers;
    std::vector<int32_t> FontOrder;
    std::vector<int32_t> StyleNumbers;
    std::vector<TCharFormat> StyleChar;   // effective formats by style index
    std::vector<TParFormat> StylePar;
    int32_t IstdDefaultFont = 10, IstdFootnoteRef = 11, IstdEndnoteRef = 12;
    int32_t StyleCount = 15;   // cstd

    // Picture bullets of the used lists, in order, with their list level.
    std::vector<TDocObject*> PictureBullets;
    std::vector<std::pair<const TAutoList*, int>> BulletLevels;
    // The bookmarks the writer adds at the end of the main text (the caret
    // for a later load, the picture bullets with their pictures), at that
    // character of that paragraph.
    std::u16string CaretBookmark;
    int32_t ExtrasPar = -1, ExtrasChar = -1;
    bool ExtrasDone = false;
    void PlanEndBookmarks();
    void WriteEndBookmarks();
    bool FibHasPicture = false;
};

// Raised when a table would not fit its 32-bit fields.
class EWordWrite : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace word_write
