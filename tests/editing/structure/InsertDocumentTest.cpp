// Content brought in from another document: the text keeps its notes,
// pictures, styles and lists, and undo gives back the document exactly.
#include <gtest/gtest.h>

#include <string>

#include "document/model/DocObjects.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/MoveText.h"
#include "editing/structure/Notes.h"
#include "editing/structure/StructureTestSupport.h"

using namespace structure_test;

namespace {

// A one-pixel PNG.
const char* const kPng =
    "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c63f8cfc0000003010100c9"
    "fe92ef0000000049454e44ae426082";

class InsertDocumentTest : public StructureTest {
protected:
    void Run(uint8_t code, TDocPos s, TDocPos e, TDocPos d, uint16_t flags = 0, TCompoundFragment* f = nullptr) {
        void* args[] = {f, &s, &e, &d, &flags};
        ExecuteOperation(*doc, code, args);
    }
    // Picture tags in the main text naming an object of the document.
    int32_t PicturesShown() const {
        int32_t n = 0;
        for (int32_t p = 0; p < doc->StoryParCount[stMain]; ++p) {
            const TMemory& c = doc->Par(p)->Content;
            for (int32_t off = 0; off + ParTagSize <= c.Size; ++off)
                if (c.Data[off] == 0 && TagKindAt(c.Data + off) == tkPicture) {
                    const int32_t v = TagValueAt(c.Data + off);
                    if (v >= 1 && size_t(v) <= doc->Objects.size() && doc->Objects[size_t(v - 1)]) ++n;
                    off += ParTagSize - 1;
                }
        }
        return n;
    }
    // Note references in the main text whose note text is in a note story.
    int32_t NotesLinked() const {
        int32_t n = 0;
        for (const auto& f : doc->FieldTable) {
            if (!f || f->Kind != fkNoteReference || !f->NoteText) continue;
            TFragment r;
            if (FindFieldRange(*doc, *f, r) && doc->StoryOf(r.Start.Par) == stMain &&
                FindFieldRange(*doc, *f->NoteText, r) && doc->StoryOf(r.Start.Par) == stFootnotes)
                ++n;
        }
        return n;
    }
    std::string NoteStoryText() const {
        std::string s;
        for (int32_t p = doc->StoryStart(stFootnotes); p < doc->StoryStart(stFootnotes) + doc->StoryParCount[stFootnotes];
             ++p)
            s.append(reinterpret_cast<const char*>(doc->Par(p)->Text.Data), size_t(doc->Par(p)->Text.Size));
        return s;
    }
};

// A duplicated or moved run of text with a footnote and a picture: each
// copy has its own note text and its own picture.
TEST_F(InsertDocumentTest, CopiedTextKeepsItsNoteAndPicture) {
    const std::string body = std::string("\\pard one {\\*\\shppict{\\pict\\picw1\\pich1\\pngblip ") + kPng +
                             "}} two{\\super\\chftn}{\\footnote\\pard {\\super\\chftn} the note} end\\par"
                             "\\pard three\\par\\pard four\\par";
    struct Case {
        const char* name;
        uint8_t code;
        bool fragments;  // two fragments: the copy travels through a hidden document
        int32_t pictures, notes;
    };
    for (const Case& c : {Case{"duplicated", okDuplicateText, false, 2, 2},
                          Case{"two fragments duplicated", okDuplicateText, true, 2, 2},
                          Case{"two fragments moved", okMoveText, true, 1, 1}}) {
        SCOPED_TRACE(c.name);
        Load(body);
        ASSERT_EQ(1, PicturesShown());
        ASSERT_EQ(1, NotesLinked());
        const std::string before = Written();
        TCompoundFragment fragments;
        if (c.fragments) {
            fragments.SetCount(2);
            fragments.Items(0) = TFragment{Pos(0, 0), Pos(0, Plain(0).size())};
            fragments.Items(1) = TFragment{Pos(1, 0), Pos(1, 5)};
        }
        Run(c.code, Pos(0, 0), Pos(0, Plain(0).size()), Pos(2, 4), 0, c.fragments ? &fragments : nullptr);
        ASSERT_TRUE(doc->Flag(dfCommitted));
        EXPECT_EQ(c.pictures, PicturesShown());
        EXPECT_EQ(c.notes, NotesLinked());
        EXPECT_NE(std::string::npos, NoteStoryText().find("the note"));
        const std::string after = Written();
        UndoOperations(*doc, false);
        EXPECT_EQ(before, Written());
        RedoOperations(*doc);
        EXPECT_EQ(after, Written());

    }
}

}  // namespace
