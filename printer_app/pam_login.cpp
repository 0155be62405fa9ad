// SPDX-License-Identifier: Apache-2.0
#include "printer_app/pam_login.h"

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tarken::printer_app {
namespace {

// Runs one PAM transaction for a name and a password: PamRefusal starts the service,
// authenticates, checks the account and ends the transaction. While these steps run, PAM calls
// Converse, which reads the two strings through the Credentials pointer given to it as the
// conversation's data. Credentials only borrows the strings, so they must live until the
// transaction ends, which happens before PamRefusal returns.
struct Credentials {
  const std::string* user;
  const std::string* password;
};

// PAM's conversation: the password for a hidden prompt, the user's name for a shown one, nothing
// for messages. PAM frees the answers.
int Converse(int count, const pam_message** messages, pam_response** responses, void* data) {
  const Credentials& credentials = *static_cast<const Credentials*>(data);
  // The answers must come from the C allocator because PAM releases them with free(). Zeroing them
  // leaves a null resp for messages.
  auto* answers = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
  if (answers == nullptr) return PAM_BUF_ERR;
  for (int i = 0; i < count; ++i) {
    switch (messages[i]->msg_style) {
      case PAM_PROMPT_ECHO_OFF:
        answers[i].resp = ::strdup(credentials.password->c_str());
        break;
      case PAM_PROMPT_ECHO_ON:
        answers[i].resp = ::strdup(credentials.user->c_str());
        break;
      default:
        break;
    }
  }
  *responses = answers;
  return PAM_SUCCESS;
}

}  // namespace

std::string PamRefusal(const std::string& service, const std::string& user, const std::string& password) {
  const Credentials credentials{&user, &password};
  const pam_conv conversation{Converse, const_cast<Credentials*>(&credentials)};
  pam_handle_t* handle = nullptr;
  const std::filesystem::path path(service);
  // A slash marks a file: "/srv/pam/printer" becomes service "printer" in the folder "/srv/pam".
  const bool is_file = service.find('/') != std::string::npos;
  int status = is_file ? ::pam_start_confdir(path.filename().c_str(), user.c_str(), &conversation,
                                             path.parent_path().c_str(), &handle)
                       : ::pam_start(service.c_str(), user.c_str(), &conversation, &handle);
  if (status != PAM_SUCCESS) return "PAM cannot start the service " + service + ": " + ::pam_strerror(handle, status);
  status = ::pam_authenticate(handle, PAM_SILENT);
  // Runs only after the password is accepted, so status keeps the first failure.
  if (status == PAM_SUCCESS) status = ::pam_acct_mgmt(handle, PAM_SILENT);
  // The text is taken before pam_end, since pam_strerror needs the open handle.
  std::string refusal = status == PAM_SUCCESS ? std::string() : ::pam_strerror(handle, status);
  ::pam_end(handle, status);
  return refusal;
}

}  // namespace tarken::printer_app
