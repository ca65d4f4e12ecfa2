#include "files/codec/number_syntax.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "files/codec/text_lines.h"

namespace korvane {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool isHexDigit(char c) {
  return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
unsigned digitValue(char c) {
  if (isDecimalDigit(c)) return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// One number token as the text spells it.
struct NumberToken {
  enum class Kind { Decimal, Hexadecimal, Octal, NaN, Infinity } kind;
  std::string_view digits;      // integer digits (all digits of a hexadecimal or octal number)
  std::string_view fraction;    // digits after the point
  std::string_view exponent;    // digits after e or E
  bool negativeExponent;
};

// Reads tokens off the front of a text.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool atEnd() const { return at_ == text_.size(); }

  void skipSpace() {
    while (const std::size_t length = spaceLength(text_, at_)) at_ += length;
  }

  bool take(char c) {
    if (atEnd() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  // The number of c tokens in a row, with white space around each.
  std::int64_t countRepeated(char c, bool spaced) {
    std::int64_t count = 0;
    for (;;) {
      if (spaced) skipSpace();
      if (!take(c)) return count;
      ++count;
    }
  }

  std::optional<NumberToken> number() {
    if (takeWord("NaN")) return NumberToken{NumberToken::Kind::NaN, {}, {}, {}, false};
    if (takeWord("Infinity")) return NumberToken{NumberToken::Kind::Infinity, {}, {}, {}, false};
    if (auto radix = radixNumber('x', 'X', isHexDigit, NumberToken::Kind::Hexadecimal)) return radix;
    if (auto radix = radixNumber('o', 'O', isOctalDigit, NumberToken::Kind::Octal)) return radix;
    NumberToken token{NumberToken::Kind::Decimal, digitsWhile(isDecimalDigit), {}, {}, false};
    if (token.digits.empty()) return std::nullopt;
    // A point or an exponent marker without digits after it ends the number
    // before it, and the text is then unreadable at that character.
    if (peek(0) == '.' && isDecimalDigit(peek(1))) {
      ++at_;
      token.fraction = digitsWhile(isDecimalDigit);
    }
    if (peek(0) == 'e' || peek(0) == 'E') {
      const bool signedExponent = peek(1) == '+' || peek(1) == '-';
      if (isDecimalDigit(peek(signedExponent ? 2 : 1))) {
        token.negativeExponent = peek(1) == '-';
        at_ += signedExponent ? 2 : 1;
        token.exponent = digitsWhile(isDecimalDigit);
      }
    }
    return token;
  }

 private:
  char peek(std::size_t ahead) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }

  bool takeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  template <class IsDigit>
  std::string_view digitsWhile(IsDigit isDigit) {
    const std::size_t start = at_;
    while (!atEnd() && isDigit(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

  template <class IsDigit>
  std::optional<NumberToken> radixNumber(char lower, char upper, IsDigit isDigit,
                                         NumberToken::Kind kind) {
    if (peek(0) != '0' || (peek(1) != lower && peek(1) != upper) || !isDigit(peek(2)))
      return std::nullopt;
    at_ += 2;
    return NumberToken{kind, digitsWhile(isDigit), {}, {}, false};
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

std::string_view withoutLeadingZeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
}

// The exact value of hexadecimal or octal digits, rounded to nearest, ties to even.
float radixValue(std::string_view allDigits, int bitsPerDigit) {
  const std::string_view digits = withoutLeadingZeros(allDigits);
  if (digits.empty()) return 0.0f;
  const std::int64_t bitCount = std::bit_width(digitValue(digits[0])) +
                                bitsPerDigit * static_cast<std::int64_t>(digits.size() - 1);
  if (bitCount > 128) return kInfinity;  // at least 2^128, beyond the largest float
  const auto bit = [&](std::int64_t j) {  // j = 0 is the least significant bit
    const auto fromEnd = static_cast<std::size_t>(j / bitsPerDigit);
    return (digitValue(digits[digits.size() - 1 - fromEnd]) >> (j % bitsPerDigit)) & 1u;
  };
  const std::int64_t kept = std::min<std::int64_t>(bitCount, 24);
  std::uint32_t mantissa = 0;
  for (std::int64_t j = bitCount - 1; j >= bitCount - kept; --j) mantissa = mantissa << 1 | bit(j);
  const std::int64_t dropped = bitCount - kept;
  if (dropped > 0) {
    bool sticky = false;
    for (std::int64_t j = 0; j < dropped - 1; ++j) sticky = sticky || bit(j);
    if (bit(dropped - 1) && (sticky || (mantissa & 1u))) ++mantissa;
  }
  // mantissa <= 2^24 is exact; 2^24 * 2^104 overflows to infinity as it should.
  return std::ldexp(static_cast<float>(mantissa), static_cast<int>(dropped));
}

// The exact decimal value rounded to nearest, ties to even, by the C
// library's correctly rounded strtof; the text handed to it has no decimal
// point, so the locale plays no part.
float decimalValue(const NumberToken& token) {
  const std::string allDigits = std::string(token.digits) + std::string(token.fraction);
  const std::string_view digits = withoutLeadingZeros(allDigits);
  if (digits.empty()) return 0.0f;
  // Exponents are clamped far beyond any float; the digits are never that many.
  constexpr std::int64_t kExponentLimit = 1'000'000'000'000;
  std::int64_t exponent = 0;
  for (const char c : token.exponent)
    exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
  if (token.negativeExponent) exponent = -exponent;
  const std::int64_t scale = exponent - static_cast<std::int64_t>(token.fraction.size());
  const std::int64_t magnitude = scale + static_cast<std::int64_t>(digits.size());
  if (magnitude > 40) return kInfinity;  // at least 10^40
  if (magnitude < -46) return 0.0f;      // below 10^-46, under half the least float
  const std::string text = std::string(digits) + "e" + std::to_string(scale);
  return std::strtof(text.c_str(), nullptr);
}

float floatValue(const NumberToken& token) {
  switch (token.kind) {
    case NumberToken::Kind::NaN: return std::numeric_limits<float>::quiet_NaN();
    case NumberToken::Kind::Infinity: return kInfinity;
    case NumberToken::Kind::Hexadecimal: return radixValue(token.digits, 4);
    case NumberToken::Kind::Octal: return radixValue(token.digits, 3);
    case NumberToken::Kind::Decimal: break;
  }
  return decimalValue(token);
}

// An optional minus token, then a number.
std::optional<float> signedNumber(Scanner& scanner) {
  scanner.skipSpace();
  const bool negative = scanner.take('-');
  scanner.skipSpace();
  const std::optional<NumberToken> token = scanner.number();
  if (!token) return std::nullopt;
  const float value = floatValue(*token);
  return negative ? -value : value;
}

std::optional<std::uint64_t> integerValue(const NumberToken& token) {
  unsigned base = 10;
  switch (token.kind) {
    case NumberToken::Kind::Hexadecimal: base = 16; break;
    case NumberToken::Kind::Octal: base = 8; break;
    case NumberToken::Kind::Decimal:
      if (!token.fraction.empty() || !token.exponent.empty()) return std::nullopt;
      break;
    default: return std::nullopt;
  }
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (const char c : token.digits) {
    const unsigned d = digitValue(c);
    value = value > (kMax - d) / base ? kMax : value * base + d;
  }
  return value;
}

}  // namespace

std::optional<Vec> readPosition(std::string_view text) {
  Scanner scanner(text);
  // "((x),y)" and "((x,y))" differ only in where the first closing
  // parentheses stand: those before the comma belong to x, the rest of the
  // opening ones to the pair, and the pair must close them after y.
  const std::int64_t opening = scanner.countRepeated('(', true);
  const std::optional<float> x = signedNumber(scanner);
  if (!x) return std::nullopt;
  const std::int64_t closingX = scanner.countRepeated(')', true);
  const std::int64_t pairDepth = opening - closingX;
  if (pairDepth < 1 || !scanner.take(',')) return std::nullopt;
  const std::int64_t openingY = scanner.countRepeated('(', true);
  const std::optional<float> y = signedNumber(scanner);
  if (!y) return std::nullopt;
  if (scanner.countRepeated(')', true) != openingY + pairDepth) return std::nullopt;
  scanner.skipSpace();
  if (!scanner.atEnd()) return std::nullopt;
  return Vec{*x, *y};
}

std::optional<NodeId> readNodeId(std::string_view text) {
  Scanner scanner(text);
  const std::int64_t opening = scanner.countRepeated('(', false);
  const bool negative = scanner.take('-');
  const std::optional<NumberToken> token = scanner.number();
  if (!token) return std::nullopt;
  const std::optional<std::uint64_t> magnitude = integerValue(*token);
  if (!magnitude || scanner.countRepeated(')', false) != opening || !scanner.atEnd())
    return std::nullopt;
  constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<NodeId>::max());
  if (negative)
    return *magnitude > kLargest ? std::numeric_limits<NodeId>::min()
                                 : -static_cast<NodeId>(*magnitude);
  return static_cast<NodeId>(std::min(*magnitude, kLargest));
}

}  // namespace korvane
