#pragma once
// Puts envelopes into the Envelopes command and into printing: the dialog,
// the printer dialog of envelope printing and what they need from the
// main window, and the offer to print a document's attached envelopes.
void InstallEnvelopes();

class TDoc;
// After a document printed: its envelopes selected, then the Envelopes
// command, whose dialog finds them in the selection; the caret then stands
// one character before the end of the main text.
void PrintAttachedEnvelopes(TDoc& doc);
