#include "platform/text/MeasurementSystem.h"

#include <unicode/ulocdata.h>

#include "platform/text/IcuLocale.h"

namespace platform {

bool UserLocaleIsMetric() {
    const std::string locale = text_detail::IcuLocaleName(0);
    UErrorCode err = U_ZERO_ERROR;
    UMeasurementSystem system = ulocdata_getMeasurementSystem(locale.c_str(), &err);
    if (U_FAILURE(err)) return true;
    return system != UMS_US;
}

} // namespace platform
