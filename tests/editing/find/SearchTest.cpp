// The matcher over documents: plain text, caret codes and wildcards,
// look-alike characters, case and accents, whole words, Unicode tags,
// field marks and optional hyphens, context parts and backward search.
#include <gtest/gtest.h>

#include "editing/find/FindTestSupport.h"

using namespace find_test;

namespace {

constexpr uint8_t W = sfWildcards, X = sfExactMatch, WW = sfWholeWords, B = sfBackward;

struct Case {
    std::vector<const char*> doc;
    const char* pattern;
    uint8_t flags;
    TDocPos from;
    const char* found;
};

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::unique_ptr<TDoc> doc;
        switch (c.doc.size()) {
        case 1: doc = MakeDoc({c.doc[0]}); break;
        case 2: doc = MakeDoc({c.doc[0], c.doc[1]}); break;
        default: doc = MakeDoc({c.doc[0], c.doc[1], c.doc[2]}); break;
        }
        TFindResult r = FindOnce(*doc, platform::Utf8ToUtf16(c.pattern), Opts(c.flags), c.from);
        EXPECT_EQ(c.found, RangeText(r)) << "pattern '" << c.pattern << "' in '" << c.doc[0] << "'";
    }
}

TDocPos At(int32_t par, int32_t off) { return TDocPos{par, off, 0, 0}; }

TEST(SearchTest, PlainTextCaseAccentsAndWholeWords) {
    const std::vector<const char*> text = {"The cat sat on the mat.", "Another cat here", "caterpillar"};
    RunCases({
        {text, "cat", 0, At(0, 0), "0.4-0.7"},
        {text, "CAT", 0, At(0, 0), "0.4-0.7"},
        {text, "CAT", X, At(0, 0), "none"},
        {text, "The", X, At(0, 1), "none"},
        {text, "the", X, At(0, 1), "0.15-0.18"},
        {text, "cat", 0, At(1, 9), "2.0-2.3"},
        {text, "cat", WW, At(1, 9), "none"},
        {text, "cat", WW, At(0, 5), "1.8-1.11"},
        {text, "mat.^pAnother", 0, At(0, 0), "0.19-1.7"},
        {{"caf\xc9 au lait"}, "cafe", 0, At(0, 0), "0.0-0.4"},
        {{"caf\xc9 au lait"}, "cafe", X, At(0, 0), "none"},
        // Unicode characters held in tags, compared without case.
        {{"x<u:0416><u:0418>y"}, "\xd0\xb6\xd0\xb8", 0, At(0, 0), "0.1-0.3"},
        {{"x<u:0416><u:0418>y"}, "\xd0\xb6\xd0\xb8", X, At(0, 0), "none"},
        // Field marks are no characters: a match runs over them.
        {{"ab<f>cd</f>ef"}, "bcde", 0, At(0, 0), "0.1-0.5"},
        {{"ab<f>c<u:0416></f>ef"}, "c\xd0\x96" "e", 0, At(0, 0), "0.2-0.5"},
    });
}

TEST(SearchTest, LookAlikesAndCaretCodesThatCompareExactly) {
    RunCases({
        // A straight quote finds curly ones, a hyphen the dashes, a space
        // the non-breaking and typographic spaces.
        {{"say <u:201C>hi<u:201D>"}, "\"hi\"", 0, At(0, 0), "0.4-0.8"},
        {{"say <u:201C>hi<u:201D>"}, "\"hi\"", X, At(0, 0), "none"},
        {{"a<s:15>b a<s:14>b"}, "a-b", 0, At(0, 0), "0.0-0.3"},
        {{"a<s:15>b a<s:14>b"}, "a^+b", 0, At(0, 0), "0.4-0.7"},
        {{"a<s:12>b"}, "a b", 0, At(0, 0), "0.0-0.3"},
        {{"a b a<s:12>b"}, "a^sb", 0, At(0, 0), "0.4-0.7"},
        {{"a b a<s:12>b"}, "a^0160b", 0, At(0, 0), "0.4-0.7"},
        {{"a-b a<s:13>b"}, "a^~b", 0, At(0, 0), "0.4-0.7"},
        {{"a<s:9>b"}, "a^tb", 0, At(0, 0), "0.0-0.3"},
        {{"x12y"}, "^#^#", 0, At(0, 0), "0.1-0.3"},
        {{"12ab"}, "^$", 0, At(0, 0), "0.2-0.3"},
        {{"abCd"}, "^U", 0, At(0, 0), "0.2-0.3"},
        {{"ABcD"}, "^L", 0, At(0, 0), "0.2-0.3"},
        {{"ab", "cd"}, "b^pc", 0, At(0, 0), "0.1-1.1"},
        {{"a<s:7>b"}, "a^lb", 0, At(0, 0), "0.0-0.3"},
        {{"a <s:9> b"}, "a^wb", 0, At(0, 0), "0.0-0.5"},
        {{"one ^ two"}, "^^", 0, At(0, 0), "0.4-0.5"},
    });
}

TEST(SearchTest, OptionalHyphensDoNotStopAPlainSearch) {
    RunCases({
        {{"hy<s:16>phen"}, "hyphen", 0, At(0, 0), "0.0-0.7"},
        {{"hy<s:16>phen"}, "hyphen", X, At(0, 0), "0.0-0.7"},
        {{"hy<s:16>phen hyphen"}, "hy^-phen", 0, At(0, 0), "0.0-0.7"},
        // The found range never starts or ends with an optional hyphen.
        {{"<s:16>hy<s:16>x"}, "hy", 0, At(0, 0), "0.1-0.3"},
    });
}

TEST(SearchTest, WildcardsRepetitionClassesAndGroups) {
    // A gap longer than any fixed step budget still matches.
    const std::string gap1k = "a" + std::string(1000, 'x') + "b", gap60k = "a" + std::string(60000, 'x') + "b";
    RunCases({
        {{gap1k.c_str()}, "a*b", W, At(0, 0), "0.0-0.1002"},
        {{gap60k.c_str()}, "a*b", W, At(0, 0), "0.0-0.60002"},
        // "*" takes the shortest text to the next b, over paragraph ends.
        {{"xa12", "3b b"}, "a*b", W, At(0, 0), "0.1-1.2"},
        {{"caaat"}, "a{1,}", W, At(0, 0), "0.1-0.4"},
        {{"caaat"}, "a@", W, At(0, 0), "0.1-0.2"},
        {{"caaat"}, "ca{2}", W, At(0, 0), "0.0-0.3"},
        {{"caaat"}, "ca{1,2}t", W, At(0, 0), "none"},
        {{"caaat"}, "ca{1,3}t", W, At(0, 0), "0.0-0.5"},
        {{"abc"}, "a?c", W, At(0, 0), "0.0-0.3"},
        {{"xxbcaz"}, "[a-c]@", W, At(0, 0), "0.2-0.3"},
        {{"xxbcaz"}, "[a-c]{1,}", W, At(0, 0), "0.2-0.5"},
        // Ranges compare like single characters: C is in [a-z] unless exact.
        {{"abC1"}, "[!a-z]", W, At(0, 0), "0.3-0.4"},
        {{"abC1"}, "[!a-z]", W | X, At(0, 0), "0.2-0.3"},
        {{"x<u:00E6>y"}, "[a-z]", W | X, At(0, 1), "0.1-0.2"},
        {{"abab"}, "(ab)\\1", W, At(0, 0), "0.0-0.4"},
        {{"abAB"}, "(ab)\\1", W, At(0, 0), "0.0-0.4"},
        {{"abAB"}, "(ab)\\1", W | X, At(0, 0), "none"},
        {{"xababy"}, "(ab){2}", W, At(0, 0), "0.1-0.5"},
        {{"concat cat"}, "<cat>", W, At(0, 0), "0.7-0.10"},
        {{"ac", "cd"}, "<<c", W, At(0, 0), "1.0-1.1"},
        {{"a cat the cat"}, "the |cat", W, At(0, 0), "0.10-0.13"},
        {{"a cat the cat"}, "a |cat| the", W, At(0, 0), "0.2-0.5"},
        {{"x[y]"}, "\\[y\\]", W, At(0, 0), "0.1-0.4"},
    });
}

TEST(SearchTest, ContextPartsStayInTheLastMatch) {
    auto doc = MakeDoc({"a cat the cat"});
    TFindResult r = FindOnce(*doc, u"the |cat", Opts(W));
    ASSERT_EQ("0.10-0.13", RangeText(r));
    const TFragment& m = DocSearchStateOf(*doc).LastMatch;
    EXPECT_EQ(6, m.Start.Offset);
    EXPECT_EQ(13, m.End.Offset);
}

TEST(SearchTest, BackwardSearchStopsItemsBeforeTheLimit) {
    const std::vector<const char*> text = {"The cat sat on the mat.", "Another cat here", "caterpillar"};
    RunCases({
        {text, "cat", B, At(2, 5), "2.0-2.3"},
        {text, "cat", B, At(2, 2), "1.8-1.11"},
        {text, "cat", B | WW, At(2, 5), "1.8-1.11"},
        {text, "the", B, At(0, 18), "0.15-0.18"},
        {text, "the", B, At(0, 17), "0.0-0.3"},
        // A match may end at the limit, but a word end there is after it.
        {{"a cat"}, "cat", B, At(0, 5), "0.2-0.5"},
        {{"a cat"}, "cat", B | WW, At(0, 5), "none"},
        {{"a cat"}, "cat>", B | W, At(0, 5), "none"},
    });
}

TEST(SearchTest, MatchesStayInsideTheirStoryAndScope) {
    auto doc = MakeDoc({"ab", "cd"});
    // A footnote story paragraph after the main text: "b^pc" must not run
    // from the main text into it.
    TPar& note = doc->AppendParagraph(stFootnotes);
    SetMarkup(note, "c note");
    doc->UpdateSections();
    TFindResult r = FindOnce(*doc, u"d^pc", Opts(0));
    EXPECT_EQ("none", RangeText(r));
    // Inside a selection scope only the selected text counts.
    SetSearchState(*doc, ssSelection);
    DocSearchStateOf(*doc).SearchRange.SetSingle(1, 0, 1, 2);
    r = FindOnce(*doc, u"b", Opts(0));
    EXPECT_EQ("none", RangeText(r));
    r = FindOnce(*doc, u"c", Opts(0));
    EXPECT_EQ("1.0-1.1", RangeText(r));
    SetSearchState(*doc, ssWholeText);
}

TEST(SearchTest, RunawayBacktrackingGivesUp) {
    std::string text(24, 'a');
    auto doc = MakeDoc({text});
    // Nested repetition that cannot match: the attempt budget ends it.
    TFindResult r = FindOnce(*doc, u"(a*a*a*a*){1,}b", Opts(W));
    EXPECT_EQ("none", RangeText(r));
    // ... and says so, rather than reporting that nothing matched.
    EXPECT_TRUE(r.TooComplex);
}

TEST(SearchTest, CharacterFormatIsSearchedPerCharacter) {
    auto doc = MakeDoc({"plain <b>bold</b> text <b>more</b>"});
    TSearchOptions o = Opts(0);
    o.UseFindFormat = true;
    o.FindFormat.CharFormat[caBold] = 1;
    EXPECT_EQ("0.6-0.10", RangeText(FindOnce(*doc, u"", o)));
    EXPECT_EQ("0.16-0.20", RangeText(FindOnce(*doc, u"", o, At(0, 11))));
    EXPECT_EQ("0.17-0.19", RangeText(FindOnce(*doc, u"or", o)));
    EXPECT_EQ("none", RangeText(FindOnce(*doc, u"text", o)));
    // A format box that is not in use searches no format.
    o.UseFindFormat = false;
    EXPECT_EQ("0.11-0.15", RangeText(FindOnce(*doc, u"text", o)));
}

TEST(SearchTest, NoteMarksByTheirStory) {
    auto doc = MakeDoc({"text<s:17> more"});
    TPar& foot = doc->AppendParagraph(stFootnotes);
    SetMarkup(foot, "<s:17> a footnote");
    TPar& end = doc->AppendParagraph(stEndnotes);
    SetMarkup(end, "<s:17> an endnote");
    doc->UpdateSections();
    // A mark of the main text without its field counts for both kinds.
    EXPECT_EQ("0.4-0.5", RangeText(FindOnce(*doc, u"^f", Opts(0))));
    EXPECT_EQ("0.4-0.5", RangeText(FindOnce(*doc, u"^e", Opts(0))));
    // In the note stories the story decides.
    EXPECT_EQ("1.0-1.1", RangeText(FindOnce(*doc, u"^f", Opts(0), At(0, 5))));
    EXPECT_EQ("2.0-2.1", RangeText(FindOnce(*doc, u"^e", Opts(0), At(0, 5))));
    EXPECT_EQ("0.4-0.5", RangeText(FindOnce(*doc, u"^2", Opts(0))));
}

TEST(SearchTest, ParagraphFormatFindsWholeParagraphs) {
    auto doc = MakeDoc({"left", "centred one", "left again"});
    doc->Par(1)->Format[paAlignment] = 1;
    TSearchOptions o = Opts(0);
    o.UseFindFormat = true;
    o.FindFormat.ParFormat[paAlignment] = 1;
    // The built-in pattern takes the paragraph through its mark.
    EXPECT_EQ("1.0-1.12", RangeText(FindOnce(*doc, u"", o)));
    EXPECT_EQ("1.8-1.11", RangeText(FindOnce(*doc, u"one", o)));
    EXPECT_EQ("none", RangeText(FindOnce(*doc, u"again", o)));
}

}  // namespace
