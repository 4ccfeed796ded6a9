// Batch conversion: many inputs (files, or folders walked) into an output folder, each
// conversion in a worker process of its own (ssconv itself in single-file mode) with limits on
// time and memory, so that a crash, a hang or a blow-up ends that file and never the batch.
#ifndef SSCONV_BATCH_H
#define SSCONV_BATCH_H

#include <string>
#include <vector>

namespace ssconv {

// Exit status of a batch in which some file did not convert (the summary and the report say
// which and why); 0 when every input converted or was up to date.
constexpr int EXIT_BATCH_FAILED = 7;

struct BatchRequest {
    std::vector<std::string> inputs;  // files and folders
    bool recursive = false;           // walk folders' subfolders too
    std::string outDir;               // where outputs go, keeping paths relative to each folder
    std::string writer;               // the output format's writer module
    unsigned jobs = 0;                // worker processes at once; 0: the machine's cores
    double timeout = 0;               // seconds per conversion; 0: no limit
    unsigned long maxMemoryMB = 0;    // per conversion; 0: no limit
    bool resume = false;              // skip inputs whose output exists and is newer
    std::string report;               // JSON-lines report file, or empty
    bool progress = false;            // the progress bar on standard error
    std::vector<std::string> forward; // options each worker gets (--raw, --sheet NAME, ...)
};

// Runs the batch; returns 0, EXIT_BATCH_FAILED, or a usage or output-folder failure status.
int RunBatch(const BatchRequest& request);

// The worker's side: writes one line describing a finished conversion to file descriptor
// `fd` for the batch that started it: exit status, cells, replaced characters, format read
// and message, separated by tabs.
void WriteWorkerStatus(int fd, int exit, long cells, long replaced, const std::string& format,
                       const std::string& message);

// True in a build with AddressSanitizer, where an address-space limit would break the
// sanitizer: memory is then limited by watching each worker's resident size instead.
bool SanitizerBuild();

}  // namespace ssconv

#endif  // SSCONV_BATCH_H
