#pragma once
// Whether the user's locale measures in metric units (centimetres) or in
// inches (the United States and a few others).
namespace platform {

bool UserLocaleIsMetric();

} // namespace platform
