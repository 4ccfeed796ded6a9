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

// Hands back to the system the whole pages of [data, data + size) when they lie in a file an
// InputFile has mapped: they are not resident any more and are read from the file again should
// they be touched. Any other memory is left as it is. Readers' sources call it for container
// bytes they have passed, so a large input does not stay resident as it is read.
void ReleaseMapped(const char* data, size_t size);

}  // namespace sspkg

#endif  // SSMOD_PACKAGE_INPUT_H
