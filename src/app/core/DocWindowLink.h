#pragma once
// What the program's windows and commands ask of a document's window: the
// focus, where its text shows on the screen, a zoom around a point, its
// pop-up menu at the caret, a character typed by its code and its own
// refreshes. The document window implements it; the rest of the program
// reaches it through the document and never needs the window's header.
#include <cstdint>
#include <string>

#include "platform/gdi/GdiTypes.h"

class TDoc;

class TDocWindowLink {
public:
    virtual ~TDocWindowLink() = default;

    // The keyboard focus to the window.
    virtual void FocusWindow() = 0;
    // Laid out and shown: points of the view mean something on the screen.
    virtual bool IsViewReady() const = 0;
    // A point of the view (document pixels) on the screen.
    virtual platform::Point DocToScreen(platform::Point view) const = 0;
    // The text area's left edge on the screen.
    virtual int32_t TextAreaScreenLeft() const = 0;

    virtual void Relayout() = 0;
    // The hints of the view and browse buttons (after hot keys or toolbar options change).
    virtual void UpdateButtonHints() = 0;
    // Zooms in or out around the text area's centre: by 10 % with Ctrl
    // among the keys, 100 % with Shift, else 25 %.
    virtual void ZoomAroundCentre(bool zoomIn, uintptr_t keys) = 0;
    // The pop-up of a right click at the caret as it stands.
    virtual void PopupAtCaret() = 0;
    // Items picked by their list labels are let go.
    virtual void EndListLabelMode() = 0;
    // The character a typed code names, inserted at the caret; false when
    // the code names none.
    virtual bool InsertCharByCode(const std::string& code) = 0;
};

// The document's window, or nullptr (hidden documents, another kind of window).
TDocWindowLink* DocWindowOf(const TDoc& doc);
