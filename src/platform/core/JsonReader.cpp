#include "platform/core/JsonReader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

namespace qv {

namespace {

using nlohmann::json;

// Thrown anywhere inside the reader for a text it does not take; caught at the top, never let out.
struct NotTaken {};

bool is_digit(int c) { return c >= '0' && c <= '9'; }

int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of the well-formed UTF-8 sequence at p (RFC 3629: no overlong forms, no encoded
// surrogates, nothing past U+10FFFF), or 0. `left` counts the bytes from p to the end.
std::size_t utf8_length(const unsigned char* p, std::size_t left) {
  const auto follows = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return i < left && p[i] >= low && p[i] <= high;
  };
  const unsigned char c = p[0];
  if (c >= 0xC2 && c <= 0xDF) return follows(1) ? 2 : 0;
  if (c == 0xE0) return follows(1, 0xA0) && follows(2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return follows(1) && follows(2) ? 3 : 0;
  if (c == 0xED) return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
  if (c == 0xF0) return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return follows(1) && follows(2) && follows(3) ? 4 : 0;
  if (c == 0xF4) return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
  return 0;
}

void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// For a number std::from_chars found out of a double's range: whether it is too large (the
// library refuses it) rather than too small (the library's strtod makes it a signed zero). The
// decimal exponent of its first significant digit tells: at least 0 for any number of 1 or more.
bool beyond_a_double(std::string_view number) {
  std::size_t i = number[0] == '-' ? 1 : 0;
  std::int64_t whole_digits = 0, digit_index = 0, first_significant = -1;
  for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    if (number[i] == '.') {
      whole_digits = digit_index;
      continue;
    }
    if (number[i] != '0' && first_significant < 0) first_significant = digit_index;
    ++digit_index;
  }
  if (number.find('.') == std::string_view::npos) whole_digits = digit_index;
  if (first_significant < 0) return false;  // zero, whatever its exponent
  std::int64_t exponent = 0;
  if (i < number.size()) {
    ++i;
    const bool negative = number[i] == '-';
    if (number[i] == '-' || number[i] == '+') ++i;
    for (; i < number.size(); ++i) exponent = std::min<std::int64_t>(exponent * 10 + (number[i] - '0'), 1'000'000'000);
    if (negative) exponent = -exponent;
  }
  return whole_digits - 1 - first_significant + exponent >= 0;
}

// What a byte is to the reader, looked up once per byte on the two hot paths: the whitespace
// between tokens, and the plain bytes of a string.
enum ByteKind : unsigned char { kPlain, kQuote, kBackslash, kControl, kMultibyte };

struct ByteKinds {
  ByteKind kind[256];
  constexpr ByteKinds() : kind() {
    for (int c = 0; c < 256; ++c) kind[c] = c < 0x20 ? kControl : c < 0x80 ? kPlain : kMultibyte;
    kind[static_cast<unsigned char>('"')] = kQuote;
    kind[static_cast<unsigned char>('\\')] = kBackslash;
  }
};
constexpr ByteKinds kStringBytes;

struct SpaceBytes {
  bool space[256];
  constexpr SpaceBytes() : space() {
    for (const char c : {' ', '\t', '\n', '\r'}) space[static_cast<unsigned char>(c)] = true;
  }
};
constexpr SpaceBytes kSpaceBytes;

class Reader {
 public:
  Reader(std::string_view text, int max_depth, bool refuse_duplicate_keys)
      : at_(reinterpret_cast<const unsigned char*>(text.data())),
        end_(at_ + text.size()),
        max_depth_(max_depth),
        refuse_duplicate_keys_(refuse_duplicate_keys) {}

  json read_document() {
    // A UTF-8 byte order mark is skipped at the very start, and only there, as the library does.
    if (end_ - at_ >= 3 && at_[0] == 0xEF && at_[1] == 0xBB && at_[2] == 0xBF) at_ += 3;
    json root;
    read_value(root, 0);
    skip_whitespace();
    // The library takes a NUL byte where a token could start as the end of the text (so a file
    // padded with zeros reads), and whatever follows it goes unread: the same here.
    if (at_ != end_ && *at_ != '\0') throw NotTaken{};
    return root;
  }

 private:
  int peek() const { return at_ != end_ ? *at_ : -1; }

  int next() {
    if (at_ == end_) throw NotTaken{};
    return *at_++;
  }

  void expect(char c) {
    if (next() != static_cast<unsigned char>(c)) throw NotTaken{};
  }

  // The hot loops work on a local copy of the position: a byte read through a char pointer may
  // alias anything, so the compiler would otherwise store and reload the member on every byte.
  // Pretty-printed content is more than half indentation: after a newline, spaces are stepped
  // over eight bytes at a time, up to the first byte that is not one.
  void skip_whitespace() {
    const unsigned char* at = at_;
    while (at != end_ && kSpaceBytes.space[*at]) {
      if (*at++ == '\n') at = past_spaces(at);
    }
    at_ = at;
  }

  const unsigned char* past_spaces(const unsigned char* at) const {
    constexpr std::uint64_t kEightSpaces = 0x2020202020202020;
    while (end_ - at >= 8) {
      std::uint64_t eight;
      std::memcpy(&eight, at, 8);
      const std::uint64_t other = eight ^ kEightSpaces;
      if (other != 0) {
        if constexpr (std::endian::native == std::endian::little) return at + std::countr_zero(other) / 8;
        return at + std::countl_zero(other) / 8;
      }
      at += 8;
    }
    return at;
  }

  // `depth` counts the arrays and objects around the value; the outermost value has none.
  void read_value(json& out, int depth) {
    skip_whitespace();
    switch (peek()) {
      case '{': read_object(out, enter(depth)); break;
      case '[': read_array(out, enter(depth)); break;
      case '"':
        out = json::value_t::string;
        read_string(out.get_ref<json::string_t&>());
        break;
      case 't':
        read_literal("true");
        out = true;
        break;
      case 'f':
        read_literal("false");
        out = false;
        break;
      case 'n':
        read_literal("null");
        out = nullptr;
        break;
      default: read_number(out); break;
    }
  }

  int enter(int depth) const {
    if (depth + 1 > max_depth_) throw NotTaken{};
    return depth + 1;
  }

  void read_object(json& out, int depth) {
    ++at_;  // '{'
    out = json::value_t::object;
    auto& members = out.get_ref<json::object_t&>();
    skip_whitespace();
    if (peek() == '}') {
      ++at_;
      return;
    }
    std::string key;
    for (;;) {
      if (peek() != '"') throw NotTaken{};
      key.clear();
      read_string(key);
      skip_whitespace();
      expect(':');
      // Two equal keys: the library keeps the last value.
      const auto [member, added] = members.try_emplace(key);
      if (!added && refuse_duplicate_keys_) throw NotTaken{};
      read_value(member->second, depth);
      skip_whitespace();
      const int c = next();
      if (c == '}') return;
      if (c != ',') throw NotTaken{};
      skip_whitespace();
    }
  }

  void read_array(json& out, int depth) {
    ++at_;  // '['
    out = json::value_t::array;
    skip_whitespace();
    if (peek() == ']') {
      ++at_;
      return;
    }
    auto& items = out.get_ref<json::array_t&>();
    // Most content arrays are pairs (positions, sizes, anchors): room for two from the start
    // saves growing each of them one element at a time.
    items.reserve(2);
    for (;;) {
      // Read in place: the element is finished before the next one can move the vector.
      read_value(items.emplace_back(), depth);
      skip_whitespace();
      const int c = next();
      if (c == ']') return;
      if (c != ',') throw NotTaken{};
    }
  }

  void read_literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() || std::memcmp(at_, word.data(), word.size()) != 0)
      throw NotTaken{};
    at_ += word.size();
  }

  // Appends the string starting at the opening quote to `out`. Runs without escapes are copied
  // whole once they are known to be valid UTF-8 with no control characters.
  void read_string(std::string& out) {
    const unsigned char* at = at_ + 1;  // past the '"'
    const unsigned char* run = at;
    for (;;) {
      while (at != end_ && kStringBytes.kind[*at] == kPlain) ++at;
      if (at == end_) throw NotTaken{};
      switch (kStringBytes.kind[*at]) {
        case kQuote:
          out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(at - run));
          at_ = at + 1;
          return;
        case kBackslash:
          out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(at - run));
          at_ = at + 1;
          read_escape(out);
          at = run = at_;
          break;
        case kMultibyte: {
          const std::size_t length = utf8_length(at, static_cast<std::size_t>(end_ - at));
          if (length == 0) throw NotTaken{};
          at += length;
          break;
        }
        default: throw NotTaken{};  // a control character
      }
    }
  }

  void read_escape(std::string& out) {
    switch (next()) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        std::uint32_t code = read_hex4();
        if (code >= 0xDC00 && code <= 0xDFFF) throw NotTaken{};  // a low surrogate alone
        if (code >= 0xD800 && code <= 0xDBFF) {
          // A high surrogate must be followed by its low half, written as a second escape.
          expect('\\');
          expect('u');
          const std::uint32_t low = read_hex4();
          if (low < 0xDC00 || low > 0xDFFF) throw NotTaken{};
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, code);
        break;
      }
      default: throw NotTaken{};
    }
  }

  std::uint32_t read_hex4() {
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_value(next());
      if (digit < 0) throw NotTaken{};
      code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    return code;
  }

  void skip_digits() {
    const unsigned char* at = at_;
    while (at != end_ && is_digit(*at)) ++at;
    at_ = at;
  }

  // JSON's number grammar, then the library's choice of type: a number with no fraction and no
  // exponent is unsigned (or signed, when negative) if it fits in 64 bits, and a double otherwise.
  void read_number(json& out) {
    const char* first = reinterpret_cast<const char*>(at_);
    const bool negative = peek() == '-';
    if (negative) ++at_;
    if (peek() == '0') {
      ++at_;
    } else if (is_digit(peek())) {
      skip_digits();
    } else {
      throw NotTaken{};
    }
    bool whole = true;
    if (peek() == '.') {
      whole = false;
      ++at_;
      if (!is_digit(peek())) throw NotTaken{};
      skip_digits();
    }
    if (peek() == 'e' || peek() == 'E') {
      whole = false;
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (!is_digit(peek())) throw NotTaken{};
      skip_digits();
    }
    const char* last = reinterpret_cast<const char*>(at_);
    if (whole && negative) {
      std::int64_t value = 0;
      if (const auto [end, error] = std::from_chars(first, last, value); error == std::errc{} && end == last) {
        out = value;
        return;
      }
    } else if (whole) {
      std::uint64_t value = 0;
      if (const auto [end, error] = std::from_chars(first, last, value); error == std::errc{} && end == last) {
        out = value;
        return;
      }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
      if (beyond_a_double({first, static_cast<std::size_t>(last - first)})) throw NotTaken{};
      value = negative ? -0.0 : 0.0;
    } else if (error != std::errc{} || end != last || !std::isfinite(value)) {
      throw NotTaken{};
    }
    out = value;
  }

  const unsigned char* at_;
  const unsigned char* const end_;
  const int max_depth_;
  const bool refuse_duplicate_keys_;
  std::vector<json> waiting_;
};

}  // namespace

std::optional<json> read_well_formed_json(std::string_view text, int max_depth, bool refuse_duplicate_keys) {
  try {
    return Reader(text, max_depth, refuse_duplicate_keys).read_document();
  } catch (const NotTaken&) {
    return std::nullopt;
  }
}

}  // namespace qv
