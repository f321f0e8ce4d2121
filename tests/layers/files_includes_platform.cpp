// Must not build: the files are bytes in, bytes out; writing them to disk
// is the program's, through the platform layer.
#include "platform/file_replacement.h"
