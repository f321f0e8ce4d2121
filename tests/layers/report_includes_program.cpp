// Must not build: a lower layer reaching up.
#include "program/program.h"
