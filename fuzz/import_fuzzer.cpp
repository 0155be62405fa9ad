// SPDX-License-Identifier: Apache-2.0
// `options import` on any input: the record reader takes exactly 280 bytes or refuses with
// OptionError; a record it takes is stored whole, reads back byte for byte, and makes a ticket and
// a named value for every field of every model.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/printer.h"
#include "host/printer_description.h"
#include "host/settings_store.h"
#include "options/option_model.h"
#include "options/record_file.h"

namespace {

// The input as a file that the reader reads from its start.
int InputFile(const uint8_t* data, std::size_t size) {
  const int fd = memfd_create("import", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  if (::lseek(fd, 0, SEEK_SET) != 0) std::abort();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::unique_ptr<tarken::host::SettingsStore> store = tarken::host::SettingsStore::OpenInMemory();
  static tarken::host::Printer printer(*store, tarken::host::DefaultPrinterName());

  const int fd = InputFile(data, size);
  options::JobOptions record;
  try {
    record = options::ReadRecord(fd, "the input");
  } catch (const options::OptionError&) {
    ::close(fd);
    if (size == options::kJobOptionsSize) std::abort();  // a whole record is never refused
    return 0;
  }
  ::close(fd);
  if (size != options::kJobOptionsSize || std::memcmp(record.bytes.data(), data, size) != 0) std::abort();

  printer.StoreOptions(record);
  if (printer.LoadOptions().bytes != record.bytes) std::abort();
  if (printer.JobTicket().empty()) std::abort();
  for (int model = 1; model <= 11; ++model) {
    const options::OptionModel option_model(model);
    for (const options::Option& option : option_model.options()) {
      (void)options::OptionModel::ValueName(option, record);
    }
  }
  return 0;
}
