#include "formats/read/wri/WriReader.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "formats/read/DocLoad.h"
#include "formats/read/ReaderUtils.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/TabStops.h"

namespace {

constexpr size_t kPage = 128;
constexpr size_t kCharPropBytes = 6;
constexpr size_t kParPropBytes = 78;
constexpr size_t kPictureHeader = 40;
// Font numbers have 9 bits.
constexpr size_t kMaxFonts = 512;
constexpr size_t kMaxObjects = 1'000'000;

// The file does not hold what its header says: the load fails.
struct TWriError : std::runtime_error {
    TWriError() : std::runtime_error("damaged Write file") {}
};

uint16_t Le16(std::string_view s, size_t at) {
    return at + 2 <= s.size() && at + 2 > at ? uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8) : 0;
}
uint32_t Le32(std::string_view s, size_t at) {
    return at + 4 <= s.size() && at + 4 > at ? uint32_t(Le16(s, at)) | uint32_t(Le16(s, at + 2)) << 16 : 0;
}

// Walks the run descriptors of consecutive property pages [first, end):
// each names the file offset just past its run and where its property
// record lies on the page. Past the last descriptor the cursor keeps it.
class TRunCursor {
public:
    TRunCursor(std::string_view file, size_t firstPage, size_t endPage) : File(file), First(firstPage), End(endPage) {}

    // The next descriptor; false (the current one kept) when there is none.
    bool Next() {
        if (!Started) {
            Started = true;
            PageNo = First;
            // The first page must be in the file: the header points to it.
            if (PageNo >= End || (PageNo + 1) * kPage > File.size()) throw TWriError();
            Load();
            Index = 0;
        } else {
            ++Index;
        }
        while (Index >= Count) {
            if (PageNo + 1 >= End || (PageNo + 2) * kPage > File.size()) {
                Index = Count > 0 ? Count - 1 : 0;
                return false;
            }
            ++PageNo;
            Load();
            Index = 0;
        }
        const size_t at = 4 + 6 * Index;
        FcLim = Le32(Page, at);
        Bfprop = Le16(Page, at + 4);
        HaveRun = true;
        return true;
    }

    // The property bytes of the current run: the defaults with the first
    // cch bytes replaced by the record's. Only bytes inside the page are
    // taken, and never more than the property holds (a cch of 255 too).
    std::string Properties(std::string defaults) const {
        if (!HaveRun || Bfprop == 0xFFFF) return defaults;
        const size_t at = 4 + size_t(Bfprop);
        if (at >= kPage) return defaults;
        const size_t cch = uint8_t(Page[at]);
        const size_t n = std::min({cch, defaults.size(), kPage - (at + 1)});
        std::copy_n(Page.begin() + std::ptrdiff_t(at + 1), n, defaults.begin());
        return defaults;
    }

    bool Default() const { return !HaveRun || Bfprop == 0xFFFF; }
    uint32_t FcLim = 0;
    uint16_t Bfprop = 0xFFFF;

private:
    void Load() {
        Page = File.substr(PageNo * kPage, kPage);
        // At most 20 descriptors fit before the count byte.
        Count = std::min<size_t>(uint8_t(Page[kPage - 1]), (kPage - 1 - 4) / 6);
    }

    std::string_view File;
    size_t First, End;
    size_t PageNo = 0;
    std::string_view Page;
    size_t Count = 0, Index = 0;
    bool Started = false, HaveRun = false;
};

class TWriReader {
public:
    TWriReader(TDoc& doc, std::string_view file) : Doc(doc), File(file),
        Chars(file, 0, 0), Pars(file, 0, 0) {}

    void Read() {
        if (File.size() < kPage) throw TWriError();
        FcMac = Le32(File, 14);
        if (FcMac < kPage || FcMac > File.size()) throw TWriError();
        const size_t pnPara = Le16(File, 18);
        const size_t pnFfntb = Le16(File, 28);
        const size_t pnMac = Le16(File, 96);
        const size_t charPage = (size_t(FcMac) + kPage - 1) / kPage;
        // Paragraph pages run up to the next table the header places after them.
        size_t paraEnd = std::max<size_t>(pnMac, 1);
        for (size_t at : {20, 22, 24, 26, 28}) {
            const size_t pn = Le16(File, at);
            if (pn > pnPara) paraEnd = std::min(paraEnd, pn);
        }
        Chars = TRunCursor(File, charPage, std::max(pnPara, charPage + 1));
        Pars = TRunCursor(File, pnPara, paraEnd);
        if (pnFfntb < pnMac) ReadFontTable(pnFfntb);
        ReadText();
    }

private:
    void ReadFontTable(size_t page) {
        size_t at = page * kPage + 2;  // past the count, which is not used
        while (at + 2 <= File.size() && Fonts.size() < kMaxFonts) {
            const uint16_t cb = Le16(File, at);
            if (cb == 0) break;
            if (cb == 0xFFFF) {
                // The records go on at the start of the next page.
                const size_t next = (at / kPage + 1) * kPage;
                if (next <= at) break;
                at = next;
                continue;
            }
            std::string name;
            for (size_t i = at + 3; i < File.size() && i < at + 3 + 33 && i < at + 2 + cb && File[i] != '\0'; ++i) name += File[i];
            int32_t index = -1;
            if (FontManager && !name.empty()) {
                index = FontManager->FindFontByName(name);
                if (index < 0) index = FontManager->FontIndex(name, TFontManager::DefaultCharset(), true);
            }
            Fonts.push_back(index < 0 ? DefaultCharFormat[caFont] : index);
            at += size_t(cb) + 2;
        }
    }

    void CharFormatOfRun() {
        if (Chars.Default()) {
            Current = DefaultCharFormat;
            return;
        }
        const std::string p = Chars.Properties(std::string("\x01\x00\x18\x00\x00\x00", kCharPropBytes));
        const uint8_t b1 = uint8_t(p[1]);
        Current = DefaultCharFormat;
        Current[caBold] = b1 & 1;
        Current[caItalic] = (b1 >> 1) & 1;
        Current[caSize] = uint8_t(p[2]);
        Current[caUnderline] = (uint8_t(p[3]) & 1) ? ulSingle : ulNone;
        const size_t font = size_t(b1 >> 2) + size_t(uint8_t(p[4]) & 7) * 64;
        if (font < Fonts.size()) Current[caFont] = Fonts[font];
        const int8_t pos = int8_t(uint8_t(p[5]));
        Current[caVertPos] = pos > 0 ? 1 : pos < 0 ? 2 : 0;
    }

    void ParFormatOfRun() {
        ParFlags = 0;
        if (Pars.Default()) {
            ParFormat = DefaultParFormat;
            return;
        }
        std::string defaults(kParPropBytes, '\0');
        defaults[0] = char(61);
        defaults[2] = char(30);
        defaults[10] = char(240);
        const std::string p = Pars.Properties(defaults);
        ParFormat = DefaultParFormat;
        ParFormat[paAlignment] = uint8_t(p[1]) & 3;
        ParFormat[paRightIndent] = int16_t(Le16(p, 4));
        ParFormat[paLeftIndent] = int16_t(Le16(p, 6));
        ParFormat[paFirstIndent] = int16_t(Le16(p, 8));
        ParFormat[paLineSpacing] = int16_t(Le16(p, 10));
        ParFlags = uint8_t(p[16]);
        if (Le16(p, 22) != 0) {
            TTabTable tabs;
            for (size_t i = 0; i < 14; ++i) {
                const size_t at = 22 + 4 * i;
                const uint16_t position = Le16(p, at);
                if (position == 0) break;
                tabs.Add(PackTabStop(position, (uint8_t(p[at + 2]) & 7) ? 3 : 0, 0));
            }
            tabs.Sort();
            if (TabManager) ParFormat[paTabTable] = TabManager->InternTable(tabs);
        }
    }

    // Takes the character runs until one ends after the position (or the last).
    void CatchUpCharacterRuns() {
        bool changed = false;
        while (Chars.FcLim <= Pos && Chars.FcLim < FcMac) {
            if (!Chars.Next()) break;
            changed = true;
        }
        if (changed) {
            CharFormatOfRun();
            WriteChangedFormats();
        }
    }

    // Takes the paragraph runs until one ends after the position.
    void CatchUpParagraphRuns() {
        bool changed = false;
        while (Pars.FcLim <= Pos && Pars.FcLim < FcMac) {
            if (!Pars.Next()) break;
            changed = true;
        }
        if (changed) ParFormatOfRun();
    }

    void WriteChangedFormats() {
        for (int a = CharAttributeCount - 1; a >= 0; --a)
            if (Current[a] != Written[a]) AppendParagraphTag(Cur->Content, uint8_t(a), Current[a]);
        Written = Current;
    }

    bool SpecialParagraph() const { return (ParFlags & 0x06) != 0 || (ParFlags & 0x10) != 0; }

    // Running heads and picture paragraphs do not become paragraphs: a
    // picture joins the paragraph that follows it.
    void SkipSpecialParagraphs() {
        while (Pos < FcMac && SpecialParagraph()) {
            if (ParFlags & 0x10) ReadPicture();
            // Only forward: a run that ends where we are ends the skipping.
            if (Pars.FcLim <= Pos) break;
            Pos = std::min<size_t>(Pars.FcLim, FcMac);
            CatchUpParagraphRuns();
            CatchUpCharacterRuns();
        }
    }

    void ReadPicture() {
        const size_t end = std::min<size_t>(FcMac, std::max<size_t>(Pars.FcLim, Pos));
        if (Pos + kPictureHeader > end) return;
        const std::string_view h = File.substr(Pos, kPictureHeader);
        const uint16_t mm = Le16(h, 0);
        if (mm == 0xE3 || mm == 0xE4) return;  // bitmaps and embedded objects are not read
        const uint32_t cb = Le32(h, 32);
        if (cb == 0 || cb > end - (Pos + kPictureHeader) || Doc.Objects.size() >= kMaxObjects) return;
        auto picture = std::make_unique<TDocPicture>(&Doc);
        picture->Width = Le16(h, 10);
        picture->Height = Le16(h, 12);
        // A scale of 0 would hide the picture: it stands for full size.
        const int32_t mx = Le16(h, 36) / 10, my = Le16(h, 38) / 10;
        picture->ScaleX = mx > 0 ? mx : 100;
        picture->ScaleY = my > 0 ? my : 100;
        std::string bits(File.substr(Pos + kPictureHeader, cb));
        picture->Image->SetPackedMetafile(std::move(bits), false, int32_t(cb), true);
        picture->Image->MetafilePict = {mm & 15, int16_t(Le16(h, 2)), int16_t(Le16(h, 4))};
        Doc.Objects.push_back(MakeOwned<TDocObject>(picture.release()));
        AppendParagraphTag(Cur->Content, tkPicture, int32_t(Doc.Objects.size()));
        Cur->Text.AppendByte(scPicture);
    }

    void Special(uint8_t code) {
        AppendParagraphTag(Cur->Content, tkSpecialChar, code);
        Cur->Text.AppendByte(code);
    }

    void ReadText() {
        Cur = Doc.Par(Doc.StoryParCount[stMain] - 1);
        Pos = kPage;
        Written = DefaultCharFormat;
        Pars.Next();
        ParFormatOfRun();
        Chars.Next();
        CharFormatOfRun();
        CatchUpParagraphRuns();
        CatchUpCharacterRuns();
        SkipSpecialParagraphs();
        WriteChangedFormats();
        while (Pos < FcMac) {
            const uint8_t b = uint8_t(File[Pos]);
            if (b == 9) {
                Special(scTab);
                ++Pos;
            } else if (b == 12) {
                Special(scPageBreak);
                ++Pos;
            } else if (b == 13) {
                Special(scParagraphEnd);
                Cur->Format = ParFormat;
                Cur = &Doc.AppendParagraph(stMain);
                Written = DefaultCharFormat;
                Pos += 2;  // carriage return and line feed
                CatchUpParagraphRuns();
                CatchUpCharacterRuns();
                SkipSpecialParagraphs();
                WriteChangedFormats();
                StepReadingProgress(Pos);
                continue;
            } else if (b >= 32) {
                // Ordinary bytes up to the end of the character run.
                const size_t runEnd = Chars.FcLim > Pos ? std::min<size_t>(Chars.FcLim, FcMac) : FcMac;
                size_t n = size_t(PlainRunLength(File.data() + Pos, runEnd - Pos));
                if (n == 0) n = 1;
                for (size_t i = 0; i < n; ++i) {
                    Cur->Content.AppendByte(uint8_t(File[Pos + i]));
                    Cur->Text.AppendByte(uint8_t(File[Pos + i]));
                }
                Pos += n;
            } else {
                ++Pos;  // line feeds and other control codes
            }
            CatchUpCharacterRuns();
        }
        Cur->Format = ParFormat;
    }

    TDoc& Doc;
    std::string_view File;
    uint32_t FcMac = 0;
    size_t Pos = 0;
    TRunCursor Chars, Pars;
    std::vector<int32_t> Fonts;
    TPar* Cur = nullptr;
    TCharFormat Current = DefaultCharFormat, Written = DefaultCharFormat;
    TParFormat ParFormat = DefaultParFormat;
    uint8_t ParFlags = 0;
};

} // namespace

bool ReadWri(TDoc& doc, TReaderInput& input) {
    if (doc.Flag(dfPreviewNoText)) return true;
    try {
        TWriReader reader(doc, input.Bytes);
        reader.Read();
        return true;
    } catch (const std::exception&) {
        ReportUnreadableFile(input);
        return false;
    }
}
