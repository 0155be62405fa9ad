// SPDX-License-Identifier: Apache-2.0
// Who may administer the printer application, and who may print.
//
// PAPPL lets every client of its control socket do anything, so the socket lies in a folder of the
// server's own (runtime_folder.h) that only the server's user, root and the administrators' group
// reach. Every other client, over TCP (loopback included), asks through AuthorizeClient:
//
//   - printing (Print-Job, Create-Job, Validate-Job, Get-Jobs, ...) needs no login; a client that
//     sends one must send a good one, and its jobs are then its user's; a request about a job of
//     the user that requesting-user-name names (Send-Document, Cancel-Job of one's own job) passes
//     too, as IPP has it without logins, and anyone may read a job's attributes;
//   - administering (Create-Printer, Delete-Printer, Set-Printer-Attributes, Pause-Printer,
//     Resume-Printer, Disable-Printer, Enable-Printer, Cancel-Current-Job, another user's
//     Cancel-Job, every web page that changes something) needs an
//     HTTP Basic login that PAM accepts (pam_login.h) for an administrator: the server's own user,
//     root, or a member of the administrators' group when one is named. Without a login the answer
//     is 401 (client-error-not-authorized), with another user's 403. A web form must also come from
//     the server's own pages: a POST whose Origin (or, without one, Referer) names another site is
//     refused with 403.
//
// An administrator's request then goes to the policy's hook before PAPPL handles it: the one place
// where PAPPL 1.3.1 lets the application see an administration request first (ipp_defaults.h).
//
// PAPPL itself answers every request from another host over plain HTTP with 426 (upgrade to TLS), so
// that no password crosses the network in the clear.
#pragma once

#include <pappl/pappl.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace tarken::printer_app {

struct AccessPolicy {
  std::string pam_service;           // PAM service name or service file (pam_login.h)
  uid_t server_uid = 0;              // the server's own user
  std::optional<gid_t> admin_group;  // members administer too
  // Called for each request of an administrator that PAPPL asks about, before PAPPL handles it.
  std::function<void(pappl_client_t*)> administrator_request;
};

// Installs the policy as the system's authentication callback. The policy must outlive the system.
void InstallAccessPolicy(pappl_system_t* system, const AccessPolicy& policy);

// Whether a POST's Origin or Referer (either may be null) names the site of the Host header that the
// request came to; a request with neither is a tool's, not a page's, and passes.
bool FromOwnSite(const char* origin, const char* referer, const char* host);

}  // namespace tarken::printer_app
