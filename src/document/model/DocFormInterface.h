#pragma once
// The document's side of its window. The document engine runs without a
// display, so it reaches its window only through this interface; a
// document without one (templates, previews, the documents dialogs and the
// clipboard build) holds nullptr. The document window implements it.
//
// Every service has a harmless default so that stand-ins and test windows
// implement only what they look at.
#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"

class TDoc;
class TField;

// Pointer gestures in TDocFormInterface::GestureBits.
inline constexpr uint32_t GestureAnyMask = 0xA0A84;         // any pointer gesture in progress
inline constexpr uint32_t GestureExceptSelectMask = 0x20A04; // the same without left-button selection and middle-button scrolling

// The field lists the context menu keeps for the field under the pointer
// (or for all fields of that kind in the selection).
enum TContextFieldList : int32_t {
    cflAnyField = 0, cflHyperlinks = 1, cflTablesOfContents = 2,
    cflNoteReferences = 3, cflNoteTexts = 4,
};

class TDocFormInterface {
public:
    virtual ~TDocFormInterface() = default;

    // --- Lifetime -----------------------------------------------------------
    // The window forgets its document and releases itself later.
    virtual void DetachDocument() = 0;
    // Frees the window at once (closing by the dispatcher, program end).
    virtual void FreeNow() = 0;

    // --- Geometry -----------------------------------------------------------
    // Client area in window pixels.
    virtual platform::Rect ClientRect() const = 0;
    // Text area in window pixels, as last computed by CalcTextArea.
    virtual platform::Rect TextArea() const { return ClientRect(); }
    virtual void CalcTextArea(const platform::Rect& /*client*/) {}
    // Places rulers, scroll bars and buttons; returns what is left for the text.
    virtual platform::Rect LayoutControls(const platform::Rect& client) { return client; }
    // Rearranges rulers and text area after a zoom or view-mode change.
    virtual void ArrangeControls() {}

    // --- Scrolling ----------------------------------------------------------
    virtual void SetScrollRanges(int32_t /*maxX*/, int32_t /*largeX*/, int32_t /*maxY*/, int32_t /*largeY*/) {}
    virtual void UpdateScrollPageSizes() {}
    // Both scroll bars to the origin with the window's own scroll feedback suppressed.
    virtual void SetScrollPositions(int32_t /*x*/, int32_t /*y*/) {}
    // Moves the shown view by a pixel delta along one axis (the other is 0).
    virtual void ScrollView(int32_t /*dx*/, int32_t /*dy*/) {}
    // Marks the whole view for repainting.
    virtual void InvalidateView() {}

    // --- Rulers and side panes ----------------------------------------------
    virtual void RefreshRulers() {}
    virtual void RefreshDocumentMap() {}

    // --- Caret ----------------------------------------------------------------
    virtual bool CanShowCaret() const { return false; }
    virtual bool RequestShowCaret() { return CanShowCaret(); }
    virtual void HideCaret() {}
    virtual void RecreateCaret() {}
    virtual void UpdateCaret() {}
    virtual void ClearTransientMarks() {}

    // --- Pointer --------------------------------------------------------------
    virtual uint32_t GestureBits() const { return 0; }
    // Horizontal range of the drag selection in display pixels (equal when none).
    virtual void DragSelectionRange(int32_t& anchorX, int32_t& currentX) const { anchorX = currentX = 0; }
    virtual std::vector<TField*>* ContextFieldList(TContextFieldList /*which*/) { return nullptr; }
};

// How documents get their windows. Until the document window is in place
// no factory is installed and every document is created hidden.
using TDocFormFactory = TDocFormInterface* (*)(TDoc& doc);
// Installs the factory (nullptr: none); returns the previous one.
TDocFormFactory SetDocFormFactory(TDocFormFactory factory);
TDocFormFactory GetDocFormFactory();
