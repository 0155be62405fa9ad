// SPDX-License-Identifier: Apache-2.0
#include "printer_app/server_access.h"

#include <grp.h>
#include <pwd.h>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "printer_app/pam_login.h"

namespace tarken::printer_app {
namespace {

constexpr std::string_view kBasic = "Basic ";
constexpr int kMostGroups = 256;

struct Login {
  std::string user;
  std::string password;
};

// The login of an "Authorization: Basic ..." header; nothing for none or another scheme.
std::optional<Login> BasicLogin(pappl_client_t* client) {
  const char* field = httpGetField(papplClientGetHTTP(client), HTTP_FIELD_AUTHORIZATION);
  if (field == nullptr) return std::nullopt;
  std::string_view value(field);
  if (!value.starts_with(kBasic)) return std::nullopt;
  value.remove_prefix(kBasic.size());
  std::array<char, 1024> decoded{};
  int size = static_cast<int>(decoded.size()) - 1;
  httpDecode64_2(decoded.data(), &size, std::string(value).c_str());
  const std::string text(decoded.data(), static_cast<std::size_t>(size > 0 ? size : 0));
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  return Login{text.substr(0, colon), text.substr(colon + 1)};
}

bool IsAdministrator(const AccessPolicy& policy, const std::string& user) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return false;
  if (found->pw_uid == 0 || found->pw_uid == policy.server_uid) return true;
  if (!policy.admin_group) return false;
  std::array<gid_t, kMostGroups> groups{};
  int count = kMostGroups;
  if (::getgrouplist(user.c_str(), found->pw_gid, groups.data(), &count) < 0) return false;
  for (int i = 0; i < count; ++i) {
    if (groups[static_cast<std::size_t>(i)] == *policy.admin_group) return true;
  }
  return false;
}

// Operations that PAPPL asks about as printing, though they stop or start a printer for everyone.
bool IsPrinterAdministration(ipp_op_t operation) {
  return operation == IPP_OP_DISABLE_PRINTER || operation == IPP_OP_ENABLE_PRINTER ||
         operation == IPP_OP_CANCEL_CURRENT_JOB;
}

// A request about one of the client's own jobs, as requesting-user-name names its user (PAPPL asks
// as for administration when the request's user is not the job's).
bool IsOwnJob(pappl_client_t* client) {
  pappl_job_t* job = papplClientGetJob(client);
  if (job == nullptr || papplJobGetUsername(job) == nullptr) return false;
  // A job's attributes are anyone's to read, as IPP has it.
  if (papplClientGetOperation(client) == IPP_OP_GET_JOB_ATTRIBUTES) return true;
  ipp_attribute_t* user = ippFindAttribute(papplClientGetRequest(client), "requesting-user-name", IPP_TAG_NAME);
  const char* name = user != nullptr ? ippGetString(user, 0, nullptr) : nullptr;
  if (name == nullptr || std::strcmp(name, papplJobGetUsername(job)) != 0) return false;
  papplClientSetUsername(client, name);
  return true;
}

bool IsWebForm(pappl_client_t* client) {
  if (papplClientGetMethod(client) != HTTP_STATE_POST) return false;
  const char* type = httpGetField(papplClientGetHTTP(client), HTTP_FIELD_CONTENT_TYPE);
  return type == nullptr || !std::string_view(type).starts_with("application/ipp");
}

http_status_t Authorize(pappl_client_t* client, const char* group, gid_t group_id, void* data) {
  const AccessPolicy& policy = *static_cast<const AccessPolicy*>(data);
  // PAPPL asks with the printer's print group (none here) for printing, and with the system's
  // administrators' group (always set, see InstallAccessPolicy) for administration.
  const bool administering = group != nullptr || group_id != static_cast<gid_t>(-1) ||
                             IsPrinterAdministration(papplClientGetOperation(client));
  http_t* http = papplClientGetHTTP(client);
  if (administering && IsWebForm(client) &&
      !FromOwnSite(httpGetField(http, HTTP_FIELD_ORIGIN), httpGetField(http, HTTP_FIELD_REFERER),
                   httpGetField(http, HTTP_FIELD_HOST))) {
    papplLogClient(client, PAPPL_LOGLEVEL_ERROR, "Refused a form posted from another site (Origin %s).",
                   httpGetField(http, HTTP_FIELD_ORIGIN));
    return HTTP_STATUS_FORBIDDEN;
  }
  const std::optional<Login> login = BasicLogin(client);
  if (!login && administering && IsOwnJob(client)) return HTTP_STATUS_CONTINUE;
  if (!login) return administering ? HTTP_STATUS_UNAUTHORIZED : HTTP_STATUS_CONTINUE;
  if (const std::string refusal = PamRefusal(policy.pam_service, login->user, login->password); !refusal.empty()) {
    papplLogClient(client, PAPPL_LOGLEVEL_ERROR, "Login of \"%s\" refused: %s", login->user.c_str(), refusal.c_str());
    return HTTP_STATUS_UNAUTHORIZED;
  }
  papplClientSetUsername(client, login->user.c_str());
  if (!administering) return HTTP_STATUS_CONTINUE;
  if (!IsAdministrator(policy, login->user)) {
    papplLogClient(client, PAPPL_LOGLEVEL_ERROR, "\"%s\" is no administrator of this server.", login->user.c_str());
    return HTTP_STATUS_FORBIDDEN;
  }
  if (policy.administrator_request) policy.administrator_request(client);
  return HTTP_STATUS_CONTINUE;
}

// The group whose id PAPPL passes when it asks about administration: the administrators' group,
// else the server's own primary group, which then stands only for "administration" (membership
// is not what makes an administrator then).
std::string MarkerGroup(const AccessPolicy& policy) {
  group entry{};
  group* found = nullptr;
  std::vector<char> buffer(16384);
  const gid_t id = policy.admin_group.value_or(::getegid());
  if (::getgrgid_r(id, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return "root";
  return found->gr_name;
}

}  // namespace

bool FromOwnSite(const char* origin, const char* referer, const char* host) {
  if (host == nullptr || *host == '\0') return false;
  const std::string http = std::string("http://") + host, https = std::string("https://") + host;
  if (origin != nullptr && *origin != '\0') return origin == http || origin == https;
  if (referer != nullptr && *referer != '\0') {
    const std::string_view page(referer);
    return page.starts_with(http + "/") || page.starts_with(https + "/") || page == http || page == https;
  }
  return true;
}

void InstallAccessPolicy(pappl_system_t* system, const AccessPolicy& policy) {
  papplSystemSetAdminGroup(system, MarkerGroup(policy).c_str());
  papplSystemSetAuthCallback(system, "Basic", Authorize, const_cast<AccessPolicy*>(&policy));
}

}  // namespace tarken::printer_app
