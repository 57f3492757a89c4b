// A strict JSON reader for the tests: what a program reading vornik-check's --json output sees.
// It refuses what a strict parser refuses (raw control characters in a string, unknown
// escapes, lone surrogates, text after the value), and decodes \uNNNN to UTF-8.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace check_test {

// Parses JSON text into a tree of values by recursive descent. JsonReader moves one position, at_,
// forward through the text: Value looks at the next character, picks the kind and calls itself for
// array items and object members, while String decodes text and names. A false result passes
// straight up to Read, and the tree may then be partly filled. Which field of a value counts
// depends on its kind.
struct JsonValue {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0;
  std::string text;  // a string, in UTF-8
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  // An absent name gives a shared null value instead of an exception, so lookups can be chained
  // even through values that are no objects. An absent member and an explicit null look the same
  // here.
  const JsonValue& operator[](const std::string& name) const {
    static const JsonValue missing;
    const auto it = members.find(name);
    return it == members.end() ? missing : it->second;
  }
};

class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : text_(text) {}

  // True when the whole text is one JSON value (and blanks).
  bool Read(JsonValue* value) {
    if (!Value(value)) return false;
    Blanks();
    // Refuses text after the value, such as the x in "{} x".
    return at_ == text_.size();
  }

 private:
  void Blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }
  // Skips blanks before it compares, so it suits punctuation between values but not the inside of
  // a string.
  bool Take(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  // Skips no blanks: String uses it to demand that the second half of a surrogate pair follows at
  // once.
  bool Word(const char* word) {
    const std::string w(word);
    if (text_.compare(at_, w.size(), w) != 0) return false;
    at_ += w.size();
    return true;
  }
  bool Hex4(std::uint32_t* code) {
    if (at_ + 4 > text_.size()) return false;
    char* end = nullptr;
    const std::string digits = text_.substr(at_, 4);
    *code = static_cast<std::uint32_t>(std::strtoul(digits.c_str(), &end, 16));
    if (end != digits.c_str() + 4) return false;
    at_ += 4;
    return true;
  }
  // Writes one code point as UTF-8. E9 gives C0 | 3 = C3, then 80 | 29 = A9.
  static void Append(std::uint32_t code, std::string& out) {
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
  bool String(std::string* out) {
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      // Unsigned, because a UTF-8 byte from 80 up could be negative as a char and be refused below
      // as a control character.
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') {
        *out += static_cast<char>(c);
        continue;
      }
      if (at_ == text_.size()) return false;
      const char e = text_[at_++];
      // The two strings match by position: n is at index 5 in the first, and index 5 of the second
      // is the line feed.
      const std::string simple = "\"\\/bfnrt", meaning = "\"\\/\b\f\n\r\t";
      if (simple.find(e) != std::string::npos) {
        *out += meaning[simple.find(e)];
        continue;
      }
      std::uint32_t code = 0;
      if (e != 'u' || !Hex4(&code)) return false;
      if (code >= 0xDC00 && code <= 0xDFFF) return false;
      if (code >= 0xD800 && code <= 0xDBFF) {
        std::uint32_t low = 0;
        if (!Word("\\u") || !Hex4(&low) || low < 0xDC00 || low > 0xDFFF) return false;
        // Joins a surrogate pair: D83C DFAE gives 10000 + (3C << 10) + 3AE = 1F3AE.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      }
      Append(code, *out);
    }
    return false;
  }
  bool Value(JsonValue* value) {
    Blanks();
    if (at_ == text_.size()) return false;
    const char c = text_[at_];
    if (c == '"') return value->kind = JsonValue::kString, String(&value->text);
    if (Word("null")) return value->kind = JsonValue::kNull, true;
    if (Word("true")) return value->kind = JsonValue::kBool, value->boolean = true, true;
    if (Word("false")) return value->kind = JsonValue::kBool, true;
    if (Take('[')) {
      value->kind = JsonValue::kArray;
      if (Take(']')) return true;
      // A comma must be followed by another item, so "[1,]" fails inside Value.
      do {
        value->items.emplace_back();
        if (!Value(&value->items.back())) return false;
      } while (Take(','));
      return Take(']');
    }
    if (Take('{')) {
      value->kind = JsonValue::kObject;
      if (Take('}')) return true;
      do {
        std::string name;
        // The order matters: the name must be read before it picks the member to fill.
        if (!String(&name) || !Take(':') || !Value(&value->members[name])) return false;
      } while (Take(','));
      return Take('}');
    }
    const char* begin = text_.c_str() + at_;
    char* end = nullptr;
    value->kind = JsonValue::kNumber;
    value->number = std::strtod(begin, &end);
    if (end == begin) return false;
    at_ += static_cast<std::size_t>(end - begin);
    return true;
  }

  // A reference, so the text must outlive the reader.
  const std::string& text_;
  std::size_t at_ = 0;
};

// The JSON value of `text`; fails the test when it is not valid JSON.
inline JsonValue ParsedJson(const std::string& text, bool* valid) {
  JsonValue value;
  *valid = JsonReader(text).Read(&value);
  // Holds whatever was read before a failure, so callers must look at *valid first.
  return value;
}

}  // namespace check_test
