// SPDX-License-Identifier: Apache-2.0
#include "tests/cups/stopped_commands.h"

namespace cups_test {

std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string StoppedAtScript(const std::string& tarken, const std::string& store, const std::string& point,
                            const std::vector<std::string>& arguments, const std::string& meanwhile,
                            const std::string& then) {
  std::string command = "TARKEN_STOP_AT=" + ShellQuoted(point) + " " + ShellQuoted(tarken) + " --store " +
                        ShellQuoted(store);
  for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
  return "err=$(mktemp)\n" + command +
         " > /dev/null 2> \"$err\" < /dev/null &\n"
         "pid=$!\n"
         "for i in $(seq 3000); do\n"
         "  state=$(sed -n 's/^State:[[:space:]]*\\(.\\).*/\\1/p' /proc/$pid/status 2> /dev/null)\n"
         "  [ \"$state\" = T ] || [ \"$state\" = Z ] || [ -z \"$state\" ] && break\n"
         "  sleep 0.005\n"
         "done\n"
         "if [ \"$state\" != T ]; then wait $pid; echo \"never stopped at " +
         point +
         " (status $?)\"; cat \"$err\" >&2; exit 0; fi\n" + meanwhile +
         "\n"
         "kill -" +
         then +
         " $pid\n"
         "wait $pid\n"
         "status=$?\n"
         "if [ $status = 137 ]; then echo killed; else echo \"status $status\"; fi\n"
         "cat \"$err\" >&2; rm -f \"$err\"\n";
}

}  // namespace cups_test
