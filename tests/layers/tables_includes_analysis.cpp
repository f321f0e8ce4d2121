// Must not build: a lower layer reaching up.
#include "analysis/table_reader.h"
