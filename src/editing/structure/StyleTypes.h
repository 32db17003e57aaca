#pragma once
// The built-in styles that notes, headers and footers and outline levels
// rely on, brought into the document when it lacks them.
#include <cstdint>

class TDoc;

// Built-in style types used here.
enum TStructureStyleType : int32_t {
    stylHeading1 = 1,
    stylFootnoteText = 29,
    stylHeader = 31,
    stylFooter = 32,
    stylEndnoteText = 43,
};

// The styles of the default template of the document's format, which the
// document dispatcher provides (nullptr: none); the list stays valid for
// the call.
class TStyleList;
using TTemplateStyles = const TStyleList* (*)(TDoc& doc);
void SetTemplateStyles(TTemplateStyles lookup);

// The index of the document's style of that built-in type, imported (as a
// step of the open operation, never replacing a style) from the default
// template, else from the program's default styles, or made from its
// built-in name, when it has none. An imported style brings no list.
int32_t EnsureStyleType(TDoc& doc, int32_t type);
// Header (31) and Footer (32); styles made here get a centre tab at half
// the text width and a right tab at the text width.
void EnsureHeaderFooterStyles(TDoc& doc);
