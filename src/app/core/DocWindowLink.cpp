/*
 * Gets a document's window by casting its Form; null stays null.
 */
#include "app/core/DocWindowLink.h"

#include "document/model/Doc.h"

TDocWindowLink* DocWindowOf(const TDoc& doc) { return dynamic_cast<TDocWindowLink*>(doc.Form); }
