#pragma once
// The content tests of the document formats: each looks at the start of
// the content (and, for the package and compound formats, the whole of
// it) and says whether it is a file of its format. They never read
// outside the content they are given.
#include "formats/read/DocLoad.h"

bool LooksLikeRtfFile(const TFormatProbe& probe);
bool LooksLikeWordFile(const TFormatProbe& probe);
bool LooksLikeDocxFile(const TFormatProbe& probe);
bool LooksLikeOdtFile(const TFormatProbe& probe);
bool LooksLikeEncryptedFile(const TFormatProbe& probe);
bool LooksLikeWriteFile(const TFormatProbe& probe);
