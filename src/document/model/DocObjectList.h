#pragma once
// The document's list of embedded objects: adding, cloning (a copy of the
// picture in its packed form) and deleting.
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"

// Takes the object into the list; its Doc becomes this document.
TDocObject& AddObject(TDoc& doc, std::unique_ptr<TDocObject> object);
// A new object of this document with the source's size, scale and picture.
TDocObject& CloneObject(TDoc& doc, TDocObject& source);
// Removes the object from the list and frees it; false when it is not there.
bool DeleteObject(TDoc& doc, const TDocObject* object);
