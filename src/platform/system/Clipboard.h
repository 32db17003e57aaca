#pragma once
// The system clipboard as the program uses it for text it hands out: the
// text itself as UTF-8 plain text, and beside it marker formats, one-byte
// blocks whose mere presence tells our own paste something about the text.
// Reading back is for the paste decisions (is a marker there?) and for
// tests, which run on the headless platform's in-process clipboard.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Marker of text that is not made of whole words (a calculated result):
// pasting it inserts no spaces around it.
inline constexpr char kNonWholeWordsFormat[] = "application/x-velmoria-non-whole-words";

// Replaces the clipboard's content with the text (text/plain;charset=utf-8)
// and a one-byte block of each marker format. False when there is no
// clipboard (no UI application); the clipboard is then left as it was.
bool PutClipboardText(std::string_view utf8, const std::vector<std::string>& markerFormats = {});

// The clipboard's plain text (UTF-8); empty when there is none.
std::string ClipboardText();
// The clipboard holds data of the format (a MIME type name).
bool ClipboardHasFormat(std::string_view format);

}  // namespace platform
