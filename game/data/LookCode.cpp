/*
 * Turns an outfit into a short text and back. Encode flattens the record's item map into an array
 * indexed by category, lets BitWriter lay out the bits, and gives version and payload to Sealed,
 * which appends the checksum. Decode goes the other way: it normalises the characters, verifies
 * checksum and then version, and pulls the fields out through BitReader in the order Encode put
 * them. Both directions rest on kAlphabet, Checksum and BaseOf, and a change to widths, order or
 * bases also alters what existing codes mean.
 */
#include "game/data/LookCode.hpp"

#include "game/data/RoleBodyData.hpp"

#include <vector>

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kChecksumChars = 4;  // 20 bits

/// The value of a code character, -1 for a letter the alphabet leaves out (U), -2 for anything else.
int ValueOf(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c == 'I' || c == 'L') return 1;
    if (c == 'O') return 0;
    for (int i = 0; i < 32; ++i)
        if (kAlphabet[i] == c) return i;
    return c == 'U' ? -1 : -2;
}

/// 20 bits of FNV-1a over the canonical characters (version included): a mistyped or swapped
/// character passes with odds of one in a million.
std::uint32_t Checksum(std::string_view canonical) {
    std::uint32_t h = 2166136261u;
    for (char c : canonical) h = (h ^ std::uint8_t(c)) * 16777619u;
    // Folds the top 12 bits of the hash into the low 20, so that they count in the four characters
    // kept.
    return (h ^ (h >> 20)) & 0xFFFFFu;
}

/// Where the ids of a category start in the wardrobe's numbering.
std::int64_t BaseOf(int category) {
    // Category 3 starts at 10300000, category 23 at 12300000, category 24 at 20200000.
    return category >= 24 ? 20000000ll + std::int64_t(category - 22) * 100000 : 10000000ll + std::int64_t(category) * 100000;
}

class BitWriter {
public:
    void Put(std::uint64_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) bits_.push_back(((value >> i) & 1u) != 0);
    }
    std::string Text() const {
        std::string out;
        // Five bits make a character, high bit first. Missing bits of the last group read as 0, so
        // 31 bits become seven characters with four padding bits.
        for (size_t i = 0; i < bits_.size(); i += 5) {
            int v = 0;
            for (size_t k = 0; k < 5; ++k) v = v << 1 | ((i + k < bits_.size() && bits_[i + k]) ? 1 : 0);
            out += kAlphabet[v];
        }
        return out;
    }

private:
    std::vector<bool> bits_;
};

class BitReader {
public:
    // Holds a reference only, so the vector must outlive the reader; Decode keeps its payload in a
    // local for this.
    explicit BitReader(const std::vector<int>& values) : values_(values) {}
    bool Get(int bits, std::uint64_t& out) {
        out = 0;
        for (int i = 0; i < bits; ++i) {
            if (pos_ >= values_.size() * 5) return false;
            const int v = values_[pos_ / 5];
            out = out << 1 | std::uint64_t((v >> (4 - pos_ % 5)) & 1);
            ++pos_;
        }
        return true;
    }
    /// Whether only zero padding, less than one character of it, is left.
    bool AtEnd() const {
        const size_t total = values_.size() * 5;
        if (total - pos_ >= 5) return false;
        for (size_t p = pos_; p < total; ++p)
            if ((values_[p / 5] >> (4 - p % 5)) & 1) return false;
        return true;
    }

private:
    const std::vector<int>& values_;
    size_t pos_ = 0;
};

}  // namespace

std::string LookCode::Encode(const RoleBodyData& record) {
    std::int32_t ids[kCategories + 1] = {};
    for (const auto& [gty, id] : record.dicBodyID) {
        const int c = static_cast<int>(gty);
        // The range test keeps a foreign category from indexing outside the array; slot 0 stays
        // unused.
        if (c >= 1 && c <= kCategories && id > 0) ids[c] = id;
    }
    BitWriter w;
    w.Put(record.dicMaskSwitch.Get(GoodsType::Top, false) ? 1 : 0, 1);
    // Category 1 goes first and so becomes the highest of the 30 bits; Decode tests bit 29 for it.
    for (int c = 1; c <= kCategories; ++c) w.Put(ids[c] > 0 ? 1 : 0, 1);
    for (int c = 1; c <= kCategories; ++c) {
        if (ids[c] <= 0) continue;
        // For 10300641 in category 3, rel is 641, design 64 and variant 1: the short form holds a
        // 0, then 63 in six bits and 0 in two. 10300645 has variant 5 and takes the 17-bit form.
        // An id below its category's base gives a negative rel and is written whole.
        const std::int64_t rel = std::int64_t(ids[c]) - BaseOf(c);
        const std::int64_t design = rel / 10, variant = rel % 10;
        if (rel > 0 && design >= 1 && design <= 64 && variant >= 1 && variant <= 4) {
            w.Put(0, 1);
            w.Put(std::uint64_t(design - 1), 6);
            w.Put(std::uint64_t(variant - 1), 2);
        } else if (rel > 0 && rel < 100000) {
            w.Put(0b10, 2);
            w.Put(std::uint64_t(rel), 17);
        } else {
            w.Put(0b11, 2);
            w.Put(std::uint32_t(ids[c]), 32);
        }
    }
    return Sealed(std::string(1, kVersion) + w.Text());
}

std::string LookCode::Sealed(std::string_view body) {
    std::string code(body);
    const std::uint32_t sum = Checksum(code);
    // High five bits first, the order in which Decode shifts them back together. Decode sums
    // canonical capitals, so a hand-made `body` must already be in that form.
    for (int i = kChecksumChars - 1; i >= 0; --i) code += kAlphabet[(sum >> (5 * i)) & 31];
    return code;
}

LookCode::Fault LookCode::Decode(std::string_view text, Look& out) {
    if (text.size() > kMaxText) return Fault::TooLong;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    if (text.empty()) return Fault::Empty;
    // Hyphens and spaces inside are what a chat or a hand may add between groups.
    std::string canonical;
    std::vector<int> values;
    for (char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u >= 0x7F) return Fault::BadCharacter;
        if (ch == '-' || ch == ' ') continue;
        const int v = ValueOf(ch);
        if (v < 0) return Fault::NotACode;
        canonical += kAlphabet[v];
        values.push_back(v);
    }
    // The least that can be checked is a version, one payload character and the four of the
    // checksum; text of hyphens alone has no values at all.
    if (values.size() < 2 + kChecksumChars) return values.empty() ? Fault::NotACode : Fault::BadChecksum;
    // The checksum comes first and is the same in every version, so that a newer code is told
    // from text that only happens to start with another letter.
    const size_t body = values.size() - kChecksumChars;
    std::uint32_t sum = 0;
    for (size_t i = body; i < values.size(); ++i) sum = sum << 5 | std::uint32_t(values[i]);
    if (sum != Checksum(std::string_view(canonical).substr(0, body))) return Fault::BadChecksum;
    if (values.front() == 0) return Fault::NotACode;
    if (canonical.front() != kVersion) return Fault::NewerVersion;

    const std::vector<int> payload(values.begin() + 1, values.begin() + std::ptrdiff_t(body));
    BitReader r(payload);
    std::uint64_t bit = 0, mask = 0;
    if (!r.Get(1, bit) || !r.Get(kCategories, mask)) return Fault::Malformed;
    Look look;
    look.tucked = bit != 0;
    for (int c = 1; c <= kCategories; ++c) {
        if (!((mask >> (kCategories - c)) & 1)) continue;
        std::uint64_t kind = 0, v = 0;
        std::int64_t id = 0;
        if (!r.Get(1, kind)) return Fault::Malformed;
        if (kind == 0) {
            std::uint64_t variant = 0;
            if (!r.Get(6, v) || !r.Get(2, variant)) return Fault::Malformed;
            // Adds back the ones Encode took off: 63 and 0 in category 3 give 10300641.
            id = BaseOf(c) + std::int64_t(v + 1) * 10 + std::int64_t(variant + 1);
        } else {
            if (!r.Get(1, kind)) return Fault::Malformed;
            if (kind == 0) {
                if (!r.Get(17, v)) return Fault::Malformed;
                // 17 bits reach 131071, but from 100000 on the id would lie past the category's
                // block.
                if (v == 0 || v >= 100000) return Fault::IdOutOfRange;
                id = BaseOf(c) + std::int64_t(v);
            } else {
                if (!r.Get(32, v)) return Fault::Malformed;
                id = std::int64_t(std::int32_t(std::uint32_t(v)));
                if (id <= 0) return Fault::IdOutOfRange;
            }
        }
        look.items.Add(GoodsType(c), std::int32_t(id));
    }
    // Refuses whole characters or set bits left after the last item, even though the checksum
    // agrees.
    if (!r.AtEnd()) return Fault::Malformed;
    out = std::move(look);
    return Fault::None;
}

const char* LookCode::FaultName(Fault fault) {
    switch (fault) {
        case Fault::None: return "none";
        case Fault::Empty: return "empty";
        case Fault::TooLong: return "too long";
        case Fault::BadCharacter: return "a control or non-ASCII character";
        case Fault::NotACode: return "not a look code";
        case Fault::NewerVersion: return "a newer version";
        case Fault::BadChecksum: return "bad checksum";
        case Fault::Malformed: return "malformed";
        case Fault::IdOutOfRange: return "an id out of range";
    }
    return "?";
}
