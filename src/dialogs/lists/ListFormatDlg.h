#pragma once
// The Bullets and Numbering dialog: edits one list format (a simple
// bulleted, a simple numbered or a nine-level outline list, or "no list")
// level by level, and shows the List Gallery, whose entries it loads, adds,
// edits, orders and deletes. It never changes the document: it hands back
// a list definition, a level and an "apply to" choice. Gallery changes
// take effect at once and survive Cancel.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "editing/lists/ListPreview.h"
#include "platform/gdi/Bitmap.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/ValidationEdit.h"

namespace platform::ui {
class PaintBox;
class Panel;
class PageControl;
class TabSheet;
class ScrollBar;
}  // namespace platform::ui
class TDoc;
class TLevelTextEdit;

// Flags of ExecuteListFormatDialog.
enum : uint32_t {
    lfdGallery = 1,      // show the gallery part
    lfdNoListItem = 2,   // a "no list" item first in the gallery
    lfdOwnKindOnly = 4,  // only the tab of the list's own kind; OK without a list
    lfdApplyTo = 8,      // show "Apply changes to:"
};

// The gallery's row of list previews, four to a view, scrolled sideways.
// Items are gallery entries; nullptr is the "no list" item.
class TListGalleryBox : public platform::ui::Control {
public:
    explicit TListGalleryBox(platform::ui::Component* owner);
    std::vector<const TAutoList*> Items;
    int32_t ItemIndex = -1;
    int32_t TopIndex = 0;
    static constexpr int32_t Columns = 4;
    platform::ui::ScrollBar* ScrollBar = nullptr;
    std::function<void(platform::DeviceContext& dc, int32_t index, const platform::Rect& r, bool selected)>
        OnDrawItem;
    void SetItems(std::vector<const TAutoList*> items);
    void SetItemIndex(int32_t index);  // scrolls it into view
    int32_t ItemAt(int32_t x) const;
    platform::Rect ItemRect(int32_t index) const;
    void SetBounds(int left, int top, int width, int height) override;
    // Left, Right, Home and End move the highlight; true when it moved.
    bool MoveHighlight(uint16_t key);
    std::function<void()> OnHighlightChanged;

protected:
    bool WantsKey(uint16_t key, platform::ui::ShiftState shift) const override;

private:
    void Paint(platform::DeviceContext& dc);
};

class TListForm : public TStdDlgForm {
public:
    TListForm(platform::ui::Component* owner, const TAutoList* list, int32_t level, TDoc& doc,
              const std::string& caption, const TGenerateListPreviewOptions* options, uint32_t flags);
    ~TListForm() override;

    // Upper half.
    platform::ui::PaintBox* PreviewBox = nullptr;
    platform::ui::PageControl* KindTabs = nullptr;
    platform::ui::TabSheet* KindSheets[3] = {};
    platform::ui::TabSheet* NoListSheet = nullptr;  // shown while there is no list
    platform::ui::ListBox* LevelLstBx = nullptr;
    platform::ui::RadioButton* BulletedRadBtn = nullptr;
    platform::ui::RadioButton* NumberedRadBtn = nullptr;
    platform::ui::Panel* BulletPanel = nullptr;
    platform::ui::PaintBox* BulletBox = nullptr;
    platform::ui::Button* SymbolBtn = nullptr;
    platform::ui::Button* BulletFontBtn = nullptr;
    platform::ui::Button* PictureBtn = nullptr;
    platform::ui::Button* PictureSizeBtn = nullptr;
    platform::ui::ComboBox* BulletFollowCmbBx = nullptr;
    TUpDownEdit* BulletPosEdt = nullptr;   // "&Indent bullet at:"
    TUpDownEdit* BulletTextEdt = nullptr;  // "Indent te&xt at:"
    platform::ui::Panel* NumberPanel = nullptr;
    platform::ui::ComboBox* NumberStyleCmbBx = nullptr;
    platform::ui::Button* NumberFontBtn = nullptr;
    TUpDownEdit* StartAtEdt = nullptr;
    platform::ui::Label* TextLbl = nullptr;
    TLevelTextEdit* LevelTextEdt = nullptr;
    platform::ui::Label* InsertLevelLbl = nullptr;
    platform::ui::ComboBox* InsertLevelCmbBx = nullptr;
    platform::ui::ComboBox* NumberFollowCmbBx = nullptr;
    platform::ui::CheckBox* RestartChkBx = nullptr;
    platform::ui::CheckBox* LegalChkBx = nullptr;
    platform::ui::ComboBox* AlignCmbBx = nullptr;
    TUpDownEdit* NumberPosEdt = nullptr;
    TUpDownEdit* NumberTextEdt = nullptr;  // "Indent paragraph te&xt at:"
    platform::ui::Panel* NoListPanel = nullptr;
    platform::ui::Label* NoListLbl = nullptr;
    platform::ui::Button* AddToGalleryBtn = nullptr;  // 9500
    // Lower half.
    platform::ui::PageControl* GalleryTabs = nullptr;
    TListGalleryBox* GalleryBox = nullptr;
    std::vector<std::pair<int32_t, platform::ui::Control*>> GalleryButtons;  // 9501..9508
    platform::ui::Label* ApplyToLbl = nullptr;
    platform::ui::ComboBox* ApplyToCmbBx = nullptr;

    // State.
    TDoc& Doc;
    uint32_t Flags = 0;
    std::unique_ptr<TAutoList> Working[3];
    const TAutoList* Current = nullptr;  // a working list, nullptr (no list) or MixedListPreview()
    int32_t CurrentLevel = 0;
    int32_t InitialLevel = 0;
    TAutoList BulletLevels;  // the default levels when an outline level changes type
    TAutoList NumberLevels;
    TGenerateListPreviewOptions Options;
    bool GalleryChanged = false;
    // With a style edited: the lists other styles of its style list name,
    // and the one the edited style is associated with (nullptr: none).
    std::vector<TAutoList*> StyleLists;
    TAutoList* Associated = nullptr;
    bool StyleTab() const;  // the style-controlled lists are shown

    TAutoList* CurrentList() const;
    // The level being edited (level 0 of a single-level list).
    TListLevel* Level() const;
    int32_t OwnPlaceholder() const;
    int32_t Kind() const;  // of the current list; -1 without one

    void UpdateControls(bool refillGallery = true);
    void ControlChange(platform::ui::Component* sender);
    bool CommandEnabled(int32_t id) const;
    void RunCommand(int32_t id);
    // The first invalid box is reported; false then.
    bool Validate();
    void DlgButtonClick(platform::ui::Component* sender) override;
    void RepaintPreviews();
    // The gallery entry under the highlight (not the no-list item).
    const TAutoList* HighlightedEntry() const;

    // Results on OK.
    std::unique_ptr<TAutoList> ResultList;
    int32_t ResultLevel = 0;
    int32_t ResultApplyTo = 0;
    TAutoList* ResultAssociated = nullptr;

private:
    void UseList(const TAutoList* list);
    void ShowLevel();
    void FillGallery();
    void NumberStyleChanged();
    void LevelTextChanged();
    void InsertLevelNumber(int32_t k);
    void ChooseBulletPicture();
    void EditPictureSize();
    void EditLevelFont();
    void ChooseBulletSymbol();
    int32_t GalleryOffset() const;
    bool updating_ = false;
};

// Runs the dialog. list: the list edited (nullptr: no list,
// MixedListPreview(): a mixed selection), only read. On OK result holds
// the new definition (nullptr: no list), level the level edited (0 for a
// single-level list), applyTo (when given) 0 for the selected paragraphs
// and 1 for the whole list. With a style edited (options->Style), the
// style may be associated with a list other styles use: associated (when
// given) then names that list of the document, whose levels took the
// result's.
bool ExecuteListFormatDialog(const TAutoList* list, int32_t& level, TDoc& doc, const std::string& caption,
                             int32_t* applyTo, const TGenerateListPreviewOptions* options, uint32_t flags,
                             std::unique_ptr<TAutoList>& result, TAutoList** associated = nullptr);

// The picture chooser of "&Picture..." (the program's picture open dialog):
// in, the folder and name it opens on; out, the chosen file. Empty: no
// chooser, the button is disabled.
using TBulletPictureChooser = std::function<bool(std::string& folder, std::string& fileName)>;
void SetBulletPictureChooser(TBulletPictureChooser chooser);
// The symbol picker of "&Symbol...": in, the face and character it opens
// on; out, the chosen ones. Empty: no picker, the button is disabled.
using TBulletSymbolChooser = std::function<bool(std::string& face, char16_t& character)>;
void SetBulletSymbolChooser(TBulletSymbolChooser chooser);
// A bullet symbol or picture for one level, through those choosers (the
// dialog's buttons and the Bullets & Numbers bar); false when cancelled or
// when there is no chooser. A picture is loaded into the document.
bool ChooseBulletSymbolFor(TListLevel& level);
bool ChooseBulletPictureFor(TListLevel& level, TDoc& doc);

// The pictures of the gallery bar's commands (the program's command
// pictures); empty or false: the buttons carry their names instead.
using TListCommandPictures = std::function<bool(int32_t id, platform::Bitmap& picture)>;
void SetListCommandPictures(TListCommandPictures pictures);

// Called with the dialog before it shows (tests drive it from here).
using TListFormShownHook = std::function<void(TListForm& form)>;
TListFormShownHook SetListFormShownHook(TListFormShownHook hook);

// Installs the dialog as the list operations' dialog (style list formats).
void InstallListFormatDialogHooks();
