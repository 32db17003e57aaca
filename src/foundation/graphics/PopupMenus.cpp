#include "foundation/graphics/PopupMenus.h"

#include <cstdint>
#include <map>

#include "foundation/text/FileUtils.h"

namespace {

// Builds the resource form: a caption length byte, the caption, the command
// id (32-bit little-endian); 254 opens the submenu of the item before, 255
// closes it.
class TMenuWriter {
public:
    TMenuWriter& Item(std::string_view caption, int32_t id = 0) {
        bytes_ += char(uint8_t(caption.size()));
        bytes_ += caption;
        for (int i = 0; i < 4; ++i) bytes_ += char(uint8_t(uint32_t(id) >> (8 * i)));
        return *this;
    }
    TMenuWriter& Separator(int32_t id = 0) { return Item("-", id); }
    TMenuWriter& Open() {
        bytes_ += char(254);
        return *this;
    }
    TMenuWriter& Close() {
        bytes_ += char(255);
        return *this;
    }
    std::string Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

std::map<std::string, std::string, std::less<>> BuildPopups() {
    std::map<std::string, std::string, std::less<>> m;
    m["CLIPBRD"] = TMenuWriter()
                       .Item("C&ut", 3420)
                       .Item("&Copy", 3340)
                       .Item("&Paste", 3360)
                       .Item("Paste As &Environment", 3380)
                       .Item("&Delete", 3200)
                       .Separator()
                       .Item("Append to Rarevi &Vize", 3440)
                       .Item("&Add to Clip Library...", 5250)
                       .Item("&Save Selection As...", 3680)
                       .Bytes();
    m["TXTFMT"] = TMenuWriter()
                      .Item("Sect&ion Break", 150310)
                      .Open()
                      .Item("&Continuous", 15650)
                      .Item("&Next Page", 15651)
                      .Item("&Even Page", 15652)
                      .Item("&Odd Page", 15653)
                      .Close()
                      .Separator()
                      .Item("&Font...", 12000)
                      .Item("Para&graph...", 9000)
                      .Item("&List...", 9315)
                      .Separator(150330)
                      .Item("&Thesaurus...", 880)
                      .Bytes();
    m["OBJ"] = TMenuWriter()
                   .Item("&Picture", 150200)
                   .Open()
                   .Item("&Format...", 15000)
                   .Item("&Save As...", 3700)
                   .Item("&Reduce Quality", 150205)
                   .Open()
                   .Item("256 colors", 15057)
                   .Item("128 colors", 15056)
                   .Item("64 colors", 15055)
                   .Item("32 colors", 15054)
                   .Item("16 colors", 15053)
                   .Item("8 colors", 15052)
                   .Item("4 colors", 15051)
                   .Item("2 colors", 15050)
                   .Close()
                   .Close()
                   .Bytes();
    // The first items of the next parts name their submenus; the window
    // gives them the caption of what was clicked.
    m["FIELD"] = TMenuWriter()
                     .Item("Fiel&d", 150220)
                     .Open()
                     .Item("&Update", 4900)
                     .Item("&Modify Properties", 4930)
                     .Item("&Select", 4910)
                     .Item("&Copy", 4915)
                     .Item("Convert To &Text", 4920)
                     .Item("&Delete", 4925)
                     .Close()
                     .Bytes();
    m["HLINK"] = TMenuWriter()
                     .Item("&Hyperlink", 150222)
                     .Open()
                     .Item("&Edit...", 4541)
                     .Item("&Open", 4545)
                     .Item("&Select", 4550)
                     .Item("&Copy", 4555)
                     .Item("De&activate", 4560)
                     .Item("Convert To &URL", 4561)
                     .Item("&Delete", 4565)
                     .Close()
                     .Bytes();
    m["TOC"] = TMenuWriter()
                   .Item("Tab&le Of Contents")
                   .Open()
                   .Item("&Update Entire Table", 4620)
                   .Item("Update Page &Numbers Only", 4630)
                   .Item("&Modify Properties...", 4600)
                   .Separator()
                   .Item("&Select", 4640)
                   .Item("&Copy", 4645)
                   .Item("Convert To &Text", 4650)
                   .Item("&Delete", 4655)
                   .Close()
                   .Bytes();
    m["NOTEREF"] = TMenuWriter()
                       .Item("&Note Reference", 150224)
                       .Open()
                       .Item("Go to &Footnote", 5055)
                       .Item("Go to &Endnote", 5056)
                       .Item("Note &Options...", 5050)
                       .Item("Convert to E&ndnote", 5057)
                       .Item("Convert to Foo&tnote", 5058)
                       .Item("&Swap Footnotes and Endnotes", 5059)
                       .Close()
                       .Bytes();
    m["NOTE"] = TMenuWriter()
                    .Item("&Note", 150225)
                    .Open()
                    .Item("Go to &Footnote Reference", 5060)
                    .Item("Go to &Endnote Reference", 5061)
                    .Item("Note &Options...", 5050)
                    .Item("Convert to E&ndnote", 5057)
                    .Item("Convert to Foo&tnote", 5058)
                    .Item("&Swap Footnotes and Endnotes", 5059)
                    .Item("&Delete", 5062)
                    .Close()
                    .Bytes();
    m["LIST"] = TMenuWriter()
                    .Item("L&ist", 150210)
                    .Open()
                    .Item("Select &Whole List", 9360)
                    .Item("Select List &Level", 9361)
                    .Item("Convert to &Manual List", 9380)
                    .Separator()
                    .Item("&Start New List", 9350)
                    .Item("&Resume Previous List", 9351)
                    .Separator(150215)
                    .Item("&Promote List Item", 9340)
                    .Item("&Demote List Item", 9341)
                    .Close()
                    .Bytes();
    // The spelling part: 812 marks where the suggestions go, 818 where the
    // AutoCorrect targets go and 820 where the languages go.
    const auto options = [](TMenuWriter& w) -> TMenuWriter& {
        return w.Item("Spellcheck &Options")
            .Open()
            .Item("Spellcheck As-You-&Type", 825)
            .Item("&Underline Misspellings", 828)
            .Separator()
            .Item("&More Options...", 831)
            .Close();
    };
    // The thesaurus closes the menus of a single word.
    const auto thesaurus = [](TMenuWriter& w) -> TMenuWriter& {
        return w.Separator(150330).Item("&Thesaurus...", 880);
    };
    const auto language = [](TMenuWriter& w) -> TMenuWriter& {
        return w.Item("&Language").Open().Separator(820).Item("&More...", 12440).Close();
    };
    {
        TMenuWriter w;
        w.Separator(812).Item("&Ignore All", 813).Item("Clear I&gnored Words", 814).Item("&Add to Dictionary", 816)
            .Item("&Edit Dictionary", 817).Separator()
            .Item("Add to AutoCo&rrect").Open().Separator(818).Item("&More...", 819).Close();
        language(w).Item("Spellc&heck Dialog...", 822);
        m["MSPLTWRD"] = thesaurus(options(w)).Bytes();
    }
    {
        TMenuWriter w;
        w.Item("(no spelling suggestions)", 810).Separator().Item("&Ignore All", 813)
            .Item("Clear I&gnored Words", 814).Item("&Add to Dictionary", 816).Item("&Edit Dictionary", 817)
            .Separator().Item("Add to AutoCo&rrect...", 819);
        language(w).Item("Spellc&heck Dialog...", 822);
        m["MSPLTWRD_NOSUGG"] = thesaurus(options(w)).Bytes();
    }
    {
        // A word whose language has no spellchecker: only another language helps.
        TMenuWriter w;
        w.Item("< no spellchecker for %s >", 811).Separator();
        m["NOSPELLCHECKER"] = thesaurus(options(language(w))).Bytes();
    }
    {
        TMenuWriter w;
        w.Item("Delete Dou&bled Word", 840).Item("&Ignore All", 813).Item("Clear I&gnored Words", 814)
            .Item("&Add Double to Dictionary", 816).Item("&Edit Dictionary", 817).Separator()
            .Item("Spellc&heck Dialog...", 822);
        m["DBLDWRD"] = options(w).Bytes();
    }
    return m;
}

} // namespace

std::string_view PopupMenuResourceBytes(std::string_view name) {
    static const auto popups = BuildPopups();
    const auto it = popups.find(name);
    return it == popups.end() ? std::string_view() : std::string_view(it->second);
}

std::string NoSpellcheckerCaption(const std::string& languageName) {
    return "< no spellchecker for " + EscapeMenuCaption(languageName) + " >";
}
