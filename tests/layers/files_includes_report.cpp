// Must not build: a lower layer reaching up.
#include "report/reactions.h"
