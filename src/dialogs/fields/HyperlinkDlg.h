#pragma once
// The hyperlink dialog: inserts a hyperlink at the selection, or edits the
// one at the caret: the text shown, the screen tip, and the target (a file,
// a web or mail address, optionally "#" and a bookmark; "#" and a bookmark
// alone link into the document itself).
#include <functional>
#include <string>

#include "foundation/ui/DlgButtons.h"

class TDoc;
class TField;
namespace platform::ui {
class Button;
class CheckBox;
class Edit;
}

class THyperlinkForm : public TStdDlgForm {
public:
    // edited: the hyperlink to edit (nullptr: the one at the caret, else a
    // new one is inserted).
    THyperlinkForm(platform::ui::Component* owner, TDoc& doc, TField* edited);
    platform::ui::Edit* TextEdt = nullptr;
    platform::ui::Edit* TipEdt = nullptr;
    platform::ui::Edit* URLEdt = nullptr;
    platform::ui::Button* FileBtn = nullptr;
    platform::ui::Button* BookmarkBtn = nullptr;
    platform::ui::Button* Bookmark2Btn = nullptr;
    platform::ui::CheckBox* RelPathChkBx = nullptr;
    platform::ui::Button* RmvBtn = nullptr;

    TField* Edited() const { return edited_; }
    // The selection is not plain text: the link keeps it as its text.
    bool TextLocked() const { return locked_; }
    bool HadSelectionAtOpening() const { return hadSelection_; }
    const std::string& ShownText() const { return shownText_; }

    void ChooseFileBtnClick();
    void BookmarkBtnClick();
    void Bookmark2BtnClick();
    void RmvBtnClick();
    void DlgButtonClick(platform::ui::Component* sender) override;

    // After OK: the hyperlink's instruction, and the text it is to show
    // ("" with a locked box: the selection stays the text).
    std::string Instruction;
    std::string DisplayText;
    bool Removed = false;  // Deactivate was chosen

private:
    // The checks and questions of OK; false keeps the dialog open.
    bool AcceptTarget();
    std::string RelativeToDocument(const std::string& path) const;
    TDoc& doc_;
    TField* edited_ = nullptr;
    bool locked_ = false;
    bool hadSelection_ = false;
    std::string shownText_;  // the edited link's text at opening
};

// The text shown while the selection cannot be edited in the box.
inline constexpr const char* LockedSelectionText = "<<< Current document selection >>>";

// Shows the dialog and applies it; true when the document changed.
bool ExecuteHyperlinkDialog(TDoc& doc, TField* edited = nullptr);

// What the dialog needs of the program for "Bookmark from another
// document": choosing a document, then a bookmark in it. Empty: the button
// is disabled.
struct THyperlinkDlgServices {
    std::function<bool(std::string& fileName, std::string& bookmark)> ChooseBookmarkInOtherDocument;
};
void SetHyperlinkDlgServices(THyperlinkDlgServices services);

// Called with the dialog before it shows (tests drive it from here).
using THyperlinkShownHook = std::function<void(THyperlinkForm& form)>;
THyperlinkShownHook SetHyperlinkShownHook(THyperlinkShownHook hook);
