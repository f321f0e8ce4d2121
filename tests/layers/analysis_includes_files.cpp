// Must not build: a lower layer reaching up.
#include "files/cp932.h"
