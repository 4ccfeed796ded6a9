// The bytes of an input file: mapped into memory read-only (or read from standard input), so a
// reader sees the whole file as one view without copying it.
#ifndef SSMOD_PACKAGE_INPUT_H
#define SSMOD_PACKAGE_INPUT_H

#include <string>
#include <string_view>

namespace sspkg {

class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    // Maps `path` ("-": reads standard input to its end); false with the reason in `why`.
    // Files above `maxSize` bytes are refused before anything is read.
    bool Open(const std::string& path, std::string& why, unsigned long long maxSize = 4ull << 30);
    // The file's bytes (empty before a successful Open).
    std::string_view View() const { return view_; }

private:
    void Close();
    void* map_ = nullptr;
    size_t mapped_ = 0;
    std::string buffer_;  // standard input, or a file that cannot be mapped
    std::string_view view_;
};

}  // namespace sspkg

#endif  // SSMOD_PACKAGE_INPUT_H
