// Random edit sequences against the undo list: whatever mix of typing,
// deleting, replacing and formatting ran, undoing everything gives back
// the document byte for byte, redoing gives back the edited one, every
// undo index in between shows the state it showed when it was reached,
// and the modified flag follows the saved index.
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>

#include <random>
#include <string>
#include <vector>

#include "document/undo/SubOperation.h"
#include "document/undo/TextSubOperations.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/EditingTestSupport.h"
#include "editing/operations/Formatting.h"
#include "editing/operations/FormattingTestSupport.h"
#include "editing/operations/TextTools.h"
#include "support/TestSupport.h"

using namespace editing_test;
using undo_test::Plain;
using undo_test::Snapshot;

namespace {

// The whole-document snapshot with every paragraph buffer in the form the
// model itself reduces it to on its next read: attribute tags that repeat
// the running value or are overridden before any character are dropped
// then (a caret move is enough), so buffers differing only in those hold
// the same document. The document itself is left as it is.
std::string State(TDoc& doc) {
    std::string s;
    for (const auto& p : doc.Paragraphs) {
        TPar copy(&doc);
        copy.Content.SetData(p->Content.Data, p->Content.Size);
        copy.NormalizeTags();
        TMemory& c = copy.Content;
        for (int32_t off = 0; off < c.Size;)
            if (c.Data[off] == 0 && off + ParTagSize <= c.Size) {
                if (TagKindAt(c.Data + off) != tkSpecialChar) c.Data[off + 2] = 0;
                off += ParTagSize;
            } else {
                ++off;
            }
        // Attribute tags standing together each set their own attribute, so
        // their order carries no meaning: compare them in kind order.
        for (int32_t off = 0; off < c.Size;) {
            int32_t end = off;
            while (end + ParTagSize <= c.Size && c.Data[end] == 0 && IsAttributeKind(TagKindAt(c.Data + end)))
                end += ParTagSize;
            if (end - off > ParTagSize) {
                std::vector<std::string> tags;
                for (int32_t t = off; t < end; t += ParTagSize)
                    tags.emplace_back(reinterpret_cast<const char*>(c.Data + t), size_t(ParTagSize));
                std::stable_sort(tags.begin(), tags.end(),
                                 [](const std::string& a, const std::string& b) { return uint8_t(a[1]) < uint8_t(b[1]); });
                for (size_t i = 0; i < tags.size(); ++i)
                    std::memcpy(c.Data + off + int32_t(i) * ParTagSize, tags[i].data(), size_t(ParTagSize));
            }
            off = end > off ? end : off + 1;
        }
        s += "P" + std::to_string(p->Index) + ":" + undo_test::Hex(c.Data, c.Size) + "|" +
             undo_test::Hex(p->Text.Data, p->Text.Size) + "|" + undo_test::Ints(p->Format, ParAttributeCount) + "\n";
    }
    std::string whole = Snapshot(doc);
    for (size_t at = 0; at < whole.size();) {
        size_t end = whole.find('\n', at);
        end = end == std::string::npos ? whole.size() : end + 1;
        if (whole[at] != 'P') s.append(whole, at, end - at);
        at = end;
    }
    return s;
}

class EditingPropertyTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        InstallFormattingWorkers();
        InstallTextToolWorkers();
        Options.Edit.UndoAfterSave = true;
    }
    void TearDown() override {
        for (uint8_t code = 0; code <= okStepParagraphFormat; ++code) SetOperationWorker(code, {});
        SetOperationWorker(okChangeCase, {});
        EditingTest::TearDown();
    }

    void Fixture() {
        Rebuild({"The *quick* brown fox", "jumps /over the/ lazy dog.", "", "*Bold /and italic/ start*",
                 "a", "Last paragraph with some words"});
        doc.Par(1)->Format[paAlignment] = 1;
        doc.Par(3)->Format[paLeftIndent] = 720;
        doc.Par(5)->Format[paSpaceAfter] = 120;
    }

    // Offsets run to the paragraph mark; `pastMark` allows the offset after it.
    TDocPos RandomPos(int32_t par, bool pastMark) {
        int32_t size = doc.Par(par)->Text.Size;
        int32_t top = pastMark ? size : size - 1;
        return Pos(par, Pick(0, top < 0 ? 0 : top));
    }
    TFragment RandomRange() {
        int32_t a = Pick(0, doc.ParCount() - 1);
        int32_t b = Pick(a, std::min(doc.ParCount() - 1, a + 2));
        TDocPos s = RandomPos(a, false);
        TDocPos e = RandomPos(b, Pick(0, 4) == 0);
        if (a == b && e.Offset < s.Offset) std::swap(s, e);
        return TFragment{s, e};
    }
    std::string RandomText() {
        static const char alphabet[] = "abcdefgh ,.xyz";
        std::string s;
        int32_t n = Pick(1, 6);
        for (int32_t i = 0; i < n; ++i) s += Pick(0, 30) == 0 ? '\r' : alphabet[Pick(0, int32_t(sizeof alphabet) - 2)];
        return s;
    }
    int32_t Pick(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }

    // One random edit through the operation entry; true when it committed.
    bool RandomEdit() {
        switch (Pick(0, 6)) {
        case 0:
        case 1: {  // typing at a caret, sometimes over a selection
            TFragment r = RandomRange();
            if (Pick(0, 2)) r.End = r.Start;
            doc.Selection->Reset();
            doc.Selection->SetSingle(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset);
            doc.Caret = r.End;
            UpdateSelectionFormat(doc);
            Type(RandomText());
            break;
        }
        case 2: {  // one range
            TFragment r = RandomRange();
            uint16_t flags = Pick(0, 1) ? uint16_t(ifBackward) : uint16_t(0);
            void* args[] = {nullptr, &r.Start, &r.End, &flags};
            ExecuteOperation(doc, okDeleteText, args);
            break;
        }
        case 3: {  // several fragments of one paragraph
            int32_t par = Pick(0, doc.ParCount() - 1);
            int32_t len = doc.Par(par)->Text.Size - 1;
            if (len < 4) return false;
            TCompoundFragment sel;
            sel.SetCount(2);
            int32_t a = Pick(0, len / 2 - 1), b = Pick(a + 1, len / 2), c = Pick(b + 1, len - 1), d = Pick(c, len);
            sel.Items(0) = TFragment{Pos(par, a), Pos(par, b)};
            sel.Items(1) = TFragment{Pos(par, c), Pos(par, d)};
            TDocPos none = Pos(par, 0);
            uint16_t flags = 0;
            void* args[] = {&sel, &none, &none, &flags};
            ExecuteOperation(doc, okDeleteText, args);
            break;
        }
        case 4: {
            TFragment r = RandomRange();
            TMemory text;
            Bytes(RandomText(), text);
            uint16_t flags = 0;
            void* args[] = {&r.Start, &r.End, &text, &flags};
            ExecuteOperation(doc, okReplaceText, args);
            break;
        }
        case 5: {
            if (!withCharFormats_) return false;
            TFragment r = RandomRange();
            TCharFormat f = formatting_test::NoChars();
            static const int attributes[] = {caBold, caItalic, caUnderline, caSize, caColor};
            int a = attributes[Pick(0, 4)];
            f[a] = a == caSize ? Pick(8, 40) : a == caColor ? Pick(0, 0xFFFFFF) : Pick(0, 1);
            uint8_t flags = 0;
            void* args[] = {nullptr, &r, &f, &flags};
            ExecuteOperation(doc, okFormatFont, args);
            break;
        }
        default: {
            TFragment r = RandomRange();
            TParFormat f = formatting_test::NoPars();
            if (Pick(0, 1))
                f[paAlignment] = Pick(0, 3);
            else
                f[paLeftIndent] = Pick(0, 8) * 180;
            void* args[] = {nullptr, &r, &f};
            ExecuteOperation(doc, okFormatParagraphs, args);
            break;
        }
        }
        return doc.Flag(dfCommitted);
    }

    // states_[i + 1] is the document at undo index i.
    void ExpectStateOfUndoIndex() {
        ASSERT_GE(doc.UndoIndex, -1);
        ASSERT_LT(size_t(doc.UndoIndex + 1), states_.size());
        ASSERT_EQ(states_[size_t(doc.UndoIndex + 1)], State(doc)) << "at undo index " << doc.UndoIndex;
        EXPECT_EQ(doc.UndoIndex != doc.SavedUndoIndex, bool(doc.Modified)) << "at undo index " << doc.UndoIndex;
    }

    void RunSequences(int sequences, int steps);

    bool withCharFormats_ = true;
    std::mt19937 rng_;
    std::vector<std::string> states_;
};

// Runs random sequences: a few undo, redo and save steps among the edits,
// every state checked against the one its undo index had, then everything
// undone and redone, step by step and at once.
void EditingPropertyTest::RunSequences(int sequences, int steps) {
    for (int seq = 0; seq < sequences; ++seq) {
        SCOPED_TRACE("sequence " + std::to_string(seq));
        rng_.seed(0x5eed0000u + unsigned(seq));
        Fixture();
        MarkSaved(doc);
        states_ = {State(doc)};
        const std::string original = states_[0];
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            int32_t roll = Pick(0, 19);
            if (roll == 0 && CanUndo(doc)) {
                UndoOperations(doc, true);
            } else if (roll == 1 && CanRedo(doc)) {
                RedoOperations(doc);
            } else if (roll == 2) {
                MarkSaved(doc);
            } else if (RandomEdit()) {
                // A new operation drops the undone ones after it.
                states_.resize(size_t(doc.UndoIndex + 1));
                states_.push_back(State(doc));
            }
            ASSERT_NO_FATAL_FAILURE(ExpectStateOfUndoIndex());
        }
        const std::string edited = State(doc);
        const int32_t top = doc.UndoIndex;
        while (CanUndo(doc)) {
            UndoOperations(doc, true);
            ASSERT_NO_FATAL_FAILURE(ExpectStateOfUndoIndex());
        }
        EXPECT_EQ(original, State(doc));
        while (doc.UndoIndex < top) {
            RedoOperations(doc);
            ASSERT_NO_FATAL_FAILURE(ExpectStateOfUndoIndex());
        }
        EXPECT_EQ(edited, State(doc));
        // The whole list at once as well.
        UndoAll(doc);
        EXPECT_EQ(original, State(doc));
        RedoAll(doc);
        ASSERT_NO_FATAL_FAILURE(ExpectStateOfUndoIndex());
        if (HasFailure()) return;
    }
}

TEST_F(EditingPropertyTest, RandomTextAndParagraphEditsUndoAndRedoExactly) {
    withCharFormats_ = false;
    RunSequences(8, 300);
}

TEST_F(EditingPropertyTest, RandomEditsWithCharacterFormatsUndoAndRedoExactly) {
    RunSequences(8, 300);
}

TEST_F(EditingPropertyTest, SeveralFragmentsAreDeletedFromTheLastToTheFirst) {
    Rebuild({"0123456789abcdef", "ghijklmnop"});
    TCompoundFragment sel;
    sel.SetCount(3);
    sel.Items(0) = TFragment{Pos(0, 1), Pos(0, 3)};
    sel.Items(1) = TFragment{Pos(0, 6), Pos(0, 8)};
    sel.Items(2) = TFragment{Pos(1, 2), Pos(1, 4)};
    TDocPos none = Pos(0, 0);
    uint16_t flags = 0;
    void* args[] = {&sel, &none, &none, &flags};
    ExecuteOperation(doc, okDeleteText, args);
    ASSERT_TRUE(doc.Flag(dfCommitted));
    EXPECT_EQ("034589abcdef", Plain(doc, 0));
    EXPECT_EQ("ghklmnop", Plain(doc, 1));

    // Each removal was taken at the fragment's own position: last first,
    // the earlier positions were still those of the selection.
    std::vector<std::pair<int32_t, int32_t>> starts;
    for (const auto& step : OperationAt(doc, doc.UndoIndex)->SubOperations)
        if (auto* d = dynamic_cast<TInsDelOperation*>(step.get())) starts.emplace_back(d->StartPar, d->StartOffset);
    std::vector<std::pair<int32_t, int32_t>> expected = {{1, 2}, {0, 6}, {0, 1}};
    EXPECT_EQ(expected, starts);
}

}  // namespace

namespace {

// Undoing a character format after the paragraph was read again.
TEST_F(EditingPropertyTest, CharacterFormatUndoesAfterTheParagraphWasRead) {
    // Reading the paragraph tidies its tags and moves bytes; the undo must
    // not work from byte offsets taken before that.
    Rebuild({"abcd"});
    const std::string before = State(doc);
    doc.Selection->SetSingle(0, 1, 0, 3);
    doc.Caret = Pos(0, 3);
    TCharFormat f = formatting_test::NoChars();
    f[caBold] = 0;  // what the text has already: the tags it adds repeat it
    uint8_t flags = 0;
    void* args[] = {nullptr, nullptr, &f, &flags};
    ExecuteOperation(doc, okFormatFont, args);
    ASSERT_TRUE(doc.Flag(dfCommitted));
    PlaceCaret(0, 0);  // reads the paragraph's format, which tidies its tags
    UndoOperations(doc, true);
    EXPECT_EQ(before, State(doc));
    EXPECT_EQ("abcd", Plain(doc, 0));
}

}  // namespace

TEST_F(EditingPropertyTest, AnOperationNeedingASelectionAsksForOne) {
    Options.Edit.FmtWithoutSel = false;
    Rebuild({"some words"});
    PlaceCaret(0, 10);
    testing_support::MessageCatcher messages;
    TCompoundFragment* fragment = nullptr;
    TFragment* range = nullptr;
    uint8_t variant = 1, flags = 0;
    int32_t parameter = 0;
    void* args[] = {fragment, range, &variant, &flags, &parameter};
    ExecuteOperation(doc, okChangeCase, args);
    ASSERT_EQ(1u, messages.messages.size());
    EXPECT_EQ(mkInformation, messages.messages[0].Kind);
    EXPECT_NE(std::string::npos, messages.messages[0].Text.find("operation can only be applied to a selection of text."));
    EXPECT_NE(std::string::npos, messages.messages[0].Text.find("Make a selection and try again."));
    EXPECT_FALSE(doc.Flag(dfCommitted));
}
