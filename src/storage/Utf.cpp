/*
 * Converts between UTF-16 and UTF-8 by decoding each unit or byte sequence into a code point and
 * encoding it with AppendUtf8 or AppendUtf16; anything that does not decode becomes U+FFFD. The
 * path functions pass through std::u8string, so std::filesystem::path does the conversion to the
 * platform's native encoding.
 */
#include "storage/Utf.h"

namespace tarvex {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Chooses one to four bytes by range; U+00E9 gives C3 A9. ToUtf8 passes only code points up to
// U+10FFFF.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Splits code points above U+FFFF into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
// D83D (0xF600 >> 10 = 0x3D) and DE00 (low ten bits 0x200).
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    // Every unit yields at least one byte, so the input length is a lower bound.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                               (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            AppendUtf8(out, c);
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    // Each byte yields at most one UTF-16 unit (four bytes give two), so this bounds the output.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            out.push_back(static_cast<char16_t>(b0));
            ++i;
            continue;
        }
        // The lead byte fixes the length and the range of the second byte. Those ranges shut
        // out overlong forms (E0, F0), encoded surrogates (ED) and values above U+10FFFF (F4),
        // so a sequence that passes them needs no further check.
        size_t length = 0;
        char32_t c = 0;
        // These bounds apply to the second byte only; after it they reset to 80..BF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            c = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            c = b0 & 0x0F;
            low = b0 == 0xE0 ? 0xA0 : 0x80;
            high = b0 == 0xED ? 0x9F : 0xBF;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            c = b0 & 0x07;
            low = b0 == 0xF0 ? 0x90 : 0x80;
            high = b0 == 0xF4 ? 0x8F : 0xBF;
        } else {
            // A stray continuation byte or a byte that never starts a sequence (C0, C1, F5-FF).
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        size_t k = 1;
        // Stops early at the end of the text as well, so a sequence cut off by the end counts as
        // broken.
        for (; k < length && i + k < text.size(); ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if (b < low || b > high) {
                break;
            }
            c = (c << 6) | (b & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        if (k < length) {
            // A truncated or broken sequence costs one replacement character; the byte that
            // broke it starts afresh, so the text after it survives.
            out.push_back(static_cast<char16_t>(kReplacement));
            // Skips the lead and the continuation bytes that passed: E2 82 41 gives one U+FFFD and
            // then 'A'.
            i += k;
            continue;
        }
        AppendUtf16(out, c);
        i += length;
    }
    return out;
}

std::filesystem::path ToPath(std::u16string_view path) {
    const std::string utf8 = ToUtf8(path);
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::u16string FromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    // char8_t and char share size and representation, so the UTF-8 bytes are read in place.
    return FromUtf8(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

}  // namespace tarvex
