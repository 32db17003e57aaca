#pragma once
// List numbers and labels. A paragraph's number and its label (the number
// with its punctuation, a bullet or a picture in front of the first line)
// are not stored in the text: RenumberLists computes them for the whole
// document and keeps, per list paragraph, a small label paragraph that the
// line breaker and painter place in front of the first line.
//
// Also the look-ups every list unit shares: the list a paragraph names,
// adding a definition to the document, the number texts of the Word number
// formats and the level-text preview of the list dialogs.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TAutoList;
class TDoc;
class TPar;

// The document's list with this paList value; nullptr for 0, NotSet or an
// unknown handle.
TAutoList* ListOfHandle(const TDoc& doc, int32_t handle);
// The list a paragraph names, or nullptr.
TAutoList* ListOfPar(const TDoc& doc, const TPar& par);
// Index of a list in doc.Lists, -1 when it is not the document's.
int32_t ListIndexOf(const TDoc& doc, const TAutoList* list);
// Adds a definition to the document's lists with a fresh handle; returns it.
TAutoList& AddDocList(TDoc& doc, std::unique_ptr<TAutoList> list);
// The same as a step of the open operation: its undo takes the list out.
TAutoList& AddDocListStep(TDoc& doc, std::unique_ptr<TAutoList> list);

// The number in a Word number format, as UTF-16 text; the ordinal and word
// formats speak the primary language of the format at the end of paragraph
// `par` (the caret's language when par is not a paragraph). Bullets and
// "none" give an empty text.
std::u16string FormatNumber(const TDoc& doc, int32_t par, int32_t number, int32_t numberFormat);

// One replacement of ExpandListLevelText: the text put in and the
// placeholder (level number) it stood for.
using TLevelTextParts = std::vector<std::pair<std::u16string, int32_t>>;
// The level text of `level` with each placeholder replaced by the start-at
// number of the level it names, for the previews of the list dialogs.
// The language is that of the first selected paragraph.
std::u16string ExpandListLevelText(const TDoc& doc, const TAutoList& list, int32_t level,
                                   TLevelTextParts* parts = nullptr);

// Recomputes the number and label of every paragraph of the document (all
// stories, one sequence). Labels whose bytes, indents and justification are
// unchanged are left alone, so only paragraphs whose labels changed are
// broken into lines again. Ends with the document's selection and caret in
// the post actions, merged.
void RenumberLists(TDoc& doc);

// What the paragraph object view answers for lists: whether the level a
// paragraph uses has a numbering format, and the follow-character kind of
// that level (0 tab, 1 space, 2 nothing).
bool ParLevelIsNumbered(const TPar& par);
int32_t ParLabelFollowKind(const TPar& par);

// Asks the user interface that shows lists (the side panel's list page) to
// refresh; called when a label changed. The main window installs it; until
// then nothing is asked.
void SetListInterfaceRefresh(void (*request)(TDoc& doc));

// Installs RenumberLists as the steps' renumbering service and the list
// answers of the paragraph object view (forwarding field and section
// questions to the view installed before).
void InstallListNumbering();
