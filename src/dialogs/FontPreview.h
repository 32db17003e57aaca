#pragma once
// The Font dialog's sample: a line of text in the edited format between two
// underscore frames in the document's default format, laid out and painted
// by the document's own line painter on a page of its own.
#include <cstdint>
#include <string>

#include "foundation/styles/Formats.h"
#include "platform/gdi/Bitmap.h"

// The line the sample shows: seven underscores and three spaces on either
// side of the text, every space a no-break space.
std::u16string FontPreviewLine(const std::u16string& sample);

// The sample painted on a width x height bitmap in the page colour, framed
// in the page border colour: the text centred, lower down when an underline
// would not fit. A highlight of "(Any)" draws as none.
platform::Bitmap RenderFontPreview(const TCharFormat& format, const std::u16string& sample, int32_t width,
                                   int32_t height);
