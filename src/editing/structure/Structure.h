#pragma once
// The structure operations in ExecuteOperation's table: sections, notes,
// bookmarks, hyperlinks, header/footer slots, and moving and duplicating
// text. Arguments by code are listed in each unit's header.
void InstallStructureWorkers();
