#pragma once
// The system clipboard as the program uses it: text it hands out (UTF-8
// plain text with marker formats beside it, one-byte blocks whose mere
// presence tells our own paste something about the text), and the formats
// and bytes on offer for a paste. Formats are MIME type names. Tests run on
// the headless platform's in-process clipboard.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Marker of text that is not made of whole words (a calculated result):
// pasting it inserts no spaces around it.
inline constexpr char kNonWholeWordsFormat[] = "application/x-velmoria-non-whole-words";
// Marker of text copied from a column (block) selection.
inline constexpr char kColumnBlockFormat[] = "application/x-velmoria-column-block";

// One format on offer and its bytes.
struct ClipboardItem {
    std::string Format;
    std::string Data;
};

// Replaces the clipboard's content with the text (text/plain;charset=utf-8)
// and a one-byte block of each marker format. False when there is no
// clipboard (no UI application); the clipboard is then left as it was.
bool PutClipboardText(std::string_view utf8, const std::vector<std::string>& markerFormats = {});
// Replaces the clipboard's content with the items, in their order.
bool PutClipboardItems(const std::vector<ClipboardItem>& items);
// Makes this program the owner of the desktop's primary selection (what a
// middle click pastes in another program), where the platform has one:
// `render` gives the text (UTF-8) each time another program asks for it.
// An offer from the same source that this program still owns is kept as
// it is. False where there is no primary selection.
bool OfferPrimarySelection(const void* source, std::function<std::string()> render);
// Empties the clipboard.
void ClearClipboard();

// The clipboard's plain text (UTF-8); empty when there is none.
std::string ClipboardText();
// The clipboard holds data of the format (a MIME type name).
bool ClipboardHasFormat(std::string_view format);

// The formats on offer, in the order offered. `quick` answers from the
// formats seen at the clipboard's last change and never waits for the
// program that owns it; otherwise the clipboard is asked now.
std::vector<std::string> ClipboardFormats(bool quick);
// The bytes of a format; false when it is not on offer.
bool ClipboardData(std::string_view format, std::string& out);
// The current content was put there by this program.
bool ClipboardOwnedByUs();
// Counts the clipboard's changes seen by this program.
uint32_t ClipboardChangeCount();

}  // namespace platform
