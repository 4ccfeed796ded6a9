// Splitting SYLK text into records and fields.
#include "sylk_reader/SylkRecords.h"

#include <charconv>

namespace ssmod {

bool SylkRecords::Next() {
    while (at_ < data_.size()) {
        size_t end = data_.find('\n', at_);
        if (end == std::string_view::npos) end = data_.size();
        std::string_view line = data_.substr(at_, end - at_);
        at_ = end + 1;
        ++line_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        // Fields are parted by ';', and ";;" is a semicolon inside a field. The unescaped text of
        // every field goes into one buffer, sized first so that views into it stay valid.
        fields_.clear();
        unescaped_.assign(line.size(), '\0');
        size_t out = 0;
        size_t start = 0;
        bool first = true;
        auto close = [&](size_t from, size_t to) {
            std::string_view text(unescaped_.data() + from, to - from);
            if (first) {
                type_ = text;
                first = false;
            } else if (!text.empty()) {
                fields_.push_back(SylkField{text[0], text.substr(1)});
            }
        };
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] != ';') {
                unescaped_[out++] = line[i];
                continue;
            }
            if (!first && i + 1 < line.size() && line[i + 1] == ';') {
                unescaped_[out++] = ';';
                ++i;
                continue;
            }
            close(start, out);
            start = out;
        }
        close(start, out);
        return true;
    }
    return false;
}

const SylkField* SylkRecords::Find(char letter) const {
    for (const SylkField& f : fields_) {
        if (f.letter == letter) return &f;
    }
    return nullptr;
}

bool SylkNumber(std::string_view text, long low, long high, long& value) {
    long v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < low || v > high) return false;
    value = v;
    return true;
}

}  // namespace ssmod
