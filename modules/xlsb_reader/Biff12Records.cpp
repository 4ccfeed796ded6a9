// Records of variable-length headers.
#include "xlsb_reader/Biff12Records.h"

namespace ssmod {

bool Biff12RecordReader::Fill(size_t n) {
    while (buf_.size() - pos_ < n && !end_) {
        if (pos_ > 0) {
            consumed_ += pos_;
            buf_.erase(0, pos_);
            pos_ = 0;
        }
        std::string_view chunk;
        if (!source_.Next(chunk)) return Fail(source_.Error());
        if (chunk.empty()) end_ = true;
        else buf_.append(chunk.data(), chunk.size());
    }
    return buf_.size() - pos_ >= n;
}

bool Biff12RecordReader::Next(uint32_t& type, std::string_view& body) {
    if (Damaged()) return false;
    // A header is at most 2 bytes of type and 4 of size.
    Fill(6);
    if (Damaged()) return false;
    size_t avail = buf_.size() - pos_;
    if (avail == 0) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(buf_.data() + pos_);
    size_t i = 0;
    uint32_t t = p[i] & 0x7F;
    if (p[i++] & 0x80) {
        if (i >= avail) return Fail("a record header is cut off at the end of its part");
        if (p[i] & 0x80) return Fail("a record type longer than two bytes");
        t |= static_cast<uint32_t>(p[i++] & 0x7F) << 7;
    }
    uint32_t size = 0;
    for (int shift = 0;; shift += 7) {
        if (i >= avail) return Fail("a record header is cut off at the end of its part");
        if (shift == 28) return Fail("a record size longer than four bytes");
        unsigned char b = p[i++];
        size |= static_cast<uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) break;
    }
    uint64_t at = consumed_ + pos_ + i;
    if (at > partSize_ || size > partSize_ - at) return Fail("a record runs past the end of its part");
    if (!Fill(i + size)) {
        if (!Damaged()) Fail("a record runs past the end of its part");
        return false;
    }
    type = t;
    body = std::string_view(buf_.data() + pos_ + i, size);
    pos_ += i + size;
    return true;
}

void ReadWideString(BiffCursor& c, std::u16string& out) {
    out.clear();
    uint32_t count = c.U32();
    if (!c.Ok()) return;
    if (count > c.Remaining() / 2) {
        c.Fail();
        return;
    }
    c.Chars16(count, true, out);
}

void ReadNullableWideString(BiffCursor& c, std::u16string& out) {
    out.clear();
    uint32_t count = c.U32();
    if (!c.Ok() || count == 0xFFFFFFFFu) return;
    if (count > c.Remaining() / 2) {
        c.Fail();
        return;
    }
    c.Chars16(count, true, out);
}

}  // namespace ssmod
