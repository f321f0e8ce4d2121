// Must not build: a lower layer reaching up.
#include "analysis/module1.h"
