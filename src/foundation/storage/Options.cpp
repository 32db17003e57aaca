#include "foundation/storage/Options.h"

TOptions Options;
