#pragma once
// The Import Styles dialog: picks a template or an open document and the
// styles to take from it. It only chooses; the import itself is the style
// list's. The documents it offers and loads come from the program.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/DlgButtons.h"

class TDoc;
class TImportStylesInfo;
class TStyleList;
namespace platform::ui {
class ListBox;
}

// Where the sources come from: the templates and open documents, the
// templates folder (ending in '/'), a source loaded by path (an open
// document as it is, others hidden and owned by the caller), and whether a
// document is open (open ones are never freed). Empty members: no sources.
struct TImportStyleSources {
    std::function<std::vector<std::string>()> List;
    std::function<std::string()> TemplatesFolder;
    std::function<TDoc*(const std::string& path, bool inTemplates)> Load;
    std::function<bool(const TDoc* doc)> IsOpen;
};
void SetImportStyleSources(TImportStyleSources sources);

// Owns a loaded source unless it is an open document.
class TImportSource {
public:
    explicit TImportSource(TDoc* doc = nullptr) : doc_(doc) {}
    ~TImportSource() { Reset(nullptr); }
    TImportSource(const TImportSource&) = delete;
    TImportSource& operator=(const TImportSource&) = delete;
    void Reset(TDoc* doc);
    TDoc* Get() const { return doc_; }
    TDoc* Release() {
        TDoc* d = doc_;
        doc_ = nullptr;
        return d;
    }

private:
    TDoc* doc_;
};

class TImportStylesForm : public TStdDlgForm {
public:
    TImportStylesForm(platform::ui::Component* owner, const TStyleList& target, TImportStylesInfo& info);
    platform::ui::ListBox* SrcStyleLstLstBx = nullptr;
    platform::ui::ListBox* StylesToImportLstBx = nullptr;
    std::vector<std::string> Paths;
    TImportSource Source;

    void SrcStyleLstLstBxClick();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    TImportStylesInfo& info_;
    std::string loadedPath_;
};

// On OK source is the chosen document (the caller frees it unless it is an
// open document) and the info holds its style list and the chosen styles.
bool ExecuteImportStylesDialog(const TStyleList& target, TImportStylesInfo& info, TDoc*& source);

using TImportStylesShownHook = std::function<void(TImportStylesForm& form)>;
TImportStylesShownHook SetImportStylesShownHook(TImportStylesShownHook hook);
