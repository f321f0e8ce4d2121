// planeframe-batch: see batch.cpp.

#include <cstdio>

#include "batch.h"

int main(int argc, char** argv) { return pf::runBatch(argc, argv, stdout, stderr); }
