// SPDX-License-Identifier: Apache-2.0
// The names of the printer application's drivers: "tarken-copier-N" for copier model N.
#pragma once

#include <string>

namespace tarken::printer_app {

std::string DriverName(int model);
// The model of a driver name; 0 when it is none of ours.
int ModelOfDriver(const char* driver_name);

}  // namespace tarken::printer_app
