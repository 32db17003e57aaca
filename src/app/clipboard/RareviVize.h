#pragma once
// The Rarevi Vize: a collecting document. The user appends selections to
// it (or cuts them into it), pastes its whole content elsewhere, empties
// it, and can let it collect whatever arrives on the clipboard. It lives in
// "Rarevi Vize.rtf" in the program's documents folder (private to the
// user: it holds what was copied) and is saved at the main window's close.
#include <cstdint>
#include <memory>
#include <string>

class TDoc;

class TRareviVize {
public:
    // With a page source: an empty collector with the page settings of the
    // source's section at its selection. Without: the bank, starting from
    // the "Rarevi Vize.rtf" template.
    explicit TRareviVize(TDoc* pageSource);
    // The bank of a document loaded from the bank's file.
    explicit TRareviVize(std::unique_ptr<TDoc> loaded);
    virtual ~TRareviVize();
    TRareviVize(const TRareviVize&) = delete;
    TRareviVize& operator=(const TRareviVize&) = delete;

    // Only its paragraph mark.
    bool IsEmpty() const;
    // False only when empty and its one paragraph belongs to no list.
    bool CanEmpty() const;
    // Appends each fragment of the source's selection, each its own undo
    // step, a paragraph break before it unless it starts a paragraph.
    // Returns the number of fragments appended (an unreadable one stops).
    int32_t AppendSelection(TDoc& source);
    // The content of the bank (without its final paragraph mark) into the
    // target at the caret, or into every fragment in multiple mode: the
    // worker of the "paste from Rarevi Vize" operation.
    bool PasteInto(TDoc& target);
    // Deletes all of the text as one undo step.
    void Empty();
    // Writes the bank to its file when modified; false when that failed.
    bool SaveIfModified();

    TDoc* PageSource = nullptr;
    std::unique_ptr<TDoc> Doc;
};

// "Rarevi Vize.rtf" in the program's documents folder.
std::string GetRareviVizeFileName();
// The bank loaded from its file when there is one, else a new one; never
// nullptr.
std::unique_ptr<TRareviVize> LoadRareviVize();

// Shows the bank in its document window, opened as documents are; closing
// that window only hides it.
void ShowRareviVize();
// The Rarevi Vize view command: hides a shown bank, else shows it.
void SwitchRareviVizeWindow();

// Installs the paste operation's worker and the file name the save uses.
void InstallRareviVize();

// The Rarevi Vize commands on the target document (false for other ids).
bool ExecuteRareviVizeCommand(TDoc* target, int32_t id);
