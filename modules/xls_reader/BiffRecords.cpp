// Records, CONTINUE joining and the body cursor.
#include "xls_reader/BiffRecords.h"

#include <cstring>

namespace ssmod {

uint8_t BiffCursor::U8() {
    if (pos_ + 1 > body_.size()) {
        ok_ = false;
        pos_ = body_.size();
        return 0;
    }
    return static_cast<uint8_t>(body_[pos_++]);
}

uint16_t BiffCursor::U16() {
    if (pos_ + 2 > body_.size()) {
        ok_ = false;
        pos_ = body_.size();
        return 0;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(body_.data() + pos_);
    pos_ += 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t BiffCursor::U32() {
    uint32_t lo = U16();
    uint32_t hi = U16();
    return lo | (hi << 16);
}

double BiffCursor::F64() {
    if (pos_ + 8 > body_.size()) {
        ok_ = false;
        pos_ = body_.size();
        return 0;
    }
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(body_[pos_ + static_cast<size_t>(i)]);
    pos_ += 8;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void BiffCursor::Skip(size_t n) {
    if (n > Remaining()) {
        ok_ = false;
        pos_ = body_.size();
        return;
    }
    pos_ += n;
}

std::string_view BiffCursor::Bytes(size_t n) {
    if (n > Remaining()) {
        ok_ = false;
        pos_ = body_.size();
        return std::string_view();
    }
    std::string_view v = body_.substr(pos_, n);
    pos_ += n;
    return v;
}

size_t BiffCursor::NextBreak() const {
    if (breaks_ != nullptr) {
        for (uint32_t b : *breaks_) {
            if (b > pos_) return b;
        }
    }
    return body_.size();
}

bool BiffCursor::AtBreak() const {
    if (breaks_ == nullptr || pos_ == 0) return false;
    for (uint32_t b : *breaks_) {
        if (b == pos_) return true;
        if (b > pos_) break;
    }
    return false;
}

void BiffCursor::Chars16(uint32_t count, bool wide, std::u16string& out) {
    while (count > 0 && ok_) {
        // Where a CONTINUE part begins inside the characters, its first byte gives the width
        // of the characters that follow.
        if (AtBreak()) {
            wide = (U8() & 0x01) != 0;
            continue;
        }
        size_t limit = NextBreak();
        size_t width = wide ? 2 : 1;
        size_t n = (limit - pos_) / width;
        if (n > count) n = count;
        if (n == 0) {
            ok_ = false;
            pos_ = body_.size();
            return;
        }
        const unsigned char* p = reinterpret_cast<const unsigned char*>(body_.data() + pos_);
        if (wide) {
            for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
        } else {
            for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char16_t>(p[i]));
        }
        pos_ += n * width;
        count -= static_cast<uint32_t>(n);
    }
}

bool BiffRecordReader::Next(BiffRecord& rec) {
    if (pos_ + 4 > stream_.size()) {
        // Trailing bytes too short for a header: padding at the end of the stream.
        return false;
    }
    auto header = [&](size_t at, uint16_t& type, uint16_t& len) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(stream_.data() + at);
        type = static_cast<uint16_t>(p[0] | (p[1] << 8));
        len = static_cast<uint16_t>(p[2] | (p[3] << 8));
    };
    uint16_t type = 0, len = 0;
    header(pos_, type, len);
    if (pos_ + 4 + len > stream_.size()) {
        why_ = "a record's length runs past the end of its stream";
        return false;
    }
    rec.type = type;
    rec.offset = pos_;
    rec.body = stream_.substr(pos_ + 4, len);
    rec.breaks = nullptr;
    pos_ += 4 + static_cast<size_t>(len);
    // Join the CONTINUE records that follow.
    if (pos_ + 4 <= stream_.size()) {
        uint16_t nextType = 0, nextLen = 0;
        header(pos_, nextType, nextLen);
        if (nextType == BIFF_CONTINUE && type != BIFF_CONTINUE) {
            joined_.assign(rec.body.data(), rec.body.size());
            breaks_.clear();
            while (pos_ + 4 <= stream_.size()) {
                header(pos_, nextType, nextLen);
                if (nextType != BIFF_CONTINUE) break;
                if (pos_ + 4 + nextLen > stream_.size()) {
                    why_ = "a record's length runs past the end of its stream";
                    return false;
                }
                breaks_.push_back(static_cast<uint32_t>(joined_.size()));
                joined_.append(stream_.data() + pos_ + 4, nextLen);
                pos_ += 4 + static_cast<size_t>(nextLen);
            }
            rec.body = joined_;
            rec.breaks = &breaks_;
        }
    }
    return true;
}

}  // namespace ssmod
