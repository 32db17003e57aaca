#pragma once
// Plugs the editing workers and the refresh after an edit into the
// operation machinery. The program calls it once at start-up, after
// InstallDocumentEngine.
void InstallEditing();
