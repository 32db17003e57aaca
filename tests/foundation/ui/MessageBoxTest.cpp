#include <gtest/gtest.h>

#include <vector>

#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/OptionalMessages.h"
#include "foundation/ui/UiServices.h"
#include "support/TestSupport.h"

namespace {

// Records the event sounds played while alive.
struct SoundRecorder {
    SoundRecorder() {
        previous = SetPlayEventSink([this](int32_t id) { events.push_back(id); });
    }
    ~SoundRecorder() { SetPlayEventSink(std::move(previous)); }
    std::vector<int32_t> events;
    TPlayEventSink previous;
};

// Clears the remembered answers before and after a test.
struct CleanAnswers {
    CleanAnswers() { ForgetAllOptionalAnswers(); }
    ~CleanAnswers() { ForgetAllOptionalAnswers(); }
};

} // namespace

TEST(MessageBox, SuppressedMessagesAnswerCancelAndShowNothing) {
    testing_support::MessageCatcher catcher(mrYes);
    SetMessagesSuppressed(true);
    EXPECT_EQ(ShowMessageBox("Save?", mkConfirmation, mbYes | mbNo | mbCancel), mrCancel);
    QueueMessageBox("later", mkInformation, mbOK);
    SetMessagesSuppressed(false);
    EXPECT_TRUE(catcher.messages.empty());
    EXPECT_FALSE(ShowNextQueuedMessage());
}

TEST(MessageBox, QueuedMessagesShowInOrder) {
    testing_support::MessageCatcher catcher;
    QueueMessageBox("first", mkWarning, mbOK);
    QueueMessageBox("second", mkError, mbOK);
    EXPECT_TRUE(ShowNextQueuedMessage());
    EXPECT_TRUE(ShowNextQueuedMessage());
    EXPECT_FALSE(ShowNextQueuedMessage());
    ASSERT_EQ(catcher.messages.size(), 2u);
    EXPECT_EQ(catcher.messages[0].Text, "first");
    EXPECT_EQ(catcher.messages[1].Kind, mkError);
    EXPECT_EQ(ShowInfo("x"), mrOk);
}

TEST(MessageBox, QueuedOptionalMessageTakesItsTableButtonsAndIdentifier) {
    CleanAnswers clean;
    testing_support::MessageCatcher catcher;
    QueueMessageBox("Save the changes?", mkConfirmation, mbOK, 6);
    QueueMessageBox("plain", mkInformation, mbOK);
    EXPECT_TRUE(ShowNextQueuedMessage());
    EXPECT_TRUE(ShowNextQueuedMessage());
    ASSERT_EQ(catcher.messages.size(), 2u);
    EXPECT_EQ(catcher.messages[0].Buttons, mbYes | mbNo | mbCancel);
    EXPECT_EQ(catcher.messages[0].OptionalId, 6);
    EXPECT_EQ(catcher.messages[1].OptionalId, 255);  // the identifier does not linger
}

TEST(MessageBox, EachKindPlaysItsEventSound) {
    struct Case {
        TMessageKind kind;
        int32_t sound;  // 0: none
        const char* caption;
    };
    const Case cases[] = {{mkWarning, 1000, "Warning"},
                          {mkError, 1001, "Error"},
                          {mkInformation, 1002, "Information"},
                          {mkConfirmation, 1003, "Confirm"},
                          {mkCustom, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        SoundRecorder sounds;
        testing_support::MessageCatcher catcher;
        ShowMessageBox("text", c.kind, mbOK);
        EXPECT_EQ(MessageKindCaption(c.kind), c.caption);
        if (c.sound) EXPECT_EQ(sounds.events, std::vector<int32_t>{c.sound});
        else EXPECT_TRUE(sounds.events.empty());
    }
    SoundRecorder sounds;
    testing_support::MessageCatcher catcher;
    EXPECT_EQ(ShowInfo("done"), mrOk);
    EXPECT_EQ(sounds.events, std::vector<int32_t>{1002});
}

TEST(MessageBox, ClosedWithoutAButtonAnswersByTheSet) {
    struct Case {
        TMessageButtons buttons;
        uint16_t expected;
    };
    const Case cases[] = {{mbYes | mbNo, mrNo}, {mbOK, mrOk}, {mbYes | mbNo | mbCancel, mrCancel},
                          {mbRetry | mbCancel, mrCancel}, {mbAbort | mbRetry | mbIgnore, mrOk}};
    for (const Case& c : cases) {
        testing_support::MessageCatcher closed(mrCancel);
        EXPECT_EQ(ShowMessageBox("q", mkConfirmation, c.buttons), c.expected) << c.buttons;
    }
}

TEST(MessageBox, UnattendedMessagesNeverRetryOrConsent) {
    // No presenter and no dialog: a run without a user. Retry would repeat a
    // lasting failure for ever; Yes could agree to lose a document.
    TMessageDialogMode previous = SetMessageDialogMode(mdmNever);
    EXPECT_EQ(ShowMessageBox("Cannot open file \"x\".", mkError, mbRetry | mbCancel), mrCancel);
    EXPECT_EQ(ShowMessageBox("Save?", mkConfirmation, mbYes | mbNo | mbCancel), mrCancel);
    EXPECT_EQ(ShowMessageBox("Replace?", mkConfirmation, mbYes | mbNo), mrNo);
    EXPECT_EQ(ShowMessageBox("Done.", mkInformation, mbOK), mrOk);
    SetMessageDialogMode(previous);
}

TEST(MessageBox, RememberedAnswerReturnsAtOnceWithoutSoundOrWindow) {
    CleanAnswers clean;
    RememberOptionalAnswer(10, 1);  // No
    SoundRecorder sounds;
    testing_support::MessageCatcher catcher(mrYes);
    EXPECT_EQ(ShowOptionalMessage("Use this font anyway?", mkWarning, 10), mrNo);
    EXPECT_TRUE(catcher.messages.empty());
    EXPECT_TRUE(sounds.events.empty());
    // Another identifier is still asked, with its table's buttons.
    EXPECT_EQ(ShowOptionalMessage("Save?", mkConfirmation, 6), mrYes);
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].Buttons, mbYes | mbNo | mbCancel);
    EXPECT_EQ(sounds.events, std::vector<int32_t>{1003});
    // Forgotten, the question is asked again.
    ForgetOptionalAnswer(10);
    EXPECT_EQ(ShowOptionalMessage("Use this font anyway?", mkWarning, 10), mrYes);
}

TEST(MessageBox, DamagedRememberedAnswerIsAskedAgain) {
    CleanAnswers clean;
    testing_support::MessageCatcher catcher(mrNo);
    // A stored button the question does not have, Help, and a bit past the table.
    for (uint8_t stored : {uint8_t(0x80 | 9), uint8_t(0x80 | 10), uint8_t(0xFF)}) {
        OptionsHolder().OptionalMessageAnswers[10] = stored;
        EXPECT_EQ(ShowOptionalMessage("Use it?", mkWarning, 10), mrNo);
    }
    EXPECT_EQ(catcher.messages.size(), 3u);
    // A table cut short by damaged settings grows back before it is read.
    OptionsHolder().OptionalMessageAnswers.resize(3);
    RememberOptionalAnswer(48, 2);
    EXPECT_EQ(ShowOptionalMessage("Spellchecking is complete.", mkInformation, 48), mrOk);
    EXPECT_EQ(catcher.messages.size(), 3u);
}

TEST(MessageBox, OptionalTableHasItsButtonSets) {
    int used = 0;
    for (uint8_t id = 0; id < kOptionalMessageIds; ++id) {
        const TOptionalMessage* e = OptionalMessageEntry(id);
        ASSERT_NE(e, nullptr);
        const TMessageButtons b = e->Buttons;
        EXPECT_TRUE(b == 3 || b == 11 || b == 4 || b == 66 || b == 515 || b == 0) << int(id);
        EXPECT_EQ(b == 0, std::string(e->Text).empty()) << int(id);
        used += b != 0;
    }
    EXPECT_EQ(used, 46);
    EXPECT_EQ(OptionalMessageEntry(8)->Buttons, mbNo | mbIgnore);
    EXPECT_EQ(OptionalMessageEntry(46)->Buttons, mbYes | mbNo | mbYesToAll);
    EXPECT_EQ(OptionalMessageEntry(49), nullptr);
}

TEST(MessageBox, SpellcheckFlagIsParkedWhileShownAndRestored) {
    const uint16_t saved = Options.Flags2;
    Options.Flags2 = 0x01F0 | 0x80;
    std::vector<bool> bits;
    TMessageBoxHooks hooks;
    int after = 0;
    hooks.SpellcheckMessageBit = [&](bool on) { bits.push_back(on); };
    hooks.AfterMessage = [&] { ++after; };
    TMessageBoxHooks old = SetMessageBoxHooks(hooks);
    uint16_t seen = 0;
    TMessagePresenter prev = SetMessagePresenter([&](const TMessageRequest&) -> uint16_t {
        seen = Options.Flags2;
        return mrOk;
    });
    ShowWarning("w");
    SetMessagePresenter(std::move(prev));
    SetMessageBoxHooks(std::move(old));
    EXPECT_EQ(seen & 0x80, 0);
    EXPECT_EQ(Options.Flags2, 0x01F0 | 0x80);
    EXPECT_EQ(bits, (std::vector<bool>{true, false}));
    EXPECT_EQ(after, 1);
    Options.Flags2 = saved;
}

TEST(MessageBox, NextMessageCaptionAppliesOnce) {
    testing_support::MessageCatcher catcher;
    SetNextMessageCaption("Document Statistics");
    ShowMessageBox("Words: 3", mkCustom, mbOK);
    ShowMessageBox("again", mkCustom, mbOK);
    ASSERT_EQ(catcher.messages.size(), 2u);
    EXPECT_EQ(catcher.messages[0].Caption, "Document Statistics");
    EXPECT_EQ(catcher.messages[1].Caption, "");
}

TEST(MessageBox, AfterTerminationOnlyThePlainBoxShowsAndNothingIsAnswered) {
    TMessageBoxHooks hooks;
    hooks.ApplicationTerminated = [] { return true; };
    TMessageBoxHooks old = SetMessageBoxHooks(hooks);
    testing_support::MessageCatcher catcher(mrYes);
    const uint16_t r = ShowMessageBox("Save the changes?", mkConfirmation, mbYes | mbNo);
    SetMessageBoxHooks(std::move(old));
    EXPECT_EQ(r, mrCancel);
    EXPECT_TRUE(catcher.messages.empty());
}
