/*
 * Shows the five descriptive texts of a document in four edit boxes and a memo, and hands back
 * what the user left in them. The constructor fills the boxes from the record and then reads them
 * back as a baseline. Result compares each box with that baseline, so an untouched box returns its
 * source text unchanged. Comments also pass through a line break conversion on the way in and on
 * the way out.
 */
#include "dialogs/fields/DocPropertiesDlg.h"

#include <utility>

using namespace platform::ui;

namespace {

TDocPropertiesShownHook g_shown;

// Line breaks of the stored comments are CR LF (as other programs write
// them); the box knows only LF.
std::u16string ToBoxLines(const std::u16string& text) {
    // CR LF and a lone CR both become one LF, and an LF already there stays: "a\r\nb\rc" turns
    // into "a\nb\nc".
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out.push_back(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::u16string FromBoxLines(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size() + 8);
    for (char16_t c : text) {
        // Expects box text, where a break is a bare LF; a CR LF passed in here would come out as
        // CR CR LF.
        if (c == u'\n') out += u"\r\n";
        else out.push_back(c);
    }
    return out;
}

}  // namespace

TDocPropertiesForm::TDocPropertiesForm(Component* owner, const TDocPropertyTexts& texts)
    : TStdDlgForm(owner), opened_(texts) {
    Name = "DocPropertiesForm";
    SetText("Document Properties");
    SetPosition(poScreenCenter);

    const char* captions[4] = {"&Title:", "&Subject:", "&Author:", "&Keywords:"};
    Edit** edits[4] = {&TitleEdt, &SubjectEdt, &AuthorEdt, &KeywordsEdt};
    const std::u16string* values[4] = {&texts.Title, &texts.Subject, &texts.Author, &texts.Keywords};
    for (int i = 0; i < 4; ++i) {
        auto* label = Place<Label>(this, this, 8, 11 + i * 30, 80, 16);
        label->SetText(captions[i]);
        Edit* e = Place<Edit>(this, this, 92, 8 + i * 30, 320, 21);
        e->SetMaxLength(kDocPropertyMaxLength);
        e->SetTextW(*values[i]);
        e->Modified = false;
        label->SetFocusControl(e);
        *edits[i] = e;
    }
    auto* label = Place<Label>(this, this, 8, 131, 80, 16);
    label->SetText("&Comments:");
    CommentsMemo = Place<Memo>(this, this, 92, 128, 320, 96);
    CommentsMemo->SetScrollBars(ssVertical);
    CommentsMemo->SetWordWrap(true);
    CommentsMemo->SetMaxLength(kDocPropertyMaxLength);
    CommentsMemo->SetTextW(ToBoxLines(texts.Comments));
    CommentsMemo->Modified = false;
    label->SetFocusControl(CommentsMemo);

    // Read back only after every box is filled, because a box may hold less than it was given, for
    // instance when the length limit cuts a text.
    shown_ = TDocPropertyTexts{TitleEdt->GetTextW(), SubjectEdt->GetTextW(), AuthorEdt->GetTextW(),
                               KeywordsEdt->GetTextW(), CommentsMemo->GetTextW()};
    SetClientSize(420, 270);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    SetActiveControl(TitleEdt);
}

TDocPropertyTexts TDocPropertiesForm::Result() const {
    auto pick = [](const std::u16string& now, const std::u16string& shown, const std::u16string& opened) {
        return now == shown ? opened : now;
    };
    TDocPropertyTexts r;
    r.Title = pick(TitleEdt->GetTextW(), shown_.Title, opened_.Title);
    r.Subject = pick(SubjectEdt->GetTextW(), shown_.Subject, opened_.Subject);
    r.Author = pick(AuthorEdt->GetTextW(), shown_.Author, opened_.Author);
    r.Keywords = pick(KeywordsEdt->GetTextW(), shown_.Keywords, opened_.Keywords);
    const std::u16string comments = CommentsMemo->GetTextW();
    // The comparison is made in box form, so stored comments with unusual line breaks are
    // rewritten with CR LF only once the memo was edited.
    r.Comments = comments == shown_.Comments ? opened_.Comments : FromBoxLines(comments);
    return r;
}

bool ExecuteDocPropertiesDialog(TDocPropertyTexts& texts) {
    TDocPropertiesForm form(nullptr, texts);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return false;
    texts = form.Result();
    return true;
}

TDocPropertiesShownHook SetDocPropertiesShownHook(TDocPropertiesShownHook hook) {
    // The previous hook goes back to the caller, who can put it back afterwards.
    TDocPropertiesShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
