#pragma once
// The insertion dialogs for fields, dates and times, tables of contents and
// the document's properties: their command-dialog members, the properties
// dialog of the structure and save code, and what the table of contents
// needs of the dispatcher.
void InstallFieldDialogs();
