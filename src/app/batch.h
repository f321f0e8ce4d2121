#pragma once

#include <cstdio>

#include "platform/file_replacement.h"

namespace pf {

// planeframe-batch as a call: the command line in, the exit status out (0,
// 1 or 2, see the help text in batch.cpp), the help on out and every message
// on err. fs makes the output files' system calls, so that a test can make
// one of them fail.
int runBatch(int argc, char** argv, std::FILE* out, std::FILE* err, FileSystem& fs = systemFileSystem());

}  // namespace pf
