/*
 * Holds the fixed table of sound events and answers two questions about it: which id a scheme's
 * event name has, and which event's settings an id uses. The table is put together on first use
 * from the literal rows plus generated rows for the letter and digit keys, then sorted by name.
 * FindSoundEventId relies on that order for its binary search, so a new row can be added anywhere
 * in the literal list. Nothing changes the table once it is built.
 */
#include "services/SoundEvents.h"

#include <algorithm>

namespace {

struct TRow {
    int32_t Id;
    const char* Name;
    const char* DisplayName;
};

// Listed by id for reading; the search order is made later. An empty display name keeps an event
// out of the settings dialog, which lists only named ones, while its scheme name can still be
// looked up.
const TRow kNamedEvents[] = {
    {200, "START", "Program start"},
    {220, "EXIT", "Program exit"},
    {300, "SWITCHTOOLBARCMDSET", "Switching toolbars"},
    {400, "TOOLBAR_DROPDOWNMENU_DROP", "Drop of a toolbar menu"},
    {410, "TOOLBAR_COMBOBOX_LISTDROP", "Drop of a toolbar list box"},
    {1000, "WARNINGMSG", "Warning message"},
    {1001, "ERRORMSG", "Error message"},
    {1002, "INFORMATIONMSG", "Information dialog"},
    {1003, "CONFIRMATIONMSG", "Confirmation message"},
    {2000, "NEWDOC", "Creating a new document"},
    {2020, "OPENDOC", "Opening a document"},
    {2040, "CLOSEDOC", "Closing a document"},
    {2060, "SAVEDOC", "Saving a document"},
    {2065, "AUTOSAVE", "Safeguard of a document"},
    {2070, "AUTOSAVEDDOCSFOUND", "Found safeguarded documents"},
    {2075, "AUTOSAVEDDOCSRESTORED", "Restored safeguarded documents"},
    {2080, "PRINTDOC", "Print document command"},
    {2100, "PRINTPREVIEW", "Toggling Preview mode"},
    {2120, "EMAILDOC", "Send document by email"},
    {2160, "STATISTICS", "Word count command"},
    {2180, "MISSPELLEDWORD", "Possible misspelling"},
    {2190, "ZORIZIZID", "Zoriz Izid suggestion"},
    {2200, "AUTOCORRECT", "AutoCorrect"},
    {2300, "DELETE", "Deletion"},
    {2320, "COPY", "Copy of a selection"},
    {2340, "PASTE", "Pasting from the clipboard"},
    {2360, "CUT", "Cutting to the clipboard"},
    {2380, "RAREVIVIZE_APPEND", "Appending to Rarevi Vize"},
    {2385, "RAREVIVIZE_CUT", "Cutting to Rarevi Vize"},
    {2400, "RAREVIVIZE_CLEAR", "Clearing the Rarevi Vize"},
    {2420, "RAREVIVIZE_PASTE", "Pasting from Rarevi Vize"},
    {2460, "DATETIME", "Inserting date / time"},
    {2500, "TEXTFOUND", "Found text"},
    {2520, "INS", "Toggling Insert/Overwrite mode"},
    {2540, "UNDO", "Undo last action"},
    {2560, "REDO", "Redo last action"},
    {2660, "CALCULATE", "Calculate command"},
    {3020, "HIDEALL", "Toggling Full Screen mode"},
    {4000, "LEFT", "Left alignment command"},
    {4001, "CENTER", "Centered alignment command"},
    {4002, "RIGHT", "Right alignment command"},
    {4003, "JUSTIFY", "Justified alignment command"},
    {4100, "BULLET", "Adding bullets to a selection"},
    {4200, "BOLD", "Applying the bold attribute"},
    {4220, "ITALIC", "Applying italics"},
    {4240, "UNDERLINE", "Applying underline"},
    {4400, "ACTIVATEDOC", "Document window activation"},
    {8300, "HELP", "Showing Help"},
    {8500, "TIPS", "Showing Velmoria Tips"},
    {9000, "ABOUT", "Displaying the About dialog"},
    {10000, "STARTDRAG", "Start of a dragging operation"},
    {10020, "DRAGDROP", "Drop after a dragging operation"},
    {10040, "HANDCAPTURE", "Easy Hand capture"},
    {10060, "HANDRELEASE", "Easy Hand release"},
    {10080, "FORMATBYTEMPLATE", "Application of the Format Brush"},
    {10100, "MAGNGLASS_SHRINK", "Magnifying Glass - Shrink"},
    {10120, "MAGNGLASS_ENLARGE", "Magnifying Glass - Enlarge"},
    {10140, "CLICK_URL", "Clicking of a hyperlink"},
    {11000, "TAB_SWITCH", "Ruler - clicking the tab switch"},
    {11020, "RULER_CHANGEMARGIN", "Ruler - resizing the margin"},
    {11040, "RULER_DRAGBOX", "Ruler - moving the drag box"},
    {11060, "RULER_PLACETABSTOP", "Ruler - placing a tab stop"},
    {11080, "RULER_DRAGTABSTOP", "Ruler - dragging a tab stop"},
    {12000, "TYPE_DEFAULTKEY", "Keystroke"},
    {12300, "TYPE_SPACE", ""},
    {12400, "TYPE_BREAK", ""},
    {12420, "TYPE_CAPSLOCK", ""},
    {12430, "TYPE_NUMLOCK", ""},
    {12470, "TYPE_CAPS_NUM_LOCK_WARNING", "Caps & Num Lock warning"},
    {12500, "TYPE_ENDOFLINE_WARNING", "Typing - \"end of line\" warning"},
    {13000, "MOUSE_CLICK", "Mouse click"},
    {13100, "MOUSE_DOUBLECLICK", ""},
};

// Adds 26 letter and 10 digit rows to the literal ones. Letter ids run from 12100 (A) to 12125 (Z)
// and digit ids from 12200 to 12209, so TYPE_KEY_C is 12102. Sorting by name parts rows from id
// order: TYPE_KEY_9 with id 12209 comes before TYPE_KEY_A with id 12100.
std::vector<TEventName> BuildTable() {
    std::vector<TEventName> rows;
    for (const TRow& r : kNamedEvents) rows.push_back({r.Id, r.Name, r.DisplayName});
    for (int i = 0; i < 26; ++i) rows.push_back({12100 + i, std::string("TYPE_KEY_") + char('A' + i), ""});
    for (int i = 0; i < 10; ++i) rows.push_back({12200 + i, std::string("TYPE_KEY_") + char('0' + i), ""});
    // std::string compares by unsigned byte value, which is the order the
    // names are searched in.
    std::sort(rows.begin(), rows.end(), [](const TEventName& a, const TEventName& b) { return a.Name < b.Name; });
    return rows;
}

} // namespace

const std::vector<TEventName>& SoundEventTable() {
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so callers may keep pointers to its rows.
    static const std::vector<TEventName> table = BuildTable();
    return table;
}

int32_t FindSoundEventId(const std::string& name) {
    const std::vector<TEventName>& t = SoundEventTable();
    // Signed bounds matter: a name below the first row, such as an empty one, drives hi to -1 and
    // ends the loop. With 108 rows the first probe is row 53, and seven probes are enough to find
    // a name or rule it out.
    int lo = 0, hi = int(t.size()) - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = t[size_t(mid)].Name.compare(name);
        if (c < 0) lo = mid + 1;
        else if (c == 0) return t[size_t(mid)].Id;
        else hi = mid - 1;
    }
    return -1;
}

// Letter key 12102 and Caps Lock 12420 both map to 12000. The warnings 12470 and 12500 lie above
// the range and keep their own settings, as does every id not covered here, including ids the
// table does not hold.
int32_t SoundEventGroup(int32_t eventId) {
    if (eventId >= kEventTypeDefaultKey && eventId <= kEventTypeLastGrouped) return kEventTypeDefaultKey;
    if (eventId == kEventMouseDoubleClick) return kEventMouseClick;
    return eventId;
}
