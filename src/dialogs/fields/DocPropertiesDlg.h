#pragma once
// The Document Properties dialog: the five descriptive texts of a document
// (title, subject, author, keywords, comments). Last author and the dates
// are not shown. Each box takes at most 2048 characters; a text that came
// longer from a file is kept whole unless the user edits its box.
#include <functional>
#include <string>

#include "editing/structure/Sections.h"
#include "foundation/ui/DlgButtons.h"

inline constexpr int kDocPropertyMaxLength = 2048;

class TDocPropertiesForm : public TStdDlgForm {
public:
    TDocPropertiesForm(platform::ui::Component* owner, const TDocPropertyTexts& texts);

    platform::ui::Edit* TitleEdt = nullptr;
    platform::ui::Edit* SubjectEdt = nullptr;
    platform::ui::Edit* AuthorEdt = nullptr;
    platform::ui::Edit* KeywordsEdt = nullptr;
    platform::ui::Memo* CommentsMemo = nullptr;

    // The texts the boxes hold now; a box left as it was filled gives back
    // the text it was filled from.
    TDocPropertyTexts Result() const;

private:
    TDocPropertyTexts opened_;  // the record the dialog was opened on
    TDocPropertyTexts shown_;   // what each box held once filled
};

// On OK the five texts take the boxes' texts; true on OK.
bool ExecuteDocPropertiesDialog(TDocPropertyTexts& texts);

// Called with the dialog before it shows (tests drive it from here).
using TDocPropertiesShownHook = std::function<void(TDocPropertiesForm& form)>;
TDocPropertiesShownHook SetDocPropertiesShownHook(TDocPropertiesShownHook hook);
