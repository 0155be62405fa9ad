// SPDX-License-Identifier: Apache-2.0
#include "tests/cups/stopped_commands.h"

namespace cups_test {
namespace {

// $1 the point, $2 the signal after it, $3 tarken's input, $4 what runs meanwhile, then tarken's
// command line. A process that never stops, or does not end within ten seconds of its signal, is
// killed and said so, so that no test waits for it.
constexpr const char* kScript = R"(point=$1 then=$2 input=$3 meanwhile=$4
shift 4
err=$(mktemp)
TARKEN_STOP_AT=$point "$@" > /dev/null 2> "$err" < "$input" &
pid=$!
state() { sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' /proc/$pid/status 2> /dev/null; }
for i in $(seq 2000); do
  s=$(state)
  [ "$s" = T ] || [ "$s" = Z ] || [ -z "$s" ] && break
  sleep 0.005
done
if [ "$s" != T ]; then
  echo "never stopped at $point"
else
  eval "$meanwhile"
  kill -$then $pid
  for i in $(seq 2000); do
    s=$(state)
    [ "$s" = Z ] || [ -z "$s" ] && break
    sleep 0.005
  done
  [ "$s" = Z ] || [ -z "$s" ] || echo "did not end"
fi
kill -KILL $pid 2> /dev/null
wait $pid
status=$?
if [ $status = 137 ]; then echo killed; else echo "status $status"; fi
cat "$err" >&2
rm -f "$err"
)";

}  // namespace

std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::vector<std::string> StoppedAtArguments(const std::string& tarken, const std::string& store,
                                            const std::string& point, const std::vector<std::string>& arguments,
                                            const std::string& meanwhile, const std::string& then,
                                            const std::string& input_path) {
  std::vector<std::string> words = {"-c",       kScript,   "stopped", point,     then,
                                    input_path, meanwhile, tarken,    "--store", store};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

}  // namespace cups_test
