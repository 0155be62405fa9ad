// SPDX-License-Identifier: Apache-2.0
// The environment that every test process of the suite runs in, set before any of its tests (or
// any static object of the program) starts and inherited by every program that a test runs: a
// home, XDG folders, a print-service client folder and a temporary folder of its own, all in one
// folder that is removed when the process ends, and a print server that is none. So no test reads
// or writes the user's settings store, lpoptions or window memory, the system's client.conf or
// lpoptions, or reaches the machine's print server or message buses; a test that wants a print
// server starts its own (tests/cups/print_service.h) and points its programs at it.
//
//   HOME                home/           XDG_CONFIG_HOME   config/      XDG_DATA_HOME   data/
//   XDG_CACHE_HOME      cache/          XDG_STATE_HOME    state/       XDG_RUNTIME_DIR runtime/
//   CUPS_SERVERROOT     cups/ (empty: no client.conf, no lpoptions)
//   TMPDIR              tmp/ (shared and sticky, as /tmp is)
//   CUPS_SERVER         no-print-server, a socket that nothing listens on
//
// and PRINTER, LPDEST, tarken's own variables and the bus addresses are removed. The suite's
// programs get it by linking tarken-test-support (which compiles this into each of them); the
// script tests get it by running under tarken-hermetic-run, which CTest puts in front of them.
#pragma once

#include <string>

namespace test_support {

// The folder that holds this process's own home, configuration and temporary folders.
const std::string& HermeticRoot();

// The machine's temporary folder, which every test process of one run of the suite shares, also
// processes of a suite run by a test: the locks by which tests' services pick their ports.
const std::string& SharedTemporaryFolder();

}  // namespace test_support
