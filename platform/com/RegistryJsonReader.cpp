/*
 * Parses a narrow subset of JSON in one pass by recursive descent, and gives up as a whole on
 * anything outside it. ReadRegistryJson runs a Reader over the text; Document, Value and Object
 * call one another while a single position moves forward. Any departure throws Unsupported, which
 * becomes an empty result, so no partly read document gets out.
 */
#include "platform/com/RegistryJsonReader.h"

#include <cstdint>
#include <string>

namespace {
using nlohmann::json;

// Thrown where the text leaves what the reader takes; caught at the top.
struct Unsupported {};

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    json Document() {
        json root = Value(0);
        SkipBlanks();
        // Only blanks may follow the root value; other text after it is refused.
        if (at_ != text_.size()) throw Unsupported();
        return root;
    }

  private:
    // Bounds the recursion of Value and Object, and with it the stack used. The root has depth 0
    // and each nested object adds one.
    static constexpr int kMaxDepth = 600;

    void SkipBlanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r'))
            ++at_;
    }
    // Skips blanks and shows the next character without consuming it; callers move at_ themselves.
    char Next() {
        SkipBlanks();
        if (at_ == text_.size()) throw Unsupported();
        return text_[at_];
    }
    void Expect(char c) {
        if (Next() != c) throw Unsupported();
        ++at_;
    }

    json Value(int depth) {
        const char c = Next();
        if (c == '{') return Object(depth);
        if (c == '"') return json(String());
        if (c >= '0' && c <= '9') return json(Unsigned());
        throw Unsupported();
    }

    json Object(int depth) {
        if (depth > kMaxDepth) throw Unsupported();
        Expect('{');
        json object = json::object();
        if (Next() == '}') {
            ++at_;
            return object;
        }
        for (;;) {
            if (Next() != '"') throw Unsupported();
            std::string key = String();
            Expect(':');
            // The member's value is parsed first, then emplace reports whether the name was new; a
            // repeated name is refused instead of one value silently winning.
            if (!object.emplace(std::move(key), Value(depth + 1)).second) throw Unsupported();
            const char c = Next();
            ++at_;
            if (c == '}') return object;
            // After a comma the loop insists on another quoted name, so {"a":1,} is refused.
            if (c != ',') throw Unsupported();
        }
    }

    std::string String() {
        ++at_;  // the opening quote
        std::string out;
        for (;;) {
            // Plain characters are copied a whole run at a time. A run ends at a quote, a
            // backslash, a control character, a byte above 0x7F or the end of the text.
            const std::size_t run = at_;
            while (at_ < text_.size() && text_[at_] != '"' && text_[at_] != '\\' &&
                   static_cast<unsigned char>(text_[at_]) >= 0x20 &&
                   static_cast<unsigned char>(text_[at_]) < 0x80)
                ++at_;
            out.append(text_.substr(run, at_ - run));
            if (at_ == text_.size()) throw Unsupported();
            const char c = text_[at_++];
            if (c == '"') return out;
            // Control characters and bytes above 0x7F end up here and are refused, as is a
            // backslash with nothing after it.
            if (c != '\\' || at_ == text_.size()) throw Unsupported();
            out += Escaped(text_[at_++]);
        }
    }

    static char Escaped(char c) {
        switch (c) {
            case '"':
            case '\\':
            case '/':
                return c;
            case 'b':
                return '\b';
            case 'f':
                return '\f';
            case 'n':
                return '\n';
            case 'r':
                return '\r';
            case 't':
                return '\t';
            default:
                throw Unsupported();
        }
    }

    // Digits only, no leading zero, at most 19 of them: the numbers nlohmann reads as unsigned too.
    std::uint64_t Unsigned() {
        const std::size_t start = at_;
        std::uint64_t value = 0;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
            value = value * 10 + static_cast<std::uint64_t>(text_[at_++] - '0');
        const std::size_t digits = at_ - start;
        // Checked after the loop, where a longer number may already have wrapped; its value is
        // then discarded. Nineteen nines still fit in 64 bits. "0" passes, "07" does not.
        if (digits > 19 || (digits > 1 && text_[start] == '0')) throw Unsupported();
        // Without this, "12.5" would be taken as 12 up to the point.
        if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
            throw Unsupported();
        return value;
    }

    // A view, not a copy: the caller's text must outlive the Reader.
    std::string_view text_;
    std::size_t at_ = 0;
};
}  // namespace

std::optional<nlohmann::json> ReadRegistryJson(std::string_view text) {
    try {
        return Reader(text).Document();
    } catch (const Unsupported&) {
        return std::nullopt;
    }
}
