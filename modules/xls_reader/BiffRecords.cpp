// Records, CONTINUE joining and the body cursor.
#include "xls_reader/BiffRecords.h"

#include <cstring>

namespace ssmod {

uint8_t RecordCursor::U8() {
    if (pos_ + 1 > body_.size()) {
        ok_ = false;
        pos_ = body_.size();
        return 0;
    }
    return static_cast<uint8_t>(body_[pos_++]);
}

uint16_t RecordCursor::U16() {
    if (pos_ + 2 > body_.size()) {
        ok_ = false;
        pos_ = body_.size();
        return 0;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(body_.data() + pos_);
    pos_ += 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t RecordCursor::U32() {
    uint32_t lo = U16();
    uint32_t hi = U16();
    return lo | (hi << 16);
}

double RecordCursor::F64() {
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

void RecordCursor::Skip(size_t n) {
    if (n > Remaining()) {
        ok_ = false;
        pos_ = body_.size();
        return;
    }
    pos_ += n;
}

std::string_view RecordCursor::Bytes(size_t n) {
    if (n > Remaining()) {
        ok_ = false;
        pos_ = body_.size();
        return std::string_view();
    }
    std::string_view v = body_.substr(pos_, n);
    pos_ += n;
    return v;
}

size_t RecordCursor::NextBreak() const {
    if (breaks_ != nullptr) {
        for (uint32_t b : *breaks_) {
            if (b > pos_) return b;
        }
    }
    return body_.size();
}

void RecordCursor::Chars16(uint32_t count, bool wide, std::u16string& out) {
    // Characters that begin exactly where a CONTINUE part begins have an option byte there.
    if (count > 0 && breaks_ != nullptr && pos_ > 0) {
        for (uint32_t b : *breaks_) {
            if (b == pos_) {
                wide = (U8() & 0x01) != 0;
                break;
            }
            if (b > pos_) break;
        }
    }
    while (count > 0 && ok_) {
        size_t limit = NextBreak();
        size_t avail = limit - pos_;
        size_t width = wide ? 2 : 1;
        size_t n = avail / width;
        if (n > count) n = count;
        if (n == 0) {
            if (limit >= body_.size()) {
                ok_ = false;
                pos_ = body_.size();
                return;
            }
            // A CONTINUE part begins inside the characters: its first byte gives the width.
            pos_ = limit;
            wide = (U8() & 0x01) != 0;
            continue;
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

bool RecordReader::Next(BiffRecord& rec) {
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
