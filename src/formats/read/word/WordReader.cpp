#include "formats/read/word/WordReader.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <stdexcept>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "formats/read/DocLoad.h"
#include "formats/read/ReaderUtils.h"
#include "formats/read/word/WordFormat.h"
#include "formats/read/word/WordSprms.h"
#include "formats/read/word/WordStructures.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"
#include "foundation/ui/MessageBox.h"
#include "platform/ole/CompoundFile.h"
#include "platform/text/CodePages.h"

namespace {

using word::Le16;
using word::Le32;

// A structure that does not fit its stream ends the read.
struct TReadError : std::runtime_error {
    TReadError() : std::runtime_error("read error") {}
};

using word::kFib6;
using word::kFib97;
using word::kFibSize;
using word::kWord97Ident;
using word::TFibLayout;
// Fields nested deeper than this are read as plain text of the outer one.
constexpr int kMaxFieldDepth = 16;
// The field table's type of a table-of-contents field.
constexpr int32_t kTocFieldType = 13;


uint8_t SpecialOfWordChar(char16_t c) {
    switch (c) {
    case 9: return scTab;
    case 11: return scLineBreak;
    case 12: return scPageBreak;
    case 14: return scColumnBreak;
    case 30: return scNonBreakingHyphen;
    case 31: return scOptionalHyphen;
    case 0xA0: return scNonBreakingSpace;
    case 0x2013: return scEnDash;
    case 0x2014: return scEmDash;
    default: return 0;
    }
}

class TWordReader {
public:
    TWordReader(TDoc& doc, platform::TCompoundStream& word, bool word97) : Doc(doc), Word(word), Word97(word97) {
        Fields.Doc = &Doc;
        SetCur(Doc.Par(Doc.StoryParCount[stMain] - 1));
        ListHooks.overrideNumber = [this](uint16_t n, TParFormat& t) {
            // The override numbers of the lists, looked up once: a file's
            // paragraphs are many, its lists are fixed once read.
            if (!OverrideListsReady) {
                OverrideListsReady = true;
                for (size_t i = 0; i < Doc.Lists.size(); ++i)
                    for (int32_t number : Doc.Lists[i]->OverrideNumbers) OverrideLists[number] = Doc.Lists[i].get();
            }
            const auto it = OverrideLists.find(int32_t(n) - 1);
            if (it != OverrideLists.end()) word::ApplyListLevel(*it->second, t);
        };
        ListHooks.numbering = [this](std::string_view anld, TParFormat& t) {
            word::ApplyParagraphNumbering(Doc, anld, t, Fonts);
        };
        // A paragraph exception that names a style restyles its paragraph:
        // what it set before is the new style's; a piece's only names it.
        ListHooks.restyle = [this](int16_t number, TParFormat& t) {
            if (StylePar.empty()) return;
            const int32_t index = StyleIndexOfNumber(*Doc.Styles, number);
            if (size_t(index) >= StylePar.size()) return;
            if (InPieceSprms) {
                t[paStyle] = index;
                return;
            }
            Restyled = index;
            for (int a = 0; a < ParAttributeCount; ++a) t[a] = NotSet;
            t[paTabTable] = StylePar[size_t(index)][paTabTable];
        };
        Current = DefaultCharFormat;
        Current[caSize] = 20;   // Word's text is 10 points unless it says otherwise
        RunFormat = Current;
        Written = DefaultCharFormat;
    }

    // A bin table: the FKP page of each range of file offsets.
    struct TBinTable {
        std::vector<uint32_t> limits;   // n + 1 file offsets
        std::vector<uint32_t> pages;    // n page numbers
    };
    static TBinTable ParseBinTable(std::string_view plc, bool word97) {
        TBinTable t;
        const size_t unit = word97 ? 8 : 6;
        if (plc.size() < 4 + unit) return t;
        const size_t n = (plc.size() - 4) / unit;
        for (size_t i = 0; i <= n; ++i) t.limits.push_back(Le32(plc, 4 * i));
        for (size_t i = 0; i < n; ++i)
            t.pages.push_back(word97 ? Le32(plc, 4 * (n + 1) + 4 * i) : Le16(plc, 4 * (n + 1) + 2 * i));
        return t;
    }
    void SetBinTables(TBinTable chp, TBinTable pap) {
        ChpBin = std::move(chp);
        PapBin = std::move(pap);
    }
    void SetDataStream(platform::TCompoundStream* data) { Data = data; }
    void SetFonts(std::vector<int32_t> fonts) { Fonts = std::move(fonts); }
    const std::vector<int32_t>& FontMap() const { return Fonts; }
    void SetCharStyles(std::vector<word::TCharStyleFormat> styles) { CharStyles = std::move(styles); }
    // The complete formats of each of the document's styles, by index.
    void SetStyleFormats(std::vector<TCharFormat> chars, std::vector<TParFormat> pars) {
        StyleChar = std::move(chars);
        StylePar = std::move(pars);
    }

    // Reads `count` bytes at `offset` of a stream, or throws.
    static std::string ReadAt(platform::TCompoundStream& s, uint64_t offset, uint64_t count) {
        std::string out;
        if (offset > s.Size() || count > s.Size() - offset || !s.Seek(offset) || !s.ReadBytes(size_t(count), out))
            throw TReadError();
        return out;
    }

    void ReadText(const std::vector<word::TPiece>& pieces, uint32_t storyStart, uint32_t storyEnd, uint32_t codePage) {
        // Pieces in order of their positions are found by halving, so many
        // small stories (notes, headers) do not walk the whole table each.
        auto begin = pieces.begin();
        if (SortedFor != &pieces) {
            SortedFor = &pieces;
            PiecesSorted = std::adjacent_find(pieces.begin(), pieces.end(), [](const word::TPiece& a, const word::TPiece& b) {
                               return a.cpEnd > b.cpStart;
                           }) == pieces.end();
        }
        const bool sorted = PiecesSorted;
        if (sorted)
            begin = std::upper_bound(pieces.begin(), pieces.end(), storyStart,
                                     [](uint32_t cp, const word::TPiece& p) { return cp < p.cpEnd; });
        for (auto it = begin; it != pieces.end(); ++it) {
            const word::TPiece& p = *it;
            if (sorted && p.cpStart >= storyEnd) break;
            const uint32_t from = std::max(p.cpStart, storyStart), to = std::min(p.cpEnd, storyEnd);
            if (from >= to) continue;
            // A piece's own sprms lie over its runs: look them up afresh.
            PieceSprms = p.sprms;
            ChpStart = ChpEnd = PapStart = PapEnd = 0;
            ForceFormats = true;
            const uint64_t unit = p.eightBit ? 1 : 2;
            const uint64_t at = uint64_t(p.fc) + uint64_t(from - p.cpStart) * unit;
            const std::string bytes = ReadAt(Word, at, uint64_t(to - from) * unit);
            if (p.eightBit) {
                for (size_t i = 0; i < bytes.size(); ++i) {
                    const uint8_t b = uint8_t(bytes[i]);
                    Formats(uint32_t(at + i));
                    Char(b < 0x80 ? char16_t(b) : platform::ByteToUtf16(codePage, b), from + uint32_t(i));
                }
            } else {
                for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
                    Formats(uint32_t(at + i));
                    Char(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8), from + uint32_t(i / 2));
                }
            }
        }
    }

private:
    // The page of a bin table holding fc, read from the document stream;
    // false when the table names none.
    bool PageFor(const TBinTable& bin, uint32_t fc, uint32_t& page) {
        for (size_t i = 0; i < bin.pages.size(); ++i)
            if (fc >= bin.limits[i] && fc < bin.limits[i + 1]) {
                page = bin.pages[i];
                return true;
            }
        return false;
    }
    const std::string& Page(uint32_t number, uint32_t& cachedNumber, std::string& cache) {
        if (cache.empty() || cachedNumber != number) {
            cache = ReadAt(Word, uint64_t(number) * word::kFkpSize, word::kFkpSize);
            cachedNumber = number;
        }
        return cache;
    }

    // Looks up the exceptions in force at fc when fc leaves the cached runs.
    // What a run has without its own exception: the paragraph style's
    // character format, or Word's plain 10-point text without styles.
    TCharFormat CharBase() const {
        if (ParStyle >= 0 && size_t(ParStyle) < StyleChar.size()) return StyleChar[size_t(ParStyle)];
        TCharFormat base = DefaultCharFormat;
        base[caSize] = 20;
        return base;
    }

    void Formats(uint32_t fc) {
        if (NeedParFormat) {
            NeedParFormat = false;
            const int32_t style = ParStyle;
            Cur->Format = ParFormatAt(fc);
            Cur->Flags &= uint8_t(~pfNormalized);
            // Another paragraph style gives the runs another base.
            if (ParStyle != style) ForceFormats = true;
        }
        if (ForceFormats || !(fc >= ChpStart && fc < ChpEnd)) {
            ForceFormats = false;
            uint32_t page = 0;
            std::string_view chpx;
            if (PageFor(ChpBin, fc, page) &&
                word::FindInFkp(Page(page, ChpPageNumber, ChpPage), fc, false, Word97, chpx, ChpStart, ChpEnd)) {
                TCharFormat base = CharBase();
                TCharFormat set;
                for (int a = 0; a < CharAttributeCount; ++a) set[a] = NotSet;
                word::ApplyCharSprms(chpx, Word97, base, set, &Fonts, &CharStyles, InContents());
                RunSpecials = {};
                SpecialSprms(chpx, RunSpecials);
                RunFormat = base;
                for (int a = 0; a < CharAttributeCount; ++a)
                    if (set[a] != NotSet) RunFormat[a] = set[a];
            } else {
                // No page holds it: the run's properties in force stay,
                // looked up again at the next offset.
                ChpStart = ChpEnd = 0;
            }
            // The piece's sprms lie over the run's format, never over
            // themselves, so toggles do not flip from one offset to the next.
            Current = RunFormat;
            Specials = RunSpecials;
            SpecialSprms(PieceSprms, Specials);
            ApplyPieceCharSprms();
            EastAsianHint();
        }
    }

    TParFormat ParFormatAt(uint32_t fc) {
        if (fc >= PapStart && fc < PapEnd) return PapFormat;
        uint32_t page = 0;
        std::string_view papx;
        TParFormat f = DefaultParFormat;
        ParStyle = -1;
        if (PageFor(PapBin, fc, page) &&
            word::FindInFkp(Page(page, PapPageNumber, PapPage), fc, true, Word97, papx, PapStart, PapEnd)) {
            // The paragraph's style underlies what its exception says.
            if (!StylePar.empty()) {
                const uint32_t number = Word97 ? Le16(papx, 0) : (papx.empty() ? 0 : uint8_t(papx[0]));
                ParStyle = StyleIndexOfNumber(*Doc.Styles, int32_t(number));
                if (size_t(ParStyle) < StylePar.size()) f = StylePar[size_t(ParStyle)];
                f[paStyle] = ParStyle;
            }
            TParFormat set;
            for (int a = 0; a < ParAttributeCount; ++a) set[a] = NotSet;
            set[paTabTable] = f[paTabTable];   // tab changes start from the style's stops
            Restyled = -1;
            word::ApplyParSprms(word::PapxSprms(papx, Word97), Word97, set,
                                [this](uint32_t offset, std::string& grpprl) { return HugePapx(offset, grpprl); },
                                false, &ListHooks);
            if (Restyled >= 0) {
                ParStyle = Restyled;
                f = StylePar[size_t(ParStyle)];
                f[paStyle] = ParStyle;
            }
            if (set[paFirstIndent] != NotSet && set[paLeftIndent] == NotSet) set[paLeftIndent] = 0;
            set[paStyle] = NotSet;
            for (int a = 0; a < ParAttributeCount; ++a)
                if (set[a] != NotSet) f[a] = set[a];
        } else {
            PapStart = PapEnd = 0;
        }
        if (ParStyle < 0 && !StylePar.empty()) {
            ParStyle = 0;
            f = StylePar[0];
            f[paStyle] = 0;
        }
        if (!PieceSprms.empty()) {
            TParFormat set;
            for (int a = 0; a < ParAttributeCount; ++a) set[a] = NotSet;
            set[paTabTable] = f[paTabTable];
            InPieceSprms = true;
            word::ApplyParSprms(PieceSprms, Word97, set,
                                [this](uint32_t offset, std::string& grpprl) { return HugePapx(offset, grpprl); },
                                false, &ListHooks);
            InPieceSprms = false;
            for (int a = 0; a < ParAttributeCount; ++a)
                if (set[a] != NotSet) f[a] = set[a];
        }
        PapFormat = f;
        return f;
    }

    // A huge PAPX in the data stream: a 16-bit count and that many bytes.
    bool HugePapx(uint32_t offset, std::string& grpprl) {
        if (!Data) throw TReadError();
        const std::string count = ReadAt(*Data, offset, 2);
        grpprl = ReadAt(*Data, uint64_t(offset) + 2, Le16(count, 0));
        return true;
    }

    // What a run says of its special characters: whether they are special
    // (pictures, drawn objects, note marks), where its picture lies and
    // whether it is an object.
    struct TSpecials {
        bool special = false, object = false, deleted = false;
        uint32_t picture = 0;
        uint32_t symbol = 0;   // font number and character (high 16 bits); 0 none
        bool hasSymbol = false;
        int32_t eastAsianFont = -1;   // its font number, -1 none
        bool eastAsianHint = false;
    };
    void SpecialSprms(std::string_view grpprl, TSpecials& s) const {
        word::WalkSprms(grpprl, Word97, [&](uint16_t op, std::string_view o) {
            const uint8_t b = o.empty() ? 0 : uint8_t(o[0]);
            switch (Word97 ? int32_t(op) : int32_t(op) + 0x10000) {
            case 0x0855: case 0x10000 + 117: s.special = b != 0; break;
            case 0x080A: case 0x10000 + 75: s.object = b != 0; break;
            case 0x6A03: s.picture = Le32(o, 0); break;
            case 0x10000 + 68: s.picture = Le32(o, 1); break;   // after its count byte
            case 0x0800: case 0x10000 + 65: s.deleted = b != 0; break;
            case 0x6A09:
                s.symbol = Le32(o, 0);
                s.hasSymbol = true;
                break;
            case 0x4A50: s.eastAsianFont = Le16(o, 0); break;
            case 0x286F: s.eastAsianHint = b == 1; break;
            case 0x10000 + 74:   // count, font number, character byte
                s.symbol = uint32_t(Le16(o, 1)) | uint32_t(o.size() > 3 ? uint8_t(o[3]) : 0) << 16;
                s.hasSymbol = true;
                break;
            default: break;
            }
        });
    }

    // Text marked as East Asian takes its East Asian font, or else, unless
    // its font already is one, the first font of the file for the Japanese,
    // Simplified or Traditional Chinese character sets.
    void EastAsianHint() {
        if (!Specials.eastAsianHint || !FontManager) return;
        if (Specials.eastAsianFont >= 0) {
            Current[caFont] = size_t(Specials.eastAsianFont) < Fonts.size() ? Fonts[size_t(Specials.eastAsianFont)]
                                                                            : DefaultCharFormat[caFont];
            return;
        }
        const auto eastAsian = [](int32_t font) {
            const TRegFont* e = FontManager->Entry(font);
            const int32_t set = e ? (e->Charset & 0xFF) : 0;
            return set == 128 || set == 134 || set == 136;
        };
        if (eastAsian(Current[caFont])) return;
        for (int32_t font : Fonts)
            if (eastAsian(font)) {
                Current[caFont] = font;
                return;
            }
    }

    // A symbol of a symbol font: a SYMBOL field with the character as its
    // result. Codes below 32 show nothing.
    void Symbol(char16_t c) {
        const uint32_t code = Specials.symbol ? Specials.symbol >> 16 : c;
        if (code < 32) return;
        const uint16_t ftc = uint16_t(Specials.symbol & 0xFFFF);
        std::string face;
        const int32_t font = ftc < Fonts.size() ? Fonts[ftc] : Current[caFont];
        if (FontManager && font >= 0) face = FontManager->FaceNameOf(font);
        WriteChangedFormats();
        auto* field = new TField;
        field->Kind = fkField;
        field->Type = FieldTypeSymbol;
        field->Instruction = BuildSymbolField(int32_t(code), face);
        const int32_t mark = RegisterReaderField(Fields, field);
        AppendParagraphTag(Cur->Content, tkFieldStart, mark);
        if (code > 255) {
            AppendParagraphTag(Cur->Content, tkUnicodeChar, int32_t(code));
            Cur->Text.AppendByte(scUnicodeChar);
        } else {
            Cur->Content.AppendByte(uint8_t(code));
            Cur->Text.AppendByte(uint8_t(code));
        }
        AppendParagraphTag(Cur->Content, tkFieldEnd, mark);
    }

    // A SYMBOL field often has no result: its character is shown in the
    // font its instruction names, and the text goes on in its own font.
    void SymbolWithoutResult() {
        auto& f = Open[0];
        const int32_t type = FieldTypeAt(f.startCp);
        const size_t name = f.instruction.find_first_not_of(' ');
        if (name == std::string::npos) return;
        const bool named = f.instruction.size() - name >= 6 &&
                           std::equal(f.instruction.begin() + long(name), f.instruction.begin() + long(name) + 6,
                                      "SYMBOL", [](char a, char b) { return std::toupper(uint8_t(a)) == b; });
        if (type != ftSymbol && !(type == 255 && named)) return;
        int32_t code = 0;
        std::string face;
        ParseSymbolField(std::string_view(f.instruction).substr(name), code, face);
        if (code < 32) return;
        InInstruction[0] = false;
        WriteChangedFormats();
        auto* field = new TField;
        field->Kind = fkField;
        field->Type = FieldTypeSymbol;
        field->Instruction = BuildSymbolField(code, face);
        const int32_t mark = RegisterReaderField(Fields, field);
        AppendParagraphTag(Cur->Content, tkFieldStart, mark);
        const int32_t font = FontManager && !face.empty() ? FontManager->FontIndex(face, 1, true) : -1;
        if (font >= 0) AppendParagraphTag(Cur->Content, uint8_t(caFont), font);
        if (code > 255) {
            AppendParagraphTag(Cur->Content, tkUnicodeChar, code);
            Cur->Text.AppendByte(scUnicodeChar);
        } else {
            Cur->Content.AppendByte(uint8_t(code));
            Cur->Text.AppendByte(uint8_t(code));
        }
        if (font >= 0) AppendParagraphTag(Cur->Content, uint8_t(caFont), Current[caFont]);
        AppendParagraphTag(Cur->Content, tkFieldEnd, mark);
    }

    // A picture in line with the text: its record in the data stream.
    void InlinePicture() {
        if (Specials.object) return;   // objects are not read; their picture neither
        if (!Data) throw TReadError();
        const std::string length = ReadAt(*Data, Specials.picture, 4);
        const uint32_t lcb = Le32(length, 0);
        if (lcb < 4) return;
        std::string record = length + ReadAt(*Data, uint64_t(Specials.picture) + 4, lcb - 4);
        // A piece may scale its pictures: each value it gives (0 none)
        // replaces the record's.
        word::WalkSprms(PieceSprms, Word97, [&](uint16_t op, std::string_view o) {
            if (op != (Word97 ? 0xCE01 : 120) || o.size() < 5) return;
            for (size_t i = 0; i < 2; ++i)
                if (const uint16_t scale = Le16(o, 1 + 2 * i); scale != 0 && record.size() >= 36) {
                    record[32 + 2 * i] = char(scale & 0xFF);
                    record[33 + 2 * i] = char(scale >> 8);
                }
        });
        InsertPicture(word::PictureFromRecord(Doc, record, Word97));
    }
    // A floating picture at its anchor character (main text and headers):
    // the shape's blip from the drawing group, in line with the text at
    // the size of the anchor's rectangle.
    void FloatingPicture(uint32_t cp) {
        const word::TPlc& anchors = Story == stMain ? Anchors[0] : Anchors[1];
        if ((Story != stMain && Story != stHeadersFooters) || cp < StoryStartCp) return;
        const uint32_t relative = cp - StoryStartCp;
        for (size_t i = 0; i < anchors.Count(); ++i) {
            if (anchors.cps[i] != relative) continue;
            const std::string_view a = anchors.Entry(i);
            const uint32_t spid = Le32(a, 0);
            std::string_view entry = word::FindShapeBlipEntry(DrawingGroup, spid);
            if (entry.empty() && spid >= 1025) entry = word::FindShapeBlipEntry(DrawingGroup, spid - 1024);
            if (entry.size() < 36) return;
            // The blip lies in the document stream or follows the entry's name.
            std::string blip;
            const uint32_t delay = Le32(entry, 28), size = Le32(entry, 20);
            if (delay != 0 && delay != 0xFFFFFFFF) {
                blip = ReadAt(Word, delay, size);
            } else {
                const size_t name = 36 + 2 * size_t(uint8_t(entry[33]));
                if (name <= entry.size()) blip = std::string(entry.substr(name));
            }
            std::unique_ptr<TDocPicture> picture = word::PictureFromBlip(Doc, blip);
            if (!picture) return;
            picture->Width = std::max(1, int32_t(int16_t(uint16_t(Le16(a, 12) - Le16(a, 4)))));
            picture->Height = std::max(1, int32_t(int16_t(uint16_t(Le16(a, 16) - Le16(a, 8)))));
            if (picture->Image->Kind == TDocObjectImage::ikMetafile) {
                picture->Image->MetafilePict.xExt = int32_t(int64_t(picture->Width) * 2540 / 1440);
                picture->Image->MetafilePict.yExt = int32_t(int64_t(picture->Height) * 2540 / 1440);
            }
            InsertPicture(std::move(picture));
            return;
        }
    }

    void InsertPicture(std::unique_ptr<TDocPicture> picture) {
        if (!picture || Doc.Objects.size() >= kMaxObjects) return;
        WriteChangedFormats();
        Doc.Objects.push_back(MakeOwned<TDocObject>(picture.release()));
        AppendParagraphTag(Cur->Content, tkPicture, int32_t(Doc.Objects.size()));
        Cur->Text.AppendByte(scPicture);
    }

    void ApplyPieceCharSprms() {
        if (PieceSprms.empty()) return;
        TCharFormat set;
        for (int a = 0; a < CharAttributeCount; ++a) set[a] = NotSet;
        word::ApplyCharSprms(PieceSprms, Word97, Current, set, &Fonts, &CharStyles, InContents());
        for (int a = 0; a < CharAttributeCount; ++a)
            if (set[a] != NotSet) Current[a] = set[a];
    }

    void WriteChangedFormats() {
        if (Current == Written) return;
        for (int a = 0; a < CharAttributeCount; ++a)
            if (Current[a] != Written[a]) AppendParagraphTag(Cur->Content, uint8_t(a), Current[a]);
        Written = Current;
    }

    // Text shows only when every field around it is past its instruction:
    // a field inside another's instruction is part of that instruction.
    bool Hidden() const {
        for (int i = 0; i < Depth; ++i)
            if (InInstruction[i]) return true;
        return Ignored > 0 && IgnoredInInstruction;
    }

public:
    // The bookmarks: their names (a string table), starts and ends. A
    // bookmark without a name or with a name taken already is left out.
    void SetBookmarks(std::string_view names, std::string_view starts, std::string_view ends) {
        BookmarkStarts = word::ParsePlc(starts, 4);
        const word::TPlc e = word::ParsePlc(ends, 0);
        BookmarkEnds = e.cps;
        if (BookmarkEnds.size() < 2) return;
        const size_t count = std::min(BookmarkEnds.size() - 1, BookmarkStarts.Count());
        const auto strings = word::ParseStringTable(names, Word97);
        std::set<std::string> taken;
        Bookmarks.resize(count);
        for (const auto& [index, name] : strings) {
            if (index >= count || name.empty()) continue;
            std::string bytes = platform::Utf16ToBytes(name, AnsiCodePage);
            if (!taken.insert(bytes).second) continue;
            Bookmarks[index].name = std::move(bytes);
        }
    }
    // The anchors of floating shapes (main text, headers) and the drawing
    // group holding their pictures.
    void SetDrawings(std::string_view main, std::string_view headers, std::string drawingGroup) {
        Anchors[0] = word::ParsePlc(main, 26);
        Anchors[1] = word::ParsePlc(headers, 26);
        DrawingGroup = std::move(drawingGroup);
    }
    // The field table of a story: where its fields begin and their types.
    void SetFieldTable(int32_t story, std::string_view plc) {
        const word::TPlc table = word::ParsePlc(plc, 2);
        for (size_t i = 0; i < table.Count(); ++i) FieldTypes[story][table.cps[i]] = uint8_t(table.Entry(i)[1]);
    }
    // Note references (PLC with 16-bit entries) and note text starts, for
    // footnotes (0) and endnotes (1).
    void SetNotes(int kind, std::string_view refs, std::string_view texts) {
        Notes[kind].refs = word::ParsePlc(refs, 2);
        Notes[kind].texts = word::ParsePlc(texts, 0).cps;
    }

    // The text of each note, from its story starting at storyStart and
    // holding `length` characters; a reference whose text the file does
    // not give gets an empty one.
    void ReadNotes(int kind, const std::vector<word::TPiece>& pieces, uint32_t storyStart, uint32_t length,
                   uint32_t codePage) {
        TNoteTable& t = Notes[kind];
        if (std::all_of(t.fields.begin(), t.fields.end(), [](const TField* f) { return !f; })) return;
        BeginStory(kind == 0 ? stFootnotes : stEndnotes, storyStart);
        // The story's last paragraph mark closes the story, not a note.
        const uint32_t end = length > 0 ? length - 1 : 0;
        for (size_t j = 0; j < t.fields.size(); ++j) {
            if (!t.fields[j]) continue;
            auto* text = new TField;
            text->Kind = fkNoteText;
            text->NoteKind = kind == 0 ? nkFootnote : nkEndnote;
            text->Reference = t.fields[j];
            t.fields[j]->NoteText = text;
            AppendParagraphTag(Cur->Content, tkFieldStart, RegisterReaderField(Fields, text));
            const TPar* first = Cur;
            if (j + 1 < t.texts.size()) {
                const uint32_t from = std::min(t.texts[j], end), to = std::min(std::max(t.texts[j + 1], from), end);
                ReadRange(pieces, storyStart + from, storyStart + to, codePage);
            }
            EndStoryPart(first, text);
        }
        EndStory();
    }

    // The header and footer stories: six a section (after normalising the
    // table); an empty story or one past the document's sections gets no
    // field, and the page shows the previous section's.
    void ReadHeaders(const std::vector<uint32_t>& cps, const std::vector<word::TPiece>& pieces,
                     uint32_t storyStart, uint32_t length, uint32_t codePage) {
        if (cps.size() < 2 || Doc.Flag(dfLoadIntoSubStory)) return;
        BeginStory(stHeadersFooters, storyStart);
        const uint32_t end = length > 0 ? length - 1 : 0;
        for (size_t i = 0; i + 1 < cps.size(); ++i) {
            const size_t section = i / 6;
            const uint32_t from = std::min(cps[i], end), to = std::min(std::max(cps[i + 1], from), end);
            if (section >= Doc.Sections.size() || from >= to) continue;
            auto* field = new TField;
            field->Kind = uint8_t(fkHeaderFooter);
            AppendParagraphTag(Cur->Content, tkFieldStart, RegisterReaderField(Fields, field));
            const TPar* first = Cur;
            ReadRange(pieces, storyStart + from, storyStart + to, codePage);
            // Word closes each story with a paragraph mark of its own.
            if (Cur->Text.Size == 0 && Cur != first) {
                TPar* last = PreviousPar();
                if (last && last != first && last->Text.Size == 1 && last->Index > first->Index &&
                    last->Text.Data[0] == scParagraphEnd && !HasFieldMarks(*last)) {
                    DeleteParagraph(*last);
                }
            }
            EndStoryPart(first, field);
            Doc.Sections[section]->HeaderFooter[i % 6] = field;
        }
        EndStory();
    }

    // Bookmarks that never ended end with the main text. Field marks
    // become field table positions.
    void FinishFields() {
        CloseOpenFields();
        SetCur(Doc.Par(Doc.StoryParCount[stMain] - 1));
        EndReaderFields(Fields);
    }

    void CloseMainFields() { CloseOpenFields(); }

    void ReadRange(const std::vector<word::TPiece>& pieces, uint32_t from, uint32_t to, uint32_t codePage) {
        ReadText(pieces, from, to, codePage);
        Events(to);
    }

private:
    void BeginStory(int32_t story, uint32_t start) {
        CloseOpenFields();
        Story = story;
        StoryStartCp = start;
        NewParagraph();
    }
    // A part of a story (a note, a header) ends with a finished paragraph
    // holding its end mark; one without text gets a blank.
    void EndStoryPart(const TPar* first, TField* field) {
        CloseOpenFields();
        if (Cur->Text.Size > 0 || Cur == first) {
            if (Cur == first && Cur->Text.Size == 0) {
                Cur->Content.AppendByte(' ');
                Cur->Text.AppendByte(' ');
            }
            Special(scParagraphEnd);
            NewParagraph();
        }
        AppendParagraphTag(PreviousPar()->Content, tkFieldEnd, ReaderFieldMark(Fields, field));
    }
    // The paragraph begun after the story's last paragraph mark goes.
    void EndStory() {
        if (Cur->Text.Size == 0 && !HasFieldMarks(*Cur)) DeleteParagraph(*Cur);
        Story = stMain;
        StoryStartCp = 0;
        SetCur(Doc.Par(Doc.StoryParCount[stMain] - 1));
    }
    static bool HasFieldMarks(const TPar& par) {
        const TMemory& c = par.Content;
        for (int32_t off = 0; off < c.Size; ++off)
            if (IsTagAt(c, off)) {
                if (IsFieldMarkKind(TagKindAt(c.Data + off))) return true;
                off += ParTagSize - 1;
            }
        return false;
    }
    void DeleteParagraph(TPar& par) {
        const int32_t index = par.Index;
        int32_t story = 0;
        for (int32_t at = 0; story < StoryCount; at += Doc.StoryParCount[story++])
            if (index < at + Doc.StoryParCount[story]) break;
        if (story >= StoryCount || Doc.StoryParCount[story] <= 1) return;
        const bool wasCur = &par == Cur;
        Doc.Paragraphs.erase(Doc.Paragraphs.begin() + index);
        --Doc.StoryParCount[story];
        for (int32_t i = index; i < Doc.ParCount(); ++i) Doc.Paragraphs[size_t(i)]->Index = i;
        if (wasCur) SetCur(Doc.Par(index - 1));
    }

public:
    // The section table: where each section ends and its properties'
    // offset in the document stream.
    void SetSections(word::TPlc sections) {
        Sections = std::move(sections);
        uint32_t maximum = 0;
        for (size_t i = 1; i < Sections.cps.size(); ++i) {
            maximum = std::max(maximum, Sections.cps[i]);
            SectionEndsMax.push_back(maximum);
            if (i + 1 < Sections.cps.size()) SectionStarts.insert(Sections.cps[i]);
        }
    }

    // The properties of the section holding cp (the last section for
    // UINT32_MAX); the defaults without a section table.
    word::TSectRecord SectionAt(uint32_t cp) {
        const size_t n = Sections.Count();
        size_t index = n;
        if (n > 0) {
            if (cp == UINT32_MAX) {
                index = n - 1;
            } else {
                // The first descriptor ending after cp: the running maximum
                // of the ends keeps the search a halving one.
                const auto at = std::upper_bound(SectionEndsMax.begin(), SectionEndsMax.end(), cp);
                if (at != SectionEndsMax.end()) index = size_t(at - SectionEndsMax.begin());
            }
        }
        if (index < n && index == CachedSection) return CachedRecord;
        word::TSectRecord r;
        if (index < n) {
            const uint32_t fcSepx = Le32(Sections.Entry(index), 2);
            if (fcSepx != word::kNoSepx) {
                const std::string count = ReadAt(Word, fcSepx, 2);
                word::ApplySectSprms(ReadAt(Word, uint64_t(fcSepx) + 2, Le16(count, 0)), Word97, r);
            }
        }
        if (!PieceSprms.empty()) word::ApplySectSprms(PieceSprms, Word97, r);
        word::CompleteSectRecord(r);
        if (index < n && PieceSprms.empty()) {
            CachedSection = index;
            CachedRecord = r;
        }
        return r;
    }
    // True when a section starts right after cp.
    bool SectionStartsAfter(uint32_t cp) const {
        return SectionStarts.count(uint64_t(cp) + 1) != 0;
    }
    // The presence bits of each section's header and footer stories.
    const std::vector<uint8_t>& HeaderBits() const { return SectionHeaderBits; }
    // The last section takes the last descriptor's properties.
    void FinishSections() {
        const word::TSectRecord r = SectionAt(UINT32_MAX);
        word::FillSection(*Doc.Sections.back(), r);
        SectionHeaderBits.push_back(uint8_t(r.words[word::TSectRecord::HeaderBits]));
    }

private:
    void SectionBreak(uint32_t cp) {
        TSection& current = *Doc.Sections.back();
        const word::TSectRecord r = SectionAt(cp);
        word::FillSection(current, r);
        SectionHeaderBits.push_back(uint8_t(r.words[word::TSectRecord::HeaderBits]));
        current.Format.BreakKind = word::BreakKindOfCode(SectionAt(cp + 1).words[word::TSectRecord::BreakCode],
                                                         current.Format.BreakKind);
        AppendParagraphTag(Cur->Content, tkSectionBreak, current.Handle);
        Cur->Text.AppendByte(scSectionBreak);
        TSection& next = Doc.AddSection();
        next.SetDefaults();
        // Every section starts from the document's page and note options.
        const TSection& first = *Doc.Sections.front();
        next.PageParams.DifferentOddEven = first.PageParams.DifferentOddEven;
        next.PageParams.MirrorMargins = first.PageParams.MirrorMargins;
        next.FootnoteOptions = first.FootnoteOptions;
        next.EndnoteOptions = first.EndnoteOptions;
        NewParagraph();
    }

    void NewParagraph() {
        SetCur(&Doc.AppendParagraph(Story));
        // A new paragraph's tags start from the default format.
        Written = DefaultCharFormat;
        NeedParFormat = true;
    }

    // The structure standing at cp goes in before its character; a note
    // reference closes after it.
    void Char(char16_t c, uint32_t cp) {
        Events(cp);
        TField* reference = OpenReference;
        CharBody(c, cp);
        if (reference && OpenReference == reference) {
            AppendParagraphTag(Cur->Content, tkFieldEnd, ReaderFieldMark(Fields, reference));
            OpenReference = nullptr;
        }
    }

    void CharBody(char16_t c, uint32_t cp) {
        // Deleted text is not the document's, but a section break survives.
        if (Specials.deleted && !(c == 12 && SectionStartsAfter(cp))) return;
        if (Specials.special && Specials.hasSymbol && !Hidden() && c != 1 && c != 2 && c != 8 && c != 19 &&
            c != 20 && c != 21) {
            Symbol(c);
            return;
        }
        // Fields: the instruction between the begin and separator marks is
        // not text; the result after the separator is. Deeper fields than
        // the stack holds are counted only, to keep the marks paired.
        if (c == 19) {
            if (Depth < kMaxFieldDepth && Ignored == 0) {
                Open[Depth] = {};
                Open[Depth].startCp = cp;
                InInstruction[Depth++] = true;
            } else {
                ++Ignored;
                IgnoredInInstruction = true;
            }
            return;
        }
        if (c == 20) {
            if (Ignored > 0) {
                IgnoredInInstruction = false;
            } else if (Depth > 0) {
                InInstruction[Depth - 1] = false;
                // A field inside another's instruction is part of that instruction.
                if (!Hidden() && !Open[Depth - 1].field) {
                    WriteChangedFormats();
                    TOpenField& f = Open[Depth - 1];
                    f.field = FieldFromInstruction(f.instruction, FieldTypeAt(f.startCp), Fields);
                    f.startPar = Cur;
                    f.startPlain = Cur->Text.Size;
                }
            }
            return;
        }
        if (c == 21) {
            if (Ignored > 0) {
                --Ignored;
                IgnoredInInstruction = false;
            } else if (Depth > 0) {
                if (Depth == 1 && InInstruction[0] && !Open[0].field) SymbolWithoutResult();
                InInstruction[Depth - 1] = false;
                if (!Hidden()) CloseField(Open[Depth - 1]);
                Open[Depth - 1] = {};
                --Depth;
            }
            return;
        }
        if (Hidden()) {
            // The innermost field's instruction collects its characters.
            if (Ignored == 0 && Depth > 0 && InInstruction[Depth - 1] && c >= 32) {
                bool outer = false;
                for (int i = 0; i + 1 < Depth; ++i) outer = outer || InInstruction[i];
                std::string& text = Open[Depth - 1].instruction;
                uint8_t b = 0;
                if (!outer && text.size() < kMaxInstruction)
                    text += c < 0x80 ? char(c) : platform::Utf16ToByte(AnsiCodePage, c, b) && b ? char(b) : '?';
            }
            return;
        }
        WriteChangedFormats();
        if (c == 1 && Specials.special) {
            InlinePicture();
            return;
        }
        if (c == 8 && Specials.special && Word97) {
            FloatingPicture(cp);
            return;
        }
        if (c == 2 && (OpenReference || Story == stFootnotes || Story == stEndnotes)) {
            Special(scNoteMark);
            return;
        }
        if (c == 12 && Story == stMain && !Doc.Flag(dfLoadIntoSubStory) && SectionStartsAfter(cp)) {
            SectionBreak(cp);
            return;
        }
        if (c == 13 || c == 7) {
            Special(scParagraphEnd);
            NewParagraph();
            return;
        }
        if (const uint8_t s = SpecialOfWordChar(c)) {
            Special(s);
            return;
        }
        if (c < 32) return;
        uint8_t b = 0;
        if (c < 0x80) b = uint8_t(c);
        else if (c >= 0xD800 && c <= 0xDFFF) b = 0;
        else if (!platform::Utf16ToByte(AnsiCodePage, c, b) || b < 32) b = 0;
        if (b == 0) {
            AppendParagraphTag(Cur->Content, tkUnicodeChar, int32_t(c));
            Cur->Text.AppendByte(scUnicodeChar);
            return;
        }
        Cur->Content.AppendByte(b);
        Cur->Text.AppendByte(b);
    }

    void Special(uint8_t code) {
        AppendParagraphTag(Cur->Content, tkSpecialChar, code);
        Cur->Text.AppendByte(code);
    }

    TDoc& Doc;
    platform::TCompoundStream& Word;
    const bool Word97;
    platform::TCompoundStream* Data = nullptr;
    TPar* Cur = nullptr;
    TBinTable ChpBin, PapBin;
    std::string ChpPage, PapPage;
    uint32_t ChpPageNumber = 0, PapPageNumber = 0;
    uint32_t ChpStart = 0, ChpEnd = 0, PapStart = 0, PapEnd = 0;
    TCharFormat Current{}, Written{}, RunFormat{};
    TParFormat PapFormat{};
    bool NeedParFormat = true;
    bool ForceFormats = true;
    std::string PieceSprms;
    std::vector<int32_t> Fonts;   // font table index of each file font number
    std::vector<word::TCharStyleFormat> CharStyles;
    std::vector<TCharFormat> StyleChar;
    std::vector<TParFormat> StylePar;
    int32_t ParStyle = -1;        // style index of the paragraph being read
    int32_t Restyled = -1;        // the style a paragraph exception named, -1 none
    bool InPieceSprms = false;    // a piece's sprms name a style without restyling
    const uint32_t AnsiCodePage = platform::SystemAnsiCodePage();
    int Depth = 0;
    int Ignored = 0;                     // fields past the stack's depth
    bool IgnoredInInstruction = false;   // the innermost of them
    bool InInstruction[kMaxFieldDepth] = {};
    void SetCur(TPar* par) {
        Cur = par;
        Fields.CurPar = par;
    }
    TPar* PreviousPar() const { return Doc.Par(Cur->Index - 1); }

    // Bookmarks, note references and note texts at cp.
    void Events(uint32_t cp) {
        while (NextBkf < BookmarkStarts.Count() && BookmarkStarts.cps[NextBkf] <= cp) {
            const size_t j = NextBkf++;
            if (BookmarkStarts.cps[j] != cp || Story == stHeadersFooters || j >= Bookmarks.size()) continue;
            TBookmark& b = Bookmarks[j];
            if (b.name.empty() || b.started) continue;
            b.started = true;
            // Made when it starts: a bookmark the text never reaches is not kept.
            b.field = new TField;
            b.field->Kind = fkBookmark;
            b.field->Instruction = std::move(b.name);
            RegisterReaderField(Fields, b.field);
            b.endIndex = Le16(BookmarkStarts.Entry(j), 0);
            ByEnd[b.endIndex].push_back(j);
            AddPendingField(Fields, b.field);
            AppendParagraphTag(Cur->Content, tkFieldStart, ReaderFieldMark(Fields, b.field));
        }
        while (NextBkl + 1 < BookmarkEnds.size() && BookmarkEnds[NextBkl] <= cp) {
            const size_t j = NextBkl++;
            if (BookmarkEnds[j] != cp || Story == stHeadersFooters) continue;
            auto waiting = ByEnd.find(j);
            while (waiting != ByEnd.end() && !waiting->second.empty()) {
                TBookmark& b = Bookmarks[waiting->second.back()];
                waiting->second.pop_back();
                if (!b.started || b.ended || b.endIndex != j) continue;
                b.ended = true;
                // A bookmark ending where a paragraph starts ends with the one before.
                TPar* target = Cur;
                if (Cur->Text.Size == 0 && !IsFieldStartInPar(Fields, b.field))
                    if (TPar* previous = PreviousPar()) target = previous;
                AppendParagraphTag(target->Content, tkFieldEnd, ReaderFieldMark(Fields, b.field));
                RemovePendingField(Fields, b.field);
                break;
            }
        }
        if (Story != stMain || Doc.Flag(dfLoadIntoSubStory)) return;
        for (int kind = 0; kind < 2; ++kind) {
            TNoteTable& t = Notes[kind];
            while (t.nextRef < t.refs.Count() && t.refs.cps[t.nextRef] <= cp) {
                const size_t j = t.nextRef++;
                if (t.refs.cps[j] != cp) continue;
                // A deleted reference and its note are not the document's.
                if (Specials.deleted) {
                    t.fields.push_back(nullptr);
                    continue;
                }
                auto* ref = new TField;
                ref->Kind = fkNoteReference;
                ref->AutoNumber = Le16(t.refs.Entry(j), 0) != 0 ? 1 : 0;
                AppendParagraphTag(Cur->Content, tkFieldStart, RegisterReaderField(Fields, ref));
                t.fields.push_back(ref);
                OpenReference = ref;
            }
        }
    }

    struct TOpenField {
        TField* field = nullptr;   // made at the separator; nullptr before or when not kept
        uint32_t startCp = 0;
        std::string instruction;
        const TPar* startPar = nullptr;
        int32_t startPlain = 0;
    };
    // The field's end: an empty result gets a blank, so its marks hold a
    // character; an end where a paragraph starts goes to the one before.
    void CloseField(TOpenField& f) {
        if (!f.field) return;
        if (f.startPar == Cur && f.startPlain == Cur->Text.Size) {
            Cur->Content.AppendByte(' ');
            Cur->Text.AppendByte(' ');
        }
        TPar* target = Cur;
        if (Cur->Text.Size == 0)
            if (TPar* previous = PreviousPar()) target = previous;
        AppendParagraphTag(target->Content, tkFieldEnd, ReaderFieldMark(Fields, f.field));
        RemovePendingField(Fields, f.field);
        f.field = nullptr;
    }
    // Fields a story part leaves open end with it.
    void CloseOpenFields() {
        for (int d = Depth; d-- > 0;) {
            CloseField(Open[d]);
            Open[d] = {};
            InInstruction[d] = false;
        }
        Depth = Ignored = 0;
        IgnoredInInstruction = false;
    }
    // Whether a table-of-contents field is open around the text read.
    bool InContents() const {
        for (int i = 0; i < Depth; ++i)
            if (FieldTypeAt(Open[i].startCp) == kTocFieldType) return true;
        return false;
    }
    // The field type the story's field table gives the field starting at
    // cp; 255 (by its name) when the table does not have it.

    int32_t FieldTypeAt(uint32_t cp) const {
        if (cp < StoryStartCp) return 255;
        const auto it = FieldTypes[Story].find(cp - StoryStartCp);
        return it == FieldTypes[Story].end() ? 255 : it->second;
    }

    struct TBookmark {
        std::string name;          // empty: no name, or one taken already
        TField* field = nullptr;   // made at its start
        size_t endIndex = SIZE_MAX;
        bool started = false, ended = false;
    };
    struct TNoteTable {
        word::TPlc refs;                  // references in the main text
        std::vector<uint32_t> texts;      // where each note's text starts in its story
        size_t nextRef = 0;
        std::vector<TField*> fields;      // the references made
    };

    TReaderFields Fields;
    word::TParListHooks ListHooks;
    std::unordered_map<int32_t, const TAutoList*> OverrideLists;   // the last list of a number wins
    bool OverrideListsReady = false;
    int32_t Story = stMain;
    word::TPlc BookmarkStarts;
    std::vector<uint32_t> BookmarkEnds;
    std::vector<TBookmark> Bookmarks;
    std::unordered_map<size_t, std::vector<size_t>> ByEnd;   // started bookmarks by their end's index
    size_t NextBkf = 0, NextBkl = 0;
    TNoteTable Notes[2];
    TField* OpenReference = nullptr;
    TOpenField Open[kMaxFieldDepth];
    TSpecials RunSpecials, Specials;
    word::TPlc Anchors[2];        // floating shapes of the main text and of the headers
    std::string DrawingGroup;
    static constexpr size_t kMaxObjects = 1000000;
    static constexpr size_t kMaxInstruction = 32767;
    std::unordered_map<uint32_t, uint8_t> FieldTypes[StoryCount];   // the last entry of a position wins
    uint32_t StoryStartCp = 0;
    word::TPlc Sections;
    std::vector<uint32_t> SectionEndsMax;
    const std::vector<word::TPiece>* SortedFor = nullptr;
    bool PiecesSorted = false;
    std::unordered_set<uint64_t> SectionStarts;
    size_t CachedSection = SIZE_MAX;
    word::TSectRecord CachedRecord;
    std::vector<uint8_t> SectionHeaderBits;
};

void ShowFailure(const TReaderInput& input, const std::string& text, TMessageKind kind) {
    if (input.FromFile) ShowMessageBox(text, kind, mbOK);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

void RefuseEncrypted(const TReaderInput& input) {
    ShowFailure(input,
                "Document " + Quoted(input.FileName) +
                    " cannot be opened because Velmoria does not support MS Word encrypted documents.",
                mkInformation);
}

// The document properties record: at most 500 bytes of it, zeros where
// the file stops short; empty when the file has none or it lies past its
// stream (the document then keeps its own settings).
std::string ReadDop(std::string_view fib, const TFibLayout& f, platform::TCompoundStream& table) {
    const uint32_t lcb = std::min<uint32_t>(Le32(fib, f.fcDop + 4), 500);
    const uint64_t fc = Le32(fib, f.fcDop);
    if (lcb == 0 || fc + lcb > table.Size()) return {};
    std::string dop = TWordReader::ReadAt(table, fc, lcb);
    dop.resize(500, '\0');
    return dop;
}

// The document settings and the first section's page and note options of
// the document properties record.
void ApplyDop(TDoc& doc, std::string_view dop, bool word97) {
    if (dop.size() < 500 || doc.Sections.empty()) return;
    const auto byte = [&](size_t at) { return uint8_t(dop[at]); };
    const auto word = [&](size_t at) { return Le16(dop, at); };
    TSection& first = *doc.Sections.front();
    first.PageParams.DifferentOddEven = byte(0) & 1;
    first.PageParams.MirrorMargins = (byte(6) >> 5) & 1;
    first.FootnoteOptions.Position = (byte(0) >> 5) & 3;
    first.FootnoteOptions.Restart = uint8_t(word(2) & 3);
    first.FootnoteOptions.StartAt = std::clamp<int32_t>(word(2) >> 2, 1, 16383);
    first.EndnoteOptions.Restart = uint8_t(word(52) & 3);
    first.EndnoteOptions.StartAt = std::clamp<int32_t>(word(52) >> 2, 1, 16383);
    first.EndnoteOptions.Position = word(54) & 3;
    // Number formats the notes' options hold (decimal, Roman, letters).
    const int32_t footFormat = word97 ? int16_t(word(492)) : (word(54) >> 2) & 15;
    const int32_t endFormat = word97 ? int16_t(word(494)) : (word(54) >> 6) & 15;
    if (footFormat >= 0 && footFormat <= 4) first.FootnoteOptions.NumberFormat = footFormat;
    if (endFormat >= 0 && endFormat <= 4) first.EndnoteOptions.NumberFormat = endFormat;
    doc.HyphenateCaps = (byte(5) >> 3) & 1;
    doc.AutoHyphenate = (byte(5) >> 4) & 1;
    if (const uint16_t tab = word(10)) doc.DefaultTabWidth = std::min<int32_t>(tab, 31680);
    doc.HyphenationZone = std::min<int32_t>(word(14), 31680);
    doc.ConsecutiveHyphenLimit = word(16);
    const int32_t zoom = (word(82) >> 3) & 0x1FF;
    doc.Zoom = zoom < MinZoom || zoom > MaxZoom ? 100 : zoom;
    static const uint8_t kZoomModes[4] = {zmFixed, zmWholePage, zmPageWidth, zmTextWidth};
    doc.ZoomMode = kZoomModes[(word(82) >> 12) & 3];
}

// Document properties from the associated strings (a string table of the
// table stream) and, in Word 97 files, the summary property set.
void ReadProperties(TDoc& doc, std::string_view fib, bool word97, platform::TCompoundStream& table,
                    const platform::TCompoundStorage& storage) {
    TDocProps& props = doc.DocProps;
    std::u16string* slots[8] = {nullptr, nullptr, &props.Title, &props.Subject, &props.Keywords,
                                &props.Comments, &props.Author, &props.LastAuthor};
    const size_t at = word97 ? 0x19A : 0x158;
    const uint32_t lcb = Le32(fib, at + 4);
    if (lcb > 0 && lcb <= table.Size()) {
        const std::string sttb = TWordReader::ReadAt(table, Le32(fib, at), lcb);
        for (const auto& [index, text] : word::ParseStringTable(sttb, word97))
            if (index >= 2 && index <= 7 && !text.empty()) *slots[index] = text;
    }
    // The dates of the document properties record.
    const size_t dopAt = word97 ? 0x192 : 0x150;
    const uint32_t lcbDop = std::min<uint32_t>(Le32(fib, dopAt + 4), 500);
    if (lcbDop >= 32 && uint64_t(Le32(fib, dopAt)) + lcbDop <= table.Size()) {
        const std::string dop = TWordReader::ReadAt(table, Le32(fib, dopAt), lcbDop);
        if (const uint32_t v = Le32(dop, 20)) props.Created = UnpackDateTime(v);
        if (const uint32_t v = Le32(dop, 24)) props.Revised = UnpackDateTime(v);
        if (const uint32_t v = Le32(dop, 28)) props.Printed = UnpackDateTime(v);
    }
    if (!word97) return;
    // The property set wins for the code pages whose texts it holds
    // reliably; any failure of it leaves the strings above.
    platform::TSummaryInfo summary;
    if (!platform::ReadSummaryInfo(storage, summary)) return;
    if (!((summary.codePage >= 1250 && summary.codePage <= 1257) || summary.codePage == 65001)) return;
    auto take = [](std::u16string& slot, const std::string& utf8) {
        if (!utf8.empty()) slot = platform::Utf8ToUtf16(utf8);
    };
    take(props.Title, summary.title);
    take(props.Subject, summary.subject);
    take(props.Author, summary.author);
    take(props.Keywords, summary.keywords);
    take(props.Comments, summary.comments);
    take(props.LastAuthor, summary.lastAuthor);
}

// The font table index of each font of the file, in file order. A font no
// installed font matches by name is looked up by its alternative name.
std::vector<int32_t> ReadFonts(std::string_view fib, bool word97, platform::TCompoundStream& stream) {
    const size_t at = word97 ? 0x112 : 0xD0;
    const uint32_t lcb = Le32(fib, at + 4);
    std::vector<int32_t> map;
    if (lcb == 0) return map;
    std::vector<word::TFontEntry> fonts;
    if (!word::ParseFontTable(TWordReader::ReadAt(stream, Le32(fib, at), lcb), word97, fonts)) throw TReadError();
    map.reserve(fonts.size());
    for (const word::TFontEntry& f : fonts) {
        int32_t index = -1;
        if (FontManager) {
            const bool useAlt = !f.altName.empty() && FontManager->FindFontByName(f.name) < 0;
            const std::string& name = useAlt ? f.altName : f.name;
            if (!name.empty()) index = FontManager->FontIndex(name, f.charset, true);
        }
        map.push_back(index < 0 ? DefaultCharFormat[caFont] : index);
    }
    return map;
}

// The character styles stay with the reader: runs take their formats from
// them, and the load finds the note reference styles among them. Each
// carries what it sets along its based-on chain.
void ReadCharStyles(const std::vector<word::TStyleEntry>& entries, bool word97, TWordReader& reader,
                    TReaderInput& input) {
    std::vector<const word::TStyleEntry*> chars;
    for (const word::TStyleEntry& e : entries)
        if (e.kind == 2) chars.push_back(&e);
    std::vector<word::TCharStyleFormat> own(chars.size());
    TCharFormat base = DefaultCharFormat;
    base[caSize] = 20;
    for (size_t i = 0; i < chars.size(); ++i) {
        own[i].number = chars[i]->number;
        for (int a = 0; a < CharAttributeCount; ++a) own[i].format[a] = NotSet;
        word::ApplyCharSprms(chars[i]->charSprms, word97, base, own[i].format, &reader.FontMap());
    }
    auto indexOf = [&](uint32_t number) {
        for (size_t i = chars.size(); i-- > 0;)
            if (chars[i]->number == number) return int(i);
        return -1;
    };
    std::vector<word::TCharStyleFormat> resolved = own;
    for (size_t i = 0; i < chars.size(); ++i) {
        // Up the chain, nearer styles winning; a cycle ends at the style sheet's length.
        int at = indexOf(chars[i]->basedOn);
        for (size_t steps = 0; at >= 0 && steps < chars.size(); ++steps) {
            for (int a = 0; a < CharAttributeCount; ++a)
                if (resolved[i].format[a] == NotSet) resolved[i].format[a] = own[size_t(at)].format[a];
            at = indexOf(chars[size_t(at)]->basedOn);
        }
        resolved[i].format[caCharStyle] = NotSet;
        const word::TStyleEntry& e = *chars[i];
        const bool builtIn = e.sti != 4094 && e.sti < 91;
        resolved[i].builtIn = builtIn ? int32_t(e.sti) : -1;
        const std::string name = builtIn ? BuiltInStyleName(e.sti) : e.name.substr(0, e.name.find(','));
        input.CharStyles.push_back({name, resolved[i].format, int32_t(e.number)});
    }
    reader.SetCharStyles(std::move(resolved));
}

// The paragraph styles of the style sheet become the document's styles;
// the complete formats of each are handed to the text reader.
void ReadStyles(TDoc& doc, std::string_view fib, bool word97, platform::TCompoundStream& table,
                TWordReader& reader, TReaderInput& input) {
    const size_t at = word97 ? 0xA2 : 0x60;
    const uint32_t lcb = Le32(fib, at + 4);
    if (lcb == 0) return;
    std::vector<word::TStyleEntry> entries;
    if (!word::ParseStyleSheet(TWordReader::ReadAt(table, Le32(fib, at), lcb), word97, entries)) throw TReadError();
    std::vector<const word::TStyleEntry*> pars;
    for (const word::TStyleEntry& e : entries)
        if (e.kind == 1) pars.push_back(&e);
    ReadCharStyles(entries, word97, reader, input);
    if (pars.empty()) return;
    doc.Styles = std::make_unique<TStyleList>(&doc);
    TStyleList& styles = *doc.Styles;
    for (const word::TStyleEntry* e : pars) {
        TStyle& s = styles.Add();
        s.FileNumber = int32_t(e->number);
        s.BuiltInType = e->sti != 4094 && e->sti < 91 ? e->sti : -1;
        if (s.BuiltInType >= 0) {
            s.Name = BuiltInStyleName(s.BuiltInType);
            s.DisplayName = BuiltInStyleDisplayName(s.BuiltInType);
        } else {
            // What follows a comma are alias names.
            s.Name = s.DisplayName = e->name.substr(0, e->name.find(','));
        }
        s.Next = e->next;
    }
    const auto huge = [](uint32_t, std::string&) { return false; };
    // A style may number its paragraphs through a list of the file, or
    // (Word 6/95) through a numbering record of its own: that gives it a
    // list, made on the last pass only so each style makes one.
    int pass = 0;
    const word::TParListHooks styleLists{
        [&doc](uint16_t n, TParFormat& t) { word::ApplyListOverride(doc, n, t); },
        [&doc, &pass, &reader](std::string_view anld, TParFormat& t) {
            if (pass == 1) word::ApplyParagraphNumbering(doc, anld, t, reader.FontMap());
        },
        nullptr};
    // Twice, so a style based on one later in the file sees it complete.
    for (pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < pars.size(); ++i) {
            TStyle& s = styles[int(i)];
            const word::TStyleEntry& e = *pars[i];
            s.BasedOn = e.basedOn == 4095 ? -1 : StyleIndexOfNumber(styles, e.basedOn);
            if (s.BasedOn == int32_t(i)) s.BasedOn = -1;
            TCharFormat base = DefaultCharFormat;
            base[caSize] = 20;
            TParFormat basePar = DefaultParFormat;
            if (TStyle* b = styles.Style(s.BasedOn)) GetEffectiveStyleFormat(*b, &base, &basePar, 0);
            for (int a = 0; a < CharAttributeCount; ++a) s.CharFormat[a] = NotSet;
            for (int a = 0; a < ParAttributeCount; ++a) s.ParFormat[a] = NotSet;
            // A style's tab changes start from the stops of its based-on style;
            // stops it leaves as they were stay inherited.
            s.ParFormat[paTabTable] = s.BasedOn >= 0 ? basePar[paTabTable] : NotSet;
            word::ApplyParSprms(e.parSprms, word97, s.ParFormat, huge, false, &styleLists);
            s.ParFormat[paStyle] = NotSet;
            if (s.BasedOn >= 0 && s.ParFormat[paTabTable] == basePar[paTabTable]) s.ParFormat[paTabTable] = NotSet;
            if (s.ParFormat[paTabTable] == -1 && s.BasedOn < 0) s.ParFormat[paTabTable] = NotSet;
            word::ApplyCharSprms(e.charSprms, word97, base, s.CharFormat, &reader.FontMap());
            if (s.BasedOn < 0 && s.CharFormat[caSize] == NotSet) s.CharFormat[caSize] = 20;
        }
    }
    ResolveNextStyles(styles);
    styles.RepairReferences();
    CleanStyleInheritance(styles, DefaultCharFormat);
    std::vector<TCharFormat> chars(size_t(styles.Count()));
    std::vector<TParFormat> parFormats(size_t(styles.Count()));
    for (int i = 0; i < styles.Count(); ++i) {
        GetEffectiveStyleFormat(styles[i], &chars[size_t(i)], &parFormats[size_t(i)], 0);
        // What no style of the chain says is the program's default, so a
        // paragraph never carries an unset word (in a table, in a list).
        for (int a = 0; a < CharAttributeCount; ++a)
            if (chars[size_t(i)][a] == NotSet) chars[size_t(i)][a] = a == caSize ? 20 : DefaultCharFormat[a];
        for (int a = 0; a < ParAttributeCount; ++a)
            if (parFormats[size_t(i)][a] == NotSet) parFormats[size_t(i)][a] = DefaultParFormat[a];
        parFormats[size_t(i)][paStyle] = i;
    }
    reader.SetStyleFormats(std::move(chars), std::move(parFormats));
}

} // namespace

namespace word {

namespace {

// The opcode a Word 97 single-sprm index stands for; 0 for none.
uint16_t SingleSprmOpcode(uint8_t isprm) {
    static const std::pair<uint8_t, uint16_t> table[] = {
        {4, 0x2602}, {5, 0x2403}, {6, 0x2404}, {7, 0x2405}, {8, 0x2406}, {9, 0x2407}, {10, 0x2408},
        {11, 0x2409}, {12, 0x260A}, {14, 0x240C}, {24, 0x2416}, {25, 0x2417}, {29, 0x261B}, {37, 0x2423},
        {44, 0x242A}, {50, 0x2430}, {51, 0x2431}, {53, 0x2433}, {54, 0x2434}, {55, 0x2435}, {56, 0x2436},
        {57, 0x2437}, {58, 0x2438}, {61, 0x243B}, {66, 0x0801}, {67, 0x0802}, {71, 0x0806}, {75, 0x080A},
        {77, 0x2A0C}, {78, 0x0858}, {79, 0x2859}, {83, 0x2A33}, {85, 0x0835}, {86, 0x0836}, {87, 0x0837},
        {88, 0x0838}, {89, 0x0839}, {90, 0x083A}, {91, 0x083B}, {92, 0x083C}, {94, 0x2A3E}, {98, 0x2A42},
        {100, 0x2A44}, {102, 0x2A46}, {104, 0x2A48}, {115, 0x2A53}, {116, 0x0854}, {117, 0x0855},
        {118, 0x0856}, {119, 0x2E00}, {120, 0x2640}, {127, 0xC08B},
    };
    for (const auto& [index, opcode] : table)
        if (index == isprm) return opcode;
    return 0;
}

} // namespace

std::string PrmSprms(uint16_t prm, bool word97, const std::vector<std::string_view>& groups) {
    if (prm == 0) return {};
    if (prm & 1) {
        const size_t index = prm >> 1;
        return index < groups.size() ? std::string(groups[index]) : std::string();
    }
    const uint8_t isprm = uint8_t((prm & 0xFF) >> 1), operand = uint8_t(prm >> 8);
    if (!word97) return std::string{char(isprm), char(operand)};
    const uint16_t op = SingleSprmOpcode(isprm);
    if (op == 0) return {};
    return std::string{char(op & 0xFF), char(op >> 8), char(operand)};
}

bool ParsePieceTable(std::string_view clx, bool word97, std::vector<TPiece>& pieces) {
    pieces.clear();
    size_t at = 0;
    // Property-modifier groups come first; each names its own length.
    std::vector<std::string_view> groups;
    while (at < clx.size() && uint8_t(clx[at]) == 1) {
        if (at + 3 > clx.size()) return false;
        const size_t cb = Le16(clx, at + 1);
        if (cb > clx.size() - at - 3) return false;
        groups.push_back(clx.substr(at + 3, cb));
        at += 3 + cb;
    }
    if (at >= clx.size() || uint8_t(clx[at]) != 2) return false;
    if (at + 5 > clx.size()) return false;
    const uint64_t lcb = Le32(clx, at + 1);
    at += 5;
    if (lcb < 4 || lcb > clx.size() - at) return false;
    const uint64_t n = (lcb - 4) / 12;
    const std::string_view plc = clx.substr(at, size_t(lcb));
    pieces.reserve(size_t(n));
    for (uint64_t i = 0; i < n; ++i) {
        TPiece p;
        p.cpStart = Le32(plc, size_t(4 * i));
        p.cpEnd = Le32(plc, size_t(4 * (i + 1)));
        if (p.cpEnd < p.cpStart) return false;
        const size_t pcd = size_t(4 * (n + 1) + 8 * i);
        const uint32_t fc = Le32(plc, pcd + 2);
        p.prm = Le16(plc, pcd + 6);
        p.sprms = PrmSprms(p.prm, word97, groups);
        if (word97 && !(fc & 0x40000000)) {
            p.fc = fc;
            p.eightBit = false;
        } else if (word97) {
            p.fc = (fc & ~0x40000000u) / 2;
        } else {
            p.fc = fc;
        }
        pieces.push_back(p);
    }
    return true;
}

} // namespace word

bool IsWordDocumentFile(std::string_view bytes) {
    if (!platform::HasCompoundSignature(bytes)) return false;
    auto st = platform::OpenCompoundMemory(std::string(bytes));
    if (!st) return false;
    auto word = st->OpenStream("WordDocument");
    uint16_t ident = 0, nFib = 0;
    return word && word->ReadU16(ident) && word->ReadU16(nFib) && word::IsWordIdent(ident) && nFib > 100;
}

bool IsEncryptedPackageFile(std::string_view bytes) {
    if (!platform::HasCompoundSignature(bytes)) return false;
    auto st = platform::OpenCompoundMemory(std::string(bytes));
    return st && st->Has("EncryptionInfo") && st->Has("EncryptedPackage");
}

bool ReadWordDoc(TDoc& doc, TReaderInput& input) {
    const std::string readError = "Error opening document " + Quoted(input.FileName) + ".";
    std::string why;
    auto storage = platform::OpenCompoundMemory(std::string(input.Bytes), &why);
    if (!storage) {
        ShowFailure(input, readError, mkError);
        return false;
    }
    // A password-protected package is an encrypted document too.
    if (storage->Has("EncryptionInfo") && storage->Has("EncryptedPackage")) {
        RefuseEncrypted(input);
        return false;
    }
    auto word = storage->OpenStream("WordDocument");
    if (!word || word->Size() < 0x20) {
        ShowFailure(input, readError, mkError);
        return false;
    }
    try {
        const std::string fib = TWordReader::ReadAt(*word, 0, std::min<uint64_t>(word->Size(), kFibSize));
        const uint16_t ident = Le16(fib, 0);
        const uint16_t flags = Le16(fib, 0x0A);
        if (!word::IsWordIdent(ident)) throw TReadError();
        // Encrypted and obfuscated files alike: nothing of them is read.
        if (flags & 0x0100) {
            RefuseEncrypted(input);
            return false;
        }
        const bool word97 = ident == kWord97Ident;
        const bool complex = (flags & 0x0004) != 0;
        const TFibLayout& f = word97 ? kFib97 : kFib6;
        if (fib.size() < f.fcClx + 8) throw TReadError();
        if (doc.Flag(dfPreviewNoText)) return true;

        std::unique_ptr<platform::TCompoundStream> table;
        platform::TCompoundStream* tableStream = word.get();
        if (word97) {
            table = storage->OpenStream((flags & 0x0200) ? "1Table" : "0Table");
            if (!table) throw TReadError();
            tableStream = table.get();
        }
        const uint32_t ccpText = Le32(fib, f.ccpText);
        std::vector<word::TPiece> pieces;
        if (word97 || complex) {
            const uint32_t fcClx = Le32(fib, f.fcClx), lcbClx = Le32(fib, f.fcClx + 4);
            const std::string clx = TWordReader::ReadAt(*tableStream, fcClx, lcbClx);
            if (!word::ParsePieceTable(clx, word97, pieces)) throw TReadError();
        } else {
            // A plain Word 6/95 file keeps the text of all its stories in
            // one 8-bit run.
            word::TPiece p;
            uint64_t total = 0;
            for (size_t at : {f.ccpText, f.ccpFtn, f.ccpHdd, f.ccpAtn, f.ccpEdn}) total += Le32(fib, at);
            p.cpEnd = uint32_t(std::min<uint64_t>(total, UINT32_MAX));
            p.fc = Le32(fib, 0x18);
            pieces.push_back(p);
        }
        // Word 97 keeps 8-bit text in the Western code page; Word 6/95 in
        // the code page of the system that wrote it, taken as ours.
        const uint32_t codePage = word97 ? 1252 : platform::SystemAnsiCodePage();
        TWordReader reader(doc, *word, word97);
        const size_t fcChp = word97 ? 0xFA : 0xB8, fcPap = word97 ? 0x102 : 0xC0;
        auto plc = [&](size_t at) {
            const uint32_t lcb = Le32(fib, at + 4);
            return lcb ? TWordReader::ReadAt(*tableStream, Le32(fib, at), lcb) : std::string();
        };
        reader.SetBinTables(TWordReader::ParseBinTable(plc(fcChp), word97),
                            TWordReader::ParseBinTable(plc(fcPap), word97));
        std::unique_ptr<platform::TCompoundStream> data;
        if (word97) data = storage->OpenStream("Data");
        reader.SetDataStream(word97 ? data.get() : word.get());
        reader.SetFonts(ReadFonts(fib, word97, *tableStream));
        if (word97) {
            // The definitions and their levels run up to the overrides.
            const uint64_t fcLst = Le32(fib, word::kFcPlcfLst), fcLfo = Le32(fib, word::kFcPlfLfo);
            const uint32_t lcbLfo = Le32(fib, word::kFcPlfLfo + 4);
            if (Le32(fib, word::kFcPlcfLst + 4) > 0 && lcbLfo > 0 && fcLst < tableStream->Size()) {
                const uint64_t end = fcLfo > fcLst ? std::min<uint64_t>(fcLfo, tableStream->Size()) : tableStream->Size();
                const std::string lst = TWordReader::ReadAt(*tableStream, fcLst, end - fcLst);
                const std::string lfo = TWordReader::ReadAt(*tableStream, fcLfo, lcbLfo);
                word::ReadListTables(lst, lfo, doc, reader.FontMap());
                input.ListTableRead = true;
            }
        }
        ReadStyles(doc, fib, word97, *tableStream, reader, input);
        ReadProperties(doc, fib, word97, *tableStream, *storage);
        const std::string dop = ReadDop(fib, f, *tableStream);
        ApplyDop(doc, dop, word97);
        reader.SetSections(word::ParsePlc(plc(f.fcPlcfsed), word::kSedSize));
        reader.SetBookmarks(plc(f.fcSttbfbkmk), plc(f.fcPlcfbkf), plc(f.fcPlcfbkl));
        reader.SetNotes(0, plc(f.fcPlcffndRef), plc(f.fcPlcffndTxt));
        reader.SetNotes(1, plc(f.fcPlcfendRef), plc(f.fcPlcfendTxt));
        if (word97) reader.SetDrawings(plc(word::kFcPlcspaMom), plc(word::kFcPlcspaHdr), plc(word::kFcDggInfo));
        reader.SetFieldTable(stMain, plc(f.fcPlcffldMom));
        reader.SetFieldTable(stFootnotes, plc(f.fcPlcffldFtn));
        reader.SetFieldTable(stEndnotes, plc(f.fcPlcffldEdn));
        reader.SetFieldTable(stHeadersFooters, plc(f.fcPlcffldHdr));
        reader.ReadRange(pieces, 0, ccpText, codePage);
        reader.CloseMainFields();
        reader.FinishSections();
        const uint32_t ccpFtn = Le32(fib, f.ccpFtn), ccpHdd = Le32(fib, f.ccpHdd);
        const uint32_t ccpAtn = Le32(fib, f.ccpAtn), ccpEdn = Le32(fib, f.ccpEdn);
        // Stories follow each other: main text, footnotes, headers,
        // comments, endnotes. Sums past 32 bits name no text.
        const uint64_t ftnStart = ccpText, hdrStart = ftnStart + ccpFtn, ednStart = hdrStart + ccpHdd + ccpAtn;
        if (ednStart + ccpEdn <= UINT32_MAX) {
            reader.ReadNotes(0, pieces, uint32_t(ftnStart), ccpFtn, codePage);
            reader.ReadNotes(1, pieces, uint32_t(ednStart), ccpEdn, codePage);
            if (ccpHdd > 0) {
                const std::vector<uint32_t> headers = word::NormalizeHeaderTable(
                    word::ParsePlc(plc(f.fcPlcfhdd), 0).cps, word97, uint8_t(dop.size() > 1 ? dop[1] : 0),
                    reader.HeaderBits());
                reader.ReadHeaders(headers, pieces, uint32_t(hdrStart), ccpHdd, codePage);
            }
        }
        reader.FinishFields();
    } catch (const TReadError&) {
        ShowFailure(input, readError, mkError);
        return false;
    }
    return true;
}
