// Every kind of undo step: applied, undone and redone, the whole document
// (paragraph bytes, plain text, formats, sections, fields, objects, lists)
// must come back exactly; the exchange steps undone twice restore the
// state before.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "document/model/DocSelection.h"
#include "document/undo/FieldSubOperations.h"
#include "document/undo/FormatSubOperations.h"
#include "document/undo/Operation.h"
#include "document/undo/MoveTextOperation.h"
#include "document/undo/ParagraphSubOperations.h"
#include "document/undo/SectionSubOperations.h"
#include "document/undo/StructureSubOperations.h"
#include "document/undo/TextSubOperations.h"
#include "foundation/styles/Styles.h"
#include "document/undo/UndoTestSupport.h"

using undo_test::Fill;
using undo_test::Plain;
using undo_test::SetText;
using undo_test::Snapshot;

namespace {

// Builds the content bytes in a throwaway paragraph, so cases can write inserted text in the same
// markup as Fill. The callers pass mark as true for the pieces that a ContentParSeparator follows,
// and leave it false for the last piece, which runs on into the text behind the insertion point.
void ContentOf(TDoc& doc, std::string_view text, TMemory& out, bool mark = false) {
    TPar tmp(&doc);
    SetText(tmp, text, mark);
    out.SetData(tmp.Content.Data, tmp.Content.Size);
}

// The first application goes through Redo, the same call a later redo makes, so a step has no
// separate way of being done for the first time. The result is handed back as the base type, which
// is all the tests need for Undo and Redo.
template <class T>
std::unique_ptr<TSubOperation> Applied(std::unique_ptr<T> op) {
    op->Redo();
    return op;
}

// Removes the text from (sp, so) up to but not including (ep, eo); the constructor's true makes it
// a deletion, false an insertion. Over several paragraphs the ends join: (0, 2) to (2, 2) on
// "first", "middle", "last" leaves "fi" + "st", one paragraph that carries the last one's mark and
// format.
std::unique_ptr<TSubOperation> Delete(TDoc& doc, int32_t sp, int32_t so, int32_t ep, int32_t eo) {
    auto op = std::make_unique<TInsDelOperation>(doc, true);
    op->StartPar = sp;
    op->StartOffset = so;
    op->EndPar = ep;
    op->EndOffset = eo;
    return Applied(std::move(op));
}

// A paragraph break typed at a paragraph's start: the new paragraph's mark,
// then the tags that carry the typing format on to the text after it.
std::unique_ptr<TSubOperation> BreakAtStart(TDoc& doc, int32_t par, std::initializer_list<std::pair<uint8_t, int32_t>> tags) {
    auto op = std::make_unique<TInsDelOperation>(doc, false);
    op->StartPar = par;
    op->StartOffset = 0;
    op->Count = 0;  // in front of the paragraph's own tags, as typing puts it
    // The mark must come before the separator, because it closes the new empty paragraph. What
    // follows the separator goes to the paragraph that holds the old text, so the tags end up in
    // front of that text.
    AppendParagraphTag(op->Content, tkSpecialChar, scParagraphEnd);
    op->Content.AppendByte(ContentParSeparator);
    for (const auto& [kind, value] : tags) AppendParagraphTag(op->Content, kind, value);
    return Applied(std::move(op));
}

// Two main-story sections: paragraph 0 ends the first.
void TwoSections(TDoc& doc) {
    Fill(doc, {"one", "two"});
    TSection& second = doc.AddSection();
    second.SetDefaults();
    // The second section has to differ from the first, or the cases that exchange or copy section
    // settings would change nothing and fail the check that a step has an effect.
    second.PageParams.LeftMargin = 2000;
    second.PageNumberFormat = 3;
    // Paragraph 0 carries the break that ends section 0, so a deletion from paragraph 0 into
    // paragraph 1 runs over it.
    doc.SetSectionBreak(0, *doc.Sections[0]);
    doc.Sections[0]->Format.BreakKind = sbNextPage;
    doc.UpdateSections();
}

// Spans the first to the last paragraph. With TwoSections it touches both sections, which is why
// the cases that pass values per section give vectors of two entries.
TFragment Whole(TDoc& doc) {
    TFragment f;
    MakeFragment(0, 0, doc.ParCount() - 1, 0, f);
    return f;
}

// The table owns the field. The reference is to the field object itself and not to the table's
// slot, so a caller can go on changing it after more fields are added.
TField& AddField(TDoc& doc, uint8_t kind) {
    doc.FieldTable.push_back(MakeOwned(new TField));
    TField& f = *doc.FieldTable.back();
    f.Kind = kind;
    f.Type = 33;
    f.Instruction = "PAGE";
    return f;
}

// One row of the main test: setup builds the document in its state before, and apply makes the
// step and returns it already carried out. The snapshots are taken around apply, so anything that
// is not part of the step belongs in setup.
struct Case {
    const char* name;
    std::function<void(TDoc&)> setup;
    std::function<std::unique_ptr<TSubOperation>(TDoc&)> apply;
    // True for steps whose Undo swaps stored and current state, so that a second Undo brings back
    // the changed document. The rows that set it to false still go through undo, redo and undo,
    // but skip the double undo.
    bool exchange = true;  // undo twice restores
};

std::vector<Case> Cases() {
    return {
        {"insert within a paragraph", [](TDoc& d) { Fill(d, {"Hello /world/"}); },
         [](TDoc& d) {
             auto op = std::make_unique<TInsDelOperation>(d, false);
             // Offset 5 is the space after "Hello", so the text becomes "Hello big world", with
             // the bold word set between plain text and the italic one.
             op->StartOffset = 5;
             ContentOf(d, " *big*", op->Content);
             return Applied(std::move(op));
         }},
        {"delete within a paragraph keeps the following format", [](TDoc& d) { Fill(d, {"ab*cd*ef"}); },
         [](TDoc& d) { return Delete(d, 0, 1, 0, 3); }},
        {"delete from the paragraph start", [](TDoc& d) { Fill(d, {"*bold* plain"}); },
         [](TDoc& d) { return Delete(d, 0, 0, 0, 2); }},
        {"delete over paragraphs", [](TDoc& d) {
             Fill(d, {"first", "/middle/", "last"});
             // Paragraphs 1 and 2 get formats of their own, because the deletion drops one and
             // moves the other up to paragraph 0. Undo has to give three different formats back to
             // the right paragraphs.
             d.Par(1)->Format[paAlignment] = 1;
             d.Par(2)->Format[paSpaceBefore] = 120;
         },
         [](TDoc& d) { return Delete(d, 0, 2, 2, 2); }},
        {"insert over paragraphs", [](TDoc& d) { Fill(d, {"onetwo"}); },
         [](TDoc& d) {
             // The insertion at offset 3 splits "onetwo" into three paragraphs, "oneA", "B" and
             // "Ctwo". The content is laid out as A, separator, paragraph format, B, separator, C.
             auto op = std::make_unique<TInsDelOperation>(d, false);
             op->StartOffset = 3;
             TMemory a, b, c;
             ContentOf(d, "A", a, true);
             ContentOf(d, "*B*", b, true);
             ContentOf(d, "C", c);
             TParFormat centred = DefaultParFormat;
             centred[paAlignment] = 1;
             op->Content.AppendMemory(a);
             op->Content.AppendByte(ContentParSeparator);
             op->Content.AppendByte(ContentParFormat);
             // The format goes in as the raw bytes of the whole TParFormat straight after its
             // ContentParFormat byte, so its length is fixed by the type and is not written to the
             // content.
             op->Content.Append(&centred, sizeof centred);
             op->Content.AppendMemory(b);
             op->Content.AppendByte(ContentParSeparator);
             op->Content.AppendMemory(c);
             return Applied(std::move(op));
         }},
        {"a break at a paragraph's start", [](TDoc& d) { Fill(d, {"*bold* plain", "next"}); },
         [](TDoc& d) { return BreakAtStart(d, 0, {{caBold, 1}}); }},
        {"delete whole paragraphs at the end", [](TDoc& d) {
             // The deletion ends at (3, 0), one past the last paragraph. It therefore covers both
             // "gone" paragraphs with their marks, and no later paragraph is there to join with.
             Fill(d, {"keep", "gone", "gone too"});
             d.Par(2)->Format[paAlignment] = 2;
         },
         [](TDoc& d) { return Delete(d, 1, 0, 3, 0); }},
        {"delete over a section break", TwoSections, [](TDoc& d) { return Delete(d, 0, 1, 1, 1); }},
        {"replace characters in place", [](TDoc& d) { Fill(d, {"he*ll*o"}); },
         [](TDoc& d) { return Applied(std::make_unique<TFastReplaceTextOperation>(d, 0, 1, "ELL")); }},
        {"paragraph formats", [](TDoc& d) { Fill(d, {"a", "b"}); },
         [](TDoc& d) {
             // One step can hold a different set of attributes for each paragraph: two for
             // paragraph 0 and another one for paragraph 1. Undo must put both groups back.
             auto op = std::make_unique<TFormatParsOperation>(d);
             op->AddGroup(0, {{paAlignment, 2}, {paSpaceBefore, 240}});
             op->AddGroup(1, {{paLeftIndent, 720}});
             return Applied(std::move(op));
         }},
        {"character format within a paragraph", [](TDoc& d) { Fill(d, {"ab*cd*ef"}); },
         [](TDoc& d) {
             TCharFormat f;
             // NotSet leaves an attribute as it is in the text, so every entry is filled with it
             // first and only the wanted ones are given values. The range 1 to 4 covers the plain
             // "b" and the bold "cd", so the old format differs within it.
             for (int i = 0; i < CharAttributeCount; ++i) f[i] = NotSet;
             f[caBold] = 1;
             f[caUnderline] = 1;
             return Applied(std::make_unique<TFormatFontOperation>(d, 0, 1, 0, 4, f));
         },
         false},
        {"character format over paragraphs", [](TDoc& d) { Fill(d, {"a/bc", "de/f", "g"}); },
         [](TDoc& d) {
             TCharFormat f;
             for (int i = 0; i < CharAttributeCount; ++i) f[i] = NotSet;
             // Here 0 is a real value that turns italic off, unlike NotSet, which would leave it
             // alone. The range runs from offset 1 of the first paragraph to offset 1 of the
             // third, with the whole second one between them.
             f[caItalic] = 0;
             return Applied(std::make_unique<TFormatFontOperation>(d, 0, 1, 2, 1, f));
         },
         false},
        {"list level label format", [](TDoc& d) { Fill(d, {"a"}); d.Lists.push_back(MakeOwned(new TAutoList)); },
         [](TDoc& d) {
             TCharFormat f = DefaultCharFormat;
             f[caBold] = 1;
             return Applied(std::make_unique<TFormatListLevelOperation>(d, *d.Lists[0], 2, f));
         }},
        {"list definition", [](TDoc& d) { Fill(d, {"a"}); d.Lists.push_back(MakeOwned(new TAutoList)); },
         [](TDoc& d) {
             auto other = std::make_unique<TAutoList>();
             other->SingleLevel = 1;
             other->Levels[0].StartAt = 5;
             return Applied(std::make_unique<TFormatAutoListOperation>(d, *d.Lists[0], std::move(other)));
         }},
        {"object format", [](TDoc& d) { Fill(d, {"a"}); d.Objects.push_back(MakeOwned<TDocObject>(new TDocPicture(&d))); },
         [](TDoc& d) {
             // Starts from the object's present format, so the step changes just the three fields
             // set below.
             TObjectFormat f = d.Objects[0]->GetFormat();
             f.Width = 1440;
             f.ScaleX = 50;
             f.Fitted = 1;
             return Applied(std::make_unique<TFormatObjOperation>(d, 0, *d.Objects[0], f));
         }},
        {"object image", [](TDoc& d) { Fill(d, {"a"}); d.Objects.push_back(MakeOwned<TDocObject>(new TDocPicture(&d))); },
         [](TDoc& d) {
             auto image = std::make_unique<TDocObjectImage>(d.Objects[0].get());
             image->SetUnread("not a picture", TPictureType::Unknown);
             return Applied(std::make_unique<TChangeObjImageOperation>(d, 0, std::move(image), *d.Objects[0]));
         }},
        {"hyphenation options", [](TDoc& d) { Fill(d, {"a"}); },
         [](TDoc& d) { return Applied(std::make_unique<TChangeHyphOptionsOperation>(d, THyphenationOptions{1, 0, 180, 2})); }},
        {"page margin", TwoSections,
         [](TDoc& d) {
             // Only the left margin is filled in, to match ppLeftMargin. The ppAll case below
             // starts from a section's own parameters instead, as there the whole record counts.
             TPageParams p{};
             p.LeftMargin = 99;
             return Applied(std::make_unique<TChangePageParamsOperation>(d, Whole(d), ppLeftMargin, std::vector<TPageParams>{p, p}));
         }},
        {"whole page parameters", TwoSections,
         [](TDoc& d) {
             TPageParams p = d.Sections[0]->PageParams;
             std::swap(p.Width, p.Height);
             p.Orientation = 1;
             return Applied(std::make_unique<TChangePageParamsOperation>(d, Whole(d), ppAll, std::vector<TPageParams>{p, p}));
         }},
        {"page orientation", TwoSections,
         [](TDoc& d) {
             // No values are passed for the orientation, so the step has to work out the new page
             // from what each section already has.
             return Applied(std::make_unique<TChangePageParamsOperation>(d, Whole(d), ppOrientation, std::vector<TPageParams>{}));
         },
         false},
        {"section format", TwoSections,
         [](TDoc& d) {
             TSectFormat f = d.Sections[0]->Format;
             f.ColumnCount = 2;
             return Applied(std::make_unique<TFormatSectOperation>(d, Whole(d), std::vector<TSectFormat>{f, f}));
         }},
        {"exchange of two sections' formatting", TwoSections,
         [](TDoc& d) { return Applied(std::make_unique<TExchangeSectFormattingOperation>(d, *d.Sections[0], *d.Sections[1])); }},
        {"note options and reference formats", TwoSections,
         [](TDoc& d) {
             // Both option records start as copies of the first section's and are given to both
             // sections. The endnote reference format is passed back unchanged, so of the two
             // reference formats only the footnote one differs.
             TNoteOptions fn = d.Sections[0]->FootnoteOptions, en = d.Sections[0]->EndnoteOptions;
             fn.Position = 2;
             en.Position = EndnotesAtDocumentEnd;
             TCharFormat ref = d.FootnoteRefFormat;
             ref[caBold] = 1;
             return Applied(std::make_unique<TFormatNotesOperation>(d, Whole(d), std::vector<TNoteOptions>{fn, fn},
                                                                    std::vector<TNoteOptions>{en, en}, ref, d.EndnoteRefFormat));
         }},
        {"section formatting copied from another", TwoSections,
         [](TDoc& d) { return Applied(std::make_unique<TAssignSectOperation>(d, *d.Sections[0], *d.Sections[1])); },
         false},
        {"header and footer slots", [](TDoc& d) { TwoSections(d); AddField(d, fkHeaderFooter); },
         [](TDoc& d) {
             // Only the second of the six slots holds a field. The field is already in the
             // document's table from setup, so the step links it to the section and does not
             // create it.
             TField* slots[6] = {nullptr, d.FieldTable[0].get(), nullptr, nullptr, nullptr, nullptr};
             return Applied(std::make_unique<TChangeSectHeadersOperation>(d, *d.Sections[1], slots));
         }},
        {"page numbering", TwoSections,
         [](TDoc& d) {
             return Applied(std::make_unique<TFormatPageNumberOperation>(d, Whole(d), std::vector<TPageNumbering>{{4, 7}, {1, -1}}));
         }},
        {"section break kind", TwoSections,
         [](TDoc& d) { return Applied(std::make_unique<TChangeSectBreakOperation>(d, sbContinuous, 0)); }},
        {"field marks out of the text", [](TDoc& d) {
             Fill(d, {""});
             TPar& p = *d.Par(0);
             // The content is put together by hand: "a", a bold tag, the field's start tag, "b",
             // its end tag, "c" and the paragraph mark. Text is held apart from Content, so
             // BuildPlainText has to run again after the bytes change.
             p.Content.Clear();
             p.Content.AppendByte('a');
             AppendParagraphTag(p.Content, caBold, 1);
             AppendParagraphTag(p.Content, tkFieldStart, 7);
             p.Content.AppendByte('b');
             AppendParagraphTag(p.Content, tkFieldEnd, 7);
             p.Content.AppendByte('c');
             AppendParagraphTag(p.Content, tkSpecialChar, scParagraphEnd);
             BuildPlainText(p.Content, p.Text);
             AddField(d, fkField);
             // A second, different field stands behind the first, so a field put back at the wrong
             // place in the table would show in the snapshot.
             AddField(d, fkBookmark).Instruction = "later";
         },
         [](TDoc& d) {
             // The 7 is the number written in both field tags in setup. The offsets count plain
             // text, where tags take no room: "a" is 0 and "b" is 1, so 1 to 2 encloses just the
             // "b".
             auto op = std::make_unique<TInsDelFieldOperation>(d, true, *d.FieldTable[0], 7);
             op->StartOffset = 1;
             op->EndOffset = 2;
             return Applied(std::move(op));
         }},
        {"field instruction", [](TDoc& d) { Fill(d, {"a"}); AddField(d, fkField); },
         [](TDoc& d) { return Applied(std::make_unique<TEditFieldOperation>(d, *d.FieldTable[0], "DATE \\@ \"d\"")); }},
        {"field properties", [](TDoc& d) { Fill(d, {"a"}); AddField(d, fkField); },
         [](TDoc& d) { return Applied(std::make_unique<TChangeFieldPropsOperation>(d, *d.FieldTable[0], 3, "REF x")); }},
        {"footnotes become endnotes", [](TDoc& d) {
             Fill(d, {"a"});
             AddField(d, fkNoteText);
             // The two notes start with different kinds, so an undo that gave both the same kind
             // would not match the snapshot from before.
             AddField(d, fkNoteText).NoteKind = nkEndnote;
         },
         [](TDoc& d) {
             return Applied(std::make_unique<TConvertNotesOperation>(d, std::vector<TField*>{d.FieldTable[0].get(), d.FieldTable[1].get()}));
         }},
        {"sorting paragraphs", [](TDoc& d) { Fill(d, {"pear", "apple", "fig", "apple", "kiwi"}); },
         [](TDoc& d) { return Applied(std::make_unique<TSortParsOperation>(d, 0, 0, 4)); }},
        {"tab settings", [](TDoc& d) { Fill(d, {"a", "b", "c"}); },
         [](TDoc& d) {
             TFragment two;
             MakeFragment(0, 0, 1, 0, two);
             return Applied(std::make_unique<TFormatTabsOperation>(d, TFormatTabsRecord{360, 3, two}));
         }},
        {"style list with its re-application", [](TDoc& d) { Fill(d, {"a", "b"}); },
         [](TDoc& d) {
             auto info = std::make_unique<TFormatStyleListInfo>();
             info->Styles = std::make_unique<TStyleList>(&d);
             info->Styles->Add().Name = "Fancy";
             // The hook stands in for the program's re-application of styles. It carries out a
             // paragraph step of its own and registers it with AddSubOperation, so that undoing
             // the style list also takes back the alignment it set.
             SetStyleListReapply([](TDoc& doc, TFormatStyleListInfo&) {
                 auto step = std::make_unique<TFormatParsOperation>(doc);
                 step->AddGroup(1, {{paStyle, 0}, {paAlignment, 3}});
                 step->Redo();
                 AddSubOperation(doc, std::move(step));
             });
             auto op = Applied(std::make_unique<TFormatStyleListOperation>(d, std::move(info)));
             // The hook is global and is cleared before the step is returned, which keeps it away
             // from the other cases. The later Redo thus runs without it, and the alignment can
             // come back only from the step that was recorded.
             SetStyleListReapply(nullptr);
             return op;
         },
         false},
        {"moving paragraphs", [](TDoc& d) { Fill(d, {"a", "b", "c", "d"}); },
         [](TDoc& d) { return Applied(std::make_unique<TMoveParsOperation>(d, 0, 2, 2)); }},
    };
}

// Undo runs with the document's undo flags set, as TDoc undo sets them.
void UndoStep(TDoc& doc, TSubOperation& op) {
    // The flags are up only while Undo runs; the snapshots and the Redo calls of the main test see
    // them cleared.
    doc.SetFlag(dfUndoRunning, true);
    doc.SetFlag(dfUndoRedoRunning, true);
    op.Undo();
    doc.SetFlag(dfUndoRunning, false);
    doc.SetFlag(dfUndoRedoRunning, false);
}

TEST(SubOperations, EveryKindUndoesAndRedoesExactly) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Each case gets a document of its own. It is declared before the step, so the step is
        // destroyed first and never outlives the document it refers to.
        TDoc doc;
        c.setup(doc);
        std::string before = Snapshot(doc);
        std::unique_ptr<TSubOperation> op = c.apply(doc);
        std::string after = Snapshot(doc);
        // Without this check a step that did nothing would pass all the comparisons below.
        EXPECT_NE(after, before) << "the step changed nothing";
        UndoStep(doc, *op);
        EXPECT_EQ(Snapshot(doc), before);
        op->Redo();
        EXPECT_EQ(Snapshot(doc), after);
        // The document is in its changed state here. For an exchange step the first undo gives the
        // state before and the second gives the changed state again, so the last undo below starts
        // from the same point in both kinds of case.
        if (c.exchange) {
            UndoStep(doc, *op);
            UndoStep(doc, *op);
            EXPECT_EQ(Snapshot(doc), after) << "undo twice is not the state before";
        }
        UndoStep(doc, *op);
        EXPECT_EQ(Snapshot(doc), before);
        // Freed while its content is out of the document (for the text
        // steps): nothing may leak or dangle.
        op.reset();
        EXPECT_EQ(Snapshot(doc), before);
    }
}

TEST(SubOperations, TextStepsPutTheRightTextInPlace) {
    TDoc doc;
    Fill(doc, {"ab*cd*ef"});
    // Removes "bc" from "abcdef". The tag that turned bold on stood before the "c", so the step
    // has to carry bold over to the "d" that is left.
    auto del = Delete(doc, 0, 1, 0, 3);
    EXPECT_EQ(Plain(doc, 0), "adef");
    // The "d" after the removed range stays bold, the "a" before it plain.
    TCharFormat f;
    FormatOfChar(*doc.Par(0), 1, f);
    EXPECT_EQ(f[caBold], 1);
    FormatOfChar(*doc.Par(0), 0, f);
    EXPECT_EQ(f[caBold], DefaultCharFormat[caBold]);
    del->Undo();
    EXPECT_EQ(Plain(doc, 0), "abcdef");

    TDoc multi;
    Fill(multi, {"first", "middle", "last"});
    multi.Par(2)->Format[paAlignment] = 2;
    auto over = Delete(multi, 0, 2, 2, 2);
    ASSERT_EQ(multi.ParCount(), 1);
    EXPECT_EQ(Plain(multi, 0), "fist");
    EXPECT_EQ(multi.Par(0)->Format[paAlignment], 2) << "the surviving mark is the last paragraph's";
    EXPECT_EQ(multi.StoryParCount[stMain], 1);
    over->Undo();
    ASSERT_EQ(multi.ParCount(), 3);
    EXPECT_EQ(Plain(multi, 1), "middle");
    // The joined paragraph had taken alignment 2 from the last one. Undo must give paragraph 0 its
    // own alignment back and not leave the borrowed one.
    EXPECT_EQ(multi.Par(0)->Format[paAlignment], 0);
    EXPECT_EQ(multi.Par(2)->Index, 2);
}

// A break at a paragraph's very start leaves all its text to the second
// paragraph: where the tags it carries on change nothing there, that is the
// paragraph itself (and so its lines and spelling state); otherwise the
// text takes the tags.
TEST(SubOperations, ABreakAtAParagraphsStartKeepsThatParagraphWhereItCan) {
    struct {
        const char* what;
        const char* text;
        const char* plain;
        std::pair<uint8_t, int32_t> carried;
        bool kept;
        int32_t bold, italic;  // the first character's, after the break
    } cases[] = {
        {"the format it carries is the paragraph's own", "*bold* plain", "bold plain", {caBold, 1}, true, 1, 0},
        {"the paragraph sets it again", "*bold* plain", "bold plain", {caBold, 0}, true, 1, 0},
        {"a format the paragraph does not set", "*bold* plain", "bold plain", {caItalic, 1}, false, 1, 1},
        {"the paragraph starts with text", "plain", "plain", {caItalic, 1}, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDoc doc;
        Fill(doc, {"above", c.text, "below"});
        // Taken before the break, to tell by its address whether the paragraph that holds the text
        // afterwards is the same object or a new one.
        TPar* own = doc.Par(1);
        auto op = BreakAtStart(doc, 1, {c.carried});
        ASSERT_EQ(doc.ParCount(), 4);
        EXPECT_EQ(Plain(doc, 1), "");
        EXPECT_EQ(Plain(doc, 2), c.plain);
        EXPECT_EQ(doc.Par(2) == own, c.kept);
        for (int32_t i = 0; i < doc.ParCount(); ++i) EXPECT_EQ(doc.Par(i)->Index, i) << "paragraph " << i;
        TCharFormat f;
        FormatOfChar(*doc.Par(2), 0, f);
        // A 0 in the table means that the attribute was not set, so the default is expected then.
        // In the second case the carried "bold off" is overruled at once by the paragraph's own
        // bold tag, hence bold stays 1.
        EXPECT_EQ(f[caBold], c.bold ? 1 : DefaultCharFormat[caBold]);
        EXPECT_EQ(f[caItalic], c.italic ? 1 : DefaultCharFormat[caItalic]);
        op->Undo();
        ASSERT_EQ(doc.ParCount(), 3);
        EXPECT_EQ(Plain(doc, 1), c.plain);
        EXPECT_EQ(Plain(doc, 2), "below");
    }
}

TEST(SubOperations, SectionBreakDeletionTakesTheSectionAlong) {
    TDoc doc;
    TwoSections(doc);
    TSection* first = doc.Sections[0].get();
    auto op = Delete(doc, 0, 1, 1, 1);
    EXPECT_EQ(doc.Sections.size(), 1u);
    // Reading the handle through first relies on the step keeping the removed section alive. The
    // document must no longer find it by that handle.
    EXPECT_EQ(doc.SectionByHandle(first->Handle), nullptr);
    op->Undo();
    ASSERT_EQ(doc.Sections.size(), 2u);
    EXPECT_EQ(doc.Sections[0].get(), first) << "the same section, with its settings, comes back";
    // Undo leaves the sections marked for an update and does not bring them up to date itself.
    EXPECT_TRUE(doc.Flag(dfSectionsDirty));
}

TEST(SubOperations, SortUndoRedoGivesTheSameOrder) {
    TDoc doc;
    Fill(doc, {"pear", "apple", "fig"});
    // The 1 asks for descending order, where the sorting case above passes 0. The last two numbers
    // are the first and last paragraph, both included, so 0 to 2 covers all three.
    TSortParsOperation descending(doc, 1, 0, 2);
    descending.Redo();
    EXPECT_EQ(Plain(doc, 0) + Plain(doc, 1) + Plain(doc, 2), "pearfigapple");
    descending.Undo();
    EXPECT_EQ(Plain(doc, 0) + Plain(doc, 1) + Plain(doc, 2), "pearapplefig");
    descending.Redo();
    EXPECT_EQ(Plain(doc, 0) + Plain(doc, 1) + Plain(doc, 2), "pearfigapple");
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(doc.Par(i)->Index, i);
}

TEST(SubOperations, DefaultLanguageExchanges) {
    TDoc doc;
    int32_t language = 1033;
    // The step works on the caller's own variable: each call swaps it with the value the step
    // holds, 1033 to 1031 and back.
    TChangeDefLangOperation op(doc, language, 1031);
    op.Redo();
    EXPECT_EQ(language, 1031);
    op.Undo();
    EXPECT_EQ(language, 1033);
}

TEST(SubOperations, RefreshMarks) {
    TDoc doc;
    Fill(doc, {"a", "b*c*", "d"});
    // Filling the document may leave marks of its own, so they are cleared first and what is read
    // below comes from the step alone.
    doc.PendingActions->Reset();
    TFormatParsOperation align(doc);
    align.AddGroup(1, {{paAlignment, 1}});
    align.Redo();
    // A paragraph format marks the changes from its own paragraph on, here 1, and asks for no full
    // repaint.
    EXPECT_EQ(doc.PendingActions->FirstChangedPar, 1);
    EXPECT_EQ(doc.PendingActions->FullRefresh, 0);

    doc.PendingActions->Reset();
    TCharFormat f;
    for (int i = 0; i < CharAttributeCount; ++i) f[i] = NotSet;
    f[caShadow] = 1;  // paints beyond its line
    TFormatFontOperation shadow(doc, 2, 0, 2, 1, f);
    shadow.Redo();
    EXPECT_EQ(doc.PendingActions->FirstChangedPar, 2);
    EXPECT_EQ(doc.PendingActions->FullRefresh, 1);
}

}  // namespace

namespace {
// Plain text and the bold and italic value of every character: what a
// move must keep (its tags may be spelled differently afterwards).
std::string Look(TDoc& doc) {
    std::string s;
    for (int32_t i = 0; i < doc.ParCount(); ++i) {
        TPar& p = *doc.Par(i);
        s += Plain(doc, i) + ":";
        // Stops one short of the text's size to leave out the paragraph mark, which has no look to
        // compare.
        for (int32_t k = 0; k + 1 < p.Text.Size; ++k) {
            TCharFormat f;
            FormatOfChar(p, k, f);
            // One digit for each character: 0 plain, 1 bold, 2 italic, 3 both. "a*bc*d/ef/g" gives
            // "abcdefg:0110220".
            s += char('0' + (f[caBold] == 1) + 2 * (f[caItalic] == 1));
        }
        s += "\n";
    }
    return s;
}

TEST(SubOperations, MovedTextKeepsItsLookThereAndBack) {
    // Hides the outer Case inside this test. The target is a position in the text as it was before
    // the move: with "bc" taken from "abcdefg" and target 6, the text lands before the "g" and
    // gives "adefbcg".
    struct Case {
        const char* name;
        std::vector<std::string_view> pars;
        TFragment source;
        TDocPos target;
        std::string moved;  // the text afterwards
    } cases[] = {
        {"forward within a paragraph", {"a*bc*d/ef/g"}, {{0, 1, 0, 0}, {0, 3, 0, 0}}, {0, 6, 0, 0}, "adefbcg:"},
        {"backward within a paragraph", {"a*bc*d/ef/g"}, {{0, 4, 0, 0}, {0, 6, 0, 0}}, {0, 0, 0, 0}, "efabcdg:"},
        {"over paragraphs, forward", {"ab*cd*", "e/fg/", "hij"}, {{0, 1, 0, 0}, {1, 2, 0, 0}}, {2, 1, 0, 0}, "ag:"},
        {"into an earlier paragraph", {"xy", "ab*cd*", "ef"}, {{1, 1, 0, 0}, {2, 1, 0, 0}}, {0, 1, 0, 0}, "xb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDoc doc;
        doc.SetFlag(dfNoWindow, false);
        // A new document already has one paragraph, so the first text goes into that and only the
        // others are appended.
        for (size_t i = 0; i < c.pars.size(); ++i) SetText(i == 0 ? *doc.Par(0) : doc.AppendParagraph(stMain), c.pars[i]);
        std::string before = Look(doc);
        TMoveTextOperation op(doc, c.source, c.target);
        op.Redo();
        std::string after = Look(doc);
        // Only the beginning is compared, so a case may give just the first paragraph or part of
        // it. In the third case "a" and "g" are left of the source paragraphs and join to "ag".
        EXPECT_EQ(after.substr(0, c.moved.size()), c.moved);
        op.Undo();
        EXPECT_EQ(Look(doc), before);
        op.Redo();
        EXPECT_EQ(Look(doc), after);
        op.Undo();
        EXPECT_EQ(Look(doc), before);
    }
}
}  // namespace

// Joining paragraphs and splitting them again (a deletion over paragraph
// marks, its undo and redo) anywhere in a long document leaves every
// paragraph's index its place.
TEST(SubOperations, ParagraphIndexesFollowJoinsAndSplits) {
    struct {
        const char* what;
        int32_t startPar, endPar;
    } cases[] = {
        {"two joined in the middle", 350, 351},
        {"many joined across blocks", 200, 530},
        {"joined at the start", 0, 3},
        {"joined at the end", 690, 699},
    };
    // One document of 700 paragraphs serves all the cases, so each has to leave it as it found it;
    // the undo at the end of the loop does that.
    TDoc doc;
    std::vector<std::string> texts(700, "text");
    Fill(doc, {"text"});
    for (size_t i = 1; i < texts.size(); ++i) SetText(doc.AppendParagraph(stMain), texts[i]);
    doc.UpdateSections();
    // Checks that each paragraph's stored index equals its position, and names the first one that
    // is wrong.
    const auto placesHold = [&]() {
        for (int32_t i = 0; i < doc.ParCount(); ++i)
            if (doc.Par(i)->Index != i) return ::testing::AssertionFailure() << "paragraph " << i;
        return ::testing::AssertionSuccess();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t count = doc.ParCount();
        // Cutting from offset 2 to offset 2 joins "te" and "xt", so the paragraph left reads
        // "text" again. One paragraph goes for each mark crossed: 200 to 530 removes 330 and
        // leaves 370.
        auto joined = Delete(doc, c.startPar, 2, c.endPar, 2);
        ASSERT_EQ(doc.ParCount(), count - (c.endPar - c.startPar));
        EXPECT_TRUE(placesHold());
        joined->Undo();
        ASSERT_EQ(doc.ParCount(), count);
        EXPECT_TRUE(placesHold());
        joined->Redo();
        EXPECT_TRUE(placesHold());
        // Undone a second time after the redo, so that splitting is also checked after a repeated
        // join, and the next case again finds 700 paragraphs.
        joined->Undo();
        EXPECT_TRUE(placesHold());
    }
}
