// Batch conversion: many inputs (files, or folders walked) into an output folder, each
// conversion in a worker process of its own (forked from the batch, which has every module
// loaded already) with limits on time and memory, so that a crash, a hang or a blow-up ends
// that file and never the batch.
#ifndef SSCONV_BATCH_H
#define SSCONV_BATCH_H

#include "Convert.h"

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
    ConvertRequest convert;           // the reader, writer and options of every conversion
    unsigned jobs = 0;                // worker processes at once; 0: the machine's cores
    double timeout = 0;               // seconds per conversion; 0: no limit
    unsigned long maxMemoryMB = 0;    // per conversion; 0: no limit
    bool resume = false;              // skip inputs whose output exists and is newer
    std::string report;               // JSON-lines report file, or empty
    bool progress = false;            // the progress bar on standard error
    bool quiet = false;               // no summary when every file converted
};

// Runs the batch; returns 0, EXIT_BATCH_FAILED, or a usage or output-folder failure status.
int RunBatch(const BatchRequest& request);

// True in a build with AddressSanitizer, where an address-space limit would break the
// sanitizer: memory is then limited by watching each worker's resident size instead.
bool SanitizerBuild();

}  // namespace ssconv

#endif  // SSCONV_BATCH_H
