// The Word writer's document-wide tables: font numbers and the font table,
// style numbers and the style sheet, picture bullets and the list tables.
#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "formats/write/WriterOutput.h"
#include "formats/write/word/WordWriterState.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"
#include "foundation/text/CodePages.h"

namespace word_write {

namespace {

// Built-in style types with a fixed Word number.
int32_t FixedIstd(int32_t type) {
    // Results run from 0 to 12, which is why NumberStyles keeps 13 flags. The result -1 sends a
    // style to the free numbers from 15 up.
    if (type >= 0 && type <= 9) return type;
    if (type == 65) return 10;
    if (type == 38) return 11;
    if (type == 42) return 12;
    return -1;
}

// These must agree with the cases in FixedIstd, which give them 10, 11 and 12 as long as no style
// of the document has taken those numbers.
constexpr int32_t kTypeDefaultFont = 65, kTypeFootnoteRef = 38, kTypeEndnoteRef = 42;

// The length counts the characters without the closing zero.
void PutName(std::string& s, std::u16string_view name) {
    Put16(s, uint32_t(name.size()));
    for (char16_t c : name) Put16(s, c);
    Put16(s, 0);
}

} // namespace

// ---- Fonts ---------------------------------------------------------------------------

void TWordWriter::NumberFonts() {
    FontNumbers.clear();
    FontOrder.clear();
    // Both lists stay empty without a font manager, and WordFont then answers 0 for any font.
    if (!FontManager) return;
    FontNumbers.assign(FontManager->FontTable.size(), -1);
    // Gives a font the next free number once; a font already numbered or outside the table is
    // passed over, so the calls below may overlap.
    auto number = [&](int32_t font) {
        if (font < 0 || size_t(font) >= FontNumbers.size() || FontNumbers[size_t(font)] >= 0) return;
        FontNumbers[size_t(font)] = int32_t(FontOrder.size());
        FontOrder.push_back(font);
    };
    number(FontManager->TimesNewRoman);
    if (FontOrder.empty()) FontOrder.push_back(-1);   // a stand-in keeps Symbol at 1
    number(FontManager->Symbol);
    // Also reached when Symbol had no valid index. The negative entries tell WriteFontTable to use
    // a fixed name instead of asking the font manager.
    if (FontOrder.size() < 2) FontOrder.push_back(-2);
    // The faces SYMBOL fields name are in the table even without text in them.
    std::vector<int32_t> symbolFonts;
    for (const auto& f : Doc.FieldTable) {
        if (!f || f->Kind != fkField || f->Type != FieldTypeSymbol) continue;
        int32_t code = 0;
        std::string face;
        ParseSymbolField(f->Instruction, code, face);
        if (face.empty()) continue;
        const int32_t index = FontManager->FontIndex(face, 1, false);
        if (index >= 0) symbolFonts.push_back(index);
    }
    // The lookups above may have made the font table longer, so the numbers are stretched to match
    // before its fonts are walked.
    FontNumbers.resize(FontManager->FontTable.size(), -1);
    // The remaining fonts are numbered in font-table order, after the two fixed places.
    for (size_t i = 0; i < FontNumbers.size(); ++i)
        if (FontIsUsed(Ctx, int32_t(i)) || std::find(symbolFonts.begin(), symbolFonts.end(), int32_t(i)) != symbolFonts.end())
            number(int32_t(i));
}

// Although const, this can add to both font lists: with five fonts numbered, a new one gets 5 and
// becomes the sixth entry. WriteFontTable must therefore run after whatever asks for font numbers,
// or a number would point past the table. A font outside the table gets 0, the first entry.
int32_t TWordWriter::WordFont(int32_t font) const {
    if (font >= 0 && size_t(font) < FontNumbers.size()) {
        int32_t& n = const_cast<std::vector<int32_t>&>(FontNumbers)[size_t(font)];
        if (n < 0) {
            // A face met only now (a style's or a list's) joins the table.
            n = int32_t(FontOrder.size());
            const_cast<std::vector<int32_t>&>(FontOrder).push_back(font);
        }
        return n;
    }
    return 0;
}

void TWordWriter::WriteFontTable() {
    std::string s;
    // Written as 32 bits, this is the 16-bit count followed by a zero word for no extra data.
    Put32(s, uint32_t(FontOrder.size()));
    for (int32_t font : FontOrder) {
        std::u16string name;
        uint8_t charset = 0;
        if (font == -1) {
            name = u"Times New Roman";
        } else if (font == -2) {
            name = u"Symbol";
            charset = 2;
        } else {
            name = Utf8ToWide(FontManager->FaceNameOf(font));
            charset = uint8_t(FontManager->CharsetOf(font));
        }
        // The entry's size is a byte: longer names are cut.
        if (name.size() > 105) name.resize(105);
        // Counts what follows this byte: 39 fixed bytes, two per character and two for the closing
        // zero. Symbol, with 6 characters, gives 53; the longest name kept, 105, gives 251.
        Put8(s, 41 + 2 * uint32_t(name.size()));
        Put8(s, 0);
        Put16(s, 0);
        Put8(s, charset);
        Put8(s, 0);
        s.append(34, '\0');
        for (char16_t c : name) Put16(s, c);
        Put16(s, 0);
    }
    AddTable(0x112, s);
}

// ---- Styles ----------------------------------------------------------------------------

void TWordWriter::NumberStyles() {
    // The arrays have at least one entry, so a document without styles still has style 0 with the
    // default formats.
    const int count = Doc.Styles ? Doc.Styles->Count() : 0;
    StyleNumbers.assign(size_t(std::max(count, 1)), 0);
    StyleChar.assign(size_t(std::max(count, 1)), DefaultCharFormat);
    StylePar.assign(size_t(std::max(count, 1)), DefaultParFormat);
    std::vector<bool> taken(13, false);
    // Numbers 13 and 14 are never handed out; free numbers start at 15.
    int32_t counter = 15;
    auto numberOf = [&](int32_t type) {
        const int32_t fixed = FixedIstd(type);
        // A second style of a built-in type becomes a style of its own.
        if (fixed >= 0 && !taken[size_t(fixed)]) {
            taken[size_t(fixed)] = true;
            return fixed;
        }
        return counter++;
    };
    if (count == 0) {
        taken[0] = true;
        StylePar[0][paStyle] = 0;
    }
    for (int i = 0; i < count; ++i) {
        TStyle& st = (*Doc.Styles)[i];
        StyleNumbers[size_t(i)] = numberOf(st.BuiltInType);
        // Formats are stored with everything inherited filled in. WriteStyleSheet later takes out
        // what the base style already gives.
        GetEffectiveStyleFormat(st, &StyleChar[size_t(i)], &StylePar[size_t(i)], 0);
        StylePar[size_t(i)][paStyle] = i;
    }
    // Asked for after the document's own styles, which have first claim. If one of those is of the
    // footnote reference type it holds 11, and the added style gets a free number such as 15.
    IstdDefaultFont = numberOf(kTypeDefaultFont);
    IstdFootnoteRef = numberOf(kTypeFootnoteRef);
    IstdEndnoteRef = numberOf(kTypeEndnoteRef);
    int32_t highest = std::max({IstdDefaultFont, IstdFootnoteRef, IstdEndnoteRef});
    for (int32_t n : StyleNumbers) highest = std::max(highest, n);
    // The count covers the highest number in use and is at least 15, so the fixed numbers have a
    // place even when unused.
    StyleCount = std::max(15, highest + 1);
}

// An index outside the table falls back to 0.
int32_t TWordWriter::StyleIstd(int32_t styleIndex) const {
    return styleIndex >= 0 && size_t(styleIndex) < StyleNumbers.size() ? StyleNumbers[size_t(styleIndex)] : 0;
}

// Needs NumberStyles first, for the numbers and the effective formats. Entries follow each other
// by Word number, with nothing but their position to identify them.
void TWordWriter::WriteStyleSheet() {
    std::string s;
    // The 20 is the size in bytes of the ten words after it. The 10 is the size of the fixed part
    // of a description, the five words put before its name below.
    for (uint32_t v : {20u, uint32_t(StyleCount), 10u, 1u, 105u, 15u, 3u, 0u, 0u, 0u, 0u}) Put16(s, v);
    const int count = Doc.Styles ? Doc.Styles->Count() : 0;
    // The descriptions by Word number: the last style of a number wins.
    std::vector<int32_t> byNumber(size_t(StyleCount), -1);
    for (int i = 0; i < std::max(count, 1); ++i) byNumber[size_t(StyleNumbers[size_t(i)])] = i;
    constexpr int32_t kAddedBase = 1000;
    byNumber[size_t(IstdDefaultFont)] = kAddedBase + 0;
    byNumber[size_t(IstdFootnoteRef)] = kAddedBase + 1;
    byNumber[size_t(IstdEndnoteRef)] = kAddedBase + 2;
    // Each property block must start at an even offset within its description.
    auto pad = [](std::string& d) {
        if (d.size() % 2) d.push_back('\0');
    };
    auto upx = [&](std::string& d, const std::string& bytes) {
        pad(d);
        Put16(d, uint32_t(bytes.size()));
        d += bytes;
    };
    for (int32_t number = 0; number < StyleCount; ++number) {
        const int32_t which = byNumber[size_t(number)];
        if (which < 0) {
            // A number without a style still takes a zero length, since leaving it out would shift
            // the numbers of those after it. That is the case for 13 and 14.
            Put16(s, 0);
            continue;
        }
        std::string d;
        if (which >= kAddedBase) {
            // The character styles notes need.
            static const int32_t types[] = {kTypeDefaultFont, kTypeFootnoteRef, kTypeEndnoteRef};
            const int32_t type = types[which - kAddedBase];
            Put16(d, uint32_t(type) | 0x4000);
            // The low four bits mark a character style, the upper twelve name its base. The
            // default font style has none, written as 0xFFF; the two note styles build on it.
            Put16(d, 2 | uint32_t(which == kAddedBase ? 0xFFF : IstdDefaultFont) << 4);
            // One property block follows, and the next style is the style itself.
            Put16(d, 1 | uint32_t(number) << 4);
            Put16(d, 0);
            Put16(d, 0);
            PutName(d, Utf8ToWide(BuiltInStyleName(type)));
            TCharFormat f = which == kAddedBase ? UnsetCharFormat()
                            : which == kAddedBase + 1 ? Doc.FootnoteRefFormat
                                                      : Doc.EndnoteRefFormat;
            f[caCharStyle] = NotSet;
            upx(d, BuildChpx(f));
        } else {
            const TStyle* st = count ? Doc.Styles->Style(which) : nullptr;
            const int32_t type = st ? st->BuiltInType : 0;
            // A style counts as built-in when it holds its type's fixed number, or when its type
            // has none. A second style of type 1, numbered 16 for example, fails both and is
            // written as a user style.
            const bool builtIn = type >= 0 && type <= 90 && FixedIstd(type) == number ? true
                                 : (type >= 0 && type <= 90 && FixedIstd(type) < 0);
            Put16(d, builtIn ? (uint32_t(type) | 0x4000) : 0x0FFE);
            // A base outside the style table is treated as no base.
            const int32_t base = st && st->BasedOn >= 0 && st->BasedOn < count ? st->BasedOn : -1;
            Put16(d, 1 | uint32_t(base >= 0 ? StyleIstd(base) : 0xFFF) << 4);
            const int32_t next = st && st->Next >= 0 && st->Next < count ? StyleIstd(st->Next) : number;
            // Two property blocks follow, paragraph before character, in the order they are added
            // below.
            Put16(d, 2 | uint32_t(next) << 4);
            Put16(d, 0);
            Put16(d, 0);
            PutName(d, Utf8ToWide(st ? st->Name : std::string("Normal")));
            TCharFormat c = StyleChar[size_t(which)];
            TParFormat p = StylePar[size_t(which)];
            TCharFormat baseChar = DefaultCharFormat;
            TParFormat basePar = DefaultParFormat;
            if (base >= 0) {
                baseChar = StyleChar[size_t(base)];
                basePar = StylePar[size_t(base)];
            }
            // Compared with the base's effective formats, or with the defaults when there is no
            // base, so that a style states just its own differences.
            StripCharFormat(c, baseChar);
            StripParFormat(p, basePar);
            if (base < 0) {
                // Readers assume their own defaults under a style of no base.
                for (int a : {int(caFont), int(caSize), int(caLanguage)}) c[a] = StyleChar[size_t(which)][a];
            }
            c[caCharStyle] = NotSet;
            p[paStyle] = which;
            // Taken from the style's own format, not the effective one, so a list that comes from
            // the base is not stated again.
            p[paList] = st ? st->ParFormat[paList] : NotSet;
            if (p[paList] == 0) p[paList] = NotSet;
            if (p[paTabTable] != NotSet && p[paTabTable] == basePar[paTabTable]) p[paTabTable] = NotSet;
            upx(d, BuildPapx(p, true, which));
            upx(d, BuildChpx(c));
            pad(d);
        }
        // The description's length is stored in 16 bits, both here and inside the description.
        if (d.size() > 0xFFFF) throw EWordWrite("style too large");
        Set16(d, 6, uint32_t(d.size()));   // bchUpe: the description's length
        Put16(s, uint32_t(d.size()));
        s += d;
    }
    AddTable(0xA2, s);
}

// ---- Lists -------------------------------------------------------------------------------

void TWordWriter::CollectPictureBullets() {
    // Walks lists and levels in the same order as WriteLists, so a picture's place here equals the
    // index written there.
    PictureBullets.clear();
    BulletLevels.clear();
    for (const auto& [list, number] : Ctx.ExportedLists) {
        (void)number;
        const int levels = list->SingleLevel ? 1 : ListLevelCount;
        for (int i = 0; i < levels; ++i)
            if (list->Levels[i].PictureBullet) {
                PictureBullets.push_back(list->Levels[i].PictureBullet);
                BulletLevels.emplace_back(list, i);
            }
    }
}

void TWordWriter::WriteLists() {
    // With no lists exported, none of the three tables is added.
    if (Ctx.ListCount == 0 || Ctx.ExportedLists.empty()) return;
    std::string s;
    Put16(s, uint32_t(Ctx.ExportedLists.size()));
    for (const auto& [list, number] : Ctx.ExportedLists) {
        // The list's identifier, repeated in the overrides below to tie the two together: list
        // number 1 gives 0x10000. The two formulas must stay the same.
        Put32(s, uint32_t(number) + 0xFFFF);
        Put32(s, 0);
        // One entry for each of nine levels, saying that no paragraph style is linked to it.
        for (int i = 0; i < 9; ++i) Put16(s, 0x0FFF);
        Put8(s, list->SingleLevel ? 1 : 0);
        Put8(s, 0);
    }
    int32_t bulletIndex = 0;
    // The levels of all lists come after all list headers, in the same order, so this needs a
    // second pass.
    for (const auto& [list, number] : Ctx.ExportedLists) {
        (void)number;
        const int levels = list->SingleLevel ? 1 : ListLevelCount;
        for (int i = 0; i < levels; ++i) {
            const TListLevel& level = list->Levels[i];
            TParFormat pf = level.ParFormat;
            // The style and list links do not belong in a level's own properties. The tabs are
            // appended separately below.
            pf[paTabTable] = NotSet;
            pf[paStyle] = NotSet;
            pf[paList] = NotSet;
            pf[paListLevel] = NotSet;
            std::string papx = BuildPapx(pf, false, 0);
            if (level.ParFormat[paTabTable] != NotSet && TabManager)
                if (const TTabTable* t = TabManager->Table(level.ParFormat[paTabTable]); t && t->Count()) {
                    const int n = std::min(t->Count(), 50);
                    Put16(papx, 0xC615);
                    // The size covers two count bytes, two bytes of position and one of
                    // description per tab, so four tabs give 14. The limit of 50 gives 152, which
                    // still fits the byte.
                    Put8(papx, uint32_t(2 + 3 * n));
                    Put8(papx, 0);
                    Put8(papx, uint32_t(n));
                    for (int k = 0; k < n; ++k) Put16(papx, uint32_t(TabPosition((*t)[k])));
                    for (int k = 0; k < n; ++k) {
                        const TTabStopInfo tab = UnpackTabStop((*t)[k]);
                        // The type takes the low three bits and the leader the next three: type 1
                        // with leader 2 gives 17.
                        Put8(papx, uint32_t((tab.Type & 7) | (tab.Leader & 7) << 3));
                    }
                }
            TCharFormat cf = level.CharFormat;
            cf[caCharStyle] = NotSet;
            std::string chpx = BuildChpx(cf);
            const bool picture = level.PictureBullet != nullptr;
            Put16(chpx, 0x6887);
            // A level without a picture writes index 0, and the zero flag after it tells readers
            // not to use it.
            Put32(chpx, uint32_t(picture ? bulletIndex : 0));
            Put16(chpx, 0x4888);
            Put16(chpx, picture ? 1 : 0);
            if (picture) ++bulletIndex;
            // Both sizes are stored in a single byte below, so a larger block has to stop the
            // save.
            if (papx.size() > 255 || chpx.size() > 255) throw EWordWrite("list level too large");
            Put32(s, uint32_t(level.StartAt));
            Put8(s, uint32_t(level.NumberFormat));
            Put8(s, uint32_t((level.Justification & 3) | (level.Legal ? 4 : 0) | (level.NoRestart ? 8 : 0)));
            std::string numbers = BuildLevelNumbers(level.LevelText);
            // The field is exactly nine bytes; unused places are zero.
            numbers.resize(9, '\0');
            s += numbers;
            Put8(s, level.Follow);
            Put32(s, 0);
            Put32(s, 0);
            Put8(s, uint32_t(chpx.size()));
            Put8(s, uint32_t(papx.size()));
            Put8(s, 0);
            Put8(s, 0);
            // The paragraph properties come first, although the sizes above name the character
            // properties first.
            s += papx;
            s += chpx;
            std::u16string text = level.LevelText;
            if (text.size() > 255) text.resize(255);
            Put16(s, uint32_t(text.size()));
            for (char16_t c : text) Put16(s, c);
        }
    }
    AddTable(0x2E2, s);

    std::string lfo;
    Put32(lfo, uint32_t(Ctx.ExportedLists.size()));
    for (const auto& [list, number] : Ctx.ExportedLists) {
        (void)list;
        Put32(lfo, uint32_t(number) + 0xFFFF);
        // An override takes 16 bytes: the identifier and 12 zero bytes, as no level is overridden.
        lfo.append(12, '\0');
    }
    // The overrides are followed by one data record per list, here without content.
    for (size_t i = 0; i < Ctx.ExportedLists.size(); ++i) Put32(lfo, 0xFFFFFFFF);
    AddTable(0x2EA, lfo);

    std::string names;
    Put16(names, 0xFFFF);
    Put16(names, uint32_t(Ctx.ExportedLists.size()));
    Put16(names, 0);
    // The table must have as many names as there are lists, so each list gets an empty one.
    for (size_t i = 0; i < Ctx.ExportedLists.size(); ++i) Put16(names, 0);
    AddTable(0x372, names);
}

} // namespace word_write
