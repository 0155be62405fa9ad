// SPDX-License-Identifier: Apache-2.0
// What the GUI tests share: the stored options of a printer as the command line reads them, in a
// process of its own, and the programs of the build.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

inline std::string PropertiesPath() { return std::string(TARKEN_BINARY_DIR) + "/tarken-properties"; }

// The printer's stored record, its 280 bytes, as `tarken options export` writes them.
inline QByteArray StoredRecord(const std::string& store, const std::string& printer) {
  const test_support::ProgramResult exported = test_support::RunProgram(
      test_support::TarkenPath(), {"--store", store, "--printer", printer, "options", "export"});
  if (exported.exit_code != 0) return QByteArray("export failed: ") + QByteArray::fromStdString(exported.err);
  return QByteArray::fromStdString(exported.out);
}

// One stored field's value as `tarken options show` writes it.
inline QString StoredWord(const std::string& store, const std::string& printer, const std::string& field) {
  const test_support::ProgramResult shown =
      test_support::RunProgram(test_support::TarkenPath(), {"--store", store, "--printer", printer, "options", "show"});
  const std::string start = field + "=";
  const std::size_t at =
      shown.out.rfind("\n" + start) == std::string::npos ? shown.out.find(start) : shown.out.rfind("\n" + start) + 1;
  if (at == std::string::npos) return QStringLiteral("no ") + QString::fromStdString(field);
  const std::size_t end = shown.out.find('\n', at);
  return QString::fromStdString(shown.out.substr(at + start.size(), end - at - start.size()));
}

}  // namespace
