// SPDX-License-Identifier: Apache-2.0
#include "host/about_driver.h"

#include <algorithm>
#include <cstring>

#include "abi/about_exports.h"
#include "host/host_error.h"
#include "host/host_resources.h"
#include "host/printer_description.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "platform/printer_data.h"
#include "platform/resource_block.h"
#include "platform/user_input.h"
#include "platform/window_tree.h"

namespace tarken::host {
namespace {

constexpr int kDriverFilesText = 1546;

// Reads the line once the box is open, then presses OK as a user would, or leaves the box to the
// user at the display.
class ReadAndClose final : public platform::ModalDialogDriver {
 public:
  explicit ReadAndClose(platform::ModalDialogDriver* display) : display_(display) {}
  void Run(HWND dialog) override {
    if (const auto text = platform::DescribeWindow(GetDlgItem(dialog, kDriverFilesText))) line = text->caption;
    if (display_ != nullptr) {
      display_->Run(dialog);
      return;
    }
    platform::input::Click(GetDlgItem(dialog, IDOK));
  }
  std::string line;

 private:
  platform::ModalDialogDriver* display_;
};

// Installs the driver for the length of one box and puts back the one it replaced.
class DriverScope {
 public:
  explicit DriverScope(platform::ModalDialogDriver& driver) : previous_(platform::SetModalDialogDriver(&driver)) {}
  ~DriverScope() { platform::SetModalDialogDriver(previous_); }
  DriverScope(const DriverScope&) = delete;
  DriverScope& operator=(const DriverScope&) = delete;

 private:
  platform::ModalDialogDriver* previous_;
};

}  // namespace

AboutBoxResult RunAboutBox(Printer& printer, platform::ModalDialogDriver* display) {
  PluginSession& session = printer.session();
  const auto procedure = session.Export<DLGPROC>("OEMABOUTDLG");

  HostAboutData about{};
  const std::size_t name_length = std::min(printer.name().size(), sizeof about.PrinterName - 1);
  std::memcpy(about.PrinterName, printer.name().data(), name_length);
  // The record holds the first 35 characters of a longer name; the platform knows the printer by
  // that name as well, so that the box finds its printer data.
  if (name_length < printer.name().size()) {
    platform::SetPrinterText(about.PrinterName, kPrinterDataModelName, printer.description().model_name);
  }
  about.Resource = platform::LoadResourceBlock(session.host_module(), "ABOUT.dlg");

  ReadAndClose driver(display);
  int result = -1;
  {
    const DriverScope scope(driver);
    result = DialogBoxParam(session.host_module(), kAboutTemplate, 0, procedure, reinterpret_cast<LPARAM>(&about));
  }
  AboutBoxResult outcome{driver.line, result, !platform::IsResourceLoaded(about.Resource)};
  FreeResource(about.Resource);
  if (result == -1) throw HostError("the About box could not be opened");
  return outcome;
}

}  // namespace tarken::host
