#include "objectcode/sicxe_reading.hpp"

#include <vector>

namespace objectcode {

std::string Reading::flags() const {
    std::string out;
    for (const bool bit : {n, i, x, b, p, e}) {
        out.push_back(bit ? '1' : '0');
    }
    return out;
}

namespace {

std::optional<std::vector<int>> bytesOf(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<int> bytes;
    for (std::size_t k = 0; k < hex.size(); k += 2) {
        int value = 0;
        for (const char c : hex.substr(k, 2)) {
            int digit = -1;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            }
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + digit;
        }
        bytes.push_back(value);
    }
    return bytes;
}

} // namespace

std::optional<Reading> readObjectCode(std::string_view hex) {
    const auto bytes = bytesOf(hex);
    if (!bytes || (bytes->size() != 3 && bytes->size() != 4)) {
        return std::nullopt;
    }
    const std::vector<int>& o = *bytes;
    Reading r;
    r.opcode = o[0] & 0xFC;
    r.n = (o[0] & 2) != 0;
    r.i = (o[0] & 1) != 0;
    r.x = (o[1] & 0x80) != 0;
    r.b = (o[1] & 0x40) != 0;
    r.p = (o[1] & 0x20) != 0;
    r.e = (o[1] & 0x10) != 0;
    const std::int64_t index = r.x ? RegisterX : 0;

    if (!r.n && !r.i) {
        // The SIC form: three bytes, x and a 15-bit address; b, p and e are address bits.
        if (o.size() != 3) {
            return std::nullopt;
        }
        r.target = (((o[1] & 0x7F) << 8) | o[2]) + index;
        return r;
    }
    if (r.e) {
        // Format 4: a 20-bit address, direct (b = p = 0).
        if (o.size() != 4 || r.b || r.p) {
            return std::nullopt;
        }
        r.target = (static_cast<std::int64_t>(o[1] & 0x0F) << 16 | o[2] << 8 | o[3]) + index;
        return r;
    }
    if (o.size() != 3 || (r.b && r.p)) {
        return std::nullopt;
    }
    const int field = ((o[1] & 0x0F) << 8) | o[2];
    if (r.b) {
        r.target = RegisterB + field + index; // unsigned displacement 0..4095
    } else if (r.p) {
        const int signedField = field >= 0x800 ? field - 0x1000 : field; // two's complement
        r.target = RegisterPc + signedField + index;
    } else {
        r.target = field + index;
    }
    return r;
}

} // namespace objectcode
