#pragma once
// Puts envelopes into the Envelopes command and into printing: the dialog,
// the printer dialog of envelope printing and what they need from the
// main window, and the offer to print a document's attached envelopes.
void InstallEnvelopes();
