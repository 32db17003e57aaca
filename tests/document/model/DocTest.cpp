#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "DocTestSupport.h"
#include "app/frame/AppDocHost.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "support/TestSupport.h"

using namespace doc_test;

namespace {

std::string PlainText(const TPar& par) { return std::string(reinterpret_cast<const char*>(par.Text.Data), size_t(par.Text.Size)); }

// Five main paragraphs in two sections (the first ends with paragraph 2),
// two footnote, one endnote and two header/footer paragraphs.
struct BuiltDoc {
    TDoc doc;
    TSection* first = nullptr;
    TSection* last = nullptr;
    BuiltDoc() {
        SetParText(*doc.Par(0), "One");
        for (const char* t : {"Tw*o*", "Three", "Four", "Five"}) SetParText(doc.AppendParagraph(stMain), t);
        for (const char* t : {"Note one", "Note two"}) SetParText(doc.AppendParagraph(stFootnotes), t);
        SetParText(doc.AppendParagraph(stEndnotes), "End note");
        for (const char* t : {"Header", "Footer"}) SetParText(doc.AppendParagraph(stHeadersFooters), t);
        first = doc.Sections[0].get();
        last = &doc.AddSection();
        last->SetDefaults();
        doc.SetSectionBreak(2, *first);
    }
};

class LookupsScope {
public:
    explicit LookupsScope(const TDocFieldLookups& l) : old_(GetDocFieldLookups()) { SetDocFieldLookups(l); }
    ~LookupsScope() { SetDocFieldLookups(old_); }
private:
    TDocFieldLookups old_;
};

}  // namespace

TEST(DocCreate, HiddenDocumentStartsWithOneParagraphOneSectionAndItsFlags) {
    TDoc a;
    TDoc b;
    EXPECT_EQ(b.Number, a.Number + 1);
    EXPECT_EQ(a.ParCount(), 1);
    EXPECT_EQ(a.StoryParCount[stMain], 1);
    ASSERT_EQ(a.Sections.size(), 1u);
    EXPECT_EQ(a.Sections[0]->PageParams.Width, 12240);
    EXPECT_EQ(a.Sections[0]->Format.BreakKind, sbNextPage);
    EXPECT_EQ(a.Zoom, 100);
    EXPECT_EQ(a.DefaultTabWidth, 720);
    EXPECT_EQ(a.HyphenationZone, 360);
    EXPECT_EQ(a.HyphenateCaps, 1);
    EXPECT_TRUE(a.Selection->IsCaret());
    EXPECT_FALSE(a.HasSearchOrigin());
    EXPECT_EQ(a.FootnoteRefFormat[caVertPos], 1);
    EXPECT_EQ(a.EndnoteRefFormat[caBold], NotSet);
    EXPECT_EQ(a.Form, nullptr);
    for (int32_t n : {dfNoWindow, dfNoViewLayout, dfSectionsDirty, dfSectionColumnsDirty, dfFieldTableDirty,
                      dfOutlineChanged})
        EXPECT_EQ(a.Flag(n), 1) << n;
    EXPECT_EQ(a.Flag(dfConstructing), 0);
    EXPECT_EQ(a.Flag(dfHasWindow), 0);
}

TEST(DocCreate, WindowedDocumentGetsItsWindowAndReleasesItByCloseMode) {
    FakeForm detachForm, freeForm;
    {
        FormFactoryScope scope(&detachForm);
        TDoc doc(false);
        EXPECT_EQ(doc.Form, &detachForm);
        EXPECT_EQ(doc.Flag(dfHasWindow), 1);
        EXPECT_EQ(doc.Flag(dfNoWindow), 0);
        EXPECT_EQ(doc.Flag(dfNoViewLayout), 0);
    }
    EXPECT_EQ(detachForm.Detached, 1);
    EXPECT_EQ(detachForm.Freed, 0);
    {
        FormFactoryScope scope(&freeForm);
        TDoc doc(false);
        doc.SetFlag(dfClosing, true);
    }
    EXPECT_EQ(freeForm.Freed, 1);
    EXPECT_EQ(freeForm.Detached, 0);
    // Without a factory a document asked for a window stays hidden.
    TDoc hidden(false);
    EXPECT_EQ(hidden.Form, nullptr);
    EXPECT_EQ(hidden.Flag(dfNoWindow), 1);
}

TEST(DocCreate, FinishInitGivesTheEmptyParagraphATenPointMarkAndTheAuthor) {
    std::string oldUser = Options.General.UsrName;
    Options.General.UsrName = "Ann Example";
    TDoc doc;
    doc.FinishInit();
    Options.General.UsrName = oldUser;

    const TPar& par = *doc.Par(0);
    ASSERT_EQ(par.Content.Size, 2 * ParTagSize);
    EXPECT_EQ(TagKindAt(par.Content.Data), caSize);
    EXPECT_EQ(TagValueAt(par.Content.Data), 20);
    EXPECT_EQ(TagKindAt(par.Content.Data + ParTagSize), tkSpecialChar);
    EXPECT_EQ(TagValueAt(par.Content.Data + ParTagSize), scParagraphEnd);
    EXPECT_EQ(PlainText(par), std::string(1, char(scParagraphEnd)));
    EXPECT_EQ(doc.DocProps.Author, u"Ann Example");
    EXPECT_EQ(doc.DocProps.LastAuthor, u"Ann Example");
    EXPECT_GT(doc.DocProps.Created, 0);
    for (int32_t n : {dfScreenUpdates, dfPristine, dfUntitled}) EXPECT_EQ(doc.Flag(n), 1) << n;
    for (int32_t n : {dfNoViewUpdate, dfNoFitZoom, dfNoRelayout, dfNoViewLayout, dfNoCaretScroll})
        EXPECT_EQ(doc.Flag(n), 0) << n;
}

TEST(DocFlags, PushAndPopRestoreInOrder) {
    TDoc doc;
    const int32_t n = 40;
    ASSERT_EQ(doc.Flag(n), 0);
    doc.PushFlag(n);
    doc.PushFlag(n);
    EXPECT_EQ(doc.Flag(n), 1);
    doc.PopFlag();
    EXPECT_EQ(doc.Flag(n), 1);  // the value before the second push
    doc.PopFlag();
    EXPECT_EQ(doc.Flag(n), 0);

    // Newest first: on (saved 0), then off (saved 1); restoring the older
    // entry last must leave the original 0.
    doc.PushFlag(n);
    doc.PushFlagOff(n);
    EXPECT_EQ(doc.Flag(n), 0);
    doc.PopFlags(2);
    EXPECT_EQ(doc.Flag(n), 0);

    // Several flags, interleaved.
    doc.SetFlag(7, true);
    doc.PushFlagOff(7);
    doc.PushFlag(131);
    doc.PushFlag(8);
    EXPECT_EQ(doc.Flag(7), 0);
    EXPECT_EQ(doc.Flag(131), 1);
    doc.PopFlags(3);
    EXPECT_EQ(doc.Flag(7), 1);
    EXPECT_EQ(doc.Flag(131), 0);
    EXPECT_EQ(doc.Flag(8), 0);
    EXPECT_TRUE(doc.FlagStack.empty());
}

TEST(DocStories, FourStoriesBuiltThroughTheModel) {
    BuiltDoc b;
    TDoc& doc = b.doc;
    EXPECT_EQ(doc.ParCount(), 10);
    EXPECT_EQ(doc.StoryParCount[stMain], 5);
    EXPECT_EQ(doc.StoryParCount[stFootnotes], 2);
    EXPECT_EQ(doc.StoryParCount[stEndnotes], 1);
    EXPECT_EQ(doc.StoryParCount[stHeadersFooters], 2);
    for (int32_t i = 0; i < doc.ParCount(); ++i) EXPECT_EQ(doc.Par(i)->Index, i);
    const int32_t expectedStory[] = {0, 0, 0, 0, 0, 1, 1, 2, 3, 3};
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(doc.StoryOf(i), expectedStory[i]) << i;
    EXPECT_EQ(PlainText(*doc.Par(1)), "Two\x02");
    EXPECT_EQ(PlainText(*doc.Par(2)), "Three\x03");  // the break took the paragraph mark's place
    EXPECT_EQ(PlainText(*doc.Par(5)), "Note one\x02");

    // Inserting inside a story shifts the later stories.
    SetParText(doc.InsertParagraph(stFootnotes, 0), "Note zero");
    EXPECT_EQ(PlainText(*doc.Par(5)), "Note zero\x02");
    EXPECT_EQ(doc.StoryStart(stEndnotes), 8);
    EXPECT_EQ(doc.Par(10)->Index, 10);
}

TEST(DocStories, StartEndAndOutOfRangeIndexes) {
    TDoc doc;
    for (int i = 0; i < 9; ++i) doc.AppendParagraph(stMain);
    for (int i = 0; i < 2; ++i) doc.AppendParagraph(stFootnotes);
    for (int i = 0; i < 3; ++i) doc.AppendParagraph(stHeadersFooters);
    struct Case { int32_t par; int32_t story; } cases[] = {
        {-1, 3}, {0, 0}, {9, 0}, {10, 1}, {11, 1}, {12, 3}, {14, 3}, {15, 3}, {1000, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(doc.StoryOf(c.par), c.story) << c.par;
    EXPECT_EQ(doc.StoryStart(stEndnotes), 12);
    EXPECT_EQ(doc.StoryEnd(stEndnotes), 11);
    EXPECT_EQ(doc.StoryStart(stHeadersFooters), 12);
    EXPECT_EQ(doc.StoryEnd(stHeadersFooters), 14);
}

TEST(DocStories, DimmedParagraphsFollowHeaderFooterEditing) {
    BuiltDoc b;
    TDoc& doc = b.doc;
    EXPECT_FALSE(doc.IsDimmedParagraph(0));
    EXPECT_TRUE(doc.IsDimmedParagraph(8));
    TField header;
    header.Kind = fkHeaderFooter;
    doc.EditedHeaderFooter = &header;
    EXPECT_TRUE(doc.IsDimmedParagraph(0));
    EXPECT_FALSE(doc.IsDimmedParagraph(8));
    doc.SetFlag(dfRenderForOutput, true);
    EXPECT_FALSE(doc.IsDimmedParagraph(0));
    doc.EditedHeaderFooter = nullptr;
}

TEST(DocSections, RangesFromBreakTagsAndLookUpInEveryStory) {
    BuiltDoc b;
    TDoc& doc = b.doc;
    const int32_t sectionOfMain[] = {0, 0, 0, 1, 1};
    for (int32_t p = 0; p < 5; ++p) EXPECT_EQ(doc.SectionOf(p), doc.Sections[size_t(sectionOfMain[p])].get()) << p;
    EXPECT_EQ(b.first->FirstPar, 0);
    EXPECT_EQ(b.first->LastPar, 2);
    EXPECT_EQ(b.first->Index, 0);
    EXPECT_EQ(b.last->FirstPar, 3);
    EXPECT_EQ(b.last->LastPar, 4);
    EXPECT_EQ(b.last->Index, 1);
    ASSERT_EQ(doc.SortedSections.size(), 2u);
    EXPECT_EQ(doc.SortedSections[0], b.first);

    // Without the field table, notes stand at the end of the main text;
    // headers and footers fall back to the last section.
    EXPECT_EQ(doc.SectionOf(5), b.last);
    EXPECT_EQ(doc.SectionOf(7), b.last);
    EXPECT_EQ(doc.SectionOf(8), b.last);

    TDocFieldLookups lookups;
    lookups.NoteReferencePar = [](const TDoc&, int32_t) { return 1; };
    LookupsScope scope(lookups);
    EXPECT_EQ(doc.SectionOf(5), b.first);  // the reference's paragraph
    EXPECT_EQ(doc.SectionOf(7), b.last);   // endnotes at the end of the document
    b.last->EndnoteOptions.Position = 0;   // end of section
    EXPECT_EQ(doc.SectionOf(7), b.first);
    doc.ViewMode = vmDraft;
    EXPECT_EQ(doc.SectionOf(5), b.last);
    EXPECT_EQ(doc.SectionOf(7), b.last);
}

TEST(DocSections, OneSectionCoversTheWholeMainText) {
    TDoc doc;
    for (int i = 0; i < 3; ++i) SetParText(doc.AppendParagraph(stMain), "text");
    doc.AppendParagraph(stFootnotes);
    TSection* s = doc.SectionOf(2);
    ASSERT_EQ(s, doc.Sections[0].get());
    EXPECT_EQ(s->FirstPar, 0);
    EXPECT_EQ(s->LastPar, 3);
    TFragment inside, atEnd;
    MakeFragment(0, 0, 1, 2, inside);
    MakeFragment(0, 0, 3, doc.Par(3)->Text.Size, atEnd);
    EXPECT_FALSE(s->RangeReachesEnd(inside));
    EXPECT_TRUE(s->RangeReachesEnd(atEnd));
}

TEST(DocSections, DamagedBreakTagsNeverGiveTwoSectionsTheSameParagraphs) {
    TDoc doc;
    for (int i = 0; i < 3; ++i) SetParText(doc.AppendParagraph(stMain), "text");
    TSection& first = *doc.Sections[0];
    TSection& last = doc.AddSection();
    doc.SetSectionBreak(0, first);
    doc.SetSectionBreak(2, first);  // the same section again
    // A break naming a section that does not exist.
    TPar& p1 = *doc.Par(1);
    p1.Content.SetSize(p1.Content.Size - ParTagSize);
    AppendParagraphTag(p1.Content, tkSectionBreak, 999);
    BuildPlainText(p1.Content, p1.Text);

    EXPECT_EQ(doc.SectionOf(0), &first);
    EXPECT_EQ(first.LastPar, 0);
    EXPECT_EQ(last.FirstPar, 1);
    EXPECT_EQ(last.LastPar, 3);
    for (int32_t p = 1; p <= 3; ++p) EXPECT_EQ(doc.SectionOf(p), &last) << p;
}

TEST(DocSections, PageSectionsRangesAndMergedFormats) {
    TDoc doc;
    for (int i = 0; i < 3; ++i) SetParText(doc.AppendParagraph(stMain), "text");
    TSection& s0 = *doc.Sections[0];
    TSection& s1 = doc.AddSection();
    TSection& s2 = doc.AddSection();
    s1.SetDefaults();
    s2.SetDefaults();
    doc.SetSectionBreak(0, s0);
    doc.SetSectionBreak(1, s1);
    s0.Format.BreakKind = sbContinuous;  // s1 continues s0's page
    s0.PageParams.Width = 15840;
    s0.Format.ColumnCount = 2;
    s1.Format.ColumnCount = 2;
    s2.Format.ColumnCount = 3;
    s2.Format.LineBetween = 1;

    EXPECT_EQ(doc.PageSectionOf(1), &s0);
    EXPECT_EQ(doc.PageSectionOf(2), &s2);
    // A section an undo gives back comes in at the front of the list; the
    // next update puts the list in document order again, so s1 still
    // continues s0's page.
    std::rotate(doc.Sections.begin(), doc.Sections.begin() + 1, doc.Sections.begin() + 2);
    ASSERT_EQ(doc.Sections[0].get(), &s1);
    doc.SetFlag(dfSectionsDirty, true);
    EXPECT_EQ(doc.PageSectionOf(1), &s0);
    EXPECT_EQ(doc.Sections[0].get(), &s0);
    EXPECT_EQ(s1.Index, 1);
    doc.Caret = TDocPos{1, 0, 0, 0};
    TPageParams params{};
    doc.GetCaretPageParams(params);
    EXPECT_EQ(params.Width, 15840);
    int32_t extents[7];
    doc.SetFlag(dfSectionsDirty, true);
    doc.GetPageExtents(extents);
    EXPECT_EQ(extents[0], 15840);  // the widest page section

    TFragment all;
    MakeFragment(0, 0, 3, 0, all);
    EXPECT_EQ(doc.SectionsOfRange(all), (std::vector<TSection*>{&s0, &s1, &s2}));
    TCompoundFragment two;
    two.SetCount(2);
    MakeFragment(0, 0, 1, 1, two.Items(0));
    MakeFragment(1, 2, 2, 1, two.Items(1));
    EXPECT_EQ(doc.SectionsOfFragments(two), (std::vector<TSection*>{&s0, &s1, &s2}));

    // Caret: the caret section's format as it is.
    TSectFormat f{};
    doc.GetSelectionSectFormat(f);
    EXPECT_EQ(f.ColumnCount, 2);
    // s0 and s1 agree; s2 differs in columns and in the line between.
    doc.Selection->SetSingle(0, 0, 1, 2);
    doc.GetSelectionSectFormat(f);
    EXPECT_EQ(f.ColumnCount, 2);
    EXPECT_EQ(f.LineBetween, 0);
    doc.Selection->SetSingle(0, 0, 2, 1);
    doc.GetSelectionSectFormat(f);
    EXPECT_EQ(f.ColumnCount, NotSet);
    EXPECT_EQ(f.ColumnSpacing, NotSet);
    EXPECT_EQ(f.LineBetween, NotSet);
    EXPECT_EQ(f.EqualColumns, 1);
}

TEST(DocState, ModifiedRequestsAnInterfaceRefreshOnlyOnChange) {
    TMainForm main;
    TMainForm* old = SetMainForm(&main);
    TDoc doc;
    doc.SetModified(false);
    EXPECT_FALSE(main.UIStale);
    doc.SetModified(true);
    EXPECT_TRUE(main.UIStale);
    main.UIStale = false;
    doc.SetModified(true);
    EXPECT_FALSE(main.UIStale);
    SetMainForm(old);
}

TEST(DocState, NeedsSaving) {
    InstallAppDocHost();
    testing_support::TempDir dir;
    TOptionsStartup& startup = OptionsHolder().Startup;
    std::string oldTemplates = startup.TemplatesFolder;
    startup.TemplatesFolder = dir.str() + "/Templates/";

    struct Case { bool modified, untitled, rarevi; std::string file; bool expected; } cases[] = {
        {false, false, false, "/home/a/x.rtf", false},
        {true, false, false, "/home/a/x.rtf", true},
        {false, true, false, "", true},
        {false, false, false, startup.TemplatesFolder + "Normal.rtf", true},
        {true, false, true, "/home/a/x.rtf", false},
        {false, true, true, "", false},
    };
    for (const Case& c : cases) {
        TDoc doc;
        doc.Modified = c.modified;
        doc.SetFlag(dfUntitled, c.untitled);
        doc.SetFlag(dfRareviVize, c.rarevi);
        doc.FileName = c.file;
        EXPECT_EQ(doc.NeedsSaving(), c.expected) << c.modified << c.untitled << c.rarevi << c.file;
    }
    startup.TemplatesFolder = oldTemplates;
}

TEST(DocState, BeginAndEndChangeNestInTheDispatcher) {
    TDoc doc;
    TDocDispatcher& d = GetDocDispatcher();
    doc.BeginChange();
    doc.BeginChange();
    EXPECT_EQ(d.ChangingDoc, &doc);
    EXPECT_TRUE(d.IsDocChanging());
    doc.EndChange();
    EXPECT_TRUE(d.IsDocChanging());
    doc.EndChange();
    EXPECT_FALSE(d.IsDocChanging());
    doc.EndChange();  // unbalanced: stays at 0
    EXPECT_EQ(d.ChangeNesting, 0);
}

class DocNamesTest : public ::testing::Test {
protected:
    DocNamesTest() : oldFolder_(Options.LoadSave.DocFolder), oldUse_(Options.LoadSave.UseDocFolder),
                     oldIndex_(Options.NewDoc_Index) {
        Options.LoadSave.DocFolder = dir_.str() + "/";
        Options.LoadSave.UseDocFolder = true;
    }
    ~DocNamesTest() override {
        Options.LoadSave.DocFolder = oldFolder_;
        Options.LoadSave.UseDocFolder = oldUse_;
        Options.NewDoc_Index = oldIndex_;
    }
    std::string Folder() const { return dir_.str() + "/"; }
    testing_support::TempDir dir_;
private:
    std::string oldFolder_;
    bool oldUse_;
    int32_t oldIndex_;
};

TEST_F(DocNamesTest, CounterWrapsAndSkipsOpenDocuments) {
    TDoc doc;
    std::string name;
    Options.NewDoc_Index = 98;
    doc.MakeDefaultName(name);
    EXPECT_EQ(name, Folder() + "Doc98.rtf");
    doc.MakeDefaultName(name);
    EXPECT_EQ(name, Folder() + "Doc99.rtf");
    doc.MakeDefaultName(name);
    EXPECT_EQ(name, Folder() + "Doc01.rtf");

    TDoc open;
    open.FileName = Folder() + "DOC05.TXT";  // names compare without case
    GetDocDispatcher().AddDoc(&open);
    doc.Format = dfmtText;
    Options.NewDoc_Index = 5;
    doc.MakeDefaultName(name);
    EXPECT_EQ(name, Folder() + "Doc06.txt");
    EXPECT_EQ(Options.NewDoc_Index, 7);
}

TEST_F(DocNamesTest, AfterEveryCounterNameIsTakenTheTryCountIsUsed) {
    std::vector<std::unique_ptr<TDoc>> open;
    for (int i = 1; i <= 99; ++i) {
        auto d = std::make_unique<TDoc>();
        d->FileName = Folder() + "Doc" + (i < 10 ? "0" : "") + std::to_string(i) + ".rtf";
        GetDocDispatcher().AddDoc(d.get());
        open.push_back(std::move(d));
    }
    TDoc doc;
    std::string name;
    Options.NewDoc_Index = 42;
    doc.MakeDefaultName(name);
    EXPECT_EQ(name, Folder() + "Doc100.rtf");
    open.clear();
    EXPECT_TRUE(GetDocDispatcher().Docs.empty());  // freed documents leave the list
}

TEST(DocSearchOrigin, SetOnlyWhenNoneIsRemembered) {
    TDoc doc;
    doc.Caret = TDocPos{0, 3, 0, 0};
    doc.SetSearchOrigin();
    EXPECT_TRUE(doc.HasSearchOrigin());
    EXPECT_EQ(doc.SearchOrigin->First->Start.Offset, 3);
    doc.Caret.Offset = 5;
    doc.SetSearchOrigin();
    EXPECT_EQ(doc.SearchOrigin->First->End.Offset, 3);
    doc.ClearSearchOrigin();
    EXPECT_FALSE(doc.HasSearchOrigin());
}

TEST(DocCreate, FinishInitKeepsACaretInsideTheTextAndMendsOneOutside) {
    TDoc loaded;
    SetParText(*loaded.Par(0), "Hello");
    SetParText(loaded.AppendParagraph(stMain), "World");
    loaded.Caret = TDocPos{1, 3, 0, 0};
    loaded.FinishInit();
    EXPECT_EQ(loaded.Caret.Par, 1);
    EXPECT_EQ(loaded.Caret.Offset, 3);
    EXPECT_TRUE(loaded.Selection->IsCaret());
    EXPECT_EQ(loaded.Selection->First->Start.Par, 1);

    struct Case { TDocPos caret; int32_t par, offset; } cases[] = {
        {{7, 2, 0, 0}, 0, 0},    // past the last paragraph
        {{-1, 0, 0, 0}, 0, 0},
        {{1, 99, 0, 0}, 1, 5},   // past the end: the paragraph mark
        {{0, -4, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        TDoc doc;
        SetParText(*doc.Par(0), "Hello");
        SetParText(doc.AppendParagraph(stMain), "World");
        doc.Caret = c.caret;
        doc.FinishInit();
        EXPECT_EQ(doc.Caret.Par, c.par) << c.caret.Par << "," << c.caret.Offset;
        EXPECT_EQ(doc.Caret.Offset, c.offset) << c.caret.Par << "," << c.caret.Offset;
    }
}

namespace {
// A plain sentence finder for the title tests: the text up to the first period.
bool FirstSentenceToPeriod(TDoc& doc, int32_t par, std::string& ansi) {
    const TMemory& t = doc.Par(par)->Text;
    std::string text(reinterpret_cast<const char*>(t.Data), size_t(t.Size));
    size_t end = text.find('.');
    ansi = text.substr(0, end == std::string::npos ? text.size() - 1 : end + 1);
    return true;
}

class TextLookupsScope {
public:
    explicit TextLookupsScope(const TDocTextLookups& l) : old_(GetDocTextLookups()) { SetDocTextLookups(l); }
    ~TextLookupsScope() { SetDocTextLookups(old_); }
private:
    TDocTextLookups old_;
};
}  // namespace

TEST(DocNames, TitleFromTheFirstSentence) {
    TDoc doc;
    SetParText(*doc.Par(0), "");
    SetParText(doc.AppendParagraph(stMain), "  Caf\xE9: report?\tdraft. More text");
    SetParText(doc.AppendParagraph(stMain), "Second.");
    std::string text;
    doc.TitleFromText("Doc01.rtf", true, text);
    EXPECT_EQ(text, "Doc01.rtf");  // without the text access no sentence is found

    TDocTextLookups lookups;
    lookups.FirstSentenceText = FirstSentenceToPeriod;
    TextLookupsScope scope(lookups);
    doc.TitleFromText("Doc01.rtf", true, text);
    EXPECT_EQ(text, "Caf\xC3\xA9: report? draft.");
    doc.TitleFromText("/home/a/Doc01.rtf", false, text);
    // The sentence's full stops go before the extension.
    EXPECT_EQ(text, "Caf\xC3\xA9  report  draft.rtf");

    SetParText(*doc.Par(1), std::string(150, 'x') + " y.");
    doc.TitleFromText("Doc01.rtf", false, text);
    EXPECT_EQ(text, std::string(100, 'x') + ".rtf");

    SetParText(*doc.Par(1), "Minutes of May 3 . Next");
    doc.TitleFromText("Doc01.rtf", false, text);
    EXPECT_EQ(text, "Minutes of May 3.rtf");
    doc.TitleFromText("Doc01.rtf", true, text);
    EXPECT_EQ(text, "Minutes of May 3 .");  // a title keeps it

    SetParText(*doc.Par(1), "?*:");  // nothing left for a file name
    SetParText(*doc.Par(2), "");
    doc.TitleFromText("Doc01.rtf", false, text);
    EXPECT_EQ(text, "Doc01.rtf");
}
