#pragma once

// The core for a page in a browser: a model file's bytes in, the bytes the
// batch runner would write out, through plain C calls that WebAssembly can
// export and JavaScript can call without any binding layer. No file is
// opened here: the page reads the file the user chose and hands over its
// bytes, and offers the outputs as downloads.
//
// A run, from JavaScript (Module is planeframe-core.js):
//   const run = _pf_web_run_model(ptr, size, namePtr, datePtr);
//   _pf_web_status(run)                     0 ran, 1 not opened, 2 refused
//   HEAPU8.subarray(_pf_web_data(run, 0), _pf_web_data(run, 0) + _pf_web_size(run, 0))
//                                           the results file, as its bytes
//   _pf_web_free(run)                       every output goes with it
//
// Ownership: the run owns every byte pf_web_data points to, until
// pf_web_free; the caller keeps the model bytes and the two strings, which
// are copied before pf_web_run_model returns.

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// The outputs of a run, by number.
enum pf_web_part {
    // The results file (CSV, CP932), byte for byte the batch runner's.
    PF_WEB_RESULTS = 0,
    // The support reactions file (CSV, CP932), as --reactions writes it.
    PF_WEB_REACTIONS = 1,
    // The frame diagram (SVG, UTF-8), as --diagram draws it.
    PF_WEB_DIAGRAM = 2,
    // Every message the batch runner prints to stderr, UTF-8, each line
    // ended by "\n": a message box's text, then its cause on a line of its
    // own. The cause of a file that did not read is "NAME: cause", without
    // the batch runner's "planeframe-batch: " before it.
    PF_WEB_MESSAGES = 3,
    // The tables as the desktop program shows them after the run, UTF-8
    // text (layout in web_core.cpp, tablesText): the model's tables also
    // after a refusal, so that a page can show the cell to blame.
    PF_WEB_TABLES = 4,
};

// The status of a run.
enum pf_web_status_code {
    PF_WEB_RAN = 0,         // every output is there
    PF_WEB_NOT_OPENED = 1,  // the bytes are no model file: messages only
    PF_WEB_REFUSED = 2,     // the run refused the model: messages and tables
};

typedef struct pf_web_run pf_web_run;

// Opens the size bytes at model as a model file named model_name (the
// file's name without folders, for the messages and the diagram's title
// block), runs it and builds every output; date (e.g. "2026-12-13") is the
// diagram's day. Null only when memory ran out.
pf_web_run* pf_web_run_model(const char* model, size_t size, const char* model_name, const char* date);
int pf_web_status(const pf_web_run* run);
// The bytes of an output (one of pf_web_part) and their count; an output the
// run did not make, or an unknown part, is empty (size 0).
const char* pf_web_data(const pf_web_run* run, int part);
size_t pf_web_size(const pf_web_run* run, int part);
// Frees the run and all its outputs; null is allowed.
void pf_web_free(pf_web_run* run);

#ifdef __cplusplus
}  // extern "C"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace pf {
struct Tables;
}

namespace pf::web {

// What a run made, each part's bytes at its pf_web_part index.
struct RunOutputs {
    int status = PF_WEB_NOT_OPENED;
    std::array<std::string, 5> parts;
};

// The run behind pf_web_run_model; secondsNow reads the clock as seconds
// since local midnight, for the completion message (a test's fixed clock).
RunOutputs runModel(std::string_view model, const std::string& modelName, const std::string& date,
                    const std::function<int()>& secondsNow);

// The tables as text, see web_core.cpp.
std::string tablesText(const Tables& tables);

}  // namespace pf::web
#endif
