// The OpenDocument reader's lists, notes, fields and links: list styles
// into list definitions, list items into list paragraphs, notes into their
// stories, field elements into field instructions, links and bookmarks into
// HYPERLINK and bookmark fields, and the repair of table-of-contents links
// and chapter fields once the body is read.
#include <algorithm>
#include <map>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "foundation/graphics/pictures/PictureRegistry.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"
#include "formats/read/odt/OdtReader.h"
#include "formats/read/odt/OdtReaderState.h"

namespace {

// Narrows UTF-16 text to the user's ANSI code page, the form in which field instructions and
// bookmark names are built below. Names have to pass through the same conversion on every path, or
// a link's location would not compare equal to an entry in BookmarkNames.
std::string Ansi(std::u16string_view s) { return WideToCodePage(s, UserAnsiCodePage()); }

// An unreadable length comes back as 0, the same as a real zero, so callers that must tell a
// missing length apart test for the attribute first. The clamp keeps later additions of indents
// within range.
int32_t Twips(std::u16string_view v) {
    int32_t t;
    if (!OdfLengthToTwips(v, t)) return 0;
    return std::clamp(t, -kOdtMaxTwips, kOdtMaxTwips);
}

// The letter of a number format: 1 "a", 2 "A", 3 "i", 4 "I", else 0.
int32_t NumFormatCode(std::u16string_view v) {
    // Only the first character counts. An empty format and one such as "1" both give 0, so a
    // caller to whom "no number at all" matters checks for emptiness before calling.
    if (v.empty()) return 0;
    switch (v[0]) {
    case u'a': return 1;
    case u'A': return 2;
    case u'i': return 3;
    case u'I': return 4;
    default: return 0;
    }
}

// Sets the reader up to read a side story, such as a note, in the middle of a body paragraph, and
// puts it back on destruction. While it lives, paragraphs collect in Pars; whoever opens it must
// move Pars out before the scope ends. Position, list, format and deferral state are all saved
// here, so a new piece of walk state that a side story can change needs a place here too.
struct TOpenScope {
    TOdtReader& R;
    std::vector<std::unique_ptr<TPar>> Pars;
    TPar* SavedCurPar;
    std::vector<std::unique_ptr<TPar>>* SavedList;
    bool SavedInParagraph;
    int SavedStory;
    TCharFormat SavedCur, SavedLast, SavedBase;
    TAutoList* SavedCurList;
    int32_t SavedListLevel;
    bool SavedItemPending, SavedInListHeader;
    const TParFormat* SavedStyleOwn;
    std::vector<const TXML*> SavedDeferred;
    bool SavedRunning;

    TOpenScope(TOdtReader& r, int story)
        : R(r), SavedCurPar(r.Fields.CurPar), SavedList(r.List), SavedInParagraph(r.InParagraph), SavedStory(r.Story),
          SavedCur(r.CurFormat), SavedLast(r.LastFormat), SavedBase(r.ParBaseFormat), SavedCurList(r.CurList),
          SavedListLevel(r.ListLevel), SavedItemPending(r.ItemPending), SavedInListHeader(r.InListHeader),
          SavedStyleOwn(r.ParStyleOwn), SavedDeferred(std::move(r.Deferred)), SavedRunning(r.DeferredRunning) {
        // A moved-from vector is left in an unspecified state, so it is cleared explicitly before
        // the side story starts deferring elements of its own.
        r.Deferred.clear();
        r.DeferredRunning = false;
        r.Story = story;
        r.List = &Pars;
        // List has to point at Pars before this call, so that the first paragraph lands in this
        // story and not in the one being interrupted. It also means Pars.back() is valid from the
        // start.
        r.Fields.CurPar = &r.NewParagraph();
        r.InParagraph = false;
        // The side story starts outside any list: level -1 makes its first list element an
        // outermost one, even when the reference to it stands inside a list item of the body.
        r.CurList = nullptr;
        r.ListLevel = -1;
        r.ItemPending = r.InListHeader = false;
    }
    ~TOpenScope() {
        R.Deferred = std::move(SavedDeferred);
        R.DeferredRunning = SavedRunning;
        R.List = SavedList;
        R.Fields.CurPar = SavedCurPar;
        R.InParagraph = SavedInParagraph;
        R.Story = SavedStory;
        R.CurFormat = SavedCur;
        R.LastFormat = SavedLast;
        R.ParBaseFormat = SavedBase;
        R.CurList = SavedCurList;
        R.ListLevel = SavedListLevel;
        R.ItemPending = SavedItemPending;
        R.InListHeader = SavedInListHeader;
        R.ParStyleOwn = SavedStyleOwn;
    }
};

} // namespace

// ---- List styles ------------------------------------------------------------

void TOdtReader::ReadLevelStyles(const TXML& listStyle, TAutoList& list, bool outlineOnly) {
    // Fills the levels of `list` from the children of a list style or, with outlineOnly, of the
    // outline style. Levels the style leaves out keep what `list` already held. The order within a
    // level matters: character style first, then label, then the level's own text properties, then
    // its positions.
    for (const auto& e : listStyle) {
        const std::string_view t = e->Tag;
        const bool bullet = t == "text:list-level-style-bullet", number = t == "text:list-level-style-number";
        const bool image = t == "text:list-level-style-image", outline = t == "text:outline-level-style";
        if (outlineOnly ? !outline : !(bullet || number || image)) continue;
        const int32_t levelNumber = OdfInteger(e->Attr("text:level"), 1);
        // Levels count from 1 in the file and from 0 in the model; one outside 1 to 9 is skipped,
        // as it would index past Levels.
        if (levelNumber < 1 || levelNumber > 9) continue;
        const int32_t index = levelNumber - 1;
        TListLevel& level = list.Levels[index];
        std::u16string v;
        if (e->GetAttr("text:style-name", v)) {
            // An automatic style is preferred to a common one of the same name. With neither found
            // the level keeps its formats.
            const TOdfStyle* s = FindStyle(AutoTextStyles, true, v);
            if (!s) s = FindStyle(TextStyles, false, v);
            if (s) {
                level.CharFormat = s->Own;
                level.ParFormat = s->OwnPar;
                if (level.CharFormat[caColor] != NotSet && level.CharFormat[caHighlight] != NotSet)
                    level.CharFormat[caColor] = NotSet;
            }
        }
        if (bullet) {
            if (e->GetAttr("text:bullet-char", v)) level.LevelText = v;
            level.NumberFormat = 23;
        } else if (image) {
            // The label character is set before the picture is tried, so a level whose picture is
            // missing, unreadable or past the object limit still shows a bullet.
            level.LevelText = u"\uF0B7";
            level.NumberFormat = 23;
            const std::string part = ResolvePartName("", WideToUtf8(e->Attr("xlink:href")));
            std::string bytes, error;
            TLoadedPicture loaded;
            if (!part.empty() && Doc.Objects.size() < kOdtMaxObjects && Package->Read(part, bytes) &&
                LoadPicture(bytes, TPictureType::Unknown, loaded, error) != TPictureLoadResult::Failed) {
                if (std::unique_ptr<TDocPicture> picture = CreatePicture(&Doc, std::move(loaded))) {
                    const int32_t height = Doc.TwipsToBasePixels(picture->Height);
                    // Takes the smallest even size whose 85 per cent gives a font height that
                    // reaches the picture's: size 20 is tested as 17, size 22 as 18. If none up to
                    // 4000 reaches it, the size stays as it was.
                    for (int32_t s = 4; s <= 4000; s += 2)
                        if (Doc.FontHeightForSize(s * 85 / 100) >= height) {
                            level.CharFormat[caSize] = s;
                            break;
                        }
                    // The level keeps only a plain pointer; the document object made on the next
                    // line takes ownership. The pointer must be read before release() empties the
                    // unique_ptr.
                    level.PictureBullet = picture.get();
                    Doc.Objects.push_back(MakeOwned<TDocObject>(picture.release()));
                }
            }
        } else {
            const std::u16string format = e->Attr("style:num-format");
            // An empty number format means no number, but the prefix and suffix are still added
            // below, so such a level can show a fixed label.
            if (format.empty()) {
                level.NumberFormat = 255;
                level.LevelText.clear();
            } else {
                // Maps the result of NumFormatCode to the model's codes, which run the other way:
                // "a" gives 1 and so 4, "I" gives 4 and so 1, and anything else 0.
                static const int32_t kCodes[] = {0, 4, 3, 2, 1};
                level.NumberFormat = kCodes[NumFormatCode(format)];
                std::u16string text;
                const int32_t shown = std::clamp(OdfInteger(e->Attr("text:display-levels"), 1), 1, 9);
                // In the label text a character with code k stands for the number of level k,
                // counted from 0. For index 2 with two display levels, k starts at 2 - 2 + 1 = 1,
                // so the text is code 1, a full stop, code 2. The lower bound of 0 covers a style
                // that asks for more levels than lie above.
                for (int32_t k = std::max(0, index - shown + 1); k < index; ++k) {
                    text.push_back(char16_t(k));
                    text.push_back(u'.');
                }
                text.push_back(char16_t(index));
                level.LevelText = text;
            }
            level.LevelText = e->Attr("style:num-prefix") + level.LevelText + e->Attr("style:num-suffix");
            level.StartAt = std::clamp(OdfInteger(e->Attr("text:start-value"), 1), 0, 32767);
        }
        // ReadProperties also wants a paragraph format to fill. It gets a copy, so that the text
        // properties of a label cannot alter the level's indents.
        TParFormat ignored = level.ParFormat;
        ReadProperties(e->FindChild("style:text-properties"), ignored, level.CharFormat);
        // A label size in per cent is of the document's size.
        int32_t& size = level.CharFormat[caSize];
        // A percentage is held as a negative size. With -80 and a default size of 24 this gives 80
        // * 24 / 100 = 19. The product is taken in 64 bits so that a huge percentage cannot
        // overflow before the clamp.
        if (size != NotSet && size < 0)
            size = int32_t(std::clamp<int64_t>(int64_t(-size) * DocDefaultChar[caSize] / 100, 2, 3276));
        // Called after the label text is complete, because one of its branches decides what
        // follows the label by the text's last character.
        ReadListLevelProperties(e->FindChild("style:list-level-properties"), list, index);
        // A level that shows no label leaves nothing before the text, no tab either.
        if (level.NumberFormat == 255 && level.LevelText.empty()) level.Follow = lfNothing;
    }
}

// Reads a level's positions in either of the two modes of the format. In label-alignment mode the
// indents are absolute and come from a child element; in the other they are summed from widths and
// marked relative, to be added to the paragraph's own indent by ApplyListToParagraph.
void TOdtReader::ReadListLevelProperties(const TXML& props, TAutoList& list, int32_t index) {
    if (props.IsEmpty()) return;
    TListLevel& level = list.Levels[index];
    std::u16string v;
    if (props.Attr("text:list-level-position-and-space-mode") == u"label-alignment") {
        const TXML& a = props.FindChild("style:list-level-label-alignment");
        const std::u16string follow = a.Attr("text:label-followed-by");
        if (follow == u"nothing") level.Follow = lfNothing;
        else if (follow == u"space") level.Follow = lfSpace;
        const std::u16string align = props.Attr("fo:text-align");
        if (align == u"center") level.Justification = ljCentred;
        else if (align == u"end" || align == u"right") level.Justification = ljRight;
        if (a.GetAttr("fo:margin-left", v)) level.ParFormat[paLeftIndent] = Twips(v);
        if (a.GetAttr("fo:text-indent", v)) level.ParFormat[paFirstIndent] = Twips(v);
        return;
    }
    // The label's width and distance count only when it is aligned to the end. With a space before
    // of 720 twips, a width of 360 and a distance of 100, the indent is 1180; without end
    // alignment it is 720.
    int32_t indent = 0;
    if (props.Attr("fo:text-align") == u"end") {
        if (props.GetAttr("text:min-label-width", v)) indent += Twips(v);
        if (props.GetAttr("text:min-label-distance", v)) indent += Twips(v);
    }
    if (props.GetAttr("text:space-before", v)) indent += Twips(v);
    if (indent != 0) {
        level.ParFormat[paLeftIndent] = indent;
        // Without this flag ApplyListToParagraph would put the sum in place of the paragraph's
        // indent instead of adding it.
        ListInfo[&list].Relative[size_t(index)] = true;
    }
    // The indent can also have come from the level's text style, so the format is tested and not
    // the sum. With no indent at all a space follows the label, unless the label is empty or
    // already ends in one.
    if (level.ParFormat[paLeftIndent] == NotSet)
        level.Follow = level.LevelText.empty() || level.LevelText.back() == u' ' ? lfNothing : lfSpace;
    else
        level.Follow = lfSpace;
}

// Turns the outline style into a document list and ties the heading styles to it, so that their
// paragraphs are numbered without a list element in the body. ParStyles and Doc.Styles run in
// parallel by index, and both must be filled before this is called.
void TOdtReader::ReadOutlineStyle() {
    const TXML& outline = StylesRoot->FindChild("office:styles").FindChild("text:outline-style");
    if (outline.IsEmpty() || Doc.Lists.size() >= kOdtMaxLists) return;
    auto list = std::make_unique<TAutoList>();
    ReadLevelStyles(outline, *list, true);
    TAutoList* l = list.get();
    Doc.Lists.push_back(MakeOwned(list.release()));
    // A handle is the list's position in Doc.Lists counted from 1, so it is taken after the push;
    // a lookup by handle uses handle - 1.
    l->Handle = int32_t(Doc.Lists.size());
    ListInfo[l].StyleName = outline.Attr("style:name");
    for (size_t i = 0; i < ParStyles.size() && int(i) < Doc.Styles->Count(); ++i) {
        const int32_t level = ParStyles[i].OwnPar[paOutlineLevel];
        // Levels has an entry for outline levels 0 to 8 only, so a style at 9 or with no level of
        // its own is left without a list.
        if (level == NotSet || level >= 9) continue;
        TStyle& s = (*Doc.Styles)[int(i)];
        s.ParFormat[paList] = l->Handle;
        s.ParFormat[paListLevel] = level;
        const TParFormat& lf = l->Levels[level].ParFormat;
        // The numbering's indents are written into the resolved format as well, where they replace
        // those the style had.
        if (lf[paFirstIndent] != NotSet) ParStyles[i].ResolvedPar[paFirstIndent] = lf[paFirstIndent];
        if (lf[paLeftIndent] != NotSet) ParStyles[i].ResolvedPar[paLeftIndent] = lf[paLeftIndent];
    }
}

// ---- Lists in the body --------------------------------------------------------

void TOdtReader::ListElement(const TXML& e) {
    // A list opens paragraphs of its own and so cannot be walked in the middle of one. Only a
    // pointer to the element is queued, which relies on the XML tree staying alive until the queue
    // is worked off.
    if (InParagraph) {
        Deferred.push_back(&e);
        return;
    }
    TAutoList* saved = CurList;
    ++ListLevel;
    // Only an outermost list picks or creates a TAutoList. Inner ones share it by level, unless
    // NestedListStyle replaces it; `saved` then brings the outer list back for the items that
    // follow.
    if (ListLevel == 0) {
        std::u16string v;
        const std::u16string styleName = e.Attr("text:style-name");
        if (e.Attr("text:continue-numbering") == u"true" && !Doc.Lists.empty()) {
            // The newest list is the fallback, used when the search finds no paragraph whose list
            // has this style name, and in a side story, where no search is made.
            CurList = Doc.Lists.back().get();
            const int32_t last = Doc.StoryParCount[stMain] - 1;
            // Goes back through the main story for the nearest paragraph in a list of the same
            // style; without a style name the nearest list paragraph decides. It starts one before
            // the last paragraph, which is the one still being filled.
            for (int32_t i = last - 1; !List && i >= 0; --i) {
                const int32_t handle = Doc.Par(i)->Format[paList];
                if (handle == NotSet || handle <= 0 || size_t(handle) > Doc.Lists.size()) continue;
                TAutoList* l = Doc.Lists[size_t(handle - 1)].get();
                if (!styleName.empty() && ListInfo[l].StyleName != styleName) continue;
                CurList = l;
                break;
            }
        } else if (e.GetAttr("text:continue-list", v) && !v.empty()) {
            CurList = nullptr;
            // Searched from the newest list back, so the latest use of an id wins. When the id is
            // unknown CurList stays null, and the items are read as plain paragraphs.
            for (size_t i = Doc.Lists.size(); i-- > 0;)
                if (ListInfo[Doc.Lists[i].get()].XmlId == v) {
                    CurList = Doc.Lists[i].get();
                    break;
                }
            std::u16string id;
            // The continued list takes on this element's id, so chains work: if list "b" continues
            // "a" and "c" continues "b", the search for "b" finds the model list that began as
            // "a".
            if (CurList && e.GetAttr("xml:id", id)) ListInfo[CurList].XmlId = id;
        } else if (Doc.Lists.size() < kOdtMaxLists) {
            auto list = std::make_unique<TAutoList>();
            TAutoList* l = list.get();
            Doc.Lists.push_back(MakeOwned(list.release()));
            l->Handle = int32_t(Doc.Lists.size());
            TOdfListInfo& info = ListInfo[l];
            info.XmlId = e.Attr("xml:id");
            info.StyleName = styleName;
            const TXML& style = FindListStyle(styleName);
            // A name may also lead to an outline style, whose levels have another tag; the last
            // argument picks the tag that is accepted. For a name that was not found the style is
            // an empty node, and the list keeps its default levels.
            ReadLevelStyles(style, *l, style.Tag == "text:outline-style");
            CurList = l;
        } else {
            // Past the list limit the text is still walked, only without list formatting.
            CurList = nullptr;
        }
    } else if (CurList && ListLevel <= 8) {
        NestedListStyle(e);
    }
    Walk(e);
    --ListLevel;
    CurList = saved;
}

// Looks in the content's automatic styles before the common ones, and for a list style before an
// outline style in each. The result may be the empty node, so callers that depend on a style test
// IsEmpty() or the tag.
const TXML& TOdtReader::FindListStyle(const std::u16string& name) const {
    const TXML* style = &FindAutomatic(*ContentRoot, "text:list-style", name);
    if (style->IsEmpty()) style = &FindAutomatic(*ContentRoot, "text:outline-style", name);
    const TXML& common = StylesRoot->FindChild("office:styles");
    if (style->IsEmpty()) style = &common.FindChildWithAttr("text:list-style", "style:name", name);
    if (style->IsEmpty()) style = &common.FindChildWithAttr("text:outline-style", "style:name", name);
    return *style;
}

// A list inside another that names a list style of its own labels its
// items by that style (pandoc writes a numbered list inside a bulleted one
// so, its style defining the first level only) and counts them from the
// start again: it becomes a list of its own, the outer one's levels but
// this one's label.
void TOdtReader::NestedListStyle(const TXML& e) {
    const std::u16string styleName = e.Attr("text:style-name");
    // A list naming the style already in use is simply the next level of the outer list and needs
    // no copy.
    if (styleName.empty() || styleName == ListInfo[CurList].StyleName || Doc.Lists.size() >= kOdtMaxLists) return;
    const TXML& style = FindListStyle(styleName);
    if (style.IsEmpty() || style.Tag != "text:list-style") return;
    TAutoList own;
    ReadLevelStyles(style, own, false);
    // Reading the levels can add an entry to ListInfo under the address of this local object. Left
    // there, it would outlive the object and could be taken for that of another list at the same
    // address.
    ListInfo.erase(&own);
    bool defined = false;
    // ListLevel counts from 0 and the file's levels from 1, so a list at ListLevel 1 asks whether
    // its style defines level 2.
    for (const auto& level : style)
        if (OdfInteger(level->Attr("text:level"), 0) == ListLevel + 1) defined = true;
    auto list = std::make_unique<TAutoList>();
    TAutoList* l = list.get();
    l->Assign(*CurList);
    TListLevel& target = l->Levels[ListLevel];
    if (defined) {
        target = own.Levels[ListLevel];
    } else {
        // Its first level's label, numbering this level; the outer list's indents.
        const TListLevel& first = own.Levels[0];
        target.NumberFormat = first.NumberFormat;
        target.StartAt = first.StartAt;
        target.CharFormat = first.CharFormat;
        target.PictureBullet = first.PictureBullet;
        target.LevelText = first.LevelText;
        // Code 0 in the borrowed label means the number of the first level. At ListLevel 1 a label
        // of code 0 and a full stop becomes code 1 and a full stop; otherwise the item would show
        // the outer list's number.
        for (char16_t& c : target.LevelText)
            if (c == 0) c = char16_t(ListLevel);
    }
    Doc.Lists.push_back(MakeOwned(list.release()));
    l->Handle = int32_t(Doc.Lists.size());
    TOdfListInfo& info = ListInfo[l];
    info = ListInfo[CurList];
    info.XmlId = e.Attr("xml:id");
    info.StyleName = styleName;
    CurList = l;
}

// ItemPending asks for a label on the next paragraph, and ApplyListToParagraph clears it once
// given. Both flags are restored afterwards, so if an item opens directly with a nested list, the
// outer item's first own paragraph still gets its label.
void TOdtReader::ListItem(const TXML& item, bool header) {
    const bool savedPending = ItemPending, savedHeader = InListHeader;
    if (header) InListHeader = true;
    else ItemPending = CurList && ListLevel >= 0 && ListLevel <= 8;
    Walk(item);
    ItemPending = savedPending;
    InListHeader = savedHeader;
}

// Gives a paragraph inside a list its indents and, if it is the first of its item, the list and
// level that make the label appear. Lists nested deeper than nine levels share the last one.
void TOdtReader::ApplyListToParagraph(TParFormat& f) {
    if (!CurList || ListLevel < 0) return;
    const int32_t index = std::min(ListLevel, 8);
    const TListLevel& level = CurList->Levels[index];
    const bool relative = ListInfo[CurList].Relative[size_t(index)];
    // A left indent set by the paragraph's own style beats the absolute indents of the level, but
    // relative ones are added in either case.
    const bool styleIndent = ParStyleOwn && (*ParStyleOwn)[paLeftIndent] != NotSet;
    const int32_t left = level.ParFormat[paLeftIndent];
    if (ItemPending) {
        // A paragraph in a list header is indented like an item but gets no list, and so neither
        // shows nor uses up a number.
        if (!InListHeader) {
            f[paList] = CurList->Handle;
            f[paListLevel] = index;
        }
        if (relative) {
            // Adds to the indent already in the format: 200 twips with a level indent of 720
            // become 920.
            if (left != NotSet) f[paLeftIndent] = std::clamp(f[paLeftIndent] + left, -kOdtMaxTwips, kOdtMaxTwips);
        } else if (!styleIndent) {
            if (left != NotSet) f[paLeftIndent] = left;
            if (level.ParFormat[paFirstIndent] != NotSet) f[paFirstIndent] = level.ParFormat[paFirstIndent];
        }
        ItemPending = false;
    } else if (relative) {
        if (left != NotSet) f[paLeftIndent] = std::clamp(f[paLeftIndent] + left, -kOdtMaxTwips, kOdtMaxTwips);
    } else if (!styleIndent && left != NotSet) {
        f[paLeftIndent] = left;
    }
}

// ---- Notes ------------------------------------------------------------------

void TOdtReader::ReadNotesConfiguration() {
    // The settings go into the first section's options. Attributes that are absent, or a position
    // that is not known, leave the defaults in place.
    TSection& first = *Doc.Sections.front();
    for (const auto& e : StylesRoot->FindChild("office:styles")) {
        if (e->Tag != "text:notes-configuration") continue;
        const std::u16string cls = e->Attr("text:note-class");
        if (cls != u"footnote" && cls != u"endnote") continue;
        TNoteOptions& o = cls == u"footnote" ? first.FootnoteOptions : first.EndnoteOptions;
        std::u16string v;
        if (e->GetAttr("style:num-format", v) && !v.empty())
            o.NumberFormat = v[0] == u'I' ? 1 : v[0] == u'i' ? 2 : v[0] == u'A' ? 3 : v[0] == u'a' ? 4 : 0;
        if (e->GetAttr("text:footnotes-position", v)) {
            if (v == u"section") o.Position = 0;
            else if (v == u"page") o.Position = 1;
            else if (v == u"text") o.Position = 2;
            else if (v == u"document") o.Position = 3;
        }
        if (e->GetAttr("text:start-numbering-at", v))
            o.Restart = v == u"chapter" ? 1 : v == u"page" ? 2 : 0;
        // The file stores the number before the first one, so 0 there means that notes start at 1.
        if (e->GetAttr("text:start-value", v)) o.StartAt = std::clamp(OdfInteger(v, 0) + 1, 0, 32767);
    }
}

// Writes what the reader sees as the note's number. Without a label it is the automatic mark; with
// one it is the citation's text, or the label itself if the text is empty.
void TOdtReader::Citation(const TXML& note) {
    const TXML& c = note.FindChild("text:note-citation");
    std::u16string label;
    if (!c.GetAttr("text:label", label)) {
        AppendSpecial(scNoteMark);
        return;
    }
    const int32_t before = CurPar().Text.Size;
    const std::u16string shown = OdfElementText(c);
    AppendText(shown.empty() ? label : shown);
    // AppendText can end up adding nothing. The question mark then keeps the reference from being
    // an empty, invisible field.
    if (CurPar().Text.Size == before) AppendText(u"?");
}

// Builds three linked fields: the reference in the body, the note's text in its own story, and the
// number mark within that text. Notes met outside story 0, or while loading into a sub-story, are
// dropped together with their text.
void TOdtReader::Note(const TXML& note, int noteClass) {
    if (Story != 0 || Doc.Flag(dfLoadIntoSubStory)) return;
    auto* ref = new TField;
    ref->Kind = fkNoteReference;
    const TXML& citation = note.FindChild("text:note-citation");
    std::u16string label;
    const bool labelled = citation.GetAttr("text:label", label);
    ref->AutoNumber = labelled ? 0 : 1;
    const int32_t refMark = RegisterReaderField(Fields, ref);
    AppendParagraphTag(CurPar().Content, tkFieldStart, refMark);
    const bool super = LastFormat[caVertPos] == 1;
    // The tags are written straight to the content, so LastFormat still holds the position from
    // before the citation, and it is used to return to it afterwards. Text that is already
    // superscript needs neither tag.
    if (!super) AppendParagraphTag(CurPar().Content, caVertPos, 1);
    Citation(note);
    if (!super) AppendParagraphTag(CurPar().Content, caVertPos, LastFormat[caVertPos]);
    AppendParagraphTag(CurPar().Content, tkFieldEnd, refMark);

    auto* text = new TField;
    text->Kind = fkNoteText;
    text->Reference = ref;
    text->NoteKind = noteClass == 2 ? nkEndnote : nkFootnote;
    ref->NoteText = text;
    auto* mark = new TField;
    mark->Kind = fkNoteNumberMark;
    std::vector<std::unique_ptr<TPar>> pars;
    {
        TOpenScope scope(*this, noteClass);
        // The note text's start must stand in the first paragraph before the body is walked, so
        // that the field encloses all of it.
        AppendParagraphTag(CurPar().Content, tkFieldStart, RegisterReaderField(Fields, text));
        RegisterReaderField(Fields, mark);
        // Left for the walk to place in the note's first text. The citation is filled only for a
        // labelled note; for an automatic one it is empty.
        PendingNoteMark.Mark = mark;
        const std::u16string shown = OdfElementText(citation);
        PendingNoteMark.Citation = labelled ? (shown.empty() ? label : shown) : std::u16string();
        Walk(note.FindChild("text:note-body"));
        // Still set after the walk means that nothing took the mark, so the registered field would
        // have no place in the text.
        if (PendingNoteMark.Mark) {
            PendingNoteMark.Mark = nullptr;
            DropReaderField(Fields, mark);  // frees it
        }
        // The walk leaves one empty paragraph after the last paragraph end;
        // it goes, unless it holds the note text's start (an empty note).
        if (scope.Pars.size() > 1 && scope.Pars.back()->Text.Size == 0) scope.Pars.pop_back();
        TPar& last = *scope.Pars.back();
        // AppendSpecial writes to the current paragraph, which may be the empty one just removed,
        // so it is pointed at the last remaining one first.
        Fields.CurPar = &last;
        if (last.Text.Size == 0) {
            last.Content.AppendByte(' ');
            last.Text.AppendByte(' ');
            AppendSpecial(scParagraphEnd);
        }
        AppendParagraphTag(last.Content, tkFieldEnd, ReaderFieldMark(Fields, text));
        // Taken out while the scope still exists. Its end returns the reader to the body
        // paragraph, and only then are the paragraphs handed to their story.
        pars = std::move(scope.Pars);
    }
    AddStoryParagraphs(pars, noteClass == 2 ? stEndnotes : stFootnotes);
}

// ---- Fields -------------------------------------------------------------------

void TOdtReader::CloseFieldAt(TField* field, TPar* startPar, int32_t startPlain) {
    // Ends a field begun at startPar and startPlain. A null field, which an instruction of no
    // known type gives, needs no end.
    if (!field) return;
    if (&CurPar() == startPar && CurPar().Text.Size == startPlain) {
        // An empty result gets a blank, so the field can be seen and chosen.
        CurPar().Content.AppendByte(' ');
        CurPar().Text.AppendByte(' ');
    }
    TPar* target = &CurPar();
    // When the result ended with a paragraph end, the current paragraph is a new, empty one. The
    // end tag then goes to the paragraph before it, so that the field does not reach into the text
    // that follows.
    if (CurPar().Text.Size == 0 && &CurPar() != startPar)
        if (TPar* previous = PreviousParagraph()) target = previous;
    AppendParagraphTag(target->Content, tkFieldEnd, ReaderFieldMark(Fields, field));
    RemovePendingField(Fields, field);
}

// Translates a date or time style into the letters of a \@ switch. The content's automatic styles
// are tried first, then those of the styles part, then its common ones. A day, a text of "." and a
// long month give "dd.MM"; an unknown style gives an empty string.
std::string TOdtReader::DateStyleToFormat(const std::u16string& name) const {
    const TXML* style = &XMLEmptyNode();
    for (const TXML* root : {ContentRoot, StylesRoot}) {
        style = &FindAutomatic(*root, "number:date-style", name);
        if (style->IsEmpty()) style = &FindAutomatic(*root, "number:time-style", name);
        if (style->IsEmpty() && root == StylesRoot) {
            style = &root->FindChild("office:styles").FindChildWithAttr("number:date-style", "style:name", name);
            if (style->IsEmpty())
                style = &root->FindChild("office:styles").FindChildWithAttr("number:time-style", "style:name", name);
        }
        if (!style->IsEmpty()) break;
    }
    // Settled before the loop because the hours need it and the am/pm element usually comes after
    // them: with it long hours are "hh", without it "HH".
    const bool amPm = !style->FindChild("number:am-pm").IsEmpty();
    std::string picture;
    for (const auto& c : *style) {
        const bool shortForm = c->Attr("number:style") == u"short";
        const std::string_view t = c->Tag;
        if (t == "number:day") picture += shortForm ? "d" : "dd";
        else if (t == "number:day-of-week") picture += shortForm ? "ddd" : "dddd";
        else if (t == "number:month") {
            if (c->Attr("number:textual") == u"true") picture += shortForm ? "MMM" : "MMMM";
            else picture += shortForm ? "M" : "MM";
        } else if (t == "number:year") picture += shortForm ? "yy" : "yyyy";
        else if (t == "number:hours") picture += amPm ? (shortForm ? "h" : "hh") : (shortForm ? "H" : "HH");
        else if (t == "number:minutes") picture += shortForm ? "m" : "mm";
        else if (t == "number:seconds") picture += shortForm ? "s" : "ss";
        else if (t == "number:am-pm") picture += "tt";
        else if (t == "number:text") picture += Ansi(OdfElementText(*c));
    }
    // A quote would end the picture early.
    picture.erase(std::remove(picture.begin(), picture.end(), '"'), picture.end());
    return picture;
}

// Writes a field element as an instruction with the element's own content as its result. A name
// without a case here adds nothing, not even its text.
void TOdtReader::Field(const TXML& e, TOdfName name) {
    static const char* const kNumberWords[] = {"Arabic", "alphabetic", "ALPHABETIC", "roman", "ROMAN"};
    std::string instruction;
    bool date = false;
    std::u16string v;
    switch (name) {
    case TOdfName::PageNumber: instruction = "PAGE"; break;
    case TOdfName::PageCount: instruction = "NUMPAGES"; break;
    case TOdfName::WordCount: instruction = "NUMWORDS"; break;
    case TOdfName::CharCount: instruction = "NUMCHARS"; break;
    case TOdfName::Title: instruction = "TITLE"; break;
    case TOdfName::Subject: instruction = "SUBJECT"; break;
    case TOdfName::InitialCreator: instruction = "AUTHOR"; break;
    case TOdfName::Keywords: instruction = "KEYWORDS"; break;
    case TOdfName::Description: instruction = "COMMENTS"; break;
    case TOdfName::Creator: instruction = "LASTSAVEDBY"; break;
    case TOdfName::FileName:
        instruction = "FILENAME";
        if (e.Attr("text:display") == u"full") instruction += " \\p";
        break;
    case TOdfName::CreationDate: instruction = "CREATEDATE", date = true; break;
    case TOdfName::Date: instruction = "DATE", date = true; break;
    case TOdfName::ModificationDate: instruction = "SAVEDATE", date = true; break;
    case TOdfName::PrintDate: instruction = "PRINTDATE", date = true; break;
    case TOdfName::Time: instruction = "TIME", date = true; break;
    case TOdfName::Chapter: {
        std::u16string level = e.Attr("text:outline-level", u"1");
        // The level goes inside quotes, which a quote of its own would end early. Level 2 gives
        // STYLEREF "Heading 2"; FixChapterFields later puts in the document's own heading style.
        level.erase(std::remove(level.begin(), level.end(), u'"'), level.end());
        instruction = "STYLEREF \"Heading " + Ansi(level) + "\"";
        ChapterSeen = true;
        break;
    }
    case TOdfName::Toc: {
        instruction = "TOC \\h \\o \"1-9\"";
        const TXML& source = e.FindChild("text:table-of-content-source");
        // Kept for the links in this table: Link records it with each one, and LinkTocEntries uses
        // it to tell which headings the table lists.
        if (!source.IsEmpty()) TocLevels = std::clamp(OdfInteger(source.Attr("text:outline-level"), 9), 1, 9);
        break;
    }
    default: return;
    }
    // A format of "i" gives code 3 and so the switch \* roman. A format that is present but empty
    // or unknown gives Arabic.
    if ((name == TOdfName::PageNumber || name == TOdfName::PageCount || name == TOdfName::WordCount ||
         name == TOdfName::CharCount) &&
        e.GetAttr("style:num-format", v))
        instruction += std::string(" \\* ") + kNumberWords[NumFormatCode(v)];
    if (date && e.GetAttr("style:data-style-name", v)) {
        const std::string picture = DateStyleToFormat(v);
        if (!picture.empty()) instruction += " \\@ \"" + picture + "\"";
    }
    // The position is noted before the field is made, and CloseFieldAt compares with it to see
    // whether the walk added any text.
    TPar* startPar = &CurPar();
    const int32_t startPlain = CurPar().Text.Size;
    TField* field = FieldFromInstruction(instruction, 255, Fields);
    if (name == TOdfName::Toc) {
        const bool saved = InToc;
        InToc = true;
        Walk(e.FindChild("text:index-body"));
        InToc = saved;
    } else {
        Walk(e);
    }
    CloseFieldAt(field, startPar, startPlain);
}

// ---- Links and bookmarks -------------------------------------------------------

void TOdtReader::Link(const TXML& e) {
    std::u16string href;
    if (!e.GetAttr("xlink:href", href)) {
        Walk(e);
        return;
    }
    // Splits the address at the first "#": "notes.odt#Part" gives target "notes.odt" and location
    // "Part", while "#Part" gives an empty target. Without a "#" the whole of it is the target.
    const size_t hash = href.find(u'#');
    const std::string target = Ansi(href.substr(0, hash));
    const std::string location = hash == std::u16string::npos ? std::string() : Ansi(href.substr(hash + 1));
    TPar* startPar = &CurPar();
    const int32_t startPlain = CurPar().Text.Size;
    TField* field = FieldFromInstruction(BuildHyperlinkField(target, location, ""), 255, Fields);
    if (field) LinkTocLevels[field] = TocLevels;
    // A link shows as the user has links shown, except the entries of a
    // table of contents, which keep the look of their entry.
    const TCharFormat savedCur = CurFormat, savedBase = ParBaseFormat;
    if (!InToc) {
        CurFormat[caUnderline] = Options.Edit.HLinkULine ? ulSingle : ulNone;
        CurFormat[caColor] = Options.Edit.HLinkColor;
    }
    // Flushed after the field's start and before its text, so the link's look begins inside the
    // field. The flush after CloseFieldAt likewise puts the return to the old look outside it.
    FlushCharFormat();
    Walk(e);
    CloseFieldAt(field, startPar, startPlain);
    CurFormat = savedCur;
    ParBaseFormat = savedBase;
    FlushCharFormat();
}

// Bookmarks are paired by name. A start or a point bookmark counts only in story 0 and only the
// first time its name appears; an end without an open start is ignored, which also disposes of the
// end of a repeated name.
void TOdtReader::BookmarkElement(const TXML& e, TOdfName kind) {
    if (Story == 3) return;
    const std::string name = Ansi(e.Attr("text:name"));
    if (name.empty()) return;
    if (kind == TOdfName::BookmarkEnd) {
        for (size_t i = OpenBookmarks.size(); i-- > 0;) {
            if (OpenBookmarks[i].first->Instruction != name) continue;
            TField* f = OpenBookmarks[i].first;
            TPar* target = &CurPar();
            // As in CloseFieldAt, an end that falls in a new, empty paragraph is moved back to the
            // one before.
            if (CurPar().Text.Size == 0 && OpenBookmarks[i].second != &CurPar())
                if (TPar* previous = PreviousParagraph()) target = previous;
            AppendParagraphTag(target->Content, tkFieldEnd, ReaderFieldMark(Fields, f));
            RemovePendingField(Fields, f);
            OpenBookmarks.erase(OpenBookmarks.begin() + std::ptrdiff_t(i));
            return;
        }
        return;
    }
    if (Story != 0 || BookmarkNames.count(name)) return;
    auto* field = new TField;
    field->Kind = fkBookmark;
    field->Instruction = name;
    const int32_t mark = RegisterReaderField(Fields, field);
    BookmarkNames.insert(name);
    AppendParagraphTag(CurPar().Content, tkFieldStart, mark);
    if (kind == TOdfName::Bookmark) {
        AppendParagraphTag(CurPar().Content, tkFieldEnd, mark);
        return;
    }
    // Only a bookmark with a range waits for its end; it stays pending until the end with its name
    // is met.
    AddPendingField(Fields, field);
    OpenBookmarks.emplace_back(field, &CurPar());
}

// Links of a table of contents that name a heading by its text ("#Intro|outline")
// are pointed at bookmarks made at the headings, in document order.
void TOdtReader::LinkTocEntries() {
    // Pairs links and headings purely by order: the first unresolved link gets the first heading
    // its table would list, and so on. Heading texts are not compared, so the two sequences must
    // keep the document's order.
    struct TLink {
        TField* Field;
        std::string Target, Location, Tooltip;
        int32_t Levels;
    };
    std::vector<TLink> links;
    for (TField* f : Fields.Created) {
        if (!f || f->Kind != fkField || f->Type != ftHyperlink) continue;
        TLink l{f, {}, {}, {}, 9};
        ParseHyperlinkField(f->Instruction, l.Target, l.Location, l.Tooltip);
        const std::string suffix = "|outline";
        // The location must be longer than the eight characters of the suffix, which also keeps
        // the subtraction from wrapping round. A location that is a real bookmark already works
        // and is left alone.
        if (l.Location.size() <= 8 || l.Location.compare(l.Location.size() - suffix.size(), suffix.size(), suffix) != 0 ||
            BookmarkNames.count(l.Location))
            continue;
        if (auto it = LinkTocLevels.find(f); it != LinkTocLevels.end()) l.Levels = it->second;
        links.push_back(std::move(l));
    }
    if (links.empty()) return;
    size_t next = 0;
    int counter = 1;
    // Links left over when the headings run out keep their instruction unchanged.
    for (int32_t i = 0; i < Doc.StoryParCount[stMain] && next < links.size(); ++i) {
        TPar& par = *Doc.Par(i);
        // Outline levels count from 0, so a table of 2 levels accepts headings at 0 and 1 and
        // passes over those at 2.
        if (par.Format[paOutlineLevel] >= links[next].Levels) continue;
        std::string name;
        // Skips names the document already uses: with "h1" taken, the first heading gets "h2".
        do name = "h" + std::to_string(counter++);
        while (BookmarkNames.count(name));
        BookmarkNames.insert(name);
        auto* bookmark = new TField;
        bookmark->Kind = fkBookmark;
        bookmark->Instruction = name;
        const int32_t mark = RegisterReaderField(Fields, bookmark);
        // The two tags are put before the existing content by building a new block. They add no
        // plain text, so the paragraph's Text needs no change.
        TMemory content;
        AppendParagraphTag(content, tkFieldStart, mark);
        AppendParagraphTag(content, tkFieldEnd, mark);
        content.AppendMemory(par.Content);
        par.Content.Assign(content);
        TLink& l = links[next++];
        l.Field->Instruction = BuildHyperlinkField(l.Target, name, l.Tooltip);
    }
}

// Chapter fields name a heading style by its level; the document's own
// heading style of that level is the one most paragraphs use.
void TOdtReader::FixChapterFields() {
    // Counts how many main-story paragraphs use each heading style, picks one style per outline
    // level, then rewrites the STYLEREF fields. It needs the whole body read, as the counts
    // decide.
    const int count = Doc.Styles->Count();
    std::vector<int32_t> uses(size_t(count), 0);
    for (int32_t i = 0; i < Doc.StoryParCount[stMain]; ++i) {
        const int32_t s = Doc.Par(i)->Format[paStyle];
        if (s >= 0 && s < count && size_t(s) < ParStyles.size() && ParStyles[size_t(s)].ResolvedPar[paOutlineLevel] != 9)
            ++uses[size_t(s)];
    }
    int32_t chosen[9];
    std::fill(std::begin(chosen), std::end(chosen), -1);
    for (int s = 0; s < count && size_t(s) < ParStyles.size(); ++s) {
        const int32_t level = ParStyles[size_t(s)].ResolvedPar[paOutlineLevel];
        if (level < 0 || level > 8 || uses[size_t(s)] == 0) continue;
        // With equal counts the later style wins. A level whose styles no paragraph uses stays at
        // -1, and fields for it are not touched.
        if (chosen[level] < 0 || uses[size_t(s)] >= uses[size_t(chosen[level])]) chosen[level] = s;
    }
    for (TField* f : Fields.Created) {
        if (!f || f->Kind != fkField || f->Type != ftStyleRef) continue;
        int32_t style = -1;
        bool numberSwitch = false;
        std::string styleName;
        ParseStyleRefField(*Doc.Styles, f->Instruction, style, numberSwitch, styleName);
        if (style < 0 || style >= count) continue;
        styleName = (*Doc.Styles)[style].Name;
        if (styleName.empty()) continue;
        // The level is taken from the digit that ends the style's name: "Heading 2" gives '2' -
        // '1' = 1, the index of the second outline level. Names that end otherwise are left as
        // they are.
        const char last = styleName.back();
        if (last < '1' || last > '9') continue;
        const int32_t level = last - '1';
        if (chosen[level] >= 0) f->Instruction = "STYLEREF \"" + (*Doc.Styles)[chosen[level]].Name + "\"";
    }
}
