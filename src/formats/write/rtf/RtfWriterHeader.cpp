// The RTF writer's entry and document header: font, colour and list
// tables, the stylesheet, the information group and document settings.
#include <algorithm>
#include <cctype>
#include <exception>
#include <iterator>

#include "document/model/AutoList.h"
#include "document/model/DocObjects.h"
#include "foundation/Managers.h"
#include "foundation/storage/Options.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"
#include "formats/write/WriterOutput.h"
#include "formats/DocFormatTable.h"
#include "formats/write/rtf/RtfWriter.h"
#include "formats/write/rtf/RtfWriterState.h"
#include "platform/text/CodePages.h"

namespace {

constexpr int32_t kAutoColor = int32_t(0xFF000000u);


const char* FormatShortName(int32_t format) {
    const TDocFormatRow* row = FindDocFormat(format);
    return row ? row->ShortName : "RTF";
}

std::string Utf8ToAnsi(const std::string& utf8) { return WideToCodePage(Utf8ToWide(utf8), UserAnsiCodePage()); }

}  // namespace

int32_t TRtfWriter::ColorIndex(int32_t color) const {
    if (color == kAutoColor || color == NotSet) return 0;
    const auto& colors = Ctx.UsedColors;
    const auto it = std::find(colors.begin(), colors.end(), uint32_t(color));
    return it == colors.end() ? 0 : int32_t(it - colors.begin());
}

void TRtfWriter::FontTable() {
    Raw("{");
    Word(rwFonttbl);
    // Names always go hex-escaped: raw high bytes in the table would be
    // read in whatever code page the reader assumes before the table ends.
    const bool compact = Compact;
    Compact = false;
    const size_t count = FontManager ? FontManager->FontTable.size() : 0;
    for (size_t i = 0; i < count; ++i) {
        if (!FontIsUsed(Ctx, int32_t(i))) continue;
        const TRegFont* entry = FontManager->Entry(int32_t(i));
        if (!entry) continue;
        int32_t charset = entry->Charset & 0xFF;
        if (charset == 1 && entry->Installed && entry->Family >= 0 &&
            size_t(entry->Family) < FontManager->Families.size()) {
            // Readers need a real set, not "default". The document keeps the
            // bytes of such a font as code page 1252 text whatever the first
            // set the installed family lists, so the file says ANSI (symbol
            // for a symbol face): the family's set would turn the bytes of a
            // symbol face listed as Greek first into Greek letters.
            const int32_t familyCharset = FontManager->Families[size_t(entry->Family)].Charset & 0xFF;
            charset = familyCharset == platform::kCharsetSymbol ? familyCharset : platform::kCharsetAnsi;
        }
        OpenGroup();
        Number(rwF, int32_t(i));
        // the kind a document gave the face, so that a reader without it
        // falls back to a face of the same kind
        if (const uint8_t kind = entry->PitchAndFamily) {
            static constexpr int32_t kFamilyWords[] = {rwFnil, rwFroman, rwFswiss, rwFmodern, rwFscript, rwFdecor};
            const uint8_t family = uint8_t(kind >> 4);
            if (family < std::size(kFamilyWords)) Word(kFamilyWords[family]);
            if ((kind & 3) == 1 || (kind & 3) == 2) Number(rwFprq, kind & 3);
        }
        Number(rwFcharset, charset);
        RawByte(' ');
        Text(entry->GetFaceName(FontManager->Families));
        Raw(";}");
    }
    Compact = compact;
    CloseGroup();
}

void TRtfWriter::ColorTable() {
    Raw("{");
    Word(rwColortbl);
    RawByte(';');
    for (size_t i = 1; i < Ctx.UsedColors.size(); ++i) {
        const uint32_t c = Ctx.UsedColors[i];
        Number(rwRed, int32_t(c & 0xFF));
        Number(rwGreen, int32_t(c >> 8 & 0xFF));
        Number(rwBlue, int32_t(c >> 16 & 0xFF));
        RawByte(';');
    }
    CloseGroup();
}

void TRtfWriter::Stylesheet() {
    InStylesheet = true;
    Raw("{");
    Word(rwStylesheet);
    TStyleList* styles = Doc.Styles.get();
    StyleCount = styles ? styles->Count() : 0;
    for (int i = 0; i < StyleCount; ++i) {
        TStyle& style = (*styles)[i];
        OpenGroup();
        if (i > 0) Number(rwS, i);
        if (style.HotKey != 0) {
            // The key in the low byte, Shift 1, Alt 2 and Ctrl 4 above it.
            const int32_t key = style.HotKey & 0xFF;
            const int32_t mods = style.HotKey >> 8 & 0xFF;
            StarGroup(rwKeycode);
            RawByte(' ');
            if (mods & 1) Word(rwShift);
            if (mods & 4) Word(rwCtrl);
            if (mods & 2) Word(rwAlt);
            RawByte(' ');
            if (key >= 0x70 && key <= 0x87) {
                Number(rwFn, key - 111);
            } else {
                const char c = char(key & 0xFF);
                Text(std::string_view(&c, 1));
            }
            CloseGroup();
        }
        if (style.BasedOn >= 0 && style.BasedOn < StyleCount && style.BasedOn != i) Number(rwSbasedon, style.BasedOn);
        Number(rwSnext, style.Next >= 0 && style.Next < StyleCount ? style.Next : i);

        TCharFormat cf;
        TParFormat pf;
        GetEffectiveStyleFormat(style, &cf, &pf, 0);
        StripCharFormat(cf, DefaultCharFormat);
        StripParFormat(pf, DefaultParFormat);
        if (pf[paOutlineLevel] == 9 || style.IsHeading()) pf[paOutlineLevel] = NotSet;
        pf[paStyle] = NotSet;
        for (int a = 0; a < CharAttributeCount; ++a)
            if (cf[a] != NotSet) CharAttribute(a, cf[a]);
        TParFormat from = DefaultParFormat;
        TParFormat to = DefaultParFormat;
        for (int a = 0; a < ParAttributeCount; ++a)
            if (pf[a] != NotSet) to[a] = pf[a];
        ParDiff(to, from);

        // The style's own attributes, so that a reader keeps what it sets
        // apart from what it inherits.
        StarGroup(rwStloverrides);
        for (int a = 0; a < CharAttributeCount; ++a)
            if (style.CharFormat[a] != NotSet && a != caCharStyle) CharAttribute(a, style.CharFormat[a]);
        TParFormat own = DefaultParFormat;
        TParFormat ownBase = DefaultParFormat;
        for (int a = 0; a < ParAttributeCount; ++a) {
            if (style.ParFormat[a] == NotSet || a == paStyle) continue;
            own[a] = style.ParFormat[a];
            if (own[a] == ownBase[a]) ownBase[a] = own[a] == 0 ? 1 : 0;  // said even when it equals the default
        }
        ParDiff(own, ownBase);
        Raw("} ");

        std::string name = style.Name;
        if (style.UsesLowerCaseName())
            for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        Text(Utf8ToAnsi(name));
        Raw(";}");
    }
    const std::string n = std::to_string(StyleCount);
    Raw("{\\*\\cs" + n + "\\additive Default Paragraph Font;}");
    const struct {
        const TCharFormat* Format;
        const char* Name;
    } refs[] = {{&Doc.FootnoteRefFormat, "Footnote Reference"}, {&Doc.EndnoteRefFormat, "Endnote Reference"}};
    for (int k = 0; k < 2; ++k) {
        Raw("{\\*\\cs" + std::to_string(StyleCount + 1 + k) + "\\additive\\sbasedon" + n);
        for (int a = 0; a < CharAttributeCount; ++a) {
            const int32_t v = (*refs[k].Format)[a];
            if (v != NotSet && a != caCharStyle) CharAttribute(a, v);
        }
        RawByte(' ');
        Raw(refs[k].Name);
        Raw(";}");
    }
    CloseGroup();
    InStylesheet = false;
}

void TRtfWriter::ListTables() {
    InListTable = true;
    StarGroup(rwListtable);
    // Picture bullets first: a level names its picture by its place here.
    std::vector<const TDocPicture*> bullets;
    for (const auto& entry : Ctx.ExportedLists) {
        const int levels = entry.first->SingleLevel ? 1 : ListLevelCount;
        for (int l = 0; l < levels; ++l)
            if (entry.first->Levels[l].PictureBullet) bullets.push_back(entry.first->Levels[l].PictureBullet);
    }
    if (!bullets.empty()) {
        StarGroup(rwListpicture);
        const bool png = PngPictures;
        PngPictures = true;
        for (const TDocPicture* bullet : bullets) {
            StarGroup(rwShppict);
            PictureObject(const_cast<TDocPicture*>(bullet));
            CloseGroup();
        }
        PngPictures = png;
        CloseGroup();
    }
    int32_t bulletIndex = 0;
    for (const auto& [list, number] : Ctx.ExportedLists) {
        OpenGroup();
        Word(rwList);
        if (list->SingleLevel) Word(rwListsimple);
        const int levels = list->SingleLevel ? 1 : ListLevelCount;
        for (int l = 0; l < levels; ++l) {
            const TListLevel& level = list->Levels[l];
            OpenGroup();
            Word(rwListlevel);
            Number(rwLevelstartat, level.StartAt);
            Number(rwLevelnfc, level.NumberFormat);
            if (level.PictureBullet) Number(rwLevelpicture, bulletIndex++);
            Number(rwLeveljc, level.Justification);
            // Level texts never go raw: their length byte and placeholders are
            // control codes.
            Raw("{");
            Word(rwLeveltext);
            RawByte(' ');
            const uint8_t len = uint8_t(std::min<size_t>(level.LevelText.size(), 255));
            HighRun(&len, 1, true);
            for (size_t k = 0; k < len; ++k) {
                const char16_t c = level.LevelText[k];
                if (c < 32) {
                    const uint8_t b = uint8_t(c);
                    HighRun(&b, 1, true);
                } else if (c < 128) {
                    if (c == '\\' || c == '{' || c == '}') Out.push_back('\\');
                    RawByte(char(c));
                } else {
                    Number(rwU, int32_t(int16_t(c)));
                    Raw(" ?");
                }
            }
            Raw(";}{");
            Word(rwLevelnumbers);
            RawByte(' ');
            const std::string numbers = BuildLevelNumbers(level.LevelText);
            for (char c : numbers) {
                const uint8_t b = uint8_t(c);
                HighRun(&b, 1, true);
            }
            Raw(";}");
            Number(rwLevelfollow, level.Follow);
            if (level.NoRestart) Word(rwLevelnorestart);
            if (level.Legal) Word(rwLevellegal);
            for (int a = 0; a < CharAttributeCount; ++a)
                if (level.CharFormat[a] != NotSet && a != caCharStyle) CharAttribute(a, level.CharFormat[a]);
            TParFormat pf = level.ParFormat;
            FillParFormat(pf, DefaultParFormat);
            ParDiff(pf, DefaultParFormat);
            CloseGroup();
        }
        Number(rwListid, number + 65535);
        CloseGroup();
    }
    Raw("}{\\*");
    Word(rwListoverridetable);
    for (const auto& entry : Ctx.ExportedLists) {
        const int32_t number = entry.second;
        OpenGroup();
        Word(rwListoverride);
        Number(rwListid, number + 65535);
        Number(rwListoverridecount, 0);
        Number(rwLs, number);
        CloseGroup();
    }
    CloseGroup();
    InListTable = false;
}

void TRtfWriter::InfoGroup() {
    Raw("{\\*");
    Word(rwGenerator);
    Raw(" Velmoria Word Processor 1.6.6.1;}{");
    Word(rwInfo);
    const bool safeCopy = Doc.Flag(dfWritingSafeCopy) != 0;
    if (safeCopy) {
        StarGroup(rwAutosavedorigname);
        RawByte(' ');
        Text(Utf8ToAnsi(Ctx.OrigName));
        CloseGroup();
        StarGroup(rwAutosavedorigfmt);
        RawByte(' ');
        Raw(FormatShortName(Doc.Format));
        CloseGroup();
    }
    const TDocProps& p = Doc.DocProps;
    if (p.LastAuthor != p.Author) InfoText(rwOperator, p.LastAuthor);
    auto date = [this](int32_t word, double value) {
        const TRtfDateParts d = RtfDateParts(value);
        OpenGroup();
        Word(word);
        Number(rwYr, d.Year);
        Number(rwMo, d.Month);
        Number(rwDy, d.Day);
        Number(rwHr, d.Hour);
        Number(rwMin, d.Minute);
        Number(rwSec, d.Second);
        CloseGroup();
    };
    if (p.Created != 0) date(rwCreatim, p.Created);
    if (p.Revised != 0 && p.Revised != p.Created) date(rwRevtim, p.Revised);
    if (p.Printed != 0) date(rwPrintim, p.Printed);
    InfoText(rwTitle, p.Title);
    InfoText(rwSubject, p.Subject);
    InfoText(rwAuthor, p.Author);
    InfoText(rwKeywords, p.Keywords);
    InfoText(rwDoccomm, p.Comments);
    if (safeCopy && Doc.Flag(dfRareviVize)) Word(rwClivize);
    if (safeCopy || Doc.Flag(dfRareviVize) || (Options.LoadSave.SaveCaretPos && !(Ctx.Flags & sfCopy))) {
        if (Doc.Caret.Par > 0) Number(rwDskparnr, Doc.Caret.Par);
        if (Doc.Caret.Offset > 0) Number(rwDskcharnr, Doc.Caret.Offset);
    }
    CloseGroup();
}

void TRtfWriter::DocSettings() {
    const int32_t zoom = Doc.PrintPreview ? Doc.SavedZoom.Zoom : Doc.Zoom;
    const int32_t mode = Doc.PrintPreview ? Doc.SavedZoom.ZoomMode : Doc.ZoomMode;
    if (zoom != 100) Number(rwViewscale, zoom);
    if (mode == 1) Number(rwViewzk, 2);
    else if (mode == 2) Number(rwViewzk, 3);
    else if (mode == 3 || mode == 4) Number(rwViewzk, 1);
    if (Doc.DefaultTabWidth != 720) Number(rwDeftab, Doc.DefaultTabWidth);
    Word(rwHtmautsp);
    Word(rwUseltbaln);
    const TSection* first = Doc.Sections.empty() ? nullptr : Doc.Sections.front().get();
    if (first) {
        const TNoteOptions& f = first->FootnoteOptions;
        if (f.Position == 1) Word(rwFtnbj);
        else if (f.Position == 2) Word(rwFtntj);
        static const int32_t ftnNum[] = {rwFtnnar, rwFtnnruc, rwFtnnrlc, rwFtnnauc, rwFtnnalc};
        if (f.NumberFormat >= 0 && f.NumberFormat <= 4) Word(ftnNum[f.NumberFormat]);
        else if (f.NumberFormat == 9) Word(rwFtnnchi);
        if (f.StartAt != 1) Number(rwFtnstart, f.StartAt);
        if (f.Restart == 1) Word(rwFtnrestart);
        else if (f.Restart == 2) Word(rwFtnrstpg);
    }
    if (Doc.AutoHyphenate) Number(rwHyphauto, 1);
    if (!Doc.HyphenateCaps) Number(rwHyphcaps, 0);
    if (Doc.HyphenationZone != 360) Number(rwHyphhotz, Doc.HyphenationZone);
    if (Doc.ConsecutiveHyphenLimit != 0) Number(rwHyphconsec, Doc.ConsecutiveHyphenLimit);
    if (first) {
        const TNoteOptions& e = first->EndnoteOptions;
        if (e.Position == 0) Word(rwAendnotes);
        else if (e.Position == 3) Word(rwAenddoc);
        static const int32_t aftnNum[] = {rwAftnnar, rwAftnnruc, rwAftnnrlc, rwAftnnauc, rwAftnnalc};
        if (e.NumberFormat >= 0 && e.NumberFormat <= 4) Word(aftnNum[e.NumberFormat]);
        else if (e.NumberFormat == 9) Word(rwAftnnchi);
        if (e.StartAt != 1) Number(rwAftnstart, e.StartAt);
        if (e.Restart == 1) Word(rwAftnrestart);
    }
}

void TRtfWriter::Run() {
    const bool settingsValue = Doc.Flag(dfStoringSettingsValue) != 0;
    const bool superCompact = Options.LoadSave.SuperCmpctSave;
    const bool safeCopy = Doc.Flag(dfWritingSafeCopy) != 0;
    Compact = settingsValue ||
              (!Ctx.ToMemory && (superCompact || Ctx.Format == dfmtEncrypted || safeCopy) && !Ctx.HasDbcsFont);
    PngPictures = superCompact || settingsValue || Ctx.Format == dfmtEncrypted || safeCopy;

    RawByte('{');
    Raw("\\rtf1\\ansi");
    NeedsDelimiter = true;
    Number(rwDeflang, DefaultCharFormat[caLanguage]);
    if (Doc.SecondLanguage != 0) Number(rwDeflangcoding, Doc.SecondLanguage);
    FontTable();
    ColorTable();
    Stylesheet();
    ListTables();
    InfoGroup();
    DocSettings();
    Body();
    RawByte('}');
    Flush();
}

uint8_t WriteRtf(TSaveContext& ctx) {
    if (!ctx.Doc) return srFailed;
    try {
        TRtfWriter writer(ctx);
        writer.Run();
        if (!ctx.ToMemory) FlushOutput(ctx);
        return srSaved;
    } catch (const ESaveAborted&) {
        return srFailed;
    } catch (const std::bad_alloc&) {
        return srFailed;
    }
}

void RegisterRtfWriter() {
    if (!HasDocWriter(wsRtf)) SetDocWriter(wsRtf, &WriteRtf);
}

bool WriteRtfToString(TDoc& doc, const TFragment& range, std::string& out) {
    TMemory target;
    TSaveContext ctx;
    ctx.Doc = &doc;
    ctx.ToMemory = 1;
    ctx.Range = range;
    ctx.Target = &target;
    ctx.Format = dfmtRtf;
    ctx.Flags = sfCopy;
    MarkUsedResources(ctx);
    const uint8_t result = WriteRtf(ctx);
    out.assign(reinterpret_cast<const char*>(target.Data), size_t(target.Size));
    return result == srSaved;
}

bool WriteRtfSettingsValue(TDoc& doc, std::string& out) {
    const int32_t last = doc.StoryParCount[stMain] - 1;
    if (last < 0) return false;
    TFragment whole{};
    MakeFragment(0, 0, last, doc.Par(last)->Text.Size, whole);
    doc.PushFlag(dfStoringSettingsValue);
    const bool ok = WriteRtfToString(doc, whole, out);
    doc.PopFlags(1);
    return ok;
}
