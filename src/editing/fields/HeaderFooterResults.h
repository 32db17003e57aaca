#pragma once
// While a header or footer is edited, its page-dependent fields show the
// results of the page it is edited on, which are not the results its text
// steps were recorded with. Undo and redo first put back the results the
// text had when the operation was made or finished, so that every step
// finds the text it changed.
#include "document/undo/Operation.h"

class TDoc;
class TField;

// The displayed results of the auto-updated fields of the header/footer
// being edited, in text order.
void CollectHeaderFooterResults(TDoc& doc, TFieldResultList& list);
// Writes the results into the fields again (only fields still in the
// document) without recording anything for undo.
void RestoreHeaderFooterResults(TDoc& doc, const TFieldResultList& list, TField* headerFooter);

// Installs both into the undo machinery.
void InstallHeaderFooterResults();
