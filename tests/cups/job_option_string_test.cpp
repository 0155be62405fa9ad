// SPDX-License-Identifier: Apache-2.0
// The filter's reader of the print service's options string gives what libcups's
// cupsParseOptions gives, for every form the service and users write.
#include "cups/job_option_string.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tarken::cups {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in JobOption's namespace.
// The brackets make an empty value visible in a failure message, as in "name=[]".
void PrintTo(const JobOption& option, std::ostream* out) { *out << option.name << "=[" << option.value << "]"; }
}  // namespace tarken::cups

namespace {

using tarken::cups::JobOption;
using tarken::cups::ParseJobOptions;

// The expected side of the comparison. The names and values belong to libcups's array, so the loop
// reads them before cupsFreeOptions releases it.
std::vector<JobOption> AsLibcupsReadsIt(const std::string& text) {
  cups_option_t* options = nullptr;
  const int count = cupsParseOptions(text.c_str(), 0, &options);
  std::vector<JobOption> read;
  for (int i = 0; i < count; ++i) read.push_back({options[i].name, options[i].value});
  cupsFreeOptions(count, options);
  return read;
}

TEST(JobOptionString, ReadsAsLibcupsDoes) {
  const std::string cases[] = {
      "",
      "   ",
      "finishings=3 number-up=1 print-color-mode=monochrome job-uuid=urn:uuid:1 date-time-at-creation=",
      "ColorModel=Gray\tGamma=2\nSpool=Hold",
      "DocComment='two words' DocOwner=\"Ann Bo\" AccountNumber=a'b c'd list=a,'b c',{d e}",
      "name =value other = x",
      "DocComment=back\\ slash\\'quote name=\\\\",
      "DocComment='it\\'s' other=\"say \\\"hi\\\"\"",
      "noCollate mirror nocollate=1 no",
      "collate=true Collate=false COLLATE=on",
      "media-col={media-size={x-dimension=21000 y-dimension=29700}} sides=one-sided",
      "{ColorModel=Gray Gamma=2}",
      "=value name= other",
      "unterminated='quote here",
      "brace={open",
      // A collection is the whole string in braces; a brace anywhere else is a name's or value's.
      "{}",
      "{\t}",
      "{",
      "{bo=bn",
      "{n n}n",
      "{ b=a= \"ab",
      " {\t o\"}",
      "{,}",
      "{}  o\\b}ab}",
      "{ {n{\" \to} }}",
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(ParseJobOptions(text), AsLibcupsReadsIt(text)) << "[" << text << "]";
  }
}

// Strings made of the characters that the reader treats specially, in every order: the same
// options as libcups's, always (a fixed seed, so that a difference shows again).
TEST(JobOptionString, ReadsRandomStringsAsLibcupsDoes) {
  std::mt19937 random(29);
  const std::string alphabet = "ab=  {}{}'\"\\,\t\nnoNO=\r";
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (std::size_t length = random() % 40; length > 0; --length) text += alphabet[random() % alphabet.size()];
    ASSERT_EQ(ParseJobOptions(text), AsLibcupsReadsIt(text)) << "[" << text << "]";
  }
}

}  // namespace
