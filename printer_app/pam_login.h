// SPDX-License-Identifier: Apache-2.0
// Checks a user's name and password with PAM, as a login to the printer application's
// administration: the service's "auth" stack checks the password and its "account" stack that the
// account may log in now. The service is a name under /etc/pam.d (the package installs
// /etc/pam.d/tarken-printer-app), or a service file's path, whose folder then holds the stack.
#pragma once

#include <string>

namespace tarken::printer_app {

// Empty when PAM accepts the user with the password; else PAM's reason, for the log (it never
// holds the password).
std::string PamRefusal(const std::string& service, const std::string& user, const std::string& password);

}  // namespace tarken::printer_app
