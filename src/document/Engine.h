#pragma once
// Plugs the document engine's own parts into each other: the line breaker
// into the paragraphs, the view geometry and the text look-ups into the
// document. The program calls it once at start-up; tests that want a
// paragraph without a breaker simply do not.
void InstallDocumentEngine();
