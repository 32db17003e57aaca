// TDoc: creation, completion and release, the modified state and the state flags.
#include "document/model/Doc.h"

#include "document/layout/Caret.h"
#include "document/model/DocHost.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/model/WordFrequencies.h"
#include "document/undo/Refresh.h"

#include <algorithm>
#include <cassert>

#include "foundation/Managers.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/FileUtils.h"
#include "platform/files/Files.h"
#include "platform/system/Random.h"
#include "platform/gdi/Region.h"
#include "platform/text/CodePages.h"
#include "foundation/Seams.h"

namespace {
// Shared by the documents of the whole process; the destructor does not give a number back.
int32_t gNextDocNumber = 1;
TDocFormFactory gFormFactory = nullptr;
TDocFieldLookups gFieldLookups;
// The setter replaces the whole table. To change a single hook, copy what GetDocLayoutHooks
// returns, alter the copy and set that, or the other hooks are lost.
TDocLayoutHooks gLayoutHooks;
}  // namespace

TDocViewSwitches DocViewSwitches;

// Returns the previous factory so that a caller can put it back. With a null factory, new
// documents get no form.
TDocFormFactory SetDocFormFactory(TDocFormFactory factory) {
    TDocFormFactory old = gFormFactory;
    gFormFactory = factory;
    return old;
}
TDocFormFactory GetDocFormFactory() { return gFormFactory; }

void SetDocFieldLookups(const TDocFieldLookups& lookups) { gFieldLookups = lookups; }
const TDocFieldLookups& GetDocFieldLookups() { return gFieldLookups; }
void SetDocLayoutHooks(const TDocLayoutHooks& hooks) { gLayoutHooks = hooks; }
const TDocLayoutHooks& GetDocLayoutHooks() { return gLayoutHooks; }

const char* DefaultExtensionOfFormat(int32_t format) {
    // Indexed by the format code, so the order must follow the dfmt constants with dfmtText last.
    // Code 1 gives "doc"; a code outside the table falls back to "rtf".
    static const char* const kExtensions[] = {"rtf", "doc", "docx", "odt", "cod", "wri", "txt"};
    return format >= 0 && format <= dfmtText ? kExtensions[format] : kExtensions[0];
}

// --- Lifetime ------------------------------------------------------------------

TDoc::TDoc(bool hidden) {
    // Stays set until the last line of the constructor, so code called in between can tell that
    // the document is not complete.
    Flags[dfConstructing] = 1;
    Number = gNextDocNumber++;
    Selection = std::make_unique<TCompoundFragment>();
    SearchOrigin = std::make_unique<TCompoundFragment>();
    ClearSearchOrigin();
    PostActions = std::make_unique<TPostActions>();
    PendingActions = std::make_unique<TPostActions>();
    Styles = std::make_unique<TStyleList>(this);
    UpdateRegion = std::make_unique<platform::Region>();
    TypingFormat = DefaultCharFormat;

    auto par = std::make_unique<TPar>(this);
    par->Format = DefaultParFormat;
    Paragraphs.push_back(std::move(par));
    // The paragraph was pushed directly, so the main story's count has to be set by hand to match.
    StoryParCount[stMain] = 1;

    AddSection().SetDefaults();

    // The reference formats carry a vertical position and nothing else; the NotSet entries give no
    // value of their own.
    for (TCharFormat* f : {&FootnoteRefFormat, &EndnoteRefFormat}) {
        for (int i = 0; i < CharAttributeCount; ++i) (*f)[i] = NotSet;
        (*f)[caVertPos] = 1;
    }

    // Keeps view layout off while the zoom is set and the form is created. With a form it is
    // allowed again just below; without one the flag stays until FinishInit clears it.
    Flags[dfNoViewLayout] = 1;
    SetZoom(100);
    // The factory receives a document still under construction, but its paragraph, section, styles
    // and selection already exist. That is why the form is made this late.
    if (!hidden && gFormFactory) Form = gFormFactory(*this);
    if (Form) {
        Flags[dfNoViewLayout] = 0;
        Flags[dfHasWindow] = 1;
    } else {
        Flags[dfNoWindow] = 1;
    }
    // Nothing has been derived from the text yet, so these parts start out marked as out of date.
    for (int32_t n : {dfSectionsDirty, dfSectionColumnsDirty, dfFieldTableDirty, dfOutlineChanged}) Flags[n] = 1;
    Flags[dfConstructing] = 0;
}

// Runs while the members are still alive: the form and the outside helpers let go of the document
// first, and the cross references are cleared last, just before the members are destroyed.
TDoc::~TDoc() {
    // Closing the document's own file belongs to the writers; the Safe Copy
    // is ours to close and delete.
    if (Flags[dfHasSafeCopy]) {
        // The handle is closed before the deletion, since Windows can refuse to delete a file that
        // is still open.
        SafeCopyHandle.reset();
        if (!SafeCopyFileName.empty()) platform::RemoveFileNoFollow(SafeCopyFileName);
    }
    ReleaseForm();
    GetDocHost().ForgetDoc(this);
    // Per-document state kept beside the document by the selection, the
    // statistics and the word-frequency tools.
    ForgetSelectionState(*this);
    // Such state must not outlive the document: a later one could be allocated at the same address
    // and be taken for it.
    ForgetEditStatistics(*this);
    ForgetWordFrequencyState(*this);
    ForgetCaretState(*this);
    ForgetRefreshState(*this);
    ForgetViewLayout(*this);
    // Overwrites the characters in place, because freeing a string leaves its contents in memory.
    if (!Password.empty()) platform::SecureWipe(Password.data(), Password.size());
    // The fields point into the paragraphs and the sections point at fields:
    // drop the references before the owners go.
    Bookmarks.clear();
    EditedHeaderFooter = nullptr;
    for (auto& s : Sections)
        for (TField*& f : s->HeaderFooter) f = nullptr;
}

// Form is cleared before the form is called, so a call back into the document finds none and a
// nested ReleaseForm returns at once. The dfClosing flag decides whether the form is freed or only
// detached.
void TDoc::ReleaseForm() {
    if (!Form) return;
    TDocFormInterface* form = Form;
    Form = nullptr;
    if (Flags[dfClosing])
        form->FreeNow();
    else
        form->DetachDocument();
}

void TDoc::FinishInit() {
    std::u16string user = platform::Utf8ToUtf16(Options.General.UsrName);
    DocProps.Author = user;
    DocProps.LastAuthor = user;
    // The clock is read once, so that Created and Revised are exactly equal.
    double now = NowDateTimeValue();
    DocProps.Created = now;
    DocProps.Revised = now;

    TPar& first = *Paragraphs[0];
    if (first.Text.Size == 0) {
        // A new document's paragraph mark carries 10 points, so that an
        // empty document measures the same whatever the defaults say.
        AppendParagraphTag(first.Content, caSize, 20);
        // The paragraph mark goes into the tagged Content and into the plain Text, and the two
        // must stay in step. The size tag is appended before it so that it applies to the mark.
        AppendParagraphTag(first.Content, tkSpecialChar, scParagraphEnd);
        first.Text.AppendByte(scParagraphEnd);
        // Content was changed by hand, so the paragraph must no longer pass as normalized.
        first.Flags &= uint8_t(~pfNormalized);
        first.Invalidate();
    }
    if (StyleManager) {
        StyleManager->EnsureNormalStyle(*Styles);
        StyleManager->UpdateBuiltInTypes(*Styles);
    } else {
        TStyleManager::ApplyBuiltInTypes(*Styles);
    }
    // A loader may have placed the caret (a remembered position); keep it
    // where it is as long as it lies inside the text.
    const TPar* caretPar = Par(Caret.Par);
    if (!caretPar || StoryOf(Caret.Par) != stMain) {
        Caret = TDocPos{0, 0, 0, 0};
        caretPar = Par(0);
    }
    // The last valid offset is on the paragraph mark: "abc" plus its mark has size 4, so the caret
    // may stand at 0 to 3. The inner max keeps the upper bound from going below zero for an empty
    // text.
    Caret.Offset = std::clamp(Caret.Offset, 0, std::max(0, caretPar->Text.Size - 1));
    // An empty selection at the caret, made after the caret is corrected so that the two agree.
    Selection->SetSingle(Caret.Par, Caret.Offset, Caret.Par, Caret.Offset);
    // With dfUntitled set, NeedsSaving answers true even before the first edit, unless
    // dfRareviVize is set.
    for (int32_t n : {7, 9, int32_t(dfScreenUpdates), int32_t(dfPristine), int32_t(dfUntitled), 46}) Flags[n] = 1;
    // The holds are lifted last, once text, styles, caret and selection are in order, since layout
    // and scrolling may run from here on.
    for (int32_t n : {dfNoViewUpdate, dfNoFitZoom, dfNoRelayout, dfNoViewLayout, dfNoCaretScroll}) Flags[n] = 0;
}

// An unchanged state returns early, so repeated calls during editing do not ask for a UI update
// each time.
void TDoc::SetModified(bool modified) {
    uint8_t value = modified ? 1 : 0;
    if (value == Modified) return;
    Modified = value;
    GetDocHost().RequestUpdateUI();
}

bool TDoc::NeedsSaving() const {
    // This flag outranks the other conditions, unsaved changes included.
    if (Flags[dfRareviVize]) return false;
    bool untitled = Flags[dfUntitled] != 0;
    return Modified || untitled || (!untitled && GetDocHost().IsInTemplatesFolder(FileName));
}

// Calls must come in pairs; the closing call does not tell the host which document it ends.
void TDoc::BeginChange() { GetDocHost().BeginDocChange(this); }
void TDoc::EndChange() { GetDocHost().EndDocChange(); }

// --- State flags ---------------------------------------------------------------

void TDoc::SetFlag(int32_t n, bool on) {
    assert(n >= 0 && n < DocFlagCount);
    // The assert is gone in builds with NDEBUG, so the range is tested again before the array is
    // written.
    if (n >= 0 && n < DocFlagCount) Flags[n] = on ? 1 : 0;
}

void TDoc::PushFlag(int32_t n) {
    assert(n >= 0 && n < DocFlagCount);
    if (n < 0 || n >= DocFlagCount) return;
    // One entry packs the index in the low bits and the old value from bit 16 up. Flag 5 with old
    // value 1 is stored as 5 + 65536 = 65541.
    FlagStack.push_back(n + (int32_t(Flags[n]) << 16));
    Flags[n] = 1;
}

// Stores the same kind of entry as PushFlag, so one PopFlags call can undo a mix of both.
void TDoc::PushFlagOff(int32_t n) {
    assert(n >= 0 && n < DocFlagCount);
    if (n < 0 || n >= DocFlagCount) return;
    FlagStack.push_back(n + (int32_t(Flags[n]) << 16));
    Flags[n] = 0;
}

void TDoc::PopFlags(int32_t count) {
    // More pops than pushes is a caller's bug; restoring what there is keeps
    // the flags consistent instead of reading past the stack.
    assert(count >= 0 && size_t(count) <= FlagStack.size());
    if (count <= 0) return;
    if (size_t(count) > FlagStack.size()) count = int32_t(FlagStack.size());
    // Entries are restored newest first, so a flag pushed twice ends with the value it had before
    // the first push.
    for (int32_t i = 0; i < count; ++i) {
        int32_t entry = FlagStack.back();
        FlagStack.pop_back();
        // Unpacks the entry: 65541 & 255 is flag 5, and bit 16 gives back the value 1. The mask
        // limits flag indexes to 255.
        Flags[entry & 255] = uint8_t((entry >> 16) & 1);
    }
}

// What the program's start fills here.
DECLARE_SEAM("TDocLayoutHooks.RelayoutAll", gLayoutHooks.RelayoutAll);
DECLARE_SEAM("TDocLayoutHooks.UpdateViewLayout", gLayoutHooks.UpdateViewLayout);
DECLARE_SEAM("TDocLayoutHooks.ScrollToCaretPage", gLayoutHooks.ScrollToCaretPage);
DECLARE_SEAM("TDocLayoutHooks.CaretPageTextLeft", gLayoutHooks.CaretPageTextLeft);
DECLARE_SEAM("TDocLayoutHooks.PageAtY", gLayoutHooks.PageAtY);
DECLARE_SEAM("TDocLayoutHooks.PageTop", gLayoutHooks.PageTop);
