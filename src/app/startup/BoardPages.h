#pragma once
// The Control Board's pages that the board shows of its own: the headings,
// bookmarks, sections, styles and the Format Palette. The lists and the
// clip library install theirs with their features.
void InstallControlBoardPages();
