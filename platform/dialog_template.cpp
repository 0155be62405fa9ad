// SPDX-License-Identifier: Apache-2.0
#include "platform/dialog_template.h"

#include <array>
#include <charconv>

#include "platform/resource_lines.h"

namespace platform {
namespace {

// Parses dialog templates in three layers: ParseResourceLines hands over one line at a time,
// Tokenize cuts it into words and quoted texts, and Parser writes their meaning straight into the
// result. A fault travels back as a message, with an empty string for a good line, and
// ParseDialogTemplate then drops the partly filled result. Word flags come from a table in which
// one bit per control kind tells where a flag is allowed. Finish has to run after the last line,
// because only then is it known that the size is missing.
constexpr uint32_t KindBit(WindowKind kind) { return 1u << static_cast<unsigned>(kind); }

// Lists the control kinds by hand: a new kind has to be added here, or flags such as group and
// tabstop are refused for it.
constexpr uint32_t kAnyControl = KindBit(WindowKind::kPush) | KindBit(WindowKind::kCheckbox) |
                                 KindBit(WindowKind::kRadio) | KindBit(WindowKind::kGroupBox) |
                                 KindBit(WindowKind::kStatic) | KindBit(WindowKind::kIcon) |
                                 KindBit(WindowKind::kEdit) | KindBit(WindowKind::kCombo);
constexpr uint32_t kCheckOrRadio = KindBit(WindowKind::kCheckbox) | KindBit(WindowKind::kRadio);
constexpr uint32_t kEditOnly = KindBit(WindowKind::kEdit);

// A word flag, the style bits it sets, and the KindBit mask of the control kinds that may carry
// it.
struct ControlFlag {
  std::string_view name;
  uint32_t style;
  uint32_t kinds;
};

// The count is written out, so a new row means raising 17. The words hidden and disabled and the
// name=value flags are not here because they set other fields than the style; ParseControlFlag
// handles them.
constexpr std::array<ControlFlag, 17> kControlFlags = {{
    {"group", kStyleGroup, kAnyControl},
    {"tabstop", kStyleTabStop, kAnyControl},
    {"border", kStyleBorder, kAnyControl},
    {"vscroll", kStyleVScroll, kAnyControl},
    {"hscroll", kStyleHScroll, kAnyControl},
    {"default", kStyleDefault, KindBit(WindowKind::kPush)},
    {"auto", kStyleAuto, kCheckOrRadio},
    {"right", kStyleRight, KindBit(WindowKind::kStatic)},
    {"center", kStyleCenter, KindBit(WindowKind::kStatic)},
    {"password", kStylePassword, kEditOnly},
    {"multiline", kStyleMultiline, kEditOnly},
    {"autohscroll", kStyleAutoHScroll, kEditOnly},
    {"autovscroll", kStyleAutoVScroll, kEditOnly},
    {"wantreturn", kStyleWantReturn, kEditOnly},
    {"number", kStyleNumber, kEditOnly},
    {"readonly", kStyleReadOnly, kEditOnly},
    {"dropdown", kStyleDropDown, KindBit(WindowKind::kCombo)},
}};

struct DialogStyleWord {
  std::string_view name;
  uint32_t style;
};

constexpr std::array<DialogStyleWord, 5> kDialogStyles = {{
    {"popup", kStylePopup},
    {"child", kStyleChild},
    {"caption", kStyleCaption},
    {"sysmenu", kStyleSysMenu},
    {"modalframe", kStyleModalFrame},
}};

// Remembers whether the text stood in quotes, since the characters alone do not tell: the word
// style opens a statement, while the same letters in quotes can only be a text.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits one line into words and quoted texts; false with `error` set on a broken quote.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error) {
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '\t' || line[at] == '\r') {
      ++at;
      continue;
    }
    Token token;
    if (line[at] != '"') {
      // A word ends only at a blank, so a quote in the middle of one is an ordinary character and
      // does not open a text.
      const std::size_t end = line.find_first_of(" \t\r", at);
      token.text = line.substr(at, end == std::string_view::npos ? line.size() - at : end - at);
      at = end == std::string_view::npos ? line.size() : end;
      tokens.push_back(std::move(token));
      continue;
    }
    token.quoted = true;
    ++at;
    bool closed = false;
    while (at < line.size() && !closed) {
      const char c = line[at++];
      if (c == '"') {
        closed = true;
      } else if (c == '\\') {
        // The end of the line is tested first, so that a backslash in last place is a fault and
        // not a read past the end.
        if (at >= line.size() || (line[at] != '"' && line[at] != '\\')) {
          error = "only \\\" and \\\\ may follow a backslash";
          return false;
        }
        // Consuming the escaped character here keeps an escaped quote from closing the text in the
        // next round.
        token.text += line[at++];
      } else {
        token.text += c;
      }
    }
    if (!closed) {
      error = "text without its closing quote";
      return false;
    }
    // No blank is needed after a closing quote: "ab"8 gives the text ab and the word 8.
    tokens.push_back(std::move(token));
  }
  return true;
}

// The number is stored before its range is checked, so the target may have changed even when this
// returns false; use it only after true.
bool ParseNumber(const Token& token, int low, int high, int& value) {
  if (token.quoted || token.text.empty()) return false;
  const char* begin = token.text.data();
  const char* end = begin + token.text.size();
  const auto [rest, fault] = std::from_chars(begin, end, value);
  // The whole word has to be used up, so 12a fails, and so does +5, because from_chars takes a
  // minus sign but no plus.
  return fault == std::errc() && rest == end && value >= low && value <= high;
}

constexpr int kCoordinateMin = -32768;
constexpr int kCoordinateMax = 32767;

// Keeps a reference to the caller's template, which must outlive it, and remembers between lines
// which statements have come. The statements may stand in any order; the controls keep the order
// of their lines.
class Parser {
 public:
  explicit Parser(DialogTemplate& result) : result_(result) {}

  // Parses one line's tokens; false with `error_` set on a fault.
  bool ParseLine(const std::vector<Token>& tokens) {
    // Needs at least one token, as front() on an empty vector is undefined.
    const Token& head = tokens.front();
    if (head.quoted) return Fail("a line starts with a keyword or a control kind");
    if (head.text == "caption") return ParseCaption(tokens);
    if (head.text == "font") return ParseFont(tokens);
    if (head.text == "size") return ParseSize(tokens);
    if (head.text == "style") return ParseStyle(tokens);
    if (const std::optional<WindowKind> kind = ControlKindNamed(head.text)) {
      return ParseControl(*kind, tokens);
    }
    return Fail("unknown keyword \"" + head.text + "\"");
  }

  bool Finish() {
    if (!seen_size_) return Fail("the template has no size line");
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  // Returns false so that a caller can record the fault and leave in one statement.
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // Lets caption, font, size and style each come once at most, so that a later line cannot
  // silently replace an earlier one.
  bool Once(bool& seen, const char* keyword) {
    if (seen) return Fail(std::string("a second ") + keyword + " line");
    seen = true;
    return true;
  }

  bool ParseCaption(const std::vector<Token>& tokens) {
    if (!Once(seen_caption_, "caption")) return false;
    if (tokens.size() != 2 || !tokens[1].quoted) return Fail("caption takes one quoted text");
    result_.caption = tokens[1].text;
    return true;
  }

  bool ParseFont(const std::vector<Token>& tokens) {
    if (!Once(seen_font_, "font")) return false;
    // The count is tested first, which makes the reads of tokens 1 and 2 valid; the same order is
    // kept in the other statements.
    if (tokens.size() != 3 || !tokens[1].quoted || !ParseNumber(tokens[2], 1, 72, result_.font_size)) {
      return Fail("font takes a quoted name and a point size from 1 to 72");
    }
    result_.font_name = tokens[1].text;
    return true;
  }

  bool ParseSize(const std::vector<Token>& tokens) {
    if (!Once(seen_size_, "size")) return false;
    if (tokens.size() != 3 || !ParseNumber(tokens[1], 0, kCoordinateMax, result_.width) ||
        !ParseNumber(tokens[2], 0, kCoordinateMax, result_.height)) {
      return Fail("size takes a width and a height from 0 to 32767");
    }
    return true;
  }

  bool ParseStyle(const std::vector<Token>& tokens) {
    if (!Once(seen_style_, "style")) return false;
    // A style line without words is accepted. If both visible and hidden appear, the last one
    // wins, while the other words add their bits together.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
      const std::string& word = tokens[i].text;
      if (tokens[i].quoted) return Fail("style takes words, not texts");
      if (word == "visible") {
        result_.visible = true;
        continue;
      }
      if (word == "hidden") {
        result_.visible = false;
        continue;
      }
      bool known = false;
      for (const DialogStyleWord& style : kDialogStyles) {
        if (style.name == word) {
          result_.style |= style.style;
          known = true;
        }
      }
      if (!known) return Fail("unknown dialog style \"" + word + "\"");
    }
    return true;
  }

  bool ParseControl(WindowKind kind, const std::vector<Token>& tokens) {
    ControlTemplate control;
    control.kind = kind;
    // Seven tokens are the kind, the id, the caption and four numbers, so flags begin at index 7.
    if (tokens.size() < 7) return Fail("a control line takes an id, a caption, x, y, width and height");
    if (!ParseNumber(tokens[1], -1, 0xFFFF, control.id)) return Fail("the control id is -1 to 65535");
    if (!tokens[2].quoted) return Fail("the caption is a quoted text (\"\" for none)");
    control.caption = tokens[2].text;
    // The order must match the line's X Y WIDTH HEIGHT: token 3 + i goes into box[i].
    int* const box[] = {&control.x, &control.y, &control.width, &control.height};
    for (std::size_t i = 0; i < 4; ++i) {
      if (!ParseNumber(tokens[3 + i], kCoordinateMin, kCoordinateMax, *box[i])) {
        return Fail("position and size are numbers from -32768 to 32767");
      }
    }
    for (std::size_t i = 7; i < tokens.size(); ++i) {
      if (!ParseControlFlag(tokens[i], control)) return false;
    }
    // Reached only when the numbers and flags have all parsed, so a faulty control never enters
    // the list.
    result_.controls.push_back(std::move(control));
    return true;
  }

  bool ParseControlFlag(const Token& token, ControlTemplate& control) {
    if (token.quoted) return Fail("flags are words, not texts");
    const std::string_view word = token.text;
    const std::string_view kind_name = WindowKindName(control.kind);
    if (word == "hidden") {
      control.visible = false;
      return true;
    }
    if (word == "disabled") {
      control.enabled = false;
      return true;
    }
    // Splits at the first equals sign: limit=80 becomes the name limit and the unquoted token 80.
    // With nothing after the sign the token is empty, which ParseNumber refuses.
    if (const std::size_t equals = word.find('='); equals != std::string_view::npos) {
      return ParseValueFlag(word.substr(0, equals), Token{std::string(word.substr(equals + 1))}, control);
    }
    for (const ControlFlag& flag : kControlFlags) {
      if (flag.name != word) continue;
      // A known flag on the wrong kind gets its own message: default on an edit control finds a
      // row whose mask holds only the push bit, so the AND gives 0.
      if ((flag.kinds & KindBit(control.kind)) == 0) {
        return Fail("flag \"" + token.text + "\" does not apply to " + std::string(kind_name));
      }
      control.style |= flag.style;
      return true;
    }
    return Fail("unknown flag \"" + token.text + "\"");
  }

  bool ParseValueFlag(std::string_view name, const Token& value, ControlTemplate& control) {
    if (name == "limit" && control.kind == WindowKind::kEdit) {
      // The range starts at 1 because 0 in the template stands for no limit given; the icon id
      // below follows the same rule.
      if (!ParseNumber(value, 1, 0xFFFF, control.limit)) return Fail("limit is 1 to 65535");
      return true;
    }
    if (name == "icon" && control.kind == WindowKind::kIcon) {
      if (!ParseNumber(value, 1, 0xFFFF, control.icon)) return Fail("icon is a resource id, 1 to 65535");
      return true;
    }
    // Also reached by names that no control kind knows, such as foo=1.
    return Fail("flag \"" + std::string(name) + "=\" does not apply to " + std::string(WindowKindName(control.kind)));
  }

  DialogTemplate& result_;
  std::string error_;
  bool seen_caption_ = false;
  bool seen_font_ = false;
  bool seen_size_ = false;
  bool seen_style_ = false;
};

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* error) {
  DialogTemplate result;
  Parser parser(result);
  // The parser is captured by reference because it has to carry its state from line to line.
  const bool parsed = ParseResourceLines(text, error, [&parser](std::string_view line) {
    std::vector<Token> tokens;
    std::string fault;
    if (!Tokenize(line, tokens, fault)) return fault;
    return parser.ParseLine(tokens) ? std::string() : parser.error();
  });
  if (!parsed) return std::nullopt;
  // A missing size belongs to no single line, so its message is set here and not through
  // ParseResourceLines.
  if (!parser.Finish()) {
    if (error != nullptr) *error = parser.error();
    return std::nullopt;
  }
  return result;
}

}  // namespace platform
