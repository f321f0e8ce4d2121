// The floor for a whole run of planeframe-batch: a process that only starts,
// opens the CP932 converter the model file needs, and exits. Timed side by
// side with the batch runner (see the README's Performance section), the
// difference is what the batch runner's own work costs.
//
// Plain C and no C++ library, so nothing is loaded or constructed that the
// converter itself does not need.

#include <iconv.h>

int main() {
    const iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 1;
    iconv_close(cd);
    return 0;
}
